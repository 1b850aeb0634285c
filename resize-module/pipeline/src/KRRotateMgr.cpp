/*
 * Runs an affine image transform as many small pieces on a task queue and blocks the caller until
 * the last piece has reported back. transformImage fills a master job, applyEffect queues one copy
 * of it for each piece, and the copies call back into the manager when they fail and when they
 * complete. The first nonzero code stored in mResult becomes the result of the whole transform and
 * makes later pieces skip their work. mMutex guards the two counters, while mTransformMutex keeps
 * a second transform from touching the shared state.
 */
#include <ResizePipeline/KRRotateMgr.h>

#include <ResizeEngine/VTLog.h>

#include <ZREffects/ZREffects.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProcess.h>

#include <QCoreApplication>

#include <algorithm>

// ---- One piece ------------------------------------------------------------------------------

KRRotateJob::KRRotateJob(KRRotateMgr* manager) : mManager(manager) {}

// The images go through the setters so that the copy takes its own references; with plain pointer
// copies the destructor would release references that were never taken.
KRRotateJob::KRRotateJob(const KRRotateJob& other)
    : CBaseTask(), mManager(other.mManager), mRect(other.mRect), mTransform(other.mTransform) {
  setSrcImage(other.mSourceImage);
  setSrcMask(other.mSourceMask);
  setDstImage(other.mDestImage);
  setBkColor(other.mBackgroundColor);
}

KRRotateJob::~KRRotateJob() {
  setSrcImage(nullptr);
  setSrcMask(nullptr);
  setDstImage(nullptr);
}

namespace {

// The new image is retained before the old one is released, so setting the same image again cannot
// free it. Null just clears the field.
void Replace(__ZRImage*& field, __ZRImage* image) {
  if (image != nullptr) ZRImageRetain(image);
  if (field != nullptr) ZRImageRelease(field);
  field = image;
}

}  // namespace

void KRRotateJob::setSrcImage(__ZRImage* image) { Replace(mSourceImage, image); }
void KRRotateJob::setSrcMask(__ZRImage* image) { Replace(mSourceMask, image); }
void KRRotateJob::setDstImage(__ZRImage* image) { Replace(mDestImage, image); }

// A non-null colour must point to six floats; null gives six zeros.
void KRRotateJob::setBkColor(const float* color) {
  for (int i = 0; i < 6; ++i) mBackgroundColor[i] = color != nullptr ? color[i] : 0.0f;
}

int32_t KRRotateJob::Run() {
  // A cancelled or failed transform: the pieces still to run skip their work.
  if (mManager->currentResult() != 0) return 0;
  // The pieces share the images and the transform and differ only in mRect.
  const int32_t result = ZREffectsTransformImage(mSourceImage, mDestImage, mRect, mBackgroundColor, mTransform);
  if (result != 0) {
    VT_LOGGED(result);
    mManager->pieceFailed(result);
  }
  return result;
}

void KRRotateJob::TaskComplete() { mManager->jobComplete(); }

// ---- The manager ----------------------------------------------------------------------------

KRRotateMgr::KRRotateMgr() : mQueue(new CBaseTaskQueue()) {
  mQueue->Initialize(CFSTR("RotateMgr"), kMaxWaiting, std::max<int32_t>(1, ZRProcessGetNumProcessors()));
}

KRRotateMgr* KRRotateMgr::sharedInstance() {
  // Made once and kept for the life of the process.
  static KRRotateMgr* const sManager = new KRRotateMgr();
  return sManager;
}

// Rounds up, then trims the edge pieces to rect. If kPieceSize were 256, a width of 600 would give
// (600 + 255) / 256 = 3 columns, the last 88 wide. An empty rect gives no pieces.
std::vector<ZRRect> KRRotateMgr::PieceRects(ZRRect rect) {
  std::vector<ZRRect> pieces;
  if (rect.width <= 0 || rect.height <= 0) return pieces;
  const int32_t rows = (rect.height + kPieceSize - 1) / kPieceSize;
  const int32_t columns = (rect.width + kPieceSize - 1) / kPieceSize;
  for (int32_t r = 0; r < rows; ++r)
    for (int32_t c = 0; c < columns; ++c)
      pieces.push_back(ZRRectIntersect(
          ZRRect{rect.x + c * kPieceSize, rect.y + r * kPieceSize, kPieceSize, kPieceSize}, rect));
  return pieces;
}

