// Fills, copies, sample rewrites, depth conversions, rotations and mask images, on memory
// and tiled images (tiled ones also under a budget of a tile or two, so that their tiles
// go to the cache files and come back while the operation runs).
#include "CImageConvertCopy.h"
#include "CImageConvertCreate.h"
#include "CImageConvertDepth.h"
#include "CImageConvertMask.h"
#include "CImageConvertRotate.h"
#include "CImageConvertSamples.h"
#include "CImageFill.h"
#include "CImageFillCheckerboard.h"
#include "ImageTestSupport.h"
#include "ZRErrors.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <vector>

namespace {

using imagetest::ImagePtr;
using imagetest::ImageStoreTest;
using imagetest::Make;
using imagetest::ReadAll;
using imagetest::WriteAll;

// The loops over this table hold both kinds of storage to the same expected samples, so a result
// that depends on how pixels are stored fails here.
constexpr ZRImageDataSourceType kKinds[] = {kZRImageDataSourceMemory, kZRImageDataSourceTiled};

// Pixel (x, y) of the image, all planes.
template <typename T>
std::vector<T> PixelAt(const std::vector<T>& pixels, int32_t width, int32_t planes, int32_t x, int32_t y) {
  // Samples are interleaved and rows follow one another without padding. The cast comes first so
  // that the product is not worked out in 32 bits. Pixel (2, 1) of an image 3 wide with 5 planes
  // starts at (1 * 3 + 2) * 5 = 25. The width must be that of the image the samples were read
  // from.
  const size_t at = (static_cast<size_t>(y) * width + x) * planes;
  return std::vector<T>(pixels.begin() + at, pixels.begin() + at + planes);
}

class FillConvertTest : public ImageStoreTest {};

// ---- Fills ----------------------------------------------------------------------------------

TEST_F(FillConvertTest, FillColorScalesToTheDepthAndTouchesOnlyItsPlanes) {
  for (ZRImageDataSourceType kind : kKinds) {
    const float half = 0.5f;
    ImagePtr gray8 = Make(kind, ZRRect{3, 4, 5, 6}, 8, 1);
    ASSERT_EQ(CImageFill::FillColor(gray8.get(), &half, 0, -1), 0);
    // Rounded to nearest, not cut: 0.5 * 255 = 127.5 gives 128, and at 16 bits below 0.5 * 65535 =
    // 32767.5 gives 32768. The 30 is 5 * 6 pixels of one plane.
    EXPECT_EQ(ReadAll<uint8_t>(gray8.get()), std::vector<uint8_t>(30, 128));
    ImagePtr gray16 = Make(kind, ZRRect{0, 0, 5, 6}, 16, 1);
    ASSERT_EQ(CImageFill::FillColor(gray16.get(), &half, 0, -1), 0);
    EXPECT_EQ(ReadAll<uint16_t>(gray16.get()), std::vector<uint16_t>(30, 32768));
    ImagePtr gray32 = Make(kind, ZRRect{0, 0, 5, 6}, 32, 1);
    ASSERT_EQ(CImageFill::FillColor(gray32.get(), &half, 0, -1), 0);
    EXPECT_EQ(ReadAll<float>(gray32.get()), std::vector<float>(30, 0.5f));

    // Planes 1..2 of an RGBA image, values out of range held at 0 and 1.
    ImagePtr rgba = Make(kind, ZRRect{0, 0, 700, 3}, 8, 4);
    WriteAll(rgba.get(), std::vector<uint8_t>(700 * 3 * 4, 9));
    // The values count from the first plane filled, not from plane 0: values[0] goes to plane 1
    // and values[1] to plane 2.
    const float values[2] = {-0.5f, 7.0f};
    ASSERT_EQ(CImageFill::FillColor(rgba.get(), values, 1, 2), 0);
    const std::vector<uint8_t> out = ReadAll<uint8_t>(rgba.get());
    // The last pixel of the last row, so a fill that stops short shows. -0.5 is held at 0 and 7.0
    // at 255, while planes 0 and 3 keep the 9 written before.
    EXPECT_EQ(PixelAt(out, 700, 4, 699, 2), (std::vector<uint8_t>{9, 0, 255, 9}));

    // Plane 3 exists but plane 4 does not, as four planes are numbered 0 to 3. A range that is
    // partly outside is refused, not shortened.
    EXPECT_EQ(CImageFill::FillColor(rgba.get(), values, 3, 4), kZRBadArgumentErr);
    EXPECT_EQ(CImageFill::FillColor(rgba.get(), nullptr, 0, 0), kZRBadArgumentErr);
  }
}

TEST_F(FillConvertTest, FillTransparentClearsOnlyTheAlphaOfRGBA) {
  // Nothing is written to the images of this test first: the full-scale samples expected below
  // rest on a fresh image starting out at full scale.
  ImagePtr rgba = Make(kZRImageDataSourceTiled, ZRRect{0, 0, 4, 4}, 8, 4, kZRColorSpaceRGB, 1);
  ASSERT_EQ(CImageFill::FillTransparent(rgba.get()), 0);
  EXPECT_EQ(PixelAt(ReadAll<uint8_t>(rgba.get()), 4, 4, 3, 3), (std::vector<uint8_t>{255, 255, 255, 0}));
  // Has transparency but only two planes: the call succeeds and changes nothing, its alpha
  // included (4 * 4 * 2 = 32 samples).
  ImagePtr grayAlpha = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 4, 4}, 8, 2, kZRColorSpaceGray, 1);
  ASSERT_EQ(CImageFill::FillTransparent(grayAlpha.get()), 0);
  EXPECT_EQ(ReadAll<uint8_t>(grayAlpha.get()), std::vector<uint8_t>(32, 255));
  // Four planes alone do not make RGBA. The fourth plane here is an ink, and clearing it by plane
  // count would change the picture.
  ImagePtr cmyk16 = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 2, 2}, 16, 4, kZRColorSpaceCMYK);
  ASSERT_EQ(CImageFill::FillTransparent(cmyk16.get()), 0);
  EXPECT_EQ(ReadAll<uint16_t>(cmyk16.get()), std::vector<uint16_t>(16, 65535));
}

