// KLFileOpModuleSide: the modules' answers to the file operations, from the preset package
// manager, module manager, settings lookup and extras manager of the services it was made
// with, each asked when a file operation needs it.
#pragma once

#include "KLFileOpModules.h"
#include "KLServiceAsk.h"

class KLFileOpModuleSide : public KLFileOpModules {
 public:
  explicit KLFileOpModuleSide(const KLAppContext& context);

  void installPresetPackages(const QStringList& paths) override;
  void importPresets(const QStringList& paths) override;
  int32_t rekeyPhotoSettings(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) override;
  void manageAssets(QWidget* parent) override;

 private:
  const KLServiceAsk<KLPresetPkgMgr&> mPresetPackages;
  const KLServiceAsk<KLPluginMgr&> mModules;
  const KLServiceAsk<KLPhotoSettingsLookup&> mSettingsLookup;
  const KLServiceAsk<KLAssetMgr&> mExtras;
};
