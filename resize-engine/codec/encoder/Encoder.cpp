/*
 * Guards the calling order of an encoding and passes the work to a frame procedure and the writer.
 * The image, colour and frame setters store their values and raise a flag each; StartFrame demands
 * all three flags, then builds a new procedure from the stored values. Process drives that
 * procedure by its state until the frame is complete, which opens the output calls. Calls made out
 * of order log an error code and return it.
 */
#include "Encoder.h"

#include "Curve.h"
#include "KWAVFormatWriter.h"
#include "KWAVRecords.h"
#include "KWAVResults.h"

#include <ResizeEngine/MavrelErrors.h>

#include <cmath>
#include <new>

namespace {

// The line comes from the caller, since __LINE__ in here would log the same place for each
// failure.
uint32_t Fail(uint32_t code, int line) {
  MavrelErrors::WriteErrorLogEntry(int(code), __FILE__, line);
  return code;
}

}  // namespace

Encoder::~Encoder() { Deallocate(); }

uint32_t Encoder::Start(KWAVFormatWriter* writer) {
  mWriter = writer;
  mImageInfo = mColorInfo = mFrameInfo = false;
  mComplete = false;
  return 0;
}

uint32_t Encoder::SetImageInfo(int8_t multiFrame, uint32_t value) {
  if (!mWriter) return Fail(kKWAVNotStarted, __LINE__);
  mCurrentFrame = 0;
  mFirstFrame = true;
  mImageInfo = true;
  KWAVImage image;
  image.frameCount = 0;
  image.buildNumber = kKWAVBuildNumber;
  image.multiFrame = multiFrame;
  image.imageValue = value;
  return mWriter->SetImage(image);
}

uint32_t Encoder::SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                               ImageColorTable* table) {
  if (!mWriter) return Fail(kKWAVNotStarted, __LINE__);
  // Only the indexed formats need a colour table: with two tables in the writer, index 1 passes
  // and 2 fails. For other formats the index is stored unchecked.
  if ((format == ColorRGB_Index || format == ColorRGB_Index_Dither) &&
      colorTableIndex >= mWriter->GetNumColorTables())
    return Fail(kKWAVColorTableIndex, __LINE__);
  mColorFormat = format;
  mGenericScreens = genericScreens;
  mColorTableIndex = colorTableIndex;
  mColorTable = table;
  // Builds a new colour space, so labels set earlier are lost and SetColorLabels must follow this
  // call.
  mColorSpace = KWAVColorSpace(format, uint8_t(genericScreens));
  mColorInfo = true;
  return 0;
}

uint32_t Encoder::SetColorLabels(const uint32_t* lengths, DataBuffer* labels) {
  if (!mWriter) return Fail(kKWAVNotStarted, __LINE__);
  if (!mColorInfo) return Fail(kKWAVNoColorInfo, __LINE__);
  if (mColorSpace.labelCount == 0) return 0;
  return mColorSpace.SetGenericLabels(lengths, labels);
}

uint32_t Encoder::SetFrameInfo(const GRectangle& source, const GRectangle& target, uint32_t value) {
  if (!mWriter) return Fail(kKWAVNotStarted, __LINE__);
  mSource = source;
  mTarget = target;
  mFrameValue = value;
  mFrameInfo = true;
  return 0;
}

uint32_t Encoder::StartFrame(uint32_t frame, GRectangle& rect) {
  mComplete = false;
  if (!mWriter) return Fail(kKWAVNotStarted, __LINE__);
  if (!mImageInfo) return Fail(kKWAVNoImageInfo, __LINE__);
  if (!mColorInfo) return Fail(kKWAVNoColorInfo, __LINE__);
  if (!mFrameInfo) return Fail(kKWAVNoFrameInfo, __LINE__);
  // Frames run 0, 1, 2 without gaps: after frame 0 only frame 1 is accepted. mCurrentFrame moves
  // on only after a successful start, so a failed number can be tried again.
  if (mFirstFrame ? frame != 0 : frame != mCurrentFrame + 1) return Fail(kKWAVFrameOutOfSequence, __LINE__);
  mProcedure.reset(new (std::nothrow) FrameEncodeProcedure(mWriter, mWorkers));
  if (!mProcedure) return Fail(kKWAVAllocationFailed, __LINE__);
  mProcedure->SetBounds(mSource, mTarget);
  mProcedure->SetTargetQuality(mTargetQuality);
  mProcedure->SetScalingMethod(mScalingMethod);
  mProcedure->SetColorInfo(mColorFormat, mGenericScreens, mColorTableIndex, mColorTable);
  uint32_t result = mProcedure->Allocate();
  if (result == 0) result = mProcedure->Start(mColorSpace, frame, mFrameValue);
  if (result != 0) {
    // The frame did not start: the same frame may be described and started again.
    mProcedure.reset();
    return result;
  }
  mFirstFrame = false;
  mCurrentFrame = frame;
  rect = mProcedure->Partition();
  return 0;
}

