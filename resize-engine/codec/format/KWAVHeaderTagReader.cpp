/*
 * Records where a header tag's content lies and fetches it on demand. SetTag notes the position
 * and lengths without touching the content; Extract later checks the lengths, copies the stored
 * bytes out of the source, inflates them if needed and keeps the result for further queries.
 */
#include "KWAVHeaderTagReader.h"

#include "KWAVHeaderTags.h"
#include "KWAVPackedNumber.h"
#include "KWAVResults.h"

#include <ResizeEngine/ZLibDataPacker.h>

#include <new>

uint32_t KWAVHeaderTagReader::Clear() {
  mContent.reset();
  mId = 0;
  mStoredLength = mContentLength = mContentPosition = 0;
  mSource = nullptr;
  return 0;
}

// In a packed tag, length covers the unpacked-size number as well: with length 100 and a 2-byte
// number, 98 deflated bytes remain. If that number cannot be read, mSource stays null and Extract
// reports a data error.
uint32_t KWAVHeaderTagReader::SetTag(uint8_t id, uint32_t length, DataBuffer* source) {
  Clear();
  mId = id;
  mStoredLength = length;
  if (id & kTagPackedBit) {
    const uint32_t start = source->mPosition;
    uint32_t unpacked = 0;
    const uint32_t r = KWAVPackedNumber::Read(*source, unpacked);
    if (r != 0) return r;
    const uint32_t used = source->mPosition - start;
    mStoredLength = length > used ? length - used : 0;
    mContentLength = unpacked;
  } else {
    mContentLength = length;
  }
  mContentPosition = source->mPosition;
  mSource = source;
  return 0;
}

uint32_t KWAVHeaderTagReader::Extract(DataBuffer*& buffer, uint32_t& offset) {
  if (!mContent) {
    if (!mSource || mContentLength == 0) return kKWAVDataError;
    const bool packed = (mId & kTagPackedBit) != 0;
    // Both limits come before any allocation, so an announced size alone cannot claim memory. The
    // extra 64 leaves room for very short contents.
    if (mContentLength > kMaxTagContentLength ||
        (packed && uint64_t(mContentLength) > uint64_t(mStoredLength) * kMaxInflateRatio + 64))
      return kKWAVDataError;
    // The stored bytes are copied out first, so that nothing reads past the tag; nothing
    // is allocated for bytes that have not arrived.
    const uint32_t stored = packed ? mStoredLength : mContentLength;
    if (uint64_t(mContentPosition) + stored > mSource->mLength) return kKWAVNotEnoughData;
    auto raw = std::unique_ptr<StaticDataBuffer>(new (std::nothrow) StaticDataBuffer());
    if (!raw || raw->Allocate(stored) != 0) return kKWAVAllocationFailed;
    // This moves the source's position, so its other users must set their own before reading.
    mSource->mPosition = mContentPosition < mSource->mLength ? mContentPosition : mSource->mLength;
    uint32_t count = stored;
    raw->Copy(*mSource, count);
    if (count != stored) return kKWAVNotEnoughData;
    if (packed) {
      auto content = std::unique_ptr<StaticDataBuffer>(new (std::nothrow) StaticDataBuffer());
      if (!content || content->Allocate(mContentLength) != 0) return kKWAVAllocationFailed;
      raw->Rewind();
      ZLibDataPacker packer;
      const uint32_t r = packer.Unpack(*raw, *content);
      // More content than announced fills the buffer (2): damaged as well.
      if (r != 0) return r == kKWAVBufferFull ? uint32_t(kKWAVDataError) : r;
      // Less content than announced counts as damage too. mContent is set only after this check,
      // so a failed call can be repeated once more data has arrived.
      if (content->mLength != mContentLength) return kKWAVDataError;
      mContent = std::move(content);
    } else {
      mContent = std::move(raw);
    }
  }
  mContent->Rewind();
  buffer = mContent.get();
  offset = 0;
  return 0;
}
