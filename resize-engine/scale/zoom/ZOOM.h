// The fractal 2x zoom of one component plane. The source is its own codebook: every 4 x 4
// range block (on even rows and columns, neighbours overlapping by two samples) is matched
// against nearby 8 x 8 domains of the same source compared at range size, and the best
// domain's central 4 x 4 samples, adjusted in contrast and brightness, become the 2x
// enlargement of the range block's central 2 x 2. Low-detail blocks take a gradient rule
// instead, the image's frame and small images the bilinear rule.
//
// Views are single-component with samples next to each other along a row, rows in image
// order. Tables (P, trunc, square) and scratch screens persist between calls and only grow,
// so the many steps and components of a scale allocate nothing after the largest step.
// One object serves one thread at a time; it reads the settings it was last given.
#pragma once

#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/ImageView.h>
#include <ResizeEngine/KWAVControlCenter.h>
#include <ResizeEngine/TemporaryImageStore.h>

#include <cstddef>
#include <memory>
#include <stdint.h>

namespace zoom {
inline int64_t Abs(int64_t v) { return v < 0 ? -v : v; }
}  // namespace zoom

enum EFractalSearchMethod : int32_t {
  OptimumLocalSearchMethod = 0,     // border 4, the local search around every block
  ReferencedLocalSearchMethod = 1,  // border 6, a coarse search on the half-size image first
};

// The coarse search's result for one half-size pixel.
struct ZoomCode {
  int16_t rangeX;
  int16_t rangeY;
  int16_t domainX;  // 32767: a low-variance block
  int16_t domainY;  // 32767: a low-variance block
  uint32_t bestError;
};

// n x n samples of an image for the triangulation: sample k (row k / n, column k % n) at
// first[(k / n) * pitch + k % n].
template <typename T>
struct Patch {
  T* first;
  ptrdiff_t pitch;
  int n;
  T& operator[](int k) const { return first[(k / n) * pitch + k % n]; }
};

template <typename T>
class ZOOM {
 public:
  ZOOM(EFractalSearchMethod method, signed char usePenalty);
  virtual ~ZOOM();
  ZOOM(const ZOOM&) = delete;
  ZOOM& operator=(const ZOOM&) = delete;

  // The settings read by the next zooms (a copy).
  void SetSettings(const KWAVControlCenter& settings) { mSettings = settings; }
  void CurChannel(unsigned short channel) { mCurChannel = channel; }
  unsigned short CurChannel() const { return mCurChannel; }

  // Prepares the screens for a source of the rectangle. 0 or the first failure (logged).
  int32_t Allocate(const GRectangle& source);
  // Writes the 2x enlargement of source into destination (exactly twice as wide and high).
  // 0; ErrorBadArgument for a store whose bit count is 0 or whose range goes beyond
  // +-65535 (nothing written); or an allocation failure (logged; the border bands may be
  // written).
  int32_t Zoom2X(const ImageView& source, const ImageView& destination);
  void Deallocate();

  // --- Tables ---
  // Makes the tables cover minimum .. maximum (kept when they already do). 0 or
  // ErrorAllocation.
  int32_t AllocateTables(int32_t minimum, int32_t maximum);
  int32_t AllocateZoomCodes(const GRectangle& rectangle);
  void MakePTable(float p);
  void MakeSquareTable();
  void MakeTruncTable();
  uint16_t TableBits() const { return mTableBits; }
  int32_t TruncHalf() const { return mTruncHalf; }
  T PTable(int32_t v) const { return mPTable[v]; }
  T Trunc(int32_t v) const { return mTrunc[v]; }
  uint64_t Square(int32_t v) const { return mSquare[v]; }
  int32_t MinimumValue() const { return mMinimumValue; }
  int32_t MaximumValue() const { return mMaximumValue; }

  // --- Screens and searches ---
  int32_t MakeRange(const ImageView& source);
  int32_t MakeMean(unsigned short rangeDimension);
  static void GetMaxMin8(const T* p, T& maximum, T& minimum, ptrdiff_t step);
  virtual int32_t MakePenalty(const ImageView& source);
  int32_t MakePenaltyQR(const ImageView& source);
  // The screens stay at contrast 1 for the comparison; this only checks the screen.
  int32_t ApplyP(const ImageView& screen);
  static void LinearAverageQR(const ImageView& source, const ImageView& destination);
  int32_t Search2x2(const ImageView& source);
  int32_t OptimumLocalSearch(const ImageView& source, const ImageView& destination);
  int32_t ReferencedLocalSearch(const ImageView& source, const ImageView& destination);
  // The block loop of the main search (pitches in samples). Always 0.
  virtual int32_t OptimumLocalSearchPenalty(const T* source, T* destination, const T* range, const T* mean,
                                            int width, int height, ptrdiff_t sourcePitch,
                                            ptrdiff_t destinationPitch, ptrdiff_t screenPitch,
                                            const uint16_t* penalty);
  virtual int32_t OptimumLocalSearchNoPenalty(const T* source, T* destination, const T* range, const T* mean,
                                              int width, int height, ptrdiff_t sourcePitch,
                                              ptrdiff_t destinationPitch, ptrdiff_t screenPitch);

  const ImageView& RangeScreen() const { return mRangeScreen; }
  const ImageView& MeanScreen() const { return mMeanScreen; }
  const ImageView& PenaltyScreen() const { return mPenaltyScreen; }
  const ImageView& QRScreen() const { return mQRScreen; }
  const ZoomCode* ZoomCodes() const { return mZoomCodes.get(); }

