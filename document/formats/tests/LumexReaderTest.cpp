// Camera raw files through the raw engine reader: the engine loaded at run time once its
// camera files are named, the developed and the GPU roads with the options' orientation,
// the fall-back to LibRaw when the engine gives up on a file, proxies built and developed
// again through the preview functions, the raw-development data's copies, and the
// engine's services. The engine here knows one camera, "Zeta Lab 1"; the files are small
// colour-filter-array DNGs written with libtiff.
#include "FormatsTestSupport.h"
#include "RawEngineTestSupport.h"
#include "LumexTestDng.h"

#include "CImageFormatLumex.h"
#include "RuntimeLibrary.h"

#include <ZRDocument/ZRDocRawData.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRLumex/ZRLumex.h>

#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>
#include <ZRCore/ZRUtils.h>

#include <fstream>
#include <string>

namespace {

using namespace fmttest;
using lumextest::DngCamera;
using lumextest::kDngHeight;
using lumextest::kDngWidth;

// The default for Raw, so a test that names no camera gets a file the engine accepts. Tests that
// need a refusal pass "Acme", "Snapper 5" instead.
const DngCamera kZeta{"Zeta", "Lab 1", 1};

// Made on first use and shared by the tests of one process, so each file name passed to Raw should
// be used by one test only: a second file of the same name would go to the same path.
const std::string& Folder() {
  static const std::string folder = zrtest::MakeTempFolder("lumex-reader");
  return folder;
}

// Writes the file anew on each call and hands the caller a URL to own, which the tests hold in
// Owned. The extension is only part of the name, since the content is a DNG whatever it says. A
// failed write is reported with EXPECT because ASSERT can't be used in a function that returns a
// value; the URL is still returned then.
CFURLRef Raw(const std::string& name, const DngCamera& camera = kZeta) {
  const std::string path = Folder() + "/" + name;
  EXPECT_TRUE(lumextest::WriteCFADng(path, camera));
  return CreateFileURL(path);
}

// Naming the camera files changes the state of the whole process and the other tests do it first
// thing, so the state before it can only be seen in a process of its own.
TEST(LumexReaderDeathTest, BeforeTheCameraFilesAreNamedNothingLoadsAndRawFilesGoToLibRaw) {
  // In this style the child runs the test program afresh instead of continuing from a fork, so it
  // can't inherit an engine that an earlier test has loaded.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Failed expectations in the child wouldn't reach the parent, so the results are folded into the
  // exit code: 1 for the refusal, 2 for the read, 4 for the loading. An exit code of 5 means that
  // the refusal and the loading failed while the read went well. The first two must be worked out
  // before NameCameraFiles is called. The flag starts as true so that the refusal counts only if
  // the call itself clears it.
  EXPECT_EXIT(
      {
        Owned<CFURLRef> file(Raw("early.nef"));
        bool supported = true;
        const bool refused = CImageFormatLumex::IsCameraSupported(file, supported) == kZRObjectNotObtainedErr &&
                             !supported && CImageFormatLumex::GetZRRawVersion() == 0;
        Options options(ZRImageFormatOptionsCreate());
        Doc doc;
        const bool read = ZRImageFormatCreateDocFromFile(file, nullptr, options, doc.out()) == 0 &&
                          ZRImageFormatOptionsGetImplementation(options) == kZRImageFormatImplLibRaw;
        // Once named, the next request loads the engine.
        NameCameraFiles();
        const bool loaded = CImageFormatLumex::IsCameraSupported(file, supported) == 0 && supported &&
                            CImageFormatLumex::GetZRRawVersion() != 0;
        std::exit((refused ? 0 : 1) | (read ? 0 : 2) | (loaded ? 0 : 4));
      },
      testing::ExitedWithCode(0), "");
}

TEST(LumexReader, DevelopsIntoOneSixteenBitProPhotoLayerTurnedByTheOptions) {
  NameCameraFiles();
  Owned<CFURLRef> file(Raw("zeta.nef"));
  // Orientation 6 is a quarter turn and swaps the sides, while 3 is a half turn and keeps them. 0
  // must give the same size as 1, the upright one.
  struct Case {
    int32_t orientation;
    int32_t width;
    int32_t height;
  } cases[] = {{0, kDngWidth, kDngHeight}, {1, kDngWidth, kDngHeight}, {6, kDngHeight, kDngWidth}, {3, kDngWidth, kDngHeight}};
  for (const Case& c : cases) {
    Options options(ZRImageFormatOptionsCreate());
    ZRImageFormatOptionsSetOrientation(options, c.orientation);
    // Accounts for the fourth plane expected below, beside the three of RGB.
    ZRImageFormatOptionsSetAddTransparency(options, 1);
    Doc doc;
    ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(file, nullptr, options, doc.out())) << c.orientation;
    EXPECT_EQ(kZRImageFormatImplLumex, ZRImageFormatOptionsGetImplementation(options));
    EXPECT_EQ(kZRImageFormatRaw, ZRDocGetImageFormat(doc));
    EXPECT_EQ(kZRColorSpaceRGB, ZRDocGetColorSpaceType(doc));
    EXPECT_EQ(16, ZRDocGetDepth(doc));
    EXPECT_EQ(kZRColorProfileProPhoto22, ZRColorProfileGetStandard(ZRDocGetColorProfile(doc)));
    ASSERT_EQ(1, ZRDocGetLayerCount(doc));
    // The layer takes the file's name without its extension.
    EXPECT_EQ("zeta", Utf8(ZRLayerGetName(ZRDocGetLayerAtIndex(doc, 0))));
    __ZRImage* image = FirstLayerImage(doc);
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(4, ZRImageGetNumPlanes(image));
    // The developed size may differ from the file's by up to 4 pixels a side. A missed quarter
    // turn is therefore noticed only while the width and height of the test file differ by more
    // than that.
    EXPECT_NEAR(c.width, ZRImageGetWidth(image), 4) << c.orientation;
    EXPECT_NEAR(c.height, ZRImageGetHeight(image), 4) << c.orientation;
    const ZRRect bounds = ZRDocGetBounds(doc);
    // No tolerance here: whatever size the engine gave, the document has to match its layer
    // exactly.
    EXPECT_EQ(ZRImageGetWidth(image), bounds.width);
    EXPECT_EQ(ZRImageGetHeight(image), bounds.height);
  }
}

