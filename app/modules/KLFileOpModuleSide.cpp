#include "KLFileOpModuleSide.h"

#include "KLAssetMgr.h"
#include "KLPhotoSettingsLookup.h"
#include "KLPluginMgr.h"
#include "KLPresetPkgMgr.h"

void KLFileOpModuleSide::installPresetPackages(const QStringList& paths) {
  KLPresetPkgMgr::sharedInstance()->scheduleInstall(paths);
}

void KLFileOpModuleSide::importPresets(const QStringList& paths) {
  // The settings service's presets and each module's own files go their separate ways.
  KLPluginMgr::sharedInstance()->importPresets(paths);
}

int32_t KLFileOpModuleSide::rekeyPhotoSettings(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  return KLPhotoSettingsLookup::sharedInstance()->rekey({oldKey}, {newKey});
}

void KLFileOpModuleSide::manageAssets(QWidget* parent) { KLAssetMgr::sharedInstance()->manageAssets(parent); }
