#include <ZRWidgets/MavrelToolButtonItem.h>

#include <QAction>
#include <QMenu>
#include <QStyle>
#include <QStyleOptionToolButton>

#include <algorithm>

MavrelToolButtonItem::MavrelToolButtonItem(QWidget* parent) : QToolButton(parent) {
  setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
  setIconSize(QSize(20, 20));
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
  // Narrower than its width where the row is short of room, down to what its name needs.
  setSizePolicy(QSizePolicy::Maximum, sizePolicy().verticalPolicy());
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

void MavrelToolButtonItem::setLeastWidth(int width) {
  mLeastWidth = width;
  updateGeometry();
}

int MavrelToolButtonItem::captionWidth() const {
  QStyleOptionToolButton option;
  initStyleOption(&option);
  // What the style takes around the label at some width: the rest is the label's.
  option.rect = QRect(0, 0, 200, QToolButton::sizeHint().height());
  const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, this);
  const QRect label = style()->subControlRect(QStyle::CC_ToolButton, &option, QStyle::SC_ToolButton, this)
                          .adjusted(frame, frame, -frame, -frame);
  const int around = option.rect.width() - label.width();
  QString shown = option.text;
  shown.replace(QStringLiteral("&&"), QStringLiteral("&"));
  int width = std::max(iconSize().width(), fontMetrics().horizontalAdvance(shown)) + around;
  // The menu's arrow sits in the lower right corner, beside the name.
  if (menu() != nullptr) width += style()->pixelMetric(QStyle::PM_MenuButtonIndicator, &option, this);
  return width;
}

QSize MavrelToolButtonItem::sizeHint() const {
  QSize hint = QToolButton::sizeHint();
  if (toolButtonStyle() == Qt::ToolButtonTextUnderIcon) hint.setWidth(std::max(captionWidth(), mLeastWidth));
  return hint;
}

QSize MavrelToolButtonItem::minimumSizeHint() const {
  QSize least = QToolButton::minimumSizeHint();
  if (toolButtonStyle() == Qt::ToolButtonTextUnderIcon) least.setWidth(captionWidth());
  return least;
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
