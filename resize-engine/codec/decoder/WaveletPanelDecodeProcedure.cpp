/*
 * Decodes one panel of a frame, screen by screen, from compressed data to samples placed in a
 * partition buffer. SetFrame derives the sample formats from the frame's color space and the
 * output format, and Allocate sizes buffers and builds translators from those choices, so it has
 * to run after SetFrame. Start selects a panel and screen and lays out the views. Repeated Process
 * calls then read the data, unpack coefficients into the work store, compose them up to the decode
 * scale, and copy or translate the result into the partition store when the panel is placed. The
 * view getters expose whichever store holds the final samples.
 */
#include "WaveletPanelDecodeProcedure.h"

#include "KWAVFormatReader.h"
#include "KWAVResults.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineClamps.h>
#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Deletes the translator only when it reports NonStatic, since the others are not owned here. The
// pointer is cleared either way, so a second call does nothing.
void Release(ColorTranslator*& translator) {
  if (translator != nullptr && translator->NonStatic()) delete translator;
  translator = nullptr;
}

bool IsYUV(EImageColorFormat f) { return f == ColorYUVequal_9 || f == ColorYUVequal_17; }

// Gives null for an unsupported pair instead of calling Create; Allocate turns that null into an
// error.
ColorTranslator* Make(EImageColorFormat from, EImageColorFormat to) {
  return ColorTranslatorFactory::Supports(from, to) ? ColorTranslatorFactory::Create(from, to) : nullptr;
}

// Applies rule to every sample of the view's first component.
template <typename T, typename Rule>
void ForEachSample(const ImageView& view, Rule rule) {
  for (int32_t y = view.mTop; y < view.mBottom; ++y) {
    uint8_t* p = view.PixelAddress(0, view.mLeft, y);
    for (uint32_t x = 0; x < view.Width(); ++x, p += view.Increment()) {
      T v;
      // Copying through memcpy lets samples be read as T whatever the alignment of the byte
      // pointer, which advances by the view's increment.
      std::memcpy(&v, p, sizeof v);
      v = T(rule(int32_t(v)));
      std::memcpy(p, &v, sizeof v);
    }
  }
}

}  // namespace

// The buffer must hold at least 17 bytes: the longest names have 16 characters plus the
// terminator. States of 5 and above give the unknown text.
void WaveletDecodeStatesToString(uint32_t state, char* buffer) {
  static const char* const kNames[] = {"WStateExtract", "WStateUnpack", "WStateCompose", "WStateScaleSetup",
                                       "WStateComplete"};
  std::strcpy(buffer, state < 5 ? kNames[state] : "UNKNOWN STATE!!!");
}

WaveletPanelDecodeProcedure::~WaveletPanelDecodeProcedure() { Deallocate(); }

// The range selects both the rule and the sample type: the 65535 ranges work on 32-bit samples,
// the 255 and 4095 ranges on 16-bit ones. The type must match the work store's component size, or
// neighbouring samples would be overwritten. A range not listed here leaves the view unchanged.
void WaveletPanelDecodeProcedure::ClampPixelValues(const ImageView& view, int32_t min, int32_t max) {
  if (view.Storage() == nullptr || view.IsEmpty()) return;
  if (min == -65535) {
    ForEachSample<int32_t>(view, [](int32_t v) { return MakeSignedWord(v); });
  } else if (min == -255) {
    ForEachSample<int16_t>(view, [](int32_t v) { return MakeSignedByte(v); });
  } else if (min == 0 && max == 255) {
    ForEachSample<int16_t>(view, [](int32_t v) { return int32_t(MakeByte(v)); });
  } else if (min == 0 && max == 65535) {
    ForEachSample<int32_t>(view, [](int32_t v) { return int32_t(MakeWord(v)); });
  } else if (max == 4095) {
    ForEachSample<int16_t>(view, [](int32_t v) { return v < 1 ? 0 : v > 4095 ? 4095 : v; });
  }
}

