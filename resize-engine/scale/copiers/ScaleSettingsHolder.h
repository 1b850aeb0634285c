// The engine settings a scale copier or filter reads while it works. A scale takes one
// snapshot of the process-wide settings when it starts and lends it to every copier and
// filter it makes, so that all stages of all workers of one scale see the same values
// even when the caller changes the settings meanwhile. A copier used on its own (without
// a snapshot) reads the process-wide settings at each call.
#pragma once

#include <ResizeEngine/ImageCopier.h>
#include <ResizeEngine/KWAVControlCenter.h>

class ScaleSettingsHolder {
 public:
  virtual ~ScaleSettingsHolder() = default;

  // settings is borrowed and must outlive the copier's use; null returns to the
  // process-wide settings. Copiers that own inner copiers pass it on.
  virtual void SetSettings(const KWAVControlCenter* settings) { mSettings = settings; }
  const KWAVControlCenter* Settings() const { return mSettings; }
  // The snapshot, or a copy of the process-wide settings taken now.
  KWAVControlCenter CurrentSettings() const {
    return mSettings != nullptr ? *mSettings : KWAVControlCenter::sharedCenter();
  }

  // Lends the settings to a copier that reads them (borrowed; copiers that do not read
  // settings, such as colour translators, are left alone). Null copiers are ignored.
  static void Lend(ImageCopier* copier, const KWAVControlCenter* settings) {
    if (ScaleSettingsHolder* holder = dynamic_cast<ScaleSettingsHolder*>(copier)) {
      holder->SetSettings(settings);
    }
  }

 protected:
  const KWAVControlCenter* mSettings = nullptr;  // borrowed snapshot, or null
};
