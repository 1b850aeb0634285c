/*
 * Stretches a rectangle of one image into a rectangle of another by planning both axes first and
 * filling destination rows from the plans afterwards. The public entry picks a form by depth and
 * plane count; the forms differ in sample type, arithmetic type and maximum value, and they all
 * end in RunBilinear. That checks the arguments, locks the source, fills the index and weight
 * arrays and passes them with a BilinearRowMaker to CImageStretchBands::Run. The maker changes
 * none of its fields, since several threads call it at once, and the arrays it reads lie in
 * RunBilinear's scratch memory until Run has returned.
 */
#include "CImageStretchBilinear.h"

#include "CImageBlit.h"
#include "CImageBlitScratch.h"
#include "CImageStretchBands.h"
#include "CImageStretchBilinearKernel.h"
#include "CImageStretchBilinearPlan.h"
#include "CImageStretchBilinearVector.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRMutex.h"

#include <algorithm>

#include <cstring>

namespace {

// The processor's own prefetching loses track of short rows (a tile's are 512 pixels and
// a row maker often gets part of one), which leaves the row loop waiting on memory; the
// next row's source pixels are asked for while this one is made. Not for the half form,
// which reads its short rows each straight through (CImageStretchBilinearVector): there
// the asking only costs time.
inline void Prefetch(const uint8_t* from, int64_t bytes) {
  // A prefetch is a hint and does not fault, so an address past the row's memory does no harm. A
  // span of 100 bytes gives two requests, at 0 and at 64.
  for (int64_t at = 0; at < bytes; at += 64) __builtin_prefetch(from + at);
}

// Makes the rows of one piece from plans that cover the whole destination rectangle. It takes the
// integer half form where the weights allow it, two rows at a time if the whole piece qualifies,
// then the vector row, then the scalar row. The index and weight arrays are borrowed and must
// outlive the maker.
template <typename Sample, typename Real, bool IsInteger>
class BilinearRowMaker : public CImageStretchRowMaker {
 public:
  BilinearRowMaker(const int32_t* row0, const int32_t* row1, const Real* fy,
                   const CImageStretchBilinearColumns<Real>& columns, bool columnsAllHalf, int32_t planes,
                   int32_t maxValue)
      : mRow0(row0),
        mRow1(row1),
        mFy(fy),
        mColumns(columns),
        mColumnsAllHalf(columnsAllHalf),
        mPlanes(planes),
        mMaxValue(maxValue) {}

  void MakeRows(const CImageStretchSourceView& source, int32_t j0, int32_t j1, int32_t i0, int32_t i1, uint8_t* out,
                int64_t outRowBytes) const override {
    // The columns of pixels i0 .. i1 - 1; the row's end is i1 for the vector forms' stores,
    // the view's last column for their loads.
    const CImageStretchBilinearColumns<Real> columns{
        mColumns.x0 + i0, mColumns.x1 + i0, mColumns.fx + i0, mColumns.gx + i0, i1 - i0, source.GetLast(),
        source.GetOrigin(),  std::max(0, mColumns.evenPairs - i0)};
    // Byte offset of the leftmost sample this piece reads, counted from the start of a view row.
    // With 8-bit samples, 4 planes, origin 8 and a first x0 of 10 it is (10 - 8) * 4 = 8.
    const int64_t first = columns.First(0, mPlanes) * static_cast<int64_t>(sizeof(Sample));
    // The span runs through the last pixel's right neighbour, which is the furthest column because
    // x1 never decreases. If the last x1 is 20 in the same example, it is 48 - 8 + 4 = 44 bytes,
    // the 11 pixels of columns 10 to 20.
    const int64_t bytes = columns.Second(columns.width - 1, mPlanes) * static_cast<int64_t>(sizeof(Sample)) - first +
                          mPlanes * static_cast<int64_t>(sizeof(Sample));
    // The half form is an integer sum and shift and has no float overload, so this branch must not
    // even be compiled for float samples.
    if constexpr (IsInteger) {
      if (mColumnsAllHalf && AllHalfRows(j0, j1)) {
        // Rows from the piece's two halves side by side: two streams through the source,
        // which keep more reads in flight than one.
        const auto from = [&](const int32_t* rows, int32_t j) {
          return reinterpret_cast<const Sample*>(source.Row(rows[j]));
        };
        const auto to = [&](int32_t j) { return reinterpret_cast<Sample*>(out + (j - j0) * outRowBytes); };
        // Rounds down, so an odd row count leaves the last row over. Rows 10 .. 14 give half = 2,
        // the pairs (10, 12) and (11, 13), and row 14 by itself; a piece of one row skips the
        // loop.
        const int32_t half = (j1 - j0) / 2;
        for (int32_t a = j0; a < j0 + half; ++a) {
          const int32_t b = a + half;
          CImageStretchBilinearVector::HalfRows(from(mRow0, a), from(mRow1, a), to(a), from(mRow0, b), from(mRow1, b),
                                                to(b), mPlanes, columns);
        }
        if ((j1 - j0) % 2 != 0)
          CImageStretchBilinearVector::HalfRow(from(mRow0, j1 - 1), from(mRow1, j1 - 1), to(j1 - 1), mPlanes, columns);
        return;
      }
    }
    for (int32_t j = j0; j < j1; ++j, out += outRowBytes) {
      const auto* row0 = reinterpret_cast<const Sample*>(source.Row(mRow0[j]));
      const auto* row1 = reinterpret_cast<const Sample*>(source.Row(mRow1[j]));
      auto* to = reinterpret_cast<Sample*>(out);
      if constexpr (IsInteger) {
        // The half form never looks at fx or fy, so both must be exactly 0.5. A ratio of 2 starts
        // the walk at (2 - 1) * 0.5 = 0.5 and returns to 0.5 after each step of 2, so the exact
        // comparison holds there. This test serves pieces in which just some rows qualify.
        if (mColumnsAllHalf && mFy[j] == static_cast<Real>(0.5)) {
          CImageStretchBilinearVector::HalfRow(row0, row1, to, mPlanes, columns);
          continue;
        }
      }
      // The bound comes first because the view need not hold the source rows of row j1. When s0
      // stays the same, as it often does when enlarging, s1 stays too and both rows have just been
      // read.
      if (j + 1 < j1 && mRow0[j + 1] != mRow0[j]) {
        Prefetch(source.Row(mRow0[j + 1]) + first, bytes);
        Prefetch(source.Row(mRow1[j + 1]) + first, bytes);
      }
      // A false return means that the vector code has no form for this layout or processor and has
      // written nothing, so the scalar rule makes the whole row.
      if (!CImageStretchBilinearVector::Row(row0, row1, to, mPlanes, columns, mFy[j]))
        CImageStretchBilinearScalar<Sample, Real, IsInteger>::Row(row0, row1, to, mPlanes, columns, mFy[j], mMaxValue);
    }
  }

