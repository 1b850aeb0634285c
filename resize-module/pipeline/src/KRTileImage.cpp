/*
 * Cuts an image into a grid of tiles that may overlap and saves each one as a file of its own.
 * init takes over the batch settings and has to succeed before tileImage, which walks the grid row
 * by row and stops at the first failure. For each tile, saveTile makes a temporary document,
 * copies the pixels in, adds a gallery wrap if asked, writes the file and closes the document. A
 * cancel in the shared progress is looked for before each tile and, through the callback on the
 * object's own progress, during the save.
 */
#include <ResizePipeline/KRTileImage.h>

#include <ResizePipeline/VTAction.h>

#include <ResizeEngine/VTLog.h>

#include <HBX/HBXDoc.h>
#include <HBX/HBXHost.h>

#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <CoreFoundation/ZRCFRef.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRPathComponent.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <QCoreApplication>

namespace {

// Pairs the format code given to ZRImageFormatSaveDoc with the file extension. The batch record's
// tileFileType is an index into kFileTypes, so the order of the entries matters: 1 selects format
// 2 and ".jpg".
struct FileType {
  int32_t formatType;
  const char* extension;
};

// The tile file types: TIFF, JPEG, PSD, PSB, PNG.
constexpr FileType kFileTypes[] = {{3, ".tiff"}, {2, ".jpg"}, {4, ".psd"}, {7, ".psb"}, {8, ".png"}};

// Everything before the last dot.
QString WithoutExtension(const QString& name) {
  // "a.b.jpg" becomes "a.b"; a name without a dot is returned unchanged.
  const int dot = name.lastIndexOf(QLatin1Char('.'));
  return dot >= 0 ? name.left(dot) : name;
}

}  // namespace

// The callback gets this object back as its context, so the object must stay at the same address
// while mProgress can still report.
KRTileImage::KRTileImage() : mProgress(ZRProgressCreate()) { ZRProgressSetCB(mProgress, &KRTileImage::progressCB, this); }

KRTileImage::~KRTileImage() {
  if (mFolderPath != nullptr) CFRelease(mFolderPath);
  if (mProgress != nullptr) ZRProgressRelease(mProgress);
  setColorProfile(nullptr);
}

// Retaining first keeps the profile alive when the same one is set again; null only drops the held
// reference.
void KRTileImage::setColorProfile(__ZRColorProfile* profile) {
  if (profile != nullptr) ZRColorProfileRetain(profile);
  if (mColorProfile != nullptr) ZRColorProfileRelease(mColorProfile);
  mColorProfile = profile;
}

int32_t KRTileImage::init(HBXHost* host, VTGetSceneData* record, ZRDensityUnits units, __ZRColorProfile* profile) {
  if (record == nullptr) return VT_LOGGED(kZRBadArgumentErr);
  mHost = host;
  // Only the pointer is kept: the record must outlive the tiling, and saveTile also writes to it.
  mSceneData = record;
  const VTBatchData& b = record->batch;
  mTileWidth = b.tileWidth;
  mTileHeight = b.tileHeight;
  mTileOverlap = b.tileOverlap;
  mColumns = b.tileColumns;
  mRows = b.tileRows;
  mGalleryWrap = b.wrapEnabled ? 1 : 0;
  mResolution = static_cast<double>(b.resolution);
  mDensityUnits = units;
  // init may be called again, so the path from an earlier call is released first.
  if (mFolderPath != nullptr) CFRelease(mFolderPath);
  ZRCFRef<CFStringRef> folder{ZRQtStringUtils::createCFStringRefFromQString(QString::fromStdString(b.tileFolderPath))};
  mFolderPath = ZRFileMgrCreateFileSystemRepresentation(folder.get(), true);
  setColorProfile(profile);
  // The range has to match the entries of kFileTypes. The -1 left here makes a later tileImage
  // refuse to run.
  if (b.tileFileType < 0 || b.tileFileType > 4) {
    mFileType = -1;
    mExtension.clear();
    return VT_LOGGED(kZRBadArgumentErr);
  }
  mFileType = kFileTypes[b.tileFileType].formatType;
  mExtension = QString::fromLatin1(kFileTypes[b.tileFileType].extension);
  return 0;
}

__ZRProgress* KRTileImage::sharedProgress() { return MavrelProgressMgr::sharedInstance()->progress(); }

