// TIFF structures: TiffDoc on files written by libtiff and on damaged ones, reading a TIFF
// file's directories into a record, and completing a file the TIFF writer closed with its
// EXIF and GPS directories.
#include "MetaTestSupport.h"

#include "ImageXmpProbe.h"
#include "TiffDoc.h"
#include "TiffPreviews.h"

#include <ZRCore/ZRStream.h>

#include <algorithm>

#include <sys/resource.h>
#include <sys/wait.h>
#include <csignal>
#include <unistd.h>

#include <tiffio.h>

namespace metatest {
namespace {

constexpr uint64_t kPlaceholder = 65197;

struct TiffOptions {
  bool placeholders = true;
  bool iptc = true;
  size_t iptcLength = 12;
  bool subIFD = false;
};

// A 16 × 8 RGB TIFF as the TIFF writer leaves it before the metadata part completes it.
void WriteTiff(const std::string& path, const TiffOptions& options) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tiff, nullptr);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 16);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 8);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 3);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 8);
  TIFFSetField(tiff, TIFFTAG_MAKE, "Acme");
  TIFFSetField(tiff, TIFFTAG_MODEL, "Snapper 5");
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, 1);
  TIFFSetField(tiff, TIFFTAG_XRESOLUTION, 240.0);
  TIFFSetField(tiff, TIFFTAG_YRESOLUTION, 240.0);
  TIFFSetField(tiff, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  std::vector<uint8_t> iptc;
  if (options.iptc) {
    const std::string title = std::string(options.iptcLength - 5, 't');
    iptc = {0x1C, 2, 5, 0, static_cast<uint8_t>(title.size())};
    iptc.insert(iptc.end(), title.begin(), title.end());
    TIFFSetField(tiff, TIFFTAG_RICHTIFFIPTC, static_cast<uint32_t>(iptc.size()), iptc.data());
  }
  if (options.placeholders) {
    TIFFSetField(tiff, TIFFTAG_EXIFIFD, kPlaceholder);
    TIFFSetField(tiff, TIFFTAG_GPSIFD, kPlaceholder);
  }
  if (options.subIFD) {
    uint64_t offsets[1] = {0};
    TIFFSetField(tiff, TIFFTAG_SUBIFD, 1, offsets);
  }
  std::vector<uint8_t> row(16 * 3, 90);
  for (uint32_t y = 0; y < 8; ++y) TIFFWriteScanline(tiff, row.data(), y, 0);
  TIFFWriteDirectory(tiff);
  if (options.subIFD) {
    // The sub-directory: a 4 × 4 gray image marked as a reduced one.
    TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, FILETYPE_REDUCEDIMAGE);
    TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 4);
    TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 4);
    TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
    TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
    TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 4);
    std::vector<uint8_t> small(4, 7);
    for (uint32_t y = 0; y < 4; ++y) TIFFWriteScanline(tiff, small.data(), y, 0);
    TIFFWriteDirectory(tiff);
  }
  TIFFClose(tiff);
}

// A TiffDoc read from a file (+1), or null.
TiffDoc* ReadDoc(const std::string& path, int32_t* result, const std::vector<TiffTagBehavior>& behaviors = {}) {
  Owned<CFURLRef> url(FileURL(path));
  __ZRStream* stream = ZRStreamCreateForFile(url, CFSTR("re"));
  *result = ZRStreamOpen(stream);
  TiffDoc* doc = new TiffDoc();
  doc->SetStream(stream);
  ZRStreamRelease(stream);
  doc->SetTagBehaviors(behaviors.data(), behaviors.size());
  if (*result == 0) *result = doc->Read();
  return doc;
}

void ReleaseDoc(TiffDoc* doc) { doc->Release(); }
using Doc = Held<TiffDoc, ReleaseDoc>;

// The record a file-writing test completes the TIFF with.
void FillRecord(__ZRMetaData* meta, bool gps) {
  ZRMetaDataSetMake(meta, CFSTR("Acme"));
  ZRMetaDataSetISO(meta, 800);
  ZRMetaDataSetExposureBias(meta, ZRRational{-7, 10});
  ZRMetaDataSetAperture(meta, ZRRational{11, 1});
  if (gps) {
    const ZRGPSCoordinate latitude{{10, 1}, {20, 1}, {30, 1}};
    ZRMetaDataSetGPSLatitude(meta, &latitude);
    ZRMetaDataSetGPSLatitudeRef(meta, CFSTR("S"));
  }
}

