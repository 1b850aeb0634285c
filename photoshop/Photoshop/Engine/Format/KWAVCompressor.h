// Feeds the codec's compressor band by band from a band buffer of the host's, and carries
// the file's user-data blocks (image resources, profile, resolution) into it.
#pragma once

#include "KWAVBandBuffer.h"
#include "VTHandle.h"

#include <PSEngine/VTHostTiles.h>

#include <ResizeEngine/STCodec.h>

#include <stdint.h>

class KWAVCompressor {
 public:
  KWAVCompressor();
  ~KWAVCompressor();
  KWAVCompressor(const KWAVCompressor&) = delete;
  KWAVCompressor& operator=(const KWAVCompressor&) = delete;

  // Makes the resolution block and sends the file information.
  int32_t Init();
  void SetHResolution(double pixelsPerInch);
  void SetVResolution(double pixelsPerInch);
  void SetInputDimensions(int32_t left, int32_t top, int32_t width, int32_t height);
  void SetCompression(int32_t choice) { mCompression = choice; }
  void SetColorFormat(int32_t format) { mColorFormat = format; }
  // Adds length bytes of the handle as the file's user-data block id.
  int32_t SetUserData(uint32_t id, uint32_t length, char** handle);

  int32_t StartCompress();
  // Encodes the band in the band buffer.
  int32_t Compress();
  int32_t EndCompress();
  // True when the encoder asks for a next band.
  bool IsIncrementDone() const { return mCompress.NextBand.width != 0 && mCompress.NextBand.height != 0; }
  bool IsDone() const { return mCompress.PercentDone >= 100; }
  int32_t GetOutputBuffer(STGetOutputBufferStruct& record);
  // The next count bytes of the finished file.
  int32_t FillBuffer(uint32_t count, uint8_t* buffer);
  int32_t GetBytesPerSample() const;
  int32_t GetSamplesPerPixel() const;

  const STRectangle& FirstBand() const { return mFrame.FirstBand; }
  const STRectangle& NextBand() const { return mCompress.NextBand; }
  uint32_t PercentDone() const { return mCompress.PercentDone; }
  uint32_t OutputSize() const { return mEnd.OutputSize; }
  uint8_t* BandBuffer() const { return mBand.Bits(); }
  int32_t BandBufferSize() const { return mBand.Size(); }
  bool IsOpen() const { return mCodec != 0; }

 private:
  uint64_t mCodec = 0;
  STSetFileInfoStruct mFileInfo{};
  STStartCompressStruct mStart{};
  STSetFrameInfoStruct mFrame{};
  STCompressStruct mCompress{};
  STEndCompressStruct mEnd{};
  VTHandle mResolution;
  int32_t mCompression = 0;
  int32_t mLeft = 0, mTop = 0, mWidth = 0, mHeight = 0;
  int32_t mColorFormat = 0;
  KWAVBandBuffer mBand;
};
