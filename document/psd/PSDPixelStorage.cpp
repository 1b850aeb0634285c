/*
 * Moves planes of samples between an image and the file's raw, RLE, ZIP and ZIP-with-prediction
 * data. Work goes in bands of rows, so memory depends on the band size and not on the image
 * height, unless a single row is larger than a band. On reading, each plane has its own decoder
 * and all of them advance band by band; on writing, one plane is taken at a time, either as one
 * continuous stream or as ZIP pieces that are joined later. The band, packed and pixel buffers
 * belong to the object and are reused between calls, so one object serves one operation at a time.
 */
#include "PSDPixelStorage.h"

#include "PSDSupport.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRStream.h>
#include <ZRCore/ZRUtils.h>

#include <zlib.h>

#include <algorithm>
#include <memory>
#include <cstring>
#include <new>

namespace {

constexpr size_t kZipChunk = 256u << 10;  // compressed bytes read or written at a time
// Decoded bytes of one piece of a plane's ZIP data compressed on its own: small enough for
// many pieces to compress at once in little memory, large enough that the few bytes that
// end each piece do not count.
constexpr size_t kZipPieceBytes = 512u << 10;

// Reverses the bytes of each 4-byte sample in place; `count` is in bytes, and a tail shorter than
// 4 is left alone. Going through memcpy avoids any need for aligned data.
void Swap32(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i + 4 <= count; i += 4) {
    uint32_t value;
    std::memcpy(&value, bytes + i, 4);
    value = __builtin_bswap32(value);
    std::memcpy(bytes + i, &value, 4);
  }
}

}  // namespace

// Bytes of one sample in the file: 1, 2 or 4 for image depths 8, 16 and 32. With mPromote a 16-bit
// image stands for an 8-bit file, so its samples take 1 byte there.
int32_t PSDPixelStorage::FileSampleBytes(int32_t imageDepth) const {
  if (mPromote && imageDepth == 16) return 1;
  return imageDepth / 8;
}

// Buffers only grow, so later bands and planes reuse the memory. The size may be larger than asked
// for; callers must keep their own count of valid bytes.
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

// Rows that fit into mBandBytes, at least one even when a single row is larger, and no more than
// the image has. A height of 0 gives 0, so callers must not rely on the result to advance a loop
// over rows.
int32_t PSDPixelStorage::BandRows(size_t rowBytes, int32_t height) const {
  const size_t rows = rowBytes == 0 ? 1 : std::max<size_t>(1, mBandBytes / rowBytes);
  return static_cast<int32_t>(std::min<size_t>(rows, static_cast<size_t>(height)));
}

// Writes one plane's rows, in file byte order, into the image and leaves its other planes alone.
// `firstRow` counts from the image's top, hence the added bounds.y.
int32_t PSDPixelStorage::CopyPlaneToImage(uint8_t* buffer, int32_t firstRow, int32_t rowCount, int32_t plane,
                                          __ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t depth = ZRImageGetDepth(image);
  ZRImageIOFlags flags = 0;
  if (depth == 16) flags = mPromote ? kZRImageIOWrite8Into16 : kZRImageIOSwapBytes;
  // The 32-bit swap is done in the caller's buffer, so the buffer no longer holds file order
  // afterwards. 16-bit samples are swapped or widened by the image write through its flags.
  if (depth == 32) Swap32(buffer, static_cast<size_t>(bounds.width) * 4 * static_cast<size_t>(rowCount));
  return ZRImageWrite2(image, ZRRect{bounds.x, bounds.y + firstRow, bounds.width, rowCount}, plane, plane, buffer, 0,
                       flags);
}

