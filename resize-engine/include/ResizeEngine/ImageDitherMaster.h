// Carries the error diffusion of the dithering translators across partition edges. It
// owns three error stores (planar, one plane per component) and before each partition
// hands the partition's translator three views onto them through SetDitherEdges. The
// error values carry 5 fractional bits, so SetComponentSize widens the component size by 5.
// Partitions must run in row-major order for the carried error to be exact; the owner
// serialises them (no lock).
#pragma once

#include <ResizeEngine/ColorTranslator.h>
#include <ResizeEngine/ImageMaster.h>

class RESIZEENGINE_EXPORT ImageDitherMaster : public ImageMaster {
 public:
  ImageDitherMaster();
  ~ImageDitherMaster() override;

  // size + 5 for size > 0, size - 5 otherwise.
  void SetComponentSize(short componentSize) override;
  // Both bands, then the error row of (mMaxPartitionWidth + 2) x mBandHeight elements; 0 or
  // an engine status, with no store held after a failure.
  uint32_t Allocate() override;
  void Deallocate() override;
  // Prepares the edges for the partition next (image coordinates) and hands them to
  // mColorTranslator. The first partition of an image sees zero error on all edges; a new
  // row of partitions sees a zeroed vertical band.
  void SetupNextPartition(const GRectangle& next);

  ColorTranslator* mColorTranslator = nullptr;  // borrowed; set before each SetupNextPartition
  ImageStore* mErrorBandStore = nullptr;        // owned
};
