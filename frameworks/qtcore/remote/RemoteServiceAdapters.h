// The authorization records of the services: the local folder's test sign-in, and the
// record of a service that is listed but not available on this system.
#pragma once

#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtRemote/ZRRemoteDrive.h>

// Authorised whenever the local drive has a root folder in the settings that is a real
// folder (not a link); each sign-in gives a new in-memory session token.
class LocalFolderAuthorize : public ZRAuthorize {
 public:
  LocalFolderAuthorize();
  bool isAuthorized() const override;
  bool authorize() override;
};

class UnavailableAuthorize : public ZRAuthorize {
 public:
  explicit UnavailableAuthorize(ZRRemoteServiceType type);
  bool authorize() override;
};

class UnavailableDrive : public ZRRemoteDrive {
 public:
  bool findFolder(const QString&, const QString&, ZRRemoteDriveResult& result) override;
  bool createFolder(const QString&, const QString&, ZRRemoteDriveResult& result) override;
  bool uploadFile(const QString&, const QString&, const QString&, QIODevice&, ZRRemoteDriveResult& result) override;
  bool renameFile(const QString&, const QString&, QString&, ZRRemoteDriveResult& result) override;
  bool deleteItems(const QStringList&, ZRRemoteDriveResult& result) override;
  bool listFolder(const QString&, int32_t, ZRRemoteDriveResult& result) override;

 private:
  static bool refuse(ZRRemoteDriveResult& result);
};

// The local root folder of the settings when it is usable: an existing folder reached
// without a symbolic link as its last component; else empty.
QString localDriveRoot();
