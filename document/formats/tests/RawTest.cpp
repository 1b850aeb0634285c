// Camera raw files through the LibRaw reader: small colour-filter-array DNG files written
// here with libtiff (no camera raw samples ship with the system's packages), developed from
// files and streams, with the camera's metadata, the Adobe RGB road of "_" names, a cancel
// during development, files that are no raw, and the reader's services.
#include "FormatsTestSupport.h"
#include "LumexTestDng.h"

#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProgress.h>

#include <libraw/libraw.h>
#include <tiffio.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

namespace {

using namespace fmttest;

// The small test DNG (a bright red half and a dark green one) without an orientation tag;
// `photometric` other than 32803 makes it a linear DNG, a default scale of 2 one whose data
// was demosaiced.
void WriteCFADng(const std::string& path, uint16_t photometric = 32803, float scale = 1.0f) {
  lumextest::DngCamera camera;
  camera.orientation = 0;
  camera.photometric = photometric;
  camera.defaultScale = scale;
  ASSERT_TRUE(lumextest::WriteCFADng(path, camera));
}

// The mean of a plane over the columns from..to of the middle row, 8-bit scale.
double Mean(__ZRImage* image, int32_t plane, int32_t from, int32_t to) {
  const std::vector<uint8_t> bytes = Pixels(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const int32_t width = ZRImageGetWidth(image);
  const int32_t y = ZRImageGetHeight(image) / 2;
  double sum = 0;
  for (int32_t x = from; x < to; ++x) {
    uint16_t value;
    std::memcpy(&value, bytes.data() + ((static_cast<size_t>(y) * width + x) * planes + plane) * 2, 2);
    sum += value / 257.0;
  }
  return sum / (to - from);
}

std::string RawPath(const std::string& name) {
  const std::string path = TempDir() + "/" + name;
  WriteCFADng(path);
  return path;
}

TEST(RawFiles, DevelopIntoSixteenBitRGBWithTheCameraMetadata) {
  const std::string path = RawPath("IMG_0001.nef");  // the content, not the name, tells LibRaw
  Owned<CFURLRef> url(CreateFileURL(path));
  Options options(ZRImageFormatOptionsCreate());
  Doc doc;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(url, nullptr, options, doc.out()));
  EXPECT_EQ(kZRImageFormatImplLibRaw, ZRImageFormatOptionsGetImplementation(options));
  EXPECT_EQ(kZRImageFormatRaw, ZRDocGetImageFormat(doc));
  EXPECT_EQ(kZRColorSpaceRGB, ZRDocGetColorSpaceType(doc));
  EXPECT_EQ(16, ZRDocGetDepth(doc));
  __ZRImage* image = FirstLayerImage(doc);
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(3, ZRImageGetNumPlanes(image));
  EXPECT_NEAR(lumextest::kDngWidth, ZRImageGetWidth(image), 4);
  EXPECT_NEAR(lumextest::kDngHeight, ZRImageGetHeight(image), 4);
  EXPECT_EQ("IMG_0001", Utf8(ZRLayerGetName(ZRDocGetLayerAtIndex(doc, 0))));
  // The left half is red, the right half green.
  const int32_t width = ZRImageGetWidth(image);
  EXPECT_GT(Mean(image, 0, 4, width / 2 - 4), Mean(image, 1, 4, width / 2 - 4));
  EXPECT_GT(Mean(image, 1, width / 2 + 4, width - 4), Mean(image, 0, width / 2 + 4, width - 4));
  __ZRMetaData* meta = ZRDocGetMetaData(doc);
  Owned<CFStringRef> make(ZRMetaDataGetMakeCopy(meta));
  EXPECT_EQ("Acme", Utf8(make));
  EXPECT_EQ(kZRColorProfileSRGB, ZRColorProfileGetStandard(ZRDocGetColorProfile(doc)));

  // The same bytes from a stream, with an added transparency plane.
  const std::vector<uint8_t> bytes = ReadFileBytes(path);
  Owned<CFDataRef> data(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
  Options transparent(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetImplementation(transparent, kZRImageFormatImplLibRaw);
  ZRImageFormatOptionsSetAddTransparency(transparent, 1);
  Doc streamed;
  ASSERT_EQ(0, Load(data, kZRImageFormatRaw, streamed.out(), transparent));
  __ZRImage* withAlpha = FirstLayerImage(streamed);
  ASSERT_NE(nullptr, withAlpha);
  ASSERT_EQ(4, ZRImageGetNumPlanes(withAlpha));
  EXPECT_EQ(255.0, Mean(withAlpha, 3, 0, ZRImageGetWidth(withAlpha)));
}

// A "_" name develops in Adobe RGB, as the options' Adobe RGB does; other names in sRGB.
TEST(RawFiles, UnderscoreNamesDevelopInAdobeRGB) {
  Owned<CFURLRef> adobeName(CreateFileURL(RawPath("_IMG_0002.nef")));
  Owned<CFURLRef> plainName(CreateFileURL(RawPath("IMG_0002.nef")));
  Doc underscore;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(adobeName, nullptr, nullptr, underscore.out()));
  Doc plain;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(plainName, nullptr, nullptr, plain.out()));
  Options adobe(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetColorProfile(adobe, kZRColorProfileAdobeRGB1998);
  Doc asked;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(plainName, nullptr, adobe, asked.out()));
  EXPECT_NE(Pixels(FirstLayerImage(plain)), Pixels(FirstLayerImage(underscore)));
  EXPECT_EQ(Pixels(FirstLayerImage(asked)), Pixels(FirstLayerImage(underscore)));
  if (__ZRColorProfile* profile = ZRColorProfileCreateStandard(kZRColorProfileAdobeRGB1998)) {
    EXPECT_EQ(profile, ZRDocGetColorProfile(underscore));
    ZRColorProfileRelease(profile);
  }
}

// Cancels when LibRaw begins to scale the colours, a step of every development.
int32_t CancelWhenDeveloping(__ZRProgress* progress, ZRProgressCmdType) {
  return ZRProgressGetStage(progress) == 512 ? kUserCancelledErr : 0;
}

TEST(RawFiles, CancelsFailuresAndServices) {
  Owned<CFURLRef> url(CreateFileURL(RawPath("IMG_0003.nef")));
  __ZRProgress* progress = ZRProgressCreate();
  ZRProgressSetCB(progress, &CancelWhenDeveloping, nullptr);
  Doc cancelled;
  EXPECT_EQ(kUserCancelledErr, ZRImageFormatCreateDocFromFile(url, progress, nullptr, cancelled.out()));
  ZRProgressRelease(progress);

  // Bytes that are no raw file: LibRaw's own refusal.
  const std::string text = TempDir() + "/notes.nef";
  std::ofstream(text) << std::string(20000, 'x');
  Owned<CFURLRef> notRaw(CreateFileURL(text));
  Doc none;
  EXPECT_EQ(LIBRAW_FILE_UNSUPPORTED, ZRImageFormatCreateDocFromFile(notRaw, nullptr, nullptr, none.out()));

  Doc doc(MakeDoc(kZRColorSpaceRGB, 16, 4, 4));
  AddPatternLayer(doc, "Only", ZRRect{0, 0, 4, 4}, 1);
  Owned<CFURLRef> target(CreateFileURL(TempDir() + "/written.nef"));
  EXPECT_EQ(-1, ZRImageFormatSaveDoc(target, kZRImageFormatRaw, nullptr, doc, nullptr));

  CFArrayRef cameras = nullptr;
  ASSERT_EQ(0, ZRImageFormatGetRawCameraListCopy(&cameras));
  Owned<CFArrayRef> heldCameras(cameras);
  EXPECT_GT(CFArrayGetCount(cameras), 100);
  Owned<CFStringRef> version(ZRImageFormatGetLibRawVersion());
  ASSERT_NE(nullptr, version.get());
  EXPECT_EQ(0u, Utf8(version).find("0."));
}

// Whether a DNG still holds colour-filter-array data.
TEST(RawFiles, DNGFilesAreRawWhileTheyHoldSensorData) {
  struct Case {
    uint16_t photometric;
    float scale;
    bool raw;
  };
  const Case cases[] = {{32803, 1.0f, true}, {PHOTOMETRIC_MINISBLACK, 1.0f, false}, {32803, 2.0f, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.photometric);
    const std::string path = TempDir() + "/kind.dng";
    WriteCFADng(path, c.photometric, c.scale);
    Owned<CFURLRef> url(CreateFileURL(path));
    bool raw = !c.raw;
    ASSERT_EQ(0, ZRImageFormatIsDNGRaw(url, &raw));
    EXPECT_EQ(c.raw, raw);
    EXPECT_EQ(c.raw, ZRImageFormatIsRawFile(url));
  }
  const std::string text = TempDir() + "/text.dng";
  std::ofstream(text) << "no TIFF at all";
  Owned<CFURLRef> notTiff(CreateFileURL(text));
  bool raw = true;
  EXPECT_EQ(kZRInvalidDataErr, ZRImageFormatIsDNGRaw(notTiff, &raw));
  EXPECT_FALSE(raw);
}

// A raw file read for its metadata by LibRaw (a format the preview walk does not serve) keeps
// the camera's exposure time as written (1/230, not the nearest standard stop) and its
// capture time as the file states it, in whatever zone the machine is set to.
TEST(RawFiles, MetadataReadByLibRawKeepsTheExposureAndTheTimeAsWritten) {
  const char* const zones[] = {"UTC0", "EST5EDT,M3.2.0,M11.1.0", "JST-9"};
  const char* before = std::getenv("TZ");
  const std::string saved = before ? before : "";
  for (const char* zone : zones) {
    SCOPED_TRACE(zone);
    setenv("TZ", zone, 1);
    tzset();
    lumextest::DngCamera camera;
    camera.exposureTime = 1.0 / 230;
    camera.fNumber = 6.2;
    camera.iso = 125;
    camera.dateTimeOriginal = "2005:06:07 08:09:10";
    const std::string path = TempDir() + "/old.kdc";
    ASSERT_TRUE(lumextest::WriteCFADng(path, camera));
    Owned<CFURLRef> url(CreateFileURL(path));
    Options options(ZRImageFormatOptionsCreate());
    ZRImageFormatOptionsSetPreviewTypes(options, kZRPreviewTypeMetaDataOnly);
    Doc doc;
    ASSERT_EQ(0, ZRImageFormatGetPreviews2(url, options, nullptr, doc.out()));
    ASSERT_NE(nullptr, doc.get());
    __ZRMetaData* meta = ZRDocGetMetaData(doc);
    Owned<CFStringRef> shutter(ZRMetaDataGetShutterSpeedCopy(meta));
    EXPECT_EQ("1/230 s", shutter ? Utf8(shutter) : std::string());
    __ZRDate* date = ZRMetaDataGetDateTimeCopy(meta);
    ASSERT_NE(nullptr, date);
    ZRDateComponents parts{};
    ASSERT_EQ(0, ZRDateGetComponents(date, &parts));
    ZRDateRelease(date);
    EXPECT_EQ(std::vector<int32_t>({2005, 6, 7, 8, 9, 10}),
              std::vector<int32_t>({parts.year, parts.month, parts.day, parts.hour, parts.minute, parts.second}));
  }
  if (before) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
}

}  // namespace
