/*
 * Turns a caller's records into a compressed file by driving an encoder that writes through
 * mWriter. Choices for the file and the coding come first. SetFrameInfo then describes a frame,
 * and Compress runs the state machine in Step until mFrameFinished is set; in a multi-frame file
 * this pair repeats for each frame. EndCompress fixes the output size, and GetOutputBuffer hands
 * the bytes out in pieces until mOutputLeft reaches zero. Later frames of a multi-frame file are
 * compared with mFrameCache, so that just the changed rectangle is coded.
 */
#include "EncodeInstance.h"

#include "FrameOptimizer.h"
#include "KWAVResults.h"

#include <ResizeEngine/APIErrors.h>
#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/StaticDataBuffer.h>

#include <new>
#include <vector>

namespace {

// The line comes from the call site, so the log entry points at the check that failed and not at
// this helper.
int32_t Fail(int32_t code, int line) {
  MavrelErrors::WriteErrorLogEntry(code, __FILE__, line);
  return code;
}

// An internal result as a public code (failures were logged where they arose).
int32_t Mapped(uint32_t result) { return CoreToAPIError(int(result)); }

// GRectangle takes top, left, bottom, right, while the public record holds a corner and a size: x
// 10, y 20, width 100, height 50 becomes (20, 10, 70, 110). The sums are formed in 64 bits before
// they are narrowed.
GRectangle FromPublic(const STRectangle& r) {
  return GRectangle(r.y, r.x, int32_t(int64_t(r.y) + r.height), int32_t(int64_t(r.x) + r.width));
}

STRectangle ToPublic(const GRectangle& r) { return STRectangle{r.mLeft, r.mTop, r.Width(), r.Height()}; }

// Moves r into coordinates whose origin is the top left corner of the second rectangle: rows 64 to
// 128 against a rectangle with top 20 become rows 44 to 108.
GRectangle Relative(const GRectangle& r, const GRectangle& to) {
  return GRectangle(r.mTop - to.mTop, r.mLeft - to.mLeft, r.mBottom - to.mTop, r.mRight - to.mLeft);
}

bool Indexed(EImageColorFormat format) { return format == ColorRGB_Index || format == ColorRGB_Index_Dither; }

}  // namespace

// The encoder was started with a pointer to mWriter, so it is released first.
EncodeInstance::~EncodeInstance() {
  mEncoder.Deallocate();
  mWriter.Deallocate();
}

int32_t EncodeInstance::Open() { return Mapped(mWriter.SetFile()); }

// Must precede StartCompress, which relies on mMultiFrame to refuse band-by-band input.
int32_t EncodeInstance::SetFileInfo(const STSetFileInfoStruct& record) {
  mMultiFrame = record.MultiFrame != 0;
  mEncoder.Start(&mWriter);
  return Mapped(mEncoder.SetImageInfo(record.MultiFrame, record.FileValue));
}

// A frame index must belong to a frame already described by SetFrameInfo; 0xFFFFFFFF is accepted
// without that test. The bytes are copied, and the copy is handed over to the writer.
int32_t EncodeInstance::SetUserData(const STSetUserDataStruct& record) {
  if (record.Frame != 0xFFFFFFFF && record.Frame >= mFramesDescribed) return Fail(kSTIndexOutOfRange, __LINE__);
  if (record.Bytes == nullptr && record.Length != 0) return Fail(kSTNullArgument, __LINE__);
  std::unique_ptr<StaticDataBuffer> copy(new (std::nothrow) StaticDataBuffer());
  if (!copy || copy->Allocate(record.Length) != 0) return Fail(kSTOutOfMemory, __LINE__);
  uint32_t count = record.Length;
  if (count != 0) copy->Write(record.Bytes, count);
  return Mapped(mWriter.SetUserData(record.Frame, record.ID, copy.release()));
}

// The choices are checked before any member changes, so a refused record leaves the earlier
// settings in place.
int32_t EncodeInstance::StartCompress(const STStartCompressStruct& record) {
  if (record.BandByBand == 1 && mMultiFrame) return Fail(kSTBandsInMultiFrame, __LINE__);
  if (record.CodingMode > 1) return Fail(kSTCodingMode, __LINE__);
  if (record.Fixed != 16) return Fail(kSTScalingChoice, __LINE__);
  mEncoder.mTargetQuality = record.CodingMode == 1 ? QualityVisual : QualityLossless;
  mEncoder.mScalingMethod = BicubicScaleEngine;
  mBandByBand = record.BandByBand == 1;
  mFramesDescribed = 0;
  // SetFileInfo may have started the encoder already, and its image info was set after that start.
  if (!mEncoder.Started()) mEncoder.Start(&mWriter);
  return 0;
}

