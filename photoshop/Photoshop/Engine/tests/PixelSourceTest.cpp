// The pixel source's colour table and conversion, the wing strips, box blur and overlay,
// and gallery-wrap wings written by the filter into an enlarged document.
#include <PSEngine/VTErrors.h>
#include <PSEngine/VTFilter.h>
#include <PSEngine/VTPSFilterRecordDataSource.h>
#include <PSEngine/VTRecords.h>

#include <PSHostAPI/PSLiveObjects.h>

#include "EngineTestSupport.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using enginetest::BufferScope;
using enginetest::Content;
using enginetest::HostFixture;

namespace {

class PixelSourceTest : public HostFixture {};

TEST_F(PixelSourceTest, ColourTableAndDiagonalInterpolation) {
  Open(Content(8, 8, 3, [](int32_t, int32_t, int32_t) { return 0u; }));
  ASSERT_EQ(RunInFilter([](FilterRecord* record) {
              VTPSFilterRecordDataSource source;
              ASSERT_EQ(source.InitWithPSFilterRecord(8, 8, record), 0);
              ASSERT_EQ(source.CreateRGBColorLUT(), 0);
              const std::vector<uint8_t>& table = source.colorTable();
              ASSERT_EQ(table.size(), 64u * 64u * 64u * 3u);
              EXPECT_EQ(source.colorTableKind(), 0);
              auto entry = [&](int i0, int i1, int i2, int k) { return table[((static_cast<size_t>(i2) * 64 + i1) * 64 + i0) * 3 + k]; };
              // Far corner: both corners are the last entry.
              uint8_t in[3] = {255, 255, 255}, out[3] = {};
              source.ConvertRGBToRGB(true, in, out);
              EXPECT_EQ(out[0], entry(63, 63, 63, 0));
              EXPECT_EQ(out[2], entry(63, 63, 63, 2));
              // (5, 0, 0): R between (1, 0, 0) and (2, 1, 1) with t0 = 5 × 63 / 255 − 1; G and B
              // with their own fraction 0.
              const uint8_t red[3] = {5, 0, 0};
              source.ConvertRGBToRGB(true, red, out);
              const float t0 = 5 * (63.0f / 255.0f) - 1.0f;
              EXPECT_EQ(out[0], static_cast<uint8_t>(static_cast<double>(entry(2, 1, 1, 0) * t0 + entry(1, 0, 0, 0) * (1 - t0)) + 0.5));
              EXPECT_EQ(out[1], entry(1, 0, 0, 1));
              EXPECT_EQ(out[2], entry(1, 0, 0, 2));
              // A table of another kind converts nothing.
              uint8_t untouched[3] = {9, 9, 9};
              source.ConvertRGBToRGB(false, red, untouched);
              EXPECT_EQ(untouched[0], 9);
            }),
            0);
}

TEST_F(PixelSourceTest, GreyLevelsAndHighBytes) {
  Open(Content(4, 4, 10, [](int32_t, int32_t, int32_t) { return 0u; }));
  ASSERT_EQ(RunInFilter([](FilterRecord* record) {
              VTPSFilterRecordDataSource source;
              ASSERT_EQ(source.InitWithPSFilterRecord(4, 4, record), 0);
              ASSERT_EQ(source.CreateRGBColorLUT(), 0);
              ASSERT_EQ(source.colorTable().size(), 256u * 3u);
              const uint8_t grey = 128;
              uint8_t out[3] = {};
              source.ConvertGRAYToRGB(true, &grey, out);
              EXPECT_EQ(out[0], source.colorTable()[128 * 3]);  // the level's own entry
              // A 16-bit sample 0x7F80 is read by its high byte 0x7F.
              VTImageTile samples;
              samples.init(VTScene{1, 1, 0, 0, 1, 1}, 1, 2, false);
              ASSERT_EQ(samples.alloc(), 0);
              const uint16_t v = 0x7F80;
              std::memcpy(samples.bits(), &v, 2);
              VTImageTile rgba;
              rgba.init(VTScene{1, 1, 0, 0, 1, 1}, 4, 1, true);
              ASSERT_EQ(rgba.alloc(), 0);
              ASSERT_EQ(source.PerformColorConversion(samples, rgba), 0);
              const auto* p = static_cast<const uint8_t*>(rgba.bits());
              EXPECT_EQ(p[0], source.colorTable()[0x7F * 3]);
              EXPECT_EQ(p[3], 255);
            }),
            0);
}

TEST(WingsTest, StripDepthBySizeAndMethod) {
  struct Case {
    int32_t method, size, depth;
    bool soft;
  };
  const std::vector<Case> cases = {{0, 100, 100, false}, {1, 100, 100, true}, {2, 100, 25, false},
                                   {3, 100, 25, true},   {2, 2, 1, false},    {4, 100, 0, false}};
  for (const Case& c : cases) {
    int32_t depth = -1;
    bool soft = !c.soft;
    VTPSFilterRecordDataSource::WingStrip(c.method, c.size, &depth, &soft);
    EXPECT_EQ(depth, c.depth) << c.method << "/" << c.size;
    EXPECT_EQ(soft, c.soft) << c.method << "/" << c.size;
  }
}

TEST(WingsTest, SettingChangesDropTheWings) {
  VTPSFilterRecordDataSource source;
  source.setGFMagH(1.0f);
  source.SetGalleryWrapOverlayColorA(1.5f);
  EXPECT_FALSE(source.wingsValid());
  source.SetGalleryWrapOverlayColorA(-0.2f);
  EXPECT_EQ(source.overlay(3), 0.0f);
  source.SetGalleryWrapOverlayColorA(2.0f);
  EXPECT_EQ(source.overlay(3), 1.0f);
}

TEST(WingsTest, BoxBlurKeepsTransparencyAndFlatAreas) {
  BufferScope scope;
  VTImageTile tile;
  tile.init(VTScene{1, 1, 0, 0, 30, 3}, 2, 1, true);  // one colour component and transparency
  ASSERT_EQ(tile.alloc(), 0);
  auto* p = static_cast<uint8_t*>(tile.bits());
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 30; ++x) {
      p[(y * 30 + x) * 2] = x < 15 ? 0 : 110;
      p[(y * 30 + x) * 2 + 1] = static_cast<uint8_t>(x);
    }
  ASSERT_EQ(VTPSFilterRecordDataSource::BoxBlur(5, &tile), 0);
  EXPECT_EQ(p[0], 0);                 // flat far from the edge
  EXPECT_EQ(p[(1 * 30 + 29) * 2], 110);
  EXPECT_EQ(p[(1 * 30 + 14) * 2], 50);  // 5 of 11 samples are 110: nearest(550 / 11)
  EXPECT_EQ(p[(2 * 30 + 7) * 2 + 1], 7);  // transparency untouched
  VTImageTile one;
  one.init(VTScene{1, 1, 0, 0, 1, 1}, 1, 1, false);
  ASSERT_EQ(one.alloc(), 0);
  *static_cast<uint8_t*>(one.bits()) = 77;
  ASSERT_EQ(VTPSFilterRecordDataSource::BoxBlur(5, &one), 0);
  EXPECT_EQ(*static_cast<uint8_t*>(one.bits()), 77);
  VTImageTile odd;
  odd.init(VTScene{1, 1, 0, 0, 1, 1}, 1, 3, false);
  ASSERT_EQ(odd.alloc(), 0);
  EXPECT_EQ(VTPSFilterRecordDataSource::BoxBlur(5, &odd), kVTErrBadParam);
}

