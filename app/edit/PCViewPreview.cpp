// PCView: the preview modes and their halves, the mask display, the preview backgrounds,
// and the zoom commands and slider. The view does not draw: it asks the host, the
// document and the tool manager, and keeps the slider in step with the core view's
// magnification.
#include "PCView.h"

#include "KLPanZoomToolCtrlr.h"
#include "PCController.h"
#include "PCEmitter.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXToolManager.h>
#include <ZRImaging/ZRPreviewUtils.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelSmallBigSliderWidget.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QApplication>
#include <QPushButton>
#include <QSignalBlocker>

#include <algorithm>

namespace {

// These codes are compared directly with what the host reports as its display mode and are also
// sent back to it, so one set of constants serves both reading and writing.
constexpr ZRPreviewDisplayMode kSingle = HBXFourCC("dSin");
constexpr ZRPreviewDisplayMode kLeftRight = HBXFourCC("dSBH");
constexpr ZRPreviewDisplayMode kLeftRightSplit = HBXFourCC("dSpH");
constexpr ZRPreviewDisplayMode kTopBottom = HBXFourCC("dSBV");
constexpr ZRPreviewDisplayMode kTopBottomSplit = HBXFourCC("dSpV");
constexpr ZRPreviewContentMode kContentImage = HBXFourCC("cmSN");
constexpr ZRPreviewContentMode kContentGray = HBXFourCC("cmSG");
constexpr ZRPreviewContentMode kContentOverlay = HBXFourCC("cmSO");
// The document's redraw after a background change (the document's flags, passed unchanged).
constexpr uint32_t kBackgroundRefresh = 12;

}  // namespace

// ---- Preview modes -----------------------------------------------------------------------------

bool PCView::setDisplayModeOnHost(ZRPreviewDisplayMode mode) {
  if (!mHost) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return false;
  }
  mHost->setDisplayMode(mode, true);
  return true;
}

void PCView::onPreviewToggle() {
  if (!mHost) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return;
  }
  // Flips only the host's flag. The mask display is untouched here; onPreviewButtonSlot is the
  // path that resets it.
  mHost->setShowPreviewEnabled(!mHost->isShowPreviewEnabled());
}

// Reads the flag as the host holds it at this moment and does not flip it. The visible effect is
// the mask reset in setPreviewEnabled.
void PCView::onPreviewButtonSlot() {
  if (mHost) setPreviewEnabled(mHost->isShowPreviewEnabled(), true);
}

void PCView::onTogglePreviewCompareMode() {
  if (!mHost) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return;
  }
  HBXToolManager* tools = mHost->toolManager();
  // While the crop tool is current the mode stays as it is and the user hears a beep, so this test
  // has to come before the switch below.
  if (tools && tools->CurrentToolName() == kHBXPreviewerToolCrop2) {
    QApplication::beep();
    return;
  }
  // Any mode other than single counts as comparing and goes back to single. A user in top/bottom
  // who toggles twice therefore ends in left/right split, since the earlier layout is not
  // remembered.
  mHost->setDisplayMode(mHost->displayMode() == kSingle ? kLeftRightSplit : kSingle, true);
}

void PCView::onPreviewModeSingle() { setDisplayModeOnHost(kSingle); }
void PCView::onPreviewModeLeftRight() { setDisplayModeOnHost(kLeftRight); }
void PCView::onPreviewModeLeftRightSplit() { setDisplayModeOnHost(kLeftRightSplit); }
void PCView::onPreviewModeTopBottom() { setDisplayModeOnHost(kTopBottom); }
void PCView::onPreviewModeTopBottomSplit() { setDisplayModeOnHost(kTopBottomSplit); }

