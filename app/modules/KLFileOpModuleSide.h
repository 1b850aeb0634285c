// KLFileOpModuleSide: the modules' answers to the file operations, from the process-wide
// preset package manager, module manager, settings lookup and extras manager.
#pragma once

#include "KLFileOpModules.h"

class KLFileOpModuleSide : public KLFileOpModules {
 public:
  void installPresetPackages(const QStringList& paths) override;
  void importPresets(const QStringList& paths) override;
  int32_t rekeyPhotoSettings(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) override;
  void manageAssets(QWidget* parent) override;
};
