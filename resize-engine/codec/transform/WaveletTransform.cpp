/*
 * Runs a one-dimensional filter over the columns and rows of each component, once per level, to
 * split a view in place or put it back together. Decompose and Compose derive the level count from
 * the view size and hand it to the matching loop. Allocate has to succeed before either loop
 * filters anything, because the borrowed mFilter works in its own line buffers.
 */
#include "WaveletTransform.h"

#include "WaveletFilter.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/ImageStore.h>

#include <algorithm>

namespace {

struct PlaneWalk {
  uint8_t* origin;     // the top-left sample
  ptrdiff_t rowStep;   // to the next row down the picture
  ptrdiff_t sampleStep;
};

PlaneWalk Walk(const ImageView& view, unsigned short c) {
  return PlaneWalk{view.PixelAddress(c, view.mLeft, view.mTop), view.RowStep(), ptrdiff_t(view.Increment())};
}

}  // namespace

uint16_t WaveletTransform::Levels(uint32_t d) {
  if (d == 0 || (d & 1) != 0) return 0;
  int32_t zeros = 0;
  while (((d >> zeros) & 1) == 0) ++zeros;
  int32_t log2 = 0;
  for (uint32_t v = d; v >>= 1;) ++log2;
  // For 48, zeros is 4 and log2 is 5, so min(4, 3) = 3 levels: lines of 48, 24 and 12 samples, all
  // even and at least 4 as the filter demands.
  return uint16_t(std::clamp(std::min(zeros, log2 - 2), 0, 6));
}

uint16_t WaveletTransform::Levels(uint32_t width, uint32_t height) {
  return std::min(Levels(width), Levels(height));
}

uint32_t WaveletTransform::Allocate(uint32_t width, uint32_t height) {
  ENGINE_ASSERT(mFilter != nullptr);
  return mFilter->Allocate(std::max(width, height));
}

bool WaveletTransform::ValidateFilter(const ImageView& view) const {
  ENGINE_ASSERT(mFilter != nullptr && view.Storage() != nullptr);
  return uint32_t(view.Storage()->ComponentSizeInBytes()) * 8 == mFilter->bits;
}

void WaveletTransform::Decompose(const ImageView& view) {
  ENGINE_ASSERT(mFilter != nullptr && ValidateFilter(view));
  const uint16_t levels = Levels(view.Width(), view.Height());
  ENGINE_ASSERT(levels > 0);
  DecomposeLoop(levels, view);
}

void WaveletTransform::Compose(const ImageView& view) {
  const uint16_t levels = Levels(view.Width(), view.Height());
  // Comes before the filter check, so a view without levels needs no filter.
  if (levels == 0) return;
  ENGINE_ASSERT(mFilter != nullptr && ValidateFilter(view));
  ComposeLoop(levels, view);
}

void WaveletTransform::DecomposeLoop(uint16_t levels, const ImageView& view) {
  for (unsigned short c = 0; c < view.SamplesPerPixel(); ++c) {
    const PlaneWalk p = Walk(view, c);
    for (uint16_t k = 0; k < levels; ++k) {
      const uint32_t w = view.Width() >> k, h = view.Height() >> k;
      for (uint32_t x = 0; x < w; ++x) mFilter->FilterForward(h, p.origin + ptrdiff_t(x) * p.sampleStep, p.rowStep);
      for (uint32_t y = 0; y < h; ++y) mFilter->FilterForward(w, p.origin + ptrdiff_t(y) * p.rowStep, p.sampleStep);
    }
  }
}

void WaveletTransform::ComposeLoop(uint16_t levels, const ImageView& view) {
  for (unsigned short c = 0; c < view.SamplesPerPixel(); ++c) {
    const PlaneWalk p = Walk(view, c);
    // Undoes the levels from the coarsest to the finest, rows before columns, the exact reverse of
    // DecomposeLoop: the filter rounds, so another order could fail to restore the samples
    // exactly.
    for (uint16_t k = levels; k-- > 0;) {
      const uint32_t w = view.Width() >> k, h = view.Height() >> k;
      for (uint32_t y = 0; y < h; ++y) mFilter->FilterReverse(w, p.origin + ptrdiff_t(y) * p.rowStep, p.sampleStep);
      for (uint32_t x = 0; x < w; ++x) mFilter->FilterReverse(h, p.origin + ptrdiff_t(x) * p.sampleStep, p.rowStep);
    }
  }
}
