/*
 * Resizes images with integer weights in two passes, using a transposed intermediate in which each
 * line holds one destination column for all source rows. CopyLoop sets the steps, limits and
 * stores, then runs the columns pass and the rows pass for one channel after another. Both passes
 * pick a route by settings or processor, and the general routes ask Taps for the weights of each
 * output position. The weights come from ComputeCoefficients in the derived classes and are scaled
 * so that 4096 stands for one. They land in the shared mCoefficients, so each set must be used or
 * copied before the next is computed.
 */
#include "IntegerFilterScaleCopierTemplate.h"

#include "BicubicKernels.h"
#include "ScaleBuffers.h"
#include "ScaleSamples.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/EngineProcessors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cmath>
#include <new>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// 32-bit two's complement arithmetic, as the passes define it: sums wrap instead of
// overflowing, and the rounding shift is arithmetic.
inline int32_t Wrap(int64_t value) { return static_cast<int32_t>(static_cast<uint32_t>(value)); }
// Adding half before the shift sends halves upwards: with 12 bits, 6144 (1.5) gives 2 and -6144
// (-1.5) gives -1. bits must be at least 1.
inline int32_t RoundShift(int32_t sum, uint32_t bits) {
  return Wrap(static_cast<int64_t>(sum) + (int64_t{1} << (bits - 1))) >> bits;
}
// A floored float weight converted to the weight type: through a 32-bit integer,
// saturated there, then cut to W.
template <typename W>
inline W ToWeight(float value) {
  // The negated comparison also catches NaN, whose direct conversion would be undefined. The cut
  // to W keeps the low bits, so as a short the lower limit becomes 0 and the upper one -1.
  if (!(value > -2147483648.0f)) return static_cast<W>(INT32_MIN);
  if (!(value < 2147483648.0f)) return static_cast<W>(INT32_MAX);
  return static_cast<W>(static_cast<int32_t>(value));
}

// Scratch of float kernel values, one set per thread (copiers serve one thread at a time
// and the values live only inside one ComputeCoefficients call).
std::vector<float>& KernelValues(size_t count) {
  // The vector grows and never shrinks, so it may hold old values; callers write the first count
  // entries before reading them. The reference serves until the next call on the same thread.
  thread_local std::vector<float> values;
  if (values.size() < count) values.resize(count);
  return values;
}

}  // namespace

template <typename IN, typename W>
IntegerFilterScaleCopierTemplate<IN, W>::~IntegerFilterScaleCopierTemplate() {
  // Derived parts are already gone when this runs, and the qualified name fixes the call to this
  // class's own version.
  IntegerFilterScaleCopierTemplate::Deallocate();
}

template <typename IN, typename W>
float IntegerFilterScaleCopierTemplate<IN, W>::FilterScale(float step) const {
  // Shrinking compresses the kernel's argument, enlarging leaves it alone: a step of 2 gives 0.5,
  // a step of 0.5 gives 1.
  const float inverse = 1.0f / step;
  return inverse < 1.0f ? inverse : 1.0f;
}

