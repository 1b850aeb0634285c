/*
 * Turns one panel of palette indices into a partition view of either the indices themselves or
 * planes converted through the frame's palette. SetFrame fixes the screen counts,
 * MaximumPanelSizes and SetPartitionBounds must then run before Allocate, and for each screen
 * Start sets up the views and Process is called until the state reaches IStateComplete. Colour and
 * extra screens unpack into one index store, so a view of colour indices has to be used before an
 * extra screen of the same panel is processed.
 */
#include "IndexedColorPanelDecodeProcedure.h"

#include "KWAVFormatReader.h"
#include "KWAVResults.h"

#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <cstring>
#include <vector>

// The buffer needs room for 17 bytes, the length of the text for an unknown state with its
// terminator.
void IndexedDecodeStatesToString(uint32_t state, char* buffer) {
  static const char* const kNames[] = {"IStateExtract", "IStateUnpack", "IStateToRGB", "IStateComplete"};
  std::strcpy(buffer, state < 4 ? kNames[state] : "UNKNOWN STATE!!!");
}

IndexedColorPanelDecodeProcedure::~IndexedColorPanelDecodeProcedure() { Deallocate(); }

uint32_t IndexedColorPanelDecodeProcedure::SetFrame(uint32_t frameIndex, const KWAVFrame& frame) {
  if (frame.colorSpace.colorSpaceCode != 3) {
    ENGINE_LOG_ERROR(kKWAVDataError);
    return kKWAVDataError;
  }
  mFrameIndex = frameIndex;
  mColorSpace = 3;
  mFrameColorScreens = 1;
  mFrameTotalScreens = uint16_t(1 + frame.colorSpace.labelCount);
  mFrameGenericFormat = ColorNone_8;
  mFrameComponentSize = 8;
  if (mDecodePath == PathOneToOne) {
    mFrameColorFormat = ColorRGB_Index;
    mDecodedColorScreens = 1;
  } else {
    mFrameColorFormat = ColorRGB_8;
    const int32_t f = mDecodeFormat;
    // The comparisons depend on the order of the enumerators: formats without colour come first,
    // then grey, then colour, while ColorNone_16bias32768 is tested by name. With no colour
    // wanted, decoded screen 0 is already the first extra screen.
    if (f <= ColorNone_17 || f == ColorNone_16bias32768) {
      mDecodedColorScreens = 0;
    } else if (f <= ColorGray_16) {
      mDecodedColorScreens = 1;
      mFrameColorFormat = ColorGray_8;
    } else {
      mDecodedColorScreens = 3;
    }
  }
  // A frame with 2 extra screens stores 1 + 2 = 3 screens, but scaled to RGB it hands out 3 + 2 =
  // 5, because the single index screen becomes three planes.
  mDecodedTotalScreens = uint16_t(mDecodedColorScreens + frame.colorSpace.labelCount);
  return mReader->GetColorTable(frame.colorTableIndex, mColorTable);
}

uint32_t IndexedColorPanelDecodeProcedure::Allocate() {
  Deallocate();
  // Exactly 2^24 samples still pass: 4096 x 4096 is accepted, 4096 x 4104 is refused before any
  // buffer is requested.
  if (uint64_t(mMaxPanelWidth) * mMaxPanelHeight > (uint64_t(1) << 24)) {
    ENGINE_LOG_ERROR(kKWAVDataError);
    return kKWAVDataError;
  }
  std::vector<uint32_t> sizes(mFrameTotalScreens ? mFrameTotalScreens : 1, 0);
  uint32_t result = mReader->MaximumScreenSizes(mFrameIndex, sizes.data());
  if (result != 0) return result;
  const uint32_t largest = *std::max_element(sizes.begin(), sizes.end());
  if ((result = mScreenData.Allocate(largest ? largest : 1)) != 0) return result;
  // Bottom and right of the bounds already include the margin, so a largest panel of 256 x 256
  // with a margin of 8 takes 264 x 264 = 69696 samples per plane.
  const uint64_t samples = uint64_t(mPartitionBounds.mBottom) * uint64_t(mPartitionBounds.mRight);
  if (samples > UINT32_MAX) return kKWAVAllocationFailed;
  mIndexStore.SetNumComponents(1);
  mIndexStore.SetComponentSize(8);
  mIndexStore.SetAllBufferSizes(uint32_t(samples));
  if ((result = mIndexStore.Allocate()) != 0) return result;
  if (mDecodePath != PathOneToOne && mDecodedColorScreens > 0) {
    mColorStore.SetNumComponents(mDecodedColorScreens);
    mColorStore.SetComponentSize(8);
    mColorStore.SetAllBufferSizes(uint32_t(samples));
    if ((result = mColorStore.Allocate()) != 0) return result;
    const EImageColorFormat to = mDecodedColorScreens == 1 ? ColorGray_8 : ColorRGB_8;
    mTranslator = ColorTranslatorFactory::Create(ColorRGB_Index, to);
    if (mTranslator == nullptr) {
      ENGINE_LOG_ERROR(1);
      return 1;
    }
    if ((result = mTranslator->SetColorTables(&mColorTable, nullptr)) != 0) return result;
  }
  mPacker.SetMaximumSize(mMaxPanelWidth, mMaxPanelHeight);
  return mPacker.Allocate();
}

