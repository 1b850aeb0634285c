/*
 * A text field in the kit's font and style with a switchable border, and a setter that changes the
 * text without sending signals.
 */
#include <ZRWidgets/MavrelLineEdit.h>

#include "MavrelEditStyle.h"

#include <ZRWidgets/MavrelFont.h>

#include <QSignalBlocker>

MavrelLineEdit::MavrelLineEdit(QWidget* parent) : QLineEdit(parent) {
  MavrelFont::setFont(this);
  setBorderStyle(true);
}

void MavrelLineEdit::setBorderStyle(bool border) {
  mBorder = border;
  setStyleSheet(MavrelEditStyleSheet(border));
}

void MavrelLineEdit::setTextAndBlockSignals(const QString& text) {
  const QSignalBlocker blocker(this);
  setText(text);
}
