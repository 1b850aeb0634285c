// A tiled source read where its pixels lie. Copying every source row out of the tiles
// into a strip before the rows are made costs a pass over the whole source; instead a
// piece of destination rows is made tile by tile: each source tile is held (under its
// use lock) while the destination pixels whose source pixels all lie in it are made
// straight from its memory, then given back before the next is taken, so a thread holds
// one tile at a time and threads wait for each other's tiles seldom and never in a
// circle.
//
// The pixels that read across a tile edge are made from small copies (Read, which also
// takes one tile at a time): the few columns at each vertical edge between two tiles,
// and, for a destination row whose two source rows lie in two rows of tiles, those whole
// source rows (the thread's strip).
//
// The plan (which destination columns read which tile column) is made once per blit on
// the blit's thread and then only read, by every thread at once.
#pragma once

#include "CImageBlitScratch.h"
#include "CImageBlitSourceRows.h"
#include "CImageRec.h"

#include <stdint.h>

class CImageRecFile;
class CImageStretchOutput;
class CImageStretchRowMaker;

class CImageStretchTiledSource {
 public:
  CImageStretchTiledSource() = default;
  CImageStretchTiledSource(const CImageStretchTiledSource&) = delete;
  CImageStretchTiledSource& operator=(const CImageStretchTiledSource&) = delete;

  // `image` and the four arrays are borrowed for the object's life, during which the
  // caller holds the image's mutex (its grid stays as it is). `rect` lies inside the
  // bounds. Destination row j reads source rows firstRow[j] .. lastRow[j] (image y),
  // destination column i source columns firstColumn[i] .. lastColumn[i] (0-based in the
  // rectangle); all non-decreasing. 0, or 1002 when the plan's memory cannot be had.
  int32_t Plan(CImageRecFile* image, const ZRRect& rect, int32_t destWidth, const int32_t* firstRow,
               const int32_t* lastRow, const int32_t* firstColumn, const int32_t* lastColumn);

  // Makes every column of destination rows j0 .. j1 - 1 with `maker` into `output` (one
  // row of a tiled destination's tiles at most). `strip` is the calling thread's,
  // opened on the whole rectangle without lending and able to hold every row in use
  // between firstRow[j0] and lastRow[j1 - 1]; `edge` is the thread's buffer for the
  // copies at vertical tile edges. The spans of columns are taken from the `start`th on
  // (modulo their count), so that pieces made at the same time begin at different tiles.
  // A tile load's or a read's failure as it comes; 1002 when the edge buffer cannot be
  // had.
  int32_t MakeRows(const CImageStretchRowMaker& maker, int32_t j0, int32_t j1, const CImageStretchOutput& output,
                   CImageBlitSourceRows& strip, CImageBlitScratch& edge, int32_t start) const;

 private:
  // Consecutive destination columns that read one tile column (tileCol >= 0), or that
  // read across the edge after tile column -1 - tileCol, source columns first .. last.
  struct Span {
    int32_t i0;
    int32_t i1;
    int32_t tileCol;
    int32_t first;
    int32_t last;
  };

  int32_t TileRowOf(int32_t y) const { return (y - mTop) / mTileSize; }
  // Rows ja .. jb - 1 of a piece whose source rows all lie in tile row `tileRow`.
  int32_t MakeTileRow(const CImageStretchRowMaker& maker, int32_t ja, int32_t jb, int32_t tileRow,
                      const CImageStretchOutput& output, CImageBlitScratch& edge, int32_t start) const;

  CImageRecFile* mImage = nullptr;
  ZRRect mRect{0, 0, 0, 0};
  int32_t mDestWidth = 0;
  const int32_t* mFirstRow = nullptr;
  const int32_t* mLastRow = nullptr;
  int32_t mTileSize = 0;
  int32_t mTop = 0;  // the image's top: tile row 0 starts there
  int32_t mPlanes = 0;
  int64_t mColBytes = 0;
  CImageBlitScratch mSpanMemory;
  const Span* mSpans = nullptr;
  int32_t mSpanCount = 0;
};
