// Helpers shared by the resize engine's tests.
#pragma once

#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFString.h>

#include <mutex>
#include <string>
#include <vector>

// Records every line the core library's log manager hands out while it exists.
class LogCapture {
 public:
  LogCapture() {
    static const ZRLoggerProcs procs = {
        [](void* refcon, CFStringRef line) { static_cast<LogCapture*>(refcon)->Add(line); }, nullptr, nullptr};
    mLogger = ZRLoggerCreate();
    ZRLoggerSetProcs(mLogger, &procs, this);
    ZRLogAddLogger(mLogger);
  }
  ~LogCapture() {
    ZRLogRemoveLogger(mLogger);
    ZRLoggerRelease(mLogger);
  }
  std::vector<std::string> Lines() {
    std::lock_guard<std::mutex> guard(mLock);
    return mLines;
  }

 private:
  void Add(CFStringRef line) {
    char buffer[4096];
    if (!CFStringGetCString(line, buffer, sizeof buffer, kCFStringEncodingUTF8)) {
      buffer[0] = '\0';
    }
    std::lock_guard<std::mutex> guard(mLock);
    mLines.push_back(buffer);
  }

  __ZRLogger* mLogger = nullptr;
  std::mutex mLock;  // guards mLines: the manager may call from any logging thread
  std::vector<std::string> mLines;
};
