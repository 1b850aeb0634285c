/*
 * Codes one panel per pass through a chain of states that Process advances by one call at a time.
 * Start places the panel and works out its padded size, and SetImage chooses between the plain
 * copy and the resampling path. Both paths fill the same work planes, index plane first and
 * generic planes after it, and then share the padding, packing and writing steps. Allocate sizes
 * the planes once for the largest panel, so smaller edge panels use just a part of them.
 */
#include "IndexedColorPanelEncodeProcedure.h"

#include "KWAVRecords.h"
#include "KWAVResults.h"
#include "ScaleEngine.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/MavrelErrors.h>

namespace {

// Adding 7 and clearing the low three bits: 201 becomes 208, while 200 stays 200.
uint32_t RoundUp8(uint32_t v) { return (v + 7u) & ~7u; }

// Static translators are shared and must not be deleted. The pointer is cleared through the
// reference, so a second call does nothing.
void Release(ColorTranslator*& translator) {
  if (translator != nullptr && translator->NonStatic()) delete translator;
  translator = nullptr;
}

}  // namespace

IndexedColorPanelEncodeProcedure::~IndexedColorPanelEncodeProcedure() { Deallocate(); }

// Folds the internal states into the three the callers know: 0 waits for an image, 1 to 5 are
// working, 6 is done.
uint32_t IndexedColorPanelEncodeProcedure::State() const {
  if (mState == 0) return PStateWaitImage;
  return mState < 6 ? PStateWorking : PStateDone;
}

// The panels are cut from the target, so their number and size follow the coded frame and not the
// source.
void IndexedColorPanelEncodeProcedure::SetBounds(const GRectangle& source, const GRectangle& target) {
  PanelEncodeProcedure::SetBounds(source, target);
  mPartitioner.SetBounds(target);
}

void IndexedColorPanelEncodeProcedure::SetColorInfo(EImageColorFormat format, uint16_t genericScreens,
                                                    uint32_t colorTableIndex, ImageColorTable* table) {
  ENGINE_ASSERT(format == ColorRGB_Index || format == ColorRGB_Index_Dither);
  PanelEncodeProcedure::SetColorInfo(format, genericScreens, colorTableIndex, table);
}

uint32_t IndexedColorPanelEncodeProcedure::Allocate() {
  Deallocate();
  const GRectangle largest = mPartitioner.MaxPartition();
  // For a largest panel of 100 x 60 the work planes and the packer are set up for 104 x 64.
  const uint32_t w = RoundUp8(largest.Width()), h = RoundUp8(largest.Height());
  mWorkStore.SetNumComponents(mNumScreens);
  mWorkStore.SetComponentSize(8);
  mWorkStore.SetAllBufferSizes(w * h);
  uint32_t result = mWorkStore.Allocate();
  if (result != 0) return result;
  if (mDoPrescaling) {
    ENGINE_ASSERT(mScaler != nullptr && "a prescaled frame needs its scale engine");
    ENGINE_ASSERT(mColorTable != nullptr && "an indexed frame needs its palette");
    const GRectangle source = mScaler->MaxInputPartition();
    for (PlanarImageStore* store : {&mScaleInput, &mScaleOutput}) {
      // The input planes hold the largest source area the engine may ask for; the output planes
      // hold the largest panel without padding, which is added later in the work planes.
      const GRectangle& size = store == &mScaleInput ? source : largest;
      store->SetNumComponents(uint16_t(3 + mNumGenericScreens));
      store->SetComponentSize(ComponentSize(ColorRGB_8));
      store->SetAllBufferSizes(size.Width() * size.Height());
      if ((result = store->Allocate()) != 0) return result;
    }
    // Brings this engine instance to the point where it waits for a partition, which Start will
    // ask of it. The views are empty because no panel has been chosen yet.
    if ((result = RunScaler(ImageView(), ImageView())) != 0) return result;
    // Back to the nearest entry without dithering: the error diffusion of the dithering
    // translator needs edges across panels that panels coded in parallel cannot share.
    mToRGB = ColorTranslatorFactory::Create(mColorFormat, ColorRGB_8);
    mFromRGB = ColorTranslatorFactory::Create(ColorRGB_8, ColorRGB_Index);
    if (mToRGB == nullptr || mFromRGB == nullptr) {
      ENGINE_LOG_ERROR(1);
      return 1;
    }
    // The same palette serves as source table of one translator and target table of the other, so
    // the indices that come out refer to the frame's own colour table.
    if ((result = mToRGB->SetColorTables(mColorTable, nullptr)) != 0 ||
        (result = mFromRGB->SetColorTables(nullptr, mColorTable)) != 0)
      return result;
  }
  mExtender = ImageExtenderFactory::Create(BlackExtender);
  if (mExtender == nullptr) {
    ENGINE_LOG_ERROR(1);
    return 1;
  }
  mPacker.SetMaximumSize(w, h);
  return mPacker.Allocate();
}

