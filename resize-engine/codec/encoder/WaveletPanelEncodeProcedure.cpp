/*
 * Turns each panel of a frame into the shortest wavelet coding among several padded sizes and
 * passes the winner to the writer. Bounds and colour information, and the scale engine when
 * prescaling, must be set before Allocate, which sizes the stores and picks translators and filter
 * from them; then each panel goes through Start, SetImage and repeated Process calls. Pixels pass
 * from the source views, through the scaling stores if needed, into the work store, and from there
 * into the trial store once per candidate size. Screens and segment tables move by pointer swap
 * between the inherited arrays and the kept ones, so one coding has one owner at a time.
 */
#include "WaveletPanelEncodeProcedure.h"

#include "KWAVRecords.h"
#include "KWAVResults.h"
#include "ScaleEngine.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/MavrelErrors.h>

#include <utility>

namespace {

// A shared translator is only forgotten, not deleted. The pointer is nulled either way, so
// releasing twice is harmless.
void Release(ColorTranslator*& translator) {
  if (translator != nullptr && translator->NonStatic()) delete translator;
  translator = nullptr;
}

// The working format of every input format the wavelet panels code.
struct Working {
  EImageColorFormat input;
  EImageColorFormat working;
  EImageColorFormat genericFrom;
  // In every row this has the same sample depth as the working format, because colour and generic
  // screens lie side by side in one store with a single component size.
  EImageColorFormat genericTo;
};

constexpr Working kWorking[] = {
    {ColorNone_8, ColorNone_9, ColorNone_8, ColorNone_9},
    {ColorNone_8bias128, ColorNone_9, ColorNone_8, ColorNone_9},
    {ColorNone_9, ColorNone_9, ColorNone_9, ColorNone_9},
    {ColorNone_12, ColorNone_12, ColorNone_12, ColorNone_12},
    {ColorNone_16, ColorNone_17, ColorNone_16, ColorNone_17},
    {ColorNone_17, ColorNone_17, ColorNone_17, ColorNone_17},
    {ColorGray_8, ColorNone_9, ColorNone_8, ColorNone_9},
    {ColorGray_12, ColorNone_12, ColorNone_12, ColorNone_12},
    {ColorGray_16, ColorNone_17, ColorNone_16, ColorNone_17},
    {ColorYUVequal_8, ColorYUVequal_9, ColorNone_8, ColorNone_9},
    {ColorYUVequal_9, ColorYUVequal_9, ColorNone_9, ColorNone_9},
    {ColorRGB_5, ColorYUVequal_9, ColorNone_8, ColorNone_9},
    {ColorRGB_5_Dither, ColorYUVequal_9, ColorNone_8, ColorNone_9},
    {ColorRGB_8, ColorYUVequal_9, ColorNone_8, ColorNone_9},
    {ColorCMYK_8, ColorNone_9, ColorNone_8, ColorNone_9},
    {ColorLab_8, ColorNone_9, ColorNone_8, ColorNone_9},
    {ColorRGB_16, ColorYUVequal_17, ColorNone_16, ColorNone_17},
    {ColorYUVequal_16, ColorYUVequal_17, ColorNone_16, ColorNone_17},
    {ColorYUVequal_17, ColorYUVequal_17, ColorNone_17, ColorNone_17},
    {ColorNone_16bias32768, ColorNone_17, ColorNone_16, ColorNone_17},
    {ColorCMYK_16, ColorNone_17, ColorNone_16, ColorNone_17},
    {ColorLab_16, ColorNone_17, ColorNone_16, ColorNone_17},
};

// Null means the format has no wavelet coding; SetColorInfo asserts on that, WorkingFormatOf
// reports it as -1.
const Working* Find(EImageColorFormat input) {
  for (const Working& w : kWorking)
    if (w.input == input) return &w;
  return nullptr;
}

}  // namespace

WaveletPanelEncodeProcedure::WaveletPanelEncodeProcedure(KWAVFormatWriter* writer) : PanelEncodeProcedure(writer) {}

WaveletPanelEncodeProcedure::~WaveletPanelEncodeProcedure() { Deallocate(); }

int32_t WaveletPanelEncodeProcedure::WorkingFormatOf(EImageColorFormat input) {
  const Working* w = Find(input);
  return w != nullptr ? w->working : -1;
}

