// Files this program writes, read by an independent reader (python3-psd-tools): it must see
// the same layers, names, bounds, blend modes, opacity, visibility, masks and pixels.
#include "ZRTestPaths.h"
#include "FormatsTestSupport.h"

#include <ZRDocument/ZRMask.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

using namespace fmttest;

// Saves one three-layer document per format and depth, describes the same layers as JSON, and lets
// a Python script compare the two. The JSON is built from the in-memory layers, not from the saved
// file, so a fault in the writer cannot hide in the expectations. The image file and the JSON must
// both be complete before the script starts, and its exit status of 0 is the pass.
bool HavePsdTools() { return RunProgram({"/usr/bin/python3", "-c", "import psd_tools"}) == 0; }

// Escapes just the quote and the backslash: UTF-8 bytes, as in "Tôp ☀ layer", may stand in JSON as
// they are. The text must hold no control characters, which JSON wants escaped.
std::string Quoted(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out + "\"";
}

// The expectations of one layer, in psd-tools' terms (bounds as left, top, right, bottom;
// 8-bit samples, 16-bit ones by their high byte).
std::string LayerJson(__ZRLayer* layer, const char* blend) {
  // Bounds may start off the canvas: {-4, 5, 20, 20} is written as [-4,5,16,25].
  const ZRRect b = ZRLayerGetBounds(layer);
  __ZRImage* image = ZRLayerGetImage(layer);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const int32_t sample = ZRImageGetDepth(image) / 8;
  const std::vector<uint8_t> bytes = Pixels(image);
  std::ostringstream out;
  out << "{\"name\":" << Quoted(Utf8(ZRLayerGetName(layer))) << ",\"bbox\":[" << b.x << "," << b.y << ","
      << b.x + b.width << "," << b.y + b.height << "],\"opacity\":" << ZRLayerGetOpacity(layer)
      << ",\"visible\":" << (ZRLayerGetVisible(layer) > 0 ? "true" : "false") << ",\"blend\":" << Quoted(blend);
  if (__ZRMask* mask = ZRLayerGetLayerMask(layer)) {
    const ZRRect m = ZRMaskGetBounds(mask);
    out << ",\"mask\":[" << m.x << "," << m.y << "," << m.x + m.width << "," << m.y + m.height << "]";
  }
  out << ",\"pixels\":[";
  // Samples are interleaved, so one pixel takes planes * sample bytes: 8 for four planes of 16
  // bits.
  for (size_t i = 0; i < bytes.size() / (planes * sample); ++i) {
    out << (i ? ",[" : "[");
    for (int32_t p = 0; p < planes; ++p) {
      const uint8_t* at = bytes.data() + (i * planes + p) * sample;
      // Held as uint32_t because a stream prints a uint8_t as a character, not a number.
      uint32_t value = *at;
      if (sample == 2) {
        uint16_t wide;
        std::memcpy(&wide, at, 2);
        value = wide >> 8;
      }
      out << (p ? "," : "") << value;
    }
    out << "]";
  }
  out << "]}";
  return out.str();
}

struct Interop {
  ZRImageFormatType type;
  int32_t depth;
  const char* extension;
};

class PsdToolsReads : public ::testing::TestWithParam<Interop> {};

TEST_P(PsdToolsReads, WhatTheWriterWrote) {
  // The skip also returns from the test, so nothing is written without the package.
  if (!HavePsdTools()) GTEST_SKIP() << "python3-psd-tools is not installed";
  const Interop g = GetParam();
  Doc doc(MakeDoc(kZRColorSpaceRGB, g.depth, 29, 17));
  __ZRLayer* top = AddPatternLayer(doc, "Tôp ☀ layer", ZRRect{3, 2, 13, 9}, 3);
  __ZRLayer* middle = AddPatternLayer(doc, "Middle", ZRRect{-4, 5, 20, 20}, 2);
  __ZRLayer* bottom = AddPatternLayer(doc, "Bottom", ZRRect{0, 0, 29, 17}, 1);
  ZRLayerSetBlend(top, static_cast<ZRBlendMode>(ZRFourCharCode("scrn")));
  ZRLayerSetOpacity(top, 77);
  ZRLayerSetBlend(middle, static_cast<ZRBlendMode>(ZRFourCharCode("mul ")));
  ZRLayerSetVisible(middle, 0);
  __ZRMask* mask = ZRMaskCreate(ZRRect{5, 3, 6, 4}, g.depth);
  ZRMaskSetMaskType(mask, 1);
  Image maskImage(MakePatternImage(6, 4, g.depth, 1, kZRColorSpaceGray, 0, 8));
  ZRMaskSetImage(mask, maskImage);
  ZRLayerAddMask(top, mask);
  // The layer keeps the mask alive from here; LayerJson reads it back through the layer.
  ZRMaskRelease(mask);

  const std::string folder = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  // Depth and extension together keep the three cases from overwriting each other's files.
  const std::string file = folder + "/interop-" + std::to_string(g.depth) + "." + g.extension;
  const std::string expected = file + ".json";
  Owned<CFURLRef> url(CFURLCreateFromFileSystemRepresentation(
      nullptr, reinterpret_cast<const UInt8*>(file.c_str()), static_cast<CFIndex>(file.size()), false));
  Options options(ZRImageFormatOptionsCreate());
  ASSERT_EQ(0, ZRImageFormatSaveDoc(url, g.type, options, doc, nullptr));

  std::ofstream json(expected);
  // Layers are listed bottom first, the order psd-tools iterates in, though they were added top
  // first.
  json << "{\"width\":29,\"height\":17,\"depth\":" << g.depth << ",\"layers\":[" << LayerJson(bottom, "norm") << ","
       << LayerJson(middle, "mul ") << "," << LayerJson(top, "scrn") << "]}";
  // Flushes the JSON to disk before the other process opens it.
  json.close();
  EXPECT_EQ(0, RunProgram({"/usr/bin/python3", std::string(zrTestPath("ZR_FORMATS_TEST_DATA")) + "/../psdtools_check.py", file, expected}));
}

INSTANTIATE_TEST_SUITE_P(PSDAndPSB, PsdToolsReads,
                         ::testing::Values(Interop{kZRImageFormatPSD, 8, "psd"}, Interop{kZRImageFormatPSD, 16, "psd"},
                                           Interop{kZRImageFormatPSB, 8, "psb"}));

}  // namespace
