// The padded sizes a panel is tried at: each holds the panel, is a multiple of 8 (the
// decoder and the transform need it), gives its own number of levels, and fits the work
// stores sized by LargestSide for the frame's largest panel; and a frame whose panels
// take different padded sizes describes each one truly.
#include "CodecTestSupport.h"
#include "KWAVFormatReader.h"
#include "PanelPadding.h"
#include "WaveletTransform.h"

#include <ResizeEngine/StaticDataBuffer.h>

#include <gtest/gtest.h>

#include <set>

TEST(PanelPadding, CandidatesHoldThePanelAndFitTheStoresOfTheLargestPanel) {
  for (uint32_t largest : {8u, 37u, 100u, 256u, 300u}) {
    for (uint32_t w = 1; w <= largest; ++w) {
      for (uint32_t h : {1u, 3u, 44u, 194u, 224u, 256u}) {
        if (h > 256) continue;
        SCOPED_TRACE(testing::Message() << w << " x " << h << " of " << largest);
        PanelPadding::Size sizes[PanelPadding::kMaxCandidates];
        const uint32_t n = PanelPadding::Candidates(w, h, sizes);
        ASSERT_GE(n, 1u);
        EXPECT_EQ(sizes[0].width, (w + 7) / 8 * 8);
        EXPECT_EQ(sizes[0].height, (h + 7) / 8 * 8);
        std::set<uint16_t> levels;
        for (uint32_t i = 0; i < n; ++i) {
          EXPECT_GE(sizes[i].width, w);
          EXPECT_GE(sizes[i].height, h);
          EXPECT_EQ(sizes[i].width % 8, 0u);
          EXPECT_EQ(sizes[i].height % 8, 0u);
          EXPECT_LE(sizes[i].width, PanelPadding::LargestSide(largest));
          EXPECT_LE(sizes[i].height, PanelPadding::LargestSide(256));
          EXPECT_TRUE(levels.insert(WaveletTransform::Levels(sizes[i].width, sizes[i].height)).second);
        }
      }
    }
  }
}

TEST(PanelPadding, PanelsWithFiveLevelsAreAlsoTriedWithFourAndSix) {
  PanelPadding::Size sizes[PanelPadding::kMaxCandidates];
  ASSERT_EQ(PanelPadding::Candidates(256, 224, sizes), 3u);
  EXPECT_EQ(WaveletTransform::Levels(sizes[0].width, sizes[0].height), 5u);
  EXPECT_EQ(WaveletTransform::Levels(sizes[1].width, sizes[1].height), 6u);
  EXPECT_EQ(uint64_t(sizes[1].width) * sizes[1].height, 256u * 256u);
  EXPECT_EQ(WaveletTransform::Levels(sizes[2].width, sizes[2].height), 4u);
  EXPECT_EQ(uint64_t(sizes[2].width) * sizes[2].height, 272u * 224u);
  EXPECT_EQ(PanelPadding::Candidates(256, 256, sizes), 1u);
  EXPECT_EQ(PanelPadding::Candidates(0, 256, sizes), 0u);
}

// Two panels of one size in one frame, the first (smooth) coded at its plain size, so that
// its size becomes the frame's default panel size, and the second (noise) at another: the
// second must be written with its own padded size, not as a panel of the default size.
TEST(PanelPadding, PanelsOfTheDefaultSizeKeepTheirOwnPaddedSize) {
  constexpr uint32_t kGray8 = 0x10E;
  codectest::CallerBuffers image(kGray8, 0, 512, 224);
  ASSERT_TRUE(image.Valid());
  uint32_t state = 99;
  for (uint32_t y = 0; y < 224; ++y)
    for (uint32_t x = 0; x < 512; ++x) {
      state = state * 1664525u + 1013904223u;
      image.Set(0, x, y, x >= 256 ? state >> 24 : 60 + (x + y) / 8 + ((state >> 31) & 1));
    }
  const std::vector<uint8_t> file = codectest::Compress(image, kGray8, 0);
  ASSERT_FALSE(file.empty());
  StaticDataBuffer whole(const_cast<uint8_t*>(file.data()), uint32_t(file.size()), uint32_t(file.size()));
  KWAVFormatReader reader;
  ASSERT_EQ(reader.SetBuffer(&whole), 0u);
  KWAVPanel first, second;
  ASSERT_EQ(reader.GetPanel(0, 0, first), 0u);
  ASSERT_EQ(reader.GetPanel(0, 1, second), 0u);
  EXPECT_EQ(first.paddedWidth, 256u);
  EXPECT_EQ(first.paddedHeight, 224u);
  EXPECT_EQ(second.bounds.Width(), 256);
  EXPECT_EQ(second.bounds.Height(), 224);
  EXPECT_FALSE(second.paddedWidth == 256u && second.paddedHeight == 224u);
  codectest::CallerBuffers out(kGray8, 0, 512, 224);
  ASSERT_EQ(codectest::Decompress(file, out, kGray8, 0), 0);
  EXPECT_TRUE(codectest::SameSamples(image, out));
}
