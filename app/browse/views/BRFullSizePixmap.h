// BRFullSizePixmap: a picture part of a grid item that draws its image stretched to a full
// size (or at its own size while no full size is set) and says when it was first painted.
// Owned by its item; main thread.
#pragma once

#include <ZRWidgets/BItemPixmap.h>

#include <QImage>
#include <QSize>

class BRFullSizePixmap : public BItemPixmap {
  Q_OBJECT

 public:
  BRFullSizePixmap(BrowserItem* item, QGraphicsItem* parent);

  // The image's size becomes the full size; the next paint signals again.
  void setImage(const QImage& image) override;
  void setFullSize(const QSize& size) { mFullSize = size; }
  QSize fullSize() const { return mFullSize; }
  QRectF boundingRect() const override;
  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 signals:
  void fullsizeImagePainted();

 private:
  QSize mFullSize{0, 0};
  QImage mFullImage;
  bool mFirstPaintPending = true;
};
