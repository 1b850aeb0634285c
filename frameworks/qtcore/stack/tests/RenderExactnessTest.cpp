// The stack's point operations and pixel transfers give exactly the pixels they gave when
// these hashes were taken: photo-like tiles (edges, gradients, noise, text, clipped ends)
// and float photos with values outside 0 .. 1 and special values, through the develop
// stage, the tone enhancer, vibrance and black and white, rendered at 8, 16 and 32 bits on
// one thread with large tiles and on several with small and large ones. A faster path
// that changes one sample anywhere fails here.
#include "RenderTestSupport.h"
#include "ZRPhotoContent.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using namespace rendertest;

// The odd sizes leave uneven remainders at both tile sizes the test uses: 701 is 512 + 189 and 7 x
// 96 + 29, 523 is 512 + 11 and 5 x 96 + 43. Loops that handle several pixels at once therefore
// also meet short last runs.
constexpr int32_t kWidth = 701, kHeight = 523;  // odd sizes: tails in every row and tile
// Where in the generated content the photo's top left pixel lies. Moving it changes the samples,
// and so the hashes in kGoldens.
constexpr int32_t kContentX = 1234, kContentY = 567;

// Expects the filter to accept the key, so a parameter it does not know is reported here by name
// and not only as a hash that differs. The created string belongs to this function, which releases
// it.
void set(ZRCoreFilter* filter, const char* name, float value) {
  CFStringRef k = CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8);
  EXPECT_TRUE(filter->setParamFloat(k, value)) << name;
  CFRelease(k);
}

// A photo of `depth` bits and `planes` planes (8, 16: the content; 32: the content
// stretched to -0.15 .. 1.15 with special values strewn through it).
Image makeContentPhoto(int32_t depth, int32_t planes) {
  Image photo;
  // One and two planes make a grey photo, three and four an RGB one; the even counts carry alpha
  // as their last plane.
  EXPECT_EQ(0, ZRImageCreateWithParams2({0, 0, kWidth, kHeight}, depth, planes,
                                        planes < 3 ? kZRColorSpaceGray : kZRColorSpaceRGB, planes == 2 || planes == 4,
                                        kZRImageDataSourceTiled, &photo.out()));
  // The order and the number of these values are part of the goldens, because a hash picks them by
  // index. Beside NaN and the infinities stand both zeros, the floats next to 1 on either side,
  // and 1e-40, which is too small for a normal float.
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(),
                            -0.0f,
                            0.0f,
                            1.0f,
                            std::nextafter(1.0f, 0.0f),
                            std::nextafter(1.0f, 2.0f),
                            1e-40f,
                            -1e-40f,
                            4095.5f / 4096.0f,
                            1.0f / 4096.0f,
                            -3.0f,
                            7.0f,
                            1e30f};
  std::vector<float> pixels(static_cast<size_t>(kWidth) * kHeight * planes);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      for (int32_t p = 0; p < planes; ++p) {
        // The sample depends on position and plane alone, so every run builds the same photo.
        const uint16_t sample = zrtest::photoSample16(kContentX + x, kContentY + y, p);
        const size_t at = (size_t(y) * kWidth + x) * planes + size_t(p);
        if (depth == 16) {
          pixels[at] = sample / 65535.0f;
        } else if (depth == 8) {
          // Keeps the upper byte, so the float is an exact 8-bit code: 0xABCD becomes 0xAB, which
          // is 171 / 255.
          pixels[at] = (sample >> 8) / 255.0f;
        } else {
          // Stretches 0 to -0.15 and 65535 to 1.15, so both ends lie outside the range an integer
          // photo can hold.
          pixels[at] = static_cast<float>(sample) / 65535.0f * 1.3f - 0.15f;
          // Drawn for each plane, so one channel of a pixel can be special while its neighbours
          // are ordinary. A multiple of 89 is a hit, and the quotient chooses the value: 1513 is
          // 17 x 89, and 17 % 15 gives entry 2, negative infinity.
          const uint32_t pick = zrtest::photocontent::hash3(x, y, p + 40);
          if (pick % 89 == 0) pixels[at] = specials[(pick / 89) % (sizeof specials / sizeof specials[0])];
        }
      }
    }
  }
  // The last field is the distance between rows counted in floats, not bytes: 701 x 3 = 2103 for
  // an RGB photo.
  zreffects::FloatView view{pixels.data(), {0, 0, kWidth, kHeight}, planes, int64_t{kWidth} * planes};
  EXPECT_EQ(0, zreffects::writePixels(photo, view));
  return photo;
}

