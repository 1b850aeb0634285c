#pragma once
// Turns one frame of a KWAV file into pixels of a colour format, size and region that the
// caller chooses. The decompressor behind a decompressor handle owns one and drives it:
// set the output colour format, the output dimensions and the scaling methods, start a
// frame, then call Process repeatedly; each call does one bounded step and answers that a
// new partition needs its output views, that work goes on, or that the frame is done.
// A frame decodes before all its bytes have arrived: every panel decodes to the precision
// of the bytes present.
//
// The work is done by a decode procedure: one FrameDecodeProcedure on a machine with one
// processor, a MultiDecodeProcedure with one worker thread per processor otherwise.
//
// Used from one thread, the caller's; a multi-threaded procedure runs workers of its own.
#include "DecodeProcedure.h"

#include <ResizeEngine/ImageColorTable.h>

#include <cstdint>
#include <memory>

class Decoder {
 public:
  Decoder() = default;
  ~Decoder();
  Decoder(const Decoder&) = delete;
  Decoder& operator=(const Decoder&) = delete;

  // reader: borrowed, not null; it outlives the decoder's use.
  uint32_t Start(KWAVFormatReader* reader);
  bool Started() const { return mReader != nullptr; }
  uint32_t SetScalingMethods(EScaleCopierType zoom, EScaleCopierType squish);
  // extraOrder: extraCount frame extra-screen indices (copied); table: copied, may be null.
  uint32_t SetOutputColorFormat(EImageColorFormat format, uint16_t extraCount, const uint16_t* extraOrder,
                                const ImageColorTable* table);
  uint32_t SetOutputDimensions(const GRectangle& output, const GRectangle& region);
  uint32_t StartFrame(uint32_t frameIndex, GRectangle& partition);
  uint32_t SetOutputImage(const ImageView& colorView, const ImageView& extraView);
  // partition: the next partition whose views the caller must give (region
  // coordinates); update: the rectangle completed when the frame finishes.
  uint32_t Process(GRectangle& partition, GRectangle& update, signed char& done);
  uint32_t CurrentStep() const { return mProcedure ? mProcedure->CurrentStep() : 0; }
  uint32_t TotalSteps() const { return mProcedure ? mProcedure->TotalSteps() : 1; }
  GRectangle MaxPartition() const { return mProcedure ? mProcedure->MaxPartition() : GRectangle(); }
  uint32_t GetColorTable(ImageColorTable& table) const;
  uint32_t EndFrame();
  uint32_t End() { return EndFrame(); }

  // Workers of the multi-threaded procedure; 0 asks GetNumProcessors, 1 decodes on the
  // caller's thread.
  uint16_t mWorkers = 0;

 private:
  uint32_t ValidateOutputParameters() const;
  DecodeProcedure* CreateProcedure() const;

  KWAVFormatReader* mReader = nullptr;  // borrowed
  std::unique_ptr<DecodeProcedure> mProcedure;
  KWAVFrame mFrame;
  bool mColorFormatSet = false;
  bool mDimensionsSet = false;
  uint32_t mFrameIndex = 0;
  EImageColorFormat mOutputFormat = ColorNone_8;
  uint16_t mExtraCount = 0;
  bool mColorOutput = false;
  uint16_t mExtraOrder[24] = {};
  std::unique_ptr<ImageColorTable> mColorTable;
  GRectangle mOutput;
  GRectangle mRegion;
  EScaleCopierType mZoomMethod = FractalScaler;
  EScaleCopierType mSquishMethod = BicubicScaler;
};
