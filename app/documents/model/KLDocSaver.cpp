// Saving a document and making its composites: the save (the format framework writes the
// file beside the original and replaces it only once the whole write succeeded), the
// flattening of visible layers, the mask a layer shows, the catalogue's metadata and
// colour profile for the written file, smart-layer thumbnails and copies of the native
// document.
#include "KLDocSaver.h"

#include "KLDoc.h"

#include "KLLayer.h"
#include "KLMask.h"
#include "KLPreviewWidget.h"
#include "KLSettings.h"
#include "ZRRenderer.h"

#include <ZRImaging/ZRImagingBugModelSelector.h>
#include <ZRImaging/ZRPreviewLayer.h>
#include <ZRImaging/ZRPreviewMask.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtImageRefMsg.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRHeld.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRColorTransform.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>
#include <ZRCore/ZRProgress.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRLayerSmart.h>
#include <ZRDocument/ZRMask.h>
#include <ZRDocument/ZRMetaData.h>
#include <ZREffects/ZREffects.h>

#include <QCoreApplication>
#include <QFileInfo>

#include <vector>

namespace {

// A save runs in a fixed order: pending transforms are applied, a composite is made or rendered
// from a preset, its colours are converted if needed, and then either the document itself or a
// normalised copy is written. The composites build on createMergedZRLayer, which asks
// createCompositeMaskImageForLayer for what each layer shows. Catalogue records supply
// orientation, metadata and the target profile. Temporary changes to the open document, such as
// swapped masks and an attached composite, are undone when the save ends.
constexpr ZRColorProfileStandardProfile kProPhoto22 = kZRColorProfileProPhoto22;
constexpr ZRColorProfileStandardProfile kSRGB = kZRColorProfileSRGB;
// Returned when the catalogue service cannot be obtained, as opposed to a photo that has no
// record.
constexpr int32_t kCatalogueMissing = 1063;
// The host's kind for a transparency channel, as the documents written to disk name it.
constexpr int32_t kTransparencyHostType = 16;

// Returns what it was given, so it can wrap a return value; success and a user's cancel are not
// logged.
int32_t logged(const char* text, int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZRLogUTF8("%s%d\n", text, result);
  return result;
}

// The caller owns the string and must release it. The length passed on is the number of UTF-8
// bytes, which can exceed the number of characters in a translated text.
CFStringRef translated(const char* text) {
  const QByteArray utf8 = QCoreApplication::translate("KLDoc", text).toUtf8();
  return CFStringCreateWithBytes(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()), utf8.size(),
                                 kCFStringEncodingUTF8, false);
}

// Without a progress object this is a success that does nothing, so callers need no test of their
// own before starting a stage.
int32_t beginStage(__ZRProgress* progress, int32_t stage, const char* name, int32_t count) {
  if (progress == nullptr) return 0;
  CFStringRef text = translated(name);
  const int32_t result = ZRProgressDoProgressBeginStage(progress, stage, text, count);
  CFRelease(text);
  return result;
}

// A layer's native mask as it was before a layered save put the mask that the file must
// show into it.
struct MaskRestore {
  __ZRLayer* layer = nullptr;  // retained
  // Stays false for a layer whose mask was not touched. Such an entry is kept only so that its
  // references are released.
  bool changed = false;
  // Tells the two ways back apart: an earlier mask gets its image again, while a mask the save had
  // to create is removed.
  bool hadMask = false;
  __ZRImage* image = nullptr;  // retained: the previous mask image
  // Kept because the save turns the flag off for the mask it puts in.
  bool trimask = false;
};

// Puts every mask back, in layer order, whatever path the save leaves by.
struct MaskRestoreList {
  std::vector<MaskRestore> entries;
  // Covers a way out on which nobody called restore; after an explicit call the list is empty and
  // this does nothing.
  ~MaskRestoreList() { restore(); }
  void restore() {
    for (MaskRestore& entry : entries) {
      if (entry.changed) {
        if (entry.hadMask) {
          if (__ZRMask* mask = ZRLayerGetLayerMask(entry.layer)) {
            // The image goes back into the mask before the entry's own reference is released
            // below; the other way round it could be freed too early.
            ZRMaskSetImage(mask, entry.image);
            ZRMaskSetTrimask(mask, entry.trimask);
          }
        } else {
          ZRLayerRemoveLayerMask(entry.layer);
        }
      }
      if (entry.image != nullptr) ZRImageRelease(entry.image);
      ZRLayerRelease(entry.layer);
    }
    // Clearing the list makes a second call harmless. The save relies on this, since it restores
    // right after the write and once more in the common cleanup.
    entries.clear();
  }
};

}  // namespace

// ---- Saving ---------------------------------------------------------------------------------

