// ZRCoreDeleteStyleDialog: lets the user pick one of a pane's user styles to delete. The
// list starts on a header entry that cannot be chosen; Delete is offered once a style is
// picked. Factory styles are not offered. The pane deletes the style afterwards. Main
// thread.
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QDialogButtonBox;
class QLabel;
class QVBoxLayout;
class ZRCoreStackPane;

class Ui_ZRCoreDeleteStyleDialog {
 public:
  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);

  QVBoxLayout* verticalLayout = nullptr;
  QComboBox* mStylesComboBox = nullptr;
  QLabel* mLabel = nullptr;
  QDialogButtonBox* mButtonBox = nullptr;
};

class ZRCoreDeleteStyleDialog : public QDialog {
  Q_OBJECT

 public:
  ZRCoreDeleteStyleDialog(QWidget* parent, ZRCoreStackPane* pane);
  ~ZRCoreDeleteStyleDialog() override;

  // The uuid of the style chosen, once accepted; empty before.
  const QString& presetStyleID() const { return mPresetStyleID; }
  Ui_ZRCoreDeleteStyleDialog* ui() const { return mUi; }
  // Runs the dialog, or lets a test's alert answerer choose: the index of the entry to
  // delete (1 the first style), or -1 to cancel.
  int exec() override;

 public slots:
  void onIndexChanged(int index);
  void onAccepted();
  void onRejected();

 private:
  Ui_ZRCoreDeleteStyleDialog* mUi;
  ZRCoreStackPane* mPane;
  QString mPresetStyleID;
};
