#include "CImageStretchWorkers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <memory>

namespace {

struct Cover {
  explicit Cover(int32_t count) : seen(new std::atomic<int32_t>[count > 0 ? count : 1]) {
    for (int32_t i = 0; i < std::max(count, 1); ++i) seen[i] = 0;
  }
  std::unique_ptr<std::atomic<int32_t>[]> seen;
  std::atomic<int32_t> badSlots{0};
  std::atomic<int32_t> badPieces{0};
  int32_t grain = 1;
};

void MarkPiece(void* context, int32_t begin, int32_t end, int32_t slot) {
  auto* cover = static_cast<Cover*>(context);
  if (slot < 0 || slot >= CImageStretchWorkers::GetSlotCount()) cover->badSlots.fetch_add(1);
  if (end <= begin || end - begin > cover->grain) cover->badPieces.fetch_add(1);
  for (int32_t i = begin; i < end; ++i) cover->seen[i].fetch_add(1);
}

TEST(StretchWorkersTest, PiecesCoverTheCountOnceWithinTheGrainAndTheSlots) {
  struct Case {
    int32_t count;
    int32_t grain;
  };
  // The last piece is short when the grain does not divide the count; a grain below 1
  // counts as 1; a count within one grain is one piece.
  const Case cases[] = {{0, 4}, {1, 1}, {5, 8}, {64, 1}, {1000, 7}, {1000, 0}, {4097, 256}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "count " << c.count << ", grain " << c.grain);
    Cover cover(c.count);
    cover.grain = std::max(1, c.grain);
    CImageStretchWorkers::Run(c.count, c.grain, &MarkPiece, &cover);
    for (int32_t i = 0; i < c.count; ++i) ASSERT_EQ(1, cover.seen[i].load()) << "row " << i;
    EXPECT_EQ(0, cover.badSlots.load());
    EXPECT_EQ(0, cover.badPieces.load());
  }
}

}  // namespace
