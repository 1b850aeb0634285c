/*
 * Keeps the picture facts that four panes share and collects the panes' settings into one resize
 * preset. A pane is null until its getter has made it, and the other methods pass over a null
 * pane. initialize() brings a step's preset into the panes; save() notes in mPhotoSizeOnly which
 * step is wanted, and presetCopy() reads that to choose the panes it asks. Pictures arrive through
 * updateSourceImage() and onUpdatePreviewImage(), which hand them on to the panes. isPaneOn() asks
 * the dialog which panes take part and is false without one.
 */
#include "KLExportResize.h"

#include "KLBatchJob.h"
#include "KLBatchStep.h"
#include "KLDoc.h"
#include "KLExportDlg.h"
#include "KLExportGalleryWrapPane.h"
#include "KLExportPhotoSizePane.h"
#include "KLExportResizeUnits.h"
#include "KLExportSharpeningPane.h"
#include "KLExportTilingPane.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRProduct.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelPane.h>

namespace {

const char* const kFavorites = "Favorites";

}  // namespace

KLExportResize::KLExportResize(const KLExportServices& services, QWidget* parent)
    : QObject(parent), KLExportPaneStepBase(services), mDialog(qobject_cast<KLExportDlg*>(parent)) {}

KLExportResize::~KLExportResize() {
  if (mPresetManager) mPresetManager->Release();
  setSourceImage(nullptr);
}

MavrelPane* KLExportResize::getPhotoSizePane() {
  if (!mFrames[0]) {
    auto* frame = new MavrelPane();
    mPhotoSizePane = new KLExportPhotoSizePane(this, frame, mDialog);
    frame->setControlsWidget(mPhotoSizePane);
    frame->setID(ExportPanePhotoSize);
    if (mDialog) connect(mPhotoSizePane, &KLExportPhotoSizePane::updatePreviewImage, mDialog, &KLExportDlg::onUpdatePreviewImage);
    mFrames[0] = frame;
  }
  return mFrames[0];
}

MavrelPane* KLExportResize::getSharpeningPane() {
  if (!mFrames[1]) {
    auto* frame = new MavrelPane();
    mSharpeningPane = new KLExportSharpeningPane(this, frame, mDialog);
    frame->setControlsWidget(mSharpeningPane);
    frame->setID(ExportPaneSharpening);
    mFrames[1] = frame;
  }
  return mFrames[1];
}

MavrelPane* KLExportResize::getTilingPane() {
  if (!mFrames[2]) {
    auto* frame = new MavrelPane();
    mTilingPane = new KLExportTilingPane(this, frame, mDialog);
    frame->setControlsWidget(mTilingPane);
    frame->setID(ExportPaneTiling);
    mFrames[2] = frame;
  }
  return mFrames[2];
}

MavrelPane* KLExportResize::getGalleryWrapPane() {
  if (!mFrames[3]) {
    auto* frame = new MavrelPane();
    mGalleryWrapPane = new KLExportGalleryWrapPane(this, frame, mDialog);
    frame->setControlsWidget(mGalleryWrapPane);
    frame->setID(ExportPaneGalleryWrap);
    mFrames[3] = frame;
  }
  return mFrames[3];
}

bool KLExportResize::isPaneOn(ExportPaneID id) const { return mDialog && mDialog->isPaneEnable(id); }

void KLExportResize::initializePhotoSizePane() {
  if (mPhotoSizePane) mPhotoSizePane->initialize(mSourceInfo, mSourceImage, mCropRect, false);
}

void KLExportResize::initializeTilingPane() {
  if (mTilingPane) mTilingPane->initialize(mSourceImage, mCropRect);
}

void KLExportResize::initializeGalleryWrapPane() {
  if (!mGalleryWrapPane) return;
  // The tiling pane gets mSourceImage, but this one prefers the preview picture of the dialog's
  // record and falls back on mSourceImage when there is none.
  __ZRImage* image = mSourceInfo && mSourceInfo->previewImage ? mSourceInfo->previewImage : mSourceImage;
  mGalleryWrapPane->initialize(image, mCropRect);
}

void KLExportResize::setSourceImage(__ZRImage* image) {
  // Retained before the old picture is released: if the same picture is passed again and this
  // holds its last reference, the count goes 1, 2, 1 and not through 0. Null just drops the held
  // picture, as the destructor does.
  if (image) ZRImageRetain(image);
  if (mSourceImage) ZRImageRelease(mSourceImage);
  mSourceImage = image;
}