TEST(LumexReader, TheGPURoadAttachesRawDataToALayerlessDocument) {
  NameCameraFiles();
  Owned<CFURLRef> file(Raw("gpu.cr2"));
  Options options(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetLoadGPUData(options, true);
  ZRImageFormatOptionsSetOrientation(options, 6);
  Doc doc;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(file, nullptr, options, doc.out()));
  EXPECT_EQ(0, ZRDocGetLayerCount(doc));
  EXPECT_EQ(16, ZRDocGetDepth(doc));
  const ZRRect bounds = ZRDocGetBounds(doc);
  // The document's bounds are turned by orientation 6, but the full frame size read below stays as
  // the sensor data lies in the file, unturned. Code that combines the two has to allow for the
  // swap.
  EXPECT_EQ(kDngHeight, bounds.width);
  EXPECT_EQ(kDngWidth, bounds.height);
  CImageDocRawData* rawData = nullptr;
  ASSERT_EQ(0, ZRDocGetRawData(doc, &rawData));
  ASSERT_NE(nullptr, rawData);
  ZRSize frame{};
  ASSERT_EQ(0, ZRDocRawDataGetFullFrameSize(rawData, &frame));
  EXPECT_EQ(kDngWidth, frame.width);
  EXPECT_EQ(kDngHeight, frame.height);
  void* proxy = nullptr;
  void* source = nullptr;
  EXPECT_EQ(0, ZRDocRawDataGetProxy(rawData, &proxy));
  EXPECT_EQ(0, ZRDocRawDataGetSource(rawData, &source));
  EXPECT_NE(nullptr, proxy);
  EXPECT_NE(nullptr, source);
  // Starts as the opposite of the expected answer, so a call that leaves it untouched fails the
  // test.
  bool isProxy = true;
  EXPECT_EQ(0, ZRDocRawDataIsRawProxy(rawData, &isProxy));
  EXPECT_FALSE(isProxy);
  // A copy made by the engine holds a record of its own that still develops.
  CImageDocRawData* copy = nullptr;
  ASSERT_EQ(0, ZRDocRawDataCreateCopy(rawData, &copy));
  ZRLumexData* original = nullptr;
  ZRLumexData* copied = nullptr;
  ZRDocRawDataGetLumexData(rawData, &original);
  ZRDocRawDataGetLumexData(copy, &copied);
  EXPECT_NE(original, copied);
  __ZRImage* developed = nullptr;
  EXPECT_EQ(0, ZRImageFormatBuildRawProxyFromData(copy, 1, nullptr, nullptr, &developed));
  // EXPECT rather than ASSERT, so that a failure still reaches the release of the copy at the end.
  EXPECT_NE(nullptr, developed);
  if (developed) ZRImageRelease(developed);
  ZRDocRawDataRelease(copy);
}

