// The scale's walk of the 8-bit RGB <-> reversible YUV pair against the colour layer's
// translators, over every colour and every pixel layout the scaler meets, in the wide
// vector form (where the processor has it) and in the baseline one.
#include "ScaleTranslation.h"

#include "FloatPassesAvx2.h"

#include <ResizeEngine/ChunkyImageStore.h>
#include <ResizeEngine/PlanarImageStore.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// 1024 x 1024 pixels in which two of the three components take every pair of values and
// the third runs through values around the edges of its range. Interleaved with the given
// pixel step and colour positions; unused bytes hold 0x5A.
struct Interleaved {
  ChunkyImageStore store;
  ImageView view;
  Interleaved(unsigned short step, const unsigned short order[3])
      : store(step, 8, 1024u * 1024u) {
    store.Allocate();
    store.Fill(0x5A);
    const ImageView all(GRectangle(0, 0, 1024, 1024), &store);
    view = ImageView(all, 3, order);
  }
};

struct Planar {
  PlanarImageStore store{3, 8, 1024u * 1024u};
  ImageView view;
  Planar() {
    store.Allocate();
    store.Fill(0);
    view = ImageView(GRectangle(0, 0, 1024, 1024), &store);
  }
};

void FillGrid(const ImageView& view, unsigned short third) {
  static const uint8_t kEdges[16] = {0, 1, 2, 63, 64, 65, 127, 128, 129, 191, 192, 200, 253, 254, 255, 100};
  for (uint32_t y = 0; y < 1024; ++y)
    for (uint32_t x = 0; x < 1024; ++x) {
      const uint32_t i = y * 1024 + x;
      const uint8_t values[3] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i >> 8), kEdges[(i >> 16) & 15]};
      for (unsigned short c = 0, k = 0; c < 3; ++c) {
        *view.PixelAddress(c, static_cast<int32_t>(x), static_cast<int32_t>(y)) = c == third ? values[2] : values[k++];
      }
    }
}

bool SameBytes(const ImageStore& a, const ImageStore& b) {
  const uint8_t* x = static_cast<const uint8_t*>(a.GetComponentBuffer(0));
  const uint8_t* y = static_cast<const uint8_t*>(b.GetComponentBuffer(0));
  if (a.Increment() > 1) {  // interleaved: one block
    return std::equal(x, x + static_cast<size_t>(a.BufferSize(0)) * a.Increment(), y);
  }
  for (unsigned short c = 0; c < a.NumComponents(); ++c) {
    const uint8_t* p = static_cast<const uint8_t*>(a.GetComponentBuffer(c));
    const uint8_t* q = static_cast<const uint8_t*>(b.GetComponentBuffer(c));
    if (!std::equal(p, p + a.BufferSize(c), q)) return false;
  }
  return true;
}

TEST(ScaleTranslation, EveryColourEveryLayoutAsTheTranslatorGivesIt) {
  const unsigned short rgb[3] = {0, 1, 2}, bgr[3] = {2, 1, 0}, xrgb[3] = {1, 2, 3}, xbgr[3] = {3, 2, 1};
  struct Layout {
    unsigned short step;
    const unsigned short* order;
  } const layouts[] = {{3, rgb}, {3, bgr}, {4, rgb}, {4, xbgr}, {4, xrgb}};
  ColorTranslator* forward = ColorTranslatorFactory::Create(ColorRGB_8, ColorYUVequal_8);
  ColorTranslator* back = ColorTranslatorFactory::Create(ColorYUVequal_8, ColorRGB_8);
  for (bool wide : {true, false}) {
   avx2::Allow(wide);
   for (const Layout& layout : layouts) {
   for (unsigned short third : {0, 2}) {
    Interleaved pixels(layout.step, layout.order);
    FillGrid(pixels.view, third);
    Planar fast, slow;
    ASSERT_EQ(Translate(*forward, pixels.view, fast.view), 0u);
    ASSERT_EQ((*forward)(pixels.view, slow.view), 0u);
    EXPECT_TRUE(SameBytes(fast.store, slow.store)) << "RGB to YUV, step " << layout.step << (wide ? ", wide" : "");

    Planar yuv;
    FillGrid(yuv.view, third);
    Interleaved fastOut(layout.step, layout.order), slowOut(layout.step, layout.order);
    ASSERT_EQ(Translate(*back, yuv.view, fastOut.view), 0u);
    ASSERT_EQ((*back)(yuv.view, slowOut.view), 0u);
    EXPECT_TRUE(SameBytes(fastOut.store, slowOut.store)) << "YUV to RGB, step " << layout.step << (wide ? ", wide" : "");
   }
   }
  }
  avx2::Allow(true);
}

// A partition's output is a piece of the caller's rows, starting anywhere within a cache
// line and of any width: the wide form's first and last blocks, and the streamed middle of
// long pieces, must write exactly the piece's pixels, as the translator does, and nothing
// beside them.
TEST(ScaleTranslation, YuvToRgbPiecesOfRowsAtAnyOffsetAndWidth) {
  constexpr uint32_t kWidth = 400, kHeight = 3;
  const unsigned short rgb[3] = {0, 1, 2}, bgr[3] = {2, 1, 0};
  ColorTranslator* back = ColorTranslatorFactory::Create(ColorYUVequal_8, ColorRGB_8);
  PlanarImageStore yuvStore(3, 8, kWidth * kHeight);
  yuvStore.Allocate();
  const ImageView yuv(GRectangle(0, 0, kHeight, kWidth), &yuvStore);
  for (uint32_t y = 0; y < kHeight; ++y)
    for (uint32_t x = 0; x < kWidth; ++x)
      for (unsigned short c = 0; c < 3; ++c) {
        *yuv.PixelAddress(c, static_cast<int32_t>(x), static_cast<int32_t>(y)) =
            static_cast<uint8_t>((x * 37 + y * 101 + c * 59) ^ (x >> 3));
      }
  for (bool wide : {true, false}) {
    avx2::Allow(wide);
    for (const unsigned short* order : {rgb, bgr}) {
      for (uint32_t left : {0u, 1u, 5u, 11u, 16u, 21u, 43u, 64u}) {
        for (uint32_t width : {1u, 15u, 16u, 17u, 31u, 79u, 80u, 95u, 96u, 150u, 160u, 223u, 256u, 330u}) {
          if (left + width > kWidth) continue;
          for (bool streaming : {false, true}) {
            ChunkyImageStore fastStore(3, 8, kWidth * kHeight), slowStore(3, 8, kWidth * kHeight);
            fastStore.Allocate();
            slowStore.Allocate();
            fastStore.Fill(0x5A);
            slowStore.Fill(0x5A);
            const GRectangle piece(0, static_cast<int32_t>(left), kHeight, static_cast<int32_t>(left + width));
            const GRectangle all(0, 0, kHeight, kWidth);
            const ImageView fast = ImageView(ImageView(all, &fastStore), 3, order).SubView(piece);
            const ImageView slow = ImageView(ImageView(all, &slowStore), 3, order).SubView(piece);
            const ImageView source = yuv.SubView(GRectangle(0, 0, kHeight, static_cast<int32_t>(width)));
            ASSERT_EQ(Translate(*back, source, fast, streaming), 0u);
            ASSERT_EQ((*back)(source, slow), 0u);
            EXPECT_TRUE(SameBytes(fastStore, slowStore))
                << "left " << left << " width " << width << (streaming ? " streaming" : "") << (wide ? " wide" : "");
          }
        }
      }
    }
  }
  avx2::Allow(true);
}

}  // namespace
