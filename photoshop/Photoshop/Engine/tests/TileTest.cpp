// Host buffers, tiles (layout, conversions, sub-tiles) and the blitter's copy modes.
#include <PSEngine/VTErrors.h>
#include <PSEngine/VTHostTiles.h>

#include "EngineTestSupport.h"
#include "ZRTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <numeric>
#include <vector>

using enginetest::BufferScope;
using enginetest::HeapBuffers;

namespace {

// Coordinates count from the tile's own first pixel, not from the scene's position. The offset
// assumes two-byte samples, with the planes of a pixel side by side. memcpy keeps the read free of
// alignment and aliasing demands on the byte buffer.
uint16_t At16(const VTImageTile& tile, int32_t x, int32_t y, int32_t plane = 0) {
  uint16_t v;
  std::memcpy(&v, static_cast<const uint8_t*>(tile.bits()) + y * tile.rowBytes() + x * tile.colBytes() + plane * 2, 2);
  return v;
}

void Put16(VTImageTile& tile, int32_t x, int32_t y, uint16_t v, int32_t plane = 0) {
  std::memcpy(static_cast<uint8_t*>(tile.bits()) + y * tile.rowBytes() + x * tile.colBytes() + plane * 2, &v, 2);
}

// The first buffer is tried before BufferScope exists, so the order of these declarations matters:
// the same alloc(16) that fails here succeeds once the scope is in place.
TEST(VTBufferTest, HostMemoryOnlyThroughTheHostsProcedures) {
  VTBuffer none;
  EXPECT_EQ(none.alloc(16), kVTErrBadParam);  // no host procedures
  BufferScope scope;
  VTBuffer buffer;
  EXPECT_EQ(buffer.alloc(0), kVTErrBadParam);
  // The count is compared with this starting value rather than with zero, so blocks held elsewhere
  // do not disturb the check.
  const int live = HeapBuffers::sLive;
  ASSERT_EQ(buffer.alloc(16), 0);
  EXPECT_EQ(buffer.size(), 16);
  EXPECT_NE(buffer.bits(), nullptr);
  EXPECT_EQ(HeapBuffers::sLive, live + 1);
  buffer.dealloc();
  EXPECT_EQ(buffer.bits(), nullptr);
  EXPECT_EQ(HeapBuffers::sLive, live);
}

TEST(VTImageTileTest, LayoutFollowsTheScene) {
  BufferScope scope;
  VTImageTile tile;
  // Scene 0.5 × at (3, 1) of 5 × 4: pixels 2..4 across, 1..3 down (R(0.5) = 1).
  ASSERT_EQ(tile.init(VTScene{0.5f, 0.5f, 3, 1, 5, 4}, 3, 2, true), 0);
  // The edges are rounded, not the size: left 3 × 0.5 = 1.5 becomes 2 and right 8 × 0.5 is 4, so
  // the width is 2. Rounding 5 × 0.5 by itself would give 3.
  EXPECT_EQ(tile.pixelWidth(), 2);
  EXPECT_EQ(tile.pixelHeight(), 2);
  // Three planes of two bytes make 6 bytes a pixel. Rows follow each other without padding: 2 × 6
  // = 12, and two rows take 24.
  EXPECT_EQ(tile.colBytes(), 6);
  EXPECT_EQ(tile.rowBytes(), 12);
  EXPECT_EQ(tile.neededBytes(), 24);
  ASSERT_EQ(tile.alloc(), 0);
  EXPECT_EQ(tile.size(), 24);
  void* first = tile.bits();
  // init changes only the layout and leaves the memory alone. The new layout needs 2 × 1 × 6 = 12
  // bytes, which the 24 already held can cover, so realloc has nothing to do.
  ASSERT_EQ(tile.init(VTScene{1, 1, 0, 0, 2, 1}, 3, 2, false), 0);
  EXPECT_EQ(tile.realloc(), 0);
  EXPECT_EQ(tile.bits(), first);  // large enough: kept
  ASSERT_EQ(tile.init(VTScene{1, 1, 0, 0, 20, 20}, 3, 2, false), 0);
  EXPECT_EQ(tile.realloc(), 0);
  EXPECT_EQ(tile.size(), 20 * 20 * 6);
  // A row that would not fit in 32 bits is refused, not wrapped.
  EXPECT_EQ(tile.init(VTScene{1, 1, 0, 0, 300000, 1}, 4, 4096, false), kVTErrBadParam);
  // External memory stands in for the buffer.
  uint8_t external[4] = {};
  // 2 × 2 pixels of one byte fill the four external bytes exactly, so external[3] is the last byte
  // that fill may touch.
  tile.init(VTScene{1, 1, 0, 0, 2, 2}, 1, 1, false);
  tile.setExternalData(external);
  tile.fill(7);
  EXPECT_EQ(external[3], 7);
  tile.clear();
  // The qualified call goes past the tile's own bits() to the buffer's pointer, which shows that
  // clear dropped the external memory and not the allocation.
  EXPECT_EQ(tile.bits(), static_cast<VTBuffer&>(tile).VTBuffer::bits());
}

TEST(VTImageTileTest, SixteenBitRanges) {
  BufferScope scope;
  VTImageTile tile;
  tile.init(VTScene{1, 1, 0, 0, 4, 1}, 1, 2, false);
  ASSERT_EQ(tile.alloc(), 0);
  // Doubling must saturate: 40000 would give 80000 and 32768 would give 65536, and both stop at
  // 65535 instead of wrapping.
  const uint16_t values[] = {40000, 1000, 32768, 0x1234};
  for (int x = 0; x < 4; ++x) Put16(tile, x, 0, values[x]);
  ASSERT_EQ(tile.doubleDynamicRange(), 0);
  EXPECT_EQ((std::vector<uint16_t>{At16(tile, 0, 0), At16(tile, 1, 0), At16(tile, 2, 0), At16(tile, 3, 0)}),
            (std::vector<uint16_t>{65535, 2000, 65535, 0x2468}));
  ASSERT_EQ(tile.halfDynamicRange(), 0);
  // Only a value that did not saturate comes back from halving. 65535 cannot return to 40000, so
  // the round trip loses data above 32767.
  EXPECT_EQ(At16(tile, 1, 0), 1000);
  ASSERT_EQ(tile.swapBytes(false), 0);
  EXPECT_EQ(At16(tile, 3, 0), 0x3412);
  // With true the samples are halved as well as swapped: 0x3412 turns back into 0x1234 and ends as
  // 0x091A.
  ASSERT_EQ(tile.swapBytes(true), 0);
  EXPECT_EQ(At16(tile, 3, 0), 0x1234 >> 1);

  VTImageTile three;
  three.init(VTScene{1, 1, 0, 0, 1, 1}, 3, 2, false);
  ASSERT_EQ(three.alloc(), 0);
  // Range doubling and byte swapping refuse a tile of three planes, whereas rgb2bgr works on one
  // and exchanges the first and last sample of the pixel.
  EXPECT_EQ(three.doubleDynamicRange(), kVTErrBadParam);
  EXPECT_EQ(three.swapBytes(false), kVTErrBadParam);
  Put16(three, 0, 0, 1, 0);
  Put16(three, 0, 0, 2, 1);
  Put16(three, 0, 0, 3, 2);
  ASSERT_EQ(three.rgb2bgr(), 0);
  EXPECT_EQ((std::vector<uint16_t>{At16(three, 0, 0, 0), At16(three, 0, 0, 1), At16(three, 0, 0, 2)}),
            (std::vector<uint16_t>{3, 2, 1}));
}

TEST(VTImageTileTest, InterleaveNeedsMatchingPlanes) {
  BufferScope scope;
  const VTScene scene{1, 1, 0, 0, 2, 1};
  VTImageTile planes[3];
  for (int p = 0; p < 3; ++p) {
    planes[p].init(scene, 1, 2, false);
    ASSERT_EQ(planes[p].alloc(), 0);
    // The high byte tells the plane and the low byte the pixel, so a wrong source or a missing
    // swap shows at once. Plane 2, pixel 1 holds 0x0301 and arrives as 0x0103.
    Put16(planes[p], 0, 0, static_cast<uint16_t>(0x0100 * (p + 1)));
    Put16(planes[p], 1, 0, static_cast<uint16_t>(0x0100 * (p + 1) + 1));
  }
  VTImageTile* list[3] = {&planes[0], &planes[1], &planes[2]};
  VTImageTile tile;
  tile.init(scene, 3, 2, false);
  ASSERT_EQ(tile.alloc(), 0);
  ASSERT_EQ(tile.interleave(list, 3), 0);
  EXPECT_EQ(At16(tile, 0, 0, 1), 0x0002);  // bytes swapped on the way
  EXPECT_EQ(At16(tile, 1, 0, 2), 0x0103);
  // Another scene, another sample size or too many sources are refused.
  VTImageTile other;
  // Size and format match the target here and only the left edge differs, so interleave has to
  // compare positions as well as dimensions.
  other.init(VTScene{1, 1, 1, 0, 2, 1}, 1, 2, false);
  ASSERT_EQ(other.alloc(), 0);
  VTImageTile* mismatched[1] = {&other};
  EXPECT_EQ(tile.interleave(mismatched, 1), kVTErrBadParam);
  // The list holds three pointers, so the count has to be refused before a fourth entry is read.
  EXPECT_EQ(tile.interleave(list, 4), kVTErrBadParam);
}

TEST(VTImageTileTest, SubTilesCopyTheCoveredPart) {
  BufferScope scope;
  VTImageTile tile;
  tile.init(VTScene{1, 1, 10, 20, 4, 3}, 2, 1, true);
  ASSERT_EQ(tile.alloc(), 0);
  auto* bytes = static_cast<uint8_t*>(tile.bits());
  // Each byte holds its own offset, so the expected values below can be read as positions in the
  // source tile.
  std::iota(bytes, bytes + tile.neededBytes(), 0);
  // The caller owns the returned tile. Its rows are packed to its own width: 4 bytes here against
  // 8 in the source, which is why 13 is followed by 18.
  std::unique_ptr<VTImageTile> part(tile.subTile(VTScene{1, 1, 11, 21, 2, 2}));
  ASSERT_TRUE(part);
  EXPECT_TRUE(part->flag());
  const auto* p = static_cast<const uint8_t*>(part->bits());
  // Row 1 of the tile starts at 8; its pixel 1 at 10.
  EXPECT_EQ((std::vector<uint8_t>(p, p + 8)), (std::vector<uint8_t>{10, 11, 12, 13, 18, 19, 20, 21}));
  EXPECT_EQ(tile.subTile(VTScene{1, 1, 9, 20, 2, 2}), nullptr);  // sticks out left

  // Plane 1 holds the odd offsets 1, 3, 5 and so on, so its second byte is 3. Unlike subTile, this
  // call does not carry the flag over.
  std::unique_ptr<VTImageTile> plane(tile.subTileFromPlane(1));
  ASSERT_TRUE(plane);
  EXPECT_EQ(plane->planes(), 1);
  EXPECT_FALSE(plane->flag());
  EXPECT_EQ(static_cast<const uint8_t*>(plane->bits())[1], 3);
  EXPECT_EQ(tile.subTileFromPlane(2), nullptr);
  EXPECT_EQ(tile.subTileFromPlane(-1), nullptr);
}

// A 3 × 3 rectangle of values 1..9 at (1, 1) inside a 5 × 5 buffer of zeros.
std::vector<uint8_t> Grid() {
  // The border of zeros makes a write outside the rectangle visible. Value 7, at x 0 and y 2,
  // lands at index 3 × 5 + 1 = 16.
  std::vector<uint8_t> grid(25, 0);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 3; ++x) grid[static_cast<size_t>((y + 1) * 5 + x + 1)] = static_cast<uint8_t>(y * 3 + x + 1);
  return grid;
}

