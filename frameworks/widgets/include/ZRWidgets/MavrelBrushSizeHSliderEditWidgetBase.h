// MavrelBrushSizeHSliderEditWidgetBase: the stepped slider-edit widget of brush sizes in
// pixels, on the kit's table of 32 sizes from 1 to 1000 (or a table the tool gives).
// nextBrushSizeIncremented/Decremented give the next table size above or below any size,
// for the bracket keys; at the ends they give the end.
#pragma once

#include <ZRWidgets/MavrelSteppedHSliderEditWidgetBase.h>

class ZRWIDGETS_EXPORT MavrelBrushSizeHSliderEditWidgetBase : public MavrelSteppedHSliderEditWidgetBase {
  Q_OBJECT

 public:
  explicit MavrelBrushSizeHSliderEditWidgetBase(QWidget* parent = nullptr);

  static std::vector<int> brushSizes();
  // The kit's sizes between `smallest` and `largest` with both ends (the largest taken
  // down to the limited graphics' largest brush when `intel`).
  static std::vector<int> brushSizeSteps(int smallest, int largest, bool intel);
  // The slider steps through brushSizeSteps, keeping the value shown within them and
  // without signalling.
  void useBrushSizeSteps(int smallest, int largest, bool intel);
  static int nextBrushSizeIncremented(int size);
  static int nextBrushSizeDecremented(int size);
};