int32_t EncodeInstance::SetFrameInfo(STSetFrameInfoStruct& record) {
  STConvertedFormat checked;
  if (ConvertColorFormat(record.PixelFormat, checked) != 0) return Fail(kSTColorFormat, __LINE__);
  mFrameRect = FromPublic(record.Frame);
  mFrameValue = record.FrameValue;
  const GRectangle region = FromPublic(record.Region);
  // Counts finished frames, not described ones: until the first frame is finished, a new
  // description replaces region and format instead of being compared with them.
  const bool later = mMultiFrame && mFramesFinished > 0;
  // In a multi-frame file each frame has to cover the region exactly, which lets the cache and the
  // comparison work on whole frames of one size.
  if (mMultiFrame && mFrameRect != region) return Fail(kSTFrameMismatch, __LINE__);
  if (later) {
    if (region != mRegionRect || (record.PixelFormat & 0xFF) != mPublicFormat || record.GenericCount != mGenericCount)
      return Fail(kSTFrameMismatch, __LINE__);
  } else {
    mRegionRect = region;
    mPublicFormat = record.PixelFormat & 0xFF;
    mGenericCount = record.GenericCount;
    mFormat = checked;
  }
  // A frame of no components at all (code 17 without generic ones) has nothing to code.
  const uint32_t components = uint32_t(mFormat.mColorComponents) + mGenericCount;
  if (components == 0 || components >= kMaxImageComponents ||
      !CallerViews::GenericLayoutSupported(mFormat, mGenericCount))
    return Fail(kSTColorFormat, __LINE__);

  // The colour table of the frame.
  uint32_t tableIndex = 0xFFFFFFFF;
  if (Indexed(mFormat.mFormat) && (record.ColorTable == nullptr || (record.ColorTable->NumColors & 0xFFFF) == 0))
    return Fail(kSTColorTable, __LINE__);
  if (record.ColorTable != nullptr) {
    int32_t result = ConvertToColorTable(*record.ColorTable, &mColorTable);
    if (result != 0) return result;
    // Two tables are kept: mColorTable stays here for SetColorInfo, and this copy goes to the
    // writer, which fills in tableIndex. Without a table the index remains 0xFFFFFFFF.
    std::unique_ptr<ImageColorTable> copy(new (std::nothrow) ImageColorTable());
    if (!copy || copy->Assign(mColorTable) != 0) return Fail(kSTOutOfMemory, __LINE__);
    if ((result = Mapped(mWriter.AddColorTable(copy.release(), tableIndex))) != 0) return result;
  } else {
    // Drops the table of an earlier description, which would otherwise be passed to SetColorInfo
    // below.
    mColorTable.Deallocate();
    mColorTable.mNumColors = 0;
  }
  uint32_t result = mEncoder.SetColorInfo(mFormat.mFormat, mGenericCount, tableIndex, &mColorTable);
  if (result != 0) return Mapped(result);

  // The labels of the generic components, back to back.
  if (mGenericCount > 0) {
    // Without a label array the lengths all stay 0, so the copying loop below never touches
    // record.Labels. Labels of 3 and 5 bytes give lengths {3, 5} and a total of 8; the total has
    // 64 bits so that it cannot wrap before the limit is tested.
    std::vector<uint32_t> lengths(mGenericCount, 0);
    uint64_t total = 0;
    for (uint16_t j = 0; record.Labels != nullptr && j < mGenericCount; ++j) {
      if (record.Labels[j].Bytes == nullptr && record.Labels[j].Length != 0) return Fail(kSTNullArgument, __LINE__);
      lengths[j] = record.Labels[j].Length;
      total += lengths[j];
    }
    if (total > UINT32_MAX) return Fail(kSTOutOfMemory, __LINE__);
    StaticDataBuffer labels;
    if (labels.Allocate(uint32_t(total)) != 0) return Fail(kSTOutOfMemory, __LINE__);
    for (uint16_t j = 0; j < mGenericCount; ++j) {
      uint32_t count = lengths[j];
      if (count != 0) labels.Write(record.Labels[j].Bytes, count);
    }
    labels.Rewind();
    if ((result = mEncoder.SetColorLabels(lengths.data(), &labels)) != 0) return Mapped(result);
  }

  // A single frame is started here because the caller needs the first band before supplying
  // pixels. In a multi-frame file the start waits for state 2 of Step, since the rectangle to code
  // may depend on the pixels.
  if (!mMultiFrame) {
    GRectangle band;
    if ((result = mEncoder.SetFrameInfo(mFrameRect, mRegionRect, mFrameValue)) != 0 ||
        (result = mEncoder.StartFrame(mFramesFinished, band)) != 0)
      return Mapped(result);
    mBand = band;
    if (mBandByBand) {
      record.FirstBand = ToPublic(Relative(band, mFrameRect));
      const GRectangle largest = mEncoder.MaxPartition();
      record.MaxBandWidth = largest.Width();
      record.MaxBandHeight = largest.Height();
    } else {
      record.FirstBand = ToPublic(Relative(mFrameRect, mFrameRect));
      record.MaxBandWidth = mFrameRect.Width();
      record.MaxBandHeight = mFrameRect.Height();
    }
  } else {
    record.FirstBand = ToPublic(Relative(mFrameRect, mFrameRect));
    record.MaxBandWidth = mFrameRect.Width();
    record.MaxBandHeight = mFrameRect.Height();
  }
  record.FrameIndex = mFramesDescribed++;
  mFrameFinished = false;
  mState = 0;
  return 0;
}

