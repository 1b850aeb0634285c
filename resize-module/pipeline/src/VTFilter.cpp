/*
 * Moves the settings of a resize between the host document, the size model and the image source,
 * and starts the writing of the result. SetDocument has to come first, because every
 * initialisation of the source uses the document and composite manager stored there. GetScene then
 * prepares the source and builds the model on top of it, and StoreParams goes the other way,
 * flattening both into the batch record. The two write methods initialise the source again with
 * the size they are given, so the record passed to them decides that size.
 */
#include <ResizePipeline/VTFilter.h>

#include <ResizePipeline/KRCompositeMgr.h>

#include <ResizeEngine/VTLog.h>

#include <HBX/HBXDoc.h>

#include <ResizeEngine/VTTextureSettings.h>

#include <ResizeSettings/VTBaseUtils.h>
#include <ResizeSettings/VTSettingsHost.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>

namespace {

VTScene FromPreviewScene(const ZRPreviewScene& s) {
  return VTScene{s.magX, s.magY, s.rect.x, s.rect.y, s.rect.width, s.rect.height};
}

}  // namespace

VTFilter::VTFilter() : mSource(new VTCustomDataSource()) {}

// The order matters. SetProgress still forwards to mSource, so it runs before the release, and the
// model's pointer is cleared because mModel is destroyed only after this body, when the source may
// be gone.
VTFilter::~VTFilter() {
  SetProgress(nullptr);
  mModel.m_dataSource = nullptr;
  mSource->Release();
  if (mCompositeMgr != nullptr) mCompositeMgr->Release();
}

void VTFilter::SetDocument(HBXDoc* doc, KRCompositeMgr* compositeMgr) {
  mDoc = doc;
  // The new manager is retained before the old one is released, so passing the same one again
  // cannot drop its last reference.
  if (compositeMgr != nullptr) compositeMgr->AddRef();
  if (mCompositeMgr != nullptr) mCompositeMgr->Release();
  mCompositeMgr = compositeMgr;
  __ZRDoc* native = doc != nullptr ? doc->nativeDoc() : nullptr;
  // Without a native document the bounds and densities keep their previous values, although mDoc
  // and the manager have already been replaced.
  if (native == nullptr) return;
  mBounds = VTBaseUtils::ZRRect2VRect(ZRDocGetBounds(native));
  mDensityX = ZRDocGetDensityX(native);
  mDensityY = ZRDocGetDensityY(native);
  if (ZRDocGetDensityUnit(native) == 2) {
    // Per centimetre: the model works per inch.
    mDensityX *= static_cast<double>(2.54f);
    mDensityY *= static_cast<double>(2.54f);
  }
}

int32_t VTFilter::Start(VTGetSceneData* data) {
  if (data != nullptr) GetScene(data);
  return 0;
}

// The source is initialised before the model, because the model takes the source itself and the
// composite's column bytes. A saved batch is loaded last, over the freshly set up model; with null
// data that part is skipped.
int32_t VTFilter::GetScene(VTGetSceneData* data) {
  const int32_t width = static_cast<int32_t>(mBounds.right - mBounds.left);
  const int32_t height = static_cast<int32_t>(mBounds.bottom - mBounds.top);
  int32_t result = mSource->InitWithHBXDoc(width, height, mDoc, mCompositeMgr);
  if (result != 0) return result;
  result = mModel.Init(mSource, width, height, mDensityX, mSource->imageAccess().getCompositeColBytes(), kMaxPixels);
  if (result != 0) return result;
  if (data != nullptr && (result = mModel.Load(data->batch)) != 0) return VT_LOGGED(result);
  return 0;
}

int32_t VTFilter::Store(VTGetSceneData* data, bool batch) { return data != nullptr ? StoreParams(data, batch) : 0; }

