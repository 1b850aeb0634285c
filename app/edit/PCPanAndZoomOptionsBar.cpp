/*
 * Keeps the zoom slider and the stop menu in step with the document's zoom. User input goes out
 * through onZoomValueChanged to the document or through onZoomStopChanged to the view. Changes
 * come back through the emitter's stop signal or the followed view's region signal, and are shown
 * with the bar's signals blocked so they do not zoom again.
 */
#include "PCPanAndZoomOptionsBar.h"

#include "PCController.h"
#include "PCEmitter.h"
#include "PCView.h"

#include <HBX/HBXDoc.h>
#include <ZRQtView/ZRCoreViewController.h>

PCPanAndZoomOptionsBar::PCPanAndZoomOptionsBar(PCController* controller, QWidget* parent)
    : MavrelPanAndZoomOptionsBar(parent), mController(controller) {
  if (mController) mController->AddRef();
  connect(this, &MavrelPanAndZoomOptionsBar::zoomValueChanging, this, &PCPanAndZoomOptionsBar::onZoomValueChanged);
  connect(this, &MavrelPanAndZoomOptionsBar::zoomValueChanged, this, &PCPanAndZoomOptionsBar::onZoomValueChanged);
  connect(this, &MavrelPanAndZoomOptionsBar::zoomStopChanged, this, &PCPanAndZoomOptionsBar::onZoomStopChanged);
  if (PCEmitter* emitter = mController ? mController->emitter() : nullptr)
    connect(emitter, &PCEmitter::zoomStopChanged, this, &PCPanAndZoomOptionsBar::updateZoomStop);
  // Shows the current zoom and starts following the view, if the controller already has one.
  updateControls();
}

PCPanAndZoomOptionsBar::~PCPanAndZoomOptionsBar() {
  disconnect(mFollowing);
  disconnect(this, nullptr, nullptr, nullptr);
  // The emitter is reached through the controller, so this must come before the release below.
  if (PCEmitter* emitter = mController ? mController->emitter() : nullptr) emitter->disconnect(this);
  if (mController) mController->Release();
}

HBXDoc* PCPanAndZoomOptionsBar::doc() const { return mController ? mController->doc() : nullptr; }
PCView* PCPanAndZoomOptionsBar::view() const { return mController ? mController->view() : nullptr; }

void PCPanAndZoomOptionsBar::showEvent(QShowEvent* event) {
  MavrelPanAndZoomOptionsBar::showEvent(event);
  updateControls();
}

void PCPanAndZoomOptionsBar::followView() {
  ZRCoreViewController* shown = mController ? mController->coreViewController() : nullptr;
  // mFollowed turns null when its view is destroyed, so a new view at the same address still
  // counts as a change.
  if (shown == mFollowed.data()) return;
  // Without this the bar would go on updating from the view it has left.
  disconnect(mFollowing);
  mFollowed = shown;
  // The bar is made before the photo's pixels are there: what it showed then (the view's
  // fit of an empty picture) is corrected when the view lays the photo out.
  if (shown) mFollowing = connect(shown, &ZRCoreViewController::roiChangedRI, this, [this] { updateControls(); });
}

void PCPanAndZoomOptionsBar::updateControls() {
  // Run on each update because the controller may show another view by now; it returns at once
  // when the view is the same.
  followView();
  HBXDoc* d = doc();
  if (!d) return;
  const float mag = d->currentZoom();
  // The document keeps a factor and the bar shows percent: a zoom of 0.5 is shown as 50.
  setZoomValueAndBlockSignals(double(mag) * 100.0);
  setZoomStopAndBlockSignals(d->zoomStopFromMag(mag));
}

void PCPanAndZoomOptionsBar::onZoomValueChanged(double percent) {
  HBXDoc* d = doc();
  if (!d) return;
  d->zoomTo(float(percent / 100.0));
  // The document keeps its own limits: show what it took.
  if (percent == 0.0) setZoomValueAndBlockSignals(double(d->currentZoom()) * 100.0);
}

void PCPanAndZoomOptionsBar::onZoomStopChanged(ZRPreviewZoomStop stop) {
  PCView* v = view();
  if (!v) return;
  switch (stop) {
    case kZRPreviewZoom100:
    case kZRPreviewZoom25:
    case kZRPreviewZoom50:
    case kZRPreviewZoomActual:
      v->setPreviewZoomSlot(stop);
      // The chosen stop is passed on as it is, so the menu keeps it; only the number is read from
      // the document.
      updateZoomStop(stop);
      break;
    case kZRPreviewZoomFit:
      v->zoomFitSlot();
      // The fit factor depends on the view, so it is read back after the view has zoomed.
      if (HBXDoc* d = doc()) setZoomValueAndBlockSignals(double(d->currentZoom()) * 100.0);
      break;
    // The popup's "Fill" entry sends the "other" stop.
    case kZRPreviewZoomOther:
    case kZRPreviewZoomFill:
      v->zoomFillSlot();
      if (HBXDoc* d = doc()) setZoomValueAndBlockSignals(double(d->currentZoom()) * 100.0);
      break;
    default:
      break;
  }
}

void PCPanAndZoomOptionsBar::updateZoomStop(ZRPreviewZoomStop stop) {
  HBXDoc* d = doc();
  const float mag = d ? d->currentZoom() : 1.0f;
  // Other and Fill name no fixed factor, so the stop is worked out from the current zoom. Without
  // a document the stop stays as given and the bar shows 100 percent.
  if ((stop == kZRPreviewZoomOther || stop == kZRPreviewZoomFill) && d) stop = d->zoomStopFromMag(mag);
  setZoomStopAndBlockSignals(stop);
  setZoomValueAndBlockSignals(double(mag) * 100.0);
}