int32_t KLDocSaver::save(const QString& path, ZRImageFormatType format, int32_t quality, bool asCopy,
                    ZRNDPresetWrapper* preset, __ZRProgress* progress) {
  if (mDoc.nativeDoc() == nullptr || path.isEmpty()) return logged("KLDocSaver::save() ", kZRBadArgumentErr);

  // This reference is released in the cleanup at the end, on success and failure alike.
  ZRNDService* settings = mDoc.services().photoSettingsAddRef();
  bool checkedOut = false;
  // Remembered so that the bookmark is checked in again only if the checkout worked.
  if (mDoc.bookmark() != nullptr) checkedOut = mDoc.bookmark()->checkout() == 0;
  __ZRColorProfile* sourceProfile = ZRDocGetColorProfile(mDoc.nativeDoc());
  // The profile is retained even though the document owns it, because a preset may replace it with
  // a newly created one. Either way the end of the method releases exactly one reference.
  if (sourceProfile != nullptr) ZRColorProfileRetain(sourceProfile);
  ZRExploreMetadataProperties* record = nullptr;
  ZRHeld<__ZRImage, ZRImageRelease> composite;
  __ZRDoc* written = nullptr;
  CFURLRef url = ZRQtStringUtils::createFileSystemRepresentationFromQString(path, false);
  __ZRImageFormatOptions* options = nullptr;
  MaskRestoreList masks;
  const ZRRect originalBounds = ZRDocGetBounds(mDoc.nativeDoc());
  bool boundsSwapped = false;
  bool compositeSet = false;

  int32_t result = 0;
  // The steps sit in a lambda so that each early return lands in the one cleanup block below. The
  // shared result variable is set along the way and again from the return value.
  auto run = [&]() -> int32_t {
    if (url == nullptr) return kZRBadArgumentErr;
    // This comes first so that the composite, the layers and the thumbnails all show the
    // transformed pixels.
    if ((result = SaveTransformChanges(progress)) != 0) return result;

    CImageDocRawData* raw = nullptr;
    ZRDocGetRawData(mDoc.nativeDoc(), &raw);
    // A preset applied to raw data renders from that data and needs no flattened layers. In the
    // other cases the composite is either the preset's source or the picture that gets written.
    if (preset == nullptr || raw == nullptr) {
      composite.reset(CreateCompositeImage(progress));
      if (composite.get() == nullptr) return kZRNoResultErr;
    }

    bool settingsApplied = false;
    if (preset != nullptr) {
      // The record gives the orientation for the preset. It may come back null without an error,
      // for instance when the document has no original path, and then orientation 1 is used.
      if ((result = getMetadataFromDatabaseCopy(record)) != 0) return result;
      if (settings == nullptr) return kZRObjectNotObtainedErr;
      auto* params = new ZRNDApplyParams();
      params->setPreset(preset);
      params->setProgress(progress);
      params->setImageRect(ZRDocGetBounds(mDoc.nativeDoc()));
      params->setOrientation(record != nullptr ? record->orientation() : 1);
      params->setColorProfile(sourceProfile);
      params->setThreadCount(ZRProcessGetNumProcessors());
      params->setDepth(16);
      if (raw != nullptr) params->setRawData(raw);
      else params->setSourceImage(composite.get());
      if (progress != nullptr) beginStage(progress, 0, "Apply Settings", 1);
      __ZRImage* rendered = nullptr;
      result = settings->applySync(params, rendered);
      params->Release();
      // Writing the photo without the settings that were asked for would look like a
      // success and lose the edit: a failed application fails the save.
      if (result != 0) {
        if (rendered != nullptr) ZRImageRelease(rendered);
        return result;
      }
      if (rendered == nullptr) return kZRNoResultErr;
      // This replaces the flattened layers, if there were any, so from here on the composite is
      // the rendered picture.
      composite.reset(rendered);
      if (sourceProfile != nullptr) ZRColorProfileRelease(sourceProfile);
      // The rendered pixels are treated as ProPhoto 22 from here on, so the profile they are
      // converted from has to change with them.
      sourceProfile = ZRColorProfileCreateStandard(kProPhoto22);
      const int32_t orientation = record != nullptr ? record->orientation() : 1;
      // Orientations 6 and 8 are quarter turns, so width and height trade places: a raw photo of
      // 6000 by 4000 gets bounds of 4000 by 6000. The flag lets a failed save put the old bounds
      // back.
      if (raw != nullptr && (orientation == 6 || orientation == 8)) {
        ZRDocSetBounds(mDoc.nativeDoc(), ZRRect{originalBounds.x, originalBounds.y, originalBounds.height,
                                          originalBounds.width});
        boundsSwapped = true;
      }
      settingsApplied = true;
    }

    if ((result = saveThumbnailsForSmartLayers()) != 0) return result;

    options = ZRImageFormatOptionsCreate();
    ZRImageFormatOptionsSetJpegQuality(options, quality);

    // Saving a copy is never layered, even as PSD or PSB.
    const bool layered = !asCopy && (format == kZRImageFormatPSD || format == kZRImageFormatPSB);
    // A layered file carries the layers beside the composite; converting only the composite
    // would make the two disagree, so a layered file keeps the document's own profile.
    const ZRColorProfileStandardProfile standard = ZRColorProfileGetStandard(sourceProfile);
    // After a preset the composite is in ProPhoto 22 and is converted unless the file is layered.
    // Without one, the document's own standard code decides, and code 1 converts only while the
    // document does not count as converted. A ProPhoto 22 document is therefore converted for a
    // flat file but keeps its profile in a PSD that is not a copy.
    const bool convert = !layered && (settingsApplied || standard == kProPhoto22 || standard == 0 ||
                                      (standard == 1 && !mDoc.profileConverted()));
    ZRHeld<__ZRColorProfile, ZRColorProfileRelease> target;
    if (convert) {
      if ((result = createOriginalAssignedColorProfile(*target.out())) != 0) return result;
      // Pixels without a usable profile cannot be converted; they are taken to be in the
      // target profile.
      if (target.get() != nullptr && sourceProfile != nullptr && ZRColorProfileIsValid(sourceProfile)) {
        const ZRRect bounds = ZRImageGetBounds(composite.get());
        // Source and destination are the same image, so the composite is converted in place and
        // the unconverted pixels are gone afterwards.
        result = ZRColorProfileConvertProfile(sourceProfile, target.get(), composite.get(), composite.get(), bounds, 2);
        if (result != 0) return result;
      }
    }
    // Lends the composite to the document for the write. The flag makes the cleanup take it off
    // again, so the open document does not hold on to it.
    ZRDocSetCompositeImage(mDoc.nativeDoc(), composite.get());
    compositeSet = true;

    if (layered) {
      written = mDoc.nativeDoc();
      // Here the written document is the open one. The extra reference lets the cleanup release it
      // the same way as a normalised copy.
      ZRDocRetain(written);
      for (KLLayer* layer : mDoc.layerArray()) {
        MaskRestore entry;
        entry.layer = layer->GetLayerRef();
        ZRLayerRetain(entry.layer);
        ZRHeld<__ZRImage, ZRImageRelease> mask;
        if ((result = createCompositeMaskImageForLayer(layer, mask.out())) != 0) {
          // The entry is stored even on failure, because it already holds a retained layer that
          // only the list releases.
          masks.entries.push_back(entry);
          return result;
        }
        // A null mask means there is nothing to put in, so the layer's native mask is left as it
        // is.
        if (mask.get() != nullptr) {
          __ZRMask* native = ZRLayerGetLayerMask(entry.layer);
          entry.hadMask = native != nullptr;
          if (native != nullptr) {
            entry.image = ZRMaskGetImage(native);
            // Setting the new image may free the old one, so the entry takes a reference first.
            if (entry.image != nullptr) ZRImageRetain(entry.image);
            entry.trimask = ZRMaskGetTrimask(native);
          } else if ((result = ZRLayerCreateLayerMask(entry.layer)) != 0) {
            masks.entries.push_back(entry);
            return result;
          }
          // Set only once the old state is complete in the entry. Before this point a failure must
          // not make the restore remove or overwrite anything.
          entry.changed = true;
          native = ZRLayerGetLayerMask(entry.layer);
          ZRMaskSetImage(native, mask.get());
          // The composite mask is an ordinary grey mask with trimasks already resolved, so the
          // flag has to be off for it to be read correctly.
          ZRMaskSetTrimask(native, false);
        }
        masks.entries.push_back(entry);
      }
    } else {
      // A flat file is written from a new document, so its profile and metadata can change without
      // touching the open one.
      if ((result = ZRDocCreateNormalizedDoc(mDoc.nativeDoc(), true, &written)) != 0) return result;
      if (target.get() != nullptr) {
        // The written document has its own metadata record, so the document's own keeps
        // describing the document's pixels.
        ZRDocSetColorProfile(written, target.get());
        __ZRMetaData* copy = nullptr;
        if (__ZRMetaData* meta = ZRDocGetMetaData(written); meta != nullptr && ZRMetaDataCreateCopy(meta, &copy) == 0) {
          ZRMetaDataSetColorSpace(copy, ZRColorProfileGetStandard(target.get()));
          ZRDocSetMetaData(written, copy);
          ZRMetaDataRelease(copy);
        }
      }
      if (asCopy) {
        // The normalised copy gets the composite explicitly, because updateMetadataForExport takes
        // the size and the thumbnail from it.
        ZRDocSetCompositeImage(written, composite.get());
      }
    }
    // The catalogue's metadata goes in before the export step, so the dimensions set there are the
    // ones that remain.
    if ((result = setDocMetadataFromDatabase(written)) != 0) return result;
    if (asCopy && (result = updateMetadataForExport(written)) != 0) return result;
    // One replace: the format framework writes beside the file and puts the new file in
    // its place only when the write and the close succeeded, and then takes away an XMP
    // sidecar the written file makes stale. A failed save leaves the user's file as it was.
    if ((result = ZRImageFormatSaveDoc(url, format, options, written, progress)) != 0) return result;
    // The masks go back right after the write, before the document is marked as saved.
    masks.restore();

    // The file is in place: only now is the document the file's.
    if (!asCopy) {
      // A copy skips this block: the document keeps its path, its dirty state and its untitled
      // flag.
      ZRDocSetPath(mDoc.nativeDoc(), url);
      mDoc.SetDirty(0);
      mDoc.setUntitled(false);
      mDoc.setFileCount(mDoc.fileCount() + 1);
    }

    // The preview for the written path is out of date for a copy as well, so this runs for both.
    if (ZRPreviewSvc* previews = mDoc.services().previews()) previews->invalidatePreview(ZRQtPath(path), true);
    return 0;
  };
  result = run();

  masks.restore();
  // After a success the swapped bounds stay; only a failure brings the old ones back.
  if (result != 0 && boundsSwapped) ZRDocSetBounds(mDoc.nativeDoc(), originalBounds);
  if (record != nullptr) record->Release();
  if (settings != nullptr) settings->Release();
  if (checkedOut) mDoc.bookmark()->checkin();
  logged("KLDocSaver::save() ", result);
  // Runs whether or not the write worked, but only if the composite had been attached.
  if (compositeSet) ZRDocSetCompositeImage(mDoc.nativeDoc(), nullptr);
  if (written != nullptr) ZRDocRelease(written);
  if (url != nullptr) CFRelease(url);
  if (options != nullptr) ZRImageFormatOptionsRelease(options);
  if (sourceProfile != nullptr) ZRColorProfileRelease(sourceProfile);
  return result;
}

