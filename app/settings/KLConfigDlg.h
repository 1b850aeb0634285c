// KLConfigDlg: the developers' configuration dialog ("Configuration"): one pane per bundle
// of the configuration model, a check box per boolean item and a combo box per integer
// item, the controls of all panes in one column. Edits change the model at once; OK also
// saves it. The mouse wheel over a combo box or spin box that does not have the focus
// scrolls the dialog instead of changing a value the user never clicked. Main thread.
#pragma once

#include <QDialog>

#include <stdint.h>

class MavrelPanes;
class ZRConfig;
class MavrelScrollArea;
class QDialogButtonBox;

class KLConfigDlg : public QDialog {
  Q_OBJECT

 public:
  // Over the configuration model `config`, which outlives the dialog.
  explicit KLConfigDlg(ZRConfig& config, QWidget* parent = nullptr);

  // Fills the panes, runs the dialog modally and saves the model on OK.
  void run();
  int32_t createPanes();
  MavrelPanes* panes() const { return mControlPanes; }
  QDialogButtonBox* buttonBox() const { return mButtonBox; }
  MavrelScrollArea* scrollArea() const { return mScrollArea; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  ZRConfig& mConfig;
  MavrelScrollArea* mScrollArea;
  MavrelPanes* mControlPanes;
  QDialogButtonBox* mButtonBox;
};
