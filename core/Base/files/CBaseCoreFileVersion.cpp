// Bundle versions.
#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"

#include <CoreFoundation/CFBundle.h>

#include <QList>

#include <cstdint>

using namespace cbasefile_internal;

namespace {

// The leading integer of a version part ("2", "5beta" -> 5); 0 without digits.
int32_t LeadingInteger(const QByteArray& text) {
  int64_t value = 0;
  int i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) return INT32_MAX;
  }
  return static_cast<int32_t>(value);
}

ZRVersionInfo ParseDottedVersion(const QByteArray& text) {
  const QList<QByteArray> parts = text.split('.');
  ZRVersionInfo version{0, 0, 0};
  version.major = parts.size() > 0 ? LeadingInteger(parts[0]) : 0;
  version.minor = parts.size() > 1 ? LeadingInteger(parts[1]) : 0;
  version.patch = parts.size() > 2 ? LeadingInteger(parts[2]) : 0;
  return version;
}

// The bundle's numeric version: "CFBundleVersion" of the form "major[.minor[.patch]]"
// with plain digits, packed as major in the top 8 bits, minor and patch in the next two
// 4-bit fields. 0 (no numeric version) for anything that does not fit that form.
uint32_t NumericVersion(CFBundleRef bundle) {
  const CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle, kCFBundleVersionKey);
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return 0;
  const QList<QByteArray> parts = Utf8Of(static_cast<CFStringRef>(value)).split('.');
  if (parts.size() > 3) return 0;
  const uint32_t limits[3] = {255, 15, 15};
  uint32_t fields[3] = {0, 0, 0};
  for (int i = 0; i < parts.size(); ++i) {
    const QByteArray& part = parts[i];
    if (part.isEmpty() || part.size() > 3) return 0;
    for (const char c : part) {
      if (c < '0' || c > '9') return 0;
    }
    fields[i] = part.toUInt();
    if (fields[i] > limits[i]) return 0;
  }
  return fields[0] << 24 | fields[1] << 20 | fields[2] << 16;
}

}  // namespace

int32_t CBaseCoreFile::GetFileVersionInfoCopy(CFURLRef bundleURL, CFStringRef& name, ZRVersionInfo& version) {
  version = ZRVersionInfo{0, 0, 0};
  name = nullptr;
  CFBundleRef bundle = bundleURL ? CFBundleCreate(kCFAllocatorDefault, bundleURL) : nullptr;
  if (!bundle) return -1;
  const uint32_t numeric = NumericVersion(bundle);
  if (numeric != 0) {
    version.major = static_cast<int32_t>(numeric >> 24);
    version.minor = static_cast<int32_t>((numeric >> 20) & 0xF);
    version.patch = static_cast<int32_t>((numeric >> 16) & 0xF);
  } else {
    const CFTypeRef value = CFBundleGetValueForInfoDictionaryKey(bundle, CFSTR("CFBundleShortVersionString"));
    if (value && CFGetTypeID(value) == CFStringGetTypeID()) {
      const QByteArray text = Utf8Of(static_cast<CFStringRef>(value));
      version = ParseDottedVersion(text);
      if (version.major == 0) {
        // Text before the number ("Build 11.2"): the trailing run of digits and dots.
        int start = text.size();
        while (start > 0 && ((text[start - 1] >= '0' && text[start - 1] <= '9') || text[start - 1] == '.')) --start;
        version = ParseDottedVersion(text.mid(start));
      }
    }
  }
  const CFTypeRef bundleName = CFBundleGetValueForInfoDictionaryKey(bundle, kCFBundleNameKey);
  if (bundleName && CFGetTypeID(bundleName) == CFStringGetTypeID()) name = static_cast<CFStringRef>(CFRetain(bundleName));
  CFRelease(bundle);
  return 0;
}
