// Where the rows of one stretch piece go: memory rows (a memory destination's own rows, or
// a thread's band that is written into the destination afterwards), or the tiles of a
// tiled destination, made in place.
//
// Tiles are taken one at a time under their use locks, each held only while the pixels
// that lie in it are made. A row maker may be reading a tiled source's tile meanwhile: a
// thread then holds one tile of each image, always the source's first, and waits for
// nothing while it holds the destination's, so threads never wait for each other in a
// circle (the blit holds both images' mutexes, so no other blit works on either).
#pragma once

#include "CImageRec.h"
#include "CImageStretchSourceView.h"

#include <stdint.h>

class CImageRecFile;
class CImageStretchRowMaker;

class CImageStretchOutput {
 public:
  // Row j0 of the piece at `rows` (pixel 0 of the destination rectangle), rows `rowBytes`
  // apart, pixels `colBytes` wide. Memory borrowed.
  static CImageStretchOutput ToMemory(uint8_t* rows, int64_t rowBytes, int32_t j0, int64_t colBytes);
  // The tiles of `image` (borrowed) under the destination rectangle `destRect`, which lies
  // inside its bounds.
  static CImageStretchOutput ToTiles(CImageRecFile* image, const ZRRect& destRect);

  // Makes pixels i0 .. i1 - 1 of destination rows ja .. jb - 1 (0-based in the rectangle)
  // with `maker` from `view`. Into tiles, the rows lie in one row of tiles, and the tiles
  // are taken from the `start`th on (modulo their count), so that threads at work on the
  // same rows at once begin at different tiles. 0, or a tile's load failure.
  int32_t Make(const CImageStretchRowMaker& maker, const CImageStretchSourceView& view, int32_t ja, int32_t jb,
               int32_t i0, int32_t i1, int32_t start) const;

 private:
  CImageStretchOutput() = default;

  uint8_t* mRows = nullptr;  // row mJ0, pixel 0, for memory rows
  int64_t mRowBytes = 0;
  int32_t mJ0 = 0;
  int64_t mColBytes = 0;
  CImageRecFile* mTiles = nullptr;  // the tiled destination, or null
  ZRRect mDestRect{0, 0, 0, 0};
};
