// YSDeleteJob: the delete of one file on the user's remote drive, run on the delete
// queue; pending jobs are also records of the publish store ("file_id",
// "authentication_id"), so deletes left at shut-down run at the next start.
#pragma once

#include <ZRCore/CBaseTask.h>

#include <QJsonObject>
#include <QString>

#include <atomic>

class YSDeleteMgr;

class YSDeleteJob : public CBaseTask {
 public:
  static const QString kFieldFileId;  // "file_id"
  static const QString kFieldAuthId;  // "authentication_id"

  YSDeleteJob();
  ~YSDeleteJob() override;

  void save(QJsonObject& json) const;
  void load(const QJsonObject& json);
  int32_t Run() override;
  void TaskComplete() override;

  QString mFileId;
  QString mAuthorizationId;
  std::atomic<bool> mSucceeded{false};
  // Whether the last run reached the drive (a run skipped while suspended did not).
  std::atomic<bool> mAttempted{false};

 private:
  friend class YSDeleteMgr;
  YSDeleteMgr* mManager = nullptr;  // the manager that registered the job (borrowed)
  bool mQueued = false;             // guarded by the manager's mutex
};