std::vector<uint8_t> Inner(const std::vector<uint8_t>& grid) {
  std::vector<uint8_t> inner;
  for (int y = 1; y < 4; ++y)
    for (int x = 1; x < 4; ++x) inner.push_back(grid[static_cast<size_t>(y * 5 + x)]);
  return inner;
}

TEST(VTBlitterTest, CopiesAndMirrors) {
  struct Case {
    int32_t flip;
    std::vector<uint8_t> expected;
  };
  // The flip value is a pair of bits: 1 mirrors left to right, 2 top to bottom, and 3 does both,
  // which reverses the nine values.
  const std::vector<Case> cases = {
      {0, {1, 2, 3, 4, 5, 6, 7, 8, 9}},
      {1, {3, 2, 1, 6, 5, 4, 9, 8, 7}},
      {2, {7, 8, 9, 4, 5, 6, 1, 2, 3}},
      {3, {9, 8, 7, 6, 5, 4, 3, 2, 1}},
  };
  // The order is top, left, bottom, right, with the last two exclusive, so this covers rows and
  // columns 1 to 3.
  const VRect rect{1, 1, 4, 4};
  for (const Case& c : cases) {
    const std::vector<uint8_t> source = Grid();
    std::vector<uint8_t> destination(25, 0);
    // Any mode copies equal-sized rectangles unchanged.
    ASSERT_EQ(VTBlitter::blit(destination.data(), source.data(), rect, rect, 5, 5, 1, 1, 4, c.flip), 0);
    EXPECT_EQ(Inner(destination), c.expected) << "flip " << c.flip;
    EXPECT_EQ(destination[0], 0);
    EXPECT_EQ(destination[24], 0);
  }
  // A bad mode with different sizes copies nothing.
  std::vector<uint8_t> untouched(25, 0);
  const std::vector<uint8_t> source = Grid();
  // Mode 4 passed above only because the sizes were equal; from 3 × 3 to 2 × 2 it is refused.
  // fixedBlit cannot scale and refuses the same pair.
  EXPECT_EQ(VTBlitter::blit(untouched.data(), source.data(), VRect{0, 0, 2, 2}, rect, 5, 5, 1, 1, 4, 0), kVTErrBadParam);
  EXPECT_EQ(untouched, std::vector<uint8_t>(25, 0));
  EXPECT_EQ(VTBlitter::fixedBlit(untouched.data(), source.data(), VRect{0, 0, 2, 2}, rect, 5, 5, 1, 1), kVTErrBadParam);
}

