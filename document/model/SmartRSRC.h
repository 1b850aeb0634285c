// The smart-object resource: the stored description of a document's smart layers (for
// each, its name, its index in the layer list, a thumbnail and its smart items). It is
// kept in PSD and PSB files and carried in the document's metadata record; the module
// settings themselves are not part of it.
//
// Stored form (32-bit integers in the stream's byte order, strings as a 32-bit count of
// UTF-16 units and the units): version (3 when written), layer count, then per layer its
// name, position, thumbnail length and that many bytes of an image file (PNG; JPEG in
// version 1), item count, then per item its plug-in id, position and visibility (1 or 0).
// A missing name, plug-in id or thumbnail is stored empty (count or length 0).
//
// Thumbnails become image file bytes through the codec that the image-format framework
// installs (SetThumbnailCodec); the model itself knows no file format.
#pragma once

#include "SmartRSRCLayer.h"

#include <ZRDocument/ZRDocTypes.h>

#include <ZRCore/CBaseCore.h>
#include <ZRCore/CBaseStream.h>

#include <CoreFoundation/CFArray.h>
#include <CoreFoundation/CFData.h>

#include <stdint.h>

class SmartRSRC : public CBaseCore {
 public:
  // The version this program writes.
  static constexpr int32_t kCurrentVersion = 3;
  // The smallest stored layer record (empty name, no thumbnail, no items) and item record
  // (empty plug-in id): counts are bounded by the bytes left for records this size.
  static constexpr int64_t kMinLayerRecordBytes = 16;
  static constexpr int64_t kMinItemRecordBytes = 12;

  // Turns a thumbnail into image file bytes of the format type (+1 in `data`) and back
  // (+1 in `image`). The image and the data passed in are borrowed.
  struct ThumbnailCodec {
    int32_t (*encode)(__ZRImage* image, ZRImageFormatType type, CFDataRef* data);
    int32_t (*decode)(CFDataRef data, ZRImageFormatType type, __ZRImage** image);
  };
  // Installs the codec (copied; null removes it). Without one, a thumbnail cannot be
  // stored or read and both directions answer 1026 (no adapter serves the format).
  // Thread-safe.
  static void SetThumbnailCodec(const ThumbnailCodec* codec);

  SmartRSRC();
  ~SmartRSRC() override;

  bool Constructed() const { return mLayers != nullptr; }

  // Appends the layer (borrowed; the resource takes a reference).
  void AddLayer(SmartRSRCLayer* layer);
  CFIndex GetNumLayers() const { return CFArrayGetCount(mLayers); }
  // Lent; null for an index outside the list.
  SmartRSRCLayer* GetLayerAtIndex(CFIndex index) const;
  // The version read; 0 for a resource made in memory.
  int32_t GetVersion() const { return mVersion; }

  // Writes the resource to the stream (borrowed). The first failing write (or thumbnail
  // encoding) is returned; what was written before it stays in the stream.
  int32_t Save(__ZRStream* stream) const;
  // Reads a resource from the stream (borrowed) into this object. Counts and lengths are
  // checked against the bytes the stream has left before anything is made for them
  // (kZRInvalidDataErr, logged); the read stops at the first layer or item that fails,
  // returns that failure, and keeps the layers read completely before it.
  int32_t Load(__ZRStream* stream);

 private:
  static int32_t EncodeThumbnail(__ZRImage* image, ZRImageFormatType type, CFDataRef* data);
  static int32_t DecodeThumbnail(CFDataRef data, ZRImageFormatType type, __ZRImage** image);
  int32_t LoadLayer(__ZRStream* stream, SmartRSRCLayer* layer) const;
  static int32_t LoadItem(__ZRStream* stream, SmartRSRCItem* item);

  CFMutableArrayRef mLayers = nullptr;  // of SmartRSRCLayer, owning
  int32_t mVersion = 0;
};
