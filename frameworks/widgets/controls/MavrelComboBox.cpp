/*
 * Optionally widens the drop-down list to fit its longest item before each opening.
 */
#include <ZRWidgets/MavrelComboBox.h>

MavrelComboBox::MavrelComboBox(QWidget* parent) : MavrelComboBoxBase(parent) {}

void MavrelComboBox::setAutoAdjustMinimumViewWidth(bool adjust) { mAutoAdjust = adjust; }

void MavrelComboBox::showPopup() {
  if (mAutoAdjust) adjustMinimumViewWidth();
  MavrelComboBoxBase::showPopup();
}
