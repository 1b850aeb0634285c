// Cuts a bounds rectangle into a grid of partitions of a nominal size, numbered row by row
// from the top left; the last column and row are narrower. Used by the scale manager (256
// x 256 partitions and bands), the partition scale engine and the wavelet codec. A plain
// value: one thread at a time.
#pragma once

#include "Partitioner.h"

#include <ResizeEngine/GRectangle.h>

#include <stdint.h>

class SimplePartitioner : public Partitioner {
 public:
  SimplePartitioner(uint32_t partitionWidth, uint32_t partitionHeight)
      : mPartitionWidth(partitionWidth), mPartitionHeight(partitionHeight) {}

  // Columns = ceil(bounds width / partition width) and rows likewise; a partition side of
  // 0 leaves its count as it was, an empty bounds side gives no partitions.
  virtual void SetBounds(const GRectangle& bounds);
  virtual uint32_t NumPartitions() const;
  // Partition i clipped to the bounds, or the empty rectangle past the last one.
  virtual GRectangle Partition(uint32_t index) const;
  // (0, 0, min(bounds height, partition height), min(bounds width, partition width)).
  virtual GRectangle MaxPartition() const;

  uint32_t Columns() const { return mColumns; }
  uint32_t Rows() const { return mRows; }

 protected:
  uint32_t mPartitionWidth;
  uint32_t mPartitionHeight;
  GRectangle mBounds;
  uint32_t mColumns = 0;
  uint32_t mRows = 0;
};
