// Makes a new image record of the kind a data-source value names, initialised with its
// memory (what the flat interface's creation by parameters does): 0 and 2 a tiled record
// (reporting 2), 1 a memory record with its own buffer, 3 a solid-fill record.
#pragma once

#include "CImageRec.h"

#include <stdint.h>

class CImageConvertCreate {
 public:
  // +1 in `out` on success, null otherwise. The record's Initialize failure as it comes
  // (1005 for an empty size, -108 without memory); 1005 (logged) for a data-source value
  // outside 0 .. 3; 1002 when the record cannot be made.
  static int32_t Create(const ZRRect& bounds, int32_t depth, int32_t planes, ZRColorSpaceType space,
                        int32_t transparency, ZRImageDataSourceType kind, CImageRec*& out);
  // A record like `model` (its depth, planes, colour space, transparency and data-source
  // kind; borrowed) with other bounds.
  static int32_t CreateLike(CImageRec* model, const ZRRect& bounds, CImageRec*& out);
};