TEST(LumexReader, AFileTheEngineGivesUpOnIsReadByLibRaw) {
  NameCameraFiles();
  // The options name a camera the engine supports, so the reader is the engine's; the file
  // is of another camera, which the engine answers with 1068.
  Owned<CFURLRef> file(Raw("other.nef", DngCamera{"Acme", "Snapper 5", 1}));
  Options options(ZRImageFormatOptionsCreate());
  Owned<CFStringRef> make(Cf("Zeta"));
  Owned<CFStringRef> model(Cf("Lab 1"));
  ZRImageFormatOptionsSetCameraMake(options, make);
  ZRImageFormatOptionsSetCameraModel(options, model);
  Doc doc;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(file, nullptr, options, doc.out()));
  ASSERT_EQ(1, ZRDocGetLayerCount(doc));
  // The engine's documents carry ProPhoto, as the developing test checks, so sRGB shows that the
  // pixels came from the other reader although the options had picked the engine.
  EXPECT_EQ(kZRColorProfileSRGB, ZRColorProfileGetStandard(ZRDocGetColorProfile(doc)));  // LibRaw's default
  // Without the names, the factory asks the engine about the file and goes to LibRaw.
  Options plain(ZRImageFormatOptionsCreate());
  Doc direct;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(file, nullptr, plain, direct.out()));
  EXPECT_EQ(kZRImageFormatImplLibRaw, ZRImageFormatOptionsGetImplementation(plain));
}

