// Preset files: XML property lists in category folders under the presets folder, the tree
// that lists them, and the history of the last used settings. Every name that becomes part of
// a path is one path component; files are read with a size limit and written through the
// core's replacing writer.
#include <ResizeSettings/ScaleDialogModel.h>

#include <ZRCore/ZRPathComponent.h>

#include "CFText.h"
#include "PresetFileSystem.h"

#include <CoreFoundation/ZRCFRef.h>
#include <ResizeSettings/VTBaseUtils.h>
#include <ResizeSettings/VTFolders.h>
#include <ResizeSettings/VTStrings.h>

#include <ResizeEngine/MavrelErrors.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <vector>

namespace fs = PresetFileSystem;

namespace {

// The engine plug-ins' codes of a preset file that cannot be read or written.
constexpr int32_t kEngineOpenFile = 4046;
constexpr int32_t kEngineCreateFile = 4052;
// The highest number in a history file's name: slot 1 holds the newest settings and slot 9 the
// oldest.
constexpr int32_t kHistoryLength = 9;

// The caller owns the returned array and must release or wrap it. The array retains its entries,
// so a local reference can go once its value has been appended.
CFMutableArrayRef MutableArray() { return CFArrayCreateMutable(nullptr, 0, &kCFTypeArrayCallBacks); }

// The category's name when it is a category dictionary of one path component.
bool CategoryName(const void* category, std::string& name) {
  // The tree mixes preset strings with category dictionaries, so the type is checked before the
  // dictionary call. The null test comes first because CFGetTypeID must not be given null.
  CFTypeRef c = static_cast<CFTypeRef>(category);
  return c && CFGetTypeID(c) == CFDictionaryGetTypeID() &&
         Utf8Of(CFDictionaryGetValue(static_cast<CFDictionaryRef>(c), CFSTR("name")), name) &&
         ZRIsOnePathComponent(name);
}

// The UTF-8 text of a name that is one path component (a NUL inside it counts).
bool NameOf(CFTypeRef value, std::string& name) { return Utf8Of(value, name) && ZRIsOnePathComponent(name); }

// The index of the string entry equal to the name, or -1.
CFIndex IndexOfName(CFArrayRef list, CFStringRef name) {
  // A null list or name counts as not found, so callers can pass the result of ChildrenOf or of a
  // string conversion untested. The comparison respects case: "Soft" and "soft" are two entries.
  if (!list || !name) return -1;
  for (CFIndex i = 0; i < CFArrayGetCount(list); ++i) {
    CFTypeRef entry = CFArrayGetValueAtIndex(list, i);
    if (entry && CFGetTypeID(entry) == CFStringGetTypeID() &&
        CFStringCompare(static_cast<CFStringRef>(entry), name, 0) == kCFCompareEqualTo)
      return i;
  }
  return -1;
}

// Appends a copy, so a later change to the caller's string cannot alter the tree. A null list or
// name is ignored. Duplicates are not looked for, so a caller that may meet one has to check
// first.
void AppendName(CFMutableArrayRef list, CFStringRef name) {
  if (!list || !name) return;
  ZRCFRef<> entry(CFStringCreateMutableCopy(nullptr, 0, name));
  if (entry.get()) CFArrayAppendValue(list, entry.get());
}

// The tree's answer to a rename from `oldName` to `newName` in one list: a name already
// listed loses the old entry, else the old entry takes the new name.
void RenameInList(CFMutableArrayRef list, CFStringRef oldName, CFStringRef newName) {
  // Both names must differ. With equal names the new name is found at the old entry's own place
  // and the preset would drop out of the list, so both callers compare the names beforehand. With
  // entries A and B, renaming A to B leaves B alone, while renaming A to C gives C and B in the
  // same order.
  const CFIndex old = IndexOfName(list, oldName);
  if (IndexOfName(list, newName) >= 0) {
    if (old >= 0) CFArrayRemoveValueAtIndex(list, old);
  } else if (old >= 0) {
    ZRCFRef<> entry(CFStringCreateMutableCopy(nullptr, 0, newName));
    if (entry.get()) CFArraySetValueAtIndex(list, old, entry.get());
  }
}

// The byte count is passed along so that a NUL inside the text stays in the string and reaches the
// path component check, instead of silently cutting the name short.
std::string Utf8(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), size_t(bytes.size()));
}

}  // namespace

