/*
 * Stores a multi-plane image as a compression word, an optional size table and the planes, and
 * reads it back. Write puts out a table of zeros, lets PSDPixelStorage write the planes while it
 * collects their sizes, then seeks back and fills the table in. Read takes the word and table
 * first, creates the image, then walks the planes with a running count of the bytes left. Init
 * must come before either, as both use the stream and version it stores; Read overwrites the
 * stored compression with the one it finds.
 */
#include "PSDImage.h"

#include "PSDPixelStorage.h"
#include "PSDStrings.h"
#include "PSDSupport.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>

#include <new>
#include <vector>

PSDImage::~PSDImage() {
  if (mStream) ZRStreamRelease(mStream);
}

void PSDImage::Init(__ZRStream* stream, psd::PSDCompressionType compression, psd::PSDVersionType version, bool promote,
                    __ZRProgress* progress) {
  // Retaining the new stream before releasing the old one keeps it alive when both are the same
  // object.
  if (stream) ZRStreamRetain(stream);
  if (mStream) ZRStreamRelease(mStream);
  mStream = stream;
  mCompression = compression;
  mVersion = version;
  mPromote = promote;
  // Stored without a retain, so the progress has to outlive the Write or Read that reports to it.
  mProgress = progress;
}

int32_t PSDImage::Write(__ZRImage* image) {
  const int32_t planes = ZRImageGetNumPlanes(image);
  const int32_t height = ZRImageGetHeight(image);
  int32_t result = ZRProgressDoProgressBeginStage(mProgress, psd::kStageComposite, PSDStrings::Composite(), planes);
  if (result != 0) return result;
  // Both ZIP kinds use a table of plane lengths and RLE one of row counts. Raw data has neither,
  // so both vectors stay empty and their loops do nothing.
  const bool zip = mCompression == psd::kCompressionZip || mCompression == psd::kCompressionZipPrediction;
  const bool rle = mCompression == psd::kCompressionRLE;
  int64_t tablePosition = 0;
  if ((result = ZRStreamWriteInt16(mStream, mCompression)) != 0) return result;
  // Taken after the compression word, so the second pass overwrites the table alone.
  if ((result = ZRStreamGetPos2(mStream, tablePosition)) != 0) return result;

  std::vector<uint32_t> rowCounts;
  std::vector<uint64_t> lengths;
  try {
    // Entries run plane by plane: with 3 planes of 100 rows there are 300, and row 5 of plane 2 is
    // entry 205.
    if (rle) rowCounts.assign(static_cast<size_t>(planes) * static_cast<size_t>(height), 0);
    if (zip) lengths.assign(static_cast<size_t>(planes), 0);
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  }
  // Zeros hold the table's place until the compressed sizes are known. Both passes must use the
  // same writers and version, or the second table would not fit the space of the first.
  for (size_t i = 0; i < rowCounts.size() && result == 0; ++i) result = PSDSupport::WritePSDRowByteCount(mStream, mVersion, 0);
  for (size_t i = 0; i < lengths.size() && result == 0; ++i) {
    result = ZRStreamWriteInt16(mStream, 0);
    if (result == 0) result = PSDSupport::WritePSDValue(mStream, mVersion, 0);
  }
  PSDPixelStorage storage(mPromote);
  for (int32_t p = 0; p < planes && result == 0; ++p) {
    uint64_t written = 0;
    result = storage.WriteChannelPixels(mStream, image, mCompression, p,
                                        rle ? rowCounts.data() + static_cast<size_t>(p) * height : nullptr, written);
    if (zip) lengths[static_cast<size_t>(p)] = written;
    // A nonzero progress result ends the loop like a write error, and the table then keeps its
    // zeros.
    if (result == 0) result = ZRProgressDoProgressUpdateStage(mProgress, p + 1);
  }
  if (result != 0) return result;

  // Remembered so that the stream can go back behind the last plane once the table is rewritten;
  // whatever the caller writes next belongs there.
  int64_t end = 0;
  if ((result = ZRStreamGetPos2(mStream, end)) != 0) return result;
  if ((result = ZRStreamSetPos2(mStream, tablePosition)) != 0) return result;
  for (size_t i = 0; i < rowCounts.size() && result == 0; ++i)
    result = PSDSupport::WritePSDRowByteCount(mStream, mVersion, rowCounts[i]);
  for (size_t i = 0; i < lengths.size() && result == 0; ++i) {
    result = ZRStreamWriteInt16(mStream, 0);
    if (result == 0) result = PSDSupport::WritePSDValue(mStream, mVersion, lengths[i]);
  }
  if (result != 0) return result;
  if ((result = ZRStreamSetPos2(mStream, end)) != 0) {
    if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
    return result;
  }
  return ZRProgressDoProgressEndStage(mProgress);
}