TEST(VTBlitterTest, NearestNeighbourStretch) {
  const std::vector<uint8_t> row = {0, 1, 2, 3};
  std::vector<uint8_t> wide(8, 99);
  ASSERT_EQ(VTBlitter::blit(wide.data(), row.data(), VRect{0, 0, 1, 8}, VRect{0, 0, 1, 4}, 8, 4, 1, 1, 0, 0), 0);
  // Each output pixel advances half a source pixel, and the source moves only when the sum exceeds
  // 1.0. After two pixels the sum is exactly 1.0, so 0 appears three times; later values appear
  // twice, and 3 is reached just once.
  EXPECT_EQ(wide, (std::vector<uint8_t>{0, 0, 0, 1, 1, 2, 2, 3}));
  // Two source rows onto four: the row moves only past 1.0 and never onto the last row.
  const std::vector<uint8_t> rows = {1, 2};
  std::vector<uint8_t> tall(4, 99);
  ASSERT_EQ(VTBlitter::stretchBlit(tall.data(), rows.data(), VRect{0, 0, 4, 1}, VRect{0, 0, 2, 1}, 1, 1, 1, 1), 0);
  // By the same sums the fourth row would be the first to take the value 2, but that is the last
  // source row, so it repeats 1.
  EXPECT_EQ(tall, (std::vector<uint8_t>{1, 1, 1, 1}));
  // Shrinking never reads past the source row.
  const std::vector<uint8_t> eight = {0, 1, 2, 3, 4, 5, 6, 7};
  // The filler 99 fails the check below too, so the loop also proves that each output pixel was
  // written.
  std::vector<uint8_t> half(3, 99);
  ASSERT_EQ(VTBlitter::stretchBlit(half.data(), eight.data(), VRect{0, 0, 1, 3}, VRect{0, 0, 1, 8}, 3, 8, 1, 1), 0);
  for (uint8_t v : half) EXPECT_LT(v, 8);
}