// Fills data->batch from the model and the source. In batch mode the scene stays 1 by 1 with no
// size, so b.width and b.height carry none, and data->scene is left as it was.
int32_t VTFilter::StoreParams(VTGetSceneData* data, bool batch) {
  mModel.Store();
  VTScene scene{1.0f, 1.0f, 0, 0, 0, 0};
  float angle = mSource->cropAngleDegrees();
  if (!batch) {
    scene = mModel.HasCrop() ? mModel.CropScene() : mModel.getFullScene();
    const bool previewer = mDoc != nullptr && mDoc->previewWidget() != nullptr;
    if (previewer && mModel.HasCrop()) {
      // Starts as the neutral orientation; if the host supplies none, the crop scene is used
      // without any shift.
      ZROrientation orientation{0, 0, 1, 1, 0, 0, 0};
      if (VTSettingsHost::Current().cropToolOrientation(orientation)) {
        VTModel::adjustCropOrientation(scene, orientation);
        scene.left += orientation.offsetX;
        scene.top += orientation.offsetY;
      }
    }
    // A straightened crop with a real size replaces the position, size and angle found above,
    // while the magnification of the earlier scene stays.
    const ZRPreviewScene& straightened = mModel.m_finalCropScene;
    if (previewer && straightened.rect.width != 0 && straightened.rect.height != 0) {
      // Worked on as a copy, so the orientation kept in the model does not change.
      ZROrientation orientation = mModel.m_cropOrientation;
      VTModel::adjustCropOrientation(FromPreviewScene(straightened), orientation);
      scene.left = straightened.rect.x + orientation.offsetX;
      scene.top = straightened.rect.y + orientation.offsetY;
      scene.width = straightened.rect.width;
      scene.height = straightened.rect.height;
      angle = orientation.angle;
    }
  }

  VTBatchData& b = data->batch;
  b.valid = true;
  b.sizeMode = static_cast<int32_t>(mModel.m_priority);
  b.hmag = scene.hmag;
  b.vmag = scene.vmag;
  // These are scaled pixels, not document units.
  b.width = scene.pixelWidth();
  b.height = scene.pixelHeight();
  b.resolution = static_cast<float>(mModel.Resolution(RU_PIXELS_PER_INCH));
  b.constrainProportions = mModel.ConstrainProportions();
  const VTEngineSettings e = mSource->engineSettings();
  b.grainEnabled = e.grainEnabled;
  b.grainStrength = e.grainStrength;
  b.sharpenEnabled = e.sharpenEnabled;
  b.sharpenMethod = e.sharpenMethod;
  b.sharpenRadius = e.sharpenRadius;
  b.sharpenAmount = e.sharpenAmount;
  b.sharpenHighlight = e.sharpenThreshold;
  b.sharpenShadow = e.sharpenProtectShadows;
  b.biasY = e.biasY;
  b.threshold = e.textureThreshold;
  b.smoothness = e.smoothness;
  b.algorithm = e.algorithm;
  b.imageType = e.imageType;
  b.tilingEnabled = mModel.m_tilingEnabled;
  b.tileWidth = mModel.TileWidth(TU_PIXELS);
  b.tileHeight = mModel.TileHeight(TU_PIXELS);
  // Zero columns and rows record that the tiles are defined by size rather than by count.
  b.tileColumns = mModel.m_tileUseCount ? mModel.m_tileColumns : 0;
  b.tileRows = mModel.m_tileUseCount ? mModel.m_tileRows : 0;
  b.tileOverlap = mModel.TileOverlap(TU_PIXELS);
  b.tileFileType = mModel.m_tileFileType;
  // The model's folder when it names one; else the folder the action was given.
  if (!mModel.m_tileFolder.empty()) b.tileFolderPath = mModel.m_tileFolder;
  b.tileFileName = mModel.m_tileFileName;
  b.wrapEnabled = mSource->galleryWrapOn();
  b.wrapThickness = static_cast<int32_t>(mModel.GalleryWrapThickness(TU_PIXELS));
  b.wrapMethod = mSource->galleryWrapMethod();
  b.wrapOnNewLayer = mModel.GalleryWrapOnNewLayer();
  b.overlayR = mSource->overlay(0);
  b.overlayG = mSource->overlay(1);
  b.overlayB = mSource->overlay(2);
  b.overlayA = mSource->overlay(3);

  // Defaults first, then the same conversions as in VTCustomDataSource::beginVTScaleLocked. Keep
  // the two in step, or the written layers will differ from the preview.
  STGetScaleControlStruct(&b.control);
  b.control.FilmGrain = e.grainEnabled ? 1 : 0;
  b.control.GrainAmount = static_cast<uint32_t>(e.grainStrength);
  b.control.Sharpen = e.sharpenEnabled ? 1 : 0;
  b.control.SharpenMethod = static_cast<uint32_t>(e.sharpenMethod);
  b.control.SharpenRadius = static_cast<uint32_t>(e.sharpenRadius);
  b.control.SharpenAmount = e.sharpenAmount / 100.0;
  b.control.SharpenHighThreshold = e.sharpenThreshold / 100.0;
  b.control.SharpenLowThreshold = e.sharpenProtectShadows / 100.0;
  // The texture values reach the pixels through the fractal zoom's own fields.
  VTTextureSettings{e.biasY, e.textureThreshold, e.smoothness}.applyTo(b.control);

  data->resolution = b.resolution;
  if (!batch) data->scene = scene;
  data->angle = angle;
  return 0;
}

