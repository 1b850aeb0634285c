#include <ZRWidgets/MavrelProxyStyle.h>

MavrelProxyStyle::MavrelProxyStyle(QStyle* style) : QProxyStyle(style) {}

void MavrelProxyStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                     const QWidget* widget) const {
  if (element == PE_FrameFocusRect) return;
  QProxyStyle::drawPrimitive(element, option, painter, widget);
}

int MavrelProxyStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                                QStyleHintReturn* returnData) const {
  if (hint == SH_ToolTip_WakeUpDelay) return 0;
  return QProxyStyle::styleHint(hint, option, widget, returnData);
}
