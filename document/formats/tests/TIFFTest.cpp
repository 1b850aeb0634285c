// TIFF files read and written through the framework: files of other makers (data/tiff,
// made by make-fixtures.sh) compared with ImageMagick's samples of them, kinds the reader
// refuses, written files read back by libtiff and by our reader (samples, alpha, CMYK on
// disk, depths held at 15 and 16 bits), and the EXIF directory appended to written files.
#include "ZRTestPaths.h"
#include "FormatsTestSupport.h"
#include "IccProfileBytes.h"

#include <ZRCore/ZRColorProfile.h>
#include <ZRDocument/ZRMetaData.h>

#include <tiffio.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace {

using namespace fmttest;

std::string DataPath(const std::string& name) { return std::string(zrTestPath("ZR_FORMATS_TEST_DATA")) + "/tiff/" + name; }

int32_t ReadTIFF(const std::string& path, __ZRDoc** doc, __ZRImageFormatOptions* options = nullptr) {
  Owned<CFURLRef> url(CreateFileURL(path));
  return ZRImageFormatCreateDocFromFile(url, nullptr, options, doc);
}

int32_t WriteTIFF(const std::string& path, __ZRDoc* doc) {
  Owned<CFURLRef> url(CreateFileURL(path));
  return ZRImageFormatSaveDoc(url, kZRImageFormatTIFF, nullptr, doc, nullptr);
}

// The image's samples as the fixtures hold them: RGB files as RGBA with an opaque alpha
// (ImageMagick's RGBA output), grey as grey and alpha, CMYK inverted back to ink amounts.
std::vector<uint8_t> AsImageMagickSees(__ZRImage* image, ZRColorSpaceType space) {
  std::vector<uint8_t> bytes = BigEndianPixels(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const size_t sample = static_cast<size_t>(ZRImageGetDepth(image) / 8);
  if (space == kZRColorSpaceCMYK) {
    for (uint8_t& b : bytes) b = static_cast<uint8_t>(~b);
    return bytes;
  }
  const int32_t want = space == kZRColorSpaceGray ? 2 : 4;
  if (planes == want) return bytes;
  std::vector<uint8_t> out;
  const size_t pixel = static_cast<size_t>(planes) * sample;
  for (size_t at = 0; at < bytes.size(); at += pixel) {
    out.insert(out.end(), bytes.begin() + static_cast<long>(at), bytes.begin() + static_cast<long>(at + pixel));
    out.insert(out.end(), sample, 0xFF);
  }
  return out;
}

struct Fixture {
  const char* name;
  ZRColorSpaceType space;
  int32_t depth;
  int32_t planes;
};

TEST(TIFFFiles, ReadAsImageMagickDecodesThem) {
  const Fixture fixtures[] = {
      {"rgb8", kZRColorSpaceRGB, 8, 3},         {"rgba16", kZRColorSpaceRGB, 16, 4},
      {"gray8", kZRColorSpaceGray, 8, 1},       {"cmyk8", kZRColorSpaceCMYK, 8, 4},
      {"planar-rgb8", kZRColorSpaceRGB, 8, 3},  {"lzw-rgb8", kZRColorSpaceRGB, 8, 3},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    Doc doc;
    ASSERT_EQ(0, ReadTIFF(DataPath(std::string(f.name) + ".tif"), doc.out()));
    EXPECT_EQ(kZRImageFormatTIFF, ZRDocGetImageFormat(doc));
    EXPECT_EQ(f.space, ZRDocGetColorSpaceType(doc));
    EXPECT_EQ(f.depth, ZRDocGetDepth(doc));
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 17, 9}, ZRDocGetBounds(doc)));
    __ZRImage* image = FirstLayerImage(doc);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(f.planes, ZRImageGetNumPlanes(image));
    EXPECT_EQ(f.name, Utf8(ZRLayerGetName(ZRDocGetLayerAtIndex(doc, 0))));
    EXPECT_EQ(ReadFileBytes(DataPath(std::string(f.name) + ".expect")), AsImageMagickSees(image, f.space));
  }
  // The same file through a stream.
  Owned<CFDataRef> bytes(CFDataCreate(nullptr, ReadFileBytes(DataPath("rgb8.tif")).data(),
                                      static_cast<CFIndex>(ReadFileBytes(DataPath("rgb8.tif")).size())));
  Doc streamed;
  ASSERT_EQ(0, Load(bytes, kZRImageFormatTIFF, streamed.out()));
  EXPECT_EQ(ReadFileBytes(DataPath("rgb8.expect")), AsImageMagickSees(FirstLayerImage(streamed), kZRColorSpaceRGB));
}

