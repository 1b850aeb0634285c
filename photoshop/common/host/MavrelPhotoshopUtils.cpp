/*
 * Moves data and preset choices between the host's action descriptors and the plug-in, and finds
 * the plug-in's bundle identifier for localized text. The two message-specific preset functions
 * check their host record, obtain a descriptor and hand it to GetPresetPath, which does the
 * reading. GetBundleIDFromPluginRef must have succeeded once before GetLocalizedStringCreate can
 * return text, because both share the cached identifier. Suites are looked up on each call, and a
 * missing one ends the call with an error result.
 */
#include <PSCommon/MavrelPhotoshopUtils.h>

#include "PSActionKit.h"

#include <ZRCore/ZRLog.h>

#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFURL.h>

#include <limits.h>
#include <string.h>

#include <vector>

using namespace PSActionKit;

namespace {

constexpr uint32_t C(const char (&code)[5]) { return PSFourCC(code); }

// The identifier once found; retained for the process. Only the host's calling thread.
CFStringRef gBundleID = nullptr;

// Longest 'Path' text read, terminator not counted.
constexpr uint32_t kMaxPathText = 1023;

}  // namespace

// An absent key gives 0 with `*data` null, so callers must check the pointer as well as the
// status. On success the caller owns the data and releases it.
int GetDescDataCopy(PIActionDescriptor descriptor, DescriptorKeyID key, CFDataRef* data) {
  if (!data) return -1;
  *data = nullptr;
  const PSActionDescriptorProcs* suite = Descriptors();
  if (!suite) return -1;
  Boolean has = false;
  int status = suite->HasKey(descriptor, key, &has);
  if (status != 0 || !has) return status;
  int32_t length = 0;
  status = suite->GetDataLength(descriptor, key, &length);
  if (status != 0) return status;
  if (length < 0) return -1;
  CFMutableDataRef bytes = CFDataCreateMutable(nullptr, 0);
  if (!bytes) return -1;
  CFDataSetLength(bytes, length);
  // CFDataSetLength returns nothing, so the length is read back to make sure the buffer has the
  // size GetData is about to fill.
  if (CFDataGetLength(bytes) != length) {
    CFRelease(bytes);
    return -1;
  }
  status = suite->GetData(descriptor, key, CFDataGetMutableBytePtr(bytes));
  if (status != 0) {
    CFRelease(bytes);
    return status;
  }
  *data = bytes;
  return 0;
}

int SetDescDataCopy(PIActionDescriptor descriptor, DescriptorKeyID key, CFDataRef data) {
  const PSActionDescriptorProcs* suite = Descriptors();
  if (!suite || !data) return -1;
  return suite->PutData(descriptor, key, static_cast<int32_t>(CFDataGetLength(data)), CFDataGetBytePtr(data));
}

CFStringRef GetBundleIDFromPluginRef(SPBasicSuite* basic, SPPluginRef plugin) {
  // The first identifier found is kept, and later calls return it without looking at `plugin`. A
  // failed search is not remembered and can be tried again.
  if (gBundleID || !basic || !plugin) return gBundleID;
  const void* raw = nullptr;
  if (basic->AcquireSuite(kSPPluginsSuite, kSPPluginsSuiteVersion4, &raw) != 0 || !raw) return gBundleID;
  const auto* plugins = static_cast<const SPPluginsSuite4*>(raw);
  SPPlatformFileLocation file = {};
  if (plugins->GetPluginFileLocation(plugin, &file) == 0) {
    // The path is cut off inside its array before use, so a host that fills every byte cannot make
    // later reads run past the end.
    file.path[sizeof file.path - 1] = '\0';
    CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(file.path),
                                                           static_cast<CFIndex>(strnlen(file.path, sizeof file.path)), true);
    CFBundleRef bundle = url ? CFBundleCreate(nullptr, url) : nullptr;
    CFStringRef identifier = bundle ? CFBundleGetIdentifier(bundle) : nullptr;
    if (identifier) {
      // The bundle owns the identifier it returned and is released below, so a copy is needed for
      // the value to outlive this call.
      gBundleID = CFStringCreateCopy(nullptr, identifier);
      ZRLog(CFSTR("Bundle ID = %@\n"), gBundleID);
    }
    if (bundle) CFRelease(bundle);
    if (url) CFRelease(url);
  }
  basic->ReleaseSuite(kSPPluginsSuite, kSPPluginsSuiteVersion4);
  return gBundleID;
}