void PCView::setPreviewEnabled(bool enabled, bool flag) {
  // The effect layers of the before and after halves belong to the effects engine, and the
  // preview button's state to the host's preview button; this view drives neither. The
  // mask display goes off for the single view and the after halves.
  (void)enabled;
  (void)flag;
  // The facets are bits: 25 is 1 + 8 + 16, so before halves (2 and 4) keep the mask they show.
  // This goes straight to the document, so unlike setMaskMode it emits no show/hide signal.
  if (mDoc) mDoc->setMaskMode(kContentImage, kFacetsSingleAndAfter, true);
}

ZRPreviewDisplayModeFacet PCView::getBeforeViewDisplayModeFacet() {
  if (!mController) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kFacetSingle;
  }
  // Without a host the view counts as single. Side-by-side and split layouts of the same direction
  // share one facet, because only the direction tells the halves apart.
  const ZRPreviewDisplayMode mode = mHost ? mHost->displayMode() : kSingle;
  if (mode == kLeftRight || mode == kLeftRightSplit) return kFacetBeforeLeftRight;
  if (mode == kTopBottom || mode == kTopBottomSplit) return kFacetBeforeTopBottom;
  return kFacetSingle;
}

ZRPreviewDisplayModeFacet PCView::getAfterViewDisplayModeFacet() {
  if (!mController) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kFacetSingle;
  }
  const ZRPreviewDisplayMode mode = mHost ? mHost->displayMode() : kSingle;
  if (mode == kLeftRight || mode == kLeftRightSplit) return kFacetAfterLeftRight;
  if (mode == kTopBottom || mode == kTopBottomSplit) return kFacetAfterTopBottom;
  return kFacetSingle;
}

// Indexes 0 and 1 give 25, which leaves the before halves out; 2 and 3 give -1, which has all bits
// set and so takes in 2 and 4 as well.
ZRPreviewDisplayModeFacet PCView::displayModeFacet() {
  // A before half that shows a mask makes a mask display apply to every part.
  return beforeViewDisplayIndex() == kBeforeViewShowOriginal || beforeViewDisplayIndex() == kBeforeViewShowPreviousEffect
             ? kFacetsSingleAndAfter
             : kFacetsAll;
}

// ---- Masks ---------------------------------------------------------------------------------------

void PCView::setMaskMode(ZRPreviewContentMode mode, ZRPreviewDisplayModeFacet facet) {
  // The signal goes out before the document changes, so a listener that asks for the mask mode
  // during it still gets the old one. A missing emitter is logged but does not stop the document's
  // update.
  showHideMask(mode != kContentImage);
  if (mDoc) mDoc->setMaskMode(mode, facet, true);
}

void PCView::showHideMask(bool show) {
  if (!mEmitter) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return;
  }
  mEmitter->emitShowHideMask(show);
}

// The answer is that of the after half, or of the single view when nothing is split. A before half
// with a different mask is not reflected here.
ZRPreviewContentMode PCView::maskMode() { return mDoc ? mDoc->maskMode(getAfterViewDisplayModeFacet()) : kContentImage; }

void PCView::setBeforeToMaskView(int index, ZRPreviewDisplayModeFacet facet) {
  // Every index except the overlay one gives the gray mask, so this cannot switch a mask off. Call
  // it only with one of the two mask indexes.
  setMaskMode(index == kBeforeViewShowOverlayMask ? kContentOverlay : kContentGray, facet);
}

void PCView::setAfterToMaskView(int index, ZRPreviewDisplayModeFacet facet) {
  // The fallback is the reverse of the before half's: every index except the gray one gives the
  // overlay.
  setMaskMode(index == kAfterViewShowGrayMask ? kContentGray : kContentOverlay, facet);
}

void PCView::onMaskModeAltered(ZRPreviewContentMode mode) {
  if (!mHost) return;
  // A mask mode can turn the preview on but never off: going back to the plain image leaves the
  // flag as it was.
  mHost->setShowPreviewEnabled(mHost->isShowPreviewEnabled() || mode == kContentGray || mode == kContentOverlay);
}

