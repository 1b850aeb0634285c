/*
 * Sends coefficient planes through FastWaveletWalker and back, checking stream layout, exact
 * recovery and behaviour on cut or damaged input. Natural fills seeded Panels, Encode packs them
 * and gathers streams, segment counts and sizes, and Decode unpacks into zeroed Panels whose Load
 * result is compared with the source values. Each coding test calls SetMaximumSize and then
 * Allocate before it packs. The planes handed to the walker point into the Panels' memory, so the
 * Panels must outlive those calls.
 */
#include "FastWaveletWalker.h"

#include <ResizeEngine/DynamicDataBuffer.h>
#include <ResizeEngine/ImageView.h>
#include <ResizeEngine/PlanarImageStore.h>
#include <ResizeEngine/StaticDataBuffer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <random>
#include <vector>

namespace {

// Coefficients shaped like a transformed photo: large in the LL band, smaller in each
// finer band, many zeros at the finest levels.
struct Panel {
  // `values` is the expected content and `memory` the bytes the walker works on. Only Store brings
  // the two together, and decoding changes `memory` alone, so results have to be read with Load.
  uint32_t width, height, sampleBytes;
  std::vector<int32_t> values;
  std::vector<uint8_t> memory;

  // Both arrays start at zero, so a new Panel serves as an all-zero source as well as a blank
  // decoding target.
  Panel(uint32_t w, uint32_t h, uint32_t bytes) : width(w), height(h), sampleBytes(bytes), values(size_t(w) * h, 0) {
    memory.assign(values.size() * bytes, 0);
  }
  // Borrows `memory`, with rows packed tightly. A copy of the Panel has its own storage and needs
  // its own plane.
  WaveletPlane Plane() {
    WaveletPlane p;
    p.mBase = memory.data();
    p.mRowBytes = int64_t(width) * sampleBytes;
    p.mWidth = width;
    p.mHeight = height;
    p.mSampleBytes = sampleBytes;
    return p;
  }
  void Store() {
    WaveletPlane p = Plane();
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) p.Set(x, y, values[size_t(y) * width + x]);
  }
  std::vector<int32_t> Load() {
    WaveletPlane p = Plane();
    std::vector<int32_t> out(values.size());
    for (uint32_t y = 0; y < height; ++y)
      for (uint32_t x = 0; x < width; ++x) out[size_t(y) * width + x] = p.Get(x, y);
    return out;
  }
};

// The seed makes a panel repeatable, which lets a failing case be run again with the same data.
// `scale` stretches both the LL mean and the spread of every band.
Panel Natural(uint32_t w, uint32_t h, uint32_t bytes, uint32_t seed, int32_t scale = 1) {
  Panel panel(w, h, bytes);
  std::mt19937 rng(seed);
  // Both directions share one level count, so the side that allows fewer levels decides.
  const uint32_t levels = std::min(FastWaveletWalker::LevelsOf(w), FastWaveletWalker::LevelsOf(h));
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) {
      uint32_t level = levels + 1;  // LL
      // Finds the finest band holding (x, y). For 64 x 64 with 4 levels, x = 40 is at or beyond 32
      // and gives level 1; x = 10, y = 3 passes 32 and 16 but not 8 and gives level 3; x = 2, y =
      // 1 lies inside the 4 x 4 corner and stays LL.
      for (uint32_t j = 1; j <= levels; ++j)
        if (x >= (w >> j) || y >= (h >> j)) {
          level = j;
          break;
        }
      // At scale 1 the spread grows from about 2.5 at level 1 to about 90 at level 5.
      const double spread = std::pow(2.0, double(level) * 1.3) * scale;
      std::normal_distribution<double> dist(level == levels + 1 ? 100.0 * scale : 0.0, spread);
      int32_t v = int32_t(std::lround(dist(rng)));
      if (level <= 2 && rng() % 3 == 0) v = 0;
      panel.values[size_t(y) * w + x] = v;
    }
  panel.Store();
  return panel;
}

struct Coded {
  std::vector<std::unique_ptr<DynamicDataBuffer>> streams;
  std::vector<uint16_t> segments;
  std::vector<std::vector<uint32_t>> sizes;
};

