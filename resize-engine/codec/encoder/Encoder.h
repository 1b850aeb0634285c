#pragma once
// Turns the frames of an image into the panels and screens of a KWAV file. The owner
// (the compressor behind a compressor handle) gives the image, colour and frame
// information, starts each frame, hands over the pixels of each rectangle the encoder
// asks for, ends the frame, and finally asks for the size curve and the output.
//
// Calling order: Start and SetImageInfo; per frame SetColorInfo, SetColorLabels,
// SetFrameInfo, StartFrame; then SetImageData (when a rectangle was asked for) and
// Process until done; EndFrame; at the end GetOutputDataSize, CreateAutomaticCurve,
// GetOutputDataSize again, GetOutput in pieces, End.
//
// Runs on the caller's thread; the frame procedure may run panel workers of its own.
#include "EncodeTypes.h"
#include "FrameEncodeProcedure.h"
#include "KWAVColorSpace.h"

#include <ResizeEngine/GRectangle.h>

#include <cstdint>
#include <memory>

class DataBuffer;
class ImageColorTable;
class KWAVFormatWriter;

class Encoder {
 public:
  Encoder() = default;
  ~Encoder();
  Encoder(const Encoder&) = delete;
  Encoder& operator=(const Encoder&) = delete;

  // writer: borrowed until End or Deallocate.
  uint32_t Start(KWAVFormatWriter* writer);
  bool Started() const { return mWriter != nullptr; }
  uint32_t SetImageInfo(int8_t multiFrame, uint32_t value);
  // table: borrowed (the owner's), may be null.
  uint32_t SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                        ImageColorTable* table);
  // lengths: one per generic screen; labels: the label bytes back to back (borrowed).
  uint32_t SetColorLabels(const uint32_t* lengths, DataBuffer* labels);
  uint32_t SetFrameInfo(const GRectangle& source, const GRectangle& target, uint32_t value);
  // rect receives the source rectangle of the first panel.
  uint32_t StartFrame(uint32_t frame, GRectangle& rect);
  uint32_t SetImageData(const ImageView& colorImage, const ImageView& genericImage);
  // One step. rect: the rectangle whose pixels the owner must give next (empty when
  // none); done: set once the frame is complete.
  uint32_t Process(GRectangle& rect, signed char& done);
  uint32_t EndFrame();
  uint32_t CurrentStep() const { return mProcedure ? mProcedure->CurrentStep() : 0; }
  uint32_t TotalSteps() const { return mProcedure ? mProcedure->TotalSteps() : 1; }
  GRectangle MaxPartition() const { return mProcedure ? mProcedure->MaxPartition() : GRectangle(); }
  uint32_t GetOutputDataSize(uint32_t& size);
  uint32_t CreateAutomaticCurve();
  uint32_t GetOutput(DataBuffer& out, uint32_t& count);
  uint32_t End();
  uint32_t Deallocate();

  EQualitySetting mTargetQuality = QualityLossless;  // written by the owner before the first frame
  EScaleEngineType mScalingMethod = BicubicScaleEngine;
  // Panel workers of the frames to come; 0 asks GetNumProcessors.
  uint16_t mWorkers = 0;

 private:
  bool mImageInfo = false;
  bool mColorInfo = false;
  bool mFrameInfo = false;
  uint32_t mCurrentFrame = 0;
  bool mFirstFrame = true;
  KWAVFormatWriter* mWriter = nullptr;  // borrowed
  std::unique_ptr<FrameEncodeProcedure> mProcedure;
  bool mComplete = false;
  GRectangle mSource;
  GRectangle mTarget;
  EImageColorFormat mColorFormat = ColorNone_8;
  uint32_t mColorTableIndex = 0xFFFFFFFF;
  ImageColorTable* mColorTable = nullptr;  // borrowed
  uint16_t mGenericScreens = 0;
  KWAVColorSpace mColorSpace;
  uint32_t mFrameValue = 0;
};
