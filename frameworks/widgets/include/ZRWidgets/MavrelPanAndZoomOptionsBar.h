// MavrelPanAndZoomOptionsBar: the options bar of the view tools: a zoom field in percent
// with a slider that steps through the usual magnifications, and a menu of zoom stops (the
// imaging library's codes: 'zFit' fit, 'zOth' other, which a choice in the menu means as
// fill, 'zAct' actual pixels, 'z100', 'z50p', 'z25p'). A bar of a module binds the
// signals to its document's zoom.
//
// Signals: zoomValueChanging(percent) while the slider is dragged, zoomValueChanged(percent)
// at its release or when a value is typed; zoomStopChanged(stop) when a stop is chosen in
// the menu. The ...AndBlockSignals setters show a value without emitting anything.
//
// setupZoomSliderValues() picks the slider's steps: up to the largest magnification of the
// preview (kZRPreviewIntelVideoZoomSizeMax) on the limited graphics of
// ZRPreviewIsIntelVideo(), else the standard steps. Main thread.
#pragma once

#include <ZRWidgets/MavrelToolOptionsBar.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <ZRImaging/ZRPreviewView.h>

class MavrelPopupMenuButton;
class MavrelSteppedHSliderDoubleEditWidget;
class QAction;

class ZRWIDGETS_EXPORT MavrelPanAndZoomOptionsBar : public MavrelToolOptionsBar {
  Q_OBJECT

 public:
  explicit MavrelPanAndZoomOptionsBar(QWidget* parent = nullptr);
  ~MavrelPanAndZoomOptionsBar() override;

  virtual void setupZoomSliderValues();

  // Percent (100 is the photo's own size).
  double zoomValue() const;
  void setZoomValueAndBlockSignals(double percent);
  // The stop shown; a code the bar does not name shows as 'zOth'.
  ZRPreviewZoomStop zoomStop() const { return mStop; }
  void setZoomStopAndBlockSignals(ZRPreviewZoomStop stop);
  // The text a stop shows with.
  static QString zoomStopText(ZRPreviewZoomStop stop);

  MavrelSteppedHSliderDoubleEditWidget* zoomSlider() const { return mSlider; }
  MavrelPopupMenuButton* zoomStopButton() const { return mStopButton; }

 signals:
  void zoomStopChanged(ZRPreviewZoomStop stop);
  void zoomValueChanging(double percent);
  void zoomValueChanged(double percent);

 private:
  void onStopChosen(QAction* action);

  MavrelSteppedHSliderDoubleEditWidget* mSlider = nullptr;
  MavrelPopupMenuButton* mStopButton = nullptr;
  ZRPreviewZoomStop mStop = kZRPreviewZoomFit;
};
