// MavrelBlendModeComboBoxBase: a combo box of layer blend modes. Each entry carries its
// mode (the four-character key read as a big-endian number, ZRBlendMode) as its data; the
// list is the kit's, in the usual groups (normal, darken, lighten, contrast, comparison,
// colour) with separators between them.
//
// Signals, as for every combo of the kit: while the list is open each highlighted entry
// emits blendModeChanging(mode); the choice (by the list, the keyboard or setBlendMode)
// emits one blendModeChanged(mode); closing the list emits hidingPopup().
// setBlendModeAndBlockSignals emits nothing. Main thread.
#pragma once

#include <ZRWidgets/MavrelComboBox.h>

#include <ZRDocument/ZRDocTypes.h>

#include <QVector>

class ZRWIDGETS_EXPORT MavrelBlendModeComboBoxBase : public MavrelComboBox {
  Q_OBJECT

 public:
  explicit MavrelBlendModeComboBoxBase(QWidget* parent = nullptr);

  // The mode of the current entry; normal when none is current.
  ZRBlendMode blendMode() const;
  // Selects the entry of the mode; a mode the list does not hold selects nothing.
  void setBlendMode(ZRBlendMode mode);
  void setBlendModeAndBlockSignals(ZRBlendMode mode);
  // The entry index of a mode, or -1.
  int indexOfBlendMode(ZRBlendMode mode) const;
  // The modes of the list in entry order (separators left out).
  static const QVector<ZRBlendMode>& blendModes();

 signals:
  void blendModeChanging(ZRBlendMode mode);
  void blendModeChanged(ZRBlendMode mode);

 private:
  void onHighlighted(int index);
  void onCurrentIndexChanged(int index);
};