// Returns null until the identifier is known. A string that is returned belongs to the caller, who
// releases it.
CFStringRef GetLocalizedStringCreate(CFStringRef key) {
  if (!key || !gBundleID) return nullptr;
  CFBundleRef bundle = CFBundleGetBundleWithIdentifier(gBundleID);
  return bundle ? CFBundleCopyLocalizedString(bundle, key, CFSTR(""), CFSTR("InfoPlist")) : nullptr;
}

void OpenAgainIfNeeded(void*) {}

bool MavrelPhotoshopUtils::GetPresetPath(PIActionDescriptor descriptor, std::string& path, int& type) {
  type = 0;
  const PSActionDescriptorProcs* suite = Descriptors();
  if (!descriptor || !suite) return false;
  Boolean has = false;
  if (suite->HasKey(descriptor, C("Path"), &has) != 0 || !has) return false;
  // A longer text would be cut to another path: it is refused instead.
  uint32_t length = 0;
  if (suite->GetStringLength(descriptor, C("Path"), &length) != 0 || length > kMaxPathText) return false;
  char text[kMaxPathText + 1] = {};
  if (suite->GetString(descriptor, C("Path"), text, sizeof text) != 0) return false;
  CFStringRef string = CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8);
  CFURLRef url = string ? CFURLCreateWithString(nullptr, string, nullptr) : nullptr;
  if (string) CFRelease(string);
  if (!url) return false;
  char file[kMaxPathText + 1] = {};
  const bool ok = CFURLGetFileSystemRepresentation(url, true, reinterpret_cast<UInt8*>(file), sizeof file);
  CFRelease(url);
  if (!ok) return false;
  path += file;
  // 'Type' is optional: when it is absent or unreadable, `type` stays 0 and the call still
  // succeeds.
  if (suite->HasKey(descriptor, C("Type"), &has) == 0 && has) {
    int32_t value = 0;
    if (suite->GetInteger(descriptor, C("Type"), &value) == 0) type = value;
  }
  return true;
}

bool MavrelPhotoshopUtils::GetPresetPathActionsPluginMessage(PSActionsPlugInMessage* message, std::string& path, int& type) {
  if (!message || !message->actionParameters || !message->actionParameters->descriptor) return false;
  return GetPresetPath(message->actionParameters->descriptor, path, type);
}

bool MavrelPhotoshopUtils::GetPresetPathFilter(FilterRecord* record, std::string& path, int& type) {
  if (!record || !record->descriptorParameters || !record->descriptorParameters->descriptor) return false;
  const PSActionDescriptorProcs* suite = Descriptors();
  if (!suite) return false;
  Descriptor descriptor;
  // A filter record carries its parameters as a handle, which has to be turned into a descriptor
  // before keys can be read from it.
  if (suite->HandleToDescriptor(record->descriptorParameters->descriptor, descriptor.out()) != 0) return false;
  return GetPresetPath(descriptor.get(), path, type);
}

// Null counts as an empty string. Accents are ignored but letter case still matters. If either
// string cannot be created the result is 0, the same as for equal texts.
int MavrelPhotoshopUtils::compareStrings(const char* a, const char* b) {
  CFStringRef first = CFStringCreateWithCString(nullptr, a ? a : "", kCFStringEncodingASCII);
  CFStringRef second = CFStringCreateWithCString(nullptr, b ? b : "", kCFStringEncodingASCII);
  int result = 0;
  if (first && second) {
    const CFComparisonResult order = CFStringCompare(first, second, kCFCompareDiacriticInsensitive);
    result = order == kCFCompareLessThan ? -1 : order == kCFCompareGreaterThan ? 1 : 0;
  }
  if (first) CFRelease(first);
  if (second) CFRelease(second);
  return result;
}
