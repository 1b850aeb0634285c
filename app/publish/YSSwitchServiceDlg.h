// YSSwitchServiceDlg: asks the user for another storage service to publish to. The current
// service is never offered; run answers the chosen service type, 0 when cancelled.
#pragma once


#include <ZRQtRemote/ZRRemoteTypes.h>

#include <QDialog>

class QComboBox;
class ZRRemoteServiceMgr;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

class Ui_YSSwitchServiceDlg {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  QLabel* label = nullptr;
  QWidget* widget_2 = nullptr;
  QHBoxLayout* horizontalLayout_2 = nullptr;
  QComboBox* comboService = nullptr;
  QWidget* widget = nullptr;
  QHBoxLayout* horizontalLayout = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnChange = nullptr;

  void setupUi(QDialog* dialog);
  void retranslateUi(QDialog* dialog);
};

class YSSwitchServiceDlg : public QDialog {
  Q_OBJECT

 public:
  // The dialog lists the storage services of `services` (the publish controller's).
  YSSwitchServiceDlg(ZRRemoteServiceMgr& services, QWidget* parent);
  ~YSSwitchServiceDlg() override;

  int32_t run(ZRRemoteServiceType current);
  void loadServices(ZRRemoteServiceType current);
  Ui_YSSwitchServiceDlg* ui() const { return mUi; }

 private:
  ZRRemoteServiceMgr& mServices;
  Ui_YSSwitchServiceDlg* mUi;
};
