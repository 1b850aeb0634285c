// MavrelFont: the kit's fonts. The family "Proxima Nova" that forms name is served by the
// free "Open Sans" (Debian fonts-open-sans), and "Oswald" by "Roboto Condensed" (Debian
// fonts-roboto-unhinted), each falling back to a DejaVu face; the substitutions are
// installed when the application object is made, so a form that asks for the family by
// name gets the free one.
//
// Main thread only.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QFont>

class QWidget;

class ZRWIDGETS_EXPORT MavrelFont {
 public:
  MavrelFont() = delete;

  static const int kPointSize;  // the standard point size
  static QFont kFont;           // standard
  static QFont kFontPlus;       // one point larger
  static QFont kLargeFont;
  static QFont kLargeFontPlus;
  static QFont kExtraLargeFont;
  static QFont kOswaldFont;     // condensed capitals of section headers

  // Gives the widget (borrowed) the font.
  static void setFont(const QFont& font, QWidget* widget);
  // Gives the widget the standard font.
  static void setFont(QWidget* widget);

  // Installs the family substitutions (done once; later calls do nothing).
  static void installSubstitutions();
};
