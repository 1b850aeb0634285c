// BRPrepareFolderRename: made around the completion of a folder rename, before the
// catalogue learns of it. It remembers where the browse view is; when it goes, once told
// the folder's old and new paths, the browse view follows the folder to its new name (the
// location itself, or a location inside the renamed folder). Without a controller, a
// location or either path it does nothing. Main thread.
#pragma once

#include <ZRQtBase/ZRQtPath.h>

#include <QPointer>

class BRController;

class BRPrepareFolderRename {
 public:
  explicit BRPrepareFolderRename(BRController* controller);
  ~BRPrepareFolderRename();
  BRPrepareFolderRename(const BRPrepareFolderRename&) = delete;
  BRPrepareFolderRename& operator=(const BRPrepareFolderRename&) = delete;

  void setPaths(const ZRQtPath& oldPath, const ZRQtPath& newPath);
  const ZRQtPath& locationPath() const { return mLocationPath; }

 private:
  QPointer<BRController> mController;
  ZRQtPath mLocationPath;
  ZRQtPath mOldPath;
  ZRQtPath mNewPath;
};
