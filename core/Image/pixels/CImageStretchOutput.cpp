/*
 * Turns a range of destination pixels into the address and row stride a row maker writes to. The
 * two factories fix the target, and a null mTiles is what later sends Make down the memory path.
 * For tiles, Make clips the range to each tile and takes the stride from that tile.
 */
#include "CImageStretchOutput.h"

#include "CImageRecFile.h"
#include "CImageStretchBands.h"
#include "CImageTile.h"

#include <algorithm>

CImageStretchOutput CImageStretchOutput::ToMemory(uint8_t* rows, int64_t rowBytes, int32_t j0, int64_t colBytes) {
  CImageStretchOutput output;
  output.mRows = rows;
  output.mRowBytes = rowBytes;
  output.mJ0 = j0;
  output.mColBytes = colBytes;
  return output;
}

CImageStretchOutput CImageStretchOutput::ToTiles(CImageRecFile* image, const ZRRect& destRect) {
  CImageStretchOutput output;
  output.mTiles = image;
  output.mDestRect = destRect;
  output.mColBytes = image->GetColBytes();
  return output;
}

int32_t CImageStretchOutput::Make(const CImageStretchRowMaker& maker, const CImageStretchSourceView& view, int32_t ja,
                                  int32_t jb, int32_t i0, int32_t i1, int32_t start) const {
  if (i1 <= i0 || jb <= ja) return 0;
  if (!mTiles) {
    // With mJ0 10, ja 12, i0 5, mRowBytes 400 and mColBytes 4, writing starts 820 bytes into
    // mRows.
    maker.MakeRows(view, ja, jb, i0, i1, mRows + (ja - mJ0) * mRowBytes + i0 * mColBytes, mRowBytes);
    return 0;
  }
  const ZRRect& rect = mDestRect;
  int32_t firstRow, firstCol, lastRow, lastCol;
  mTiles->GetTileRange(ZRRect{rect.x + i0, rect.y + ja, i1 - i0, jb - ja}, firstRow, firstCol, lastRow, lastCol);
  const int32_t columns = lastCol - firstCol + 1;
  for (int32_t step = 0; step < columns; ++step) {
    // start must not be negative; firstCol 2, columns 3 and start 4 visit 3, 4, 2.
    const int32_t col = firstCol + (start + step) % columns;
    CImageTile* tile = nullptr;
    const int32_t result = mTiles->GetNativeTile(firstRow, col, 0, tile);
    // Tiles finished before a failure keep their new pixels.
    if (result != 0) return result;
    // The part of pixels i0 .. i1 - 1 inside this tile.
    const int32_t tileX = tile->GetX();
    // With rect.x 100, a tile at 256 starts at pixel 156.
    const int32_t a = std::max(i0, tileX - rect.x);
    const int32_t b = static_cast<int32_t>(
        std::min<int64_t>(i1, static_cast<int64_t>(tileX) + tile->GetWidth() - rect.x));
    const int64_t tileRowBytes = tile->GetRowBytes();
    uint8_t* out = tile->GetDataPtr() + (static_cast<int64_t>(rect.y) + ja - tile->GetY()) * tileRowBytes +
                   (static_cast<int64_t>(rect.x) + a - tileX) * mColBytes;
    maker.MakeRows(view, ja, jb, a, b, out, tileRowBytes);
    // Marked while the tile is still held.
    tile->SetDirty(true);
    tile->ReleaseUse();
  }
  return 0;
}