// Applies the transform of each layer that is still in transform mode, using its current
// orientation. The first error ends the loop, and layers already transformed stay that way.
int32_t KLDocSaver::SaveTransformChanges(__ZRProgress* progress) {
  int32_t result = beginStage(progress, 10, "Applying Transforms", mDoc.layerCount());
  for (int i = 0; result == 0 && i < mDoc.layerArray().size(); ++i) {
    KLLayer* layer = mDoc.layerArray().at(i);
    if (layer->InTransformMode()) result = mDoc.layerTransforms().TransformLayer(i, layer->GetOrientation(), false);
    // An error from the progress object, such as a cancel, stops the work just like a failed
    // transform.
    if (result == 0 && progress != nullptr) result = ZRProgressDoProgressUpdateStage(progress, i + 1);
  }
  if (progress != nullptr) ZRProgressDoProgressEndStage(progress);
  return logged("KLDocSaver::SaveTransformChanges() ", result);
}

// ---- Composites ------------------------------------------------------------------------------

ZRRect KLDocSaver::getRectSupersect(const QList<KLLayer*>& layers) {
  ZRRect bounds{0, 0, 0, 0};
  // The first rectangle is taken as it is. Starting the union from an empty one at 0,0 would pull
  // in the origin: a single layer from 100 to 200 would come out as 0 to 200. An empty list gives
  // an empty rectangle.
  bool first = true;
  for (KLLayer* layer : layers) {
    const ZRRect rect = ZRLayerGetBounds(layer->GetLayerRef());
    if (first) {
      bounds = rect;
      first = false;
      continue;
    }
    const int32_t left = std::min(bounds.x, rect.x), top = std::min(bounds.y, rect.y);
    const int32_t right = std::max(bounds.x + bounds.width, rect.x + rect.width);
    const int32_t bottom = std::max(bounds.y + bounds.height, rect.y + rect.height);
    bounds = ZRRect{left, top, right - left, bottom - top};
  }
  return bounds;
}

