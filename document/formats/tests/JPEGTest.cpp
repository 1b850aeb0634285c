// JPEG files read and written through the framework: files of other makers (data/jpeg, made
// by make-fixtures.py) compared with what an independent decoder gives, written files read
// back by djpeg, the markers (profiles in chunks, metadata blocks kept whole), previews
// decoded at a scale, colour spaces by file name, and damaged files.
#include "ZRTestPaths.h"
#include "FormatsTestSupport.h"
#include "JPEGFixtures.h"
#include "PeakMemory.h"

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <lcms2.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

namespace {

using namespace fmttest;
using namespace zrtest::jpeg;

std::string DataPath(const std::string& name) { return std::string(zrTestPath("ZR_FORMATS_TEST_DATA")) + "/jpeg/" + name; }

int32_t ReadJPEG(const std::vector<uint8_t>& bytes, __ZRDoc** doc, __ZRImageFormatOptions* options = nullptr) {
  Owned<CFDataRef> data(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
  return Load(data, kZRImageFormatJPEG, doc, options);
}

std::vector<Segment> SegmentsOf(const std::vector<uint8_t>& jpeg, int marker, const char* signature) {
  std::vector<Segment> found;
  for (const Segment& s : Segments(jpeg))
    if (s.marker == marker && s.length >= std::strlen(signature) &&
        std::memcmp(jpeg.data() + s.at, signature, std::strlen(signature)) == 0)
      found.push_back(s);
  return found;
}

// +1: a document of one layer holding smooth ramps (what a lossy codec keeps close) and a
// transparency plane.
__ZRDoc* MakeSmoothDoc(ZRColorSpaceType space, int32_t width, int32_t height, int32_t depth = 8) {
  __ZRDoc* doc = MakeDoc(space, depth, width, height);
  Owned<CFStringRef> name(Cf("Only"));
  __ZRLayer* layer = ZRDocAddLayerParams(doc, name, ZRRect{0, 0, width, height}, true, 1, 0, -1);
  const int32_t planes = ZRDocGetImagePlanes(doc) + 1;
  Image image(nullptr);
  ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, depth, planes, space, 1, kZRImageDataSourceTiled, image.out());
  const size_t sample = static_cast<size_t>(depth / 8);
  std::vector<uint8_t> row(static_cast<size_t>(width) * planes * sample);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x)
      for (int32_t p = 0; p < planes; ++p) {
        const uint32_t value = (static_cast<uint32_t>(x * 200 / width + y * 40 / height) + p * 10) & 0xFF;
        uint8_t* at = row.data() + (static_cast<size_t>(x) * planes + p) * sample;
        if (sample == 1) *at = static_cast<uint8_t>(value);
        if (sample == 2) {
          const auto wide = static_cast<uint16_t>(value * 257);
          std::memcpy(at, &wide, 2);
        }
      }
    ZRImageWrite(image, ZRRect{0, y, width, 1}, 0, -1, row.data(), 0);
  }
  ZRLayerSetImage(layer, image);
  return doc;
}

__ZRDoc* MakeRGBDoc(int32_t width, int32_t height, int32_t depth = 8) {
  return MakeSmoothDoc(kZRColorSpaceRGB, width, height, depth);
}

// The ICC bytes of an RGB profile whose three transfer curves are tables of `entries`
// values each, so that the profile runs to about 6 bytes an entry.
std::vector<uint8_t> LargeProfile(uint32_t entries) {
  cmsToneCurve* curves[3];
  std::vector<cmsUInt16Number> table(entries);
  for (int c = 0; c < 3; ++c) {
    for (uint32_t i = 0; i < entries; ++i)
      table[i] = static_cast<cmsUInt16Number>((i * 65535ull / (entries - 1)) * (10 - c) / 10);
    curves[c] = cmsBuildTabulatedToneCurve16(nullptr, entries, table.data());
  }
  const cmsCIExyY white{0.3127, 0.3290, 1.0};
  const cmsCIExyYTRIPLE primaries{{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
  cmsHPROFILE profile = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(profile, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  cmsSaveProfileToMem(profile, bytes.data(), &size);
  cmsCloseProfile(profile);
  for (cmsToneCurve* curve : curves) cmsFreeToneCurve(curve);
  return bytes;
}

struct Fixture {
  const char* name;
  ZRColorSpaceType space;
  int32_t planes;
  int32_t densityUnit;
  double density;
};

TEST(JPEGFiles, ReadAsAnIndependentDecoderDecodesThem) {
  const Fixture fixtures[] = {
      {"rgb", kZRColorSpaceRGB, 3, -1, 0},
      {"progressive", kZRColorSpaceRGB, 3, -1, 0},
      {"gray", kZRColorSpaceRGB, 3, -1, 0},
      {"dpi300", kZRColorSpaceRGB, 3, 1, 300.0},
      {"exif", kZRColorSpaceRGB, 3, -1, 0},
      {"cmyk", kZRColorSpaceCMYK, 4, -1, 0},
  };
  for (const Fixture& f : fixtures) {
    SCOPED_TRACE(f.name);
    Owned<CFURLRef> url(CreateFileURL(DataPath(std::string(f.name) + ".jpg")));
    Doc doc;
    ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, doc.out()));
    EXPECT_EQ(kZRImageFormatJPEG, ZRDocGetImageFormat(doc));
    EXPECT_EQ(f.space, ZRDocGetColorSpaceType(doc));
    EXPECT_EQ(8, ZRDocGetDepth(doc));
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 40, 24}, ZRDocGetBounds(doc)));
    if (f.densityUnit >= 0) {
      EXPECT_EQ(f.densityUnit, ZRDocGetDensityUnit(doc));
      EXPECT_EQ(f.density, ZRDocGetDensityX(doc));
    }
    ASSERT_EQ(1, ZRDocGetLayerCount(doc));
    EXPECT_EQ(f.name, Utf8(ZRLayerGetName(ZRDocGetLayerAtIndex(doc, 0))));
    __ZRImage* image = FirstLayerImage(doc);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(f.planes, ZRImageGetNumPlanes(image));
    EXPECT_EQ(ReadFileBytes(DataPath(std::string(f.name) + ".expect")), Pixels(image));
  }
}

