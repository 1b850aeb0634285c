/*
 * Loads images, pixmaps and icons from paths and derives framed or tinted copies of pictures. An
 * unreadable main picture is logged and comes back as a null result, which the framing and tinting
 * helpers accept and answer with a null pixmap.
 */
#include <ZRWidgets/ZRWidgetsImages.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRLog.h>

#include <QFileInfo>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QWidget>

namespace {

void LogMissing(const QString& path) {
  // The created string is owned here, so it is released once the log call has returned.
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(path);
  ZRLogWithParams(1, CFSTR("ZRWidgets"), 1016, CFSTR("image cannot be read: %@"), text);
  CFRelease(text);
}

}  // namespace

QImage ZRWidgetsLoadImage(const QString& path) {
  QImage image(path);
  if (image.isNull()) LogMissing(path);
  return image;
}

QPixmap ZRWidgetsLoadPixmap(const QString& path) { return QPixmap::fromImage(ZRWidgetsLoadImage(path)); }

QIcon ZRWidgetsLoadIcon(const QString& path) {
  QIcon icon;
  const QPixmap normal = ZRWidgetsLoadPixmap(path);
  if (normal.isNull()) return icon;
  icon.addPixmap(normal, QIcon::Normal);
  const QFileInfo info(path);
  // The disabled picture sits beside the normal one: "a/b.c.png" leads to "a/b.c_disabled.png",
  // because completeBaseName() drops only the last suffix. The file is optional, so its absence is
  // not logged.
  const QString disabled = info.path() + QLatin1Char('/') + info.completeBaseName() + QStringLiteral("_disabled.") +
                           info.suffix();
  if (QFileInfo::exists(disabled)) icon.addPixmap(QPixmap(disabled), QIcon::Disabled);
  return icon;
}

QPixmap ZRWidgetsCreatePixmapWithBorder(const QPixmap& pixmap, const QColor& color) {
  if (pixmap.isNull()) return pixmap;
  // Painting on a copy leaves the caller's pixmap unchanged.
  QPixmap framed = pixmap.copy();
  QPainter painter(&framed);
  painter.setPen(QPen(color, 1, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
  painter.setBrush(Qt::NoBrush);
  // Device pixels: the frame is one physical pixel on every screen.
  const QSize size = framed.size();
  painter.resetTransform();
  // A painter on a pixmap of ratio 2 doubles its coordinates; scaling by 1/2 cancels that.
  painter.scale(1.0 / framed.devicePixelRatio(), 1.0 / framed.devicePixelRatio());
  // The outline runs through the last pixel, not past it: a width of 40 spans columns 0 to 39.
  painter.drawRect(0, 0, size.width() - 1, size.height() - 1);
  return framed;
}

QPixmap ZRWidgetsGenerateColorPixmap(const QImage& image, const QColor& color) {
  if (image.isNull()) return QPixmap();
  QImage tinted = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&tinted);
  // SourceIn takes the new colour but multiplies it by the alpha already there, so the picture's
  // shape survives. This needs the alpha channel that the conversion above provides.
  painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
  painter.fillRect(tinted.rect(), color);
  painter.end();
  return QPixmap::fromImage(tinted);
}

qreal ZRWidgetsGetDevicePixelRatio(const QWidget* widget) {
  if (widget) return widget->devicePixelRatioF();
  // Without an application object there is no screen to ask, so the ratio falls back to 1.
  if (QGuiApplication::instance() == nullptr) return 1.0;
  const QScreen* screen = QGuiApplication::primaryScreen();
  return screen ? screen->devicePixelRatio() : 1.0;
}