// FNV-1a over the image's samples as stored; every NaN counts as one value (which NaN an
// operation hands on is the processor's choice, not the filters').
uint64_t samplesHash(__ZRImage* image) {
  // Reads the image row by row into a packed buffer, so the hash depends on the samples and not on
  // how tiles lay them out in memory. Rows start at bounds.y, which need not be zero.
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image), bytes = ZRImageGetDepth(image) / 8;
  std::vector<uint8_t> row(static_cast<size_t>(bounds.width) * planes * bytes);
  uint64_t hash = 1469598103934665603ULL;
  for (int32_t y = 0; y < bounds.height; ++y) {
    EXPECT_EQ(0, ZRImageRead2(image, {bounds.x, bounds.y + y, bounds.width, 1}, 0, planes - 1, row.data(),
                              static_cast<int32_t>(row.size()), 0));
    if (bytes == 4) {
      // Only 32-bit samples can be NaN. The other bit patterns stay as they are, so 0.0 and -0.0
      // still hash differently.
      for (size_t i = 0; i < row.size(); i += 4) {
        float v;
        std::memcpy(&v, &row[i], 4);
        if (std::isnan(v)) {
          const float canonical = std::numeric_limits<float>::quiet_NaN();
          std::memcpy(&row[i], &canonical, 4);
        }
      }
    }
    // The exclusive or comes before the multiplication, as FNV-1a requires, and the product wraps
    // modulo 2^64. The order of the bytes counts, so two swapped samples change the result.
    for (uint8_t b : row) hash = (hash ^ b) * 1099511628211ULL;
  }
  return hash;
}