TEST_F(FillConvertTest, CheckerboardStartsWhiteAtTheTopLeft) {
  for (ZRImageDataSourceType kind : kKinds) {
    ImagePtr rgba = Make(kind, ZRRect{0, 0, 16, 16}, 8, 4);
    // A cell is white when x / 8 + y / 8 is even: (8, 0) gives 1 + 0, the given colour; (15, 15)
    // gives 1 + 1, white again. The checks at 7 and 8 sit on both sides of the cell edge, and
    // alpha is opaque in both colours.
    ASSERT_EQ(CImageFillCheckerboard::FillCheckerboard(rgba.get(), 8, 0.0f, 0.0f, 0.0f), 0);
    const std::vector<uint8_t> out = ReadAll<uint8_t>(rgba.get());
    const std::vector<uint8_t> white{255, 255, 255, 255}, black{0, 0, 0, 255};
    EXPECT_EQ(PixelAt(out, 16, 4, 0, 0), white);
    EXPECT_EQ(PixelAt(out, 16, 4, 7, 7), white);
    EXPECT_EQ(PixelAt(out, 16, 4, 8, 0), black);
    EXPECT_EQ(PixelAt(out, 16, 4, 0, 8), black);
    EXPECT_EQ(PixelAt(out, 16, 4, 8, 8), white);
    EXPECT_EQ(PixelAt(out, 16, 4, 15, 15), white);
  }
  // Other depths, fewer and more planes.
  ImagePtr rgb16 = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 4, 2}, 16, 3);
  ASSERT_EQ(CImageFillCheckerboard::FillCheckerboard(rgb16.get(), 2, 0.5f, 0.25f, 1.0f), 0);
  // Column 2 is the first of the coloured cell when cells are 2 wide. 0.25 * 65535 = 16383.75
  // rounds to 16384.
  EXPECT_EQ(PixelAt(ReadAll<uint16_t>(rgb16.get()), 4, 3, 2, 0), (std::vector<uint16_t>{32768, 16384, 65535}));
  ImagePtr five = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 2, 1}, 32, 5);
  ASSERT_EQ(CImageFillCheckerboard::FillCheckerboard(five.get(), 1, 0.5f, 0.25f, 0.0f), 0);
  // The colour has three parts, so planes 3 and 4 get full scale, 1.0, even in a coloured cell.
  EXPECT_EQ(PixelAt(ReadAll<float>(five.get()), 2, 5, 1, 0), (std::vector<float>{0.5f, 0.25f, 0.0f, 1.0f, 1.0f}));
  // A cell size of 0 is an error, not an image of one colour.
  EXPECT_EQ(CImageFillCheckerboard::FillCheckerboard(five.get(), 0, 0, 0, 0), kZRBadArgumentErr);
}

// ---- Sample rewrites ----------------------------------------------------------------------------

