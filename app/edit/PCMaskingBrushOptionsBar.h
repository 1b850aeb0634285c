// PCMaskingBrushOptionsBar: the options bar of the editing module's masking-brush tool,
// serving whichever of its two rows is current (the adjustment brush, 1, or the masking
// brush, 3; the masking brush's row while neither is): size, feather, opacity, paint in
// or out, pen pressure for size and opacity, the edge-aware brush with its threshold and
// transition, erase mode, and the Invert and Reset buttons, which go to the personality
// controller. Values go to the tool controller's row (which clamps them and passes them
// to the tool); the bar shows them without signalling, and never shows the erasing mode.
// Between orderIn and orderOut it follows the emitter's brush signals, so that a change
// from the keyboard shows. Keeps one reference on the personality controller. Main
// thread.
#pragma once

#include <ZRWidgets/MavrelMaskingBrushOptionsBar.h>

#include <QList>

class PCController;
class PCToolController;

class PCMaskingBrushOptionsBar : public MavrelMaskingBrushOptionsBar {
  Q_OBJECT

 public:
  explicit PCMaskingBrushOptionsBar(PCController* controller, QWidget* parent = nullptr);

  // The limited graphics' sizes or the standard ones.
  void setupBrushSizes() override;
  void updateControls() override;
  void orderIn() override;
  void orderOut() override;
  // The row the bar serves.
  int tool() const;

  void onBrushSizeChanged(int size);
  void onBrushFeatherChanged(int feather);
  void onBrushOpacityChanged(int opacity);
  void onSmartBrushTransitionChanged(int transition);
  void onSmartBrushThresholdChanged(int threshold);
  void onBrushSizeWacomStateChanged(int state);
  void onBrushOpacityWacomStateChanged(int state);
  void onBrushModeChanged(ZRBrushMode mode);
  void onSmartBrushStateChanged(int state);
  void onEraseModeStateChanged(int state);
  void onInvertClicked();
  void onRevertClicked();

 protected:
  ~PCMaskingBrushOptionsBar() override;
  void showEvent(QShowEvent* event) override;

 private:
  PCToolController* tools() const;

  PCController* mController = nullptr;  // one reference
  QList<QMetaObject::Connection> mEmitterConnections;
};
