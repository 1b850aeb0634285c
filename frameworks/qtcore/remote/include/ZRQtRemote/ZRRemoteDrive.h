// ZRRemoteDrive: the files of one account of a storage service, addressed by ids. Each
// operation fills a ZRRemoteDriveResult and returns whether it succeeded; "root" names the
// drive's top folder. A drive is used by one thread at a time.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRQtRemote/ZRQtRemoteExport.h>
#include <ZRQtBase/ZRQtLog.h>
#include <ZRQtRemote/ZRRemoteTypes.h>

#include <QString>
#include <QStringList>

class QIODevice;
class ZRAuthorize;

class ZRQTREMOTE_EXPORT ZRRemoteDrive : public CBaseCore {
 public:
  static const char* const kRootId;  // "root"

  ZRRemoteDrive();
  ~ZRRemoteDrive() override;

  // Retains the authorization and releases the previous one.
  void setAuth(ZRAuthorize* authorization);
  ZRAuthorize* auth() const { return mAuth; }  // borrowed
  bool pathAddressing() const { return mPathAddressing; }
  void setPathAddressing(bool on) { mPathAddressing = on; }
  bool immediateDelete() const { return mImmediateDelete; }
  void setImmediateDelete(bool on) { mImmediateDelete = on; }
  const ZRQtLog::LogParams& logParams() const { return mLogParams; }
  void setLogParams(const ZRQtLog::LogParams& params) { mLogParams = params; }

  virtual bool findFolder(const QString& parentId, const QString& name, ZRRemoteDriveResult& result) = 0;
  virtual bool createFolder(const QString& parentId, const QString& name, ZRRemoteDriveResult& result) = 0;
  // Replaces the file of `fileId` when it names one, else adds a file called `name`.
  virtual bool uploadFile(const QString& folderId, const QString& fileId, const QString& name, QIODevice& data,
                          ZRRemoteDriveResult& result) = 0;
  virtual bool renameFile(const QString& fileId, const QString& newName, QString& newId, ZRRemoteDriveResult& result) = 0;
  virtual bool deleteItems(const QStringList& ids, ZRRemoteDriveResult& result) = 0;
  // Mode: kZRRemoteListFolders, kZRRemoteListChildren or both.
  virtual bool listFolder(const QString& folderId, int32_t mode, ZRRemoteDriveResult& result) = 0;

 private:
  ZRAuthorize* mAuth = nullptr;  // retained
  bool mPathAddressing = false;
  bool mImmediateDelete = true;
  ZRQtLog::LogParams mLogParams;
};
