/*
 * Writes tags as id, length and content. Header tags are deflated on trial and go out in the
 * shorter form; user data entries are written as they are, with a four-byte id.
 */
#include "KWAVHeaderTagWriter.h"

#include "KWAVHeaderTags.h"
#include "KWAVPackedNumber.h"

#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/ZLibDataPacker.h>

uint32_t KWAVHeaderTagWriter::Write(DataBuffer& target) {
  DynamicDataBuffer deflated;
  const uint32_t raw = ContentLength();
  if (mContent) {
    mContent->Rewind();
    ZLibDataPacker packer;
    const uint32_t r = packer.Pack(*mContent, deflated);
    if (r != 0) return r;
  }
  const uint32_t d = deflated.mLength;
  const uint32_t p = KWAVPackedNumber::Length(raw);
  uint32_t r = 0;
  DataBuffer* body = nullptr;
  // The packed form also carries the raw size, so that number counts against it: with raw 300, p 2
  // and d 180, the length written is 182. A tie, or empty content, takes the plain form.
  if (uint64_t(p) + d < raw) {
    if ((r = KWAVPackedNumber::WriteByte(target, uint8_t(mId | kTagPackedBit))) != 0 ||
        (r = KWAVPackedNumber::Write(target, p + d)) != 0 || (r = KWAVPackedNumber::Write(target, raw)) != 0)
      return r;
    body = &deflated;
  } else {
    if ((r = KWAVPackedNumber::WriteByte(target, mId)) != 0 || (r = KWAVPackedNumber::Write(target, raw)) != 0)
      return r;
    body = mContent.get();
  }
  if (!body || body->mLength == 0) return target.mStatus;
  body->Rewind();
  uint32_t count = body->mLength;
  r = target.Copy(*body, count);
  return r != 0 ? r : target.mStatus;
}

uint32_t KWAVUserDataTagWriter::Write(DataBuffer& target) {
  const uint32_t length = mContent ? mContent->mLength : 0;
  uint32_t r = KWAVPackedNumber::WriteUInt32LE(target, mId);
  if (r == 0) r = KWAVPackedNumber::Write(target, length);
  if (r != 0 || length == 0) return r;
  mContent->Rewind();
  // Copy takes the count by reference, so it gets a variable of its own.
  uint32_t count = length;
  r = target.Copy(*mContent, count);
  return r != 0 ? r : target.mStatus;
}
