/*
 * Runs the matte function over one tile and keeps its answer in mResult, which TaskComplete then
 * adds to the request's count. Init and setRequest belong before the push. A job that completes
 * without having run still counts, with the refused code as its result.
 */
#include "KLRefineMaskJob.h"

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

namespace {

// Retains the new image before releasing the old one, so storing the image already held cannot
// drop its last reference.
void hold(__ZRImage*& field, __ZRImage* image) {
  if (image != nullptr) ZRImageRetain(image);
  if (field != nullptr) ZRImageRelease(field);
  field = image;
}

}  // namespace

KLRefineMaskJob::~KLRefineMaskJob() {
  for (__ZRImage* image : {mSource, mColour, mStroke, mTrimap, mMatte})
    if (image != nullptr) ZRImageRelease(image);
}

void KLRefineMaskJob::Init(__ZRImage* source, __ZRImage* colour, __ZRImage* stroke, __ZRImage* trimap,
                           __ZRImage* matte, ZRRect tile, uint32_t flags) {
  hold(mSource, source);
  hold(mColour, colour);
  hold(mStroke, stroke);
  hold(mTrimap, trimap);
  hold(mMatte, matte);
  mTile = tile;
  mFlags = flags;
}

void KLRefineMaskJob::setRequest(std::shared_ptr<KLRefineMaskRequest> request,
                                 KLRefineMaskMgr::MatteFunction function) {
  mRequest = std::move(request);
  mFunction = function;
}

int32_t KLRefineMaskJob::Run() {
  mResult = mFunction != nullptr
                ? mFunction(mSource, mColour, mStroke, mTrimap, mMatte, mFlags, mTile, nullptr)
                : kRefused;
  // 1007 (cancelled) goes unlogged but is still reported.
  if (mResult != 0 && mResult != 1007)
    ZRLogUTF8("KLRefineMaskJob: tile (%d, %d, %d x %d) failed: %d\n", mTile.x, mTile.y, mTile.width, mTile.height,
              mResult);
  return mResult;
}

void KLRefineMaskJob::TaskComplete() {
  if (mRequest) KLRefineMaskMgr::jobComplete(*mRequest, mResult);
}