// The stacks the hashes pin, each a chain of filters over the photo.
Ref<ZRCoreImage> makeStack(const std::string& name, ZRCoreImage* base) {
  Ref<ZRCoreImage> current;
  // The caller keeps its own reference to the photo; the one added here is what `current` gives
  // back later.
  base->AddRef();
  current.reset(base);
  // Puts a filter on top of the chain: its output becomes the input of the next call. `next` drops
  // its reference when the lambda ends, so `current` needs one of its own.
  const auto then = [&](Ref<ZRCoreFilter>& filter) {
    Ref<ZRCoreImage> next = apply(filter, current);
    current.reset(next.get());
    next.get()->AddRef();
  };
  // The names must match the strings in kGoldens letter for letter.
  if (name == "develop, tone enhancer, crop") {
    // The bench's stack.
    Ref<ZRCoreFilter> develop = makeFilter("ZRCoreFilterRAWDecodeStage2");
    set(develop, ZRPARAM_ToneEnhancerExposure, 0.4f);
    set(develop, ZRPARAM_ToneEnhancerContrast, 0.3f);
    set(develop, ZRPARAM_ColorEnhancerSaturation, 0.2f);
    then(develop);
    Ref<ZRCoreFilter> tone = makeFilter("ZRCoreFilterToneEnhancer");
    set(tone, ZRPARAM_ToneEnhancerShadows, 0.3f);
    set(tone, ZRPARAM_ToneEnhancerHilites, -0.3f);
    then(tone);
    Ref<ZRCoreFilter> crop = makeFilter("ZRCoreFilterCrop");
    // The rectangle is 611 x 473 from (37, 21), an origin that is a multiple of neither tile size,
    // so the tiles of the output do not line up with the same grid laid over the photo.
    CFStringRef k = CFStringCreateWithCString(nullptr, ZRPARAM_CropRect, kCFStringEncodingUTF8);
    crop->setParamZRRectF(k, {37, 21, kWidth - 90.0f, kHeight - 50.0f});
    CFRelease(k);
    then(crop);
  } else if (name == "develop: white balance, vignette, every curve control") {
    Ref<ZRCoreFilter> develop = makeFilter("ZRCoreFilterRAWDecodeStage2");
    set(develop, ZRPARAM_ColorEnhancerTemp, 0.6f);
    set(develop, ZRPARAM_ColorEnhancerTint, -0.4f);
    set(develop, ZRPARAM_RAWDecodeVignetteKey, -0.5f);
    set(develop, ZRPARAM_RAWDecodeVignetteMidPointKey, 0.3f);
    set(develop, ZRPARAM_ToneEnhancerExposure, -0.7f);
    set(develop, ZRPARAM_RAWDecodeDehaze, 0.4f);
    set(develop, ZRPARAM_ToneEnhancerBlacks, 0.5f);
    set(develop, ZRPARAM_ToneEnhancerWhites, -0.3f);
    set(develop, ZRPARAM_ToneEnhancerShadows, 0.6f);
    set(develop, ZRPARAM_ToneEnhancerHilites, -0.8f);
    set(develop, ZRPARAM_ToneEnhancerContrast, -0.2f);
    set(develop, ZRPARAM_ToneEnhancerBrightness, 0.35f);
    set(develop, ZRPARAM_ColorEnhancerSaturation, -0.3f);
    then(develop);
  } else if (name == "develop: negative dehaze; tone enhancer: levels, compression; vibrance") {
    Ref<ZRCoreFilter> develop = makeFilter("ZRCoreFilterRAWDecodeStage2");
    set(develop, ZRPARAM_RAWDecodeDehaze, -0.6f);
    set(develop, ZRPARAM_ToneEnhancerExposure, 1.2f);
    then(develop);
    Ref<ZRCoreFilter> tone = makeFilter("ZRCoreFilterToneEnhancer");
    set(tone, ZRPARAM_ToneEnhancerContrast, 0.8f);
    set(tone, ZRPARAM_ToneEnhancerBrightness, -0.5f);
    set(tone, ZRPARAM_ToneEnhancerBlacks, -0.4f);
    set(tone, ZRPARAM_ToneEnhancerWhites, 0.3f);
    set(tone, ZRPARAM_ToneEnhancerCompression, 0.5f);
    then(tone);
    Ref<ZRCoreFilter> vibrance = makeFilter("ZRCoreFilterVibrance");
    set(vibrance, ZRPARAM_VibranceAmount, 0.7f);
    then(vibrance);
  } else if (name == "develop with clarity") {
    // Clarity reads neighbouring pixels, so a tile needs input from beyond its own border.
    // Comparing tiles of 96 with tiles of 512 checks that this margin is wide enough.
    Ref<ZRCoreFilter> develop = makeFilter("ZRCoreFilterRAWDecodeStage2");
    set(develop, ZRPARAM_ToneEnhancerExposure, 0.2f);
    set(develop, ZRPARAM_ToneEnhancerShadows, 0.4f);
    set(develop, ZRPARAM_ToneEnhancerClarity, 0.6f);
    set(develop, ZRPARAM_ColorEnhancerSaturation, 0.5f);
    then(develop);
  } else if (name == "black and white") {
    Ref<ZRCoreFilter> mono = makeFilter("ZRCoreFilterBlackAndWhite");
    set(mono, ZRPARAM_BlackAndWhiteContrast, 0.4f);
    set(mono, ZRPARAM_BlackAndWhiteShadows, 0.3f);
    set(mono, ZRPARAM_BlackAndWhiteBrightness, -0.2f);
    set(mono, ZRPARAM_BlackAndWhiteWhites, 0.2f);
    then(mono);
  } else {
    // This failure does not end the test: the bare photo is returned, and its renders are still
    // hashed.
    ADD_FAILURE() << "no stack " << name;
  }
  return current;
}

// One pinned render. The photo's depth and planes choose the input, the render depth and
// transparency the format of the output. The hash covers stored bytes, so the same stack at 16 and
// at 32 bits needs two entries.
struct Golden {
  const char* stack;
  int32_t photoDepth, photoPlanes;
  int32_t renderDepth;
  bool transparency;
  uint64_t hash;
};

