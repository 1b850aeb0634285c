// One photo of a batch: opened as a working document, and one module step applied to it.
#include "KLBatchJob.h"

#include "KLBatchMainThread.h"
#include "KLBatchStep.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLErrorLog.h"
#include "KLPhotoDensity.h"
#include "KLPhotoBuilder.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXPreset.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>

#include <CoreFoundation/CFURL.h>

namespace {

constexpr ZRColorSpaceType kRGB = 2;

void logUnlessCancelled(int32_t code) {
  if (code != 0 && code != kUserCancelledErr) ZR_LOG_EVENT(code);
}

// A working document made from a photo's pixels keeps the photo's pixel density, so that
// the file written says the size the photo says.
void keepDensity(__ZRDoc* photo, KLDoc* doc) { KLPhotoDensity::give(photo, doc ? doc->nativeDoc() : nullptr); }

}  // namespace

int32_t KLBatchJob::createDocFromFile(const ZRQtPath& path, bool applySavedSettings, __ZRProgress* progress,
                                      KLDoc*& doc) {
  bool smart = false;
  const int32_t result = openPhotoFile(path, applySavedSettings, ZRProcessGetNumProcessors(), progress, doc, smart);
  mSmartSource = smart;
  return result;
}

int32_t KLBatchJob::openPhotoFile(const ZRQtPath& path, bool applySavedSettings, int32_t threads,
                                  __ZRProgress* progress, KLDoc*& doc, bool& smart) {
  doc = nullptr;
  smart = false;
  KLPhotoBuilder builder;
  builder.setThreadCount(threads);
  builder.setRenderWithSettings(applySavedSettings);
  builder.setProgress(progress);
  // The editing module renders at 16 bits, as it does a photo opened for editing: a photo
  // it is to render here (with its saved settings or the step's preset) is read at 16 bits
  // as well, else its render would have nowhere to go.
  const KLBatchStep* develop = processPluginPresent();
  builder.set16Bit(develop && (develop->settingForPhoto(path) || develop->preset()));
  // Layered files are read with their layers, not as their composite alone: only then can
  // a smart photo be told apart (and kept from being written over). Its composite is what
  // the steps work on all the same: the file's own merged picture where it holds one, else
  // its layers composited.
  builder.setNonDestructiveComposite(true);
  for (auto flag : {ZRQtPhotoBuilder::kBatchSkipThumbnail, ZRQtPhotoBuilder::kBatchCatalogueMetadata,
                    ZRQtPhotoBuilder::kBatchReadSidecar}) {
    builder.setBatchFlag(flag, true);
  }

  __ZRDoc* native = nullptr;
  int32_t result = builder.createEditableDoc(path, progress, native);
  if (result == 0 && builder.metadataProperties()) {
    // What the catalogue knows of the photo (its edits of the metadata) goes with it.
    __ZRMetaData* catalogued = nullptr;
    if (builder.metadataProperties()->makeZRMetadataCopy(catalogued) == 0 && catalogued) {
      result = ZRMetaDataMerge(ZRDocGetMetaData(native), catalogued);
      ZRMetaDataRelease(catalogued);
    }
  }
  if (result != 0) {
    if (native) ZRDocRelease(native);
    // The report sends the user to the log: each failure there names its photo.
    if (result == -1) logFile(-1, "(Export) The file %1 is not supported", path);
    else if (result != kUserCancelledErr) logFile(result, "(Export) The file %1 could not be read.", path);
    return result;
  }

  const int32_t depth = ZRDocGetDepth(native);
  if (depth < 8 || depth > 16 || ZRDocGetColorSpaceType(native) != kRGB) {
    logFile(0, "(Export) The file %1 is not supported", path);
    ZRDocRelease(native);
    return -2;
  }
  // A file without an embedded profile is taken to be in the working space, as an opened
  // document is; without one it could not be converted for the output.
  KLDoc::setDefaultColorProfileIfNecessary(native, mServices.settings().workingColorSpace());
  if (ZRDocIsSmart(native)) {
    // Simplified layers written over the original would lose its smart layers.
    if (dest == kBatchDestRoundTrip || (dest == kBatchDestCurrentFolder && existingFiles == kBatchOverwrite)) {
      logFile(0, "(Export) The file %1 is a smart photo and only non originals can supported", path);
      ZRDocRelease(native);
      return -2;
    }
    ZRDocSimplifyAllLayers(native, false);
    smart = true;
  }
  // A flat photo's one layer is its picture already; a layered file's target layer is not.
  if (path.isPhotoshop()) result = builder.ensureComposite(native, progress);
  if (result != 0) {
    if (result != kUserCancelledErr) logFile(result, "(Export) The file %1 could not be read.", path);
    ZRDocRelease(native);
    return result;
  }

  if (ZRDocGetCompositeImage(native)) {
    result = createLayeredCompositeDocForApply(native, doc);
  } else {
    doc = new KLDoc(mServices.docs);
    result = doc->loadNativeDoc(native, kKLDocLoadFile, 0, kHBXPreviewerNone, false);
    if (result != 0) {
      doc->Release();
      doc = nullptr;
    }
    logUnlessCancelled(result);
  }
  ZRDocRelease(native);
  return result;
}

