// MavrelHSliderEditWidget: the plain slider-edit widget of forms.
#pragma once

#include <ZRWidgets/MavrelHSliderEditWidgetBase.h>

class ZRWIDGETS_EXPORT MavrelHSliderEditWidget : public MavrelHSliderEditWidgetBase {
  Q_OBJECT

 public:
  explicit MavrelHSliderEditWidget(QWidget* parent = nullptr);
};
