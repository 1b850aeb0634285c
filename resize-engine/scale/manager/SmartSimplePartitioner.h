// A partitioner that keeps a side whole unless it is long enough for partitions of the
// nominal size and the tolerance beyond them: with nominal 256 and tolerance 1.0 a side
// shorter than 512 stays one partition, a longer one is cut into 256s.
#pragma once

#include "SimplePartitioner.h"

class SmartSimplePartitioner : public SimplePartitioner {
 public:
  SmartSimplePartitioner(uint32_t nominalWidth, uint32_t nominalHeight, float tolerance)
      : SimplePartitioner(nominalWidth, nominalHeight),
        mTolerance(tolerance), mNominalWidth(nominalWidth), mNominalHeight(nominalHeight) {}

  void SetBounds(const GRectangle& bounds) override;

 private:
  float mTolerance;
  uint32_t mNominalWidth;
  uint32_t mNominalHeight;
};