uint32_t WaveletPanelDecodeProcedure::SetFrame(uint32_t frameIndex, const KWAVFrame& frame) {
  const uint8_t code = frame.colorSpace.colorSpaceCode;
  // Must precede the table lookup below, which is indexed by the code.
  if (code == 3 || code >= kNumColorSpaceCodes) {
    ENGINE_LOG_ERROR(kKWAVDataError);
    return kKWAVDataError;
  }
  mFrameIndex = frameIndex;
  mFrameColorScreens = gScreenCounts[code];
  mFrameTotalScreens = uint16_t(mFrameColorScreens + frame.colorSpace.labelCount);
  mAvailableFraction = frame.availableFraction;
  mColorSpace = code;
  switch (code) {
    case 2:
      mWaveletColorFormat = mWaveletExtraFormat = ColorNone_12;
      mWaveletComponentSize = 12;
      break;
    case 4:
      mWaveletColorFormat = ColorYUVequal_9;
      mWaveletExtraFormat = ColorNone_9;
      mWaveletComponentSize = -9;
      break;
    case 7:
      mWaveletColorFormat = ColorYUVequal_17;
      mWaveletExtraFormat = ColorNone_17;
      mWaveletComponentSize = -17;
      break;
    case 8:
    case 9:
    case 10:
      mWaveletColorFormat = mWaveletExtraFormat = ColorNone_17;
      mWaveletComponentSize = -17;
      break;
    default:  // 0, 1, 5, 6
      mWaveletColorFormat = mWaveletExtraFormat = ColorNone_9;
      mWaveletComponentSize = -9;
      break;
  }
  ENGINE_ASSERT(mDecodeFormat >= 0 && mDecodeFormat < kNumColorFormats);
  const int32_t f = mDecodeFormat;
  // These output formats carry no color, so only the label screens are decoded.
  if (f <= ColorNone_17 || f == ColorNone_16bias32768) {
    mDecodedColorScreens = 0;
  } else if (f <= ColorGray_16 && mWaveletColorFormat == ColorYUVequal_9) {
    mDecodedColorScreens = 1;  // only the luma screen
    // With the YUV format replaced, the later IsYUV tests fail, so no chroma translator is built
    // or chosen. With two labels, the decoded total is then 1 + 2 = 3.
    mWaveletColorFormat = ColorNone_9;
  } else {
    mDecodedColorScreens = mFrameColorScreens;
  }
  mDecodedTotalScreens = uint16_t(mDecodedColorScreens + frame.colorSpace.labelCount);

  mCopy = false;
  // One-to-one output keeps the wavelet format, so conversion is needed only for panel filtering.
  // Other paths translate to the plain 8 or 16 bit format, except 12 bit samples, which are
  // already in the frame format and are just copied.
  if (mDecodePath == PathOneToOne) {
    mFrameColorFormat = mWaveletColorFormat;
    mFrameGenericFormat = mWaveletExtraFormat;
    mFrameComponentSize = mWaveletComponentSize;
    mConvert = PerformPanelFiltering();
  } else {
    mConvert = true;
    switch (mWaveletColorFormat) {
      case ColorNone_12:
        mFrameColorFormat = mFrameGenericFormat = ColorNone_12;
        mFrameComponentSize = 12;
        mConvert = false;
        mCopy = true;
        break;
      case ColorNone_17:
        mFrameColorFormat = mFrameGenericFormat = ColorNone_16;
        mFrameComponentSize = 16;
        break;
      case ColorYUVequal_9:
        mFrameColorFormat = ColorYUVequal_8;
        mFrameGenericFormat = ColorNone_8;
        mFrameComponentSize = 8;
        break;
      case ColorYUVequal_17:
        mFrameColorFormat = ColorYUVequal_16;
        mFrameGenericFormat = ColorNone_16;
        mFrameComponentSize = 16;
        break;
      default:
        mFrameColorFormat = mFrameGenericFormat = ColorNone_8;
        mFrameComponentSize = 8;
        break;
    }
  }
  return 0;
}

