// The fractal zoom's object, tables and driver; the searches are in ZOOMSearch.cpp, the
// block writing in ZOOMBlocks.cpp.
#include "ZOOM.h"

#include "FloatPassesAvx2.h"
#include "ZoomSearchAvx2.h"

#include "ZoomBorders.h"

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <type_traits>

// Allocates nothing: the screens come from Allocate and the lookup tables from the first Zoom2X
// that needs them.
template <typename T>
ZOOM<T>::ZOOM(EFractalSearchMethod method, signed char usePenalty)
    : mSearchMethod(method),
      mUsePenalty(usePenalty),
      mRangeStore(static_cast<short>(8 * sizeof(T))),
      mMeanStore(static_cast<short>(8 * sizeof(T))),
      mQRStore(static_cast<short>(8 * sizeof(T))) {}

template <typename T>
ZOOM<T>::~ZOOM() {
  Deallocate();
}

// Has to run before a Zoom2X that searches, with a rectangle at least as large as the largest
// source to come. The first failure ends it, and screens made before that stay until Deallocate or
// the next call.
template <typename T>
int32_t ZOOM<T>::Allocate(const GRectangle& source) {
  // The rectangle takes top, left, bottom, right, so height goes before width. The origin is moved
  // to zero whatever the position of the source.
  const GRectangle rect(0, 0, static_cast<int32_t>(source.Height()), static_cast<int32_t>(source.Width()));
  const short bits = static_cast<short>(8 * sizeof(T));
  int32_t status = MakeScreen(mRangeStore, mRangeScreen, bits, rect);
  if (status == ErrorNone) status = MakeScreen(mMeanStore, mMeanScreen, bits, rect);
  // Penalties are held in 16 bits whatever the element type, and the screen exists only when the
  // penalty is on.
  if (status == ErrorNone && mUsePenalty) status = MakeScreen(mPenaltyStore, mPenaltyScreen, 16, rect);
  if (status != ErrorNone) {
    return status;
  }
  if (mSearchMethod == ReferencedLocalSearchMethod) {
    // Half size is rounded up so that an odd last row or column keeps its entry: 17 gives 9.
    const GRectangle half(0, 0, static_cast<int32_t>((source.Height() + 1) >> 1),
                          static_cast<int32_t>((source.Width() + 1) >> 1));
    status = MakeScreen(mQRStore, mQRScreen, bits, half);
    if (status == ErrorNone) status = AllocateZoomCodes(half);
    return status;
  }
  // Only the referenced search uses zoom codes, so the other method gives the memory back.
  mZoomCodes.reset();
  mZoomCodeCapacity = 0;
  return ErrorNone;
}

// The component size must be set before the store allocates. The view keeps pointing at the store,
// so the store has to outlive it, and it is replaced only once the allocation has succeeded.
template <typename T>
int32_t ZOOM<T>::MakeScreen(TemporaryImageStore& store, ImageView& screen, short componentSize,
                            const GRectangle& rect) {
  store.SetComponentSize(componentSize);
  const uint32_t status = store.Allocate(rect);
  if (status != ErrorNone) {
    ENGINE_LOG_ERROR(status);
    return static_cast<int32_t>(status);
  }
  screen = ImageView(rect, &store);
  return ErrorNone;
}

namespace {

// Makes buffer hold at least count entries (kept when it does); null when it cannot.
template <typename E>
E* Grown(std::unique_ptr<E[]>& buffer, size_t& capacity, size_t count) {
  // Growing drops the old contents and leaves the new entries uninitialised, so callers must write
  // before they read. After a failed allocation the capacity is 0, and the next call tries again.
  if (count > capacity) {
    buffer.reset(new (std::nothrow) E[count]);
    capacity = buffer ? count : 0;
  }
  return buffer.get();
}

}  // namespace

template <typename T>
int64_t* ZOOM<T>::ColumnSums(size_t count) {
  return Grown(mColumnSums, mColumnSumsCapacity, count);
}

template <typename T>
T* ZOOM<T>::ColumnExtremes(size_t count) {
  return Grown(mColumnExtremes, mColumnExtremesCapacity, count);
}

