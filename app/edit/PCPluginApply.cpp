// PCPlugin: turning the adjustment stack into pixels: a preset applied to a document in a
// batch, the render burnt into the document, the composite the host asks for, the quick
// export of the open photo, and the fast preview load of a raw photo.
#include "PCPlugin.h"

#include "KLPhotoDensity.h"
#include "PCBundleSupport.h"
#include "PCRenderImage.h"
#include "PCRenderImageMgr.h"
#include "PCStackCtrlr.h"

#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>
#include <ZRQtStack/ZRCoreStackImageParams.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRHeld.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRColorTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The depth of the document a quick export hands to the host.
constexpr int32_t kQuickExportDepth = 16;

// Copies the rectangle of the render into the layer's image of the same depth. A render
// and a layer that differ in planes (with or without transparency) share the colour
// planes, copied row by row.
int32_t copyIntoLayer(__ZRImage* source, __ZRImage* layer, ZRRect rect) {
  const int32_t sourcePlanes = ZRImageGetNumPlanes(source), layerPlanes = ZRImageGetNumPlanes(layer);
  if (sourcePlanes == layerPlanes) return ZRImageBlit(source, rect, layer, rect, 0);
  const int32_t planes = std::min(sourcePlanes, layerPlanes);
  const int32_t bytes = ZRImageGetDepth(source) / 8;
  if (planes <= 0 || bytes <= 0) return kZRBadArgumentErr;
  std::vector<uint8_t> row(static_cast<size_t>(rect.width) * planes * bytes);
  for (int32_t y = rect.y; y < rect.y + rect.height; ++y) {
    const ZRRect line{rect.x, y, rect.width, 1};
    int32_t result = ZRImageRead2(source, line, 0, planes - 1, row.data(), rect.width * planes * bytes, 0);
    if (result == kZRNoErr) result = ZRImageWrite2(layer, line, 0, planes - 1, row.data(), rect.width * planes * bytes, 0);
    if (result != kZRNoErr) return result;
  }
  return kZRNoErr;
}

// The document's layer is 16-bit colour and transparency: a render without a transparency
// plane (a raw photo's) gets an opaque one, or of another depth is brought to 16 bits, or
// the layer could not be composited for the export.
int32_t toLayerPixels(ZRHeld<__ZRImage, ZRImageRelease>& image) {
  if (ZRImageGetTransparency(image.get()) != 0 && ZRImageGetDepth(image.get()) == kQuickExportDepth) return kZRNoErr;
  ZRHeld<__ZRImage, ZRImageRelease> layerImage;
  const int32_t result = ZRImageGetTransparency(image.get()) == 0
                             ? ZRImageConvertToDepthWithTransparency(image.get(), kQuickExportDepth, layerImage.out())
                             : ZRImageConvertToDepth(image.get(), kQuickExportDepth, layerImage.out());
  if (result == kZRNoErr) image = std::move(layerImage);
  return result;
}

}  // namespace

// ---- A preset applied in a batch --------------------------------------------------------------

