// KLConstants: colours and names the application shares.
#pragma once

#include <QColor>
#include <QString>

struct KLConstants {
  static const QColor kMavrelDarkGray;   // RGB 20, 20, 20
  static const QColor kMavrelLightGray;  // RGB 128, 128, 128
  // The companion service the catalogue publishes to, as menus and messages name it.
  static QString publishServiceName() { return QStringLiteral("Fotrel"); }
};