int32_t PSDPixelStorage::GetRowsPlaneFromImage(__ZRImage* image, int32_t firstRow, int32_t rowCount, int32_t plane,
                                               uint8_t* buffer) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t depth = ZRImageGetDepth(image);
  const size_t imageSample = static_cast<size_t>(depth / 8);
  const ZRRect rows{bounds.x, bounds.y + firstRow, bounds.width, rowCount};
  // One plane straight out of the image in the file's byte order (narrowed to the high
  // byte for an 8-bit file): the other planes of its pixels are never copied.
  if (imageSample == 1) return ZRImageRead2(image, rows, plane, plane, buffer, 0, 0);
  if (imageSample == 2)
    return ZRImageRead2(image, rows, plane, plane, buffer, 0, mPromote ? kZRImageIORead16As8 : kZRImageIOSwapBytes);
  const size_t pixels = static_cast<size_t>(bounds.width) * static_cast<size_t>(rowCount);
  const int32_t result = ZRImageRead2(image, rows, plane, plane, buffer, 0, 0);
  if (result != 0) return result;
  // For 32-bit samples the swap happens after the read, turning host order into the file's
  // big-endian order inside `buffer`.
  Swap32(buffer, pixels * imageSample);
  return 0;
}

namespace {

// The decoding state of one plane: where its next compressed bytes lie and, for ZIP, the
// inflate stream with the input it has not used yet.
class PlaneDecoder {
 public:
  PlaneDecoder(const PSDPixelStorage::PlaneSource& source, size_t rowBytes, int32_t height, int32_t fileDepth)
      : mSource(source), mRowBytes(rowBytes), mHeight(height), mFileDepth(fileDepth), mPosition(source.position),
        mLeft(source.length) {}
  // zlib's internal state points back at its z_stream, so a copied decoder would break. ReadPlanes
  // keeps decoders behind unique_ptr and sorts only the pointers.
  PlaneDecoder(const PlaneDecoder&) = delete;
  PlaneDecoder& operator=(const PlaneDecoder&) = delete;
  ~PlaneDecoder() {
    if (mZipStarted) inflateEnd(&mZip);
  }

  // Checks the source's sizes against its data before anything is decoded.
  int32_t Validate() {
    // The size the plane must decode to, in 64 bits so that a wide and tall image cannot overflow
    // the product.
    const uint64_t planeBytes = static_cast<uint64_t>(mRowBytes) * static_cast<uint64_t>(mHeight);
    switch (mSource.compression) {
      case psd::kCompressionRaw:
        return planeBytes > mSource.length ? PSDSupport::Invalid() : 0;
      case psd::kCompressionRLE: {
        if (!mSource.rowCounts) return PSDSupport::Invalid();
        // A PackBits row never needs more than two bytes for each byte it decodes to
        // (encoders that split runs badly come near); anything longer, or rows that add up
        // past the channel's data, are not rows of this image.
        const uint64_t longestRow = 2 * static_cast<uint64_t>(mRowBytes) + 2;
        uint64_t total = 0;
        for (int32_t y = 0; y < mHeight; ++y) {
          if (mSource.rowCounts[y] > longestRow) return PSDSupport::Invalid();
          total += mSource.rowCounts[y];
        }
        if (total > mSource.length) return PSDSupport::Invalid();
        // Rejects a plane that claims far more pixels than its packed bytes could give, before
        // time is spent on it. The two bytes added per row keep rows with tiny or zero counts from
        // failing for rounding alone.
        if (planeBytes > (total + 2 * static_cast<uint64_t>(mHeight)) * psd::kMaxRLERatio) return PSDSupport::Invalid();
        return 0;
      }
      case psd::kCompressionZip:
      case psd::kCompressionZipPrediction:
        // The same kind of bound for ZIP data. The added 1024 lets very small planes pass whatever
        // the ratio gives for a few bytes.
        if (planeBytes > mSource.length * psd::kMaxZipRatio + 1024) return PSDSupport::Invalid();
        if (inflateInit(&mZip) != Z_OK) {
          ZR_LOG_EVENT(-1);
          return -1;
        }
        // Set only after inflateInit succeeded, so the destructor ends only a stream that was set
        // up.
        mZipStarted = true;
        return 0;
      default:
        return PSDSupport::Invalid();
    }
  }