// Starts from a clean state, so it may be called again for another frame. After a failure,
// whatever was already allocated stays until Deallocate or the destructor runs.
uint32_t WaveletPanelDecodeProcedure::Allocate() {
  Deallocate();
  // Panels declared larger than the coefficient coder takes are damaged data, refused
  // before anything of their size is allocated.
  if (uint64_t(mMaxPanelWidth) * mMaxPanelHeight > FastWaveletWalker::kMaxCoefficients) {
    ENGINE_LOG_ERROR(kKWAVDataError);
    return kKWAVDataError;
  }
  // Sized by all screens of the frame, not just the decoded ones, with at least one entry so that
  // max_element has something to point to.
  std::vector<uint32_t> sizes(mFrameTotalScreens ? mFrameTotalScreens : 1, 0);
  uint32_t result = mReader->MaximumScreenSizes(mFrameIndex, sizes.data());
  if (result != 0) return result;
  const uint32_t largest = *std::max_element(sizes.begin(), sizes.end());
  if ((result = mScreenData.Allocate(largest ? largest : 1)) != 0) return result;

  // Bottom times right, not height times width, because the buffer starts at the origin and the
  // panel sits at an offset inside it.
  const uint64_t samples = uint64_t(mPartitionBounds.mBottom) * uint64_t(mPartitionBounds.mRight);
  if (samples > UINT32_MAX) return kKWAVAllocationFailed;
  // One-to-one output keeps the color screens side by side in separate planes. Other paths reuse a
  // single plane, so each screen must be consumed before the next one is processed.
  const unsigned short planes = mDecodePath == PathOneToOne ? std::max<uint16_t>(1, mDecodedColorScreens) : 1;
  mWorkStore.SetNumComponents(planes);
  mWorkStore.SetComponentSize(mWaveletComponentSize);
  mWorkStore.SetAllBufferSizes(uint32_t(samples));
  if ((result = mWorkStore.Allocate()) != 0) return result;
  if (Placed()) {
    mPartitionStore.SetNumComponents(planes);
    mPartitionStore.SetComponentSize(mFrameComponentSize);
    mPartitionStore.SetAllBufferSizes(uint32_t(samples));
    if ((result = mPartitionStore.Allocate()) != 0) return result;
  }
  mWalker.SetMaximumSize(mMaxPanelWidth, mMaxPanelHeight);
  if ((result = mWalker.Allocate()) != 0) return result;
  const bool wide = mWaveletColorFormat == ColorNone_17 || mWaveletColorFormat == ColorYUVequal_17;
  mTransform.mFilter = wide ? static_cast<WaveletFilter*>(&mWideFilter) : &mNarrowFilter;
  if ((result = mTransform.Allocate(mMaxPanelWidth, mMaxPanelHeight)) != 0) return result;

  if (mConvert) {
    EImageColorFormat luma = mWaveletColorFormat, chroma = mWaveletColorFormat, extra = mWaveletExtraFormat;
    EImageColorFormat lumaTo = mFrameColorFormat, chromaTo = mFrameColorFormat, extraTo = mFrameGenericFormat;
    // Translation runs on one screen at a time, so the three-component YUV formats are split into
    // single-component ones. Chroma samples can be negative, hence the biased target when the
    // frame format is unsigned.
    if (mWaveletColorFormat == ColorYUVequal_17) {
      luma = chroma = extra = ColorNone_17;
      const bool sixteen = mFrameComponentSize == 16;
      lumaTo = extraTo = sixteen ? ColorNone_16 : ColorNone_17;
      chromaTo = sixteen ? ColorNone_16bias32768 : ColorNone_17;
    } else if (mWaveletColorFormat == ColorYUVequal_9) {
      luma = chroma = extra = ColorNone_9;
      const bool eight = mFrameComponentSize == 8;
      lumaTo = extraTo = eight ? ColorNone_8 : ColorNone_9;
      chromaTo = eight ? ColorNone_8bias128 : ColorNone_9;
    }
    mLumaTranslator = Make(luma, lumaTo);
    mExtraTranslator = Make(extra, extraTo);
    if (IsYUV(mWaveletColorFormat)) mChromaTranslator = Make(chroma, chromaTo);
    if (!mLumaTranslator || !mExtraTranslator || (IsYUV(mWaveletColorFormat) && !mChromaTranslator)) {
      ENGINE_LOG_ERROR(1);
      return 1;
    }
  }
  return 0;
}