// Folds the eight internal states into the three the callers know: 0 waits, 1 to 6 work, 7 is
// done.
uint32_t WaveletPanelEncodeProcedure::State() const {
  if (mState == 0) return PStateWaitImage;
  return mState < 7 ? PStateWorking : PStateDone;
}

uint16_t WaveletPanelEncodeProcedure::ScaleNumGenericScreens() const {
  // The scale format has no colour components: every screen passes as a generic one.
  return mNumScreens;
}

EImageColorFormat WaveletPanelEncodeProcedure::ScaledColorFormat() const {
  return mColorFormat == ColorRGB_5 || mColorFormat == ColorRGB_5_Dither ? ColorRGB_8 : mColorFormat;
}

void WaveletPanelEncodeProcedure::SetBounds(const GRectangle& source, const GRectangle& target) {
  PanelEncodeProcedure::SetBounds(source, target);
  // Panels are cut from the target, the coded rectangle, so panel numbers and sizes do not depend
  // on the source size.
  mPartitioner.SetBounds(target);
}

void WaveletPanelEncodeProcedure::SetColorInfo(EImageColorFormat format, uint16_t genericScreens,
                                               uint32_t colorTableIndex, ImageColorTable* table) {
  const Working* w = Find(format);
  ENGINE_ASSERT(w != nullptr);
  PanelEncodeProcedure::SetColorInfo(format, genericScreens, colorTableIndex, table);
  mWorkingFormat = w->working;
  mGenericFrom = w->genericFrom;
  mGenericTo = w->genericTo;
}

uint32_t WaveletPanelEncodeProcedure::Allocate() {
  Deallocate();
  const GRectangle largest = mPartitioner.MaxPartition();
  // The trial store, transform and walker must hold the largest padding of the largest panel. A
  // side of 256 gives 256, 272 (the next odd multiple of 16) and 256, so 272 is reserved; the work
  // store holds the panel before padding and needs only 256.
  const uint32_t w = PanelPadding::LargestSide(largest.Width()), h = PanelPadding::LargestSide(largest.Height());
  uint32_t result = 0;
  for (PlanarImageStore* store : {&mWorkStore, &mTrialStore}) {
    store->SetNumComponents(mNumScreens ? mNumScreens : 1);
    store->SetComponentSize(ComponentSize(mWorkingFormat));
    store->SetAllBufferSizes(store == &mWorkStore ? largest.Width() * largest.Height() : w * h);
    if ((result = store->Allocate()) != 0) return result;
  }

  // With prescaling the colour translator reads the engine's output, so it must start from the
  // unpacked format instead of the input's.
  const EImageColorFormat colorFrom = mDoPrescaling ? ScaledColorFormat() : mColorFormat;
  if (mDoPrescaling) {
    if (!CanPrescale(mColorFormat)) {
      ENGINE_LOG_ERROR(kKWAVScalingUnavailable);
      return kKWAVScalingUnavailable;
    }
    ENGINE_ASSERT(mScaler != nullptr && "a prescaled frame needs its scale engine");
    const GRectangle source = mScaler->MaxInputPartition();
    for (PlanarImageStore* store : {&mScaleInput, &mScaleOutput}) {
      // The input store takes the largest source area the engine can ask for, the output store the
      // largest unpadded panel, since padding comes after the conversion.
      const GRectangle& size = store == &mScaleInput ? source : largest;
      store->SetNumComponents(mNumScreens);
      store->SetComponentSize(ComponentSize(mGenericFrom));
      store->SetAllBufferSizes(size.Width() * size.Height());
      if ((result = store->Allocate()) != 0) return result;
    }
    // The unpacker exists only for 5-bit RGB; CopySource takes a null one to mean a plain copy.
    if (colorFrom != mColorFormat &&
        (mUnpacker = ColorTranslatorFactory::Create(mColorFormat, colorFrom)) == nullptr) {
      ENGINE_LOG_ERROR(1);
      return 1;
    }
    // Brings the engine's instance to the point where it waits for a partition, which PlacePanel
    // supplies from Start. No pixels are needed yet, hence the empty views.
    if ((result = RunScaler(ImageView(), ImageView())) != 0) return result;
  }
  if (mNumColorScreens != 0) {
    if (!ColorTranslatorFactory::Supports(colorFrom, mWorkingFormat) ||
        (mColorTranslator = ColorTranslatorFactory::Create(colorFrom, mWorkingFormat)) == nullptr) {
      ENGINE_LOG_ERROR(1);
      return 1;
    }
  }
  if (mNumGenericScreens != 0) {
    mGenericTranslator = ColorTranslatorFactory::Create(mGenericFrom, mGenericTo);
    if (mGenericTranslator == nullptr) {
      ENGINE_LOG_ERROR(1);
      return 1;
    }
  }
  mExtender = ImageExtenderFactory::Create(SaidAverageExtender);
  if (mExtender == nullptr) {
    ENGINE_LOG_ERROR(1);
    return 1;
  }
  // Samples stored in four bytes need the int filter; the narrower working formats use the short
  // one.
  const bool wide = ComponentSizeInBytes(mWorkingFormat) == 4;
  mTransform.mFilter = wide ? static_cast<WaveletFilter*>(&mWideFilter) : &mNarrowFilter;
  if ((result = mTransform.Allocate(w, h)) != 0) return result;

  for (uint16_t s = 0; s < kMaxScreens; ++s) {
    // Screen 3 of a CMYK panel is black, and it alone gets the lower stop bitplane, 2 instead of
    // 3.
    const bool black = s == 3 && (mColorFormat == ColorCMYK_8 || mColorFormat == ColorCMYK_16);
    mStopBitplane[s] = black ? 2 : 3;
    mWalker.m_ulStopBitplane[s] = mStopBitplane[s];
  }
  mWalker.SetMaximumSize(w, h);
  mWalker.m_ulNoLowBitPass = mTargetQuality == QualityVisual ? 1 : 0;
  return mWalker.Allocate();
}

