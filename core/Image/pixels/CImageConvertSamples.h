// In-place rewrites of an image's samples: laying the pixels over white
// (premultiplied alpha; also into another image without the alpha), the layout of a mask, and the two 16-bit ranges (0 .. 32768 and
// 0 .. 65535). Rows are read and written in strips through the image's Read and Write,
// so a concurrent writer may interleave with them strip by strip; a failure part-way
// leaves the strips already done.
#pragma once

#include "CImageRec.h"

#include <stdint.h>

class CImageConvertSamples {
 public:
  // Nothing (0) unless the image's transparency is set. With M the depth's maximum (255,
  // 65535, 1.0) and a = alpha / M (alpha: the last plane), every other plane c becomes
  // (c - M) * a + M (truncated for 8 and 16 bits; computed in double precision), and
  // alpha becomes M. 1005 (logged) for a null image; 1020 (logged) for other depths.
  static int32_t ConvertToPremultipliedAlpha(CImageRec* image);
  // The colours ConvertToPremultipliedAlpha would leave, without the alpha: each pixel of
  // `source` (transparency set, alpha its last plane) laid over white into `destination`
  // of the same size and depth and one plane fewer, shared out over the helper threads
  // (CImageConvertShared). 1005 (logged) for null images or other layouts; 1020 (logged)
  // for depths other than 8, 16, 32; read and write failures.
  static int32_t CopyOverWhite(CImageRec* source, CImageRec* destination);
  // 16-bit images of exactly 4 planes only (else 1006, logged): planes 1 and 2 get plane
  // 0's value and plane 3 gets 65535.
  static int32_t ConvertToMask(CImageRec* image);
  // 16-bit images only (others: 0, nothing): every sample v becomes min((v * 65535) >>
  // 15, 65535), respectively ((v << 15) + 32768) >> 16.
  static int32_t Convert8000toFFFF(CImageRec* image);
  static int32_t ConvertFFFFto8000(CImageRec* image);
};
