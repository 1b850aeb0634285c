#include "CImageStretch.h"

#include "CImageBlit.h"
#include "CImageBlitScratch.h"
#include "CImageStretchBands.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRMutex.h"

#include <cstring>

namespace {

// Copies one destination row: pixel i of `to` is the source pixel at byte offset
// `columns[i]` of `from`. The pixel size is a constant for the common layouts, so the copy
// becomes plain loads and stores.
template <int Bytes>
void GatherRowFixed(const uint8_t* from, uint8_t* to, const int64_t* columns, int32_t width, int64_t shift) {
  for (int32_t i = 0; i < width; ++i)
    std::memcpy(to + static_cast<int64_t>(i) * Bytes, from + (columns[i] - shift), Bytes);
}

// `from` holds the pixel at byte offset `shift` of the rectangle's row.
void GatherRow(const uint8_t* from, uint8_t* to, const int64_t* columns, int32_t width, int64_t colBytes,
               int64_t shift) {
  switch (colBytes) {
    case 1: return GatherRowFixed<1>(from, to, columns, width, shift);
    case 2: return GatherRowFixed<2>(from, to, columns, width, shift);
    case 3: return GatherRowFixed<3>(from, to, columns, width, shift);
    case 4: return GatherRowFixed<4>(from, to, columns, width, shift);
    case 6: return GatherRowFixed<6>(from, to, columns, width, shift);
    case 8: return GatherRowFixed<8>(from, to, columns, width, shift);
    case 12: return GatherRowFixed<12>(from, to, columns, width, shift);
    case 16: return GatherRowFixed<16>(from, to, columns, width, shift);
    default:
      for (int32_t i = 0; i < width; ++i)
        std::memcpy(to + i * colBytes, from + (columns[i] - shift), static_cast<size_t>(colBytes));
  }
}

class NearestRowMaker : public CImageStretchRowMaker {
 public:
  NearestRowMaker(const int32_t* rows, const int64_t* columns, int64_t colBytes)
      : mRows(rows), mColumns(columns), mColBytes(colBytes) {}

  void MakeRows(const CImageStretchSourceView& source, int32_t j0, int32_t j1, int32_t i0, int32_t i1, uint8_t* out,
                int64_t outRowBytes) const override {
    const size_t bytes = static_cast<size_t>((i1 - i0) * mColBytes);
    // The byte offsets are from the rectangle's first column; the view's rows start at its
    // origin.
    const int64_t shift = static_cast<int64_t>(source.GetOrigin()) * mColBytes;
    for (int32_t j = j0; j < j1; ++j, out += outRowBytes) {
      // Enlarging repeats source rows: the row made just before is copied as it stands.
      if (j > j0 && mRows[j] == mRows[j - 1])
        std::memcpy(out, out - outRowBytes, bytes);
      else
        GatherRow(source.Row(mRows[j]), out, mColumns + i0, i1 - i0, mColBytes, shift);
    }
  }

 private:
  const int32_t* mRows;
  const int64_t* mColumns;  // byte offset of the source pixel of each destination column
  int64_t mColBytes;
};

}  // namespace

void CImageStretch::PlanIndexes(int32_t sourceCount, int32_t count, int32_t* indexes) {
  const double ratio = static_cast<double>(sourceCount) / static_cast<double>(count);
  double accumulator = 0.0;
  int32_t index = 0;
  for (int32_t k = 0; k < count; ++k) {
    // Strictly above 1: the first source index is taken once more than the others.
    while (accumulator > 1.0) {
      accumulator -= 1.0;
      if (index < sourceCount - 1) ++index;
    }
    indexes[k] = index;
    accumulator += ratio;
  }
}

int32_t CImageStretch::StretchBlit(CImageRec* source, const ZRRect& sourceRect, CImageRec* destination,
                                   const ZRRect& destRect, __ZRProgress* progress) {
  int32_t result = CImageBlit::CheckLayouts(source, destination);
  if (result != 0) return result;
  StMutexLocker lock(source->GetMutex());
  if (!source->ContainsRect(sourceRect) || !destination->ContainsRect(destRect)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  const int64_t colBytes = source->GetColBytes();
  CImageBlitScratch rowPlan, columnPlan, columnIndexes, needed;
  if (!rowPlan.Reserve(sizeof(int32_t) * static_cast<int64_t>(destRect.height)) ||
      !columnPlan.Reserve(sizeof(int64_t) * static_cast<int64_t>(destRect.width)) ||
      !columnIndexes.Reserve(sizeof(int32_t) * static_cast<int64_t>(destRect.width)) ||
      !needed.Reserve(sourceRect.height)) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  // Source row (image y) per destination row; source byte offset per destination column.
  auto* rows = rowPlan.As<int32_t>();
  PlanIndexes(sourceRect.height, destRect.height, rows);
  std::memset(needed.Bytes(), 0, static_cast<size_t>(sourceRect.height));
  for (int32_t j = 0; j < destRect.height; ++j) {
    needed.Bytes()[rows[j]] = 1;
    rows[j] += sourceRect.y;
  }
  auto* indexes = columnIndexes.As<int32_t>();
  auto* columns = columnPlan.As<int64_t>();
  PlanIndexes(sourceRect.width, destRect.width, indexes);
  for (int32_t i = 0; i < destRect.width; ++i) columns[i] = indexes[i] * colBytes;

  NearestRowMaker maker(rows, columns, colBytes);
  return CImageStretchBands::Run(source, sourceRect, destination, destRect, rows, rows, indexes, indexes,
                                 needed.Bytes(), progress, maker);
}
