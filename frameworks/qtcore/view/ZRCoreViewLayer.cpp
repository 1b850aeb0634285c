/*
 * Holds what a view layer has in common: a frame, an image, user data, event handlers and links to
 * its view and controller. While no view or controller is attached, redraw requests are dropped
 * and points pass through unconverted.
 */
#include <ZRQtView/ZRCoreViewLayer.h>

#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>

ZRCoreViewLayer::ZRCoreViewLayer(const QString& name) : mName(name) {}

ZRCoreViewLayer::~ZRCoreViewLayer() {
  if (mUserData) mUserData->Release();
}

void ZRCoreViewLayer::setVisible(bool visible) {
  if (visible == mVisible) return;
  mVisible = visible;
  setNeedsDisplay();
}

// Unlike setVisible and setImage, this asks for no redraw.
void ZRCoreViewLayer::setFrame(ZRRectF frame) { mFrame = frame; }

void ZRCoreViewLayer::setUserData(CBaseCore* data) {
  // AddRef comes before Release, so setting the object already held cannot drop its last reference
  // midway.
  if (data) data->AddRef();
  if (mUserData) mUserData->Release();
  mUserData = data;
}

void ZRCoreViewLayer::setImage(const QImage& image, ZRRectF target) {
  mImage = image;
  mImageTarget = target;
  setNeedsDisplay();
}

void ZRCoreViewLayer::clearImage() {
  if (mImage.isNull()) return;
  mImage = QImage();
  mImageTarget = ZRRectF{0, 0, 0, 0};
  setNeedsDisplay();
}

void ZRCoreViewLayer::draw(QPainter&) {}

bool ZRCoreViewLayer::mouseEvent(QMouseEvent* event) {
  // True means that a handler was set and ran, whatever it did with the event; false means there
  // was none.
  if (!mMouseHandler) return false;
  mMouseHandler(event);
  return true;
}

bool ZRCoreViewLayer::keyEvent(QKeyEvent* event) {
  if (!mKeyHandler) return false;
  mKeyHandler(event);
  return true;
}

bool ZRCoreViewLayer::tabletEvent(QTabletEvent* event) {
  if (!mTabletHandler) return false;
  mTabletHandler(event);
  return true;
}

ZRCoreView* ZRCoreViewLayer::view() const { return mView.data(); }

ZRCoreViewController* ZRCoreViewLayer::controller() const { return mController.data(); }

void ZRCoreViewLayer::attach(ZRCoreView* view, ZRCoreViewController* controller) {
  mView = view;
  mController = controller;
}

ZRPointF ZRCoreViewLayer::pointToPix(QPointF point) const {
  if (mView) return mView->pointToPix(point);
  return ZRPointF{float(point.x()), float(point.y())};
}

ZRPointF ZRCoreViewLayer::localToWorld100(ZRPointF pix) const {
  return mController ? mController->localToWorld(pix) : pix;
}

ZRPointF ZRCoreViewLayer::worldToLocal100(ZRPointF world) const {
  return mController ? mController->worldToLocal(world) : world;
}

void ZRCoreViewLayer::setNeedsDisplay() {
  if (mView) mView->setNeedsDisplay(true);
}
