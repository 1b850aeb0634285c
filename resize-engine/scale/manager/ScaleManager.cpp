/*
 * Turns a caller's description of a scale into a plan, and wraps the caller's pixel buffers in
 * views for one band at a time. SetStartInfo narrows sums and loops on sizes that only
 * ValidateStartInfo bounds, so the validation has to come first. The plan it leaves in the members
 * (formats, component order, doublings, remaining factors, path) is what OutputRect and SetupViews
 * read later. For each band, SetupIOViews builds both sides, FinishOutputBand writes back a
 * gathered extra channel, and DeallocateIOViews drops the views with their stores.
 */
#include "ScaleManager.h"

#include "ScaleImageCopierFactory.h"

#include <ResizeEngine/APIErrors.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cmath>
#include <limits>
#include <new>

namespace {

int32_t Fail(int32_t code, int line) {
  MavrelErrors::WriteErrorLogEntry(code, __FILE__, line);
  return code;
}
// A macro, so that __LINE__ is the line of the failing check and not one inside Fail.
#define SCALE_FAIL(code) Fail((code), __LINE__)

// The comparisons are negated so that a NaN fails the first one and becomes the minimum instead of
// reaching the cast, which would be undefined for it.
int32_t ClampToInt32(double value) {
  if (!(value > -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (!(value < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// A negative depth counts by its magnitude, so -32 gives 4 bytes and 12 gives 2. Depths above 64
// give 65535.
uint16_t BytesOf(short bits) {
  const int b = bits < 0 ? -bits : bits;
  if (b <= 8) return 1;
  if (b <= 16) return 2;
  if (b <= 32) return 4;
  if (b <= 64) return 8;
  return 65535;
}

}  // namespace

ScaleManager::ScaleManager() : Instance(Instance::kScaler) {
  for (uint16_t i = 0; i < ImageStore::kMaxComponents; ++i) mComponentOrder[i] = i;
}

ScaleManager::~ScaleManager() { DeallocateIOViews(); }

void ScaleManager::Deallocate() { DeallocateIOViews(); }

int32_t ScaleManager::ValidateStartInfo(const STStartScaleStruct* start) {
  if (start->StructSize != sizeof(STStartScaleStruct)) return SCALE_FAIL(kSTInternal);
  if (start->InputWidth == 0 || start->InputHeight == 0) return SCALE_FAIL(-18200);
  if (start->OutputWidth == 0 || start->OutputHeight == 0) return SCALE_FAIL(-18200);
  // PixelFormat is read as bit fields: a code of 0 to 22 in the low byte, a row order of 1 or 2 in
  // bits 8 to 11, and a value of 0 to 2 in bits 12 to 15. For example, 0x2105 passes with code 5,
  // row order 1 and 2.
  if ((start->PixelFormat & 0xFF) > 22) return SCALE_FAIL(kSTColorFormat);
  const uint32_t rowOrder = (start->PixelFormat >> 8) & 0xF;
  if (rowOrder != 1 && rowOrder != 2) return SCALE_FAIL(kSTColorFormat);
  if (((start->PixelFormat >> 12) & 0xF) > 2) return SCALE_FAIL(kSTColorFormat);
  switch (start->Algorithm) {
    case 0: case 15: case 16: case 32: break;
    default: return SCALE_FAIL(kSTValueOutOfRange);  // no copiers for any other value
  }
  // Every edge of both rectangles must be a 32-bit coordinate.
  const int64_t right = static_cast<int64_t>(start->InputX) + start->InputWidth;
  const int64_t bottom = static_cast<int64_t>(start->InputY) + start->InputHeight;
  const int64_t outRight = static_cast<int64_t>(start->OutputX) + start->OutputWidth;
  const int64_t outBottom = static_cast<int64_t>(start->OutputY) + start->OutputHeight;
  // The sums are made in 64 bits so that they cannot wrap before this test: x 2147483000 with
  // width 1000 gives 2147484000, which is refused. SetStartInfo repeats the sums and casts them
  // without a test of its own.
  if (right > INT32_MAX || bottom > INT32_MAX || outRight > INT32_MAX || outBottom > INT32_MAX) {
    return SCALE_FAIL(kSTValueOutOfRange);
  }
  return 0;
}

// Only the arrays themselves are tested for null here. The plane pointers in them are tested by
// SetupViews, which knows how many the layout uses.
int32_t ScaleManager::ValidateScaleInfo(const STScaleImageStruct* scale) {
  if (scale->StructSize != sizeof(STScaleImageStruct)) return SCALE_FAIL(kSTInternal);
  if (scale->InputPlanes == nullptr) return SCALE_FAIL(kSTNullArgument);
  if (scale->OutputPlanes == nullptr) return SCALE_FAIL(kSTNullArgument);
  if (scale->InputRowBytes == nullptr) return SCALE_FAIL(kSTNullArgument);
  if (scale->OutputRowBytes == nullptr) return SCALE_FAIL(kSTNullArgument);
  // Stepwise work (modes 0 and 1) would leave the caller waiting for a band that the
  // paused workers never finish: only whole bands are done.
  if (scale->StepMode != 2) return SCALE_FAIL(kSTValueOutOfRange);
  return 0;
}

EImageColorFormat ScaleManager::GetGenericFormat(short bits) {
  switch (bits) {
    case 9: return ColorNone_9;
    case 12: return ColorNone_12;
    case 16: return ColorNone_16;
    case 17: return ColorNone_17;
    default: return ColorNone_8;
  }
}

// Members are overwritten as the function goes, so after a non-zero return they hold a partial
// plan that must not be used.
int32_t ScaleManager::SetStartInfo(const STStartScaleStruct* start) {
  mSettings = KWAVControlCenter::sharedCenter();
  mInputRect = GRectangle(start->InputY, start->InputX, static_cast<int32_t>(start->InputY + int64_t{start->InputHeight}),
                          static_cast<int32_t>(start->InputX + int64_t{start->InputWidth}));
  mOutputRect =
      GRectangle(start->OutputY, start->OutputX, static_cast<int32_t>(start->OutputY + int64_t{start->OutputHeight}),
                 static_cast<int32_t>(start->OutputX + int64_t{start->OutputWidth}));
  switch (start->Algorithm) {
    case 0: mPrimaryType = ReductionScaler; break;
    case 15: mPrimaryType = FractalScalerWithPenalty; break;
    case 32: mPrimaryType = ZozedScaler; break;
    // Of the values ValidateStartInfo lets through, only 16 arrives here.
    default: mPrimaryType = BicubicScaler; break;
  }
  mFinalType = BicubicScaler;
  mBanded = start->Banded == 1 ? 1 : 0;
  mExtraChannels = start->ExtraChannels;

  STConvertedFormat format;
  int32_t status = ConvertColorFormat(start->PixelFormat, format);
  if (status != 0) return SCALE_FAIL(status);
  mExternalFormat = format.mFormat;
  mColorBuffers = format.mColorPlanes;
  mColorComponents = format.mColorComponents;
  mPixelComponents = format.mSamplesPerPixel;
  for (uint16_t i = 0; i < ImageStore::kMaxComponents; ++i) mComponentOrder[i] = format.mComponentOrder[i];
  mColorBits = format.mColorSampleSize;
  mExtraBits = format.mGenericSampleSize;
  mPlanarColor = static_cast<signed char>(format.mColorPlanar);
  mPlanarExtras = static_cast<signed char>(format.mGenericPlanar);
  mAlphaInPixel = static_cast<signed char>(format.mAlphaInColor);
  mBottomUp = static_cast<signed char>(format.mRowInversion);

  // Dithered write-back needs error bands carried across partitions, which a scale does
  // not keep: the dithered codes are refused rather than written half-made.
  if (mExternalFormat == ColorRGB_5_Dither || mExternalFormat == ColorRGB_Index_Dither) {
    return SCALE_FAIL(kSTColorFormat);
  }
  // Where extra channels share the colour's buffer or planes (layouts 1 and 2) they are
  // read at the colour's width: codes that declare other widths for them cannot be read.
  if (mPlanarColor == mPlanarExtras && mExtraChannels > 0 && mColorBits != mExtraBits) {
    return SCALE_FAIL(kSTColorFormat);
  }
  // Summed in 32 bits so that a large extra channel count cannot wrap past the test. The limit
  // matters because mComponentOrder and the plane lists in SetupViews have kMaxComponents entries.
  const uint32_t total = static_cast<uint32_t>(mColorComponents) + mExtraChannels;
  if (total > ImageStore::kMaxComponents) return SCALE_FAIL(kSTColorFormat);
  if (mPlanarColor == mPlanarExtras && !mPlanarColor) {
    for (uint32_t i = 0; i < total; ++i) {
      if (mComponentOrder[i] >= ImageStore::kMaxComponents) return SCALE_FAIL(kSTColorFormat);
    }
  }

  // Here the flag means that the colour must be converted to a YUV working format.
  // SetupForChunkyData reads it in that sense and may then also set it for a mere rearrangement,
  // so this has to be settled before that call.
  mTranslateInput = 0;
  switch (mExternalFormat) {
    case ColorRGB_Index: case ColorRGB_Index_Dither: case ColorRGB_5: case ColorRGB_5_Dither:
    case ColorRGB_8: case ColorRGB_16:
      mTranslateInput = 1;
      break;
    default: break;
  }
  if (mExternalFormat == ColorRGB_Index || mExternalFormat == ColorRGB_Index_Dither) {
    if (start->ColorTable.NumColors == 0) return SCALE_FAIL(kSTColorTable);
    status = ConvertToColorTable(start->ColorTable, &mColorTable);
    if (status != 0) return SCALE_FAIL(status);
  }

  uint64_t iw = start->InputWidth, ih = start->InputHeight;
  const uint64_t ow = start->OutputWidth, oh = start->OutputHeight;
  // Both axes must shrink for the plain reduce path. Otherwise the input is doubled on both axes
  // together until it covers the output, and the factors left over are at most 1. For 100x100 to
  // 300x150 there are 2 doublings to 400x400, leaving 0.75 and 0.375.
  mDoublings = 0;
  if (ow < iw && oh < ih) {
    mScaleX = static_cast<float>(ow) / static_cast<float>(iw);
    mScaleY = static_cast<float>(oh) / static_cast<float>(ih);
    mPath = kPathReduce;
  } else {
    // The test is needed because the do loops double at least once, which would be wrong for equal
    // sizes. A zero input size would never end them; ValidateStartInfo refuses it.
    if (iw < ow || ih < oh) {
      do {
        do {
          ++mDoublings;
          iw *= 2;
          ih *= 2;
        } while (iw < ow);
      } while (ih < oh);
    }
    mScaleX = static_cast<float>(ow) / static_cast<float>(iw);
    mScaleY = static_cast<float>(oh) / static_cast<float>(ih);
    // A type for which CanScale2xOnly holds goes direct only if the doublings land exactly on the
    // output, as 100 to 200 does on both axes. Any remainder, such as 0.75, needs a reduction
    // afterwards.
    if (!ScaleImageCopierFactory::CanScale2xOnly(mPrimaryType)) {
      mPath = kPathDirect;
    } else {
      mPath = mScaleX == 1.0f && mScaleY == 1.0f ? kPathDirect : kPathEnlargeThenReduce;
    }
  }
  const float mean = (mScaleX + mScaleY) * 0.5f;
  // The edge grows as the scale shrinks, rounded to nearest and held to 4 to 32. A mean of 1 gives
  // 4, 0.5625 gives 7 (7.11 + 0.5, truncated), and 0.1 gives 40, cut to 32.
  const double edge = std::trunc(4.0 / static_cast<double>(mean) + 0.5);
  mZoomEdgeDimension = edge < 4.0 ? 4 : (edge > 32.0 ? 32 : static_cast<int32_t>(edge));
  mZoomEdgeBand = 2 * mZoomEdgeDimension;

  // Must run before BytesOf below, since it sets mWorkingBits.
  SetupForChunkyData();
  mColorBytes = BytesOf(mWorkingBits);
  mExtraBytes = BytesOf(mExtraBits);
  mPartitionSize = 256;

  // The settings the stages of this scale will read.
  if (mSettings.Sharpen != 0 &&
      (mSettings.SharpenMethod > 2 || mSettings.SharpenRadius < 1 ||
       static_cast<uint32_t>(mSettings.SharpenRadius) > kMaxSharpenRadius)) {
    return SCALE_FAIL(kSTValueOutOfRange);
  }
  if (mPrimaryType == ReductionScaler && mDoublings > 0 &&
      (mSettings.ReductionSubsteps < 1 || mSettings.ReductionSubsteps > 4)) {
    return SCALE_FAIL(kSTValueOutOfRange);
  }
  return 0;
}

// Chooses the format the stages work in. Converted colour becomes three YUV components, of 16 bits
// for ColorRGB_16 and 8 bits for the rest; other colour keeps its own format.
void ScaleManager::SetupForChunkyData() {
  if (mTranslateInput) {
    if (mExternalFormat == ColorRGB_16) {
      mWorkingFormat = ColorYUVequal_16;
      mWorkingComponents = 3;
      mWorkingBits = 16;
    } else {
      mWorkingFormat = ColorYUVequal_8;
      mWorkingComponents = 3;
      mWorkingBits = 8;
    }
  } else {
    mWorkingFormat = mExternalFormat;
    mWorkingComponents = mColorComponents;
    mWorkingBits = mColorBits;
    // Without a conversion, a translation is still needed to turn bottom-up rows or to split
    // interleaved components. A single top-down component is already a plane and is read in place.
    mTranslateInput = (mBottomUp || (!mPlanarColor && mColorComponents > 1)) ? 1 : 0;
  }
  if (mBottomUp) {
    mStageExtras = 1;
  } else {
    // One interleaved extra channel can be taken as it is; two or more must first be separated.
    mStageExtras = (!mPlanarExtras && mExtraChannels >= 2) ? 1 : 0;
  }
}

// Each edge is mapped on its own, from its coordinate alone. Neighbouring partitions that share an
// edge therefore get the same output edge, with no gap or overlap between them.
GRectangle ScaleManager::OutputRect(const GRectangle& r) const {
  auto map = [this](int32_t coordinate, float factor) {
    // Widened first, because the doublings can push a 32-bit coordinate out of range.
    const int64_t v = static_cast<int64_t>(coordinate) * (int64_t{1} << mDoublings);
    if (factor >= 1.0f) {
      const float product = static_cast<float>(v) * factor;
      return ClampToInt32(std::trunc(static_cast<double>(product) + 0.5));
    }
    // Maps the centre of the pixel: coordinate 256 with 2 doublings and factor 0.75 gives 1024.5 *
    // 0.75 = 768.375, so 768.
    return ClampToInt32(std::trunc((static_cast<double>(v) + 0.5) * static_cast<double>(factor)));
  };
  return GRectangle(map(r.Top(), mScaleY), map(r.Left(), mScaleX), map(r.Bottom(), mScaleY), map(r.Right(), mScaleX));
}

// Both rectangles are in image coordinates, while SubView is given offsets from the band's corner:
// rows 600 to 700 of a band that starts at 512 become 88 to 188. A view without storage, as when
// there are no extra channels, gives an empty view.
ImageView ScaleManager::Part(const ImageView& view, const GRectangle& band, const GRectangle& r) {
  if (view.Storage() == nullptr) {
    return ImageView();
  }
  return view.SubView(GRectangle(r.Top() - band.Top(), r.Left() - band.Left(), r.Bottom() - band.Top(),
                                 r.Right() - band.Left()));
}

int32_t ScaleManager::SetupIOViews(const STScaleImageStruct* scale, const GRectangle& inputBand,
                                   const GRectangle& outputBand) {
  int32_t status = SetupViews(mInput, inputBand, scale->InputPlanes, scale->InputRowBytes, true);
  if (status == 0) {
    status = SetupViews(mOutput, outputBand, scale->OutputPlanes, scale->OutputRowBytes, false);
  }
  // A failure on either side drops both, so no half-built band is left behind.
  if (status != 0) {
    DeallocateIOViews();
  }
  return status;
}

// Fills one side from the caller's planes. The views hold raw pointers to the stores in the same
// BandViews, so the two must live and go together. Early returns leave the side partly built and
// rely on SetupIOViews to clear it.
int32_t ScaleManager::SetupViews(BandViews& side, const GRectangle& band, void** planes, const uint32_t* rowBytes,
                                 bool input) {
  side = BandViews();
  side.band = band;
  const uint64_t area = static_cast<uint64_t>(band.Width()) * band.Height();
  // Held at the 32-bit maximum instead of wrapping to a small count for a huge band.
  const uint32_t n = area > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(area);
  const uint32_t height = band.Height();
  const uint16_t colours = mColorComponents;
  const uint16_t extras = mExtraChannels;
  const uint32_t total = static_cast<uint32_t>(colours) + extras;
  try {
    // Equal flags mean that colour and extra channels share one arrangement, both interleaved or
    // both planar. Differing flags go on to the code for layout 0.
    if (mPlanarColor == mPlanarExtras) {
      ImageView all;
      if (!mPlanarColor) {
        // Layout 2: colour and extra channels interleaved in buffer 0.
        uint16_t stride = mPixelComponents;
        // The pixel must reach its highest component: with 3 samples declared and an extra channel
        // at position 3, the stride becomes 4.
        for (uint32_t i = 0; i < total; ++i) {
          if (mComponentOrder[i] + 1u > stride) stride = static_cast<uint16_t>(mComponentOrder[i] + 1);
        }
        if (planes[0] == nullptr) return SCALE_FAIL(kSTNullArgument);
        side.chunkyStore = std::make_unique<ChunkyImageStore>(stride, mColorBits, n, planes[0]);
        const ImageView pixels(band, side.chunkyStore.get(), rowBytes[0], height, mBottomUp);
        all = ImageView(pixels, static_cast<unsigned short>(total), mComponentOrder);
      } else {
        // Layout 1: a plane per component, colour planes first in colour order.
        void* list[ImageStore::kMaxComponents] = {};
        uint16_t first = ImageStore::kMaxComponents;
        // Positions may start above 0, so planes are counted from the lowest one: order 3, 2, 1
        // picks planes 2, 1, 0. A gap, such as 1, 2, 5, gives plane 4 of 3 colours and is refused.
        for (uint16_t i = 0; i < colours; ++i) first = mComponentOrder[i] < first ? mComponentOrder[i] : first;
        for (uint16_t i = 0; i < colours; ++i) {
          const uint32_t plane = static_cast<uint32_t>(mComponentOrder[i] - first);
          if (plane >= colours) return SCALE_FAIL(kSTColorFormat);
          list[i] = planes[plane];
        }
        for (uint16_t e = 0; e < extras; ++e) list[colours + e] = planes[colours + e];
        for (uint32_t i = 0; i < total; ++i) {
          if (list[i] == nullptr) return SCALE_FAIL(kSTNullArgument);
        }
        side.planarStore =
            std::make_unique<PlanarImageStore>(static_cast<unsigned short>(total), mColorBits, n, list);
        // One pitch, rowBytes[0], serves all planes of this layout.
        all = ImageView(band, side.planarStore.get(), rowBytes[0], height, mBottomUp);
      }
      // The component bounds are inclusive, and the test on colours keeps colours - 1 from going
      // below zero.
      if (mColorBuffers > 0 && colours > 0) side.colorView = all.ComponentView(0, static_cast<unsigned short>(colours - 1));
      if (extras > 0) side.extraView = all.ComponentView(colours, static_cast<unsigned short>(total - 1));
      return 0;
    }

    // Layout 0: interleaved colour in buffer 0, extra channels in planes of their own.
    ImageView pixels;
    if (mColorBuffers > 0) {
      if (planes[0] == nullptr) return SCALE_FAIL(kSTNullArgument);
      side.chunkyStore = std::make_unique<ChunkyImageStore>(mPixelComponents, mColorBits, n, planes[0]);
      pixels = ImageView(band, side.chunkyStore.get(), rowBytes[0], height, mBottomUp);
      side.colorView = ImageView(pixels, colours, mComponentOrder);
    }
    if (extras == 0) {
      return 0;
    }
    void* list[ImageStore::kMaxComponents] = {};
    if (!mAlphaInPixel) {
      for (uint16_t e = 0; e < extras; ++e) {
        // Extra planes follow the colour buffers, so they start at planes[0] when there is no
        // colour buffer.
        list[e] = planes[mColorBuffers + e];
        if (list[e] == nullptr) return SCALE_FAIL(kSTNullArgument);
      }
    } else {
      side.alphaInPixel = ImageView(pixels, 1, &mComponentOrder[colours]);
      if (extras == 1) {
        // The one extra channel is in the pixels: the caller has no extra plane.
        side.extraView = side.alphaInPixel;
        return 0;
      }
      // The first extra channel lives in the pixels, the others in planes: it is gathered
      // into a scratch plane with the others' pitch (and written back after the band).
      const uint32_t pitch = rowBytes[mColorBuffers];
      // The scratch must take the same pitch as the other extra planes, because a single view with
      // a single pitch covers them all.
      const uint64_t bytes = static_cast<uint64_t>(height) * pitch + static_cast<uint64_t>(band.Width()) * mExtraBytes;
      side.scratch.assign(static_cast<size_t>(bytes), 0);
      const int64_t rowsBefore = mBottomUp ? band.Top() : -static_cast<int64_t>(band.Top());
      const int64_t offset = rowsBefore * pitch - static_cast<int64_t>(band.Left()) * mExtraBytes;
      // The views address planes by image coordinates, but the scratch holds only the band, so its
      // base is moved back by the band's origin. Top-down, with top 100, left 10, pitch 512 and 2
      // bytes, the offset is -51200 - 20 = -51220. Bottom-up, the row part changes sign. The sum
      // is done on integers because the result can lie outside the buffer, where pointer
      // arithmetic is undefined.
      list[0] = reinterpret_cast<void*>(reinterpret_cast<uintptr_t>(side.scratch.data()) + static_cast<uintptr_t>(offset));
      for (uint16_t e = 1; e < extras; ++e) {
        // The index is one lower than in the case above because the first extra channel uses no
        // plane: with one colour buffer, extras 1 and 2 are planes[1] and planes[2].
        list[e] = planes[mColorBuffers + e - 1];
        if (list[e] == nullptr) return SCALE_FAIL(kSTNullArgument);
      }
    }
    side.planarStore = std::make_unique<PlanarImageStore>(extras, mExtraBits, n, list);
    side.extraView = ImageView(band, side.planarStore.get(), rowBytes[mColorBuffers], height, mBottomUp);
    if (!side.scratch.empty()) {
      const unsigned short first = 0;
      side.scratchView = ImageView(side.extraView, 1, &first);
      // Only input is gathered beforehand. An output scratch starts as zeros and is filled by the
      // scale, so whatever is left unwritten goes back to the pixels as 0.
      if (input) {
        const uint32_t copied = side.scratchView.Copy(side.alphaInPixel);
        if (copied != 0) return SCALE_FAIL(CoreToAPIError(static_cast<int>(copied)));
      }
    }
  } catch (const std::bad_alloc&) {
    return SCALE_FAIL(kSTOutOfMemory);
  }
  return 0;
}

// Must be called once the whole band is written and before DeallocateIOViews, which discards the
// scratch. An empty scratch means that the extra channels were written straight to the caller's
// buffers.
int32_t ScaleManager::FinishOutputBand() {
  if (mOutput.scratch.empty()) {
    return 0;
  }
  const uint32_t copied = mOutput.alphaInPixel.Copy(mOutput.scratchView);
  return copied != 0 ? SCALE_FAIL(CoreToAPIError(static_cast<int>(copied))) : 0;
}

// Assigning empty BandViews also makes a repeated call harmless, as when Deallocate is followed by
// the destructor.
void ScaleManager::DeallocateIOViews() {
  mInput = BandViews();
  mOutput = BandViews();
}
