#include "KLRefineMaskMgr.h"

#include "KLAppServiceProvider.h"

#include "KLRefineMaskJob.h"
#include "KLUtils.h"

#include <ZREffects/ZREffectsRetouch.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRProgress.h>

#include <QCoreApplication>
#include <QThread>

#include <condition_variable>
#include <mutex>

// One request's share of the manager. The mutex is taken by the requesting thread while it
// waits and by every job of the request when it completes; it guards `completed` and
// `firstError`. The other fields are set before the first job is queued and only read after.
struct KLRefineMaskRequest {
  std::mutex mutex;
  std::condition_variable done;
  int32_t tiles = 0;
  int32_t completed = 0;
  int32_t firstError = 0;
  MavrelProgressMgr* window = nullptr;  // the modal progress window, when it runs for this request
  __ZRProgress* progress = nullptr;  // lent by the caller, or none
};

namespace {

// Guards the engine call: taken by setMatteFunction and every request for the moment it
// reads it.
std::mutex& managerMutex() {
  static std::mutex mutex;
  return mutex;
}

KLRefineMaskMgr::MatteFunction& matteFunctionSlot() {
  static KLRefineMaskMgr::MatteFunction function = nullptr;
  return function;
}

// The progress record a thread set for its next request.
thread_local __ZRProgress* tCallerProgress = nullptr;

bool onMainThread() {
  QCoreApplication* app = QCoreApplication::instance();
  return app != nullptr && QThread::currentThread() == app->thread();
}

void releaseAll(std::initializer_list<__ZRImage*> images) {
  for (__ZRImage* image : images)
    if (image != nullptr) ZRImageRelease(image);
}

}  // namespace

KLRefineMaskMgr::KLRefineMaskMgr(const KLAppContext& context)
    : mProgress(context, &KLAppContext::progress), mDialogParent(context, &KLAppContext::dialogParent), mQueue("RefineMaskMgr", ZRProcessGetNumProcessors()) {}

KLRefineMaskMgr* KLRefineMaskMgr::sharedInstance() { return &KLAppServiceProvider::process("mask refinement").refineMasks(); }

int32_t KLRefineMaskMgr::initialize() { return mQueue.remake(); }

KLRefineMaskMgr::MatteFunction KLRefineMaskMgr::setMatteFunction(MatteFunction function) {
  std::lock_guard<std::mutex> lock(managerMutex());
  MatteFunction former = matteFunctionSlot();
  matteFunctionSlot() = function;
  return former;
}

KLRefineMaskMgr::MatteFunction KLRefineMaskMgr::matteFunction() const {
  std::lock_guard<std::mutex> lock(managerMutex());
  return matteFunctionSlot() != nullptr ? matteFunctionSlot() : &ZREffectsGenerateMatte;
}

void KLRefineMaskMgr::setProgress(__ZRProgress* progress) { tCallerProgress = progress; }
__ZRProgress* KLRefineMaskMgr::progress() const { return tCallerProgress; }

void KLRefineMaskMgr::addRefineMaskJob(KLRefineMaskJob* job) {
  // A refused job's TaskComplete runs all the same (with its refused result).
  mQueue.push(job);
}

int32_t KLRefineMaskMgr::refineStackMask(__ZRImage* photo, __ZRImage* trimap, ZRRect strokeBounds, __ZRImage* stroke,
                                         __ZRImage* mask, int32_t flags, __ZRProgress* progress) {
  setProgress(progress);
  return apply(photo, trimap, strokeBounds, stroke, mask, nullptr, uint32_t(flags) & ~kColourOutputFlag, false);
}

