// KLMaskingBrushOptionsBar: the options bar of the Layers module's masking brush ('PTmb'):
// the widget set's masking-brush bar (size, feather and opacity, paint in and out, erase
// mode, the Kestin Brush (edge-aware brush) with its threshold and transition, the pen
// pressure switches for size and opacity, and the invert and reset buttons) bound to the
// tool. It keeps no values: they live in the tool,
// the layers controller and the settings. Its controls go to its brush host (lent; the Layers controller, which
// clamps them and announces them through KLEmitter, whose signals bring them back here);
// showing a value never signals. Without the host, its tool manager or the tool,
// every slot does nothing. Reference counted; main thread.
#pragma once

#include "KLToolServices.h"

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRWidgets/MavrelMaskingBrushOptionsBar.h>

class HBXBrushToolCtrlrBase;
class KLBrushToolHost;

class KLMaskingBrushOptionsBar : public MavrelMaskingBrushOptionsBar {
  Q_OBJECT

 public:
  // The brush's stored switches and smart values are kept in the settings of `services`
  // (copied).
  KLMaskingBrushOptionsBar(const KLToolServices& services, KLBrushToolHost* host, QWidget* parent = nullptr);
  ~KLMaskingBrushOptionsBar() override;

  void updateControls() override;
  void updatePressureControlsBrushSizeButton(bool on);
  void updatePressureControlsBrushOpacityButton(bool on);

 public slots:
  void onBrushSizeSliderChanged(int size);
  void onBrushSizeWacomStateChanged(int state);
  void onBrushFeatherSliderChanged(int feather);
  void onBrushOpacitySliderChanged(int opacity);
  void onBrushOpacityWacomStateChanged(int state);
  void onKestinBrushStateChanged(int state);
  void onKestinBrushTransitionChanged(int value);
  void onKestinBrushThresholdChanged(int value);
  void onEraseModeStateChanged(int state);
  void onUpdateBrushMode(ZRBrushMode mode);
  void updateBrushSizeSlider(int size);
  void updateBrushFeatherSlider(int feather);
  void updateBrushOpacitySlider(int opacity);
  void updateBrushSizeAndBrushOpacityWacomCheckBoxes();
  void updateKestinBrushState(bool on);
  void updateKestinBrushTransition(int value);
  void updateKestinBrushThreshold(int value);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The masking brush (lent), or null without the host, its manager or the tool.
  HBXBrushToolCtrlrBase* tool() const;
  bool toolIsCurrent() const;

  const KLToolServices mServices;
  KLBrushToolHost* mHost;  // not owned
};