bool PCView::promptKeepExistingMask() {
  MavrelMessageBox box(QMessageBox::NoIcon, tr("Layer Masks"),
                       tr("You have a mask applied to the current filter. Would you like to keep or replace it?"),
                       QMessageBox::NoButton, mMainWindow);
  box.setInformativeText(tr("Replacing the mask will use the mask stored in the preset you have selected. If the "
                            "preset contains no mask, the mask will be reset."));
  QPushButton* keep = box.addButton(tr("Keep"), QMessageBox::AcceptRole);
  // Both buttons have the accept role, so the role cannot tell them apart. The clicked button is
  // compared with the Keep pointer instead, and any other outcome means replace.
  box.addButton(tr("Replace"), QMessageBox::AcceptRole);
  box.exec();
  return box.clickedButton() == keep;
}

// ---- Backgrounds ----------------------------------------------------------------------------------

void PCView::setBackground(QColor (HBXHost::*colour)()) {
  if (!mController || !mHost || !mDoc) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return;
  }
  // The member pointer lets four slots share this body. The colour is asked of the host at each
  // call, and the redraw follows once the new colour is set.
  mHost->setPreviewBackgroundColor((mHost->*colour)());
  mDoc->refresh(kBackgroundRefresh);
}

void PCView::onBlackBackgroundSlot() { setBackground(&HBXHost::previewBackgroundColorBlack); }
void PCView::onDarkGrayBackgroundSlot() { setBackground(&HBXHost::previewBackgroundColorDarkGray); }
void PCView::onLightGrayBackgroundSlot() { setBackground(&HBXHost::previewBackgroundColorLightGray); }
void PCView::onWhiteBackgroundSlot() { setBackground(&HBXHost::previewBackgroundColorWhite); }

// ---- Zoom ------------------------------------------------------------------------------------------

float PCView::magForZoomStop(ZRPreviewZoomStop stop) {
  if (stop == HBXFourCC("z100") || stop == HBXFourCC("zAct")) return 1.0f;
  if (stop == HBXFourCC("z50p")) return 0.5f;
  if (stop == HBXFourCC("z25p")) return 0.25f;
  // Zero is not a real magnification but the mark for "fit", so an unknown stop falls back to
  // fitting.
  return 0.0f;
}

void PCView::setZoomByMag(float mag) {
  HBXToolManager* tools = mHost ? mHost->toolManager() : nullptr;
  if (!tools) return;
  const HBXPreviewerToolName previous = tools->CurrentToolName();
  HBXToolCtrlrBase* current = tools->CurrentTool();
  // Tested before the tool is switched, so a refused zoom leaves the current tool alone. Having no
  // current tool does not block zooming.
  if (current && !current->SupportsZoom()) {
    QApplication::beep();
    return;
  }
  // The pan-and-zoom controller does the actual zooming, so it becomes current for the length of
  // this call and the user's tool is put back afterwards, even if the cast fails.
  tools->SetCurrentTool(kHBXPreviewerToolPanZoom, 0);
  if (auto* panZoom = qobject_cast<KLPanZoomToolCtrlr*>(tools->CurrentTool())) panZoom->ZoomToMag(mag);
  tools->SetCurrentTool(previous, 0);
}

void PCView::zoomStep(bool in) {
  // The tool manager comes from the document here, whereas setZoomByMag takes the host's.
  HBXToolManager* tools = mDoc ? mDoc->toolManager() : nullptr;
  if (!mDoc) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return;
  }
  if (!tools) return;
  const HBXPreviewerToolName previous = tools->CurrentToolName();
  HBXToolCtrlrBase* current = tools->CurrentTool();
  if (current && !current->SupportsZoom()) {
    QApplication::beep();
    return;
  }
  tools->SetCurrentTool(kHBXPreviewerToolPanZoom, 0);
  if (auto* panZoom = qobject_cast<KLPanZoomToolCtrlr*>(tools->CurrentTool())) {
    if (in)
      panZoom->ZoomIn();
    else
      panZoom->ZoomOut();
  }
  tools->SetCurrentTool(previous, 0);
}

