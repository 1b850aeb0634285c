// YSPruneJob: removes the folders of the publish folder on the remote drive that have
// become empty, deepest first; the publish folder itself stays. Run on the publish job's
// thread. Folders deeper than kMaxDepth below the publish folder are left alone.
#pragma once

#include <ZRCore/CBaseTask.h>

#include <QString>

class ZRRemoteDrive;

class YSPruneJob : public CBaseTask {
 public:
  static constexpr int kMaxDepth = 64;

  // The drive is borrowed from the creating job and must outlive the run.
  YSPruneJob(ZRRemoteDrive* drive, const QString& rootFolderId);
  int32_t Run() override;
  void TaskComplete() override {}
  // The folder's id when it was removed, else empty.
  QString pruneFolder(const QString& folderId, int depth = 0);

 private:
  ZRRemoteDrive* mDrive;
  QString mRootFolderId;
};
