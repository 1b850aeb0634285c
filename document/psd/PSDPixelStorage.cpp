#include "PSDPixelStorage.h"

#include "PSDSupport.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRUtils.h>

#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <new>

namespace {

constexpr size_t kBandBytes = 4u << 20;   // decoded bytes per band
constexpr size_t kZipChunk = 256u << 10;  // compressed bytes read or written at a time

int32_t Invalid() {
  ZR_LOG_EVENT(kZRInvalidDataErr);
  return kZRInvalidDataErr;
}

void Swap32(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i + 4 <= count; i += 4) {
    uint32_t value;
    std::memcpy(&value, bytes + i, 4);
    value = __builtin_bswap32(value);
    std::memcpy(bytes + i, &value, 4);
  }
}

int32_t ReadExactly(__ZRStream* stream, void* buffer, size_t count) {
  size_t got = 0;
  const int32_t result = ZRStreamRead(stream, buffer, count, &got);
  if (result != 0) return result;
  return got == count ? 0 : kZRStreamEndOfDataErr;
}

}  // namespace

int32_t PSDPixelStorage::FileSampleBytes(int32_t imageDepth) const {
  if (mPromote && imageDepth == 16) return 1;
  return imageDepth / 8;
}

int32_t PSDPixelStorage::Grow(std::vector<uint8_t>& buffer, size_t size) {
  if (buffer.size() >= size) return 0;
  try {
    buffer.resize(size);
  } catch (const std::bad_alloc&) {
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }
  return 0;
}

int32_t PSDPixelStorage::BandRows(size_t rowBytes, int32_t height) {
  const size_t rows = rowBytes == 0 ? 1 : std::max<size_t>(1, kBandBytes / rowBytes);
  return static_cast<int32_t>(std::min<size_t>(rows, static_cast<size_t>(height)));
}

int32_t PSDPixelStorage::CopyPlaneToImage(uint8_t* buffer, int32_t firstRow, int32_t rowCount, int32_t plane,
                                          __ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t depth = ZRImageGetDepth(image);
  ZRImageIOFlags flags = 0;
  if (depth == 16) flags = mPromote ? kZRImageIOWrite8Into16 : kZRImageIOSwapBytes;
  if (depth == 32) Swap32(buffer, static_cast<size_t>(bounds.width) * 4 * static_cast<size_t>(rowCount));
  return ZRImageWrite2(image, ZRRect{bounds.x, bounds.y + firstRow, bounds.width, rowCount}, plane, plane, buffer, 0,
                       flags);
}

int32_t PSDPixelStorage::GetRowsPlaneFromImage(__ZRImage* image, int32_t firstRow, int32_t rowCount, int32_t plane,
                                               uint8_t* buffer) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t depth = ZRImageGetDepth(image);
  ZRImageIOFlags flags = 0;
  if (depth == 16) flags = mPromote ? kZRImageIORead16As8 : kZRImageIOSwapBytesAlt;
  const int32_t result = ZRImageRead2(image, ZRRect{bounds.x, bounds.y + firstRow, bounds.width, rowCount}, plane,
                                      plane, buffer, 0, flags);
  if (result == 0 && depth == 32) Swap32(buffer, static_cast<size_t>(bounds.width) * 4 * static_cast<size_t>(rowCount));
  return result;
}

int32_t PSDPixelStorage::ReadChannelPixels(__ZRStream* stream, __ZRImage* image, psd::PSDCompressionType compression,
                                           int32_t plane, uint64_t dataLength, const uint32_t* rowCounts) {
  if (plane < 0 || plane >= ZRImageGetNumPlanes(image)) return 0;  // no such plane: nothing to fill
  switch (compression) {
    case psd::kCompressionRaw: return ReadRaw(stream, image, plane, dataLength);
    case psd::kCompressionRLE: return ReadRLE(stream, image, plane, dataLength, rowCounts);
    case psd::kCompressionZip: return ReadZip(stream, image, plane, dataLength, false);
    case psd::kCompressionZipPrediction: return ReadZip(stream, image, plane, dataLength, true);
    default: return Invalid();
  }
}

int32_t PSDPixelStorage::ReadRaw(__ZRStream* stream, __ZRImage* image, int32_t plane, uint64_t dataLength) {
  const int32_t width = ZRImageGetWidth(image);
  const int32_t height = ZRImageGetHeight(image);
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(FileSampleBytes(ZRImageGetDepth(image)));
  if (static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height) > dataLength) return Invalid();
  const int32_t band = BandRows(rowBytes, height);
  int32_t result = Grow(mBand, rowBytes * static_cast<size_t>(band));
  for (int32_t y = 0; y < height && result == 0; y += band) {
    const int32_t rows = std::min(band, height - y);
    result = ReadExactly(stream, mBand.data(), rowBytes * static_cast<size_t>(rows));
    if (result == 0) result = CopyPlaneToImage(mBand.data(), y, rows, plane, image);
  }
  return result;
}