void PCView::zoomInSlot() { zoomStep(true); }
void PCView::zoomOutSlot() { zoomStep(false); }
void PCView::zoomActualSizeSlot() { setZoomByMag(1.0f); }
void PCView::zoomFitSlot() { setZoomByMag(0.0f); }
void PCView::zoomFillSlot() {
  if (ZRCoreViewController* view = mController ? mController->coreViewController() : nullptr)
    setZoomByMag(view->calcFillMag());
}
void PCView::setPreviewZoomSlot(ZRPreviewZoomStop stop) { setZoomByMag(magForZoomStop(stop)); }

int PCView::zoomSliderMaximum() { return ZRPreviewIsIntelVideo() ? 200 : 400; }

void PCView::updateZoomSliderRange() {
  QAbstractSlider* slider = mHost ? mHost->smallBigSliderWidget() : nullptr;
  ZRCoreViewController* view = mController ? mController->coreViewController() : nullptr;
  if (!slider || !view) return;
  // The fraction is cut, not rounded: a fit of 0.337 gives 33. setZoomSliderValue must convert in
  // the same way, or its test for the lowest stop would miss.
  const int fitPercent = static_cast<int>(view->calcFitMag() * 100.0f);
  if (slider->minimum() == fitPercent) return;
  // A new range can move the slider's value, and the valueChanged signal from that would be taken
  // for a zoom request.
  const QSignalBlocker blocker(slider);
  slider->setRange(fitPercent, zoomSliderMaximum());
}

void PCView::onZoomSliderValueChanged(int value) { setZoomSliderValue(value); }

void PCView::setZoomSliderValue(int value) {
  QAbstractSlider* slider = mHost ? mHost->smallBigSliderWidget() : nullptr;
  ZRCoreViewController* view = mController ? mController->coreViewController() : nullptr;
  if (slider) {
    const QSignalBlocker blocker(slider);
    // std::clamp needs its upper bound to be no lower than its lower one, which the inner max
    // guarantees.
    slider->setValue(std::clamp(value, slider->minimum(), std::max(slider->minimum(), slider->maximum())));
  }
  updateZoomSliderRange();
  // With a fit of 0.337, value 33 asks for fit (0) while 50 asks for 0.5. Without a core view only
  // value 0 means fit.
  const int fitPercent = view ? static_cast<int>(view->calcFitMag() * 100.0f) : 0;
  // The slider's lowest stop is "fit", which keeps fitting the window as it changes size;
  // any other value is a magnification of its own, taken as given even beyond the range.
  if (value == fitPercent)
    setZoomByMag(0.0f);
  else
    setZoomByMag(static_cast<float>(value) / 100.0f);
}

void PCView::updateZoomControlsByMag(float mag) {
  // The range comes first because the slider bounds each value it is given: a stale minimum would
  // hold back a smaller magnification.
  updateZoomSliderRange();
  QAbstractSlider* slider = mHost ? mHost->smallBigSliderWidget() : nullptr;
  if (slider) {
    // Fit (0) lands on the slider's lowest stop, the fit magnification.
    const QSignalBlocker blocker(slider);
    // 1.5 becomes 150, and a magnification above the range rests at the top stop. Only the
    // slider's display is bounded; the view's zoom is not changed.
    slider->setValue(static_cast<int>(mag * 100.0f));
  }
  // The pan-and-zoom options bar and the window title follow once the host shows them.
}

void PCView::updateZoomControls() {
  ZRCoreViewController* view = mController ? mController->coreViewController() : nullptr;
  if (view) updateZoomControlsByMag(view->magnification());
}

void PCView::onROIChangedRI(ZRRectF region) {
  (void)region;
  // The magnification is read afresh from the core view, not worked out from the region. As the
  // slider is moved with its signals blocked, the update does not come back as another zoom.
  updateZoomControls();
}
