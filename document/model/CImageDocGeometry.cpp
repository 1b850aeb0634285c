// Changing a document's size: cropping, resizing the canvas and rescaling. Each stops at
// the first layer that fails; the layers before it stay changed and the document already
// has its new size. A crop's rectangle is on the canvas: each layer is cut where it lies
// and becomes the rectangle, holding its pixels where they were on the canvas.
#include "CImageDoc.h"

#include "DocRefs.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <cmath>
#include <cstdint>

namespace {

// One edge scaled and rounded to the nearest whole pixel (halves away from zero).
int32_t ScaleEdge(int64_t edge, double factor) {
  const double scaled = std::round(static_cast<double>(edge) * factor);
  return scaled > INT32_MAX ? INT32_MAX : (scaled < INT32_MIN ? INT32_MIN : static_cast<int32_t>(scaled));
}

}  // namespace

int32_t CImageDoc::Crop(ZRRect rect) {
  mBounds.width = rect.width;
  mBounds.height = rect.height;
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) {
    CImageLayer* layer = GetLayerAtIndex(i);
    int32_t result = layer->MakeMutable();
    if (result != 0) return result;
    // The rectangle lies on the canvas; a layer's pixels lie where the layer does, which
    // need not be the canvas's origin (a layer moved, or one reaching past an edge).
    const ZRRect place = layer->GetBounds();
    const ZRRect own = layer->GetImage() ? ZRImageGetBounds(layer->GetImage()) : ZRRect{};
    const ZRRect inImage{rect.x - place.x + own.x, rect.y - place.y + own.y, rect.width, rect.height};
    const ZRRect cut{0, 0, rect.width, rect.height};
    // A layer that already is the rectangle would only be copied whole: a resize crops to
    // the full canvas on every photo it exports.
    if (layer->GetImage() && inImage.x == 0 && inImage.y == 0 && own.x == 0 && own.y == 0 &&
        own.width == rect.width && own.height == rect.height) {
      if ((result = layer->SetBounds(cut)) != 0) return result;
      continue;
    }
    docref::ScopedImage cropped;
    if ((result = ZRImageCreateCrop(layer->GetImage(), inImage, cropped.out())) != 0) return result;
    layer->SetImage(cropped.get());
    // The layer's own bounds only: its masks keep theirs.
    if ((result = layer->SetBounds(cut)) != 0) return result;
  }
  return 0;
}

int32_t CImageDoc::Resize(ZRRect rect, ZRResizeMode mode) {
  mBounds.width = rect.width;
  mBounds.height = rect.height;
  mRowBytes = rect.width * mColBytes;
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) {
    CImageLayer* layer = GetLayerAtIndex(i);
    int32_t result = layer->MakeMutable();
    if (result != 0) return result;
    if ((result = ZRImageResize(layer->GetImage(), mBounds, mode)) != 0) return result;
    CImageMask* mask = layer->GetLayerMask();
    if (mask && mask->GetImage()) {
      if ((result = mask->MakeMutable()) != 0) return result;
      if ((result = ZRImageResize(mask->GetImage(), mBounds, mode)) != 0) return result;
    }
    if ((result = layer->SetBounds(ZRImageGetBounds(layer->GetImage()))) != 0) return result;
  }
  return 0;
}

int32_t CImageDoc::ResizeImage(ZRSize size, double density) {
  mDensityX = density;
  mDensityY = density;
  const int32_t oldWidth = mBounds.width;
  const int32_t oldHeight = mBounds.height;
  mBounds = ZRRect{0, 0, size.width, size.height};
  const double scaleX = oldWidth > 0 ? static_cast<double>(size.width) / oldWidth : 0.0;
  const double scaleY = oldHeight > 0 ? static_cast<double>(size.height) / oldHeight : 0.0;
  const CFIndex count = CFArrayGetCount(mLayers);
  for (CFIndex i = 0; i < count; ++i) {
    CImageLayer* layer = GetLayerAtIndex(i);
    int32_t result = layer->MakeMutable();
    if (result != 0) return result;
    const ZRRect old = layer->GetBounds();
    docref::ScopedImage image;
    if (layer->GetImage() && (result = ZRImageCreateCopy(layer->GetImage(), image.out())) != 0) return result;
    CImageMask* mask = layer->GetLayerMask();
    docref::ScopedImage maskImage;
    if (mask && mask->GetImage() && (result = ZRImageCreateCopy(mask->GetImage(), maskImage.out())) != 0)
      return result;
    // Both edges are scaled, so layers that touched keep touching.
    const int32_t left = ScaleEdge(old.x, scaleX);
    const int32_t top = ScaleEdge(old.y, scaleY);
    const int32_t right = ScaleEdge(static_cast<int64_t>(old.x) + old.width, scaleX);
    const int32_t bottom = ScaleEdge(static_cast<int64_t>(old.y) + old.height, scaleY);
    ZRRect scaled{left, top, right - left, bottom - top};
    // A layer never shrinks to nothing: it keeps at least one pixel each way.
    if (old.width > 0 && scaled.width < 1) scaled.width = 1;
    if (old.height > 0 && scaled.height < 1) scaled.height = 1;
    if ((result = layer->AdjustBoundsWithMasks(scaled)) != 0) return result;
    if (image && (result = ZRImageBlit(image.get(), ZRImageGetBounds(image.get()), layer->GetImage(),
                                       ZRImageGetBounds(layer->GetImage()), kZRBlitModeBilinear2)) != 0)
      return result;
    if (maskImage && (result = ZRImageBlit(maskImage.get(), ZRImageGetBounds(maskImage.get()), mask->GetImage(),
                                           ZRImageGetBounds(mask->GetImage()), kZRBlitModeBilinear2)) != 0)
      return result;
  }
  return 0;
}
