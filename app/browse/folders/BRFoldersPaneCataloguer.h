// BRFoldersPaneCataloguer: catalogues the folders that have just become catalogued folders,
// in the background, one after the other (ZRExploreService::catalogFolderSync, whole trees),
// and then has the catalogue follow them on disk, so their photos become searchable and
// files that other programs put there appear. The catalogue's progress messages drive the
// cataloguing badges of the folders tree meanwhile; no window is shown.
//
// Threads: queue() and stop() on the owner's thread; the work as its job on a pool worker.
// mMutex guards the queue and the stop flag. stop() cancels the running catalogue through
// its progress record and waits for the job; the owner calls it before it goes, and before
// the catalogue service is shut down.
#pragma once

#include "KLServiceAsk.h"

#include <ZRQtBase/ZRQtPath.h>

#include <QList>
#include <QMutex>
#include <ZRQtBase/ZRQtJob.h>

class CBaseProgress;

class BRFoldersPaneCataloguer : public ZRQtJob {
 public:
  // `catalogue` answers the catalogue with a reference added for the thread (null while
  // stopped: the folder is skipped).
  explicit BRFoldersPaneCataloguer(KLServiceAsk<ZRExploreService*> catalogue);
  ~BRFoldersPaneCataloguer() override;

  void queue(const ZRQtPath& folder);
  void stop();
  // Whether folders are queued or being catalogued.
  bool busy() const;

 protected:
  void run() override;

 private:
  mutable QMutex mMutex;  // guards the three below
  QList<ZRQtPath> mQueue;
  bool mStopping = false;
  bool mWorking = false;
  const KLServiceAsk<ZRExploreService*> mCatalogue;
  CBaseProgress* mProgress;  // one reference; its cancel flag ends a running catalogue
};
