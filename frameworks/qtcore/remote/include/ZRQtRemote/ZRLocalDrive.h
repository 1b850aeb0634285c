// ZRLocalDrive: the drive of the local-folder service. Its files live under one root
// folder taken from the settings; an id is a UUID made from the item's path below the
// root, so every drive object over the same root knows the same ids. Names are single
// path components, ids resolve only to items under the root, and symbolic links are never
// followed: a link is an ordinary child that is neither listed as a folder nor entered.
//
// Faults can be injected process-wide (tests): an offline drive fails every operation, a
// count of failures can be set per operation, and deletes can be held until released.
#pragma once

#include <ZRQtRemote/ZRQtRemoteExport.h>
#include <ZRQtRemote/ZRRemoteDrive.h>

#include <QString>
#include <QStringList>

class ZRQTREMOTE_EXPORT ZRLocalDrive : public ZRRemoteDrive {
 public:
  // Folders deeper than this below the root are not looked into when an id is resolved.
  static constexpr int kMaxDepth = 64;

  enum Operation : int32_t { kFind = 0, kCreate, kUpload, kRename, kDelete, kList, kOperationCount };

  ZRLocalDrive();
  ~ZRLocalDrive() override;

  bool findFolder(const QString& parentId, const QString& name, ZRRemoteDriveResult& result) override;
  bool createFolder(const QString& parentId, const QString& name, ZRRemoteDriveResult& result) override;
  bool uploadFile(const QString& folderId, const QString& fileId, const QString& name, QIODevice& data,
                  ZRRemoteDriveResult& result) override;
  bool renameFile(const QString& fileId, const QString& newName, QString& newId, ZRRemoteDriveResult& result) override;
  bool deleteItems(const QStringList& ids, ZRRemoteDriveResult& result) override;
  bool listFolder(const QString& folderId, int32_t mode, ZRRemoteDriveResult& result) override;

  // The id of an item at `relativePath` below the root ("" is the root, "root").
  static QString idForRelativePath(const QString& relativePath);
  // The absolute path an id names under this drive's root, or empty when it names none.
  QString pathForId(const QString& id) const;

  // ---- Injected faults (process-wide) --------------------------------------------------
  static void setOffline(bool offline);
  static void failNext(Operation operation, int count);
  // While held, deleteItems waits (its thread blocks) until releaseDeletes: a stalled
  // remote delete.
  static void holdDeletes();
  static void releaseDeletes();
  // How many deletes are waiting in holdDeletes now.
  static int heldDeleteCount();
  // The ids of every successful deleteItems call, in call order; cleared by clearFaults.
  static QStringList deletedIds();
  static void clearFaults();

 private:
  bool begin(Operation operation, ZRRemoteDriveResult& result, QString& root);
};
