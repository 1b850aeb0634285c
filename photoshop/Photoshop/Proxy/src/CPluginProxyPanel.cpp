// Script-panel requests of the proxy automation plug-in and the JSON the panel reads.
#include <PSProxy/CPluginProxyAutomation.h>

#include "PSActionKit.h"

#include <PSCommon/PSActionHelpers.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLocale.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRUtils.h>

#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFURL.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Writes the characters without the terminating zero, so text must be a proper C string.
int32_t Write(__ZRStream* stream, const char* text) { return ZRStreamWrite(stream, text, std::strlen(text)); }

// Null gives an empty string. The text is measured first and then converted into a buffer of that
// size, and the final resize keeps only the bytes really written.
std::string UTF8(CFStringRef text) {
  if (!text) return std::string();
  const CFRange all = CFRangeMake(0, CFStringGetLength(text));
  CFIndex needed = 0;
  CFStringGetBytes(text, all, kCFStringEncodingUTF8, 0, false, nullptr, 0, &needed);
  std::string out(static_cast<size_t>(needed), '\0');
  CFIndex used = 0;
  CFStringGetBytes(text, all, kCFStringEncodingUTF8, 0, false, reinterpret_cast<UInt8*>(out.data()), needed, &used);
  out.resize(static_cast<size_t>(used));
  return out;
}

// JSON string escaping: quote, backslash and control characters.
std::string Escaped(const std::string& text) {
  std::string out;
  out.reserve(text.size() + 2);
  // The bytes must be unsigned: as signed values, those from 0x80 up would be negative, pass the
  // test for control characters and break every multi-byte character. As it is, the two bytes C3
  // A9 of "é" go through unchanged.
  for (unsigned char c : text) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20) {
      char buffer[8];
      std::snprintf(buffer, sizeof(buffer), "\\u%04x", c);
      out += buffer;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

// The system's preferred language is only the starting value; a "language" entry in locale.plist,
// one folder above the product's support folder, can overrule it. "English" gives false and
// "German" true, while any other word, or a missing or unreadable file, leaves the preference in
// force.
bool German(__ZRProduct* product) {
  CFStringRef preferred = ZRLocaleCopyPreferredLanguageCode();
  const bool prefersGerman = preferred && CFStringCompare(preferred, CFSTR("de"), 0) == kCFCompareEqualTo;
  if (preferred) CFRelease(preferred);
  bool german = prefersGerman;
  CFURLRef support = nullptr;
  if (ZRProductGetSupportURLCopy(product, true, 1, nullptr, true, support) == 0 && support) {
    CFURLRef parent = CFURLCreateCopyDeletingLastPathComponent(nullptr, support);
    CFURLRef file = parent ? CFURLCreateCopyAppendingPathComponent(nullptr, parent, CFSTR("locale.plist"), false) : nullptr;
    CFDataRef bytes = nullptr;
    if (file) ZRFileMgrGetFileContentsCopy(file, bytes);
    CFPropertyListRef list = bytes ? CFPropertyListCreateFromXMLData(nullptr, bytes, kCFPropertyListImmutable, nullptr) : nullptr;
    // The file's content is not taken for granted: both the root and the entry are checked for
    // their type before they are used as a dictionary and a string.
    if (list && CFGetTypeID(list) == CFDictionaryGetTypeID()) {
      auto language = static_cast<CFStringRef>(CFDictionaryGetValue(static_cast<CFDictionaryRef>(list), CFSTR("language")));
      if (language && CFGetTypeID(language) == CFStringGetTypeID()) {
        if (CFStringCompare(language, CFSTR("English"), 0) == kCFCompareEqualTo) german = false;
        else german = CFStringCompare(language, CFSTR("German"), 0) == kCFCompareEqualTo || prefersGerman;
      }
    }
    if (list) CFRelease(list);
    if (bytes) CFRelease(bytes);
    if (file) CFRelease(file);
    if (parent) CFRelease(parent);
    CFRelease(support);
  }
  return german;
}

}  // namespace

