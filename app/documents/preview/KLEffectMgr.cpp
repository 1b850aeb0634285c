/*
 * Cuts an effect's rectangle into tiles, queues one job per tile and blocks the calling thread
 * until the last tile has reported. The transform and blend calls only fill in a job and hand it
 * to applyEffect, which copies it for each tile. The copies of one operation share a latch that
 * counts them down and keeps the failure to return. Callers on different threads therefore share
 * the queue but not each other's counts or results.
 */
#include "KLEffectMgr.h"

#include "KLAppServiceProvider.h"

#include <ZRCore/CBaseTaskQueue.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRProgress.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <CoreFoundation/CFString.h>

#include <QCoreApplication>

#include <algorithm>

// The count starts at the full number of tiles, before any is queued, so tiles that finish early
// cannot bring it to zero while later ones are still being pushed.
KLEffectLatch::KLEffectLatch(int32_t tiles, __ZRProgress* progress) : mRemaining(tiles), mProgress(progress) {
  if (mProgress) ZRProgressRetain(mProgress);
}

KLEffectLatch::~KLEffectLatch() {
  if (mProgress) ZRProgressRelease(mProgress);
}

// Of several failures the one with the lowest tile index is kept, whatever order they arrive in.
// If tile 5 fails first, it is stored; tile 2 failing later replaces it, and tile 7 after that
// changes nothing.
void KLEffectLatch::tileDone(int32_t tileIndex, int32_t result) {
  int32_t done = 0;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    --mRemaining;
    // Copied under the lock because the progress call below runs without it. Two tiles that finish
    // together may therefore report their counts in either order.
    done = ++mDone;
    if (result != kZRNoErr && (mFailedTile < 0 || tileIndex < mFailedTile)) {
      mFailedTile = tileIndex;
      mFailure = result;
    }
  }
  if (mProgress) ZRProgressDoProgressUpdateStage(mProgress, done);
  mCondition.notify_all();
}

int32_t KLEffectLatch::wait() {
  std::unique_lock<std::mutex> lock(mMutex);
  // The condition is tested before sleeping and after each wake-up, so a wait that begins after
  // the last tile has finished returns at once, and a wake-up for an earlier tile goes back to
  // sleep.
  mCondition.wait(lock, [this] { return mRemaining <= 0; });
  return mFailure;
}

KLEffectMgr* KLEffectMgr::sharedInstance() { return &KLAppServiceProvider::process("tile effects").effects(); }

// A maximum of 0 or less becomes 1. It has to be set before the body runs, since initialize passes
// it to the queue.
KLEffectMgr::KLEffectMgr(int32_t maximumRunning, KLServiceAsk<MavrelProgressMgr&> progress)
    : mMaximumRunning(std::max(1, maximumRunning)), mProgress(std::move(progress)) {
  initialize();
}

KLEffectMgr::~KLEffectMgr() {
  if (mQueue) {
    mQueue->Stop();
    mQueue->Release();
  }
}

int32_t KLEffectMgr::initialize() {
  if (mQueue) {
    mQueue->Stop();
    mQueue->Release();
  }
  mQueue = new CBaseTaskQueue();
  CFStringRef name = CFStringCreateWithCString(nullptr, "EffectMgr", kCFStringEncodingUTF8);
  const int32_t result = mQueue->Initialize(name, 0, mMaximumRunning);
  CFRelease(name);
  if (result != kZRNoErr) ZR_LOG_EVENT(result);
  return result;
}

// A rectangle at (100, 50) of 1200 x 600 gives three columns, 512, 512 and 176 wide, and two rows,
// 512 and 88 high. That makes six tiles, the last at (1124, 562) measuring 176 x 88. An empty
// rectangle gives none, which applyEffect answers with success.
std::vector<ZRRect> KLEffectMgr::tileRects(ZRRect rect) {
  std::vector<ZRRect> tiles;
  if (rect.width <= 0 || rect.height <= 0) return tiles;
  // The offsets are 64-bit so that the step past the last tile cannot overflow when a side is
  // close to the 32-bit limit.
  for (int64_t y = 0; y < rect.height; y += kTileSize) {
    for (int64_t x = 0; x < rect.width; x += kTileSize) {
      tiles.push_back(ZRRect{static_cast<int32_t>(rect.x + x), static_cast<int32_t>(rect.y + y),
                             static_cast<int32_t>(std::min<int64_t>(kTileSize, rect.width - x)),
                             static_cast<int32_t>(std::min<int64_t>(kTileSize, rect.height - y))});
    }
  }
  return tiles;
}

// The job passed in serves as a pattern: it is copied for each tile and never queued itself, so
// its rectangle stays as it was and the caller still has to release it.
int32_t KLEffectMgr::applyEffect(KLEffectJob* job, bool progress) {
  if (!job || !mQueue) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const std::vector<ZRRect> tiles = tileRects(job->rect());
  if (tiles.empty()) return kZRNoErr;
  // The progress service is asked only when progress is wanted. It may answer null, and the effect
  // then runs without a stage.
  __ZRProgress* record = progress ? mProgress().progress() : nullptr;
  if (record) {
    const QString title = QCoreApplication::translate("KLEffectMgr", "Transform Photo");
    CFStringRef name = CFStringCreateWithCharacters(nullptr, reinterpret_cast<const UniChar*>(title.utf16()),
                                                    title.size());
    // The stage is as long as the number of tiles, matching the latch, which reports the count of
    // finished tiles from 1 up to that number.
    ZRProgressDoProgressBeginStage(record, 0, name, static_cast<int32_t>(tiles.size()));
    CFRelease(name);
  }
  auto latch = std::make_shared<KLEffectLatch>(static_cast<int32_t>(tiles.size()), record);
  for (size_t i = 0; i < tiles.size(); ++i) {
    auto* tile = new KLEffectJob(*job);
    tile->setRect(tiles[i]);
    tile->setLatch(latch, static_cast<int32_t>(i));
    // A refused push still completes the tile (as failed), so the wait below ends.
    mQueue->Push(tile);
    tile->Release();
  }
  const int32_t result = latch->wait();
  if (record) ZRProgressDoProgressEndStage(record);
  return result;
}

int32_t KLEffectMgr::transformImage(__ZRImage* source, __ZRImage* destination, ZRRect rect,
                                    const ZRAffineTransform& transform, const float* background) {
  auto* job = new KLEffectJob();
  job->setKind(kKLEffectTransform);
  job->setSrcImage(0, source);
  job->setDstImage(destination);
  job->setRect(rect);
  job->setTransform(transform);
  job->setBkColor(background);
  const int32_t result = applyEffect(job, true);
  job->Release();
  return result;
}

int32_t KLEffectMgr::blendImages(__ZRImage* source0, float opacity0, __ZRImage* mask0, __ZRImage* source1,
                                 float opacity1, __ZRImage* mask1, __ZRImage* destination, ZRRect rect,
                                 ZRBlendMode blendMode) {
  auto* job = new KLEffectJob();
  job->setKind(kKLEffectBlend);
  job->setSrcImage(0, source0);
  job->setSrcOpacity(0, opacity0);
  job->setSrcMask(0, mask0);
  job->setSrcImage(1, source1);
  job->setSrcOpacity(1, opacity1);
  job->setSrcMask(1, mask1);
  job->setDstImage(destination);
  job->setRect(rect);
  job->setBlendMode(blendMode);
  const int32_t result = applyEffect(job, false);
  job->Release();
  return result;
}