// Without the leading dot, which the callers add. The same value filters the folder listing and
// names the files, so the two have to stay in step.
const char* ScaleDialogModel::PresetExtension() const { return Rules().modulePresetFiles ? "ZRResize" : "vtp"; }

// Returns the list that holds a category's presets, borrowed from the tree. A null category means
// the top level, which has a list only under modulePresetFiles; otherwise the result is null and
// the list helpers then do nothing.
CFMutableArrayRef ScaleDialogModel::ChildrenOf(const void* category) {
  if (!category) return Rules().modulePresetFiles ? m_presets : nullptr;
  CFTypeRef c = static_cast<CFTypeRef>(category);
  if (CFGetTypeID(c) != CFDictionaryGetTypeID()) return nullptr;
  auto* dict = static_cast<CFMutableDictionaryRef>(const_cast<void*>(category));
  CFTypeRef children = CFDictionaryGetValue(dict, CFSTR("children"));
  // The tree's own arrays are mutable; any other list is replaced by a mutable copy.
  ZRCFRef<> list(children && CFGetTypeID(children) == CFArrayGetTypeID()
                   ? CFArrayCreateMutableCopy(nullptr, 0, static_cast<CFArrayRef>(children))
                   : MutableArray());
  if (!list.get()) return nullptr;
  // This runs on every call, also when the stored list is already mutable. The dictionary lets go
  // of the former array, so a pointer from an earlier call for the same category must not be used
  // after a new one. The copy retains the same strings, so entries held by callers survive the
  // exchange.
  CFDictionarySetValue(dict, CFSTR("children"), list.get());
  return static_cast<CFMutableArrayRef>(const_cast<void*>(CFDictionaryGetValue(dict, CFSTR("children"))));
}

// Builds folder/category/name without the extension, which each caller appends. The preset need
// not exist. Nothing is logged here, so callers decide whether a failure goes to the log. A null
// name is treated as an empty one.
int32_t ScaleDialogModel::PresetPath(const void* category, const char* name, std::string& path) {
  const std::string presetName = name ? name : "";
  if (!ZRIsOnePathComponent(presetName)) return kBadName;
  std::string categoryName;
  if (category && !CategoryName(category, categoryName)) return kBadName;
  // Cleared so that text left in the caller's string cannot pass the empty test below as a presets
  // folder.
  path.clear();
  ::GetPresetFolderPath(path);
  // Without the presets folder a preset has no place; never a path relative to wherever the
  // host runs.
  if (path.empty()) return Rules().modulePresetFiles ? kUnreadablePreset : kEngineOpenFile;
  if (category) path = fs::Join(path, categoryName);
  path = fs::Join(path, presetName);
  return 0;
}