TEST(TIFFFiles, KindsTheLayerCannotHoldAreRefused) {
  for (const char* name : {"palette.tif", "white-is-zero.tif", "bilevel.tif"}) {
    SCOPED_TRACE(name);
    Doc doc;
    EXPECT_EQ(kZRUnsupportedKindErr, ReadTIFF(DataPath(name), doc.out()));
  }
  const std::vector<uint8_t> good = ReadFileBytes(DataPath("rgb8.tif"));
  for (size_t cut : {size_t{0}, size_t{8}, good.size() / 2}) {
    SCOPED_TRACE(cut);
    Owned<CFDataRef> bytes(CFDataCreate(nullptr, good.data(), static_cast<CFIndex>(cut)));
    Doc doc;
    EXPECT_NE(0, Load(bytes, kZRImageFormatTIFF, doc.out()));
  }
}

struct Tags {
  uint16_t bits = 0;
  uint16_t samples = 0;
  uint16_t photometric = 0;
  uint16_t extraKind = 0;  // 0: no ExtraSamples
  uint64_t exif = 0;
};

Tags ReadTags(const std::string& path) {
  Tags tags;
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  if (!tiff) return tags;
  TIFFGetField(tiff, TIFFTAG_BITSPERSAMPLE, &tags.bits);
  TIFFGetField(tiff, TIFFTAG_SAMPLESPERPIXEL, &tags.samples);
  TIFFGetField(tiff, TIFFTAG_PHOTOMETRIC, &tags.photometric);
  uint16_t count = 0;
  uint16_t* kinds = nullptr;
  if (TIFFGetField(tiff, TIFFTAG_EXTRASAMPLES, &count, &kinds) && count > 0) tags.extraKind = kinds[0];
  TIFFGetField(tiff, TIFFTAG_EXIFIFD, &tags.exif);
  TIFFClose(tiff);
  return tags;
}

// What was read is written back with the same samples: 16-bit RGB with unassociated
// alpha, and CMYK with the same bytes on disk.
TEST(TIFFFiles, WrittenFilesKeepTheirSamples) {
  for (const char* name : {"rgba16", "cmyk8", "gray8"}) {
    SCOPED_TRACE(name);
    Doc doc;
    ASSERT_EQ(0, ReadTIFF(DataPath(std::string(name) + ".tif"), doc.out()));
    const std::string file = TempDir() + "/written-" + name + ".tif";
    ASSERT_EQ(0, WriteTIFF(file, doc));
    Doc back;
    ASSERT_EQ(0, ReadTIFF(file, back.out()));
    EXPECT_EQ(Pixels(FirstLayerImage(doc)), Pixels(FirstLayerImage(back)));
    const Tags tags = ReadTags(file);
    EXPECT_EQ(ZRDocGetDepth(doc), tags.bits);
    EXPECT_EQ(ZRImageGetNumPlanes(FirstLayerImage(doc)), tags.samples);
    EXPECT_EQ(std::string(name) == "rgba16" ? EXTRASAMPLE_UNASSALPHA : 0, tags.extraKind);
    if (RunProgram({"/usr/bin/convert", "-version"}) == 0) {
      const ZRColorSpaceType space = ZRDocGetColorSpaceType(doc);
      const char* kind = space == kZRColorSpaceGray ? "GRAYA:" : space == kZRColorSpaceCMYK ? "CMYK:" : "RGBA:";
      ASSERT_EQ(0, RunProgram({"/usr/bin/convert", file, "-depth", std::to_string(ZRDocGetDepth(doc)), "-endian", "MSB",
                               kind + file + ".raw"}));
      EXPECT_EQ(ReadFileBytes(file + ".raw"), AsImageMagickSees(FirstLayerImage(back), space));
    }
  }
}

