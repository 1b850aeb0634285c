// The raw engine on small DNG files written here: its camera table, the answers before and
// after initialisation, development, the GPU record and its fixed fields, proxies
// developed again with other parameters, copies, and the 1068 that sends callers to
// another reader.
#include "ZRTestPaths.h"
#include <ZRCore/ZRHeld.h>
#include <ZRLumex/ZRLumex.h>

#include "LumexCameras.h"
#include "LumexLenses.h"
#include "LumexTestDng.h"
#include "ZRTestSupport.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProgress.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

namespace {

using zrtest::FileURL;
using zrtest::Owned;
using lumextest::DngCamera;
using lumextest::kDngHeight;
using lumextest::kDngWidth;

// The temporary stream closes at the end of its statement, so the text is on disk before the path
// is returned. An existing file is replaced. Handing back the path lets calls nest inside FileURL.
std::string WriteText(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
  return path;
}

// Made on the first call and then shared by every test that runs in the same process, so two tests
// that need different contents must use different file names.
const std::string& Folder() {
  static const std::string folder = zrtest::MakeTempFolder("lumex");
  return folder;
}

// The engine initialised with camera files that know "Acme Snapper 5" (with sensor data)
// and "Acme Snapper 6" (without); "Other Box" is unknown.
void Initialise() {
  // Both files get the same text on every call, so the tests that call this one after another in
  // one process agree on what the engine knows.
  const std::string cameras = WriteText(Folder() + "/cameras.xml",
                                        "<?xml version=\"1.0\"?>\n<cameras>\n  <camera name=\"Acme Snapper 5\"/>\n"
                                        "  <camera name=\"Acme Snapper 6\"/>\n</cameras>\n");
  const std::string spec = WriteText(Folder() + "/camera_spec.jsn",
                                     "{\"cameras\": [{\"make\": \"Acme\", \"model\": \"Snapper 5\", "
                                     "\"sensorWidth\": 6000, \"sensorHeight\": 4000, \"scale\": 1.5}]}");
  Owned<CFURLRef> camerasUrl(FileURL(cameras));
  Owned<CFURLRef> specUrl(FileURL(spec));
  // A repeated call answers the first call's result, so each engine test can begin with this and
  // still see 0. A failed ASSERT leaves only this helper; the calling test goes on.
  ASSERT_EQ(0, ZRLumexInit(camerasUrl, specUrl));
}

// EXPECT rather than ASSERT, because gtest's ASSERT macros need a function that returns void. A
// failed write is recorded as a failure and the URL is returned all the same. Callers put the
// result in an Owned.
CFURLRef Dng(const std::string& name, const DngCamera& camera = {}) {
  const std::string path = Folder() + "/" + name;
  EXPECT_TRUE(lumextest::WriteCFADng(path, camera));
  return FileURL(path);
}

// An image held (+1): the core's holder.
using Image = ZRHeld<__ZRImage, ZRImageRelease>;

// Lets a test leave early through ASSERT without leaking the record. Tests pass &record.data as
// the out argument; when the call yields nothing, the destructor releases null, which the engine
// accepts. A test that releases the record itself must set data to null afterwards. Copying a
// Record would release the same pointer twice.
struct Record {
  ZRLumexData* data = nullptr;
  ~Record() { ZRLumexRelease(data); }
};

// Reads by byte offset and not by member name, so a field that moves in the struct fails the test
// even though everything still compiles. T must have the exact width of the field. memcpy keeps
// the read valid whatever the alignment or declared type.
template <typename T>
T FieldAt(const ZRLumexData* data, size_t offset) {
  T value;
  std::memcpy(&value, reinterpret_cast<const uint8_t*>(data) + offset, sizeof(T));
  return value;
}

// The mean of a plane over the columns from..to of the middle row, on a 0..1 scale.
double Mean(__ZRImage* image, int32_t plane, int32_t from, int32_t to) {
  const ZRRect bounds = ZRImageGetBounds(image);
  const int32_t planes = ZRImageGetNumPlanes(image);
  const int32_t bytes = ZRImageGetDepth(image) / 8;
  // Samples are interleaved: 64 columns of 4 planes at 16 bits take 64 * 4 * 2 = 512 bytes.
  std::vector<uint8_t> row(static_cast<size_t>(bounds.width) * planes * bytes);
  EXPECT_EQ(0, ZRImageRead2(image, ZRRect{0, bounds.height / 2, bounds.width, 1}, 0, -1, row.data(), 0, 0));
  double sum = 0;
  for (int32_t x = from; x < to; ++x) {
    // Column 10, plane 1 of a 3-plane, 16-bit image lies at (10 * 3 + 1) * 2 = byte 62.
    const uint8_t* at = row.data() + (static_cast<size_t>(x) * planes + plane) * bytes;
    if (bytes == 2) {
      uint16_t value;
      std::memcpy(&value, at, 2);
      sum += value / 65535.0;
    } else {
      sum += *at / 255.0;
    }
  }
  // Column `to` is excluded. The range must not be empty: 0 / 0 would give NaN, and every
  // comparison with it is false.
  return sum / (to - from);
}

// The key is what makes two spellings the same camera: lower case, outer spaces trimmed, inner
// runs of spaces reduced to one. When either part is empty no separating space is left over, so
// "Acme" with no model gives "acme".
TEST(LumexCameras, NamesMatchWithoutCaseSpacesOrARepeatedMake) {
  struct Case {
    const char* make;
    const char* model;
    const char* key;
  } cases[] = {
      {"Canon", "EOS 5D", "canon eos 5d"},
      {"CANON", "  EOS   5D ", "canon eos 5d"},
      {"Canon", "Canon EOS 5D", "canon eos 5d"},  // the model names the make already
      {"Can", "Canon EOS", "can canon eos"},      // a make that is only a prefix of a word
      {"", "Solo", "solo"},
      {"Acme", "", "acme"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.key, LumexCameras::Key(c.make, c.model)) << c.make << "/" << c.model;
}

// Names come out already in key form, with entities decoded: "C &amp; D" is stored as "c & d". An
// empty list is a valid file, while one broken element refuses the whole text.
TEST(LumexCameras, CamerasFilesParseOrAreRefused) {
  struct Case {
    const char* xml;
    bool good;
    std::set<std::string> names;
  } cases[] = {
      {"<cameras><camera name=\"A B\"/><camera name=\"C &amp; D\"/></cameras>", true, {"a b", "c & d"}},
      {"<cameras></cameras>", true, {}},
      {"<other/>", false, {}},                                        // no root
      {"<cameras><camera name=\"A</cameras>", false, {}},             // unterminated value
      {"<cameras><camera model=\"A\"/></cameras>", false, {}},        // no name
      {"<cameras><camera name=\"A &bogus; B\"/></cameras>", false, {}},  // unknown entity
      {"<cameras><camera name=\"A\"", false, {}},                     // unterminated element
  };
  for (const Case& c : cases) {
    std::set<std::string> names;
    EXPECT_EQ(c.good, LumexCameras::ParseCameras(c.xml, names)) << c.xml;
    // What a refused parse leaves in the set is not tested, so callers should not rely on it.
    if (c.good) {
      EXPECT_EQ(c.names, names) << c.xml;
    }
  }
}

TEST(LumexCameras, SpecEntriesWithImpossibleValuesAreSkippedAndMalformedFilesRefused) {
  LumexCameras table;
  const std::string cameras = "<cameras><camera name=\"Acme One\"/></cameras>";
  // The cameras text is good in both refused loads and only the spec is bad. That Supports stays
  // false afterwards shows that the two files are taken together or not at all.
  EXPECT_FALSE(table.Load(cameras, "not json"));
  EXPECT_FALSE(table.Load(cameras, "{\"cameras\": 3}"));
  EXPECT_FALSE(table.Supports("Acme", "One"));  // a refused load changes nothing
  // One good entry and three bad ones: a negative width, a width beyond what 32 bits hold, and a
  // missing model. The load still succeeds, since a bad entry costs only itself.
  ASSERT_TRUE(table.Load(cameras,
                         "{\"cameras\": [{\"make\": \"Acme\", \"model\": \"One\", \"sensorWidth\": 100, "
                         "\"sensorHeight\": 80, \"scale\": 2},"
                         "{\"make\": \"Acme\", \"model\": \"Two\", \"sensorWidth\": -5, \"sensorHeight\": 80},"
                         "{\"make\": \"Acme\", \"model\": \"Three\", \"sensorWidth\": 1e12, \"sensorHeight\": 80},"
                         "{\"make\": \"Acme\", \"sensorWidth\": 10, \"sensorHeight\": 8}]}"));
  EXPECT_TRUE(table.Supports("acme", "ONE"));
  ZRLumexCameraData data{};
  ASSERT_TRUE(table.Lookup("Acme", "One", data));
  EXPECT_EQ(100, data.sensorSize.width);
  EXPECT_EQ(80, data.sensorSize.height);
  EXPECT_FLOAT_EQ(2.0f, data.scale);
  // "Two" and "Three" are not in the cameras list either, but Lookup does not depend on that:
  // "Two" is found below once it has been learned.
  EXPECT_FALSE(table.Lookup("Acme", "Two", data));
  EXPECT_FALSE(table.Lookup("Acme", "Three", data));
  // What a decoded file shows fills in cameras the spec does not know, and never
  // overrides it.
  table.Learn("Acme", "One", ZRLumexCameraData{ZRSize{120, 90}, 3});
  ASSERT_TRUE(table.Lookup("Acme", "One", data));
  EXPECT_EQ(100, data.sensorSize.width);
  EXPECT_FLOAT_EQ(2.0f, data.scale);
  // Zero means unknown, field by field. The first call gives the size and no scale; the second
  // offers 1 x 1 and 1.6. The size is already known and stays 120 wide, while the missing scale
  // becomes 1.6.
  table.Learn("Acme", "Two", ZRLumexCameraData{ZRSize{120, 90}, 0});
  table.Learn("Acme", "Two", ZRLumexCameraData{ZRSize{1, 1}, 1.6f});
  ASSERT_TRUE(table.Lookup("Acme", "Two", data));
  EXPECT_EQ(120, data.sensorSize.width);
  EXPECT_FLOAT_EQ(1.6f, data.scale);
}

// Each in its own process: initialisation happens once per process.
TEST(LumexEngineDeathTest, BeforeAndWithoutAGoodInitialisationEveryQuestionIs1026) {
  // In this style gtest runs the test binary anew for the child instead of only forking, so an
  // initialisation done by an earlier test in this process cannot reach it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // Expectations that fail in the child are not reported by the parent, so the answers are
  // gathered in flags and returned as the exit code. The order matters: the questions come before
  // any initialisation, then the failing one, then the one with good files. `supported` starts
  // true to show that the failing call clears it.
  EXPECT_EXIT(
      {
        Owned<CFStringRef> make(zrtest::Cf("Acme"));
        Owned<CFStringRef> model(zrtest::Cf("Snapper 5"));
        bool supported = true;
        const bool before = ZRLumexIsCameraModelSupported(make, model, &supported) == kZRObjectNotObtainedErr &&
                            !supported;
        Owned<CFURLRef> file(Dng("before.dng"));
        __ZRImage* image = nullptr;
        const bool noDecode = ZRLumexDecode3(file, 1, false, nullptr, nullptr, nullptr, &image) == kZRObjectNotObtainedErr;
        Owned<CFURLRef> missing(FileURL(Folder() + "/missing.xml"));
        Owned<CFURLRef> spec(FileURL(WriteText(Folder() + "/spec.jsn", "{\"cameras\": []}")));
        const bool failed = ZRLumexInit(missing, spec) == kZRObjectNotObtainedErr;
        // A later call, even with good files, answers the first one's result.
        Owned<CFURLRef> cameras(FileURL(WriteText(Folder() + "/good.xml", "<cameras/>")));
        const bool once = ZRLumexInit(cameras, spec) == kZRObjectNotObtainedErr;
        std::exit(before && noDecode && !image && failed && once ? 0 : 1);
      },
      testing::ExitedWithCode(0), "");
}

TEST(LumexEngine, DevelopsSupportedCamerasIntoSixteenBitProPhotoRGB) {
  Initialise();
  Owned<CFURLRef> file(Dng("develop.dng"));
  // The same file is developed both ways, since the flag should change only the number of planes.
  for (const bool alpha : {false, true}) {
    Image developed;
    ASSERT_EQ(0, ZRLumexDecode3(file, 2, alpha, nullptr, nullptr, nullptr, developed.out()));
    ASSERT_NE(nullptr, developed.get());
    EXPECT_EQ(16, ZRImageGetDepth(developed.get()));
    EXPECT_EQ(alpha ? 4 : 3, ZRImageGetNumPlanes(developed.get()));
    const ZRRect bounds = ZRImageGetBounds(developed.get());
    // Development may change the frame by a few pixels, so the ranges below are computed from the
    // actual bounds and not from the DNG's constants.
    EXPECT_NEAR(kDngWidth, bounds.width, 4);
    EXPECT_NEAR(kDngHeight, bounds.height, 4);
    // The left half is red, the right half green.
    EXPECT_GT(Mean(developed.get(), 0, 4, bounds.width / 2 - 4), Mean(developed.get(), 1, 4, bounds.width / 2 - 4));
    // At a width of 64 the red half is averaged over columns 4 to 27 and the green half over 36 to
    // 59. The margins keep out the colours that demosaicing mixes at the middle and at the
    // borders.
    EXPECT_GT(Mean(developed.get(), 1, bounds.width / 2 + 4, bounds.width - 4),
              Mean(developed.get(), 0, bounds.width / 2 + 4, bounds.width - 4));
    // Exact equality is sound here: an opaque sample is 65535 / 65535.0 = 1, and a mean of ones
    // has no rounding error.
    if (alpha) {
      EXPECT_EQ(1.0, Mean(developed.get(), 3, 0, bounds.width));
    }
  }
}

TEST(LumexEngine, FilesItCannotServeAre1068AndBadArguments1005) {
  Initialise();
  // A well-formed DNG whose only flaw is its camera, next to a file that is not raw and one that
  // does not exist. Callers get the same code for all three and need not tell them apart.
  Owned<CFURLRef> other(Dng("other.dng", DngCamera{"Other", "Box", 1}));
  Owned<CFURLRef> text(FileURL(WriteText(Folder() + "/text.nef", "not a raw file at all")));
  Owned<CFURLRef> missing(FileURL(Folder() + "/missing.nef"));
  for (CFURLRef file : {other.get(), text.get(), missing.get()}) {
    Image image;
    EXPECT_EQ(kZRRawEngineGaveUpErr, ZRLumexDecode3(file, 1, false, nullptr, nullptr, nullptr, image.out()))
        << zrtest::PathOf(file);
    EXPECT_EQ(nullptr, image.get());
    Record record;
    EXPECT_EQ(kZRRawEngineGaveUpErr, ZRLumexDecodeForGPU(file, 1, nullptr, nullptr, &record.data));
    EXPECT_EQ(nullptr, record.data);
    // Starts true so that the answer must really be written. An unsupported or unreadable file is
    // a valid answer here, so the call itself returns 0.
    bool supported = true;
    EXPECT_EQ(0, ZRLumexIsCameraSupported(file, &supported));
    EXPECT_FALSE(supported);
  }
  // A file the engine does serve, so that in the calls below only the bad argument can be the
  // reason for the refusal.
  Owned<CFURLRef> good(Dng("good.dng"));
  bool supported = false;
  EXPECT_EQ(0, ZRLumexIsCameraSupported(good, &supported));
  EXPECT_TRUE(supported);
  Image image;
  EXPECT_EQ(kZRBadArgumentErr, ZRLumexDecode3(good, 0, false, nullptr, nullptr, nullptr, image.out()));
  EXPECT_EQ(kZRBadArgumentErr, ZRLumexDecode3(nullptr, 1, false, nullptr, nullptr, nullptr, image.out()));
  EXPECT_EQ(kZRBadArgumentErr, ZRLumexIsCameraSupported(good, nullptr));
  EXPECT_EQ(kZRBadArgumentErr, ZRLumexBuildProxyFromData(nullptr, 1, nullptr, nullptr, image.out()));
  EXPECT_EQ(kZRBadArgumentErr, ZRLumexCreateCopy(nullptr, nullptr));
  ZRLumexRelease(nullptr);
}

TEST(LumexEngine, TheGPURecordCarriesTheFrameOrientationAndAProxy) {
  Initialise();
  struct Case {
    uint16_t tiffOrientation;
    int32_t orientation;
  } cases[] = {{1, 1}, {6, 6}, {8, 8}, {3, 3}};
  for (const Case& c : cases) {
    // The orientation is part of the name, so each case reads its own file.
    Owned<CFURLRef> file(Dng("gpu" + std::to_string(c.tiffOrientation) + ".dng", DngCamera{"Acme", "Snapper 5", c.tiffOrientation}));
    Record record;
    ASSERT_EQ(0, ZRLumexDecodeForGPU(file, 1, nullptr, nullptr, &record.data));
    ASSERT_NE(nullptr, record.data);
    // The fields callers read at their fixed offsets.
    EXPECT_NEAR(kDngWidth, (FieldAt<uint32_t>(record.data, 24)), 4);
    EXPECT_NEAR(kDngHeight, (FieldAt<uint32_t>(record.data, 28)), 4);
    // The TIFF number is passed through and not applied: for 6 and 8, which are quarter turns, the
    // width above is still about 64 and the height about 48.
    EXPECT_EQ(c.orientation, (FieldAt<int32_t>(record.data, 56))) << c.tiffOrientation;
    // This field is 0 in a record from the GPU decode and 1 in one from ZRLumexBuildProxy3, as the
    // proxy test shows.
    EXPECT_EQ(0u, (FieldAt<uint64_t>(record.data, 40)));
    EXPECT_EQ(0.0f, (FieldAt<float>(record.data, 36)));  // the file tells no 35 mm focal length
    EXPECT_NE(nullptr, (FieldAt<void*>(record.data, 0)));
    EXPECT_NE(nullptr, (FieldAt<void*>(record.data, 8)));
    // The proxy is the frame at half size, not turned.
    const ZRRect proxy = ZRImageGetBounds(record.data->proxy);
    EXPECT_NEAR(FieldAt<uint32_t>(record.data, 24) / 2, proxy.width, 2);
    EXPECT_NEAR(FieldAt<uint32_t>(record.data, 28) / 2, proxy.height, 2);
  }
}

TEST(LumexEngine, TheGPURecordCarriesLinearCameraRGBTheMatrixMultipliersAndLevels) {
  Initialise();
  struct Case {
    float neutral[3];
    uint16_t black;
  } cases[] = {{{1.0f, 1.0f, 1.0f}, 0}, {{0.5f, 1.0f, 0.7f}, 1024}, {{0.8f, 1.0f, 0.4f}, 4000}};
  constexpr uint16_t kLevel = 20000;
  for (const Case& c : cases) {
    DngCamera camera;
    std::copy(c.neutral, c.neutral + 3, camera.asShotNeutral);
    camera.blackLevel = c.black;
    camera.neutralPatchLevel = kLevel;
    // The black level names the file, so it must differ between the cases.
    Owned<CFURLRef> file(Dng("linear" + std::to_string(c.black) + ".dng", camera));
    Record record;
    ASSERT_EQ(0, ZRLumexDecodeForGPU(file, 1, nullptr, nullptr, &record.data));
    const ZRLumexData& data = *record.data;
    ASSERT_NE(nullptr, data.linear) << c.black;
    EXPECT_EQ(data.fullFrameSize.width, data.linearSize.width);
    EXPECT_EQ(data.fullFrameSize.height, data.linearSize.height);
    EXPECT_EQ(c.black, data.blackLevel);
    EXPECT_EQ(65535u, data.whiteLevel);
    // The camera's multipliers make its as-shot neutral neutral.
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(c.neutral[1] / c.neutral[channel], data.asShotMultipliers[channel], 1e-3) << channel;
    // A neutral after the multipliers is the D65 white.
    const double d65[3] = {0.95047, 1.0, 1.08883};
    // Each row sum is the matrix applied to (1, 1, 1), which is what a neutral becomes once the
    // multipliers have been applied.
    for (int row = 0; row < 3; ++row) {
      const double sum = double{data.cameraToXYZ[row][0]} + data.cameraToXYZ[row][1] + data.cameraToXYZ[row][2];
      EXPECT_NEAR(d65[row], sum, 2e-3) << row;
    }
    // The balance the matrix was made for makes the camera's response to D65 neutral; this
    // camera sees XYZ, so it is D65's Y / X, 1, Y / Z.
    for (int channel = 0; channel < 3; ++channel)
      EXPECT_NEAR(d65[1] / d65[channel], data.daylightMultipliers[channel], 2e-3) << channel;
    // Inside the neutral patch: black gone, white at 65535, no white balance.
    const double scale = 65535.0 / (65535.0 - c.black);
    const size_t width = static_cast<size_t>(data.linearSize.width);
    // The patch begins at row 24. Starting at 28 keeps clear of the coloured upper half, which
    // demosaicing blends in near the border. The odd steps of 3 and 5 visit even and odd rows and
    // columns, so all four sites of the 2 x 2 filter pattern are covered.
    for (int y = kDngHeight / 2 + 4; y < kDngHeight - 4; y += 3)
      for (int x = 4; x < kDngWidth - 4; x += 5) {
        // The row stride comes from the record's own size. With black 4000 and a red neutral of
        // 0.8 the file holds 4000 + 16000 = 20000; the expected value is 16000 * 65535 / 61535,
        // about 17040.
        const uint16_t* pixel = data.linear + (static_cast<size_t>(y) * width + static_cast<size_t>(x)) * 3;
        for (int channel = 0; channel < 3; ++channel)
          EXPECT_NEAR(kLevel * c.neutral[channel] * scale, pixel[channel], 8) << x << "," << y << " " << channel;
      }
    // A copy develops its own linear data.
    Record copy;
    ASSERT_EQ(0, ZRLumexCreateCopy(record.data, &copy.data));
    ASSERT_NE(nullptr, copy.data->linear);
    ASSERT_NE(data.linear, copy.data->linear);
    // The buffers are separate but must match byte for byte: 64 x 48 pixels of three 16-bit
    // samples are 18432 bytes.
    EXPECT_EQ(0, std::memcmp(data.linear, copy.data->linear, width * data.linearSize.height * 3 * sizeof(uint16_t)));
    EXPECT_EQ(0, std::memcmp(data.cameraToXYZ, copy.data->cameraToXYZ, sizeof data.cameraToXYZ));
    EXPECT_EQ(0, std::memcmp(data.daylightMultipliers, copy.data->daylightMultipliers, sizeof data.daylightMultipliers));
  }
}

TEST(LumexEngine, TheScaleTo35mmFilmComesFromTheFilesFocalLengths) {
  Initialise();
  // The two focal lengths give 75 / 50 = 1.5. Without them the same field reads 0, as in the
  // orientation test.
  Owned<CFURLRef> file(Dng("focal.dng", DngCamera{"Acme", "Snapper 5", 1, 50.0f, 75}));
  Record record;
  ASSERT_EQ(0, ZRLumexDecodeForGPU(file, 1, nullptr, nullptr, &record.data));
  EXPECT_FLOAT_EQ(1.5f, (FieldAt<float>(record.data, 36)));
}

TEST(LumexEngine, ProxiesFitTheSizeAndDevelopAgainFromTheirRecordAndItsCopy) {
  Initialise();
  Owned<CFURLRef> file(Dng("proxy.dng"));
  Image proxy;
  Record record;
  // 64 x 48 fitted into 16 x 16 is limited by its width and becomes about 16 x 12, so the width is
  // also checked from below.
  ASSERT_EQ(0, ZRLumexBuildProxy3(file, 1, nullptr, nullptr, nullptr, nullptr, ZRSize{16, 16}, proxy.out(),
                                  &record.data));
  ASSERT_NE(nullptr, proxy.get());
  ASSERT_NE(nullptr, record.data);
  const ZRRect bounds = ZRImageGetBounds(proxy.get());
  EXPECT_LE(bounds.width, 16);
  EXPECT_LE(bounds.height, 16);
  EXPECT_GE(bounds.width, 15);
  EXPECT_EQ(8, ZRImageGetDepth(proxy.get()));
  EXPECT_EQ(1u, (FieldAt<uint64_t>(record.data, 40)));
  // Compares identity: the image handed out is the very one the record refers to.
  EXPECT_EQ(proxy.get(), record.data->proxy);

  // Two stops up and two down, from the record alone and from an independent copy that
  // outlives the original.
  ZRRAWPARAMETERS dark{};
  dark.exposure = -2;
  ZRRAWPARAMETERS bright{};
  bright.exposure = 2;
  Record copy;
  ASSERT_EQ(0, ZRLumexCreateCopy(record.data, &copy.data));
  ASSERT_NE(nullptr, copy.data);
  EXPECT_NE(record.data->source, copy.data->source);
  EXPECT_NE(record.data->proxy, copy.data->proxy);
  EXPECT_EQ(1u, (FieldAt<uint64_t>(copy.data, 40)));
  // Darker is developed before brighter from the same record, which shows that a development
  // leaves the record usable for the next one.
  for (ZRLumexData* data : {record.data, copy.data}) {
    Image darker, brighter;
    ASSERT_EQ(0, ZRLumexBuildProxyFromData(data, 1, &dark, nullptr, darker.out()));
    ASSERT_EQ(0, ZRLumexBuildProxyFromData(data, 1, &bright, nullptr, brighter.out()));
    const ZRRect size = ZRImageGetBounds(brighter.get());
    EXPECT_EQ(bounds.width, size.width);
    EXPECT_EQ(bounds.height, size.height);
    // Measured in the green plane over the green half, where the signal is strong. The margin of
    // 0.05 keeps a mere rounding difference from passing.
    EXPECT_GT(Mean(brighter.get(), 1, size.width / 2, size.width), Mean(darker.get(), 1, size.width / 2, size.width) + 0.05);
  }
  // The original goes first, so the last development fails if the copy still borrows from it.
  // Clearing the pointer keeps the destructor from releasing the record again.
  ZRLumexRelease(record.data);
  record.data = nullptr;
  Image again;
  EXPECT_EQ(0, ZRLumexBuildProxyFromData(copy.data, 1, &bright, nullptr, again.out()));
}

TEST(LumexEngine, CameraSupportAndDataByName) {
  Initialise();
  struct Case {
    const char* make;
    const char* model;
    bool supported;
  } cases[] = {{"Acme", "Snapper 5", true}, {"ACME", "acme snapper 6", true}, {"Other", "Box", false}};
  for (const Case& c : cases) {
    Owned<CFStringRef> make(zrtest::Cf(c.make));
    Owned<CFStringRef> model(zrtest::Cf(c.model));
    // Starts as the opposite of the expected answer, so a call that writes nothing fails.
    bool supported = !c.supported;
    EXPECT_EQ(0, ZRLumexIsCameraModelSupported(make, model, &supported));
    EXPECT_EQ(c.supported, supported) << c.make << " " << c.model;
  }
  Owned<CFStringRef> acme(zrtest::Cf("Acme"));
  Owned<CFStringRef> five(zrtest::Cf("Snapper 5"));
  Owned<CFStringRef> six(zrtest::Cf("Snapper 6"));
  ZRLumexCameraData data{};
  ASSERT_EQ(0, ZRLumexLookupCameraData(acme, five, &data));
  EXPECT_EQ(6000, data.sensorSize.width);
  EXPECT_EQ(4000, data.sensorSize.height);
  EXPECT_FLOAT_EQ(1.5f, data.scale);
  // Unknown until a file of the camera was decoded; then its sensor is known.
  EXPECT_EQ(kZRRawEngineGaveUpErr, ZRLumexLookupCameraData(acme, six, &data));
  // `data` still held 6000 from the lookup before, so this shows that a failed lookup clears it.
  EXPECT_EQ(0, data.sensorSize.width);
  // What is learned here stays in the engine for the rest of the process. The lookup above
  // therefore needs that no earlier test has decoded a "Snapper 6" file.
  Owned<CFURLRef> file(Dng("six.dng", DngCamera{"Acme", "Snapper 6", 1}));
  Image image;
  ASSERT_EQ(0, ZRLumexDecode3(file, 1, false, nullptr, nullptr, nullptr, image.out()));
  ASSERT_EQ(0, ZRLumexLookupCameraData(acme, six, &data));
  // Exact, unlike the developed sizes: this is the sensor's size as the file gives it.
  EXPECT_EQ(kDngWidth, data.sensorSize.width);
  EXPECT_EQ(kDngHeight, data.sensorSize.height);
  EXPECT_NE(0u, ZRLumexGetVersion());
}

// Cancels when LibRaw begins to scale the colours, a step of every development.
int32_t CancelWhenDeveloping(__ZRProgress* progress, ZRProgressCmdType) {
  // Any other stage answers 0 and lets the work go on. The code returned here is the one the
  // decode hands to its caller.
  return ZRProgressGetStage(progress) == 512 ? kUserCancelledErr : 0;
}

TEST(LumexEngine, ACancelledProgressStopsTheDevelopmentWith1007) {
  Initialise();
  Owned<CFURLRef> file(Dng("cancel.dng"));
  __ZRProgress* progress = ZRProgressCreate();
  ZRProgressSetCB(progress, &CancelWhenDeveloping, nullptr);
  Image image;
  // EXPECT and not ASSERT, so that the progress object is released even when a check fails.
  EXPECT_EQ(kUserCancelledErr, ZRLumexDecode3(file, 1, false, nullptr, nullptr, progress, image.out()));
  EXPECT_EQ(nullptr, image.get());
  ZRProgressRelease(progress);
}

// The camera files made at build time from LibRaw's list are ones the engine reads.
TEST(LumexCameras, TheGeneratedCameraFilesLoad) {
  // The streams are not checked: a file that cannot be opened reads as an empty text, which has no
  // cameras root, and the load below fails.
  std::ifstream camerasIn(std::string(zrTestPath("ZR_LUMEX_CAMERA_FILES_DIR")) + "/cameras.xml");
  std::ifstream specIn(std::string(zrTestPath("ZR_LUMEX_CAMERA_FILES_DIR")) + "/camera_spec.jsn");
  // The extra parentheses around the first argument keep this from being parsed as a function
  // declaration.
  const std::string cameras((std::istreambuf_iterator<char>(camerasIn)), std::istreambuf_iterator<char>());
  const std::string spec((std::istreambuf_iterator<char>(specIn)), std::istreambuf_iterator<char>());
  LumexCameras table;
  ASSERT_TRUE(table.Load(cameras, spec));
  EXPECT_TRUE(table.Supports("Canon", "EOS 5D Mark II"));
  EXPECT_TRUE(table.Supports("Nikon", "D850"));
  // This table is separate from the engine's own, so the cameras Initialise adds there are not
  // seen here.
  EXPECT_FALSE(table.Supports("Acme", "Snapper 5"));
}

TEST(LumexLenses, MakersFoldCaseModelsStayAsGivenAndBadNamesAreNotKept) {
  LumexLenses lenses;
  EXPECT_TRUE(lenses.Makers().empty());  // the engine ships no profiles
  // The first spelling is the one listed; " canon " and "CANON" are trimmed and folded onto it.
  lenses.Learn("Canon", "EF 50mm f/1.8");
  lenses.Learn(" canon ", "EF 85mm");
  lenses.Learn("CANON", "EF 50mm f/1.8");  // again: kept once
  lenses.Learn("Sigma", "");               // a maker without a model
  lenses.Learn("", "Orphan 35mm");         // no maker: nothing
  lenses.Learn("Bad\x01Maker", "X");
  // One byte over the limit, so the name is refused and not shortened.
  lenses.Learn(std::string(LumexLenses::kMaxNameBytes + 1, 'M'), "X");
  // The control character spoils only the model: "Zeiss" is still listed as a maker, with no
  // models.
  lenses.Learn("Zeiss", "Planar\n50");
  EXPECT_EQ((std::vector<std::string>{"Canon", "Sigma", "Zeiss"}), lenses.Makers());
  EXPECT_EQ((std::vector<std::string>{"EF 50mm f/1.8", "EF 85mm"}), lenses.Models("cAnOn"));
  EXPECT_TRUE(lenses.Models("Sigma").empty());
  EXPECT_TRUE(lenses.Models("Zeiss").empty());
  EXPECT_TRUE(lenses.Models("Nikon").empty());
}

TEST(LumexEngine, LensListsAreStringArraysForAnyMakerName) {
  // The lists are asked for without Initialise. Each returned array belongs to the caller and is
  // released here.
  CFArrayRef makers = ZRLumexCreateLensMakersList();
  ASSERT_NE(nullptr, makers);
  // Only the element type is checked, because the list may hold lenses learned earlier in the
  // process.
  for (CFIndex i = 0; i < CFArrayGetCount(makers); ++i)
    EXPECT_EQ(CFStringGetTypeID(), CFGetTypeID(CFArrayGetValueAtIndex(makers, i)));
  CFRelease(makers);
  // A null maker gives an empty array and not null, so callers can count and release the result
  // without a special case.
  CFArrayRef none = ZRLumexCreateLensModelsList(nullptr);
  ASSERT_NE(nullptr, none);
  EXPECT_EQ(0, CFArrayGetCount(none));
  CFRelease(none);
  CFArrayRef unknown = ZRLumexCreateLensModelsList(CFSTR("No Such Maker"));
  ASSERT_NE(nullptr, unknown);
  EXPECT_EQ(0, CFArrayGetCount(unknown));
  CFRelease(unknown);
}

}  // namespace