TEST_F(FillConvertTest, PremultipliedAlphaLaysPixelsOverWhite) {
  for (ZRImageDataSourceType kind : kKinds) {
    ImagePtr rgba = Make(kind, ZRRect{0, 0, 1, 1}, 8, 4, kZRColorSpaceRGB, 1);
    // Each colour becomes c * a + white * (1 - a), with a = 128 / 255: 100 gives 50.2 + 127 = 177,
    // 0 gives 127 and 200 gives 100.4 + 127 = 227. The result is opaque, so alpha ends at 255.
    WriteAll(rgba.get(), std::vector<uint8_t>{100, 0, 200, 128});
    ASSERT_EQ(CImageConvertSamples::ConvertToPremultipliedAlpha(rgba.get()), 0);
    EXPECT_EQ(ReadAll<uint8_t>(rgba.get()), (std::vector<uint8_t>{177, 127, 227, 255}));
  }
  ImagePtr rgba16 = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 2, 1}, 16, 4, kZRColorSpaceRGB, 1);
  // The two ends of alpha must be exact: at 0 the pixel turns pure white whatever its colours, at
  // 65535 the colours come through unchanged.
  WriteAll(rgba16.get(), std::vector<uint16_t>{0, 65535, 1000, 0, 1000, 2000, 3000, 65535});
  ASSERT_EQ(CImageConvertSamples::ConvertToPremultipliedAlpha(rgba16.get()), 0);
  EXPECT_EQ(ReadAll<uint16_t>(rgba16.get()),
            (std::vector<uint16_t>{65535, 65535, 65535, 65535, 1000, 2000, 3000, 65535}));
  ImagePtr float32 = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 1, 1}, 32, 2, kZRColorSpaceGray, 1);
  // Gray with alpha: 0.5 * 0.5 + 1.0 * 0.5 = 0.75. These values are exact in binary, so comparing
  // floats for equality is sound here.
  WriteAll(float32.get(), std::vector<float>{0.5f, 0.5f});
  ASSERT_EQ(CImageConvertSamples::ConvertToPremultipliedAlpha(float32.get()), 0);
  EXPECT_EQ(ReadAll<float>(float32.get()), (std::vector<float>{0.75f, 1.0f}));
  // No transparency: nothing changes.
  ImagePtr opaque = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 1, 1}, 8, 4);
  // The same samples as in the first case. What differs is the image's transparency, which Make is
  // not given here: that decides, not the fourth plane, so the 128 stays.
  WriteAll(opaque.get(), std::vector<uint8_t>{100, 0, 200, 128});
  ASSERT_EQ(CImageConvertSamples::ConvertToPremultipliedAlpha(opaque.get()), 0);
  EXPECT_EQ(ReadAll<uint8_t>(opaque.get()), (std::vector<uint8_t>{100, 0, 200, 128}));
}

// The flattening the resize module's composite takes: ZRImageConvertToPremultipliedAlpha's
// colours without the alpha, into another image, the source untouched. Images big enough to
// be shared out over the helper threads, tiled ones under a budget of two tiles, every depth,
// alphas opaque, clear and between.
template <typename T>
void CheckCopyOverWhite(ZRImageDataSourceType from, ZRImageDataSourceType to, int32_t depth, T maximum) {
  const ZRRect bounds{3, -2, 700, 450};
  ImagePtr source = Make(from, bounds, depth, 4, kZRColorSpaceRGB, 1);
  std::vector<T> pixels(static_cast<size_t>(bounds.width) * bounds.height * 4);
  // A fixed seed gives the same pixels on each run, so a failure can be repeated. The unsigned
  // arithmetic wraps by definition.
  uint32_t seed = 12345;
  for (size_t i = 0; i < pixels.size(); ++i) {
    seed = seed * 1103515245u + 12345u;
    // The low bits of such a generator repeat after a few steps (the lowest just alternates), and
    // r % 8 below would pick them up; the shift drops them.
    const uint32_t r = seed >> 8;
    if (i % 4 == 3) {
      // Mostly opaque, as photos are; some clear; the rest anything.
      const uint32_t kind = r % 8;
      // Of the eight kinds, 0 to 4 are opaque, 5 is clear, and 6 and 7 take a value from the
      // range.
      pixels[i] = kind < 5 ? maximum : kind == 5 ? T(0) : T(static_cast<double>(r % 1000) / 999.0 * maximum);
    } else {
      // Dividing by 999 lets the largest remainder reach full scale. At 8 bits a remainder of 500
      // gives 127.6, which the conversion to T cuts to 127.
      pixels[i] = T(static_cast<double>(r % 1000) / 999.0 * maximum);
    }
  }
  WriteAll(source.get(), pixels);
  // The wanted colours come from the in-place conversion on a memory image, so this check is only
  // as good as that one, whose own numbers are tested in PremultipliedAlphaLaysPixelsOverWhite.
  ImagePtr expected = Make(kZRImageDataSourceMemory, bounds, depth, 4, kZRColorSpaceRGB, 1);
  WriteAll(expected.get(), pixels);
  ASSERT_EQ(CImageConvertSamples::ConvertToPremultipliedAlpha(expected.get()), 0);
  const std::vector<T> premultiplied = ReadAll<T>(expected.get());
  std::vector<T> want;
  for (size_t i = 0; i < premultiplied.size(); ++i)
    if (i % 4 != 3) want.push_back(premultiplied[i]);

  // Starts at (0, 0) while the source starts at (3, -2): only the sizes have to agree, and the top
  // left pixel goes to the top left pixel.
  ImagePtr flat = Make(to, ZRRect{0, 0, bounds.width, bounds.height}, depth, 3, kZRColorSpaceRGB, 0);
  ASSERT_EQ(CImageConvertSamples::CopyOverWhite(source.get(), flat.get()), 0);
  // Equality is exact, for floats too. A change to the rounding or the order of the arithmetic in
  // one of the two functions has to be made in the other as well.
  EXPECT_EQ(ReadAll<T>(flat.get()), want) << "depth " << depth << " kinds " << from << " " << to;
  EXPECT_EQ(ReadAll<T>(source.get()), pixels);
}