// Retains before releasing, so setting the current progress again is harmless; null drops it. The
// source receives the same pointer.
void VTFilter::SetProgress(__ZRProgress* progress) {
  if (progress != nullptr) ZRProgressRetain(progress);
  if (mProgress != nullptr) ZRProgressRelease(mProgress);
  mProgress = progress;
  mSource->SetProgress(progress);
}

void VTFilter::PrepareForApply() { mSource->ClearMipLevel(); }

int32_t VTFilter::WriteLayerData(VTWriteLayerData* d) {
  if (d == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  // The source is set to the size before scaling; the target size travels in d->scene.
  int32_t result = mSource->InitWithHBXDoc(d->startWidth, d->startHeight, mDoc, mCompositeMgr);
  if (result != 0) return result;
  return mSource->writeOneLayer(d);
}

int32_t VTFilter::WriteGalleryWrapData(VTWriteGalleryWrapData* d) {
  if (d == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  const int32_t result = mSource->InitWithHBXDoc(d->scene.pixelWidth(), d->scene.pixelHeight(), mDoc, mCompositeMgr);
  if (result != 0) return result;
  mSource->setGalleryWrapSize(d->thickness);
  mSource->setGalleryWrapMethod(d->method);
  mSource->SetGalleryWrapOverlayColorR(d->overlayR);
  mSource->SetGalleryWrapOverlayColorG(d->overlayG);
  mSource->SetGalleryWrapOverlayColorB(d->overlayB);
  mSource->SetGalleryWrapOverlayColorA(d->overlayA);
  // The source was initialised with the scene's pixel size, which already includes the scaling, so
  // a magnification other than 1 would apply it twice.
  mSource->setVTMagH(1.0f);
  mSource->setVTMagV(1.0f);
  return mSource->writeGalleryWings(d);
}

int32_t VTFilter::UpdateFromApplyResetCrop(int32_t width, int32_t height, bool resetMagnification) {
  int32_t result = mSource->InitWithHBXDoc(width, height, mDoc, mCompositeMgr);
  if (result != 0) return result;
  // A source that is already at 1 by 1 takes the other branch even when a reset is asked for, so
  // its full scene is still brought up to the new size.
  if (resetMagnification && (mSource->magH() != 1.0f || mSource->magV() != 1.0f)) {
    mSource->setVTMagV(1.0f);
    mSource->setVTMagH(1.0f);
  } else {
    mSource->updateFullScene();
  }
  // Comes last because the column bytes are read from the newly initialised source.
  result = mModel.UpdateImageSize(width, height, mDensityX, mSource->imageAccess().getCompositeColBytes(), kMaxPixels);
  return result;
}
