// The padded sizes a panel is tried at: each holds the panel, is a multiple of 8 (the
// decoder and the transform need it), gives its own number of levels, and fits the work
// stores sized by LargestSide for the frame's largest panel.
#include "PanelPadding.h"
#include "WaveletTransform.h"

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