// The document's pixels go out through the encoder and come back through djpeg unchanged
// from what our own reader sees; 16-bit documents are written as 8-bit JPEG.
TEST(JPEGFiles, WrittenFilesDecodeAlikeElsewhere) {
  const bool haveDjpeg = ::access("/usr/bin/djpeg", X_OK) == 0;
  for (int32_t depth : {8, 16}) {
    SCOPED_TRACE(depth);
    Doc doc(MakeRGBDoc(37, 21, depth));
    const std::string file = TempDir() + "/written-" + std::to_string(depth) + ".jpg";
    Owned<CFURLRef> url(CreateFileURL(file));
    ASSERT_EQ(0, ZRImageFormatSaveDoc(url, kZRImageFormatJPEG, nullptr, doc, nullptr));
    Doc back;
    ASSERT_EQ(0, ReadJPEG(ReadFileBytes(file), back.out()));
    EXPECT_EQ(8, ZRDocGetDepth(back));
    __ZRImage* image = FirstLayerImage(back);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(3, ZRImageGetNumPlanes(image)) << "the transparency plane is not stored";
    // Quality 100 keeps every sample within a few steps of the original.
    const std::vector<uint8_t> original = Pixels(FirstLayerImage(doc));
    const std::vector<uint8_t> read = Pixels(image);
    const size_t pixels = read.size() / 3;
    const size_t sample = static_cast<size_t>(depth / 8);
    int worst = 0;
    for (size_t i = 0; i < pixels; ++i)
      for (size_t p = 0; p < 3; ++p) {
        const int was = original[(i * 4 + p) * sample + (sample - 1)];  // high byte
        worst = std::max(worst, std::abs(was - read[i * 3 + p]));
      }
    EXPECT_LE(worst, 8);
    if (!haveDjpeg) continue;
    const std::string ppm = file + ".ppm";
    ASSERT_EQ(0, RunProgram({"/usr/bin/djpeg", "-ppm", "-outfile", ppm, file}));
    const std::vector<uint8_t> decoded = ReadFileBytes(ppm);
    ASSERT_GT(decoded.size(), read.size());
    EXPECT_EQ(read, std::vector<uint8_t>(decoded.end() - static_cast<long>(read.size()), decoded.end()));
  }
}

TEST(JPEGFiles, DocumentsTheEncoderCannotStoreAreRefused) {
  Doc gray(MakeDoc(kZRColorSpaceGray, 8, 8, 8));
  Owned<CFStringRef> name(Cf("Grey"));
  __ZRLayer* layer = ZRDocAddLayerParams(gray, name, ZRRect{0, 0, 8, 8}, true, 0, 0, -1);
  ASSERT_EQ(0, ZRLayerCreateImage(layer));
  int32_t result = 0;
  Owned<CFDataRef> none(Save(gray, kZRImageFormatJPEG, nullptr, &result));
  EXPECT_EQ(kZRUnsupportedDepthAppErr, result);
  Doc empty(MakeDoc(kZRColorSpaceRGB, 8, 8, 8));
  Owned<CFDataRef> nothing(Save(empty, kZRImageFormatJPEG, nullptr, &result));
  EXPECT_EQ(kZRNotFoundErr, result);
  Doc floats(MakeRGBDoc(8, 8, 32));
  Owned<CFDataRef> noFloats(Save(floats, kZRImageFormatJPEG, nullptr, &result));
  EXPECT_EQ(kZRUnsupportedDepthErr, result);
}

// A CMYK document is stored as YCCK with an image-resource segment of one empty block, and
// its samples come back as they were written.
TEST(JPEGFiles, CMYKDocumentsRoundTrip) {
  Doc doc(MakeSmoothDoc(kZRColorSpaceCMYK, 16, 16));
  Owned<CFDataRef> data(Save(doc, kZRImageFormatJPEG));
  ASSERT_NE(nullptr, data.get());
  const std::vector<uint8_t> bytes = Bytes(data);
  const std::vector<Segment> resources = SegmentsOf(bytes, 0xED, "Photoshop 3.0");
  ASSERT_EQ(1u, resources.size());
  EXPECT_EQ(26u, resources[0].length);
  Doc back;
  ASSERT_EQ(0, Load(data, kZRImageFormatJPEG, back.out()));
  EXPECT_EQ(kZRColorSpaceCMYK, ZRDocGetColorSpaceType(back));
  const std::vector<uint8_t> written = Pixels(FirstLayerImage(doc));
  const std::vector<uint8_t> read = Pixels(FirstLayerImage(back));
  ASSERT_EQ(written.size() / 5, read.size() / 4);
  int worst = 0;
  for (size_t i = 0; i < read.size() / 4; ++i)
    for (size_t p = 0; p < 4; ++p) worst = std::max(worst, std::abs(written[i * 5 + p] - read[i * 4 + p]));
  EXPECT_LE(worst, 12);
}

// A profile longer than one segment is written in numbered chunks and read back whole, also
// when the file holds the chunks out of order.
TEST(JPEGMarkers, LongProfilesTravelInOrderedChunks) {
  Doc doc(MakeRGBDoc(12, 9));
  const std::vector<uint8_t> icc = LargeProfile(33000);
  ASSERT_GT(icc.size(), 3 * 65490u);
  ASSERT_LT(icc.size(), 4 * 65490u);
  Owned<CFDataRef> iccData(CFDataCreate(nullptr, icc.data(), static_cast<CFIndex>(icc.size())));
  __ZRColorProfile* profile = ZRColorProfileCreate();
  ASSERT_EQ(0, ZRColorProfileSetICCData(profile, iccData));
  ZRDocSetColorProfile(doc, profile);
  ZRColorProfileRelease(profile);
  Owned<CFDataRef> data(Save(doc, kZRImageFormatJPEG));
  ASSERT_NE(nullptr, data.get());
  std::vector<uint8_t> bytes = Bytes(data);
  const std::vector<Segment> chunks = SegmentsOf(bytes, 0xE2, "ICC_PROFILE");
  ASSERT_EQ(4u, chunks.size());
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(i + 1, bytes[chunks[i].at + 12]);
    EXPECT_EQ(4, bytes[chunks[i].at + 13]);
    EXPECT_LE(chunks[i].length - 14, 65490u);
  }

  // The first and the second chunk change places in the file.
  std::vector<uint8_t> swapped(bytes.begin(), bytes.begin() + static_cast<long>(chunks[0].at - 4));
  const auto segment = [&](const Segment& s) {
    swapped.insert(swapped.end(), bytes.begin() + static_cast<long>(s.at - 4), bytes.begin() + static_cast<long>(s.at + s.length));
  };
  segment(chunks[1]);
  segment(chunks[0]);
  swapped.insert(swapped.end(), bytes.begin() + static_cast<long>(chunks[1].at + chunks[1].length), bytes.end());
  ASSERT_EQ(bytes.size(), swapped.size());
  for (const std::vector<uint8_t>* file : {&bytes, &swapped}) {
    Doc back;
    ASSERT_EQ(0, ReadJPEG(*file, back.out()));
    Owned<CFDataRef> read(ZRColorProfileGetICCData(ZRDocGetColorProfile(back)));
    ASSERT_NE(nullptr, read.get());
    EXPECT_TRUE(CFEqual(iccData, read));
  }
}