TEST(Tiff, TiffDocReadsDirectoriesAndSubDirectories) {
  TempFolder folder("tiff");
  const std::string path = folder.path("sub.tif");
  TiffOptions options;
  options.subIFD = true;
  WriteTiff(path, options);
  int32_t result = 0;
  Doc doc(ReadDoc(path, &result));
  ASSERT_EQ(result, 0);
  TiffIFD* ifd0 = doc.get()->GetIFD(0);
  ASSERT_NE(ifd0, nullptr);
  ASSERT_NE(ifd0->GetEntry(262), nullptr);
  EXPECT_EQ(ifd0->GetEntry(262)->GetInt32(), PHOTOMETRIC_RGB);
  EXPECT_EQ(ifd0->GetEntry(256)->GetInt32(), 16);
  EXPECT_EQ(ifd0->GetEntry(9999), nullptr);
  TiffIFDEntry* sub = ifd0->GetEntry(330);
  ASSERT_NE(sub, nullptr);
  ASSERT_EQ(sub->GetSubIFDCount(), 1u);
  EXPECT_EQ(sub->GetSubIFD(0)->GetEntry(256)->GetInt32(), 4);
  EXPECT_EQ(sub->GetSubIFD(0)->GetEntry(254)->GetInt32(), FILETYPE_REDUCEDIMAGE);
  EXPECT_EQ(doc.get()->GetIFD(1), nullptr);
}

// A rational read as LONGs: four values, the first one the first numerator.
TEST(Tiff, ReadAsLongBehaviour) {
  TempFolder folder("tiff");
  const std::string path = folder.path("scale.tif");
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 2);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 2);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  const float scale[2] = {2.0f, 1.0f};
  TIFFSetField(tiff, TIFFTAG_DEFAULTSCALE, scale);
  uint8_t row[2] = {1, 2};
  TIFFWriteScanline(tiff, row, 0, 0);
  TIFFWriteScanline(tiff, row, 1, 0);
  TIFFClose(tiff);

  int32_t result = 0;
  Doc plain(ReadDoc(path, &result));
  ASSERT_EQ(result, 0);
  EXPECT_EQ(plain.get()->GetIFD(0)->GetEntry(50718)->GetType(), 5);
  EXPECT_EQ(plain.get()->GetIFD(0)->GetEntry(50718)->GetCount(), 2u);
  const std::vector<TiffTagBehavior> behaviors = {{50718, -1, kTiffTagBehaviorReadAsLong}};
  Doc asLong(ReadDoc(path, &result, behaviors));
  ASSERT_EQ(result, 0);
  TiffIFDEntry* entry = asLong.get()->GetIFD(0)->GetEntry(50718);
  EXPECT_EQ(entry->GetType(), 4);
  EXPECT_EQ(entry->GetCount(), 4u);
  EXPECT_EQ(entry->GetInt32(), 2);  // the numerator of 2/1
}

std::vector<uint8_t> Header() { return {'I', 'I', 42, 0, 8, 0, 0, 0}; }

void Put16(std::vector<uint8_t>& bytes, uint16_t value) {
  bytes.push_back(static_cast<uint8_t>(value));
  bytes.push_back(static_cast<uint8_t>(value >> 8));
}
void Put32(std::vector<uint8_t>& bytes, uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}
void Entry(std::vector<uint8_t>& bytes, uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
  Put16(bytes, tag);
  Put16(bytes, type);
  Put32(bytes, count);
  Put32(bytes, value);
}

// A 32 x 32 colour-filter-array image of 16-bit samples in four 16 x 16 tiles, or in
// one strip, its directory after its pixels as libtiff writes it.
void WriteCfa(const std::string& path, bool tiled, uint16_t photometric = 32803) {
  TIFF* tiff = TIFFOpen(path.c_str(), "w");
  ASSERT_NE(tiff, nullptr);
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, 32);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, 32);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  std::vector<uint16_t> pixels(32 * 32, 1000);
  if (tiled) {
    TIFFSetField(tiff, TIFFTAG_TILEWIDTH, 16);
    TIFFSetField(tiff, TIFFTAG_TILELENGTH, 16);
    for (uint32_t y = 0; y < 32; y += 16)
      for (uint32_t x = 0; x < 32; x += 16) TIFFWriteTile(tiff, pixels.data(), x, y, 0, 0);
  } else {
    TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 32);
    TIFFWriteEncodedStrip(tiff, 0, pixels.data(), static_cast<tmsize_t>(pixels.size() * 2));
  }
  TIFFWriteDirectory(tiff);
  TIFFClose(tiff);
}