// Also the first step of Allocate and the work of the destructor, so it must cope with members
// never allocated or already released. The extender is a shared instance and is only forgotten.
void WaveletPanelEncodeProcedure::Deallocate() {
  ReleaseKept();
  mWorkStore.Deallocate();
  mTrialStore.Deallocate();
  mScaleInput.Deallocate();
  mScaleOutput.Deallocate();
  Release(mUnpacker);
  Release(mColorTranslator);
  Release(mGenericTranslator);
  mExtender = nullptr;
  mNarrowFilter.Deallocate();
  mWideFilter.Deallocate();
  mWalker.Deallocate();
}

uint32_t WaveletPanelEncodeProcedure::Start(uint32_t panel) {
  PanelEncodeProcedure::Start(panel);
  // Sets mPanelRect, from which the candidates below are computed, so it has to come first.
  const uint32_t result = PlacePanel(mPartitioner.Partition(panel));
  ReleaseKept();
  mNumCandidates = PanelPadding::Candidates(mPanelRect.Width(), mPanelRect.Height(), mCandidates);
  mCandidate = 0;
  // On failure mState keeps its earlier value, so the panel does not begin to wait for an image.
  if (result != 0) return result;
  // An empty panel is done at once: it takes no image, and Process does nothing for it.
  mState = mPanelRect.IsEmpty() ? 7 : 0;
  // Process only ever raises mStep, so it has to be set back here for each panel.
  mStep = mState.load();
  return 0;
}

uint32_t WaveletPanelEncodeProcedure::SetImage(const ImageView& colorImage, const ImageView& genericImage) {
  // An image offered in any other state is ignored and reported as success.
  if (mState != 0) return 0;
  PanelEncodeProcedure::SetImage(colorImage, genericImage);
  // The state advances only after the views are stored, as Process reads them in state 1.
  mState = 1;
  return 0;
}

ImageView WaveletPanelEncodeProcedure::WorkView() const {
  // The rectangle takes the bottom before the right edge, so height comes before width.
  return ImageView(GRectangle(0, 0, int32_t(mPanelRect.Height()), int32_t(mPanelRect.Width())),
                   const_cast<PlanarImageStore*>(&mWorkStore));
}

ImageView WaveletPanelEncodeProcedure::TrialView() const {
  const PanelPadding::Size& size = mCandidates[mCandidate];
  return ImageView(GRectangle(0, 0, int32_t(size.height), int32_t(size.width)),
                   const_cast<PlanarImageStore*>(&mTrialStore));
}