// Packs all components in one call. The counts and sizes are fetched from the walker afterwards,
// so they describe this Pack and must be taken before the walker packs again.
Coded Encode(FastWaveletWalker& walker, std::vector<Panel>& components) {
  Coded coded;
  std::vector<WaveletPlane> planes;
  std::vector<DataBuffer*> buffers;
  for (auto& c : components) {
    planes.push_back(c.Plane());
    // Held by pointer, so the addresses in `buffers` stay valid while the vector grows.
    coded.streams.push_back(std::make_unique<DynamicDataBuffer>());
    buffers.push_back(coded.streams.back().get());
  }
  // EXPECT, because ASSERT cannot be used in a function that returns a value; a failed Pack is
  // recorded and the test runs on.
  EXPECT_EQ(walker.Pack(planes.data(), uint16_t(planes.size()), buffers.data()), 0u);
  coded.segments.resize(components.size());
  walker.GetNumSegments(coded.segments.data());
  coded.sizes.assign(components.size(), std::vector<uint32_t>(32));
  std::vector<uint32_t*> sizePtrs;
  for (auto& s : coded.sizes) sizePtrs.push_back(s.data());
  walker.GetSegmentSizes(sizePtrs.data());
  return coded;
}

// Hands the result code back unchecked, since the damaged-stream test accepts any code.
uint32_t Decode(FastWaveletWalker& walker, std::vector<DataBuffer*> streams, std::vector<Panel>& out) {
  std::vector<WaveletPlane> planes;
  for (auto& c : out) planes.push_back(c.Plane());
  return walker.Unpack(streams.data(), planes.data(), uint16_t(planes.size()));
}

// 40 = 8 * 5 has three trailing zero bits and gets 3 levels. 64 has six but gets 4, which leaves 4
// samples; 12 has two but gets 1, as a second halving would leave 3.
TEST(FastWaveletWalker, LevelsFollowTrailingZerosAndSize) {
  EXPECT_EQ(FastWaveletWalker::LevelsOf(40), 3u);
  EXPECT_EQ(FastWaveletWalker::LevelsOf(64), 4u);
  EXPECT_EQ(FastWaveletWalker::LevelsOf(256), 6u);
  EXPECT_EQ(FastWaveletWalker::LevelsOf(8), 1u);
  EXPECT_EQ(FastWaveletWalker::LevelsOf(12), 1u);
  EXPECT_EQ(FastWaveletWalker::LevelsOf(0), 0u);
}

TEST(FastWaveletWalker, ZeroPanelCodesPreambleOnly) {
  for (uint32_t noLow : {0u, 1u}) {
    FastWaveletWalker walker;
    walker.SetMaximumSize(40, 40);
    ASSERT_EQ(walker.Allocate(), 0u);
    walker.m_ulNoLowBitPass = noLow;
    std::vector<Panel> panels = {Panel(40, 40, 2)};
    Coded coded = Encode(walker, panels);
    // Leaving out the low-bit pass takes one segment away, even when there is nothing to code.
    EXPECT_EQ(coded.segments[0], noLow ? 1 : 2);
    std::vector<uint8_t> bytes(coded.streams[0]->mLength);
    coded.streams[0]->Rewind();
    uint32_t n = uint32_t(bytes.size());
    coded.streams[0]->Read(bytes.data(), n);
    // ASSERT, because the checks below index up to bytes[2].
    ASSERT_GE(bytes.size(), 3u);
    EXPECT_EQ(bytes[0], 0);  // LL bit count
    EXPECT_EQ(bytes[1], 0);  // detail bit count
    EXPECT_EQ(bytes[2] & 0x80, 0);  // no negative LL coefficient
  }
}

struct LosslessCase {
  uint32_t width, height, sampleBytes, stop, components;
  int32_t scale;
};

TEST(FastWaveletWalker, LosslessRoundTripsAcrossSizesStopsAndMethods) {
  // The case with scale 300 uses 4-byte samples: its LL values scatter around 30000, too close to
  // the 16-bit maximum of 32767.
  const LosslessCase cases[] = {
      {8, 8, 2, 3, 1, 1},      {40, 40, 2, 3, 3, 1},  // list method
      {40, 24, 4, 2, 2, 50},   {16, 32, 2, 1, 1, 3},
      {64, 64, 2, 3, 3, 1},    {64, 64, 2, 2, 1, 4},  // block method
      {128, 64, 4, 3, 2, 300}, {256, 256, 2, 3, 1, 2},
      {64, 64, 2, 1, 1, 1},
  };
  for (const auto& c : cases) {
    FastWaveletWalker walker;
    walker.SetMaximumSize(c.width, c.height);
    ASSERT_EQ(walker.Allocate(), 0u);
    for (uint32_t i = 0; i < c.components; ++i) walker.m_ulStopBitplane[i] = c.stop;
    std::vector<Panel> in, out;
    for (uint32_t i = 0; i < c.components; ++i) {
      // The seed differs per component, so components that get swapped show up as a mismatch.
      in.push_back(Natural(c.width, c.height, c.sampleBytes, 100 + i + c.width, c.scale));
      out.emplace_back(c.width, c.height, c.sampleBytes);
    }
    Coded coded = Encode(walker, in);
    std::vector<DataBuffer*> streams;
    for (auto& s : coded.streams) streams.push_back(s.get());
    for (uint32_t i = 0; i < c.components; ++i) {
      // Every byte of the stream has to belong to a segment, or a reader that cuts by segment
      // sizes would lose data.
      uint64_t total = 0;
      for (uint16_t k = 0; k < coded.segments[i]; ++k) total += coded.sizes[i][k];
      EXPECT_EQ(total, coded.streams[i]->mLength) << c.width << "x" << c.height;
    }
    ASSERT_EQ(Decode(walker, streams, out), 0u) << c.width << "x" << c.height << " stop " << c.stop;
    for (uint32_t i = 0; i < c.components; ++i)
      ASSERT_EQ(out[i].Load(), in[i].values) << c.width << "x" << c.height << " stop " << c.stop << " comp " << i;
  }
}

