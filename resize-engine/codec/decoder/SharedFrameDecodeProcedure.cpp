/*
 * Holds the state that the workers of one frame share and the rules that keep them in step. The
 * setters and ValidateParameters choose the scale and path first; AllocateComponents then builds
 * each worker's private parts and, on the first call, the shared ones. During decoding
 * NewPartition hands out panel numbers together with the number given out before, and the edge and
 * render waits use that predecessor to put neighbouring work in order. A palette with dynamic
 * colours needs two passes over the panels, with GenerateColorTable rewinding the dispenser
 * between them. One mutex and one condition variable serve all of this, and a recorded error
 * releases every waiter.
 */
#include "SharedFrameDecodeProcedure.h"

#include "EdgeFilter.h"
#include "IndexedColorPanelDecodeProcedure.h"
#include "KWAVFormatReader.h"
#include "KWAVResults.h"
#include "ScaleImageCopierFactory.h"
#include "WaveletPanelDecodeProcedure.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace {

uint32_t Fail(uint32_t code, int line) {
  MavrelErrors::WriteErrorLogEntry(int(code), __FILE__, line);
  return code;
}

// Rectangles that don't meet give a bottom above the top or a right before the left; the callers
// here use the result just for IsEmpty.
GRectangle Intersect(const GRectangle& a, const GRectangle& b) {
  return GRectangle(std::max(a.mTop, b.mTop), std::max(a.mLeft, b.mLeft), std::min(a.mBottom, b.mBottom),
                    std::min(a.mRight, b.mRight));
}

// The sign of the size is ignored: 8 gives 1 byte, 12 and -16 give 2, 32 gives 4.
uint16_t ElementBytes(short bits) {
  const int b = bits < 0 ? -bits : bits;
  return b < 9 ? 1 : b < 17 ? 2 : b < 33 ? 4 : 8;
}

// ceil(b x s), with the product taken from the pixel centre for a reduction.
uint32_t ScaledSize(uint32_t b, float s) {
  // Rounding up leaves room for the last partial sample: 100 at 0.5 gives 100.5 x 0.5 = 50.25, so
  // 51.
  const double product = s >= 1.0f ? double(float(b) * s) : (double(b) + 0.5) * double(s);
  return uint32_t(std::ceil(product));
}

}  // namespace

SharedFrameDecodeProcedure::~SharedFrameDecodeProcedure() {
  mPartitionMaster.Deallocate();
  mDitherMaster.reset();
  mColorSelector.reset();
}

// State, partition and output views belong to each worker's own procedure; these overrides exist
// to satisfy the base class, and calling one trips the assertion.
DecodeState SharedFrameDecodeProcedure::State() const {
  ENGINE_ASSERT(false && "the shared frame state has no state of its own");
  return DecodeComplete;
}

GRectangle SharedFrameDecodeProcedure::Partition() const {
  ENGINE_ASSERT(false && "the shared frame state has no partition of its own");
  return GRectangle();
}

void SharedFrameDecodeProcedure::SetImage(const ImageView&, const ImageView&) {
  ENGINE_ASSERT(false && "the shared frame state takes no output views");
}

GRectangle SharedFrameDecodeProcedure::UpdateRect() const {
  std::lock_guard<std::mutex> guard(mLock);
  return mUpdateRect;
}

uint32_t SharedFrameDecodeProcedure::CurrentStep() const {
  std::lock_guard<std::mutex> guard(mLock);
  return mCurrentStep;
}

void SharedFrameDecodeProcedure::SetScalingMethods(EScaleCopierType zoom, EScaleCopierType squish) {
  mZoomMethod = zoom;
  mSquishMethod = squish;
}

