/*
 * Holds the parsing steps that the readers of all levels share. Begin binds a reader to its place
 * in the stream and clears what it knew of an earlier one; the header steps then read on from the
 * buffer's current position, so they must run in the order of the stored fields. Their first
 * non-zero result ends the step and goes back to the caller.
 */
#include "KWAVComponentReader.h"

#include "KWAVPackedNumber.h"
#include "KWAVResults.h"

#include <ResizeEngine/DataBuffer.h>

#include <new>

KWAVComponentReader::~KWAVComponentReader() = default;

void KWAVComponentReader::Begin(DataBuffer* buffer, uint32_t offset) {
  mBuffer = buffer;
  mOffset = offset;
  mHeaderComplete = false;
  Reset();
  mBuffer->mPosition = offset < mBuffer->mLength ? offset : mBuffer->mLength;
}

// Drops the cache and with it any extracted stream; -1 means that no sub-component is selected.
void KWAVComponentReader::Reset() {
  mCurrentSubComponent = -1;
  mNumSubComponents = 0;
  mSubCache.reset();
}

uint32_t KWAVComponentReader::SetNumSubComponents(uint32_t count) {
  mNumSubComponents = count;
  mCurrentSubComponent = -1;
  mSubCache.reset(new (std::nothrow) KWAVComponentCache(count));
  return mSubCache ? 0 : uint32_t(kKWAVAllocationFailed);
}

uint32_t KWAVComponentReader::ReadHeaderTags() {
  uint32_t count = 0;
  uint32_t r = KWAVPackedNumber::Read(*mBuffer, count);
  if (r != 0) return r;
  // Every tag takes at least two bytes, so the loop ends with the input.
  for (uint32_t i = 0; i < count; ++i) {
    uint8_t id = 0;
    uint32_t length = 0;
    if ((r = KWAVPackedNumber::ReadByte(*mBuffer, id)) != 0) return r;
    if ((r = KWAVPackedNumber::Read(*mBuffer, length)) != 0) return r;
    const uint32_t start = mBuffer->mPosition;
    // A proxy keeps the tags in place of this reader, while the walk through the block stays here.
    KWAVComponentReader* keeper = mHeaderTagProxy ? mHeaderTagProxy : this;
    if ((r = keeper->ProcessHeaderTag(id, length, *mBuffer)) != 0) return r;
    // The stored length decides where the next tag starts, however much the handler read: content
    // at 40 with length 10 leads to 50. In 32 bits, a length of 0xFFFFFFF0 would wrap back to 24.
    const uint64_t next = uint64_t(start) + length;
    mBuffer->mPosition = next < mBuffer->mLength ? uint32_t(next) : mBuffer->mLength;
  }
  return 0;
}

uint32_t KWAVComponentReader::ReadColorSpace(KWAVColorSpace& colorSpace) {
  uint8_t code = 0, labels = 0;
  uint32_t r = KWAVPackedNumber::ReadByte(*mBuffer, code);
  if (r == 0) r = KWAVPackedNumber::ReadByte(*mBuffer, labels);
  if (r != 0) return r;
  // Checked before the count is used, as lengths has room for kMaxImageComponents entries.
  if (code >= kNumColorSpaceCodes || labels > kMaxImageComponents) return kKWAVDataError;
  uint32_t lengths[kMaxImageComponents] = {};
  uint64_t total = 0;
  for (unsigned i = 0; i < labels; ++i) {
    if ((r = KWAVPackedNumber::Read(*mBuffer, lengths[i])) != 0) return r;
    total += lengths[i];
  }
  if (total > mBuffer->Remaining()) return kKWAVNotEnoughData;
  // Built in a local object so that colorSpace stays unchanged when the labels cannot be read.
  KWAVColorSpace read(code, labels);
  if ((r = read.SetGenericLabels(lengths, mBuffer)) != 0) return r;
  colorSpace = read;
  // The assignment only refers to the labels: hand over the owned copy.
  colorSpace.ownsLabels = read.ownsLabels;
  // Keeps read, which is destroyed on return, from releasing the buffer that colorSpace now owns.
  read.ownsLabels = false;
  return 0;
}
