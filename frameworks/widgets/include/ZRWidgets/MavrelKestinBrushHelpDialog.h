// MavrelKestinBrushHelpDialog: the kit's help on the edge-aware (Kestin) brush: what it
// does, the same words the masking brushes' options bar gives its check box as a tool tip,
// and what its Threshold and Transition set. A kit message box with an OK button; run it
// with exec(). Main thread.
#pragma once

#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/ZRWidgetsExport.h>

class ZRWIDGETS_EXPORT MavrelKestinBrushHelpDialog : public MavrelMessageBox {
  Q_OBJECT

 public:
  explicit MavrelKestinBrushHelpDialog(QWidget* parent = nullptr);

  // The brush in one line: the options bar's tool tip and this dialog's heading.
  static QString summary();
};
