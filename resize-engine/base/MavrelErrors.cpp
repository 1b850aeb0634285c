#include <ResizeEngine/MavrelErrors.h>

#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFString.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <mutex>
#include <string>

namespace {

constexpr size_t kLogBufferSize = 2048;

// Guards the numbering state below. LogEntry's numbering is process-wide; callers on
// worker threads would otherwise race on the counter and the continuation flag.
std::mutex gLogEntryLock;
int32_t gLineNumber = 0;          // the next line's number
bool gContinuation = false;       // the next entry continues the last line unnumbered

// A line cut at the buffer's end may end inside a UTF-8 character: drop that partial
// character so that the rest can still be logged.
void TrimPartialCharacter(char* text) {
  size_t length = std::strlen(text);
  if (length < kLogBufferSize - 1) {
    return;
  }
  size_t start = length;
  while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80) {
    --start;
  }
  if (start == 0) {
    return;
  }
  const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
  const size_t expected = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
  if (length - (start - 1) < expected) {
    text[start - 1] = '\0';
  }
}

void LogLine(char* utf8) {
  TrimPartialCharacter(utf8);
  CFStringRef text = CFStringCreateWithCString(nullptr, utf8, kCFStringEncodingUTF8);
  if (text == nullptr) {
    return;  // not valid UTF-8 after the cut: nothing is logged, as for any logging failure
  }
  ZRLogStyle style = ZRLogGetDefaultLogStyle();
  style.newLine = 0;
  style.timeStamp = 0;
  ZRLogWithStyle(&style, CFSTR("%@"), text);
  CFRelease(text);
}

// "12" or "12.4" of VERSION_ID in /etc/os-release, else zeros.
void SystemVersion(int& major, int& minor, int& patch) {
  major = minor = patch = 0;
  FILE* file = std::fopen("/etc/os-release", "re");
  if (file == nullptr) {
    return;
  }
  char line[256];
  while (std::fgets(line, sizeof line, file) != nullptr) {
    if (std::strncmp(line, "VERSION_ID=", 11) == 0) {
      const char* value = line + 11;
      if (*value == '"') {
        ++value;
      }
      std::sscanf(value, "%d.%d.%d", &major, &minor, &patch);
      break;
    }
  }
  std::fclose(file);
}

}  // namespace

void MavrelErrors::WriteErrorLogEntry(int code, const char* sourceFile, int line) {
  ZRLogError(CFSTR("ZRImaging"), code, sourceFile != nullptr ? sourceFile : "", line);
}

void MavrelErrors::LogEntry(const char* format, ...) {
  char text[kLogBufferSize];
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(text, sizeof text, format, arguments);
  va_end(arguments);

  char line[kLogBufferSize];
  {
    std::lock_guard<std::mutex> guard(gLogEntryLock);
    char prefix[32];
    const char* body = text;
    if (gContinuation) {
      gContinuation = false;
      prefix[0] = '\0';
    } else if (text[0] == '\n') {
      std::snprintf(prefix, sizeof prefix, "\n% 5d.) ", gLineNumber++);
      body = text + 1;
    } else {
      const size_t length = std::strlen(text);
      if (length == 0 || text[length - 1] != '\n') {
        gContinuation = true;
      }
      std::snprintf(prefix, sizeof prefix, "% 5d.) ", gLineNumber++);
    }
    // The number and the text, cut at the buffer's size.
    const size_t prefixLength = std::strlen(prefix);
    std::memcpy(line, prefix, prefixLength);
    size_t bodyLength = std::strlen(body);
    if (prefixLength + bodyLength > kLogBufferSize - 1) {
      bodyLength = kLogBufferSize - 1 - prefixLength;
    }
    std::memcpy(line + prefixLength, body, bodyLength);
    line[prefixLength + bodyLength] = '\0';
  }
  LogLine(line);
}

void MavrelErrors::LaunchMessage(const char* pluginName, bool /*flag*/) {
  int major, minor, patch;
  SystemVersion(major, minor, patch);
  const std::time_t now = std::time(nullptr);
  char launched[64];
  if (ctime_r(&now, launched) == nullptr) {
    launched[0] = '\0';
  }
  LogEntry("===== %s (%s %d.%d.%d%s, %s) Built %s %s, Launched %s", pluginName != nullptr ? pluginName : "",
           "Linux64", major, minor, patch, "", "Debug", __DATE__, __TIME__, launched);
}