TEST(WingsTest, PreviewOverlayBlendsWithTheColour) {
  BufferScope scope;
  VTPSFilterRecordDataSource source;
  VTImageTile tile;
  tile.init(VTScene{1, 1, 0, 0, 1, 1}, 4, 1, true);
  ASSERT_EQ(tile.alloc(), 0);
  uint8_t* p = static_cast<uint8_t*>(tile.bits());
  p[0] = p[1] = p[2] = 0;
  p[3] = 255;
  ASSERT_EQ(source.CompositeWithColor(&tile, 1.0f, 0.0f, 0.0f, 0.5f, 255, 3, false), 0);
  EXPECT_EQ((std::vector<uint8_t>(p, p + 4)), (std::vector<uint8_t>{128, 0, 0, 255}));
}

// Reflect with s = 10 on a 40 × 30 grey image placed at (10, 10) of a 60 × 50 document.
TEST_F(PixelSourceTest, ReflectedWingsFrameTheImage) {
  PSEmuContent content = Content(60, 50, 1, [](int32_t, int32_t x, int32_t y) -> uint32_t {
    if (x < 10 || y < 10 || x >= 50 || y >= 40) return 0;
    return static_cast<uint32_t>((x - 10) * 5 + (y - 10));
  });
  Open(content);
  ASSERT_EQ(PSEmulatorHost::RegisterFilter(kVTEngineFilterEventID, &VTFilterEntry, "Engine Filter"), 0);
  VTWriteGalleryWrapData record{VTScene{1, 1, 0, 0, 40, 30}, 40, 30, 10, 0, 0, 0, 0, 0};
  PSLiveObjectToken token(&record, kVTKeyWriteWings);
  uint32_t event = 0;
  ASSERT_EQ(PSEmulatorHost::EventFromText(std::string("$") + kVTEngineFilterEventID, &event), 0);
  std::string result, error;
  const std::string json = R"([["Cmd ", {"enum": ["TCmd", "Wgwd"]}], ["gwwd", {"int64": ")" +
                           std::to_string(token.token()) + R"("}]])";
  ASSERT_EQ(PSEmulatorHost::PlayJson(event, json, plugInDialogSilent, result, error), 0) << error;
  EXPECT_NE(result.find("Rslt"), std::string::npos) << result;
  const std::vector<uint8_t>& plane = PSEmulatorHost::CurrentDocument()->content.layers[0].colour[0].bytes;
  auto doc = [&](int x, int y) { return plane[static_cast<size_t>(y * 60 + x)]; };
  auto image = [](int x, int y) { return static_cast<uint8_t>(x * 5 + y); };
  // Left wing: document columns 0..9, rows 10..39; column 9 mirrors image column 0.
  EXPECT_EQ(doc(9, 12), image(0, 2));
  EXPECT_EQ(doc(0, 12), image(9, 2));
  // Top wing mirrors rows; the right wing mirrors columns from the right edge.
  EXPECT_EQ(doc(15, 9), image(5, 0));
  EXPECT_EQ(doc(15, 0), image(5, 9));
  EXPECT_EQ(doc(50, 20), image(39, 10));
  // Corners mirror both ways.
  EXPECT_EQ(doc(0, 0), image(9, 9));
  EXPECT_EQ(doc(59, 49), image(30, 20));
  // The image itself is untouched.
  EXPECT_EQ(doc(10, 10), image(0, 0));
  EXPECT_EQ(doc(49, 39), image(39, 29));
}

}  // namespace

