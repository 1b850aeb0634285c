// MavrelMaskingBrushOptionsBar: the options bar of the masking brushes: paint in or out,
// brush size in pixels, feather and opacity in percent, a pen-pressure check box for size
// and one for opacity, the edge-aware brush (on/off, threshold 1..100 and transition
// 0..100), erase mode, and the Invert and Reset buttons. A bar of a module binds the
// signals to its tool.
//
// Signals: ...Changing(value) while a slider is dragged, ...Changed(value) at its release
// or when a value is typed; brushModeChanged with 'ptIN' or 'pOUT' when the user picks a mode; the check boxes' Qt
// check states; invertClicked and resetClicked. The ...AndBlockSignals setters show a
// value without emitting anything; a mode other than the two leaves the choice as it is.
//
// Sizes: the kit's brush sizes between 1 and the largest size the bar is given (2500
// unless set); useIntelBrushSizes() ends them at the limited graphics' largest brush as
// well. Main thread.
#pragma once

#include <ZRWidgets/MavrelToolOptionsBar.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRImaging/ZRImagingTypes.h>

class MavrelBrushSizeHSliderEditWidgetBase;
class MavrelSteppedHSliderEditWidgetBase;
class QCheckBox;
class QPushButton;
class QRadioButton;

class ZRWIDGETS_EXPORT MavrelMaskingBrushOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  explicit MavrelMaskingBrushOptionsBar(QWidget* parent = nullptr);
  ~MavrelMaskingBrushOptionsBar() override;

  virtual void setupBrushSizes() { useStandardBrushSizes(); }
  void useIntelBrushSizes();
  void useStandardBrushSizes();
  void setMaximumBrushSize(int size);
  int maximumBrushSize() const;

  ZRBrushMode brushMode() const;
  void setBrushModeAndBlockSignals(ZRBrushMode mode);
  void setBrushSizeAndBlockSignals(int size);
  void setBrushFeatherAndBlockSignals(int feather);
  void setBrushOpacityAndBlockSignals(int opacity);
  void setKestinBrushThresholdAndBlockSignals(int threshold);
  void setKestinBrushTransitionAndBlockSignals(int transition);
  void setKestinBrushStateAndBlockSignals(Qt::CheckState state);
  void setEraseModeStateAndBlockSignals(Qt::CheckState state);
  void setBrushSizeWacomStateAndBlockSignals(Qt::CheckState state);
  void setBrushOpacityWacomStateAndBlockSignals(Qt::CheckState state);

  QRadioButton* paintInButton() const { return mPaintIn; }
  QRadioButton* paintOutButton() const { return mPaintOut; }
  MavrelBrushSizeHSliderEditWidgetBase* brushSizeWidget() const { return mSize; }
  MavrelSteppedHSliderEditWidgetBase* featherWidget() const { return mFeather; }
  MavrelSteppedHSliderEditWidgetBase* opacityWidget() const { return mOpacity; }
  MavrelSteppedHSliderEditWidgetBase* thresholdWidget() const { return mThreshold; }
  MavrelSteppedHSliderEditWidgetBase* transitionWidget() const { return mTransition; }
  QCheckBox* sizePressureBox() const { return mSizePressure; }
  QCheckBox* opacityPressureBox() const { return mOpacityPressure; }
  QCheckBox* kestinBrushBox() const { return mKestin; }
  QCheckBox* eraseModeBox() const { return mErase; }
  QPushButton* invertButton() const { return mInvert; }
  QPushButton* resetButton() const { return mReset; }

 signals:
  void brushModeChanged(ZRBrushMode mode);
  void brushSizeChanging(int size);
  void brushSizeChanged(int size);
  void brushFeatherChanging(int feather);
  void brushFeatherChanged(int feather);
  void brushOpacityChanging(int opacity);
  void brushOpacityChanged(int opacity);
  void kestinBrushThresholdChanging(int threshold);
  void kestinBrushThresholdChanged(int threshold);
  void kestinBrushTransitionChanging(int transition);
  void kestinBrushTransitionChanged(int transition);
  void kestinBrushStateChanged(int state);
  void eraseModeStateChanged(int state);
  void brushSizeWacomStateChanged(int state);
  void brushOpacityWacomStateChanged(int state);
  void invertClicked();
  void resetClicked();

 private:
  void applySizeSteps();

  QRadioButton* mPaintIn = nullptr;
  QRadioButton* mPaintOut = nullptr;
  MavrelBrushSizeHSliderEditWidgetBase* mSize = nullptr;
  QCheckBox* mSizePressure = nullptr;
  MavrelSteppedHSliderEditWidgetBase* mFeather = nullptr;
  MavrelSteppedHSliderEditWidgetBase* mOpacity = nullptr;
  QCheckBox* mOpacityPressure = nullptr;
  QCheckBox* mKestin = nullptr;
  MavrelSteppedHSliderEditWidgetBase* mThreshold = nullptr;
  MavrelSteppedHSliderEditWidgetBase* mTransition = nullptr;
  QCheckBox* mErase = nullptr;
  QPushButton* mInvert = nullptr;
  QPushButton* mReset = nullptr;
  int mMaximum = 2500;
  bool mIntel = false;
};
