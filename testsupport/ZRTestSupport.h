// Helpers every test executable of the core library shares: text conversions for
// CoreFoundation strings and ZRStrings, holders that own one CoreFoundation reference or
// one reference of a library object, a private temporary folder, saved environment
// variables and a capture of the lines the process log writes.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRString.h>

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>
#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>

#include "ZRWaitUntilItEnds.h"

#include <cstdio>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace zrtest {

// The string's text as UTF-8 (borrowed argument); "<null>" for null, so that a missing
// result shows in a failed comparison.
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

// The string's text as UTF-8; "<null>" for the null string.
inline std::string Utf8(const ZRString& string) {
  char* text = string.utf8Copy();
  std::string out = text ? text : "<null>";
  std::free(text);
  return out;
}

// The text of each string of the list, in order.
inline std::vector<std::string> Utf8List(const ZRStringList& list) {
  std::vector<std::string> out;
  for (const ZRString& string : list) out.push_back(Utf8(string));
  return out;
}

// +1: a new string from UTF-8 text.
inline CFStringRef Cf(const std::string& text) {
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(text.data()),
                                 static_cast<CFIndex>(text.size()), kCFStringEncodingUTF8, false);
}

// +1: a file URL for a POSIX path.
inline CFURLRef FileURL(const std::string& path, bool folder = false) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                 static_cast<CFIndex>(path.size()), folder);
}

// The URL's file-system path (borrowed argument); "<null>" for null or a path that does
// not fit.
inline std::string PathOf(CFURLRef url) {
  char buffer[4096];
  if (!url || !CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(buffer), sizeof(buffer)))
    return "<null>";
  return buffer;
}

// The core's holders with the conversions tests lean on: a held value passes where the
// plain reference is asked for, a CoreFoundation holder takes a new reference (+1) by
// assignment, and its out() is the slot itself.
template <typename T = CFTypeRef>
class Owned : public ZRCFRef<T> {
 public:
  Owned(T value = nullptr) : ZRCFRef<T>(value) {}
  Owned(Owned&&) noexcept = default;
  Owned& operator=(Owned&&) noexcept = default;
  Owned& operator=(T value) {
    this->reset(value);
    return *this;
  }
  operator T() const { return this->get(); }
  // For out arguments: the slot, emptied first.
  T& out() { return *ZRCFRef<T>::out(); }
};

template <typename T, auto ReleaseFn>
class Held : public ZRHeld<T, ReleaseFn> {
 public:
  explicit Held(T* value = nullptr) : ZRHeld<T, ReleaseFn>(value) {}
  Held(Held&&) noexcept = default;
  operator T*() const { return this->get(); }
};

// The private folder of this test process (ZR_TEST_HOME, set before main() for every test
// executable); a folder in /tmp of this user when it is missing.
inline const std::string& TestRoot() {
  static const std::string root = [] {
    const char* home = std::getenv("ZR_TEST_HOME");
    std::string path = home && home[0] == '/' ? std::string(home) : "/tmp/zr-tests-" + std::to_string(::getuid());
    ::mkdir(path.c_str(), 0700);
    return path;
  }();
  return root;
}

// A new empty folder under the test root, kept after the test (for fixtures that outlive
// one test); empty when it could not be made.
inline std::string MakeTempFolder(const char* stem) {
  std::string pattern = TestRoot() + "/" + stem + "-XXXXXX";
  return ::mkdtemp(pattern.data()) ? pattern : std::string();
}

// A private folder under the tests' TMPDIR, removed with everything in it at the end.
// `path()` is empty when the folder could not be made.
class TempFolder {
 public:
  explicit TempFolder(const char* stem = "test") {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base && *base ? base : "/tmp") + "/" + stem + ".XXXXXX";
    if (mkdtemp(pattern.data())) mPath = pattern;
  }
  ~TempFolder() {
    // Folders a test made read-only must be writable again to be removed.
    if (!mPath.empty()) std::system(("chmod -R u+rwx '" + mPath + "' 2>/dev/null; rm -rf '" + mPath + "'").c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::string& path() const { return mPath; }
  std::string path(const std::string& relative) const { return mPath + "/" + relative; }

 private:
  std::string mPath;
};

// What a shell command writes to its standard output (the command redirects its errors
// there itself when they matter); empty when the shell cannot be started.
inline std::string CommandOutput(const std::string& command) {
  std::string output;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char buffer[4096];
    size_t got = 0;
    while ((got = fread(buffer, 1, sizeof(buffer), pipe)) > 0) output.append(buffer, got);
    pclose(pipe);
  }
  return output;
}

// Sets environment variables for a test and puts back what they were at the end.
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

  // Remembers the variable's value, once, to put it back at the end; the test may then
  // change it freely.
  void save(const std::string& name) {
    if (mSaved.count(name)) return;
    const char* current = std::getenv(name.c_str());
    mSaved[name] = {current != nullptr, current ? current : ""};
  }
  // Saves, then sets the variable; a null value unsets it.
  void set(const std::string& name, const char* value) {
    save(name);
    if (value)
      setenv(name.c_str(), value, 1);
    else
      unsetenv(name.c_str());
  }

 private:
  std::map<std::string, std::pair<bool, std::string>> mSaved;  // name → (was set, value)
};

// Keeps the lines the process log writes while it is registered; lines may come from any
// thread.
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
  int count(const std::string& part) const {
    std::lock_guard<std::mutex> guard(mMutex);
    int n = 0;
    for (const std::string& line : mLines) n += line.find(part) != std::string::npos ? 1 : 0;
    return n;
  }
  // How many lines report the event code ("Event (code) ...").
  int events(int code) const { return count("Event (" + std::to_string(code) + ")"); }
  int total() const {
    std::lock_guard<std::mutex> guard(mMutex);
    return static_cast<int>(mLines.size());
  }
  std::vector<std::string> lines() const {
    std::lock_guard<std::mutex> guard(mMutex);
    return mLines;
  }
  // Every line, each ended by a line feed: for failure messages.
  std::string all() const {
    std::string out;
    for (const std::string& line : lines()) out += line + "\n";
    return out;
  }
  void clear() {
    std::lock_guard<std::mutex> guard(mMutex);
    mLines.clear();
  }

 private:
  static void Collect(void* refcon, CFStringRef line) {
    auto* self = static_cast<LogCapture*>(refcon);
    std::string text = Utf8(line);
    std::lock_guard<std::mutex> guard(self->mMutex);
    self->mLines.push_back(std::move(text));
  }

  __ZRLogger* mLogger;
  mutable std::mutex mMutex;  // guards mLines: the logger may call Collect from any thread
  std::vector<std::string> mLines;
};

}  // namespace zrtest
