/*
 * A checkable, text-only tool button that keeps a plugin ID and a personality ID and takes its
 * colours from the theme.
 */
#include <ZRWidgets/MavrelModuleButton.h>

#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

namespace {

const char kModuleButtonStyle[] =
    "QToolButton { border: none; color: THEME_TEXT_COLOR; padding: 6px 2px; }"
    "QToolButton:checked { color: THEME_SELECTED_TEXT_COLOR; background: THEME_ACCENT_COLOR; }"
    "QToolButton:disabled { color: THEME_DISABLED_TEXT_COLOR; }";

}  // namespace

MavrelModuleButton::MavrelModuleButton(const QString& pluginID, const QString& personalityID, QWidget* parent)
    : QToolButton(parent), mPluginID(pluginID), mPersonalityID(personalityID) {
  // A personality's ID wins over the plugin's, so two personalities of one plugin get different
  // object names.
  setObjectName(personalityID.isEmpty() ? pluginID : personalityID);
  setCheckable(true);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setFont(MavrelFont::kOswaldFont);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // The THEME_ words aren't style sheet colours, so they must be replaced before the sheet is set.
  setStyleSheet(ZRWidgetsReplaceThemedProperties(QString::fromLatin1(kModuleButtonStyle)));
}
