// KLPrintPreviewScene: the print settings dialog's drawing of the photo on the paper. The
// photo is placed by the same rule as the printed page (KLPrintPlacement) at the preview's
// scale, so the preview never disagrees with the print. In the fill and actual-size modes
// the user drags the photo inside the print area; the drag writes the record's
// imageOffset (photo pixels), and never uncovers the area.
//
// Main thread. The open-hand cursor the scene sets is taken back when the scene goes.
#pragma once

#include "KLPrintTypes.h"

#include <ZRCore/ZRGeometry.h>

#include <QGraphicsScene>
#include <QImage>
#include <QPointF>
#include <QRectF>

class KLPrintSettings;

class KLPrintPreviewScene : public QGraphicsScene {
 public:
  KLPrintPreviewScene(KLPrintSettings& settings, double x, double y, double width, double height, QObject* parent);
  ~KLPrintPreviewScene() override;

  // The preview of the whole photo (any depth; an 8-bit copy is kept), the full-size
  // photo's size and density.
  void setPrintImage(const QImage& image, ZRSize imageSize, ZRPointF pixelDensity);
  // The print area in scene pixels and the scale of the paper (scene pixels per
  // thousandth of an inch); a changed area or mode recentres the photo.
  void setPrintArea(QRectF area, KLPrintAreaImageScaleMode mode, float paperScale);
  void movePrintImage(QPointF scenePos);

  const QImage& printImage() const { return mPrintImage; }
  QRectF imageRect() const { return mImageRect; }
  QRectF printArea() const { return mPrintArea; }
  bool canMoveX() const { return mCanMoveX; }
  bool canMoveY() const { return mCanMoveY; }
  bool cursorOverridden() const { return mCursorOverridden; }
  // Places the photo for the record's current offset (what drawBackground draws).
  void layoutImage();

 protected:
  void drawBackground(QPainter* painter, const QRectF& rect) override;
  void mousePressEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseMoveEvent(QGraphicsSceneMouseEvent* event) override;
  void mouseReleaseEvent(QGraphicsSceneMouseEvent* event) override;

 private:
  void restoreCursor();

  KLPrintSettings& mSettings;  // borrowed
  QImage mPrintImage;
  ZRSize mImageSize{0, 0};
  ZRPointF mPixelDensity{0, 0};
  QRectF mImageRect;
  QRectF mPrintArea;
  float mPaperScale = 0;  // scene pixels per thousandth of an inch
  KLPrintAreaImageScaleMode mScaleMode = kPrintAreaImageScaleFit;
  float mImageScale = 0;  // scene pixels per photo pixel
  bool mCursorOverridden = false;
  bool mDragging = false;
  bool mCanMoveX = false;
  bool mCanMoveY = false;
  QPointF mLastMousePos;
};
