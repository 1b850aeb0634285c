// MavrelViewModeWidget: the browse view-mode buttons of the main window's tool bar:
// thumbnails (0), photo (1), photo with filmstrip (2) and compare (3). One is checked at a
// time; a click sends viewModeClicked with the button's mode and the module decides what
// is shown, then checks the button of the view it opened. Main thread.
#pragma once

#include <ZRWidgets/ZRWidgetsExport.h>

#include <QWidget>

#include <array>

class QToolButton;

class ZRWIDGETS_EXPORT MavrelViewModeWidget : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kModeCount = 4;

  explicit MavrelViewModeWidget(QWidget* parent = nullptr);

  // Checks the mode's button (the others lose their check); with `emitSignal` as if it
  // was clicked. Modes outside 0 .. 3 change nothing.
  void setViewModeButtonChecked(int mode, bool emitSignal);
  void setViewModeButtonEnabled(int mode, bool enabled);
  int checkedMode() const;
  QToolButton* button(int mode) const;

 signals:
  void viewModeClicked(int mode);

 private:
  std::array<QToolButton*, kModeCount> mButtons{};
};
