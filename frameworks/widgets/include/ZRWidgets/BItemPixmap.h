// BItemPixmap: the picture part of a browser item: draws its image fitted into its
// rectangle (normal cells) or filling it from the middle (square cells), or the item's
// placeholder while there is no image. Owned by its item; main thread.
#pragma once

#include <ZRWidgets/MavrelBrowserCellStyle.h>
#include <ZRWidgets/ZRWidgetsExport.h>

#include <QGraphicsWidget>
#include <QImage>

class BrowserItem;

class ZRWIDGETS_EXPORT BItemPixmap : public QGraphicsWidget {
  Q_OBJECT

 public:
  BItemPixmap(BrowserItem* item, QGraphicsItem* parent);
  ~BItemPixmap() override;

  BrowserItem* item() const { return mItem; }
  virtual void setImage(const QImage& image);
  const QImage& image() const { return mImage; }
  void setCellStyle(MavrelBrowserCellStyle style);
  // The rectangle (in this part's coordinates) the image is drawn into; empty without one.
  QRectF imageRect() const;

  void paint(QPainter* painter, const QStyleOptionGraphicsItem* option, QWidget* widget) override;

 private:
  BrowserItem* mItem;
  QImage mImage;
  MavrelBrowserCellStyle mStyle = kMavrelBrowserCellStyleNormal;
};
