/*
 * Adds a border switch and a right-aligned, bordered preset to the number field; reading and
 * limiting values stays in the base.
 */
#include <ZRWidgets/MavrelDoubleLineEdit.h>

#include "MavrelEditStyle.h"

MavrelDoubleLineEdit::MavrelDoubleLineEdit(QWidget* parent) : MavrelDoubleLineEditBase(parent) {}

void MavrelDoubleLineEdit::setBorderStyle(bool border) { setStyleSheet(MavrelEditStyleSheet(border)); }

void MavrelDoubleLineEdit::setDblLineEditStyle() {
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  setBorderStyle(true);
}