// Puts a value of the first directory's entry `tag` (of SHORT or LONG numbers) at
// `index`, in the file.
void PatchValue(const std::string& path, uint16_t tag, uint32_t index, uint32_t value) {
  int32_t result = 0;
  uint64_t at = 0;
  uint32_t size = 0;
  {
    Doc doc(ReadDoc(path, &result));
    ASSERT_EQ(0, result);
    const TiffIFDEntry* entry = doc.get()->GetIFD(0)->GetEntry(tag);
    ASSERT_NE(nullptr, entry);
    ASSERT_TRUE(entry->GetType() == 3 || entry->GetType() == 4);
    size = entry->GetType() == 3 ? 2 : 4;
    ASSERT_TRUE(size == 4 || value <= 0xFFFF) << value << " does not fit the SHORT";
    at = entry->GetValueOffset() + static_cast<uint64_t>(size) * index;
  }
  std::vector<uint8_t> bytes = ReadFile(path);
  ASSERT_LE(at + size, bytes.size());
  for (uint32_t i = 0; i < size; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));  // libtiff writes "II"
  WriteFile(path, bytes);
}

// A raw image's pixels named past the end of the file are found, in a strip and in any
// tile; pixels ending at the file's last byte are inside, and only raw images are judged.
TEST(Tiff, RawPixelsPastTheEndOfTheFileAreFound) {
  TempFolder folder("rawpixels");
  const struct {
    const char* name;
    bool tiled;
    uint16_t photometric;
    uint16_t tag;      // 0: the file as written
    uint32_t index;
    int64_t fromEnd;   // the value: the file's length plus this
    bool inside;
  } cases[] = {
      {"whole tiles", true, 32803, 0, 0, 0, true},
      {"whole strip", false, 32803, 0, 0, 0, true},
      {"whole linear raw", false, 34892, 0, 0, 0, true},
      {"last tile starts at the end", true, 32803, 324, 3, 0, false},
      {"second tile starts past the end", true, 32803, 324, 1, 100, false},
      {"strip starts past the end", false, 32803, 273, 0, 1, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = folder.path(std::string(c.name) + ".tif");
    WriteCfa(path, c.tiled, c.photometric);
    const int64_t length = static_cast<int64_t>(ReadFile(path).size());
    if (c.tag != 0) PatchValue(path, c.tag, c.index, static_cast<uint32_t>(length + c.fromEnd));
    int32_t result = 0;
    Doc doc(ReadDoc(path, &result));
    ASSERT_EQ(0, result);
    EXPECT_EQ(c.inside, tiffpreviews::RawPixelsInside(*doc.get()));
  }
  // A segment's byte count: the strip ending at the file's last byte is inside, one byte
  // more is past the end; a tile's likewise.
  for (const bool tiled : {false, true}) {
    SCOPED_TRACE(tiled ? "tile count" : "strip count");
    const std::string path = folder.path(tiled ? "count-tiles.tif" : "count-strip.tif");
    WriteCfa(path, tiled);
    const uint16_t offsetsTag = tiled ? 324 : 273, countsTag = tiled ? 325 : 279;
    int32_t result = 0;
    uint32_t offset = 0;
    {
      Doc doc(ReadDoc(path, &result));
      ASSERT_EQ(0, result);
      ASSERT_TRUE(doc.get()->GetIFD(0)->GetEntry(offsetsTag)->GetUInt32At(0, &offset));
    }
    const uint32_t length = static_cast<uint32_t>(ReadFile(path).size());
    for (const uint32_t extra : {0u, 1u}) {
      PatchValue(path, countsTag, 0, length - offset + extra);
      Doc doc(ReadDoc(path, &result));
      ASSERT_EQ(0, result);
      EXPECT_EQ(extra == 0, tiffpreviews::RawPixelsInside(*doc.get())) << extra << " bytes past the end";
    }
  }
  // A grey image's strip past the end is not the raw engine's: not judged here.
  const std::string grey = folder.path("grey.tif");
  WriteCfa(grey, false, PHOTOMETRIC_MINISBLACK);
  PatchValue(grey, 273, 0, static_cast<uint32_t>(ReadFile(grey).size() + 10));
  int32_t result = 0;
  Doc doc(ReadDoc(grey, &result));
  ASSERT_EQ(0, result);
  EXPECT_TRUE(tiffpreviews::RawPixelsInside(*doc.get()));
}

// Files that are damaged in the ways a walk must survive.
TEST(Tiff, DamagedStructuresAreBounded) {
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t result;
    size_t directories;
  };
  std::vector<Case> cases;
  {
    std::vector<uint8_t> b = Header();  // IFD0's next points back at IFD0
    Put16(b, 1);
    Entry(b, 256, 3, 1, 4);
    Put32(b, 8);
    cases.push_back({"cycle", b, 0, 1});
  }
  {
    std::vector<uint8_t> b = Header();  // 300 directories in a chain
    for (uint32_t i = 0; i < 300; ++i) {
      Put16(b, 1);
      Entry(b, 256, 3, 1, 4);
      Put32(b, i + 1 < 300 ? static_cast<uint32_t>(b.size() + 4) : 0);
    }
    cases.push_back({"long chain", b, 0, TiffDoc::kMaxDirectories});
  }
  {
    std::vector<uint8_t> b = Header();  // 5000 entries announced, none there
    Put16(b, 5000);
    cases.push_back({"entries past the end", b, kZRInvalidDataErr, 0});
  }
  {
    std::vector<uint8_t> b = Header();  // a value far outside the file, and SubIFDs to IFD0
    Put16(b, 3);
    Entry(b, 256, 3, 1, 4);
    Entry(b, 270, 2, 0x7FFFFFFF, 0xFFFFFF00);
    Entry(b, 330, 4, 1, 8);
    Put32(b, 0);
    cases.push_back({"bad value and sub-directory cycle", b, 0, 1});
  }
  cases.push_back({"no directory", {'I', 'I', 42, 0, 0, 0, 0, 0}, kZRInvalidDataErr, 0});
  cases.push_back({"BigTIFF", {'I', 'I', 43, 0, 8, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, kZRNotSupportedErr, 0});
  cases.push_back({"not TIFF", {'P', 'K', 3, 4, 0, 0, 0, 0}, kZRInvalidDataErr, 0});
  cases.push_back({"too short", {'I', 'I', 42}, kZRInvalidDataErr, 0});
  cases.push_back({"IFD0 past the end", {'M', 'M', 0, 42, 0x7F, 0, 0, 0}, kZRInvalidDataErr, 0});

  TempFolder folder("tiff");
  for (const Case& c : cases) {
    const std::string path = folder.path("damaged.tif");
    WriteFile(path, c.bytes);
    int32_t result = 0;
    Doc doc(ReadDoc(path, &result));
    EXPECT_EQ(result, c.result) << c.name;
    EXPECT_EQ(doc.get()->GetIFDCount(), c.directories) << c.name;
    // The writers that walk the file first refuse it the same way.
    Owned<CFURLRef> url(FileURL(path));
    Meta meta(ZRMetaDataCreate());
    ZRMetaDataSetISO(meta, 100);
    Owned<CFDataRef> packet(Data(std::string(
        "<x:xmpmeta xmlns:x='adobe:ns:meta/'><rdf:RDF xmlns:rdf='http://www.w3.org/1999/02/22-rdf-syntax-ns#'>"
        "<rdf:Description rdf:about='' xmlns:xmp='http://ns.adobe.com/xap/1.0/' xmp:Rating='4'/>"
        "</rdf:RDF></x:xmpmeta>")));
    if (c.result != 0) {
      EXPECT_EQ(ZRMetaDataAppendToTiffFile(meta, url), c.result) << c.name;
      EXPECT_EQ(ZRMetaDataMergeDng(url, packet), c.result) << c.name;
      EXPECT_EQ(ReadFile(path), c.bytes) << c.name;
      EXPECT_FALSE(xmpprobe::FileHoldsXmp(url)) << c.name;
    }
    if (c.directories == 1) {
      TiffIFD* ifd0 = doc.get()->GetIFD(0);
      EXPECT_EQ(ifd0->GetEntry(270), nullptr) << c.name;  // the value outside the file is left out
      if (TiffIFDEntry* sub = ifd0->GetEntry(330)) {
        EXPECT_EQ(sub->GetSubIFDCount(), 0u) << c.name;
      }
      // Rewriting IFD0 for the XMP keeps the entries the reader passed over: they are the
      // file's, not the writer's to drop.
      const size_t before = c.bytes[8] | c.bytes[9] << 8;  // IFD0 is at 8 in these files
      ASSERT_EQ(ZRMetaDataMergeDng(url, packet), 0) << c.name;
      const std::vector<uint8_t> merged = ReadFile(path);
      const size_t ifd = merged[4] | merged[5] << 8 | merged[6] << 16 | static_cast<size_t>(merged[7]) << 24;
      ASSERT_LE(ifd + 2, merged.size()) << c.name;
      const size_t count = merged[ifd] | merged[ifd + 1] << 8;
      EXPECT_EQ(count, before + 1) << c.name;
      ASSERT_LE(ifd + 2 + count * 12, merged.size()) << c.name;
      std::vector<uint16_t> tags;
      for (size_t i = 0; i < count; ++i)
        tags.push_back(static_cast<uint16_t>(merged[ifd + 2 + i * 12] | merged[ifd + 3 + i * 12] << 8));
      EXPECT_TRUE(std::find(tags.begin(), tags.end(), 700) != tags.end()) << c.name;
      if (before == 3) {
        EXPECT_EQ(tags, (std::vector<uint16_t>{256, 270, 330, 700})) << c.name;
      }
    }
  }
}

TEST(Tiff, LoadFromTiffReadsTheFilesDirectories) {
  if (!ToolAvailable("exiftool")) GTEST_SKIP() << "exiftool is not installed";
  TempFolder folder("tiff");
  const std::string path = folder.path("theirs.tif");
  TiffOptions options;
  options.placeholders = false;
  WriteTiff(path, options);
  CommandOutput("exiftool -q -overwrite_original -ExposureCompensation=-0.7 -ISO=3200 -LensModel='Tele 200'"
                " -GPSLatitude=51.5 -GPSLatitudeRef=N -Orientation#=8 '" + path + "' 2>&1");
  Meta meta(ZRMetaDataCreate());
  Owned<CFURLRef> url(FileURL(path));
  ASSERT_EQ(ZRMetaDataLoadFromTiff(meta, kZRMetaDataNameSpaceTIFF, url), 0);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceTIFF, "Make"), "Acme");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceTIFF, "ImageWidth"), "16");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceTIFF, "BitsPerSample"), "8,8,8");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceEXIF, "ISOSpeedRatings"), "3200");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceEXIF, "ExposureBiasValue"), "-7/10");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGPS, "GPSLatitude"), "51/1,30/1,0/1");
  ASSERT_EQ(ZRMetaDataReconcile(meta), 0);
  ZRMetaDataOrientation orientation = 0;
  EXPECT_TRUE(ZRMetaDataGetOrientation(meta, &orientation));
  EXPECT_EQ(orientation, 8);
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "LensModel"), "Tele 200");
  EXPECT_EQ(Field(meta, kZRMetaDataNameSpaceGlobal, "XResolution"), "240/1");

  Owned<CFURLRef> missing(FileURL(folder.path("missing.tif")));
  EXPECT_EQ(ZRMetaDataLoadFromTiff(meta, kZRMetaDataNameSpaceTIFF, missing), ENOENT);
  EXPECT_EQ(ZRMetaDataLoadFromTiff(meta, kZRMetaDataNameSpaceTIFF, nullptr), kZRBadArgumentErr);
}

