// KLShareJob: one share request: collects the pictures to share (the main window fills it
// from what the user is looking at), renders them one at a time as JPEG files on the
// process's "KLShareJob" task queue behind the shared progress window, waits for all of
// them in its own run on a pool worker, then announces through the signal hub that the images are ready
// (imagesReady, which reaches the main window on the main thread) and tells the user which
// photos could not be shared.
//
// Deleting the job deletes its JPEG files and lets go of the service, the sources and the
// progress. It waits for the job's run first: delete a job on the main thread only once
// it is done (or was never started), since its tasks wait for the main thread while they
// make an open document's or a module's picture. The main window keeps to that: one share
// at a time, its job deleted after the outcome or at the next share.
//
// Threads: the main thread makes the job, adds the sources and starts it, and reads the
// URLs after imagesReady. The tasks run on the pool. The counter mutex guards the running
// and finished counts and is the done condition's mutex; the list mutex guards the failed
// sources and the names given out. Neither is held while calling out.
#pragma once

#include "KLDocServices.h"

#include <ZRCore/CBaseProgress.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <ZRQtBase/ZRQtJob.h>
#include <QUrl>
#include <QWaitCondition>

#include <atomic>

class CBaseTaskQueue;
class HBXShareManager;
class HBXPluginInterface;
class HBXShareService;
class KLDoc;
class KLShareImage;

class KLShareJob : public ZRQtJob {
 public:
  // The pictures that fail are told of through `shares` (borrowed, outlives the job);
  // The job keeps the documents' services of `context`: the progress window and the hub
  // it reports through are theirs, and so are the documents its pictures are made in.
  KLShareJob(const KLAppContext& context, HBXShareManager* shares);
  const KLDocServices& docServices() const { return mServices; }
  ~KLShareJob() override;

  void addImageSource(HBXPluginInterface* module);
  void addImageSource(KLDoc* doc);
  void addImageSource(const ZRQtPath& path);
  int countImages() const { return static_cast<int>(mTasks.size()); }

  // Keeps the service (retained, the one held before released) and processes the images.
  void startShare(HBXShareService* service);
  // Lets the main window fill the job; with pictures to render, begins the shared progress
  // (cancelling off: a share cannot be stopped halfway) and starts the run.
  void processImages();
  // The tasks' JPEG URLs in task order, an empty URL for a picture that was not written;
  // empty until every task has finished.
  QList<QUrl> getImagesToShare() const;
  bool isDone() const { return mDone.load(); }
  HBXShareService* service() const { return mService; }
  // Whether this job began the shared progress (and so may end it).
  bool progressBegun() const { return mProgressBegun; }

  // From the tasks (any thread).
  void taskComplete();
  void addErrorImagePath(const ZRQtPath& path);
  QList<ZRQtPath> errorImagePaths() const;
  // The job's progress (lent): documents report to it; it forwards to the shared progress.
  __ZRProgress* progressRef() const { return mProgress; }
  // A file name in the share folder for a picture named `base`, unique within the job and
  // free in the folder: "base.jpg", "base 1.jpg", ...
  QString reserveImageName(const QString& base);

  KLShareImage* pageToHoldNewImage();

  // The message that lists the photos that could not be shared; empty for none.
  static QString errorMessage(const QList<ZRQtPath>& failed);

 protected:
  void run() override;

 private:
  const KLDocServices mServices;
  static CBaseTaskQueue* taskQueue();
  static int32_t progressCB(__ZRProgress* progress, ZRProgressCmdType command);
  int32_t progress(ZRProgressCmdType command);

  HBXShareManager* mShares;     // borrowed
  QList<KLShareImage*> mTasks;  // one reference each; main thread, fixed once the run starts
  HBXShareService* mService = nullptr;  // retained
  __ZRProgress* mProgress = nullptr;     // owned
  bool mProgressBegun = false;           // main thread
  std::atomic<bool> mDone{false};
  std::atomic<int> mTasksPublished{0};  // counts finished tasks; orders their writes before their readers

  mutable QMutex mCounterMutex;
  QWaitCondition mTaskFinished;  // with mCounterMutex: a task finished
  int mRunning = 0;              // guarded by mCounterMutex
  int mFinished = 0;             // guarded by mCounterMutex

  mutable QMutex mListMutex;
  QList<ZRQtPath> mErrorPaths;  // guarded by mListMutex
  QSet<QString> mNamesTaken;    // guarded by mListMutex
};