int32_t PSDPixelStorage::ReadRLE(__ZRStream* stream, __ZRImage* image, int32_t plane, uint64_t dataLength,
                                 const uint32_t* rowCounts) {
  const int32_t width = ZRImageGetWidth(image);
  const int32_t height = ZRImageGetHeight(image);
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(FileSampleBytes(ZRImageGetDepth(image)));
  // A PackBits row never needs more than two bytes for each byte it decodes to (encoders
  // that split runs badly come near); anything longer, or rows that add up past the
  // channel's data, are not rows of this image.
  const uint64_t longestRow = 2 * static_cast<uint64_t>(rowBytes) + 2;
  uint64_t total = 0;
  for (int32_t y = 0; y < height; ++y) {
    if (rowCounts[y] > longestRow) return Invalid();
    total += rowCounts[y];
  }
  if (total > dataLength) return Invalid();
  if (static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height) > (total + 2 * static_cast<uint64_t>(height)) * psd::kMaxRLERatio)
    return Invalid();

  const int32_t band = BandRows(rowBytes, height);
  int32_t result = Grow(mBand, rowBytes * static_cast<size_t>(band));
  if (result == 0) result = Grow(mCompressed, static_cast<size_t>(longestRow) * static_cast<size_t>(band));
  for (int32_t y = 0; y < height && result == 0; y += band) {
    const int32_t rows = std::min(band, height - y);
    size_t packed = 0;
    for (int32_t r = 0; r < rows; ++r) packed += rowCounts[y + r];
    if ((result = ReadExactly(stream, mCompressed.data(), packed)) != 0) break;
    const uint8_t* in = mCompressed.data();
    for (int32_t r = 0; r < rows; ++r) {
      uint8_t* out = mBand.data() + static_cast<size_t>(r) * rowBytes;
      // A damaged row expands only as far as it goes; the rest of the row stays black.
      const size_t count = rowCounts[y + r];
      size_t produced = 0;
      const uint8_t* packet = in;
      const uint8_t* end = in + count;
      while (packet < end) {
        const uint8_t header = *packet++;
        if (header < 128) {
          const size_t n = size_t{header} + 1;
          if (static_cast<size_t>(end - packet) < n || rowBytes - produced < n) break;
          std::memcpy(out + produced, packet, n);
          packet += n;
          produced += n;
        } else if (header > 128) {
          const size_t n = 257 - size_t{header};
          if (packet >= end || rowBytes - produced < n) break;
          std::memset(out + produced, *packet++, n);
          produced += n;
        }
      }
      if (produced < rowBytes) std::memset(out + produced, 0, rowBytes - produced);
      in += count;
    }
    result = CopyPlaneToImage(mBand.data(), y, rows, plane, image);
  }
  return result;
}

int32_t PSDPixelStorage::ReadZip(__ZRStream* stream, __ZRImage* image, int32_t plane, uint64_t dataLength,
                                 bool prediction) {
  const int32_t width = ZRImageGetWidth(image);
  const int32_t height = ZRImageGetHeight(image);
  const int32_t fileDepth = FileSampleBytes(ZRImageGetDepth(image)) * 8;
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(fileDepth / 8);
  const uint64_t planeBytes = static_cast<uint64_t>(rowBytes) * static_cast<uint64_t>(height);
  if (planeBytes > dataLength * psd::kMaxZipRatio + 1024) return Invalid();

  const int32_t band = BandRows(rowBytes, height);
  int32_t result = Grow(mBand, rowBytes * static_cast<size_t>(band));
  if (result == 0) result = Grow(mCompressed, kZipChunk);
  if (result != 0) return result;
  z_stream zip{};
  if (inflateInit(&zip) != Z_OK) {
    ZR_LOG_EVENT(-1);
    return -1;
  }
  uint64_t remaining = dataLength;
  bool ended = false;
  for (int32_t y = 0; y < height && result == 0; y += band) {
    const int32_t rows = std::min(band, height - y);
    const size_t want = rowBytes * static_cast<size_t>(rows);
    zip.next_out = mBand.data();
    zip.avail_out = static_cast<uInt>(want);
    while (zip.avail_out > 0 && result == 0) {
      if (ended) {
        result = -1;  // the zlib stream ended before the plane did
        break;
      }
      if (zip.avail_in == 0) {
        if (remaining == 0) {
          result = -1;
          break;
        }
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(remaining, kZipChunk));
        if ((result = ReadExactly(stream, mCompressed.data(), chunk)) != 0) break;
        remaining -= chunk;
        zip.next_in = mCompressed.data();
        zip.avail_in = static_cast<uInt>(chunk);
      }
      const int status = inflate(&zip, Z_NO_FLUSH);
      if (status == Z_STREAM_END) ended = true;
      else if (status != Z_OK && status != Z_BUF_ERROR) result = -1;
    }
    if (result != 0) break;
    if (prediction) PSDSupport::RemovePrediction(mBand.data(), want, width, fileDepth);
    result = CopyPlaneToImage(mBand.data(), y, rows, plane, image);
  }
  inflateEnd(&zip);
  if (result == -1) ZR_LOG_EVENT(-1);
  // Compressed bytes the plane did not need are passed over by the caller, which moves to
  // the end of the channel's data.
  return result;
}

