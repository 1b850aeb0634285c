#include "KLPointingToolCtrlr2.h"

#include <HBX/HBXCursorChanger.h>
#include <HBX/HBXDoc.h>

#include <ZREffects/ZREffects.h>

#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtView/ZRCoreViewOverlayTool.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QMouseEvent>

#include <cmath>

namespace {

ZRRectF stackPhotoRect(HBXDoc* doc) {
  ZRCoreStackCtrlr* stack = doc ? doc->stackCtrlr() : nullptr;
  return stack ? stack->origImageRectAt100() : ZRRectF{0, 0, 0, 0};
}

// Makes the tool layer that hands the mouse to the tool.
template <class Tool>
ZRCoreViewLayer* makeOverlayLayer(Tool* tool) {
  auto* layer = new ZRCoreViewOverlayTool();
  layer->setMouseHandler([tool](QMouseEvent* event) { tool->handleMouseEvent(event); });
  return layer;
}

const char* const kChangingSignal = "2centerPointChanging(float, float)";
const char* const kChangedSignal = "2centerPointChanged(float, float)";

}  // namespace

// ---- Centering ----------------------------------------------------------------------------

KLCenteringToolCtrlr2::KLCenteringToolCtrlr2(QObject* parent)
    : KLToolCtrlr2(parent),
      cursor(ZRWidgetsLoadPixmap(QStringLiteral(":/ZRWidgets/Cursors/crosshairs_cursor.png")), -1, -1) {}

int32_t KLCenteringToolCtrlr2::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                    HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  installHiddenToolLayer(makeOverlayLayer(this));
  return kZRNoErr;
}

void KLCenteringToolCtrlr2::UpdateCursor() {
  if (HBXCursorChanger* changer = cursorChanger()) changer->setCursor(cursor);
}

bool KLCenteringToolCtrlr2::ConnectCenteringToolChangingSignalToReceiver(QObject* receiver, const char* member) {
  return bool(connect(this, kChangingSignal, receiver, member, Qt::AutoConnection));
}

bool KLCenteringToolCtrlr2::ConnectCenteringToolChangedSignalToReceiver(QObject* receiver, const char* member) {
  return bool(connect(this, kChangedSignal, receiver, member, Qt::AutoConnection));
}

bool KLCenteringToolCtrlr2::DisconnectCenteringToolChangingSignalToReceiver(QObject* receiver, const char* member) {
  return disconnect(this, kChangingSignal, receiver, member);
}

bool KLCenteringToolCtrlr2::DisconnectCenteringToolChangedSignalToReceiver(QObject* receiver, const char* member) {
  return disconnect(this, kChangedSignal, receiver, member);
}

ZRRectF KLCenteringToolCtrlr2::photoRectAt100() const { return stackPhotoRect(GetDoc()); }

bool KLCenteringToolCtrlr2::calcCenterRatio(const QPointF& localPos, ZRPointF& ratio) const {
  ZRCoreViewLayer* layer = toolLayer();
  const ZRRectF photo = photoRectAt100();
  if (!layer || !(photo.width > 0.0f) || !(photo.height > 0.0f)) return false;
  const ZRPointF world = layer->localToWorld100(layer->pointToPix(localPos));
  ratio = ZRPointF{world.x / photo.width, world.y / photo.height};
  return true;
}

void KLCenteringToolCtrlr2::handleMouseEvent(QMouseEvent* event) {
  if (!event) return;
  ZRPointF ratio{0, 0};
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      mButtonDown = true;
      if (calcCenterRatio(event->localPos(), ratio)) emit centerPointChanging(ratio.x, ratio.y);
      break;
    case QEvent::MouseMove:
      if (mButtonDown && calcCenterRatio(event->localPos(), ratio)) emit centerPointChanging(ratio.x, ratio.y);
      break;
    case QEvent::MouseButtonRelease:
      if (!mButtonDown) break;
      mButtonDown = false;
      if (calcCenterRatio(event->localPos(), ratio)) emit centerPointChanged(ratio.x, ratio.y);
      break;
    default:
      break;
  }
}

// ---- Eyedropper ---------------------------------------------------------------------------