TEST(Tiff, AppendGivesTheFileItsDirectories) {
  TempFolder folder("tiff");
  const std::string path = folder.path("ours.tif");
  WriteTiff(path, TiffOptions{});
  Meta meta(ZRMetaDataCreate());
  FillRecord(meta, true);
  Owned<CFURLRef> url(FileURL(path));
  ASSERT_EQ(ZRMetaDataAppendToTiffFile(meta, url), 0);

  // Our own reader.
  Meta read(ZRMetaDataCreate());
  ASSERT_EQ(ZRMetaDataLoadFromTiff(read, kZRMetaDataNameSpaceTIFF, url), 0);
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceEXIF, "ISOSpeedRatings"), "800");
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceEXIF, "ExposureBiasValue"), "-7/10");
  EXPECT_EQ(Field(read, kZRMetaDataNameSpaceGPS, "GPSLatitudeRef"), "S");
  // The IPTC tag is LONG now, its 12 bytes counted as 3 values.
  int32_t result = 0;
  Doc doc(ReadDoc(path, &result));
  ASSERT_EQ(result, 0);
  TiffIFDEntry* iptc = doc.get()->GetIFD(0)->GetEntry(33723);
  ASSERT_NE(iptc, nullptr);
  EXPECT_EQ(iptc->GetType(), 4);
  EXPECT_EQ(iptc->GetCount(), 3u);

  // libtiff still reads the image, and the independent tools read the directories.
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  std::vector<uint8_t> row(16 * 3);
  EXPECT_EQ(TIFFReadScanline(tiff, row.data(), 7, 0), 1);
  EXPECT_EQ(row[0], 90);
  TIFFClose(tiff);
  if (ToolAvailable("exiftool")) {
    auto tags = ExiftoolTags(path, {"ISO", "ExposureCompensation", "FNumber", "GPSLatitude", "ObjectName", "Warning"});
    EXPECT_EQ(tags["ISO"], "800");
    EXPECT_EQ(tags["ExposureCompensation"], "-0.7");
    EXPECT_EQ(tags["FNumber"], "11");
    EXPECT_EQ(tags["GPSLatitude"], "-10.3416666666667");
    EXPECT_EQ(tags["ObjectName"], "ttttttt");
    EXPECT_EQ(tags.count("Warning"), 0u) << tags["Warning"];
  }
  if (ToolAvailable("exiv2")) {
    EXPECT_EQ(CommandOutput("exiv2 -q -Pv -K Exif.Photo.ISOSpeedRatings '" + path + "' 2>&1"), "800\n");
  }
}

