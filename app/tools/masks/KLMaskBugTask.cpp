/*
 * Applies one bug to one tile on a queue worker and reports back to the tool. The tool fills it
 * through Init and pushes it; Run then does the pixel work and TaskComplete lets the tool count
 * the task off its render.
 */
#include "KLMaskBugTask.h"

#include "KLMaskBugToolCtrlr.h"

#include <HBX/HBXTileTracker.h>

#include <ZRImaging/ZRPreviewBugModel.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRTile.h>

KLMaskBugTask::~KLMaskBugTask() { Clear(); }

int32_t KLMaskBugTask::Init(const InitParams& params) {
  // If the task is filled again with the image it already holds, Clear could otherwise drop the
  // last reference before the new one is taken.
  if (params.image != nullptr) ZRImageRetain(params.image);
  if (params.model != nullptr) ZRPreviewBugModelRetain(params.model);
  Clear();
  mTool = params.tool;
  mImage = params.image;
  mModel = params.model;
  mLayerID = params.layerID;
  mMaskID = params.maskID;
  mImageBounds = params.imageBounds;
  mRow = params.row;
  mColumn = params.column;
  mMip = params.mip;
  mTileBounds = HBXTileTracker::TileBounds(mRow, mColumn);
  return kZRNoErr;
}

void KLMaskBugTask::Clear() {
  if (mImage != nullptr) ZRImageRelease(mImage);
  if (mModel != nullptr) ZRPreviewBugModelRelease(mModel);
  mTool = nullptr;
  mImage = nullptr;
  mModel = nullptr;
  mLayerID = mMaskID = mRow = mColumn = mMip = 0;
  mImageBounds = mTileBounds = ZRRect{0, 0, 0, 0};
}

int32_t KLMaskBugTask::Run() {
  if (mImage == nullptr || mModel == nullptr || mTool == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  __ZRTile* tile = nullptr;
  int32_t result = ZRImageGetNativeTile2(mImage, mRow, mColumn, 0, &tile);
  if (result != kZRNoErr || tile == nullptr) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result != kZRNoErr ? result : kZRObjectNotObtainedErr);
    return result;
  }
  result = ZRPreviewBugModelApplyToTile(mModel, tile, mImageBounds);
  if (result != kZRNoErr && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  // Marked also when applying the bug failed, since some pixels may have been written by then. The
  // use taken with the tile must be given back after that on either result.
  ZRTileSetDirty(tile, true);
  ZRTileReleaseUse(tile);
  return result;
}

// Called without regard to what Run returned: the tool waits for a fixed number of completions,
// and one that went missing would leave its render lock held.
void KLMaskBugTask::TaskComplete() {
  if (mTool != nullptr) mTool->MaskTileComplete(this);
}