// Makes an image of exactly the canvas size with its corner at 0,0. The caller owns it. Null
// stands for every failure, including a document with no visible layer to merge.
__ZRImage* KLDocSaver::CreateCompositeImage(__ZRProgress* progress) {
  if (mDoc.nativeDoc() == nullptr) return nullptr;
  beginStage(progress, 0, "Creating Composite Photo", std::max(0, mDoc.layerCount() - 1));
  __ZRLayer* merged = createMergedZRLayer(mDoc.layerArray(), progress);
  ZRHeld<__ZRImage, ZRImageRelease> image;
  int32_t result = merged != nullptr ? 0 : kZRNoResultErr;
  if (merged != nullptr) {
    __ZRImage* source = ZRLayerGetImage(merged);
    const ZRRect bounds = ZRDocGetBounds(mDoc.nativeDoc());
    result = ZRImageCreateWithParams2(ZRRect{0, 0, bounds.width, bounds.height}, ZRImageGetDepth(source),
                                      ZRImageGetNumPlanes(source), ZRImageGetColorSpaceType(source),
                                      ZRImageGetTransparency(source), kZRImageDataSourceTiled, image.out());
    // Parts of the canvas that no layer reaches stay transparent, so the image has to be cleared
    // before the copy.
    if (result == 0) result = ZRImageFill(image.get(), 0);
    // The merge spans the layers, wherever they lie: its own pixels start at its image's
    // origin and stand on the canvas at the merged layer's place (off the canvas's corner
    // when a layer lies beyond it, or after the canvas grew around the layers).
    const ZRRect own = ZRImageGetBounds(source), placed = ZRLayerGetBounds(merged);
    const ZRRect covered =
        ZRRectIntersect(ZRImageGetBounds(image.get()), ZRRect{placed.x, placed.y, own.width, own.height});
    // Turns the covered canvas area back into the merged image's own pixels. With the image's
    // origin at 0 and its layer placed at x = -20, canvas column 0 is read from column 20.
    const ZRRect from{own.x + covered.x - placed.x, own.y + covered.y - placed.y, covered.width, covered.height};
    if (result == 0 && !ZRRectEmpty(covered))
      result = ZRImageBlit(source, from, image.get(), covered, kZRBlitModeNearest);
    if (result == 0) result = ZREffectsMakeCompositeImage(image.get(), covered);
    // The source image belongs to this layer, so the release has to wait until the copy is
    // finished.
    ZRLayerRelease(merged);
  }
  if (progress != nullptr) ZRProgressDoProgressEndStage(progress);
  if (result != 0) {
    logged("KLDocSaver::CreateCompositeImage() ", result);
    return nullptr;
  }
  return image.release();
}