// A call counts as a panel request when its descriptor carries the "PcMd" key. DoIt asks this
// first, and processPanelRequest relies on the pointers tested here.
bool CPluginProxyAutomation::isPanelRequest(PSActionsPlugInMessage* message) {
  const PSActionDescriptorProcs* suite = PSActionKit::Descriptors();
  if (!message || !message->actionParameters || !message->actionParameters->descriptor || !suite) return false;
  Boolean has = false;
  return suite->HasKey(message->actionParameters->descriptor, PSFourCC("PcMd"), &has) == 0 && has;
}

int32_t CPluginProxyAutomation::processPanelRequest(PSActionsPlugInMessage* message) {
  PIActionDescriptor descriptor = message->actionParameters->descriptor;
  std::string command;
  const int32_t result = GetUTF8String(descriptor, PSFourCC("PcMd"), command);
  if (result != 0) return result;
  // Answers go back under "Plst" in the same descriptor that brought the command. Once the command
  // has been read the host gets 0, so an unknown command or a failed preset request shows only in
  // the lack of an answer.
  if (command == "get_loaded_plugins") PutUTF8String(descriptor, PSFourCC("Plst"), "Here they are");
  else if (command == "get_presets") handleGetPresets(descriptor);
  return 0;
}

int32_t CPluginProxyAutomation::handleGetPresets(PIActionDescriptor descriptor) {
  std::string id;
  int32_t result = GetUTF8String(descriptor, PSFourCC("PrId"), id);
  if (result != 0) return result;
  CFStringRef productID = CFStringCreateWithCString(nullptr, id.c_str(), kCFStringEncodingUTF8);
  CFDictionaryRef presets = productID ? createPresets(productID) : nullptr;
  if (productID) CFRelease(productID);
  if (!presets) return -1;  // no such product: no answer
  CFDataRef json = nullptr;
  result = createJson(presets, json);
  CFRelease(presets);
  // The bytes are read as a C string, so the data from createJson has to end with a terminating
  // zero.
  if (result == 0 && json) result = PutUTF8String(descriptor, PSFourCC("Plst"), reinterpret_cast<const char*>(CFDataGetBytePtr(json)));
  if (json) CFRelease(json);
  return result;
}

// Returns a dictionary the caller must release, or null for an unknown product. For each kind of
// preset it holds the list and the folder path under separate keys.
CFDictionaryRef CPluginProxyAutomation::createPresets(CFStringRef productID) {
  __ZRProduct* product = ZRProductGetProduct(productID);
  if (!product) return nullptr;
  const bool effects = CFStringCompare(productID, kZRProductKestinEffects, 0) == kCFCompareEqualTo;
  // The default language and the two translated names are set before the preset managers are
  // created, so they are in force while the category lists are built.
  if (German(product)) {
    ZRLocaleSetDefaultLanguageCode(CFSTR("de"));
    ZRLocaleSetString(CFSTR("My Favorites"), CFSTR("Meine Favoriten"));
    ZRLocaleSetString(CFSTR("Mavrel Favorite Looks"), CFSTR("Bevorzugte Mavrel-Looks"));
  } else {
    ZRLocaleSetDefaultLanguageCode(CFSTR("en"));
  }
  struct Store {
    ZRPresetManagerType kind;
    CFStringRef list;
    CFStringRef path;
  };
  const Store stores[] = {{0, CFSTR("user"), CFSTR("user_path")},
                          {1, CFSTR("factory"), CFSTR("factory_path")},
                          {2, CFSTR("favorite"), CFSTR("favorite_path")},
                          {3, CFSTR("filter"), CFSTR("filter_path")}};
  CFMutableDictionaryRef result =
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  for (const Store& store : stores) {
    // Leaving the loop is enough because the filter row stands last in the table. A row added
    // after it would be lost for every product except the one compared above.
    if (store.kind == 3 && !effects) break;
    ZRPresetManager manager(product, store.kind);
    CFArrayRef list = createPresetArray(manager);
    CFStringRef path = createPresetFolderPath(manager);
    // The dictionary retains what it is given, so the references from the two create functions are
    // released right after.
    if (list) CFDictionarySetValue(result, store.list, list);
    if (path) CFDictionarySetValue(result, store.path, path);
    if (list) CFRelease(list);
    if (path) CFRelease(path);
  }
  return result;
}