uint32_t Encoder::SetImageData(const ImageView& colorImage, const ImageView& genericImage) {
  if (!mWriter) return Fail(kKWAVNotStarted, __LINE__);
  if (!mProcedure) return Fail(kKWAVNoFrameStarted, __LINE__);
  return mProcedure->SetImage(colorImage, genericImage);
}

uint32_t Encoder::Process(GRectangle& rect, signed char& done) {
  // Cleared first, so the owner sees a rectangle only when pixels are wanted, and none on failure.
  rect = GRectangle();
  if (!mWriter) return Fail(kKWAVNotStarted, __LINE__);
  if (!mProcedure) return Fail(kKWAVNoFrameStarted, __LINE__);
  uint32_t result = 0;
  // State 0 does no coding: it repeats the wanted rectangle until SetImageData has moved the
  // procedure on.
  switch (mProcedure->State()) {
    case 0:
      rect = mProcedure->Partition();
      break;
    case 1:
      result = mProcedure->Process();
      break;
    default:
      result = mProcedure->End();
      // Stays set through EndFrame, so the output can be fetched until the next StartFrame or
      // Start clears it.
      mComplete = true;
      break;
  }
  done = mComplete ? 1 : 0;
  return result;
}

uint32_t Encoder::EndFrame() {
  if (!mWriter) return Fail(kKWAVNotStarted, __LINE__);
  if (!mProcedure) return Fail(kKWAVNoFrameStarted, __LINE__);
  mProcedure.reset();
  // Each frame needs its own SetFrameInfo, while the image and colour information carry over.
  mFrameInfo = false;
  return 0;
}

uint32_t Encoder::GetOutputDataSize(uint32_t& size) {
  size = 0;
  if (!mWriter) return Fail(kKWAVNotStarted, __LINE__);
  if (!mComplete) return Fail(kKWAVNoOutputYet, __LINE__);
  return mWriter->BufferLength(size);
}

uint32_t Encoder::CreateAutomaticCurve() {
  if (!mWriter) return Fail(kKWAVNotStarted, __LINE__);
  uint16_t segments = 0;
  uint32_t result = mWriter->GetNumSegments(segments);
  if (result != 0) return result;
  Curve* curve = new (std::nothrow) Curve();
  if (!curve) return Fail(kKWAVAllocationFailed, __LINE__);
  // Too few segments to pick points from, so a nearly flat curve is set: y runs from 65469 at x 0
  // to 65535 at x 65535.
  if (segments <= 2) {
    result = curve->Add(65535, 65535);
    if (result == 0) result = curve->Add(0, 65469);
  } else {
    static const double kScaleFactor[5] = {1.0, 0.8, 0.5, 0.2, 0.1};
    // The highest segment used is the last one for QualityVisual and the one before it for
    // lossless. Six segments give k = 5 or k = 4.
    const int32_t k = mTargetQuality == QualityVisual ? segments - 1 : segments - 2;
    // Walks down from segment k over at most five segments and never reaches segment 0. Lossless
    // with six segments takes 4, 3, 2 and 1, with y values 65535, 52428, 32768 and 13107. A failed
    // Add ends the loop.
    for (int32_t i = 0; result == 0 && i < (k < 5 ? k : 5); ++i) {
      const double percentage = mWriter->GetSegmentPercentage(uint16_t(k - i));
      // Adding 0.5 before truncation rounds to the nearest integer: 0.25 gives 16383.75 and so x =
      // 16384.
      const Fraction x = Fraction(std::trunc(percentage * 65535.0 + 0.5));
      const Fraction y = Fraction(std::trunc(kScaleFactor[i] * 65535.0 + 0.5));
      result = curve->Add(x, y);
    }
    if (result == 0) result = curve->Add(0, 0);
  }
  if (result != 0) {
    // The curve still belongs to this method until SetCurve is called, so a failed Add must free
    // it here.
    delete curve;
    return result;
  }
  return mWriter->SetCurve(curve);
}

uint32_t Encoder::GetOutput(DataBuffer& out, uint32_t& count) {
  if (!mWriter) return Fail(kKWAVNotStarted, __LINE__);
  if (!mComplete) return Fail(kKWAVNoOutputYet, __LINE__);
  return mWriter->Write(out, count);
}

uint32_t Encoder::End() {
  mWriter = nullptr;
  mImageInfo = mColorInfo = mFrameInfo = false;
  return 0;
}

uint32_t Encoder::Deallocate() {
  // The procedure was built on the borrowed writer, so it is destroyed before End lets the writer
  // go.
  mProcedure.reset();
  return End();
}
