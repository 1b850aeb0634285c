// KLToggleLensCorrectionCmd: throws away every cached picture of the catalogue's photos, so
// that they are made again with the changed lens-correction setting: from the disk caches
// it is given (the browse module's two) and from the preview service, behind the progress
// window. The caller empties the thumbnails the module shows and stores the setting itself.
//
// Results are truthful: a search that fails answers its code (the thumbnail cache is
// cleared all the same); one photo that cannot be read or removed is logged and the
// others follow.
//
// Threads: toggle and execute on the main thread; run() as a job on a pool worker, which
// calls the services and the caches (thread-safe); the main thread waits in the progress
// loop and joins it before reading the result.
#pragma once

#include <QList>
#include <ZRQtBase/ZRQtJob.h>

#include <stdint.h>

class MavrelProgressMgr;
class QWidget;
class ZRExploreService;
class ZRImageCache;
class ZRPreviewSvc;

class KLToggleLensCorrectionCmd : public ZRQtJob {
 public:
  // The run shows `progress` over `dialogParent` (both outlive the command), searches
  // `catalogue` and clears `previews`; each of the two with one reference the command takes
  // over, or null when that service is not running (without a catalogue nothing is removed
  // and the run answers 1063).
  KLToggleLensCorrectionCmd(MavrelProgressMgr& progress, QWidget* dialogParent, ZRExploreService* catalogue,
                            ZRPreviewSvc* previews);
  KLToggleLensCorrectionCmd(const KLToggleLensCorrectionCmd&) = delete;
  KLToggleLensCorrectionCmd& operator=(const KLToggleLensCorrectionCmd&) = delete;
  ~KLToggleLensCorrectionCmd() override;

  int32_t execute();
  // The disk caches to clean (each retained; null entries are left out).
  void setCaches(const QList<ZRImageCache*>& caches);

 protected:
  void run() override;

 private:
  int32_t mResult = 0;            // written by the run, read after it ended
  QList<ZRImageCache*> mCaches;   // one reference each
  MavrelProgressMgr& mProgress;
  QWidget* mDialogParent;         // not owned; may be null
  ZRExploreService* mCatalogue;   // one reference, or null
  ZRPreviewSvc* mPreviews;        // one reference, or null
};