// Builds one entry per category, each with a "name" and a "children" array whose entries hold just
// a "name". The caller owns the array, and a category without presets still appears with an empty
// list.
CFArrayRef CPluginProxyAutomation::createPresetArray(ZRPresetManager& manager) {
  CFMutableArrayRef categories = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
  const ZRString extension = manager.getFileExtension();
  for (const ZRString& category : manager.getCategories()) {
    CFMutableArrayRef children = CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks);
    for (const ZRString& preset : manager.getPresets(category)) {
      CFMutableStringRef name = CFStringCreateMutableCopy(nullptr, 0, preset.toCFString());
      // The extension is appended as the manager gives it, with no dot added: "Soft" and ".x" make
      // "Soft.x".
      if (extension.toCFString()) CFStringAppend(name, extension.toCFString());
      const void* keys[] = {CFSTR("name")};
      const void* values[] = {name};
      CFDictionaryRef entry = CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                                 &kCFTypeDictionaryValueCallBacks);
      CFArrayAppendValue(children, entry);
      CFRelease(entry);
      CFRelease(name);
    }
    const void* keys[] = {CFSTR("name"), CFSTR("children")};
    const void* values[] = {category.toCFString(), children};
    CFDictionaryRef entry =
        CFDictionaryCreate(nullptr, keys, values, 2, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
    CFArrayAppendValue(categories, entry);
    CFRelease(entry);
    CFRelease(children);
  }
  return categories;
}

// Joins data path, separator and folder name: "/data" and "presets" give "/data/presets". A
// missing part is left out but the separator stays. The caller releases the string.
CFStringRef CPluginProxyAutomation::createPresetFolderPath(ZRPresetManager& manager) {
  CFMutableStringRef path = CFStringCreateMutable(nullptr, 0);
  if (manager.getModuleDataPath().toCFString()) CFStringAppend(path, manager.getModuleDataPath().toCFString());
  CFStringAppend(path, ZRFileMgrGetPathSeparator());
  if (manager.getPresetFolderName().toCFString()) CFStringAppend(path, manager.getPresetFolderName().toCFString());
  return path;
}

// ---- JSON ---------------------------------------------------------------------------------------

int32_t CPluginProxyAutomation::createJson(CFTypeRef root, CFDataRef& out) {
  // Cleared first, so the caller finds null after any failure. On success the caller owns the data
  // and must release it.
  out = nullptr;
  CFMutableDataRef data = CFDataCreateMutable(nullptr, 0);
  __ZRStream* stream = data ? ZRStreamCreateForData(data) : nullptr;
  int32_t result = stream ? ZRStreamOpen(stream) : -108;
  if (result == 0 && root) {
    if (CFGetTypeID(root) == CFArrayGetTypeID()) result = writeJsonArray(stream, static_cast<CFArrayRef>(root));
    else if (CFGetTypeID(root) == CFDictionaryGetTypeID()) result = writeJsonObject(stream, static_cast<CFDictionaryRef>(root));
  }
  if (result == 0) result = ZRStreamWrite(stream, "", 1);
  // The stream is closed and released before the data is handed on, and this also happens after a
  // failed write.
  if (stream) {
    ZRStreamClose(stream);
    ZRStreamRelease(stream);
  }
  if (result == 0) out = data;
  else if (data) CFRelease(data);
  return result;
}