void SharedFrameDecodeProcedure::SetColorInfo(EImageColorFormat format, uint16_t extraCount, const uint16_t* order,
                                              ImageColorTable* table) {
  ENGINE_ASSERT(format >= 0 && format < kNumColorFormats && extraCount <= 24);
  mOutputFormat = format;
  mExtraCount = extraCount;
  for (uint16_t j = 0; j < extraCount; ++j) mExtraOrder[j] = order[j];
  // The table is kept by pointer and GenerateColorTable later writes to it, so it has to outlive
  // the decode.
  mColorTable = table;
  switch (format) {
    case ColorNone_12:
    case ColorGray_12:
      mExtraOutputFormat = ColorNone_12;
      break;
    case ColorNone_16:
    case ColorNone_17:
    case ColorGray_16:
      mExtraOutputFormat = ColorNone_16;
      break;
    default:
      // Extra screens follow the depth of the colour output, not its colour model: 16-bit for
      // formats from ColorRGB_16 on, 8-bit for the others that reach this case.
      mExtraOutputFormat = format >= ColorRGB_16 ? ColorNone_16 : ColorNone_8;
      break;
  }
}

void SharedFrameDecodeProcedure::SetDimensions(const GRectangle& output, const GRectangle& region) {
  mOutput = output;
  mRegion = region;
}

void SharedFrameDecodeProcedure::SetFrame(uint32_t frameIndex, const KWAVFrame& frame) {
  mFrameIndex = frameIndex;
  mFrame = frame;
  mFrameBounds = frame.bounds;
  mColorSpace = frame.colorSpace.colorSpaceCode;
  mNumPanels = frame.panelCount;
}

// Splits the scaling into a power of two done while decoding and a remaining ratio of at most 1
// for the copiers. Needs SetFrame and SetDimensions first. An output larger in just one direction
// still counts as enlarging.
uint32_t SharedFrameDecodeProcedure::ValidateParameters() {
  int64_t w = mFrameBounds.Width(), h = mFrameBounds.Height();
  const int64_t wo = mOutput.Width(), ho = mOutput.Height();
  // An empty side must be refused here, since doubling 0 below would never reach the output size.
  if (w == 0 || h == 0) return Fail(kKWAVEmptyRectangle, __LINE__);
  mDecodeScale = 0;
  if (w == wo && h == ho) {
    mXScale = mYScale = 1.0f;
    mDecodePath = PathOneToOne;
  } else if (wo > w || ho > h) {
    int16_t k = 0;
    // From 100 x 80 to 300 x 240, two doublings give 400 x 320, so the scale is 2 and both ratios
    // are 0.75. A zoom copier that can merely double then needs a squish step after it; at exactly
    // 200 x 160 the ratios are 1 and zooming alone is enough.
    do {
      ++k;
      w *= 2;
      h *= 2;
    } while (ho > h || wo > w);
    mDecodeScale = k;
    mXScale = float(wo) / float(w);
    mYScale = float(ho) / float(h);
    const bool doublesOnly = ScaleImageCopierFactory::CanScale2xOnly(mZoomMethod);
    mDecodePath = doublesOnly && (mXScale != 1.0f || mYScale != 1.0f) ? PathZoomSquish : PathZoom;
  } else {
    int64_t rw = (w + 1) / 2, rh = (h + 1) / 2;
    int16_t n = 0;
    if (wo <= rw && ho <= rh) {
      for (;;) {
        if (rw == 1 || rh == 1) break;
        --n;
        rw = (rw + 1) / 2;
        if (wo > rw) break;
        rh = (rh + 1) / 2;
        if (ho > rh) break;
      }
      // One halving is given back, so a reduced decode stays about twice the output size or
      // larger. From 1000 x 800 to 200 x 160, half and quarter size fit and an eighth doesn't: n
      // goes to -2 and back to -1, which decodes 500 x 400 and leaves a ratio of 0.4.
      if (n < 0) ++n;
    }
    mDecodeScale = n;
    const int64_t reducedW = n < 0 ? (w + (int64_t(1) << (-n - 1))) >> -n : w;
    const int64_t reducedH = n < 0 ? (h + (int64_t(1) << (-n - 1))) >> -n : h;
    mXScale = float(wo) / float(reducedW);
    mYScale = float(ho) / float(reducedH);
    mDecodePath = PathSquish;
  }
  mEvaluating = false;
  return 0;
}