TEST(VTBlitterTest, ScalerCopies) {
  // A flat 8-bit grey image doubled by the scaler stays flat.
  std::vector<uint8_t> source(16 * 16, 77);
  std::vector<uint8_t> destination(32 * 32, 0);
  // Mode 2 selects the scaler. Its filtering may round, hence the tolerance of 1.
  ASSERT_EQ(VTBlitter::blit(destination.data(), source.data(), VRect{0, 0, 32, 32}, VRect{0, 0, 16, 16}, 32, 16, 1, 1, 2, 0), 0);
  for (uint8_t v : destination) ASSERT_NEAR(v, 77, 1);
  // 16-bit single channels are not a layout the scaler takes here.
  std::vector<uint16_t> deep(16 * 16, 1000);
  std::vector<uint16_t> out(32 * 32, 0);
  // Row lengths are in bytes, not samples: 32 × 2 = 64 for the output and 16 × 2 = 32 for the
  // source. The refusal has to come before any pixel is written.
  EXPECT_EQ(VTBlitter::kwaveBlit(out.data(), deep.data(), VRect{0, 0, 32, 32}, VRect{0, 0, 16, 16}, 64, 32, 2, 1, 0),
            kVTErrBadParam);
  EXPECT_EQ(out, std::vector<uint16_t>(32 * 32, 0));
}

}  // namespace

