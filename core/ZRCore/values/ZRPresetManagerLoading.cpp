// Loading presets through a factory, and handing them back.
#include "ZRPresetManager.h"

#include "ZRErrors.h"
#include "ZRFile.h"
#include "ZRLog.h"
#include "ZRPresetFile.h"
#include "ZRPresetManagerInternal.h"

#include <algorithm>
#include <utility>

using namespace presetmanager_internal;

ZRPreset* ZRPresetManager::loadPresetFile(const ZRString& path, ZRPresetFactory* factory) {
  CFMutableDictionaryRef root = ZRPresetFileCopyDictionary(path);
  if (!root) {
    ZRLogWithParams(1, Source(), 0, CFSTR("load: Could not load preset from file '%@'"), path.toCFString());
    return nullptr;
  }
  ZRPreset* preset = factory->create();
  if (!preset) {
    ZRLogWithParams(1, Source(), 0, CFSTR("load: Could not create preset from factory for file '%@'"),
                    path.toCFString());
  } else {
    preset->initWithPresetData(root);  // borrowed for the call
  }
  CFRelease(root);
  return preset;
}

ZRPreset* ZRPresetManager::loadPreset(const ZRString& category, ZRPresetFactory* factory, const ZRString& name) {
  if (!factory) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return nullptr;
  }
  ZRString path;
  if (!presetFilePath(category, name, mFileExtension, true, path)) return nullptr;
  // A preset that does not exist is an answer, not a failure.
  if (!ZRFile(path).exists()) return nullptr;
  return loadPresetFile(path, factory);
}

ZRPresetList ZRPresetManager::loadPresetsOf(ZRPresetFactory* factory, const ZRString& category, CFStringRef prefix) {
  ZRPresetList presets;
  if (!factory) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return presets;
  }
  for (const ZRString& name : getPresets(category)) {
    if (ZRPreset* preset = loadPreset(category, factory, name)) {
      presets.push_back(preset);
    } else if (category.isEmpty()) {
      ZRLogWithParams(1, Source(), 0, CFSTR("%@: Could not load preset '%@' (%@, %@)"), prefix, name.toCFString(),
                      mModuleDataPath.toCFString(), mPresetFolderName.toCFString());
    } else {
      ZRLogWithParams(1, Source(), 0, CFSTR("%@: Could not load preset '%@' in category '%@' (%@, %@)"), prefix,
                      name.toCFString(), category.toCFString(), mModuleDataPath.toCFString(),
                      mPresetFolderName.toCFString());
    }
  }
  return presets;
}

ZRPresetList ZRPresetManager::loadCategory(ZRPresetFactory* factory, const ZRString& category) {
  return loadPresetsOf(factory, category, CFSTR("loadCategory"));
}

ZRPresetList ZRPresetManager::loadCategoryByCustomSortOrder(ZRPresetFactory* factory, const ZRString& category) {
  ZRPresetList presets = loadPresetsOf(factory, category, CFSTR("loadCategoryByCustomSortOrder"));
  std::stable_sort(presets.begin(), presets.end(),
                   [](ZRPreset* a, ZRPreset* b) { return a->customSortOrder() < b->customSortOrder(); });
  return presets;
}

void ZRPresetManager::releasePreset(ZRPreset* preset) {
  if (preset) preset->deletePreset();
}

void ZRPresetManager::releasePresetList(ZRPresetList& presets) {
  for (ZRPreset* preset : presets) releasePreset(preset);
  presets.clear();
}