void IndexedColorPanelDecodeProcedure::Deallocate() {
  mScreenData.Deallocate();
  mIndexStore.Deallocate();
  mColorStore.Deallocate();
  mPacker.Deallocate();
  if (mTranslator != nullptr && mTranslator->NonStatic()) delete mTranslator;
  mTranslator = nullptr;
  // Forgetting the panel keeps the next Start from taking its same-panel shortcut and reporting
  // data that was just released.
  mCurrentPanel = 0xFFFFFFFF;
  mCurrentScreen = 0xFFFF;
  mState = IStateComplete;
}

uint32_t IndexedColorPanelDecodeProcedure::Start(uint32_t panel, uint16_t screen) {
  // The colour screens of a panel all come from one index plane, so moving from plane 0 to 1 or 2
  // needs no work and completes at once. A different extra screen has its own stream and goes
  // through extraction again, keeping the views set up for this panel.
  if (panel == mCurrentPanel) {
    const bool extra = screen >= mDecodedColorScreens;
    mState = screen != mCurrentScreen && extra ? IStateExtract : IStateComplete;
    mCurrentScreen = screen;
    return 0;
  }
  KWAVPanel record;
  const uint32_t result = mReader->GetPanel(mFrameIndex, panel, record);
  if (result != 0) return result;
  if (record.panelKind != kIndexedColorPanel) {
    ENGINE_LOG_ERROR(kKWAVWrongPanelKind);
    return kKWAVWrongPanelKind;
  }
  const uint32_t w = record.bounds.Width(), h = record.bounds.Height();
  const uint32_t pw = record.paddedWidth, ph = record.paddedHeight;
  // The index packer works on whole 8 x 8 blocks: a padded size of another kind is damage.
  if (pw < w || ph < h || pw > mMaxPanelWidth || ph > mMaxPanelHeight || pw % 8 != 0 || ph % 8 != 0) {
    ENGINE_LOG_ERROR(kKWAVDataError);
    return kKWAVDataError;
  }
  // Three areas of the store matter: the padded area the packer writes, the panel itself, and the
  // partition, which also takes in the margin above and to the left. A 13 x 10 panel padded to 16
  // x 16 with a margin of 8 unpacks into 8..24 both ways, while its partition spans 0..21 by
  // 0..18.
  const int32_t mt = mPartitionBounds.mTop, ml = mPartitionBounds.mLeft;
  const GRectangle store(0, 0, mPartitionBounds.mBottom, mPartitionBounds.mRight);
  const GRectangle partition(0, 0, mt + int32_t(h), ml + int32_t(w));
  const GRectangle panelRect(mt, ml, mt + int32_t(h), ml + int32_t(w));
  const ImageView index(store, &mIndexStore);
  mUnpackView = index.SubView(GRectangle(mt, ml, mt + int32_t(ph), ml + int32_t(pw)));
  mIndexPartitionView = index.SubView(partition);
  mIndexPanelView = index.SubView(panelRect);
  if (mColorStore.GetComponentBuffer(0) != nullptr) {
    const ImageView color(store, &mColorStore);
    mColorPartitionView = color.SubView(partition);
    mColorPanelView = color.SubView(panelRect);
  }
  mCurrentPanel = panel;
  mCurrentScreen = screen;
  mState = IStateExtract;
  return 0;
}

uint32_t IndexedColorPanelDecodeProcedure::Process() {
  switch (mState) {
    case IStateExtract: {
      mScreenData.Empty();
      const uint32_t result = mReader->GetScreen(mFrameIndex, mCurrentPanel, OriginalScreen(mCurrentScreen), mScreenData);
      // A full buffer is accepted, and the packer then works with the bytes that did arrive.
      if (result != 0 && result != kKWAVBufferFull) return result;
      mState = IStateUnpack;
      return 0;
    }
    case IStateUnpack: {
      mScreenData.Rewind();
      DataBuffer* sources[1] = {&mScreenData};
      const uint32_t result = mPacker.Unpack(sources, mUnpackView);
      if (result != 0) return result;
      const bool color = mCurrentScreen < mDecodedColorScreens;
      // Extra screens stop at their unpacked samples even on a scaled path, as the palette applies
      // to the colour indices alone.
      mState = mDecodePath != PathOneToOne && color ? IStateToRGB : IStateComplete;
      return 0;
    }
    case IStateToRGB: {
      const uint32_t result = (*mTranslator)(mIndexPanelView, mColorPanelView);
      if (result != 0) return result;
      mState = IStateComplete;
      return 0;
    }
    default:
      return 0;
  }
}

ImageView IndexedColorPanelDecodeProcedure::PartitionView() const {
  if (mDecodePath == PathOneToOne || mCurrentScreen >= mDecodedColorScreens) return mIndexPartitionView;
  const unsigned short plane = mCurrentScreen;
  return ImageView(mColorPartitionView, 1, &plane);
}