void KLExportResize::takePictureFacts(KLExportOrigImageInfo* info) {
  setSourceImage(info->previewImage);
  mCropRect = info->previewRect;
  outputWidth = info->origWidth;
  outputHeight = info->origHeight;
  previewScaleX = info->scaleX;
  previewScaleY = info->scaleY;
  // Without a resolution of its own the photo counts at 300 pixels per inch.
  resolution = info->resolution >= 1.0 ? static_cast<int>(info->resolution) : 300;
}

int32_t KLExportResize::initialize(KLBatchStep* step, HBXApplyInterface* apply, KLExportOrigImageInfo* origInfo,
                                   KLExportOrigImageInfo* info, bool initPhotoSize) {
  HBXPreset* stepPreset = step ? step->preset() : nullptr;
  if (mTilingPane) mTilingPane->loadDefaultImage();
  if (mGalleryWrapPane) mGalleryWrapPane->loadDefaultImage();
  const int32_t result = KLExportPaneStepBase::initialize(step, apply);
  if (result != 0) return result;
  mSourceInfo = origInfo;
  if (info) {
    takePictureFacts(info);
    sourcePaths = info->files;
  }
  // Made once and kept until the destructor. createPresetWithName() looks in Favorites, so that
  // category is added when it is missing.
  if (!mPresetManager) {
    mPresetManager = new ZRPresetManager(ZRProductGetProduct(kZRProductKestinResize), true);
    if (!mPresetManager->categoryExists(ZRString(kFavorites))) mPresetManager->addCategory(ZRString(kFavorites));
  }
  // Owns the preset during this call, so the returns below free it. Settings carried by the step
  // itself win over a lookup by name.
  std::unique_ptr<KLResizePreset> loaded;
  if (stepPreset && stepPreset->info()) loaded.reset(createPresetWithData(stepPreset->info()));
  else if (stepPreset) loaded.reset(createPresetWithName(ZRQtStringUtils::createQStringFromZRString(stepPreset->name())));

  // Read before any pane is switched on, since the enable calls below can change the answers. A
  // pane needs its picture before initializeWithPreset(); for tiling and gallery wrap the flags
  // tell whether it has been given already, so neither is initialized twice.
  const bool photoSizeOn = isPaneOn(ExportPanePhotoSize), wrapOn = isPaneOn(ExportPaneGalleryWrap),
             tilingOn = isPaneOn(ExportPaneTiling);
  if (initPhotoSize) initializePhotoSizePane();
  if (tilingOn) initializeTilingPane();
  if (wrapOn) initializeGalleryWrapPane();
  if (!loaded) return 0;
  if (loaded->getSharpeningEnabled()) {
    if (mSharpeningPane) mSharpeningPane->initializeWithPreset(loaded.get());
    if (mDialog) mDialog->enableSharpeningPane();
  }
  if (loaded->getTilingEnabled() && mTilingPane) {
    if (!tilingOn) initializeTilingPane();
    mTilingPane->initializeWithPreset(loaded.get());
    if (mDialog) mDialog->enableTilingPane();
  }
  if (loaded->getGWEnable() && mGalleryWrapPane) {
    if (!wrapOn) initializeGalleryWrapPane();
    mGalleryWrapPane->initializeWithPreset(loaded.get());
    if (mDialog) mDialog->enableGalleryWrapPane();
  }
  if (loaded->getPhotoSizeEnabled()) {
    if (!photoSizeOn) initializePhotoSizePane();
    if (mPhotoSizePane) mPhotoSizePane->initializeWithPreset(loaded.get());
    if (mDialog) mDialog->enablePhotoSizePane();
  }
  return 0;
}

void KLExportResize::reset(bool photoSize, bool sharpening, bool tiling, bool galleryWrap) {
  if (photoSize && mPhotoSizePane) mPhotoSizePane->onReset(true);
  if (sharpening && mSharpeningPane) mSharpeningPane->onReset();
  if (tiling && mTilingPane) mTilingPane->onReset();
  if (galleryWrap && mGalleryWrapPane) mGalleryWrapPane->onReset();
}

bool KLExportResize::save(KLBatchJob* job, bool photoSizeOnly) {
  if (!job) return false;
  // Stored before the base class saves, because presetCopy() takes no argument and reads the
  // choice from here. One object serves two steps, so each call sets it anew.
  mPhotoSizeOnly = photoSizeOnly;
  // Tiles are the output: the job itself writes no file of the whole photo.
  if (!photoSizeOnly && isPaneOn(ExportPaneTiling)) job->saveResult = false;
  return KLExportPaneStepBase::save(job);
}

