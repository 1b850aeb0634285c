// BRCloudSourceDialog: the box shown when a cloud-storage service's folder cannot be
// found: open the service's information page, locate the folder by hand, hide the
// service, or cancel. The sources model (KLSourcesModel::resolveCloudPath) runs it and
// stores a located folder. Main thread.
#pragma once

#include <ZRWidgets/MavrelMessageBox.h>

#include <QString>

class QPushButton;

class BRCloudSourceDialog : public MavrelMessageBox {
  Q_OBJECT

 public:
  BRCloudSourceDialog(const QString& serviceName, const QString& infoAddress, QWidget* parent);

  // Whether the box was closed by locating a folder.
  bool userChoice() const { return mLocated; }

  QString mLocatedFolder;  // empty until a folder is chosen

 public slots:
  // Opens the information page; only web addresses (http, https) are handed on.
  void onInstallCloudClicked();
  void onLocateCloudClicked();
  void onHideCloudClicked();

 private:
  QString mServiceName;
  QString mInfoAddress;
  QPushButton* mLocateButton = nullptr;
  QPushButton* mHideButton = nullptr;
  QPushButton* mCancelButton = nullptr;
  bool mLocated = false;
};
