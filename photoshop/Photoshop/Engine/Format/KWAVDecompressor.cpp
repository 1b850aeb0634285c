/*
 * Decodes a mapped file through a codec handle: Init maps it, reads the frame and copies out the
 * user-data blocks, StartDecompress fixes the output settings and allocates the band buffer, and
 * repeated Decompress calls fill that buffer with one band after another. The caller must take a
 * band's pixels before the next call, since the bands share the memory. A count kept across all
 * live objects decides when the engine's vector switch is saved and put back.
 */
#include "KWAVDecompressor.h"

#include "KWAVColorFormats.h"
#include "VTCodes.h"

#include <ResizeEngine/KWAVControlCenter.h>
#include <ResizeEngine/MavrelErrors.h>

#include <climits>

namespace {

// Live decompressors, and the vector switch as it was before the first of them.
int sLiveDecompressors = 0;
uint8_t sVectorSwitchBefore = 1;

// Only the first live decompressor saves the switch; a second would save the 0 the first had set.
// With the switch at 1 and two decompressors, the first saves 1 and sets 0, and 1 comes back when
// the last one closes.
void vectorUnitOff() {
  if (sLiveDecompressors++ > 0) return;
  KWAVControlCenter::updateSharedCenter([](KWAVControlCenter& settings) {
    sVectorSwitchBefore = settings.UseVectorUnit;
    settings.UseVectorUnit = 0;
  });
}

void vectorUnitRestored() {
  if (--sLiveDecompressors > 0) return;
  const uint8_t before = sVectorSwitchBefore;
  KWAVControlCenter::updateSharedCenter([before](KWAVControlCenter& settings) { settings.UseVectorUnit = before; });
}

// The channel order table covers the 16 extra channels the plug-in names by default.
constexpr uint32_t kDefaultChannelOrder = 16;

}  // namespace

bool KWAVDecompressor::VectorUnitAllowed() { return KWAVControlCenter::sharedCenter().UseVectorUnit != 0; }

KWAVDecompressor::KWAVDecompressor() {
  const int32_t result = STOpenDecompressor(&mCodec);
  if (result != 0) {
    mCodec = 0;
    ENGINE_LOG_ERROR(result);
    // Leaves before vectorUnitOff; the destructor skips vectorUnitRestored for a zero handle, so
    // the count stays balanced.
    return;
  }
  vectorUnitOff();
}

KWAVDecompressor::~KWAVDecompressor() {
  if (mCodec != 0) {
    if (mStarted) STEndDecompress(mCodec);
    const int32_t result = STCloseDecompressor(mCodec);
    if (result != 0) ENGINE_LOG_ERROR(result);
    mCodec = 0;
    mUserData.clear();
    vectorUnitRestored();
  }
  mBand.Release();
  // The codec was given the mapping's address in Init, so the file is let go only after the codec
  // is closed.
  mFile.release();
}