// Entries are added to what m_presets already holds, without a search for duplicates, so a second
// call on a filled tree lists everything twice. Top-level presets become strings and subfolders
// become dictionaries with "name" and "children".
void ScaleDialogModel::LoadPresets() {
  std::string folder;
  ::GetPresetFolderPath(folder);
  std::vector<std::string> files, folders;
  if (!m_presets || folder.empty() || !fs::List(folder, PresetExtension(), files, &folders)) return;
  for (const std::string& file : files) {
    ZRCFRef<> name(CreateCFString(file));
    AppendName(m_presets, static_cast<CFStringRef>(name.get()));
  }
  for (const std::string& sub : folders) {
    ZRCFRef<> category(
        CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
    ZRCFRef<> name(CreateCFString(sub));
    if (!category.get() || !name.get()) continue;
    auto* dict = static_cast<CFMutableDictionaryRef>(const_cast<void*>(category.get()));
    CFDictionarySetValue(dict, CFSTR("name"), name.get());
    std::vector<std::string> children;
    // A subfolder that cannot be listed still appears as a category, only without "children";
    // ChildrenOf gives it an empty list when one is first needed.
    if (fs::List(fs::Join(folder, sub), PresetExtension(), children, nullptr)) {
      ZRCFRef<> list(MutableArray());
      if (!list.get()) continue;
      for (const std::string& child : children) {
        ZRCFRef<> childName(CreateCFString(child));
        AppendName(static_cast<CFMutableArrayRef>(const_cast<void*>(list.get())),
                   static_cast<CFStringRef>(childName.get()));
      }
      CFDictionarySetValue(dict, CFSTR("children"), list.get());
    }
    CFArrayAppendValue(m_presets, dict);
  }
}

// With no import path the current settings are written out. With one, the file's bytes are stored
// unchanged and unparsed, and author and description are not used.
int32_t ScaleDialogModel::SavePreset(const void* category, const char* name, const char* author,
                                     const char* description, const char* importPath) {
  std::string path;
  int32_t result = PresetPath(category, name, path);
  if (result != 0) {
    MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
    return result;
  }
  std::vector<uint8_t> bytes;
  if (!importPath || !*importPath) {
    char* xml = nullptr;
    size_t length = 0;
    if ((result = StoreToXMLPreset(xml, length, author, description)) != 0) return result;
    // StoreToXMLPreset hands over an array that this method must free with delete[]. The bytes are
    // copied first so that both sources end in the same vector and share one write.
    bytes.assign(xml, xml + length);
    delete[] xml;
  } else if (!fs::Read(importPath, bytes)) {
    // An import that read nothing is a failed import, not a saved preset.
    result = Rules().modulePresetFiles ? kUnreadablePreset : kEngineOpenFile;
    MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
    return result;
  }
  path += ".";
  path += PresetExtension();
  // Must be asked before the write, since afterwards the file exists either way. Overwriting a
  // preset adds no second entry to the tree.
  const bool existed = fs::Exists(path);
  if ((result = fs::Write(path, bytes.data(), bytes.size())) != 0) {
    // A preset that did not reach its file is a failed save (logged by the writer), and no
    // list names it.
    if (Rules().modulePresetFiles) return result;
    MavrelErrors::WriteErrorLogEntry(kEngineCreateFile, __FILE__, __LINE__);
    return kEngineCreateFile;
  }
  if (!existed) {
    ZRCFRef<> entry(CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8));
    AppendName(ChildrenOf(category), static_cast<CFStringRef>(entry.get()));
  }
  return 0;
}

int32_t ScaleDialogModel::LoadPreset(const void* category, const char* name) {
  std::string path;
  const int32_t result = PresetPath(category, name, path);
  if (result != 0) {
    MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
    return result;
  }
  return LoadPreset(path + "." + PresetExtension());
}

// Reads and applies one file. Both kinds of failure give a nonzero code, so `read` tells the
// caller whether the file could not be read or its content was refused.
int32_t ScaleDialogModel::ApplyPresetFile(const std::string& path, bool& read) {
  std::vector<uint8_t> bytes;
  read = fs::Read(path, bytes);
  if (!read) return Rules().modulePresetFiles ? kUnreadablePreset : kEngineOpenFile;
  char* text = reinterpret_cast<char*>(bytes.data());
  size_t length = bytes.size();
  return LoadFromXMLPreset(text, length);  // logs its failure
}

int32_t ScaleDialogModel::LoadPreset(const std::string& path) {
  bool read = false;
  const int32_t result = ApplyPresetFile(path, read);
  // An unreadable file gives 0 here under either rule set, and refused content is returned only
  // under modulePresetFiles. A caller that has to know whether the settings were applied needs
  // LoadPresetFile.
  return read && Rules().modulePresetFiles ? result : 0;
}

