// Every format that writes, through files as a save and an open go: a document written and
// read back keeps its size, depth, pixels (within a lossy codec's error) and the camera's
// make and model where the format carries them; a write into a folder that cannot be written is refused and leaves no
// file behind.
#include "FormatsTestSupport.h"

#include "FileSizeLimit.h"

#include <ZRDocument/ZRMetaData.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

using namespace fmttest;

std::string Folder(const char* name) {
  const std::string path = TempDir() + "/" + name;
  ::mkdir(path.c_str(), 0700);
  return path;
}

// +1: an opaque RGB document of one layer whose colour planes hold ramps and edges, with
// the camera's make and model in its metadata.
__ZRDoc* MakeOpaqueDoc(int32_t depth, int32_t width, int32_t height) {
  __ZRDoc* doc = MakeDoc(kZRColorSpaceRGB, depth, width, height);
  Owned<CFStringRef> name(Cf("Photo"));
  __ZRLayer* layer = ZRDocAddLayerParams(doc, name, ZRRect{0, 0, width, height}, true, 1, 0, -1);
  Image image(nullptr);
  ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, depth, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled,
                           image.out());
  const size_t sample = static_cast<size_t>(depth / 8);
  std::vector<uint8_t> row(static_cast<size_t>(width) * 4 * sample);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x)
      for (int32_t p = 0; p < 4; ++p) {
        // Smooth ramps a lossy codec keeps close, with a hard edge down the middle.
        uint32_t value = p == 3 ? 255u : static_cast<uint32_t>(x * 150 / width + y * 60 / height + p * 20);
        if (p != 3 && x >= width / 2) value = 255u - value / 2;
        uint8_t* at = row.data() + (static_cast<size_t>(x) * 4 + p) * sample;
        if (sample == 1) *at = static_cast<uint8_t>(value);
        if (sample == 2) {
          const auto wide = static_cast<uint16_t>(value * 257u + (p == 3 ? 0u : static_cast<uint32_t>(y % 200)));
          std::memcpy(at, &wide, 2);
        }
      }
    ZRImageWrite(image, ZRRect{0, y, width, 1}, 0, -1, row.data(), 0);
  }
  ZRLayerSetImage(layer, image);
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  ZRMetaDataSetMake(meta, CFSTR("Round Maker"));
  ZRMetaDataSetModel(meta, CFSTR("Trip 2"));
  return doc;
}

// The colour samples (no transparency) of the document's pixels as a save writes them, as
// values 0..65535 whatever the depth.
std::vector<uint32_t> ColourSamples(__ZRDoc* doc) {
  __ZRImage* image = FirstLayerImage(doc);
  std::vector<uint32_t> samples;
  if (!image) return samples;
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const int32_t depth = ZRImageGetDepth(image);
  const std::vector<uint8_t> bytes = Pixels(image);
  const size_t sample = static_cast<size_t>(depth / 8);
  for (int32_t y = 0; y < bounds.height; ++y)
    for (int32_t x = 0; x < bounds.width; ++x)
      for (int32_t p = 0; p < 3 && p < planes; ++p) {
        const size_t at = ((static_cast<size_t>(y) * bounds.width + x) * planes + p) * sample;
        uint32_t value = bytes[at];
        if (sample == 2) {
          uint16_t wide;
          std::memcpy(&wide, bytes.data() + at, 2);
          value = wide;
        } else {
          value *= 257u;
        }
        samples.push_back(value);
      }
  return samples;
}

std::string Text(CFStringRef text) { return text ? Utf8(text) : std::string("(none)"); }

// The names in a folder, "." and ".." apart.
size_t EntriesIn(const std::string& folder) {
  size_t count = 0;
  if (DIR* dir = ::opendir(folder.c_str())) {
    while (const dirent* entry = ::readdir(dir))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
    ::closedir(dir);
  }
  return count;
}

}  // namespace

