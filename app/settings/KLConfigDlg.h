// KLConfigDlg: the developers' configuration dialog: one pane per bundle of the
// configuration model, a check box per boolean item and a combo box per integer item. Edits
// change the model at once; OK also saves it. Main thread.
#pragma once

#include <QDialog>

#include <stdint.h>

class MavrelPanes;
class MavrelScrollArea;
class QDialogButtonBox;

class KLConfigDlg : public QDialog {
  Q_OBJECT

 public:
  explicit KLConfigDlg(QWidget* parent = nullptr);

  // Fills the panes, runs the dialog modally and saves the model on OK.
  void run();
  int32_t createPanes();
  MavrelPanes* panes() const { return mControlPanes; }
  QDialogButtonBox* buttonBox() const { return mButtonBox; }

 private:
  MavrelScrollArea* mScrollArea;
  MavrelPanes* mControlPanes;
  QDialogButtonBox* mButtonBox;
};
