// KLPanAndZoomOptionsBar: the options bar of the Layers module's pan and zoom tools: zoom
// stops and a zoom slider in percent, bound to the layers controller's zoom of the current
// document. It follows the document: the hub's zoom-stop and scene changes (and every
// show) put the document's zoom into the controls without their signals.
//
// Reference counted like every options bar; main thread only.
#pragma once

#include <ZRWidgets/MavrelPanAndZoomOptionsBar.h>

class QShowEvent;

class KLPanAndZoomOptionsBar : public MavrelPanAndZoomOptionsBar {
  Q_OBJECT

 public:
  explicit KLPanAndZoomOptionsBar(QWidget* parent = nullptr);

  void updateControls() override;
  void updateZoomSliderValue();
  void updateZoomStop();

 public slots:
  // A stop chosen in the bar: the named stops zoom to themselves, fit fits, and "other"
  // fills the window.
  void onZoomStopControlClicked(ZRPreviewZoomStop stop);
  // The document's stop changed elsewhere: the bar shows it ('zOth' and 'zFil' by the stop
  // of the magnification).
  void onZoomStopChanged(ZRPreviewZoomStop stop);
  void onZoomSliderValueChanged(double percent);

 protected:
  void showEvent(QShowEvent* event) override;
};
