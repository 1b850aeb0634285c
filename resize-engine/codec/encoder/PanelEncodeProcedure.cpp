/*
 * Holds what the panel coders share: placing a panel, finding the source pixels it needs, driving
 * the scale engine, and handing coded data to the writer. A derived coder calls PlacePanel when it
 * starts, then NewBuffers, its packer and TakeSegments, and finally WritePanel. Buffers and
 * segment tables belong to this class until the writer takes the buffers; the tables are freed
 * here.
 */
#include "PanelEncodeProcedure.h"

#include "KWAVFormatWriter.h"
#include "KWAVRecords.h"
#include "KWAVResults.h"
#include "ScaleEngine.h"

#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/ImagePacker.h>
#include <ResizeEngine/MavrelErrors.h>

#include <new>

namespace {

// An index plane counts as one screen, although its entries stand for RGB colours. Formats not
// listed count as three, so a new format with another number of planes needs its own case.
uint16_t ColorScreensOf(EImageColorFormat format) {
  switch (format) {
    case ColorNone_8:
    case ColorNone_8bias128:
    case ColorNone_9:
    case ColorNone_9double:
    case ColorNone_12:
    case ColorNone_16:
    case ColorNone_17:
    case ColorNone_16bias32768:
      return 0;
    case ColorGray_8:
    case ColorGray_12:
    case ColorGray_16:
    case ColorRGB_Index:
    case ColorRGB_Index_Dither:
      return 1;
    case ColorYUVKequal_9:
    case ColorCMYK_8:
    case ColorCMYK_9double:
    case ColorCMYK_16:
    case ColorYUVKequal_17:
      return 4;
    default:
      return 3;
  }
}

}  // namespace

PanelEncodeProcedure::~PanelEncodeProcedure() {
  DeallocateBuffers();
  DeallocateSegments();
}

void PanelEncodeProcedure::SetBounds(const GRectangle& source, const GRectangle& target) {
  mFrameSource = source;
  mFrameTarget = target;
  mDoPrescaling = source.Width() != target.Width() || source.Height() != target.Height();
}

void PanelEncodeProcedure::SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                                        ImageColorTable* table) {
  ENGINE_ASSERT(format >= 0 && format < kNumColorFormats);
  mColorFormat = format;
  mNumGenericScreens = genericScreens;
  mColorTableIndex = colorTableIndex;
  mColorTable = table;
  mNumColorScreens = ColorScreensOf(format);
  // The sum is checked before it is narrowed to 16 bits, and it bounds the per-screen arrays that
  // NewBuffers and TakeSegments index.
  ENGINE_ASSERT(uint32_t(mNumColorScreens) + genericScreens < kMaxScreens);
  mNumScreens = uint16_t(mNumColorScreens + genericScreens);
}

// Sets the coded rectangle and, for a panel with pixels, the source rectangle to be supplied. An
// empty panel needs no source, so the engine is not asked for one.
uint32_t PanelEncodeProcedure::PlacePanel(const GRectangle& panel) {
  mPanelRect = panel;
  if (mPanelRect.IsEmpty()) {
    BlankSegments();
    return 0;
  }
  if (mDoPrescaling) return ScaledSourceOf(mPanelRect, mSourceRect);
  mSourceRect = SourceOf(mPanelRect);
  return 0;
}

// Moves the panel by the distance between the two frame rectangles. With the source at left 100
// and the target at left 20, dx is 80, and columns 20 to 276 become 100 to 356.
GRectangle PanelEncodeProcedure::SourceOf(const GRectangle& panel) const {
  const int32_t dy = mFrameSource.mTop - mFrameTarget.mTop, dx = mFrameSource.mLeft - mFrameTarget.mLeft;
  return GRectangle(panel.mTop + dy, panel.mLeft + dx, panel.mBottom + dy, panel.mRight + dx);
}

// Indexed formats pass because their coder resamples in RGB instead of on the indices.
bool PanelEncodeProcedure::CanPrescale(EImageColorFormat format) {
  switch (format) {
    case ColorNone_9:
    case ColorNone_9double:
    case ColorNone_17:
    case ColorYUVequal_9:
    case ColorYUVequal_17:
    case ColorYUVKequal_9:
    case ColorYUVKequal_17:
    case ColorCMYK_9double:
      return false;
    default:
      return true;
  }
}

// The engine is borrowed and is not deleted here, so its owner has to keep it alive while panels
// are coded.
void PanelEncodeProcedure::SetScaler(ScaleEngine* engine, uint16_t instance) {
  mScaler = engine;
  mScaleInstance = instance;
}

uint32_t PanelEncodeProcedure::ScaledSourceOf(const GRectangle& panel, GRectangle& source) {
  ENGINE_ASSERT(mScaler != nullptr);
  // The engine works on rectangles at the origin: the coded rectangle's panel moves onto
  // it, and the source partition it answers moves back onto the frame's source.
  GRectangle output(panel.mTop - mFrameTarget.mTop, panel.mLeft - mFrameTarget.mLeft,
                    panel.mBottom - mFrameTarget.mTop, panel.mRight - mFrameTarget.mLeft);
  GRectangle input;
  const int32_t result = mScaler->GetPartition(input, output, mScaleInstance);
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
    return uint32_t(result);
  }
  if (input.IsEmpty() && !output.IsEmpty()) {
    // Nothing to supply for a panel that needs pixels: the frame procedure refuses such
    // frames up front, so this is never reached with a started frame.
    ENGINE_LOG_ERROR(kKWAVScalingUnavailable);
    return kKWAVScalingUnavailable;
  }
  source = GRectangle(input.mTop + mFrameSource.mTop, input.mLeft + mFrameSource.mLeft,
                      input.mBottom + mFrameSource.mTop, input.mRight + mFrameSource.mLeft);
  return 0;
}

