// The question before a layered photo is flattened for gallery wrap, with a don't-show-again
// box whose state the caller stores when the user agrees.
#pragma once

#include <ZRWidgets/MavrelMessageBox.h>

class GWFlattenDialog : public MavrelMessageBox {
  Q_OBJECT

 public:
  explicit GWFlattenDialog(QWidget* parent);
  // 0 for OK (the box's state then in dontWarnAgain()), 1 for Cancel or a closed box.
  int DoModal() override;
  bool dontWarnAgain() const { return mDontWarn; }

 private:
  bool mDontWarn = false;
};
