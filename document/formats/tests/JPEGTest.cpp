// JPEG files read and written through the framework: files of other makers (data/jpeg, made
// by make-fixtures.py) compared with what an independent decoder gives, written files read
// back by djpeg, the markers (profiles in chunks, metadata blocks kept whole), previews
// decoded at a scale, colour spaces by file name, and damaged files.
#include "ZRTestPaths.h"
#include "FormatsTestSupport.h"

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>

#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>
#include <lcms2.h>
#include <unistd.h>

#include <string>

namespace {

using namespace fmttest;

std::string DataPath(const std::string& name) { return std::string(zrTestPath("ZR_FORMATS_TEST_DATA")) + "/jpeg/" + name; }

int32_t ReadJPEG(const std::vector<uint8_t>& bytes, __ZRDoc** doc, __ZRImageFormatOptions* options = nullptr) {
  Owned<CFDataRef> data(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
  return Load(data, kZRImageFormatJPEG, doc, options);
}

struct Segment {
  int marker;
  size_t at;      // where its payload starts
  size_t length;  // of its payload
};

// The marker segments before the scan data.
std::vector<Segment> Segments(const std::vector<uint8_t>& jpeg) {
  std::vector<Segment> segments;
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF && jpeg[at + 1] != 0xDA) {
    const size_t length = (size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
    segments.push_back(Segment{jpeg[at + 1], at + 4, length - 2});
    at += 2 + length;
  }
  return segments;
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

// Where the scan data of a file begins: after its start-of-scan segment.
size_t ScanDataStart(const std::vector<uint8_t>& jpeg) {
  size_t at = 2;
  while (at + 4 <= jpeg.size() && jpeg[at] == 0xFF) {
    const size_t length = (size_t{jpeg[at + 2]} << 8) | jpeg[at + 3];
    if (jpeg[at + 1] == 0xDA) return at + 2 + length;
    at += 2 + length;
  }
  return jpeg.size();
}

// The file with the size its frame header declares changed.
std::vector<uint8_t> Declaring(std::vector<uint8_t> jpeg, uint16_t width, uint16_t height) {
  for (const Segment& s : Segments(jpeg)) {
    if (s.marker < 0xC0 || s.marker > 0xC2) continue;
    jpeg[s.at + 1] = static_cast<uint8_t>(height >> 8);
    jpeg[s.at + 2] = static_cast<uint8_t>(height);
    jpeg[s.at + 3] = static_cast<uint8_t>(width >> 8);
    jpeg[s.at + 4] = static_cast<uint8_t>(width);
  }
  return jpeg;
}

// A JPEG of smooth ramps made by libjpeg itself, progressive when asked.
std::vector<uint8_t> EncodedByLibjpeg(int width, int height, bool progressive) {
  jpeg_compress_struct cinfo{};
  jpeg_error_mgr error{};
  cinfo.err = jpeg_std_error(&error);
  jpeg_create_compress(&cinfo);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&cinfo, &out, &size);
  cinfo.image_width = static_cast<JDIMENSION>(width);
  cinfo.image_height = static_cast<JDIMENSION>(height);
  cinfo.input_components = 3;
  cinfo.in_color_space = JCS_RGB;
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, 90, TRUE);
  if (progressive) jpeg_simple_progression(&cinfo);
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<JSAMPLE> row(static_cast<size_t>(width) * 3);
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x)
      for (int p = 0; p < 3; ++p) row[static_cast<size_t>(x) * 3 + p] = static_cast<JSAMPLE>((x * 200 / width + y * 40 / height + p * 30) & 0xFF);
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  std::vector<uint8_t> bytes(out, out + size);
  std::free(out);
  return bytes;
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
