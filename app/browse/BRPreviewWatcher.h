// BRPreviewWatcher: follows the folders the browse view shows. For each file the folder
// watcher reports it drops or invalidates the file's previews (preview service and the
// browse disk caches), reads a changed file's metadata again, and when files or folders
// came or went brings the catalogue's listing of the folder up to date (the catalogue
// follows only the folders it catalogues, and the grid lists what the catalogue holds) and
// runs the owner's callback once, the delay after the last such change.
//
// Threads: watchPath, unwatchPaths, pause and resume on the main thread; reports arrive on
// the folder watcher's thread and touch only the controller's thread-safe cache removal
// and the services; the delay timer is started on the main thread (queued signal).
#pragma once

#include "BRPreviewServices.h"

#include <ZRQtExplore/ZRExploreDSWatcher.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QMutex>
#include <QObject>
#include <QTimer>

#include <functional>

class BRController;
class ZRExploreService;

class BRPreviewWatcher : public QObject, public IZRExploreDSWatcherObserver {
  Q_OBJECT

 public:
  // The watcher keeps the catalogue `services` answer now and asks them for the previews at
  // each report; `controller` may be null.
  BRPreviewWatcher(const BRPreviewServices& services, BRController* controller, int delayMilliseconds,
                   std::function<void()> callback);
  ~BRPreviewWatcher() override;

  // 0 when the folder watcher took the path, 1003 otherwise; either way the path counts
  // as watched until unwatchPaths.
  int32_t watchPath(const ZRQtPath& path);
  int32_t unwatchPaths();
  QList<ZRQtPath> watchedPaths() const;
  int32_t pause();
  int32_t resume();
  const QTimer& delayTimer() const { return mTimer; }

  void dataSourceChanged(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) override;
  void dataSourceNeedsRescan(const ZRQtPath& folder) override;

 signals:
  void folderChangedSignal();

 public slots:
  void folderChangedStartDelaySlot();

 private:
  // Explores the folder itself, not its sub-folders, as opening it did; with `removeMissing`
  // what is no longer on disk leaves the listing.
  void relist(const ZRQtPath& folder, bool removeMissing);

  KLServiceAsk<ZRPreviewSvc*> mPreviews;  // null while the previews are stopped
  BRController* mController;  // borrowed
  std::function<void()> mCallback;
  QList<ZRQtPath> mPaths;
  mutable QMutex mPathLock;
  QTimer mTimer;
  ZRExploreService* mCatalogue = nullptr;  // one reference
};
