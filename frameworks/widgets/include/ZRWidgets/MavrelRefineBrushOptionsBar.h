// MavrelRefineBrushOptionsBar: the options bar of the refine brushes: add to or remove
// from the mask, the brush size in pixels with a pen-pressure check box for it, and
// colour decontamination (which a module without layer colours hides). A bar of a module
// binds the signals to its tool.
//
// Signals: brushModeChanged with 'ptIN' or 'pOUT' when the user picks a mode;
// brushSizeChanging(value) while the slider is dragged, brushSizeChanged(value) at its
// release or when a value is typed; the check boxes' Qt check states. The
// ...AndBlockSignals setters show a value without emitting anything; a mode other than
// the two leaves the choice as it is.
//
// Sizes: the kit's brush sizes between 1 and the largest size the bar is given (2500
// unless set); useIntelBrushSizes() ends them at the limited graphics' largest brush as
// well. Main thread.
#pragma once

#include <ZRWidgets/MavrelToolOptionsBar.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRImaging/ZRImagingTypes.h>

class MavrelBrushSizeHSliderEditWidgetBase;
class QCheckBox;
class QRadioButton;

class ZRWIDGETS_EXPORT MavrelRefineBrushOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  explicit MavrelRefineBrushOptionsBar(QWidget* parent = nullptr);
  ~MavrelRefineBrushOptionsBar() override;

  virtual void setupBrushSizes() { useStandardBrushSizes(); }
  void useIntelBrushSizes();
  void useStandardBrushSizes();
  void setMaximumBrushSize(int size);
  int maximumBrushSize() const;

  void setColorDecontaminationVisible(bool visible);

  ZRBrushMode brushMode() const;
  int brushSize() const;
  void setBrushModeAndBlockSignals(ZRBrushMode mode);
  void setBrushSizeAndBlockSignals(int size);
  void setBrushSizeWacomStateAndBlockSignals(Qt::CheckState state);
  void setColorDecontaminationStateAndBlockSignals(Qt::CheckState state);

  QRadioButton* addButton() const { return mAdd; }
  QRadioButton* removeButton() const { return mRemove; }
  MavrelBrushSizeHSliderEditWidgetBase* brushSizeWidget() const { return mSize; }
  QCheckBox* sizePressureBox() const { return mPressure; }
  QCheckBox* colorDecontaminationBox() const { return mDecontaminate; }

 signals:
  void brushModeChanged(ZRBrushMode mode);
  void brushSizeChanging(int size);
  void brushSizeChanged(int size);
  void brushSizeWacomStateChanged(int state);
  void useColorDecontaminationStateChanged(int state);

 private:
  void applySizeSteps();

  QRadioButton* mAdd = nullptr;
  QRadioButton* mRemove = nullptr;
  MavrelBrushSizeHSliderEditWidgetBase* mSize = nullptr;
  QCheckBox* mPressure = nullptr;
  QCheckBox* mDecontaminate = nullptr;
  int mMaximum = 2500;
  bool mIntel = false;
};
