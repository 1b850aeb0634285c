// ZRCoreStackBundleChildLensCorrection ("bundle_lens_correction", develop): distortion,
// vignetting and fringes of the raw develop item and the lens identification, switched
// by "RAWDecodeEnableLensCorrect". It remembers the lens profile found automatically for
// the photo (the first one saved) so that a reset brings it back. Lens data moves
// pixels: every change makes the controller build its point mapping again.
#pragma once

#include "ZRCoreStackBundleChild.h"

class ZRCoreStackBundleChildLensCorrection : public ZRCoreStackBundleChild {
 public:
  static const QString kFactoryDefaultStyleID;

  ZRCoreStackBundleChildLensCorrection();

  void resetInverseTransform();
  // Only the first call stores the profile.
  void saveAutoSettings(const QString& cameraMake, const QString& cameraModel, const QString& lensMaker,
                        const QString& lensModel, float aperture, float focalLength, float focalLength35);
  bool autoSettingsSaved() const { return mAutoSettingsSaved; }
  void restoreAutoSettings();
  // Hands the lens to the parent Tone and Color bundle; an empty text is an absent one.
  void setLensData(const QString& cameraMake, const QString& cameraModel, const QString& lensMaker,
                   const QString& lensModel, float aperture, float focalLength, float focalLength35);
  // Keeps the saved aperture and focal lengths.
  void setLensData(const QString& cameraMake, const QString& cameraModel, const QString& lensMaker,
                   const QString& lensModel);
  QString cameraMake() const;
  QString cameraModel() const;
  QString lensMaker() const;
  QString lensModel() const;
  bool hasManualSettings() const;

  int32_t loadInfo(IZRCoreStackLoadArchiveDelete* delegate, CFDictionaryRef info) override;
  void setEnabled(bool enabled) override;
  int32_t reloadInfo(CFDictionaryRef info) override;
  int32_t resetName(const QString& name) override;

 private:
  QString parentString(CFStringRef key) const;

  bool mAutoSettingsSaved = false;
  QString mCameraMake, mCameraModel, mLensMaker, mLensModel;
  float mAperture = 0.0f, mFocalLength = 0.0f, mFocalLength35 = 0.0f;
};
