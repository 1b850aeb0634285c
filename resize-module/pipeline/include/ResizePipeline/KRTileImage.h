// The tiling output: the resized, flattened image cut into a grid of overlapping tiles, each
// written as an image file of its own into the tile folder, named after the document with
// " R<row>C<column>" and numbered so that no file is overwritten ("Photo R0C1 1.jpg"),
// optionally with gallery-wrap wings around each tile. Each tile goes through a temporary
// host document and the document library's writer, which writes beside the final name and
// renames, so a failed or cancelled tile leaves no partial file.
//
// The tile file name is one path component; a name with "/" or NUL, "." or "..", and a
// tile file type outside 0 .. 4 are refused with 1005 before anything is written.
//
// Lives on the stack of one tiling run, on the main thread.
#pragma once

#include <ResizePipeline/VTRecords.h>

#include <ResizeSettings/KRTileGrid.h>

#include <ZRCore/CColorProfileTypes.h>
#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRCore/ZRProgress.h>

#include <CoreFoundation/CFString.h>
#include <CoreFoundation/CFURL.h>

#include <QObject>
#include <QString>

#include <cstdint>

class HBXHost;

// 1 per inch, 2 per centimetre.
typedef int32_t ZRDensityUnits;

// A QObject for its texts' translation context; no signals or slots.
class KRTileImage : public QObject {
 public:
  KRTileImage();
  ~KRTileImage() override;

  // Reads the tiling settings of the record (lent; its own-layer gallery-wrap option is
  // switched off for the tiles): 0, or 1005 for a tile file type outside 0 .. 4.
  int32_t init(HBXHost* host, VTGetSceneData* record, ZRDensityUnits units, __ZRColorProfile* profile);
  void setColorProfile(__ZRColorProfile* profile);
  // Writes every tile: 0, 1005 for invalid settings or a name that is not one path
  // component, 1007 when cancelled, or the first tile's failure.
  int32_t tileImage(__ZRImage* image, const QString& name);
  int32_t saveTile(__ZRImage* image, ZRRect rect, const QString& name, int32_t row, int32_t column,
                   __ZRProgress* progress);

  static int getHorizontalTileCount(double side, double tile, double overlap) {
    return KRTileGrid::getHorizontalTileCount(side, tile, overlap);
  }
  static int getVerticalTileCount(double side, double tile, double overlap) {
    return KRTileGrid::getVerticalTileCount(side, tile, overlap);
  }
  static ZRRect getTileZRRect(int column, int row, double tileWidth, double tileHeight, double overlap) {
    return KRTileGrid::getTileZRRect(column, row, tileWidth, tileHeight, overlap);
  }
  static VTRect getTileVRect(int column, int row, double tileWidth, double tileHeight, double overlap) {
    return KRTileGrid::getTileVRect(column, row, tileWidth, tileHeight, overlap);
  }

  int32_t rows() const { return mRows; }
  int32_t columns() const { return mColumns; }

 private:
  // Copies the photo's rect into the tile's layer, bringing a photo without transparency to
  // the layer's planes.
  static int32_t blitIntoLayer(__ZRImage* image, ZRRect rect, __ZRImage* layerImage, ZRRect layerRect);
  int32_t updateStage(__ZRProgress* progress);
  int32_t progress(__ZRProgress* progress, ZRProgressCmdType command);
  static int32_t progressCB(__ZRProgress* progress, ZRProgressCmdType command);
  // The shared progress of the progress manager, or null.
  static __ZRProgress* sharedProgress();

  HBXHost* mHost = nullptr;
  VTGetSceneData* mSceneData = nullptr;
  CFURLRef mFolderPath = nullptr;  // owned
  int32_t mFileType = -1;
  QString mExtension;
  double mTileWidth = 0;
  double mTileHeight = 0;
  double mTileOverlap = 0;
  int32_t mGalleryWrap = 0;
  double mResolution = 72.0;
  ZRDensityUnits mDensityUnits = 1;
  int32_t mRows = 0;
  int32_t mColumns = 0;
  __ZRProgress* mProgress;  // owned
  int32_t mCurrentTile = 0;
  __ZRColorProfile* mColorProfile = nullptr;  // retained
};