TEST_F(FillConvertTest, CopyOverWhiteGivesThePremultipliedColoursWithoutTheAlpha) {
  // Two tiles of 8-bit samples. Samples of 16 and 32 bits take two and four times the bytes, so at
  // those depths the same budget holds fewer tiles.
  Manager()->SetCacheMemAbsolute(2 * imagetest::TileBytes(8, 4));
  for (ZRImageDataSourceType from : kKinds) {
    for (ZRImageDataSourceType to : kKinds) {
      // Type, depth and maximum belong together: Make goes by the depth, while the samples are
      // written and read as T and scaled to the maximum.
      CheckCopyOverWhite<uint8_t>(from, to, 8, 255);
      CheckCopyOverWhite<uint16_t>(from, to, 16, 65535);
      CheckCopyOverWhite<float>(from, to, 32, 1.0f);
    }
  }
}

TEST_F(FillConvertTest, CopyOverWhiteRefusesOtherLayouts) {
  ImagePtr rgba = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 4, 4}, 8, 4, kZRColorSpaceRGB, 1);
  WriteAll(rgba.get(), std::vector<uint8_t>(64, 7));
  ImagePtr opaque = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 4, 4}, 8, 4);
  ImagePtr rgb = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 4, 4}, 8, 3);
  WriteAll(rgb.get(), std::vector<uint8_t>(48, 0));
  ImagePtr rgb16 = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 4, 4}, 16, 3);
  ImagePtr four = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 4, 4}, 8, 4);
  ImagePtr narrow = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 3, 4}, 8, 3);
  // In order: a source without transparency, a destination of another depth, one with four planes,
  // one a column narrower, no source, no destination, and one image as both.
  struct Case {
    CImageRec* source;
    CImageRec* destination;
  } cases[] = {{opaque.get(), rgb.get()},  {rgba.get(), rgb16.get()}, {rgba.get(), four.get()},
               {rgba.get(), narrow.get()}, {nullptr, rgb.get()},      {rgba.get(), nullptr},
               {rgba.get(), rgba.get()}};
  for (const Case& c : cases) EXPECT_EQ(CImageConvertSamples::CopyOverWhite(c.source, c.destination), kZRBadArgumentErr);
  // A refusal must come before any pixel is written: both images still hold what they were filled
  // with.
  EXPECT_EQ(ReadAll<uint8_t>(rgba.get()), std::vector<uint8_t>(64, 7));
  EXPECT_EQ(ReadAll<uint8_t>(rgb.get()), std::vector<uint8_t>(48, 0));
}

TEST_F(FillConvertTest, MaskLayoutAndTheSixteenBitRanges) {
  ImagePtr mask = Make(kZRImageDataSourceTiled, ZRRect{0, 0, 2, 1}, 16, 4);
  WriteAll(mask.get(), std::vector<uint16_t>{7, 1, 2, 3, 9, 4, 5, 6});
  ASSERT_EQ(CImageConvertSamples::ConvertToMask(mask.get()), 0);
  // The first plane, 7 and then 9, is repeated over the colours and alpha is made opaque; the
  // other samples are lost.
  EXPECT_EQ(ReadAll<uint16_t>(mask.get()), (std::vector<uint16_t>{7, 7, 7, 65535, 9, 9, 9, 65535}));
  // Three planes are refused, and so are four planes of 8 bits below: the conversion takes
  // neither.
  ImagePtr rgb16 = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 1, 1}, 16, 3);
  EXPECT_EQ(CImageConvertSamples::ConvertToMask(rgb16.get()), kZRInvalidDataErr);
  ImagePtr rgba8 = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 1, 1}, 8, 4);
  EXPECT_EQ(CImageConvertSamples::ConvertToMask(rgba8.get()), kZRInvalidDataErr);

  // From 0..32768 to 0..65535: 16384 * 65535 / 32768 = 32767.5, and the result is cut to 32767.
  WriteAll(rgb16.get(), std::vector<uint16_t>{32768, 16384, 0});
  ASSERT_EQ(CImageConvertSamples::Convert8000toFFFF(rgb16.get()), 0);
  EXPECT_EQ(ReadAll<uint16_t>(rgb16.get()), (std::vector<uint16_t>{65535, 32767, 0}));
  // The way back rounds to nearest: 32767 * 32768 / 65535 = 16383.75 gives 16384, so the middle
  // value survives both trips, and 1 gives 0.50001, which stays 1.
  WriteAll(rgb16.get(), std::vector<uint16_t>{65535, 32767, 1});
  ASSERT_EQ(CImageConvertSamples::ConvertFFFFto8000(rgb16.get()), 0);
  EXPECT_EQ(ReadAll<uint16_t>(rgb16.get()), (std::vector<uint16_t>{32768, 16384, 1}));
  // Other depths are left alone.
  WriteAll(rgba8.get(), std::vector<uint8_t>{1, 2, 3, 4});
  ASSERT_EQ(CImageConvertSamples::Convert8000toFFFF(rgba8.get()), 0);
  EXPECT_EQ(ReadAll<uint8_t>(rgba8.get()), (std::vector<uint8_t>{1, 2, 3, 4}));
}