void WaveletPanelDecodeProcedure::Deallocate() {
  mScreenData.Deallocate();
  mWorkStore.Deallocate();
  mPartitionStore.Deallocate();
  mWalker.Deallocate();
  mNarrowFilter.Deallocate();
  mWideFilter.Deallocate();
  Release(mLumaTranslator);
  Release(mChromaTranslator);
  Release(mExtraTranslator);
  // Only an alias of one of the three translators just released.
  mTranslator = nullptr;
  // Forgetting the panel makes the next Start read its record and rebuild the views, which refer
  // to the released stores.
  mCurrentPanel = 0xFFFFFFFF;
  mCurrentScreen = 0xFFFF;
  mState = WStateComplete;
}

// Outside one-to-one, and for label screens, the answer is plane 0. A label screen therefore
// overwrites the first color plane, which must have been used by then.
unsigned short WaveletPanelDecodeProcedure::PlaneOf(uint16_t screen) const {
  return mDecodePath == PathOneToOne && screen < mDecodedColorScreens ? screen : 0;
}

// Prepares a screen for Process. The panel record and views are rebuilt only when the panel
// changes; the translator, clamp range and stop bitplane are set on every successful call.
uint32_t WaveletPanelDecodeProcedure::Start(uint32_t panel, uint16_t screen) {
  if (panel != mCurrentPanel) {
    KWAVPanel record;
    const uint32_t result = mReader->GetPanel(mFrameIndex, panel, record);
    if (result != 0) return result;
    if (record.panelKind != kWaveletPanel) {
      ENGINE_LOG_ERROR(kKWAVWrongPanelKind);
      return kKWAVWrongPanelKind;
    }
    mPanelWidth = record.bounds.Width();
    mPanelHeight = record.bounds.Height();
    const uint32_t pw = record.paddedWidth, ph = record.paddedHeight;
    // The padded size must cover the panel and stay within the maximum the walker and transform
    // were allocated for.
    if (pw < mPanelWidth || ph < mPanelHeight || pw > mMaxPanelWidth || ph > mMaxPanelHeight) {
      ENGINE_LOG_ERROR(kKWAVDataError);
      return kKWAVDataError;
    }
    mLevels = WaveletTransform::Levels(pw, ph);
    mPermittedSubscale = int16_t(-int32_t(mLevels));
    // A panel cannot be reduced further than its wavelet levels allow. With 3 levels, a decode
    // scale of -5 becomes -3, and the remaining reduction is not done here.
    mEffectiveScale = std::max(mDecodeScale, mPermittedSubscale);
    const int32_t n = -mEffectiveScale;
    // Divides by 2^n, rounding halves up: for n = 2, 101 gives 103 >> 2 = 25 and 102 gives 104 >>
    // 2 = 26. n = 0 is separate because the shift by n - 1 would be invalid.
    const auto S = [n](uint32_t x) { return int32_t(n == 0 ? x : (x + (1u << (n - 1))) >> n); };
    // Three nested views of the work store: the padded coefficients, the part filled at the decode
    // scale, and that part without padding. For padded width 112, panel width 100 and n = 1, the
    // widths are 112, 56 and 50.
    mFullView = ImageView(GRectangle(0, 0, int32_t(ph), int32_t(pw)), &mWorkStore);
    mScaledView = mFullView.SubView(GRectangle(0, 0, S(ph), S(pw)));
    mPanelView = mScaledView.SubView(GRectangle(0, 0, S(mPanelHeight), S(mPanelWidth)));
    const int32_t mt = mPartitionBounds.mTop, ml = mPartitionBounds.mLeft;
    // With top 4, left 6 and a scaled panel 40 high and 50 wide, this is rows 4 to 44 and columns
    // 6 to 56. The partition view below spans 0 to 44 and 0 to 56, so it includes the margin
    // before the panel.
    mPlacement = GRectangle(mt, ml, mt + S(mPanelHeight), ml + S(mPanelWidth));
    if (Placed()) {
      mPartitionView = ImageView(GRectangle(0, 0, mPartitionBounds.mBottom, mPartitionBounds.mRight), &mPartitionStore)
                           .SubView(GRectangle(0, 0, mPlacement.mBottom, mPlacement.mRight));
    }
    mState = WStateExtract;
  } else {
    // Asking for the screen already decoded leaves its samples in place, and Process then has
    // nothing to do.
    mState = screen == mCurrentScreen ? WStateComplete : WStateExtract;
  }
  mCurrentPanel = panel;
  mCurrentScreen = screen;
  if (mConvert) {
    if (screen >= mDecodedColorScreens) {
      mTranslator = mExtraTranslator;
    } else {
      mTranslator = IsYUV(mWaveletColorFormat) && (screen == 1 || screen == 2) ? mChromaTranslator : mLumaTranslator;
    }
  }
  // Range and stop bitplane depend on the screen's number in the frame, the same number passed to
  // the reader, not on its decoded index.
  const uint16_t f = OriginalScreen(screen);
  mClampMin = 0;
  mClampMax = 255;
  uint32_t stop = 3;
  switch (mColorSpace) {
    case 2: mClampMax = 4095; break;
    case 4: if (f == 1 || f == 2) mClampMin = -255; break;
    case 7:
      mClampMax = 65535;
      if (f == 1 || f == 2) mClampMin = -65535;
      break;
    case 8: case 9: case 10: mClampMax = 65535; break;
    default: break;
  }
  if ((mColorSpace == 5 || mColorSpace == 8) && f == 3) stop = 2;
  mWalker.m_ulStopBitplane[0] = stop;
  return 0;
}

