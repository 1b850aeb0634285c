// Reading the image save format (see CImageSaveFormat.h).
//
// Every record is decoded into one scratch tile buffer laid out as a tile of the format
// (256 x 256 pixels, rows packed), and the part of it inside the image is written to the
// image; in a tiled image, records of one colour that cover a tile leave it a tile of that
// colour without memory until it is used. Nothing the stream says is trusted before it is
// checked: the header's values, the image's size against what the image store can hold and, when the stream knows its
// length, the tile count against the bytes left, all before the image gets its geometry; each record's kind and byte count before its bytes
// are read. A zlib record is read whole (bounded by zlib's worst case for the tile's
// size) before it is inflated, so that the stream stands at the next record however the
// compressed data ends.
#include "CImageSaveFormat.h"

#include "CBaseMutex.h"
#include "CImageRecFile.h"
#include "CImageRecMgr.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRStream.h"
#include "ZRUtils.h"

#include <CoreFoundation/CFData.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>

namespace {

// What the stream still holds, when it can tell (files and memory; a socket cannot).
class RemainingBytes {
 public:
  explicit RemainingBytes(__ZRStream* stream) {
    int64_t length = 0, position = 0;
    if (ZRStreamGetLength2(stream, length) == kZRNoErr && ZRStreamGetPos2(stream, position) == kZRNoErr) {
      mKnown = true;
      mLeft = std::max<int64_t>(0, length - position);
    }
  }
  // False when the stream is known to hold fewer than `count` more bytes.
  bool Has(int64_t count) const { return !mKnown || count <= mLeft; }
  void Consume(int64_t count) { mLeft -= count; }

 private:
  bool mKnown = false;
  int64_t mLeft = 0;
};

int32_t Malformed() {
  ZR_LOG_EVENT(kZRInvalidDataErr);
  return kZRInvalidDataErr;
}

// Exactly `count` bytes; a stream that ends first is malformed data.
int32_t ReadExactly(__ZRStream* stream, void* buffer, size_t count) {
  size_t got = 0;
  const int32_t result = ZRStreamRead(stream, buffer, count, &got);
  if (result != kZRNoErr) return result;
  return got == count ? kZRNoErr : Malformed();
}

// Reads `count` compressed bytes and inflates them into the tile buffer.
int32_t InflateRecord(__ZRStream* stream, size_t count, uint8_t* tile, size_t tileBytes) {
  CFDataRef compressed = nullptr;
  int32_t result = ZRStreamReadDataCopy(stream, count, compressed);
  if (result != kZRNoErr) return result;  // fewer bytes than the count: the stream's end code
  __ZRStream* source = ZRStreamCreateForData(compressed);
  CFRelease(compressed);  // the memory stream holds it
  if (!source) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  result = ZRStreamOpen(source);
  if (result == kZRNoErr) {
    std::memset(tile, 0, tileBytes);
    result = ZRUtilsLZWDecompress(source, count, tile, tileBytes);
    // The bytes are all in memory, so the decompressor's failure (which it logged) is the
    // data's fault: corrupt, cut short, or inflating to more than a tile.
    if (result == -1) result = kZRInvalidDataErr;
  }
  ZRStreamRelease(source);
  return result;
}

}  // namespace

int32_t CImageSaveFormat::Load(CImageRec& image, __ZRStream* stream) {
  if (!stream) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CImageSaveHeader header{};
  int32_t result = ReadHeader(stream, header);
  if (result != kZRNoErr) return result;

  const int32_t rows = GridRows(header.height);
  const int32_t cols = GridCols(header.width);
  RemainingBytes remaining(stream);
  if (!remaining.Has(static_cast<int64_t>(rows) * cols * kRecordHeaderBytes)) return Malformed();

  const int64_t colBytes = static_cast<int64_t>(header.depth / 8) * header.planes;
  // A few bytes of solid-tile records can describe an image of terabytes: one the store
  // could never hold (in memory and in its cache folder together) is refused up front.
  const int64_t imageBytes = static_cast<int64_t>(header.width) * header.height * colBytes;
  if (imageBytes > CImageRecMgr::GetSharedInstance()->GetStoreCapacity()) {
    ZRLogWithParams(1, CFSTR("ZRImage"), kZRNoMemoryErr,
                    CFSTR("Image of %d x %d x %d bytes is more than the image store can hold"), header.width,
                    header.height, static_cast<int32_t>(colBytes));
    return kZRNoMemoryErr;
  }
  const int64_t tileRowBytes = kTileSize * colBytes;
  const int64_t tileBytes = TileBytes(colBytes);
  const int64_t maxZlibBytes = MaxZlibRecordBytes(tileBytes);
  std::unique_ptr<uint8_t[]> tile(new (std::nothrow) uint8_t[static_cast<size_t>(tileBytes)]);
  if (!tile) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }

  // In a tiled image the records of one colour stay tiles of one colour without memory
  // until they are used: a few bytes of such records describe gigabytes.
  auto* tiled = dynamic_cast<CImageRecFile*>(&image);
  StMutexLocker lock(image.GetMutex());
  result = image.Initialize(ZRRect{0, 0, header.width, header.height}, header.depth, header.planes,
                            header.colorSpace, header.transparency, kZRImageDataSourceTiledDefault, false);
  if (result != kZRNoErr) return result;

  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t col = 0; col < cols; ++col) {
      // The record's own row and column are not used: records come in grid order.
      int32_t fields[4] = {};
      for (int32_t& field : fields) {
        result = ZRStreamReadInt32(stream, field);
        if (result != kZRNoErr) return result;
      }
      remaining.Consume(kRecordHeaderBytes);
      const ZRImageCompression kind = fields[2];
      const int32_t count = fields[3];
      switch (kind) {
        case kZRImageCompressionRaw:
          if (count < 0 || count > tileBytes) return Malformed();
          break;
        case kZRImageCompressionPattern:
          if (count > kMaxPatternBytes || count != colBytes) return Malformed();
          break;
        case kZRImageCompressionZlib:
          if (count < 0 || count > maxZlibBytes) return Malformed();
          break;
        default:
          return Malformed();
      }
      if (!remaining.Has(count)) return Malformed();
      remaining.Consume(count);

      if (kind == kZRImageCompressionRaw) {
        std::memset(tile.get(), 0, static_cast<size_t>(tileBytes));
        result = ReadExactly(stream, tile.get(), static_cast<size_t>(count));
      } else if (kind == kZRImageCompressionPattern) {
        uint8_t pattern[kMaxPatternBytes];
        result = ReadExactly(stream, pattern, static_cast<size_t>(count));
        if (result != kZRNoErr) return result;
        const ZRRect part{col * kTileSize, row * kTileSize, std::min(kTileSize, header.width - col * kTileSize),
                          std::min(kTileSize, header.height - row * kTileSize)};
        if (tiled && tiled->AbsorbSolidPart(part, pattern, count) == kZRNoErr) continue;
        result = ZRUtilsMemFillPattern(pattern, static_cast<size_t>(count), tile.get(), static_cast<size_t>(tileBytes));
      } else {
        result = InflateRecord(stream, static_cast<size_t>(count), tile.get(), static_cast<size_t>(tileBytes));
      }
      if (result != kZRNoErr) return result;

      const int32_t partWidth = std::min(kTileSize, header.width - col * kTileSize);
      const int32_t partHeight = std::min(kTileSize, header.height - row * kTileSize);
      result = image.Write(ZRRect{col * kTileSize, row * kTileSize, partWidth, partHeight}, 0, -1, tile.get(),
                           tileRowBytes, 0);
      if (result != kZRNoErr) return result;
    }
  }
  return kZRNoErr;
}
