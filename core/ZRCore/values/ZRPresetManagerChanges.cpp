// Changes to a preset store: categories, and saving, renaming and deleting presets.
#include "ZRPresetManager.h"

#include "ZRDir.h"
#include "ZRErrors.h"
#include "ZRFile.h"
#include "ZRLog.h"
#include "ZRPresetFile.h"
#include "ZRPresetManagerInternal.h"

using namespace presetmanager_internal;

bool ZRPresetManager::addCategory(const ZRString& category) {
  ZRString folder;
  return categoryFolderPath(category, false, folder) && ZRDir(folder).mkdir(ZRString());
}

bool ZRPresetManager::deleteCategory(const ZRString& category) {
  // The empty category is the preset folder itself: deleting it would take every preset
  // of the store with it.
  if (!CheckStoreName(category, false)) return false;
  ZRString folder;
  if (!categoryFolderPath(category, false, folder)) return false;
  ZRDir categoryFolder(folder);
  for (const ZRString& name : categoryFolder.entryList(kZRDirEntryFiles, kZRFileSortOrderNone)) {
    categoryFolder.removePreset(name);  // what is left goes with the folder below
  }
  return ZRDir(presetFolderPath()).rmdir(category);
}

bool ZRPresetManager::deletePreset(const ZRString& category, const ZRString& name) {
  ZRString path;
  return presetFilePath(category, name, mFileExtension, false, path) && ZRFile(path).remove();
}

bool ZRPresetManager::savePreset(const ZRString& category, ZRPreset* preset) {
  if (!preset) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return false;
  }
  const ZRString name = preset->name();
  ZRString path;
  if (!presetFilePath(category, name, mFileExtension, false, path)) return false;
  CFMutableDictionaryRef data = preset->presetData();  // lent by the preset
  if (!data) {
    ZRLogWithParams(1, Source(), 0, CFSTR("savePreset: No data for preset '%@' in category '%@'"), name.toCFString(),
                    category.toCFString());
    return false;
  }
  CFDataRef xml = ZRPresetFileCreateXMLData(data);
  if (!xml) {
    ZRLogWithParams(1, Source(), 0, CFSTR("savePreset: Could not create XML data from preset '%@' in category '%@'"),
                    name.toCFString(), category.toCFString());
    return false;
  }
  const int32_t result = ZRPresetFileWriteData(xml, path);  // logs its failure
  CFRelease(xml);
  return result == 0;
}

bool ZRPresetManager::renamePreset(const ZRString& category, const ZRString& oldName, const ZRString& newName,
                                   ZRPresetFactory* factory) {
  ZRPreset* preset = loadPreset(category, factory, oldName);
  if (!preset) {
    ZRLogWithParams(1, Source(), 0, CFSTR("renamePreset: Could not load preset '%@' in category '%@'"),
                    oldName.toCFString(), category.toCFString());
    return false;
  }
  preset->setName(newName);
  const bool saved = savePreset(category, preset);
  releasePreset(preset);
  if (!saved) {
    ZRLogWithParams(1, Source(), 0, CFSTR("renamePreset: Could not save preset '%@' in category '%@'"),
                    newName.toCFString(), category.toCFString());
    return false;
  }
  // Saving under the same name replaced the file itself: deleting the "old" one now
  // would delete the preset.
  if (newName == oldName) return true;
  // The old file goes only once the new one reads back as a preset (from where it was
  // written, which for the favourites store is not where loadPreset reads).
  ZRString written;
  ZRPreset* check = presetFilePath(category, newName, mFileExtension, false, written)
                        ? loadPresetFile(written, factory)
                        : nullptr;
  if (!check) {
    ZRLogWithParams(1, Source(), 0, CFSTR("renamePreset: Could not read back preset '%@' in category '%@'"),
                    newName.toCFString(), category.toCFString());
    return false;
  }
  releasePreset(check);
  if (!deletePreset(category, oldName)) {
    ZRLogWithParams(0, Source(), ZRFile::getLastError(),
                    CFSTR("renamePreset: Could not delete preset '%@' in category '%@'"), oldName.toCFString(),
                    category.toCFString());
    return false;
  }
  return true;
}
