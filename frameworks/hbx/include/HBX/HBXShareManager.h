// HBXShareManager: the process's share services and the outcome of a share. The system's
// services come from the desktop; this platform has no share service of its own, so that
// list is empty. The custom services are the ones the application or a test adds.
//
// A service reports through reportSuccess (the files were shared), reportPicked (the user
// chose a destination that takes over) or reportFailure; the manager announces it with
// shareServiceSuccess, shareServicePicked or shareServiceFailure on the main thread, after
// the call that reported it has returned. showMessage tells the user something about a
// share, also from any thread.
//
// Threads: the service lists belong to the main thread (the Share menu, the share). The
// report operations and showMessage may be called from any thread.
#pragma once

#include <HBX/HBXExport.h>

#include <QList>
#include <QObject>
#include <QString>

class HBXShareService;

class HBX_EXPORT HBXShareManager : public QObject {
  Q_OBJECT

 public:
  static HBXShareManager* sharedInstance();

  // Lent; valid while the service is offered.
  QList<HBXShareService*> getSystemServices() const;
  QList<HBXShareService*> getCustomServices() const;
  bool hasServices() const;
  // +1: the offered service of that name (system services first), or null.
  HBXShareService* allocServiceByName(const QString& name) const;

  // Offers a service (retained) after the others; a service already offered, or one whose
  // name another service has, is not added (false).
  bool addCustomService(HBXShareService* service);
  // Stops offering the service (its reference released); false when it was not offered.
  bool removeCustomService(HBXShareService* service);

  void reportSuccess();
  void reportPicked();
  void reportFailure(const QString& message);
  // A warning box over the active window, with no title and the text as it is.
  void showMessage(const QString& text);

 signals:
  void shareServiceSuccess();
  void shareServicePicked();
  void shareServiceFailure(QString message);
  // The offered services changed.
  void servicesChanged();

 private:
  HBXShareManager();
  ~HBXShareManager() override;

  QList<HBXShareService*> mCustomServices;  // retained; main thread
};
