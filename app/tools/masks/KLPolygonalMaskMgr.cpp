/*
 * Draws a polygon into a one-plane mask on a worker while the caller blocks until it is done.
 * applyPolygonalMask builds the job, queues it and waits on a latch that the job's TaskComplete
 * opens; Run does the drawing with OpenCV, converts the samples to the wanted depth and blurs
 * them. The job writes through the caller's own pointers, so the caller must not return before the
 * latch opens.
 */
#include "KLPolygonalMaskMgr.h"

#include "KLToolServices.h"
#include "KLPolygonalMaskToolCtrlr.h"

#include <HBX/HBXDoc.h>

#include <ZREffects/ZREffects.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <opencv2/imgproc.hpp>

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

// One run's latch: taken by the job's TaskComplete on the worker and by the waiting caller;
// guards `done` and `result`.
struct KLPolygonalMaskRun {
  std::mutex mutex;
  std::condition_variable condition;
  // Tested as the wait's predicate, so a job that finishes before the caller waits, or a spurious
  // wake-up, does no harm.
  bool done = false;
  int32_t result = kZRNoErr;
  MavrelProgressMgr* window = nullptr;  // the progress window the run shows, or null
};

// Corners (10,20), (40,5) and (30,60) give {10,5,30,55}.
ZRRectF KLPolygonalMaskJob::computeBoundingRectOfPolygon(const std::vector<ZRPointF>& corners) {
  if (corners.empty()) return ZRRectF{0, 0, 0, 0};
  float x0 = corners.front().x, y0 = corners.front().y, x1 = x0, y1 = y0;
  for (const ZRPointF& p : corners) {
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  return ZRRectF{x0, y0, x1 - x0, y1 - y0};
}

// One running index fills the buffer without row padding, so it needs rows x columns x depth / 8
// bytes. A sample of 128 becomes 32896 at 16 bits and about 0.502 as float.
int32_t KLPolygonalMaskJob::ConvertBinaryCVMaskToMask(const cv::Mat& matrix, unsigned char* buffer, int depth) {
  if (depth != 8 && depth != 16 && depth != 32) return kZRUnsupportedDepthAppErr;
  size_t i = 0;
  for (int y = 0; y < matrix.rows; ++y) {
    const uint8_t* row = matrix.ptr<uint8_t>(y);
    for (int x = 0; x < matrix.cols; ++x, ++i) {
      if (depth == 8) buffer[i] = row[x];
      else if (depth == 16) reinterpret_cast<uint16_t*>(buffer)[i] = uint16_t(row[x] * 257.0 + 0.5);
      else reinterpret_cast<float*>(buffer)[i] = row[x] / 255.0f;
    }
  }
  return kZRNoErr;
}

int32_t KLPolygonalMaskJob::Run() {
  mResult = kZRNoErr;
  if (mWork == nullptr || mCorners.size() < 3) return mResult = kZRBadArgumentErr;
  if (mDepth != 8 && mDepth != 16 && mDepth != 32) return mResult = kZRUnsupportedDepthAppErr;
  // With an outset of 12, a box {100,50,200,80} grows to {88,38,224,104}; dx is then 12 - 100 =
  // -88, which puts a corner at x = 100 in column 12.
  const int32_t outset = ZREffectsGetOutset(static_cast<float>(mBlurRadius), ZREffectsGaussianBlur);
  const ZRRectF box = computeBoundingRectOfPolygon(mCorners);
  const ZRRectF grown{box.x - outset, box.y - outset, box.width + 2.0f * outset, box.height + 2.0f * outset};
  // Corners and click in the matrix's own coordinates, its origin at the grown box's.
  const float dx = static_cast<float>(outset) - box.x, dy = static_cast<float>(outset) - box.y;
  const int rows = static_cast<int>(grown.height), columns = static_cast<int>(grown.width);
  if (rows <= 0 || columns <= 0) return mResult = kZRBadArgumentErr;
  cv::Mat matrix(rows, columns, CV_8UC1, cv::Scalar(255));
  std::vector<cv::Point> points;
  for (const ZRPointF& p : mCorners) points.emplace_back(static_cast<int>(p.x + dx), static_cast<int>(p.y + dy));
  // The test answers 0 on the edge, which counts as inside. It uses the sharp outline, so
  // feathering doesn't change which side a click is on.
  if (mInside != nullptr)
    *mInside = cv::pointPolygonTest(points, cv::Point2f(mClick.x + dx, mClick.y + dy), false) >= 0;
  const std::vector<std::vector<cv::Point>> contours = {points};
  cv::fillPoly(matrix, contours, cv::Scalar(0), cv::LINE_AA, 0, cv::Point(0, 0));

  // The layer's offset on the canvas places the mask in the layer's coordinates.
  float offsetX = 0.0f, offsetY = 0.0f;
  // Corners arrive as canvas points: with a layer offset of 30, a grown box at x = 88 is placed at
  // 58 in the layer.
  if (mDoc != nullptr && mDoc->targetLayer() >= 0) {
    const ZROrientation orientation = mDoc->getLayerOrientation(mDoc->targetLayer());
    offsetX = orientation.offsetX;
    offsetY = orientation.offsetY;
  }
  const ZRRect rect{static_cast<int32_t>(grown.x - offsetX), static_cast<int32_t>(grown.y - offsetY), columns, rows};
  __ZRImage* work = nullptr;
  int32_t result =
      ZRImageCreateWithParams2(rect, mDepth, 1, ZRColorSpaceType(1), 0, ZRImageDataSourceType(0), &work);
  if (result != kZRNoErr || work == nullptr) return mResult = result != kZRNoErr ? result : kZRAllocationErr;
  const int32_t rowBytes = columns * (mDepth / 8);
  std::vector<unsigned char> buffer(size_t(rowBytes) * size_t(rows));
  result = ConvertBinaryCVMaskToMask(matrix, buffer.data(), mDepth);
  if (result == kZRNoErr) result = ZRImageWrite2(work, rect, 0, 0, buffer.data(), rowBytes, 0);
  if (result == kZRNoErr && mBlurRadius > 0)
    result = ZREffectsGaussianBlur(work, work, rect, static_cast<float>(mBlurRadius));
  // `*mWork` is set only after this check, so a failed run hands out no image.
  if (result != kZRNoErr) {
    ZRImageRelease(work);
    return mResult = result;
  }
  *mWork = work;
  return mResult;
}

// Result and `done` are set under the lock before the window is closed, so the caller wakes to a
// finished run.
void KLPolygonalMaskJob::TaskComplete() {
  if (!mRun) return;
  std::lock_guard<std::mutex> lock(mRun->mutex);
  mRun->result = mResult;
  mRun->done = true;
  if (mRun->window != nullptr) mRun->window->endProgress();
  mRun->condition.notify_all();
}

KLPolygonalMaskMgr::KLPolygonalMaskMgr() : mQueue("PolygonalMaskMgr", 1) {}

// The manager is made on first use and not destroyed at exit, so its queue isn't torn down among
// the static objects.
KLPolygonalMaskMgr* KLPolygonalMaskMgr::sharedInstance() {
  static KLPolygonalMaskMgr* manager = new KLPolygonalMaskMgr();
  return manager;
}

int32_t KLPolygonalMaskMgr::initialize() { return mQueue.remake(); }

int32_t KLPolygonalMaskMgr::applyPolygonalMask(const KLToolServices& services, KLPolygonalMaskToolCtrlr* tool,
                                               const std::vector<ZRPointF>& corners, const ZRPointF& click, int feather,
                                               __ZRImage** work, int depth, bool* clickedInside) {
  if (work == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  *work = nullptr;
  // Shared with the job, since the worker may still be unlocking the mutex when the caller
  // returns.
  auto run = std::make_shared<KLPolygonalMaskRun>();
  QCoreApplication* app = QCoreApplication::instance();
  MavrelProgressMgr* progress = nullptr;
  // Off the main thread, or when the window can't be started, the run goes on without one and the
  // caller simply blocks.
  if (app != nullptr && QThread::currentThread() == app->thread()) {
    progress = &services.progress();
    if (progress->progressRunning() ||
        progress->beginProgress(services.dialogParent(), nullptr, kMavrelProgressTypeStages) != 0)
      progress = nullptr;
  }
  run->window = progress;
  if (progress != nullptr) {
    progress->setTitle(QCoreApplication::translate("KLPolygonalMaskMgr", "Line Mask..."));
    progress->setCancelEnabled(false);
    progress->beginStage(0, QString(), 1);
  }
  auto* job = new KLPolygonalMaskJob();
  job->setDoc(tool != nullptr ? tool->GetDoc() : nullptr);
  job->setClickPosition(click);
  job->setPolygon(corners);
  job->setFeather(std::clamp(feather, 0, 100));
  job->setWorkMask(work);
  job->setBitDepth(depth);
  job->setIsInside(clickedInside);
  job->setRun(run);
  mQueue.push(job);  // a refused job still completes
  job->Release();
  if (progress != nullptr) {
    progress->runProgress();
    progress->endProgress();
  }
  // Needed even after the progress window has closed: past this wait the job no longer writes to
  // `work` or `clickedInside`, which may be locals of the caller.
  std::unique_lock<std::mutex> lock(run->mutex);
  run->condition.wait(lock, [&] { return run->done; });
  if (run->result != kZRNoErr && *work != nullptr) {
    ZRImageRelease(*work);
    *work = nullptr;
  }
  return run->result;
}
