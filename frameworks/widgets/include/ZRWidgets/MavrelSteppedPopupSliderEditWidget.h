// MavrelSteppedPopupSliderEditWidget: the pop-up slider-edit widget stepping through a
// table of values.
#pragma once

#include <ZRWidgets/MavrelPopupSliderEditWidget.h>

class ZRWIDGETS_EXPORT MavrelSteppedPopupSliderEditWidget : public MavrelPopupSliderEditWidget {
  Q_OBJECT

 public:
  explicit MavrelSteppedPopupSliderEditWidget(QWidget* parent = nullptr);

  void setSteppedValues(const std::vector<int>& values);
  const std::vector<int>& steppedValues() const { return table(); }
};