// Maps a frame coordinate to the decoded resolution, rounding to nearest when reducing: at scale
// -1, 5 becomes (5 + 1) >> 1 = 3. The reduced sizes in ValidateParameters use the same rounding
// and must keep matching it.
int32_t SharedFrameDecodeProcedure::D(int32_t x) const {
  if (mDecodeScale >= 0) return int32_t(int64_t(x) << mDecodeScale);
  const int n = -mDecodeScale;
  return int32_t((int64_t(x) + (int64_t(1) << (n - 1))) >> n);
}

// Maps a decoded coordinate to the output: 10 at 0.75 gives 10.5 x 0.75 = 7.875, so 7.
// Neighbouring panels pass their common edge through the same formula, so their output rectangles
// meet without gap or overlap.
int32_t SharedFrameDecodeProcedure::M(int32_t x, float s) {
  if (s >= 1.0f) return int32_t(std::trunc(double(float(x) * s) + 0.5));
  return int32_t(std::trunc((double(x) + 0.5) * double(s)));
}

GRectangle SharedFrameDecodeProcedure::OutputRect(const GRectangle& r) const {
  return GRectangle(M(D(r.mTop), mYScale), M(D(r.mLeft), mXScale), M(D(r.mBottom), mYScale), M(D(r.mRight), mXScale));
}

uint32_t SharedFrameDecodeProcedure::Allocate() {
  std::lock_guard<std::mutex> guard(mLock);
  ++mAllocations;
  return 0;
}

// Allocate counts the users and the last matching call here frees the shared parts; a call beyond
// that count does nothing.
void SharedFrameDecodeProcedure::Deallocate() {
  std::lock_guard<std::mutex> guard(mLock);
  if (mAllocations == 0 || --mAllocations != 0) return;
  mPartitionMaster.Deallocate();
  mDitherMaster.reset();
  mColorSelector.reset();
  mEdgeTable.clear();
  mSharedReady = false;
}

uint32_t SharedFrameDecodeProcedure::End() {
  std::lock_guard<std::mutex> guard(mLock);
  mUpdateRect = GRectangle();
  // Back to kNone, so that the next partition handed out is found from panel 0 again.
  mDispenser = kNone;
  return 0;
}

