// MavrelRetouchBrushOptionsBar: the options bar of the retouch brushes (blemish, clone
// stamp, content-aware eraser): brush size in pixels with a pen-pressure check box for
// it, then feather and opacity in percent (which the eraser's bars hide). A bar of a
// module binds the signals to its tool.
//
// Signals: ...Changing(value) while a slider is dragged, ...Changed(value) at its release
// or when a value is typed; brushSizeWacomStateChanged(state) with the box's Qt check
// state. The ...AndBlockSignals setters show a value without emitting anything.
//
// Sizes: the slider steps through the kit's brush sizes (standard increments) or through
// every size, between the smallest and the largest size the bar is given (1 and 1000
// unless set); useIntelBrushSizes() ends it at the limited graphics' largest brush
// (kZRPreviewIntelVideoBrushSizeMax) as well, useStandardBrushSizes() lifts that limit.
// Main thread.
#pragma once

#include <ZRWidgets/MavrelToolOptionsBar.h>
#include <ZRWidgets/ZRWidgetsExport.h>

class MavrelBrushSizeHSliderEditWidgetBase;
class MavrelSteppedHSliderEditWidgetBase;
class QCheckBox;
class QLabel;

class ZRWIDGETS_EXPORT MavrelRetouchBrushOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  explicit MavrelRetouchBrushOptionsBar(QWidget* parent = nullptr);
  ~MavrelRetouchBrushOptionsBar() override;

  virtual void setupBrushSizes() { useStandardBrushSizes(); }
  virtual void setMaximumBrushSize(int size);
  virtual void setMinimumBrushSize(int size);
  void useIntelBrushSizes();
  void useStandardBrushSizes();
  void setStandardSizeIncrements(bool on);
  bool standardSizeIncrements() const { return mStandardSteps; }
  int minimumBrushSize() const;
  int maximumBrushSize() const;

  void setOpacityAndFeatherVisible(bool visible);
  bool opacityAndFeatherVisible() const { return mFeatherAndOpacityShown; }

  int brushSize() const;
  int brushFeather() const;
  int brushOpacity() const;
  Qt::CheckState brushSizeWacomState() const;
  void setBrushSizeAndBlockSignals(int size);
  void setBrushFeatherAndBlockSignals(int feather);
  void setBrushOpacityAndBlockSignals(int opacity);
  void setBrushSizeWacomStateAndBlockSignals(Qt::CheckState state);

  MavrelBrushSizeHSliderEditWidgetBase* brushSizeWidget() const { return mSize; }
  MavrelSteppedHSliderEditWidgetBase* featherWidget() const { return mFeather; }
  MavrelSteppedHSliderEditWidgetBase* opacityWidget() const { return mOpacity; }
  QCheckBox* sizePressureBox() const { return mPressure; }

 signals:
  void brushSizeChanging(int size);
  void brushSizeChanged(int size);
  void brushSizeWacomStateChanged(int state);
  void brushFeatherChanging(int feather);
  void brushFeatherChanged(int feather);
  void brushOpacityChanging(int opacity);
  void brushOpacityChanged(int opacity);

 private:
  void applySizeSteps();

  MavrelBrushSizeHSliderEditWidgetBase* mSize = nullptr;
  QCheckBox* mPressure = nullptr;
  QLabel* mFeatherLabel = nullptr;
  MavrelSteppedHSliderEditWidgetBase* mFeather = nullptr;
  QLabel* mOpacityLabel = nullptr;
  MavrelSteppedHSliderEditWidgetBase* mOpacity = nullptr;
  int mMinimum = 1;
  int mMaximum = 1000;
  bool mIntel = false;
  bool mStandardSteps = true;
  bool mFeatherAndOpacityShown = true;
};