// A pointer the record has nothing for leaves the file; an IPTC block whose length is not a
// multiple of four keeps its type (LONG values could not cover it exactly).
TEST(Tiff, AppendTakesOutPointersItCannotFill) {
  TempFolder folder("tiff");
  const std::string path = folder.path("nogps.tif");
  TiffOptions options;
  options.iptcLength = 10;
  WriteTiff(path, options);
  Meta meta(ZRMetaDataCreate());
  FillRecord(meta, false);
  Owned<CFURLRef> url(FileURL(path));
  ASSERT_EQ(ZRMetaDataAppendToTiffFile(meta, url), 0);
  int32_t result = 0;
  Doc doc(ReadDoc(path, &result));
  ASSERT_EQ(result, 0);
  TiffIFD* ifd0 = doc.get()->GetIFD(0);
  EXPECT_EQ(ifd0->GetEntry(34853), nullptr);
  ASSERT_NE(ifd0->GetEntry(34665), nullptr);
  EXPECT_NE(ifd0->GetEntry(34665)->GetSubIFD(0), nullptr);
  EXPECT_EQ(ifd0->GetEntry(33723)->GetType(), 7);
  EXPECT_EQ(ifd0->GetEntry(33723)->GetCount(), 10u);
  if (ToolAvailable("exiftool")) {
    EXPECT_EQ(ExiftoolTags(path, {"Warning"}).count("Warning"), 0u);
  }
}