// A small RGB file written with libtiff in the compression (and predictor) given.
bool WriteCompressed(const std::string& path, uint16_t compression, uint16_t predictor) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  if (!tiff) return false;
  constexpr uint32_t kWidth = 64, kHeight = 32;
  bool ok = TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth) && TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight) &&
            TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8) && TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3) &&
            TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG) &&
            TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB) && TIFFSetField(tiff, TIFFTAG_COMPRESSION, compression);
  if (ok && predictor != PREDICTOR_NONE) ok = TIFFSetField(tiff, TIFFTAG_PREDICTOR, predictor);
  ok = ok && TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kHeight);
  std::vector<uint8_t> row(kWidth * 3);
  for (uint32_t y = 0; ok && y < kHeight; ++y) {
    for (uint32_t x = 0; x < kWidth; ++x) row[x * 3] = row[x * 3 + 1] = row[x * 3 + 2] = uint8_t((x / 8) * 30 + y);
    ok = TIFFWriteScanline(tiff, row.data(), y, 0) >= 0;
  }
  TIFFClose(tiff);
  return ok;
}

// A file read with a lossless compression is written back with it and its predictor;
// a lossy one (JPEG) and an uncompressed one are written uncompressed.
TEST(TIFFFiles, WrittenFilesKeepALosslessCompression) {
  const struct {
    const char* name;
    uint16_t compression, predictor, written, writtenPredictor;
  } cases[] = {
      {"lzw", COMPRESSION_LZW, PREDICTOR_NONE, COMPRESSION_LZW, PREDICTOR_NONE},
      {"lzw with predictor", COMPRESSION_LZW, PREDICTOR_HORIZONTAL, COMPRESSION_LZW, PREDICTOR_HORIZONTAL},
      {"zip", COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL, COMPRESSION_ADOBE_DEFLATE, PREDICTOR_HORIZONTAL},
      {"packbits", COMPRESSION_PACKBITS, PREDICTOR_NONE, COMPRESSION_PACKBITS, PREDICTOR_NONE},
      {"jpeg", COMPRESSION_JPEG, PREDICTOR_NONE, COMPRESSION_NONE, PREDICTOR_NONE},
      {"none", COMPRESSION_NONE, PREDICTOR_NONE, COMPRESSION_NONE, PREDICTOR_NONE},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string source = TempDir() + "/compressed-" + std::to_string(c.compression) + "-" +
                               std::to_string(c.predictor) + ".tif";
    ASSERT_TRUE(WriteCompressed(source, c.compression, c.predictor));
    Doc doc;
    ASSERT_EQ(0, ReadTIFF(source, doc.out()));
    const std::string file = source + ".written.tif";
    ASSERT_EQ(0, WriteTIFF(file, doc));
    TIFF* tiff = TIFFOpen(file.c_str(), "r");
    ASSERT_NE(nullptr, tiff);
    uint16_t compression = 0, predictor = PREDICTOR_NONE;
    TIFFGetFieldDefaulted(tiff, TIFFTAG_COMPRESSION, &compression);
    TIFFGetField(tiff, TIFFTAG_PREDICTOR, &predictor);
    TIFFClose(tiff);
    EXPECT_EQ(c.written, compression);
    EXPECT_EQ(c.writtenPredictor, predictor);
    Doc back;
    ASSERT_EQ(0, ReadTIFF(file, back.out()));
    EXPECT_EQ(Pixels(FirstLayerImage(doc)), Pixels(FirstLayerImage(back)));
  }
}

