#include "CImageBlit.h"
#include "CImageRectClip.h"

#include "CImageStretch.h"
#include "CImageStretchBilinear.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRMutex.h"
#include "ZRProcess.h"

#include <algorithm>
#include <functional>

namespace {

void LogBoundsFailure(const ZRRect& src, const ZRRect& srcBounds, const ZRRect& dst, const ZRRect& dstBounds) {
  ZRLog(CFSTR("Bounds check failure - srcR x:%d y:%d w:%d h:%d srcBounds x:%d y:%d w:%d h:%d"
              " dstR x:%d y:%d w:%d h:%d dstBounds x:%d y:%d w:%d h:%d"),
        src.x, src.y, src.width, src.height, srcBounds.x, srcBounds.y, srcBounds.width, srcBounds.height, dst.x, dst.y,
        dst.width, dst.height, dstBounds.x, dstBounds.y, dstBounds.width, dstBounds.height);
  ZRProcessDumpStack("Blit", 20);
}

}  // namespace

int32_t CImageBlit::CheckLayouts(CImageRec* source, CImageRec* destination) {
  if (!source || !destination) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t depth = source->GetDepth();
  if (depth != 8 && depth != 16 && depth != 32) {
    ZR_LOG_EVENT(kZRUnsupportedDepthErr);
    return kZRUnsupportedDepthErr;
  }
  // Rows are moved as bytes in the source's layout: a destination of another layout would
  // be read past the end of every row buffer.
  if (destination->GetDepth() != depth || destination->GetNumPlanes() != source->GetNumPlanes() ||
      source->GetNumPlanes() < 1) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return 0;
}

int32_t CImageBlit::Blit(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination, const ZRRect& destRect,
                         int32_t, ZRBlitMode mode, __ZRProgress* progress) {
  if (!source || !destination) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Blits between two images in opposite directions take the two images' mutexes in one
  // order, the lower address first, or two threads doing so could each wait for the other.
  // The copy takes the destination's again where it writes; the mutexes are recursive.
  CBaseMutex* first = source->GetMutex();
  CBaseMutex* second = destination != source ? destination->GetMutex() : nullptr;
  if (second != nullptr && std::less<CBaseMutex*>()(second, first)) std::swap(first, second);
  StMutexLocker lockFirst(first);
  StMutexLocker lockSecond(second);
  if (sourceRect.width == 0 || sourceRect.height == 0 || destRect.width == 0 || destRect.height == 0) return 0;
  const ZRRect& sourceBounds = source->GetBounds();
  const ZRRect destBounds = destination->GetBounds();
  const ZRRect src = CImageClipRectToBounds(sourceRect, sourceBounds);
  const ZRRect dst = CImageClipRectToBounds(destRect, destBounds);
  if (!ZRRectEqual(src, sourceRect) || !ZRRectEqual(dst, destRect))
    LogBoundsFailure(sourceRect, sourceBounds, destRect, destBounds);
  // Nothing of one rectangle lies inside its image: there is nothing to move.
  if (src.width == 0 || dst.width == 0) return 0;
  if (src.width == dst.width && src.height == dst.height) return FixedBlit(source, src, destination, dst, progress);
  switch (mode) {
    case kZRBlitModeBilinear:
    case kZRBlitModeBilinear2:
      return CImageStretchBilinear::StretchBilinearBlit(source, src, destination, dst, progress);
    case kZRBlitModeNearest:
      return CImageStretch::StretchBlit(source, src, destination, dst, progress);
    default: {
      ZR_LOG_EVENT(kZRBadArgumentErr);
      return kZRBadArgumentErr;
    }
  }
}

int32_t CImageBlit::GetImage(CImageRec* source, const ZRRect& rect, CImageRec* destination) {
  return Blit(source, rect, destination, rect, 0, kZRBlitModeBilinear, nullptr);
}