int32_t ScaleDialogModel::LoadPresetFile(const std::string& path) {
  bool read = false;
  const int32_t result = ApplyPresetFile(path, read);
  // Only the read failure is logged here, because LoadFromXMLPreset has already logged its own and
  // a second entry would repeat it.
  if (!read) MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
  return result;
}

// The file is renamed first and the tree follows only on success, so a failed rename leaves the
// list naming the file that is still there.
int32_t ScaleDialogModel::RenamePreset(CFDictionaryRef category, CFStringRef oldName, const char* newName) {
  std::string oldText, oldPath, newPath;
  if (!NameOf(oldName, oldText)) return kBadName;
  int32_t result = PresetPath(category, oldText.c_str(), oldPath);
  if (result == 0) result = PresetPath(category, newName, newPath);
  if (result != 0) {
    MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
    return result;
  }
  // Equal names end here, after validation. Going on would make RenameInList remove the preset's
  // only entry.
  if (oldText == newName) return 0;
  const std::string extension = std::string(".") + PresetExtension();
  // One rename that replaces a file of the new name: when it fails, both files stay.
  if ((result = fs::Rename(oldPath + extension, newPath + extension)) != 0) {
    VTBaseUtils::beep();
    return result;
  }
  ZRCFRef<> renamed(CFStringCreateWithCString(nullptr, newName, kCFStringEncodingUTF8));
  RenameInList(ChildrenOf(category), oldName, static_cast<CFStringRef>(renamed.get()));
  return 0;
}

// Moves, renames and edits in one operation by rewriting the file at its new place. With the same
// category and the same name it only updates author and description: the paths are equal, nothing
// is removed and the list stays as it is.
int32_t ScaleDialogModel::MovePreset(CFDictionaryRef from, CFStringRef name, CFDictionaryRef to, const char* newName,
                                     const char* author, const char* description) {
  std::string oldText, oldPath, newPath;
  if (!NameOf(name, oldText)) return kBadName;
  int32_t result = PresetPath(from, oldText.c_str(), oldPath);
  if (result == 0) result = PresetPath(to, newName, newPath);
  if (result != 0) {
    MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
    return result;
  }
  const std::string extension = std::string(".") + PresetExtension();
  oldPath += extension;
  newPath += extension;
  std::vector<uint8_t> bytes;
  if (!fs::Read(oldPath, bytes)) {
    MavrelErrors::WriteErrorLogEntry(kUnreadablePreset, __FILE__, __LINE__);
    return kUnreadablePreset;
  }
  // The data object only points into `bytes`, and kCFAllocatorNull keeps Core Foundation from
  // freeing that memory. The vector must therefore stay alive and unresized while `data` is in
  // use.
  ZRCFRef<> data(CFDataCreateWithBytesNoCopy(nullptr, bytes.data(), CFIndex(bytes.size()), kCFAllocatorNull));
  if (!data.get()) {
    MavrelErrors::WriteErrorLogEntry(kPropertyListFailed, __FILE__, __LINE__);
    return kPropertyListFailed;
  }
  // Mutable containers are what permit the cast below and the changes to the dictionary; an
  // immutable list must not be written to.
  ZRCFRef<> list(CFPropertyListCreateWithData(nullptr, static_cast<CFDataRef>(data.get()),
                                            kCFPropertyListMutableContainers, nullptr, nullptr));
  if (!list.get() || CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) {
    MavrelErrors::WriteErrorLogEntry(kBadName, __FILE__, __LINE__);
    return kBadName;
  }
  auto* dict = static_cast<CFMutableDictionaryRef>(const_cast<void*>(list.get()));
  for (const auto& [key, text] : {std::pair{CFSTR("author"), author}, std::pair{CFSTR("description"), description}}) {
    // A null text keeps the value already in the file, while an empty text replaces it with an
    // empty string.
    if (!text) continue;
    ZRCFRef<> value(CFStringCreateWithCString(nullptr, text, kCFStringEncodingUTF8));
    if (value.get()) CFDictionarySetValue(dict, key, value.get());
  }
  // The result is XML whichever property list format was read, and the keys not touched above are
  // carried over.
  ZRCFRef<> xml(CFPropertyListCreateData(nullptr, dict, kCFPropertyListXMLFormat_v1_0, 0, nullptr));
  if (!xml.get()) {
    MavrelErrors::WriteErrorLogEntry(kPropertyListFailed, __FILE__, __LINE__);
    return kPropertyListFailed;
  }
  CFDataRef out = static_cast<CFDataRef>(xml.get());
  // The old file stays when the new one could not be written (logged by the writer).
  if ((result = fs::Write(newPath, CFDataGetBytePtr(out), size_t(CFDataGetLength(out)))) != 0) return result;
  // The old file goes only after the new one is written, so a failure on the way cannot lose the
  // preset. Equal paths must skip this step, or the file just written would be deleted.
  if (newPath != oldPath && (result = fs::Remove(oldPath)) != 0) {
    VTBaseUtils::beep();
    return result;
  }
  ZRCFRef<> moved(CFStringCreateWithCString(nullptr, newName, kCFStringEncodingUTF8));
  CFStringRef movedName = static_cast<CFStringRef>(moved.get());
  // Compares the dictionaries by identity, not by name. Two null categories are equal as well and
  // mean a rename at the top level.
  if (from == to) {
    if (oldText != newName) RenameInList(ChildrenOf(from), name, movedName);
    return 0;
  }
  CFMutableArrayRef source = ChildrenOf(from);
  const CFIndex index = IndexOfName(source, name);
  if (index >= 0) CFArrayRemoveValueAtIndex(source, index);
  CFMutableArrayRef target = ChildrenOf(to);
  // The write may have replaced a preset of that name in the target, which is then already listed
  // and must not appear twice.
  if (IndexOfName(target, movedName) < 0) AppendName(target, movedName);
  return 0;
}

