// The host's composite of a document's layers, against a blend worked out pixel by pixel:
// documents of several depths and of sizes around the host's working band, with layers whose
// coverage differs from pixel to pixel, so that a pixel blended from another place, or a
// running composite carried over from the pixels before, shows.
#include "PSHostTestSupport.h"
#include "CPSPixelOps.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

using namespace pshosttest;

namespace {

double Get(const PSEmuContent& content, const PSEmuPlane& plane, size_t i) {
  switch (content.Depth()) {
    case 16: {
      uint16_t v;
      std::memcpy(&v, &plane.bytes[i * 2], 2);
      return v / 32768.0;
    }
    case 32: {
      float v;
      std::memcpy(&v, &plane.bytes[i * 4], 4);
      return v;
    }
    default:
      return plane.bytes[i] / 255.0;
  }
}

void Put(const PSEmuContent& content, PSEmuPlane& plane, size_t i, double fraction) {
  switch (content.Depth()) {
    case 16: {
      const uint16_t v = static_cast<uint16_t>(std::lround(fraction * 32768.0));
      std::memcpy(&plane.bytes[i * 2], &v, 2);
      break;
    }
    case 32: {
      const float v = static_cast<float>(fraction);
      std::memcpy(&plane.bytes[i * 4], &v, 4);
      break;
    }
    default:
      plane.bytes[i] = static_cast<uint8_t>(std::lround(fraction * 255.0));
      break;
  }
}

// A plane whose samples follow the pixel's place, so that no two nearby rows agree.
PSEmuPlane Pattern(const PSEmuContent& content, int seed) {
  PSEmuPlane plane = content.BlankPlane();
  for (int32_t y = 0; y < content.height; ++y)
    for (int32_t x = 0; x < content.width; ++x) {
      const int v = (x * (3 + seed) + y * (7 + 2 * seed) + seed * 5) % 23;
      Put(content, plane, static_cast<size_t>(y) * static_cast<size_t>(content.width) + static_cast<size_t>(x), v / 22.0);
    }
  return plane;
}

// A background, a layer with patterned transparency, a hidden white layer and, at the top, a
// half opaque layer with an enabled, patterned mask and transparency.
PSEmuContent Layered(int32_t mode, int32_t width, int32_t height) {
  PSEmuContent content = Content(width, height, mode, {u"Middle", u"Hidden", u"Top"});
  for (size_t l = 0; l < content.layers.size(); ++l) {
    PSEmuLayer& layer = content.layers[l];
    for (size_t c = 0; c < layer.colour.size(); ++c) layer.colour[c] = Pattern(content, static_cast<int>(l * 4 + c));
  }
  content.layers[1].transparency = Pattern(content, 11);
  PSEmuLayer& hidden = content.layers[2];
  for (PSEmuPlane& plane : hidden.colour) plane = content.FullPlane();
  hidden.visible = false;
  PSEmuLayer& top = content.layers[3];
  top.opacity = 128;
  top.transparency = Pattern(content, 13);
  top.hasMask = true;
  top.maskEnabled = true;
  top.mask = Pattern(content, 17);
  return content;
}

struct Case {
  int32_t mode;
  int32_t width;
  int32_t height;
};

TEST(CompositeTest, EveryPixelIsTheBlendOfTheVisibleLayersAtThatPixel) {
  const Case cases[] = {
      {3, 300, 250},   // 8-bit, more than one band and a part
      {11, 300, 250},  // 16-bit
      {16, 300, 250},  // 32-bit
      {11, 256, 256},  // exactly one band
      {11, 257, 256},  // one band and one row
      {11, 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + ", " + std::to_string(c.width) + " x " + std::to_string(c.height));
    const PSEmuContent content = Layered(c.mode, c.width, c.height);
    std::vector<PSEmuPlane> colour;
    PSEmuPlane transparency;
    PSEmulatorHost::Composite(content, colour, transparency);
    ASSERT_EQ(colour.size(), static_cast<size_t>(content.colourPlanes));
    ASSERT_EQ(transparency.bytes.size(), content.PlaneBytes());
    // One sample unit of the depth; a float sample keeps far more than any error looked for.
    const double unit = content.Depth() == 32 ? 1e-6 : 1.0 / content.MaxValue();
    const size_t count = static_cast<size_t>(c.width) * static_cast<size_t>(c.height);
    size_t wrong = 0;
    for (size_t i = 0; i < count && wrong < 5; ++i) {
      std::vector<double> out(colour.size(), 0.0);
      double alpha = 0.0;
      for (const PSEmuLayer& layer : content.layers) {
        if (!layer.visible) continue;
        double a = layer.opacity / 255.0 * (layer.transparency.bytes.empty() ? 1.0 : Get(content, layer.transparency, i));
        if (layer.hasMask && layer.maskEnabled) a *= Get(content, layer.mask, i);
        if (a <= 0.0) continue;
        const double outA = a + alpha * (1.0 - a);
        for (size_t p = 0; p < out.size(); ++p)
          out[p] = (Get(content, layer.colour[p], i) * a + out[p] * alpha * (1.0 - a)) / outA;
        alpha = outA;
      }
      for (size_t p = 0; p < out.size(); ++p) {
        const double got = Get(content, colour[p], i);
        if (std::fabs(got - std::clamp(out[p], 0.0, 1.0)) > unit) {
          ++wrong;
          ADD_FAILURE() << "pixel " << i << " plane " << p << ": " << got << ", the blend " << out[p];
        }
      }
      const double got = Get(content, transparency, i);
      if (std::fabs(got - std::clamp(alpha, 0.0, 1.0)) > unit) {
        ++wrong;
        ADD_FAILURE() << "pixel " << i << " transparency: " << got << ", the blend " << alpha;
      }
    }
  }
}

}  // namespace

// A fraction stored as an 8- or 16-bit sample is the nearest value, halves away from zero,
// clamped to the depth's range, as the C library rounds: on the halves themselves, next to
// them, where adding a half to the product would round up by itself, and outside 0 .. 1.
TEST(CompositeTest, SamplesRoundToTheNearestValueWithHalvesUp) {
  for (const int32_t depth : {8, 16}) {
    const double full = depth == 16 ? 32768.0 : 255.0;
    const PSEmuContent content = Content(1, 1, depth == 16 ? 11 : 3, {});
    const double largestBelowHalf = std::nextafter(0.5, 0.0);
    const std::vector<double> products = {0.0, largestBelowHalf, 0.5, std::nextafter(0.5, 1.0), 1.5,
                                          std::nextafter(1.5, 0.0), 2.5, 100.5, std::nextafter(100.5, 0.0),
                                          full - 0.5, std::nextafter(full - 0.5, 0.0), full - 1e-9, full};
    for (const double product : products) {
      const double fraction = product / full;
      PSEmuPlane plane = content.BlankPlane();
      CPSPixelOps::SetSample(plane, 0, depth, fraction);
      const auto expected = static_cast<uint32_t>(std::lround(std::clamp(fraction, 0.0, 1.0) * full));
      EXPECT_EQ(expected, static_cast<uint32_t>(std::lround(Get(content, plane, 0) * full)))
          << "depth " << depth << ", " << fraction << " of the full value";
    }
    for (const double outside : {-0.25, -1e-300, 1.0 + 1e-12, 7.0, std::nan("")}) {
      PSEmuPlane plane = content.BlankPlane();
      CPSPixelOps::SetSample(plane, 0, depth, outside);
      const double expected = outside > 1.0 ? 1.0 : 0.0;
      EXPECT_EQ(expected, Get(content, plane, 0)) << "depth " << depth << ", " << outside;
    }
  }
}
