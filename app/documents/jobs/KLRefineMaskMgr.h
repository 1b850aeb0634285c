// KLRefineMaskMgr: refines a mask against its trimap, tile by tile on the "RefineMaskMgr"
// queue (one worker per processor), and returns when every tile is done, either behind the
// modal progress window or blocking the calling thread.
//
// Requests may come from several threads at once (the quick mask's worker, the stack's
// render thread, the user-interface thread): each request keeps its own tiles, count and
// latch, so one never waits for, or finishes, another. The progress window is used only on
// the main thread and only when no other progress is running; otherwise the request blocks
// its caller and reports to the progress record the caller set, if any.
#pragma once

#include "KLServiceAsk.h"
#include "KLManagedTaskQueue.h"

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <QList>

#include <memory>

class KLRefineMaskJob;
struct KLRefineMaskRequest;

class KLRefineMaskMgr {
 public:
  // Asks the services of `context` for the progress window and its parent at each use.
  explicit KLRefineMaskMgr(const KLAppContext& context);

  // The engine call a tile job makes (ZREffectsGenerateMatte's signature).
  using MatteFunction = int32_t (*)(__ZRImage* source, __ZRImage* colour, __ZRImage* stroke, __ZRImage* trimap,
                                    __ZRImage* matte, uint32_t flags, ZRRect tile, __ZRProgress* progress);

  static constexpr int kTileSize = 512;
  static constexpr uint32_t kColourOutputFlag = 0x10;

  // The process's manager, owned by the application's services (KLAppServices), made on first use; its
  // queue finishes the tile jobs it holds before it goes.
  static KLRefineMaskMgr* sharedInstance();

  // Refines `matte` (and, when given, the decontaminated colours into `colour`) over the
  // tiles of `rect` within the stroke image's bounds. The three inputs are copied into
  // memory first. 0 (also when no tile meets the stroke image), 1007 when a copy was
  // cancelled, 1005 for a missing image, the error of a failed copy, or the first error a
  // tile reported (the other tiles still run; the outputs then hold what they wrote).
  int32_t apply(__ZRImage* source, __ZRImage* trimap, ZRRect rect, __ZRImage* stroke, __ZRImage* matte,
                __ZRImage* colour, uint32_t flags, bool useProgressWindow);

  // The refinement of the adjustment stack's refine strokes (the refine bundle's refiner):
  // `mask` (the mask so far) is refined in place over the stroke's bounds from the photo
  // and the stroke's trimap, blocking the calling thread (a render) and reporting to its
  // progress record; no colours are made, so the colour-output flag is dropped. Codes of
  // apply.
  int32_t refineStackMask(__ZRImage* photo, __ZRImage* trimap, ZRRect strokeBounds, __ZRImage* stroke,
                          __ZRImage* mask, int32_t flags, __ZRProgress* progress);

  // The progress record (lent) the calling thread's next request without the window reports
  // to; every request of that thread resets it to none at its end.
  void setProgress(__ZRProgress* progress);
  __ZRProgress* progress() const;

  // Makes the queue again as sharedInstance does. 0.
  int32_t initialize();

  // The engine call of later requests (null: the effects engine's). Answers the former one.
  MatteFunction setMatteFunction(MatteFunction function);

  // Queues a job (used by the request; the queue keeps the job until it has run).
  void addRefineMaskJob(KLRefineMaskJob* job);

  KLRefineMaskMgr(const KLRefineMaskMgr&) = delete;
  KLRefineMaskMgr& operator=(const KLRefineMaskMgr&) = delete;

 private:
  friend class KLRefineMaskJob;


  void startTileJobs(const std::shared_ptr<KLRefineMaskRequest>& request, __ZRImage* sourceCopy,
                     __ZRImage* trimapCopy, __ZRImage* strokeCopy, __ZRImage* matte, __ZRImage* colour,
                     uint32_t flags, const QList<ZRRect>& tiles);
  // Called by every job when it is done (on a worker, or on the pushing thread when the
  // queue refused it).
  static void jobComplete(KLRefineMaskRequest& request, int32_t result);
  MatteFunction matteFunction() const;

  KLServiceAsk<MavrelProgressMgr&> mProgress;
  KLServiceAsk<QWidget*> mDialogParent;  // null while no main window is installed
  KLManagedTaskQueue mQueue;  // a worker per processor
};