HBXPreset* KLExportResize::presetCopy() {
  KLResizePreset preset;
  if (mPhotoSizeOnly && isPaneOn(ExportPanePhotoSize) && mPhotoSizePane) {
    mPhotoSizePane->getPreset(&preset, false);
    preset.setPhotoSizeEnabled(true);
  } else {
    // Switched off in the finishing preset, so that the sizing asked for by the photo size step is
    // not asked for again.
    preset.setPhotoSizeEnabled(false);
    if (isPaneOn(ExportPaneSharpening) && mSharpeningPane) mSharpeningPane->getPreset(&preset);
    if (isPaneOn(ExportPaneGalleryWrap) && mGalleryWrapPane) mGalleryWrapPane->getPreset(&preset, false);
    if (isPaneOn(ExportPaneTiling) && mTilingPane) {
      mTilingPane->getPreset(&preset);
      // Type and name come from the dialog and are set after getPreset(), so they replace whatever
      // the pane put there. mDialog needs no test here, because isPaneOn() is false without it.
      preset.setTilingFileType(convertZRImageTypeToTileType(mDialog->getTilingFileType()));
      preset.setTilingFileName(tileFileName(mDialog->getTilingFileName()));
    }
  }
  CFDataRef data = preset.createXMLData();
  auto* result = new HBXPreset();
  // createXMLData() hands over a reference, dropped once setInfo() has run. CFRelease() must not
  // get null, hence the test.
  result->setInfo(data);
  if (data) CFRelease(data);
  return result;
}

void KLExportResize::updateSourceImage(KLExportOrigImageInfo* info, __ZRImage* image, bool newImage) {
  mSourceInfo = info;
  // The loading state ends first, since onUpdatePreviewImage() passes over a pane that is still
  // loading.
  if (newImage) {
    if (mGalleryWrapPane) mGalleryWrapPane->setLoading(false);
    if (mTilingPane) mTilingPane->setLoading(false);
  }
  if (info) sourcePaths = info->files;
  // With the photo size pane on, that pane gets the picture and the method ends here, without
  // setting mSourceImage, the crop or the scales itself. The rest serves the case where no photo
  // size applies and the whole picture counts.
  if (mPhotoSizePane && isPaneOn(ExportPanePhotoSize)) {
    mPhotoSizePane->initialize(info, image, mCropRect, newImage);
    if (newImage) mPhotoSizePane->updatePhotoSize(false);
    return;
  }
  setSourceImage(image);
  // The whole picture.
  const ZRRect bounds = ZRImageGetBounds(image);
  mCropRect = QRect(0, 0, bounds.width, bounds.height);
  if (info) {
    outputWidth = info->origWidth;
    outputHeight = info->origHeight;
    // Below 1 the earlier resolution stays, whereas takePictureFacts() goes back to 300. The size
    // tests that follow prevent a division by zero and keep the former scale when a size is not
    // known.
    if (info->resolution >= 1.0) resolution = static_cast<int>(info->resolution);
    if (bounds.width > 0 && info->origWidth >= 1) previewScaleX = bounds.width / info->origWidth;
    if (bounds.height > 0 && info->origHeight >= 1) previewScaleY = bounds.height / info->origHeight;
  }
  if (mTilingPane) mTilingPane->initialize(mSourceImage, mCropRect);
  if (mGalleryWrapPane)
    mGalleryWrapPane->initialize(info && info->previewImage ? info->previewImage : mSourceImage, mCropRect);
}

void KLExportResize::onUpdatePreviewImage(KLExportOrigImageInfo* info) {
  if (!info) return;
  takePictureFacts(info);
  if (mTilingPane && !mTilingPane->loading()) mTilingPane->initialize(mSourceImage, mCropRect);
  if (mGalleryWrapPane && !mGalleryWrapPane->loading())
    mGalleryWrapPane->initialize(info->image ? info->image : mSourceImage, mCropRect);
}

void KLExportResize::onUpdatePane(bool enabled, ExportPaneID id) {
  if (id == ExportPaneGalleryWrap && enabled) {
    initializeGalleryWrapPane();
    if (mFrames[3]) mFrames[3]->show();
  } else if (id == ExportPaneTiling) {
    if (enabled) initializeTilingPane();
    // Gallery wrap gets false while tiling is on and true again when tiling goes off.
    if (mGalleryWrapPane && isPaneOn(ExportPaneGalleryWrap)) mGalleryWrapPane->setShowHidePreview(!enabled);
  }
}

KLResizePreset* KLExportResize::createNewPreset(const QString& name) {
  auto* preset = new KLResizePreset();
  preset->setName(ZRQtStringUtils::createZRStringFromQString(name));
  return preset;
}

