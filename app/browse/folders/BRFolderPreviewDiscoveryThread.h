// BRFolderPreviewDiscoveryThread: finds a photo for folders in the grid that have none: it
// looks into each folder on disk through the catalogue's explore, takes the first photo
// of a supported type, records it as the folder's preview in the catalogue and as its
// representative in the browse model, and hands it to a callback that queues its preview.
//
// One per process, made on first use; the browse controller initialises it at start-up
// and shuts it down before it goes (the thread uses the controller's model). Threads:
// discover, cancel, queue and shutdown on the main thread, the passes on the thread. The
// key list has its lock; the pending and stop flags are set and read under the wait lock,
// which the wake is given under; the cancel flag is atomic.
#pragma once

#include <ZRQtExplore/ZRExploreKey.h>

#include <QList>
#include <QMutex>
#include <ZRQtBase/ZRQtJob.h>
#include <QWaitCondition>

#include <atomic>
#include <functional>

class BRController;
class ZRExploreBaseItem;

class BRFolderPreviewDiscoveryThread : public ZRQtJob {
 public:
  typedef std::function<int32_t(ZRExploreBaseItem*)> Callback;

  static BRFolderPreviewDiscoveryThread* sharedInstance();
  static int32_t initialize(BRController* controller, const Callback& callback);
  // Stops a pass in progress at its next folder, stops the thread and waits for it; the
  // instance goes. Nothing without an instance.
  static int32_t shutdown();
  // Shuts the thread down when it works for this controller (it holds its model).
  static int32_t shutdownFor(BRController* controller);

  // Stops the pass in progress and queues the keys; 1026 (logged) before initialize.
  int32_t discover(const QList<ZRExploreKey>& keys);
  int32_t cancel();
  int32_t queue(const QList<ZRExploreKey>& keys);
  // One pass over the keys: the last failure, or 0.
  int32_t process(const QList<ZRExploreKey>& keys);
  // Tests: each pass's keys as handled (the folders it looked into).
  void setFolderObserver(std::function<void(const ZRExploreKey&)> observer) { mObserver = std::move(observer); }

 protected:
  void run() override;

 private:
  BRFolderPreviewDiscoveryThread();
  ~BRFolderPreviewDiscoveryThread() override;
  // The folder's photo, or 0 with nothing found; the first failure otherwise.
  int32_t discoverFolder(const ZRExploreKey& folderKey);

  BRController* mController = nullptr;  // borrowed
  std::atomic<bool> mCancel{false};
  QWaitCondition mWake;
  QMutex mWaitLock;
  bool mStop = false;     // under mWaitLock
  bool mPending = false;  // under mWaitLock
  QList<ZRExploreKey> mKeys;
  QMutex mListLock;
  Callback mCallback;
  std::function<void(const ZRExploreKey&)> mObserver;
};
