// KLMaskBugBarTool: what the mask-bug options bar asks of the tool it serves. Both mask
// bug tools (the Layers module's and the editing module's) answer it, so one bar class
// binds its controls to either. Main thread.
#pragma once

#include <HBX/HBXTypes.h>

#include <ZRImaging/ZRPreviewBugModel.h>

class KLMaskBugBarTool {
 public:
  // How many bugs the mask being edited holds (0 without one).
  virtual int CurrentBugModelSelectorSize() = 0;

  virtual void TOBShowEvent() = 0;
  virtual void TOBBugPresetChanged(HBXMaskBugPreset preset) = 0;
  virtual void TOBOpacitySliderChanging(int value) = 0;
  virtual void TOBOpacitySliderChanged(int value) = 0;
  virtual void TOBOpacitySliderReleased() = 0;
  virtual void TOBFeatherSliderChanging(int value) = 0;
  virtual void TOBFeatherSliderChanged(int value) = 0;
  virtual void TOBFeatherSliderReleased() = 0;
  virtual void TOBBugShapePopupChanging(ZRPreviewBugShape shape) = 0;
  virtual void TOBBugShapePopupChanged(ZRPreviewBugShape shape) = 0;
  virtual void TOBStampBugPresetClicked() = 0;
  virtual void TOBInvertMaskButtonClicked() = 0;
  virtual void TOBResetMaskButtonClicked() = 0;
  virtual void TOBAddBugButtonClicked() = 0;
  virtual void TOBDeleteBugButtonClicked() = 0;

 protected:
  ~KLMaskBugBarTool() = default;
};