Owned<CFDataRef> Text(const std::string& text) {
  return Owned<CFDataRef>(CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(text.data()), static_cast<CFIndex>(text.size())));
}

// The EXIF of a file goes into the record and comes out again in the written file, with a
// thumbnail of the picture; XMP and IPTC travel beside it. An EXIF block too long for one
// segment fails the write; an XMP packet too long is left out whole.
TEST(JPEGMarkers, MetadataTravelsThroughTheMarkers) {
  Doc doc;
  ASSERT_EQ(0, ReadJPEG(ReadFileBytes(DataPath("exif.jpg")), doc.out()));
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  Owned<CFStringRef> make(ZRMetaDataGetMakeCopy(meta));
  EXPECT_EQ("Maker", Utf8(make));
  const std::string packet =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='image/x-test'/>"
      "</rdf:RDF></x:xmpmeta>";
  ASSERT_EQ(0, ZRMetaDataSetRawXMP(meta, Text(packet), kZRMetaDataParse));
  const UInt8 iptc[] = {0x1C, 2, 0, 0, 2, 0, 4, 0x1C, 2, 5, 0, 3, 'T', 'r', 'i'};
  Owned<CFDataRef> iptcData(CFDataCreate(nullptr, iptc, sizeof(iptc)));
  ASSERT_EQ(0, ZRMetaDataSetRawIptc(meta, iptcData, kZRMetaDataParse));

  Owned<CFDataRef> data(Save(doc, kZRImageFormatJPEG));
  ASSERT_NE(nullptr, data.get());
  const std::vector<uint8_t> bytes = Bytes(data);
  EXPECT_EQ(1u, SegmentsOf(bytes, 0xE1, "Exif").size());
  EXPECT_EQ(1u, SegmentsOf(bytes, 0xED, "Photoshop 3.0").size());
  Doc back;
  ASSERT_EQ(0, Load(data, kZRImageFormatJPEG, back.out()));
  __ZRMetaData* readMeta = ZRDocGetMetaData(back);
  Owned<CFStringRef> readMake(ZRMetaDataGetMakeCopy(readMeta));
  EXPECT_EQ("Maker", Utf8(readMake));
  ASSERT_NE(nullptr, ZRDocGetThumbnail(back)) << "the EXIF thumbnail written with the file";
  EXPECT_EQ(160, ZRImageGetWidth(ZRDocGetThumbnail(back)));
  ASSERT_NE(nullptr, ZRMetaDataGetRawXMP(readMeta));
  const std::string readPacket(reinterpret_cast<const char*>(CFDataGetBytePtr(ZRMetaDataGetRawXMP(readMeta))),
                               static_cast<size_t>(CFDataGetLength(ZRMetaDataGetRawXMP(readMeta))));
  EXPECT_NE(std::string::npos, readPacket.find("image/x-test"));
  EXPECT_NE(nullptr, ZRMetaDataGetRawIptc(readMeta));

  Options noMetaData(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetNoMetaData(noMetaData, 1);
  Owned<CFDataRef> bare(Save(doc, kZRImageFormatJPEG, noMetaData));
  ASSERT_NE(nullptr, bare.get());
  EXPECT_TRUE(SegmentsOf(Bytes(bare), 0xE1, "Exif").empty());

  const std::string filler(70000, 'x');
  const std::string longPacket =
      "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
      "<rdf:Description rdf:about='' xmlns:dc='http://purl.org/dc/elements/1.1/' dc:format='" + filler +
      "'/></rdf:RDF></x:xmpmeta>";
  ASSERT_EQ(0, ZRMetaDataSetRawXMP(meta, Text(longPacket), kZRMetaDataParse));
  Owned<CFDataRef> withoutXmp(Save(doc, kZRImageFormatJPEG));
  ASSERT_NE(nullptr, withoutXmp.get());
  EXPECT_TRUE(SegmentsOf(Bytes(withoutXmp), 0xE1, "http://ns.adobe.com/xap/1.0/").empty());
  EXPECT_EQ(1u, SegmentsOf(Bytes(withoutXmp), 0xE1, "Exif").size());

  Owned<CFStringRef> comment(Cf(filler));
  ASSERT_EQ(0, ZRMetaDataSetUserComments(meta, comment));
  int32_t result = 0;
  Owned<CFDataRef> refused(Save(doc, kZRImageFormatJPEG, nullptr, &result));
  EXPECT_EQ(kZRBlockTooLongErr, result);
}

// A preview request decodes at the largest DCT scale that still covers the size asked for;
// the document keeps the file's full size.
TEST(JPEGPreviews, RequestedSizesDecodeAtAScale) {
  Doc big(MakeRGBDoc(600, 400));
  Owned<CFDataRef> data(Save(big, kZRImageFormatJPEG));
  ASSERT_NE(nullptr, data.get());
  struct Case {
    ZRSize asked;
    int32_t width;  // of the layer
  };
  // 600/51 = 11 -> 3, 400/51 = 7 -> 2: scale 1/4. 600/250 = 2 -> 1, 400/250 = 1 -> 0: full.
  const Case cases[] = {{ZRSize{51, 51}, 150}, {ZRSize{250, 250}, 600}, {ZRSize{10, 10}, 75}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.asked.width);
    Options options(ZRImageFormatOptionsCreate());
    ZRImageFormatOptionsSetRequestedPreviewSize(options, c.asked);
    Doc doc;
    ASSERT_EQ(0, Load(data, kZRImageFormatJPEG, doc.out(), options));
    EXPECT_TRUE(ZRRectEqual(ZRRect{0, 0, 600, 400}, ZRDocGetBounds(doc)));
    ASSERT_NE(nullptr, FirstLayerImage(doc));
    EXPECT_EQ(c.width, ZRImageGetWidth(FirstLayerImage(doc)));
  }
  // A small thumbnail is not decoded out of a picture larger than 300 pixels.
  Options thumbnail(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetPreviewTypes(thumbnail, 0x48);
  Doc none;
  ASSERT_EQ(0, Load(data, kZRImageFormatJPEG, none.out(), thumbnail));
  EXPECT_EQ(0, ZRDocGetLayerCount(none));
}

// Without a profile or a colour space, a file name that begins with "_" means Adobe RGB.
TEST(JPEGFiles, FileNamesChooseTheColourSpace) {
  const std::vector<uint8_t> bytes = ReadFileBytes(DataPath("rgb.jpg"));
  for (const char* name : {"_DSC1234.JPG", "DSC1234.JPG"}) {
    SCOPED_TRACE(name);
    const std::string file = TempDir() + "/" + name;
    std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<long>(bytes.size()));
    Owned<CFURLRef> url(CreateFileURL(file));
    Doc doc;
    ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, doc.out()));
    const ZRColorProfileStandardProfile want = name[0] == '_' ? kZRColorProfileAdobeRGB1998 : kZRColorProfileSRGB;
    // The Adobe RGB profile exists once the profile folders are set up; sRGB always does.
    if (__ZRColorProfile* standard = ZRColorProfileCreateStandard(want)) {
      EXPECT_EQ(standard, ZRDocGetColorProfile(doc)) << "the shared standard profile";
      ZRColorProfileRelease(standard);
    } else {
      EXPECT_NE(kZRColorProfileSRGB, want);
    }
    uint32_t code = 0;
    ASSERT_TRUE(ZRMetaDataGetColorSpace(ZRDocGetMetaData(doc), &code));
    EXPECT_EQ(static_cast<uint32_t>(want), code);
  }
}

