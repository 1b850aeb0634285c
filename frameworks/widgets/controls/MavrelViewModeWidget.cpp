/*
 * Shows one checkable button for each view mode and reports the chosen mode by its index. That
 * index serves as the button group id, the place in mButtons and the signal's argument, so the
 * order of the texts must match the mode numbers.
 */
#include <ZRWidgets/MavrelViewModeWidget.h>

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

MavrelViewModeWidget::MavrelViewModeWidget(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("MavrelViewModeWidget"));
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  auto* group = new QButtonGroup(this);
  group->setExclusive(true);
  const QString texts[kModeCount] = {tr("Thumbnails"), tr("Photo"), tr("Filmstrip"), tr("Compare")};
  for (int mode = 0; mode < kModeCount; ++mode) {
    auto* button = new QToolButton(this);
    button->setText(texts[mode]);
    button->setToolTip(texts[mode]);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFocusPolicy(Qt::NoFocus);
    button->setObjectName(QStringLiteral("ViewModeButton%1").arg(mode));
    group->addButton(button, mode);
    layout->addWidget(button);
    // Listens to clicked rather than toggled, so checking a button from code stays silent, while
    // clicking the current mode again is still reported.
    connect(button, &QToolButton::clicked, this, [this, mode] { emit viewModeClicked(mode); });
    mButtons[static_cast<size_t>(mode)] = button;
  }
  // Checked before anyone can be connected; mode 0 is the starting mode.
  mButtons[0]->setChecked(true);
}

QToolButton* MavrelViewModeWidget::button(int mode) const {
  return mode >= 0 && mode < kModeCount ? mButtons[static_cast<size_t>(mode)] : nullptr;
}

// An unknown mode is ignored and emits nothing. The exclusive group unchecks the previous button.
void MavrelViewModeWidget::setViewModeButtonChecked(int mode, bool emitSignal) {
  QToolButton* chosen = button(mode);
  if (chosen == nullptr) return;
  chosen->setChecked(true);
  if (emitSignal) emit viewModeClicked(mode);
}

void MavrelViewModeWidget::setViewModeButtonEnabled(int mode, bool enabled) {
  if (QToolButton* chosen = button(mode)) chosen->setEnabled(enabled);
}

int MavrelViewModeWidget::checkedMode() const {
  for (int mode = 0; mode < kModeCount; ++mode)
    if (mButtons[static_cast<size_t>(mode)]->isChecked()) return mode;
  return -1;
}
