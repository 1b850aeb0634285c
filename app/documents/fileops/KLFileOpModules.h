// KLFileOpModules: what the file operations ask of the modules: a dropped preset package
// installed, dropped preset files imported into the modules they belong to, a renamed
// photo's settings marker carried to its new key, and the extras manager shown when the
// user asks to change a folder of extras. The module side answers; the application
// installs it on the file-operation service while its main window lives. Nothing
// installed: the drops and the marker are left alone and the extras manager is not shown.
// Main thread.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QStringList>

#include <stdint.h>

class QWidget;

class KLFileOpModules {
 public:
  virtual ~KLFileOpModules() = default;

  virtual void installPresetPackages(const QStringList& paths) = 0;
  virtual void importPresets(const QStringList& paths) = 0;
  // 0, or the settings lookup's failure.
  virtual int32_t rekeyPhotoSettings(const ZRExploreKey& oldKey, const ZRExploreKey& newKey) = 0;
  virtual void manageAssets(QWidget* parent) = 0;
};
