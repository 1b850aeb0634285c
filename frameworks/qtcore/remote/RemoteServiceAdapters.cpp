/*
 * Works out the local drive's root from the settings, and supplies one sign-in that depends on
 * that root and one service whose sign-in and drive calls all fail. The root is looked up on the
 * disk afresh at each call and never cached here, so a folder that is removed or replaced by a
 * link ends the authorisation at the next check, even while a session token is still set.
 */
#include "RemoteServiceAdapters.h"

#include <ZRQtRemote/ZRRemoteServiceMgr.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include <sys/stat.h>

QString localDriveRoot() {
  const QString root = ZRRemoteServiceMgr::sharedInstance()->settings().localDriveRoot;
  if (root.isEmpty() || !QDir::isAbsolutePath(root)) return QString();
  // Cleaning drops a trailing slash, which matters to lstat: "/data/link/" would be followed to
  // its target, while "/data/link" is seen as a link and refused.
  const QString clean = QDir::cleanPath(root);
  struct stat info;
  if (::lstat(QFile::encodeName(clean).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) return QString();
  return clean;
}

LocalFolderAuthorize::LocalFolderAuthorize() : ZRAuthorize(kZRRemoteServiceLocalFolder) {}

bool LocalFolderAuthorize::isAuthorized() const { return ZRAuthorize::isAuthorized() && !localDriveRoot().isEmpty(); }

bool LocalFolderAuthorize::authorize() {
  if (localDriveRoot().isEmpty()) {
    setSessionToken(QString());
    return false;
  }
  // A token that is already set is kept, so calling this again within a session does not change
  // it.
  if (sessionToken().isEmpty()) setSessionToken(QUuid::createUuid().toString(QUuid::WithoutBraces));
  return true;
}

UnavailableAuthorize::UnavailableAuthorize(ZRRemoteServiceType type) : ZRAuthorize(type) {}

bool UnavailableAuthorize::authorize() { return false; }

bool UnavailableDrive::refuse(ZRRemoteDriveResult& result) {
  result.status = 1025;
  result.errorNumber = 1025;
  result.errorText = QStringLiteral("not available");
  return false;
}

bool UnavailableDrive::findFolder(const QString&, const QString&, ZRRemoteDriveResult& result) { return refuse(result); }
bool UnavailableDrive::createFolder(const QString&, const QString&, ZRRemoteDriveResult& result) { return refuse(result); }
bool UnavailableDrive::uploadFile(const QString&, const QString&, const QString&, QIODevice&, ZRRemoteDriveResult& result) {
  return refuse(result);
}
bool UnavailableDrive::renameFile(const QString&, const QString&, QString&, ZRRemoteDriveResult& result) { return refuse(result); }
bool UnavailableDrive::deleteItems(const QStringList&, ZRRemoteDriveResult& result) { return refuse(result); }
bool UnavailableDrive::listFolder(const QString&, int32_t, ZRRemoteDriveResult& result) { return refuse(result); }
