// HSBColor: the record of one colour-range swatch of the colour panes: the range's index
// (the value of the item's colour-index parameter while it is selected), the swatch button,
// and the four ends of the gradients shown while it is selected: the hue slider's (the
// neighbouring hues on either side) and the saturation slider's (a light grey, then the
// range's pure colour).
#pragma once

#include <QColor>

class MavrelColorButton;

struct HSBColor {
  HSBColor(int index, MavrelColorButton* button, const QColor& c1, const QColor& c2, const QColor& c3,
           const QColor& c4)
      : index(index), hueFrom(c1), hueTo(c2), saturationFrom(c3), saturationTo(c4), button(button) {}

  int index;
  QColor hueFrom;
  QColor hueTo;
  QColor saturationFrom;
  QColor saturationTo;
  MavrelColorButton* button;  // the form's
};
