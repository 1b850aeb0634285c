/*
 * Turns a press and drag on the photo into a colour range and a stream of positions, reported
 * through signals. Mouse events arrive through the hidden layer that Init installs, are converted
 * to photo coordinates, and go to press, move or release. Only press samples the photo; move and
 * release report the index it left in mResponseIndex. mDragging links the three, and sample can
 * clear it from inside press to end the drag early.
 */
#include "PCMagicDropperToolCtrlr.h"

#include "PCController.h"
#include "PCStackCtrlr.h"

#include <HBX/HBXCursorChanger.h>
#include <HBX/HBXDoc.h>
#include <ZREffects/ZREffects.h>
#include <ZRQtView/ZRCoreViewLayer.h>
#include <ZRQtView/ZRCoreViewOverlayTool.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QMouseEvent>

#include <cmath>

namespace {

// Below this the colour counts as grey.
constexpr float kLeastSaturation = 0.01f;

}  // namespace

PCMagicDropperToolCtrlr::PCMagicDropperToolCtrlr(PCController* controller) : mController(controller) {
  // The controller may be null; the destructor makes the same test, so the reference taken here is
  // given back once.
  if (mController) mController->AddRef();
}

PCMagicDropperToolCtrlr::~PCMagicDropperToolCtrlr() {
  if (mController) mController->Release();
}

int32_t PCMagicDropperToolCtrlr::Init(MavrelPreviewWidget* widget, HBXCursorChanger* cursorChanger, HBXHost* host,
                                      HBXDoc* doc) {
  // The base class must be initialised first; if it fails, no layer is created or installed.
  const int32_t result = HBXToolCtrlrBase::Init(widget, cursorChanger, host, doc);
  if (result != kZRNoErr) return result;
  auto* layer = new ZRCoreViewOverlayTool();
  layer->setMouseHandler([this](QMouseEvent* event) { handleMouseEvent(event); });
  installHiddenToolLayer(layer);
  mCursor = QCursor(ZRWidgetsLoadPixmap(QStringLiteral(":/ZRWidgets/Cursors/TOBMouseOverCursor.png")), 0, 0);
  return kZRNoErr;
}

void PCMagicDropperToolCtrlr::UpdateCursor() {
  HBXCursorChanger* changer = cursorChanger();
  if (!changer) return;
  if (mDragging)
    changer->setCursor(mCursor);
  else
    changer->setCrossCursor();
}

void PCMagicDropperToolCtrlr::handleMouseEvent(QMouseEvent* event) {
  ZRCoreViewLayer* layer = toolLayer();
  if (!event || !layer) return;
  const ZRPointF point = layer->localToWorld100(layer->pointToPix(event->localPos()));
  switch (event->type()) {
    case QEvent::MouseButtonPress: press(point); break;
    case QEvent::MouseMove: move(point); break;
    case QEvent::MouseButtonRelease: release(); break;
    default: break;
  }
}

void PCMagicDropperToolCtrlr::press(const ZRPointF& point) {
  mDragging = true;
  SetVisible(false);
  // The three points start equal, so the first move is compared with the press position.
  mCurrent = mAnchor = mPrevious = point;
  mMovingRight = false;
  UpdateCursor();
  // A press that finds no range reports none: the previous press's range is not this one.
  mResponseIndex = -1;
  sample(point);
}

void PCMagicDropperToolCtrlr::move(const ZRPointF& point) {
  mCurrent = point;
  UpdateCursor();
  if (!mDragging) return;
  // The anchor moves to the first point seen in the new direction. Press at x 100, then 90: the
  // anchor stays at 100. Then 95: direction flips and the anchor becomes 95. An equal x changes
  // neither.
  if (mCurrent.x > mPrevious.x && !mMovingRight) {
    mAnchor = mCurrent;
    mMovingRight = true;
  } else if (mCurrent.x < mPrevious.x && mMovingRight) {
    mAnchor = mCurrent;
    mMovingRight = false;
  }
  mPrevious = mCurrent;
  emit colorResponseChangingSignal(mCurrent, mResponseIndex, mAnchor);
}