  // Decodes rows firstRow .. firstRow + rows - 1 into `out` (rows of mRowBytes).
  int32_t DecodeRows(const PSDSharedStream& stream, int32_t firstRow, int32_t rows, uint8_t* out, std::vector<uint8_t>& scratch) {
    // Calls must go from the top row down without gaps: mPosition and the inflate state carry over
    // from one call to the next, and `firstRow` is used only to look up RLE counts.
    const size_t want = mRowBytes * static_cast<size_t>(rows);
    switch (mSource.compression) {
      case psd::kCompressionRaw: {
        const int32_t result = stream.ReadAt(mPosition, out, want);
        mPosition += static_cast<int64_t>(want);
        return result;
      }
      case psd::kCompressionRLE:
        return DecodeRLE(stream, firstRow, rows, out, scratch);
      default: {
        const int32_t result = Inflate(stream, out, want);
        // Prediction is undone after inflating, on complete rows. The third argument is samples
        // per row: 4000 bytes at 16 bits are 4000 / 2 = 2000 samples.
        if (result == 0 && mSource.compression == psd::kCompressionZipPrediction)
          PSDSupport::RemovePrediction(out, want, static_cast<int32_t>(mRowBytes / (mFileDepth / 8)), mFileDepth);
        return result;
      }
    }
  }

  int32_t Plane() const { return mSource.plane; }

 private:
  int32_t DecodeRLE(const PSDSharedStream& stream, int32_t firstRow, int32_t rows, uint8_t* out, std::vector<uint8_t>& scratch) {
    size_t packed = 0;
    // The packed rows of the whole band are fetched with a single read. Validate has limited each
    // count and their sum, which bounds `packed`.
    for (int32_t r = 0; r < rows; ++r) packed += mSource.rowCounts[firstRow + r];
    if (scratch.size() < packed) {
      try {
        scratch.resize(packed);
      } catch (const std::bad_alloc&) {
        return kZRNoMemoryErr;
      }
    }
    // Every decoder is handed the same `scratch`, so the packed bytes are good only until the next
    // plane's call; nothing in it is kept between calls.
    const int32_t result = stream.ReadAt(mPosition, scratch.data(), packed);
    if (result != 0) return result;
    mPosition += static_cast<int64_t>(packed);
    const uint8_t* in = scratch.data();
    for (int32_t r = 0; r < rows; ++r) {
      uint8_t* row = out + static_cast<size_t>(r) * mRowBytes;
      const size_t count = mSource.rowCounts[firstRow + r];
      const uint8_t* end = in + count;
      size_t produced = 0;
      // A damaged row expands only as far as it goes, never past the row; the rest of the
      // row stays black.
      while (in < end) {
        // PackBits: a header of 0 to 127 is followed by header + 1 literal bytes, and 129 to 255
        // by one byte repeated 257 - header times. Header 2 copies 3 bytes, header 254 repeats one
        // byte 3 times, and 128 does nothing.
        const uint8_t header = *in++;
        if (header < 128) {
          const size_t n = size_t{header} + 1;
          if (static_cast<size_t>(end - in) < n || mRowBytes - produced < n) break;
          std::memcpy(row + produced, in, n);
          in += n;
          produced += n;
        } else if (header > 128) {
          const size_t n = 257 - size_t{header};
          if (in >= end || mRowBytes - produced < n) break;
          std::memset(row + produced, *in++, n);
          produced += n;
        }
      }
      // Every byte of the row is set even for damaged data, because the band buffer still holds
      // samples of an earlier band. The next row then starts at the place its count gives, so one
      // bad row does not shift the others.
      if (produced < mRowBytes) std::memset(row + produced, 0, mRowBytes - produced);
      in = end;
    }
    return 0;
  }