int32_t KRTileImage::tileImage(__ZRImage* image, const QString& name) {
  if (image == nullptr || mFileType < 0 || mFolderPath == nullptr || mTileWidth == 0 || mTileHeight == 0 ||
      mTileOverlap > mTileWidth || mTileOverlap > mTileHeight)
    return VT_LOGGED(kZRBadArgumentErr);
  // Tile names go into the folder as they are: the name must be one component there.
  if (!ZRIsOnePathComponent(name)) return VT_LOGGED(kZRBadArgumentErr);
  const ZRRect bounds = ZRImageGetBounds(image);
  // If either count is zero, both are worked out from the image size. They are stored in the
  // fields because saveTile and updateStage read them there.
  if (mRows == 0 || mColumns == 0) {
    mColumns = getHorizontalTileCount(bounds.width, mTileWidth, mTileOverlap);
    mRows = getVerticalTileCount(bounds.height, mTileHeight, mTileOverlap);
  }
  __ZRProgress* shared = sharedProgress();
  ZRCFRef<CFStringRef> title{
      ZRQtStringUtils::createCFStringRefFromQString(QCoreApplication::translate("KRTileImage", "Tiling Photo"))};
  if (shared != nullptr) ZRProgressSetTitle(shared, title.get());
  int32_t result = ZRProgressDoProgressBeginStage(shared, 0, CFSTR(""), mColumns * mRows);
  if (result != 0) return result;
  for (int32_t r = 0; result == 0 && r < mRows; ++r) {
    for (int32_t c = 0; result == 0 && c < mColumns; ++c) {
      // Tiles on the right and bottom edges are cut to the picture. A tile wholly outside it
      // becomes empty, which saveTile rejects, ending the run with an error.
      const ZRRect rect = ZRRectIntersect(getTileZRRect(c, r, mTileWidth, mTileHeight, mTileOverlap), bounds);
      result = saveTile(image, rect, name, r, c, shared);
    }
  }
  // The loops end through result rather than a return, so the stage is closed after a failure too.
  ZRProgressDoProgressEndStage(shared);
  return result;
}

int32_t KRTileImage::updateStage(__ZRProgress* progress) {
  ZRCFRef<CFStringRef> stage{ZRQtStringUtils::createCFStringRefFromQString(
      QCoreApplication::translate("KRTileImage", "%1 of %2").arg(mCurrentTile).arg(mColumns * mRows))};
  if (progress != nullptr) ZRProgressSetStageName(progress, stage.get());
  return ZRProgressDoProgressUpdateStage(progress, mCurrentTile);
}

// rect is in the coordinates of the image and layerRect in those of the layer.
int32_t KRTileImage::blitIntoLayer(__ZRImage* image, ZRRect rect, __ZRImage* layerImage, ZRRect layerRect) {
  if (ZRImageGetNumPlanes(image) == ZRImageGetNumPlanes(layerImage)) return ZRImageBlit(image, rect, layerImage, layerRect, 0);
  // A photo without transparency (opened from a JPEG or a TIFF) has one plane fewer than a
  // new layer: its part comes to the layer's layout first, opaque.
  __ZRImage* part = nullptr;
  // Both pointers start as null so that the cleanup below works whichever step failed.
  __ZRImage* opaque = nullptr;
  int32_t result = ZRImageCreateCrop(image, rect, &part);
  if (result == 0) result = ZRImageConvertToDepthWithTransparency(part, ZRImageGetDepth(layerImage), &opaque);
  // The crop holds just the wanted part, so the source rectangle starts at 0, 0 here and not at
  // rect's position.
  if (result == 0) result = ZRImageBlit(opaque, ZRRect{0, 0, rect.width, rect.height}, layerImage, layerRect, 0);
  if (opaque != nullptr) ZRImageRelease(opaque);
  if (part != nullptr) ZRImageRelease(part);
  return result;
}