namespace {

TEST_F(PixelSourceTest, CompositeScenesAndPreviewBlocks) {
  Open(Content(16, 16, 1, [](int32_t, int32_t x, int32_t y) { return static_cast<uint32_t>(x * 10 + y); }));
  ASSERT_EQ(RunInFilter([](FilterRecord* record) {
              VTPSFilterRecordDataSource source;
              ASSERT_EQ(source.InitWithPSFilterRecord(16, 16, record), 0);
              // A tile hanging over the image's corner: its inside is the image, the rest 0.
              VTImageTile tile;
              tile.init(VTScene{1, 1, 12, 12, 8, 8}, 1, 1, false);
              ASSERT_EQ(tile.alloc(), 0);
              ASSERT_EQ(source.extract(tile), 0);
              const auto* p = static_cast<const uint8_t*>(tile.bits());
              EXPECT_EQ(p[0], 12 * 10 + 12);
              EXPECT_EQ(p[3 * 8 + 3], 15 * 10 + 15);
              EXPECT_EQ(p[4], 0);
              EXPECT_EQ(p[4 * 8], 0);
              EXPECT_FALSE(source.passOpen());

              // Preview blocks come through the colour table (made when first needed) as RGBA.
              EXPECT_TRUE(source.colorTable().empty());
              std::vector<uint8_t> block(8 * 8 * 4, 1);
              ASSERT_EQ(VTPSFilterRecordDataSource::GetImageBlockCallback(&source, 1, 0, 8, 0, block.data()), 0);
              const uint8_t level = 3 * 10 + 8;  // block row 1 starts at y = 8; pixel (3, 0)
              EXPECT_EQ(block[3 * 4 + 0], source.colorTable()[level * 3]);
              EXPECT_EQ(block[3 * 4 + 3], 255);
              EXPECT_EQ(VTPSFilterRecordDataSource::GetImageBlockCallback(nullptr, 0, 0, 8, 0, block.data()), kVTErrBadState);
              int level0 = -1, level19 = -1;
              VTPSFilterRecordDataSource::GetMinMipLevelCallback(nullptr, &level0);
              VTPSFilterRecordDataSource::GetMaxMipLevelCallback(nullptr, &level19);
              EXPECT_EQ(level0, 0);
              EXPECT_EQ(level19, 19);
            }),
            0);
}

}  // namespace

