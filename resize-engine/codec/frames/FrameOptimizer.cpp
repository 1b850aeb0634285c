/*
 * Finds the changed rectangle in four passes, each counting equal lines from one side: top,
 * bottom, left, right. One counter serves all four, because DirectionalIterator turns a direction
 * into a start offset and steps, making a line either a row or a column. Each pass looks only at
 * what the earlier ones left, so lines already known to be equal are not compared again. The
 * factory picks the instance by sample width in bytes.
 */
#include "FrameOptimizer.h"

#include <ResizeEngine/DirectionalImageCopier.h>
#include <ResizeEngine/EngineAssert.h>

#include <cstring>

namespace {

// Where a component's samples of a view start in memory (its lowest row in memory).
const uint8_t* MemoryOrigin(const ImageView& view, unsigned short c) {
  return view.PixelAddress(c, view.mLeft, view.RowInversion() ? view.mBottom - 1 : view.mTop);
}

// The number of whole lines, in a direction over the views, in which every component of
// every sample is equal, up to the first line that differs.
template <typename T>
uint32_t IdenticalLines(const ImageView& a, const ImageView& b, EIterationDirection direction) {
  const unsigned short n = a.SamplesPerPixel();
  // Each view has its own iterator because increment, row bytes and row inversion may differ
  // between them; only the size and component count must agree.
  const DirectionalIterator ia(a.Width(), a.Height(), a.Increment(), a.RowBytes(), a.RowInversion(), direction);
  const DirectionalIterator ib(b.Width(), b.Height(), b.Increment(), b.RowBytes(), b.RowInversion(), direction);
  // These arrays limit the views to 24 components.
  const uint8_t* pa[24];
  const uint8_t* pb[24];
  for (unsigned short c = 0; c < n; ++c) {
    pa[c] = MemoryOrigin(a, c) + ia.mStartOffset;
    pb[c] = MemoryOrigin(b, c) + ib.mStartOffset;
  }
  for (uint32_t line = 0; line < ia.mOuterCount; ++line) {
    for (unsigned short c = 0; c < n; ++c) {
      for (uint32_t i = 0; i < ia.mInnerCount; ++i) {
        T va, vb;
        // Copying the bytes avoids any need for the sample to be aligned for T.
        std::memcpy(&va, pa[c] + int64_t(i) * ia.mInnerStep, sizeof(T));
        std::memcpy(&vb, pb[c] + int64_t(i) * ib.mInnerStep, sizeof(T));
        if (va != vb) return line;
      }
    }
    for (unsigned short c = 0; c < n; ++c) {
      // mOuterStep counts from the end of a line, not its start, so the distance walked along the
      // line is added first.
      pa[c] += int64_t(ia.mInnerCount) * ia.mInnerStep + ia.mOuterStep;
      pb[c] += int64_t(ib.mInnerCount) * ib.mInnerStep + ib.mOuterStep;
    }
  }
  return ia.mOuterCount;
}

}  // namespace

template <typename T>
void FrameOptimizerTemplate<T>::Optimize(const ImageView& current, const ImageView& previous, GRectangle& changed) const {
  changed = GRectangle();
  const int32_t w = int32_t(current.Width()), h = int32_t(current.Height());
  if (current.SamplesPerPixel() == 0 || w == 0 || h == 0) return;
  ENGINE_ASSERT(previous.Width() == current.Width() && previous.Height() == current.Height());
  ENGINE_ASSERT(previous.SamplesPerPixel() == current.SamplesPerPixel());
  const int32_t top = int32_t(IdenticalLines<T>(current, previous, DirectionLRTB));
  // Leaving here when all rows match guarantees that the remaining passes have a difference to
  // stop at, so the final rectangle is never empty.
  if (top == h) return;
  const GRectangle rows(top, 0, h, w);
  const int32_t bottom = int32_t(IdenticalLines<T>(current.SubView(rows), previous.SubView(rows), DirectionLRBT));
  const GRectangle band(top, 0, h - bottom, w);
  const int32_t left = int32_t(IdenticalLines<T>(current.SubView(band), previous.SubView(band), DirectionTBLR));
  const GRectangle rest(top, left, h - bottom, w);
  const int32_t right = int32_t(IdenticalLines<T>(current.SubView(rest), previous.SubView(rest), DirectionTBRL));
  // With w 8, h 6 and one difference at row 2, column 5, the counts are top 2, bottom 3, left 5
  // and right 2, which gives (2, 5, 3, 6).
  changed = GRectangle(top, left, h - bottom, w - right);
}

// Optimize is defined here and not in the header, so other source files can link only against the
// widths instantiated here.
template class FrameOptimizerTemplate<unsigned char>;
template class FrameOptimizerTemplate<unsigned short>;
template class FrameOptimizerTemplate<unsigned int>;

const FrameOptimizer* FrameOptimizerFactory::Create(uint16_t elementBytes) {
  // The caller gets a pointer to a shared static object and must not delete it.
  static const NullFrameOptimizer sNull;
  static const FrameOptimizerTemplate<unsigned char> s8;
  static const FrameOptimizerTemplate<unsigned short> s16;
  static const FrameOptimizerTemplate<unsigned int> s32;
  switch (elementBytes) {
    case 0: return &sNull;
    case 1: return &s8;
    case 2: return &s16;
    case 4: return &s32;
    // Where the assertion lets execution continue, the caller gets the null optimiser, which
    // reports every frame as unchanged.
    default: ENGINE_ASSERT(false && "no frame optimiser for this element width"); return &sNull;
  }
}
