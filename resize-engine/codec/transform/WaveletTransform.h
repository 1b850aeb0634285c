#pragma once
// The two-dimensional multi-level wavelet transform over an engine view, in place. After
// one level on a region of width w and height h the top-left (w/2) x (h/2) quarter holds
// the low-pass band, the top-right the band high-pass along rows, the bottom-left the band
// high-pass along columns, the bottom-right the band high-pass both ways; the next level
// works on the top-left quarter. The number of levels of a view follows from its size
// (Levels below), so the encoder and the decoder always agree on it.
//
// The transform borrows its filter (mFilter), which the owning panel procedure keeps.
#include <ResizeEngine/ImageView.h>

#include <cstdint>

class WaveletFilter;

class WaveletTransform {
 public:
  WaveletTransform() = default;
  virtual ~WaveletTransform() = default;

  // Levels of one dimension: 0 for 0 or an odd size; else min(trailing zero bits,
  // floor(log2 d) - 2), within 0 to 6. A view gets min(Levels(width), Levels(height)).
  static uint16_t Levels(uint32_t dimension);
  static uint16_t Levels(uint32_t width, uint32_t height);

  // The filter's line buffers for the longer side; 0 or 1 when memory runs out.
  uint32_t Allocate(uint32_t width, uint32_t height);
  // Whether the filter's sample width is the view's store component width.
  bool ValidateFilter(const ImageView& view) const;
  // Every component of the view, with the levels its size allows. Decompose needs at
  // least one level (a contract violation otherwise); Compose leaves a view that allows
  // none unchanged.
  void Decompose(const ImageView& view);
  void Compose(const ImageView& view);
  void DecomposeLoop(uint16_t levels, const ImageView& view);
  void ComposeLoop(uint16_t levels, const ImageView& view);

  WaveletFilter* mFilter = nullptr;  // borrowed
};
