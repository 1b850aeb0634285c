// The nearest-neighbour stretch of a blit (double precision accumulators). Each
// destination pixel takes one source pixel: with the ratio r = source size / destination
// size, destination index k takes source index max(0, ceil(k * r) - 1), so when enlarging
// the first source pixel is repeated once more than the others. Pixels are copied as
// bytes, so every depth is served alike.
#pragma once

#include "CBaseProgress.h"
#include "CImageRec.h"

#include <stdint.h>

class CImageStretch {
 public:
  // Both rectangles non-empty and inside their images; images borrowed, of the same
  // layout (CImageBlit::CheckLayouts). The source's mutex is held for the call. Before
  // each destination row the progress (may be null) gets the row's y, and a non-zero
  // answer ends the stretch with it (the rows made so far are written). 1005 for a
  // rectangle outside its image; read and write failures as they come.
  static int32_t StretchBlit(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination,
                             const ZRRect& destRect, __ZRProgress* progress);

  // The source index (0-based in the rectangle) of each destination index, by the
  // accumulator walk: `count` destination indexes over `sourceCount` source ones;
  // `indexes` holds `count` entries. The last source index bounds the walk.
  static void PlanIndexes(int32_t sourceCount, int32_t count, int32_t* indexes);
};
