/*
 * Shows a row of checkable buttons, of which one at a time is checked, each known by an integer
 * id. The button group maps ids to buttons and keeps them exclusive, while the layout holds their
 * order on screen. A click by the user comes out as groupButtonClicked; adding, removing or
 * selecting from code does not send it.
 */
#include <ZRWidgets/MavrelGroupButtonsWidget.h>

#include <ZRWidgets/MavrelFont.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QToolButton>

int MavrelGroupButtonsWidget::groupButtonStringToGroupButtonID(const QString& name) {
  if (name == QLatin1String("Presets")) return kPresetsGroupButton;
  if (name == QLatin1String("Filters")) return kFiltersGroupButton;
  return kNoGroupButton;
}

MavrelGroupButtonsWidget::MavrelGroupButtonsWidget(QWidget* parent)
    : QFrame(parent), mLayout(new QHBoxLayout(this)), mGroup(new QButtonGroup(this)) {
  mLayout->setContentsMargins(0, 0, 0, 0);
  mLayout->setSpacing(0);
  mGroup->setExclusive(true);
  connect(mGroup, &QButtonGroup::idClicked, this, &MavrelGroupButtonsWidget::groupButtonClicked);
}

void MavrelGroupButtonsWidget::addGroupButton(int id, const QString& text) {
  // kNoGroupButton is the answer for "nothing selected" and so cannot name a button. A second
  // button with a known id is ignored and the first keeps its text.
  if (id == kNoGroupButton || mGroup->button(id)) return;
  auto* button = new QToolButton(this);
  button->setText(text);
  button->setCheckable(true);
  button->setFont(MavrelFont::kOswaldFont);
  button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  mLayout->addWidget(button);
  mGroup->addButton(button, id);
  // The first button added becomes the selected one, so a filled row starts with a selection.
  if (!mGroup->checkedButton()) button->setChecked(true);
}

void MavrelGroupButtonsWidget::removeGroupButton(int id) {
  QAbstractButton* button = mGroup->button(id);
  if (!button) return;
  // Must be read before the button is deleted; if it was the checked one, the first remaining
  // button takes over.
  const bool wasChecked = button->isChecked();
  mGroup->removeButton(button);
  delete button;
  if (wasChecked && !mGroup->buttons().isEmpty()) mGroup->buttons().first()->setChecked(true);
}

QList<int> MavrelGroupButtonsWidget::groupButtonIDs() const {
  QList<int> ids;
  // Walks the layout rather than the group, so the ids come in the order shown.
  for (int i = 0; i < mLayout->count(); ++i)
    if (auto* button = qobject_cast<QAbstractButton*>(mLayout->itemAt(i)->widget())) ids.append(mGroup->id(button));
  return ids;
}

void MavrelGroupButtonsWidget::selectGroupButton(int id) {
  QAbstractButton* button = mGroup->button(id);
  if (!button) return;
  const QSignalBlocker blocker(mGroup);
  button->setChecked(true);
}

int MavrelGroupButtonsWidget::selectedGroupButton() const {
  QAbstractButton* button = mGroup->checkedButton();
  return button ? mGroup->id(button) : kNoGroupButton;
}