// Runs once for each worker. The panel procedure, filter, stores, copiers and translators are that
// worker's own; the band stores, colour selector and dither master are created by the first call
// that needs them and found in place by later ones.
uint32_t SharedFrameDecodeProcedure::AllocateComponents(const Components& c) {
  *c.evaluate = false;
  c.panel->reset();
  if (mColorSpace >= kNumColorSpaceCodes) return Fail(1, __LINE__);
  if (mColorSpace == 3)
    c.panel->reset(new (std::nothrow) IndexedColorPanelDecodeProcedure(mReader));
  else
    c.panel->reset(new (std::nothrow) WaveletPanelDecodeProcedure(mReader));
  PanelDecodeProcedure* panel = c.panel->get();
  if (!panel) return Fail(1, __LINE__);
  panel->SetDecodePath(mDecodePath);
  panel->SetDecodeScale(mDecodeScale);
  panel->SetDecodeFormat(mOutputFormat);
  uint32_t result = panel->SetFrame(mFrameIndex, mFrame);
  if (result != 0) return result;
  if (uint32_t(panel->NumColorScreens()) + mExtraCount > 24) return Fail(kKWAVTooManyScreens, __LINE__);
  mPanelFiltering = panel->PerformPanelFiltering();
  mFrameColorFormat = panel->FrameColorFormat();
  mDecodedColorScreens = panel->NumColorScreens();
  mDecodedTotalScreens = uint16_t(mDecodedColorScreens + mExtraCount);
  const short componentSize = panel->FrameComponentSize();
  const uint16_t elementBytes = ElementBytes(componentSize);

  c.edgeFilter->reset();
  mEdgeFilterWidth = 0;
  if (mPanelFiltering) {
    c.edgeFilter->reset(EdgeFilterFactory::Create(elementBytes));
    if (!*c.edgeFilter) return Fail(1, __LINE__);
    mEdgeFilterWidth = (*c.edgeFilter)->FilterWidth();
    (*c.edgeFilter)->SetRatio(mFrame.availableFraction);
  }
  uint32_t wm = 0, hm = 0;
  if ((result = panel->MaximumPanelSizes(wm, hm)) != 0) return result;
  const bool enlarging = mDecodeScale > 0;
  // The margin holds context from the neighbours above and to the left: 8 samples for enlarging,
  // the filter's width for panel filtering, otherwise none.
  mMargin = enlarging ? 8 : mPanelFiltering ? mEdgeFilterWidth : 0;
  const int32_t m = int32_t(mMargin);
  // The limit of 2^30 keeps the sum within the signed 32-bit rectangle coordinates.
  if (uint64_t(wm) + mMargin > 0x40000000u || uint64_t(hm) + mMargin > 0x40000000u) return Fail(kKWAVDataError, __LINE__);
  panel->SetPartitionBounds(GRectangle(m, m, int32_t(hm) + m, int32_t(wm) + m));
  if ((result = panel->Allocate()) != 0) return result;

  // The scale stores and copiers.
  const uint16_t n = std::max<uint16_t>(1, mDecodedColorScreens);
  uint16_t zoomPlanes = 0, squishPlanes = 0;
  switch (mDecodePath) {
    case PathZoom: zoomPlanes = n; break;
    case PathSquish: squishPlanes = n; break;
    case PathZoomSquish: zoomPlanes = 1; squishPlanes = n; break;
    default: break;
  }
  const int64_t bw = D(int32_t(wm) + m), bh = D(int32_t(hm) + m);
  const uint32_t zw = ScaledSize(uint32_t(bw), mXScale), zh = ScaledSize(uint32_t(bh), mYScale);
  const auto prepare = [&](PlanarImageStore* store, uint16_t planes, uint64_t samples) -> uint32_t {
    store->Deallocate();
    // With no planes wanted the store stays released, which is how a path without zoom or squish
    // leaves it.
    if (planes == 0) return 0;
    if (samples > UINT32_MAX) return Fail(kKWAVAllocationFailed, __LINE__);
    store->SetNumComponents(planes);
    store->SetComponentSize(componentSize);
    store->SetAllBufferSizes(uint32_t(samples));
    return store->Allocate();
  };
  // When a squish follows, the zoom store holds the doubled image before reduction, bh x bw;
  // otherwise zooming writes the final size directly.
  const uint64_t zoomSamples = mDecodePath == PathZoomSquish ? uint64_t(bh) * uint64_t(bw) : uint64_t(zh) * zw;
  if ((result = prepare(c.zoomStore, zoomPlanes, zoomSamples)) != 0) return result;
  if ((result = prepare(c.squishStore, squishPlanes, uint64_t(zh) * zw)) != 0) return result;
  // One to one, a filtered panel (a file of which little is present) is rendered with its
  // margin on the sides it shares with other panels: a partition can be that much larger.
  mMaxPartition = mDecodePath == PathOneToOne ? GRectangle(0, 0, int32_t(hm) + m, int32_t(wm) + m)
                                              : GRectangle(0, 0, int32_t(zh), int32_t(zw));

  if (enlarging || mPanelFiltering) {
    std::lock_guard<std::mutex> guard(mLock);
    if (mPartitionMaster.mVerticalBandStore == nullptr) {
      mPartitionMaster.mNumComponents = mDecodedTotalScreens;
      mPartitionMaster.SetComponentSize(componentSize);
      mPartitionMaster.mTotalWidth = mFrameBounds.Width();
      mPartitionMaster.mTotalHeight = mFrameBounds.Height();
      mPartitionMaster.mMaxPartitionWidth = wm + mMargin;
      mPartitionMaster.mMaxPartitionHeight = hm + mMargin;
      mPartitionMaster.mBandWidth = mMargin;
      mPartitionMaster.mBandHeight = mMargin;
      if ((result = mPartitionMaster.Allocate()) != 0) return result;
    }
  }
  if (enlarging) {
    *c.zoomCopier = ScaleImageCopierFactory::Create(mZoomMethod, elementBytes);
    if (!*c.zoomCopier) return Fail(1, __LINE__);
    const GRectangle to = mDecodePath == PathZoomSquish ? GRectangle(0, 0, int32_t(bh), int32_t(bw))
                                                        : GRectangle(0, 0, int32_t(zh), int32_t(zw));
    if ((*c.zoomCopier)->DoAllocate() &&
        (result = (*c.zoomCopier)->Allocate(GRectangle(0, 0, int32_t(hm) + m, int32_t(wm) + m), to)) != 0)
      return result;
  }
  if (mDecodePath == PathSquish || mDecodePath == PathZoomSquish) {
    EScaleCopierType squish = mSquishMethod;
    // Both ratios have to reach 0.5: 0.75 with 0.4 stays with BicubicScaler.
    if (squish == BicubicScaler && mXScale >= 0.5f && mYScale >= 0.5f) squish = IntegerBicubicScaler;
    *c.squishCopier = ScaleImageCopierFactory::Create(squish, elementBytes);
    if (!*c.squishCopier) return Fail(1, __LINE__);
    if ((*c.squishCopier)->DoAllocate() &&
        (result = (*c.squishCopier)->Allocate(GRectangle(0, 0, int32_t(bh), int32_t(bw)),
                                              GRectangle(0, 0, int32_t(zh), int32_t(zw)))) != 0)
      return result;
  }

  // The translators into the output formats.
  const bool indexedOut = mOutputFormat == ColorRGB_Index || mOutputFormat == ColorRGB_Index_Dither;
  const bool indexedFrame = mFrameColorFormat == ColorRGB_Index || mFrameColorFormat == ColorRGB_Index_Dither;
  ImageColorTable* frameTable = panel->FrameColorTable();
  if (mDecodedColorScreens >= 1) {
    if (!ColorTranslatorFactory::Supports(mFrameColorFormat, mOutputFormat) ||
        (*c.colorTranslator = ColorTranslatorFactory::Create(mFrameColorFormat, mOutputFormat)) == nullptr)
      return Fail(1, __LINE__);
    std::lock_guard<std::mutex> guard(mLock);
    if (!indexedOut) {
      if (indexedFrame && frameTable && (result = (*c.colorTranslator)->SetColorTables(frameTable, nullptr)) != 0)
        return result;
    } else {
      if ((result = (*c.colorTranslator)->SetColorTables(frameTable, mColorTable)) != 0) return result;
      if (mColorTable && mColorTable->NumDynamicColors() > 0 && !mColorSelector) {
        mColorSelector.reset(ColorSelectorFactory::Create(mFrameColorFormat));
        if (!mColorSelector) return Fail(1, __LINE__);
        mColorSelector->SetMaxNumColors(mColorTable->mNumColors);
        if (indexedFrame && frameTable) mColorSelector->SetColorTables(frameTable);
        *c.evaluate = true;
        mEvaluating = true;
      }
    }
    if ((mOutputFormat == ColorRGB_5_Dither || mOutputFormat == ColorRGB_Index_Dither) && !mDitherMaster) {
      mDitherMaster.reset(new (std::nothrow) ImageDitherMaster());
      if (!mDitherMaster) return Fail(1, __LINE__);
      // An indexed frame has one colour screen but is dithered as three components.
      mDitherMaster->mNumComponents = indexedFrame ? 3 : n;
      mDitherMaster->SetComponentSize(componentSize);
      mDitherMaster->mTotalWidth = mRegion.Width();
      mDitherMaster->mTotalHeight = mRegion.Height();
      mDitherMaster->mMaxPartitionWidth = mMaxPartition.Width();
      mDitherMaster->mMaxPartitionHeight = mMaxPartition.Height();
      if ((result = mDitherMaster->Allocate()) != 0) {
        mDitherMaster.reset();
        return result;
      }
    }
  }
  if (mExtraCount > 0) {
    if (!ColorTranslatorFactory::Supports(panel->FrameGenericFormat(), mExtraOutputFormat) ||
        (*c.extraTranslator = ColorTranslatorFactory::Create(panel->FrameGenericFormat(), mExtraOutputFormat)) ==
            nullptr)
      return Fail(1, __LINE__);
  }

  std::lock_guard<std::mutex> guard(mLock);
  mPanelSteps = panel->TotalSteps();
  mStepsPerPanelScreen = mPanelSteps + 6;
  // Indexed panels take 4 steps, so 10 for each panel and screen; 6 panels of 3 screens make 10 x
  // 6 x 3 + 1 = 181, or 362 with the evaluation pass. The added 1 keeps the total above 0, which
  // the later mTotalSteps - 1 depends on.
  uint64_t total = uint64_t(mStepsPerPanelScreen) * mNumPanels * mDecodedTotalScreens + 1;
  if (mColorSelector) total *= 2;
  mTotalSteps = uint32_t(std::min<uint64_t>(total, 0x7FFFFFFF));
  mCurrentStep = 0;
  if (!mSharedReady) {
    mEdgeTable.assign(std::max<uint16_t>(1, mDecodedTotalScreens), kNone);
    mRenderedPartition = kNone;
    mSharedReady = true;
  }
  return 0;
}