// ---- Copies ----------------------------------------------------------------------------------

TEST_F(FillConvertTest, CopiesAreDeepAndOfTheSameKind) {
  // A tiled image of nine tiles copied under a budget of two.
  Manager()->SetCacheMemAbsolute(2 * imagetest::TileBytes(16, 3));
  ImagePtr tiled = Make(kZRImageDataSourceTiled, ZRRect{-5, 9, 1300, 1100}, 16, 3);
  WriteAll(tiled.get(), imagetest::PatternRect(ZRRect{0, 0, 1300, 1100}, 3));
  tiled->SetType(5);
  tiled->SetID(77);
  CImageRec* out = nullptr;
  ASSERT_EQ(CImageConvertCopy::CreateCopy(tiled.get(), out), 0);
  // The new image comes with a reference that belongs to the caller. ImagePtr takes it over, which
  // leaves out free for the next call.
  ImagePtr copy(out);
  EXPECT_EQ(copy->GetDataSourceType(), kZRImageDataSourceTiled);
  EXPECT_EQ(copy->GetType(), 5);
  // The type is carried over but the ID is not: the copy starts at 0, not at 77.
  EXPECT_EQ(copy->GetID(), 0);
  EXPECT_TRUE(copy->Equal(tiled.get()));
  // The cast relies on the copy being tiled, as checked above.
  EXPECT_FALSE(static_cast<CImageRecFile*>(copy.get())->GetTileLoaded(0, 0));  // purged along the way
  // Overwriting the whole copy and then reading the source shows that the two share no pixels.
  WriteAll(copy.get(), std::vector<uint16_t>(1300 * 1100 * 3, 1));
  EXPECT_EQ(ReadAll<uint16_t>(tiled.get()), imagetest::PatternRect(ZRRect{0, 0, 1300, 1100}, 3));

  ImagePtr memory = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 3, 2}, 8, 3);
  WriteAll(memory.get(), std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18});
  ASSERT_EQ(CImageConvertCopy::CreateCopyAddingChannels(memory.get(), 2, out), 0);
  ImagePtr five(out);
  EXPECT_EQ(five->GetNumPlanes(), 5);
  EXPECT_EQ(five->GetDataSourceType(), kZRImageDataSourceMemory);
  // Pixel (2, 1) is the last one, with source samples 16 to 18. The added planes follow the old
  // ones within each pixel.
  EXPECT_EQ(PixelAt(ReadAll<uint8_t>(five.get()), 3, 5, 2, 1), (std::vector<uint8_t>{16, 17, 18, 255, 255}));

  // Float images get 1.0 in the added planes, not bytes of 0xFF (a NaN).
  ImagePtr gray32 = Make(kZRImageDataSourceTiled, ZRRect{0, 0, 2, 1}, 32, 1);
  WriteAll(gray32.get(), std::vector<float>{0.25f, 0.75f});
  ASSERT_EQ(CImageConvertCopy::CreateCopyAddingChannels(gray32.get(), 1, out), 0);
  ImagePtr withAlpha(out);
  EXPECT_EQ(ReadAll<float>(withAlpha.get()), (std::vector<float>{0.25f, 1.0f, 0.75f, 1.0f}));
  ImagePtr rgb16 = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 1, 1}, 16, 3);
  WriteAll(rgb16.get(), std::vector<uint16_t>{1, 2, 3});
  ASSERT_EQ(CImageConvertCopy::CreateCopyAddingChannels(rgb16.get(), 1, out), 0);
  ImagePtr rgba16(out);
  EXPECT_EQ(ReadAll<uint16_t>(rgba16.get()), (std::vector<uint16_t>{1, 2, 3, 65535}));
  EXPECT_EQ(CImageConvertCopy::CreateCopyAddingChannels(rgb16.get(), -1, out), kZRBadArgumentErr);
  // Before the call out still pointed to the image rgba16 owns. A failed call must clear it, or a
  // caller could release that image twice.
  EXPECT_EQ(out, nullptr);
}

