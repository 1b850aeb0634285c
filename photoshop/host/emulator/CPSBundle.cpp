/*
 * Reads a plug-in folder, loads its shared object and adds an entry to the host's plug-in list for
 * the functions its Info.plist names. Load resolves the path, opens the bundle and checks the
 * plug-in list before it loads any code; then it takes the entries in order, looks up the symbol
 * and hands the result to Register. Text and Extensions turn property-list values into strings and
 * refuse values of the wrong type or length. Register can also be called directly with an entry
 * point that is already in memory.
 */
#include "CPSBundle.h"

#include <PSHostAPI/PIErrors.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFBundle.h>
#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>
#include <CoreFoundation/ZRCFRef.h>

#include <ZRCore/ZRProcess.h>

#include <limits.h>
#include <stdlib.h>

#include <memory>
#include <new>

#include <QtCore/QString>

namespace CPSBundle {
namespace {

// At most this many plug-ins in one bundle, and this long a text in its list.
constexpr CFIndex kMaxPlugins = 64;
// Counted in bytes of UTF-8 with the terminating zero, since it sizes the buffer in Text: a value
// may take up to 255 bytes.
constexpr CFIndex kMaxText = 256;

// False for a key that is missing, not a string, too long or empty, so a caller needs one test for
// all four.
bool Text(CFDictionaryRef dictionary, const char* key, std::string& text) {
  ZRCFRef<CFStringRef> name(CFStringCreateWithCString(nullptr, key, kCFStringEncodingUTF8));
  const void* value = CFDictionaryGetValue(dictionary, name.get());
  // A property list may hold a number or an array under the key, so the type is checked before the
  // cast.
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return false;
  char buffer[kMaxText];
  if (!CFStringGetCString(static_cast<CFStringRef>(value), buffer, sizeof buffer, kCFStringEncodingUTF8)) return false;
  text = buffer;
  return !text.empty();
}

// The "Extensions" of a format plug-in: at least one, each a short text without a dot.
bool Extensions(CFDictionaryRef dictionary, std::vector<std::string>& extensions) {
  ZRCFRef<CFStringRef> key(CFStringCreateWithCString(nullptr, "Extensions", kCFStringEncodingUTF8));
  const void* value = CFDictionaryGetValue(dictionary, key.get());
  if (!value || CFGetTypeID(value) != CFArrayGetTypeID()) return false;
  const CFArrayRef list = static_cast<CFArrayRef>(value);
  // The plug-in limit also serves as the limit on extensions.
  if (CFArrayGetCount(list) < 1 || CFArrayGetCount(list) > kMaxPlugins) return false;
  for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) {
    const void* item = CFArrayGetValueAtIndex(list, i);
    char buffer[32];
    if (!item || CFGetTypeID(item) != CFStringGetTypeID() ||
        !CFStringGetCString(static_cast<CFStringRef>(item), buffer, sizeof buffer, kCFStringEncodingUTF8))
      return false;
    const std::string extension = buffer;
    // "psd" passes; ".psd" and "tar.gz" fail. Case does not matter here, because Register lowers
    // it.
    if (extension.empty() || extension.find('.') != std::string::npos || extension.find('/') != std::string::npos)
      return false;
    extensions.push_back(extension);
  }
  return true;
}

}  // namespace

// The plug-in is built completely before the host's list is touched, so running out of memory
// leaves that list as it was.
int32_t Register(CPSHost& host, CPSPluginKind kind, const char* eventID, void* entry, const char* name,
                 const std::string& bundlePath, const std::vector<std::string>& extensions) {
  if (!eventID || !entry) return paramErr;
  try {
    const uint32_t event = host.mIDs.ToTypeID(eventID);
    if (event == 0) return paramErr;
    auto plugin = std::make_unique<CPSPlugin>();
    plugin->kind = kind;
    plugin->event = event;
    plugin->name = name ? name : eventID;
    plugin->bundlePath = bundlePath;
    plugin->entry = entry;
    for (const std::string& extension : extensions)
      plugin->extensions.push_back(QString::fromStdString(extension).toLower().toStdString());
    // A later registration of the same event replaces the earlier one.
    for (auto& existing : host.mPlugins) {
      // The replacement takes over the slot, so loading a bundle twice neither adds a second entry
      // for an event nor changes the order.
      if (existing->event == event) {
        existing = std::move(plugin);
        return noErr;
      }
    }
    host.mPlugins.push_back(std::move(plugin));
    return noErr;
  } catch (const std::bad_alloc&) {
    return memFullErr;
  }
}