// Hands out the next panel that touches the region. previous is the last number given to any
// worker, and panels passed over are never reported as one, so nobody waits for a panel that is
// not decoded. A partition equal to mNumPanels means none are left.
uint32_t SharedFrameDecodeProcedure::NewPartition(bool evaluate, uint32_t& partition, uint32_t& previous, bool& done) {
  std::lock_guard<std::mutex> guard(mLock);
  previous = mDispenser;
  if (previous != kNone) {
    // After partition 2 with 3 screens of 10 steps this is 3 x 3 x 10 = 90; the second pass of a
    // two-pass decode starts from half the total.
    uint64_t at = uint64_t(mDecodedTotalScreens) * (uint64_t(previous) + 1) * mStepsPerPanelScreen;
    if (!mEvaluating && mColorSelector) at += mTotalSteps / 2;
    mCurrentStep = uint32_t(std::max<uint64_t>(mCurrentStep, std::min<uint64_t>(at, mTotalSteps - 1)));
  }
  done = false;
  if (evaluate && !mEvaluating) {
    done = true;
    return 0;
  }
  for (;;) {
    // Relies on kNone plus 1 wrapping to 0 for the first panel.
    ++mDispenser;
    if (mDispenser >= mNumPanels) {
      mDispenser = mNumPanels;
      if (evaluate) done = true;
      break;
    }
    KWAVPanel record;
    const uint32_t result = mReader->GetPanel(mFrameIndex, mDispenser, record);
    if (result != 0) return result;
    GRectangle bounds = record.bounds;
    GRectangle out = OutputRect(bounds);
    if (out.IsEmpty() || Intersect(out, mRegion).IsEmpty()) continue;
    if (mDecodeScale < 1) break;
    // Enlarging: an interior side belongs to the later partition, which computes it
    // with context from the earlier one.
    if (out.mTop > mRegion.mTop) bounds.mTop -= 4;
    if (out.mLeft > mRegion.mLeft) bounds.mLeft -= 4;
    if (out.mBottom < mRegion.mBottom) bounds.mBottom -= 4;
    if (out.mRight < mRegion.mRight) bounds.mRight -= 4;
    out = OutputRect(bounds);
    if (!out.IsEmpty() && !Intersect(out, mRegion).IsEmpty()) break;
  }
  partition = mDispenser;
  return 0;
}