template <typename IN, typename W>
float IntegerFilterScaleCopierTemplate<IN, W>::Bounds(float step) const {
  // The reach on each side, in source samples, grows as the image shrinks: a step of 3 gives 6,
  // and any step up to 1 gives 2.
  const float twice = 2.0f * step;
  return twice > 2.0f ? twice : 2.0f;
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::ComputeCoefficients(short&, short&, float, float) {
  // Taps and PlanLine2x reach the kernel through this method, so a derived class has to supply it.
  ENGINE_ASSERT(false && "IntegerFilterScaleCopierTemplate has no kernel of its own");
}

template <typename IN, typename W>
uint32_t IntegerFilterScaleCopierTemplate<IN, W>::AllocateStore(const GRectangle& rect) {
  // Widened before multiplying, so that 100000 by 50000 counts 5000000000 elements instead of
  // wrapping in 32 bits.
  const uint64_t needed = static_cast<uint64_t>(rect.Width()) * rect.Height();
  const uint32_t status = scale::GrowScratch(mTempStore, static_cast<short>(8 * sizeof(W)), needed, mTempCapacity);
  if (status != ErrorNone) {
    return status;
  }
  // The pointer and both dimensions are updated after success only, as a set, because the passes
  // use them together.
  mTemp = static_cast<W*>(mTempStore->GetComponentBuffer(0));
  mTempRows = rect.Height();
  mTempPitch = rect.Width();
  return ErrorNone;
}

template <typename IN, typename W>
uint32_t IntegerFilterScaleCopierTemplate<IN, W>::AllocateCoefficientStore() {
  // Both passes share one weight store, so it is sized for the wider reach. The kernels index
  // mCoefficients by tap offset, negative ones included, so the pointer has to lie inside the
  // buffer, not at its start.
  const float xBounds = Bounds(mXStep), yBounds = Bounds(mYStep);
  return scale::GrowCoefficients(mCoefficientBuffer, mCoefficientCapacity, mCoefficients,
                                 static_cast<double>(xBounds > yBounds ? xBounds : yBounds));
}

template <typename IN, typename W>
uint32_t IntegerFilterScaleCopierTemplate<IN, W>::Allocate(const GRectangle& in, const GRectangle& out) {
  return AllocateStore(GRectangle(0, 0, static_cast<int32_t>(out.Width()), static_cast<int32_t>(in.Height())));
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::Deallocate() {
  mTempStore.reset();
  // The raw pointers are cleared with their owners, and the capacities go to 0 so that the next
  // allocation does not count on released memory.
  mTemp = nullptr;
  mTempCapacity = 0;
  mCoefficientBuffer.reset();
  mCoefficientCapacity = 0;
  mCoefficients = nullptr;
}

template <typename IN, typename W>
uint32_t IntegerFilterScaleCopierTemplate<IN, W>::CopyLoop(const ImageView& source, const ImageView& destination) {
  ENGINE_ASSERT(source.Storage() != nullptr && source.Storage()->ComponentSizeInBytes() == sizeof(IN));
  ENGINE_ASSERT(source.MinimumValue() == destination.MinimumValue());
  ENGINE_ASSERT(source.MaximumValue() == destination.MaximumValue());
  const uint32_t sourceWidth = source.Width(), sourceHeight = source.Height();
  const uint32_t destinationWidth = destination.Width(), destinationHeight = destination.Height();
  // Leaves before the divisions below, which would otherwise divide by zero.
  if (destinationWidth == 0 || destinationHeight == 0) {
    return ErrorNone;
  }
  // A step is the distance in source samples between two outputs: 100 samples to 200 gives 0.5,
  // 300 to 100 gives 3.
  mXStep = static_cast<float>(sourceWidth) / static_cast<float>(destinationWidth);
  mYStep = static_cast<float>(sourceHeight) / static_cast<float>(destinationHeight);
  mXFilterScale = FilterScale(mXStep);
  mYFilterScale = FilterScale(mYStep);
  mMaxValue = static_cast<int32_t>(source.MaximumValue());
  mMinValue = static_cast<int32_t>(source.MinimumValue());
  // The intermediate is transposed: ColumnsGeneral walks mTempRows as destination columns, and
  // RowsGeneral takes mTempPitch as the source height. The rectangle's height must therefore come
  // out as destinationWidth and its width as sourceHeight.
  uint32_t status = AllocateStore(
      GRectangle(0, 0, static_cast<int32_t>(destinationWidth), static_cast<int32_t>(sourceHeight)));
  if (status == ErrorNone) status = AllocateCoefficientStore();
  if (status != ErrorNone) {
    return status;
  }
  // All channels reuse the one intermediate, so a channel's rows pass must finish before the next
  // channel's columns pass overwrites it.
  for (unsigned short c = 0; c < source.SamplesPerPixel(); ++c) {
    ProcessColumns(ImageView(source, 1, &c));
    ProcessRows(ImageView(destination, 1, &c));
  }
  return ErrorNone;
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::ProcessColumns(const ImageView& source) {
  // Settings, when present, decide alone; the processor is asked only without them.
  const bool vector = mSettings != nullptr ? mSettings->UseVectorUnit != 0 : SSEAvailable() != 0;
  if (vector) {
    ProcessColumnsSSE(source);
  } else if (MacAltiVecAvailable()) {
    ProcessColumnsAltiVec(source);
  } else if (IntelMMXAvailable()) {
    ProcessColumnsMMX(source);
  } else {
    ProcessColumnsScaler(source);
  }
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::ProcessRows(const ImageView& destination) {
  // The same choice as for the columns. The SSE and scaler routes share one layout of the
  // intermediate, so a change to either pass must keep that layout.
  const bool vector = mSettings != nullptr ? mSettings->UseVectorUnit != 0 : SSEAvailable() != 0;
  if (vector) {
    ProcessRowsSSE(destination);
  } else if (MacAltiVecAvailable()) {
    ProcessRowsAltiVec(destination);
  } else if (IntelMMXAvailable()) {
    ProcessRowsMMX(destination);
  } else {
    ProcessRowsScaler(destination);
  }
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::ProcessColumnsScaler(const ImageView& source) {
  // 0.5 is exact in binary, so plain equality works: 100 to 200 takes the 2x route, 100 to 201 the
  // general one.
  if (mXStep == 0.5f) {
    ProcessColumnsScaler2x(source);
  } else {
    ColumnsGeneral(source, false);
  }
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::ProcessColumnsSSE(const ImageView& source) {
  // There is no 2x route here, so an exact doubling also goes through computed weights and may
  // differ slightly from the scaler's fixed formula.
  ColumnsGeneral(source, true);
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::ProcessRowsScaler(const ImageView& destination) {
  if (mYStep == 0.5f) {
    ProcessRowsScaler2x(destination);
  } else {
    RowsGeneral(destination, false);
  }
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::ProcessRowsSSE(const ImageView& destination) {
  // Only the 8-bit member has a vector form down, and only for the full 0..255 range;
  // otherwise (and for 16-bit samples) the scalar formula without the 2x route.
  RowsGeneral(destination, std::is_same<IN, unsigned char>::value && mMinValue == 0 && mMaxValue == 255);
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::Taps(float p, float bounds, uint32_t sourceCount, float scale,
                                                  int32_t& first, short& lo, short& hi) {
  const bicubic::TapWindow<float> window = bicubic::Window(p, bounds, sourceCount);
  lo = static_cast<short>(window.lo);
  hi = static_cast<short>(window.hi);
  // An empty window skips the kernel; the caller then counts no taps and its sum stays zero.
  if (hi >= lo) {
    ComputeCoefficients(lo, hi, window.frac, scale);
  }
  // Must follow ComputeCoefficients, which may raise lo while dropping zero weights. With f = 10
  // and lo trimmed from -1 to 0, the first sample is 10, not 9.
  first = window.f + lo;
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::ColumnsGeneral(const ImageView& source, bool vectorForm) {
  const uint32_t sourceWidth = source.Width(), sourceHeight = source.Height();
  const uint8_t* const base = source.PixelAddress(0, source.Left(), source.Top());
  const ptrdiff_t rowStep = source.RowStep();
  const ptrdiff_t pixelStep = source.Increment();
  const float bounds = Bounds(mXStep);
  float position = 0;
  // The position is a running float sum, not j * mXStep; the two can round differently and so
  // select other weights.
  for (uint32_t j = 0; j < mTempRows; ++j, position += mXStep) {
    int32_t first = 0;
    short lo = 0, hi = -1;
    Taps(position, bounds, sourceWidth, mXFilterScale, first, lo, hi);
    W* out = TempRow(j);
    const int count = hi - lo + 1;
    const W* w = mCoefficients + lo;
    const uint8_t* column = base + static_cast<ptrdiff_t>(first) * pixelStep;
    uint32_t r = 0;
    // The vector form handles exactly four taps, two source rows at a time; other counts, except a
    // lone unit tap, fall to the scalar loop.
    if (vectorForm && count == 4 && sourceHeight >= 2) {
#if defined(__SSE2__)
      if constexpr (std::is_same<IN, unsigned char>::value) {
        // The four weights appear twice because one register carries the taps of two rows, a in
        // the low half and b in the high half.
        const __m128i weights = _mm_setr_epi16(w[0], w[1], w[2], w[3], w[0], w[1], w[2], w[3]);
        const __m128i half = _mm_set1_epi32(1 << (kFractionBits - 1));
        for (; r + 1 < sourceHeight; r += 2) {
          const uint8_t* a = column + static_cast<ptrdiff_t>(r) * rowStep;
          const uint8_t* b = a + rowStep;
          const __m128i samples = _mm_setr_epi16(a[0], a[pixelStep], a[2 * pixelStep], a[3 * pixelStep], b[0],
                                                 b[pixelStep], b[2 * pixelStep], b[3 * pixelStep]);
          const __m128i products = _mm_madd_epi16(samples, weights);
          // madd leaves two partial sums per row. Swapping neighbouring lanes and adding completes
          // them, with row a in lane 0 and row b in lane 2.
          const __m128i sums = _mm_add_epi32(products, _mm_shuffle_epi32(products, _MM_SHUFFLE(2, 3, 0, 1)));
          const __m128i values = _mm_srai_epi32(_mm_add_epi32(sums, half), static_cast<int>(kFractionBits));
          out[r] = static_cast<W>(_mm_cvtsi128_si32(values));
          out[r + 1] = static_cast<W>(_mm_cvtsi128_si32(_mm_shuffle_epi32(values, _MM_SHUFFLE(2, 2, 2, 2))));
        }
      }
#endif
      // 16-bit samples (and builds without SSE2): the four products lane by lane in 32
      // bits, two rows per step.
      for (; r + 1 < sourceHeight; r += 2) {
        for (uint32_t k = 0; k < 2; ++k) {
          const uint8_t* at = column + static_cast<ptrdiff_t>(r + k) * rowStep;
          // Unsigned addition wraps modulo 2 to the 32nd, the same result the scalar formula gets
          // by wrapping its 64-bit sum at the end.
          uint32_t sum = 0;
          for (int i = 0; i < 4; ++i) {
            sum += static_cast<uint32_t>(static_cast<int64_t>(scale::Load<IN>(at + i * pixelStep)) * w[i]);
          }
          out[r + k] = static_cast<W>(RoundShift(static_cast<int32_t>(sum), mFractionBits));
        }
      }
    } else if (vectorForm && count == 1 && w[0] == kOne) {
      // A single tap of weight kOne reproduces the sample, so it is copied without arithmetic.
      for (; r < sourceHeight; ++r) {
        out[r] = static_cast<W>(scale::Load<IN>(column + static_cast<ptrdiff_t>(r) * rowStep));
      }
    }
    // The scalar formula: every row of the scalar form, the odd last row of the vector form.
    for (; r < sourceHeight; ++r) {
      const uint8_t* at = column + static_cast<ptrdiff_t>(r) * rowStep;
      int64_t sum = 0;
      for (int i = 0; i < count; ++i, at += pixelStep) {
        sum += static_cast<int64_t>(scale::Load<IN>(at)) * w[i];
      }
      // Negative weights can push results outside the sample range. They are kept as they are in
      // the signed intermediate, and clamping waits for the rows pass.
      out[r] = static_cast<W>(RoundShift(Wrap(sum), mFractionBits));
    }
  }
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::RowsGeneral(const ImageView& destination, bool vectorForm) {
  const uint32_t destinationWidth = destination.Width(), destinationHeight = destination.Height();
  // The pitch of the transposed intermediate is the source height, which bounds the taps in this
  // pass.
  const uint32_t sourceHeight = mTempPitch;
  const ptrdiff_t pixelStep = destination.Increment();
  const float bounds = Bounds(mYStep);
  auto clamp = [this](int32_t v) {
    v = v < mMaxValue ? v : mMaxValue;
    return v <= mMinValue ? mMinValue : v;
  };
  float position = 0;
  for (uint32_t i = 0; i < destinationHeight; ++i, position += mYStep) {
    int32_t first = 0;
    short lo = 0, hi = -1;
    Taps(position, bounds, sourceHeight, mYFilterScale, first, lo, hi);
    const int count = hi - lo + 1;
    const W* w = mCoefficients + lo;
    uint8_t* out = destination.PixelAddress(0, destination.Left(), static_cast<int32_t>(destination.Top() + i));
    uint32_t j = 0;
    if (vectorForm && count == 4 && destinationWidth >= 4) {
#if defined(__SSE2__)
      if constexpr (std::is_same<IN, unsigned char>::value) {
        const __m128i weights = _mm_setr_epi16(w[0], w[1], w[2], w[3], w[0], w[1], w[2], w[3]);
        const __m128i half = _mm_set1_epi32(1 << (kFractionBits - 1));
        for (; j + 4 <= destinationWidth; j += 4) {
          // The taps of one output lie side by side in a line of the intermediate, so a single
          // 8-byte load fetches four 16-bit values.
          auto taps = [&](uint32_t column) {
            return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(TempRow(column) + first));
          };
          const __m128i a = _mm_madd_epi16(_mm_unpacklo_epi64(taps(j), taps(j + 1)), weights);
          const __m128i b = _mm_madd_epi16(_mm_unpacklo_epi64(taps(j + 2), taps(j + 3)), weights);
          // Reorders each pair of columns so that the first partial sums sit together, then the
          // second ones. The 64-bit unpacks below then line up four columns, and one addition
          // completes them all.
          const __m128i a2 = _mm_shuffle_epi32(a, _MM_SHUFFLE(3, 1, 2, 0));
          const __m128i b2 = _mm_shuffle_epi32(b, _MM_SHUFFLE(3, 1, 2, 0));
          const __m128i sums = _mm_add_epi32(_mm_unpacklo_epi64(a2, b2), _mm_unpackhi_epi64(a2, b2));
          const __m128i values = _mm_srai_epi32(_mm_add_epi32(sums, half), static_cast<int>(kFractionBits));
          // The unsigned pack is the clamp here, with fixed limits of 0 and 255, which is why
          // ProcessRowsSSE allows this form for that range only.
          const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(values, values), _mm_setzero_si128());
          const uint32_t four = static_cast<uint32_t>(_mm_cvtsi128_si32(bytes));
          for (uint32_t k = 0; k < 4; ++k) {
            // Bytes are stored one by one because pixelStep may leave other channels between them;
            // byte k of four belongs to column j + k.
            out[static_cast<ptrdiff_t>(j + k) * pixelStep] = static_cast<uint8_t>(four >> (8 * k));
          }
        }
      }
#endif
    } else if (vectorForm && count == 1 && w[0] == kOne) {
      // Even a plain copy is clamped, as the columns pass may have left a value beyond the limits.
      for (; j < destinationWidth; ++j) {
        scale::Store<IN>(out + static_cast<ptrdiff_t>(j) * pixelStep, static_cast<IN>(clamp(TempRow(j)[first])));
      }
    }
    // Finishes the columns the vector loop left, at most three, or does the whole row when no
    // shortcut applied.
    for (; j < destinationWidth; ++j) {
      const W* at = TempRow(j) + first;
      int64_t sum = 0;
      for (int k = 0; k < count; ++k) {
        sum += static_cast<int64_t>(w[k]) * at[k];
      }
      const int32_t v = RoundShift(Wrap(sum), mFractionBits);
      scale::Store<IN>(out + static_cast<ptrdiff_t>(j) * pixelStep, static_cast<IN>(clamp(v)));
    }
  }
}

namespace {

// The weights of one output of the exact 2x route: offsets lo..hi from a source sample.
template <typename W>
struct EdgeWeights {
  // The defaults describe an empty range, for which Sum gives 0.
  short lo = 0;
  short hi = -1;
  std::vector<W> weights;  // offset i at weights[i - lo]

  // sample is called with c + i for each offset, so the plan must already be cut to the line's
  // ends. The shift of 12 undoes the scale of 4096.
  template <typename S>
  int32_t Sum(S sample, int32_t c) const {
    int64_t sum = 0;
    for (int i = lo; i <= hi; ++i) {
      sum += static_cast<int64_t>(weights[static_cast<size_t>(i - lo)]) * sample(c + i);
    }
    return RoundShift(Wrap(sum), 12);
  }
};

// One line of the exact 2x route: n source values in, 2n outputs. head weighs output 1
// (samples 0..min(2, n - 1)); tails[k] weighs output 2c + 1 for c = tailStart + k
// (samples c - 1..n - 1), tailStart being n - 2 when n >= 4, else 1.
template <typename W, typename S, typename Out>
void Line2x(uint32_t n, const EdgeWeights<W>& head, const std::vector<EdgeWeights<W>>& tails, S sample, Out output) {
  const int32_t last = static_cast<int32_t>(n) - 1;
  // Even outputs fall exactly on source samples and are copied; only odd ones are interpolated.
  output(0, sample(0));
  output(1, head.Sum(sample, 0));
  int32_t c = 1;
  if (n >= 4) {
    // Stops at last - 2 because the formula reads sample c + 2. For n = 6 it covers c = 1 to 3 and
    // leaves 4 and 5 to the tails.
    for (; c <= last - 2; ++c) {
      output(2 * c, sample(c));
      // Fixed weights of -1, 5, 5 and -1 eighths, with 4 added for rounding: samples 10, 20, 30
      // and 40 give 204 >> 3 = 25.
      output(2 * c + 1, (4 - sample(c - 1) + 5 * sample(c) + 5 * sample(c + 1) - sample(c + 2)) >> 3);
    }
  }
  // k counts from the first c not yet done, which must be where PlanLine2x began its tails.
  for (size_t k = 0; c <= last; ++c, ++k) {
    output(2 * c, sample(c));
    output(2 * c + 1, tails[k].Sum(sample, c));
  }
}

}  // namespace

template <typename IN, typename W>
template <typename Plan>
void IntegerFilterScaleCopierTemplate<IN, W>::PlanLine2x(uint32_t n, float scale, Plan& head, std::vector<Plan>& tails) {
  const int32_t last = static_cast<int32_t>(n) - 1;
  // lo and hi are the lambda's own copies, so ComputeCoefficients can trim them before they are
  // saved. The weights are copied out because the next call overwrites mCoefficients.
  auto weigh = [&](short lo, short hi, Plan& plan) {
    ComputeCoefficients(lo, hi, 0.5f, scale);
    plan.lo = lo;
    plan.hi = hi;
    plan.weights.assign(mCoefficients + lo, mCoefficients + hi + 1);
  };
  // Output 1 lies halfway between samples 0 and 1 and has no sample to the left of 0, so its range
  // starts at 0 and the kernel normalises what remains.
  weigh(0, static_cast<short>(last < 2 ? last : 2), head);
  tails.clear();
  // For n = 6 this plans c = 4 with offsets -1 to 1 and c = 5 with offsets -1 to 0. For n = 1 it
  // plans nothing, and the head alone covers output 1.
  for (int32_t c = n >= 4 ? last - 1 : 1; c <= last; ++c) {
    tails.emplace_back();
    weigh(-1, static_cast<short>(last - c), tails.back());
  }
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::ProcessColumnsScaler2x(const ImageView& source) {
  const uint32_t n = source.Width();
  // Line2x reads sample 0 without a check, so an empty line must not reach it.
  if (n == 0) {
    return;
  }
  const uint8_t* const base = source.PixelAddress(0, source.Left(), source.Top());
  const ptrdiff_t rowStep = source.RowStep();
  const ptrdiff_t pixelStep = source.Increment();
  EdgeWeights<W> head;
  std::vector<EdgeWeights<W>> tails;
  PlanLine2x(n, mXFilterScale, head, tails);
  for (uint32_t r = 0; r < source.Height(); ++r) {
    const uint8_t* row = base + static_cast<ptrdiff_t>(r) * rowStep;
    auto sample = [&](int32_t x) { return static_cast<int32_t>(scale::Load<IN>(row + x * pixelStep)); };
    // Each result goes to its own intermediate line, at the index of the source row, which
    // produces the transposed layout the rows pass reads.
    auto output = [&](int32_t x, int32_t value) { TempRow(static_cast<uint32_t>(x))[r] = static_cast<W>(value); };
    Line2x<W>(n, head, tails, sample, output);
  }
}

template <typename IN, typename W>
void IntegerFilterScaleCopierTemplate<IN, W>::ProcessRowsScaler2x(const ImageView& destination) {
  const uint32_t n = mTempPitch;
  if (n == 0) {
    return;
  }
  // The 2x formula can overshoot: 0, 255, 255, 0 gives 2554 >> 3 = 319, which a maximum of 255
  // brings back into range.
  auto clamp = [this](int32_t v) {
    v = v < mMaxValue ? v : mMaxValue;
    return v <= mMinValue ? mMinValue : v;
  };
  EdgeWeights<W> head;
  std::vector<EdgeWeights<W>> tails;
  PlanLine2x(n, mYFilterScale, head, tails);
  for (uint32_t j = 0; j < destination.Width(); ++j) {
    const W* line = TempRow(j);
    auto sample = [&](int32_t y) { return static_cast<int32_t>(line[y]); };
    auto output = [&](int32_t y, int32_t value) {
      uint8_t* at = destination.PixelAddress(0, static_cast<int32_t>(destination.Left() + j), destination.Top() + y);
      scale::Store<IN>(at, static_cast<IN>(clamp(value)));
    };
    Line2x<W>(n, head, tails, sample, output);
  }
}

// Divides each kernel value by their sum and rounds down to 4096ths. The total can fall short:
// three equal values give 3 * 1365 = 4095. Zero weights are then trimmed from both ends, never
// past offset 0, so 0, 4096, 0, 0 at offsets -1 to 2 shrinks to one tap.
template <typename IN, typename W>
void IntegerBicubicScaleCopierTemplate<IN, W>::ComputeCoefficients(short& lo, short& hi, float frac, float scale) {
  // this-> is needed because the member belongs to a base class that depends on the template
  // parameters. c is indexed by offset, from lo, which may be negative.
  W* const c = this->mCoefficients;
  std::vector<float>& values = KernelValues(static_cast<size_t>(hi - lo + 1));
  float sum = 0;
  for (int i = lo; i <= hi; ++i) {
    const float w = bicubic::Kernel<float>(bicubic::Argument<float>(i, frac, scale));
    values[static_cast<size_t>(i - lo)] = w;
    sum += w;
  }
  for (int i = lo; i <= hi; ++i) {
    c[i] = sum == 0.0f ? W(0) : ToWeight<W>(std::floor(values[static_cast<size_t>(i - lo)] / sum * 4096.0f));
  }
  while (lo < 0 && c[lo] == 0) ++lo;
  while (hi > 0 && c[hi] == 0) --hi;
}

template <typename IN, typename W>
void IntegerFastBicubicScaleCopierTemplate<IN, W>::ComputeCoefficients(short& lo, short& hi, float frac,
                                                                       float scale) {
  W* const c = this->mCoefficients;
  std::vector<float>& values = KernelValues(static_cast<size_t>(hi - lo + 1));
  float sum = 0;
  for (int i = lo; i <= hi; ++i) {
    const float w = bicubic::FastKernel<float>(bicubic::Argument<float>(i, frac, scale));
    values[static_cast<size_t>(i - lo)] = w;
    sum += w;
  }
  // Counts the weights as stored, after rounding and the cut to W, so that the correction below
  // sees the real total.
  int64_t total = 0;
  for (int i = lo; i <= hi; ++i) {
    c[i] = sum == 0.0f ? W(0) : ToWeight<W>(std::floor(values[static_cast<size_t>(i - lo)] / sum * 4096.0f + 0.5f));
    total += c[i];
  }
  // The last weight takes up the rounding error so that the total is 4096: three equal values
  // become 1365, 1365 and 1366. If the kernel values sum to zero, the last tap receives the whole
  // 4096. This comes before trimming, since it can change whether that weight is zero.
  const int64_t remainder = 4096 - total;
  if (remainder != 0 && hi >= lo) {
    c[hi] = static_cast<W>(c[hi] + remainder);
  }
  while (lo < 0 && c[lo] == 0) ++lo;
  while (hi > 0 && c[hi] == 0) --hi;
}

// The definitions live in this source file, so these are the sample and weight pairs other code
// can link against. Samples of 8 bits pair with short, which the 16-bit vector lanes rely on;
// samples up to 65535 would not fit a short and pair with int.
template class IntegerFilterScaleCopierTemplate<unsigned char, short>;
template class IntegerFilterScaleCopierTemplate<unsigned short, int>;
template class IntegerBicubicScaleCopierTemplate<unsigned char, short>;
template class IntegerBicubicScaleCopierTemplate<unsigned short, int>;
template class IntegerFastBicubicScaleCopierTemplate<unsigned char, short>;
template class IntegerFastBicubicScaleCopierTemplate<unsigned short, int>;