// Runs in state 0, thus once per band in band mode, where the planes hold just the current band;
// otherwise they hold the whole frame.
int32_t EncodeInstance::BuildViews(const STCompressStruct& record) {
  const GRectangle area = mBandByBand ? mBand : mFrameRect;
  if (mViews.Build(mFormat, mGenericCount, record.Planes, record.RowBytes, area.Width(), area.Height()) != 0)
    return Fail(kSTOutOfMemory, __LINE__);
  const uint32_t result = mViews.CopyAlphaIn();
  return result != 0 ? Mapped(result) : 0;
}

// Valid only while the views cover the whole frame, because the band is located from the frame's
// corner. A missing colour plane gives an empty view.
ImageView EncodeInstance::CutColor(const GRectangle& band) const {
  return mViews.mColor.Storage() ? mViews.mColor.SubView(Relative(band, mFrameRect)) : ImageView();
}

ImageView EncodeInstance::CutGeneric(const GRectangle& band) const {
  return mViews.mGeneric.Storage() ? mViews.mGeneric.SubView(Relative(band, mFrameRect)) : ImageView();
}

// One step of the frame. A single frame goes 0, 3, 5, returning to 0 for each further band in band
// mode; the first frame of a multi-frame file goes 0, 2, 4, 5 and later ones 0, 1, 2, 4, 5. The
// views made in state 0 are used by the later states, so the caller's buffers must stay valid
// between calls.
int32_t EncodeInstance::Step(const STCompressStruct& record) {
  uint32_t result = 0;
  switch (mState) {
    case 0: {
      const int32_t built = BuildViews(record);
      if (built != 0) return built;
      if (mMultiFrame) {
        mCodeRect = mRegionRect;
        // The first frame has nothing to be compared with, so its whole region is coded.
        mState = mFramesFinished == 0 ? 2 : 1;
      } else {
        mState = 3;
      }
      return 0;
    }
    case 1: {
      // What changed since the frame before, measured on the whole frame.
      GRectangle a, b;
      const GRectangle whole(0, 0, int32_t(mFrameRect.Height()), int32_t(mFrameRect.Width()));
      if (mViews.mColor.Storage())
        FrameOptimizerFactory::Create(ImageStore::WidthInBytes(mFormat.mColorSampleSize))
            ->Optimize(mViews.mColor, mFrameCache->ColorView(whole), a);
      if (mViews.mGeneric.Storage())
        FrameOptimizerFactory::Create(ImageStore::WidthInBytes(CallerViews::GenericSampleSize(mFormat)))
            ->Optimize(mViews.mGeneric, mFrameCache->GenericView(whole), b);
      // An empty result is kept out of the union. If a is rows 10 to 20 and b is empty, a alone
      // counts; with the frame's top at 100, the code rectangle gets rows 110 to 120.
      const GRectangle changed = !a.IsEmpty() && !b.IsEmpty() ? a.Union(b) : !a.IsEmpty() ? a : b;
      mCodeRect = GRectangle(changed.mTop + mFrameRect.mTop, changed.mLeft + mFrameRect.mLeft,
                             changed.mBottom + mFrameRect.mTop, changed.mRight + mFrameRect.mLeft);
      mState = 2;
      return 0;
    }
    case 2: {
      GRectangle band;
      if ((result = mEncoder.SetFrameInfo(mCodeRect, mCodeRect, mFrameValue)) != 0 ||
          (result = mEncoder.StartFrame(mFramesFinished, band)) != 0)
        return Mapped(result);
      mBand = band;
      mState = 4;
      [[fallthrough]];
    }
    case 3:
    case 4: {
      // An empty band means that no pixels are due, yet Process still has to run to advance the
      // coding.
      const bool supplied = !mBand.IsEmpty();
      if (supplied) {
        result = mBandByBand ? mEncoder.SetImageData(mViews.mColor, mViews.mGeneric)
                             : mEncoder.SetImageData(CutColor(mBand), CutGeneric(mBand));
        if (result != 0) return Mapped(result);
      }
      signed char finished = 0;
      if ((result = mEncoder.Process(mBand, finished)) != 0) return Mapped(result);
      // Process has replaced mBand with the next band, whose pixels the caller must supply first,
      // so the views are rebuilt. The test for finished comes afterwards and overrides this.
      if (mBandByBand && !mBand.IsEmpty()) mState = 0;
      if (finished) mState = 5;
      return 0;
    }
    case 5: {
      if ((result = mEncoder.EndFrame()) != 0) return Mapped(result);
      ++mFramesFinished;
      if (mMultiFrame) {
        if (!mFrameCache) {
          mFrameCache.reset(new (std::nothrow) FrameCache());
          if (!mFrameCache) return Fail(kSTOutOfMemory, __LINE__);
          mFrameCache->SetColorFormat(mFormat.mFormat, mGenericCount);
          mFrameCache->SetDimension(GRectangle(0, 0, int32_t(mRegionRect.Height()), int32_t(mRegionRect.Width())));
          if ((result = mFrameCache->Allocate()) != 0) {
            mFrameCache.reset();
            return Mapped(result);
          }
        }
        // Keeps this frame's pixels for the comparison in state 1 of the next one.
        const GRectangle whole(0, 0, int32_t(mFrameRect.Height()), int32_t(mFrameRect.Width()));
        if (mViews.mColor.Storage() && (result = mFrameCache->ColorView(whole).Copy(mViews.mColor)) != 0)
          return Mapped(result);
        if (mViews.mGeneric.Storage() && (result = mFrameCache->GenericView(whole).Copy(mViews.mGeneric)) != 0)
          return Mapped(result);
      }
      mFrameFinished = true;
      return 0;
    }
    default:
      return 0;
  }
}