void SharedFrameDecodeProcedure::AdvanceStep(uint32_t value) {
  std::lock_guard<std::mutex> guard(mLock);
  // Progress never goes backwards when workers report out of order, and stays below the total.
  mCurrentStep = std::max(mCurrentStep, std::min(value, mTotalSteps - 1));
}

uint32_t SharedFrameDecodeProcedure::EvaluateColorTable(const ImageView& view) {
  std::lock_guard<std::mutex> guard(mLock);
  return mColorSelector ? mColorSelector->Evaluate(view) : 0;
}

// Once the palette is made, the dispenser starts over for the rendering pass. The edge and render
// marks must be cleared with it, or numbers left from the first pass would satisfy waits in the
// second.
uint32_t SharedFrameDecodeProcedure::GenerateColorTable() {
  std::lock_guard<std::mutex> guard(mLock);
  if (!mEvaluating) return 0;
  const uint32_t result = (*mColorSelector)(*mColorTable);
  mColorTable->ChangedColorTable();
  mEvaluating = false;
  mDispenser = kNone;
  mCurrentStep = mTotalSteps / 2;
  std::fill(mEdgeTable.begin(), mEdgeTable.end(), kNone);
  mRenderedPartition = kNone;
  return result;
}

uint32_t SharedFrameDecodeProcedure::SetColorTables(ColorTranslator* translator, ImageColorTable* frameTable) {
  std::lock_guard<std::mutex> guard(mLock);
  return translator ? translator->SetColorTables(frameTable, mColorTable) : 0;
}

