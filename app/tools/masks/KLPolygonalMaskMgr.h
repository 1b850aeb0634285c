// KLPolygonalMaskMgr: rasterises a closed polygon into a work mask on the
// "PolygonalMaskMgr" queue while the caller waits, behind the modal progress window on the
// main thread when no other progress runs. The work mask covers the polygon's bounding box
// grown by the feather blur's reach, 0 inside the polygon and full value outside with an
// anti-aliased edge, blurred by twice the feather. Each run keeps its own latch.
//
// KLPolygonalMaskJob: the run's one job.
#pragma once

#include "KLManagedTaskQueue.h"

#include <ZRCore/CBaseTask.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>

#include <opencv2/core.hpp>

#include <memory>
#include <vector>

class HBXDoc;
struct KLToolServices;
class KLPolygonalMaskToolCtrlr;
struct KLPolygonalMaskRun;

class KLPolygonalMaskJob : public CBaseTask {
 public:
  KLPolygonalMaskJob() = default;

  // The document whose target layer places the mask (lent; may be null: no offset).
  void setDoc(HBXDoc* doc) { mDoc = doc; }
  void setClickPosition(ZRPointF click) { mClick = click; }
  ZRPointF clickPosition() const { return mClick; }
  void setPolygon(const std::vector<ZRPointF>& corners) { mCorners = corners; }
  const std::vector<ZRPointF>& polygon() const { return mCorners; }
  void setWorkMask(__ZRImage** work) { mWork = work; }
  // Stores the blur radius: twice the feather.
  void setFeather(int feather) { mBlurRadius = 2 * feather; }
  int feather() const { return mBlurRadius; }
  void setBitDepth(int depth) { mDepth = depth; }
  void setIsInside(bool* inside) { mInside = inside; }
  void setRun(std::shared_ptr<KLPolygonalMaskRun> run) { mRun = std::move(run); }

  int32_t Run() override;
  void TaskComplete() override;

  // x and y the smallest corner coordinates, width and height the largest less the smallest.
  static ZRRectF computeBoundingRectOfPolygon(const std::vector<ZRPointF>& corners);
  // The matrix (0 .. 255) row by row, packed, as samples of `depth`: v / 255 for float,
  // int(v x 257 + 0.5) for 16 bits, v for 8. 1004 for another depth.
  static int32_t ConvertBinaryCVMaskToMask(const cv::Mat& matrix, unsigned char* buffer, int depth);

 protected:
  ~KLPolygonalMaskJob() override = default;

 private:
  HBXDoc* mDoc = nullptr;
  ZRPointF mClick{0, 0};
  std::vector<ZRPointF> mCorners;
  __ZRImage** mWork = nullptr;
  int mBlurRadius = 0;
  int mDepth = 8;
  bool* mInside = nullptr;
  int32_t mResult = 1002;  // what Run answered; a job that never ran keeps this
  std::shared_ptr<KLPolygonalMaskRun> mRun;
};

class KLPolygonalMaskMgr {
 public:
  static KLPolygonalMaskMgr* sharedInstance();
  // Makes the queue again. 0.
  int32_t initialize();

  // `work` receives the new work mask (+1) of `depth` (8, 16 or 32), `clickedInside`
  // whether the click lies in the polygon or on its edge. Answers 0, or the failure (then
  // `work` is null): fewer than three corners, a depth of another kind, an image that could
  // not be made, written or blurred. The progress window and its parent are asked of the
  // caller's `services`.
  int32_t applyPolygonalMask(const KLToolServices& services, KLPolygonalMaskToolCtrlr* tool,
                             const std::vector<ZRPointF>& corners, const ZRPointF& click, int feather, __ZRImage** work,
                             int depth, bool* clickedInside);

  KLPolygonalMaskMgr(const KLPolygonalMaskMgr&) = delete;
  KLPolygonalMaskMgr& operator=(const KLPolygonalMaskMgr&) = delete;

 private:
  KLPolygonalMaskMgr();
  KLManagedTaskQueue mQueue;  // one job at a time
};
