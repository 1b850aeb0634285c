// KLBrushToolHost: what the brush tools' options bars (masking brush, retouch brushes,
// red eye) ask of the module that owns the brush values: the tool manager their tools live
// in, and the changes their controls make. The host clamps each value, hands it to its tool
// and announces it on the application's hub, from which the bars show it. The Layers
// controller implements it and the Layers module passes it to the bars it makes.
// Main thread only.
#pragma once

#include <ZRImaging/ZRImagingTypes.h>

class KLToolManager;

class KLBrushToolHost {
 public:
  // The largest brush any of these bars offers, in pixels.
  static constexpr int kBrushSizeMax = 2500;

  // The tool manager of the current document's tools (lent), or null before one is bound.
  virtual KLToolManager* toolManager() const = 0;

  virtual void updateMaskingBrushSize(int size) = 0;
  virtual void updateMaskingBrushFeatherSize(int feather) = 0;
  virtual void updateMaskingBrushOpacity(int opacity) = 0;
  virtual void brushModeChangedSlot(ZRBrushMode mode) = 0;
  virtual void updateSmartBrushEnableState(bool on) = 0;
  virtual void updateSmartBrushTransition(int transition) = 0;
  virtual void updateSmartBrushThreshold(int threshold) = 0;
  virtual void updateEraseModeEnableState(bool on) = 0;
  virtual void onInvertAllMasks() = 0;
  virtual void resetAllMasksForTargetLayer() = 0;

  // `slot`: 1 the retouch brush, 2 the clone stamp, 0 a brush without opacity.
  virtual void updateRetouchBrushSize(int size) = 0;
  virtual void updateRetouchBrushFeatherSize(int feather) = 0;
  virtual void updateRetouchBrushOpacity(int opacity, int slot) = 0;
  virtual int retouchBrushOpacity(int slot) const = 0;

  virtual void redEyeToolSizeChanged(int size) = 0;
  virtual void redEyeThresholdChanged(int threshold) = 0;
  virtual void redEyeBrightnessChanged(int brightness) = 0;

 protected:
  ~KLBrushToolHost() = default;
};
