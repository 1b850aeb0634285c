// PCModel: the class ids of the adjustment stack's groups and bundles, and the render
// weights of the groups, shared by the stack controller, the panes, the tools and the
// browser. Lookups by class id are exact and case-sensitive.
#pragma once

#include <QString>

#include <stdint.h>

class PCModel {
 public:
  static const QString kGroupDevelop;
  static const QString kGroupOverallSettings;
  static const QString kGroupEffects;
  static const QString kGroupPortrait;
  static const QString kGroupAdjustment;
  static const QString kGroupRetouch;

  static const QString kBundleTone;
  static const QString kBundleColor;
  static const QString kBundleVignette;
  static const QString kBundleColorAdjustment;
  static const QString kBundleGlow;
  static const QString kBundleBlackAndWhite;
  static const QString kBundleNoiseReduction;
  static const QString kBundleSharpening;
  static const QString kBundleColorTone;
  static const QString kBundleSkinRetouching;
  static const QString kBundleRetouchErase;
  static const QString kBundleRetouchBlemish;
  static const QString kBundleRetouchClone;
  static const QString kBundleEmpty;
  static const QString kBundleAdjustment;
  static const QString kBundleCrop;
  static const QString kBundleLensCorrection;
  static const QString kBundleSplitTone;
  static const QString kBundleHDRLook;
  static const QString kBundleDynamicContrast;
  static const QString kBundleSunshine;
  static const QString kBundleBlur;
  static const QString kBundleGrunge;
  static const QString kBundleBleachBypass;
  static const QString kBundleTransform;
  static const QString kBundleCurves;
  static const QString kBundleColorEnhancer;
  static const QString kBundleToneEnhancer;
  static const QString kBundleTextures;
  static const QString kBundleBorders;
  static const QString kBundleVintage;
  static const QString kBundleCrossProcess;
  static const QString kBundleLensFlare;
  static const QString kBundleAntique;
  static const QString kBundleEffectsBlackAndWhite;
  static const QString kBundleOverallSettings;
  static const QString kBundleLensBlur;
  static const QString kBundlePhotoFilter;
  static const QString kBundleDetails;

  // Render weights stored in each new group.
  static constexpr int32_t kGroupRetouchWeight = 2000;
  static constexpr int32_t kGroupDevelopWeight = 1000;
  static constexpr int32_t kGroupEffectsWeight = 100;
  static constexpr int32_t kGroupOverallSettingsWeight = 90;
  static constexpr int32_t kGroupAdjustmentWeight = 80;
};