TEST(JPEGFiles, EightBitSamplesWidenForSixteenBitDocuments) {
  const std::vector<uint8_t> bytes = ReadFileBytes(DataPath("rgb.jpg"));
  Options wide(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetLoad16Bit(wide, 1);
  ZRImageFormatOptionsSetAddTransparency(wide, 1);
  Doc doc;
  ASSERT_EQ(0, ReadJPEG(bytes, doc.out(), wide));
  EXPECT_EQ(16, ZRDocGetDepth(doc));
  __ZRImage* image = FirstLayerImage(doc);
  ASSERT_EQ(4, ZRImageGetNumPlanes(image));
  const std::vector<uint8_t> expected = ReadFileBytes(DataPath("rgb.expect"));
  const std::vector<uint8_t> read = Pixels(image);
  ASSERT_EQ(expected.size() / 3 * 8, read.size());
  for (size_t i = 0; i < expected.size() / 3; ++i)
    for (size_t p = 0; p < 4; ++p) {
      uint16_t sample;
      std::memcpy(&sample, read.data() + (i * 4 + p) * 2, 2);
      ASSERT_EQ(p < 3 ? expected[i * 3 + p] * 257 : 65535, sample) << i << " " << p;
    }
}

// Bytes that are no JPEG fail; a file cut in its tables fails too.
TEST(JPEGFiles, DamagedFiles) {
  const std::vector<uint8_t> good = ReadFileBytes(DataPath("rgb.jpg"));
  Doc empty;
  EXPECT_EQ(-1, ReadJPEG({}, empty.out()));
  const std::vector<std::vector<uint8_t>> broken = {
      {0xFF, 0xD8, 0xFF},                                                    // a start and nothing
      std::vector<uint8_t>(good.begin(), good.begin() + 40),                 // cut in the tables
      {'G', 'I', 'F', '8', '9', 'a', 0, 0, 0, 0},                            // another format
  };
  for (const std::vector<uint8_t>& bytes : broken) {
    Doc doc;
    EXPECT_NE(0, ReadJPEG(bytes, doc.out()));
  }
}

// A JPEG of smooth ramps made by libjpeg itself (RGB, grey or CMYK samples), progressive
// when asked, with a restart marker every `restartRows` rows of blocks when asked, and
// arithmetic-coded when asked.
std::vector<uint8_t> EncodedByLibjpeg(int width, int height, bool progressive, J_COLOR_SPACE space = JCS_RGB,
                                      int restartRows = 0, bool arithmetic = false) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  const int components = space == JCS_GRAYSCALE ? 1 : space == JCS_CMYK ? 4 : 3;
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  cinfo.restart_in_rows = restartRows;
  cinfo.arith_code = arithmetic ? TRUE : FALSE;
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * components);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x)
      for (int p = 0; p < components; ++p)
        row[static_cast<size_t>(x) * components + p] = static_cast<JSAMPLE>((x * 200 / width + y * 40 / height + p * 30) & 0xFF);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

