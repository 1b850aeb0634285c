// YSDeleteMgr: runs the deletes of remote files on a queue of its own ("YSDeleteJob", one
// at a time). Every pending delete is a record of the publish store, so deletes left at
// shut-down are queued again at the next start; a failed delete waits for the next resume
// or start.
//
// Suspending only signals: running and waiting deletes are asked to stop and the call
// returns, so the main thread never waits for a slow remote delete. The suspend count and
// the pending jobs share one lock, which is never held across a call to the network, and
// no file id is queued twice.
#pragma once

#include "KLServiceAsk.h"

#include <QString>
#include <QStringList>

#include <map>
#include <mutex>
#include <vector>

class CBaseTaskQueue;
class YSDatabase;
class YSDeleteJob;
class ZRRemoteDrive;
class ZRRemoteServiceMgr;

class YSDeleteMgr {
 public:
  // The process's, owned by the application's services (KLAppServices), made on first use.
  static YSDeleteMgr* sharedInstance();

  // The drives of the deletes are made by the remote services `remoteServices` answers.
  explicit YSDeleteMgr(KLServiceAsk<ZRRemoteServiceMgr&> remoteServices);
  YSDeleteMgr(const YSDeleteMgr&) = delete;
  YSDeleteMgr& operator=(const YSDeleteMgr&) = delete;
  virtual ~YSDeleteMgr();

  // Retains the store, starts the queue and queues every stored delete. 0 or the queue's
  // failure code.
  int32_t initialize(YSDatabase* store);
  // Stores one delete per file id and, once stored, queues them. 0 or the store's code.
  int32_t addJobs(const QStringList& fileIds, const QString& authorizationId);
  // An authorised drive for the account (one reference, the caller's): 0, or -1.
  int32_t authorizedServiceWithID(const QString& authorizationId, ZRRemoteDrive*& drive);
  void jobComplete(YSDeleteJob* job);
  // Stops the queue and waits for the running delete; not for the main thread while a
  // delete may hang (abort the HTTP requests first). Pending deletes stay stored.
  void shutdown();
  void suspend();
  void resume();
  // Forgets the pending job of a file id; its record and any queued run stay.
  void remove(const QString& fileId);

  // The pending jobs that are not in the queue, each reset, one reference each.
  std::vector<YSDeleteJob*> GetJobsForResumeCopy();
  QStringList pendingFileIds() const;
  // Pending jobs that wait for a resume or a start (not in the queue).
  QStringList idleFileIds() const;
  bool isSuspended() const;

 private:
  // With the mutex held: registers the jobs not pending yet and pushes them unless
  // suspended.
  void addJobsLocked(const std::vector<YSDeleteJob*>& jobs);
  void pushLocked(const std::vector<YSDeleteJob*>& jobs);

  const KLServiceAsk<ZRRemoteServiceMgr&> mRemoteServices;
  mutable std::mutex mMutex;  // guards every member below
  YSDatabase* mStore = nullptr;       // retained
  CBaseTaskQueue* mQueue = nullptr;   // retained
  std::map<QString, YSDeleteJob*> mPending;     // retained
  std::map<QString, ZRRemoteDrive*> mDrives;    // retained
  int mSuspendCount = 0;
  bool mShutdown = false;
};
