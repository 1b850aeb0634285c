// The stack's side of rendering: base images at a magnification, and the whole stack as
// one lazy image, bundle by bundle.
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtStack/ZRCoreStackItem.h>
#include <ZRQtStack/ZRCoreStackMaskGroup.h>
#include <ZRQtPixels/ZRCoreStackMips.h>
#include <ZRQtStack/ZRCoreStackModel.h>
#include <ZRQtPixels/ZRCoreImage.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include "ZRCoreMaskImages.h"

#include <algorithm>
#include <cmath>
#include <vector>

// Threads one reference-counted image through the model's enabled groups: a base image comes from
// the controller's cache, and each enabled bundle turns it into the next through its filters, its
// blending options and its mask. baseImageForMag and outputImage lend their images, while the
// create functions and renderStack hand the caller a reference to release. The cached base images
// depend on the base image, its mips and the colour profile, so changing one of these drops them
// first. Errors travel back as codes, and a step that fails gives up the references it took.
int32_t ZRCoreStackBundle::createFiltersImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage* image,
                                              ZRCoreImage*& out) {
  out = nullptr;
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t prepared = prepareToCreateImage();
  if (prepared != kZRNoErr) return prepared;  // logged by the bundle
  // The loop owns one reference to `current` throughout. With no enabled item the caller gets its
  // own input back, retained, and the blend and mask steps recognise that by comparing pointers.
  ZRCoreImage* current = image;
  current->AddRef();
  for (int32_t i = 0; i < stackItemCount(); ++i) {
    ZRCoreStackItem* item = stackItemAtIndex(i);
    if (!item || !item->isEnabled()) continue;
    ZRCoreFilter* filter = item->filter();
    filter->setInputImage(0, current);
    filter->setScale(params.completeScaleFactor());
    ZRCoreImage* next = nullptr;
    const int32_t result = filter->createOutputImage(next);
    // The filter keeps no image between renders: the graph lives on its own.
    filter->setInputImage(0, nullptr);
    // Released before the result is looked at, so success and failure both end with the loop
    // holding nothing of the old input.
    current->Release();
    if (result != kZRNoErr) return result;  // logged by the filter
    current = next;
  }
  out = current;
  return kZRNoErr;
}

void ZRCoreStackCtrlr::dropBaseImages() {
  for (auto& entry : mBaseImages) entry.second->Release();
  mBaseImages.clear();
}

void ZRCoreStackCtrlr::setBaseImage(__ZRImage* image) {
  // The same pointer changes nothing here; reloadMips rebuilds the mips of an image that stays the
  // base.
  if (image == mBaseImage) return;
  dropBaseImages();
  if (image) ZRImageRetain(image);
  if (mBaseImage) ZRImageRelease(mBaseImage);
  mBaseImage = image;
  if (mMips) mMips->Release();
  mMips = image ? new ZRCoreStackMips(image) : nullptr;
}

void ZRCoreStackCtrlr::reloadMips() {
  dropBaseImages();
  if (mMips) mMips->Release();
  mMips = mBaseImage ? new ZRCoreStackMips(mBaseImage) : nullptr;
}

void ZRCoreStackCtrlr::setColorProfile(__ZRColorProfile* profile) {
  if (profile == mColorProfile) return;
  // The profile goes into the base images but is not part of their key, so an entry kept here
  // would be found again under the old profile. The mips are built without it and stay.
  dropBaseImages();
  if (profile) ZRColorProfileRetain(profile);
  if (mColorProfile) ZRColorProfileRelease(mColorProfile);
  mColorProfile = profile;
}