// Gives the spreads that let the 16-bit search take its faster path, or null when that path is not
// open: another element type, no AVX2, or a side under 8. Null is a normal answer, not an error.
template <typename T>
const uint16_t* ZOOM<T>::DomainSpreads(const T* range, const T* mean, int width, int height, ptrdiff_t screenPitch) {
  if constexpr (std::is_same_v<T, unsigned short>) {
    if (!avx2::Available() || width < 8 || height < 8) {
      return nullptr;
    }
    uint16_t* spreads = Grown(mSpreads, mSpreadsCapacity, static_cast<size_t>(screenPitch) * height);
    if (spreads == nullptr) {
      return nullptr;  // the 64-bit errors need no spreads: slower, the same result
    }
    // Each row of spreads covers eight screen rows, so only rows 0 to height - 8 are filled: a
    // height of 20 fills rows 0 to 12, and the rest must not be read. Rows use the screens' pitch,
    // so one offset serves all three arrays.
    for (int y = 0; y + 8 <= height; ++y) {
      const ptrdiff_t row = y * screenPitch;
      avx2::ZoomSpreadRow16(range + row, mean + row, screenPitch, width, spreads + row);
    }
    return spreads;
  } else {
    (void)range, (void)mean, (void)width, (void)height, (void)screenPitch;
    return nullptr;
  }
}

// Points input at the source itself when every sample is in range, which costs one read and no
// copy. Otherwise input points at a member copy, valid until the next call that makes one or until
// Deallocate.
template <typename T>
int32_t ZOOM<T>::HoldToRange(const ImageView& source, int32_t minimum, int32_t maximum, const ImageView*& input) {
  const uint32_t w = source.Width(), h = source.Height();
  bool inside = true;
  for (uint32_t y = 0; y < h && inside; ++y) {
    const T* row = zoom::Row<const T>(source, y);
    for (uint32_t x = 0; x < w; ++x) inside = inside && row[x] >= minimum && row[x] <= maximum;
  }
  if (inside) {
    input = &source;
    return ErrorNone;
  }
  // The copy takes the source's component size, sign included, so later code sees the same sample
  // range in either case.
  const int32_t status = MakeScreen(mHeldStore, mHeldSource, source.Storage()->ComponentSize(),
                                    GRectangle(0, 0, static_cast<int32_t>(h), static_cast<int32_t>(w)));
  if (status != ErrorNone) {
    return status;
  }
  for (uint32_t y = 0; y < h; ++y) {
    const T* row = zoom::Row<const T>(source, y);
    T* held = zoom::Row<T>(mHeldSource, y);
    for (uint32_t x = 0; x < w; ++x) held[x] = std::clamp<T>(row[x], static_cast<T>(minimum), static_cast<T>(maximum));
  }
  input = &mHeldSource;
  return ErrorNone;
}

template <typename T>
void ZOOM<T>::Deallocate() {
  mRangeStore.Deallocate();
  mMeanStore.Deallocate();
  mPenaltyStore.Deallocate();
  mQRStore.Deallocate();
  mHeldStore.Deallocate();
  // The views refer to the stores just released, so they are emptied with them.
  mRangeScreen = mMeanScreen = mPenaltyScreen = mQRScreen = mHeldSource = ImageView();
  mPTableStore.reset();
  mTruncStore.reset();
  mSquareStore.reset();
  // These point into the table stores rather than own them. A null mTrunc is also what makes
  // AllocateTables build again.
  mPTable = mTrunc = nullptr;
  mSquare = nullptr;
  mPTableMade = false;
  mZoomCodes.reset();
  mZoomCodeCapacity = 0;
  mColumnSums.reset();
  mColumnSumsCapacity = 0;
  mColumnExtremes.reset();
  mColumnExtremesCapacity = 0;
  mSpreads.reset();
  mSpreadsCapacity = 0;
  mTruncHalf = 0;
  mTableBits = 0;
  mMinimumValue = mMaximumValue = 0;
}

