// The image half of PCStackCtrlr: images of the stack by type and name, render objects
// and pixels, and the crop state.
#include "PCStackCtrlr.h"

#include "PCBundleSupport.h"
#include "PCModel.h"
#include "PCRenderImage.h"
#include "PCRenderImageMgr.h"
#include "ZRCoreStackBundleColorTone.h"
#include "ZRCoreStackBundleCrop.h"
#include "ZRCoreStackBundleTransform.h"

#include <ZRQtPixels/ZRCoreContext.h>
#include <ZRQtStack/ZRCoreFilterGeometry.h>
#include <ZRQtStack/ZRCoreFilterMgr.h>
#include <ZRQtStack/ZRCoreFilterRAWDecodeStage2.h>
#include <ZRQtStack/ZRCoreFilterSpotColor.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackBundleIterator.h>
#include <ZRQtStack/ZRCoreStackChangeMsg.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtStack/ZRCoreStackModel.h>
#include <ZRQtStack/ZRCoreStackTypes.h>
#include <ZRQtStack/ZRFilterParameterKeys.h>

#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRImageFormat.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <vector>

namespace {

// The image type that createImage uses when the caller leaves the type empty.
const QString kFullStack = QStringLiteral("full_stack");
const QString kOriginal = QStringLiteral("original_image");
const QString kGrayMask = QStringLiteral("current_grayscale_mask");
// Known only to createNamedImage; createImage refuses it as a type.
const QString kChroma = QStringLiteral("chroma_image");

// A rectangle this wide or wider is "unset".
bool unset(const ZRRectF& rect) { return rect.width >= 1.7014117e38f; }

// Compares exactly, without a tolerance, so cropBundles treats even a tiny shift of the rectangle
// as a change.
bool equal(const ZRRectF& a, const ZRRectF& b) {
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

}  // namespace

// Routes a request by image type: the full stack goes to the base class, the original and the grey
// mask to the methods below, and any other type fails. On success the caller owns a reference to
// the image.
int32_t PCStackCtrlr::createImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image) {
  image = nullptr;
  ZRCoreStackCreateImageParams own = params;
  // Replaces whatever model ID the caller gave. The work is done on a copy because params is
  // const.
  own.modelID = modelID();
  if (own.imageType.isEmpty()) own.imageType = kFullStack;
  if (own.imageType == kFullStack) return PC_LOGGED(ZRCoreStackCtrlr::createImage(own, image));
  if (own.imageType == kOriginal) return createImageOriginal(own, image);
  if (own.imageType == kGrayMask) return createImageTargetGrayMask(own, image);
  return PC_LOGGED(kZRInvalidDataErr);
}

// Copies the raw data on first use and keeps the copy in mOrigRawData for later calls. The pointer
// handed out is borrowed from that member, so the caller must not release it.
int32_t PCStackCtrlr::makeOriginalRawData(CImageDocRawData*& rawData) {
  rawData = nullptr;
  if (!mRawData) return PC_LOGGED(kZRInvalidDataErr);
  if (!mOrigRawData) {
    CImageDocRawData* copy = nullptr;
    const int32_t result = ZRDocRawDataCreateCopy(mRawData, &copy);
    if (result != kZRNoErr) {
      // The copy call may fail and still leave an object behind, so that object is released before
      // the error is returned.
      if (copy) ZRDocRawDataRelease(copy);
      return PC_LOGGED(result);
    }
    mOrigRawData = copy;
  }
  rawData = mOrigRawData;
  return kZRNoErr;
}

