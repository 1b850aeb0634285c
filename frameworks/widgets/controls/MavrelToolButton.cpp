/*
 * A flat tool button that takes no keyboard focus. initOnOffStyle derives the off and disabled
 * looks from a single image, setButtonStyle turns a style number into Qt's settings, and a left
 * double click gets a signal of its own.
 */
#include <ZRWidgets/MavrelToolButton.h>

#include <ZRWidgets/MavrelFont.h>

#include <QIcon>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>

namespace {

// Draws the image at reduced opacity onto a transparent one: at 0.55, a fully opaque pixel ends
// with an alpha of about 140 out of 255.
QPixmap Dimmed(const QImage& image, qreal opacity) {
  QImage out(image.size(), QImage::Format_ARGB32_Premultiplied);
  out.fill(Qt::transparent);
  QPainter painter(&out);
  painter.setOpacity(opacity);
  painter.drawImage(0, 0, image);
  painter.end();
  return QPixmap::fromImage(out);
}

}  // namespace

MavrelToolButton::MavrelToolButton(QWidget* parent) : MavrelToolButton(kGenericTool, parent) {}

MavrelToolButton::MavrelToolButton(ToolButtonType type, QWidget* parent) : QToolButton(parent), mType(type) {
  MavrelFont::setFont(this);
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
}

void MavrelToolButton::initOnOffStyle(const QImage& image) {
  setCheckable(true);
  // A null image still leaves the button checkable, with the icon it had.
  if (image.isNull()) return;
  QIcon icon;
  const QPixmap on = QPixmap::fromImage(image);
  icon.addPixmap(on, QIcon::Normal, QIcon::On);
  icon.addPixmap(Dimmed(image, 0.55), QIcon::Normal, QIcon::Off);
  // Both disabled pixmaps are the same, so a disabled button's icon doesn't tell whether it is
  // checked.
  icon.addPixmap(Dimmed(image, 0.25), QIcon::Disabled, QIcon::Off);
  icon.addPixmap(Dimmed(image, 0.25), QIcon::Disabled, QIcon::On);
  setIcon(icon);
}

void MavrelToolButton::setButtonStyle(int style) {
  mStyle = style;
  switch (style) {
    case kTextBesideIconStyle:
      setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      break;
    case kTextUnderIconStyle:
      setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      break;
    case kMenuStyle:
      setToolButtonStyle(Qt::ToolButtonIconOnly);
      setPopupMode(QToolButton::InstantPopup);
      setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
      break;
    default:
      // Unknown numbers fall back to the icon style, and mStyle is corrected to match.
      mStyle = kIconStyle;
      setToolButtonStyle(Qt::ToolButtonIconOnly);
      break;
  }
}

void MavrelToolButton::mouseDoubleClickEvent(QMouseEvent* event) {
  // The base class handles this as another press, so the usual clicked can still follow on
  // release.
  QToolButton::mouseDoubleClickEvent(event);
  if (event->button() == Qt::LeftButton && isEnabled()) emit buttonDoubleClicked();
}
