#include "CImageConvertCopy.h"

#include "CImageBlit.h"
#include "CImageConvertStrips.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRMutex.h"

#include <cstring>

int32_t CImageConvertCopy::CreateCopy(CImageRec* image, CImageRec*& out) {
  out = nullptr;
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The copy is made and released without the image's mutex held, and filled without its
  // own mutex (no other thread knows it yet): copying puts no order between the two
  // mutexes, so that a later blit from the copy back into the image (a resize) cannot
  // form a cycle with it. When the image changes its geometry in between, the copy is
  // made again.
  for (;;) {
    struct Layout {
      ZRRect bounds;
      int32_t depth, planes, transparency;
      ZRColorSpaceType space;
      bool Same(const Layout& o) const {
        return bounds.x == o.bounds.x && bounds.y == o.bounds.y && bounds.width == o.bounds.width &&
               bounds.height == o.bounds.height && depth == o.depth && planes == o.planes &&
               transparency == o.transparency && space == o.space;
      }
    };
    const auto layoutOf = [](CImageRec* of) {
      return Layout{of->GetBounds(), of->GetDepth(), of->GetNumPlanes(), of->GetTransparency(),
                    of->GetColorSpaceType()};
    };
    Layout layout;
    {
      StMutexLocker lock(image->GetMutex());
      layout = layoutOf(image);
    }
    CImageRec* copy = nullptr;
    int32_t result = image->CreateInstance(layout.bounds, layout.depth, layout.planes, layout.space,
                                           layout.transparency, true, copy);
    if (result != 0) return result;
    bool changed = false;
    {
      StMutexLocker lock(image->GetMutex());
      changed = !layoutOf(image).Same(layout);
      if (!changed) {
        copy->SetType(image->GetType());
        result = CImageBlit::CopyIntoPrivate(image, layout.bounds, copy);
      }
    }
    if (changed || result != 0) {
      copy->Release();
      if (changed) continue;
      return result;
    }
    out = copy;
    return 0;
  }
}

namespace {

// Copies each pixel's samples and appends `added` samples of `maximum`.
template <typename Sample>
void AddPlanes(const uint8_t* from, uint8_t* to, int64_t pixels, int32_t planes, int32_t added, Sample maximum) {
  const auto* in = reinterpret_cast<const Sample*>(from);
  auto* outSamples = reinterpret_cast<Sample*>(to);
  for (int64_t pixel = 0; pixel < pixels; ++pixel) {
    for (int32_t plane = 0; plane < planes; ++plane) *outSamples++ = *in++;
    for (int32_t plane = 0; plane < added; ++plane) *outSamples++ = maximum;
  }
}

}  // namespace

int32_t CImageConvertCopy::CreateCopyAddingChannels(CImageRec* image, int32_t count, CImageRec*& out) {
  out = nullptr;
  if (!image || count < 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t depth = image->GetDepth();
  if (depth != 8 && depth != 16 && depth != 32) {
    ZR_LOG_EVENT(kZRUnsupportedDepthErr);
    return kZRUnsupportedDepthErr;
  }
  const ZRRect bounds = image->GetBounds();
  const int32_t planes = image->GetNumPlanes();
  CImageRec* copy = nullptr;
  int32_t result = image->CreateInstance(bounds, depth, planes + count, image->GetColorSpaceType(),
                                         image->GetTransparency(), true, copy);
  if (result != 0) return result;
  result = CImageConvertStrips::Convert(image, copy, [&](const uint8_t* from, uint8_t* to, int32_t rows) {
    const int64_t pixels = static_cast<int64_t>(rows) * bounds.width;
    // Float images get 1.0, their maximum: bytes of 0xFF would make every added sample
    // a NaN.
    if (depth == 8)
      AddPlanes<uint8_t>(from, to, pixels, planes, count, 255);
    else if (depth == 16)
      AddPlanes<uint16_t>(from, to, pixels, planes, count, 65535);
    else
      AddPlanes<float>(from, to, pixels, planes, count, 1.0f);
  });
  if (result != 0) {
    copy->Release();
    return result;
  }
  out = copy;
  return 0;
}
