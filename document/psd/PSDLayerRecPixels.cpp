// The channel image data of a layer record, its smart source pixels and the layer
// post-processing after its pixels were read.
#include "PSDLayerRec.h"

#include "PSDImage.h"
#include "PSDPixelStorage.h"
#include "PSDSupport.h"

#include <ZRDocument/ZRLayer.h>
#include <ZRDocument/ZRLayerSmart.h>
#include <ZRDocument/ZRMask.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProgress.h>
#include <ZRCore/ZRStream.h>

#include <algorithm>
#include <cstdio>
#include <new>
#include <string>
#include <vector>

namespace {

// Gives the number of colour planes that come before transparency in an image of the mode.
// ReadChannel uses it as the plane index of channel id -1: CMYK has colour in planes 0 to 3, so
// its transparency is plane 4. Modes not listed count as three planes.
int32_t ColorPlanes(int32_t colorMode) {
  switch (colorMode) {
    case psd::kModeGrayscale: case psd::kModeDuotone: return 1;
    case psd::kModeCMYK: return 4;
    default: return 3;
  }
}

// The overlap of two rectangles. Edges are computed in 64 bits because x + width can pass the
// 32-bit range. For {10, 10, 100, 100} and {50, -20, 100, 60} the edges are 50, 10, 110 and 40,
// giving {50, 10, 60, 30}. Rectangles that only touch give the empty rectangle.
ZRRect Intersect(const ZRRect& a, const ZRRect& b) {
  const int64_t left = std::max<int64_t>(a.x, b.x);
  const int64_t top = std::max<int64_t>(a.y, b.y);
  const int64_t right = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t bottom = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (right <= left || bottom <= top) return ZRRect{0, 0, 0, 0};
  return ZRRect{static_cast<int32_t>(left), static_cast<int32_t>(top), static_cast<int32_t>(right - left),
                static_cast<int32_t>(bottom - top)};
}

// Reads the RLE row counts of one plane of `rows` rows at `position`.
int32_t ReadRowCounts(const PSDSharedStream& stream, int64_t position, psd::PSDVersionType version, int32_t rows,
                      uint64_t available, std::vector<uint32_t>& counts, uint64_t& tableBytes) {
  // With two bytes a count, 1000 rows make a table of 2000 bytes. The size is compared with the
  // channel's own data before the vectors are made, so a short channel fails without an
  // allocation.
  tableBytes = static_cast<uint64_t>(rows) * PSDSupport::GetPSDRowByteCountLength(version);
  if (tableBytes > available) return PSDSupport::Invalid();
  std::vector<uint8_t> table;
  try {
    table.resize(static_cast<size_t>(tableBytes));
    counts.resize(static_cast<size_t>(rows));
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  }
  const int32_t result = stream.ReadAt(position, table.data(), table.size());
  if (result != 0) return result;
  PSDSupport::DecodeRowByteCounts(table.data(), counts.size(), version, counts.data());
  return 0;
}

// A layer name from the file as a log may show it: at most 64 bytes of its UTF-8 text,
// control characters and quotes escaped, so a name cannot forge or flood log lines.
std::string LoggableName(CFStringRef name) {
  char text[4096] = "";  // the longest name the format holds, in UTF-8
  if (name) CFStringGetCString(name, text, sizeof(text), kCFStringEncodingUTF8);
  std::string out;
  for (const char* at = text; *at && out.size() < 64; ++at) {
    const auto c = static_cast<unsigned char>(*at);
    if (c < 0x20 || c == 0x7F || c == '"' || c == '\\') {
      // An escape takes four characters and a terminator: a newline becomes \x0A. Bytes from 0x80
      // up, the parts of multi-byte UTF-8 characters, are copied unchanged.
      char escaped[8];
      std::snprintf(escaped, sizeof(escaped), "\\x%02X", c);
      out += escaped;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out;
}

}  // namespace

uint64_t PSDLayerRec::GetChannelDataLength() const {
  uint64_t total = 0;
  for (const PSDChannelRec& channel : mChannels) total += channel.mDataLength;
  return total;
}

// Sorts one channel into one of three outcomes: passed over with result 0, read now (the mask), or
// queued in `sources` for the joint read at the end of ReadPixels. It needs mLayer, and the
// layer's image must exist already. It does not move `position`; the caller steps by the channel's
// length.
int32_t PSDLayerRec::ReadChannel(const PSDSharedStream& stream, int64_t position, PSDChannelRec& channel,
                                 PSDPixelStorage& storage, std::vector<PSDPixelStorage::PlaneSource>& sources,
                                 std::vector<std::vector<uint32_t>>& counts) {
  // The compression word alone takes two bytes, so a shorter channel is malformed. This also keeps
  // the subtraction below from wrapping around.
  if (channel.mDataLength < 2) return PSDSupport::Invalid();
  uint8_t word[2];
  int32_t result = stream.ReadAt(position, word, 2);
  if (result != 0) return result;
  // The word is big-endian: bytes 00 01 give 1, whatever the host's byte order.
  const auto compression = static_cast<psd::PSDCompressionType>((word[0] << 8) | word[1]);
  // An unknown compression cannot be decoded: the channel is passed over by its length,
  // and the layer is marked so that the file is opened as the partial read it is.
  if (compression < psd::kCompressionRaw || compression > psd::kCompressionZipPrediction) {
    mChannelNotRead = true;
    const std::string name = LoggableName(mName);
    ZRLogUTF8("PSD layer \"%s\": channel %d has unknown compression %d and was not read.", name.c_str(),
              static_cast<int>(channel.mID), static_cast<int>(compression));
    return 0;
  }

  __ZRImage* target = nullptr;
  int32_t plane = 0;
  if (channel.mID == -2) {
    // A record may carry mask data while its layer has no mask; the target then stays null and the
    // channel is passed over.
    __ZRMask* mask = ZRLayerGetLayerMask(mLayer);
    target = mask ? ZRMaskGetImage(mask) : nullptr;
  } else if (channel.mID == -1 || channel.mID >= 0) {
    target = ZRLayerGetImage(mLayer);
    // Ids from 0 up are plane indices as they stand. Transparency follows the colour planes, so in
    // an RGB layer id -1 becomes plane 3.
    plane = channel.mID == -1 ? ColorPlanes(mColorMode) : channel.mID;
  }
  // No such plane (ids beyond the layer's planes, -3 and below): nothing is written for it.
  if (!target || plane >= ZRImageGetNumPlanes(target)) return 0;
  const int32_t rows = ZRImageGetHeight(target);
  if (rows <= 0 || ZRImageGetWidth(target) <= 0) return 0;

  uint64_t available = channel.mDataLength - 2;
  std::vector<uint32_t> table;
  uint64_t tableBytes = 0;
  if (compression == psd::kCompressionRLE &&
      (result = ReadRowCounts(stream, position + 2, mVersion, rows, available, table, tableBytes)) != 0)
    return result;
  available -= tableBytes;
  // The samples start after the word and the row table: with 100 rows and two-byte counts that is
  // position + 202. For the other compressions the table is empty and they start at position + 2.
  const int64_t pixels = position + 2 + static_cast<int64_t>(tableBytes);
  try {
    // The table moves into the caller's `counts` because the queued source holds a bare pointer to
    // it, which must stay valid until the joint read. A table is added for other compressions too,
    // but empty, and their source gets a null pointer.
    counts.push_back(std::move(table));
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  }
  const PSDPixelStorage::PlaneSource source{plane, compression, pixels, available,
                                            counts.back().empty() ? nullptr : counts.back().data()};
  if (channel.mID == -2) {
    // The mask is an image of its own, read on its own.
    result = storage.ReadPlanes(stream, target, {source});
    if (result == 0 && mNormalizeMask) result = NormalizeLayerMask();
    return result;
  }
  // The layer's planes are read together once every channel's place is known.
  try {
    sources.push_back(source);
  } catch (const std::bad_alloc&) {
    return kZRNoMemoryErr;
  }
  return 0;
}

// Walks the channels in record order, lets ReadChannel collect the layer's planes, then decodes
// these together. Without a layer it only adds up lengths and counts channels. `sources` and
// `counts` live until the end of the call since the joint read points into them.
int32_t PSDLayerRec::ReadPixels(const PSDSharedStream& stream, int64_t start, const ZRRect& docBounds,
                                int32_t& channelsRead) {
  channelsRead = 0;
  const bool empty = ZRRectEmpty(mBounds);
  int32_t result = 0;
  // The image is made before the loop because ReadChannel takes its plane count and height from
  // it; without an image the colour channels would be passed over.
  if (mLayer && !empty && (result = ZRLayerCreateImage(mLayer)) != 0) return result;
  PSDPixelStorage storage(mPromote);
  std::vector<PSDPixelStorage::PlaneSource> sources;
  std::vector<std::vector<uint32_t>> counts;
  counts.reserve(mChannels.size());
  int64_t position = start;
  for (PSDChannelRec& channel : mChannels) {
    // Every channel starts where the ones before it end, whatever their readers needed.
    if (mLayer && !empty && channel.mDataLength > 0) {
      if ((result = ReadChannel(stream, position, channel, storage, sources, counts)) != 0) return result;
    }
    position += static_cast<int64_t>(channel.mDataLength);
    // In a record with empty bounds every channel counts, even one of zero length; otherwise a
    // channel without data is left out of the count.
    if (channel.mDataLength > 0 || empty) ++channelsRead;
  }
  if (!sources.empty() && (result = storage.ReadPlanes(stream, ZRLayerGetImage(mLayer), sources)) != 0) return result;
  if (!mLayer) return 0;
  // No channel was decoded for an empty record, so its layer is given its geometry and pixels here
  // instead.
  if (empty) return FixUpEmptyLayer(docBounds);
  return mNormalizeMask ? NormalizeLayerMask() : 0;
}

// Writes each channel as compression word, row table for RLE, then samples, and stores the
// resulting length in the channel. A raw 10 x 10 plane of 8-bit samples gives a length of 2 + 100
// = 102. The stream must be able to seek back for RLE.
int32_t PSDLayerRec::WritePixels(__ZRStream* stream, __ZRProgress* progress, int32_t& counter) {
  PSDPixelStorage storage(mPromote);
  int32_t result = 0;
  for (PSDChannelRec& channel : mChannels) {
    int64_t start = 0;
    if ((result = ZRStreamGetPos2(stream, start)) != 0) return result;
    // The word is written even when the channel has no pixels; such a channel ends up with a
    // length of 2.
    if ((result = ZRStreamWriteInt16(stream, mCompression)) != 0) return result;
    __ZRImage* source = channel.mID == -2 ? mWriteMaskImage : mWriteImage;
    const int32_t plane = channel.mID == -2 ? 0 : channel.mPlane;
    if (source && plane < ZRImageGetNumPlanes(source) && ZRImageGetHeight(source) > 0) {
      const int32_t rows = ZRImageGetHeight(source);
      std::vector<uint32_t> counts;
      int64_t table = 0;
      if (mCompression == psd::kCompressionRLE) {
        try {
          // The packed sizes are known only after the rows are compressed, yet the table comes
          // before them. Zeros hold its place now, and the real counts overwrite them below.
          counts.assign(static_cast<size_t>(rows), 0);
        } catch (const std::bad_alloc&) {
          return kZRNoMemoryErr;
        }
        if ((result = ZRStreamGetPos2(stream, table)) != 0) return result;
        for (int32_t r = 0; r < rows && result == 0; ++r) result = PSDSupport::WritePSDRowByteCount(stream, mVersion, 0);
      }
      uint64_t written = 0;
      if (result == 0)
        result = storage.WriteChannelPixels(stream, source, mCompression, plane, counts.empty() ? nullptr : counts.data(),
                                            written);
      if (result == 0 && !counts.empty()) {
        int64_t end = 0;
        // The end is noted before seeking back, so that after the table is filled in the stream
        // returns behind the samples and the next channel does not overwrite them.
        if ((result = ZRStreamGetPos2(stream, end)) == 0) result = ZRStreamSetPos2(stream, table);
        for (int32_t r = 0; r < rows && result == 0; ++r)
          result = PSDSupport::WritePSDRowByteCount(stream, mVersion, counts[static_cast<size_t>(r)]);
        if (result == 0) result = ZRStreamSetPos2(stream, end);
      }
      if (result != 0) return result;
    }
    int64_t end = 0;
    if ((result = ZRStreamGetPos2(stream, end)) != 0) return result;
    // The length spans the compression word, the row table and the samples, the same span by which
    // ReadPixels steps from channel to channel.
    channel.mDataLength = static_cast<uint64_t>(end - start);
    ++counter;
    // A nonzero result from the progress update ends the write at once, with this channel already
    // complete and its length set.
    if ((result = ZRProgressDoProgressUpdateStage(progress, counter)) != 0) return result;
  }
  return 0;
}

bool PSDLayerRec::EncodesChannelsApart() const {
  return mCompression == psd::kCompressionZip || mCompression == psd::kCompressionZipPrediction;
}

bool PSDLayerRec::ChannelSource(size_t index, __ZRImage*& image, int32_t& plane) const {
  // The outputs are reset first, so a caller that gets false finds a null image and plane 0, not
  // values of an earlier call.
  image = nullptr;
  plane = 0;
  if (index >= mChannels.size()) return false;
  const PSDChannelRec& channel = mChannels[index];
  __ZRImage* source = channel.mID == -2 ? mWriteMaskImage : mWriteImage;
  const int32_t which = channel.mID == -2 ? 0 : channel.mPlane;
  if (!source || which < 0 || which >= ZRImageGetNumPlanes(source) || ZRImageGetHeight(source) <= 0) return false;
  image = source;
  plane = which;
  return true;
}

// Call this only after the channel data is written: WritePixels sets each length as its channel
// ends, and before that the lengths are not those of the written data. The first failing channel
// stops the update.
int32_t PSDLayerRec::UpdateChannelDataLengths(__ZRStream* stream) {
  for (const PSDChannelRec& channel : mChannels) {
    const int32_t result = channel.Update(stream);
    if (result != 0) return result;
  }
  return 0;
}

// Gives a layer that came with empty bounds the document's size and an image filled with zero. A
// layer that has bounds of its own by now keeps them, and only its mask may need work.
int32_t PSDLayerRec::FixUpEmptyLayer(const ZRRect& docBounds) {
  if (!mLayer) return 0;
  if (ZRRectEmpty(ZRLayerGetBounds(mLayer))) {
    int32_t result = ZRLayerSetBounds(mLayer, docBounds);
    if (result == 0) result = ZRLayerCreateImage(mLayer);
    if (result == 0) result = ZRImageFill(ZRLayerGetImage(mLayer), 0);
    if (result != 0) return result;
  }
  return mNormalizeMask && ZRLayerGetLayerMask(mLayer) ? NormalizeLayerMask() : 0;
}

// Brings the mask to exactly the layer's bounds: a new image filled with the default colour, then
// the overlap copied over from the old one. Mask pixels outside the layer are dropped.
int32_t PSDLayerRec::NormalizeLayerMask() {
  __ZRMask* mask = mLayer ? ZRLayerGetLayerMask(mLayer) : nullptr;
  if (!mask) return 0;
  const ZRRect maskBounds = ZRMaskGetBounds(mask);
  const ZRRect layerBounds = ZRLayerGetBounds(mLayer);
  // Equal bounds make a second call do nothing. This matters because ReadChannel may normalize
  // right after reading the mask and ReadPixels asks for it again at its end.
  if (ZRRectEqual(maskBounds, layerBounds)) return 0;
  __ZRImage* old = ZRMaskGetImage(mask);
  // This reference keeps the old image alive once the mask lets go of it; it is released at the
  // end on success and on failure.
  if (old) ZRImageRetain(old);
  // The old image leaves the mask before the bounds change, so it keeps its pixels.
  ZRMaskSetImage(mask, nullptr);
  int32_t result = ZRMaskSetBounds(mask, layerBounds);
  if (result == 0) result = ZRMaskCreateImage(mask);
  // Outside the old mask the mask's default colour applies, not full reveal.
  if (result == 0) result = ZRImageFill(ZRMaskGetImage(mask), ZRMaskGetDefaultColor(mask));
  const ZRRect common = Intersect(maskBounds, layerBounds);
  if (result == 0 && old && !ZRRectEmpty(common)) {
    const ZRRect from = ZRImageGetBounds(old);
    const ZRRect to = ZRImageGetBounds(ZRMaskGetImage(mask));
    // Both rectangles name the same document area, each in its own image's coordinates. With the
    // mask at {20, 20, 50, 50}, the layer at {0, 0, 40, 40} and image bounds starting at 0, the
    // overlap is 20 x 20 and is copied from (0, 0) to (20, 20).
    const ZRRect source{from.x + common.x - maskBounds.x, from.y + common.y - maskBounds.y, common.width, common.height};
    const ZRRect target{to.x + common.x - layerBounds.x, to.y + common.y - layerBounds.y, common.width, common.height};
    result = ZRImageBlit(old, source, ZRMaskGetImage(mask), target, kZRBlitModeNearest);
  }
  if (old) ZRImageRelease(old);
  return result;
}

// The smart pixels take their size, depth, planes and colour space from the layer's image, so
// ReadPixels must have made that image first. Without a layer or an image nothing is read and the
// result is 0.
int32_t PSDLayerRec::ReadSmartItemsPixels(__ZRStream* stream, __ZRProgress* progress, uint64_t limit) {
  __ZRImage* layerImage = mLayer ? ZRLayerGetImage(mLayer) : nullptr;
  if (!layerImage) return 0;
  __ZRLayerSmartInfo* info = ZRLayerSmartInfoCreate();
  if (!info) return kZRAllocationErr;
  PSDImage reader;
  reader.Init(stream, psd::kCompressionRaw, mVersion, mPromote, progress);
  __ZRImage* image = nullptr;
  const int32_t result = reader.Read(ZRImageGetBounds(layerImage), ZRImageGetDepth(layerImage),
                                     ZRImageGetNumPlanes(layerImage), ZRImageGetColorSpaceType(layerImage), limit, image);
  if (result == 0) {
    // The info is filled and attached to the layer only after a complete read; on failure the
    // layer's smart info stays as it was.
    ZRLayerSmartInfoSetImage(info, image);
    ZRLayerSmartInfoSetState(info, 1);
    if (mSmartItems) ZRLayerSmartInfoAddItems(info, mSmartItems);
    ZRLayerSetSmartInfo(mLayer, info);
  }
  // Both references held here are dropped on either outcome, and a failed read may have left no
  // image.
  if (image) ZRImageRelease(image);
  ZRLayerSmartInfoRelease(info);
  return result;
}

int32_t PSDLayerRec::WriteSmartItemsPixels(__ZRStream* stream, __ZRProgress* progress) {
  if (!mWriteSmartImage) return 0;
  PSDImage writer;
  writer.Init(stream, mCompression, mVersion, mPromote, progress);
  return writer.Write(mWriteSmartImage);
}

// Both parts are needed: the id links the block to its record, and the image is what the block
// would hold.
bool PSDLayerRec::HasSmartPixels() const { return mUniqueID && mWriteSmartImage; }