// 8-bit samples held at 16 bits go back as 8 bits; 16-bit samples held at 15 bits go back
// on the full scale.
TEST(TIFFFiles, DepthsHeldOtherwiseAreWrittenAsRead) {
  Options wide(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetLoad16Bit(wide, 1);
  ZRImageFormatOptionsSetAddTransparency(wide, 1);
  Doc widened;
  ASSERT_EQ(0, ReadTIFF(DataPath("rgb8.tif"), widened.out(), wide));
  EXPECT_EQ(16, ZRDocGetDepth(widened));
  ASSERT_EQ(4, ZRImageGetNumPlanes(FirstLayerImage(widened)));
  const std::string narrowFile = TempDir() + "/widened.tif";
  ASSERT_EQ(0, WriteTIFF(narrowFile, widened));
  const Tags narrowTags = ReadTags(narrowFile);
  EXPECT_EQ(8, narrowTags.bits);
  // The added transparency was opaque everywhere: the file holds the colour alone, the
  // file's own samples.
  EXPECT_EQ(3, narrowTags.samples);
  EXPECT_EQ(0, narrowTags.extraKind);
  Doc back;
  ASSERT_EQ(0, ReadTIFF(narrowFile, back.out()));
  std::vector<uint8_t> expected;
  const std::vector<uint8_t> withAlpha = ReadFileBytes(DataPath("rgb8.expect"));
  for (size_t i = 0; i < withAlpha.size(); ++i)
    if (i % 4 != 3) expected.push_back(withAlpha[i]);
  EXPECT_EQ(expected, Pixels(FirstLayerImage(back)));

  Options fifteen(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetLoad15Bit(fifteen, 1);
  Doc reduced;
  ASSERT_EQ(0, ReadTIFF(DataPath("rgba16.tif"), reduced.out(), fifteen));
  const std::vector<uint8_t> samples = Pixels(FirstLayerImage(reduced));
  for (size_t i = 0; i + 1 < samples.size(); i += 2) {
    uint16_t value;
    std::memcpy(&value, samples.data() + i, 2);
    ASSERT_LE(value, 32768u);
  }
  const std::string fullFile = TempDir() + "/fifteen.tif";
  ASSERT_EQ(0, WriteTIFF(fullFile, reduced));
  Doc full;
  ASSERT_EQ(0, ReadTIFF(fullFile, full.out()));
  Doc original;
  ASSERT_EQ(0, ReadTIFF(DataPath("rgba16.tif"), original.out()));
  const std::vector<uint8_t> a = Pixels(FirstLayerImage(original));
  const std::vector<uint8_t> b = Pixels(FirstLayerImage(full));
  ASSERT_EQ(a.size(), b.size());
  // The 15-bit scale loses the lowest bit of some samples.
  for (size_t i = 0; i + 1 < a.size(); i += 2) {
    uint16_t was, is;
    std::memcpy(&was, a.data() + i, 2);
    std::memcpy(&is, b.data() + i, 2);
    ASSERT_LE(std::abs(int{was} - int{is}), 2) << i;
  }
}

// The EXIF fields of the record go into a directory appended to the written file, and the
// placeholder is given its offset.
TEST(TIFFFiles, EXIFDirectoriesAreAppended) {
  Doc doc;
  ASSERT_EQ(0, ReadTIFF(DataPath("rgb8.tif"), doc.out()));
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  ZRMetaDataSetMake(meta, CFSTR("Maker"));
  // A field of the EXIF directory, as a camera's file brings it.
  int32_t speed = 400;
  Owned<CFNumberRef> number(CFNumberCreate(nullptr, kCFNumberSInt32Type, &speed));
  const void* keys[] = {CFSTR("ISOSpeedRatings")};
  const void* values[] = {number.get()};
  Owned<CFDictionaryRef> exif(CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                                 &kCFTypeDictionaryValueCallBacks));
  ASSERT_EQ(0, ZRMetaDataLoadCFDictionary(meta, exif, kZRMetaDataNameSpaceEXIF));
  const std::string file = TempDir() + "/exif.tif";
  ASSERT_EQ(0, WriteTIFF(file, doc));
  const Tags tags = ReadTags(file);
  EXPECT_NE(0u, tags.exif);
  EXPECT_NE(uint64_t{0xFEAD}, tags.exif);
  Doc back;
  ASSERT_EQ(0, ReadTIFF(file, back.out()));
  Owned<CFStringRef> make(ZRMetaDataGetMakeCopy(ZRDocGetMetaData(back)));
  EXPECT_EQ("Maker", Utf8(make));
  Owned<CFStringRef> iso(ZRMetaDataGetISOCopy(ZRDocGetMetaData(back)));
  ASSERT_NE(nullptr, iso.get());
  EXPECT_NE(std::string::npos, Utf8(iso).find("400"));
}

// An IPTC block (tag 33723) reads in either byte order whatever type its writer gave the tag:
// LONG (counted in 4-byte values), UNDEFINED or BYTE, the block's bytes in order in each.
TEST(TIFFFiles, TheIptcBlockReadsInEitherByteOrderWhateverTheTagsType) {
  // Keywords "alpha" and "beta" and the title "Scanned", padded to whole 4-byte values.
  std::vector<uint8_t> block = {0x1C, 2, 0, 0, 2, 0, 4};
  const auto dataset = [&](uint8_t number, const std::string& text) {
    block.insert(block.end(), {0x1C, 2, number, 0, static_cast<uint8_t>(text.size())});
    block.insert(block.end(), text.begin(), text.end());
  };
  dataset(25, "alpha");
  dataset(25, "beta");
  dataset(5, "Scanned");
  while (block.size() % 4 != 0) block.push_back(0);
  const struct {
    const char* name;
    bool bigEndian;
    uint16_t type;
  } cases[] = {{"II LONG", false, 4}, {"II UNDEFINED", false, 7}, {"II BYTE", false, 1},
               {"MM LONG", true, 4},  {"MM UNDEFINED", true, 7},  {"MM BYTE", true, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = TempDir() + "/iptc-" + std::to_string(c.bigEndian) + "-" + std::to_string(c.type) + ".tif";
    TIFF* tiff = TIFFOpen(file.c_str(), c.bigEndian ? "wb" : "wl");
    ASSERT_NE(nullptr, tiff);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 2);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 1);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_RICHTIFFIPTC, static_cast<uint32_t>(block.size()), block.data());
    uint8_t row[2] = {0, 255};
    ASSERT_EQ(1, TIFFWriteScanline(tiff, row, 0, 0));
    TIFFClose(tiff);
    // The tag's entry retyped as the writer would have typed it (its bytes stay as they are).
    std::vector<uint8_t> bytes = ReadFileBytes(file);
    const auto get = [&](size_t at, int size) {
      uint32_t value = 0;
      for (int i = 0; i < size; ++i)
        value |= uint32_t{bytes[at + static_cast<size_t>(i)]} << (8 * (c.bigEndian ? size - 1 - i : i));
      return value;
    };
    const auto put = [&](size_t at, int size, uint32_t value) {
      for (int i = 0; i < size; ++i)
        bytes[at + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * (c.bigEndian ? size - 1 - i : i)));
    };
    const size_t ifd = get(4, 4);
    bool retyped = false;
    for (uint32_t i = 0; i < get(ifd, 2); ++i) {
      const size_t entry = ifd + 2 + 12 * i;
      if (get(entry, 2) != TIFFTAG_RICHTIFFIPTC) continue;
      put(entry + 2, 2, c.type);
      put(entry + 4, 4, static_cast<uint32_t>(c.type == 4 ? block.size() / 4 : block.size()));
      retyped = true;
    }
    ASSERT_TRUE(retyped);
    {
      FILE* out = std::fopen(file.c_str(), "wb");
      ASSERT_NE(nullptr, out);
      ASSERT_EQ(bytes.size(), std::fwrite(bytes.data(), 1, bytes.size(), out));
      std::fclose(out);
    }
    Doc doc;
    ASSERT_EQ(0, ReadTIFF(file, doc.out()));
    __ZRMetaData* meta = ZRDocGetMetaData(doc);
    CFDataRef read = ZRMetaDataGetRawIptc(meta);
    ASSERT_NE(nullptr, read);
    EXPECT_EQ(block, std::vector<uint8_t>(CFDataGetBytePtr(read), CFDataGetBytePtr(read) + CFDataGetLength(read)));
    Owned<CFTypeRef> title(ZRMetaDataGetValueCopy(meta, kZRMetaDataNameSpaceGlobal, CFSTR("Title")));
    EXPECT_EQ("Scanned", title && CFGetTypeID(title) == CFStringGetTypeID() ? Utf8(static_cast<CFStringRef>(title.get())) : std::string());
  }
}