int32_t PSDPixelStorage::WriteChannelPixels(__ZRStream* stream, __ZRImage* image, psd::PSDCompressionType compression,
                                            int32_t plane, uint32_t* rowCounts, uint64_t& written) {
  written = 0;
  const int32_t width = ZRImageGetWidth(image);
  const int32_t height = ZRImageGetHeight(image);
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(FileSampleBytes(ZRImageGetDepth(image)));
  if (compression == psd::kCompressionZip || compression == psd::kCompressionZipPrediction)
    return WriteZip(stream, image, plane, compression == psd::kCompressionZipPrediction, written);
  if (compression != psd::kCompressionRaw && compression != psd::kCompressionRLE) return 0;
  const int32_t band = BandRows(rowBytes, height);
  int32_t result = Grow(mBand, rowBytes * static_cast<size_t>(band));
  const size_t packedRow = rowBytes + rowBytes / 128 + 2;
  if (result == 0 && compression == psd::kCompressionRLE) result = Grow(mCompressed, packedRow * static_cast<size_t>(band));
  for (int32_t y = 0; y < height && result == 0; y += band) {
    const int32_t rows = std::min(band, height - y);
    if ((result = GetRowsPlaneFromImage(image, y, rows, plane, mBand.data())) != 0) break;
    if (compression == psd::kCompressionRaw) {
      result = ZRStreamWrite(stream, mBand.data(), rowBytes * static_cast<size_t>(rows));
      written += rowBytes * static_cast<size_t>(rows);
      continue;
    }
    size_t packed = 0;
    for (int32_t r = 0; r < rows; ++r) {
      const size_t count = rowBytes == 0 ? 0
                                          : ZRUtilsRLECompress(mBand.data() + static_cast<size_t>(r) * rowBytes,
                                                               mCompressed.data() + packed, rowBytes);
      rowCounts[y + r] = static_cast<uint32_t>(count);
      packed += count;
    }
    result = ZRStreamWrite(stream, mCompressed.data(), packed);
    written += packed;
  }
  return result;
}

int32_t PSDPixelStorage::WriteZip(__ZRStream* stream, __ZRImage* image, int32_t plane, bool prediction,
                                  uint64_t& written) {
  const int32_t width = ZRImageGetWidth(image);
  const int32_t height = ZRImageGetHeight(image);
  const int32_t fileDepth = FileSampleBytes(ZRImageGetDepth(image)) * 8;
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(fileDepth / 8);
  const int32_t band = BandRows(rowBytes, height);
  int32_t result = Grow(mBand, rowBytes * static_cast<size_t>(band));
  if (result == 0) result = Grow(mCompressed, kZipChunk);
  if (result != 0) return result;
  z_stream zip{};
  if (deflateInit(&zip, 1) != Z_OK) {
    ZR_LOG_EVENT(-1);
    return -1;
  }
  auto drain = [&](int flush) -> int32_t {
    do {
      zip.next_out = mCompressed.data();
      zip.avail_out = static_cast<uInt>(kZipChunk);
      const int status = deflate(&zip, flush);
      if (status == Z_STREAM_ERROR) return -1;
      const size_t produced = kZipChunk - zip.avail_out;
      if (produced > 0) {
        const int32_t wrote = ZRStreamWrite(stream, mCompressed.data(), produced);
        if (wrote != 0) return wrote;
        written += produced;
      }
      if (flush == Z_FINISH && status == Z_STREAM_END) return 0;
    } while (zip.avail_out == 0 || zip.avail_in > 0 || flush == Z_FINISH);
    return 0;
  };
  for (int32_t y = 0; y < height && result == 0; y += band) {
    const int32_t rows = std::min(band, height - y);
    const size_t have = rowBytes * static_cast<size_t>(rows);
    if ((result = GetRowsPlaneFromImage(image, y, rows, plane, mBand.data())) != 0) break;
    if (prediction) PSDSupport::AddPrediction(mBand.data(), have, width, fileDepth);
    zip.next_in = mBand.data();
    zip.avail_in = static_cast<uInt>(have);
    result = drain(Z_NO_FLUSH);
  }
  if (result == 0) result = drain(Z_FINISH);
  deflateEnd(&zip);
  if (result == -1) ZR_LOG_EVENT(-1);
  return result;
}
