#include "CImageStretchTiledSource.h"

#include "CImageRecFile.h"
#include "CImageStretchBands.h"
#include "CImageStretchOutput.h"
#include "CImageStretchSourceView.h"
#include "CImageTile.h"
#include "ZRErrors.h"
#include "ZRLog.h"

int32_t CImageStretchTiledSource::Plan(CImageRecFile* image, const ZRRect& rect, int32_t destWidth,
                                       const int32_t* firstRow, const int32_t* lastRow, const int32_t* firstColumn,
                                       const int32_t* lastColumn) {
  mImage = image;
  mRect = rect;
  mDestWidth = destWidth;
  mFirstRow = firstRow;
  mLastRow = lastRow;
  mTileSize = image->GetTileSize();
  mTop = image->GetBounds().y;
  mPlanes = image->GetNumPlanes();
  mColBytes = image->GetColBytes();
  const int32_t left = image->GetBounds().x;
  const auto tileColOf = [&](int32_t x) { return (rect.x + x - left) / mTileSize; };
  // A column's key: its tile column, or -1 - the tile column left of the edge it reads
  // across.
  const auto keyOf = [&](int32_t i) {
    const int32_t col = tileColOf(firstColumn[i]);
    return col == tileColOf(lastColumn[i]) ? col : -1 - col;
  };
  int32_t count = 0;
  for (int32_t i = 0; i < destWidth; ++i) count += i == 0 || keyOf(i) != keyOf(i - 1) ? 1 : 0;
  if (!mSpanMemory.Reserve(static_cast<int64_t>(count) * static_cast<int64_t>(sizeof(Span)))) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  auto* spans = mSpanMemory.As<Span>();
  int32_t at = -1;
  for (int32_t i = 0; i < destWidth; ++i) {
    const int32_t key = keyOf(i);
    if (at < 0 || key != spans[at].tileCol) spans[++at] = Span{i, i, key, firstColumn[i], lastColumn[i]};
    spans[at].i1 = i + 1;
    spans[at].last = lastColumn[i];
  }
  mSpans = spans;
  mSpanCount = count;
  return 0;
}

int32_t CImageStretchTiledSource::MakeRows(const CImageStretchRowMaker& maker, int32_t j0, int32_t j1,
                                           const CImageStretchOutput& output, CImageBlitSourceRows& strip,
                                           CImageBlitScratch& edge, int32_t start) const {
  // The rows come in runs: rows whose two source rows share a tile row (by tile row,
  // which only grows), and between them rows that read across an edge between two tile
  // rows.
  for (int32_t ja = j0; ja < j1;) {
    const int32_t tileRow = TileRowOf(mFirstRow[ja]);
    const bool across = TileRowOf(mLastRow[ja]) != tileRow;
    int32_t jb = ja + 1;
    while (jb < j1 && (TileRowOf(mLastRow[jb]) != TileRowOf(mFirstRow[jb])) == across &&
           (across || TileRowOf(mFirstRow[jb]) == tileRow))
      ++jb;
    int32_t result;
    if (across) {
      result = strip.Load(mFirstRow[ja], mLastRow[jb - 1]);
      if (result == 0)
        result = output.Make(maker, CImageStretchSourceView::FromStrip(strip, 0, mRect.width), ja, jb, 0, mDestWidth,
                             start);
    } else {
      result = MakeTileRow(maker, ja, jb, tileRow, output, edge, start);
    }
    if (result != 0) return result;
    ja = jb;
  }
  return 0;
}

int32_t CImageStretchTiledSource::MakeTileRow(const CImageStretchRowMaker& maker, int32_t ja, int32_t jb,
                                              int32_t tileRow, const CImageStretchOutput& output,
                                              CImageBlitScratch& edge, int32_t start) const {
  for (int32_t step = 0; step < mSpanCount; ++step) {
    const Span& span = mSpans[(start + step) % mSpanCount];
    if (span.tileCol >= 0) {
      CImageTile* tile = nullptr;
      const int32_t result = mImage->GetNativeTile(tileRow, span.tileCol, 0, tile);
      if (result != 0) return result;
      const auto view = CImageStretchSourceView::FromMemory(tile->GetDataPtr(), tile->GetRowBytes(), tile->GetY(),
                                                            tile->GetX() - mRect.x, tile->GetWidth());
      // The destination's tiles are taken while this one is held (see CImageStretchOutput).
      const int32_t made = output.Make(maker, view, ja, jb, span.i0, span.i1, start);
      tile->ReleaseUse();
      if (made != 0) return made;
      continue;
    }
    // Across a vertical edge: the few columns read, for every row from the run's first
    // to its last (within one tile row, so at most a tile's height of them).
    const int32_t top = mFirstRow[ja];
    const int32_t height = mLastRow[jb - 1] - top + 1;
    const int32_t width = span.last - span.first + 1;
    const int64_t rowBytes = width * mColBytes;
    if (!edge.Reserve(rowBytes * height)) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    const int32_t result =
        mImage->Read(ZRRect{mRect.x + span.first, top, width, height}, 0, mPlanes - 1, edge.Bytes(), rowBytes, 0);
    if (result != 0) return result;
    const int32_t made = output.Make(
        maker, CImageStretchSourceView::FromMemory(edge.Bytes(), rowBytes, top, span.first, width), ja, jb, span.i0,
        span.i1, start);
    if (made != 0) return made;
  }
  return 0;
}
