// The ZOZED 2x zoom of one component plane: a w x h source becomes a 2w x 2h destination
// whose edges stay sharp without ringing. Every interior source pixel (two pixels in from
// each side) is classified along its row and along its column by the pattern of
// differences to its two neighbours on each side; each pixel then becomes a 2 x 2 block
// made twice, by a smooth interpolation kernel and by an edge-directed estimate pulled
// back to the pixel's own value, blended by a per-pixel edge weight. The two-pixel frame,
// and sources with a side shorter than 6, are doubled bilinearly; a source one sample
// thin is doubled by replication.
//
// Views are single-component with samples next to each other along a row. Rows are taken
// in each view's image order (the engine's working stores are all top-down).
//
// One instance serves one thread at a time: the classification maps and sample bounds are
// working state of the zoom in progress. The maps only grow, so one instance is reused for
// every plane and every 2x step of a scale without allocating again.
#pragma once

#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/ImageView.h>

#include <cstddef>
#include <memory>
#include <stdint.h>

// The class of one pixel along one line (its row or its column). a1/a2 are the first
// neighbour and the far first neighbour (left along a row; the following row along a
// column), b1/b2 those on the other side.
enum REGION_TYPE : int32_t {
  kEdgeSecond = 0,       // edge between the pixel and b1
  kEdgeFirst = 1,        // edge between the pixel and a1
  kFlat = 2,             // close to both neighbours
  kRamp = 3,             // between its neighbours, the slope going on past them
  kPeak = 4,             // away from both and not between them, or the neighbours equal
  kShortStep = 5,        // between its neighbours, the change confined to them
  kCleanStepFirst = 6,   // a clean step towards a1 (recorded as kEdgeFirst)
  kCleanStepSecond = 7,  // a clean step towards b1 (recorded as kEdgeSecond)
  kFarEdgeFirst = 8,     // an edge two samples away on the a side
  kFarEdgeSecond = 9,    // an edge two samples away on the b side
  kStepTest = 10,        // pattern decided by the step test instead of the table
};

template <typename T>
class ZOZED {
 public:
  // The cap of the edge weight, 0 to 8 (larger values are taken as 8).
  explicit ZOZED(unsigned char sharpness);
  virtual ~ZOZED() = default;
  ZOZED(const ZOZED&) = delete;
  ZOZED& operator=(const ZOZED&) = delete;

  // Writes the 2x enlargement of source into destination, which must be exactly twice as
  // wide and as high. 0, or ErrorAllocation when the maps cannot be had (nothing written).
  // An empty source writes nothing.
  int32_t Zoom2X(const ImageView& source, const ImageView& destination);

  // Makes both maps hold (w - 4) x (h - 4) bytes for a source of w x h (none when a side is
  // under 5); keeps larger maps. 0 or ErrorAllocation (the maps are then empty).
  int32_t Allocate(const GRectangle& source, const GRectangle& destination);
  void Deallocate();
  size_t Capacity() const { return mCapacity; }

  // Fills the mode and weight maps for the interior of source.
  virtual void Classify(const ImageView& source);
  // One source row: count interior pixels from row[0] on (row points at column 2), with
  // rowStride samples from one image row to the next.
  virtual void ClassifyRow(const T* row, unsigned char* mode, unsigned char* weight, ptrdiff_t rowStride,
                           int count);
  // Writes the blocks of all interior pixels.
  virtual void ZoomImage(const ImageView& source, const ImageView& destination);

  // The four samples of one block into out: next-row left, next-row right, this-row
  // left, this-row right. centre points at the source pixel; rowStride as above.
  void ZoomEdge(ptrdiff_t rowStride, int32_t* out, const T* centre, REGION_TYPE alongColumn,
                REGION_TYPE alongRow) const;
  void ZoomSmooth(ptrdiff_t rowStride, int32_t* out, const T* centre, REGION_TYPE alongColumn,
                  REGION_TYPE alongRow) const;

  // One clamped step of the edge correction: value moves by delta within [low, high];
  // the part that did not fit is returned.
  static int32_t adjustFine(int32_t delta, int32_t& value, int32_t low, int32_t high);
  // The threshold of a line and whether the centre lies between two different neighbours.
  static int32_t CalcThresh(int32_t first, int32_t centre, int32_t second, signed char& between);
  // The step test of the patterns where the centre is far from both neighbours.
  static REGION_TYPE GetMode(int32_t a2, int32_t a1, int32_t centre, int32_t b1, int32_t b2, signed char between);
  // The weight part of a type; the clean steps become plain edges.
  static void AdjustMode(REGION_TYPE& mode, int32_t& weight);
  // The region type and weight part of one line.
  static REGION_TYPE ClassifyLine(int32_t a2, int32_t a1, int32_t centre, int32_t b1, int32_t b2, int32_t& weight);

  // The simple doublings: every sample a 2 x 2 block; the bilinear rule on every pixel;
  // the bilinear rule on the frame of `border` pixels only.
  static void ReplicateStrip2X(const ImageView& source, const ImageView& destination);
  static void BilinearScale2X(const ImageView& source, const ImageView& destination);
  static void BilinearBorders2X(const ImageView& source, const ImageView& destination, unsigned int border);

  const unsigned char* ModeMap() const { return mMode.get(); }
  const unsigned char* WeightMap() const { return mEdgeWeight.get(); }

 private:
  void SetBounds(const ImageView& source);

  int32_t mLow = 0;   // smallest output sample, from the source store's component size
  int32_t mHigh = 0;  // largest output sample
  std::unique_ptr<unsigned char[]> mMode;        // high nibble: type along the row; low: along the column
  std::unique_ptr<unsigned char[]> mEdgeWeight;  // 0 to mSharpness
  size_t mCapacity = 0;                          // bytes of each map
  unsigned char mSharpness;
};

extern template class ZOZED<unsigned char>;
extern template class ZOZED<unsigned short>;
