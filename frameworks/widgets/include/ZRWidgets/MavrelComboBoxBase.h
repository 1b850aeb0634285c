// MavrelComboBoxBase: the kit's combo box. While its list is open it emits highlighted(int)
// for each entry the user moves over, then one currentIndexChanged at the choice (none
// when the list is closed without one); it tells aboutToShowPopup() before the list opens
// and hidingPopup() when it closes, so a caller can preview entries live and close the
// preview with the list. setCurrentIndexAndBlockSignals changes the entry without any
// signal. The wheel changes the entry only once the box has the focus (a click or the Tab
// key); over an unfocused box the wheel scrolls what holds it. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QComboBox>

class ZRWIDGETS_EXPORT MavrelComboBoxBase : public QComboBox {
  Q_OBJECT

 public:
  // Looks of the box: the standard framed box, or text with an arrow and no frame (for
  // combos inside headers and bars).
  enum ComboBoxStyle { kStandardStyle = 0, kFlatStyle = 1 };

  explicit MavrelComboBoxBase(QWidget* parent = nullptr);

  void setCurrentIndexAndBlockSignals(int index);
  // Widens the open list to its widest entry (the box itself keeps its width).
  void adjustMinimumViewWidth();
  void setComboBoxStyle(int style);
  int comboBoxStyle() const { return mStyle; }

  void showPopup() override;
  void hidePopup() override;

 protected:
  void wheelEvent(QWheelEvent* event) override;

 signals:
  void aboutToShowPopup();
  void hidingPopup();

 private:
  int mStyle = kStandardStyle;
};
