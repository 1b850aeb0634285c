#pragma once
// What stands behind a decompressor handle: the file reader over the caller's input, the
// decoder, the frame calculator and frame cache of multi-frame files, the converted output
// format and the views over the caller's output buffers, and the state of the frame being
// decompressed. The exported functions (STDecompressor.cpp) check their records and call
// the operations below; results are public codes.
//
// Used by one thread at a time (the function interface has no locks); the decoder may run
// workers of its own, which read the input through the reader's lock.
#include "CallerViews.h"
#include "Decoder.h"
#include "FrameCache.h"
#include "FrameCalculator.h"
#include "KWAVFormatReader.h"

#include <ResizeEngine/APIConversions.h>
#include <ResizeEngine/DataBuffer.h>
#include <ResizeEngine/ImageColorTable.h>
#include <ResizeEngine/Instance.h>
#include <ResizeEngine/STCodec.h>

#include <memory>
#include <vector>

class DecodeInstance final : public Instance {
 public:
  DecodeInstance() : Instance(kDecompressor) {}
  ~DecodeInstance() override;

  int32_t SetInputBuffer(STSetInputBufferStruct& record);
  int32_t ResetInputBuffer();
  int32_t AppendInputBuffer(STSetInputBufferStruct& record);
  int32_t GetFileInfo(STGetFileInfoStruct& record);
  int32_t GetFrameInfo(STGetFrameInfoStruct& record);
  int32_t GetColorTableSize(STGetColorTableSizeStruct& record);
  int32_t GetStoredColorTable(STGetStoredColorTableStruct& record);
  int32_t GetLabelLengths(const STGetLabelLengthsStruct& record);
  int32_t GetLabels(const STGetLabelsStruct& record);
  int32_t GetUserIDCount(STGetUserIDCountStruct& record);
  int32_t GetUserIDList(const STGetUserIDListStruct& record);
  int32_t GetUserInfo(STGetUserInfoStruct& record);
  int32_t GetUserData(const STGetUserDataStruct& record);
  int32_t GetVisuallyLosslessLength(STVisuallyLosslessStruct& record);
  int32_t StartDecompress(STStartDecompressStruct& record);
  int32_t Decompress(STDecompressStruct& record);
  int32_t EndDecompress();

  // Decoder workers (0: one per processor, 1: the caller's thread).
  void SetWorkers(uint16_t workers) { mDecoder.mWorkers = workers; }

 private:
  // Hands the input to the reader (after a change of buffer) and reports its state.
  int32_t Parse(STSetInputBufferStruct& record, uint32_t parsed);
  int32_t CheckFrame(uint32_t frame) const;
  int32_t CheckUserFrame(uint32_t frame) const;
  // The scaling methods, colour format and dimensions for a frame (decode rect and its
  // region, output coordinates).
  int32_t SetOutputParameters(const GRectangle& rect, const GRectangle& region);
  int32_t ComputeBestSize();
  int32_t Step(const STDecompressStruct& record);
  int32_t BuildViews(const STDecompressStruct& record);
  int32_t FinishedCopy(bool scaled);
  int32_t HandPaletteBack();
  ImageView Centred(const ImageView& view) const;

  KWAVFormatReader mReader;
  Decoder mDecoder;
  std::unique_ptr<DataBuffer> mInput;
  uint32_t mNumFrames = 0;
  bool mMultiFrame = false;
  GRectangle mOutput;
  GRectangle mRegion;
  uint16_t mGenericCount = 0;
  std::vector<uint16_t> mGenericIndices;
  bool mBestSize = false;
  EScaleCopierType mFirstMethod = ReductionScaler;
  bool mBandOutput = false;
  STConvertedFormat mFormat;
  GRectangle mDecodeRect;    // best size: the rectangle decoded
  GRectangle mDecodeRegion;  // and its region
  uint32_t mFrame = 0;
  uint32_t mNextFrame = 0;
  bool mFrameFinished = false;
  bool mStarted = false;
  uint32_t mState = 0;
  GRectangle mBand;
  GRectangle mDone;
  uint32_t mHorizontalOffset = 0;
  uint32_t mVerticalOffset = 0;
  GRectangle mFrameRect;  // multi-frame: the frame in output pixels
  GRectangle mClipRect;   // and its part inside the region
  FrameCalculator mCalculator;
  FrameCache mFrameCache;
  CallerViews mViews;
  ImageView mColorView;    // the caller's views, centred for best-size output
  ImageView mGenericView;
  ImageColorTable mOutputTable;
  void* mTableMemory = nullptr;  // the caller's colour-table memory (borrowed)
  uint32_t mTableKind = 0;
};
