#include <ZRWidgets/MavrelProxyStyle.h>

#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRTheme.h>

#include <QPainter>
#include <QStyleOption>

MavrelProxyStyle::MavrelProxyStyle(QStyle* style) : QProxyStyle(style) {}

void MavrelProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
  if (element == PE_FrameFocusRect) return;
  if (element == PE_PanelButtonTool && option != nullptr && painter != nullptr && (option->state & State_On) &&
      qobject_cast<const MavrelToolButton*>(widget) != nullptr) {
    // The checked tool of a well. Its picture is light, drawn for the dark panels, and the
    // platform's pale face for a checked button left it faint: the face is the theme's
    // mid grey instead.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setPen(Qt::NoPen);
    painter->setBrush(ZRTheme::BORDER_COLOR.color());
    painter->drawRoundedRect(QRectF(option->rect).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    painter->restore();
    return;
  }
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int MavrelProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const {
  if (hint == SH_ToolTip_WakeUpDelay) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}
