/*
 * Turns presses and drags on a custom overlay into a centre point relative to the target layer.
 * Init registers a static callback with the tool as its handler data; the callback finds the tool
 * again and passes the message to handleMessage, which converts the point, stores it and emits it.
 * The release emits the stored point, so the two stored fractions link one message to the next.
 */
#include "KLCenteringToolCtrlr.h"

#include <HBX/HBXCursorChanger.h>
#include <HBX/HBXDoc.h>

#include <ZRImaging/ZRMessageParams.h>
#include <ZRImaging/ZRPreviewOverlay.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QPixmap>

// A hot spot of -1, -1 makes Qt use the middle of the pixmap, where the crosshairs meet.
KLCenteringToolCtrlr::KLCenteringToolCtrlr(QObject* parent)
    : HBXCenteringToolCtrlr(parent), mCursor(QPixmap(QStringLiteral(":/ZRWidgets/Cursors/crosshairs_cursor.png")), -1, -1) {}

// The callback holds a bare pointer to this tool, so it must go before the object does; the
// function and pointer must be the pair given in Init.
KLCenteringToolCtrlr::~KLCenteringToolCtrlr() { UnregisterEventHandler(&OverlayCallback, this); }

int32_t KLCenteringToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                   HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  RegisterEventHandler(&OverlayCallback, this);
  // The tool starts hidden and disabled, and stays so until it is switched on through these
  // setters.
  SetVisible(false);
  SetEnabled(false);
  return kZRNoErr;
}

__ZRPreviewOverlay* KLCenteringToolCtrlr::CreateOverlay() {
  return ZRPreviewOverlayCreateWithType(kZRPreviewOverlayCustom);
}

bool KLCenteringToolCtrlr::IsEnabled() const { return ZRPreviewOverlayIsEnabled(OverlayRef()); }
bool KLCenteringToolCtrlr::IsVisible() const { return ZRPreviewOverlayIsVisible(OverlayRef()); }
void KLCenteringToolCtrlr::SetEnabled(bool enabled) { ZRPreviewOverlaySetEnabled(OverlayRef(), enabled); }
void KLCenteringToolCtrlr::SetVisible(bool visible) { ZRPreviewOverlaySetVisible(OverlayRef(), visible); }

void KLCenteringToolCtrlr::UpdateCursor() {
  if (HBXCursorChanger* changer = cursorChanger()) changer->setCursor(mCursor);
}

int32_t KLCenteringToolCtrlr::SetTargetLayer(int layerID) {
  mTargetLayer = layerID;
  return kZRNoErr;
}

bool KLCenteringToolCtrlr::ConnectCenteringToolChangingSignalToReceiver(QObject* receiver, const char* member) {
  // The leading 2 is what SIGNAL() would add. The signature is matched as text at run time, so
  // renaming the signal or changing its arguments means changing these strings too; a mismatch
  // only shows as a false result.
  return bool(connect(this, "2centerPointChanging(float, float)", receiver, member, Qt::AutoConnection));
}

bool KLCenteringToolCtrlr::ConnectCenteringToolChangedSignalToReceiver(QObject* receiver, const char* member) {
  return bool(connect(this, "2centerPointChanged(float, float)", receiver, member, Qt::AutoConnection));
}

bool KLCenteringToolCtrlr::DisconnectCenteringToolChangingSignalToReceiver(QObject* receiver, const char* member) {
  return disconnect(this, "2centerPointChanging(float, float)", receiver, member);
}

bool KLCenteringToolCtrlr::DisconnectCenteringToolChangedSignalToReceiver(QObject* receiver, const char* member) {
  return disconnect(this, "2centerPointChanged(float, float)", receiver, member);
}

void KLCenteringToolCtrlr::OverlayCallback(ZRMessageParams* params) {
  if (!params || !params->GetHandlerData()) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return;
  }
  static_cast<KLCenteringToolCtrlr*>(params->GetHandlerData())->handleMessage(params);
}

void KLCenteringToolCtrlr::handleMessage(ZRMessageParams* params) {
  HBXDoc* doc = GetDoc();
  if (!doc) return;
  const uint32_t code = params->GetCode();
  if (code == kZRMessageMouseDown || code == kZRMessageMouseDrag) {
    ZRMouse* mouse = nullptr;
    if (params->ParamObject(0, &mouse) != kZRNoErr || !mouse) return;
    const ZRPoint canvas = doc->localToCanvasPoint(mouse->point);
    const ZRPoint point = doc->canvasToLayerPoint(mTargetLayer, canvas);
    const ZRRect bounds = doc->layerBounds(mTargetLayer);
    // A layer without width or height has no fractions.
    if (bounds.width <= 0 || bounds.height <= 0) return;
    // In a layer of 400 by 200 the point (100, 150) gives 0.25 and 0.75. The fractions are not
    // clamped here.
    mCenterX = float(point.x) / float(bounds.width);
    mCenterY = float(point.y) / float(bounds.height);
    UpdateCursor();
    doc->refresh(10);
    emit centerPointChanging(mCenterX, mCenterY);
  } else if (code == kZRMessageMouseUp) {
    UpdateCursor();
    emit centerPointChanged(mCenterX, mCenterY);
  }
}
