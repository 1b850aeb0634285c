// ZRTheme: the colours of the kit's look, read by painting code and by the style sheets
// (ZRWidgetsReplaceThemedProperties). Each colour is a ZRThemeColor that converts to a
// QColor where it is used. The accent colours follow the application's override: while
// OVERRIDE_ACCENT_COLOR holds a valid colour, ACCENT_COLOR reads as it (and
// DISABLED_ACCENT_COLOR as OVERRIDE_DISABLED_ACCENT_COLOR), so a user's accent reaches
// every painter without each of them checking the override.
//
// Main thread only, like the widgets that paint with them.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QColor>
#include <QString>

class ZRWIDGETS_EXPORT ZRThemeColor {
 public:
  // `fallbackOverride` (borrowed, may be null): a colour that replaces this one while it
  // is valid.
  explicit ZRThemeColor(const QColor& color, const ZRThemeColor* fallbackOverride = nullptr);

  ZRThemeColor& operator=(const QColor& color);
  operator QColor() const { return color(); }
  // The colour in effect: the override while it is valid, else the own colour.
  QColor color() const;
  QString name() const;  // "#rrggbb", or "rgba(r, g, b, a)" for a colour that is not opaque

 private:
  QColor mColor;
  const ZRThemeColor* mOverride;
};

class ZRWIDGETS_EXPORT ZRTheme {
 public:
  ZRTheme() = delete;

  static ZRThemeColor OVERRIDE_ACCENT_COLOR;           // invalid unless the application sets one
  static ZRThemeColor OVERRIDE_DISABLED_ACCENT_COLOR;  // likewise
  static ZRThemeColor BACKGROUND_COLOR;
  static ZRThemeColor BORDER_COLOR;
  static ZRThemeColor TEXT_COLOR;
  static ZRThemeColor SELECTED_TEXT_COLOR;
  static ZRThemeColor DISABLED_TEXT_COLOR;
  static ZRThemeColor ACCENT_COLOR;
  static ZRThemeColor DISABLED_ACCENT_COLOR;
  static ZRThemeColor HEADER_BACKGROUND_COLOR;
  static ZRThemeColor DISABLED_HEADER_BACKGROUND_COLOR;
  static ZRThemeColor SLIDER_GROVE_COLOR;

  // The colour a style-sheet placeholder names: "THEME_TEXT_COLOR" is TEXT_COLOR. Null for
  // a name that is not one of the colours above.
  static const ZRThemeColor* colorForPlaceholder(const QString& placeholder);
};
