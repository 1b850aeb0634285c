// Test support for the value classes: collects the lines logged while it lives, so a
// test can count the event reports ("Event (code) ...") of the calls it makes.
#pragma once

#include "ZRLog.h"
#include "ZRUtils.h"

#include <cstdlib>
#include <string>
#include <vector>

class ValueTestEventLog {
 public:
  ValueTestEventLog() : mLogger(ZRLoggerCreate()) {
    const ZRLoggerProcs procs = {&ValueTestEventLog::Collect, nullptr, nullptr};
    ZRLoggerSetProcs(mLogger, &procs, this);
    ZRLogAddLogger(mLogger);
  }
  ~ValueTestEventLog() {
    ZRLogRemoveLogger(mLogger);
    ZRLoggerRelease(mLogger);
  }
  ValueTestEventLog(const ValueTestEventLog&) = delete;
  ValueTestEventLog& operator=(const ValueTestEventLog&) = delete;

  int count(int code) const {
    const std::string mark = "Event (" + std::to_string(code) + ")";
    int n = 0;
    for (const std::string& line : mLines) n += line.find(mark) != std::string::npos ? 1 : 0;
    return n;
  }
  int total() const { return static_cast<int>(mLines.size()); }

 private:
  static void Collect(void* refcon, CFStringRef line) {
    char* text = ZRUtilsGetUTF8StringCopy(line);
    static_cast<ValueTestEventLog*>(refcon)->mLines.emplace_back(text ? text : "");
    std::free(text);
  }

  __ZRLogger* mLogger;
  std::vector<std::string> mLines;
};