// Taken from the renders before their point operations and transfers were vectorised.
const Golden kGoldens[] = {
    {"develop, tone enhancer, crop", 16, 3, 16, false, 0x33f1e0559ba9e0bULL},
    {"develop, tone enhancer, crop", 16, 3, 32, false, 0xe6e4f6722059ded4ULL},
    {"develop, tone enhancer, crop", 16, 3, 16, true, 0x8bd3027e0bc35b39ULL},
    {"develop, tone enhancer, crop", 8, 3, 8, false, 0xb63e1bbe18a01d6cULL},
    {"develop, tone enhancer, crop", 8, 4, 8, true, 0x4c6e728571db7cfULL},
    {"develop, tone enhancer, crop", 16, 1, 16, false, 0x30cc0571e38cc61dULL},
    {"develop, tone enhancer, crop", 16, 4, 16, true, 0x79e3f7685bbd550ULL},
    {"develop, tone enhancer, crop", 32, 3, 32, false, 0x1fa557c87a448103ULL},
    {"develop, tone enhancer, crop", 32, 3, 16, false, 0x22186abcf2099a15ULL},
    {"develop: white balance, vignette, every curve control", 16, 3, 16, false, 0xcb38d8d676c960c6ULL},
    {"develop: white balance, vignette, every curve control", 32, 3, 32, false, 0xcf15bf653cbe6e44ULL},
    {"develop: negative dehaze; tone enhancer: levels, compression; vibrance", 16, 3, 16, false, 0xe248480365ffa2eeULL},
    {"develop: negative dehaze; tone enhancer: levels, compression; vibrance", 32, 3, 32, false, 0x8fd6b15772c6fabeULL},
    {"develop with clarity", 16, 3, 32, false, 0xdeec60e24b87aff6ULL},
    {"black and white", 16, 3, 16, false, 0x4995f2c9bf43c794ULL},
    {"black and white", 32, 3, 32, false, 0xbdb3f2a86c422254ULL},
};

// A failed render is recorded here but still returns, so the caller has to check the image before
// it hashes it.
Image renderStack(ZRCoreImage* stack, const Golden& golden, int32_t threads, int32_t tile) {
  ZRCoreContext context;
  context.setDepth(golden.renderDepth);
  context.setTransparency(golden.transparency);
  context.setThreadCount(threads);
  context.setTileSize(tile);
  Image out;
  EXPECT_EQ(0, context.render(stack, stack->extent(), out.out()));
  return out;
}

// The one-thread render is held against the golden, and the two others against that render. A
// changed operation thus shows as a golden mismatch, while a fault of tiling or threading shows in
// the other two checks.
TEST(RenderExactness, PointOperationsAndTransfersKeepEverySample) {
  struct Photo {
    int32_t depth, planes;
    Image image;
  };
  // Photos are built once for each pair of depth and planes: the sixteen goldens share six.
  std::vector<Photo> photos;
  for (const Golden& golden : kGoldens) {
    SCOPED_TRACE(std::string(golden.stack) + ", photo " + std::to_string(golden.photoDepth) + " bits " +
                 std::to_string(golden.photoPlanes) + " planes, render " + std::to_string(golden.renderDepth) +
                 (golden.transparency ? " bits RGBA" : " bits RGB"));
    auto photo = std::find_if(photos.begin(), photos.end(), [&](const Photo& p) {
      return p.depth == golden.photoDepth && p.planes == golden.photoPlanes;
    });
    if (photo == photos.end()) {
      photos.push_back({golden.photoDepth, golden.photoPlanes, makeContentPhoto(golden.photoDepth, golden.photoPlanes)});
      // push_back may move the elements, so the iterator is taken afresh instead of reusing the
      // one from the search.
      photo = photos.end() - 1;
    }
    Ref<ZRCoreImage> base = source(photo->image);
    Ref<ZRCoreImage> stack = makeStack(golden.stack, base);
    ASSERT_TRUE(stack.get());
    Image wide = renderStack(stack, golden, 1, 512);
    Image narrow = renderStack(stack, golden, 4, 96);
    Image shared = renderStack(stack, golden, 3, 512);  // tiles cut into pieces where the graph allows
    ASSERT_TRUE(wide.get() && narrow.get() && shared.get());
    const uint64_t hash = samplesHash(wide);
    // The hash found is printed in hexadecimal, in the form the table uses.
    EXPECT_EQ(golden.hash, hash) << std::hex << "0x" << hash;
    EXPECT_EQ(hash, samplesHash(narrow)) << "tiles of 96 on four threads";
    EXPECT_EQ(hash, samplesHash(shared)) << "tiles of 512 on three threads";
  }
}

}  // namespace