int32_t KLBatchJob::createDocFromImage(__ZRImage* image, __ZRColorProfile* profile, KLDoc*& doc) {
  doc = nullptr;
  // The steps and the save's merge work on layers with a transparency plane: a flat RGB
  // composite gets one (fully opaque).
  __ZRImage* pixels = image;
  if (ZRImageGetTransparency(image) <= 0 && ZRImageGetColorSpaceType(image) == kRGB) {
    __ZRImage* converted = nullptr;
    const int32_t result = ZRImageConvertToDepthWithTransparency(image, ZRImageGetDepth(image), &converted);
    if (result != 0) {
      if (converted) ZRImageRelease(converted);
      logUnlessCancelled(result);
      return result;
    }
    pixels = converted;
  } else {
    ZRImageRetain(pixels);
  }
  const ZRRect bounds = ZRImageGetBounds(pixels);
  __ZRDoc* native = ZRDocCreateWithParams(bounds, ZRImageGetColorSpaceType(pixels), ZRImageGetDepth(pixels),
                                          ZRImageGetNumPlanes(pixels), KLPhotoDensity::kPixelsPerInch,
                                          KLPhotoDensity::kWorkingDensity, KLPhotoDensity::kWorkingDensity);
  int32_t result = native ? 0 : kZRAllocationErr;
  if (result == 0) {
    if (profile) ZRDocSetColorProfile(native, profile);
    const int32_t transparency = ZRImageGetTransparency(pixels);
    __ZRLayer* layer =
        ZRDocAddLayerParams(native, CFSTR(""), bounds, true, transparency > 0 ? transparency : 0, 0, -1);
    if (layer) ZRLayerSetImage(layer, pixels);
    else result = kZRNotFoundErr;
  }
  ZRImageRelease(pixels);
  if (result == 0) {
    doc = new KLDoc(mServices.docs);
    result = doc->loadNativeDoc(native, kKLDocLoadFile, 0, kHBXPreviewerNone, false);
    if (result != 0) {
      doc->Release();
      doc = nullptr;
    } else {
      doc->SetTargetLayer(0);
    }
  }
  if (native) ZRDocRelease(native);
  logUnlessCancelled(result);
  return result;
}

int32_t KLBatchJob::createLayeredCompositeDocForApply(__ZRDoc* source, KLDoc*& doc) {
  doc = nullptr;
  __ZRImage* composite = source ? ZRDocGetCompositeImage(source) : nullptr;
  if (!composite) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t result = createDocFromImage(composite, ZRDocGetColorProfile(source), doc);
  if (result != 0) return result;
  keepDensity(source, doc);
  // The new document stands for the photo: its camera, dates and captions go with it.
  if (__ZRMetaData* metadata = ZRDocGetMetaData(source)) {
    const int32_t merged = ZRMetaDataMerge(ZRDocGetMetaData(doc->nativeDoc()), metadata);
    if (merged != 0) {
      logUnlessCancelled(merged);
      doc->Release();
      doc = nullptr;
      return merged;
    }
  }
  return 0;
}

int32_t KLBatchJob::createDocFromDocOrPlugin(__ZRProgress* progress, KLDoc*& doc) {
  doc = nullptr;
  if (!sourceModule && !mSourceDoc) return -1;
  __ZRImage* image = nullptr;
  __ZRColorProfile* profile = nullptr;
  int32_t result = 0;
  // The open document, the main window and the module belong to the main thread.
  KLBatchMainThread::call([&] {
    if (mSourceDoc) {
      image = mSourceDoc->saver().CreateCompositeImage(progress);
      if (!image && mSourceDoc->nativeDoc()) {
        image = ZRDocGetCompositeImage(mSourceDoc->nativeDoc());
        if (image) ZRImageRetain(image);
      }
      profile = mSourceDoc->colorProfile();
      if (profile) ZRColorProfileRetain(profile);
      return;
    }
    HBXHost* window = mServices.windowHost();
    KLDoc* current = mServices.docMgr().current();
    const ZRPreviewDisplayMode mode = window ? window->displayMode() : kZRPreviewDisplaySingle;
    const ZRPreviewContentMode content = current ? current->maskMode(kZRPreviewFacetSingle) : kZRPreviewContentNormal;
    if (window) window->setDisplayMode(kZRPreviewDisplaySingle, true);
    if (current) current->setMaskMode(kZRPreviewContentNormal, kZRPreviewFacetsDocument, true);
    ZRSize size{};
    result = sourceModule->createCompositeImage(false, &image, &profile, size, progress);
    if (window) window->setDisplayMode(mode, true);
    if (current) current->setMaskMode(content, kZRPreviewFacetsDocument, true);
  });
  if (result == 0 && !image) result = kZRAllocationErr;
  if (result == 0) result = createDocFromImage(image, profile, doc);
  if (result == 0) {
    KLBatchMainThread::call([&] {
      KLDoc* metadataSource = mSourceDoc ? mSourceDoc : mServices.docMgr().current();
      if (metadataSource) doc->saver().setMetadata(metadataSource);
      if (metadataSource) keepDensity(metadataSource->nativeDoc(), doc);
    });
  }
  logUnlessCancelled(result);
  if (image) ZRImageRelease(image);
  if (profile) ZRColorProfileRelease(profile);
  return result;
}

