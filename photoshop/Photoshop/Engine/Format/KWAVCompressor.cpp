/*
 * Encodes an image through a codec handle in a fixed order: Init, then the setters and user data,
 * StartCompress, Compress once for each filled band until the encoder asks for no more,
 * EndCompress, and FillBuffer to fetch the finished file. StartCompress learns the band sizes from
 * the encoder and sizes the shared band buffer by them. Failed codec calls are logged, and outside
 * the constructor and destructor their code is returned.
 */
#include "KWAVCompressor.h"

#include "KWAVColorFormats.h"
#include "VTCodes.h"

#include <PSEngine/VTUtils.h>
#include <ResizeEngine/MavrelErrors.h>

#include <climits>
#include <cstring>

namespace {

// Horizontal resolution sits at bytes 12 to 15 and vertical at 16 to 19, which ends the block at
// 20; the first twelve bytes stay zero.
constexpr int32_t kResolutionBlockSize = 20;

// 16.16 fixed point, least significant byte first.
void putFixedLittleEndian(char* at, double value) {
  const uint32_t fixed = static_cast<uint32_t>(VTUtils::double2fixed(value));
  // 72.0 becomes 0x00480000 and is stored as 00 00 48 00, whatever the machine's byte order.
  for (int i = 0; i < 4; ++i) at[i] = static_cast<char>((fixed >> (8 * i)) & 0xFF);
}

}  // namespace

KWAVCompressor::KWAVCompressor() {
  const int32_t result = STOpenCompressor(&mCodec);
  if (result != 0) {
    // A zero handle marks the object as not open: Init and StartCompress then return kVTParamErr.
    mCodec = 0;
    ENGINE_LOG_ERROR(result);
  }
}

KWAVCompressor::~KWAVCompressor() {
  if (mCodec == 0) return;
  mResolution.dealloc();
  const int32_t result = STCloseCompressor(mCodec);
  if (result != 0) ENGINE_LOG_ERROR(result);
  mCodec = 0;
}

int32_t KWAVCompressor::Init() {
  if (mCodec == 0) return kVTParamErr;
  int32_t result = mResolution.alloc(kResolutionBlockSize);
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  if (*mResolution.handle()) std::memset(*mResolution.handle(), 0, kResolutionBlockSize);
  mFileInfo = STSetFileInfoStruct{};
  mFileInfo.StructSize = sizeof mFileInfo;
  if ((result = STSetFileInfo(mCodec, &mFileInfo)) != 0) ENGINE_LOG_ERROR(result);
  return result;
}

// Does nothing until Init has made the block, and must come before StartCompress, which hands the
// block to the codec.
void KWAVCompressor::SetHResolution(double pixelsPerInch) {
  if (mResolution.handle() && *mResolution.handle()) putFixedLittleEndian(*mResolution.handle() + 12, pixelsPerInch);
}

void KWAVCompressor::SetVResolution(double pixelsPerInch) {
  if (mResolution.handle() && *mResolution.handle()) putFixedLittleEndian(*mResolution.handle() + 16, pixelsPerInch);
}

void KWAVCompressor::SetInputDimensions(int32_t left, int32_t top, int32_t width, int32_t height) {
  mLeft = left;
  mTop = top;
  mWidth = width;
  mHeight = height;
}

int32_t KWAVCompressor::SetUserData(uint32_t id, uint32_t length, char** handle) {
  int32_t result = VTHandle::lock(handle, false);
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  STSetUserDataStruct record{};
  record.StructSize = sizeof record;
  record.Frame = 0xFFFFFFFFu;
  record.ID = id;
  record.Length = length;
  record.Bytes = *handle;
  result = STSetUserData(mCodec, &record);
  // Unlocked before the result is looked at, so a codec failure does not leave the handle locked.
  VTHandle::unlock(handle);
  if (result != 0) ENGINE_LOG_ERROR(result);
  return result;
}

int32_t KWAVCompressor::GetBytesPerSample() const { return KWAVColorFormats::GetBytesPerSample(mColorFormat); }

int32_t KWAVCompressor::GetSamplesPerPixel() const { return KWAVColorFormats::GetSamplesPerPixel(mColorFormat); }