// Works only inside a category. A null one gives a beep and 0, and a top-level preset stays where
// it is.
int32_t ScaleDialogModel::DeletePreset(const void* category, const void* name) {
  if (!category) {
    VTBaseUtils::beep();
    return 0;
  }
  std::string text, path;
  if (!NameOf(static_cast<CFTypeRef>(name), text)) return kBadName;
  const int32_t result = PresetPath(category, text.c_str(), path);
  if (result != 0) {
    MavrelErrors::WriteErrorLogEntry(result, __FILE__, __LINE__);
    return result;
  }
  fs::Remove(path + "." + PresetExtension());  // a file already gone is no failure
  CFMutableArrayRef children = ChildrenOf(category);
  const CFIndex index = IndexOfName(children, static_cast<CFStringRef>(name));
  // The list may hold the last reference to `name`, which can be the entry itself, so nothing
  // reads it after this removal.
  if (index >= 0) CFArrayRemoveValueAtIndex(children, index);
  return 0;
}

// A folder that could not be removed gives a beep and still returns 0, so the result does not show
// whether the category is gone. The tree keeps its entry in that case.
int32_t ScaleDialogModel::DeleteCategory(const void* category) {
  std::string name, folder;
  if (!category) {
    VTBaseUtils::beep();
    return 0;
  }
  if (!CategoryName(category, name)) return kBadName;
  ::GetPresetFolderPath(folder);
  if (folder.empty() || fs::RemoveFolder(fs::Join(folder, name)) != 0) {
    VTBaseUtils::beep();
    return 0;
  }
  for (CFIndex i = 0; m_presets && i < CFArrayGetCount(m_presets); ++i)
    if (CFArrayGetValueAtIndex(m_presets, i) == category) {
      // Entries are matched by pointer, so the caller must pass the tree's own dictionary, as
      // CopyPresetCategories provides it. The removal may release it and shifts the later indexes,
      // so the loop ends at once.
      CFArrayRemoveValueAtIndex(m_presets, i);
      break;
    }
  return 0;
}