// ---- Depth conversions -----------------------------------------------------------------------

TEST_F(FillConvertTest, DepthConversionsBetweenEveryPairOfDepths) {
  ImagePtr gray8 = Make(kZRImageDataSourceMemory, ZRRect{2, 3, 4, 1}, 8, 1, kZRColorSpaceGray, 0);
  WriteAll(gray8.get(), std::vector<uint8_t>{0, 1, 128, 255});
  CImageRec* out = nullptr;
  ASSERT_EQ(CImageConvertDepth::ConvertToDepth(gray8.get(), 8, out), 0);
  EXPECT_EQ(out, gray8.get());
  // Asking for the depth it already has makes no new image: the same one comes back with a
  // reference added, which the caller has to release like that of a new image.
  EXPECT_EQ(gray8->GetRefCount(), 2);
  out->Release();

  ASSERT_EQ(CImageConvertDepth::ConvertToDepth(gray8.get(), 16, out), 0);
  ImagePtr gray16(out);
  // The result is tiled although the source is in memory; position and colour space come along.
  EXPECT_EQ(gray16->GetDataSourceType(), kZRImageDataSourceTiled);
  EXPECT_EQ(gray16->GetBounds().x, 2);
  EXPECT_EQ(gray16->GetColorSpaceType(), kZRColorSpaceGray);
  // Full scale maps to full scale because 65535 / 255 = 257: 1 gives 257 and 128 gives 32896.
  EXPECT_EQ(ReadAll<uint16_t>(gray16.get()), (std::vector<uint16_t>{0, 257, 32896, 65535}));

  WriteAll(gray16.get(), std::vector<uint16_t>{0, 255, 256, 65535});
  ASSERT_EQ(CImageConvertDepth::ConvertToDepth(gray16.get(), 8, out), 0);
  ImagePtr back8(out);
  // Going down keeps the high byte and does not round: 255 gives 0 although 255 / 257 is nearly 1,
  // and 256 gives 1.
  EXPECT_EQ(ReadAll<uint8_t>(back8.get()), (std::vector<uint8_t>{0, 0, 1, 255}));

  ASSERT_EQ(CImageConvertDepth::ConvertToDepth(gray8.get(), 32, out), 0);
  ImagePtr from8(out);
  // Compared exactly, so the conversion must give the quotient itself. Multiplying by a stored 1 /
  // 255 could differ in the last bit.
  EXPECT_EQ(ReadAll<float>(from8.get()), (std::vector<float>{0.0f, 1.0f / 255.0f, 128.0f / 255.0f, 1.0f}));
  ASSERT_EQ(CImageConvertDepth::ConvertToDepth(gray16.get(), 32, out), 0);
  ImagePtr from16(out);
  EXPECT_EQ(ReadAll<float>(from16.get()), (std::vector<float>{0.0f, 255.0f / 65535.0f, 256.0f / 65535.0f, 1.0f}));

  ImagePtr gray32 = Make(kZRImageDataSourceTiled, ZRRect{0, 0, 4, 1}, 32, 1);
  // Values outside 0..1 are held at the ends and the rest round to nearest: 0.999 * 255 = 254.7
  // gives 255, and 0.999 * 65535 = 65469.5, just below the half, gives 65469.
  WriteAll(gray32.get(), std::vector<float>{-1.0f, 0.5f, 0.999f, 2.0f});
  ASSERT_EQ(CImageConvertDepth::ConvertToDepth(gray32.get(), 8, out), 0);
  ImagePtr to8(out);
  EXPECT_EQ(ReadAll<uint8_t>(to8.get()), (std::vector<uint8_t>{0, 128, 255, 255}));
  ASSERT_EQ(CImageConvertDepth::ConvertToDepth(gray32.get(), 16, out), 0);
  ImagePtr to16(out);
  EXPECT_EQ(ReadAll<uint16_t>(to16.get()), (std::vector<uint16_t>{0, 32768, 65469, 65535}));

  // An unknown depth has an error of its own, apart from the one for a missing image below, and
  // leaves out null.
  EXPECT_EQ(CImageConvertDepth::ConvertToDepth(gray8.get(), 24, out), kZRUnsupportedDepthErr);
  EXPECT_EQ(out, nullptr);
  EXPECT_EQ(CImageConvertDepth::ConvertToDepth(nullptr, 8, out), kZRBadArgumentErr);
}

