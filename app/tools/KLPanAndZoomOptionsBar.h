// KLPanAndZoomOptionsBar: the options bar of the Layers module's pan and zoom tools: zoom
// stops and a zoom slider in percent, bound to the zoom of the current document through its
// host (lent; without one the bar does nothing). It follows the document: the hub's zoom-stop and scene changes (and every
// show) put the document's zoom into the controls without their signals.
//
// Reference counted like every options bar; main thread only.
#pragma once

#include <ZRWidgets/MavrelPanAndZoomOptionsBar.h>

class KLEmitter;
class KLZoomHost;

class QShowEvent;

class KLPanAndZoomOptionsBar : public MavrelPanAndZoomOptionsBar {
  Q_OBJECT

 public:
  // The bar follows the changes `emitter` announces.
  KLPanAndZoomOptionsBar(KLEmitter& emitter, KLZoomHost* host, QWidget* parent = nullptr);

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

 private:
  KLZoomHost* mHost;  // not owned
};
