#include "KWAVPanelReader.h"

#include "KWAVFormatLimits.h"
#include "KWAVPackedNumber.h"
#include "KWAVResults.h"

#include <algorithm>

uint32_t KWAVPanelReader::ReadSizes(bool withPadding) {
  uint32_t w = 0, h = 0, dw = 0, dh = 0, r = 0;
  if ((r = KWAVPackedNumber::Read(*mBuffer, w)) != 0 || (r = KWAVPackedNumber::Read(*mBuffer, h)) != 0) return r;
  if (withPadding &&
      ((r = KWAVPackedNumber::Read(*mBuffer, dw)) != 0 || (r = KWAVPackedNumber::Read(*mBuffer, dh)) != 0))
    return r;
  if (w > kMaxPanelSide || h > kMaxPanelSide || dw > kMaxPanelSide || dh > kMaxPanelSide) return kKWAVDataError;
  mWidth = w;
  mHeight = h;
  mPaddedWidth = w + dw;
  mPaddedHeight = h + dh;
  return 0;
}

uint32_t KWAVPanelReader::SetBuffer(DataBuffer* buffer, uint32_t offset) {
  if (mOwnBuffer) {
    // Keep a private copy of the panel's stream: the caller's buffer is reused.
    const uint32_t bytes = buffer->mLength > offset ? buffer->mLength - offset : 0;
    if (mOwnData.Capacity() < bytes || !mOwnData.mBytes) {
      if (mOwnData.Allocate(bytes ? bytes : 1) != 0) return kKWAVAllocationFailed;
    }
    mOwnData.Empty();
    buffer->mPosition = std::min(offset, buffer->mLength);
    uint32_t count = bytes;
    const uint32_t r = mOwnData.Copy(*buffer, count);
    if (r != 0) return r;
    buffer = &mOwnData;
    offset = 0;
  }
  Begin(buffer, offset);
  mStandalone = false;
  uint8_t marker = 0;
  uint32_t r = KWAVPackedNumber::ReadByte(*mBuffer, marker);
  if (r != 0) return r;
  uint32_t kind = 0;
  if (marker == 'p' || marker == 'q') {
    // These panels take their colour space from a frame header, which an only panel's
    // frame does not have.
    if (mOnlyPanel) return kKWAVDataError;
    if (marker == 'p') {
      if ((r = ReadSizes(true)) != 0) return r;
    } else {
      if (mDefaultWidth == 0) return kKWAVDataError;  // no default size to stand for
      mWidth = mPaddedWidth = mDefaultWidth;
      mHeight = mPaddedHeight = mDefaultHeight;
    }
    if ((r = KWAVPackedNumber::ReadAtMost(*mBuffer, 0xFFFF, kind)) != 0) return r;
    mPanelKind = uint16_t(kind);
    mNumScreens = mColorSpace.NumScreens();
  } else if (marker == 'P') {
    if ((r = ReadColorSpace(mColorSpace)) != 0) return r;
    uint32_t index = 0;
    if ((r = KWAVPackedNumber::Read(*mBuffer, index)) != 0) return r;
    mColorTableIndex = index == 0 ? kNoColorTableIndex : index - 1;
    if ((r = ReadSizes(true)) != 0) return r;
    if ((r = KWAVPackedNumber::ReadAtMost(*mBuffer, 0xFFFF, kind)) != 0) return r;
    mPanelKind = uint16_t(kind);
    mNumScreens = mColorSpace.NumScreens();
  } else {
    // The standalone screen of a panel without a header of its own.
    if (!mHeaderTagProxy) return kKWAVDataError;
    if ((r = SetNumSubComponents(1)) != 0) return r;
    mSubCache->SetBuffer(mBuffer, offset);
    mScreen.SetHeaderTagProxy(mHeaderTagProxy);
    mScreen.mOnly = true;
    if ((r = SetSubComponent(0, false)) != 0) return r;
    if (!mScreen.HeaderComplete()) return kKWAVNotEnoughData;
    mColorSpace = mScreen.mColorSpace;
    if ((r = mColorSpace.CloneGenericLabels()) != 0) return r;
    mColorTableIndex = mScreen.mColorTableIndex;
    mWidth = mScreen.mWidth;
    mHeight = mScreen.mHeight;
    mPaddedWidth = mScreen.mPaddedWidth;
    mPaddedHeight = mScreen.mPaddedHeight;
    mPanelKind = mScreen.mPanelKind;
    mNumScreens = 1;
    mStandalone = true;
    mHeaderComplete = true;
    return 0;
  }
  if (mNumScreens == 0 || mNumScreens > kMaxImageComponents) return kKWAVDataError;
  if ((r = SetNumSubComponents(mNumScreens)) != 0) return r;
  if ((r = mSubCache->ReadInterleaveInfo(*mBuffer)) != 0) return r;
  if (marker == 'P' && (r = ReadHeaderTags()) != 0) return r;
  mSubCache->SetBuffer(mBuffer, mBuffer->mPosition);
  mHeaderComplete = true;
  return 0;
}