// 16-bit grey files of other writers (tifffile and PIL), in either byte order, in strips and
// in tiles, with a grey profile and without one: each reads as one grey layer whose samples
// are tifffile's, with the profile it holds.
TEST(TIFFFiles, SixteenBitGreyFilesOfOtherWritersReadAsTifffileDecodesThem) {
  const std::string folder = TempDir() + "/grey16-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const std::vector<uint8_t> icc = zrtest::GreyProfileBytes(2.2);
  {
    FILE* out = std::fopen((folder + "/grey.icc").c_str(), "wb");
    ASSERT_NE(nullptr, out);
    ASSERT_EQ(icc.size(), std::fwrite(icc.data(), 1, icc.size(), out));
    std::fclose(out);
  }
  // Every file, then tifffile's decoding of it as big-endian samples beside it (.expect).
  const char script[] = R"PY(
import sys, numpy, tifffile
from PIL import Image
folder = sys.argv[1]
icc = open(folder + '/grey.icc', 'rb').read()
tag = [(34675, 7, len(icc), icc, True)]
y, x = numpy.mgrid[0:37, 0:53]
ramp = ((x * 1201 + y * 977) % 65536).astype(numpy.uint16)
tifffile.imwrite(folder + '/le-strips.tif', ramp, photometric='minisblack', rowsperstrip=8)
tifffile.imwrite(folder + '/be-strips.tif', ramp, photometric='minisblack', byteorder='>', rowsperstrip=5)
tifffile.imwrite(folder + '/le-strips-icc.tif', ramp, photometric='minisblack', extratags=tag)
tifffile.imwrite(folder + '/be-strips-icc.tif', ramp, photometric='minisblack', byteorder='>', extratags=tag)
tifffile.imwrite(folder + '/le-tiles.tif', ramp, photometric='minisblack', tile=(16, 32))
tifffile.imwrite(folder + '/be-tiles-icc.tif', ramp, photometric='minisblack', byteorder='>', tile=(16, 16), extratags=tag)
tifffile.imwrite(folder + '/le-tiles-deflate-icc.tif', ramp, photometric='minisblack', tile=(32, 16), compression='zlib', extratags=tag)
image = Image.frombytes('I;16', (53, 37), ramp.astype('<u2').tobytes())
image.save(folder + '/pil.tif')
image.save(folder + '/pil-icc.tif', icc_profile=icc)
for name in ('le-strips', 'be-strips', 'le-strips-icc', 'be-strips-icc', 'le-tiles', 'be-tiles-icc',
             'le-tiles-deflate-icc', 'pil', 'pil-icc'):
    open(folder + '/' + name + '.expect', 'wb').write(tifffile.imread(folder + '/' + name + '.tif').astype('>u2').tobytes())
)PY";
  ASSERT_EQ(0, RunProgram({"/usr/bin/python3", "-c", script, folder}));
  const struct {
    const char* name;
    bool profiled;
  } files[] = {{"le-strips", false},    {"be-strips", false},     {"le-strips-icc", true},
               {"be-strips-icc", true}, {"le-tiles", false},      {"be-tiles-icc", true},
               {"le-tiles-deflate-icc", true}, {"pil", false},    {"pil-icc", true}};
  for (const auto& f : files) {
    SCOPED_TRACE(f.name);
    const std::string path = folder + "/" + f.name + ".tif";
    Doc doc;
    const int32_t read = ReadTIFF(path, doc.out());
    EXPECT_EQ(0, read);
    if (read != 0) continue;
    EXPECT_EQ(kZRColorSpaceGray, ZRDocGetColorSpaceType(doc));
    EXPECT_EQ(16, ZRDocGetDepth(doc));
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 53, 37}, ZRDocGetBounds(doc)));
    __ZRImage* image = FirstLayerImage(doc);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(1, ZRImageGetNumPlanes(image));
    EXPECT_EQ(ReadFileBytes(folder + "/" + f.name + ".expect"), BigEndianPixels(image));
    // The file's own profile; an untagged file takes the sRGB every photo without one takes.
    __ZRColorProfile* profile = ZRDocGetColorProfile(doc);
    ASSERT_NE(nullptr, profile);
    if (f.profiled) {
      CFDataRef data = ZRColorProfileGetICCData(profile);
      ASSERT_NE(nullptr, data);
      EXPECT_EQ(icc, std::vector<uint8_t>(CFDataGetBytePtr(data), CFDataGetBytePtr(data) + CFDataGetLength(data)));
      CFRelease(data);
    } else {
      EXPECT_EQ(kZRColorProfileSRGB, ZRColorProfileGetStandard(profile));
    }
  }
  std::filesystem::remove_all(folder);
}

