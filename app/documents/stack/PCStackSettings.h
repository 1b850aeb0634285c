// PCStackSettings: which parts of a photo's adjustment stack take part in a settings
// archive (copy, sync and save-as-preset of photo settings, per-filter styles), and at
// the same time the report of which parts a stack holds (PCStackCtrlr::availableSettings).
// As the create-archive delegate it is asked node by node: groups by their part flag,
// every bundle but the crop, and of the mask bundles the colour-range masks always and
// the gradient-type masks (bug, invert, luminosity) by the flag of the area that owns
// them. One-item masks are pruned from bundle dictionaries. Reference counted.
#pragma once

#include <ZRQtStack/IZRCoreStackCreateArchiveDelegate.h>

#include <ZRCore/ZRGeometry.h>

#include <QStringList>

class PCStackSettings : public IZRCoreStackCreateArchiveDelegate {
 public:
  // Every flag false, the rectangle empty.
  PCStackSettings();
  // The develop, effects and retouch flags from their group ids, the local-adjustment
  // flags from the adjustment group id (exact matches).
  explicit PCStackSettings(const QStringList& groupIds);

  bool shouldCreateInfo(ZRCoreStackNode* node) override;
  void didCreateInfo(ZRCoreStackNode* node, CFMutableDictionaryRef info) override;
  bool pruneMasks() override { return true; }
  bool modelSettings() override { return false; }

  // The module ids the settings belong to: develop when develop is set or effects is
  // not; then effects when effects is set or develop is not.
  QStringList pluginIDs() const;
  // No part holds settings (the gradient-mask flags do not count).
  bool hasDefaultSettings() const;
  // The part mask of the settings dialogs (PCStackCtrlr::kParts… bits): develop, effects
  // and the gradient masks of the effects and of the local adjustments. Retouching and the
  // crop never go into a mask.
  int32_t parts() const;
  // +1: a summary with the four flags of the mask set and every other flag clear.
  static PCStackSettings* fromParts(int32_t parts);

  bool develop = false;
  bool effects = false;
  bool retouch = false;
  // Gradient-type masks of the effects area take part.
  bool effectsMasks = false;
  // The adjustment group and the gradient-type masks inside local adjustments take part.
  bool localAdjustments = false;
  // The photo has local adjustments (a part of its settings).
  bool hasLocalAdjustments = false;
  bool crop = false;
  ZRRectF filteredRect = {0, 0, 0, 0};

 protected:
  ~PCStackSettings() override = default;
};