KLEyeDropperToolCtrlr2::KLEyeDropperToolCtrlr2(QObject* parent)
    : KLToolCtrlr2(parent),
      mCursor(ZRWidgetsLoadPixmap(QStringLiteral(":/ZRWidgets/Cursors/eyedropper_cursor.png")), -1, -1) {}

int32_t KLEyeDropperToolCtrlr2::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                     HBXDoc* doc) {
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  installHiddenToolLayer(makeOverlayLayer(this));
  return kZRNoErr;
}

void KLEyeDropperToolCtrlr2::UpdateCursor() {
  if (HBXCursorChanger* changer = cursorChanger()) changer->setCursor(mCursor);
}

ZRRectF KLEyeDropperToolCtrlr2::photoRectAt100() const { return stackPhotoRect(GetDoc()); }

int32_t KLEyeDropperToolCtrlr2::renderPhotoRect(ZRRect rect, __ZRImage*& image) {
  image = nullptr;
  HBXDoc* doc = GetDoc();
  ZRCoreStackCtrlr* stack = doc ? doc->stackCtrlr() : nullptr;
  if (!stack) return kZRBadArgumentErr;
  ZRCoreStackCreateImageParams params;
  params.magnification = 1.0f;
  ZRCoreImage* photo = nullptr;
  int32_t result = stack->createImage(params, photo);
  if (result != kZRNoErr || !photo) return result != kZRNoErr ? result : kZRNoResultErr;
  result = ZRCoreContext::createZRImageFromRect(photo, ZRRectToZRRectF(rect), 1, 0, nullptr, image);
  photo->Release();
  return result;
}

bool KLEyeDropperToolCtrlr2::calcColor(QMouseEvent* event, ZRColor& outColor) {
  ZRCoreViewLayer* layer = toolLayer();
  if (!event || !layer) return false;
  const ZRRectF photo = photoRectAt100();
  if (!(photo.width > 0.0f) || !(photo.height > 0.0f)) return false;
  const ZRPointF world = layer->localToWorld100(layer->pointToPix(event->localPos()));
  if (!std::isfinite(world.x) || !std::isfinite(world.y) || std::fabs(world.x) > 1e9f || std::fabs(world.y) > 1e9f)
    return false;
  const ZRPoint q{int32_t(world.x), int32_t(world.y)};
  const ZRRect rect = ZRRectIntersect(ZRRect{q.x - 1, q.y - 1, 3, 3}, ZRRectFToZRRect(photo));
  if (rect.width <= 0 || rect.height <= 0) return false;
  __ZRImage* image = nullptr;
  const int32_t rendered = renderPhotoRect(rect, image);
  if (rendered != kZRNoErr || !image) {
    if (image) ZRImageRelease(image);
    if (rendered != kUserCancelledErr && rendered != kZRNoErr) ZRLogEvent(rendered, __FILE__, __LINE__);
    return false;
  }
  float rgba[4] = {0, 0, 0, 0};
  float coverage = 0.0f;
  const int32_t averaged = ZREffectsGetAvgColor(image, nullptr, rect, rgba, &coverage);
  ZRImageRelease(image);
  if (averaged != kZRNoErr || coverage == 0.0f) return false;
  outColor.setRed(int(std::trunc(rgba[0] * 255.0f + 0.5f)));
  outColor.setGreen(int(std::trunc(rgba[1] * 255.0f + 0.5f)));
  outColor.setBlue(int(std::trunc(rgba[2] * 255.0f + 0.5f)));
  return true;
}

void KLEyeDropperToolCtrlr2::handleMouseEvent(QMouseEvent* event) {
  if (!event) return;
  switch (event->type()) {
    case QEvent::MouseButtonPress:
      mButtonDown = true;
      [[fallthrough]];
    case QEvent::MouseMove:
      if (mButtonDown) {
        ZRColor picked = mColor;
        if (calcColor(event, picked)) {
          mColor = picked;
          emit colorSelectedChanging(mColor);
        }
      }
      break;
    case QEvent::MouseButtonRelease:
      if (!mButtonDown) break;
      emit colorSelected(mColor);
      mButtonDown = false;
      break;
    default:
      break;
  }
}
