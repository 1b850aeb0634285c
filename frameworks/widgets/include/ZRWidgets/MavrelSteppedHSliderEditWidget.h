// MavrelSteppedHSliderEditWidget: the stepped slider-edit widget of forms.
#pragma once

#include <ZRWidgets/MavrelSteppedHSliderEditWidgetBase.h>

class ZRWIDGETS_EXPORT MavrelSteppedHSliderEditWidget : public MavrelSteppedHSliderEditWidgetBase {
  Q_OBJECT

 public:
  explicit MavrelSteppedHSliderEditWidget(QWidget* parent = nullptr);
};
