#include <ZRWidgets/MavrelToolButtonItem.h>

#include <QAction>
#include <QMenu>

MavrelToolButtonItem::MavrelToolButtonItem(QWidget* parent) : QToolButton(parent) {
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setIconSize(QSize(20, 20));
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  connect(this, &QAbstractButton::clicked, this, [this] {
    if (!mMenu && !mID.isEmpty()) emit valueChanged(this, mID);
  });
}

void MavrelToolButtonItem::setName(const QString& name) {
  mName = name;
  showName();
}

void MavrelToolButtonItem::setModified(bool modified) {
  if (mModified == modified) return;
  mModified = modified;
  showName();
}

void MavrelToolButtonItem::showName() {
  if (mName.isEmpty()) return;
  // The name is text, never a mnemonic: a style called "B&W" shows its ampersand once.
  QString shown = mName;
  shown.replace(QLatin1Char('&'), QStringLiteral("&&"));
  setText(mModified ? shown + QLatin1Char('*') : shown);
}

void MavrelToolButtonItem::setStyleMenu(QMenu* menu) {
  if (mMenu == menu) return;
  if (mMenu) mMenu->disconnect(this);
  mMenu = menu;
  setMenu(menu);
  if (!menu) return;
  menu->setParent(this, menu->windowFlags());
  setPopupMode(QToolButton::InstantPopup);
  connect(menu, &QMenu::aboutToShow, this, [this] { emit createArrayMenu(this, mMenu); });
  connect(menu, &QMenu::hovered, this, [this](QAction* action) {
    if (action && !action->isSeparator()) emit valueChanging(this, action->data().toString());
  });
  // The menu closes before its entry is triggered, so the dismissal comes first.
  connect(menu, &QMenu::aboutToHide, this, [this] { emit dismissMenu(this, mID); });
  connect(menu, &QMenu::triggered, this, [this](QAction* action) { emit triggerMenu(this, action); });
}

void MavrelToolButtonItem::enterEvent(QEvent* event) {
  QToolButton::enterEvent(event);
  if (!mMenu && !mID.isEmpty() && isEnabled()) emit valueChanging(this, mID);
}

void MavrelToolButtonItem::leaveEvent(QEvent* event) {
  QToolButton::leaveEvent(event);
  if (!mMenu && !mID.isEmpty()) emit valueLeft(this);
}