  // Produces exactly `want` bytes or fails. Input left over when the output is full stays in mZip
  // and mInput, and the next band continues with it.
  int32_t Inflate(const PSDSharedStream& stream, uint8_t* out, size_t want) {
    mZip.next_out = out;
    mZip.avail_out = static_cast<uInt>(want);
    while (mZip.avail_out > 0) {
      // The zlib stream ended, or its data did, before the plane did.
      if (mEnded) return Corrupt();
      if (mZip.avail_in == 0) {
        if (mLeft == 0) return Corrupt();
        // The input buffer is made at the first refill, so raw and RLE planes never hold one. Its
        // size does not change afterwards, which keeps next_in valid between calls.
        if (mInput.empty()) {
          try {
            mInput.resize(kZipChunk);
          } catch (const std::bad_alloc&) {
            return kZRNoMemoryErr;
          }
        }
        // Reads stop at the end of this channel's data, so inflate is never fed bytes of the
        // channel that follows.
        const size_t chunk = static_cast<size_t>(std::min<uint64_t>(mLeft, kZipChunk));
        const int32_t result = stream.ReadAt(mPosition, mInput.data(), chunk);
        if (result != 0) return result;
        mPosition += static_cast<int64_t>(chunk);
        mLeft -= chunk;
        mZip.next_in = mInput.data();
        mZip.avail_in = static_cast<uInt>(chunk);
      }
      const int status = inflate(&mZip, Z_NO_FLUSH);
      // The end of the stream is an error only if output is still missing, which the next turn of
      // the loop finds. Z_BUF_ERROR means only that no progress was possible; the loop then
      // refills the input.
      if (status == Z_STREAM_END) mEnded = true;
      else if (status != Z_OK && status != Z_BUF_ERROR) return Corrupt();
    }
    return 0;
  }

  static int32_t Corrupt() {
    ZR_LOG_EVENT(-1);
    return -1;
  }

  PSDPixelStorage::PlaneSource mSource;
  size_t mRowBytes;
  int32_t mHeight;
  int32_t mFileDepth;
  int64_t mPosition;
  uint64_t mLeft;
  z_stream mZip{};
  bool mZipStarted = false;
  bool mEnded = false;
  std::vector<uint8_t> mInput;
};

// Interleaves `count` pixels of the planes' file-order samples into host-order pixels.
template <size_t kSample>
void Interleave(const std::vector<uint8_t*>& planes, size_t row, size_t count, uint8_t* out, bool swap) {
  const size_t planeCount = planes.size();
  for (size_t p = 0; p < planeCount; ++p) {
    const uint8_t* in = planes[p] + row;
    uint8_t* to = out + p * kSample;
    for (size_t x = 0; x < count; ++x, in += kSample, to += planeCount * kSample) {
      if constexpr (kSample == 1) {
        *to = *in;
      } else {
        // With `swap`, sample bytes 12 34 are stored as 34 12. One-byte samples have no order and
        // take the branch above.
        for (size_t b = 0; b < kSample; ++b) to[b] = swap ? in[kSample - 1 - b] : in[b];
      }
    }
  }
}

}  // namespace

// Turns a band of separate planes into whole pixels and writes them with one image call. Entry p
// of `planes` becomes plane p of the image, so the list must hold the image's planes in order,
// each once; ReadPlanes checks that before calling.
int32_t PSDPixelStorage::WriteInterleaved(const std::vector<uint8_t*>& planes, int32_t firstRow, int32_t rowCount,
                                          __ZRImage* image) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t depth = ZRImageGetDepth(image);
  const size_t sample = static_cast<size_t>(FileSampleBytes(depth));
  const size_t width = static_cast<size_t>(bounds.width);
  const size_t pixels = width * static_cast<size_t>(rowCount);
  int32_t result = Grow(mPixels, pixels * planes.size() * sample);
  if (result != 0) return result;
  // The file's samples are big-endian; the image's are the host's.
  const bool swap = true;
  // One of these runs: the sample size becomes a template argument so that the inner loop has a
  // fixed width. Rows lie without padding, which lets the band be treated as one run of pixels.
  if (sample == 1) Interleave<1>(planes, 0, pixels, mPixels.data(), swap);
  if (sample == 2) Interleave<2>(planes, 0, pixels, mPixels.data(), swap);
  if (sample == 4) Interleave<4>(planes, 0, pixels, mPixels.data(), swap);
  // The widening flag is needed only for 8-bit file samples going into a 16-bit image. The other
  // depths are already in host order here and need none.
  const ZRImageIOFlags flags = (depth == 16 && sample == 1) ? ZRImageIOFlags{kZRImageIOWrite8Into16} : ZRImageIOFlags{0};
  return ZRImageWrite2(image, ZRRect{bounds.x, bounds.y + firstRow, bounds.width, rowCount}, 0,
                       static_cast<int32_t>(planes.size()) - 1, mPixels.data(), 0, flags);
}