 private:
  // One row with another weight sends the whole piece to the row loop, where the rows are tested
  // singly.
  bool AllHalfRows(int32_t j0, int32_t j1) const {
    for (int32_t j = j0; j < j1; ++j)
      if (mFy[j] != static_cast<Real>(0.5)) return false;
    return true;
  }

  const int32_t* mRow0;
  const int32_t* mRow1;
  const Real* mFy;
  // Describes the full destination width with origin 0; MakeRows shifts the pointers by i0 and
  // takes origin and last column from the view it is given.
  CImageStretchBilinearColumns<Real> mColumns;
  bool mColumnsAllHalf;  // every fx is 0.5: rows whose fy is 0.5 take the exact half form
  int32_t mPlanes;
  int32_t mMaxValue;
};

// Plans both axes in `Real`, then runs the bands with the kernel for `Sample`.
template <typename Sample, typename Real, bool IsInteger>
int32_t RunBilinear(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination, const ZRRect& destRect,
                    __ZRProgress* progress, int32_t maxValue) {
  int32_t result = CImageBlit::CheckLayouts(source, destination);
  if (result != 0) return result;
  // Held until the function returns, since Run expects its caller to own the source's mutex for
  // the whole stretch.
  StMutexLocker lock(source->GetMutex());
  if (!source->ContainsRect(sourceRect) || !destination->ContainsRect(destRect)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int32_t planes = source->GetNumPlanes();
  const int64_t height = destRect.height;
  const int64_t width = destRect.width;
  CImageBlitScratch rowMemory, columnMemory, needed;
  // Rows: fy, s0 and s1 (image y). Columns: fx, 1 - fx, x0, x1.
  if (!rowMemory.Reserve(height * (sizeof(Real) + 2 * sizeof(int32_t))) ||
      !columnMemory.Reserve(width * (2 * sizeof(Real) + 2 * sizeof(int32_t))) || !needed.Reserve(sourceRect.height)) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  // The Real array comes first so that doubles start at the front of the block and the 4-byte
  // integers after them stay aligned. For 100 rows in double, fy takes bytes 0 .. 799, row0 800 ..
  // 1199 and row1 1200 .. 1599, which is the size reserved.
  auto* fy = rowMemory.As<Real>();
  auto* row0 = reinterpret_cast<int32_t*>(fy + height);
  auto* row1 = row0 + height;
  CImageStretchBilinearPlanRows<Real>(sourceRect.height, destRect.height, row0, fy);
  std::memset(needed.Bytes(), 0, static_cast<size_t>(sourceRect.height));
  const int32_t lastRow = sourceRect.height - 1;
  for (int64_t j = 0; j < height; ++j) {
    // The clamp matters for a source one row high: lastRow is 0, so s1 is 0 and both rows of the
    // mix are the same one.
    const int32_t s1 = row0[j] + 1 < lastRow ? row0[j] + 1 : lastRow;
    // Flags are indexed from the top of the rectangle, so they must be set before sourceRect.y is
    // added below. Reducing 8 rows to 2 gives s0 = 1 and 5, which flags rows 1, 2, 5 and 6 and
    // leaves the other four unread.
    needed.Bytes()[row0[j]] = 1;
    needed.Bytes()[s1] = 1;
    row0[j] += sourceRect.y;
    row1[j] = s1 + sourceRect.y;
  }
  auto* fx = columnMemory.As<Real>();
  auto* gx = fx + width;
  auto* x0 = reinterpret_cast<int32_t*>(gx + width);
  auto* x1 = x0 + width;
  CImageStretchBilinearPlanColumns<Real>(sourceRect.width, destRect.width, x0, x1, fx);
  // A single other weight rules the half form out for the whole blit. Reducing 3 columns to 2
  // gives weights 0.25 and 0.75, so allHalf becomes false.
  bool allHalf = true;
  for (int64_t i = 0; i < width; ++i) {
    gx[i] = static_cast<Real>(1) - fx[i];
    allHalf = allHalf && fx[i] == static_cast<Real>(0.5);
  }
  // Counts from the left until a pixel has no right neighbour of its own (x1 equal to x0 at the
  // clamped edge) or the spacing changes. Reducing 8 columns to 4 gives x0 = 0, 2, 4, 6 and a
  // count of 4. The count stays valid for a piece starting at i0 once i0 is subtracted, because
  // the spacing is constant.
  int32_t evenPairs = 0;
  while (evenPairs < destRect.width && x1[evenPairs] == x0[evenPairs] + 1 &&
         (evenPairs < 2 || x0[evenPairs] - x0[evenPairs - 1] == x0[1] - x0[0]))
    ++evenPairs;
  const CImageStretchBilinearColumns<Real> columns{x0, x1, fx, gx, destRect.width, sourceRect.width - 1, 0, evenPairs};
  BilinearRowMaker<Sample, Real, IsInteger> maker(row0, row1, fy, columns, allHalf, planes, maxValue);
  // The row and column indices double as the first and last source positions Run asks for, since a
  // destination pixel reads nothing beyond its two rows and two columns.
  return CImageStretchBands::Run(source, sourceRect, destination, destRect, row0, row1, x0, x1, needed.Bytes(),
                                 progress, maker);
}

}  // namespace

int32_t CImageStretchBilinear::StretchBilinearBlit(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination,
                                                   const ZRRect& destRect, __ZRProgress* progress) {
  // Must come before the switch, which already calls into the source.
  if (!source || !destination) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  switch (source->GetDepth()) {
    case 8:
      return source->GetNumPlanes() == 4 ? StretchBilinearBlit8(source, sourceRect, destination, destRect, progress)
                                         : StretchBilinearBlitSlow(source, sourceRect, destination, destRect, progress);
    case 16: return StretchBilinearBlit16(source, sourceRect, destination, destRect, progress);
    case 32: return StretchBilinearBlitFloat(source, sourceRect, destination, destRect, progress);
    default: {
      ZR_LOG_EVENT(kZRUnsupportedDepthErr);
      return kZRUnsupportedDepthErr;
    }
  }
}

int32_t CImageStretchBilinear::StretchBilinearBlit8(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination,
                                                    const ZRRect& destRect, __ZRProgress* progress) {
  return RunBilinear<uint8_t, float, true>(source, sourceRect, destination, destRect, progress, 255);
}

// Serves 8-bit images whose plane count is not 4. The plans and the weights are then double as
// well, so the results can differ from the single precision form in the last step of rounding.
int32_t CImageStretchBilinear::StretchBilinearBlitSlow(CImageRec* source, const ZRRect& sourceRect,
                                                       CImageRec* destination, const ZRRect& destRect,
                                                       __ZRProgress* progress) {
  return RunBilinear<uint8_t, double, true>(source, sourceRect, destination, destRect, progress, 255);
}

int32_t CImageStretchBilinear::StretchBilinearBlit16(CImageRec* source, const ZRRect& sourceRect,
                                                     CImageRec* destination, const ZRRect& destRect,
                                                     __ZRProgress* progress) {
  return RunBilinear<uint16_t, float, true>(source, sourceRect, destination, destRect, progress, 65535);
}

int32_t CImageStretchBilinear::StretchBilinearBlitFloat(CImageRec* source, const ZRRect& sourceRect,
                                                        CImageRec* destination, const ZRRect& destRect,
                                                        __ZRProgress* progress) {
  // The maximum of 0 is never applied, because the float branch of the scalar rule does not clamp.
  return RunBilinear<float, float, false>(source, sourceRect, destination, destRect, progress, 0);
}