int32_t KLBatchJob::doApply(const ZRQtPath& path, KLBatchStep* step, const HBXPluginInfo& info, KLDoc* doc) {
  return doApply(path, step, info, doc, mFileProgress, false);
}

namespace {

// +1: a preset of the same store, name and data blocks; the module may load its extended
// data for this photo's document without touching the step's preset.
HBXPreset* copyOf(const HBXPreset& preset) {
  auto* copy = new HBXPreset();
  copy->setCategory(preset.category());
  copy->setName(preset.name());
  copy->setType(preset.type());
  int32_t result = copy->setInfo(preset.info());
  if (result == 0) result = copy->setInfoExtended(preset.infoExtended());
  if (result == 0) result = copy->setExtendedData(preset.extendedData());
  if (result != 0) {
    copy->Release();
    return nullptr;
  }
  return copy;
}

}  // namespace

int32_t KLBatchJob::doApply(const ZRQtPath& path, KLBatchStep* step, const HBXPluginInfo& info, KLDoc* doc,
                            __ZRProgress* progress, bool ownPreset) {
  if (!doc) {
    KLErrorLog::write(kZRBadArgumentErr, QStringLiteral("(Export) Input Document is empty."));
    return kZRBadArgumentErr;
  }
  if (!step) return kZRBadArgumentErr;
  const int32_t target = doc->targetLayer();
  __ZRImage* mask = nullptr;  // owned copy
  bool trimask = false;
  int32_t opacity = 100;
  ZRBlendMode blend = kZRBlendModeNormal;
  int32_t result = 0;
  if (info.layerResult) {
    for (int32_t maskID : doc->masks(target)) {
      if (doc->maskType(target, maskID) != kHBXMaskTypeBrush) continue;
      result = doc->maskPixels(target, maskID, 0, kHBXPixelOptionCopy, mask);
      if (result != 0) {
        logUnlessCancelled(result);
        if (mask) ZRImageRelease(mask);
        return result;
      }
      trimask = doc->isTrimask(target, maskID);
      break;
    }
    opacity = doc->layerOpacity(target, kZRPreviewFacetSingle);
    blend = doc->layerBlendMode(target);
    doc->setLayerOpacity(target, 100, kZRPreviewFacetAll);
    doc->setLayerBlendMode(target, kZRBlendModeNormal);
  }

  const KLBatchDoc batchDoc{doc, doc->hasDocOption16Bit(), doc->depth()};
  if (ZRNDPresetWrapper* saved = step->settingForPhoto(path)) {
    auto* preset = new HBXPreset();
    result = preset->setInfo(saved->data());
    if (result == 0) result = pluginMgr()->apply(step->pluginID(), &batchDoc, preset, progress);
    preset->Release();
  }
  if (result == 0 && step->preset()) {
    HBXPreset* preset = ownPreset ? copyOf(*step->preset()) : step->preset();
    if (!preset) result = kZRNoMemoryErr;
    else result = pluginMgr()->apply(step->pluginID(), &batchDoc, preset, progress);
    if (ownPreset && preset) preset->Release();
  }
  if (result == 0 && info.layerResult) {
    const int32_t newTarget = doc->targetLayer();
    if (mask) {
      int32_t maskID = 0;
      result = doc->makeMask(newTarget, kHBXMaskTypeBrush, mask, maskID, trimask);
    }
    if (result == 0) {
      for (int32_t layer : {newTarget, target}) {
        doc->setLayerOpacity(layer, opacity, kZRPreviewFacetAll);
        doc->setLayerBlendMode(layer, blend);
      }
    }
  }
  if (mask) ZRImageRelease(mask);
  logUnlessCancelled(result);
  return result;
}
