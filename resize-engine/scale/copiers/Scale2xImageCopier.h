// The base of the copiers that enlarge by exact powers of two only (the fractal zooms,
// ZOZED and the reduction copier). operator() works out the number of doublings from the
// two sizes and hands them to Scale2xLoop; sizes that are not an exact power-of-two
// enlargement of each other are refused with ErrorNotPowerOfTwo (53) and nothing written.
// These copiers are made for one user (NonStatic() true), who deletes them.
#pragma once

#include "ScaleSettingsHolder.h"

class Scale2xImageCopier : public ImageCopier, public ScaleSettingsHolder {
 public:
  Scale2xImageCopier() { mComponentIndex = 0xFFFF; }

  // Not used: the work goes through Scale2xLoop. Calling it is a programming error.
  uint32_t CopyLoop(const ImageView& source, const ImageView& destination) final;
  uint32_t operator()(const ImageView& source, const ImageView& destination) override;
  bool NonStatic() const override { return true; }

  // Writes the exact 2^doublings enlargement of source (w x h) into destination
  // (w 2^d x h 2^d); both views already narrowed to those sizes and a common count.
  virtual uint32_t Scale2xLoop(const ImageView& source, const ImageView& destination, short doublings) = 0;

  // The doublings from a source size (limited to the destination's) to the destination
  // size: d with sw 2^d = dw and sh 2^d = dh, d taken as floor(log2 f) of
  // f = floor(min(dw / sw, dh / sh)) (0 when f < 2); -1 when the sizes do not match so.
  static int Doublings(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t destinationWidth,
                       uint32_t destinationHeight);
};