// Makes the image as it is before the stack's bundles: the base image itself, or for a raw photo a
// second-stage decode driven by the kept copy of the raw data.
int32_t PCStackCtrlr::createImageOriginal(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image) {
  image = nullptr;
  ZRCoreImage* base = nullptr;
  int32_t result = baseImageForMag(params.name, params.magnification, base);
  if (result != kZRNoErr) return PC_LOGGED(result);
  // A photo that is not raw is its own original.
  if (!mRawData) {
    // baseImageForMag lends its image, while the caller of this method expects to own the result,
    // so a reference is added.
    base->AddRef();
    image = base;
    return kZRNoErr;
  }
  CImageDocRawData* original = nullptr;
  result = makeOriginalRawData(original);
  if (result != kZRNoErr) return result;
  ZRCoreFilter* made = nullptr;
  result = ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterRAWDecodeStage2"), made);
  if (result != kZRNoErr) return PC_LOGGED(result);
  auto* raw = dynamic_cast<ZRCoreFilterRAWDecodeStage2*>(made);
  if (!raw) {
    // A failed cast leaves raw null, so the filter has to be released through made.
    made->Release();
    return PC_LOGGED(kZRNotSupportedErr);
  }
  ZRCoreImage* map = nullptr;
  // The map image is optional. If there is none, input 1 stays unset and the decode goes on
  // without an error.
  if (baseImageForMag(QStringLiteral("map_image"), 1.0f, map) == kZRNoErr) raw->setInputImage(1, map);
  // Uses the copy from makeOriginalRawData instead of mRawData, so later edits to mRawData do not
  // show up in the original.
  raw->setRawDataRef(original);
  raw->setInputImage(0, base);
  raw->setScale(params.completeScaleFactor());
  result = raw->createOutputImage(image);
  // raw and made are the same object, so this one call gives back the reference from createFilter.
  raw->Release();
  return PC_LOGGED(result);
}

// Draws a plain white image the size of the uncropped photo. createImageTargetGrayMask uses it
// when no bundle is targeted, so the mask then covers the whole photo.
int32_t PCStackCtrlr::createPlaceholderMaskImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image) {
  image = nullptr;
  ZRCoreFilter* made = nullptr;
  int32_t result = ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterSpotColor"), made);
  if (result != kZRNoErr) return PC_LOGGED(result);
  auto* spot = dynamic_cast<ZRCoreFilterSpotColor*>(made);
  if (spot) {
    spot->setColor(1, 1, 1, 1);
    spot->setScale(params.completeScaleFactor());
    spot->setExtent(origImageRectAt100());
    result = spot->createOutputImage(image);
  } else {
    result = kZRNotSupportedErr;
  }
  // Both branches end here: spot is only another view of made and holds no reference of its own.
  made->Release();
  return PC_LOGGED(result);
}

// Draws the target bundle's mask and sends it through the same geometry as the photo, so that the
// mask lines up with the cropped and transformed picture. A target that cannot have a mask is an
// error, while no target at all gives the white placeholder.
int32_t PCStackCtrlr::createImageTargetGrayMask(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image) {
  image = nullptr;
  ZRCoreImage* base = nullptr;
  int32_t result = baseImageForMag(params.name, params.magnification, base);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreImage* mask = nullptr;
  ZRCoreStackBundle* target = targetBundle();
  if (!target) {
    result = createPlaceholderMaskImage(params, mask);
  } else if (!target->supportsMask()) {
    return PC_LOGGED(kZRInvalidDataErr);
  } else {
    ZRCoreStackMaskGroup* group = nullptr;
    // makeMask has to succeed before the mask image is requested; group is only there to receive
    // its result.
    result = makeMask(target, group);
    if (result == kZRNoErr) result = createBundleMaskImage(target, params, mask);
  }
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = createImageWithTransform(params, mask, image);
  // createImageWithTransform does not take over its input, so the mask is released here whether or
  // not the transform worked.
  mask->Release();
  return result;
}