// Merges the visible layers that have an image and returns a new layer that the caller must
// release. The inputs keep their pixels, because the merge goes into a separate layer. No visible
// layer gives null without a log entry.
__ZRLayer* KLDocSaver::createMergedZRLayer(const QList<KLLayer*>& layers, __ZRProgress* progress) {
  QList<KLLayer*> visible;
  for (KLLayer* layer : layers)
    if (layer != nullptr && layer->GetVisible() && ZRLayerGetImage(layer->GetLayerRef()) != nullptr) visible.append(layer);
  if (visible.isEmpty()) return nullptr;

  // The array is top first: the result starts as an empty copy of the top layer and takes
  // the layers from the bottom up, so each one lands over those below it.
  __ZRLayer* top = visible.first()->GetLayerRef();
  __ZRLayer* result = nullptr;
  int32_t code = ZRLayerCreateCopy(top, &result);
  if (code == 0 && result == nullptr) code = kZRAllocationErr;
  ZRHeld<__ZRImage, ZRImageRelease> canvas;
  // Only visible layers count, so a hidden layer far outside does not enlarge the canvas.
  const ZRRect bounds = getRectSupersect(visible);
  if (code == 0) {
    // The copy brings the top layer's smart data and mask along. Neither fits the merged pixels,
    // and a leftover mask would belong to that one layer only.
    ZRLayerSetSmartInfo(result, nullptr);
    if (ZRLayerGetLayerMask(result) != nullptr) code = ZRLayerRemoveLayerMask(result);
  }
  // The canvas below carries transparency, and the blend takes an image's alpha from its
  // layer's transparency channels: a copy of an opaque layer (a photo opened from JPEG or
  // TIFF) would otherwise hand it a canvas whose alpha reads as a fourth colour.
  if (code == 0 && CFArrayGetCount(ZRLayerGetTransparencies(result)) == 0 &&
      ZRLayerAddChannelParams(result, kZRChannelTypeTransparency, kTransparencyHostType) == nullptr)
    code = kZRAllocationErr;
  if (code == 0) {
    __ZRImage* topImage = ZRLayerGetImage(top);
    const ZRColorSpaceType space = ZRImageGetColorSpaceType(topImage);
    // Colour planes without transparency: four for CMYK, one for grey and three otherwise. The
    // image below gets one more, so an RGB canvas has four planes.
    const int32_t colors = space == kZRColorSpaceCMYK ? 4 : space == kZRColorSpaceGray ? 1 : 3;
    code = ZRImageCreateWithParams2(bounds, ZRImageGetDepth(topImage), colors + 1, space, 1, kZRImageDataSourceTiled,
                                    canvas.out());
  }
  if (code == 0) code = ZRImageFill(canvas.get(), 0);
  if (code == 0) {
    // From here the copy no longer shows the top layer's pixels. Bounds, visibility, opacity and
    // blend mode are reset too, since the top layer's values would otherwise act on the whole
    // merge.
    ZRLayerSetImage(result, canvas.get());
    code = ZRLayerSetBounds(result, bounds);
    ZRLayerSetVisible(result, 1);
    ZRLayerSetOpacity(result, 255);
    ZRLayerSetBlend(result, HBXFourCC("norm"));
  }
  int32_t step = 0;
  for (int i = static_cast<int>(visible.size()) - 1; code == 0 && i >= 0; --i) {
    ZRHeld<__ZRImage, ZRImageRelease> mask;
    code = createCompositeMaskImageForLayer(visible.at(i), mask.out());
    // The result layer is both the backdrop and the target, so each pass builds on the one before.
    // A null mask means the layer is merged without one.
    if (code == 0) code = ZRRenderer::MergeLayers(visible.at(i)->GetLayerRef(), result, result, mask.get());
    if (code == 0 && progress != nullptr) code = ZRProgressDoProgressUpdateStage(progress, step++);
  }
  if (code == 0) {
    // The state is set again after the merges, so the finished layer is plain: full opacity,
    // normal blend and no mask.
    ZRLayerSetOpacity(result, 255);
    ZRLayerSetBlend(result, HBXFourCC("norm"));
    if (ZRLayerGetLayerMask(result) != nullptr) code = ZRLayerRemoveLayerMask(result);
    // The name comes from the lowest visible layer, although the rest of the layer began as a copy
    // of the top one.
    ZRLayerSetName(result, ZRLayerGetName(visible.last()->GetLayerRef()));
  }
  if (code != 0) {
    logged("KLDocSaver::createMergedZRLayer() ", code);
    if (result != nullptr) ZRLayerRelease(result);
    return nullptr;
  }
  return result;
}

