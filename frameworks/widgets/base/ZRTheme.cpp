/*
 * Holds the theme's colours as shared, changeable statics and maps style-sheet placeholders to
 * them. A colour may point at an override, which is consulted on each read, so setting or clearing
 * the override shows at the next color() or name() call.
 */
#include <ZRWidgets/ZRTheme.h>

#include <QHash>

// The override is kept by address and not owned, so it must outlive this colour.
ZRThemeColor::ZRThemeColor(const QColor& color, const ZRThemeColor* fallbackOverride)
    : mColor(color), mOverride(fallbackOverride) {}

// Replaces only the colour's own value. The override link stays, so a value assigned to
// ACCENT_COLOR remains hidden while its override is valid.
ZRThemeColor& ZRThemeColor::operator=(const QColor& color) {
  mColor = color;
  return *this;
}

QColor ZRThemeColor::color() const {
  // An invalid colour means "no override". The override's own value is read, not its color(), so
  // overrides do not chain.
  if (mOverride && mOverride->mColor.isValid()) return mOverride->mColor;
  return mColor;
}

QString ZRThemeColor::name() const {
  const QColor c = color();
  // HexRgb has no room for alpha, so only opaque colours use it: BACKGROUND_COLOR starts as
  // #262626. With no override set, DISABLED_ACCENT_COLOR starts as rgba(47, 143, 216, 125).
  if (c.alpha() == 255) return c.name(QColor::HexRgb);
  return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

// The kit's dark look. The overrides come first: the accent colours point at them.
ZRThemeColor ZRTheme::OVERRIDE_ACCENT_COLOR{QColor()};
ZRThemeColor ZRTheme::OVERRIDE_DISABLED_ACCENT_COLOR{QColor()};
ZRThemeColor ZRTheme::BACKGROUND_COLOR{QColor(0x26, 0x26, 0x26)};
ZRThemeColor ZRTheme::BORDER_COLOR{QColor(0x4a, 0x4a, 0x4a)};
ZRThemeColor ZRTheme::TEXT_COLOR{QColor(0xd9, 0xd9, 0xd9)};
ZRThemeColor ZRTheme::SELECTED_TEXT_COLOR{QColor(0xff, 0xff, 0xff)};
ZRThemeColor ZRTheme::DISABLED_TEXT_COLOR{QColor(0x7a, 0x7a, 0x7a)};
ZRThemeColor ZRTheme::ACCENT_COLOR{QColor(0x2f, 0x8f, 0xd8), &ZRTheme::OVERRIDE_ACCENT_COLOR};
ZRThemeColor ZRTheme::DISABLED_ACCENT_COLOR{QColor(0x2f, 0x8f, 0xd8, 125), &ZRTheme::OVERRIDE_DISABLED_ACCENT_COLOR};
ZRThemeColor ZRTheme::HEADER_BACKGROUND_COLOR{QColor(0x33, 0x33, 0x33)};
ZRThemeColor ZRTheme::DISABLED_HEADER_BACKGROUND_COLOR{QColor(0x2c, 0x2c, 0x2c)};
ZRThemeColor ZRTheme::SLIDER_GROVE_COLOR{QColor(0x43, 0x42, 0x41)};

const ZRThemeColor* ZRTheme::colorForPlaceholder(const QString& placeholder) {
  // Built once, but it holds addresses, so later colour changes reach the callers. An unknown name
  // gives null.
  static const QHash<QString, const ZRThemeColor*> kColors = {
      {QStringLiteral("THEME_BACKGROUND_COLOR"), &BACKGROUND_COLOR},
      {QStringLiteral("THEME_BORDER_COLOR"), &BORDER_COLOR},
      {QStringLiteral("THEME_TEXT_COLOR"), &TEXT_COLOR},
      {QStringLiteral("THEME_SELECTED_TEXT_COLOR"), &SELECTED_TEXT_COLOR},
      {QStringLiteral("THEME_DISABLED_TEXT_COLOR"), &DISABLED_TEXT_COLOR},
      {QStringLiteral("THEME_ACCENT_COLOR"), &ACCENT_COLOR},
      {QStringLiteral("THEME_DISABLED_ACCENT_COLOR"), &DISABLED_ACCENT_COLOR},
      {QStringLiteral("THEME_HEADER_BACKGROUND_COLOR"), &HEADER_BACKGROUND_COLOR},
      {QStringLiteral("THEME_DISABLED_HEADER_BACKGROUND_COLOR"), &DISABLED_HEADER_BACKGROUND_COLOR},
      {QStringLiteral("THEME_SLIDER_GROVE_COLOR"), &SLIDER_GROVE_COLOR},
  };
  return kColors.value(placeholder, nullptr);
}
