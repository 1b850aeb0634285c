/*
 * A text-only button that opens its menu as soon as it is pressed and reports the chosen entry
 * through actionChosen.
 */
#include <ZRWidgets/MavrelPopupMenuButton.h>

#include <ZRWidgets/MavrelFont.h>

#include <QMenu>

MavrelPopupMenuButton::MavrelPopupMenuButton(QWidget* parent) : QToolButton(parent) {
  MavrelFont::setFont(this);
  setPopupMode(QToolButton::InstantPopup);
  setToolButtonStyle(Qt::ToolButtonTextOnly);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MavrelPopupMenuButton::setMenu(QMenu* menu) {
  // Without this, setting the same menu twice would emit actionChosen twice for one choice.
  if (QMenu* old = this->menu()) disconnect(old, &QMenu::triggered, this, &MavrelPopupMenuButton::actionChosen);
  QToolButton::setMenu(menu);
  if (menu) connect(menu, &QMenu::triggered, this, &MavrelPopupMenuButton::actionChosen);
}
