// MavrelSteppedHSliderDoubleEditWidget: the stepped slider-edit widget for real values.
#pragma once

#include <ZRWidgets/MavrelSteppedHSliderDoubleEditWidgetBase.h>

class ZRWIDGETS_EXPORT MavrelSteppedHSliderDoubleEditWidget : public MavrelSteppedHSliderDoubleEditWidgetBase {
  Q_OBJECT

 public:
  explicit MavrelSteppedHSliderDoubleEditWidget(QWidget* parent = nullptr);
};
