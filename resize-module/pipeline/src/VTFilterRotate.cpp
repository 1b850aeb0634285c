// The filter's turns: a layer (with its brush mask) or a whole image turned by the rotate
// jobs into the target size of a scene.
#include <ResizePipeline/VTFilter.h>

#include <ResizePipeline/KRRotateMgr.h>

#include <ResizeEngine/VTLog.h>

#include <HBX/HBXDoc.h>

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

VTFilter::Turn VTFilter::PlanTurn(ZRRect bounds, const VTScene& scene, float angle, bool squareAllowed) {
  Turn turn{};
  const int32_t w = bounds.width, h = bounds.height;
  turn.square = squareAllowed && w != h;
  int32_t tw = scene.pixelWidth(), th = scene.pixelHeight();
  int32_t extentW = w, extentH = h;
  if (turn.square) {
    tw = th = std::max(tw, th);
    extentW = extentH = std::max(w, h);
  }
  const ZRRect rect = ZRRectIntersect(ZRRect{0, 0, tw, th}, ZRRect{bounds.x, bounds.y, extentW, extentH});
  turn.transform = ZRAffineTransformMake(angle, 1.0f, 1.0f, static_cast<float>(rect.width / 2),
                                         static_cast<float>(rect.height / 2), 0.0f, 0.0f);
  turn.rect = ZRAffineTransformTransformRect(rect, turn.transform);
  const ZRRect& r = turn.rect;
  turn.cut = r;
  if (turn.square) {
    // The band of the turned layer inside the turned square, by the layer's shape.
    const int32_t degrees = static_cast<int32_t>(angle);
    if (w > h) {
      if (degrees == 90) turn.cut = ZRRect{w - h, 0, h, r.height};
      else if (degrees == 180) turn.cut = ZRRect{0, w - h, r.width, h};
      else if (degrees == -90) turn.cut = ZRRect{0, 0, h, r.height};
    } else {
      if (degrees == 90) turn.cut = ZRRect{0, 0, r.width, w};
      else if (degrees == 180) turn.cut = ZRRect{h - w, 0, w, r.height};
      else if (degrees == -90) turn.cut = ZRRect{0, h - w, r.width, w};
    }
  }
  return turn;
}

int32_t VTFilter::TurnImage(__ZRImage* image, const Turn& turn, CFStringRef title, __ZRImage** result) {
  *result = nullptr;
  __ZRImage* turned = nullptr;
  int32_t status = ZRImageCreateWithParams2(turn.rect, ZRImageGetDepth(image), ZRImageGetNumPlanes(image),
                                            ZRImageGetColorSpaceType(image), ZRImageGetTransparency(image), 0, &turned);
  if (status != 0) return status;
  const float background[6] = {0, 0, 0, 0, 0, 0};
  status = KRRotateMgr::sharedInstance()->transformImage(image, turned, turn.rect, turn.transform, background,
                                                         mProgress, title);
  if (status != 0) {
    ZRImageRelease(turned);
    return status;
  }
  *result = turned;
  return 0;
}

int32_t VTFilter::RotateLayerData(VTRotateLayerData* d, bool first) {
  if (d == nullptr || mDoc == nullptr) return kZRBadArgumentErr;
  const QString text =
      QCoreApplication::translate("VTFilter", "Layer: %1").arg(mDoc->layerName(d->layerId));
  CFStringRef title = ZRQtStringUtils::createCFStringRefFromQString(text);
  const ZRCFRef<CFStringRef> titleHolder(title);

  __ZRImage* image = nullptr;
  int32_t result = mDoc->layerPixels(d->layerId, 0, kHBXPixelOptionRead, image);
  if (result == 0 && image == nullptr) result = kZRInvalidDataErr;
  if (result != 0) return result;
  const Turn turn = PlanTurn(ZRImageGetBounds(image), d->scene, d->angle, first);
  ZRHeld<__ZRImage, ZRImageRelease> turned;
  if ((result = TurnImage(image, turn, title, turned.out())) != 0) return result;

  // The layer keeps the canvas origin: the turned image (or its band) starts there.
  ZRHeld<__ZRImage, ZRImageRelease> cut;
  if (turn.square) {
    if ((result = ZRImageCreateCrop(turned.get(), turn.cut, cut.out())) != 0) return result;
  } else {
    cut.reset(ZRImageRetain(turned.get()));
  }
  const ZRRect placed = turn.square ? ZRRect{0, 0, turn.cut.width, turn.cut.height} : turn.rect;

  // The brush masks turn first: when a mask fails the layer is left as it was.
  struct TurnedMask {
    int32_t id;
    __ZRImage* image;
  };
  std::vector<TurnedMask> masks;
  auto releaseMasks = [&masks] {
    for (TurnedMask& m : masks)
      if (m.image != nullptr) ZRImageRelease(m.image);
    masks.clear();
  };
  for (int maskId : mDoc->masks(d->layerId)) {
    if (mDoc->maskType(d->layerId, maskId) != kHBXMaskTypeBrush) continue;
    __ZRImage* mask = nullptr;
    result = mDoc->maskPixels(d->layerId, maskId, 0, kHBXPixelOptionWrite, mask);
    if (result == 0 && mask == nullptr) result = kZRInvalidDataErr;
    ZRHeld<__ZRImage, ZRImageRelease> turnedMask, cutMask;
    if (result == 0) result = TurnImage(mask, turn, title, turnedMask.out());
    if (result == 0 && turn.square) result = ZRImageCreateCrop(turnedMask.get(), turn.cut, cutMask.out());
    if (result != 0) {
      releaseMasks();
      return result;
    }
    __ZRImage* kept = turn.square ? cutMask.get() : turnedMask.get();
    masks.push_back(TurnedMask{maskId, ZRImageRetain(kept)});
  }

  if ((result = mDoc->updateLayerWithNewImage(d->layerId, cut.get(), placed)) != 0) {
    releaseMasks();
    return result;
  }
  for (TurnedMask& m : masks) {
    // The turned mask goes in before anything of the old one goes: a document keeps one
    // brush mask per layer and takes the new image into it, so a mask that cannot be made
    // leaves the layer with the one it had.
    int32_t newId = -1;
    const int32_t stage = mDoc->makeMask(d->layerId, kHBXMaskTypeBrush, m.image, newId, false);
    if (stage != 0 && result == 0) result = stage;
  }
  releaseMasks();
  return result;
}

__ZRImage* VTFilter::RotateImage(__ZRImage* image, VTScene scene, float angle, bool square) {
  if (image == nullptr) return nullptr;
  CFStringRef title = ZRQtStringUtils::createCFStringRefFromQString(QCoreApplication::translate("VTFilter", "Photo"));
  const Turn turn = PlanTurn(ZRImageGetBounds(image), scene, angle, square);
  __ZRImage* turned = nullptr;
  const int32_t result = TurnImage(image, turn, title, &turned);
  if (title != nullptr) CFRelease(title);
  // A turn that failed is no image: the caller keeps what it had.
  if (result != 0) return nullptr;
  return turned;
}