// Wraps a plain stream, with a null second argument, so that both overloads run the same decoding
// code.
int32_t PSDPixelStorage::ReadPlanes(__ZRStream* stream, __ZRImage* image, const std::vector<PlaneSource>& sources) {
  return ReadPlanes(PSDSharedStream(stream, nullptr), image, sources);
}

// Validates every plane first, then decodes all of them band by band. A failure after that point
// can leave the upper bands already written to the image.
int32_t PSDPixelStorage::ReadPlanes(const PSDSharedStream& stream, __ZRImage* image,
                                    const std::vector<PlaneSource>& sources) {
  const int32_t width = ZRImageGetWidth(image);
  const int32_t height = ZRImageGetHeight(image);
  const int32_t planeCount = ZRImageGetNumPlanes(image);
  if (width <= 0 || height <= 0) return 0;
  const int32_t sample = FileSampleBytes(ZRImageGetDepth(image));
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(sample);

  std::vector<std::unique_ptr<PlaneDecoder>> decoders;
  try {
    for (const PlaneSource& source : sources) {
      // No such plane: nothing is written for it.
      if (source.plane < 0 || source.plane >= planeCount) continue;
      decoders.push_back(std::make_unique<PlaneDecoder>(source, rowBytes, height, sample * 8));
    }
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  }
  // All planes are checked before the first is decoded, so a bad size in the last one leaves the
  // image untouched.
  for (auto& decoder : decoders) {
    const int32_t result = decoder->Validate();
    if (result != 0) return result;
  }
  if (decoders.empty()) return 0;
  // Files list the transparency first; the image keeps it last.
  std::stable_sort(decoders.begin(), decoders.end(), [](const auto& a, const auto& b) { return a->Plane() < b->Plane(); });
  // All the image's planes, each once: one write a band. Otherwise plane by plane.
  bool whole = static_cast<int32_t>(decoders.size()) == planeCount;
  // The count alone is not enough: planes 0, 0 and 1 of a three-plane image also number three, but
  // the second entry is not plane 1. Such a set goes plane by plane, and as the sort is stable,
  // the later duplicate is written last.
  for (size_t i = 0; whole && i < decoders.size(); ++i) whole = decoders[i]->Plane() == static_cast<int32_t>(i);

  // The band budget is shared by all planes: four planes get about a quarter of the rows one plane
  // would get.
  const int32_t band = BandRows(rowBytes * decoders.size(), height);
  const size_t bandBytes = rowBytes * static_cast<size_t>(band);
  int32_t result = Grow(mBand, bandBytes * decoders.size());
  if (result != 0) return result;
  std::vector<uint8_t*> planes;
  // Each plane gets its own slice of mBand. These pointers hold through the loop because mBand is
  // not grown again there.
  for (size_t i = 0; i < decoders.size(); ++i) planes.push_back(mBand.data() + i * bandBytes);
  for (int32_t y = 0; y < height && result == 0; y += band) {
    const int32_t rows = std::min(band, height - y);
    for (size_t i = 0; i < decoders.size() && result == 0; ++i)
      result = decoders[i]->DecodeRows(stream, y, rows, planes[i], mCompressed);
    if (result != 0) break;
    if (whole) {
      result = WriteInterleaved(planes, y, rows, image);
    } else {
      for (size_t i = 0; i < decoders.size() && result == 0; ++i)
        result = CopyPlaneToImage(planes[i], y, rows, decoders[i]->Plane(), image);
    }
  }
  return result;
}