template <typename Watched>
uint32_t SharedFrameDecodeProcedure::WaitFor(Watched watched) {
  std::unique_lock<std::mutex> guard(mLock);
  // The condition is tested under the lock before sleeping, so a signal sent earlier is not
  // missed. An error also ends the wait, so callers must check the returned code before using a
  // neighbour's data.
  mChanged.wait(guard, [&] { return mError.load() != 0 || watched(); });
  return mError.load();
}

// Makes partitions render in the order they were handed out; the first one, whose predecessor is
// kNone, goes straight on. One remembered number is enough as long as each partition waits here
// before it signals.
uint32_t SharedFrameDecodeProcedure::WaitForRender(uint32_t previous) {
  return WaitFor([&] { return previous == kNone || mRenderedPartition == previous; });
}

void SharedFrameDecodeProcedure::SignalRender(uint32_t partition) {
  {
    std::lock_guard<std::mutex> guard(mLock);
    mRenderedPartition = partition;
  }
  // All waiters must wake, as edge and render waits share this variable and a single wake-up could
  // reach a thread waiting for something else.
  mChanged.notify_all();
}

// Works per screen, so a later partition can join screen 0 while its predecessor is still on
// screen 1. The screen must lie within the edge table, which has one entry for each decoded
// screen.
uint32_t SharedFrameDecodeProcedure::WaitForPartitionEdge(uint32_t previous, uint16_t screen) {
  return WaitFor([&] { return previous == kNone || (screen < mEdgeTable.size() && mEdgeTable[screen] == previous); });
}

void SharedFrameDecodeProcedure::SignalPartitionEdge(uint32_t partition, uint16_t screen) {
  {
    std::lock_guard<std::mutex> guard(mLock);
    if (screen < mEdgeTable.size()) mEdgeTable[screen] = partition;
  }
  mChanged.notify_all();
}

void SharedFrameDecodeProcedure::UnionUpdateRect(const GRectangle& rect) {
  std::lock_guard<std::mutex> guard(mLock);
  mUpdateRect = mUpdateRect.Union(rect);
}

void SharedFrameDecodeProcedure::SetError(uint32_t code) {
  if (code == 0) return;
  {
    std::lock_guard<std::mutex> guard(mLock);
    uint32_t none = 0;
    // The first error wins and later ones are dropped. Storing it under the lock keeps a thread
    // that has just tested its condition from sleeping through the notification.
    mError.compare_exchange_strong(none, code);
  }
  mChanged.notify_all();
}

// The object deletes itself with its last reference, so it must come from new and must not be
// touched by the caller afterwards.
void SharedFrameDecodeProcedure::DeleteRef() {
  if (--mReferences == 0) delete this;
}