TEST(FormatRoundTrip, EveryWritableFormatGivesBackWhatItWasGiven) {
  struct Case {
    ZRImageFormatType type;
    const char* file;
    int32_t depth;
    uint32_t largestError;  // of one sample, in 16-bit units: 0 for the lossless formats
    bool carriesCamera;     // a PNG is written with its resolution and no other metadata
  };
  const Case cases[] = {
      {kZRImageFormatPSD, "trip8.psd", 8, 0, true},   {kZRImageFormatPSD, "trip16.psd", 16, 0, true},
      {kZRImageFormatPSB, "trip8.psb", 8, 0, true},   {kZRImageFormatPSB, "trip16.psb", 16, 0, true},
      {kZRImageFormatTIFF, "trip8.tif", 8, 0, true},  {kZRImageFormatTIFF, "trip16.tif", 16, 0, true},
      {kZRImageFormatPNG, "trip8.png", 8, 0, false},  {kZRImageFormatPNG, "trip16.png", 16, 0, false},
      {kZRImageFormatJPEG, "trip8.jpg", 8, 16 * 257, true},
  };
  const std::string folder = Folder("roundtrip");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    Doc doc(MakeOpaqueDoc(c.depth, 64, 40));
    const std::vector<uint32_t> written = ColourSamples(doc);
    ASSERT_EQ(64u * 40u * 3u, written.size());

    const std::string path = folder + "/" + c.file;
    Owned<CFURLRef> url(CreateFileURL(path));
    ASSERT_EQ(0, ZRImageFormatSaveDoc(url, c.type, nullptr, doc, nullptr));
    Options options(ZRImageFormatOptionsCreate());
    Doc read;
    ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(url, nullptr, options, read.out()));

    EXPECT_EQ(c.type, ZRDocGetImageFormat(read));
    const ZRRect bounds = ZRDocGetBounds(read);
    EXPECT_EQ(64, bounds.width);
    EXPECT_EQ(40, bounds.height);
    EXPECT_EQ(c.depth, ZRDocGetDepth(read));
    const std::vector<uint32_t> back = ColourSamples(read);
    ASSERT_EQ(written.size(), back.size());
    uint32_t largest = 0;
    for (size_t i = 0; i < written.size(); ++i)
      largest = std::max(largest, written[i] > back[i] ? written[i] - back[i] : back[i] - written[i]);
    EXPECT_LE(largest, c.largestError);

    __ZRMetaData* meta = ZRDocGetMetaData(read);
    ASSERT_NE(nullptr, meta);
    Owned<CFStringRef> make(ZRMetaDataGetMakeCopy(meta));
    Owned<CFStringRef> model(ZRMetaDataGetModelCopy(meta));
    EXPECT_EQ(c.carriesCamera ? "Round Maker" : "(none)", Text(make));
    EXPECT_EQ(c.carriesCamera ? "Trip 2" : "(none)", Text(model));
    ::unlink(path.c_str());
  }
}

TEST(FormatRoundTrip, AWriteWhereNoFileCanBeMadeFailsAndMakesNone) {
  // Run as any user, root included: a folder that is a file, and a folder that is not there.
  const std::string folder = Folder("unwritable");
  const std::string notAFolder = folder + "/plain-file";
  ASSERT_TRUE(zrtest::PutFileBytes(notAFolder, "not a folder"));
  const ZRImageFormatType types[] = {kZRImageFormatPSD, kZRImageFormatPSB, kZRImageFormatTIFF, kZRImageFormatPNG,
                                     kZRImageFormatJPEG};
  Doc doc(MakeOpaqueDoc(8, 16, 16));
  for (const std::string& target : {notAFolder + "/photo", folder + "/missing/photo"}) {
    for (ZRImageFormatType type : types) {
      SCOPED_TRACE(target + " as type " + std::to_string(type));
      Owned<CFURLRef> url(CreateFileURL(target));
      EXPECT_NE(0, ZRImageFormatSaveDoc(url, type, nullptr, doc, nullptr));
      struct stat info;
      EXPECT_NE(0, ::stat(target.c_str(), &info));
    }
  }
  EXPECT_EQ("not a folder", zrtest::FileBytes(notAFolder));
  struct stat info;
  EXPECT_NE(0, ::stat((folder + "/missing").c_str(), &info));
}

// A document without an image to write (no layer, or a layer without pixels) is refused by
// the formats that hold one image: no file is made, and a file already at the place stays
// as it was.
TEST(FormatRoundTrip, ADocumentWithoutAnImageIsRefusedAndReplacesNothing) {
  const std::string folder = Folder("imageless");
  const ZRImageFormatType types[] = {kZRImageFormatTIFF, kZRImageFormatPNG, kZRImageFormatJPEG};
  Doc noLayer(MakeDoc(kZRColorSpaceRGB, 8, 16, 16));
  Doc emptyLayer(MakeDoc(kZRColorSpaceRGB, 8, 16, 16));
  Owned<CFStringRef> name(Cf("Empty"));
  ASSERT_NE(nullptr, ZRDocAddLayerParams(emptyLayer, name, ZRRect{0, 0, 16, 16}, true, 0, 0, -1));
  for (__ZRDoc* doc : {noLayer.get(), emptyLayer.get()}) {
    for (ZRImageFormatType type : types) {
      for (bool existing : {false, true}) {
        SCOPED_TRACE(std::string(doc == noLayer.get() ? "no layer" : "a layer without pixels") + ", type " +
                     std::to_string(type) + (existing ? ", over a file" : ""));
        const std::string path = folder + "/photo";
        ::unlink(path.c_str());
        if (existing) {
          ASSERT_TRUE(zrtest::PutFileBytes(path, "the photo that was there"));
        }
        Owned<CFURLRef> url(CreateFileURL(path));
        EXPECT_NE(0, ZRImageFormatSaveDoc(url, type, nullptr, doc, nullptr));
        struct stat info;
        if (existing) {
          EXPECT_EQ("the photo that was there", zrtest::FileBytes(path));
        } else {
          EXPECT_NE(0, ::stat(path.c_str(), &info));
        }
        // Nor is a half-written file left beside it.
        EXPECT_EQ(existing ? 1u : 0u, EntriesIn(folder));
      }
    }
  }
}

