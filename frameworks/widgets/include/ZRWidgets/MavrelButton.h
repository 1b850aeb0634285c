// MavrelButton: the kit's push button, in one of the kit's button styles. The styled
// buttons below give the kit's standard buttons their text and role. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QPushButton>
#include <QToolButton>

class ZRWIDGETS_EXPORT MavrelButton : public QPushButton {
  Q_OBJECT

 public:
  // kStandardStyle: framed; kAccentStyle: filled with the accent colour (the default
  // action); kTextOnlyStyle: text without frame.
  enum ButtonStyle { kStandardStyle = 0, kAccentStyle = 1, kTextOnlyStyle = 2 };

  explicit MavrelButton(QWidget* parent = nullptr);
  explicit MavrelButton(const QString& text, QWidget* parent = nullptr);

  void setButtonStyle(int style);
  int buttonStyle() const { return mStyle; }

 private:
  int mStyle = kStandardStyle;
};

// "Reset All": puts every control of a pane back.
class ZRWIDGETS_EXPORT MavrelResetAllButton : public MavrelButton {
  Q_OBJECT

 public:
  explicit MavrelResetAllButton(QWidget* parent = nullptr);
};

// "Cancel" that reads "Close" once the work it would cancel is done (setClose).
class ZRWIDGETS_EXPORT MavrelCloseCancelButton : public MavrelButton {
  Q_OBJECT

 public:
  explicit MavrelCloseCancelButton(QWidget* parent = nullptr);

  void setClose(bool close);
  bool isClose() const { return mClose; }

 private:
  bool mClose = false;
};

// "Save", the default action of its dialog.
class ZRWIDGETS_EXPORT MavrelSaveButton : public MavrelButton {
  Q_OBJECT

 public:
  explicit MavrelSaveButton(QWidget* parent = nullptr);
};

// The disclosure triangle that opens and closes a section: checkable, the open or closed
// arrow of the kit's art by its state.
class ZRWIDGETS_EXPORT MavrelDisclosureButton : public QToolButton {
  Q_OBJECT

 public:
  explicit MavrelDisclosureButton(QWidget* parent = nullptr);

 private:
  void updateIcon(bool open);
};
