/*
 * Parses the front of a file in storage order: signature, packed header size, tags block, and then
 * the image, which starts where the tags end. The tags are kept in tag readers and decoded later
 * on request, except for the build number, which the image reader needs at once. Segment queries
 * answer 0 until the image reader has accepted its part too.
 */
#include "KWAVFileReader.h"

#include "KWAVHeaderTags.h"
#include "KWAVPackedNumber.h"
#include "KWAVResults.h"
#include "KWAVSignature.h"

#include <ResizeEngine/DataBuffer.h>


void KWAVFileReader::Reset() {
  KWAVComponentReader::Reset();
  mBuildNumber = 0;
  mHeaderSize = 0;
  mColorTables.Clear();
  mCurve.Clear();
  mUserData.Clear();
}

uint32_t KWAVFileReader::SetBuffer(DataBuffer* buffer, uint32_t offset) {
  Begin(buffer, offset);
  uint32_t r = ReadKWAVSignature(*mBuffer);
  if (r != 0) return r;
  uint32_t size = 0;
  // Without the whole header size the file is simply not complete yet.
  if (KWAVPackedNumber::Read(*mBuffer, size) != 0) return 0;
  // Stored before the tags are parsed, so the size is known even if the tags turn out to be cut
  // short.
  mHeaderSize = size;
  r = ReadHeaderTags();
  if (r != 0) return r;
  // Has to follow the tags, because mBuildNumber is taken from one of them, and precede the
  // image's own parsing.
  mImageReader.SetBuildNumber(mBuildNumber);
  r = mImageReader.SetBuffer(mBuffer, mBuffer->mPosition);
  mHeaderComplete = r == 0;
  return r;
}

uint32_t KWAVFileReader::ProcessHeaderTag(uint8_t id, uint32_t length, DataBuffer& buffer) {
  // The packed bit is masked for the choice only; SetTag receives the id with the bit still in it.
  switch (id & ~kTagPackedBit) {
    case kTagColormap: return mColorTables.SetTag(id, length, &buffer);
    case kTagCurve: return mCurve.SetTag(id, length, &buffer);
    case kTagUserData: return mUserData.SetTag(id, length, &buffer);
    case kTagBuildNumber: {
      KWAVHeaderTagReader tag;
      uint32_t r = tag.SetTag(id, length, &buffer);
      DataBuffer* content = nullptr;
      uint32_t at = 0, build = 0;
      if (r == 0) r = tag.Extract(content, at);
      if (r == 0) r = KWAVPackedNumber::Read(*content, build);
      if (r != 0) return r;
      mBuildNumber = uint16_t(build);
      return 0;
    }
    default: return kKWAVDataError;
  }
}

uint32_t KWAVFileReader::TotalSize() {
  const uint32_t image = mImageReader.TotalSize();
  if (image == 0) return 0;
  // Added in 64 bits and capped: an image of 0xFFFFFFF0 with a header of 0x20 gives 0xFFFFFFFF
  // instead of wrapping to 0x10.
  const uint64_t total = uint64_t(image) + mHeaderSize;
  return total > 0xFFFFFFFFu ? 0xFFFFFFFFu : uint32_t(total);
}

uint32_t KWAVFileReader::GetNumSegments() { return mHeaderComplete ? mImageReader.GetNumSegments() : 0; }

uint32_t KWAVFileReader::GetSegmentSize(uint16_t segment) {
  if (!mHeaderComplete) return 0;
  return segment == 0 ? mHeaderSize : mImageReader.GetSegmentSize(segment);
}

uint32_t KWAVFileReader::ActualSize() const { return mBuffer ? mBuffer->mLength : 0; }
