/*
 * Lays a row-by-row grid over a bounds rectangle. SetBounds stores the bounds and derives the
 * column and row counts; the other methods read them, so it has to run first, and until then
 * Partition returns the empty rectangle. No list of partitions is kept: each one is computed from
 * its index in 64 bits and then clipped.
 */
#include "SimplePartitioner.h"

namespace {

int32_t Clip(int64_t value, int32_t limit) { return value < limit ? static_cast<int32_t>(value) : limit; }

}  // namespace

void SimplePartitioner::SetBounds(const GRectangle& bounds) {
  mBounds = bounds;
  if (mPartitionWidth != 0) {
    // Ceiling division, widened to 64 bits so the sum cannot wrap: width 600 in partitions of 256
    // gives 855 / 256 = 3 columns, the last 88 wide.
    mColumns = static_cast<uint32_t>((static_cast<uint64_t>(mPartitionWidth) - 1 + bounds.Width()) / mPartitionWidth);
  }
  if (mPartitionHeight != 0) {
    mRows = static_cast<uint32_t>((static_cast<uint64_t>(mPartitionHeight) - 1 + bounds.Height()) / mPartitionHeight);
  }
  if (bounds.IsEmpty()) {
    mColumns = mRows = 0;
  }
}

uint32_t SimplePartitioner::NumPartitions() const {
  const uint64_t count = static_cast<uint64_t>(mColumns) * mRows;
  return count > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(count);
}

GRectangle SimplePartitioner::Partition(uint32_t index) const {
  if (mColumns == 0 || mRows == 0 || index >= NumPartitions()) {
    return GRectangle();
  }
  const uint32_t column = index % mColumns;
  const uint32_t row = index / mColumns;
  const int64_t top = static_cast<int64_t>(mBounds.Top()) + static_cast<int64_t>(row) * mPartitionHeight;
  const int64_t left = static_cast<int64_t>(mBounds.Left()) + static_cast<int64_t>(column) * mPartitionWidth;
  return GRectangle(static_cast<int32_t>(top), static_cast<int32_t>(left), Clip(top + mPartitionHeight, mBounds.Bottom()),
                    Clip(left + mPartitionWidth, mBounds.Right()));
}

GRectangle SimplePartitioner::MaxPartition() const {
  const uint32_t height = mBounds.Height() < mPartitionHeight ? mBounds.Height() : mPartitionHeight;
  const uint32_t width = mBounds.Width() < mPartitionWidth ? mBounds.Width() : mPartitionWidth;
  return GRectangle(0, 0, static_cast<int32_t>(height), static_cast<int32_t>(width));
}