namespace {

TEST_F(PixelSourceTest, PreviewBlocksOfAWrappedImage) {
  // A 16 × 16 grey image with a wrap of 4 (reflect): block (0, 0) of 8 shows the top-left
  // corner wing, then the image from (4, 4).
  Open(Content(16, 16, 1, [](int32_t, int32_t x, int32_t y) { return static_cast<uint32_t>(x * 10 + y); }));
  ASSERT_EQ(RunInFilter([](FilterRecord* record) {
              VTPSFilterRecordDataSource source;
              ASSERT_EQ(source.InitWithPSFilterRecord(16, 16, record), 0);
              ASSERT_EQ(source.CreateRGBColorLUT(), 0);
              source.setGalleryWrapSize(4);
              source.setGalleryWrapMethod(0);
              source.enableGalleryWrap(true);
              std::vector<uint8_t> block(8 * 8 * 4, 1);
              ASSERT_EQ(source.GetImageBlock(0, 0, 8, 0, block.data()), 0);
              EXPECT_TRUE(source.wingsValid(0));
              auto grey = [&](int x, int y) { return block[static_cast<size_t>((y * 8 + x) * 4)]; };
              auto table = [&](int level) { return source.colorTable()[static_cast<size_t>(level) * 3]; };
              EXPECT_EQ(grey(4, 4), table(0));            // image pixel (0, 0)
              EXPECT_EQ(grey(7, 5), table(3 * 10 + 1));   // image pixel (3, 1)
              EXPECT_EQ(grey(3, 3), table(0));            // the corner wing mirrors (0, 0) next to it
              EXPECT_EQ(grey(0, 0), table(3 * 10 + 3));   // and (3, 3) at its far corner
              EXPECT_EQ(grey(2, 6), table(1 * 10 + 2));   // the left wing mirrors columns
              // A setting change drops the built wings.
              source.setGalleryWrapSize(5);
              EXPECT_FALSE(source.wingsValid(0));
            }),
            0);
}

}  // namespace

