#include "KWAVScreenReader.h"

#include "KWAVFormatLimits.h"
#include "KWAVPackedNumber.h"
#include "KWAVResults.h"

#include <ResizeEngine/DataBuffer.h>

#include <algorithm>

uint32_t KWAVScreenReader::SetBuffer(DataBuffer* buffer, uint32_t offset) {
  Begin(buffer, offset);
  mDataOffset = offset;
  if (!mOnly) return 0;  // a plain coded plane: no header
  uint8_t marker = 0, code = 0;
  uint32_t r = KWAVPackedNumber::ReadByte(*mBuffer, marker);
  if (r != 0) return r;
  if (marker != 'S') return kKWAVDataError;
  if ((r = KWAVPackedNumber::ReadByte(*mBuffer, code)) != 0) return r;
  if (code >= kNumColorSpaceCodes) return kKWAVDataError;
  KWAVColorSpace colorSpace(code, uint8_t(code == 0 ? 1 : 0));
  if (code == 0) {
    uint32_t length = 0;
    if ((r = KWAVPackedNumber::Read(*mBuffer, length)) != 0) return r;
    if (length > mBuffer->Remaining()) return kKWAVNotEnoughData;
    if ((r = colorSpace.SetGenericLabels(&length, mBuffer)) != 0) return r;
  }
  uint32_t index = 0, width = 0, height = 0, dw = 0, dh = 0, kind = 0, size = 0;
  if ((r = KWAVPackedNumber::Read(*mBuffer, index)) != 0 || (r = KWAVPackedNumber::Read(*mBuffer, width)) != 0 ||
      (r = KWAVPackedNumber::Read(*mBuffer, height)) != 0 || (r = KWAVPackedNumber::Read(*mBuffer, dw)) != 0 ||
      (r = KWAVPackedNumber::Read(*mBuffer, dh)) != 0 || (r = KWAVPackedNumber::ReadAtMost(*mBuffer, 0xFFFF, kind)) != 0 ||
      (r = KWAVPackedNumber::Read(*mBuffer, size)) != 0)
    return r;
  if (width > kMaxPanelSide || height > kMaxPanelSide || dw > kMaxPanelSide || dh > kMaxPanelSide)
    return kKWAVDataError;
  if ((r = ReadHeaderTags()) != 0) return r;
  mColorSpace = colorSpace;
  mColorSpace.ownsLabels = colorSpace.ownsLabels;
  colorSpace.ownsLabels = false;
  mColorTableIndex = index == 0 ? kNoColorTableIndex : index - 1;
  mWidth = width;
  mHeight = height;
  mPaddedWidth = width + dw;
  mPaddedHeight = height + dh;
  mPanelKind = uint16_t(kind);
  mDataSize = size;
  if ((r = SetNumSubComponents(1)) != 0) return r;
  mDataOffset = mBuffer->mPosition;
  mSubCache->SetBuffer(mBuffer, mDataOffset);
  mHeaderComplete = true;
  return 0;
}

uint32_t KWAVScreenReader::ProcessHeaderTag(uint8_t id, uint32_t length, DataBuffer& buffer) {
  return mHeaderTagProxy ? mHeaderTagProxy->ProcessHeaderTag(id, length, buffer) : uint32_t(kKWAVDataError);
}

uint32_t KWAVScreenReader::PresentDataBytes() const {
  if (!mBuffer) return 0;
  const uint32_t present = mBuffer->mLength > mDataOffset ? mBuffer->mLength - mDataOffset : 0;
  return mOnly ? std::min(present, mDataSize) : present;
}

uint32_t KWAVScreenReader::CopyData(DataBuffer& target) {
  target.Empty();
  if (!mBuffer) return kKWAVDataError;
  mBuffer->mPosition = std::min(mDataOffset, mBuffer->mLength);
  uint32_t count = PresentDataBytes();
  return target.Copy(*mBuffer, count);
}
