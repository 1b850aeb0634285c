/*
 * Draws a browser item's picture inside its cell, or a rounded placeholder while the image is
 * null. The cell style decides whether the whole picture is fitted with its proportions kept or a
 * centred crop fills the box. Changing the image or the style schedules a repaint.
 */
#include <ZRWidgets/BItemPixmap.h>

#include <ZRWidgets/ZRTheme.h>

#include <QPainter>

BItemPixmap::BItemPixmap(BrowserItem* item, QGraphicsItem* parent) : QGraphicsWidget(parent), mItem(item) {
  // Clicks belong to the item; the picture only draws.
  setAcceptedMouseButtons(Qt::NoButton);
}

BItemPixmap::~BItemPixmap() = default;

void BItemPixmap::setImage(const QImage& image) {
  mImage = image;
  update();
}

void BItemPixmap::setCellStyle(MavrelBrowserCellStyle style) {
  if (mStyle == style) return;
  mStyle = style;
  update();
}

QRectF BItemPixmap::imageRect() const {
  const QRectF box = rect();
  if (mImage.isNull() || box.isEmpty()) return QRectF();
  if (mStyle == kMavrelBrowserCellStyleSquare) return box;
  // A 400x200 image in a 100x100 box is fitted to 100x50 and starts 25 below the top.
  const QSizeF fitted = QSizeF(mImage.size()).scaled(box.size(), Qt::KeepAspectRatio);
  return QRectF(box.left() + (box.width() - fitted.width()) / 2, box.top() + (box.height() - fitted.height()) / 2,
                fitted.width(), fitted.height());
}

void BItemPixmap::paint(QPainter* painter, const QStyleOptionGraphicsItem*, QWidget*) {
  const QRectF box = rect();
  if (mImage.isNull()) {
    // Placeholder while the thumbnail is made.
    painter->setPen(Qt::NoPen);
    // Only the theme colour's red, green and blue are used; the alpha is fixed at 90.
    painter->setBrush(QColor(QColor(ZRTheme::BORDER_COLOR).red(), QColor(ZRTheme::BORDER_COLOR).green(),
                             QColor(ZRTheme::BORDER_COLOR).blue(), 90));
    // An eighth is left free on each side, so a box 80 wide gets a placeholder 60 wide.
    painter->drawRoundedRect(box.adjusted(box.width() / 8, box.height() / 8, -box.width() / 8, -box.height() / 8), 4, 4);
    return;
  }
  painter->setRenderHint(QPainter::SmoothPixmapTransform);
  if (mStyle == kMavrelBrowserCellStyleSquare) {
    // The middle of the picture fills the square.
    const QSizeF cover = QSizeF(box.size()).scaled(QSizeF(mImage.size()), Qt::KeepAspectRatio);
    // The box's shape is fitted into the image, not the reverse. For a square box and a 400x200
    // image the crop is 200x200 from x = 100, which cuts 100 off both the left and the right and
    // avoids distortion.
    const QRectF source((mImage.width() - cover.width()) / 2, (mImage.height() - cover.height()) / 2, cover.width(),
                        cover.height());
    painter->drawImage(box, mImage, source);
    return;
  }
  painter->drawImage(imageRect(), mImage);
}