namespace {

TEST(VTBlitterTest, BilinearStretchMixesNeighbours) {
  // A flat area stays flat; a step between two columns is mixed in between.
  const std::vector<uint8_t> flat(4 * 4, 100);
  std::vector<uint8_t> out(8 * 8, 0);
  ASSERT_EQ(VTBlitter::stretchBilinearBlit(out.data(), flat.data(), VRect{0, 0, 8, 8}, VRect{0, 0, 4, 4}, 8, 4, 1, 1), 0);
  for (uint8_t v : out) EXPECT_EQ(v, 100);
  const std::vector<uint8_t> step = {0, 200, 0, 200};  // two rows of two
  // Both source rows are equal and the height stays at two, so only the mixing across columns
  // shows in the result.
  std::vector<uint8_t> wide(4 * 2, 0);
  ASSERT_EQ(VTBlitter::stretchBilinearBlit(wide.data(), step.data(), VRect{0, 0, 2, 4}, VRect{0, 0, 2, 2}, 4, 2, 1, 1), 0);
  // Even the first output pixel already holds part of its right neighbour, so a stretch that
  // starts with a plain copy of column 0 would fail here.
  EXPECT_EQ(wide[0], 50);   // (0 + 100) / 2 with fx 0: A = 100 / 2, B = 0
  EXPECT_GT(wide[1], wide[0]);
  EXPECT_EQ(wide[3], 200);  // the last column mixes with itself
  // 16-bit samples keep their range; other sizes write nothing.
  const std::vector<uint16_t> deep(2 * 2, 40000);
  std::vector<uint16_t> deepOut(4 * 4, 0);
  ASSERT_EQ(VTBlitter::stretchBilinearBlit(deepOut.data(), deep.data(), VRect{0, 0, 4, 4}, VRect{0, 0, 2, 2}, 8, 4, 2, 1), 0);
  EXPECT_EQ(deepOut[5], 40000);
  std::vector<uint32_t> none(4, 7);
  const std::vector<uint32_t> wideSamples(4, 9);
  // Samples of four bytes return 0 although nothing is written, so a caller cannot take the result
  // as proof that pixels were produced.
  ASSERT_EQ(VTBlitter::stretchBilinearBlit(none.data(), wideSamples.data(), VRect{0, 0, 2, 2}, VRect{0, 0, 1, 1}, 8, 4, 4, 1), 0);
  EXPECT_EQ(none, std::vector<uint32_t>(4, 7));
}

}  // namespace