void WaveletPanelEncodeProcedure::ReleaseKept() {
  for (uint16_t s = 0; s < kMaxScreens; ++s) {
    delete mKeptBuffers[s];
    mKeptBuffers[s] = nullptr;
    delete[] mKeptSizes[s];
    mKeptSizes[s] = nullptr;
    mKeptCounts[s] = 0;
  }
  mKeptBytes = 0;
}

// Compares the total bytes over all screens. On a tie the earlier candidate stays: with 5000, 4800
// and 4800 bytes the second is kept. After a swap the inherited arrays hold the emptied kept
// slots, so the caller's cleanup frees nothing that was kept.
void WaveletPanelEncodeProcedure::KeepIfSmallest() {
  uint64_t bytes = 0;
  for (uint16_t s = 0; s < mNumScreens; ++s) bytes += mBuffers[s] != nullptr ? mBuffers[s]->mLength : 0;
  if (mKeptBytes != 0 && bytes >= mKeptBytes) return;
  ReleaseKept();
  SwapKept();
  // Zero means that nothing is kept yet, so an empty coding is recorded as one byte.
  mKeptBytes = bytes ? bytes : 1;
  mKeptSize = mCandidates[mCandidate];
}

void WaveletPanelEncodeProcedure::SwapKept() {
  for (uint16_t s = 0; s < kMaxScreens; ++s) {
    std::swap(mKeptBuffers[s], mBuffers[s]);
    std::swap(mKeptSizes[s], mSegmentSizes[s]);
    std::swap(mKeptCounts[s], mSegmentCounts[s]);
  }
}

// Colour screens come first, generic ones after them, with inclusive component ranges: three
// colour and two generic screens fill components 0 to 2 and 3 to 4. A failed colour conversion
// skips the generic one.
uint32_t WaveletPanelEncodeProcedure::Convert(const ImageView& color, const ImageView& generic,
                                              const ImageView& target) {
  uint32_t result = 0;
  if (mNumColorScreens != 0) result = (*mColorTranslator)(color, target.ComponentView(0, uint16_t(mNumColorScreens - 1)));
  if (result == 0 && mNumGenericScreens != 0)
    result = (*mGenericTranslator)(generic, target.ComponentView(mNumColorScreens, uint16_t(mNumScreens - 1)));
  return result;
}

// Uses the same screen order as Convert, so that state 2 can split the resampled store at
// mNumColorScreens.
uint32_t WaveletPanelEncodeProcedure::CopySource() {
  const ImageView input =
      ImageView(GRectangle(0, 0, int32_t(mSourceRect.Height()), int32_t(mSourceRect.Width())), &mScaleInput);
  uint32_t result = 0;
  if (mNumColorScreens != 0) {
    const ImageView to = input.ComponentView(0, uint16_t(mNumColorScreens - 1));
    result = mUnpacker != nullptr ? (*mUnpacker)(mColorImage, to) : to.Copy(mColorImage);
  }
  if (result == 0 && mNumGenericScreens != 0)
    result = input.ComponentView(mNumColorScreens, uint16_t(mNumScreens - 1)).Copy(mGenericImage);
  return result;
}