TEST(FastWaveletWalker, StreamsWithoutLowBitPassDecodeToTheMiddleOfTheirSteps) {
  // Visual coding leaves the low-bit pass out: the decoder finds only the padding after
  // the last plane. A coefficient known down to the stop plane 3 lies in a step of 8
  // shifted units; it must come back in the middle of that step, not at its bottom. HH 1
  // (shift 0) has steps of 8, HL 1 (shift 1) of 4; coefficients below the step stay 0.
  for (uint32_t side : {40u, 64u, 256u}) {  // the list method, then the block method
    SCOPED_TRACE(side);
    FastWaveletWalker walker;
    walker.SetMaximumSize(side, side);
    ASSERT_EQ(walker.Allocate(), 0u);
    walker.m_ulNoLowBitPass = 1;
    std::vector<Panel> in = {Natural(side, side, 2, side, 4)}, out = {Panel(side, side, 2)};
    Coded coded = Encode(walker, in);
    ASSERT_EQ(Decode(walker, {coded.streams[0].get()}, out), 0u);
    const std::vector<int32_t> got = out[0].Load();
    uint32_t checked = 0, wrong = 0;
    for (uint32_t y = 0; y < side / 2; ++y)
      for (uint32_t x = side / 2; x < side; ++x)
        for (uint32_t band = 0; band < 2; ++band) {  // HL 1, then HH 1
          // Band 0 reads the upper right quarter and band 1 the lower right one, half a side
          // further down.
          const size_t at = size_t(y + band * side / 2) * side + x;
          const int32_t v = in[0].values[at];
          const int32_t step = band ? 8 : 4;
          const int32_t m = std::abs(v);
          // For v = -13, HH 1 expects 8 + 4 = 12 and HL 1 expects 12 + 2 = 14, both negative; v =
          // -3 in HL 1 is below its step of 4 and expects 0.
          const int32_t want = m < step ? 0 : (m / step) * step + step / 2;
          // The sign is compared only where a nonzero value is expected, as 0 carries none.
          // Counting gives one message per size instead of one per coefficient.
          wrong += std::abs(got[at]) != want || (want != 0 && (got[at] < 0) != (v < 0));
          ++checked;
        }
    EXPECT_EQ(wrong, 0u) << "of " << checked;
  }
}

// The error a decoded coefficient may have when its low planes are missing.
double MaxError(const std::vector<int32_t>& a, const std::vector<int32_t>& b) {
  double worst = 0;
  // Converted before subtracting, so a difference beyond the int32_t range cannot overflow. `b`
  // must be at least as long as `a`.
  for (size_t i = 0; i < a.size(); ++i) worst = std::max(worst, std::fabs(double(a[i]) - b[i]));
  return worst;
}

TEST(FastWaveletWalker, PacksTheComponentsOfAnEngineView) {
  // Three 16-bit signed planes of a 64 x 40 store; the view shows them in reverse order.
  const uint32_t w = 64, h = 40;
  std::vector<Panel> panels;
  for (uint32_t c = 0; c < 3; ++c) panels.push_back(Natural(w, h, 2, 40 + c, 3));
  void* planes[3] = {panels[0].memory.data(), panels[1].memory.data(), panels[2].memory.data()};
  PlanarImageStore store(3, -16, w * h, planes);
  const unsigned short order[3] = {2, 1, 0};
  // Channel 0 of the view is plane 2 of the store. The rectangle takes the height before the
  // width; swapped, it would describe 40 x 64 samples.
  ImageView view(ImageView(GRectangle(0, 0, int32_t(h), int32_t(w)), &store), 3, order);
  FastWaveletWalker walker;
  walker.SetMaximumSize(w, h);
  ASSERT_EQ(walker.Allocate(), 0u);
  std::vector<std::unique_ptr<DynamicDataBuffer>> streams;
  std::vector<DataBuffer*> buffers;
  for (int c = 0; c < 3; ++c) {
    streams.push_back(std::make_unique<DynamicDataBuffer>());
    buffers.push_back(streams.back().get());
  }
  ASSERT_EQ(walker.Pack(view, buffers.data()), 0u);
  std::vector<Panel> out = {Panel(w, h, 2), Panel(w, h, 2), Panel(w, h, 2)};
  void* outPlanes[3] = {out[0].memory.data(), out[1].memory.data(), out[2].memory.data()};
  PlanarImageStore outStore(3, -16, w * h, outPlanes);
  ImageView outView(GRectangle(0, 0, int32_t(h), int32_t(w)), &outStore);
  ASSERT_EQ(walker.Unpack(buffers.data(), outView), 0u);
  // The output view has no reordering, so out[0] receives what the input view showed first,
  // panels[2].
  for (uint32_t c = 0; c < 3; ++c) EXPECT_EQ(out[c].Load(), panels[2 - c].values) << c;
}

