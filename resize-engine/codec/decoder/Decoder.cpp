/*
 * Checks the caller's settings against a frame's record, then hands the frame to a decode
 * procedure that it steps on request. The setters check and store values; StartFrame needs the
 * reader, colour format and dimensions in place, because it validates them together, builds the
 * procedure and passes everything on. From then on control alternates: Process answers with a
 * partition, SetOutputImage supplies its views, and further Process calls do the work until done
 * becomes 1. Methods return 0 for success or an error code.
 */
#include "Decoder.h"

#include "FrameDecodeProcedure.h"
#include "KWAVFormatReader.h"
#include "KWAVResults.h"
#include "MultiDecodeProcedure.h"

#include <ResizeEngine/EngineProcessors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <new>

namespace {

// Logs the code and returns it, so a check can fail in one statement. The line is a parameter
// because __LINE__ used in here would name this function instead of the failed check.
uint32_t Fail(uint32_t code, int line) {
  MavrelErrors::WriteErrorLogEntry(int(code), __FILE__, line);
  return code;
}

bool Indexed(EImageColorFormat f) { return f == ColorRGB_Index || f == ColorRGB_Index_Dither; }

}  // namespace

Decoder::~Decoder() { EndFrame(); }

uint32_t Decoder::Start(KWAVFormatReader* reader) {
  if (reader == nullptr) return Fail(kKWAVNoFormatReader, __LINE__);
  mReader = reader;
  return 0;
}

uint32_t Decoder::SetScalingMethods(EScaleCopierType zoom, EScaleCopierType squish) {
  mZoomMethod = zoom;
  mSquishMethod = squish;
  return 0;
}

// Members change only after the last check has passed, so a rejected call leaves the earlier
// format, extras and palette in force.
uint32_t Decoder::SetOutputColorFormat(EImageColorFormat format, uint16_t extraCount, const uint16_t* extraOrder,
                                       const ImageColorTable* table) {
  // A table with zero entries counts as no table, for indexed and other formats alike.
  const bool hasColors = table != nullptr && table->mNumColors != 0;
  if (!Indexed(format) && hasColors) return Fail(kKWAVTableNotIndexed, __LINE__);
  if (Indexed(format) && !hasColors) return Fail(kKWAVIndexedWithoutTable, __LINE__);
  // mExtraOrder has 24 slots, so this limit also bounds the copy loop below.
  if (extraCount > 24) return Fail(kKWAVTooManyExtras, __LINE__);
  if (hasColors) {
    uint32_t fixed = 0, dynamic = 0;
    for (uint16_t i = 0; i < table->mNumColors; ++i) {
      const uint8_t flags = table->Entry(i).mFlags;
      fixed += flags == ImageColorTable::kFixedColor;
      dynamic += flags == ImageColorTable::kDynamicColor;
    }
    // Entries that are neither fixed nor dynamic give an indexed format nothing to map to, so a
    // table made only of those is refused.
    if (fixed == 0 && dynamic == 0) return Fail(kKWAVTableWithoutColors, __LINE__);
    std::unique_ptr<ImageColorTable> copy(new (std::nothrow) ImageColorTable());
    if (!copy || copy->Assign(*table) != 0) return Fail(kKWAVAllocationFailed, __LINE__);
    mColorTable = std::move(copy);
  } else {
    mColorTable.reset();
  }
  mOutputFormat = format;
  mExtraCount = extraCount;
  for (uint16_t j = 0; j < extraCount; ++j) mExtraOrder[j] = extraOrder[j];
  mColorFormatSet = true;
  return 0;
}

