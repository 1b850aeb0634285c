// KLMaskingBrushOptionsBar: the options bar of the Layers module's masking brush ('PTmb'):
// size, feather and opacity sliders, paint-in and paint-out, erase mode, the Kestin Brush
// (edge-aware brush) with its threshold and transition, the pen pressure switches for size
// and opacity, and the invert and reset buttons. It keeps no values: they live in the tool,
// the layers controller and the settings. Its controls go to the layers controller (which
// clamps them and announces them through KLEmitter, whose signals bring them back here);
// showing a value never signals. Without the controller, its tool manager or the tool,
// every slot does nothing. Reference counted; main thread.
#pragma once

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRWidgets/MavrelToolOptionsBar.h>

class HBXBrushToolCtrlrBase;
class QCheckBox;
class QPushButton;
class QRadioButton;
class QSlider;

class KLMaskingBrushOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  explicit KLMaskingBrushOptionsBar(QWidget* parent = nullptr);
  ~KLMaskingBrushOptionsBar() override;

  void updateControls() override;
  void updatePressureControlsBrushSizeButton(bool on);
  void updatePressureControlsBrushOpacityButton(bool on);

  QSlider* sizeSlider() const { return mSize; }
  QSlider* featherSlider() const { return mFeather; }
  QSlider* opacitySlider() const { return mOpacity; }
  QSlider* thresholdSlider() const { return mThreshold; }
  QSlider* transitionSlider() const { return mTransition; }
  QCheckBox* sizePressureBox() const { return mSizePressure; }
  QCheckBox* opacityPressureBox() const { return mOpacityPressure; }
  QCheckBox* kestinBrushBox() const { return mKestin; }
  QCheckBox* eraseModeBox() const { return mErase; }
  QRadioButton* paintInButton() const { return mPaintIn; }
  QRadioButton* paintOutButton() const { return mPaintOut; }

 signals:
  void brushSizeChanging(int size);
  void brushSizeChanged(int size);
  void brushSizeWacomStateChanged(int state);
  void brushFeatherChanging(int feather);
  void brushFeatherChanged(int feather);
  void brushOpacityChanging(int opacity);
  void brushOpacityChanged(int opacity);
  void brushOpacityWacomStateChanged(int state);
  void kestinBrushStateChanged(int state);
  void kestinBrushTransitionChanging(int value);
  void kestinBrushTransitionChanged(int value);
  void kestinBrushThresholdChanged(int value);
  void kestinBrushThresholdChanging(int value);
  void eraseModeStateChanged(int state);
  void invertClicked();
  void resetClicked();
  void brushModeChanged(ZRBrushMode mode);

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
  // The masking brush (lent), or null without the controller, its manager or the tool.
  static HBXBrushToolCtrlrBase* tool();
  static bool toolIsCurrent();
  void connectSlider(QSlider* slider, void (KLMaskingBrushOptionsBar::*changing)(int),
                     void (KLMaskingBrushOptionsBar::*changed)(int));

  QSlider* mSize;
  QSlider* mFeather;
  QSlider* mOpacity;
  QSlider* mThreshold;
  QSlider* mTransition;
  QCheckBox* mSizePressure;
  QCheckBox* mOpacityPressure;
  QCheckBox* mKestin;
  QCheckBox* mErase;
  QRadioButton* mPaintIn;
  QRadioButton* mPaintOut;
  QPushButton* mInvert;
  QPushButton* mReset;
};
