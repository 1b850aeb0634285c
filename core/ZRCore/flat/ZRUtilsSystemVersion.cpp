// ZRUtilsGetOSVersion on Linux. Callers compare the number with the version numbers of the
// original platform (one hexadecimal digit per decimal digit, 10.9.5 is 0x1095); on Linux
// it is made from the distribution's VERSION_ID in os-release, or from the kernel release
// when a distribution names no version (rolling and testing releases).
#include "ZRUtils.h"
#include "ZRInterfaceExceptions.h"
#include "ZRUtilsInternal.h"

#include <sys/utsname.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The os-release files, in the order the freedesktop rules for os-release read them.
constexpr const char* kOSReleasePaths[] = {"/etc/os-release", "/usr/lib/os-release"};
// os-release files are a few hundred bytes; more than this is not one.
constexpr size_t kMaxOSReleaseSize = 64 * 1024;

bool ReadSmallFile(const char* path, std::string& text) {
  FILE* file = std::fopen(path, "rbe");
  if (!file) return false;
  text.assign(kMaxOSReleaseSize, '\0');
  const size_t got = std::fread(text.data(), 1, kMaxOSReleaseSize, file);
  std::fclose(file);
  text.resize(got);
  return got > 0;
}

}  // namespace

uint32_t ZRUtilsVersionNumberFromText(const char* text) {
  if (!text || *text < '0' || *text > '9') return 0;
  uint32_t parts[3] = {0, 0, 0};
  size_t index = 0;
  for (const char* p = text; *p && index < 3; ++p) {
    if (*p == '.') {
      ++index;
    } else if (*p >= '0' && *p <= '9') {
      parts[index] = std::min<uint32_t>(parts[index] * 10 + static_cast<uint32_t>(*p - '0'), 1000);
    } else {
      break;
    }
  }
  const uint32_t major = std::min<uint32_t>(parts[0], 99);
  const uint32_t minor = std::min<uint32_t>(parts[1], 9);
  const uint32_t patch = std::min<uint32_t>(parts[2], 9);
  return ((major / 10) << 12) | ((major % 10) << 8) | (minor << 4) | patch;
}

bool ZRUtilsOSReleaseVersionID(const char* osReleaseText, char* buffer, unsigned long bufferSize) {
  if (!osReleaseText || !buffer || bufferSize == 0) return false;
  static const char kKey[] = "VERSION_ID=";
  const char* line = osReleaseText;
  while (*line) {
    const char* end = std::strchr(line, '\n');
    const size_t lineLength = end ? static_cast<size_t>(end - line) : std::strlen(line);
    if (lineLength >= sizeof(kKey) - 1 && std::strncmp(line, kKey, sizeof(kKey) - 1) == 0) {
      const char* value = line + sizeof(kKey) - 1;
      size_t valueLength = lineLength - (sizeof(kKey) - 1);
      if (valueLength > 0 && value[valueLength - 1] == '\r') --valueLength;
      if (valueLength >= 2 && (value[0] == '"' || value[0] == '\'') && value[valueLength - 1] == value[0]) {
        ++value;
        valueLength -= 2;
      }
      if (valueLength + 1 > bufferSize) return false;
      std::memcpy(buffer, value, valueLength);
      buffer[valueLength] = '\0';
      return true;
    }
    if (!end) break;
    line = end + 1;
  }
  return false;
}

uint32_t ZRUtilsGetOSVersion() try {
  const ZRLibraryCall call;
  for (const char* path : kOSReleasePaths) {
    std::string text;
    if (!ReadSmallFile(path, text)) continue;
    char versionID[64];
    if (ZRUtilsOSReleaseVersionID(text.c_str(), versionID, sizeof(versionID))) {
      const uint32_t version = ZRUtilsVersionNumberFromText(versionID);
      if (version != 0) return version;
    }
    break;  // the first os-release file found is the one that counts
  }
  struct utsname names = {};
  if (uname(&names) != 0) return 0;
  return ZRUtilsVersionNumberFromText(names.release);
} ZR_CATCH_RETURN(0)