// A step that fails leaves mState where it was and returns the code. In states 0 and 7 the call
// does nothing.
uint32_t WaveletPanelEncodeProcedure::Process() {
  uint32_t result = 0;
  const ImageView work = WorkView();
  switch (mState) {
    case 1: {
      if (mDoPrescaling) {
        if ((result = CopySource()) == 0) mState = 2;
        break;
      }
      // Without prescaling the source rectangle has the panel's size, so the conversion writes
      // straight into the work store and state 2 is skipped.
      const ImageView target =
          work.SubView(GRectangle(0, 0, int32_t(mSourceRect.Height()), int32_t(mSourceRect.Width())));
      if ((result = Convert(mColorImage, mGenericImage, target)) == 0) mState = 3;
      break;
    }
    case 2: {
      const ImageView input =
          ImageView(GRectangle(0, 0, int32_t(mSourceRect.Height()), int32_t(mSourceRect.Width())), &mScaleInput);
      const ImageView output =
          ImageView(GRectangle(0, 0, int32_t(mPanelRect.Height()), int32_t(mPanelRect.Width())), &mScaleOutput);
      if ((result = RunScaler(input, output)) != 0) break;
      const ImageView color = mNumColorScreens != 0 ? output.ComponentView(0, uint16_t(mNumColorScreens - 1)) : ImageView();
      const ImageView generic =
          mNumGenericScreens != 0 ? output.ComponentView(mNumColorScreens, uint16_t(mNumScreens - 1)) : ImageView();
      if ((result = Convert(color, generic, work)) == 0) mState = 3;
      break;
    }
    case 3: {
      // The converted panel at the candidate size, the rest filled from its edges.
      const ImageView trial = TrialView();
      // Each candidate starts from a fresh copy, because the transform overwrites the trial store
      // with coefficients; the work store must stay untouched until the last candidate is coded.
      if ((result = trial.SubView(GRectangle(0, 0, work.Height(), work.Width())).Copy(work)) != 0) break;
      // A panel that already has the candidate size has nothing to fill. One 250 pixels wide,
      // padded to 256, gets six columns from the extender.
      if (trial.Width() != work.Width() || trial.Height() != work.Height())
        result = (*mExtender)(mPanelRect.Width(), mPanelRect.Height(), trial);
      if (result == 0) mState = 4;
      break;
    }
    case 4:
      mTransform.Decompose(TrialView());
      mState = 5;
      break;
    case 5:
      if ((result = NewBuffers()) != 0) break;
      if ((result = mWalker.Pack(TrialView(), mBuffers)) != 0) break;
      if ((result = TakeSegments(mWalker)) != 0) break;
      if (mColorFormat == ColorCMYK_8 || mColorFormat == ColorCMYK_16)
        for (uint16_t s = 0; s < 3; ++s) AdjustSegments(mSegmentCounts[s], mSegmentSizes[s], s);
      KeepIfSmallest();
      // Frees the coding that lost; if it was kept, these arrays are already empty.
      DeallocateBuffers();
      DeallocateSegments();
      if (++mCandidate < mNumCandidates) {
        mState = 3;
        break;
      }
      // The smallest coding becomes the procedure's screens, for the writer.
      SwapKept();
      // The kept slots are empty after the swap, but mKeptSize stays valid for the panel record
      // written in state 6.
      mKeptBytes = 0;
      mState = 6;
      break;
    case 6:
      result = WritePanel(kWaveletPanel, mKeptSize.width, mKeptSize.height, 1);
      if (result == 0) mState = 7;
      break;
    default:
      break;
  }
  // Going back from state 5 to 3 for another candidate leaves the reported step at 5, so progress
  // never runs backwards within a panel.
  if (mState > mStep) mStep = mState.load();
  return result;
}

// Walks back from the last pair of neighbouring segments, over at most five pairs, and shifts a
// fraction of one into the other; the total stays the same. Later pairs see sizes already changed.
// For screen 1, sizes 100, 100, 40 become 100, 50, 90 by the factor 0.5, then 117, 33, 90 by
// -0.35, with 17.5 cut to 17.
void WaveletPanelEncodeProcedure::AdjustSegments(uint16_t count, uint32_t* sizes, uint16_t screen) {
  // Entry k belongs to the k-th pair from the end: a positive value moves that share of the
  // earlier segment to the later one, a negative value the reverse, and zero leaves the pair
  // alone.
  static const float kCyan[5] = {0.0f, -0.25f, 0.15f, 0.0f, 0.8f};
  static const float kOther[5] = {0.5f, -0.35f, 0.15f, 0.0f, 0.8f};
  const float* row = screen == 0 ? kCyan : kOther;
  // Fewer than two segments have no boundary to move.
  if (count < 2) return;
  const int32_t last = count - 2 < 4 ? count - 2 : 4;
  for (int32_t k = 0; k <= last; ++k) {
    const int32_t j = count - 2 - k;
    const float r = row[k];
    if (r > 0) {
      const uint32_t t = uint32_t(r * float(sizes[j]));
      sizes[j] -= t;
      sizes[j + 1] += t;
    } else if (r < 0) {
      const uint32_t t = uint32_t(-r * float(sizes[j + 1]));
      sizes[j + 1] -= t;
      sizes[j] += t;
    }
  }
}
