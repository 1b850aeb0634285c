/*
 * Stacks buttons and separators in a vertical bar and keeps at most one of its buttons checked.
 * The layout always ends in a stretch item that holds the widgets at the top, and count() and the
 * index methods leave it out. Checking a button leads through onToggled, which unchecks the others
 * silently and then announces the new one with buttonChecked.
 */
#include <ZRWidgets/MavrelVToolbar.h>

#include <ZRWidgets/MavrelLines.h>
#include <ZRWidgets/ZRTheme.h>

#include <QAbstractButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

MavrelVToolbar::MavrelVToolbar(QWidget* parent) : QFrame(parent), mLayout(new QVBoxLayout(this)) {
  mLayout->setContentsMargins(0, 0, 0, 0);
  mLayout->setSpacing(0);
  mLayout->addStretch(1);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
}

void MavrelVToolbar::addButton(QAbstractButton* button) {
  if (!button) return;
  // Inserts just before the stretch: with two widgets the layout counts 3 items, and the new one
  // goes to index 2.
  mLayout->insertWidget(mLayout->count() - 1, button);
  connect(button, &QAbstractButton::toggled, this, [this, button](bool checked) { onToggled(button, checked); });
}

void MavrelVToolbar::addSeparator(QWidget* line) {
  if (!line) line = new MavrelHThinLine(this);
  mLayout->insertWidget(mLayout->count() - 1, line);
}

void MavrelVToolbar::removeWidget(QWidget* widget) {
  if (indexOf(widget) < 0) return;
  mLayout->removeWidget(widget);
  // Without this, toggling the removed button would still uncheck the buttons left in the bar.
  disconnect(widget, nullptr, this, nullptr);
  // The widget has no parent from here on, so the caller owns it.
  widget->setParent(nullptr);
}

int MavrelVToolbar::count() const { return mLayout->count() - 1; }

QWidget* MavrelVToolbar::widgetAt(int index) const {
  if (index < 0 || index >= count()) return nullptr;
  return mLayout->itemAt(index)->widget();
}

int MavrelVToolbar::indexOf(QWidget* widget) const {
  for (int i = 0; widget && i < count(); ++i)
    if (mLayout->itemAt(i)->widget() == widget) return i;
  return -1;
}

QList<QAbstractButton*> MavrelVToolbar::buttons() const {
  QList<QAbstractButton*> out;
  for (int i = 0; i < count(); ++i)
    if (auto* button = qobject_cast<QAbstractButton*>(widgetAt(i))) out.append(button);
  return out;
}

void MavrelVToolbar::uncheckAllButtons() {
  for (QAbstractButton* button : buttons()) {
    // Blocks the button's toggled signal, so listeners are not told of the change.
    const QSignalBlocker blocker(button);
    button->setChecked(false);
  }
}

QAbstractButton* MavrelVToolbar::checkedButton() const {
  for (QAbstractButton* button : buttons())
    if (button->isCheckable() && button->isChecked()) return button;
  return nullptr;
}

void MavrelVToolbar::onToggled(QAbstractButton* button, bool checked) {
  // Unchecking is not acted on, so the bar may end up with no checked button.
  if (!checked) return;
  for (QAbstractButton* other : buttons()) {
    if (other == button || !other->isChecked()) continue;
    const QSignalBlocker blocker(other);
    other->setChecked(false);
  }
  emit buttonChecked(button);
}