  // --- Block writing ---
  void CopyPXPQ4x4(const T* source, ptrdiff_t sourcePitch, T* destination, ptrdiff_t destinationPitch,
                   int32_t offset) const;
  void Filter4x4(const T* block, ptrdiff_t blockPitch, T* destination, ptrdiff_t destinationPitch) const;
  // CopyPXPQ4x4 of the domain, then Filter4x4 with the range block (which shares the
  // domain's pitch), in one pass where the wide forms can.
  void PlaceBlock(const T* domain, ptrdiff_t sourcePitch, const T* block, T* destination, ptrdiff_t destinationPitch,
                  int32_t offset) const;
  void ErrorCorrect2x2(const T* centre, ptrdiff_t pitch, T* d00, T* d01, T* d10, T* d11) const;
  void LowVarianceZoom(const T* centre, ptrdiff_t pitch, T* destination, ptrdiff_t destinationPitch) const;
  void Quad2x2(const T* centre, ptrdiff_t pitch, T* destination, ptrdiff_t destinationPitch) const;
  static void InterpolateDDTEx(const Patch<const T>& source, const Patch<T>& destination);
  static void ReplicateStrip2X(const ImageView& source, const ImageView& destination);
  static void BilinearScale2X(const ImageView& source, const ImageView& destination);
  static void BilinearBorders2X(const ImageView& source, const ImageView& destination, unsigned int border);

  // The search offsets, nearest first (row, column).
  static const int32_t (*LocTab())[2];
  static const int32_t kLT5x5[25][2];

 private:
  template <bool kPenalty>
  void SearchBlocks(const T* source, T* destination, const T* range, const T* mean, int width, int height,
                    ptrdiff_t sourcePitch, ptrdiff_t destinationPitch, ptrdiff_t screenPitch,
                    const uint16_t* penalty);
  // The error of the domain at (ty, tx) against block p (pitch sourcePitch) with offset o,
  // weighed per sample and taken from budget; false when the budget runs out.
  // Domain samples are kStep apart; kSampleRounding rounds every weighed sample by itself.
  template <int kStep, bool kSampleRounding>
  static bool Budget(const T* p, ptrdiff_t sourcePitch, const T* domain, ptrdiff_t domainPitch, int32_t o,
                     int64_t& budget);
  // Tries the domain at (ty, tx) of a screen against block p with mean m: its brightness
  // offset from the screen of means, the penalty when there is one, then the weighed error.
  // True when it is strictly better than best, which it then becomes (offset set).
  template <int kStep, bool kSampleRounding>
  static bool TryDomain(const T* p, ptrdiff_t sourcePitch, const T* screen, const T* mean, ptrdiff_t screenPitch,
                        const uint16_t* penalty, int32_t m, int ty, int tx, int64_t& best, int32_t& offset);
  int32_t MakeScreen(TemporaryImageStore& store, ImageView& screen, short componentSize, const GRectangle& rect);
  // input = source when every sample lies within minimum .. maximum, else a copy held to
  // that range. 0 or the copy's allocation failure (logged).
  int32_t HoldToRange(const ImageView& source, int32_t minimum, int32_t maximum, const ImageView*& input);
  // Scratch rows of at least count entries for one row's work (column sums, column
  // extremes); they only grow, so later zooms allocate nothing. Null when they cannot be had.
  int64_t* ColumnSums(size_t count);
  T* ColumnExtremes(size_t count);
  // The spread of every domain of the range and mean screens given (16-bit samples with
  // the wide forms only; ZoomSpreadRow16), which lets most rows of candidates be compared
  // in 16 bits. Null when there is none: the search then takes its 64-bit errors.
  const uint16_t* DomainSpreads(const T* range, const T* mean, int width, int height, ptrdiff_t screenPitch);

  EFractalSearchMethod mSearchMethod;
  signed char mUsePenalty;
  KWAVControlCenter mSettings;
  TemporaryImageStore mRangeStore;
  TemporaryImageStore mMeanStore;
  TemporaryImageStore mPenaltyStore{16};
  TemporaryImageStore mQRStore;
  // Signed samples held to the store's range, for a source that holds samples beyond it.
  TemporaryImageStore mHeldStore{static_cast<short>(8 * sizeof(T))};
  ImageView mHeldSource;
  ImageView mQRScreen;
  ImageView mRangeScreen;
  ImageView mMeanScreen;
  ImageView mPenaltyScreen;
  int32_t mMinimumValue = 0;
  int32_t mMaximumValue = 0;
  int32_t mElementMaximum = 0;  // the largest value the tables must index beyond the range
  uint16_t mTableBits = 0;
  int32_t mTruncHalf = 0;
  std::unique_ptr<T[]> mPTableStore;
  T* mPTable = nullptr;  // entry of the value 0
  bool mPTableMade = false;        // whether the P table holds the products of:
  uint32_t mPTableFactorBits = 0;  // the factor's bits
  std::unique_ptr<T[]> mTruncStore;
  T* mTrunc = nullptr;  // centre entry
  // Squares in 64 bits: differences of 16- and 32-bit samples square beyond 32 bits.
  std::unique_ptr<uint64_t[]> mSquareStore;
  uint64_t* mSquare = nullptr;  // centre entry
  std::unique_ptr<ZoomCode[]> mZoomCodes;
  uint32_t mZoomCodeCapacity = 0;
  std::unique_ptr<int64_t[]> mColumnSums;
  size_t mColumnSumsCapacity = 0;
  std::unique_ptr<T[]> mColumnExtremes;
  size_t mColumnExtremesCapacity = 0;
  std::unique_ptr<uint16_t[]> mSpreads;
  size_t mSpreadsCapacity = 0;
  unsigned short mCurChannel = 0;
};

extern template class ZOOM<unsigned char>;
extern template class ZOOM<unsigned short>;
extern template class ZOOM<int>;
