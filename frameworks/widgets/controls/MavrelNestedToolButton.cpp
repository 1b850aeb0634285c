/*
 * Folds several tool buttons into one: added buttons are hidden, and the current one lends its
 * icon and tooltip to this button. A click here is passed on to the current button, while a menu
 * entry makes its own button current and clicks it. The list holds guarded pointers, so entries
 * whose button was deleted read as null and are skipped.
 */
#include <ZRWidgets/MavrelNestedToolButton.h>

#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QMenu>

MavrelNestedToolButton::MavrelNestedToolButton(QWidget* parent) : MavrelToolButton(kNestedTool, parent) {
  setCheckable(true);
  setPopupMode(QToolButton::DelayedPopup);
  setMenu(ZRWidgetsCreateStyledMenu(this));
  connect(this, &QToolButton::clicked, this, &MavrelNestedToolButton::onClicked);
}

void MavrelNestedToolButton::addToolButton(MavrelToolButton* button) {
  if (!button || toolButtons().contains(button)) return;
  mButtons.append(button);
  button->hide();
  if (!mCurrent) setCurrentButton(button);
  rebuildMenu();
}

void MavrelNestedToolButton::removeToolButton(MavrelToolButton* button) {
  // Runs backwards so that removeAt doesn't shift entries still to be visited; deleted buttons are
  // dropped along the way.
  for (int i = mButtons.size() - 1; i >= 0; --i)
    if (mButtons.at(i) == button || mButtons.at(i).isNull()) mButtons.removeAt(i);
  if (mCurrent == button || !mCurrent) setCurrentButton(mButtons.isEmpty() ? nullptr : mButtons.first().data());
  rebuildMenu();
}

QList<MavrelToolButton*> MavrelNestedToolButton::toolButtons() const {
  QList<MavrelToolButton*> out;
  for (const QPointer<MavrelToolButton>& button : mButtons)
    if (button) out.append(button);
  return out;
}

void MavrelNestedToolButton::setCurrentButton(MavrelToolButton* button) {
  mCurrent = button;
  setIcon(button ? button->icon() : QIcon());
  setToolTip(button ? button->toolTip() : QString());
}

void MavrelNestedToolButton::rebuildMenu() {
  menu()->clear();
  for (MavrelToolButton* button : toolButtons()) {
    QAction* action = menu()->addAction(button->icon(), button->toolTip().isEmpty() ? button->text() : button->toolTip());
    connect(action, &QAction::triggered, this, [this, button] {
      setCurrentButton(button);
      // setChecked doesn't emit clicked, so onClicked stays out of it and the button is clicked
      // once.
      setChecked(true);
      button->click();
    });
  }
}

void MavrelNestedToolButton::onClicked() {
  if (mCurrent) mCurrent->click();
}
