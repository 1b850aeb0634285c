// The image half of PCStackCtrlr: images of the stack by type and name, render objects
// and pixels, and the crop state.
#include "PCStackCtrlr.h"

#include "PCBundleSupport.h"
#include "PCModel.h"
#include "PCRenderImage.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackBundleCrop.h"

#include <ZRQtCore/ZRCoreImage.h>
#include <ZRQtCore/ZRCoreStackBundle.h>
#include <ZRQtCore/ZRCoreStackBundleIterator.h>
#include <ZRQtCore/ZRCoreStackChangeMsg.h>
#include <ZRQtCore/ZRCoreStackGroup.h>
#include <ZRQtCore/ZRCoreStackModel.h>
#include <ZRQtCore/ZRCoreStackTypes.h>

#include <ZRCore/ZRErrors.h>

#include <cmath>
#include <exception>

namespace {

// The first three are the image types createImage accepts; the chroma name is answered by
// createNamedImage alone.
const QString kFullStack = QStringLiteral("full_stack");
const QString kOriginal = QStringLiteral("original_image");
const QString kGrayMask = QStringLiteral("current_grayscale_mask");
const QString kChroma = QStringLiteral("chroma_image");

// A rectangle this wide or wider is "unset".
bool unset(const ZRRectF& rect) { return rect.width >= 1.7014117e38f; }

bool equal(const ZRRectF& a, const ZRRectF& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

// Works on a copy of the parameters, so the caller's stay as they were while the model ID is
// replaced by this controller's own. An empty type becomes the full stack, and a type outside the
// three accepted ones is refused before the base class is asked.
int32_t PCStackCtrlr::createImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image) {
  image = nullptr;
  ZRCoreStackCreateImageParams own = params;
  own.modelID = modelID();
  if (own.imageType.isEmpty()) own.imageType = kFullStack;
  if (own.imageType != kFullStack && own.imageType != kOriginal && own.imageType != kGrayMask) {
    return PC_LOGGED(kZRInvalidDataErr);
  }
  return PC_LOGGED(ZRCoreStackCtrlr::createImage(own, image));
}

int32_t PCStackCtrlr::createNamedImage(const QString& name, const ZRCoreStackCreateImageParams& params,
                                       ZRCoreImage*& image) {
  image = nullptr;
  if (name == kOriginal) {
    ZRCoreStackCreateImageParams own = params;
    own.imageType = kOriginal;
    return createImage(own, image);
  }
  if (name == kChroma) {
    const int32_t result = baseImageForMag(params.name, params.magnification, image);
    if (result != kZRNoErr) {
      image = nullptr;
      return PC_LOGGED(result);
    }
    // baseImageForMag hands out a borrowed image; the added reference makes it the caller's to
    // release, just like an image from createImage.
    image->AddRef();
    return kZRNoErr;
  }
  return PC_LOGGED(kZRNotFoundErr);
}

// Wraps the image from createImage in a render object with the base pixels, progress, mode and
// thread count of this controller. On success the caller owns the object; on failure it gets null
// and the code. An exception from rendering is turned into an error code and does not reach the
// caller.
int32_t PCStackCtrlr::createRenderImage(const ZRCoreStackCreateImageParams& params, __ZRProgress* progress,
                                        PCRenderImage*& renderImage) {
  renderImage = nullptr;
  if (!baseImage()) return PC_LOGGED(kZRNotFoundErr);
  ZRCoreImage* core = nullptr;
  int32_t result = kZRNoErr;
  try {
    result = createImage(ZRCoreStackCreateImageParams(params), core);
  } catch (const std::exception&) {
    result = PC_LOGGED(kZRUnexpectedErr);
  }
  if (result != kZRNoErr) return result;
  auto* made = new PCRenderImage();
  made->setImage(core);
  // The render object has the image by now, so the reference createImage gave this method is
  // dropped.
  core->Release();
  made->setBasePixels(baseImage());
  made->setProgress(progress);
  made->setRenderMode(renderMode());
  made->setThreadCount(threadCount());
  renderImage = made;
  return kZRNoErr;
}

int32_t PCStackCtrlr::createZRImage(const ZRCoreStackCreateImageParams& params, __ZRProgress* progress,
                                    __ZRImage*& image) {
  image = nullptr;
  PCRenderImage* renderImage = nullptr;
  int32_t result = createRenderImage(params, progress, renderImage);
  if (result != kZRNoErr) return result;
  // Replaces the controller's render mode, which createRenderImage has just set, so it must come
  // after that call and before createPixels.
  renderImage->setRenderMode(1);
  result = renderImage->createPixels(image);
  renderImage->Release();
  return result;
}

// Crop ------------------------------------------------------------------------------------

ZRRectF PCStackCtrlr::filteredImageRectAt100() const {
  // The crop bundle may be missing or switched off; both cases give the rectangle of the uncropped
  // image.
  ZRCoreStackBundleCrop* crop = cropBundle();
  if (crop && crop->isEnabled()) return crop->extentRectAt100();
  return origImageRectAt100();
}

int32_t PCStackCtrlr::cropInfo(ZRCoreStackCropInfo& info) {
  ZRCoreStackBundleCrop* crop = nullptr;
  const int32_t result = makeCropBundle(crop);
  if (result != kZRNoErr) return result;
  info = crop->cropInfo();
  return kZRNoErr;
}

// Stores the new crop, then has the other bundles follow the change from the old rectangle and
// angle to the new ones.
int32_t PCStackCtrlr::setCropInfo(const ZRCoreStackCropInfo& info) {
  ZRCoreStackBundleCrop* crop = nullptr;
  const int32_t result = makeCropBundle(crop);
  if (result != kZRNoErr) return result;
  // Copied before setCropInfo overwrites it, because the old crop is needed below as the "before"
  // side.
  const ZRCoreStackCropInfo old = crop->cropInfo();
  crop->setCropInfo(info);
  stackChanged(false);
  ZRCoreCropParams params;
  // Both sides start as the whole image, and only an enabled crop replaces its side. With a 6000
  // by 4000 image, switching on a 3000 by 2000 crop goes from 6000 by 4000 to 3000 by 2000;
  // switching it off again goes the other way.
  params.rectBefore = params.rectAfter = origImageRectAt100();
  if (old.enabled) {
    params.rectBefore = old.rect;
    params.angleBefore = old.angle;
  }
  if (info.enabled) {
    params.rectAfter = info.rect;
    params.angleAfter = info.angle;
  }
  cropBundles(params);
  if (hasListeners()) {
    auto* message = new ZRCoreStackChangeMsg();
    ZRCoreStackGroup* group = developGroup();
    message->addChange(group->classID(), crop, kZRCoreStackChangeChanged, group->indexOfNode(crop));
    sendMessage(message);
    message->Release();
  }
  return kZRNoErr;
}

void PCStackCtrlr::cropBundles(const ZRCoreCropParams& given) {
  ZRCoreCropParams params = given;
  if (unset(params.rectBefore) || params.rectBefore.width <= 0) params.rectBefore = origImageRectAt100();
  if (unset(params.rectAfter) || params.rectAfter.width <= 0) params.rectAfter = origImageRectAt100();
  // Angles are in degrees: a change under a tenth of one moves nothing visibly.
  if (equal(params.rectBefore, params.rectAfter) && std::fabs(params.angleAfter - params.angleBefore) < 0.1f) return;
  // Goes from the last bundle backward; the first bundle that fails is logged and ends the walk.
  ZRCoreStackBundleIterator iterator(model(), model()->lastBundle());
  for (ZRCoreStackBundle* bundle = iterator.current(); bundle; bundle = iterator.previous()) {
    if (PC_LOGGED(bundle->crop(params)) != kZRNoErr) return;
  }
}

// Walks -----------------------------------------------------------------------------------

int32_t PCStackCtrlr::iterateBundles(const std::function<bool(ZRCoreStackBundle*)>& function) {
  // An empty std::function would throw when called, so it is refused before the walk starts.
  if (!function) return PC_LOGGED(kZRBadArgumentErr);
  ZRCoreStackBundleIterator iterator(model(), model()->lastBundle());
  for (ZRCoreStackBundle* bundle = iterator.current(); bundle; bundle = iterator.previous()) (void)function(bundle);
  return kZRNoErr;
}

// Starts at the color tone bundle and goes backward, so bundles after it are left alone. Without a
// color tone bundle nothing is invalidated.
void PCStackCtrlr::invalidateAll() {
  ZRCoreStackBundleColorTone* colorTone = colorToneBundle();
  if (!colorTone) return;
  ZRCoreStackBundleIterator iterator(model(), colorTone);
  for (ZRCoreStackBundle* bundle = iterator.current(); bundle; bundle = iterator.previous()) {
    bundle->invalidateEntireImage();
  }
}
