// One multi-plane image stored as a block of channel data: a compression word, for RLE the
// row counts of every plane, for ZIP a table of one (id 0, length) entry per plane, then
// the planes one after another. The program keeps the source pixels of smart layers in
// this form inside its "mvSp" blocks. A plain object used for one read or write.
#pragma once

#include "PSDTypes.h"

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/CBaseStream.h>
#include <ZRCore/ZRGeometry.h>

#include <stdint.h>

class PSDImage {
 public:
  PSDImage() = default;
  PSDImage(const PSDImage&) = delete;
  PSDImage& operator=(const PSDImage&) = delete;
  ~PSDImage();

  // The stream is borrowed and retained; the progress borrowed (may be null).
  void Init(__ZRStream* stream, psd::PSDCompressionType compression, psd::PSDVersionType version, bool promote,
            __ZRProgress* progress);
  // Writes the image (borrowed) in the layout above.
  int32_t Write(__ZRImage* image);
  // Reads an image of that geometry. The image is created (+1 in `image`) before its planes
  // are read: the caller releases it also when the read fails. `limit` is the bytes the
  // enclosing block has left for the image.
  int32_t Read(const ZRRect& bounds, int32_t depth, int32_t planes, ZRColorSpaceType colorSpace, uint64_t limit,
               __ZRImage*& image);

 private:
  __ZRStream* mStream = nullptr;  // owned
  psd::PSDCompressionType mCompression = psd::kCompressionRaw;
  psd::PSDVersionType mVersion = psd::kVersionPSD;
  bool mPromote = false;
  __ZRProgress* mProgress = nullptr;  // borrowed
};