int32_t Load(CPSHost& host, const std::string& folder, std::string& error) {
  char resolved[PATH_MAX];
  if (!realpath(folder.c_str(), resolved)) {
    error = "no bundle folder at " + folder;
    return fnfErr;
  }
  // The resolved path is absolute and free of symbolic links; it is stored with each plug-in and
  // stays valid if the working directory changes.
  const std::string path = resolved;
  ZRCFRef<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.data()),
                                                                static_cast<CFIndex>(path.size()), true));
  ZRCFRef<CFBundleRef> bundle(url ? CFBundleCreate(nullptr, url.get()) : nullptr);
  if (!bundle) {
    error = "not a bundle: " + path;
    return paramErr;
  }
  ZRCFRef<CFURLRef> executable(CFBundleCopyExecutableURL(bundle.get()));
  char library[PATH_MAX];
  if (!executable || !CFURLGetFileSystemRepresentation(executable.get(), true, reinterpret_cast<UInt8*>(library), sizeof library)) {
    error = "the bundle names no shared object (CFBundleExecutable): " + path;
    return paramErr;
  }
  // Borrowed from the bundle, as are the list and its items, so `bundle` must stay alive until the
  // loop ends.
  CFDictionaryRef info = CFBundleGetInfoDictionary(bundle.get());
  ZRCFRef<CFStringRef> listKey(CFStringCreateWithCString(nullptr, "PSHostPlugIns", kCFStringEncodingUTF8));
  const void* list = info ? CFDictionaryGetValue(info, listKey.get()) : nullptr;
  // An empty list passes: the shared object is then loaded and nothing is registered.
  if (!list || CFGetTypeID(list) != CFArrayGetTypeID() || CFArrayGetCount(static_cast<CFArrayRef>(list)) > kMaxPlugins) {
    error = "Info.plist has no list of plug-ins (PSHostPlugIns) of at most 64 entries";
    return paramErr;
  }
  // Kept loaded for the process: plug-ins may leave callbacks with the host.
  void* handle = nullptr;
  if (ZRProcessLoadDylib(executable.get(), handle) != 0 || !handle) {
    error = std::string("cannot load ") + library + " (the log says why)";
    return paramErr;
  }
  const CFArrayRef plugins = static_cast<CFArrayRef>(list);
  // Entries are registered as they are reached: if entry 2 fails, entries 0 and 1 stay registered.
  for (CFIndex i = 0; i < CFArrayGetCount(plugins); ++i) {
    const void* item = CFArrayGetValueAtIndex(plugins, i);
    std::string kind, entryName, event, name;
    if (!item || CFGetTypeID(item) != CFDictionaryGetTypeID() || !Text(static_cast<CFDictionaryRef>(item), "Kind", kind) ||
        !Text(static_cast<CFDictionaryRef>(item), "Entry", entryName) || !Text(static_cast<CFDictionaryRef>(item), "Event", event)) {
      error = "plug-in " + std::to_string(i) + " needs Kind, Entry and Event";
      return paramErr;
    }
    // Name is optional; the event identifier stands in for it.
    if (!Text(static_cast<CFDictionaryRef>(item), "Name", name)) name = event;
    CPSPluginKind pluginKind;
    if (kind == "automation") pluginKind = CPSPluginKind::Automation;
    else if (kind == "filter") pluginKind = CPSPluginKind::Filter;
    else if (kind == "selection") pluginKind = CPSPluginKind::Selection;
    else if (kind == "format") pluginKind = CPSPluginKind::Format;
    else {
      error = "plug-in " + std::to_string(i) + " has an unknown kind " + kind;
      return paramErr;
    }
    ZRCFRef<CFStringRef> symbolName(CFStringCreateWithCString(nullptr, entryName.c_str(), kCFStringEncodingUTF8));
    void* entry = nullptr;
    if (!symbolName || ZRProcessGetDylibFunctionPointForName(handle, symbolName.get(), entry) != 0 || !entry) {
      error = "the shared object exports no " + entryName;
      return paramErr;
    }
    std::vector<std::string> extensions;
    // Other kinds skip this check and register with no extensions, even if the key is present.
    if (pluginKind == CPSPluginKind::Format && !Extensions(static_cast<CFDictionaryRef>(item), extensions)) {
      error = "format plug-in " + std::to_string(i) + " needs Extensions, a list of file extensions";
      return paramErr;
    }
    const int32_t result = Register(host, pluginKind, event.c_str(), entry, name.c_str(), path, extensions);
    if (result != noErr) {
      error = "cannot register " + entryName;
      return result;
    }
  }
  return noErr;
}

}  // namespace CPSBundle