// Sends each value to the writer for its type. Objects and arrays come back here for their
// members, so nesting is followed to any depth; a number such as 5 is written as null.
int32_t CPluginProxyAutomation::writeJsonValue(__ZRStream* stream, CFTypeRef value) {
  if (value && CFGetTypeID(value) == CFStringGetTypeID()) return writeJsonString(stream, static_cast<CFStringRef>(value));
  if (value && CFGetTypeID(value) == CFArrayGetTypeID()) return writeJsonArray(stream, static_cast<CFArrayRef>(value));
  if (value && CFGetTypeID(value) == CFDictionaryGetTypeID()) return writeJsonObject(stream, static_cast<CFDictionaryRef>(value));
  // Anything else still leaves a valid document.
  return Write(stream, "null");
}

int32_t CPluginProxyAutomation::writeJsonObject(__ZRStream* stream, CFDictionaryRef dict) {
  int32_t result = Write(stream, "{");
  const CFIndex n = CFDictionaryGetCount(dict);
  // The arrays hold borrowed pointers, which stay valid because the dictionary is not changed
  // while it is written. Its order is not defined, so a reader must find members by key and not by
  // position.
  std::vector<const void*> keys(static_cast<size_t>(n)), values(static_cast<size_t>(n));
  CFDictionaryGetKeysAndValues(dict, keys.data(), values.data());
  for (CFIndex i = 0; result == 0 && i < n; ++i) {
    // After the first failed write nothing more is written and that error is returned. A good run
    // turns one key "a" with the list ["b"] into {"a" : ["b"]}.
    if (i > 0) result = Write(stream, ",");
    auto key = static_cast<CFTypeRef>(keys[static_cast<size_t>(i)]);
    if (result == 0) {
      result = key && CFGetTypeID(key) == CFStringGetTypeID() ? writeJsonString(stream, static_cast<CFStringRef>(key))
                                                               : Write(stream, "\"\"");
    }
    if (result == 0) result = Write(stream, " : ");
    if (result == 0) result = writeJsonValue(stream, static_cast<CFTypeRef>(values[static_cast<size_t>(i)]));
  }
  if (result == 0) result = Write(stream, "}");
  return result;
}

int32_t CPluginProxyAutomation::writeJsonArray(__ZRStream* stream, CFArrayRef array) {
  int32_t result = Write(stream, "[");
  // The comma goes before every element but the first, so an empty array comes out as [] and none
  // trails at the end.
  for (CFIndex i = 0; result == 0 && i < CFArrayGetCount(array); ++i) {
    if (i > 0) result = Write(stream, ",");
    if (result == 0) result = writeJsonValue(stream, CFArrayGetValueAtIndex(array, i));
  }
  if (result == 0) result = Write(stream, "]");
  return result;
}

int32_t CPluginProxyAutomation::writeJsonString(__ZRStream* stream, CFStringRef text) {
  std::string body;
  // Text that already is a file URL is only escaped for JSON. Other text is also percent-escaped
  // as UTF-8, with "&" included, so "A & B" is written as "A%20%26%20B" and the reader has to
  // decode it.
  if (CFStringHasPrefix(text, CFSTR("file://"))) {
    body = Escaped(UTF8(text));
  } else {
    CFStringRef escaped = CFURLCreateStringByAddingPercentEscapes(nullptr, text, nullptr, CFSTR("&"), kCFStringEncodingUTF8);
    // The escaped text holds no quote, backslash or control character; escaping it once
    // more costs nothing and keeps the output valid whatever the escaper left.
    body = Escaped(UTF8(escaped ? escaped : text));
    if (escaped) CFRelease(escaped);
  }
  int32_t result = Write(stream, "\"");
  if (result == 0) result = ZRStreamWrite(stream, body.data(), body.size());
  if (result == 0) result = Write(stream, "\"");
  return result;
}
