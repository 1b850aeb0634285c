// MavrelProxyStyle: the kit's adjustments over the platform style: no focus frames around
// item views and sliders (the kit marks focus by colour), tool tips that show at once,
// and the checked tool button of a well on the theme's mid grey, where its light picture
// shows. Owned by the widget or application that is given it.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QProxyStyle>

class ZRWIDGETS_EXPORT MavrelProxyStyle : public QProxyStyle {
  Q_OBJECT

 public:
  // `style` (+1, may be null: the application's style) becomes the proxied style.
  explicit MavrelProxyStyle(QStyle* style = nullptr);

  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;
};