TEST(LumexReader, RefusalsOfTheReader) {
  NameCameraFiles();
  Owned<CFURLRef> file(Raw("refuse.nef"));
  Options options(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetThreadCount(options, 0);
  Doc doc;
  // A bad argument goes back to the caller as an error and no document is made, unlike a file of
  // an unknown camera, which is read by LibRaw.
  EXPECT_EQ(kZRBadArgumentErr, ZRImageFormatCreateDocFromFile(file, nullptr, options, doc.out()));
  EXPECT_EQ(nullptr, doc.get());
  CImageFormatLumex reader;
  EXPECT_EQ(kZRNotSupportedErr, reader.SaveDoc(nullptr));
  // The cast gives the null pointer the stream type, so it is the Open taking a stream that is
  // called.
  EXPECT_EQ(-1, reader.Open(static_cast<__ZRStream*>(nullptr)));
  // Metadata only: the document without pixels.
  Options metaOnly(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetMetaDataOnly(metaOnly, 1);
  Doc described;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(file, nullptr, metaOnly, described.out()));
  EXPECT_EQ(0, ZRDocGetLayerCount(described));
  // The profile is set even though nothing was developed.
  EXPECT_EQ(kZRColorProfileProPhoto22, ZRColorProfileGetStandard(ZRDocGetColorProfile(described)));
}

TEST(LumexReader, ProxiesComeFromTheEngineAndDevelopAgainWithTheCallersParameters) {
  NameCameraFiles();
  Owned<CFURLRef> file(Raw("proxy.nef"));
  Options options(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetPreviewTypes(options, 0x204);
  ZRImageFormatOptionsSetRequestedPreviewSize(options, ZRSize{16, 16});
  Doc doc;
  ASSERT_EQ(0, ZRImageFormatGetPreviews2(file, options, nullptr, doc.out()));
  ASSERT_NE(nullptr, doc.get());
  EXPECT_EQ(kZRImageFormatImplLumex, ZRImageFormatOptionsGetImplementation(options));
  __ZRImage* preview = ZRDocGetIntermediatePreview(doc);
  ASSERT_NE(nullptr, preview);
  EXPECT_LE(ZRImageGetWidth(preview), 16);
  CImageDocRawData* rawData = nullptr;
  ASSERT_EQ(0, ZRDocGetRawData(doc, &rawData));
  // Starts as false, the reverse of the GPU test, because here the raw data must say that it is a
  // proxy.
  bool isProxy = false;
  EXPECT_EQ(0, ZRDocRawDataIsRawProxy(rawData, &isProxy));
  EXPECT_TRUE(isProxy);
  // Both sets are zeroed first, so exposure is the only parameter in which the two developments
  // differ.
  ZRDocRawParameters dark{};
  dark.exposure = -2;
  ZRDocRawParameters bright{};
  bright.exposure = 2;
  __ZRImage* darker = nullptr;
  __ZRImage* brighter = nullptr;
  // The same raw data is developed twice, so the first development must leave it fit for the
  // second.
  ASSERT_EQ(0, ZRImageFormatBuildRawProxyFromData(rawData, 1, &dark, nullptr, &darker));
  ASSERT_EQ(0, ZRImageFormatBuildRawProxyFromData(rawData, 1, &bright, nullptr, &brighter));
  const std::vector<uint8_t> low = Pixels(darker);
  const std::vector<uint8_t> high = Pixels(brighter);
  // Has to stop the test on a mismatch, because the loop below indexes both buffers by the length
  // of the first.
  ASSERT_EQ(low.size(), high.size());
  uint64_t lowSum = 0, highSum = 0;
  for (size_t index = 0; index < low.size(); ++index) {
    lowSum += low[index];
    highSum += high[index];
  }
  // Asks for more than double, so that a slight difference can't pass for a working exposure: if
  // the dark bytes sum to 1000, the bright ones need at least 2001.
  EXPECT_GT(highSum, lowSum * 2);
  ZRImageRelease(darker);
  ZRImageRelease(brighter);
  // A proxy for a camera the engine does not know comes from LibRaw instead.
  Owned<CFURLRef> other(Raw("proxy-other.nef", DngCamera{"Acme", "Snapper 5", 1}));
  Options otherOptions(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetPreviewTypes(otherOptions, 0x204);
  ZRImageFormatOptionsSetRequestedPreviewSize(otherOptions, ZRSize{16, 16});
  Doc fallBack;
  ASSERT_EQ(0, ZRImageFormatGetPreviews2(other, otherOptions, nullptr, fallBack.out()));
  ASSERT_NE(nullptr, fallBack.get());
  CImageDocRawData* none = nullptr;
  // The return code is left unchecked; what counts is that the document yields no raw data, which
  // tells this proxy from the engine's above.
  ZRDocGetRawData(fallBack, &none);
  EXPECT_EQ(nullptr, none);
}

// The engine's focal length factor reaches the metadata on the GPU road and on the proxy
// road: with a focal length of 50 mm stored, the 35 mm equivalent is 75 mm.
TEST(LumexReader, TheScaleTo35mmFilmReachesTheMetadataOnBothRawRoads) {
  NameCameraFiles();
  // A copy, so the focal lengths don't leak into the files of other tests.
  DngCamera focal = kZeta;
  focal.focalLength = 50;
  focal.focalLength35mm = 75;
  Owned<CFURLRef> file(Raw("focal.nef", focal));
  Options gpu(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetLoadGPUData(gpu, true);
  Options proxy(ZRImageFormatOptionsCreate());
  ZRImageFormatOptionsSetPreviewTypes(proxy, 0x204);
  ZRImageFormatOptionsSetRequestedPreviewSize(proxy, ZRSize{16, 16});
  Doc gpuDoc, proxyDoc;
  ASSERT_EQ(0, ZRImageFormatCreateDocFromFile(file, nullptr, gpu, gpuDoc.out()));
  ASSERT_EQ(0, ZRImageFormatGetPreviews2(file, proxy, nullptr, proxyDoc.out()));
  for (__ZRDoc* doc : {gpuDoc.get(), proxyDoc.get()}) {
    __ZRMetaData* meta = ZRDocGetMetaData(doc);
    ASSERT_NE(nullptr, meta);
    // Setting the focal length here makes the result depend on the stored factor alone: 75 / 50
    // gives 1.5, and 50 * 1.5 gives 75 again. Without the factor the equivalent could not come out
    // as 75 on both documents.
    ASSERT_EQ(0, ZRMetaDataSetFocalLength(meta, ZRUtilsFloatToRational(50)));
    EXPECT_NEAR(75.0f, ZRMetaDataGet35mmFocalLengthEquivalent(meta), 0.01f);
  }
}

TEST(LumexReader, TheEnginesServices) {
  NameCameraFiles();
  // The second row shows that names match whatever their case, and that the model may repeat the
  // make in front. An unknown camera is an answer and not an error, so the call returns 0 for it
  // too.
  struct Case {
    const char* make;
    const char* model;
    bool tier1;
  } cases[] = {{"Zeta", "Lab 1", true}, {"zeta", "ZETA LAB 1", true}, {"Acme", "Snapper 5", false}};
  for (const Case& c : cases) {
    Owned<CFStringRef> make(Cf(c.make));
    Owned<CFStringRef> model(Cf(c.model));
    // Seeded with the wrong answer, so that only a value written by the call can pass.
    bool supported = !c.tier1;
    EXPECT_EQ(0, ZRImageFormatIsTier1(make, model, &supported));
    EXPECT_EQ(c.tier1, supported) << c.make << " " << c.model;
  }
  Owned<CFURLRef> zeta(Raw("service.nef"));
  Owned<CFURLRef> acme(Raw("service-acme.nef", DngCamera{"Acme", "Snapper 5", 1}));
  bool supported = false;
  EXPECT_EQ(0, ZRImageFormatGetRequiresRefImage(zeta, &supported));
  EXPECT_TRUE(supported);
  // The flag still holds true from the call before, so the false expected next must be written by
  // this one.
  EXPECT_EQ(0, ZRImageFormatGetRequiresRefImage(acme, &supported));
  EXPECT_FALSE(supported);
  Owned<CFStringRef> version(ZRImageFormatGetZRRawVersion());
  ASSERT_NE(nullptr, version.get());
  // "0" would stand for an engine that isn't loaded, for which GetZRRawVersion gives 0.
  EXPECT_NE("0", Utf8(version));
  Owned<CFStringRef> make(Cf("Zeta"));
  Owned<CFStringRef> model(Cf("Lab 1"));
  ZRSize sensor{};
  float scale = 0;
  // Works from the two names alone, with no file involved.
  ASSERT_EQ(0, CImageFormatLumex::LookupCameraData(make, model, sensor, scale));
  EXPECT_EQ(640, sensor.width);
  EXPECT_EQ(480, sensor.height);
  EXPECT_FLOAT_EQ(1.6f, scale);
  // The size still holds 640 by 480 from the lookup above, so the zero width checked next shows
  // that a refused call clears its output.
  EXPECT_EQ(kZRBadArgumentErr, CImageFormatLumex::LookupCameraData(nullptr, model, sensor, scale));
  EXPECT_EQ(0, sensor.width);
  EXPECT_EQ(kZRBadArgumentErr, CImageFormatLumex::ReleaseGPUData(nullptr));
  ZRLumexData* copy = nullptr;
  EXPECT_EQ(kZRBadArgumentErr, CImageFormatLumex::CreateCopy(nullptr, copy));
}

// A library lacking one name is bound not at all: nothing of it can be called.
TEST(RuntimeLibrary, BindingIsAllOrNothing) {
  // "cos" is always the first name, so the second name and the library decide the result. In the
  // middle row "cos" can be found, yet its slot must end up null like the other.
  struct Case {
    const char* library;
    const char* second;
    int32_t result;
  } cases[] = {
      {"libm.so.6", "sin", 0},
      {"libm.so.6", "no_such_function_here", kZRRawEntryPointErr},
      {"libZRNoSuchLibrary.so", "sin", kZRObjectNotObtainedErr},
  };
  for (const Case& c : cases) {
    const char* names[] = {"cos", c.second};
    // Filled with a non-null address beforehand, so a null slot after a failure proves that Bind
    // cleared it.
    void* slots[2] = {&slots, &slots};
    EXPECT_EQ(c.result, runtimelibrary::Bind(c.library, names, slots, 2)) << c.library << " " << c.second;
    EXPECT_EQ(c.result == 0, slots[0] != nullptr);
    EXPECT_EQ(c.result == 0, slots[1] != nullptr);
  }
}

}  // namespace
