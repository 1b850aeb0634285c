// The piece loop shared by the two stretches. The destination rectangle is cut into
// pieces of consecutive rows (about kPieceBytes of destination, never across a row of a
// tiled destination's tiles, with the source rows they read fitting one thread's strip);
// each piece makes its source rows available, makes its rows (the row maker) and stores
// them, and pieces run on the blit's thread and the helper threads at once
// (CImageStretchWorkers).
//
// Who touches the images is CImageBlitAccess's decision: a memory source lends its rows,
// a tiled source is read where its rows lie, tile by tile (CImageStretchTiledSource),
// other sources are read into strips (CImageBlitSourceRows); a memory destination is
// written where its rows lie, a tiled destination's tiles in place one at a time under
// their use locks (CImageStretchOutput), and other destinations through Write. A thread
// holds at most one tile of each image, the source's first. Progress reports stay on the
// blit's thread.
#pragma once

#include "CBaseProgress.h"
#include "CImageRec.h"
#include "CImageStretchSourceView.h"

#include <stdint.h>

class CImageStretchRowMaker {
 public:
  virtual ~CImageStretchRowMaker() = default;
  // Makes pixels i0 .. i1 - 1 of destination rows j0 .. j1 - 1 (0-based in the
  // destination rectangle) into `out` (pixel i0 of row j0), rows `outRowBytes` apart, from
  // the source rows of the view, which hold every source pixel those pixels read. Must not
  // fail, and must write nothing outside those pixels. Called from several threads at
  // once for different pixels, so it only reads what it was built with.
  virtual void MakeRows(const CImageStretchSourceView& source, int32_t j0, int32_t j1, int32_t i0, int32_t i1,
                        uint8_t* out, int64_t outRowBytes) const = 0;
};

class CImageStretchBands {
 public:
  static constexpr int64_t kPieceBytes = 256 << 10;

  // Destination row j reads the source rows firstRow[j] .. lastRow[j] (image y), and
  // destination column i the source columns firstColumn[i] .. lastColumn[i] (0-based in
  // the source rectangle); all four arrays non-decreasing. `needed` flags each row of the
  // source rectangle that some destination row reads. Before each destination row the progress (may be null) gets
  // its y; a non-zero answer ends the stretch with it after the rows before it are
  // written. Images borrowed; the caller holds the source's mutex and has checked both
  // rectangles. Read, write and tile failures as they come (the first one met); 1002
  // when buffers cannot be had.
  static int32_t Run(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination, const ZRRect& destRect,
                     const int32_t* firstRow, const int32_t* lastRow, const int32_t* firstColumn,
                     const int32_t* lastColumn, const uint8_t* needed, __ZRProgress* progress,
                     const CImageStretchRowMaker& maker);
};