// Reads one plane at the stream's current position and leaves the stream behind the data it used.
// For RLE, `dataLength` covers the packed rows, and the row counts must have been read already.
int32_t PSDPixelStorage::ReadChannelPixels(__ZRStream* stream, __ZRImage* image, psd::PSDCompressionType compression,
                                           int32_t plane, uint64_t dataLength, const uint32_t* rowCounts) {
  if (plane < 0 || plane >= ZRImageGetNumPlanes(image)) return 0;  // no such plane: nothing to fill
  int64_t position = 0;
  int32_t result = ZRStreamGetPos2(stream, position);
  if (result != 0) return result;
  result = ReadPlanes(stream, image, {PlaneSource{plane, compression, position, dataLength, rowCounts}});
  if (result != 0) return result;
  // The stream moves past what the plane used: the next plane's data follows it.
  const size_t rowBytes = static_cast<size_t>(ZRImageGetWidth(image)) * FileSampleBytes(ZRImageGetDepth(image));
  // ZIP data gives no size of its own up front, so all of `dataLength` counts as used. Raw data
  // uses rows times row bytes, and RLE the sum of its counts; any bytes beyond that are left to
  // the caller.
  uint64_t used = dataLength;
  if (compression == psd::kCompressionRaw) used = static_cast<uint64_t>(rowBytes) * ZRImageGetHeight(image);
  if (compression == psd::kCompressionRLE) {
    used = 0;
    for (int32_t y = 0; y < ZRImageGetHeight(image); ++y) used += rowCounts[y];
  }
  // The seek is absolute because the decoders read at explicit positions, and ZIP input is fetched
  // in chunks that can reach past the last byte needed.
  return ZRStreamSetPos2(stream, position + static_cast<int64_t>(used));
}

// Writes the samples alone; the compression word and the RLE table are the caller's work. For RLE,
// `rowCounts` must have room for one entry per image row, and each gets that row's packed size.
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
  // Worst case of a packed row: one header for each 128 literal bytes, plus slack. A row of 1000
  // bytes needs up to 1008 when nothing repeats, and the formula gives 1000 + 7 + 2 = 1009.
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
      // Each row is packed on its own, so no run crosses into the next row and the decoder can
      // find every row by its count. The index is the row in the image, not in the band.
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
  return DeflatePlane(image, plane, prediction, [&](const uint8_t* bytes, size_t count) {
    const int32_t wrote = ZRStreamWrite(stream, bytes, count);
    // Only bytes that the stream accepted are counted, so `written` excludes a chunk whose write
    // failed.
    if (wrote == 0) written += count;
    return wrote;
  });
}

// Pieces are deflated with the run-length strategy at level 1: runs and Huffman codes give
// most of what a search for longer matches gives on a photo's planes (with prediction, all
// but the last few percent), at a third of its time. Each piece starts with an empty
// history, so that pieces need nothing of each other.
struct PSDPixelStorage::PieceDeflater {
  z_stream zip{};
};

PSDPixelStorage::~PSDPixelStorage() {
  // The deflater exists only if EncodeZipPiece set it up successfully, so an object that never
  // encoded a piece has nothing to end.
  if (!mPieceDeflater) return;
  deflateEnd(&mPieceDeflater->zip);
  delete mPieceDeflater;
}

