/*
 * Bridges the export dialog, the preset store and the watermark pane. Control starts at
 * initialize, which fills the pane's list from the store, picks a preset and hands over the photo;
 * later photos arrive through updateSourceImage or onUpdatePreviewImage. The pane edits the
 * current preset in place and calls back for the mark's picture, its frame and the blended
 * preview. On the way out, presetCopy turns the current preset into data. The pane must exist
 * before initialize does any work, so getWatermarkPane has to be called first.
 */
#include "KLExportWatermark.h"

#include "KLBatchJob.h"
#include "KLBatchStep.h"
#include "KLExportDlg.h"
#include "KLExportWatermarkPane.h"
#include "KLHostConfig.h"
#include "KLWatermark.h"

#include <HBX/HBXPreset.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtDisplayPicture.h>
#include <ZRQtBase/ZRQtImageUtils.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelPane.h>

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>

namespace {

const ZRString kFavorites("Favorites");

ZRString zr(const QString& text) { return ZRQtStringUtils::createZRStringFromQString(text); }

}  // namespace

// A parent that is no KLExportDlg leaves mDialog null, which presetCopy allows for when it picks
// the parent of its message box.
KLExportWatermark::KLExportWatermark(const KLExportServices& services, QWidget* parent)
    : QObject(parent), KLExportPaneStepBase(services), mDialog(qobject_cast<KLExportDlg*>(parent)) {}

// The current preset is deleted with its unique_ptr and is not saved here; saving happens in
// setCurrentPreset and presetCopy.
KLExportWatermark::~KLExportWatermark() {
  if (mPresetStore) mPresetStore->Release();
  setSourceImage(nullptr);
  dropWatermarkImage();
}

MavrelPane* KLExportWatermark::getWatermarkPane() {
  if (!mFrame) {
    mFrame = new MavrelPane();
    mPane = new KLExportWatermarkPane(this, mFrame, mDialog);
    mFrame->setControlsWidget(mPane);
    mFrame->setID(ExportPaneWatermark);
  }
  return mFrame;
}

void KLExportWatermark::setSourceImage(__ZRImage* image) {
  // Retain comes before release so that passing the image already held cannot free it in between.
  if (image) ZRImageRetain(image);
  if (mSourceImage) ZRImageRelease(mSourceImage);
  mSourceImage = image;
}

void KLExportWatermark::dropWatermarkImage() {
  if (mWatermarkImage) ZRImageRelease(mWatermarkImage);
  mWatermarkImage = nullptr;
}

void KLExportWatermark::makeStore() {
  if (mPresetStore) return;
  mPresetStore = new ZRPresetManager(ZRProductGetProduct(kZRProductKestinWatermark), true);
  // The category has to exist before presets are listed from it or saved to it, so a store without
  // it gets it at once.
  if (!mPresetStore->categoryExists(kFavorites)) mPresetStore->addCategory(kFavorites);
}

// Returns 0 without doing anything when there is no pane, and passes on a failure of the base
// class before any preset or picture is touched.
int32_t KLExportWatermark::initialize(KLBatchStep* step, HBXApplyInterface* apply, const KLExportOrigImageInfo& info) {
  if (!mPane) return 0;
  HBXPreset* stepPreset = step ? step->preset() : nullptr;
  mPane->loadDefaultImage();
  const int32_t result = KLExportPaneStepBase::initialize(step, apply);
  if (result != 0) return result;
  setSourceImage(info.previewImage);
  mPreviewRect = info.previewRect;
  makeStore();
  // Must run before the count below, because getPresetCount reads the pane's list and not the
  // store.
  loadPresets();
  KLWatermarkPreset* chosen = nullptr;
  if (mPane->getPresetCount() > 0) {
    // Data carried by the step wins over its name, and the name is tried only when there is no
    // data. If the attempt yields nothing, the first listed preset is taken. An empty list leaves
    // nothing chosen, and the preview then shows the plain photo.
    if (stepPreset && stepPreset->info()) chosen = createPresetWithData(stepPreset->info());
    else if (stepPreset) chosen = createPresetWithName(ZRQtStringUtils::createQStringFromZRString(stepPreset->name()));
    if (!chosen) chosen = createPresetWithName(mPane->getFirstPresetName());
  }
  setCurrentPreset(chosen);
  mPane->setImage(mSourceImage, mPreviewRect);
  return 0;
}

