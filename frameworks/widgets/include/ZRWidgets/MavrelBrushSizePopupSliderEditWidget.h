// MavrelBrushSizePopupSliderEditWidget: the pop-up slider-edit widget of brush sizes, on
// the kit's brush size table.
#pragma once

#include <ZRWidgets/MavrelSteppedPopupSliderEditWidget.h>

class ZRWIDGETS_EXPORT MavrelBrushSizePopupSliderEditWidget : public MavrelSteppedPopupSliderEditWidget {
  Q_OBJECT

 public:
  explicit MavrelBrushSizePopupSliderEditWidget(QWidget* parent = nullptr);
};
