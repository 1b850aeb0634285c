// Test support for the process, date and locale services: a logger that keeps every line
// logged while it lives, string conversions and a private temporary folder.
#pragma once

#include "ZRLog.h"

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

inline std::string Utf8(CFStringRef string) {
  if (!string) return "<null>";
  const CFIndex length = CFStringGetLength(string);
  CFIndex bytes = 0;
  CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false, nullptr, 0, &bytes);
  std::string text(static_cast<size_t>(bytes), '\0');
  CFStringGetBytes(string, CFRangeMake(0, length), kCFStringEncodingUTF8, '?', false,
                   reinterpret_cast<UInt8*>(text.data()), bytes, &bytes);
  return text;
}

inline CFStringRef Cf(const std::string& text) {  // +1
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

inline CFURLRef FileURL(const std::string& path, bool folder = false) {  // +1
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                 static_cast<CFIndex>(path.size()), folder);
}

// Keeps the lines logged while it is registered; lines may come from any thread.
class LogCapture {
 public:
  LogCapture() : mLogger(ZRLoggerCreate()) {
    const ZRLoggerProcs procs = {&LogCapture::Collect, nullptr, nullptr};
    ZRLoggerSetProcs(mLogger, &procs, this);
    ZRLogAddLogger(mLogger);
  }
  ~LogCapture() {
    ZRLogRemoveLogger(mLogger);
    ZRLoggerRelease(mLogger);
  }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  // How many lines hold `part`.
  int Count(const std::string& part) const {
    std::lock_guard<std::mutex> guard(mMutex);
    int count = 0;
    for (const std::string& line : mLines) count += line.find(part) != std::string::npos ? 1 : 0;
    return count;
  }
  std::vector<std::string> Lines() const {
    std::lock_guard<std::mutex> guard(mMutex);
    return mLines;
  }
  void Clear() {
    std::lock_guard<std::mutex> guard(mMutex);
    mLines.clear();
  }

 private:
  static void Collect(void* refcon, CFStringRef line) {
    auto* self = static_cast<LogCapture*>(refcon);
    std::lock_guard<std::mutex> guard(self->mMutex);
    self->mLines.push_back(Utf8(line));
  }

  __ZRLogger* mLogger;
  mutable std::mutex mMutex;
  std::vector<std::string> mLines;
};

// A private folder under TMPDIR, removed with its contents at the end.
class TempFolder {
 public:
  TempFolder() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/process.XXXXXX";
    if (mkdtemp(pattern.data())) mPath = pattern;
  }
  ~TempFolder() {
    if (!mPath.empty()) std::system(("rm -rf '" + mPath + "'").c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return mPath; }

 private:
  std::string mPath;
};
