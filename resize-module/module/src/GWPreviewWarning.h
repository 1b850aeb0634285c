// The notice that gallery-wrap wings are not previewed while tiling is on. It is shown when
// both come to be on together, unless the user asked not to see it again (stored on OK only).
#pragma once

#include <ZRWidgets/MavrelMessageBox.h>

class GWPreviewWarning : public MavrelMessageBox {
  Q_OBJECT

 public:
  explicit GWPreviewWarning(QWidget* parent);
  // 0 for OK, which stores the don't-show-again box under "GWPreviewDontWarnPref"; 1
  // otherwise, storing nothing.
  int DoModal() override;
  // Shows the notice when gallery wrap and tiling are both on now and were not both on
  // before, and the user has not turned it off.
  static void WarnDisablingPreview(bool wrapNow, bool wrapBefore, bool tilingNow, bool tilingBefore);
};
