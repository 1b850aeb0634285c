// The warning against borderless printing before a tiled resize is applied, with a
// don't-show-again box stored on OK only.
#pragma once

#include <ZRWidgets/MavrelMessageBox.h>

class TileWarningDialog : public MavrelMessageBox {
  Q_OBJECT

 public:
  explicit TileWarningDialog(QWidget* parent);
  // 0 for OK, which stores the box under "TileDontWarnPref"; 1 otherwise, storing nothing.
  int DoModal() override;
};
