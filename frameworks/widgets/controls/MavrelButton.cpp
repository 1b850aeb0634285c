/*
 * Themed push buttons and a small open/closed toggle. The push buttons share one path: the
 * constructor sets the font and the standard style, and setButtonStyle picks a style sheet and
 * fills in the theme's colours. The derived buttons add their label and, for saving, another style
 * on top of that.
 */
#include <ZRWidgets/MavrelButton.h>

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/ZRWidgetsImages.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

namespace {

// Indexed by style number, so the order must follow the style constants: standard, accent, text
// only. The THEME_ words are placeholders and not valid style sheet values until they are
// replaced.
const char* const kButtonStyleSheets[] = {
    "QPushButton { border: 1px solid THEME_BORDER_COLOR; border-radius: 3px; padding: 2px 10px;"
    " background: THEME_HEADER_BACKGROUND_COLOR; color: THEME_TEXT_COLOR; }"
    "QPushButton:pressed { background: THEME_BORDER_COLOR; }"
    "QPushButton:disabled { color: THEME_DISABLED_TEXT_COLOR; }",
    "QPushButton { border: 1px solid THEME_ACCENT_COLOR; border-radius: 3px; padding: 2px 10px;"
    " background: THEME_ACCENT_COLOR; color: THEME_SELECTED_TEXT_COLOR; }"
    "QPushButton:disabled { background: THEME_DISABLED_ACCENT_COLOR; }",
    "QPushButton { border: none; background: transparent; color: THEME_TEXT_COLOR; padding: 2px 4px; }"
    "QPushButton:pressed { color: THEME_SELECTED_TEXT_COLOR; }"
    "QPushButton:disabled { color: THEME_DISABLED_TEXT_COLOR; }",
};

}  // namespace

MavrelButton::MavrelButton(QWidget* parent) : QPushButton(parent) {
  MavrelFont::setFont(this);
  setButtonStyle(kStandardStyle);
}

MavrelButton::MavrelButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {
  MavrelFont::setFont(this);
  setButtonStyle(kStandardStyle);
}

void MavrelButton::setButtonStyle(int style) {
  // An unknown style falls back to the standard one, which keeps the index inside the table.
  if (style < kStandardStyle || style > kTextOnlyStyle) style = kStandardStyle;
  mStyle = style;
  setStyleSheet(ZRWidgetsReplaceThemedProperties(QString::fromLatin1(kButtonStyleSheets[style])));
}

MavrelResetAllButton::MavrelResetAllButton(QWidget* parent) : MavrelButton(tr("Reset All"), parent) {
  setToolTip(tr("Reset All"));
}

MavrelCloseCancelButton::MavrelCloseCancelButton(QWidget* parent) : MavrelButton(tr("Cancel"), parent) {}

// Only the label and the flag change; a click emits the same signal in both states.
void MavrelCloseCancelButton::setClose(bool close) {
  mClose = close;
  setText(close ? tr("Close") : tr("Cancel"));
}

MavrelSaveButton::MavrelSaveButton(QWidget* parent) : MavrelButton(tr("Save"), parent) {
  setButtonStyle(kAccentStyle);
  // As the default button it answers the Enter key in a dialog.
  setDefault(true);
}

MavrelDisclosureButton::MavrelDisclosureButton(QWidget* parent) : QToolButton(parent) {
  setCheckable(true);
  setAutoRaise(true);
  setIconSize(QSize(12, 12));
  // toggled fires only on a change, so the first, closed icon has to be set by hand.
  updateIcon(false);
  connect(this, &QToolButton::toggled, this, &MavrelDisclosureButton::updateIcon);
}

void MavrelDisclosureButton::updateIcon(bool open) {
  setIcon(ZRWidgetsLoadIcon(open ? QStringLiteral(":/ZRWidgets/ToolButtons/DisclosureOpenSmall.png")
                                 : QStringLiteral(":/ZRWidgets/ToolButtons/DisclosureClosedSmall.png")));
}
