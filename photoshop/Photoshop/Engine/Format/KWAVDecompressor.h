// Drives the codec's decompressor over a KWAV file mapped into memory, band by band into a
// buffer of the host's, and keeps the file's user-data blocks in host handles.
//
// While any decompressor exists the engine's vector instructions are switched off; the
// switch gets back the value it had before the first of them was made.
#pragma once

#include "KWAVBandBuffer.h"
#include "UserData.h"

#include <PSEngine/VTFileUtils.h>
#include <PSEngine/VTHostTiles.h>

#include <ResizeEngine/STCodec.h>

#include <memory>
#include <stdint.h>
#include <vector>

class KWAVDecompressor {
 public:
  KWAVDecompressor();
  ~KWAVDecompressor();
  KWAVDecompressor(const KWAVDecompressor&) = delete;
  KWAVDecompressor& operator=(const KWAVDecompressor&) = delete;

  // Maps the file, parses its header, reads its frame and its user-data blocks.
  int32_t Init(const SPPlatformFileLocationW* file);
  int32_t StartDecompress();
  // Decodes until the current band is complete or the encoder needs more work.
  int32_t Decompress();
  int32_t EndDecompress();
  bool IsDecompressDone() const { return mStarted && mDecompress.PercentDone >= 100; }
  bool IsIncrementDone() const {
    return IsDecompressDone() || (mDecompress.NextBand.width != 0 && mDecompress.NextBand.height != 0);
  }
  void SetStartDecompressParams(const STStartDecompressStruct* start);

  // Tests bytes for a KWAV signature and header.
  static void FormatTest(const uint8_t* bytes, uint32_t length, bool& valid, bool& newer);
  static bool FormatValid(const uint8_t* bytes, uint32_t length);

  bool HasUserData(uint32_t id) const { return GetUserDataIndex(id) >= 0; }
  int32_t GetUserDataIndex(uint32_t id) const;
  uint32_t GetUserDataLength(uint32_t id) const;
  // The first block with the id; with detach the caller (the host) owns the handle.
  char** GetUserData(uint32_t id, bool detach);

  int32_t GetBytesPerSample() const;
  int32_t GetSamplesPerPixel() const;
  int32_t ColorFormat() const { return static_cast<int32_t>(mFrameInfo.PixelFormat & 0xFF); }
  int32_t ExtraChannels() const { return static_cast<int32_t>(mFrameInfo.GenericCount); }
  // Bytes of one pixel in the band buffer: every component, colour and extra, at the
  // format's sample size.
  int32_t BytesPerPixel() const { return mBytesPerPixel; }
  uint32_t width() const { return mWidth; }
  uint32_t height() const { return mHeight; }
  const STRectangle& FirstBand() const { return mStart.FirstBand; }
  const STRectangle& NextBand() const { return mDecompress.NextBand; }
  uint32_t PercentDone() const { return mDecompress.PercentDone; }
  uint8_t* Buffer() const { return mBand.Bits(); }

  // Whether the engine may use vector instructions now (for tests).
  static bool VectorUnitAllowed();

 private:
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  MappedFile mFile;
  uint64_t mCodec = 0;
  STSetInputBufferStruct mInput{};
  STGetFileInfoStruct mFileInfo{};
  STGetFrameInfoStruct mFrameInfo{};
  STStartDecompressStruct mStart{};
  bool mStartSet = false;
  bool mStarted = false;
  STDecompressStruct mDecompress{};
  std::vector<std::unique_ptr<UserData>> mUserData;
  std::vector<uint32_t> mChannelOrder;
  KWAVBandBuffer mBand;
  int32_t mBytesPerPixel = 0;
};