// Each string handed out is retained and the caller must release it. Either out pointer may be
// null when that text is not wanted. Exceptions are turned into kUnexpected and do not reach the
// caller.
int32_t ScaleDialogModel::GetMetadata(CFDictionaryRef category, CFStringRef name, CFStringRef* author,
                                      CFStringRef* description) try {
  std::string text, path;
  if (!NameOf(name, text)) return kBadName;
  int32_t result = PresetPath(category, text.c_str(), path);
  if (result != 0) return result;
  std::vector<uint8_t> bytes;
  // Returns 0 without setting the outputs, as the error returns also leave them untouched. Callers
  // should set both to null beforehand.
  if (!fs::Read(path + "." + PresetExtension(), bytes)) return 0;
  ZRCFRef<> data(CFDataCreateWithBytesNoCopy(nullptr, bytes.data(), CFIndex(bytes.size()), kCFAllocatorNull));
  ZRCFRef<> list(data.get() ? CFPropertyListCreateWithData(nullptr, static_cast<CFDataRef>(data.get()),
                                                         kCFPropertyListImmutable, nullptr, nullptr)
                          : nullptr);
  if (!list.get() || CFGetTypeID(list.get()) != CFDictionaryGetTypeID()) return kPropertyListFailed;
  // A key that is missing or holds something other than a string sets the output to null. The
  // retain is needed because `list` releases the dictionary when the method returns.
  auto copyText = [&list](CFStringRef key, CFStringRef* out) {
    if (!out) return;
    CFTypeRef value = CFDictionaryGetValue(static_cast<CFDictionaryRef>(list.get()), key);
    *out = value && CFGetTypeID(value) == CFStringGetTypeID() ? static_cast<CFStringRef>(CFRetain(value)) : nullptr;
  };
  copyText(CFSTR("author"), author);
  copyText(CFSTR("description"), description);
  return 0;
} catch (...) {
  MavrelErrors::WriteErrorLogEntry(kUnexpected, __FILE__, __LINE__);
  return kUnexpected;
}

// The caller releases the array, but its entries are the tree's own dictionaries, not copies. They
// can therefore be passed back as categories, and changes to them show in the tree. Top-level
// presets are left out.
CFArrayRef ScaleDialogModel::CopyPresetCategories() const {
  CFMutableArrayRef categories = MutableArray();
  for (CFIndex i = 0; categories && m_presets && i < CFArrayGetCount(m_presets); ++i) {
    CFTypeRef entry = CFArrayGetValueAtIndex(m_presets, i);
    if (entry && CFGetTypeID(entry) == CFDictionaryGetTypeID()) CFArrayAppendValue(categories, entry);
  }
  return categories;
}

// Asks the disk, not the tree, so it also finds a file that no list names yet. An invalid name
// counts as not existing.
bool ScaleDialogModel::PresetExists(const void* category, const char* name) {
  std::string path;
  return PresetPath(category, name, path) == 0 && fs::Exists(path + "." + PresetExtension());
}

bool ScaleDialogModel::CategoryExists(CFStringRef name) {
  std::string text, folder;
  if (!NameOf(name, text)) return false;
  ::GetPresetFolderPath(folder);
  return !folder.empty() && fs::IsFolder(fs::Join(folder, text));
}

