/*
 * Both constructors pass the new menu through the shared styling routine before it is used.
 */
#include <ZRWidgets/MavrelMenu.h>

#include <ZRWidgets/ZRWidgetsStyle.h>

MavrelMenu::MavrelMenu(QWidget* parent) : QMenu(parent) { ZRWidgetsInitStyledMenu(this); }

MavrelMenu::MavrelMenu(const QString& title, QWidget* parent) : QMenu(title, parent) {
  ZRWidgetsInitStyledMenu(this);
}