// Tells the caller how large an image to expect. While resampling, this depends on the engine and
// can differ from the panel size; before an engine is set, the panel size is returned.
GRectangle PanelEncodeProcedure::LargestSource(const GRectangle& largestPanel) const {
  return mDoPrescaling && mScaler != nullptr ? mScaler->MaxInputPartition() : largestPanel;
}

// Runs the engine until it wants another partition or is idle, which means the current panel is
// through. Images are handed over at the moment the engine asks for them; any other state just
// goes round the loop again. The first nonzero code ends the loop.
uint32_t PanelEncodeProcedure::RunScaler(const ImageView& input, const ImageView& output) {
  ENGINE_ASSERT(mScaler != nullptr);
  for (;;) {
    EScaleProcessStates state = ScaleProcessing;
    int32_t result = mScaler->Process(state, mScaleInstance);
    if (result == 0) {
      if (state == ScaleNeedsPartition || state == ScaleIdle) return 0;
      if (state == ScaleNeedsInput) result = mScaler->SetInputImage(input, mScaleInstance);
      else if (state == ScaleNeedsOutput) result = mScaler->SetOutputImage(output, mScaleInstance);
    }
    if (result != 0) {
      ENGINE_LOG_ERROR(result);
      return uint32_t(result);
    }
  }
}

uint32_t PanelEncodeProcedure::Start(uint32_t panel) {
  mPanel = panel;
  return 0;
}

uint32_t PanelEncodeProcedure::SetImage(const ImageView& colorImage, const ImageView& genericImage) {
  mColorImage = colorImage;
  mGenericImage = genericImage;
  return 0;
}

// Forgets the buffers without deleting them, for use once the writer owns them. DeallocateBuffers
// is the counterpart for buffers still owned here.
void PanelEncodeProcedure::BlankBuffers() {
  for (DataBuffer*& buffer : mBuffers) buffer = nullptr;
}

void PanelEncodeProcedure::BlankSegments() {
  for (uint16_t s = 0; s < kMaxScreens; ++s) {
    mSegmentCounts[s] = 0;
    mSegmentSizes[s] = nullptr;
  }
}

// Clearing each pointer makes a repeated call harmless, since deleting null does nothing.
void PanelEncodeProcedure::DeallocateBuffers() {
  for (DataBuffer*& buffer : mBuffers) {
    delete buffer;
    buffer = nullptr;
  }
}

void PanelEncodeProcedure::DeallocateSegments() {
  for (uint16_t s = 0; s < kMaxScreens; ++s) {
    delete[] mSegmentSizes[s];
    mSegmentSizes[s] = nullptr;
    mSegmentCounts[s] = 0;
  }
}

// Frees leftovers of an earlier panel first. Entries past mNumScreens stay null, and if one
// allocation fails, those already made are released.
uint32_t PanelEncodeProcedure::NewBuffers() {
  DeallocateBuffers();
  for (uint16_t s = 0; s < mNumScreens; ++s) {
    mBuffers[s] = new (std::nothrow) DynamicDataBuffer();
    if (mBuffers[s] == nullptr) {
      DeallocateBuffers();
      ENGINE_LOG_ERROR(1);
      return 1;
    }
  }
  return 0;
}

uint32_t PanelEncodeProcedure::TakeSegments(ImagePacker& packer) {
  DeallocateSegments();
  // The counts come first because they give the length of each size table filled below.
  packer.GetNumSegments(mSegmentCounts);
  for (uint16_t s = 0; s < mNumScreens; ++s) {
    // A screen without segments still gets one zeroed entry, so null can only mean that memory ran
    // out: counts of 3 and 0 give tables of 3 and 1 entries.
    mSegmentSizes[s] = new (std::nothrow) uint32_t[mSegmentCounts[s] ? mSegmentCounts[s] : 1]();
    if (mSegmentSizes[s] == nullptr) {
      DeallocateSegments();
      ENGINE_LOG_ERROR(1);
      return 1;
    }
  }
  packer.GetSegmentSizes(mSegmentSizes);
  return 0;
}

uint32_t PanelEncodeProcedure::WritePanel(uint16_t panelKind, uint32_t paddedWidth, uint32_t paddedHeight,
                                          uint16_t preserve) {
  KWAVPanel record;
  // Relative to the frame; the file keeps only the size.
  record.bounds = GRectangle(mPanelRect.mTop - mFrameTarget.mTop, mPanelRect.mLeft - mFrameTarget.mLeft,
                             mPanelRect.mBottom - mFrameTarget.mTop, mPanelRect.mRight - mFrameTarget.mLeft);
  record.paddedWidth = paddedWidth;
  record.paddedHeight = paddedHeight;
  record.screenCount = mNumScreens;
  record.panelKind = panelKind;
  // The panel record goes in before its screens. If it is refused, the buffers were never handed
  // over, stay owned here, and are freed by the next NewBuffers or the destructor.
  uint32_t result = mWriter->SetPanel(mFrame, mPanel, record);
  if (result == 0) {
    result = mWriter->SetScreens(mFrame, mPanel, mBuffers, mSegmentCounts, mSegmentSizes, preserve);
    BlankBuffers();  // the writer owns them now, also after a failure
  }
  // The segment tables stay with this class on success and failure alike, so they are released
  // either way.
  DeallocateSegments();
  return result;
}
