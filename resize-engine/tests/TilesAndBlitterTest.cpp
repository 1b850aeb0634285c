// The tiles and blitter both programs share: what comes from a tile's host (memory, codes,
// the meaning of the init flag), that a tile's memory and its sub-tiles stay with the host it
// was made under, the two ways of copying between tiles, and the blitter's two sets of rules.
#include <ResizeEngine/VTBlitter.h>
#include <ResizeEngine/VTImageTile.h>
#include <ResizeEngine/VTTileHost.h>

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kPlugInRefused = 0x5041524D;

// A host that counts its blocks and answers codes of its own, so a test sees which host a
// tile asked and that every block comes back to it.
class CountingHost final : public VTTileHost {
 public:
  int32_t allocate(int32_t size, void** data, void** id) const override {
    if (size < 1) return 7001;
    *data = new uint8_t[static_cast<size_t>(size)];
    *id = const_cast<CountingHost*>(this);
    ++live;
    return 0;
  }
  bool release(void* data, void* id) const override {
    EXPECT_EQ(id, static_cast<const void*>(this)) << "a block given back to a host that did not make it";
    delete[] static_cast<uint8_t*>(data);
    --live;
    return true;
  }
  int32_t refusedCode() const override { return 7002; }
  int32_t tooLargeCode() const override { return 7003; }
  bool emptyTileNeedsNoBuffer() const override { return false; }
  bool flagAllocates() const override { return false; }
  bool hasColourServices() const override { return false; }
  int32_t convertColour(int16_t, int16_t, int16_t*) const override { return refusedCode(); }
  int32_t debugFolder(char*, size_t) const override { return -1; }

  mutable int live = 0;
};

// Restores the heap default whatever a test installed.
struct TileHostDefaultScope {
  ~TileHostDefaultScope() { VTTileHost::Install(nullptr); }
};

uint8_t TileByte(const VTImageTile& tile, int32_t x, int32_t y) {
  return static_cast<const uint8_t*>(tile.bits())[y * tile.rowBytes() + x * tile.colBytes()];
}

TEST(VTTileHostTest, HeapRulesOfTheResizeModule) {
  VTBuffer buffer;
  EXPECT_EQ(&buffer.host(), &VTTileHost::Heap());
  EXPECT_EQ(buffer.alloc(0), -1);
  EXPECT_EQ(buffer.alloc(-4), -1);
  EXPECT_EQ(buffer.bits(), nullptr);
  ASSERT_EQ(buffer.alloc(16), 0);
  EXPECT_EQ(buffer.size(), 16);
  buffer.dealloc();
  EXPECT_EQ(buffer.bits(), nullptr);
  EXPECT_EQ(buffer.size(), 0);

  VTImageTile tile;
  // A set flag gives the tile its buffer at once; a clear one leaves the buffer alone.
  ASSERT_EQ(tile.init(VTScene{1, 1, 0, 0, 4, 3}, 3, 1, true), 0);
  EXPECT_NE(tile.bits(), nullptr);
  EXPECT_EQ(tile.size(), 36);
  VTImageTile described;
  ASSERT_EQ(described.init(VTScene{1, 1, 0, 0, 4, 3}, 3, 1, false), 0);
  EXPECT_EQ(described.bits(), nullptr);
  // A tile without pixels needs no buffer; refused and too large tiles are 1005.
  VTImageTile empty;
  ASSERT_EQ(empty.init(VTScene{1, 1, 0, 0, 0, 3}, 1, 1, false), 0);
  EXPECT_EQ(empty.alloc(), 0);
  EXPECT_EQ(empty.bits(), nullptr);
  EXPECT_EQ(empty.init(VTScene{1, 1, 0, 0, 2, 2}, -1, 1, false), 1005);
  VTImageTile huge;
  ASSERT_EQ(huge.init(VTScene{1, 1, 0, 0, 40000, 40000}, 4, 1, false), 0);
  EXPECT_EQ(huge.alloc(), 1005);
  // The module's tiles have no colour services.
  VTImageTile grey;
  ASSERT_EQ(grey.init(VTScene{1, 1, 0, 0, 2, 2}, 1, 1, true), 0);
  VTImageTile rgb;
  EXPECT_EQ(rgb.transform(grey, 3, 1), 1005);
}