std::vector<uint8_t> Joined(std::initializer_list<std::vector<uint8_t>> parts) {
  std::vector<uint8_t> all;
  for (const std::vector<uint8_t>& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}

// A file whose data ends before its picture does opens as the partial read it is: the
// rows its bytes gave, with the status of a file that holds more than its layer shows, and
// a line in the log; never a plain success with the rest made up. Only what the bytes can
// fill is built: a few hundred bytes that declare 20000 x 20000 give a strip, not 1.2 GB
// of grey.
TEST(JPEGFiles, DataThatEndsEarlyOpensAsAPartialReadOfWhatItHolds) {
  const std::vector<uint8_t> photo = EncodedByLibjpeg(600, 400, false);
  const size_t scan = ScanDataStart(photo);
  std::vector<uint8_t> hostile = Declaring(EncodedByLibjpeg(16, 16, false), 20000, 20000);
  hostile.resize(ScanDataStart(hostile) + 10);
  Options preview(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetRequestedPreviewSize(preview, ZRSize{256, 256});
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    __ZRImageFormatOptions* options;
    int32_t minRows, maxRows;  // of the layer
    int32_t width;
  };
  const Case cases[] = {
      {"a photo cut in the middle of its scan", std::vector<uint8_t>(photo.begin(), photo.begin() + (scan + photo.size()) / 2),
       nullptr, 100, 300, 600},
      {"10 bytes of scan data for 20000 x 20000", hostile, nullptr, 1, 64, 20000},
      {"its browse preview", hostile, preview.get(), 1, 64, 2500},
  };
  Doc whole;
  ASSERT_EQ(0, ReadJPEG(photo, whole.out()));
  const std::vector<uint8_t> wholePixels = Pixels(FirstLayerImage(whole));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    zrtest::LogCapture log;
    Doc doc;
    ASSERT_EQ(0, ReadJPEG(c.bytes, doc.out(), c.options));
    EXPECT_EQ(1, ZRDocGetStatus(doc));
    __ZRImage* image = FirstLayerImage(doc);
    ASSERT_NE(nullptr, image);
    const ZRRect bounds = ZRImageGetBounds(image);
    EXPECT_EQ(c.width, bounds.width);
    EXPECT_GE(bounds.height, c.minRows);
    EXPECT_LE(bounds.height, c.maxRows);
    EXPECT_TRUE(ZRRectEqual(bounds, ZRLayerGetBounds(ZRDocGetLayerAtIndex(doc, 0))));
    EXPECT_EQ(1, log.count("ends early")) << log.all();
    if (c.width == 600) {
      // The rows it kept are the complete file's rows, all but the last strip of them.
      EXPECT_TRUE(ZRRectEqual(bounds, ZRDocGetBounds(doc)));
      const std::vector<uint8_t> read = Pixels(image);
      const size_t trusted = static_cast<size_t>(bounds.height - 16) * 600 * 3;
      EXPECT_TRUE(std::equal(read.begin(), read.begin() + static_cast<long>(trusted), wholePixels.begin()));
    }
  }
  // A whole file, and one that lacks only its end marker, are whole reads.
  EXPECT_EQ(2, ZRDocGetStatus(whole));
  Doc unended;
  ASSERT_EQ(0, ReadJPEG(std::vector<uint8_t>(photo.begin(), photo.end() - 2), unended.out()));
  EXPECT_EQ(2, ZRDocGetStatus(unended));
  EXPECT_EQ(wholePixels, Pixels(FirstLayerImage(unended)));
}

// A file of several scans is read whole before its rows come out: cut, each row has what
// its first scans gave, and the file is a partial read. One that declares a picture its
// bytes cannot describe is refused before libjpeg takes the memory for it.
TEST(JPEGFiles, ProgressiveFilesThatEndEarly) {
  const std::vector<uint8_t> photo = EncodedByLibjpeg(600, 400, true);
  Doc cut;
  ASSERT_EQ(0, ReadJPEG(std::vector<uint8_t>(photo.begin(), photo.begin() + static_cast<long>(photo.size() * 2 / 3)), cut.out()));
  EXPECT_EQ(1, ZRDocGetStatus(cut));
  EXPECT_EQ(400, ZRImageGetHeight(FirstLayerImage(cut)));
  Doc whole;
  ASSERT_EQ(0, ReadJPEG(photo, whole.out()));
  EXPECT_EQ(2, ZRDocGetStatus(whole));

  std::vector<uint8_t> hostile = Declaring(EncodedByLibjpeg(16, 16, true), 20000, 20000);
  hostile.resize(ScanDataStart(hostile) + 10);
  Doc refused;
  EXPECT_NE(0, ReadJPEG(hostile, refused.out()));
}

// Scan data that runs into a marker while the picture still needs blocks ends there,
// whatever the marker: a few bytes declaring 20000 x 20000 and closed by a real end of
// image, a restart, another scan, tables, an application segment or garbage open as the
// same strip a cut file gives, never as a whole picture of made-up rows.
TEST(JPEGFiles, ScanDataThatRunsIntoAnyMarkerIsAPartialRead) {
  const std::vector<uint8_t> rgb = Declaring(EncodedByLibjpeg(16, 16, false), 20000, 20000);
  const std::vector<uint8_t> grey = Declaring(EncodedByLibjpeg(16, 16, false, JCS_GRAYSCALE), 20000, 20000);
  const std::vector<uint8_t> cmyk = Declaring(EncodedByLibjpeg(16, 16, false, JCS_CMYK), 20000, 20000);
  const std::vector<uint8_t> restarts = Declaring(EncodedByLibjpeg(64, 64, false, JCS_RGB, 1), 20000, 20000);
  const std::vector<uint8_t> eoi = {0xFF, 0xD9};
  const std::vector<uint8_t> com = {0xFF, 0xFE, 0x00, 0x06, 'n', 'o', 't', 'e'};
  const std::vector<uint8_t> app1 = {0xFF, 0xE1, 0x00, 0x08, 'E', 'x', 'i', 'f', 0, 0};
  std::vector<uint8_t> resets;
  for (int i = 0; i < 64; ++i) resets.insert(resets.end(), {0xFF, static_cast<uint8_t>(0xD0 + i % 8)});
  std::vector<uint8_t> garbage;
  for (int i = 0; i < 400; ++i) garbage.push_back(static_cast<uint8_t>((i * 97 + 13) % 251 == 3 ? 0xFF : (i * 37) & 0xFF));
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t width;
    int32_t planes;
  };
  const Case cases[] = {
      {"an end of image after 10 bytes", ScanCutBefore(rgb, 10, eoi), 20000, 3},
      {"an end of image right after 2 bytes", ScanCutBefore(rgb, 2, eoi), 20000, 3},
      {"bytes after the end of image", ScanCutBefore(rgb, 10, Joined({eoi, garbage})), 20000, 3},
      {"a restart marker, then the end", ScanCutBefore(rgb, 10, Joined({{0xFF, 0xD0}, eoi})), 20000, 3},
      {"a restart marker where the data is cut", ScanCutBefore(rgb, 10, {0xFF, 0xD0}), 20000, 3},
      {"a run of restart markers of a file with restarts", ScanCutBefore(restarts, 10, Joined({resets, eoi})), 20000, 3},
      {"another scan", ScanCutBefore(rgb, 10, Joined({SegmentBytes(rgb, 0xDA), {1, 2, 3, 4}, eoi})), 20000, 3},
      {"an application segment", ScanCutBefore(rgb, 10, Joined({app1, eoi})), 20000, 3},
      {"a comment", ScanCutBefore(rgb, 10, Joined({com, eoi})), 20000, 3},
      {"Huffman tables", ScanCutBefore(rgb, 10, Joined({SegmentBytes(rgb, 0xC4), eoi})), 20000, 3},
      {"quantisation tables", ScanCutBefore(rgb, 10, Joined({SegmentBytes(rgb, 0xDB), eoi})), 20000, 3},
      {"garbage, then the end", ScanCutBefore(rgb, 10, Joined({garbage, eoi})), 20000, 3},
      {"8-bit grey", ScanCutBefore(grey, 10, eoi), 20000, 3},
      {"CMYK", ScanCutBefore(cmyk, 10, eoi), 20000, 4},
  };
  // Whole, as the program and pshost-run open it, and as a browse preview at a scale.
  Options preview(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetRequestedPreviewSize(preview, ZRSize{256, 256});
  for (const Case& c : cases) {
    for (__ZRImageFormatOptions* options : {static_cast<__ZRImageFormatOptions*>(nullptr), preview.get()}) {
      SCOPED_TRACE(std::string(c.name) + (options ? ", as a preview" : ""));
      zrtest::LogCapture log;
      Doc doc;
      ASSERT_EQ(0, ReadJPEG(c.bytes, doc.out(), options));
      EXPECT_EQ(1, ZRDocGetStatus(doc));
      __ZRImage* image = FirstLayerImage(doc);
      ASSERT_NE(nullptr, image);
      EXPECT_EQ(options ? c.width / 8 : c.width, ZRImageGetWidth(image));
      EXPECT_EQ(c.planes, ZRImageGetNumPlanes(image));
      EXPECT_GE(ZRImageGetHeight(image), 1);
      EXPECT_LE(ZRImageGetHeight(image), 64);
      EXPECT_LE(ZRDocGetBounds(doc).height, 64 * (options ? 8 : 1));
      EXPECT_EQ(1, log.count("ends early")) << log.all();
    }
  }
}