TEST(FastWaveletWalker, StreamsCutAnywhereDecodeCloserWithMoreBytes) {
  for (uint32_t size : {40u, 64u}) {
    FastWaveletWalker walker;
    walker.SetMaximumSize(size, size);
    ASSERT_EQ(walker.Allocate(), 0u);
    std::vector<Panel> in = {Natural(size, size, 2, 7, 20)};
    Coded coded = Encode(walker, in);
    std::vector<uint8_t> full(coded.streams[0]->mLength);
    coded.streams[0]->Rewind();
    uint32_t n = uint32_t(full.size());
    coded.streams[0]->Read(full.data(), n);
    // Larger than any difference of two int32_t values, so the first segment passes whatever its
    // error.
    double previous = 1e18;
    uint32_t end = 0;
    for (uint16_t k = 0; k < coded.segments[0]; ++k) {
      // Running sum: segments of 10 and 20 bytes give prefixes of 10 and 30, each ending on a
      // segment boundary.
      end += coded.sizes[0][k];
      StaticDataBuffer cut(full.data(), end, end);
      DataBuffer* streams[1] = {&cut};
      // A new panel each time, so nothing decoded from a longer or shorter prefix can hide an
      // error.
      std::vector<Panel> out = {Panel(size, size, 2)};
      const uint32_t r = Decode(walker, {streams[0]}, out);
      ASSERT_TRUE(r == 0) << r;
      const double error = MaxError(out[0].Load(), in[0].values);
      // Equality is allowed, since a segment may leave the worst coefficient as it was.
      EXPECT_LE(error, previous) << size << " segment " << k;
      previous = error;
    }
    EXPECT_EQ(previous, 0.0);
    // Steps of 3 also cut inside segments and begin with an empty stream. Only the result code is
    // checked: a short stream must decode without an error.
    for (uint32_t cut = 0; cut <= full.size(); cut += 3) {
      StaticDataBuffer part(full.data(), cut, cut);
      std::vector<Panel> out = {Panel(size, size, 2)};
      ASSERT_EQ(Decode(walker, {&part}, out), 0u) << cut;
    }
  }
}

TEST(FastWaveletWalker, DamagedStreamsNeverCrash) {
  std::mt19937 rng(3);
  for (uint32_t size : {40u, 64u}) {
    FastWaveletWalker walker;
    walker.SetMaximumSize(size, size);
    ASSERT_EQ(walker.Allocate(), 0u);
    std::vector<Panel> in = {Natural(size, size, 2, 9, 5)};
    Coded coded = Encode(walker, in);
    std::vector<uint8_t> full(coded.streams[0]->mLength);
    coded.streams[0]->Rewind();
    uint32_t n = uint32_t(full.size());
    coded.streams[0]->Read(full.data(), n);
    for (int round = 0; round < 300; ++round) {
      std::vector<uint8_t> damaged = full;
      // Changes 1 to 4 bytes, depending on the round. The XOR value is never 0, so each step
      // really alters the byte it picks.
      for (int flips = 0; flips < 1 + round % 4; ++flips) damaged[rng() % damaged.size()] ^= uint8_t(1 + rng() % 255);
      // Every tenth round replaces the whole stream with random bytes, preamble included.
      if (round % 10 == 0)
        for (auto& b : damaged) b = uint8_t(rng());
      StaticDataBuffer input(damaged.data(), uint32_t(damaged.size()), uint32_t(damaged.size()));
      std::vector<Panel> out = {Panel(size, size, 2)};
      // The result is ignored on purpose: damage may be reported or decode to other values, and
      // the test asks only that the call returns.
      Decode(walker, {&input}, out);
    }
  }
}

}  // namespace
