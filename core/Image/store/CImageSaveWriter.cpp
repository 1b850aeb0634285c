// Writing the image save format (see CImageSaveFormat.h).
//
// Each 256-pixel tile is read from the image into one scratch tile buffer, laid out as a
// tile of the format: 256 x 256 pixels, rows packed, the part inside the image at its
// top-left and zeros beyond the image's edges. A tile whose part inside the image is the
// top-left pixel repeated is written as that pixel; any other is compressed into a
// scratch memory stream first, so that its byte count precedes its bytes on any stream,
// also one that cannot go back to patch a length.
#include "CImageSaveFormat.h"

#include "CBaseMutex.h"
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

// 0 when the image can be written in a form the reader accepts back.
int32_t CheckWritable(const CImageRec& image) {
  const int32_t depth = image.GetDepth();
  if (depth != 8 && depth != 16 && depth != 32) return kZRUnsupportedDepthErr;
  const int32_t planes = image.GetNumPlanes();
  if (planes < 1 || planes > CImageSaveFormat::kMaxPlanes) return kZRBadArgumentErr;
  const ZRRect& bounds = image.GetBounds();
  if (bounds.width < 1 || bounds.width > CImageSaveFormat::kMaxSide) return kZRBadArgumentErr;
  if (bounds.height < 1 || bounds.height > CImageSaveFormat::kMaxSide) return kZRBadArgumentErr;
  return kZRNoErr;
}

// The scratch stream into which one tile is compressed; its data is emptied per tile.
class CompressionScratch {
 public:
  CompressionScratch() {
    mData = CFDataCreateMutable(kCFAllocatorDefault, 0);
    if (mData) mStream = ZRStreamCreateForData(mData);
    if (mStream && ZRStreamOpen(mStream) != kZRNoErr) {
      ZRStreamRelease(mStream);
      mStream = nullptr;
    }
  }
  ~CompressionScratch() {
    if (mStream) ZRStreamRelease(mStream);
    if (mData) CFRelease(mData);
  }
  CompressionScratch(const CompressionScratch&) = delete;
  CompressionScratch& operator=(const CompressionScratch&) = delete;

  bool IsValid() const { return mStream != nullptr; }

  // Compresses the bytes; the compressed bytes are then Bytes() and Length().
  int32_t Compress(const uint8_t* bytes, size_t length) {
    CFDataSetLength(mData, 0);
    const int32_t result = ZRStreamSetPos2(mStream, 0);
    if (result != kZRNoErr) return result;
    return ZRUtilsLZWCompress(bytes, length, mStream);
  }
  const uint8_t* Bytes() const { return CFDataGetBytePtr(mData); }
  int64_t Length() const { return CFDataGetLength(mData); }

 private:
  CFMutableDataRef mData = nullptr;  // owned
  __ZRStream* mStream = nullptr;     // owned; over mData
};

// True when each of the part's `rows` rows (`rowLength` bytes, `rowBytes` apart) is the
// pattern repeated.
bool RowsArePattern(const uint8_t* pattern, size_t patternLength, const uint8_t* part, int64_t rowBytes,
                   size_t rowLength, int32_t rows) {
  for (int32_t row = 0; row < rows; ++row)
    if (!ZRUtilsMemComparePattern(pattern, patternLength, part + row * rowBytes, rowLength)) return false;
  return true;
}

int32_t WriteRecordHeader(__ZRStream* stream, int32_t row, int32_t col, ZRImageCompression kind, int32_t count) {
  const int32_t fields[] = {row, col, kind, count};
  for (int32_t field : fields) {
    const int32_t result = ZRStreamWriteInt32(stream, field);
    if (result != kZRNoErr) return result;
  }
  return kZRNoErr;
}

}  // namespace

int32_t CImageSaveFormat::Save(CImageRec& image, __ZRStream* stream) {
  if (!stream) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  StMutexLocker lock(image.GetMutex());
  int32_t result = CheckWritable(image);
  if (result != kZRNoErr) {
    ZR_LOG_EVENT(result);
    return result;
  }

  const ZRRect bounds = image.GetBounds();
  const int64_t colBytes = image.GetColBytes();
  const int64_t tileRowBytes = kTileSize * colBytes;
  const int64_t tileBytes = TileBytes(colBytes);
  std::unique_ptr<uint8_t[]> tile(new (std::nothrow) uint8_t[static_cast<size_t>(tileBytes)]);
  CompressionScratch scratch;
  if (!tile || !scratch.IsValid()) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }

  // The pattern every tile is compared with: the image's top-left pixel.
  uint8_t pattern[kMaxPlanes * 4] = {};
  result = image.Read(ZRRect{bounds.x, bounds.y, 1, 1}, 0, -1, pattern, 0, 0);
  if (result != kZRNoErr) return result;
  // A pixel larger than a pattern record may hold is always compressed.
  const bool patternAllowed = colBytes <= kMaxPatternBytes;

  const CImageSaveHeader header{kVersion, bounds.width, bounds.height, image.GetDepth(),
                                image.GetColorSpaceType(), image.GetTransparency(), image.GetNumPlanes()};
  result = WriteHeader(stream, header);
  if (result != kZRNoErr) return result;

  const int32_t rows = GridRows(bounds.height);
  const int32_t cols = GridCols(bounds.width);
  for (int32_t row = 0; row < rows; ++row) {
    for (int32_t col = 0; col < cols; ++col) {
      const int32_t partWidth = std::min(kTileSize, bounds.width - col * kTileSize);
      const int32_t partHeight = std::min(kTileSize, bounds.height - row * kTileSize);
      if (partWidth < kTileSize || partHeight < kTileSize) std::memset(tile.get(), 0, static_cast<size_t>(tileBytes));
      const ZRRect part{bounds.x + col * kTileSize, bounds.y + row * kTileSize, partWidth, partHeight};
      result = image.Read(part, 0, -1, tile.get(), tileRowBytes, 0);
      if (result != kZRNoErr) return result;

      if (patternAllowed && RowsArePattern(pattern, static_cast<size_t>(colBytes), tile.get(), tileRowBytes,
                                          static_cast<size_t>(partWidth * colBytes), partHeight)) {
        result = WriteRecordHeader(stream, row, col, kZRImageCompressionPattern, static_cast<int32_t>(colBytes));
        if (result == kZRNoErr) result = ZRStreamWrite(stream, pattern, static_cast<size_t>(colBytes));
      } else {
        result = scratch.Compress(tile.get(), static_cast<size_t>(tileBytes));
        if (result != kZRNoErr) return result;
        result = WriteRecordHeader(stream, row, col, kZRImageCompressionZlib, static_cast<int32_t>(scratch.Length()));
        if (result == kZRNoErr) result = ZRStreamWrite(stream, scratch.Bytes(), static_cast<size_t>(scratch.Length()));
      }
      if (result != kZRNoErr) return result;
    }
  }
  return kZRNoErr;
}
