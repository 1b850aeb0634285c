// ZRRemoteService: one storage service the manager offers, with its type and display
// name; it makes the service's authorization records and drives.
#pragma once

#include <ZRQtRemote/ZRQtRemoteExport.h>
#include <ZRQtRemote/ZRRemoteTypes.h>

#include <QString>

class ZRAuthorize;
class ZRRemoteDrive;

class ZRQTREMOTE_EXPORT ZRRemoteService {
 public:
  ZRRemoteService(ZRRemoteServiceType type, const QString& name, bool available);
  ZRRemoteService(const ZRRemoteService&) = delete;
  ZRRemoteService& operator=(const ZRRemoteService&) = delete;
  virtual ~ZRRemoteService();

  ZRRemoteServiceType type() const { return mType; }
  QString name() const { return mName; }
  // False for the services that are listed but cannot be used on this system.
  bool isAvailable() const { return mAvailable; }

  // New objects, one reference each, the caller's. A service that is not available gives
  // records that never authorise and drives whose operations answer "not available".
  ZRAuthorize* createAuthorization() const;
  ZRRemoteDrive* createDrive() const;

 private:
  const ZRRemoteServiceType mType;
  const QString mName;
  const bool mAvailable;
};
