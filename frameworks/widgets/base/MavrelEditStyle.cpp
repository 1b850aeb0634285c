/*
 * Picks one of two line-edit style sheets and fills in the theme's colours as they are at the
 * call, so a sheet made earlier keeps its old colours.
 */
#include "MavrelEditStyle.h"

#include <ZRWidgets/ZRWidgetsStyle.h>

QString MavrelEditStyleSheet(bool border) {
  static const char kFramed[] =
      "QLineEdit { border: 1px solid THEME_BORDER_COLOR; background: THEME_BACKGROUND_COLOR;"
      " color: THEME_TEXT_COLOR; padding: 0px 2px; }"
      "QLineEdit:disabled { color: THEME_DISABLED_TEXT_COLOR; }";
  static const char kBare[] =
      "QLineEdit { border: none; background: transparent; color: THEME_TEXT_COLOR; padding: 0px 2px; }"
      "QLineEdit:disabled { color: THEME_DISABLED_TEXT_COLOR; }";
  return ZRWidgetsReplaceThemedProperties(QString::fromLatin1(border ? kFramed : kBare));
}