// Success with a null image means that the layer has no mask to apply. Otherwise the caller owns a
// grey image with the bounds and depth of the layer's image. Null arguments are an error.
int32_t KLDocSaver::createCompositeMaskImageForLayer(KLLayer* layer, __ZRImage** out) {
  if (out == nullptr || layer == nullptr) return kZRBadArgumentErr;
  *out = nullptr;
  if (layer->MaskCount() == 0) return 0;
  __ZRLayer* nativeLayer = layer->GetLayerRef();
  __ZRImage* layerImage = ZRLayerGetImage(nativeLayer);
  if (layerImage == nullptr) return 0;
  KLMask* bug = layer->GetMaskWithType(kKLMaskTypeBug);
  __ZRImagingBugModelSelector* selector = bug != nullptr ? bug->getBugModelSelectorRef() : nullptr;
  __ZRMask* native = ZRLayerGetLayerMask(nativeLayer);
  // A mask that is switched off or has no image is treated as absent, so the tests below need to
  // ask only for null.
  if (native != nullptr && (!ZRMaskGetEnabled(native) || ZRMaskGetImage(native) == nullptr)) native = nullptr;
  // A bug mask without models draws nothing: the layer shows what its other mask shows.
  if (selector == nullptr && native == nullptr) return 0;

  ZRHeld<__ZRImage, ZRImageRelease> image;
  const ZRRect bounds = ZRImageGetBounds(layerImage);
  // One grey plane without transparency, on the same bounds as the layer's image, so mask and
  // layer line up pixel for pixel.
  int32_t result = ZRImageCreateWithParams2(bounds, ZRImageGetDepth(layerImage), 1, kZRColorSpaceGray, 0,
                                            kZRImageDataSourceTiled, image.out());
  if (result != 0) return logged("KLDocSaver::createCompositeMaskImageForLayer() ", result);
  // Shown in the old previewer, the layer's masks are taken as the preview shows them. Bug
  // models reach the preview only through the masking-bug tool, so a layer with models is
  // drawn from them below.
  KLPreviewWidget* preview = mDoc.previewType() == kHBXPreviewerOld ? mDoc.legacyPreviewWidget() : nullptr;
  if (preview != nullptr && selector == nullptr && layer->GetPreviewLayerRef() != nullptr) {
    // The message's place owns the image while the preview may replace it.
    __ZRImage* place = image.release();
    result =
        preview->getCompositeMaskForLayer(ZRPreviewLayerGetID(layer->GetPreviewLayerRef()), ZRQtImageRefMsg(&place));
    // The holder takes back whatever image is in place now, and it does so before the result is
    // checked, so the image is freed even if the preview reported an error.
    image.reset(place);
  } else if (selector == nullptr) {
    __ZRImage* maskImage = ZRMaskGetImage(native);
    // Where the mask image does not reach, the layer is hidden, because those pixels keep the zero
    // from this fill.
    result = ZRImageFill(image.get(), 0);
    const ZRRect covered = ZRRectIntersect(bounds, ZRImageGetBounds(maskImage));
    if (result == 0 && !ZRRectEmpty(covered))
      result = ZRImageBlit(maskImage, covered, image.get(), covered, kZRBlitModeNearest);
    // A trimask has its own encoding, so it is converted before the image is used as an ordinary
    // mask.
    if (result == 0 && ZRMaskGetTrimask(native)) result = ZRPreviewMaskConvertTrimaskMaskImageToNormal(image.get());
  } else {
    // Fills with 1.0 and draws every model in selector order.
    result = ZRImagingBugModelSelectorApplyToImage(selector, image.get());
    // The other mask is merged into the models' result, with its trimask flag passed along since
    // it has not been converted here.
    if (result == 0 && native != nullptr)
      result = ZRPreviewMaskMergeMaskImages(ZRMaskGetImage(native), ZRMaskGetTrimask(native), image.get(), bounds);
  }
  if (result != 0) return logged("KLDocSaver::createCompositeMaskImageForLayer() ", result);
  *out = image.release();
  return 0;
}

// ---- Catalogue metadata and profiles ------------------------------------------------------------

int32_t KLDocSaver::getMetadataFromDatabaseCopy(ZRExploreMetadataProperties*& out) {
  out = nullptr;
  ZRExploreService* catalogue = mDoc.services().exploreAddRef();
  if (catalogue == nullptr) return logged("KLDocSaver::getMetadataFromDatabaseCopy() ", kCatalogueMissing);
  int32_t result = 0;
  // A document without an original path has no record to look up. This is a success with a null
  // output, so callers must test the pointer as well as the result.
  if (!mDoc.originalPath().isEmpty()) {
    ZRExploreKey key;
    result = catalogue->keyFromPath(ZRQtPath(mDoc.originalPath()), key);
    ZRExplorePhoto* photo = nullptr;
    if (result == 0) result = catalogue->readPhotoCopy(key, photo, nullptr);
    // The properties outlive the photo released on the next line; the caller owns them and must
    // release them.
    if (result == 0 && photo != nullptr) out = photo->getMetadataProperties();
    if (photo != nullptr) photo->Release();
  }
  catalogue->Release();
  return logged("KLDocSaver::getMetadataFromDatabaseCopy() ", result);
}

