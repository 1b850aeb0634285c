// zlib compression over byte streams for the ZRUtils interface: the "ZIP" data of PSD and
// PSB channels and the tiles of the image save format. One zlib stream at level 1, no
// framing of our own (the callers record the lengths).
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"
#include "ZRStream.h"
#include "ZRUtils.h"

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <memory>

namespace {

constexpr size_t kCompressBufferSize = 64 * 1024;
constexpr size_t kDecompressPieceSize = 16 * 1024;
// zlib counts in unsigned int; larger buffers are handed over in slices of this size.
constexpr size_t kMaxZlibSlice = UINT_MAX;

// The zlib failure result of the compression functions.
constexpr int32_t kZlibFailed = -1;

// Ends a deflate or inflate stream when the scope is left, whichever way.
class DeflateGuard {
 public:
  explicit DeflateGuard(z_stream& stream) : mStream(stream) {}
  ~DeflateGuard() { deflateEnd(&mStream); }
  DeflateGuard(const DeflateGuard&) = delete;
  DeflateGuard& operator=(const DeflateGuard&) = delete;

 private:
  z_stream& mStream;
};

class InflateGuard {
 public:
  explicit InflateGuard(z_stream& stream) : mStream(stream) {}
  ~InflateGuard() { inflateEnd(&mStream); }
  InflateGuard(const InflateGuard&) = delete;
  InflateGuard& operator=(const InflateGuard&) = delete;

 private:
  z_stream& mStream;
};

}  // namespace

int32_t ZRUtilsLZWCompress(const void* source, size_t length, __ZRStream* stream) try {
  const ZRLibraryCall call;
  if (!stream || (!source && length > 0)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }

  z_stream zs = {};
  if (deflateInit(&zs, 1) != Z_OK) {
    ZR_LOG_EVENT(kZlibFailed);
    return kZlibFailed;
  }
  DeflateGuard guard(zs);

  std::unique_ptr<Bytef[]> buffer(new (std::nothrow) Bytef[kCompressBufferSize]);
  if (!buffer) {
    ZR_LOG_EVENT(kZlibFailed);
    return kZlibFailed;
  }

  const auto* next = static_cast<const Bytef*>(source);
  size_t inputLeft = length;
  for (;;) {
    if (zs.avail_in == 0 && inputLeft > 0) {
      const size_t slice = std::min(inputLeft, kMaxZlibSlice);
      zs.next_in = const_cast<Bytef*>(next);
      zs.avail_in = static_cast<uInt>(slice);
      next += slice;
      inputLeft -= slice;
    }
    // The finish request is made once the compressor holds the last of the input.
    const int flush = inputLeft == 0 ? Z_FINISH : Z_NO_FLUSH;
    zs.next_out = buffer.get();
    zs.avail_out = static_cast<uInt>(kCompressBufferSize);
    const int status = deflate(&zs, flush);
    if (status != Z_OK && status != Z_STREAM_END && status != Z_BUF_ERROR) {
      ZR_LOG_EVENT(kZlibFailed);
      return kZlibFailed;
    }
    const size_t produced = kCompressBufferSize - zs.avail_out;
    if (produced > 0) {
      const int32_t result = ZRStreamWrite(stream, buffer.get(), produced);
      if (result != kZRNoErr) return result;  // the stream's own code, passed on unchanged
    }
    if (status == Z_STREAM_END) return kZRNoErr;
    if (status == Z_BUF_ERROR && flush == Z_FINISH && produced == 0) {
      // With room to write and all input given, a finish that makes no progress is a
      // compressor failure; without this check the loop could spin.
      ZR_LOG_EVENT(kZlibFailed);
      return kZlibFailed;
    }
  }
} ZR_CATCH_RESULT

int32_t ZRUtilsLZWDecompress(__ZRStream* stream, size_t compressedLength, void* destination, size_t capacity) try {
  const ZRLibraryCall call;
  if (!stream || (!destination && capacity > 0)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }

  z_stream zs = {};
  // A decompressor that cannot be set up has produced nothing: report it, so that no caller
  // goes on to use a destination that was never filled.
  if (inflateInit(&zs) != Z_OK) {
    ZR_LOG_EVENT(kZlibFailed);
    return kZlibFailed;
  }
  InflateGuard guard(zs);

  std::unique_ptr<Bytef[]> piece(new (std::nothrow) Bytef[kDecompressPieceSize]);
  if (!piece) {
    ZR_LOG_EVENT(kZlibFailed);
    return kZlibFailed;
  }

  auto* out = static_cast<Bytef*>(destination);
  size_t outputLeft = capacity;
  size_t inputLeft = compressedLength;
  // zlib refuses a null output pointer even with no room: an empty destination (an empty
  // image plane) points at a spare byte it is never allowed to write.
  Bytef spare = 0;
  zs.next_out = out ? out : &spare;
  zs.avail_out = 0;

  for (;;) {
    if (zs.avail_in == 0 && inputLeft > 0) {
      const size_t asked = std::min(inputLeft, kDecompressPieceSize);
      size_t got = 0;
      const int32_t result = ZRStreamRead(stream, piece.get(), asked, &got);
      if (result != kZRNoErr) return result;  // the stream's own code, passed on unchanged
      // A stream that ends before the compressed length has no more to give: finish with
      // what came, and let the decompressor judge whether its data is complete.
      inputLeft = got < asked ? 0 : inputLeft - got;
      zs.next_in = piece.get();
      zs.avail_in = static_cast<uInt>(got);
    }
    if (zs.avail_out == 0 && outputLeft > 0) {
      const size_t slice = std::min(outputLeft, kMaxZlibSlice);
      zs.next_out = out;
      zs.avail_out = static_cast<uInt>(slice);
      out += slice;
      outputLeft -= slice;
    }

    const int flush = inputLeft == 0 ? Z_FINISH : Z_PARTIAL_FLUSH;
    const int status = inflate(&zs, flush);
    if (status == Z_STREAM_END) return kZRNoErr;
    if (status == Z_OK) continue;
    if (status == Z_BUF_ERROR && flush != Z_FINISH && zs.avail_in == 0) continue;  // wants more input
    // Corrupt data, a dictionary we do not have, data that ends early, or output that does
    // not fit the capacity.
    ZR_LOG_EVENT(kZlibFailed);
    return kZlibFailed;
  }
} ZR_CATCH_RESULT
