// The settings model's tiling: tile sizes and overlap in their units, and the grid they make.
#include <ResizeSettings/ScaleDialogModel.h>

#include <ResizeSettings/KRTileGrid.h>

#include <algorithm>
#include <cmath>

namespace {

// The cap holds for columns and for rows separately, so a grid can reach 12 by 12, or 144 tiles.
constexpr int32_t kMostTiles = 12;
// Checked when a tile side is set as a length; a side worked out from a tile count is not held to
// it.
constexpr double kSmallestTileInches = 2.0;

}  // namespace

double ScaleDialogModel::SourceWidth() const { return HasCrop() ? m_cropScene.width : m_fullScene.width; }

double ScaleDialogModel::SourceHeight() const { return HasCrop() ? m_cropScene.height : m_fullScene.height; }

void ScaleDialogModel::EnableTile(bool on) {
  // The early return keeps the data source from hearing about a call that changes nothing.
  if (m_tilingEnabled == on) return;
  m_tilingEnabled = on;
  if (m_dataSource) m_dataSource->tilingEnabled(on);
}

int32_t ScaleDialogModel::TileCols(int columns) {
  if (columns < 1 || columns > kMostTiles) return kTilingTooSmall;
  m_tileColumns = columns;
  return 0;
}

int32_t ScaleDialogModel::TileRows(int rows) {
  if (rows < 1 || rows > kMostTiles) return kTilingTooSmall;
  m_tileRows = rows;
  return 0;
}

int32_t ScaleDialogModel::TileWidth(double value, TileUnits unit) {
  const double inches = convertValueInInches(value, unit, SourceWidth());
  // The negated comparison refuses a NaN as well as a short side, and the second test refuses
  // infinity.
  if (!(inches >= kSmallestTileInches) || !std::isfinite(inches)) return kTilingTooSmall;
  m_tileWidth = inches;
  return 0;
}

int32_t ScaleDialogModel::TileHeight(double value, TileUnits unit) {
  const double inches = convertValueInInches(value, unit, SourceHeight());
  if (!(inches >= kSmallestTileInches) || !std::isfinite(inches)) return kTilingTooSmall;
  m_tileHeight = inches;
  return 0;
}

double ScaleDialogModel::TileWidth(TileUnits unit) {
  double inches = m_tileWidth;
  if (m_tileUseCount) {
    const VTScene& scene = HasCrop() ? m_cropScene : m_fullScene;
    const double width = double(scene.getVRect().right - scene.getVRect().left) / m_resolution;
    // n tiles sharing n - 1 overlaps cover n * w - (n - 1) * o, solved here for w. A 10 inch image
    // in 3 columns with a 0.5 inch overlap gives (10 + 1) / 3 = 3.667 inches.
    inches = (width + (m_tileColumns - 1) * m_tileOverlap) / m_tileColumns;
  }
  const double value = convertValueFromInchesTo(inches, unit, SourceWidth());
  // Pixel results are held at 1 or more, since the tile grid and the overlap reference are
  // computed from them.
  return unit == TU_PIXELS ? std::max(value, 1.0) : value;
}

double ScaleDialogModel::TileHeight(TileUnits unit) {
  double inches = m_tileHeight;
  if (m_tileUseCount) {
    const VTScene& scene = HasCrop() ? m_cropScene : m_fullScene;
    const double height = double(scene.getVRect().bottom - scene.getVRect().top) / m_resolution;
    inches = (height + (m_tileRows - 1) * m_tileOverlap) / m_tileRows;
  }
  const double value = convertValueFromInchesTo(inches, unit, SourceHeight());
  return unit == TU_PIXELS ? std::max(value, 1.0) : value;
}

double ScaleDialogModel::TileOverlap(TileUnits unit) {
  const double reference = std::min(TileWidth(TU_PIXELS), TileHeight(TU_PIXELS));
  return convertValueFromInchesTo(m_tileOverlap, unit, reference);
}

int32_t ScaleDialogModel::TileOverlap(double value, TileUnits unit) {
  const double reference = std::min(TileWidth(TU_PIXELS), TileHeight(TU_PIXELS));
  const double before = m_tileOverlap;
  const double inches = convertValueInInches(value, unit, reference);
  // An overlap is a length inside the tiles: none that is negative or not a number.
  if (!(inches >= 0) || !std::isfinite(inches)) return kOverlapTooLarge;
  // Stored before the check because, with tiles set by count, the tile sides grow with the
  // overlap, and TileOverlap must measure against the new sides. On a 10 inch width in 2 columns,
  // an overlap of 2 makes tiles of (10 + 2) / 2 = 6 inches.
  m_tileOverlap = inches;
  // More than half of the smaller tile side.
  const double percent = TileOverlap(TU_PERCENT) + 0.99999;
  // The added 0.99999 lets exactly 50 percent pass, as 50.99999, while 50.1 becomes 51.09999 and
  // puts the earlier overlap back.
  if (!(percent < 51.0)) {
    m_tileOverlap = before;
    return kOverlapTooLarge;
  }
  return 0;
}

int ScaleDialogModel::GetHorizontalTileCount() {
  if (m_tileUseCount) return m_tileColumns;
  // Counted on the magnified size, so resizing the image can change the number of tiles.
  return KRTileGrid::getHorizontalTileCount(WidthD(DU_PIXELS), TileWidth(TU_PIXELS), TileOverlap(TU_PIXELS));
}

int ScaleDialogModel::GetVerticalTileCount() {
  if (m_tileUseCount) return m_tileRows;
  return KRTileGrid::getVerticalTileCount(HeightD(DU_PIXELS), TileHeight(TU_PIXELS), TileOverlap(TU_PIXELS));
}

VTRect ScaleDialogModel::GetTileRect(int column, int row) {
  return KRTileGrid::getTileVRect(column, row, TileWidth(TU_PIXELS), TileHeight(TU_PIXELS), TileOverlap(TU_PIXELS));
}

int ScaleDialogModel::GetWholeTiledWidth() {
  double width = WidthD(DU_PIXELS);
  if (m_tilingEnabled) {
    const int n = GetHorizontalTileCount();
    // Shared strips are counted once: 3 tiles of 1000 pixels with an overlap of 100 give 3000 -
    // 200 = 2800.
    width = n * TileWidth(TU_PIXELS) - (n - 1) * TileOverlap(TU_PIXELS);
  }
  return VTNearest(static_cast<float>(width));
}

int ScaleDialogModel::GetWholeTiledHeight() {
  double height = HeightD(DU_PIXELS);
  if (m_tilingEnabled) {
    const int n = GetVerticalTileCount();
    height = n * TileHeight(TU_PIXELS) - (n - 1) * TileOverlap(TU_PIXELS);
  }
  return VTNearest(static_cast<float>(height));
}
