#pragma once
// What stands behind a compressor handle: the file writer, the encoder that codes frames
// into it, and the state of the frame being compressed (its rectangles, the converted
// pixel format, the views over the caller's buffers, the frame cache of multi-frame
// files). The exported functions (STCompressor.cpp) check their records and call the
// operations below; results are public codes.
//
// Used by one thread at a time (the function interface has no locks).
#include "CallerViews.h"
#include "Encoder.h"
#include "FrameCache.h"
#include "KWAVFormatWriter.h"

#include <ResizeEngine/APIConversions.h>
#include <ResizeEngine/ImageColorTable.h>
#include <ResizeEngine/Instance.h>
#include <ResizeEngine/STCodec.h>

#include <memory>

class EncodeInstance final : public Instance {
 public:
  EncodeInstance() : Instance(kCompressor) {}
  ~EncodeInstance() override;

  // 0 or kSTOutOfMemory.
  int32_t Open();
  int32_t SetFileInfo(const STSetFileInfoStruct& record);
  int32_t SetUserData(const STSetUserDataStruct& record);
  int32_t StartCompress(const STStartCompressStruct& record);
  int32_t SetFrameInfo(STSetFrameInfoStruct& record);
  int32_t Compress(STCompressStruct& record);
  int32_t EndCompress(STEndCompressStruct& record);
  int32_t GetOutputBuffer(const STGetOutputBufferStruct& record);

  // Panel workers of the frames to come (0: one per processor).
  void SetWorkers(uint16_t workers) { mEncoder.mWorkers = workers; }

 private:
  // One state step of STCompress; a failure leaves the state where the step had put it.
  int32_t Step(const STCompressStruct& record);
  int32_t BuildViews(const STCompressStruct& record);
  // The input views cut at a band (frame coordinates).
  ImageView CutColor(const GRectangle& band) const;
  ImageView CutGeneric(const GRectangle& band) const;

  KWAVFormatWriter mWriter;
  Encoder mEncoder;
  uint32_t mFramesDescribed = 0;
  uint32_t mFramesFinished = 0;
  uint32_t mOutputLeft = 0;
  GRectangle mFrameRect;
  GRectangle mRegionRect;
  uint32_t mPublicFormat = 0;
  ImageColorTable mColorTable;
  uint16_t mGenericCount = 0;
  uint32_t mFrameValue = 0;
  bool mMultiFrame = false;
  bool mBandByBand = false;
  GRectangle mCodeRect;
  GRectangle mBand;
  std::unique_ptr<FrameCache> mFrameCache;
  bool mFrameFinished = false;
  uint32_t mState = 0;
  STConvertedFormat mFormat;
  CallerViews mViews;
};