int32_t KLRefineMaskMgr::apply(__ZRImage* source, __ZRImage* trimap, ZRRect rect, __ZRImage* stroke,
                               __ZRImage* matte, __ZRImage* colour, uint32_t flags, bool useProgressWindow) {
  __ZRProgress* callerProgress = tCallerProgress;
  tCallerProgress = nullptr;
  if (source == nullptr || trimap == nullptr || stroke == nullptr || matte == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  __ZRImage* copies[3] = {nullptr, nullptr, nullptr};
  __ZRImage* originals[3] = {source, trimap, stroke};
  for (int i = 0; i < 3; ++i) {
    const int32_t result = ZRImageCreateMemImageFromImage(originals[i], &copies[i]);
    if (result != kZRNoErr || copies[i] == nullptr) {
      const int32_t code = result != kZRNoErr ? result : kZRAllocationErr;
      if (code != 1007) ZR_LOG_EVENT(code);
      releaseAll({copies[0], copies[1], copies[2]});
      return code;
    }
  }

  const ZRRect strokeBounds = ZRImageGetBounds(stroke);
  const ZRRect area = zreffects::intersectRects(rect, strokeBounds);
  const QList<ZRRect> tiles = KLUtils::getIntersectedTiles(area, strokeBounds, kTileSize);
  if (tiles.isEmpty()) {
    releaseAll({copies[0], copies[1], copies[2]});
    return 0;
  }

  auto request = std::make_shared<KLRefineMaskRequest>();
  request->tiles = static_cast<int32_t>(tiles.size());
  request->progress = callerProgress;
  MavrelProgressMgr* progressMgr = nullptr;
  if (useProgressWindow && onMainThread()) {
    progressMgr = &mProgress();
    // One modal window at a time: inside another run's window this request only blocks.
    if (progressMgr->progressRunning() ||
        progressMgr->beginProgress(mDialogParent(), nullptr, kMavrelProgressTypeStages) != 0)
      progressMgr = nullptr;
  }
  request->window = progressMgr;

  if (progressMgr != nullptr) {
    progressMgr->setTitle(QCoreApplication::translate("KLRefineMaskMgr", "Refining the Mask..."));
    progressMgr->setCancelEnabled(false);
    progressMgr->beginStage(0, QString(), request->tiles);
    startTileJobs(request, copies[0], copies[1], copies[2], matte, colour, flags, tiles);
    progressMgr->runProgress();
    progressMgr->endProgress();
  } else {
    if (request->progress != nullptr)
      ZRProgressDoProgressBeginStage(request->progress, 0, CFSTR(""), request->tiles);
    startTileJobs(request, copies[0], copies[1], copies[2], matte, colour, flags, tiles);
  }
  int32_t result = 0;
  {
    // The window's loop ends with the last job; waiting here as well makes the jobs' writes
    // the caller's before it reads the outputs.
    std::unique_lock<std::mutex> lock(request->mutex);
    request->done.wait(lock, [&] { return request->completed >= request->tiles; });
    result = request->firstError;
  }
  releaseAll({copies[0], copies[1], copies[2]});
  return result;
}

void KLRefineMaskMgr::startTileJobs(const std::shared_ptr<KLRefineMaskRequest>& request, __ZRImage* sourceCopy,
                                    __ZRImage* trimapCopy, __ZRImage* strokeCopy, __ZRImage* matte,
                                    __ZRImage* colour, uint32_t flags, const QList<ZRRect>& tiles) {
  const uint32_t jobFlags = colour != nullptr ? (flags | kColourOutputFlag) : flags;
  const MatteFunction function = matteFunction();
  for (const ZRRect& tile : tiles) {
    auto* job = new KLRefineMaskJob();
    job->Init(sourceCopy, colour, strokeCopy, trimapCopy, matte, tile, jobFlags);
    job->setRequest(request, function);
    addRefineMaskJob(job);
    job->Release();
  }
}

void KLRefineMaskMgr::jobComplete(KLRefineMaskRequest& request, int32_t result) {
  std::lock_guard<std::mutex> lock(request.mutex);
  request.completed += 1;
  if (result != 0 && request.firstError == 0) request.firstError = result;
  if (MavrelProgressMgr* progress = request.window) {
    progress->updateStage(request.completed);
    if (request.completed == request.tiles) progress->endProgress();
  } else if (request.progress != nullptr) {
    ZRProgressDoProgressUpdateStage(request.progress, request.completed);
  }
  request.done.notify_all();
}