namespace {

// Wings of a 16-bit grey image keep the host's 0..32768 samples; a full overlay paints the
// converted colour.
TEST_F(PixelSourceTest, SixteenBitWingsAndOverlayStayInTheHostsRange) {
  Open(Content(24, 20, 10, [](int32_t, int32_t x, int32_t y) -> uint32_t {
    if (x < 4 || y < 4 || x >= 20 || y >= 16) return 0;
    return static_cast<uint32_t>(((x - 4) * 16 + (y - 4)) * 120);
  }));
  ASSERT_EQ(PSEmulatorHost::RegisterFilter(kVTEngineFilterEventID, &VTFilterEntry, "Engine Filter"), 0);
  uint32_t event = 0;
  ASSERT_EQ(PSEmulatorHost::EventFromText(std::string("$") + kVTEngineFilterEventID, &event), 0);
  auto play = [&](VTWriteGalleryWrapData& record) {
    PSLiveObjectToken token(&record, kVTKeyWriteWings);
    std::string result, error;
    const std::string json = R"([["Cmd ", {"enum": ["TCmd", "Wgwd"]}], ["gwwd", {"int64": ")" + std::to_string(token.token()) + R"("}]])";
    EXPECT_EQ(PSEmulatorHost::PlayJson(event, json, plugInDialogSilent, result, error), 0) << error;
  };
  VTWriteGalleryWrapData plain{VTScene{1, 1, 0, 0, 16, 12}, 16, 12, 4, 0, 0, 0, 0, 0};
  play(plain);
  auto sample = [&](int x, int y) {
    uint16_t v;
    std::memcpy(&v, PSEmulatorHost::CurrentDocument()->content.layers[0].colour[0].bytes.data() + (y * 24 + x) * 2, 2);
    return v;
  };
  EXPECT_EQ(sample(3, 6), (0 * 16 + 2) * 120);  // left wing column 3 mirrors image column 0
  EXPECT_EQ(sample(0, 6), (3 * 16 + 2) * 120);
  EXPECT_EQ(sample(23, 19), (12 * 16 + 8) * 120);  // bottom-right corner mirrors (12, 8)
  VTWriteGalleryWrapData white{VTScene{1, 1, 0, 0, 16, 12}, 16, 12, 4, 0, 1, 1, 1, 1};
  play(white);
  EXPECT_GE(sample(0, 0), 32000);  // white, in the host's range
  EXPECT_LE(sample(0, 0), 32768);
  EXPECT_EQ(sample(10, 10), ((10 - 4) * 16 + 6) * 120);  // the image is left alone
}

}  // namespace

namespace {

TEST_F(PixelSourceTest, OnePassAtATime) {
  Open(Content(8, 8, 1, [](int32_t, int32_t, int32_t) { return 9u; }));
  ASSERT_EQ(RunInFilter([](FilterRecord* record) {
              VTPSFilterRecordDataSource source;
              ASSERT_EQ(source.InitWithPSFilterRecord(8, 8, record), 0);
              EXPECT_EQ(source.endLayerScale(), 0);  // no pass: nothing to end
              EXPECT_EQ(source.endAlphaScale(), kVTErrBadParam);
              EXPECT_EQ(source.endGFScale(), kVTErrBadParam);
              STScaleControlStruct control = {};
              STGetScaleControlStruct(&control);
              const VTScene from{1, 1, 0, 0, 8, 8}, to{2, 2, 0, 0, 8, 8};
              VRect in{}, out{};
              ASSERT_EQ(source.beginAlphaScale(control, from, to, &in, &out, true, true), 0);
              EXPECT_TRUE(source.passOpen());
              EXPECT_FALSE(VTUtils::isRectEmpty(in));
              EXPECT_EQ(source.beginLayerScale(control, from, to, &in, &out, true, true), kVTErrBadParam);
              EXPECT_TRUE(source.passOpen());  // the first pass stays open
              VTImageTile output, input;
              int percent = 0;
              bool done = false;
              // A step without a scratch file fails and leaves the pass for the destructor.
              output.init(VTScene{1, 1, 0, 0, 4, 4}, 1, 1, false);
              ASSERT_EQ(output.alloc(), 0);
              input.init(VTScene{1, 1, 0, 0, 4, 4}, 1, 1, false);
              ASSERT_EQ(input.alloc(), 0);
              EXPECT_EQ(source.alphaScale(nullptr, output, input, &in, &out, &percent, &done), kVTErrBadParam);
              EXPECT_TRUE(source.passOpen());
            }),
            0);
}

}  // namespace