namespace {

TEST(VTImageTileTest, DebuggingAids) {
  BufferScope scope;
  VTImageTile board;
  board.init(VTScene{1, 1, 0, 0, 4, 4}, 1, 1, false);
  ASSERT_EQ(board.alloc(), 0);
  board.checkerboard(2);
  const auto* b = static_cast<const uint8_t*>(board.bits());
  // These are the first two rows: squares of two pixels, starting with black. The third row,
  // checked next, starts with white.
  EXPECT_EQ((std::vector<uint8_t>(b, b + 8)), (std::vector<uint8_t>{0, 0, 255, 255, 0, 0, 255, 255}));
  EXPECT_EQ(b[2 * 4], 255);

  VTImageTile rgb;
  rgb.init(VTScene{1, 1, 0, 0, 4, 3}, 3, 1, false);
  ASSERT_EQ(rgb.alloc(), 0);
  rgb.zero();
  // The lowest byte of the colour goes to the first plane, so 0x030201 is stored as 1, 2, 3. Right
  // edge 9 is cut to the width of 4, making pixel 3 the last one filled in rows 1 and 2.
  rgb.fillRectangle(VRect{1, 1, 3, 9}, 0x030201);  // clipped at the right edge
  const auto* p = static_cast<const uint8_t*>(rgb.bits());
  EXPECT_EQ((std::vector<uint8_t>(p + 12 + 3, p + 12 + 6)), (std::vector<uint8_t>{1, 2, 3}));
  EXPECT_EQ(p[12 + 9 + 2], 3);
  EXPECT_EQ(p[0], 0);
  EXPECT_EQ(p[12], 0);

  zrtest::TempFolder folder;
  // Only the position changes, so the 36 bytes already allocated still fit. The file name carries
  // that position along with the format, and the file is bare samples without a header: 4 × 3 × 3
  // = 36.
  rgb.init(VTScene{1, 1, 5, 6, 4, 3}, 3, 1, false);
  ASSERT_EQ(rgb.dumpToDesktop("tile", folder.path().c_str()), 0);
  FILE* dumped = std::fopen(folder.path("tile-RGB4x3x8bit-5-6.raw").c_str(), "rb");
  ASSERT_NE(dumped, nullptr);
  std::fseek(dumped, 0, SEEK_END);
  EXPECT_EQ(std::ftell(dumped), 36);
  std::fclose(dumped);

  VTImageTile label;
  label.init(VTScene{1, 1, 0, 0, 150, 12}, 1, 1, false);
  ASSERT_EQ(label.alloc(), 0);
  // 7 is neither the white nor the black of the label, so untouched pixels can be told from drawn
  // ones.
  label.fill(7);
  label.drawCoordDecal();
  const auto* l = static_cast<const uint8_t*>(label.bits());
  EXPECT_EQ(l[3 * 150 + 3], 255);    // the white label
  EXPECT_EQ(l[4 * 150 + 11], 0);     // a dot of the first "0" of the left coordinate
  EXPECT_EQ(l[4 * 150 + 10], 255);
  EXPECT_EQ(l[0], 7);                // outside the label
  VTImageTile small;
  // The height is the same as before, so it is the width of 100 that leaves no room for the label.
  // The tile then stays as it was instead of getting a clipped label.
  small.init(VTScene{1, 1, 0, 0, 100, 12}, 1, 1, false);
  ASSERT_EQ(small.alloc(), 0);
  small.fill(7);
  small.drawCoordDecal();
  EXPECT_EQ(static_cast<const uint8_t*>(small.bits())[3 * 100 + 3], 7);
}

class TransformTest : public enginetest::HostFixture {};

TEST_F(TransformTest, ColourServicesConvertEachPixel) {
  Open(enginetest::Content(4, 4, 3, [](int32_t, int32_t, int32_t) { return 0u; }));
  // The conversions run inside a filter call. The lambda returns nothing, as the ASSERT macros
  // need, and a failed one leaves only the lambda, not the test.
  ASSERT_EQ(RunInFilter([](FilterRecord*) {
              VTImageTile source;
              source.init(VTScene{1, 1, 0, 0, 2, 1}, 3, 1, false);
              ASSERT_EQ(source.alloc(), 0);
              const uint8_t pixels[6] = {255, 255, 255, 0, 0, 0};
              std::memcpy(source.bits(), pixels, 6);
              VTImageTile grey;
              // The destination mode comes before the source mode. The target was neither laid out
              // nor allocated, so transform does both from the source's scene and the requested
              // mode.
              ASSERT_EQ(grey.transform(source, 1, 3), 0);
              EXPECT_EQ(grey.planes(), 1);
              const auto* g = static_cast<const uint8_t*>(grey.bits());
              // The bounds are loose because the exact grey depends on the colour conversion; only
              // light and dark have to survive.
              EXPECT_GT(g[0], 200);  // white stays light
              EXPECT_LT(g[1], 50);   // black stays dark
              VTImageTile deep;
              EXPECT_EQ(deep.transform(source, 11, 3), 0);
              EXPECT_EQ(deep.bytesPerComponent(), 2);
              EXPECT_EQ(deep.transform(source, 2, 3), kVTErrBadParam);  // indexed is no destination
              EXPECT_EQ(deep.transform(source, 3, 11), kVTErrBadParam);  // 16-bit is no source
            }),
            0);
}

}  // namespace
