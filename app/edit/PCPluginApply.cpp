// PCPlugin: turning the adjustment stack into pixels: a preset applied to a document in a
// batch, the render burnt into the document, the composite the host asks for, the quick
// export of the open photo, and the fast preview load of a raw photo.
#include "PCPlugin.h"

#include "PCBundleSupport.h"
#include "PCRenderImage.h"
#include "PCRenderImageMgr.h"
#include "PCStackCtrlr.h"

#include <HBX/HBXBatchInfo.h>
#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>
#include <ZRQtCore/ZRCoreStackImageParams.h>
#include <ZRQtCore/ZRNDPresetWrapper.h>
#include <ZRQtCore/ZRNDService.h>
#include <ZRQtCore/ZRQtStringUtils.h>
#include <ZRQtCore/ZRQtPath.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>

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

// Releases a counted object of the stack model when the scope ends.
template <class T>
struct Releasing {
  T* value = nullptr;
  ~Releasing() {
    if (value) value->Release();
  }
};

// The depth of the document a quick export hands to the host.
constexpr int32_t kQuickExportDepth = 16;

struct ReleasingImage {
  __ZRImage* value = nullptr;
  ~ReleasingImage() {
    if (value) ZRImageRelease(value);
  }
};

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
int32_t toLayerPixels(ReleasingImage& image) {
  if (ZRImageGetTransparency(image.value) != 0 && ZRImageGetDepth(image.value) == kQuickExportDepth) return kZRNoErr;
  ReleasingImage layerImage;
  const int32_t result = ZRImageGetTransparency(image.value) == 0
                             ? ZRImageConvertToDepthWithTransparency(image.value, kQuickExportDepth, &layerImage.value)
                             : ZRImageConvertToDepth(image.value, kQuickExportDepth, &layerImage.value);
  if (result == kZRNoErr) std::swap(image.value, layerImage.value);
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
  struct NamedData {
    CFDataRef data;
    ~NamedData() {
      if (data) CFRelease(data);
    }
  } namedHold{named};
  CFDataRef settings = named ? named : preset->info();
  HBXDoc* doc = batch.doc;
  __ZRDoc* native = doc ? doc->nativeDoc() : nullptr;
  if (!native) return PC_LOGGED(kZRBadArgumentErr);

  // A controller of its own: the batch runs beside whatever the module shows.
  Releasing<PCStackCtrlr> stack{new PCStackCtrlr()};
  stack.value->setThreadCount(ZRProcessGetNumProcessors());
  stack.value->setLensCorrectionDefault(host() && host()->applyLensCorrectionByDefault());
  Releasing<ZRCoreStackImageParams> params{new ZRCoreStackImageParams()};
  params.value->setDoc(native);
  // The photo's own pixels (its composite, else its first layer) are the stack's base.
  if (__ZRImage* pixels = ZRDocGetCompositeOrFirstLayerImage(native)) params.value->setBaseImage(pixels);
  int32_t result = stack.value->loadImage(params.value);
  if (result != kZRNoErr) return PC_LOGGED(result);
  Releasing<ZRNDPresetWrapper> wrapper{new ZRNDPresetWrapper()};
  wrapper.value->setData(settings);
  wrapper.value->setUsage(PCStackCtrlr::kUsagePhotoSettings);
  result = stack.value->loadWrappers(wrapper.value, nullptr);
  if (result == kZRNoErr) result = stack.value->configure();
  if (result != kZRNoErr) return PC_LOGGED(result);

  ZRCoreStackCreateImageParams create;
  create.magnification = 1.0f;
  create.name = QStringLiteral("PCPlugin::apply");
  ReleasingImage image;
  try {
    result = stack.value->createZRImage(create, batch.progress, image.value);
  } catch (...) {
    result = kZRNoResultErr;
  }
  if (result != kZRNoErr) return PC_LOGGED(result);
  // Nothing rendered is a failure: the document's pixels must not be passed on as the
  // preset's result, nor tagged with the working space they are not in.
  if (!image.value || ZRImageGetDepth(image.value) != 16) return PC_LOGGED(kZRNoResultErr);

  const ZRRect bounds = ZRImageGetBounds(image.value);
  const int32_t target = doc->targetLayer();
  if (target == -1) {
    ZRDocSetImageMode(native, 11);
    ZRDocSetImagePlanes(native, ZRImageGetNumPlanes(image.value));
    ZRDocSetPlaneBytes(native, 2);
    ZRDocSetOriginalDepth(native, 16);
    QString name = tr("Process");
    ZRRect layerBounds = bounds;
    int32_t layerID = -1;
    result = doc->makeNewLayer(name, 0, 1, image.value, &layerBounds, layerID);
    if (result != kZRNoErr) return PC_LOGGED(result);
    doc->setTargetLayer(layerID);
  } else {
    result = doc->updateLayerWithNewImage(target, image.value, bounds);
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
  Releasing<PCStackCtrlr> clone;
  int32_t result = mStackCtrlr->createClonedStackCtrlr(clone.value, false);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ReleasingImage image;
  result = clone.value->createZRImage100(image.value);
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (!image.value) return PC_LOGGED(kZRNoResultErr);
  result = toLayerPixels(image);
  if (result != kZRNoErr) return PC_LOGGED(result);
  const ZRRect bounds = ZRImageGetBounds(image.value);
  if (__ZRColorProfile* own = doc->colorProfile()) {
    __ZRColorProfile* working = ZRColorProfileCreateStandard(kZRColorProfileProPhoto22);
    result = working ? ZRColorProfileConvertProfile(working, own, image.value, image.value, bounds, 2)
                     : kZRStandardProfileErr1;
    if (working) ZRColorProfileRelease(working);
    if (result != kZRNoErr) return PC_LOGGED(result);
  }
  if (type == kBurnNewLayer) {
    QString name = tr("Corvane Lumex");
    ZRRect layerBounds = bounds;
    int32_t layerID = -1;
    return PC_LOGGED(doc->makeNewLayer(name, 0, 1, image.value, &layerBounds, layerID));
  }
  const int32_t target = doc->targetLayer();
  __ZRImage* layer = nullptr;
  result = doc->layerPixels(target, 0, kHBXPixelOptionWrite, layer);
  if (result != kZRNoErr || !layer) return PC_LOGGED(result != kZRNoErr ? result : kZRNotFoundErr);
  ReleasingImage converted;
  __ZRImage* source = image.value;
  if (ZRImageGetDepth(layer) != ZRImageGetDepth(image.value)) {
    result = ZRImageConvertToDepth(image.value, ZRImageGetDepth(layer), &converted.value);
    if (result != kZRNoErr) return PC_LOGGED(result);
    source = converted.value;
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
  Releasing<PCStackCtrlr> clone;
  int32_t result = mStackCtrlr->createClonedStackCtrlr(clone.value, thumbnail);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreStackCreateImageParams create;
  create.name = QStringLiteral("createCompositeImage");
  create.magnification = 1.0f;
  if (thumbnail) {
    const ZRRectF box{0, 0, static_cast<float>(kCompositeThumbnailSide), static_cast<float>(kCompositeThumbnailSide)};
    const ZRRectF fitted = ZRRectFFitInRectProportional(filtered, box);
    create.magnification = filtered.width > 0 && filtered.height > 0 ? ZRRectFCalcScaleFactor(filtered, fitted) : 1.0f;
  }
  Releasing<PCRenderImage> render;
  result = clone.value->createRenderImage(create, progress, render.value);
  if (result != kZRNoErr) return PC_LOGGED(result);
  __ZRImage* pixels = nullptr;
  result = render.value->createPixels(pixels);
  if (result != kZRNoErr) {
    if (pixels) ZRImageRelease(pixels);
    return PC_LOGGED(result);
  }
  ZRImageAdjustOrigin(pixels, ZRPoint{0, 0});
  size = ZRSize{static_cast<int32_t>(filtered.width), static_cast<int32_t>(filtered.height)};
  if (profile && !thumbnail) {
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
  Releasing<PCStackCtrlr> clone;
  int32_t result = mStackCtrlr->createClonedStackCtrlr(clone.value, false);
  if (result != kZRNoErr) return PC_LOGGED(result);
  ZRCoreStackCreateImageParams create;
  create.magnification = 1.0f;
  create.name = QStringLiteral("quick_export");
  Releasing<PCRenderImage> render;
  result = clone.value->createRenderImage(create, nullptr, render.value);
  if (result != kZRNoErr) return PC_LOGGED(result);
  render.value->setProfile(profile);
  PCRenderImageMgr manager;
  ReleasingImage image;
  result = manager.createPixels(render.value, image.value);
  if (result != kZRNoErr) return PC_LOGGED(result);
  if (!image.value) return PC_LOGGED(kZRNoResultErr);
  result = toLayerPixels(image);
  if (result != kZRNoErr) return PC_LOGGED(result);
  const ZRRect bounds = ZRImageGetBounds(image.value);
  __ZRDoc* exported = ZRDocCreateWithParams(bounds, kZRColorSpaceRGB, kQuickExportDepth, 4, 1, 72.0, 72.0);
  if (!exported) return PC_LOGGED(kZRObjectNotObtainedErr);
  __ZRLayer* layer = ZRDocAddLayerParams(exported, CFSTR("Default"), bounds, true, 1, 0, -1);
  if (!layer) {
    ZRDocRelease(exported);
    return PC_LOGGED(kZRObjectNotObtainedErr);
  }
  ZRLayerSetImage(layer, image.value);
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
