// Text resources, style sheets and the kit's menu look.
//
// Main thread for the menu functions; the text functions on any thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QString>

class QMenu;
class QWidget;

// The UTF-8 text of a resource or file; empty (logged) when it cannot be read.
ZRWIDGETS_EXPORT QString ZRWidgetsGetString(const QString& path);
// A style sheet as stored.
ZRWIDGETS_EXPORT QString ZRWidgetsGetStyleSheet(const QString& path);
// A style sheet with its THEME_ placeholders replaced by the theme's colours.
ZRWIDGETS_EXPORT QString ZRWidgetsGetThemedStyleSheet(const QString& path);
// Replaces every "THEME_<COLOUR>" placeholder naming a ZRTheme colour by that colour;
// other text, unknown placeholders included, is left as it is.
ZRWIDGETS_EXPORT QString ZRWidgetsReplaceThemedProperties(const QString& styleSheet);

// Gives a menu (borrowed) and its sub-menus the kit's look.
ZRWIDGETS_EXPORT void ZRWidgetsInitStyledMenu(QMenu* menu);
// A new menu with the kit's look, owned by `parent` (may be null: the caller's).
ZRWIDGETS_EXPORT QMenu* ZRWidgetsCreateStyledMenu(QWidget* parent = nullptr);
