// Test support for the file-system services: a private temporary tree, owned
// CoreFoundation references, URL and string helpers, saved environment variables and a
// collector of logged lines.
#pragma once

#include "ZRLog.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace filetest {

// Releases a CoreFoundation object (+1) when the scope ends.
template <typename T>
class Owned {
 public:
  Owned(T value = nullptr) : mValue(value) {}
  ~Owned() {
    if (mValue) CFRelease(mValue);
  }
  Owned(const Owned&) = delete;
  Owned& operator=(const Owned&) = delete;
  Owned& operator=(T value) {
    if (mValue) CFRelease(mValue);
    mValue = value;
    return *this;
  }
  T get() const { return mValue; }
  operator T() const { return mValue; }
  // For out arguments: the slot, emptied first.
  T& out() {
    if (mValue) CFRelease(mValue);
    mValue = nullptr;
    return mValue;
  }

 private:
  T mValue;
};

inline std::string Text(CFStringRef string) {
  if (!string) return "<null>";
  char buffer[8192];
  return CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8) ? buffer : "<unconvertible>";
}

inline CFStringRef String(const std::string& text) {
  return CFStringCreateWithCString(kCFAllocatorDefault, text.c_str(), kCFStringEncodingUTF8);
}

inline CFURLRef URL(const std::string& path, bool isFolder = false) {
  return CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.data()),
                                                 static_cast<CFIndex>(path.size()), isFolder);
}

// The URL's path, "<null>" for null.
inline std::string PathOf(CFURLRef url) {
  char buffer[4096];
  if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer), sizeof(buffer)))
    return "<null>";
  return buffer;
}

inline bool Exists(const std::string& path) {
  struct stat info;
  return ::lstat(path.c_str(), &info) == 0;
}

inline bool IsFolder(const std::string& path) {
  struct stat info;
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

inline std::string ReadFile(const std::string& path) {
  std::string text;
  const int descriptor = ::open(path.c_str(), O_RDONLY);
  if (descriptor < 0) return "<missing>";
  char buffer[4096];
  ssize_t got;
  while ((got = ::read(descriptor, buffer, sizeof(buffer))) > 0) text.append(buffer, static_cast<size_t>(got));
  ::close(descriptor);
  return text;
}

inline void WriteFile(const std::string& path, const std::string& text) {
  const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(descriptor, 0) << path;
  ASSERT_EQ(::write(descriptor, text.data(), text.size()), static_cast<ssize_t>(text.size()));
  ::close(descriptor);
}

inline void MakeFolder(const std::string& path) { ASSERT_EQ(::mkdir(path.c_str(), 0755), 0) << path; }

// A private folder under the tests' TMPDIR, removed with everything in it at the end.
class TempTree {
 public:
  TempTree() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/files.XXXXXX";
    const char* made = mkdtemp(pattern.data());
    EXPECT_NE(made, nullptr);
    mRoot = made ? made : "";
  }
  ~TempTree() {
    // Folders made read-only by a test must be writable again to be removed.
    std::system(("chmod -R u+rwx '" + mRoot + "' 2>/dev/null; rm -rf '" + mRoot + "'").c_str());
  }
  TempTree(const TempTree&) = delete;
  TempTree& operator=(const TempTree&) = delete;

  const std::string& root() const { return mRoot; }
  std::string path(const std::string& relative) const { return mRoot + "/" + relative; }

 private:
  std::string mRoot;
};

// Sets environment variables for a test and restores them afterwards.
class ScopedEnvironment {
 public:
  ScopedEnvironment() = default;
  ~ScopedEnvironment() {
    for (const auto& [name, saved] : mSaved) {
      if (saved.first)
        setenv(name.c_str(), saved.second.c_str(), 1);
      else
        unsetenv(name.c_str());
    }
  }
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  // A null value unsets the variable.
  void set(const std::string& name, const char* value) {
    if (!mSaved.count(name)) {
      const char* current = std::getenv(name.c_str());
      mSaved[name] = {current != nullptr, current ? current : ""};
    }
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::pair<bool, std::string>> mSaved;
};

// Collects the lines logged while it lives.
class LogCollector {
 public:
  LogCollector() : mLogger(ZRLoggerCreate()) {
    const ZRLoggerProcs procs = {&LogCollector::Collect, nullptr, nullptr};
    ZRLoggerSetProcs(mLogger, &procs, this);
    ZRLogAddLogger(mLogger);
  }
  ~LogCollector() {
    ZRLogRemoveLogger(mLogger);
    ZRLoggerRelease(mLogger);
  }
  LogCollector(const LogCollector&) = delete;
  LogCollector& operator=(const LogCollector&) = delete;

  // The number of lines that report the event code.
  int events(int code) const { return count("Event (" + std::to_string(code) + ")"); }
  int count(const std::string& text) const {
    int n = 0;
    for (const std::string& line : mLines) n += line.find(text) != std::string::npos ? 1 : 0;
    return n;
  }

 private:
  static void Collect(void* refcon, CFStringRef line) { static_cast<LogCollector*>(refcon)->mLines.push_back(Text(line)); }

  __ZRLogger* mLogger;
  std::vector<std::string> mLines;
};

}  // namespace filetest