int32_t EncodeInstance::Compress(STCompressStruct& record) {
  record.NextBand = STRectangle{0, 0, 0, 0};
  if (!mEncoder.Started()) return Fail(kSTNotStarted, __LINE__);
  if (!mFrameFinished) {
    // StepMode 0 runs one step, 1 up to six, and other values run until the frame is finished or
    // another band is needed.
    const uint32_t limit = record.StepMode == 0 ? 1 : record.StepMode == 1 ? 6 : UINT32_MAX;
    for (uint32_t steps = 0; steps < limit && !mFrameFinished;) {
      const int32_t result = Step(record);
      ++steps;
      if (result != 0) return result;
      if (mState == 0) break;
    }
  }
  if (mFrameFinished) {
    record.PercentDone = 100;
    return 0;
  }
  if (mBandByBand && mState == 0) record.NextBand = ToPublic(Relative(mBand, mFrameRect));
  const uint32_t total = mEncoder.TotalSteps();
  // The product is formed in 64 bits; step 3 of 8 gives 37.
  record.PercentDone = total != 0 ? uint32_t(uint64_t(mEncoder.CurrentStep()) * 100 / total) : 0;
  return 0;
}

// Ending before the frame is finished counts as success with an OutputSize of 0.
int32_t EncodeInstance::EndCompress(STEndCompressStruct& record) {
  record.OutputSize = 0;
  if (!mFrameFinished) {
    // Abandoned: drop everything coded so far.
    mEncoder.Deallocate();
    mWriter.Deallocate();
    mOutputLeft = 0;
    return 0;
  }
  uint32_t size = 0;
  uint32_t result = mEncoder.GetOutputDataSize(size);
  if (result != 0) return Mapped(result);
  if (size == 0) return Fail(kSTNoOutput, __LINE__);
  // The size is asked for again after the curve is made, and this second value is what the caller
  // sees and GetOutputBuffer counts down.
  if ((result = mEncoder.CreateAutomaticCurve()) != 0 || (result = mEncoder.GetOutputDataSize(size)) != 0)
    return Mapped(result);
  mOutputLeft = size;
  record.OutputSize = size;
  return 0;
}

// Wanted of 0, or more than is left, means all the rest, and Destination must have room for it.
// With 1000 bytes left and Wanted 400, the calls deliver 400, 400 and 200; the last one also ends
// the encoder and releases the writer. Further calls return 0 and write nothing.
int32_t EncodeInstance::GetOutputBuffer(const STGetOutputBufferStruct& record) {
  if (mOutputLeft == 0) return 0;
  uint32_t count = record.Wanted == 0 || record.Wanted > mOutputLeft ? mOutputLeft : record.Wanted;
  if (record.Destination == nullptr) return Fail(kSTNullArgument, __LINE__);
  StaticDataBuffer destination(record.Destination, count, 0);
  uint32_t result = mEncoder.GetOutput(destination, count);
  if (result != 0) return Mapped(result);
  mOutputLeft -= count;
  if (mOutputLeft == 0) {
    result = mEncoder.End();
    mWriter.Deallocate();
    return Mapped(result);
  }
  return 0;
}
