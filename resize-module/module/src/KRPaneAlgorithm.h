// The values that stand for each photo type of the Settings pane: the method and the three
// texture values. The apply pane writes them into dynamic presets too.
#pragma once

class KRPaneAlgorithm {
 public:
  // For the photo types 0 to 4 the row of the table and true; any other type (5 is Custom)
  // false, the outputs left alone.
  static bool defaultsForImageType(int imageType, int& algorithm, int& amount, int& threshold, int& smoothness);
};
