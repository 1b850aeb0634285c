#pragma once
// Finds the rectangle in which a new frame of a multi-frame file differs from the frame
// before it, by counting the identical whole lines at each of the four sides. Unchanged
// frames and small changes cost little: each pass stops at its first difference and no
// difference image is built. The factory hands out shared stateless instances.
#include <ResizeEngine/GRectangle.h>
#include <ResizeEngine/ImageView.h>

#include <cstdint>

class FrameOptimizer {
 public:
  virtual ~FrameOptimizer() = default;
  // changed: relative to current's top-left corner; empty when the views are equal (or
  // show no component). Both views must have the same size, count and sample width.
  virtual void Optimize(const ImageView& current, const ImageView& previous, GRectangle& changed) const = 0;
  virtual bool NonStatic() const { return false; }
};

class NullFrameOptimizer final : public FrameOptimizer {
 public:
  void Optimize(const ImageView&, const ImageView&, GRectangle& changed) const override { changed = GRectangle(); }
};

template <typename T>
class FrameOptimizerTemplate final : public FrameOptimizer {
 public:
  void Optimize(const ImageView& current, const ImageView& previous, GRectangle& changed) const override;
};

class FrameOptimizerFactory {
 public:
  // Element widths 0 (the null optimiser), 1, 2 and 4; any other is a contract violation.
  static const FrameOptimizer* Create(uint16_t elementBytes);
};
