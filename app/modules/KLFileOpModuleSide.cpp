/*
 * Forwards each file operation to the service that carries it out, holding nothing but the four
 * askers. Each method calls its asker afresh, so the service is fetched at the moment of use and
 * not in the constructor.
 */
#include "KLFileOpModuleSide.h"

#include "KLAssetMgr.h"
#include "KLPhotoSettingsLookup.h"
#include "KLPluginMgr.h"
#include "KLPresetPkgMgr.h"

KLFileOpModuleSide::KLFileOpModuleSide(const KLAppContext& context)
    : mPresetPackages(context, &KLAppContext::presetPackages),
      mModules(context, &KLAppContext::pluginMgr),
      mSettingsLookup(context, &KLAppContext::photoSettingsLookup),
      mExtras(context, &KLAppContext::assetMgr) {}

void KLFileOpModuleSide::installPresetPackages(const QStringList& paths) {
  mPresetPackages().scheduleInstall(paths);
}

void KLFileOpModuleSide::importPresets(const QStringList& paths) {
  // The settings service's presets and each module's own files go their separate ways.
  mModules().importPresets(paths);
}

int32_t KLFileOpModuleSide::rekeyPhotoSettings(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) {
  // rekey works on lists: one photo goes in as a single old key paired with a single new one, and
  // its code returns unchanged.
  return mSettingsLookup().rekey({oldKey}, {newKey});
}

void KLFileOpModuleSide::manageAssets(QWidget* parent) { mExtras().manageAssets(parent); }