TEST(VTTileHostTest, TilesAndTheirSubTilesStayWithTheHostTheyWereMadeUnder) {
  TileHostDefaultScope restore;
  CountingHost host;
  VTImageTile before;  // made under the heap default
  VTTileHost::Install(&host);
  {
    VTImageTile tile;
    EXPECT_EQ(&tile.host(), &host);
    EXPECT_EQ(tile.init(VTScene{1, 1, 0, 0, 2, 2}, -1, 1, false), 7002);
    ASSERT_EQ(tile.init(VTScene{1, 1, 0, 0, 4, 4}, 2, 1, true), 0);
    EXPECT_EQ(tile.bits(), nullptr) << "this host's flag only travels with the tile";
    ASSERT_EQ(tile.alloc(), 0);
    EXPECT_EQ(host.live, 1);
    // The sub-tiles are made after the default went back to the heap: they follow their
    // tile, not the default.
    VTTileHost::Install(nullptr);
    std::unique_ptr<VTImageTile> plane(tile.subTileFromPlane(1));
    ASSERT_NE(plane, nullptr);
    EXPECT_EQ(&plane->host(), &host);
    std::unique_ptr<VTImageTile> part(tile.subTile(VTScene{1, 1, 1, 1, 2, 2}));
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(&part->host(), &host);
    EXPECT_EQ(host.live, 3);
    VTImageTile empty(host);
    ASSERT_EQ(empty.init(VTScene{1, 1, 0, 0, 0, 0}, 1, 1, false), 0);
    EXPECT_EQ(empty.alloc(), 7001) << "this host is asked for 0 bytes like any size";
  }
  EXPECT_EQ(host.live, 0);
  EXPECT_EQ(&before.host(), &VTTileHost::Heap());
  ASSERT_EQ(before.init(VTScene{1, 1, 0, 0, 2, 2}, 1, 1, true), 0);
  EXPECT_EQ(host.live, 0);
}

// A 4 × 4 one-plane source of values 10 × row + column, and an 8-bit scene of 4 × 4 at
// (2, 2) that reaches past its lower right corner.
TEST(VTImageTileTest, CopiesAWholeSceneOrItsOverlap) {
  VTImageTile source;
  ASSERT_EQ(source.init(VTScene{1, 1, 0, 0, 4, 4}, 1, 1, true), 0);
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) static_cast<uint8_t*>(source.bits())[y * 4 + x] = static_cast<uint8_t>(10 * y + x);
  const VTScene reaching{1, 1, 2, 2, 4, 4};

  VTImageTile whole;
  ASSERT_EQ(whole.init(reaching, 1, 1, true), 0);
  whole.fill(0xEE);
  EXPECT_EQ(whole.subTileFromTile(reaching, source), 0);
  EXPECT_EQ(TileByte(whole, 0, 0), 0xEE) << "a scene not inside the source copies nothing";

  VTImageTile overlap;
  ASSERT_EQ(overlap.init(reaching, 1, 1, true), 0);
  overlap.fill(0xEE);
  EXPECT_EQ(overlap.copyOverlap(reaching, source), 0);
  EXPECT_EQ(TileByte(overlap, 0, 0), 22);
  EXPECT_EQ(TileByte(overlap, 1, 0), 23);
  EXPECT_EQ(TileByte(overlap, 0, 1), 32);
  EXPECT_EQ(TileByte(overlap, 1, 1), 33);
  EXPECT_EQ(TileByte(overlap, 2, 0), 0xEE) << "outside the source stays as it was";
  EXPECT_EQ(TileByte(overlap, 0, 2), 0xEE);

  // Inside the source both copies agree.
  const VTScene inside{1, 1, 1, 1, 2, 2};
  VTImageTile a, b;
  ASSERT_EQ(a.init(inside, 1, 1, true), 0);
  ASSERT_EQ(b.init(inside, 1, 1, true), 0);
  ASSERT_EQ(a.subTileFromTile(inside, source), 0);
  ASSERT_EQ(b.copyOverlap(inside, source), 0);
  EXPECT_EQ(std::memcmp(a.bits(), b.bits(), 4), 0);
  EXPECT_EQ(TileByte(a, 0, 0), 11);
  EXPECT_EQ(TileByte(a, 1, 1), 22);
}

TEST(VTBlitterTest, EachProgramsRules) {
  std::vector<uint8_t> source(64, 9), destination(256, 0);
  const VTRect small{0, 0, 2, 2}, large{0, 0, 4, 4};
  struct Case {
    const char* what;
    const VTBlitRules* rules;
    const void* source;
    int32_t bytes, components, mode;
    int32_t expected;
  };
  const Case cases[] = {
      {"plug-ins: an unknown mode", &kVTPlugInBlitRules, source.data(), 1, 1, 4, kPlugInRefused},
      {"module: an unknown mode", &kVTModuleBlitRules, source.data(), 1, 1, 4, 1005},
      {"plug-ins: 16-bit grey is not scaled", &kVTPlugInBlitRules, source.data(), 2, 1, 3, kPlugInRefused},
      {"module: 16-bit grey is scaled", &kVTModuleBlitRules, source.data(), 2, 1, 3, 0},
      {"module: no source memory", &kVTModuleBlitRules, nullptr, 1, 1, 0, 1005},
      {"both: a stretch", &kVTPlugInBlitRules, source.data(), 1, 3, 0, 0},
  };
  for (const Case& c : cases) {
    std::fill(destination.begin(), destination.end(), 0);
    const int32_t result = VTBlitter::blit(destination.data(), c.source, large, small, 4 * c.bytes * c.components,
                                           2 * c.bytes * c.components, c.bytes, c.components, c.mode, 0, *c.rules);
    EXPECT_EQ(result, c.expected) << c.what;
    if (c.expected != 0) EXPECT_EQ(destination[0], 0) << c.what << ": nothing is copied";
    else EXPECT_NE(destination[0], 0) << c.what;
  }
}

}  // namespace
