// KLMaskBugTask: one bug applied to one tile of a bug mask image, run on the mask bug
// tool's render queue. It holds the image and the bug model (retained) and lends the tool,
// whose destructor stops the queue before it goes. Its tile is named (row, column), the
// order ZRImageGetNativeTile2 and HBXTileTracker::TileBounds take.
#pragma once

#include <ZRImaging/ZRImagingTypes.h>

#include <ZRCore/CBaseTask.h>
#include <ZRCore/ZRGeometry.h>

class KLMaskBugToolCtrlr;

class KLMaskBugTask : public CBaseTask {
 public:
  struct InitParams {
    KLMaskBugToolCtrlr* tool = nullptr;
    __ZRImage* image = nullptr;
    int layerID = 0;
    int maskID = 0;
    ZRRect imageBounds{0, 0, 0, 0};
    __ZRPreviewBugModel* model = nullptr;
    int row = 0;
    int column = 0;
    int mip = 0;
  };

  KLMaskBugTask() = default;
  ~KLMaskBugTask() override;

  // Takes the values (image and model retained before the old ones go); 0.
  int32_t Init(const InitParams& params);
  void Clear();

  int32_t Run() override;
  void TaskComplete() override;

  int layerID() const { return mLayerID; }
  int maskID() const { return mMaskID; }
  ZRRect imageBounds() const { return mImageBounds; }
  ZRRect tileBounds() const { return mTileBounds; }
  int row() const { return mRow; }
  int column() const { return mColumn; }
  int mip() const { return mMip; }

 private:
  KLMaskBugToolCtrlr* mTool = nullptr;  // lent
  __ZRImage* mImage = nullptr;          // retained
  int mLayerID = 0;
  int mMaskID = 0;
  ZRRect mImageBounds{0, 0, 0, 0};
  __ZRPreviewBugModel* mModel = nullptr;  // retained
  int mRow = 0;
  int mColumn = 0;
  int mMip = 0;
  ZRRect mTileBounds{0, 0, 0, 0};
};
