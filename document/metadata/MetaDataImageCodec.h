// The JPEG codec the metadata code turns thumbnails and embedded previews with. JPEG
// decoding and encoding belong to the image-format framework's JPEG adapter, which installs
// its procedures here when the library starts; the metadata code itself knows no pixel
// format. Without a codec, thumbnails are neither read from nor written into EXIF blocks
// (logged once per call) and embedded previews cannot be decoded (1026).
//
// Thread-safe: the procedures are copied under a lock (InstalledProcs) and run without it;
// the installed procedures must themselves be callable from any thread.
#pragma once

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImage.h>

#include <CoreFoundation/CFData.h>

#include <stdint.h>

struct MetaDataImageCodec {
  // Decodes JPEG bytes (borrowed) into a new RGB or gray image (+1 in *image). With a
  // non-empty `fit`, the decoder may return a smaller image, scaled by a power of two,
  // as long as it still covers `fit` in both directions (or is the full image).
  int32_t (*decode)(CFDataRef jpeg, ZRSize fit, __ZRImage** image);
  // Encodes the image (borrowed) as baseline JPEG (+1 in *jpeg).
  int32_t (*encode)(__ZRImage* image, CFDataRef* jpeg);
};

// Installs the codec (copied; null removes it).
void MetaDataSetImageCodec(const MetaDataImageCodec* codec);
// The installed codec; its procedures are null when none is installed.
MetaDataImageCodec MetaDataGetImageCodec();