// Adds the catalogue's metadata to the given document. No original path, no record or a failed
// lookup all count as success, so a save does not fail here for lack of a record.
int32_t KLDocSaver::setDocMetadataFromDatabase(__ZRDoc* doc) {
  if (doc == nullptr) return kZRBadArgumentErr;
  if (mDoc.originalPath().isEmpty()) return 0;
  ZRExploreMetadataProperties* record = nullptr;
  // A photo the catalogue does not know keeps the metadata it has.
  if (getMetadataFromDatabaseCopy(record) != 0 || record == nullptr) return 0;
  __ZRMetaData* meta = nullptr;
  int32_t result = record->makeZRMetadataCopy(meta);
  record->Release();
  if (result == 0 && meta != nullptr) {
    // Existing metadata is merged with the catalogue's; a document that has none simply gets the
    // new record.
    if (__ZRMetaData* target = ZRDocGetMetaData(doc)) result = ZRMetaDataMerge(target, meta);
    else ZRDocSetMetaData(doc, meta);
  }
  if (meta != nullptr) ZRMetaDataRelease(meta);
  return logged("KLDocSaver::setDocMetadataFromDatabase() ", result);
}

// A null document is an error, but a missing native document or missing metadata on either side is
// a success that changes nothing.
int32_t KLDocSaver::setMetadata(KLDoc* other) {
  if (other == nullptr) return -1;
  if (mDoc.nativeDoc() == nullptr || other->nativeDoc() == nullptr) return 0;
  __ZRMetaData* mine = ZRDocGetMetaData(mDoc.nativeDoc());
  __ZRMetaData* theirs = ZRDocGetMetaData(other->nativeDoc());
  if (mine == nullptr || theirs == nullptr) return 0;
  return logged("KLDocSaver::setMetadata() ", ZRMetaDataMerge(mine, theirs));
}

// Finds the profile that flat files are converted to, from the code in the catalogue record. The
// caller owns the result. A failed lookup is an error here, unlike in setDocMetadataFromDatabase,
// while a missing record counts as code 0 and leads to sRGB.
int32_t KLDocSaver::createOriginalAssignedColorProfile(__ZRColorProfile*& out) {
  out = nullptr;
  ZRExploreMetadataProperties* record = nullptr;
  int32_t result = getMetadataFromDatabaseCopy(record);
  if (result != 0) return result;
  const int32_t code = record != nullptr ? record->integer(ZRExploreMetadataProperties::kColorProfile) : 0;
  if (record != nullptr) record->Release();
  // This test has to come before the one for codes of 2 and above, which would otherwise accept
  // the stored ProPhoto 22 and write the file in it.
  if (code == kProPhoto22) {
    const QString name = QFileInfo(mDoc.originalPath()).fileName();
    ZRLogUTF8("Color profile for %s is stored wrong in database (ProPhoto 22)\n", name.toUtf8().constData());
    out = ZRColorProfileCreateStandard(kSRGB);
  } else if (code >= 2) {
    out = ZRColorProfileCreateStandard(code);
  } else if (code == 1) {
    // Code 1 takes the profile named in the edit settings. An empty name falls through to sRGB,
    // but a name that cannot be loaded is an error and stops the save.
    const QString name = mDoc.services().settings().mDocEditOptions.mColorProfile;
    if (!name.isEmpty()) {
      CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(name);
      __ZRColorProfile* profile = nullptr;
      result = ZRColorProfileCreateWithName(text, &profile);
      CFRelease(text);
      if (result != 0) {
        if (profile != nullptr) ZRColorProfileRelease(profile);
        return logged("KLDocSaver::createOriginalAssignedColorProfile() ", result);
      }
      out = profile;
    }
  }
  // Catches codes below 1, an empty setting and a standard profile that could not be created.
  if (out == nullptr) out = ZRColorProfileCreateStandard(kSRGB);
  return 0;
}

