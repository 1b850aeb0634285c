// YSSwitchServiceDlg: asks the user for another storage service to publish to. The current
// service is never offered; run answers the chosen service type, 0 when cancelled.
#pragma once

#include "KLAppContext.h"

#include <ZRQtRemote/ZRRemoteTypes.h>

#include <QDialog>

class QComboBox;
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
  // The context is the publish controller's; the dialog lists its remote services.
  YSSwitchServiceDlg(const KLAppContext& context, QWidget* parent);
  ~YSSwitchServiceDlg() override;

  int32_t run(ZRRemoteServiceType current);
  void loadServices(ZRRemoteServiceType current);
  Ui_YSSwitchServiceDlg* ui() const { return mUi; }

 private:
  const KLAppContext mContext;
  Ui_YSSwitchServiceDlg* mUi;
};