int32_t KWAVDecompressor::Init(const SPPlatformFileLocationW* file) {
  if (mCodec == 0) return kVTParamErr;
  int32_t result = mFile.attach(file);
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  mInput = STSetInputBufferStruct{};
  mInput.StructSize = sizeof mInput;
  mInput.Length = static_cast<uint32_t>(mFile.length());
  mInput.Bytes = mFile.data();
  if ((result = STSetInputBuffer(mCodec, &mInput)) != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  // The mapping holds the whole file: a codec that finds less than a whole file has been
  // given a truncated one, which would open as a blurred image without a word.
  if (mInput.InputState != 3) {
    ENGINE_LOG_ERROR(kVTUnsupportedColorFormat);
    return kVTUnsupportedColorFormat;
  }
  mFileInfo = STGetFileInfoStruct{};
  mFileInfo.StructSize = sizeof mFileInfo;
  mFrameInfo = STGetFrameInfoStruct{};
  mFrameInfo.StructSize = sizeof mFrameInfo;
  if ((result = STGetFileInfo(mCodec, &mFileInfo)) != 0 || (result = STGetFrameInfo(mCodec, &mFrameInfo)) != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  mWidth = mFrameInfo.Bounds.width;
  mHeight = mFrameInfo.Bounds.height;
  mUserData.clear();
  for (uint32_t i = 0; i < mFileInfo.NumUserData; ++i) {
    auto block = std::make_unique<UserData>();
    if ((result = block->Load(mCodec, static_cast<int32_t>(i))) != 0) return result;
    mUserData.push_back(std::move(block));
  }
  return 0;
}

void KWAVDecompressor::SetStartDecompressParams(const STStartDecompressStruct* start) {
  if (!start) return;
  // Copies the record but not the array GenericIndices points to, which must stay alive while the
  // codec uses it. Once this is set, StartDecompress builds no defaults of its own.
  mStart = *start;
  mStartSet = true;
}

int32_t KWAVDecompressor::GetBytesPerSample() const { return KWAVColorFormats::GetBytesPerSample(ColorFormat()); }

int32_t KWAVDecompressor::GetSamplesPerPixel() const { return KWAVColorFormats::GetSamplesPerPixel(ColorFormat()); }

int32_t KWAVDecompressor::StartDecompress() {
  if (mCodec == 0) return kVTParamErr;
  if (!mStartSet) {
    // Channels keep their own order, with at least 16 entries: 2 extra channels give 16, 20 give
    // 20. The table is a member because mStart keeps a pointer to its data.
    mChannelOrder.assign(std::max<uint32_t>(kDefaultChannelOrder, mFrameInfo.GenericCount), 0);
    for (uint32_t i = 0; i < mChannelOrder.size(); ++i) mChannelOrder[i] = i;
    mStart = STStartDecompressStruct{};
    mStart.StructSize = sizeof mStart;
    mStart.OutputWidth = mWidth;
    mStart.OutputHeight = mHeight;
    mStart.PixelFormat = 0x2100u + static_cast<uint32_t>(ColorFormat());
    mStart.GenericCount = static_cast<uint16_t>(mFrameInfo.GenericCount);
    mStart.GenericIndices = mChannelOrder.data();
    // Every pass of the file at its own size, band by band; the scaling choice names the
    // codec's plain reduction, which a same-size decode never uses.
    mStart.Progressive = 1;
    mStart.Scaling = 0;
    mStart.BandOutput = 1;
    mStartSet = true;
  }
  int32_t result = STStartDecompress(mCodec, &mStart);
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  // Set before the checks below, so that a failure there still gets its STEndDecompress from
  // EndDecompress or the destructor.
  mStarted = true;
  const int32_t samples = GetSamplesPerPixel();
  const int32_t bytes = GetBytesPerSample();
  if (samples <= 0 || bytes <= 0) {
    ENGINE_LOG_ERROR(kVTUnsupportedColorFormat);
    return kVTUnsupportedColorFormat;
  }
  // Extra channels are as wide as the colour samples of their format.
  const int64_t pixelBytes = (int64_t(samples) + mFrameInfo.GenericCount) * bytes;
  const int64_t bufferBytes = int64_t(mStart.MaxBandWidth) * int64_t(mStart.MaxBandHeight) * pixelBytes;
  // A pixel of three 16-bit samples passes with 16380 extra channels, (3 + 16380) * 2 = 32766
  // bytes, and is refused with one more.
  if (pixelBytes > SHRT_MAX) {
    ENGINE_LOG_ERROR(kVTMemErr);
    return kVTMemErr;
  }
  mBytesPerPixel = static_cast<int32_t>(pixelBytes);
  // A code 20 file with 2 extra channels has (4 + 2) * 2 = 12 bytes a pixel, so a first band 500
  // wide gets rows 6000 bytes apart.
  if ((result = mBand.Allocate(bufferBytes, pixelBytes * mStart.FirstBand.width)) != 0) return result;
  mDecompress = STDecompressStruct{};
  mDecompress.StructSize = sizeof mDecompress;
  mDecompress.Planes = mBand.Planes();
  mDecompress.RowBytes = mBand.RowBytes();
  mDecompress.StepMode = 0;
  return 0;
}

int32_t KWAVDecompressor::Decompress() {
  const int32_t result = STDecompress(mCodec, &mDecompress);
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  // Without a next band the pitch stays as it was for the band just decoded.
  if (mDecompress.NextBand.width == 0) return 0;
  return mBand.NextBand(int64_t(mBytesPerPixel) * mDecompress.NextBand.width, mDecompress.NextBand.height);
}

int32_t KWAVDecompressor::EndDecompress() {
  if (!mStarted) return 0;
  // Cleared before the call, so the destructor does not repeat even a failed end; IsDecompressDone
  // is false from here on.
  mStarted = false;
  const int32_t result = STEndDecompress(mCodec);
  if (result != 0) ENGINE_LOG_ERROR(result);
  return result;
}

void KWAVDecompressor::FormatTest(const uint8_t* bytes, uint32_t length, bool& valid, bool& newer) {
  // Starts at 0, so an answer the codec leaves untouched counts as not valid.
  uint32_t answer = 0;
  const int32_t result = STTestIfValid(bytes, length, &answer);
  if (result == 0 || result == -18005) {
    valid = answer != 0;
    newer = false;
    return;
  }
  ENGINE_LOG_ERROR(result);
  valid = false;
  newer = false;
}

bool KWAVDecompressor::FormatValid(const uint8_t* bytes, uint32_t length) {
  bool valid = false, newer = false;
  FormatTest(bytes, length, valid, newer);
  return valid;
}

// Searches in the order Init loaded the blocks, so of several with one id the lowest index wins;
// -1 when there is none.
int32_t KWAVDecompressor::GetUserDataIndex(uint32_t id) const {
  for (size_t i = 0; i < mUserData.size(); ++i)
    if (mUserData[i]->id() == id) return static_cast<int32_t>(i);
  return -1;
}

// 0 stands for a missing block as well as an empty one; HasUserData tells them apart.
uint32_t KWAVDecompressor::GetUserDataLength(uint32_t id) const {
  const int32_t index = GetUserDataIndex(id);
  return index < 0 ? 0 : mUserData[static_cast<size_t>(index)]->length();
}

char** KWAVDecompressor::GetUserData(uint32_t id, bool detach) {
  const int32_t index = GetUserDataIndex(id);
  if (index < 0) return nullptr;
  UserData& block = *mUserData[static_cast<size_t>(index)];
  // The entry stays in the list after detach, so the indexes of the other blocks do not shift.
  return detach ? block.detach() : block.handle();
}
