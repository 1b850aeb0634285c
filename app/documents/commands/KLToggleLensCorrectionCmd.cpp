/*
 * Clears the cached pictures of the catalogue's photos on a worker while the main thread runs a
 * progress window. execute opens the window, starts the job, and sits in the progress loop; run
 * searches the catalogue, then removes each photo's path from every cache and from the preview
 * service. The two threads share mResult, which is read only after wait(), and the retained
 * services and caches, which must outlive the job.
 */
#include "KLToggleLensCorrectionCmd.h"

#include "KLErrorLog.h"

#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreSortParams.h>
#include <ZRQtPreview/ZRImageCache.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>

namespace {

// The window is updated for every hundredth photo: 250 photos give updates at 0, 100 and 200.
constexpr int32_t kStageEvery = 100;

QString translated(const char* text) { return QCoreApplication::translate("KLToggleLensCorrectionCmd", text); }

void logUnlessCancelled(int32_t code, const QString& what) {
  if (code != 0 && code != kUserCancelledErr) KLErrorLog::write(code, what);
}

}  // namespace

KLToggleLensCorrectionCmd::KLToggleLensCorrectionCmd(MavrelProgressMgr& progress, QWidget* dialogParent,
                                                     ZRExploreService* catalogue, ZRPreviewSvc* previews)
    : ZRQtJob(nullptr), mProgress(progress), mDialogParent(dialogParent), mCatalogue(catalogue), mPreviews(previews) {}

KLToggleLensCorrectionCmd::~KLToggleLensCorrectionCmd() {
  // The worker uses the caches and services, so it must have ended before their references are
  // given back.
  wait();
  setCaches({});
  if (mPreviews) mPreviews->Release();
  if (mCatalogue) mCatalogue->Release();
}

void KLToggleLensCorrectionCmd::setCaches(const QList<ZRImageCache*>& caches) {
  // The new references are taken before the old ones are dropped, so a cache present in both lists
  // cannot lose its last reference in between. An empty list simply releases everything. Not to be
  // called during a run, which walks mCaches.
  for (ZRImageCache* cache : caches)
    if (cache) cache->AddRef();
  for (ZRImageCache* cache : mCaches) cache->Release();
  mCaches.clear();
  for (ZRImageCache* cache : caches)
    if (cache) mCaches.append(cache);
}

int32_t KLToggleLensCorrectionCmd::execute() {
  mResult = 0;
  MavrelProgressMgr* progress = &mProgress;
  progress->beginProgress(mDialogParent, nullptr, kMavrelProgressTypeStages);
  progress->setTitle(translated("Updating Lens Correction"));
  progress->setCancelEnabled(false);
  // The window is set up before the worker starts, since the worker begins its stages on it at
  // once.
  start();
  progress->runProgress();
  progress->endProgress();
  wait();
  return mResult;
}

void KLToggleLensCorrectionCmd::run() {
  MavrelProgressMgr* progress = &mProgress;
  ZRExploreService* catalogue = mCatalogue;
  ZRPreviewSvc* previews = mPreviews;
  progress->beginStage(1, translated("Finding Photos"), 2);
  // Every photo of the catalogue, at any depth, as the folder view finds them when it
  // shows sub-folders; no further criterion narrows it, so no photo keeps a stale picture.
  ZRExploreSearchParams params;
  params.setRecursive(true);
  params.setType(kExploreItemTypePhoto);
  ZRExploreResultView* found = nullptr;
  // Without a catalogue `found` stays null and 1063 takes the same path as a failed search.
  int32_t result = catalogue ? catalogue->searchSync(params, ZRExploreSortParams(), found) : 1063;
  if (result != 0) {
    logUnlessCancelled(result, QStringLiteral("Lens correction: the catalogue could not be searched"));
  } else if (found) {
    const int32_t count = found->count();
    progress->beginStage(2, translated("Removing Cached Entries"), count);
    for (int32_t i = 0; i < count; ++i) {
      ZRExploreBaseItem* item = nullptr;
      const int32_t read = found->itemAtCopy(i, item);
      // An item that is null with code 0 is skipped silently, because the log helper ignores 0.
      if (read != 0 || item == nullptr) {
        logUnlessCancelled(read, QStringLiteral("Lens correction: a photo could not be read"));
      } else {
        const ZRQtPath path = item->path();
        for (ZRImageCache* cache : mCaches)
          logUnlessCancelled(cache->remove(path), QStringLiteral("Lens correction: a cached picture could not be removed"));
        if (previews)
          logUnlessCancelled(previews->removePreview(path), QStringLiteral("Lens correction: a preview could not be removed"));
        item->Release();
      }
      if (i % kStageEvery == 0) progress->updateStage(i);
    }
  }
  if (found) found->Release();
  // Only the search decides the result; failures on single photos are logged and do not reach the
  // caller.
  mResult = result;
  progress->endProgress();
}