void PCMagicDropperToolCtrlr::release() {
  mDragging = false;
  SetVisible(true);
  UpdateCursor();
  // Sent after an out-of-range press as well, then with -1, because release does not look at
  // mDragging.
  emit colorResponseChangedSignal(mResponseIndex);
}

int PCMagicDropperToolCtrlr::rangeOfComponents(const float* components) {
  float largest = 0.0f;
  int index = kRangeCount;
  for (int i = 0; i < kRangeCount; ++i) {
    if (components[i] > largest) {
      largest = components[i];
      index = i;
    }
  }
  // The comparison is strict, so ties go to the lower index: 0.2, 0.5, 0.5, 0, 0, 0 gives 1. With
  // no positive component, index is still kRangeCount and the result is -1.
  return largest < kLeastSaturation || index == kRangeCount ? -1 : index;
}

ZRRectF PCMagicDropperToolCtrlr::photoRectAt100() const {
  HBXDoc* doc = GetDoc();
  ZRCoreStackCtrlr* stack = doc ? doc->stackCtrlr() : nullptr;
  return stack ? stack->origImageRectAt100() : ZRRectF{0, 0, 0, 0};
}

int32_t PCMagicDropperToolCtrlr::createImageForRect(ZRRect rect, __ZRImage*& image) {
  image = nullptr;
  HBXDoc* doc = GetDoc();
  auto* stack = doc ? dynamic_cast<PCStackCtrlr*>(doc->stackCtrlr()) : nullptr;
  if (!stack) return kZRBadArgumentErr;
  return stack->createZRIMageForRect(rect, image);
}

void PCMagicDropperToolCtrlr::sample(const ZRPointF& point) {
  // Keeps the casts below defined: NaN and infinity have no integer value, and 1e9 still fits an
  // int32_t with room for the offsets.
  if (!std::isfinite(point.x) || !std::isfinite(point.y) || std::fabs(point.x) > 1e9f || std::fabs(point.y) > 1e9f)
    return;
  // Floor, not truncation, so -0.5 belongs to pixel -1 and not to pixel 0. A point at 10.7, 20.2
  // gives pixel 10, 20 and the square from 9, 19 to 11, 21.
  const ZRPoint p{int32_t(std::floor(point.x)), int32_t(std::floor(point.y))};
  const ZRRect rect = ZRRectIntersect(ZRRect{p.x - 1, p.y - 1, 3, 3}, ZRRectFToZRRect(photoRectAt100()));
  if (rect.width <= 0 || rect.height <= 0) return;
  __ZRImage* image = nullptr;
  const int32_t made = createImageForRect(rect, image);
  if (made != kZRNoErr || !image) {
    // An image can come back even with an error, and it is owned here either way. Cancelling is
    // not logged.
    if (image) ZRImageRelease(image);
    if (made != kZRNoErr && made != kUserCancelledErr) ZR_LOG_EVENT(made);
    return;
  }
  float rgba[4] = {0, 0, 0, 0};
  float weight = 0.0f;
  const int32_t averaged = ZREffectsGetAvgColor(image, nullptr, rect, rgba, &weight);
  ZRImageRelease(image);
  // A weight of zero means no pixel counted towards the mean. The index stays -1 and the drag goes
  // on.
  if (averaged != kZRNoErr || weight == 0.0f) return;
  float components[kRangeCount] = {};
  if (ZREffectsGetColorComponents(rgba, weight, components) != kZRNoErr) return;
  const int index = rangeOfComponents(components);
  if (index < 0) {
    mResponseIndex = -1;
    // Cleared before the signal, so a listener that asks dragging() already gets false, and later
    // moves report nothing.
    mDragging = false;
    emit dropperOutOfRangeSignal();
    return;
  }
  mResponseIndex = index;
}