// Tiled colour files of tifffile, samples side by side and a plane at a time, 8 and 16 bits:
// the reader takes tiles as it takes strips, the tiles at the right and bottom edges cut.
TEST(TIFFFiles, TiledColourFilesReadAsTifffileDecodesThem) {
  const std::string folder = TempDir() + "/tiled-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const char script[] = R"PY(
import sys, numpy, tifffile
folder = sys.argv[1]
y, x, c = numpy.mgrid[0:21, 0:35, 0:3]
ramp = (x * 7 + y * 11 + c * 85)
tifffile.imwrite(folder + '/rgb8-tiles.tif', (ramp % 256).astype(numpy.uint8), photometric='rgb', tile=(16, 16))
tifffile.imwrite(folder + '/rgb8-planar-tiles.tif', numpy.moveaxis((ramp % 256).astype(numpy.uint8), 2, 0),
                 photometric='rgb', planarconfig='separate', tile=(16, 16))
tifffile.imwrite(folder + '/rgb16-be-tiles.tif', (ramp * 241 % 65536).astype(numpy.uint16), photometric='rgb',
                 byteorder='>', tile=(16, 32))
for name, planar in (('rgb8-tiles', False), ('rgb8-planar-tiles', True), ('rgb16-be-tiles', False)):
    data = tifffile.imread(folder + '/' + name + '.tif')
    if planar:
        data = numpy.moveaxis(data, 0, 2)
    big = data.astype('>u2') if data.dtype == numpy.uint16 else data
    open(folder + '/' + name + '.expect', 'wb').write(numpy.ascontiguousarray(big).tobytes())
)PY";
  ASSERT_EQ(0, RunProgram({"/usr/bin/python3", "-c", script, folder}));
  for (const auto& [name, depth] : {std::pair{"rgb8-tiles", 8}, std::pair{"rgb8-planar-tiles", 8}, std::pair{"rgb16-be-tiles", 16}}) {
    SCOPED_TRACE(name);
    Doc doc;
    const int32_t read = ReadTIFF(folder + "/" + name + ".tif", doc.out());
    EXPECT_EQ(0, read);
    if (read != 0) continue;
    EXPECT_EQ(kZRColorSpaceRGB, ZRDocGetColorSpaceType(doc));
    EXPECT_EQ(depth, ZRDocGetDepth(doc));
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 35, 21}, ZRDocGetBounds(doc)));
    __ZRImage* image = FirstLayerImage(doc);
    ASSERT_NE(nullptr, image);
    ASSERT_EQ(3, ZRImageGetNumPlanes(image));
    EXPECT_EQ(ReadFileBytes(folder + "/" + name + ".expect"), BigEndianPixels(image));
  }
  std::filesystem::remove_all(folder);
}