void IndexedColorPanelEncodeProcedure::Deallocate() {
  mWorkStore.Deallocate();
  mScaleInput.Deallocate();
  mScaleOutput.Deallocate();
  Release(mToRGB);
  Release(mFromRGB);
  mExtender = nullptr;
  mPacker.Deallocate();
}

// On an error from PlacePanel the state is left alone, so no image is awaited for a panel without
// a source rectangle. An empty panel goes straight to done, and nothing is packed or written for
// it.
uint32_t IndexedColorPanelEncodeProcedure::Start(uint32_t panel) {
  PanelEncodeProcedure::Start(panel);
  const uint32_t result = PlacePanel(mPartitioner.Partition(panel));
  mPaddedWidth = RoundUp8(mPanelRect.Width());
  mPaddedHeight = RoundUp8(mPanelRect.Height());
  // A 256 x 256 panel needs no padding and skips state 3; an edge panel 44 wide is padded to 48.
  mPadded = mPaddedWidth != mPanelRect.Width() || mPaddedHeight != mPanelRect.Height();
  if (result != 0) return result;
  mState = mPanelRect.IsEmpty() ? 6 : 0;
  return 0;
}

uint32_t IndexedColorPanelEncodeProcedure::SetImage(const ImageView& colorImage, const ImageView& genericImage) {
  if (mState != 0) return 0;
  PanelEncodeProcedure::SetImage(colorImage, genericImage);
  mState = mDoPrescaling ? 2 : 1;
  return 0;
}

// Covers the padded size of the current panel, not the whole store. The cast is needed because the
// method is const while the view takes a store it can write to.
ImageView IndexedColorPanelEncodeProcedure::WorkView() const {
  return ImageView(GRectangle(0, 0, int32_t(mPaddedHeight), int32_t(mPaddedWidth)),
                   const_cast<PlanarImageStore*>(&mWorkStore));
}

// Generic planes sit behind the three colour planes in the scaling stores but behind the single
// index plane in the work store. With 2 generic screens, last is 4: planes 3 to 4 of the output go
// to planes 1 to 2 of the target. The target covers the unpadded panel; state 3 fills the rest.
uint32_t IndexedColorPanelEncodeProcedure::Prescale(const ImageView& work) {
  const uint16_t last = uint16_t(2 + mNumGenericScreens);
  const ImageView input =
      ImageView(GRectangle(0, 0, int32_t(mSourceRect.Height()), int32_t(mSourceRect.Width())), &mScaleInput);
  const ImageView output =
      ImageView(GRectangle(0, 0, int32_t(mPanelRect.Height()), int32_t(mPanelRect.Width())), &mScaleOutput);
  uint32_t result = (*mToRGB)(mColorImage, input.ComponentView(0, 2));
  if (result == 0 && mNumGenericScreens != 0) result = input.ComponentView(3, last).Copy(mGenericImage);
  if (result == 0) result = RunScaler(input, output);
  const ImageView target = work.SubView(GRectangle(0, 0, int32_t(mPanelRect.Height()), int32_t(mPanelRect.Width())));
  if (result == 0) result = (*mFromRGB)(output.ComponentView(0, 2), target.ComponentView(0, 0));
  if (result == 0 && mNumGenericScreens != 0)
    result = target.ComponentView(1, mNumGenericScreens).Copy(output.ComponentView(3, last));
  return result;
}

// Each case moves mState on only when its work succeeded. States 0 and 6 have nothing to do and
// return 0.
uint32_t IndexedColorPanelEncodeProcedure::Process() {
  uint32_t result = 0;
  const ImageView work = WorkView();
  switch (mState) {
    case 1: {
      const ImageView target = work.SubView(GRectangle(0, 0, int32_t(mPanelRect.Height()), int32_t(mPanelRect.Width())));
      result = target.ComponentView(0, 0).Copy(mColorImage);
      if (result == 0 && mNumGenericScreens != 0)
        result = target.ComponentView(1, mNumGenericScreens).Copy(mGenericImage);
      if (result == 0) mState = mPadded ? 3 : 4;
      break;
    }
    case 2:
      if ((result = Prescale(work)) == 0) mState = mPadded ? 3 : 4;
      break;
    case 3:
      result = (*mExtender)(mPanelRect.Width(), mPanelRect.Height(), work);
      if (result == 0) mState = 4;
      break;
    case 4:
      // Fresh buffers come first because the packer writes into them, and the segment sizes can be
      // fetched only after packing.
      if ((result = NewBuffers()) != 0) break;
      if ((result = mPacker.Pack(work, mBuffers)) != 0) break;
      if ((result = TakeSegments(mPacker)) != 0) break;
      mState = 5;
      break;
    case 5:
      result = WritePanel(kIndexedColorPanel, mPaddedWidth, mPaddedHeight, 0);
      if (result == 0) mState = 6;
      break;
    default:
      break;
  }
  return result;
}