uint32_t KWAVPanelReader::ProcessHeaderTag(uint8_t id, uint32_t length, DataBuffer& buffer) {
  return mHeaderTagProxy ? mHeaderTagProxy->ProcessHeaderTag(id, length, buffer) : uint32_t(kKWAVDataError);
}

uint32_t KWAVPanelReader::SetSubComponent(uint32_t n, bool headerOnly) {
  if (headerOnly || !mSubCache || n >= mNumSubComponents) return kKWAVDataError;
  if (int32_t(n) == mCurrentSubComponent) return 0;
  DataBuffer* stream = nullptr;
  uint32_t offset = 0;
  uint32_t r = mSubCache->GetComponentBuffer(n, stream, offset, 0);
  if (r == 0) r = mScreen.SetBuffer(stream, offset);
  mCurrentSubComponent = r == 0 ? int32_t(n) : -1;
  return r;
}

uint32_t KWAVPanelReader::TotalSize() {
  if (!mHeaderComplete || !mSubCache) return 0;
  if (mStandalone) return mScreen.HeaderComplete() ? mScreen.mDataSize : 0;
  if (mNumSubComponents >= 2) return mSubCache->TotalSize(true);
  return mSubCache->SingleSize();
}

uint32_t KWAVPanelReader::GetNumSegments() {
  if (!mHeaderComplete || !mSubCache) return 0;
  if (mNumSubComponents < 2) return 1;
  return mSubCache->NumSegments();
}

uint32_t KWAVPanelReader::GetSegmentSize(uint16_t segment) {
  if (!mHeaderComplete || !mSubCache) return 0;
  if (mNumSubComponents < 2) return segment == 0 ? TotalSize() : 0;
  return mSubCache->SegmentSize(segment);
}

uint32_t KWAVPanelReader::PresentBytes() const {
  if (!mBuffer) return 0;
  return mBuffer->mLength > mOffset ? mBuffer->mLength - mOffset : 0;
}

void KWAVPanelReader::ScreenSizes(uint32_t* sizes, int64_t limit) {
  if (!mHeaderComplete || !mSubCache) {
    for (uint32_t i = 0; i < mNumScreens; ++i) sizes[i] = 0;
    return;
  }
  if (mStandalone) {
    sizes[0] = mScreen.PresentDataBytes();
    return;
  }
  // A limit counts from the panel's start.
  mSubCache->GetComponentSizes(sizes, limit >= 0 ? int64_t(mOffset) + limit : -1);
}

uint32_t KWAVPanelReader::GetScreen(uint32_t screen, DataBuffer& target) {
  if (!mHeaderComplete || screen >= mNumScreens) return kKWAVDataError;
  if (mStandalone) return mScreen.CopyData(target);
  return mSubCache->CopyComponent(screen, target);
}

uint32_t KWAVPanelReader::GetScreens(DataBuffer** targets) {
  if (!mHeaderComplete) return kKWAVDataError;
  if (mStandalone) return mScreen.CopyData(*targets[0]);
  if (mNumScreens == 1) return mSubCache->CopyComponent(0, *targets[0]);
  return mSubCache->CopyComponents(targets);
}
