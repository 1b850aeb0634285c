// Values shared by the remote storage services: the service types, what a drive
// operation reports, and the settings the services read.
#pragma once

#include <ZRQtRemote/ZRQtRemoteExport.h>

#include <QString>
#include <QStringList>

#include <stdint.h>

// The storage services. 1 and 2 are the two hosted drives the publish feature knows; they
// are listed but answer "not available" here. 3 is a folder of the local disk.
typedef int32_t ZRRemoteServiceType;
enum : int32_t {
  kZRRemoteServiceNone = 0,
  kZRRemoteServiceGoogleDrive = 1,
  kZRRemoteServiceDropbox = 2,
  kZRRemoteServiceLocalFolder = 3,
};

// Listing modes of ZRRemoteDrive::listFolder: bit 2 asks for the sub-folder ids, bit 4 for
// the ids of every child (folders included).
enum : int32_t {
  kZRRemoteListFolders = 2,
  kZRRemoteListChildren = 4,
  kZRRemoteListBoth = 6,
};

struct ZRQTREMOTE_EXPORT ZRRemoteDriveFileInfo {
  QString id;
  QString name;
  bool isFolder = false;
};

// What one drive operation reports: the item it found or made, a status (0 or the
// failure's code), an error number (0 when the drive itself answered), a short text, and
// for listings the sub-folder ids and the child ids.
struct ZRQTREMOTE_EXPORT ZRRemoteDriveResult {
  ZRRemoteDriveFileInfo fileInfo;
  int32_t status = 0;
  int32_t errorNumber = 0;
  QString errorText;
  QStringList folderIds;
  QStringList childIds;
};

// Settings of the services. Every value is empty until the user or the developer sets it,
// and a service whose values are empty stays unauthorised: nothing is built in.
struct ZRQTREMOTE_EXPORT ZRRemoteSettings {
  QString localDriveRoot;       // the folder the local drive keeps its files in
  QString googleClientId;       // sign-in credentials of service 1
  QString googleClientSecret;
  QString dropboxClientId;      // sign-in credentials of service 2
  QString dropboxClientSecret;
};