TEST_F(FillConvertTest, DepthConversionsAddingAnAlphaPlane) {
  ImagePtr rgb8 = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 1, 1}, 8, 3);
  WriteAll(rgb8.get(), std::vector<uint8_t>{1, 2, 255});
  CImageRec* out = nullptr;
  ASSERT_EQ(CImageConvertDepth::ConvertToDepthWithTransparency(rgb8.get(), 16, out), 0);
  ImagePtr rgba16(out);
  EXPECT_EQ(rgba16->GetNumPlanes(), 4);
  EXPECT_EQ(rgba16->GetTransparency(), 1);
  EXPECT_EQ(rgba16->GetDataSourceType(), kZRImageDataSourceTiled);
  EXPECT_EQ(ReadAll<uint16_t>(rgba16.get()), (std::vector<uint16_t>{257, 514, 65535, 65535}));

  // An alpha that is already there is converted like the other samples, not made opaque: the high
  // byte of 4096 is 16.
  WriteAll(rgba16.get(), std::vector<uint16_t>{257, 514, 65535, 4096});
  ASSERT_EQ(CImageConvertDepth::ConvertToDepthWithTransparency(rgba16.get(), 8, out), 0);
  ImagePtr rgba8(out);
  EXPECT_EQ(ReadAll<uint8_t>(rgba8.get()), (std::vector<uint8_t>{1, 2, 255, 16}));

  // Same depth: an image with transparency is itself; one without gets an opaque alpha.
  ASSERT_EQ(CImageConvertDepth::ConvertToDepthWithTransparency(rgba8.get(), 8, out), 0);
  EXPECT_EQ(out, rgba8.get());
  out->Release();
  ASSERT_EQ(CImageConvertDepth::ConvertToDepthWithTransparency(rgb8.get(), 8, out), 0);
  ImagePtr opaque(out);
  EXPECT_EQ(ReadAll<uint8_t>(opaque.get()), (std::vector<uint8_t>{1, 2, 255, 255}));

  ASSERT_EQ(CImageConvertDepth::ConvertToDepthWithTransparency(rgb8.get(), 32, out), 0);
  ImagePtr rgba32(out);
  EXPECT_EQ(ReadAll<float>(rgba32.get()), (std::vector<float>{1.0f / 255.0f, 2.0f / 255.0f, 1.0f, 1.0f}));

  // One plane is too few for this call, though plain ConvertToDepth accepts such an image.
  ImagePtr gray = Make(kZRImageDataSourceMemory, ZRRect{0, 0, 1, 1}, 8, 1);
  EXPECT_EQ(CImageConvertDepth::ConvertToDepthWithTransparency(gray.get(), 16, out), kZRBadArgumentErr);
  EXPECT_EQ(out, nullptr);
}

// ---- Rotations ---------------------------------------------------------------------------------

TEST_F(FillConvertTest, RotationsOfTheSmallTable) {
  // Rows a b c / d e f as 16-bit gray values 1..6.
  for (ZRImageDataSourceType kind : kKinds) {
    // Placed away from (0, 0) to show that the turned image keeps its top left corner, whatever
    // its new shape.
    ImagePtr image = Make(kind, ZRRect{4, 5, 3, 2}, 16, 1);
    WriteAll(image.get(), std::vector<uint16_t>{1, 2, 3, 4, 5, 6});
    // Clockwise, the bottom row's start comes first: rows 4 1 / 5 2 / 6 3. Counter-clockwise, the
    // top row's end does: 3 6 / 2 5 / 1 4. Quarter turns swap width and height, a half turn does
    // not.
    struct Case {
      int32_t (*rotate)(CImageRec*, ZRImageDataSourceType, CImageRec*&);
      int32_t width, height;
      std::vector<uint16_t> expected;
    } cases[] = {
        {CImageConvertRotate::Rotate90CW, 2, 3, {4, 1, 5, 2, 6, 3}},
        {CImageConvertRotate::Rotate90CCW, 2, 3, {3, 6, 2, 5, 1, 4}},
        {CImageConvertRotate::Rotate180, 3, 2, {6, 5, 4, 3, 2, 1}},
    };
    for (const Case& c : cases) {
      CImageRec* out = nullptr;
      ASSERT_EQ(c.rotate(image.get(), kZRImageDataSourceMemory, out), 0);
      ImagePtr turned(out);
      EXPECT_EQ(turned->GetDataSourceType(), kZRImageDataSourceMemory);
      EXPECT_EQ(turned->GetBounds().x, 4);
      EXPECT_EQ(turned->GetBounds().y, 5);
      EXPECT_EQ(turned->GetWidth(), c.width);
      EXPECT_EQ(turned->GetHeight(), c.height);
      EXPECT_EQ(ReadAll<uint16_t>(turned.get()), c.expected);
    }
    CImageRec* out = nullptr;
    // 7 is no kind of storage, so the call fails and gives no image.
    EXPECT_EQ(CImageConvertRotate::Rotate90CW(image.get(), 7, out), kZRBadArgumentErr);
    EXPECT_EQ(out, nullptr);
  }
}