QStringList KLExportWatermark::loadPresets() {
  makeStore();
  QStringList kept;
  for (const ZRString& name : mPresetStore->getPresets(kFavorites)) {
    ZRPreset* loaded = mPresetStore->loadPreset(kFavorites, &mPresetFactory, name);
    auto* preset = dynamic_cast<KLWatermarkPreset*>(loaded);
    // Only presets whose picture is still there are offered.
    if (preset && preset->fileBookmark() && !preset->fileBookmark()->path().isEmpty() &&
        QFile::exists(preset->fileBookmark()->path()))
      kept << ZRQtStringUtils::createQStringFromZRString(name);
    // Only the name is kept, so each loaded preset goes back to the store, including one that
    // failed the cast or has lost its picture.
    if (loaded) mPresetStore->releasePreset(loaded);
  }
  if (mPane) mPane->updatePresets(kept);
  return kept;
}

// The caller owns the result. An empty name, a failed load or a preset of another kind gives null.
KLWatermarkPreset* KLExportWatermark::createPresetWithName(const QString& name) {
  makeStore();
  if (name.isEmpty()) return nullptr;
  ZRPreset* loaded = mPresetStore->loadPreset(kFavorites, &mPresetFactory, zr(name));
  auto* preset = dynamic_cast<KLWatermarkPreset*>(loaded);
  if (!preset && loaded) mPresetStore->releasePreset(loaded);
  return preset;
}

KLWatermarkPreset* KLExportWatermark::createPresetWithData(CFDataRef data) { return KLWatermarkPreset::createFromXMLData(data); }

KLWatermarkPreset* KLExportWatermark::createNewPreset(const QString& path) {
  ZRBookmark* bookmark = nullptr;
  if (ZRBookmark::create(path, false, bookmark) != 0 || !bookmark) return nullptr;
  makeStore();
  // The name stops at the last dot; a name that holds another picture is not taken over.
  const QString base = QFileInfo(path).completeBaseName();
  QString name = base;
  // For logo.v2.png the base is "logo.v2". The first pass tests that name itself; if it belongs to
  // another picture, the next pass tests "logo.v2 2". A name whose preset points at the same path
  // is reused, so saving replaces that preset instead of adding a second one.
  for (int n = 2; n < 10000; ++n) {
    if (!mPresetStore->presetExists(kFavorites, zr(name))) break;
    std::unique_ptr<KLWatermarkPreset> existing(createPresetWithName(name));
    if (existing && existing->fileBookmark() && existing->fileBookmark()->path() == bookmark->path()) break;
    name = QStringLiteral("%1 %2").arg(base).arg(n);
  }
  auto* preset = new KLWatermarkPreset();
  preset->setName(zr(name));
  preset->setFileBookmark(bookmark);
  preset->setLocation(WatermarkLocationTopLeft);
  bookmark->Release();
  return preset;
}

bool KLExportWatermark::savePreset(KLWatermarkPreset* preset) {
  if (!preset) return false;
  makeStore();
  return mPresetStore->savePreset(kFavorites, preset);
}

// The outgoing preset is saved before reset deletes it. Passing the current preset again skips
// both steps, since resetting a unique_ptr to its own pointer would delete the object still in
// use. The pane is told last because its refresh reads currentPreset().
void KLExportWatermark::setCurrentPreset(KLWatermarkPreset* preset) {
  if (mCurrentPreset && mCurrentPreset.get() != preset) savePreset(mCurrentPreset.get());
  if (mCurrentPreset.get() != preset) mCurrentPreset.reset(preset);
  if (mPane) mPane->setCurrentPreset(preset);
}

HBXPreset* KLExportWatermark::presetCopy() {
  if (!mCurrentPreset) {
    if (mWarnUser) {
      MavrelMessageBox::warning(mDialog ? mDialog->parentWidget() : nullptr, services().hostConfig().productName(),
                                tr("A photo needs to be chosen for the watermark."));
    }
    return nullptr;
  }
  savePreset(mCurrentPreset.get());
  CFDataRef data = mCurrentPreset->createXMLData();
  auto* result = new HBXPreset();
  result->setInfo(data);
  // The data was created here, so this reference is given back once the new preset has received
  // it.
  if (data) CFRelease(data);
  return result;
}

