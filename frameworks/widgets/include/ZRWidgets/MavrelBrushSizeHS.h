// MavrelBrushSizeHS: the brush size slider of the tool bars.
#pragma once

#include <ZRWidgets/MavrelBrushSizeHSliderEditWidgetBase.h>

class ZRWIDGETS_EXPORT MavrelBrushSizeHS : public MavrelBrushSizeHSliderEditWidgetBase {
  Q_OBJECT

 public:
  explicit MavrelBrushSizeHS(QWidget* parent = nullptr);
};