template <typename T>
int32_t ZOOM<T>::Zoom2X(const ImageView& source, const ImageView& destination) {
  const uint32_t w = source.Width(), h = source.Height();
  const uint32_t n = w < h ? w : h;
  // With a shorter side of 16 or less there is no search, so neither tables nor screens are
  // touched. A side of 1 has no neighbour to interpolate with, so its samples are repeated: 40 x 1
  // becomes 80 x 2.
  if (n <= 16) {
    if (n == 1) {
      ReplicateStrip2X(source, destination);
    } else {
      BilinearScale2X(source, destination);
    }
    return ErrorNone;
  }
  // The tables are indexed by sample values: a range they cannot cover is refused.
  const int bits = source.Storage() != nullptr ? source.Storage()->ComponentSize() : 0;
  // A view without a store counts as 0 bits and is refused here too.
  if (bits == 0 || bits > 16 || bits < -17) {
    ENGINE_LOG_ERROR(ErrorBadArgument);
    return ErrorBadArgument;
  }
  // A positive size is unsigned and a negative one includes the sign bit: 12 gives 0 to 4095, -17
  // gives -65535 to 65535.
  const int32_t maximum = bits > 0 ? (1 << bits) - 1 : (1 << (-bits - 1)) - 1;
  const int32_t minimum = bits > 0 ? 0 : -maximum;
  // The samples are read from the caller's memory as they are: a 12-bit channel may hold
  // any 16-bit value. The tables are indexed by samples, so for the 8- and 16-bit members
  // they reach over every value the element can hold (their clamps stay the store's range).
  mElementMaximum = std::is_unsigned<T>::value ? static_cast<int32_t>((int64_t{1} << (8 * sizeof(T))) - 1) : 0;
  int32_t status = AllocateTables(minimum, maximum);
  if (status != ErrorNone) {
    ENGINE_LOG_ERROR(status);
    return status;
  }
  // The signed member's samples may hold any 32-bit value, which no table can reach over
  // (nor can the errors' 64-bit squares): such a source is zoomed from a copy held to the
  // store's range, the values the tables clamp to.
  const ImageView* input = &source;
  if constexpr (std::is_signed_v<T>) {
    status = HoldToRange(source, minimum, maximum, input);
    if (status != ErrorNone) {
      return status;
    }
  }
  // Border and search both read *input, so they work from the same held samples along the seam
  // between them.
  if (mSearchMethod == ReferencedLocalSearchMethod) {
    BilinearBorders2X(*input, destination, 6);
    status = ReferencedLocalSearch(*input, destination);
  } else {
    BilinearBorders2X(*input, destination, 4);
    status = OptimumLocalSearch(*input, destination);
  }
  if (status != ErrorNone) {
    ENGINE_LOG_ERROR(status);
  }
  return status;
}