uint32_t Decoder::SetOutputDimensions(const GRectangle& output, const GRectangle& region) {
  if (output.IsEmpty() || output.mTop != 0 || output.mLeft != 0) return Fail(kKWAVBadOutputRect, __LINE__);
  // The union equals the output only if the region lies inside it: columns 10 to 50 of a 100 wide
  // output pass, while columns 10 to 120 would widen the union and fail. An empty region stands
  // for the whole output.
  if (!region.IsEmpty() && output.Union(region) != output) return Fail(kKWAVRegionOutside, __LINE__);
  mOutput = output;
  mRegion = region.IsEmpty() ? output : region;
  mDimensionsSet = true;
  return 0;
}

// Compares the stored format with the colour space of mFrame, so it can run only after GetFrame
// has filled that record. Extra indices count from 0: with two labels, index 1 passes and index 2
// fails.
uint32_t Decoder::ValidateOutputParameters() const {
  const KWAVColorSpace& space = mFrame.colorSpace;
  if (mExtraCount > space.labelCount) return Fail(kKWAVTooManyExtras, __LINE__);
  for (uint16_t j = 0; j < mExtraCount; ++j)
    if (mExtraOrder[j] >= space.labelCount) return Fail(kKWAVExtraIndex, __LINE__);
  const int32_t f = mOutputFormat;
  const uint8_t code = space.colorSpaceCode;
  // These formats carry no colour, so without an extra screen there would be no pixels to write.
  if (f <= ColorNone_17 || f == ColorNone_16bias32768) {
    if (mExtraCount == 0) return Fail(kKWAVNothingToOutput, __LINE__);
  } else if (f == ColorYUVKequal_9 || f == ColorCMYK_8 || f == ColorCMYK_9double || f == ColorCMYK_16 ||
             f == ColorYUVKequal_17) {
    if (code != 5 && code != 8) return Fail(kKWAVFormatMismatch, __LINE__);
  } else if (f == ColorLab_8 || f == ColorLab_16) {
    if (code != 6 && code != 10) return Fail(kKWAVFormatMismatch, __LINE__);
  } else {
    if (code == 0 || code == 5 || code == 8 || code == 6 || code == 10) return Fail(kKWAVFormatMismatch, __LINE__);
  }
  return 0;
}

// Null stands for an unknown colour space, a failed allocation or a failed Init; StartFrame
// reports all three as kKWAVAllocationFailed.
DecodeProcedure* Decoder::CreateProcedure() const {
  if (mFrame.colorSpace.colorSpaceCode >= kNumColorSpaceCodes) return nullptr;
  // More workers than panels would only sit idle, each after allocating its buffers.
  const uint16_t workers =
      uint16_t(std::min<uint32_t>(mWorkers != 0 ? mWorkers : GetNumProcessors(), mFrame.panelCount));
  // A palette chosen from the decoded colours needs an evaluation pass over every
  // partition before any is rendered; that pass runs on one procedure.
  const bool palette = mColorTable && mColorTable->NumDynamicColors() > 0;
  DecodeProcedure* procedure = nullptr;
  if (workers >= 2 && !palette)
    procedure = new (std::nothrow) MultiDecodeProcedure(workers);
  else
    procedure = new (std::nothrow) FrameDecodeProcedure(nullptr);
  if (procedure && procedure->Init(mReader) != 0) {
    delete procedure;
    procedure = nullptr;
  }
  return procedure;
}