// Whole files with restart markers, and whole files of every colour kind, stay whole
// reads; a file cut just before its end marker still holds all its rows, and a file with
// a damaged restart interval keeps the rows before the damage.
TEST(JPEGFiles, WholeScansStayWholeReads) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
  };
  const std::vector<uint8_t> photo = EncodedByLibjpeg(600, 400, false, JCS_RGB, 2);
  const Case whole[] = {
      {"restart markers every two rows of blocks", photo},
      {"grey", EncodedByLibjpeg(300, 200, false, JCS_GRAYSCALE)},
      {"CMYK", EncodedByLibjpeg(300, 200, false, JCS_CMYK)},
      {"cut inside its end marker", std::vector<uint8_t>(photo.begin(), photo.end() - 1)},
      {"bytes after its end marker", Joined({photo, {0, 1, 2, 0xFF, 0xD9}})},
  };
  for (const Case& c : whole) {
    SCOPED_TRACE(c.name);
    Doc doc;
    ASSERT_EQ(0, ReadJPEG(c.bytes, doc.out()));
    EXPECT_EQ(2, ZRDocGetStatus(doc));
  }
  // Half the scan, then the end: the rows before the cut are the whole file's rows.
  Doc full;
  ASSERT_EQ(0, ReadJPEG(photo, full.out()));
  const size_t scan = ScanDataStart(photo);
  Doc half;
  ASSERT_EQ(0, ReadJPEG(ScanCutBefore(photo, (photo.size() - scan) / 2, {0xFF, 0xD9}), half.out()));
  EXPECT_EQ(1, ZRDocGetStatus(half));
  const int32_t rows = ZRImageGetHeight(FirstLayerImage(half));
  EXPECT_GE(rows, 100);
  EXPECT_LE(rows, 300);
  const std::vector<uint8_t> read = Pixels(FirstLayerImage(half));
  const std::vector<uint8_t> expected = Pixels(FirstLayerImage(full));
  const size_t trusted = static_cast<size_t>(rows - 16) * 600 * 3;
  EXPECT_TRUE(std::equal(read.begin(), read.begin() + static_cast<long>(trusted), expected.begin()));
}

// A progressive file closed by its end marker before its last scans holds every row, but
// less than its picture: a partial read. Its first scan cut short keeps only the rows
// that scan reached.
TEST(JPEGFiles, ProgressiveFilesWithTooFewScans) {
  const std::vector<uint8_t> photo = EncodedByLibjpeg(600, 400, true);
  // The first scan whole: up to the second start of scan.
  const size_t first = ScanDataStart(photo);
  size_t second = first;
  while (second + 1 < photo.size() && !(photo[second] == 0xFF && photo[second + 1] == 0xDA)) ++second;
  ASSERT_LT(second + 1, photo.size());
  std::vector<uint8_t> dcOnly(photo.begin(), photo.begin() + static_cast<long>(second));
  dcOnly.insert(dcOnly.end(), {0xFF, 0xD9});
  Doc blurred;
  ASSERT_EQ(0, ReadJPEG(dcOnly, blurred.out()));
  EXPECT_EQ(1, ZRDocGetStatus(blurred));
  EXPECT_EQ(400, ZRImageGetHeight(FirstLayerImage(blurred)));

  const std::vector<uint8_t> bomb = Declaring(EncodedByLibjpeg(16, 16, true), 2000, 2000);
  for (const std::vector<uint8_t>& tail : {std::vector<uint8_t>{0xFF, 0xD9}, std::vector<uint8_t>{}}) {
    SCOPED_TRACE(tail.empty() ? "cut" : "closed by its end marker");
    zrtest::LogCapture log;
    Doc strip;
    ASSERT_EQ(0, ReadJPEG(ScanCutBefore(bomb, 10, tail), strip.out())) << log.all();
    EXPECT_EQ(1, ZRDocGetStatus(strip));
    EXPECT_EQ(2000, ZRImageGetWidth(FirstLayerImage(strip)));
    EXPECT_LE(ZRImageGetHeight(FirstLayerImage(strip)), 64);
  }
}

// The pictures arithmetic coding packs tightest, as libjpeg's arithmetic encoder writes
// them: one colour, a smooth ramp, a sky of a ramp with a trace of noise.
enum class Flat { kOneColour, kRamp, kSky };

std::vector<uint8_t> ArithmeticPicture(Flat kind, int width, int height, int quality, bool progressive,
                                       J_COLOR_SPACE space = JCS_RGB, bool fullChroma = false) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  const int components = space == JCS_GRAYSCALE ? 1 : 3;
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = components;
  cinfo.in_color_space = space;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  cinfo.arith_code = TRUE;
  for (int c = 0; fullChroma && c < cinfo.num_components; ++c) cinfo.comp_info[c].h_samp_factor = cinfo.comp_info[c].v_samp_factor = 1;
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * components);
  uint32_t noise = 12345;
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x)
      for (int p = 0; p < components; ++p) {
        int value = 200 - p * 60;
        if (kind != Flat::kOneColour) value = 40 + p * 50 + x * 120 / width + y * 60 / height;
        if (kind == Flat::kSky) {
          noise = noise * 1103515245u + 12345u;
          value += static_cast<int>((noise >> 16) % 3) - 1;
        }
        row[static_cast<size_t>(x) * components + p] = static_cast<JSAMPLE>(std::clamp(value, 0, 255));
      }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
}