// Keeps the present tables when they cover the requested range and every value an element can
// hold, otherwise builds all three anew. On failure none is left, so a half-built set is never
// used.
template <typename T>
int32_t ZOOM<T>::AllocateTables(int32_t minimum, int32_t maximum) {
  const int64_t largest = std::max({zoom::Abs(minimum), zoom::Abs(maximum), int64_t{mElementMaximum}});
  if (mTrunc != nullptr && mMinimumValue <= minimum && mMaximumValue >= maximum && (int64_t{1} << mTableBits) > largest) {
    return ErrorNone;
  }
  // Cleared before the work starts, so a failed allocation leaves no range or product factor that
  // claims to be valid.
  mMinimumValue = mMaximumValue = 0;
  mPTableMade = false;
  // Finds the smallest b with 2^b above the largest value: 255 gives 8. The loop stops at 15, and
  // 16 covers the rest up to 65535.
  int bits = 16;
  for (int b = 1; b <= 15; ++b) {
    if ((int64_t{1} << b) > largest) {
      bits = b;
      break;
    }
  }
  mTableBits = static_cast<uint16_t>(minimum < 0 ? bits + 1 : bits);
  const size_t pEntries = size_t{1} << mTableBits;
  // Four times the sample range leaves room for the sum or difference of two samples on either
  // side of 0: with 8 table bits the index runs from -512 to 511, and two bytes give at most 510
  // either way.
  const size_t entries = size_t{1} << (mTableBits + 2);
  mPTableStore.reset(new (std::nothrow) T[pEntries]);
  mTruncStore.reset(new (std::nothrow) T[entries]);
  mSquareStore.reset(new (std::nothrow) uint64_t[entries]);
  if (!mPTableStore || !mTruncStore || !mSquareStore) {
    mPTableStore.reset();
    mTruncStore.reset();
    mSquareStore.reset();
    mPTable = mTrunc = nullptr;
    mSquare = nullptr;
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  // Shifted so that the sample value itself is the index, negative ones included. With a minimum
  // of -65535 the 131072 entries run from -65535 to 65536.
  mPTable = mPTableStore.get() + (minimum < 0 ? -minimum : 0);
  mTrunc = mTruncStore.get() + (entries / 2);
  mSquare = mSquareStore.get() + (entries / 2);
  mMinimumValue = minimum;
  mMaximumValue = maximum;
  MakeSquareTable();
  MakeTruncTable();
  std::fill(mPTableStore.get(), mPTableStore.get() + pEntries, T(0));
  return ErrorNone;
}

template <typename T>
void ZOOM<T>::MakeSquareTable() {
  const int64_t half = int64_t{1} << (mTableBits + 1);
  // The squares need 64 bits: with 17 table bits v reaches -262144, whose square is 2^36.
  for (int64_t v = -half; v < half; ++v) mSquare[v] = static_cast<uint64_t>(v * v);
}

template <typename T>
void ZOOM<T>::MakeTruncTable() {
  mTruncHalf = 1 << (mTableBits + 1);
  for (int32_t v = -mTruncHalf; v < mTruncHalf; ++v) {
    // Turns clamping into one lookup: for 0 to 255, index -30 holds 0 and index 300 holds 255.
    mTrunc[v] = static_cast<T>(std::clamp(v, mMinimumValue, mMaximumValue));
  }
}

// Needs the tables from AllocateTables, which also clears mPTableMade, so a newly allocated table
// is filled even when the factor is the same.
template <typename T>
void ZOOM<T>::MakePTable(float p) {
  // Every component and step of a scale asks for the same factor: the table it made for
  // the last one still holds (the 16-bit table has 65536 entries).
  uint32_t bits;
  // Compares the factor's bit pattern, so only exactly the same float reuses the table.
  std::memcpy(&bits, &p, sizeof bits);
  if (mPTableMade && bits == mPTableFactorBits) {
    return;
  }
  mPTableMade = true;
  mPTableFactorBits = bits;
  // Every entry the table holds, so that a sample outside the store's range still finds
  // its product.
  const int32_t first = mMinimumValue < 0 ? mMinimumValue : 0;
  const int32_t last = first + (1 << mTableBits) - 1;
  for (int32_t v = first; v <= last; ++v) {
    // Rounds to nearest with halves going up: with p = 0.5, 5 gives floor(3.0) = 3 and -5 gives
    // floor(-2.0) = -2.
    mPTable[v] = static_cast<T>(static_cast<int32_t>(std::floor(static_cast<float>(v) * p + 0.5f)));
  }
}

// Capacity only grows here, and growing discards the old codes. They are freed before the new
// block is requested, so both are never held at once, and a failure leaves a capacity of 0.
template <typename T>
int32_t ZOOM<T>::AllocateZoomCodes(const GRectangle& rectangle) {
  const size_t count = static_cast<size_t>(rectangle.Width()) * rectangle.Height();
  if (count <= mZoomCodeCapacity) {
    return ErrorNone;
  }
  mZoomCodes.reset();
  mZoomCodeCapacity = 0;
  // The capacity is kept in 32 bits, so a larger count is refused before the cast could cut it.
  if (count > UINT32_MAX) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  mZoomCodes.reset(new (std::nothrow) ZoomCode[count]);
  if (!mZoomCodes) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  mZoomCodeCapacity = static_cast<uint32_t>(count);
  return ErrorNone;
}

template <typename T>
void ZOOM<T>::ReplicateStrip2X(const ImageView& source, const ImageView& destination) {
  zoom::ReplicateStrip2X<T>(source, destination);
}

template <typename T>
void ZOOM<T>::BilinearScale2X(const ImageView& source, const ImageView& destination) {
  zoom::BilinearScale2X<T>(source, destination);
}

template <typename T>
void ZOOM<T>::BilinearBorders2X(const ImageView& source, const ImageView& destination, unsigned int border) {
  zoom::BilinearBorders2X<T>(source, destination, border);
}

// The member bodies are in source files, so an element type needs its instantiation here to link.
template class ZOOM<unsigned char>;
template class ZOOM<unsigned short>;
template class ZOOM<int>;
