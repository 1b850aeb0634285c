/*
 * Derives the partition size afresh from the stored nominal values on each SetBounds, before the
 * base class counts columns and rows with it.
 */
#include "SmartSimplePartitioner.h"

namespace {

uint32_t Side(uint32_t extent, uint32_t nominal, float tolerance) {
  const uint64_t threshold = static_cast<uint64_t>(nominal) + static_cast<uint64_t>(static_cast<float>(nominal) * tolerance);
  return extent >= threshold ? nominal : extent;
}

}  // namespace

void SmartSimplePartitioner::SetBounds(const GRectangle& bounds) {
  mPartitionWidth = Side(bounds.Width(), mNominalWidth, mTolerance);
  mPartitionHeight = Side(bounds.Height(), mNominalHeight, mTolerance);
  SimplePartitioner::SetBounds(bounds);
}