// Performs one state per call and advances only on success; a failing step leaves the state where
// it was. Once complete, further calls return 0 without effect.
uint32_t WaveletPanelDecodeProcedure::Process() {
  const unsigned short plane = PlaneOf(mCurrentScreen);
  switch (mState) {
    case WStateExtract: {
      mScreenData.Empty();
      const uint32_t result = mReader->GetScreen(mFrameIndex, mCurrentPanel, OriginalScreen(mCurrentScreen), mScreenData);
      // A screen that grew past the buffer since it was sized decodes from its leading part.
      if (result != 0 && result != kKWAVBufferFull) return result;
      mState = WStateUnpack;
      return 0;
    }
    case WStateUnpack: {
      mScreenData.Rewind();
      DataBuffer* sources[1] = {&mScreenData};
      // Unpacking fills the whole padded area, whatever the decode scale.
      const uint32_t result = mWalker.Unpack(sources, ImageView(mFullView, 1, &plane));
      if (result != 0) return result;
      mState = WStateCompose;
      return 0;
    }
    case WStateCompose: {
      // Levels left out here are what reduces the size: with 4 levels and an effective scale of
      // -1, three are composed and the result is half size. At zero the coarsest band is used as
      // it is.
      const uint16_t levels = uint16_t(mLevels + mEffectiveScale);
      if (levels > 0) mTransform.ComposeLoop(levels, ImageView(mScaledView, 1, &plane));
      // Samples headed for a translator on the scaling paths are passed on unclamped; one-to-one
      // and copied samples are limited here.
      if (mDecodePath == PathOneToOne || !mConvert)
        ClampPixelValues(ImageView(mPanelView, 1, &plane), mClampMin, mClampMax);
      mState = Placed() ? WStateScaleSetup : WStateComplete;
      return 0;
    }
    case WStateScaleSetup: {
      const ImageView from(mPanelView, 1, &plane);
      const ImageView to(mPartitionView.SubView(mPlacement), 1, &plane);
      const uint32_t result = mCopy ? to.Copy(from) : (*mTranslator)(from, to);
      if (result != 0) return result;
      mState = WStateComplete;
      return 0;
    }
    default:
      return 0;
  }
}

// On the scaling paths the view holds the latest screen in its single plane. For one-to-one
// output, the plane of the current screen is picked from the store holding the result.
ImageView WaveletPanelDecodeProcedure::PartitionView() const {
  if (mDecodePath != PathOneToOne) return mPartitionView;
  const unsigned short plane = PlaneOf(mCurrentScreen);
  return ImageView(Placed() ? mPartitionView : mPanelView, 1, &plane);
}

// Shows all decoded color planes at once, so it is complete only after every color screen of the
// panel has been processed. With no color screens it still has one component.
ImageView WaveletPanelDecodeProcedure::ColorPartitionView() const {
  ENGINE_ASSERT(mDecodePath == PathOneToOne);
  const ImageView& view = Placed() ? mPartitionView : mPanelView;
  const unsigned short count = std::max<uint16_t>(1, mDecodedColorScreens);
  return ImageView(view, count, ImageView::sDefaultComponentOrder);
}