// Rows in one piece: at 4000 bytes a row, 524288 / 4000 gives 131. Rows longer than a piece go one
// at a time, and the result is at least 1 even for a height of 0, so a loop that steps by it
// always advances.
int32_t PSDPixelStorage::ZipPieceRows(size_t rowBytes, int32_t height) {
  const size_t rows = rowBytes == 0 ? 1 : std::max<size_t>(1, kZipPieceBytes / rowBytes);
  return static_cast<int32_t>(std::min<size_t>(rows, static_cast<size_t>(std::max(height, 1))));
}

// Compresses some rows of a plane into `out` as raw deflate data, with the checksum and size of
// the decoded bytes. Laid end to end in row order between WriteZipHeader and WriteZipChecksum, the
// pieces form one zlib stream, in which just the final piece may have `last` set. The image is
// only read; the buffers and the deflater belong to this object, so pieces made at the same time
// need an object each.
int32_t PSDPixelStorage::EncodeZipPiece(__ZRImage* image, int32_t plane, int32_t firstRow, int32_t rows, bool prediction,
                                        bool last, ZipPiece& out) {
  out.size = 0;
  // The checksum of no data, which is 1 and not 0.
  out.adler = static_cast<uint32_t>(adler32(0, nullptr, 0));
  out.rowBytes = 0;
  const int32_t width = ZRImageGetWidth(image);
  const int32_t height = ZRImageGetHeight(image);
  const int32_t fileDepth = FileSampleBytes(ZRImageGetDepth(image)) * 8;
  const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(fileDepth / 8);
  // Written as height - rows because firstRow + rows could overflow for large arguments.
  if (rows <= 0 || firstRow < 0 || firstRow > height - rows || plane < 0 || plane >= ZRImageGetNumPlanes(image))
    return kZRBadArgumentErr;
  const size_t have = rowBytes * static_cast<size_t>(rows);
  int32_t result = Grow(mBand, have);
  if (result != 0) return result;
  if (!mPieceDeflater) {
    mPieceDeflater = new (std::nothrow) PieceDeflater();
    if (!mPieceDeflater) return kZRNoMemoryErr;
    // The negative window size asks for raw deflate without zlib's header and trailer; with them
    // the pieces could not be joined. On failure the pointer goes back to null, so that the
    // destructor does not end a stream that was never set up.
    if (deflateInit2(&mPieceDeflater->zip, 1, Z_DEFLATED, -MAX_WBITS, 8, Z_RLE) != Z_OK) {
      delete mPieceDeflater;
      mPieceDeflater = nullptr;
      ZR_LOG_EVENT(-1);
      return -1;
    }
  } else if (deflateReset(&mPieceDeflater->zip) != Z_OK) {
    ZR_LOG_EVENT(-1);
    return -1;
  }
  if ((result = GetRowsPlaneFromImage(image, firstRow, rows, plane, mBand.data())) != 0) return result;
  if (prediction) PSDSupport::AddPrediction(mBand.data(), have, width, fileDepth);
  // The checksum covers the bytes as inflate will return them, so it is taken after prediction was
  // applied. Taken before, it would not match the data.
  out.adler = static_cast<uint32_t>(adler32_z(out.adler, mBand.data(), have));
  out.rowBytes = have;
  z_stream& zip = mPieceDeflater->zip;
  // Room for the worst case and the marker that ends a piece on a byte boundary; more is
  // made only if deflate still has output after that.
  size_t room = deflateBound(&zip, static_cast<uLong>(have)) + 64;
  if ((result = Grow(out.bytes, room)) != 0) return result;
  zip.next_in = mBand.data();
  zip.avail_in = static_cast<uInt>(have);
  // A sync flush ends the piece on a byte boundary without marking the end of the stream, so the
  // next piece can follow directly. Z_FINISH sets the final-block mark, after which a decoder
  // expects the checksum.
  const int flush = last ? Z_FINISH : Z_SYNC_FLUSH;
  for (;;) {
    zip.next_out = out.bytes.data() + out.size;
    zip.avail_out = static_cast<uInt>(out.bytes.size() - out.size);
    const int status = deflate(&zip, flush);
    out.size = out.bytes.size() - zip.avail_out;
    if (status == Z_STREAM_ERROR) break;
    // A flush is complete only if deflate returns with output space left; a full buffer may mean
    // that more is waiting. The last piece is complete only at Z_STREAM_END.
    const bool done = last ? status == Z_STREAM_END : zip.avail_in == 0 && zip.avail_out > 0;
    if (done) return 0;
    // Space was left and yet deflate could not go on, so a larger buffer would not help.
    if (zip.avail_out > 0 && status != Z_OK) break;
    room = out.bytes.size() * 2;
    // The bytes produced so far survive the growth, and next_out is set again from out.size at the
    // top of the loop, since the buffer may have moved.
    if ((result = Grow(out.bytes, room)) != 0) return result;
  }
  ZR_LOG_EVENT(-1);
  return -1;
}