// Makes the sizes recorded in an exported document agree with its pixels, then adds a thumbnail if
// it has none. Metadata is required: a document without it is an error, whereas one without any
// image is left as it is with success.
int32_t KLDocSaver::updateMetadataForExport(__ZRDoc* doc) {
  if (doc == nullptr) return logged("KLDocSaver::updateMetadataForExport() ", kZRBadArgumentErr);
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  if (meta == nullptr) return logged("KLDocSaver::updateMetadataForExport() ", kZRObjectNotObtainedErr);
  CFArrayRef layers = ZRDocGetLayers(doc);
  const CFIndex count = layers != nullptr ? CFArrayGetCount(layers) : 0;
  for (CFIndex i = 0; i < count; ++i) {
    auto* layer = static_cast<__ZRLayer*>(const_cast<void*>(CFArrayGetValueAtIndex(layers, i)));
    __ZRImage* image = ZRLayerGetImage(layer);
    const ZRRect bounds = ZRLayerGetBounds(layer);
    // Only the size is corrected; the layer keeps its position.
    if (image != nullptr && (bounds.width != ZRImageGetWidth(image) || bounds.height != ZRImageGetHeight(image)))
      ZRLayerSetBounds(layer, ZRRect{bounds.x, bounds.y, ZRImageGetWidth(image), ZRImageGetHeight(image)});
  }
  __ZRImage* image = ZRDocGetCompositeImage(doc);
  // Without a composite the first layer's image stands in for the size and the thumbnail.
  if (image == nullptr && count > 0)
    image = ZRLayerGetImage(static_cast<__ZRLayer*>(const_cast<void*>(CFArrayGetValueAtIndex(layers, 0))));
  if (image == nullptr) return 0;
  const ZRRect bounds = ZRImageGetBounds(image);
  ZRDocSetBounds(doc, bounds);
  const ZRSize size{bounds.width, bounds.height};
  ZRMetaDataSetDimensions(meta, &size);
  // An existing thumbnail is kept. A new one is made from the same image within 160 by 120 and
  // goes into both the document and its metadata.
  if (ZRDocGetThumbnail(doc) == nullptr) {
    __ZRImage* thumbnail = nullptr;
    const int32_t result = ZRImageFormatCreateThumbnailFromImage(image, 160, 120, &thumbnail);
    if (result != 0) return logged("KLDocSaver::updateMetadataForExport() ", result);
    ZRDocSetThumbnail(doc, thumbnail);
    ZRMetaDataSetThumbnail(meta, thumbnail);
    ZRImageRelease(thumbnail);
  }
  return 0;
}

// ---- Smart layers and copies -------------------------------------------------------------------

int32_t KLDocSaver::saveThumbnailsForSmartLayers() {
  if (mDoc.nativeDoc() == nullptr) return 0;
  // The smart resource is cleared even when no layer is smart, so the metadata does not keep one
  // from before.
  if (__ZRMetaData* meta = ZRDocGetMetaData(mDoc.nativeDoc())) ZRMetaDataSetSmartRSRC(meta, nullptr);
  for (KLLayer* layer : mDoc.layerArray()) {
    if (!layer->isSmart()) continue;
    __ZRImage* thumbnail = nullptr;
    const int32_t result = layer->CreateCanvasThumbnail(ZRSize{48, 48}, nullptr, nullptr, thumbnail);
    // Success without a thumbnail is turned into an allocation error. The first failure ends the
    // loop, and thumbnails already set on earlier layers remain.
    if (result != 0 || thumbnail == nullptr) {
      if (thumbnail != nullptr) ZRImageRelease(thumbnail);
      return logged("KLDocSaver::saveThumbnailsForSmartLayers() ", result != 0 ? result : kZRAllocationErr);
    }
    ZRLayerSetThumbnail(layer->GetLayerRef(), thumbnail);
    ZRImageRelease(thumbnail);
  }
  return 0;
}

// Writes the models of each bug mask into its native layer as a dictionary, because copies are
// made from the native document and would miss them otherwise. Layers without such a mask are
// skipped, but a bug mask without a selector is an error.
int32_t KLDocSaver::updateNativeLayersWithBugSelectors() {
  for (KLLayer* layer : mDoc.layerArray()) {
    KLMask* bug = layer->GetMaskWithType(kKLMaskTypeBug);
    if (bug == nullptr) continue;
    __ZRImagingBugModelSelector* selector = bug->getBugModelSelectorRef();
    if (selector == nullptr || layer->GetLayerRef() == nullptr) return kZRNotFoundErr;
    CFDictionaryRef dictionary = ZRImagingBugModelSelectorCreateDictionary(selector);
    if (dictionary == nullptr) return kZRAllocationErr;
    ZRLayerSetMaskBugSelectorDict(layer->GetLayerRef(), dictionary);
    CFRelease(dictionary);
  }
  return 0;
}

// The native layers are brought up to date first, and if that fails there is no copy at all. The
// caller owns the result and must release it.
__ZRDoc* KLDocSaver::deepCopy() {
  if (mDoc.nativeDoc() == nullptr || updateNativeLayersWithBugSelectors() != 0) return nullptr;
  __ZRDoc* copy = nullptr;
  if (ZRDocCreateCopy(mDoc.nativeDoc(), &copy) != 0) {
    // A failed copy may still have left a document behind, which is released here.
    if (copy != nullptr) ZRDocRelease(copy);
    return nullptr;
  }
  return copy;
}

// Follows the same steps and ownership as deepCopy, but asks the library for a shallow copy, so
// the selectors are written to the native layers first here too.
__ZRDoc* KLDocSaver::shallowCopy() {
  if (mDoc.nativeDoc() == nullptr || updateNativeLayersWithBugSelectors() != 0) return nullptr;
  __ZRDoc* copy = nullptr;
  if (ZRDocCreateShallowCopy(mDoc.nativeDoc(), &copy) != 0) {
    if (copy != nullptr) ZRDocRelease(copy);
    return nullptr;
  }
  return copy;
}
