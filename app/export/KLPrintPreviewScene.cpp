/*
 * Draws the photo clipped to the print area and turns mouse drags into a new offset in the shared
 * settings. The offset there is the only record of the position: layoutImage derives the
 * rectangle, scale and movable axes from it, and both drawing and dragging call it first. A drag
 * therefore changes the offset and asks for a repaint instead of moving the rectangle.
 */
#include "KLPrintPreviewScene.h"

#include "KLPrintPlacement.h"
#include "KLPrintSettings.h"

#include <QApplication>
#include <QGraphicsSceneMouseEvent>
#include <QPainter>

#include <cmath>

KLPrintPreviewScene::KLPrintPreviewScene(KLPrintSettings& settings, double x, double y, double width, double height,
                                         QObject* parent)
    : QGraphicsScene(x, y, width, height, parent), mSettings(settings) {}

KLPrintPreviewScene::~KLPrintPreviewScene() { restoreCursor(); }

void KLPrintPreviewScene::restoreCursor() {
  if (!mCursorOverridden) return;
  QApplication::restoreOverrideCursor();
  mCursorOverridden = false;
}

void KLPrintPreviewScene::setPrintImage(const QImage& image, ZRSize imageSize, ZRPointF pixelDensity) {
  mImageSize = imageSize;
  mPixelDensity = pixelDensity;
  mPrintImage = image.isNull() ? QImage() : image.convertToFormat(QImage::Format_ARGB32);
}

void KLPrintPreviewScene::setPrintArea(QRectF area, KLPrintAreaImageScaleMode mode, float paperScale) {
  mPaperScale = paperScale;
  // With the same area and mode the user's offset survives, even if the paper scale differs. The
  // first real area differs from the empty initial one, so it also clears an offset already in the
  // settings.
  if (area == mPrintArea && mode == mScaleMode) {
    layoutImage();
    return;
  }
  mPrintArea = area;
  mScaleMode = mode;
  mSettings.imageOffset = ZRPoint{0, 0};
  layoutImage();
  invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
}

void KLPrintPreviewScene::layoutImage() {
  mImageRect = QRectF();
  mImageScale = 0;
  mCanMoveX = mCanMoveY = false;
  if (mPrintImage.isNull() || mImageSize.width <= 0 || mImageSize.height <= 0 || !(mPaperScale > 0)) return;
  const ZRRect area{static_cast<int32_t>(mPrintArea.x()), static_cast<int32_t>(mPrintArea.y()),
                    static_cast<int32_t>(mPrintArea.width()), static_cast<int32_t>(mPrintArea.height())};
  // Actual size at the paper's scale: scene pixels per inch stand for the print resolution.
  const KLPrintPlacement placed =
      KLPrintPlacement::compute(area, mScaleMode, mSettings.imageOffset, ZRRect{0, 0, mImageSize.width, mImageSize.height},
                                mPixelDensity.x, 1000.0f * mPaperScale);
  // On this return the rectangle stays empty and the scale zero, which stops both drawing and
  // dragging. As an actual-size example, a paper scale of 0.1 gives 100 scene pixels per inch, so
  // a 300 per inch photo is placed at one third.
  if (placed.scale <= 0) return;
  mImageScale = placed.scale;
  mImageRect = QRectF(placed.placed.x, placed.placed.y, placed.placed.width, placed.placed.height);
  if (mScaleMode == kPrintAreaImageScaleFill) {
    // Fill overflows along one side only: the one the photo is longer in.
    const float areaAspect = static_cast<float>(area.width) / static_cast<float>(area.height);
    const float imageAspect = static_cast<float>(mImageSize.width) / static_cast<float>(mImageSize.height);
    // Equal aspects mark Y as movable although the photo has nothing to spare; the edge checks in
    // movePrintImage still decide.
    mCanMoveX = imageAspect > areaAspect;
    mCanMoveY = !mCanMoveX;
  } else if (mScaleMode == kPrintAreaImageScaleActualSize) {
    mCanMoveX = placed.placed.width > area.width;
    mCanMoveY = placed.placed.height > area.height;
  }
}

void KLPrintPreviewScene::drawBackground(QPainter* painter, const QRectF& rect) {
  painter->fillRect(rect, backgroundBrush());
  // setPrintImage only stores its values, so the layout is brought up to date here before it is
  // used.
  layoutImage();
  if (mPrintImage.isNull() || mImageRect.isEmpty() || mPrintArea.width() <= 0 || mPrintArea.height() <= 0) return;
  painter->save();
  painter->setClipRect(mPrintArea);
  painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
  painter->drawImage(mImageRect, mPrintImage);
  painter->restore();
}

void KLPrintPreviewScene::movePrintImage(QPointF p) {
  layoutImage();
  if (!(mImageScale > 0)) return;
  double dx = p.x() - mLastMousePos.x();
  double dy = p.y() - mLastMousePos.y();
  const QRectF moved = mImageRect.translated(dx, 0);
  // A step that would uncover an edge is dropped whole, not shortened: with the area's left at 0
  // and the photo's at -5, a move of 8 would put it at 3, so the photo stays at -5.
  if (!mCanMoveX || moved.left() > mPrintArea.left() || moved.right() < mPrintArea.right()) dx = 0;
  const QRectF movedDown = mImageRect.translated(0, dy);
  if (!mCanMoveY || movedDown.top() > mPrintArea.top() || movedDown.bottom() < mPrintArea.bottom()) dy = 0;
  if (dx == 0 && dy == 0) return;
  // A positive offset moves the photo left, hence the minus; dividing by the scale turns scene
  // pixels into photo pixels. At scale 0.25, a drag of 10 to the right lowers x by 40.
  mSettings.imageOffset = ZRPoint{static_cast<int32_t>(mSettings.imageOffset.x - dx / mImageScale),
                                  static_cast<int32_t>(mSettings.imageOffset.y - dy / mImageScale)};
  mLastMousePos = p;
  invalidate(sceneRect(), QGraphicsScene::BackgroundLayer);
}

void KLPrintPreviewScene::mousePressEvent(QGraphicsSceneMouseEvent* event) {
  if (mPrintArea.contains(event->scenePos())) {
    mDragging = true;
    mLastMousePos = event->scenePos();
  }
  QGraphicsScene::mousePressEvent(event);
}

void KLPrintPreviewScene::mouseMoveEvent(QGraphicsSceneMouseEvent* event) {
  if (mDragging) {
    movePrintImage(event->scenePos());
  } else if (mPrintArea.contains(event->scenePos())) {
    // Qt stacks override cursors, so the flag allows one push until restoreCursor pops it.
    if (!mCursorOverridden) {
      QApplication::setOverrideCursor(Qt::OpenHandCursor);
      mCursorOverridden = true;
    }
  } else {
    restoreCursor();
  }
  QGraphicsScene::mouseMoveEvent(event);
}

void KLPrintPreviewScene::mouseReleaseEvent(QGraphicsSceneMouseEvent* event) {
  if (mDragging) {
    movePrintImage(event->scenePos());
    mDragging = false;
    // Moves during a drag leave the cursor alone, so a drag that ends outside the area gives the
    // hand back here.
    if (!mPrintArea.contains(event->scenePos())) restoreCursor();
  }
  QGraphicsScene::mouseReleaseEvent(event);
}