int32_t KRTileImage::saveTile(__ZRImage* image, ZRRect rect, const QString& name, int32_t row, int32_t column,
                              __ZRProgress* progress) {
  // Equals the number of tiles before this one: with 4 columns, row 2 and column 1 give 2 * 4 + 1
  // = 9.
  mCurrentTile = row * mColumns + column;
  // Only a cancel stops the tile here; other codes from the progress are ignored.
  if (updateStage(progress) == kUserCancelledErr) return kUserCancelledErr;
  if (mHost == nullptr || image == nullptr || ZRRectEmpty(rect)) return VT_LOGGED(kZRBadArgumentErr);
  // Rows and columns count from 0: "photo.png" at row 0, column 2 saved as JPEG becomes "photo
  // R0C2.jpg".
  const QString fileName = WithoutExtension(name) + QStringLiteral(" R%1C%2").arg(row).arg(column) + mExtension;
  ZRCFRef<CFStringRef> text{ZRQtStringUtils::createCFStringRefFromQString(fileName)};
  ZRCFRef<CFURLRef> path{ZRFileMgrCreateUniquePathName(mFolderPath, text.get(), true, CFSTR(""), nullptr)};
  if (!path) return VT_LOGGED(kZRBadArgumentErr);

  HBXDoc* tile = nullptr;
  int32_t result = mHost->makeDoc(ZRRect{0, 0, rect.width, rect.height}, 2, mColorProfile, ZRImageGetDepth(image),
                                  ZRImageGetNumPlanes(image), mDensityUnits, mResolution, mResolution, tile);
  // Success without a document is turned into an error, since the steps below use tile unchecked.
  if (result == 0 && tile == nullptr) result = kZRObjectNotObtainedErr;
  if (result != 0) return VT_LOGGED(result);
  VTAction* action = nullptr;
  // Runs once; a break jumps to the cleanup below. A return from inside would leave the document
  // open and the action unreleased.
  do {
    QString layerName = QStringLiteral("Tile Layer");
    ZRRect layerRect{0, 0, rect.width, rect.height};
    int32_t layer = -1;
    if ((result = tile->makeNewLayer(layerName, 0, 1, nullptr, &layerRect, layer)) != 0) {
      VT_LOGGED(result);
      break;
    }
    // The wings of a tile are written into its one layer.
    tile->setTargetLayer(layer);
    __ZRImage* layerImage = nullptr;
    if ((result = tile->layerPixels(layer, 0, kHBXPixelOptionWrite, layerImage)) == 0 && layerImage == nullptr)
      result = kZRInvalidDataErr;
    if (result == 0) result = blitIntoLayer(image, rect, layerImage, layerRect);
    if (result != 0) {
      VT_LOGGED(result);
      break;
    }
    if (mGalleryWrap != 0) {
      action = new VTAction();
      if ((result = static_cast<int32_t>(action->Start(mHost, tile, false, mProgress))) != 0) break;
      // Changes the caller's record itself, and the value stays false afterwards.
      mSceneData->batch.wrapOnNewLayer = false;
      // The scene carries the tile's position in the whole picture, although the tile's own
      // document starts at 0, 0.
      VTScene scene{1.0f, 1.0f, static_cast<float>(rect.x), static_cast<float>(rect.y), static_cast<float>(rect.width),
                    static_cast<float>(rect.height)};
      if ((result = static_cast<int32_t>(action->addGalleryWrap(scene, mSceneData))) != 0) break;
      // The tile action hid the layers when it started.
      if (!tile->layerVisible(layer, -1)) tile->setLayerVisible(layer, true, -1);
    }
    __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
    // Passing mProgress, not the shared progress, routes updates during the write through
    // progressCB, where a cancel is noticed.
    result = ZRImageFormatSaveDoc(path.get(), mFileType, options, tile->nativeDoc(), mProgress);
    if (options != nullptr) ZRImageFormatOptionsRelease(options);
    if (result != 0) VT_LOGGED(result);
  } while (false);
  // The action was started on this document, so it is released before the document is closed.
  if (action != nullptr) action->Release();
  mHost->closeDoc(tile);
  return result;
}

int32_t KRTileImage::progress(__ZRProgress*, ZRProgressCmdType command) {
  // mCurrentTile does not change during a save, so this polls for a cancel without moving the
  // shared count.
  if (command != kZRProgressCmdUpdateStage) return 0;
  // A cancel in the shared progress also stops the file being written.
  return ZRProgressDoProgressUpdateStage(sharedProgress(), mCurrentTile);
}

int32_t KRTileImage::progressCB(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* self = static_cast<KRTileImage*>(ZRProgressGetContext(progress));
  return self != nullptr ? self->progress(progress, command) : 0;
}