int32_t KWAVCompressor::StartCompress() {
  if (mCodec == 0) return kVTParamErr;
  int32_t result = SetUserData(kVTResolutionID, kResolutionBlockSize, mResolution.handle());
  if (result != 0) return result;
  mStart = STStartCompressStruct{};
  mStart.StructSize = sizeof mStart;
  mStart.CodingMode = static_cast<uint32_t>(mCompression);
  mStart.BandByBand = 1;
  mStart.Fixed = 16;
  if ((result = STStartCompress(mCodec, &mStart)) != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  if (mWidth <= 0 || mHeight <= 0 || mLeft < 0 || mTop < 0) {
    ENGINE_LOG_ERROR(kVTParamErr);
    return kVTParamErr;
  }
  mFrame = STSetFrameInfoStruct{};
  mFrame.StructSize = sizeof mFrame;
  mFrame.Frame = STRectangle{mLeft, mTop, static_cast<uint32_t>(mWidth), static_cast<uint32_t>(mHeight)};
  mFrame.Region = mFrame.Frame;
  // Colour code 19, three 16-bit samples, is sent as 0x2113.
  mFrame.PixelFormat = 0x2100u + static_cast<uint32_t>(mColorFormat);
  // This call also fills in the largest and first band sizes, so it has to come before the buffer
  // is allocated.
  if ((result = STSetFrameInfo(mCodec, &mFrame)) != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  const int32_t samples = GetSamplesPerPixel();
  const int32_t bytes = GetBytesPerSample();
  // A code without an entry gives -1 for both values; code 12 has an entry but -1 samples, and is
  // refused here too.
  if (samples <= 0 || bytes <= 0) {
    ENGINE_LOG_ERROR(kVTUnsupportedColorFormat);
    return kVTUnsupportedColorFormat;
  }
  const int64_t pixelBytes = int64_t(samples) * bytes;
  // The band sizes come from the encoder; their product must fit a host buffer.
  const int64_t bufferBytes = int64_t(mFrame.MaxBandWidth) * int64_t(mFrame.MaxBandHeight) * pixelBytes;
  // With code 19 a pixel takes 6 bytes: a largest band of 1000 by 64 needs 384000 bytes, and a
  // first band 1000 wide has rows 6000 bytes apart.
  if ((result = mBand.Allocate(bufferBytes, pixelBytes * mFrame.FirstBand.width)) != 0) return result;
  mCompress = STCompressStruct{};
  mCompress.StructSize = sizeof mCompress;
  // Filled once for all bands: the record holds addresses inside mBand, where NextBand updates the
  // pitch.
  mCompress.Planes = mBand.Planes();
  mCompress.RowBytes = mBand.RowBytes();
  mCompress.StepMode = 0;
  return 0;
}

int32_t KWAVCompressor::Compress() {
  const int32_t result = STCompress(mCodec, &mCompress);
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  // Width 0 means no further band is wanted, so the pitch is left alone; otherwise it is set here,
  // before the caller fills the buffer for the next call.
  if (mCompress.NextBand.width == 0) return 0;
  return mBand.NextBand(int64_t(GetSamplesPerPixel()) * GetBytesPerSample() * mCompress.NextBand.width,
                        mCompress.NextBand.height);
}

int32_t KWAVCompressor::EndCompress() {
  mEnd = STEndCompressStruct{};
  mEnd.StructSize = sizeof mEnd;
  const int32_t result = STEndCompress(mCodec, &mEnd);
  if (result != 0) ENGINE_LOG_ERROR(result);
  return result;
}

int32_t KWAVCompressor::GetOutputBuffer(STGetOutputBufferStruct& record) {
  record.StructSize = sizeof record;
  const int32_t result = STGetOutputBuffer(mCodec, &record);
  if (result != 0) ENGINE_LOG_ERROR(result);
  return result;
}

int32_t KWAVCompressor::FillBuffer(uint32_t count, uint8_t* buffer) {
  // An empty request succeeds without reaching the codec, so buffer may be null then.
  if (count == 0) return 0;
  STGetOutputBufferStruct record{};
  record.Wanted = count;
  record.Destination = buffer;
  return GetOutputBuffer(record);
}
