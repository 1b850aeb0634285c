#include "KWAVImageReader.h"

#include "KWAVPackedNumber.h"
#include "KWAVResults.h"

#include <ResizeEngine/DataBuffer.h>

#include <new>

void KWAVImageReader::Reset() {
  KWAVComponentReader::Reset();
  mFrameValues.clear();
  mImage = KWAVImage();
}

uint32_t KWAVImageReader::SetBuffer(DataBuffer* buffer, uint32_t offset) {
  Begin(buffer, offset);
  uint8_t marker = 0;
  uint32_t r = KWAVPackedNumber::ReadByte(*mBuffer, marker);
  if (r != 0) return r;
  if (marker == 'I') {
    uint32_t right = 0, bottom = 0, frames = 0;
    uint8_t multiFrame = 0;
    if ((r = KWAVPackedNumber::Read(*mBuffer, right)) != 0 || (r = KWAVPackedNumber::Read(*mBuffer, bottom)) != 0 ||
        (r = KWAVPackedNumber::Read(*mBuffer, frames)) != 0 || (r = KWAVPackedNumber::ReadByte(*mBuffer, multiFrame)) != 0)
      return r;
    uint32_t imageValue = 0;
    if (multiFrame) {
      if ((r = KWAVPackedNumber::Read(*mBuffer, imageValue)) != 0) return r;
      // One packed value per frame: a count the input cannot hold yet is not allocated for.
      if (frames > mBuffer->Remaining()) return kKWAVNotEnoughData;
      try {
        mFrameValues.assign(frames, 0);
      } catch (const std::bad_alloc&) {
        return kKWAVAllocationFailed;
      }
      for (auto& v : mFrameValues)
        if ((r = KWAVPackedNumber::Read(*mBuffer, v)) != 0) return r;
    }
    if ((r = SetNumSubComponents(frames)) != 0) return r;
    if ((r = mSubCache->ReadInterleaveInfo(*mBuffer)) != 0) return r;
    mSubCache->SetBuffer(mBuffer, mBuffer->mPosition);
    mImage.bounds = GRectangle(0, 0, int32_t(bottom), int32_t(right));
    mImage.frameCount = frames;
    mImage.multiFrame = int8_t(multiFrame ? 1 : 0);
    mImage.imageValue = multiFrame ? imageValue : 0;
  } else {
    if ((r = SetNumSubComponents(1)) != 0) return r;
    mSubCache->SetBuffer(mBuffer, offset);
    if ((r = SetSubComponent(0, false)) != 0) return r;
    if (!mFrameReader.HeaderComplete()) return kKWAVNotEnoughData;
    mImage.bounds = mFrameReader.Frame().bounds;
    mImage.frameCount = 1;
    mImage.multiFrame = 0;
    mImage.imageValue = 0;
  }
  mImage.buildNumber = mBuildNumber;
  mHeaderComplete = true;
  return 0;
}

uint32_t KWAVImageReader::ProcessHeaderTag(uint8_t, uint32_t, DataBuffer&) { return kKWAVDataError; }

uint32_t KWAVImageReader::SetSubComponent(uint32_t frame, bool headerOnly) {
  if (headerOnly || !mSubCache || frame >= mNumSubComponents) return kKWAVDataError;
  if (int32_t(frame) == mCurrentSubComponent) return 0;
  DataBuffer* stream = nullptr;
  uint32_t offset = 0;
  uint32_t r = mSubCache->GetComponentBuffer(frame, stream, offset, 0);
  if (r == 0) {
    mFrameReader.SetFrameValue(frame < mFrameValues.size() ? mFrameValues[frame] : 0);
    r = mFrameReader.SetBuffer(stream, offset);
  }
  mCurrentSubComponent = r == 0 ? int32_t(frame) : -1;
  return r;
}

uint32_t KWAVImageReader::TotalSize() {
  if (!mHeaderComplete || !mSubCache) return 0;
  if (mNumSubComponents >= 2) return mSubCache->TotalSize(false);
  if (SetSubComponent(0, false) != 0) return 0;
  return mFrameReader.TotalSize();
}

uint32_t KWAVImageReader::GetNumSegments() {
  if (!mSubCache) return 0;
  if (mNumSubComponents >= 2) return mSubCache->NumSegments();
  if (SetSubComponent(0, false) != 0) return 0;
  return mFrameReader.GetNumSegments();
}

uint32_t KWAVImageReader::GetSegmentSize(uint16_t segment) {
  if (!mHeaderComplete || !mSubCache) return 0;
  if (mNumSubComponents >= 2) return mSubCache->SegmentSize(segment);
  if (SetSubComponent(0, false) != 0) return 0;
  return mFrameReader.GetSegmentSize(segment);
}