TEST_F(FillConvertTest, RotationsOfALargeTiledImageUnderATinyBudget) {
  Manager()->SetCacheMemAbsolute(2 * imagetest::TileBytes(16, 3));
  // Width and height differ, so a mix-up of the two in a quarter turn cannot pass unnoticed.
  const int32_t w = 700, h = 590;
  const std::vector<uint16_t> pixels = imagetest::PatternRect(ZRRect{0, 0, w, h}, 3);
  ImagePtr image = Make(kZRImageDataSourceTiled, ZRRect{0, 0, w, h}, 16, 3);
  WriteAll(image.get(), pixels);
  // Looks in the pattern and not in the image, so that a fault in reading the source's tiles back
  // cannot hide one in the turned images.
  const auto at = [&](int32_t x, int32_t y) { return PixelAt(pixels, w, 3, x, y); };
  CImageRec* out = nullptr;
  ASSERT_EQ(CImageConvertRotate::Rotate90CW(image.get(), kZRImageDataSourceTiled, out), 0);
  // Each result is taken over before the next call overwrites out.
  ImagePtr cw(out);
  ASSERT_EQ(CImageConvertRotate::Rotate90CCW(image.get(), kZRImageDataSourceTiled, out), 0);
  ImagePtr ccw(out);
  ASSERT_EQ(CImageConvertRotate::Rotate180(image.get(), kZRImageDataSourceTiled, out), 0);
  ImagePtr half(out);
  const std::vector<uint16_t> cwPixels = ReadAll<uint16_t>(cw.get());
  const std::vector<uint16_t> ccwPixels = ReadAll<uint16_t>(ccw.get());
  const std::vector<uint16_t> halfPixels = ReadAll<uint16_t>(half.get());
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Source (x, y) lands at (h - 1 - y, x) turning clockwise, at (y, w - 1 - x) turning
      // counter-clockwise and at (w - 1 - x, h - 1 - y) in a half turn.
      ASSERT_EQ(PixelAt(cwPixels, h, 3, h - 1 - y, x), at(x, y));
      // The quarter turns are h pixels wide, hence h as the width here. Source (0, 0) lands at
      // (589, 0) clockwise, (0, 699) counter-clockwise and (699, 589) in the half turn. ASSERT
      // ends the test at the first wrong pixel of the 413,000.
      ASSERT_EQ(PixelAt(ccwPixels, h, 3, y, w - 1 - x), at(x, y));
      ASSERT_EQ(PixelAt(halfPixels, w, 3, w - 1 - x, h - 1 - y), at(x, y));
    }
  }
}

// ---- Mask images -----------------------------------------------------------------------------

TEST_F(FillConvertTest, MaskImagesRepeatTheFirstPlane) {
  ImagePtr rgb = Make(kZRImageDataSourceTiled, ZRRect{1, 1, 2, 1}, 16, 3);
  WriteAll(rgb.get(), std::vector<uint16_t>{10, 20, 30, 40, 50, 60});
  CImageRec* out = nullptr;
  ASSERT_EQ(CImageConvertMask::CreateMaskImageFromImage(rgb.get(), out), 0);
  ImagePtr mask(out);
  EXPECT_EQ(mask->GetDataSourceType(), kZRImageDataSourceMemory);
  EXPECT_EQ(mask->GetColorSpaceType(), kZRColorSpaceGray);
  EXPECT_EQ(mask->GetNumPlanes(), 1);
  // One sample a pixel, the first of each three: 10 and 40.
  EXPECT_EQ(ReadAll<uint16_t>(mask.get()), (std::vector<uint16_t>{10, 40}));
  ASSERT_EQ(CImageConvertMask::CreateMaskImageFromImage(mask.get(), out), 0);
  // A mask that is already gray with one plane is returned as it is with a reference added, which
  // the Release below gives back.
  EXPECT_EQ(out, mask.get());
  out->Release();

  ASSERT_EQ(CImageConvertMask::CreateRGBMaskImage(rgb.get(), out), 0);
  ImagePtr rgbMask(out);
  EXPECT_EQ(rgbMask->GetDataSourceType(), kZRImageDataSourceTiled);
  EXPECT_EQ(rgbMask->GetTransparency(), 1);
  EXPECT_EQ(rgbMask->GetColorSpaceType(), kZRColorSpaceRGB);
  // Here alpha repeats the first plane as well, unlike ConvertToMask, which makes it opaque.
  EXPECT_EQ(ReadAll<uint16_t>(rgbMask.get()), (std::vector<uint16_t>{10, 10, 10, 10, 40, 40, 40, 40}));
}

}  // namespace