// Cuts the input to the photo's original rectangle, then passes it through each enabled geometric
// bundle in turn. The input stays the caller's, and the result comes with a reference the caller
// must release. With no bundle enabled the result is just the cut input.
int32_t PCStackCtrlr::createImageWithTransform(const ZRCoreStackCreateImageParams& params, ZRCoreImage* input,
                                               ZRCoreImage*& image) {
  image = nullptr;
  if (!input) return PC_LOGGED(kZRBadArgumentErr);
  // The geometric bundles that are on, highest render weight first (tone and colour,
  // transform, crop).
  std::vector<ZRCoreStackBundle*> bundles;
  for (ZRCoreStackBundle* bundle :
       {static_cast<ZRCoreStackBundle*>(cropBundle()), static_cast<ZRCoreStackBundle*>(transformBundle()),
        static_cast<ZRCoreStackBundle*>(colorToneBundle())}) {
    // The cast doubles as a filter: only bundles with the transform interface enter the list,
    // which is why the loop below can use the same cast without testing it.
    if (bundle && bundle->isEnabled() && dynamic_cast<IZRCoreStackBundleTranform*>(bundle)) bundles.push_back(bundle);
  }
  // With weights 1, 2 and 3 for crop, transform and tone, the order becomes tone, transform, crop.
  // Bundles of equal weight keep the order in which they were listed.
  std::stable_sort(bundles.begin(), bundles.end(), [](ZRCoreStackBundle* a, ZRCoreStackBundle* b) {
    return a->renderWeight() > b->renderWeight();
  });
  ZRCoreFilter* crop = nullptr;
  int32_t result = ZRCoreFilterMgr::sharedInstance()->createFilter(QStringLiteral("ZRCoreFilterCrop"), crop);
  if (result != kZRNoErr) return PC_LOGGED(result);
  const ZRRectF original = origImageRectAt100();
  const float m = params.magnification;
  crop->setInputImage(0, input);
  // The rectangle is stored at 100 percent, but the input is at the requested magnification, so
  // all four values are scaled. At 0.5 a 4000 by 3000 photo is cut to 2000 by 1500.
  crop->setParamZRRectF(CFSTR(ZRPARAM_CropRect), ZRRectF{original.x * m, original.y * m, original.width * m,
                                                   original.height * m});
  ZRCoreImage* current = nullptr;
  result = crop->createOutputImage(current);
  crop->Release();
  if (result != kZRNoErr) return PC_LOGGED(result);
  for (ZRCoreStackBundle* bundle : bundles) {
    ZRCoreImage* next = nullptr;
    result = dynamic_cast<IZRCoreStackBundleTranform*>(bundle)->createTransformedImage(params, current, next);
    // Each step's input is released once the next image has been requested, before the result is
    // tested. A failure therefore leaves no intermediate image behind, and image stays null.
    current->Release();
    if (result != kZRNoErr) return PC_LOGGED(result);
    current = next;
  }
  image = current;
  return kZRNoErr;
}

