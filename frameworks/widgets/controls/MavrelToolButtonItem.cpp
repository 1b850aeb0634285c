#include <ZRWidgets/MavrelToolButtonItem.h>

MavrelToolButtonItem::MavrelToolButtonItem(QWidget* parent) : QToolButton(parent) {
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setIconSize(QSize(20, 20));
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
}