// Arithmetic-coded pictures whole, as tight as that coding packs them: one colour at 24
// megapixels (a couple of hundred bytes, 562,500 blocks), one colour in grey and with full
// chroma, ramps and a faintly noisy sky at quality 5; baseline and progressive. Each opens
// whole, every row its own.
TEST(JPEGFiles, ArithmeticCodedPicturesPackedTightestStayWhole) {
  struct Case {
    const char* name;
    Flat kind;
    int width, height, quality;
    J_COLOR_SPACE space;
    bool fullChroma;
  };
  const Case cases[] = {
      {"one colour, 6000 x 4000", Flat::kOneColour, 6000, 4000, 75, JCS_RGB, false},
      {"one grey, 6000 x 4000", Flat::kOneColour, 6000, 4000, 75, JCS_GRAYSCALE, false},
      {"one colour at full chroma, 4000 x 3000", Flat::kOneColour, 4000, 3000, 95, JCS_RGB, true},
      {"a ramp at quality 5", Flat::kRamp, 3000, 2000, 5, JCS_RGB, false},
      {"a sky at quality 5", Flat::kSky, 3000, 2000, 5, JCS_RGB, false},
  };
  for (const Case& c : cases) {
    for (bool progressive : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (progressive ? ", progressive" : ", baseline"));
      const std::vector<uint8_t> bytes = ArithmeticPicture(c.kind, c.width, c.height, c.quality, progressive, c.space, c.fullChroma);
      zrtest::LogCapture log;
      Doc doc;
      ASSERT_EQ(0, ReadJPEG(bytes, doc.out())) << bytes.size() << " bytes; " << log.all();
      EXPECT_EQ(2, ZRDocGetStatus(doc)) << bytes.size() << " bytes";
      EXPECT_EQ(c.width, ZRImageGetWidth(FirstLayerImage(doc)));
      EXPECT_EQ(c.height, ZRImageGetHeight(FirstLayerImage(doc)));
      EXPECT_EQ(0, log.count("ends early")) << log.all();
    }
  }
}

// The most rows an arithmetic-coded file of `bytes` bytes and `blocksPerRow` blocks a row
// of blocks (16 rows at 4:2:0) fills: 1024 blocks a byte, at least 1 Mi blocks, and the row
// of blocks where they end.
int64_t ArithmeticRowsHeld(size_t bytes, int64_t blocksPerRow) {
  return (std::max<int64_t>(int64_t{1} << 20, static_cast<int64_t>(bytes) * 1024) / blocksPerRow + 1) * 16;
}

// Arithmetic coding takes a scan that runs into a marker, or out of data, as zero data and
// goes on: a few hundred bytes declaring 20000 x 20000 and cut any way (before a real end
// of image, at the end of the data, before a restart marker, garbage or another scan, or
// not cut at all) open as the strip their bytes can hold, in every colour kind and as a
// browse preview; progressive, the decoder's allowance refuses them.
TEST(JPEGFiles, ArithmeticCodedFilesThatDeclareMoreThanTheirBytesHoldOpenAsStrips) {
  const std::vector<uint8_t> rgb = Declaring(EncodedByLibjpeg(16, 16, false, JCS_RGB, 0, true), 20000, 20000);
  const std::vector<uint8_t> grey = Declaring(EncodedByLibjpeg(16, 16, false, JCS_GRAYSCALE, 0, true), 20000, 20000);
  const std::vector<uint8_t> cmyk = Declaring(EncodedByLibjpeg(16, 16, false, JCS_CMYK, 0, true), 20000, 20000);
  const std::vector<uint8_t> progressive = Declaring(EncodedByLibjpeg(16, 16, true, JCS_RGB, 0, true), 20000, 20000);
  const std::vector<uint8_t> eoi = {0xFF, 0xD9};
  std::vector<uint8_t> garbage;
  for (int i = 0; i < 400; ++i) garbage.push_back(static_cast<uint8_t>((i * 37) & 0xFF));
  // Rows of blocks of 20000 pixels: 4:2:0 colour 1250 x 6 blocks, grey 2500 (8 rows).
  constexpr int64_t kColourRow = 7500, kGreyRow = 2500 * 2;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t planes;
    int64_t blocksPerRow;
  };
  const Case cases[] = {
      {"an end of image after 10 bytes", ScanCutBefore(rgb, 10, eoi), 3, kColourRow},
      {"cut after 10 bytes", ScanCutBefore(rgb, 10, {}), 3, kColourRow},
      {"a restart marker, then the end", ScanCutBefore(rgb, 10, Joined({{0xFF, 0xD0}, eoi})), 3, kColourRow},
      {"garbage, then the end", ScanCutBefore(rgb, 10, Joined({garbage, eoi})), 3, kColourRow},
      {"another scan", ScanCutBefore(rgb, 10, Joined({SegmentBytes(rgb, 0xDA), {1, 2, 3, 4}, eoi})), 3, kColourRow},
      {"its whole scan", rgb, 3, kColourRow},
      {"8-bit grey", ScanCutBefore(grey, 10, eoi), 3, kGreyRow},
      {"CMYK", ScanCutBefore(cmyk, 10, eoi), 4, kColourRow * 4 / 3 * 2},
  };
  Options preview(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetRequestedPreviewSize(preview, ZRSize{256, 256});
  for (const Case& c : cases) {
    for (__ZRImageFormatOptions* options : {static_cast<__ZRImageFormatOptions*>(nullptr), preview.get()}) {
      SCOPED_TRACE(std::string(c.name) + (options ? ", as a preview" : ""));
      zrtest::LogCapture log;
      Doc doc;
      ASSERT_EQ(0, ReadJPEG(c.bytes, doc.out(), options)) << log.all();
      EXPECT_EQ(1, ZRDocGetStatus(doc));
      __ZRImage* image = FirstLayerImage(doc);
      ASSERT_NE(nullptr, image);
      EXPECT_EQ(options ? 20000 / 8 : 20000, ZRImageGetWidth(image));
      EXPECT_EQ(c.planes, ZRImageGetNumPlanes(image));
      EXPECT_GE(ZRImageGetHeight(image), 1);
      EXPECT_LE(ZRDocGetBounds(doc).height, ArithmeticRowsHeld(c.bytes.size(), c.blocksPerRow));
      EXPECT_LT(ZRDocGetBounds(doc).height, 20000 / 4);
      EXPECT_EQ(1, log.count("ends early")) << log.all();
    }
  }
  for (const std::vector<uint8_t>& tail : {eoi, std::vector<uint8_t>{}}) {
    SCOPED_TRACE(tail.empty() ? "progressive, cut" : "progressive, closed by its end marker");
    Doc refused;
    EXPECT_NE(0, ReadJPEG(ScanCutBefore(progressive, 10, tail), refused.out()));
  }
}

