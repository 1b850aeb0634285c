// KLConstants: colours the application shares.
#pragma once

#include <QColor>

struct KLConstants {
  static const QColor kMavrelDarkGray;   // RGB 20, 20, 20
  static const QColor kMavrelLightGray;  // RGB 128, 128, 128
};
