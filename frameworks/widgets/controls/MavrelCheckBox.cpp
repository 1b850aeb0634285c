/*
 * Check boxes with the shared widget font and setters that change the state without signals.
 */
#include <ZRWidgets/MavrelCheckBox.h>

#include <ZRWidgets/MavrelFont.h>

#include <QSignalBlocker>

MavrelCheckBox::MavrelCheckBox(QWidget* parent) : QCheckBox(parent) { MavrelFont::setFont(this); }

MavrelCheckBox::MavrelCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  MavrelFont::setFont(this);
}

void MavrelCheckBox::setCheckedAndBlockSignals(bool checked) {
  // Silences every signal of the box until the scope ends, so a state loaded by code isn't taken
  // for a user's edit.
  const QSignalBlocker blocker(this);
  setChecked(checked);
}

void MavrelCheckBox::setCheckStateAndBlockSignals(Qt::CheckState state) {
  const QSignalBlocker blocker(this);
  setCheckState(state);
}