int32_t PSDPixelStorage::WriteZipHeader(__ZRStream* stream) {
  // Deflate with a 32 KiB window, the fastest level; the check bits make the pair a
  // multiple of 31.
  const uint8_t header[2] = {0x78, 0x01};
  // The pair read as a big-endian number is 0x7801 = 30721 = 31 * 991.
  return ZRStreamWrite(stream, header, sizeof header);
}

int32_t PSDPixelStorage::WriteZipChecksum(__ZRStream* stream, uint32_t adler) {
  // zlib stores its checksum with the high byte first, so 0x11E60398 is written as 11 E6 03 98.
  const uint8_t bytes[4] = {static_cast<uint8_t>(adler >> 24), static_cast<uint8_t>(adler >> 16),
                            static_cast<uint8_t>(adler >> 8), static_cast<uint8_t>(adler)};
  return ZRStreamWrite(stream, bytes, sizeof bytes);
}

// Gives the checksum of two runs of data laid end to end without reading them again; it needs the
// length of the second run in decoded bytes. Pieces must be combined in row order. Starting from
// 1, the checksum of no data, the first call returns the first piece's own value.
uint32_t PSDPixelStorage::CombineAdler(uint32_t adler, const ZipPiece& next) {
  return static_cast<uint32_t>(adler32_combine(adler, next.adler, static_cast<z_off_t>(next.rowBytes)));
}

// Compresses a whole plane as one zlib stream, header and checksum included, and hands the output
// to `sink` in chunks of at most kZipChunk bytes. The bytes are valid only during the call, as the
// buffer is used again. A nonzero result from `sink` stops the work and is returned.
int32_t PSDPixelStorage::DeflatePlane(__ZRImage* image, int32_t plane, bool prediction,
                                      const std::function<int32_t(const uint8_t*, size_t)>& sink) {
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
  // Runs deflate until the band's input is used up or, with Z_FINISH, until the stream has ended.
  // A completely filled buffer means that more output may be waiting, so the loop goes round
  // again.
  auto drain = [&](int flush) -> int32_t {
    do {
      zip.next_out = mCompressed.data();
      zip.avail_out = static_cast<uInt>(kZipChunk);
      const int status = deflate(&zip, flush);
      if (status == Z_STREAM_ERROR) return -1;
      const size_t produced = kZipChunk - zip.avail_out;
      if (produced > 0) {
        const int32_t wrote = sink(mCompressed.data(), produced);
        if (wrote != 0) return wrote;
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
    // The input points into mBand, which the next band overwrites, so drain has to consume all of
    // it before returning.
    zip.next_in = mBand.data();
    zip.avail_in = static_cast<uInt>(have);
    result = drain(Z_NO_FLUSH);
  }
  // Writes what deflate still holds back, then the checksum. It runs once, after the last band;
  // finishing earlier would end the stream in the middle of the plane.
  if (result == 0) result = drain(Z_FINISH);
  // The loop leaves by break instead of return, so zlib's memory is freed here after success and
  // after failure alike.
  deflateEnd(&zip);
  if (result == -1) ZR_LOG_EVENT(-1);
  return result;
}
