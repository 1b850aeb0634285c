// MavrelComboBox: the kit's combo box of forms; it can widen its list to the widest entry
// each time the list opens (setAutoAdjustMinimumViewWidth). Main thread.
#pragma once

#include <ZRWidgets/MavrelComboBoxBase.h>

class ZRWIDGETS_EXPORT MavrelComboBox : public MavrelComboBoxBase {
  Q_OBJECT

 public:
  explicit MavrelComboBox(QWidget* parent = nullptr);

  void setAutoAdjustMinimumViewWidth(bool adjust);
  bool autoAdjustMinimumViewWidth() const { return mAutoAdjust; }

  void showPopup() override;

 private:
  bool mAutoAdjust = false;
};