// Takes ownership and deletes the former preset, so a pointer obtained earlier from
// currentPreset() is invalid afterwards. The argument must not be the current preset itself, which
// reset() would delete. Null just clears it.
void KLExportResize::setCurrentPreset(KLResizePreset* preset) { mCurrentPreset.reset(preset); }

HBXPreset* KLExportResize::getCurrentPresetCopy() {
  if (!mCurrentPreset) return nullptr;
  CFDataRef data = mCurrentPreset->createXMLData();
  auto* result = new HBXPreset();
  result->setInfo(data);
  if (data) CFRelease(data);
  return result;
}

KLResizePreset* KLExportResize::createPresetWithData(CFDataRef data) { return KLResizePreset::createFromXMLData(data); }

KLResizePreset* KLExportResize::createPresetWithName(const QString& name) {
  // The manager exists only once initialize() has made it. The result is also null when the preset
  // found is not a resize preset.
  if (!mPresetManager || name.isEmpty()) return nullptr;
  ZRPreset* loaded = mPresetManager->loadPreset(ZRString(kFavorites), &mPresetFactory, ZRQtStringUtils::createZRStringFromQString(name));
  return dynamic_cast<KLResizePreset*>(loaded);
}

QString KLExportResize::tileFileName(QString name) {
  name.replace(QLatin1Char('/'), QLatin1Char('_'));
  // Null characters go before the comparison, so two dots with one between them are still caught.
  // A name a/b becomes a_b, ../x becomes .._x, and a bare . or .. becomes empty.
  name.remove(QChar(0));
  if (name == QStringLiteral(".") || name == QStringLiteral("..")) name.clear();
  return name;
}

int KLExportResize::convertZRImageTypeToTileType(ZRImageFormatType type) {
  switch (type) {
    case 2: return TFT_JPEG;
    case 4: return TFT_PSD;
    case 7: return TFT_PSB;
    case 8: return TFT_PNG;
    default: return TFT_TIFF;
  }
}

float KLExportResize::convertFromToDimensionUnit(int from, float value, int to, double resolution, float base) {
  return KLExportResizeUnits::convertFromToDimensionUnit(from, value, to, resolution, base);
}

float KLExportResize::convertResizeFromToDimensionUnits(int from, float value, int to, float base) const {
  // Uses the member resolution, so the same length can convert differently once another picture
  // has been taken; the static method above gets it as an argument.
  return KLExportResizeUnits::convertFromToDimensionUnit(from, value, to, resolution, base);
}

float KLExportResize::convertResizeFromToResolutionUnits(int from, float value, int to) {
  return KLExportResizeUnits::convertFromToResolutionUnits(from, value, to);
}

int32_t KLExportResize::getResizeImage(KLDoc* doc, HBXPreset* preset) {
  if (!mDialog) return kZRObjectNotObtainedErr;
  return mDialog->getResizeImage(ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinResize), doc, preset,
                                 nullptr);
}

int32_t KLExportResize::createProxyDoc(__ZRImage* image, double density, int densityUnit, KLDoc*& doc) {
  doc = nullptr;
  if (!image) return kZRObjectNotObtainedErr;
  __ZRImage* copy = nullptr;
  int32_t result = ZRImageCreateCopy(image, &copy);
  if (result != 0) return result;
  const ZRRect bounds = ZRImageGetBounds(copy);
  // Transparency belongs to the layer and is not counted among the document's planes: a picture of
  // 4 planes with transparency gives a document of 3 and a layer with transparency 1.
  const int32_t transparency = ZRImageGetTransparency(copy) > 0 ? 1 : 0;
  __ZRDoc* native = ZRDocCreateWithParams(bounds, ZRImageGetColorSpaceType(copy), ZRImageGetDepth(copy),
                                          ZRImageGetNumPlanes(copy) - transparency, densityUnit, density, density);
  __ZRLayer* layer = native ? ZRDocAddLayerParams(native, CFSTR(""), bounds, false, transparency, 0, -1) : nullptr;
  // A null document gives a null layer too, so one test covers both failures.
  if (!layer) {
    result = kZRAllocationErr;
  } else {
    ZRLayerSetImage(layer, copy);
    doc = new KLDoc(services().docs);
    result = doc->loadNativeDoc(native, kKLDocLoadFile, -1, kHBXPreviewerNone, false);
    if (result == 0) {
      doc->SetTargetLayer(0);
    } else {
      // Back to null after a failed load, so the caller gets a document exactly when the result is
      // 0.
      doc->Release();
      doc = nullptr;
    }
  }
  // Both references are this method's own and are dropped on success and failure alike.
  if (native) ZRDocRelease(native);
  ZRImageRelease(copy);
  return result;
}
