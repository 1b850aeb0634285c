/*
 * A search field that emits searchChanged whenever its text changes, whether typed, cleared or set
 * by code.
 */
#include <ZRWidgets/MavrelSearchEdit.h>

MavrelSearchEdit::MavrelSearchEdit(QWidget* parent) : MavrelLineEdit(parent) {
  setClearButtonEnabled(true);
  setPlaceholderText(tr("Search"));
  connect(this, &QLineEdit::textChanged, this, &MavrelSearchEdit::searchChanged);
}