// Renders the original once, keeps the pixels in mOrigPixels and returns that same image on each
// later call. The pixels are shared, so a caller that writes to them would change what the next
// caller gets.
int32_t PCStackCtrlr::imagePixelsAt100Copy(__ZRImage*& image) {
  image = nullptr;
  if (!mOrigPixels) {
    ZRCoreStackCreateImageParams params;
    params.name = QStringLiteral("PCStackCtrlr::imagePixelsAt100Copy");
    // The size rendered is that of the proxy magnification.
    params.magnification = proxyMag();
    ZRCoreImage* original = nullptr;
    int32_t result = createImageOriginal(params, original);
    if (result != kZRNoErr) return result;
    const ZRRect extent = original->extent();
    result = ZRCoreContext::createZRImageFromRect(
        original, ZRRectF{static_cast<float>(extent.x), static_cast<float>(extent.y),
                          static_cast<float>(extent.width), static_cast<float>(extent.height)},
        2, 0, nullptr, mOrigPixels);
    original->Release();
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  // The member keeps its own reference and the caller gets another, which the caller must release.
  ZRImageRetain(mOrigPixels);
  image = mOrigPixels;
  return kZRNoErr;
}

// Builds proxy pixels straight from the raw data, without the stack, and turns them to the
// document's orientation. The caller owns the image that comes back.
int32_t PCStackCtrlr::createOrientedProxyPixels(const ZRDocRawParameters* rawParameters, __ZRImage*& image) {
  image = nullptr;
  if (!mRawData) return PC_LOGGED(kZRInvalidDataErr);
  // The document library logs its own failures.
  __ZRImage* proxy = nullptr;
  int32_t result = ZRImageFormatBuildRawProxyFromData(mRawData, threadCount(), rawParameters, nullptr, &proxy);
  if (result != kZRNoErr) {
    // A failed build may still have produced an image, which must not be leaked.
    if (proxy) ZRImageRelease(proxy);
    return result;
  }
  if (mDocOrientation == 0) {
    // Orientation 0 needs no turning, so the proxy and its reference pass to the caller as they
    // are.
    image = proxy;
    return kZRNoErr;
  }
  result = ZRImageFormatCreateOrientedImage(proxy, mDocOrientation, ZRImageGetDataSourceType(proxy), &image);
  // The oriented image is a separate object, so the proxy is released whether or not the turn
  // succeeded.
  ZRImageRelease(proxy);
  return result;
}

// Gives the pixels of a rectangle after the colour and tone filters alone. It starts from the base
// image at magnification 1 and does not go through createImage, so effects, retouching and crop
// play no part.
int32_t PCStackCtrlr::createZRIMageForRect(ZRRect rect, __ZRImage*& image) {
  image = nullptr;
  ZRCoreStackBundleColorTone* colorTone = colorToneBundle();
  if (!colorTone) return PC_LOGGED(kZRNotFoundErr);
  ZRCoreImage* base = nullptr;
  int32_t result = baseImageForMag(QStringLiteral("Temp"), 1.0f, base);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreStackCreateImageParams params;
  params.name = QStringLiteral("Temp");
  params.modelID = modelID();
  ZRCoreImage* developed = nullptr;
  result = colorTone->createFiltersImage(params, base, developed);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = ZRCoreContext::createZRImageFromRect(developed,
                                                ZRRectF{static_cast<float>(rect.x), static_cast<float>(rect.y),
                                                        static_cast<float>(rect.width), static_cast<float>(rect.height)},
                                                1, 1, nullptr, image);
  // The developed image is only needed for reading the pixels, so it is released before the result
  // goes back. The base image is borrowed and is not released.
  developed->Release();
  return PC_LOGGED(result);
}

// Serves two names, the original and the chroma image, and reports any other as not found.
int32_t PCStackCtrlr::createNamedImage(const QString& name, const ZRCoreStackCreateImageParams& params,
                                       ZRCoreImage*& image) {
  image = nullptr;
  if (name == kOriginal) {
    ZRCoreStackCreateImageParams own = params;
    own.imageType = kOriginal;
    // Going through createImage rather than calling createImageOriginal directly fills in the
    // model ID.
    return createImage(own, image);
  }
  if (name == kChroma) {
    const int32_t result = baseImageForMag(params.name, params.magnification, image);
    if (result != kZRNoErr) {
      // baseImageForMag writes straight into the caller's pointer, so the pointer is cleared on
      // failure in case something was left in it.
      image = nullptr;
      return PC_LOGGED(result);
    }
    // The chroma image is the borrowed base image, so it needs a reference before the caller can
    // own it.
    image->AddRef();
    return kZRNoErr;
  }
  return PC_LOGGED(kZRNotFoundErr);
}

// Packs the stack's image together with what is needed to render it later: base pixels, progress,
// render mode and thread count. No pixels are produced here; createZRImage and createZRImage100 do
// that with the object returned.
int32_t PCStackCtrlr::createRenderImage(const ZRCoreStackCreateImageParams& params, __ZRProgress* progress,
                                        PCRenderImage*& renderImage) {
  renderImage = nullptr;
  if (!baseImage()) return PC_LOGGED(kZRNotFoundErr);
  ZRCoreImage* core = nullptr;
  int32_t result = kZRNoErr;
  try {
    result = createImage(ZRCoreStackCreateImageParams(params), core);
  } catch (const std::exception&) {
    // Turns a standard exception from building the image into an error code, so callers have just
    // one kind of failure to handle.
    result = PC_LOGGED(kZRUnexpectedErr);
  }
  if (result != kZRNoErr) return result;
  auto* made = new PCRenderImage();
  made->setImage(core);
  // Gives back this method's own reference after the render image has been handed the core image.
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
  // createRenderImage has already set the controller's render mode, so this override must come
  // after it and before createPixels.
  renderImage->setRenderMode(1);
  result = renderImage->createPixels(image);
  renderImage->Release();
  return result;
}

// Renders the full stack at magnification 1 through a render image manager. In contrast to
// createZRImage, it keeps the controller's render mode and reports no progress.
int32_t PCStackCtrlr::createZRImage100(__ZRImage*& image) {
  image = nullptr;
  ZRCoreStackCreateImageParams params;
  params.magnification = 1.0f;
  params.name = QStringLiteral("full_size");
  PCRenderImage* renderImage = nullptr;
  int32_t result = createRenderImage(params, nullptr, renderImage);
  if (result != kZRNoErr) return result;
  PCRenderImageMgr manager;
  result = manager.createPixels(renderImage, image);
  renderImage->Release();
  return PC_LOGGED(result);
}

// Crop ------------------------------------------------------------------------------------

ZRRectF PCStackCtrlr::filteredImageRectAt100() const {
  // A crop that is switched off keeps its settings but does not count, so the full original
  // rectangle is returned, as it is when there is no crop bundle.
  ZRCoreStackBundleCrop* crop = cropBundle();
  if (crop && crop->isEnabled()) return crop->extentRectAt100();
  return origImageRectAt100();
}

// info is written only on success; after an error it still holds what the caller put there.
int32_t PCStackCtrlr::cropInfo(ZRCoreStackCropInfo& info) {
  ZRCoreStackBundleCrop* crop = nullptr;
  const int32_t result = makeCropBundle(crop);
  if (result != kZRNoErr) return result;
  info = crop->cropInfo();
  return kZRNoErr;
}

// Stores the new crop, then lets the bundles of the stack adapt to the change from the old crop to
// the new one, and finally tells the listeners.
int32_t PCStackCtrlr::setCropInfo(const ZRCoreStackCropInfo& info) {
  ZRCoreStackBundleCrop* crop = nullptr;
  const int32_t result = makeCropBundle(crop);
  if (result != kZRNoErr) return result;
  // Must be copied before setCropInfo overwrites it, since cropBundles needs both states.
  const ZRCoreStackCropInfo old = crop->cropInfo();
  crop->setCropInfo(info);
  stackChanged(false);
  ZRCoreCropParams params;
  // A disabled crop counts as the whole photo. Switching on a 3000 by 2000 crop of a 4000 by 3000
  // photo gives 4000 by 3000 before and 3000 by 2000 after.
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
  // The message is built only if someone listens, and sent after cropBundles, so listeners find
  // the other bundles already dealt with.
  if (hasListeners()) {
    auto* message = new ZRCoreStackChangeMsg();
    ZRCoreStackGroup* group = developGroup();
    message->addChange(group->classID(), crop, kZRCoreStackChangeChanged, group->indexOfNode(crop));
    sendMessage(message);
    message->Release();
  }
  return kZRNoErr;
}

// Passes a crop change to the bundles of the stack, from the last to the first. A rectangle that
// is unset or has no width stands for the whole photo.
void PCStackCtrlr::cropBundles(const ZRCoreCropParams& given) {
  ZRCoreCropParams params = given;
  if (unset(params.rectBefore) || params.rectBefore.width <= 0) params.rectBefore = origImageRectAt100();
  if (unset(params.rectAfter) || params.rectAfter.width <= 0) params.rectAfter = origImageRectAt100();
  // Angles are in degrees: a change under a tenth of one moves nothing visibly.
  if (equal(params.rectBefore, params.rectAfter) && std::fabs(params.angleAfter - params.angleBefore) < 0.1f) return;
  ZRCoreStackBundleIterator iterator(model(), model()->lastBundle());
  for (ZRCoreStackBundle* bundle = iterator.current(); bundle; bundle = iterator.previous()) {
    // The first bundle that fails ends the walk, so those before it in the stack are not asked.
    if (PC_LOGGED(bundle->crop(params)) != kZRNoErr) return;
  }
}

// Walks -----------------------------------------------------------------------------------

int32_t PCStackCtrlr::iterateBundles(const std::function<bool(ZRCoreStackBundle*)>& function) {
  // An empty std::function throws when it is called, so it is refused up front.
  if (!function) return PC_LOGGED(kZRBadArgumentErr);
  ZRCoreStackBundleIterator iterator(model(), model()->lastBundle());
  // Runs from the last bundle to the first. The bool that function returns is ignored, so
  // returning false does not stop the walk.
  for (ZRCoreStackBundle* bundle = iterator.current(); bundle; bundle = iterator.previous()) (void)function(bundle);
  return kZRNoErr;
}

void PCStackCtrlr::invalidateAll() {
  // Every bundle renders from the base image, wherever its group stands in the stack.
  ZRCoreStackBundleIterator iterator(model(), model()->lastBundle());
  for (ZRCoreStackBundle* bundle = iterator.current(); bundle; bundle = iterator.previous()) {
    bundle->invalidateEntireImage();
  }
}