bool KLExportWatermark::save(KLBatchJob* job) {
  if (!job) return false;
  // presetCopy reads this flag to decide whether a missing preset brings up a warning, so it is
  // set before the base class starts saving. A job that is not run now stays silent.
  mWarnUser = job->runExport;
  return KLExportPaneStepBase::save(job);
}

void KLExportWatermark::reset() {
  if (mPane) mPane->onResetClicked();
}

void KLExportWatermark::updateSourceImage(__ZRImage* image, const QSize&, const QRect& rect, bool ready) {
  setSourceImage(image);
  mPreviewRect = rect;
  if (!mPane) return;
  // Loading has to end before setImage, whose redraw shows only the loading text while the flag is
  // set. A call that is not ready leaves the flag as it was.
  if (ready) mPane->setLoading(false);
  mPane->setImage(mSourceImage, mPreviewRect);
}

// Leaves the pane's loading flag alone, so a picture arriving this way stays hidden behind the
// notice until updateSourceImage reports ready.
void KLExportWatermark::onUpdatePreviewImage(KLExportOrigImageInfo* info) {
  if (!info || !info->previewImage) return;
  setSourceImage(info->previewImage);
  mPreviewRect = info->previewRect;
  if (mPane) mPane->setImage(mSourceImage, mPreviewRect);
}

QSize KLExportWatermark::getPreviewSize() const { return mPane ? mPane->getPreviewSize() : QSize(0, 0); }

int32_t KLExportWatermark::loadWatermarkImage() {
  // Returning 0 here means there is nothing to read, not that a mark is loaded; callers check
  // watermarkImage() as well. A held image ends the call early, so dropWatermarkImage must come
  // first when the picture changes.
  if (!mCurrentPreset || !mCurrentPreset->fileBookmark() || !mPane || mWatermarkImage) return 0;
  const QSize size = mPane->previewSize();
  if (size.width() <= 0 || size.height() <= 0) return 0;
  ZRBookmark* bookmark = mCurrentPreset->fileBookmark();
  // From a successful checkout on, both outcomes of the read pass through checkin below.
  int32_t result = bookmark->checkout();
  if (result != 0) return result;
  QSize fileSize;
  double resolution = 0.0;
  __ZRImage* image = nullptr;
  result = KLExportDlg::createImageFromFile(services(), ZRQtPath(bookmark->path()), nullptr, nullptr, true, size.width(), size.height(),
                                            0.0f, fileSize, resolution, image, nullptr, true);
  if (result == 0 && image) {
    mWatermarkImage = image;
    mWatermarkSize = fileSize;
  } else if (image) {
    ZRImageRelease(image);
  }
  bookmark->checkin();
  return result;
}

ZRRect KLExportWatermark::createWatermarkFrame(KLWatermarkPreset* preset, __ZRImage* source) const {
  if (!preset || !source) return ZRRect{0, 0, 0, 0};
  // Only the width and height of the bounds are used, so the frame is relative to the photo's top
  // left corner.
  const ZRRect bounds = ZRImageGetBounds(source);
  return KLWatermark::createWatermarkFrame(*preset, ZRRect{0, 0, bounds.width, bounds.height},
                                           ZRRect{0, 0, mWatermarkSize.width(), mWatermarkSize.height()});
}

QImage KLExportWatermark::createPreviewImage(__ZRImage* source, __ZRImage* mark, const ZRRect& frame, double opacity) {
  QImage result = ZRQtDisplayPicture::fromImage(source, nullptr).convertToFormat(QImage::Format_ARGB32_Premultiplied);
  if (result.isNull() || !mark) return result;
  // A frame at x -50 with width 200 on a photo 400 wide leaves x 0 and width 150 to draw; the
  // source rectangle is then worked out from the whole frame and this visible part.
  const ZRRect visible = ZRRectIntersect(frame, ZRRect{0, 0, result.width(), result.height()});
  const QImage markImage = ZRQtImageUtils::createQImageFromZRImage(mark);
  const ZRRect from = KLWatermark::visibleSourceRect(frame, visible, ZRRect{0, 0, markImage.width(), markImage.height()});
  // With nothing to draw, the photo is returned unchanged.
  if (visible.width <= 0 || visible.height <= 0 || from.width <= 0 || from.height <= 0) return result;
  QPainter painter(&result);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.setOpacity(std::clamp(opacity, 0.0, 1.0));
  painter.drawImage(QRect(visible.x, visible.y, visible.width, visible.height), markImage,
                    QRect(from.x, from.y, from.width, from.height));
  return result;
}