// When the directories cannot be written, the failure is returned and no pointer is left
// holding a placeholder. The file may not grow (RLIMIT_FSIZE at its size, in a child).
TEST(Tiff, FailedAppendLeavesNoPlaceholder) {
  TempFolder folder("tiff");
  const std::string path = folder.path("full.tif");
  WriteTiff(path, TiffOptions{});
  const off_t size = static_cast<off_t>(ReadFile(path).size());
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit limit{static_cast<rlim_t>(size), static_cast<rlim_t>(size)};
    setrlimit(RLIMIT_FSIZE, &limit);
    __ZRMetaData* meta = ZRMetaDataCreate();
    FillRecord(meta, true);
    CFURLRef url = FileURL(path);
    const int32_t result = ZRMetaDataAppendToTiffFile(meta, url);
    _exit(result == EFBIG ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the append did not report the failed write";
  int32_t result = 0;
  Doc doc(ReadDoc(path, &result));
  ASSERT_EQ(result, 0);
  EXPECT_EQ(doc.get()->GetIFD(0)->GetEntry(34665), nullptr);
  EXPECT_EQ(doc.get()->GetIFD(0)->GetEntry(34853), nullptr);
  EXPECT_NE(doc.get()->GetIFD(0)->GetEntry(271), nullptr);
  TIFF* tiff = TIFFOpen(path.c_str(), "r");
  ASSERT_NE(tiff, nullptr);
  TIFFClose(tiff);
}

}  // namespace
}  // namespace metatest
