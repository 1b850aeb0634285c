/*
 * Setting an image arms a one-shot flag; the next paint draws first, clears the flag and signals
 * last, so a receiver hears of it after the drawing calls.
 */
#include "BRFullSizePixmap.h"

#include <QPainter>

BRFullSizePixmap::BRFullSizePixmap(BrowserItem* item, QGraphicsItem* parent) : BItemPixmap(item, parent) {}

void BRFullSizePixmap::setImage(const QImage& image) {
  mFullImage = image;
  mFullSize = image.size();
  mFirstPaintPending = true;
}

QRectF BRFullSizePixmap::boundingRect() const { return QRectF(0, 0, mFullSize.width(), mFullSize.height()); }

void BRFullSizePixmap::paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) {
  if (!mFullImage.isNull()) {
    if (mFullSize.width() < 1 || mFullSize.height() < 1)
      painter->drawImage(QPointF(0, 0), mFullImage);
    else
      painter->drawImage(QRectF(0, 0, mFullSize.width(), mFullSize.height()), mFullImage);
  }
  QGraphicsWidget::paint(painter, option, widget);
  // The flag also starts set, so a first paint without an image signals too.
  if (mFirstPaintPending) {
    mFirstPaintPending = false;
    emit fullsizeImagePainted();
  }
}