int32_t PCPlugin::apply(HBXBatchInfo& batch) {
  HBXPreset* preset = batch.preset();
  if (!preset) return PC_LOGGED(kZRBadArgumentErr);
  // A preset step of an export names its preset; the settings come from the service.
  CFDataRef named = nullptr;
  if (!preset->info()) {
    const QString category = ZRQtStringUtils::createQStringFromZRString(preset->category());
    const QString name = ZRQtStringUtils::createQStringFromZRString(preset->name());
    if (category.isEmpty() || name.isEmpty()) return PC_LOGGED(kZRBadArgumentErr);
    // The editing module's categories, then the user's: what the export's preset panes list.
    ZRNDService* service = ZRNDService::sharedInstanceAddRef();
    if (!service) return PC_LOGGED(kZRObjectNotObtainedErr);
    const int32_t found =
        service->presetDataByName({pcbundle::qstring(kZRHBXPluginIDProcess), QStringLiteral("User")}, category, name, named);
    service->Release();
    if (found != kZRNoErr) return PC_LOGGED(found);
  }
  const ZRCFRef<CFDataRef> namedHold(named);
  CFDataRef settings = named ? named : preset->info();
  HBXDoc* doc = batch.doc;
  __ZRDoc* native = doc ? doc->nativeDoc() : nullptr;
  if (!native) return PC_LOGGED(kZRBadArgumentErr);

  // A controller of its own: the batch runs beside whatever the module shows.
  ZRHeldCore<PCStackCtrlr> stack(new PCStackCtrlr());
  stack.get()->setThreadCount(ZRProcessGetNumProcessors());
  stack.get()->setLensCorrectionDefault(host() && host()->applyLensCorrectionByDefault());
  ZRHeldCore<ZRCoreStackImageParams> params(new ZRCoreStackImageParams());
  params.get()->setDoc(native);
  // The photo's own pixels (its composite, else its first layer) are the stack's base.
  if (__ZRImage* pixels = ZRDocGetCompositeOrFirstLayerImage(native)) params.get()->setBaseImage(pixels);
  int32_t result = stack.get()->loadImage(params.get());
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRHeldCore<ZRNDPresetWrapper> wrapper(new ZRNDPresetWrapper());
  wrapper.get()->setData(settings);
  wrapper.get()->setUsage(PCStackCtrlr::kUsagePhotoSettings);
  result = stack.get()->loadWrappers(wrapper.get(), nullptr);
  if (result == kZRNoErr) result = stack.get()->configure();
  if (result != kZRNoErr) return PC_LOGGED(result);

  ZRCoreStackCreateImageParams create;
  create.magnification = 1.0f;
  create.name = QStringLiteral("PCPlugin::apply");
  ZRHeld<__ZRImage, ZRImageRelease> image;
  try {
    result = stack.get()->createZRImage(create, batch.progress, *image.out());
  } catch (...) {
    result = kZRNoResultErr;
  }
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Nothing rendered is a failure: the document's pixels must not be passed on as the
  // preset's result, nor tagged with the working space they are not in.
  if (!image.get() || ZRImageGetDepth(image.get()) != 16) return PC_LOGGED(kZRNoResultErr);

  const ZRRect bounds = ZRImageGetBounds(image.get());
  const int32_t target = doc->targetLayer();
  if (target == -1) {
    ZRDocSetImageMode(native, 11);
    ZRDocSetImagePlanes(native, ZRImageGetNumPlanes(image.get()));
    ZRDocSetPlaneBytes(native, 2);
    ZRDocSetOriginalDepth(native, 16);
    QString name = tr("Process");
    ZRRect layerBounds = bounds;
    int32_t layerID = -1;
    result = doc->makeNewLayer(name, 0, 1, image.get(), &layerBounds, layerID);
    if (result != kZRNoErr) return PC_LOGGED(result);
    doc->setTargetLayer(layerID);
  } else {
    result = doc->updateLayerWithNewImage(target, image.get(), bounds);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  ZRDocSetBounds(native, bounds);
  __ZRColorProfile* working = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
  if (!working) return PC_LOGGED(kZRStandardProfileErr1);
  ZRDocSetColorProfile(native, working);
  ZRColorProfileRelease(working);
  return kZRNoErr;
}

// ---- Burning the render into the document ---------------------------------------------------------

int32_t PCPlugin::normalApply(HBXDoc* doc, HBXRunInfo& run) {
  const int32_t kept = virtualApply(run);
  if (kept != kZRNoErr) return PC_LOGGED(kept);
  // The proxy session of the host application takes the result as a new layer.
  const BurnType type = run.hostKind == kHBXHostKindProxy ? kBurnNewLayer : kBurnTargetLayer;
  return PC_LOGGED(burn(doc, type));
}

int32_t PCPlugin::burn(HBXDoc* doc, BurnType type) {
  __ZRDoc* native = doc ? doc->nativeDoc() : nullptr;
  if (!native) return PC_LOGGED(kZRBadArgumentErr);
  if (!mStackCtrlr) return PC_LOGGED(kZRNoResultErr);
  ZRHeldCore<PCStackCtrlr> clone;
  int32_t result = mStackCtrlr->createClonedStackCtrlr(*clone.out(), false);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRHeld<__ZRImage, ZRImageRelease> image;
  result = clone.get()->createZRImage100(*image.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (!image.get()) return PC_LOGGED(kZRNoResultErr);
  result = toLayerPixels(image);
  if (result != kZRNoErr) return PC_LOGGED(result);
  const ZRRect bounds = ZRImageGetBounds(image.get());
  if (__ZRColorProfile* own = doc->colorProfile()) {
    __ZRColorProfile* working = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
    result = working ? ZRColorProfileConvertProfile(working, own, image.get(), image.get(), bounds, 2)
                     : kZRStandardProfileErr1;
    if (working) ZRColorProfileRelease(working);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  if (type == kBurnNewLayer) {
    QString name = tr("Corvane Lumex");
    ZRRect layerBounds = bounds;
    int32_t layerID = -1;
    return PC_LOGGED(doc->makeNewLayer(name, 0, 1, image.get(), &layerBounds, layerID));
  }
  const int32_t target = doc->targetLayer();
  __ZRImage* layer = nullptr;
  result = doc->layerPixels(target, 0, kHBXPixelOptionWrite, layer);
  if (result != kZRNoErr || !layer) return PC_LOGGED(result != kZRNoErr ? result : kZRNotFoundErr);
  ZRHeld<__ZRImage, ZRImageRelease> converted;
  __ZRImage* source = image.get();
  if (ZRImageGetDepth(layer) != ZRImageGetDepth(image.get())) {
    result = ZRImageConvertToDepth(image.get(), ZRImageGetDepth(layer), converted.out());
    if (result != kZRNoErr) return PC_LOGGED(result);
    source = converted.get();
  }
  // Only what lies inside the layer is written.
  const ZRRect layerRect = ZRImageGetBounds(layer);
  const ZRRect inside = ZRRectIntersect(bounds, layerRect);
  if (inside.width <= 0 || inside.height <= 0) return kZRNoErr;
  result = copyIntoLayer(source, layer, inside);
  if (result != kZRNoErr) return PC_LOGGED(result);
  result = doc->layerImagePixelsChanged(target, inside, 2);
  if (result != kZRNoErr) return PC_LOGGED(result);
  doc->setDocDirty(true);
  return kZRNoErr;
}

// ---- The composite the host asks for ----------------------------------------------------------------

float PCPlugin::calcScaleFactor(ZRRect from, ZRRect to) {
  if (from.width <= 0 || from.height <= 0) return 1.0f;
  const float x = static_cast<float>(to.width) / static_cast<float>(from.width);
  const float y = static_cast<float>(to.height) / static_cast<float>(from.height);
  return std::min(1.0f, std::min(x, y));
}

int32_t PCPlugin::createCompositeImage(bool thumbnail, __ZRImage** image, __ZRColorProfile** profile, ZRSize& size,
                                       __ZRProgress* progress) {
  if (image) *image = nullptr;
  if (profile) *profile = nullptr;
  size = ZRSize{0, 0};
  if (!image) return PC_LOGGED(kZRBadArgumentErr);
  if (!mStackCtrlr) return PC_LOGGED(kZRNoResultErr);
  const ZRRectF filtered = mStackCtrlr->filteredImageRectAt100();
  ZRHeldCore<PCStackCtrlr> clone;
  int32_t result = mStackCtrlr->createClonedStackCtrlr(*clone.out(), thumbnail);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreStackCreateImageParams create;
  create.name = QStringLiteral("createCompositeImage");
  create.magnification = 1.0f;
  if (thumbnail) {
    const ZRRectF box{0, 0, static_cast<float>(kCompositeThumbnailSide), static_cast<float>(kCompositeThumbnailSide)};
    const ZRRectF fitted = ZRRectFFitInRectProportional(filtered, box);
    create.magnification = filtered.width > 0 && filtered.height > 0 ? ZRRectFCalcScaleFactor(filtered, fitted) : 1.0f;
  }
  ZRHeldCore<PCRenderImage> render;
  result = clone.get()->createRenderImage(create, progress, *render.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  __ZRImage* pixels = nullptr;
  result = render.get()->createPixels(pixels);
  if (result != kZRNoErr) {
    if (pixels) ZRImageRelease(pixels);
    return PC_LOGGED(result);
  }
  ZRImageAdjustOrigin(pixels, ZRPoint{0, 0});
  size = ZRSize{static_cast<int32_t>(filtered.width), static_cast<int32_t>(filtered.height)};
  // A thumbnail's numbers are in the same working space as the full composite's: a caller
  // that took them without it would show them as some other space's.
  if (profile) {
    *profile = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
    if (!*profile) {
      ZRImageRelease(pixels);
      return PC_LOGGED(kZRStandardProfileErr1);
    }
  }
  *image = pixels;
  return kZRNoErr;
}

// ---- Quick export ----------------------------------------------------------------------------------------

int32_t PCPlugin::quickExport() {
  HBXDoc* doc = host() ? host()->targetDoc() : nullptr;
  __ZRDoc* native = doc ? doc->nativeDoc() : nullptr;
  if (!native || !mStackCtrlr) return PC_LOGGED(kZRBadArgumentErr);
  __ZRColorProfile* profile = doc->colorProfile();  // lent by the document
  __ZRMetaData* metadata = ZRDocGetMetaData(native);
  ZRHeldCore<PCStackCtrlr> clone;
  int32_t result = mStackCtrlr->createClonedStackCtrlr(*clone.out(), false);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreStackCreateImageParams create;
  create.magnification = 1.0f;
  create.name = QStringLiteral("quick_export");
  ZRHeldCore<PCRenderImage> render;
  result = clone.get()->createRenderImage(create, nullptr, *render.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  render.get()->setProfile(profile);
  PCRenderImageMgr manager;
  ZRHeld<__ZRImage, ZRImageRelease> image;
  result = manager.createPixels(render.get(), *image.out());
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (!image.get()) return PC_LOGGED(kZRNoResultErr);
  result = toLayerPixels(image);
  if (result != kZRNoErr) return PC_LOGGED(result);
  const ZRRect bounds = ZRImageGetBounds(image.get());
  __ZRDoc* exported = ZRDocCreateWithParams(bounds, kZRColorSpaceRGB, kQuickExportDepth, 4, KLPhotoDensity::kPixelsPerInch,
                                            KLPhotoDensity::kWorkingDensity, KLPhotoDensity::kWorkingDensity);
  if (!exported) return PC_LOGGED(kZRObjectNotObtainedErr);
  // The photo's own density goes out with it, as File > Export sends it.
  KLPhotoDensity::give(native, exported);
  __ZRLayer* layer = ZRDocAddLayerParams(exported, CFSTR("Default"), bounds, true, 1, 0, -1);
  if (!layer) {
    ZRDocRelease(exported);
    return PC_LOGGED(kZRObjectNotObtainedErr);
  }
  ZRLayerSetImage(layer, image.get());
  if (CFURLRef url = ZRDocGetPath(native)) ZRDocSetPath(exported, url);
  ZRDocSetColorProfile(exported, profile);
  if (metadata) {
    __ZRMetaData* copy = nullptr;
    if (ZRMetaDataCreateCopy(metadata, &copy) == kZRNoErr && copy) {
      ZRMetaDataSetOrientation(copy, 1);
      const ZRSize dimensions{bounds.width, bounds.height};
      ZRMetaDataSetDimensions(copy, &dimensions);
      ZRDocSetMetaData(exported, copy);
    }
    if (copy) ZRMetaDataRelease(copy);
  }
  host()->exportNativeDoc(exported);
  ZRDocRelease(exported);
  return kZRNoErr;
}

// ---- Raw photos ------------------------------------------------------------------------------------------

ZRRect calcRawOrigImageRectAt100(CImageDocRawData* rawData) {
  ZRRect rect{0, 0, 0, 0};
  const int32_t result = ZRDocRawDataCalcRawOrigImageRectAt100(rawData, &rect);
  if (result != kZRNoErr) {
    PC_LOGGED(result);
    return ZRRect{0, 0, 0, 0};
  }
  return rect;
}

int32_t PCPlugin::loadRawProxy(const ZRQtPath& path, __ZRDoc*& doc) {
  doc = nullptr;
  CFURLRef url = path.makeCFUrl();
  if (!url) return PC_LOGGED(kZRAllocationErr);
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  if (!options) {
    CFRelease(url);
    return PC_LOGGED(kZRAllocationErr);
  }
  ZRImageFormatOptionsSetThreadCount(options, ZRProcessGetNumProcessors());
  ZRImageFormatOptionsSetPreviewTypes(options, path.isRawPhoto() ? 516 : 4);
  const int32_t result = ZRImageFormatGetPreviews2(url, options, nullptr, &doc);
  if (result == kZRNoErr && doc) {
    if (__ZRMetaData* metadata = ZRDocGetMetaData(doc))
      ZRMetaDataSetOrientation(metadata, static_cast<ZRMetaDataOrientation>(ZRImageFormatOptionsGetOrientation(options)));
  }
  ZRImageFormatOptionsRelease(options);
  CFRelease(url);
  return PC_LOGGED(result);
}
