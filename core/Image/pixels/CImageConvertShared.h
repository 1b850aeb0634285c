// Conversions of every row of one image into another of the same size (other planes
// allowed), shared out as a copy is (CImageBlitCopy): pieces of rows far apart at once on
// the calling thread and the helper threads, where the two images allow it
// (CImageBlitAccess); on the calling thread alone otherwise.
#pragma once

#include "CImageRec.h"

#include <stdint.h>

class CImageConvertShared {
 public:
  // Makes one destination row of `pixels` pixels (packed in its layout) from one source
  // row (packed, all planes). Called from several threads at once: it must keep no state
  // of its own between calls.
  typedef void (*RowWork)(const void* context, const uint8_t* from, uint8_t* to, int32_t pixels);

  // Every row of `source` made into the row of `destination` at the same offset from the
  // images' origins, by work(context, ...). The source's mutex, then the destination's,
  // are held for the call (the order every blit takes). 1005 for null or different-sized
  // images or the same image twice; the first read or write failure (rows done before it
  // stay); 1002 without buffers.
  static int32_t Convert(CImageRec* source, CImageRec* destination, RowWork work, const void* context);
};