// What a hostile file makes the reader take is held to what its bytes can fill: in a child
// process, files of a few hundred bytes declaring 20000 x 20000 and 65500 x 65500 (1.2 and
// 12.9 GB of pixels) open as strips, and the child's peak of resident memory grows by far
// less than their pictures (the tiled store's strips of full tiles, a few tens of MB).
TEST(JPEGFiles, HostileFilesTakeNoMoreMemoryThanTheirBytesFill) {
  constexpr long kMostKilobytes = 512 * 1024;
  const std::vector<uint8_t> small = EncodedByLibjpeg(16, 16, false);
  const std::vector<uint8_t> arithmetic = EncodedByLibjpeg(16, 16, false, JCS_RGB, 0, true);
  struct File {
    std::vector<uint8_t> bytes;
    int32_t mostRows;
  };
  const File files[] = {{ScanCutBefore(Declaring(small, 20000, 20000), 10, {0xFF, 0xD9}), 64},
                        {ScanCutBefore(Declaring(small, 65500, 65500), 10, {0xFF, 0xD9}), 64},
                        {ScanCutBefore(Declaring(small, 65500, 65500), 10, {0xFF, 0xD0}), 64},
                        // 1 Mi blocks: 140 rows of 7,500 blocks, 43 of 24,564.
                        {ScanCutBefore(Declaring(arithmetic, 20000, 20000), 10, {0xFF, 0xD9}), 140 * 16},
                        {ScanCutBefore(Declaring(arithmetic, 65500, 65500), 10, {0xFF, 0xD9}), 43 * 16}};
  for (const auto& [bytes, mostRows] : files) {
    int report[2];
    ASSERT_EQ(0, ::pipe(report));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      // The peak starts again from what the child holds now.
      const bool reset = zrtest::RestartPeakMemory();
      const long before = zrtest::StatusKilobytes("VmRSS");
      __ZRDoc* doc = nullptr;
      const int32_t result = ReadJPEG(bytes, &doc);
      const long grown = reset && before >= 0 ? zrtest::StatusKilobytes("VmHWM") - before : -1;
      const long answer[2] = {result == 0 && doc && ZRDocGetStatus(doc) == 1 && ZRImageGetHeight(FirstLayerImage(doc)) <= mostRows,
                              grown};
      _exit(::write(report[1], answer, sizeof answer) == sizeof answer ? 0 : 1);
    }
    ::close(report[1]);
    long answer[2] = {0, -1};
    const bool heard = ::read(report[0], answer, sizeof answer) == sizeof answer;
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(heard && WIFEXITED(status)) << "the read died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_EQ(1, answer[0]) << "not opened as a strip";
    if (answer[1] >= 0) {
      EXPECT_LT(answer[1], kMostKilobytes) << "kB more at the peak";
    }
  }
}

// A progressive file whose coefficients pass the decoder's allowance is refused before the
// image it would fill is made: read into a store in memory at 16 bits (2.4 GB for 20000 x
// 20000), in a child process, the peak of its address space (which an allocation never
// touched does not show in resident memory) grows by far less than the picture.
TEST(JPEGFiles, AProgressiveFileBeyondTheDecodersAllowanceIsRefusedBeforeItsImageIsMade) {
  for (bool arithmetic : {false, true}) {
    SCOPED_TRACE(arithmetic ? "arithmetic" : "Huffman");
    const std::vector<uint8_t> bytes =
        ScanCutBefore(Declaring(EncodedByLibjpeg(16, 16, true, JCS_RGB, 0, arithmetic), 20000, 20000), 10, {0xFF, 0xD9});
    int report[2];
    ASSERT_EQ(0, ::pipe(report));
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      ::close(report[0]);
      const long before = std::max(zrtest::StatusKilobytes("VmPeak"), zrtest::StatusKilobytes("VmSize"));
      __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
      ZRImageFormatOptionsSetDataSourceType(options, kZRImageDataSourceMemory);
      ZRImageFormatOptionsSetLoad16Bit(options, 1);
      __ZRDoc* doc = nullptr;
      const int32_t result = ReadJPEG(bytes, &doc, options);
      const long grown = before >= 0 ? zrtest::StatusKilobytes("VmPeak") - before : -1;
      const long answer[2] = {result, grown};
      _exit(::write(report[1], answer, sizeof answer) == sizeof answer ? 0 : 1);
    }
    ::close(report[1]);
    long answer[2] = {0, -1};
    const bool heard = ::read(report[0], answer, sizeof answer) == sizeof answer;
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(child, waitpid(child, &status, 0));
    ASSERT_TRUE(heard && WIFEXITED(status)) << "the read died of signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
    EXPECT_NE(0, answer[0]) << "not refused";
    if (answer[1] >= 0) {
      EXPECT_LT(answer[1], 512L * 1024) << "kB more at the peak of the address space";
    }
  }
}

// A PSD file carries its composite's thumbnail as a JPEG image resource.
TEST(JPEGFiles, PSDFilesCarryAJPEGThumbnail) {
  Doc doc(MakeRGBDoc(320, 200));
  Owned<CFDataRef> data(Save(doc, kZRImageFormatPSD));
  ASSERT_NE(nullptr, data.get());
  Doc back;
  ASSERT_EQ(0, Load(data, kZRImageFormatPSD, back.out()));
  __ZRImage* thumbnail = ZRDocGetThumbnail(back);
  ASSERT_NE(nullptr, thumbnail);
  EXPECT_EQ(160, ZRImageGetWidth(thumbnail));
  EXPECT_EQ(100, ZRImageGetHeight(thumbnail));
}

}  // namespace