// Tiles larger than the picture: the one size writers keep for small pictures reads as
// tifffile decodes it; a tile side that a file claims beyond any writer's (a length of two
// thousand million rows, a width of a thousand million, 4096 square on a picture of 21 x 19)
// is refused before a buffer of its size is held.
TEST(TIFFFiles, TilesLargerThanThePictureReadUnlessNoWriterMakesThem) {
  const std::string folder = TempDir() + "/bigtiles-" + std::to_string(getpid());
  std::filesystem::create_directories(folder);
  const char script[] = R"PY(
import sys, numpy, tifffile
folder = sys.argv[1]
y, x = numpy.mgrid[0:19, 0:21]
ramp = ((x * 1201 + y * 977) % 65536).astype(numpy.uint16)
tifffile.imwrite(folder + '/grey16-256.tif', ramp, photometric='minisblack', tile=(256, 256))
tifffile.imwrite(folder + '/rgb8-512.tif', numpy.dstack([ramp % 256, ramp // 256, ramp % 97]).astype(numpy.uint8),
                 photometric='rgb', tile=(512, 512), compression='zlib')
for name in ('grey16-256', 'rgb8-512'):
    data = tifffile.imread(folder + '/' + name + '.tif')
    big = data.astype('>u2') if data.dtype == numpy.uint16 else data
    open(folder + '/' + name + '.expect', 'wb').write(numpy.ascontiguousarray(big).tobytes())
for name, width, length in (('long', 16, 2046885616), ('wide', 1 << 30, 16), ('square', 4096, 4096)):
    path = folder + '/' + name + '.tif'
    tifffile.imwrite(path, ramp, photometric='minisblack', tile=(16, 16))
    with tifffile.TiffFile(path, mode='r+b') as tiff:
        tiff.pages[0].tags['TileWidth'].overwrite(width)
        tiff.pages[0].tags['TileLength'].overwrite(length)
)PY";
  ASSERT_EQ(0, RunProgram({"/usr/bin/python3", "-c", script, folder}));
  for (const auto& [name, planes] : {std::pair{"grey16-256", 1}, std::pair{"rgb8-512", 3}}) {
    SCOPED_TRACE(name);
    Doc doc;
    const int32_t read = ReadTIFF(folder + "/" + name + ".tif", doc.out());
    EXPECT_EQ(0, read);
    if (read != 0) continue;
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 21, 19}, ZRDocGetBounds(doc)));
    __ZRImage* image = FirstLayerImage(doc);
    ASSERT_NE(nullptr, image);
    ASSERT_EQ(planes, ZRImageGetNumPlanes(image));
    EXPECT_EQ(ReadFileBytes(folder + "/" + name + ".expect"), BigEndianPixels(image));
  }
  for (const char* name : {"long", "wide", "square"}) {
    SCOPED_TRACE(name);
    Doc doc;
    EXPECT_EQ(kZRUnsupportedKindErr, ReadTIFF(folder + "/" + name + ".tif", doc.out()));
  }
  std::filesystem::remove_all(folder);
}

}  // namespace