// Returns a dictionary borrowed from the tree, which the caller must not release. If the tree
// already has the name, that entry is returned with its children; null means that nothing was
// added.
CFMutableDictionaryRef ScaleDialogModel::CreateCategory(CFStringRef name) {
  std::string text, folder;
  if (!m_presets || !NameOf(name, text)) return nullptr;
  ::GetPresetFolderPath(folder);
  // The tree names a category that has its folder, and names it once.
  if (folder.empty() || fs::MakeFolder(fs::Join(folder, text)) != 0) return nullptr;
  for (CFIndex i = 0; i < CFArrayGetCount(m_presets); ++i) {
    CFTypeRef entry = CFArrayGetValueAtIndex(m_presets, i);
    std::string existing;
    if (entry && CFGetTypeID(entry) == CFDictionaryGetTypeID() &&
        Utf8Of(CFDictionaryGetValue(static_cast<CFDictionaryRef>(entry), CFSTR("name")), existing) && existing == text)
      return static_cast<CFMutableDictionaryRef>(const_cast<void*>(entry));
  }
  ZRCFRef<> category(
      CFDictionaryCreateMutable(nullptr, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks));
  ZRCFRef<> children(MutableArray());
  if (!category.get() || !children.get()) return nullptr;
  auto* dict = static_cast<CFMutableDictionaryRef>(const_cast<void*>(category.get()));
  // The dictionary retains this string without copying it, so a caller that passes a mutable
  // string must not change it later.
  CFDictionarySetValue(dict, CFSTR("name"), name);
  CFDictionarySetValue(dict, CFSTR("children"), children.get());
  CFArrayAppendValue(m_presets, dict);
  return dict;
}

void ScaleDialogModel::ShowPresetsFolder() {
  std::string folder;
  ::GetPresetFolderPath(folder);
  if (!folder.empty()) VTBaseUtils::launchFile(folder.c_str());
}

// Stores the current settings as the newest history file and shifts the older ones. Only files
// change here; m_presets is not updated.
int32_t ScaleDialogModel::SaveLastUsedPreset() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  char when[64] = "";
  // asctime_r needs at least 26 bytes and ends its text with a newline, which becomes part of the
  // description. If the local time cannot be found, the description stays empty.
  if (localtime_r(&now, &local)) asctime_r(&local, when);

  std::string presets;
  ::GetPresetFolderPath(presets);
  const std::string categoryName = Utf8(VTStrings::instance().GetString(1301));
  const std::string base = Utf8(VTStrings::instance().GetString(1302));
  // Both names come from the string table and become parts of a path, so they pass the same check
  // as names that a user enters.
  if (presets.empty() || !ZRIsOnePathComponent(categoryName) || !ZRIsOnePathComponent(base)) {
    MavrelErrors::WriteErrorLogEntry(kBadName, __FILE__, __LINE__);
    return kBadName;
  }
  const std::string folder = fs::Join(presets, categoryName);
  fs::MakeFolder(folder);

  char* xml = nullptr;
  size_t length = 0;
  int32_t result = StoreToXMLPreset(xml, length, "", when);
  if (result != 0) return result;
  const std::string extension = PresetExtension();
  // The new settings are first written under the name without a number. If that fails, the method
  // returns before any numbered file has moved and the history is intact.
  const std::string newest = fs::Join(folder, base + "." + extension);
  result = fs::Write(newest, reinterpret_cast<const uint8_t*>(xml), length);
  delete[] xml;
  if (result != 0) return result;  // logged by the writer
  // For base "Last", extension "vtp" and n = 3 this gives "Last 3.vtp" in the history folder; the
  // dot comes from the format string.
  auto numbered = [&](int n) {
    char name[32];
    std::snprintf(name, sizeof name, " %d.", n);
    return fs::Join(folder, base + name + extension);
  };
  // The history moves down one place; the ninth is replaced by the eighth.
  for (int n = kHistoryLength - 1; n >= 1; --n)
    if (fs::Exists(numbered(n))) fs::Rename(numbered(n), numbered(n + 1));
  // Slot 1 is free by now because the loop ran from 8 down to 1. Counting upwards would move file
  // 1 onto 2, then that same file onto 3, and so on, losing the others. Gaps are kept: files 1 and
  // 3 become 2 and 4.
  return fs::Rename(newest, numbered(1));
}