void KRRotateMgr::SetProgress(__ZRProgress* progress) {
  if (progress != nullptr) ZRProgressRetain(progress);
  if (mProgress != nullptr) ZRProgressRelease(mProgress);
  mProgress = progress;
}

// Stores the code only while mResult is still 0, so a later failure or cancel does not replace the
// first one.
void KRRotateMgr::pieceFailed(int32_t code) {
  int32_t expected = 0;
  mResult.compare_exchange_strong(expected, code);
}

void KRRotateMgr::jobComplete() {
  {
    const std::lock_guard<std::mutex> hold(mMutex);
    --mRemaining;
    ++mCompleted;
  }
  mAllDone.notify_all();
}

int32_t KRRotateMgr::transformImage(__ZRImage* source, __ZRImage* destination, ZRRect rect,
                                    ZRAffineTransform transform, const float* backgroundColor, __ZRProgress* progress,
                                    CFStringRef stageName) {
  if (source == nullptr || destination == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  const std::lock_guard<std::mutex> one(mTransformMutex);
  auto* master = new KRRotateJob(this);
  master->setSrcImage(source);
  master->setDstImage(destination);
  master->setRect(rect);
  master->setTransform(transform);
  master->setBkColor(backgroundColor);
  SetProgress(progress);
  mActive = true;
  // Must be cleared before any piece is queued: a code left from the previous transform would make
  // the pieces skip their work.
  mResult.store(0);
  const int32_t result = applyEffect(master, stageName);
  mActive = false;
  SetProgress(nullptr);
  master->Release();
  return result;
}

int32_t KRRotateMgr::applyEffect(KRRotateJob* job, CFStringRef stageName) {
  const std::vector<ZRRect> pieces = PieceRects(job->rect());
  {
    // The full count is set before the first Push, because pieces may finish while others are
    // still being queued.
    const std::lock_guard<std::mutex> hold(mMutex);
    mRemaining = static_cast<int32_t>(pieces.size());
    mCompleted = 0;
  }
  CFStringRef title =
      ZRQtStringUtils::createCFStringRefFromQString(QCoreApplication::translate("KRRotateMgr", "Rotating..."));
  if (mProgress != nullptr) ZRProgressSetTitle(mProgress, title);
  auto finish = [&](int32_t code) {
    if (title != nullptr) CFRelease(title);
    return code;
  };
  // Nothing has been queued at this point, so this path can return without waiting.
  if (mActive && ZRProgressDoProgressBeginStage(mProgress, 0, stageName, static_cast<int32_t>(pieces.size())) != 0) {
    mResult.store(kUserCancelledErr);
    ZRProgressDoProgressEndStage(mProgress);
    return finish(kUserCancelledErr);
  }
  for (const ZRRect& piece : pieces) {
    int32_t completed = 0;
    {
      const std::lock_guard<std::mutex> hold(mMutex);
      completed = mCompleted;
    }
    // A cancel stops the work, not the queuing: every piece still completes, so the wait
    // below ends.
    if (ZRProgressDoProgressUpdateStage(mProgress, completed) != 0) pieceFailed(kUserCancelledErr);
    auto* copy = new KRRotateJob(*job);
    copy->setRect(piece);
    mQueue->Push(copy);
    copy->Release();
  }
  std::unique_lock<std::mutex> hold(mMutex);
  while (mRemaining != 0) {
    const int32_t completed = mCompleted;
    // The progress call runs unlocked so that workers can go on reporting in jobComplete.
    hold.unlock();
    if (ZRProgressDoProgressUpdateStage(mProgress, completed) != 0) pieceFailed(kUserCancelledErr);
    hold.lock();
    // Waits only if no piece completed during the progress call; the notification for such a piece
    // has already gone by, and after the last one no other would come.
    if (mRemaining != 0 && mCompleted == completed) mAllDone.wait(hold);
  }
  hold.unlock();
  if (mActive) ZRProgressDoProgressEndStage(mProgress);
  return finish(mResult.load());
}