int32_t PSDImage::Read(const ZRRect& bounds, int32_t depth, int32_t planes, ZRColorSpaceType colorSpace,
                       uint64_t limit, __ZRImage*& image) {
  image = nullptr;
  ZRProgressDoProgressBeginStage(mProgress, psd::kStageComposite, PSDStrings::Composite(), planes);
  PSDPixelStorage storage(mPromote);
  const int32_t height = bounds.height;
  int32_t result = ZRStreamReadInt16(mStream, mCompression);
  if (result != 0) return result;
  // The compression word counts against the limit; this check also keeps the subtraction below
  // from wrapping.
  if (limit < 2) return kZRInvalidDataErr;
  uint64_t left = limit - 2;

  std::vector<uint32_t> rowCounts;
  std::vector<uint64_t> lengths;
  if (mCompression == psd::kCompressionRLE) {
    const uint64_t entries = static_cast<uint64_t>(planes) * static_cast<uint64_t>(height);
    const uint64_t tableBytes = entries * PSDSupport::GetPSDRowByteCountLength(mVersion);
    // The size is checked before the vectors are allocated from it, so a damaged header is refused
    // first. Any RequireBytes error is reported as invalid data.
    if (tableBytes > left || (result = PSDSupport::RequireBytes(mStream, tableBytes)) != 0) {
      ZR_LOG_EVENT(kZRInvalidDataErr);
      return kZRInvalidDataErr;
    }
    std::vector<uint8_t> table;
    try {
      table.resize(static_cast<size_t>(tableBytes));
      rowCounts.resize(static_cast<size_t>(entries));
    } catch (const std::bad_alloc&) {
      return kZRNoMemoryErr;
    }
    size_t got = 0;
    if ((result = ZRStreamRead(mStream, table.data(), table.size(), &got)) != 0) return result;
    // A read can succeed and still deliver fewer bytes; the rest of the table would then decode as
    // zero counts.
    if (got != table.size()) return kZRStreamEndOfDataErr;
    PSDSupport::DecodeRowByteCounts(table.data(), rowCounts.size(), mVersion, rowCounts.data());
    left -= tableBytes;
  } else if (mCompression == psd::kCompressionZip || mCompression == psd::kCompressionZipPrediction) {
    const uint64_t entryBytes = 2 + PSDSupport::GetPSDValueLength(mVersion);
    if (static_cast<uint64_t>(planes) * entryBytes > left) {
      ZR_LOG_EVENT(kZRInvalidDataErr);
      return kZRInvalidDataErr;
    }
    lengths.assign(static_cast<size_t>(planes), 0);
    for (int32_t p = 0; p < planes && result == 0; ++p) {
      // The id is read only to move past it; its value is not checked.
      int16_t id = 0;
      result = ZRStreamReadInt16(mStream, id);
      if (result == 0) result = PSDSupport::ReadPSDValue(mStream, mVersion, lengths[static_cast<size_t>(p)]);
    }
    if (result != 0) return result;
    left -= static_cast<uint64_t>(planes) * entryBytes;
  } else if (mCompression != psd::kCompressionRaw) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return kZRInvalidDataErr;
  }

  if ((result = ZRImageCreateWithParams2(bounds, depth, planes, colorSpace, 1, kZRImageDataSourceTiledDefault,
                                         &image)) != 0)
    return result;
  for (int32_t p = 0; p < planes && result == 0; ++p) {
    // Without a ZIP table the plane's size is not known in advance, so it may use all that is
    // left.
    uint64_t length = left;
    int64_t start = 0;
    if ((result = ZRStreamGetPos2(mStream, start)) != 0) break;
    if (!lengths.empty()) {
      length = lengths[static_cast<size_t>(p)];
      // Keeps a plane inside the block, and the subtraction at the end of the loop from wrapping.
      if (length > left) {
        ZR_LOG_EVENT(kZRInvalidDataErr);
        result = kZRInvalidDataErr;
        break;
      }
    }
    result = storage.ReadChannelPixels(mStream, image, mCompression, p, length,
                                       rowCounts.empty() ? nullptr : rowCounts.data() + static_cast<size_t>(p) * height);
    if (result != 0) break;
    int64_t end = 0;
    if ((result = ZRStreamGetPos2(mStream, end)) != 0) break;
    if (!lengths.empty()) {
      // The next plane starts where this one's data ends, whatever inflate needed of it.
      end = start + static_cast<int64_t>(length);
      if ((result = ZRStreamSetPos2(mStream, end)) != 0) break;
    }
    // With 1000 bytes left, a plane that runs from 200 to 500 leaves 700 for the planes after it.
    left -= static_cast<uint64_t>(end - start);
    result = ZRProgressDoProgressUpdateStage(mProgress, p + 1);
  }
  if (result != 0) return result;
  return ZRProgressDoProgressEndStage(mProgress);
}