uint32_t Decoder::StartFrame(uint32_t frameIndex, GRectangle& partition) {
  if (!mReader) return Fail(kKWAVNoFormatReader, __LINE__);
  if (!mReader->HeaderComplete()) return Fail(kKWAVHeaderIncomplete, __LINE__);
  if (!mColorFormatSet) return Fail(kKWAVNoColorFormat, __LINE__);
  if (!mDimensionsSet) return Fail(kKWAVEmptyRectangle, __LINE__);
  KWAVImage image;
  uint32_t result = mReader->GetImage(image);
  if (result != 0) return result;
  if (image.buildNumber < 9) return Fail(kKWAVBuildTooOld, __LINE__);
  if (image.buildNumber > 10) return Fail(kKWAVBuildTooNew, __LINE__);
  if (frameIndex >= image.frameCount) return Fail(kKWAVFrameIndex, __LINE__);
  mFrameIndex = frameIndex;
  if ((result = mReader->GetFrame(frameIndex, mFrame)) != 0) return result;
  // The decoder keeps the record past the next parse of the input: no borrowed labels.
  mFrame.colorSpace.labels = nullptr;
  if ((result = ValidateOutputParameters()) != 0) return result;
  mColorOutput = !(mOutputFormat <= ColorNone_17 || mOutputFormat == ColorNone_16bias32768);

  // The order matters from here: Init has already run inside CreateProcedure, the settings and
  // frame go in next, and only then can the procedure validate them, allocate for them and start.
  // Start picks the first partition, so Partition is read last.
  mProcedure.reset(CreateProcedure());
  if (!mProcedure) return Fail(kKWAVAllocationFailed, __LINE__);
  mProcedure->SetScalingMethods(mZoomMethod, mSquishMethod);
  mProcedure->SetColorInfo(mOutputFormat, mExtraCount, mExtraOrder, mColorTable.get());
  mProcedure->SetDimensions(mOutput, mRegion);
  mProcedure->SetFrame(frameIndex, mFrame);
  if ((result = mProcedure->ValidateParameters()) != 0) return result;
  if ((result = mProcedure->Allocate()) != 0) {
    mProcedure->Deallocate();
    return result;
  }
  if ((result = mProcedure->Start()) != 0) return result;
  partition = mProcedure->Partition();
  return 0;
}

uint32_t Decoder::SetOutputImage(const ImageView& colorView, const ImageView& extraView) {
  if (!mProcedure) return Fail(kKWAVNoProcedure, __LINE__);
  const GRectangle expected = mProcedure->Partition();
  // Sizes must match exactly, not merely suffice. A view for an output that was not requested is
  // not examined, so it may be empty.
  const auto fits = [&](const ImageView& v) {
    return v.Storage() != nullptr && v.Width() == expected.Width() && v.Height() == expected.Height();
  };
  if ((mColorOutput && !fits(colorView)) || (mExtraCount > 0 && !fits(extraView)))
    return Fail(kKWAVViewSize, __LINE__);
  mProcedure->SetImage(colorView, extraView);
  return 0;
}

uint32_t Decoder::Process(GRectangle& partition, GRectangle& update, signed char& done) {
  if (!mReader) return Fail(kKWAVNoFormatReader, __LINE__);
  if (!mProcedure) return Fail(kKWAVNoProcedure, __LINE__);
  partition = GRectangle();
  update = GRectangle();
  done = 0;
  // A waiting partition is reported again on each call until SetOutputImage moves the procedure
  // on. On completion the update rectangle is read before End releases the procedure's working
  // buffers.
  switch (mProcedure->State()) {
    case DecodeComplete:
      update = mProcedure->UpdateRect();
      done = 1;
      return mProcedure->End();
    case DecodeProcess:
      return mProcedure->Process();
    default:
      partition = mProcedure->Partition();
      return 0;
  }
}

uint32_t Decoder::GetColorTable(ImageColorTable& table) const {
  if (!mReader) return Fail(kKWAVNoFormatReader, __LINE__);
  if (!mReader->HeaderComplete()) return Fail(kKWAVHeaderIncomplete, __LINE__);
  if (!mProcedure) return Fail(kKWAVNoProcedure, __LINE__);
  // The palette is copied out only once the frame has completed, and before EndFrame, which
  // discards it.
  if (mProcedure->State() != DecodeComplete) return Fail(kKWAVFrameNotComplete, __LINE__);
  if (!mColorTable) return Fail(kKWAVIndexedWithoutTable, __LINE__);
  return table.Assign(*mColorTable);
}

uint32_t Decoder::EndFrame() {
  // The procedure goes first because it holds a borrowed pointer to the colour table.
  mProcedure.reset();
  mColorTable.reset();
  return 0;
}