// Lends the image: the one reference belongs to the cache, so a caller that keeps it past the next
// dropBaseImages must add its own.
int32_t ZRCoreStackCtrlr::baseImageForMag(const QString& name, float magnification, ZRCoreImage*& image) {
  image = nullptr;
  if (!mBaseImage) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  // The negated comparison also turns away NaN, which compares false with everything.
  if (!(magnification > 0.0f) || !std::isfinite(magnification)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Nine significant digits tell any two floats apart, so different magnifications never share an
  // entry.
  const QString key = name + QLatin1Char('@') + QString::number(double(magnification), 'g', 9);
  for (const auto& entry : mBaseImages) {
    if (entry.first == key) {
      image = entry.second;
      return kZRNoErr;
    }
  }
  // The base holds the photo at the proxy's magnification.
  const float fromBase = magnification / (proxyMag() > 0 ? proxyMag() : 1.0f);
  const int32_t result = ZRCoreImage::createWithMips(mMips, fromBase, mColorProfile, image);
  if (result != kZRNoErr) return result;
  mBaseImages.append(qMakePair(key, image));
  return kZRNoErr;
}

namespace {

// A bundle's own blending options lay what its filters made (`next`, replaced by the
// blend) over what the bundle started from.
int32_t blendBundleResult(ZRCoreStackBundle* bundle, const ZRCoreStackCreateImageParams& params, ZRCoreImage* start,
                          ZRCoreImage*& next) {
  ZRCoreStackItem* item = bundle->blendingOptionsItem();
  if (!item || !item->isEnabled() || !item->filter() || next == start) return kZRNoErr;
  ZRCoreFilter* filter = item->filter();
  filter->setInputImage(0, next);
  filter->setInputImage(1, start);
  filter->setScale(params.completeScaleFactor());
  ZRCoreImage* blended = nullptr;
  const int32_t result = filter->createOutputImage(blended);
  // The filter keeps no image between renders.
  filter->setInputImage(0, nullptr);
  filter->setInputImage(1, nullptr);
  // renderStack does not release `next` after an error, so a failing step drops that reference
  // itself, here and in maskBundleResult.
  next->Release();
  next = blended;
  return result;
}

// A bundle with a mask shows its result only where the mask is set: the mix of what the
// bundle started from and its result through the mask (replacing `next`).
int32_t maskBundleResult(ZRCoreStackBundle* bundle, const ZRCoreStackCreateImageParams& params, ZRCoreImage* start,
                         ZRCoreImage*& next) {
  ZRCoreStackMaskGroup* group = bundle->maskGroup();
  if (!group || !bundle->supportsMask() || !bundle->applyBrush() || next == start) return kZRNoErr;
  ZRCoreImage* mask = nullptr;
  // The mask is made from the bundle's input, not its result, the same input createBundleMaskImage
  // uses, so the mask shown on its own matches the one applied.
  const int32_t result = group->createMaskImage(params, start, mask);
  if (result != kZRNoErr) {
    next->Release();
    next = nullptr;
    return result;
  }
  ZRCoreImage* mixed = zrrender::createMaskedMixImage(start, next, mask);
  mask->Release();
  next->Release();
  next = mixed;
  return kZRNoErr;
}

}  // namespace

int32_t ZRCoreStackCtrlr::createImage(const ZRCoreStackCreateImageParams& params, ZRCoreImage*& image) {
  if (params.imageType == QLatin1String("current_grayscale_mask")) {
    return createBundleMaskImage(mTargetBundle, params, image);
  }
  return renderStack(params, nullptr, image);
}

// Renders the stack up to the bundle, without it, and makes the mask from that. applyBrush is not
// asked, so the mask can be seen while it is switched off.
int32_t ZRCoreStackCtrlr::createBundleMaskImage(ZRCoreStackBundle* bundle, const ZRCoreStackCreateImageParams& params,
                                                ZRCoreImage*& image) {
  image = nullptr;
  if (!bundle) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  ZRCoreImage* input = nullptr;
  int32_t result = renderStack(params, bundle, input);
  if (result != kZRNoErr) return result;
  if (ZRCoreStackMaskGroup* group = bundle->maskGroup()) {
    result = group->createMaskImage(params, input, image);
  } else {
    // A bundle without a mask group shows its result everywhere, which as a mask is 1 over the
    // whole input.
    static const float kFull[4] = {1, 1, 1, 1};
    result = ZRCoreImage::createWithColor(input->extent(), kFull, image);
  }
  input->Release();
  return result;
}

int32_t ZRCoreStackCtrlr::renderStack(const ZRCoreStackCreateImageParams& params, ZRCoreStackBundle* stop,
                                      ZRCoreImage*& image) {
  image = nullptr;
  ZRCoreImage* base = nullptr;
  int32_t result = baseImageForMag(params.name, params.magnification, base);
  if (result != kZRNoErr) return result;
  ZRCoreImage* current = base;
  current->AddRef();
  // With a stop the bundles still run, since the mask needs the image that reaches its bundle.
  if (params.imageType == QLatin1String("original_image") && !stop) {
    image = current;
    return kZRNoErr;
  }
  for (int32_t g = 0; g < mModel->groupCount(); ++g) {
    ZRCoreStackGroup* group = mModel->groupAtIndex(g);
    if (!group) continue;
    if (!group->isEnabled()) {
      // A switched-off group passes its input on: that is its result for later groups
      // (kept for whole renders only, not for a stop on the way to a bundle's mask).
      if (!stop) group->setOutputImage(params.imageType, current);
      continue;
    }
    std::vector<ZRCoreStackBundle*> bundles;
    for (int32_t b = 0; b < group->childCount(); ++b) {
      auto* bundle = dynamic_cast<ZRCoreStackBundle*>(group->nodeAtIndex(b));
      if (bundle && bundle->isEnabled()) bundles.push_back(bundle);
    }
    // Heavier bundles render first and equal weights keep their order in the group: weights 1, 3,
    // 1 run as the second, the first, the third.
    std::stable_sort(bundles.begin(), bundles.end(),
                     [](ZRCoreStackBundle* a, ZRCoreStackBundle* b) { return a->renderWeight() > b->renderWeight(); });
    for (ZRCoreStackBundle* bundle : bundles) {
      if (bundle == stop) {
        image = current;
        return kZRNoErr;
      }
      ZRCoreImage* next = nullptr;
      result = bundle->createFiltersImage(params, current, next);
      // Blending and mask both take `current` as the start. The mask comes last, so where it is 0
      // the input shows through untouched by filters and blending alike.
      if (result == kZRNoErr) result = blendBundleResult(bundle, params, current, next);
      if (result == kZRNoErr) result = maskBundleResult(bundle, params, current, next);
      current->Release();
      if (result != kZRNoErr) return result;
      current = next;
    }
    if (!stop) group->setOutputImage(params.imageType, current);
  }
  // Reached with a stop only when the walk did not meet it, as when the bundle or its group is
  // disabled.
  if (stop) {
    current->Release();
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  image = current;
  return kZRNoErr;
}

int32_t ZRCoreStackCtrlr::createGammaCorrectedAutoMip(ZRCoreImage*& image) {
  image = nullptr;
  if (!mBaseImage) {
    ZR_LOG_EVENT(kZRNotFoundErr);
    return kZRNotFoundErr;
  }
  const ZRRect bounds = ZRImageGetBounds(mBaseImage);
  const float proxy = proxyMag() > 0 ? proxyMag() : 1.0f;
  // The base holds the photo at the proxy's magnification: its full size is that much larger.
  const float fullLongest = static_cast<float>(std::max(bounds.width, bounds.height)) / proxy;
  float magnification = fullLongest > 0 ? static_cast<float>(kAutoMipSize) / fullLongest : 1.0f;
  // Capped at the proxy, so the base is never enlarged. A base 2000 long at a proxy of 0.5 stands
  // for 4000, and the cap is then 0.5.
  magnification = std::min(magnification, proxy);
  ZRCoreImage* lent = nullptr;
  const int32_t result = baseImageForMag(QStringLiteral("auto_mip"), magnification, lent);
  if (result != kZRNoErr) return result;
  lent->AddRef();
  image = lent;
  return kZRNoErr;
}

ZRCoreImage* ZRCoreStackGroup::outputImage(const QString& imageType) const {
  for (const auto& entry : mOutputImages) {
    if (entry.first == imageType) return entry.second;
  }
  return nullptr;
}

void ZRCoreStackGroup::setOutputImage(const QString& imageType, ZRCoreImage* image) {
  for (int32_t i = 0; i < mOutputImages.size(); ++i) {
    if (mOutputImages[i].first != imageType) continue;
    // Retained before the old one is released, so setting the image already held cannot free it.
    if (image) image->AddRef();
    mOutputImages[i].second->Release();
    if (image) {
      mOutputImages[i].second = image;
    } else {
      mOutputImages.remove(i);
    }
    return;
  }
  if (!image) return;
  image->AddRef();
  mOutputImages.append(qMakePair(imageType, image));
}
