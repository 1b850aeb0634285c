// Colour profiles: the standard profiles against their published encodings, ICC bytes in
// and out, header checks, names and standard codes, the information dictionary, copies.
#include "ColorProfileTestSupport.h"

#include "CColorProfileNames.h"
#include "CColorProfileStandardFiles.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace profiletest;

namespace {

struct XY {
  double x;
  double y;
};

// A published RGB encoding.
struct Encoding {
  ZRColorProfileStandardProfile code;
  XY white;
  XY red;
  XY green;
  XY blue;
  double gamma;  // 0 for the sRGB tone curve
};

constexpr XY kD65 = {0.3127, 0.3290};
constexpr XY kD50 = {0.3457, 0.3585};

const Encoding kSRGB = {kZRColorProfileSRGB, kD65, {0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}, 0};
const Encoding kEncodings[] = {
    kSRGB,
    {kZRColorProfileAdobeRGB1998, kD65, {0.64, 0.33}, {0.21, 0.71}, {0.15, 0.06}, 563.0 / 256.0},
    {kZRColorProfileProPhoto, kD50, {0.7347, 0.2653}, {0.1596, 0.8404}, {0.0366, 0.0001}, 1.8},
    {kZRColorProfileProPhoto22, kD50, {0.7347, 0.2653}, {0.1596, 0.8404}, {0.0366, 0.0001}, 2.2},
};

using Mat3 = std::array<double, 9>;

Mat3 Invert(const Mat3& m) {
  const double a = m[0], b = m[1], c = m[2], d = m[3], e = m[4], f = m[5], g = m[6], h = m[7], i = m[8];
  const double det = a * (e * i - f * h) - b * (d * i - f * g) + c * (d * h - e * g);
  return {(e * i - f * h) / det, (c * h - b * i) / det, (b * f - c * e) / det,
          (f * g - d * i) / det, (a * i - c * g) / det, (c * d - a * f) / det,
          (d * h - e * g) / det, (b * g - a * h) / det, (a * e - b * d) / det};
}

XY ChromaticityOf(const Mat3& m, double X, double Y, double Z) {
  const double x = m[0] * X + m[1] * Y + m[2] * Z;
  const double y = m[3] * X + m[4] * Y + m[5] * Z;
  const double z = m[6] * X + m[7] * Y + m[8] * Z;
  return {x / (x + y + z), y / (x + y + z)};
}

void ExpectNear(XY actual, XY expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 5e-4) << what;
  EXPECT_NEAR(actual.y, expected.y, 5e-4) << what;
}

// The colorants are stored adapted to the D50 connection space; the adaptation matrix
// (identity when absent) takes them back to the encoding's own white.
void ExpectEncoding(cmsHPROFILE profile, const Encoding& expected) {
  ASSERT_NE(profile, nullptr);
  Mat3 adaptation = {1, 0, 0, 0, 1, 0, 0, 0, 1};
  if (const auto* chad = static_cast<const double*>(cmsReadTag(profile, cmsSigChromaticAdaptationTag))) {
    std::copy(chad, chad + 9, adaptation.begin());
  }
  const Mat3 back = Invert(adaptation);
  const cmsCIEXYZ* d50 = cmsD50_XYZ();
  ExpectNear(ChromaticityOf(back, d50->X, d50->Y, d50->Z), expected.white, "white");
  const std::pair<cmsTagSignature, XY> colorants[] = {
      {cmsSigRedColorantTag, expected.red}, {cmsSigGreenColorantTag, expected.green}, {cmsSigBlueColorantTag, expected.blue}};
  for (const auto& [tag, xy] : colorants) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, tag));
    ASSERT_NE(xyz, nullptr);
    ExpectNear(ChromaticityOf(back, xyz->X, xyz->Y, xyz->Z), xy, "colorant");
  }
  const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(profile, cmsSigRedTRCTag));
  ASSERT_NE(curve, nullptr);
  if (expected.gamma > 0) {
    EXPECT_NEAR(cmsEstimateGamma(curve, 0.001), expected.gamma, 0.005);
  } else {
    EXPECT_NEAR(cmsEvalToneCurveFloat(curve, 0.5f), std::pow((0.5 + 0.055) / 1.055, 2.4), 1e-3);
    EXPECT_NEAR(cmsEvalToneCurveFloat(curve, 0.02f), 0.02 / 12.92, 1e-4);
  }
}

void ExpectVersion210(const std::vector<uint8_t>& bytes) {
  ASSERT_GE(bytes.size(), 128u);
  EXPECT_EQ(bytes[8], 0x02);
  EXPECT_EQ(bytes[9], 0x10);
  EXPECT_EQ(bytes[10], 0x00);
  EXPECT_EQ(bytes[11], 0x00);
}

class ColorProfileTest : public ProfileFoldersTest {};

}  // namespace

TEST_F(ColorProfileTest, StandardProfilesCarryTheirPublishedEncodingsAtVersion210) {
  struct Names {
    ZRColorProfileStandardProfile code;
    const char* displayName;
    const char* iccName;
    uint32_t deviceModel;  // as ZRColorProfileGetICCParams reads it
  };
  const Names names[] = {{kZRColorProfileSRGB, "sRGB IEC61966-2.1", "sRGB Profile.icc", kZRColorProfileSRGB},
                         {kZRColorProfileAdobeRGB1998, "Adobe RGB (1998)", "AdobeRGB1998.icc", 0},
                         {kZRColorProfileProPhoto, "ProPhoto RGB", "ProPhoto.icm", kZRColorProfileProPhoto},
                         {kZRColorProfileProPhoto22, "ProPhoto(2.2) RGB", "ProPhoto(2.2) RGB.icc", 0}};
  for (size_t i = 0; i < std::size(kEncodings); ++i) {
    SCOPED_TRACE(names[i].iccName);
    CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreateStandard(kEncodings[i].code));
    ASSERT_NE(profile.get(), nullptr);
    EXPECT_TRUE(ZRColorProfileIsValid(profile.get()));
    ExpectEncoding(profile->GetNativeProfileRef(), kEncodings[i]);
    CFHolder<CFDataRef> bytes(ZRColorProfileGetICCData(profile.get()));
    ExpectVersion210(Bytes(bytes.get()));

    ZRColorSpaceType space = -1;
    ZRColorProfileStandardProfile model = 99;
    EXPECT_EQ(ZRColorProfileGetICCParams(bytes.get(), &space, &model), 0);
    EXPECT_EQ(space, kZRColorSpaceRGB);
    EXPECT_EQ(model, names[i].deviceModel);

    CFHolder<CFStringRef> displayName(ZRColorProfileGetDisplayNameCopy(profile.get()));
    EXPECT_EQ(StdString(displayName.get()), names[i].displayName);
    EXPECT_EQ(StdString(ZRColorProfileGetICCName(profile.get())), names[i].iccName);
    EXPECT_EQ(ZRColorProfileGetStandard(profile.get()), kEncodings[i].code);
    EXPECT_EQ(profile->GetStandardCode(), kEncodings[i].code);

    // Shared: every request answers the same object.
    CoreHolder<LCMSColorProfile> again(ZRColorProfileCreateStandard(kEncodings[i].code));
    EXPECT_EQ(again.get(), profile.get());
  }
}

TEST_F(ColorProfileTest, GeneratedFilesDescribeThemselvesByTheirDisplayNames) {
  // The three file-based profiles as their files are written: the engine reads back the
  // display name as the description, the encoding and the version.
  for (size_t i = 1; i < std::size(kEncodings); ++i) {
    cmsHPROFILE generated = colorprofile_files::CreateGeneratedEngineProfile(kEncodings[i].code);
    ASSERT_NE(generated, nullptr);
    const std::vector<uint8_t> bytes = SaveProfile(generated);
    ExpectVersion210(bytes);
    cmsHPROFILE reopened = cmsOpenProfileFromMem(bytes.data(), static_cast<cmsUInt32Number>(bytes.size()));
    ASSERT_NE(reopened, nullptr);
    ExpectEncoding(reopened, kEncodings[i]);
    char text[256] = {};
    cmsMLUgetASCII(static_cast<const cmsMLU*>(cmsReadTag(reopened, cmsSigProfileDescriptionTag)), "en", "US", text,
                   sizeof(text));
    EXPECT_STREQ(text, StdString(colorprofile_names::DisplayNameOf(kEncodings[i].code)).c_str());
    cmsCloseProfile(reopened);
  }
  EXPECT_EQ(colorprofile_files::CreateGeneratedEngineProfile(kZRColorProfileSRGB), nullptr);
}

TEST_F(ColorProfileTest, OtherCodesGiveNoProfile) {
  EXPECT_EQ(ZRColorProfileCreateStandard(0x78787878 /* 'xxxx' */), nullptr);
  EXPECT_EQ(ZRColorProfileCreateStandard(kZRColorProfileOther), nullptr);
  CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreate());
  EXPECT_EQ(profile->LoadStandard(0x78787878), kZRUnexpectedErr);
  EXPECT_FALSE(profile->IsValid());
}

TEST_F(ColorProfileTest, ICCBytesRoundTripThroughMemory) {
  CoreHolder<LCMSColorProfile> srgb(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
  CoreHolder<LCMSColorProfile> wide(ZRColorProfileCreateStandard(kZRColorProfileProPhoto22));
  ASSERT_NE(srgb.get(), nullptr);
  ASSERT_NE(wide.get(), nullptr);
  CFHolder<CFDataRef> custom(MakeData(MakeRGBProfile("Custom Display")));
  CoreHolder<LCMSColorProfile> customProfile(ZRColorProfileCreate());
  ASSERT_EQ(ZRColorProfileSetICCData(customProfile.get(), custom.get()), 0);

  struct Case {
    LCMSColorProfile* source;
    const char* description;
  };
  const Case cases[] = {{srgb.get(), "sRGB built-in"}, {wide.get(), "ProPhoto(2.2) RGB"}, {customProfile.get(), "Custom Display"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.description);
    CFHolder<CFDataRef> saved(ZRColorProfileGetICCData(c.source));
    ASSERT_NE(saved.get(), nullptr);
    CoreHolder<LCMSColorProfile> reopened(ZRColorProfileCreate());
    ASSERT_EQ(ZRColorProfileSetICCData(reopened.get(), saved.get()), 0);
    EXPECT_TRUE(ZRColorProfileIsValid(reopened.get()));
    CFHolder<CFDataRef> savedAgain(ZRColorProfileGetICCData(reopened.get()));
    EXPECT_EQ(Bytes(savedAgain.get()), Bytes(saved.get()));
    // The display name is the description; the ICC name is not touched.
    CFHolder<CFStringRef> displayName(ZRColorProfileGetDisplayNameCopy(reopened.get()));
    EXPECT_EQ(StdString(displayName.get()), c.description);
    EXPECT_EQ(reopened->GetICCName(), nullptr);
  }
}

TEST_F(ColorProfileTest, SetICCDataChecksTheHeaderAndLeavesAFailedProfileInvalid) {
  const std::vector<uint8_t> good = MakeRGBProfile("Good");
  std::vector<uint8_t> noSignature = good;
  noSignature[36] = 'x';
  std::vector<uint8_t> brokenTags = good;
  brokenTags[128] = 0xFF;  // a tag count the engine refuses
  brokenTags[129] = 0xFF;
  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t result;
  };
  const Case cases[] = {
      {"127 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 127), kZRNoResultErr},
      {"empty", {}, kZRNoResultErr},
      {"no acsp", noSignature, kZRNoResultErr},
      {"tag table refused", brokenTags, kZRNoResultErr},
  };
  CFHolder<CFDataRef> goodData(MakeData(good));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreate());
    ASSERT_EQ(ZRColorProfileSetICCData(profile.get(), goodData.get()), 0);
    CFHolder<CFDataRef> data(MakeData(c.bytes));
    EXPECT_EQ(ZRColorProfileSetICCData(profile.get(), data.get()), c.result);
    EXPECT_FALSE(ZRColorProfileIsValid(profile.get()));
    EXPECT_EQ(ZRColorProfileGetICCData(profile.get()), nullptr);
  }
  CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreate());
  EXPECT_EQ(ZRColorProfileSetICCData(profile.get(), nullptr), kZRBadArgumentErr);
  EXPECT_EQ(ZRColorProfileSetICCData(nullptr, goodData.get()), kZRBadArgumentErr);
}

// The engine sizes a localised text from the entry count in the profile before it reads
// the entries: a profile of a few hundred bytes claiming 16 million entries would make it
// clear 196 MB. Loading such a profile must not grow the process by anything like that.
// Measured in a child process, whose peak resident size says what the load cost.
TEST_F(ColorProfileTest, ACountInTheProfileDoesNotSizeTheEnginesMemory) {
  std::vector<uint8_t> bytes = MakeRGBProfile("Counted", 4.3);  // version 4: a localised text
  auto read32 = [&](size_t at) {
    return static_cast<uint32_t>(bytes[at]) << 24 | static_cast<uint32_t>(bytes[at + 1]) << 16 |
           static_cast<uint32_t>(bytes[at + 2]) << 8 | bytes[at + 3];
  };
  size_t desc = 0;
  for (uint32_t tag = 0, count = read32(128); tag < count; ++tag)
    if (std::memcmp(&bytes[132 + 12 * tag], "desc", 4) == 0) desc = read32(132 + 12 * tag + 4);
  ASSERT_NE(desc, 0u);
  ASSERT_EQ(std::memcmp(&bytes[desc], "mluc", 4), 0);
  const uint8_t entries[] = {0x00, 0xF8, 0xFF, 0x00};  // 16,318,208 entries of 12 bytes
  std::memcpy(&bytes[desc + 8], entries, 4);
  CFHolder<CFDataRef> data(MakeData(bytes));
  // Once here, so that the child finds the engine's state made.
  CoreHolder<LCMSColorProfile> warm(ZRColorProfileCreate());
  CFHolder<CFDataRef> good(MakeData(MakeRGBProfile("Warm")));
  ASSERT_EQ(ZRColorProfileSetICCData(warm.get(), good.get()), 0);

  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    long pages = 0, resident = 0;
    std::FILE* statm = std::fopen("/proc/self/statm", "re");
    if (!statm || std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) _exit(2);
    std::fclose(statm);
    __ZRColorProfile* profile = ZRColorProfileCreate();
    ZRColorProfileSetICCData(profile, data.get());
    CFStringRef name = ZRColorProfileGetDisplayNameCopy(profile);
    if (name) CFRelease(name);
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const long grownKB = usage.ru_maxrss - resident * (sysconf(_SC_PAGESIZE) / 1024);
    _exit(grownKB > 64 * 1024 ? 1 : 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the load grew the process by more than 64 MB";
}

TEST_F(ColorProfileTest, DescriptionsAreReadWhateverTheirCharacters) {
  // No description: the display name stays empty.
  CoreHolder<LCMSColorProfile> unnamed(ZRColorProfileCreate());
  CFHolder<CFDataRef> plain(MakeData(MakeRGBProfile(nullptr)));
  ASSERT_EQ(ZRColorProfileSetICCData(unnamed.get(), plain.get()), 0);
  EXPECT_EQ(ZRColorProfileGetDisplayNameCopy(unnamed.get()), nullptr);

  // Descriptions beyond ASCII load under their own names: the Unicode text of a version
  // 4 profile, and the 8-bit (Latin-1) text of a version 2 profile.
  struct Case {
    double version;
    const wchar_t* text;
    const char* expected;
  };
  const Case cases[] = {{4.3, L"\u00C9cran \u0141\u00F3d\u017A", "\u00C9cran \u0141\u00F3d\u017A"},
                        {2.1, L"\u00C9cran \u00E9t\u00E9", "\u00C9cran \u00E9t\u00E9"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    const cmsCIExyY white = {0.3127, 0.3290, 1.0};
    const cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1.0}, {0.30, 0.60, 1.0}, {0.15, 0.06, 1.0}};
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    cmsToneCurve* curves[3] = {curve, curve, curve};
    cmsHPROFILE made = cmsCreateRGBProfile(&white, &primaries, curves);
    cmsFreeToneCurve(curve);
    cmsSetProfileVersion(made, c.version);
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetWide(mlu, "en", "US", c.text);
    cmsWriteTag(made, cmsSigProfileDescriptionTag, mlu);
    cmsMLUfree(mlu);
    CFHolder<CFDataRef> bytes(MakeData(SaveProfile(made)));
    CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreate());
    ASSERT_EQ(ZRColorProfileSetICCData(profile.get(), bytes.get()), 0);
    CFHolder<CFStringRef> name(ZRColorProfileGetDisplayNameCopy(profile.get()));
    EXPECT_EQ(StdString(name.get()), c.expected);
  }
}

TEST(ColorProfileHeader, ICCParamsReadOnlyVersion210Headers) {
  const std::vector<uint8_t> rgb = MakeRGBProfile("RGB");
  const std::vector<uint8_t> cmyk = MakeCMYKProfile("CMYK");
  const std::vector<uint8_t> version4 = MakeRGBProfile("RGB 4", 4.3);
  std::vector<uint8_t> romm = rgb;
  std::copy_n("ROMM", 4, romm.begin() + 52);
  std::vector<uint8_t> noSignature = rgb;
  noSignature[39] = 'q';
  cmsHPROFILE srgbEngine = colorprofile_files::CreateSRGBEngineProfile();
  const std::vector<uint8_t> srgb = SaveProfile(srgbEngine);

  struct Case {
    const char* name;
    std::vector<uint8_t> bytes;
    int32_t result;
    ZRColorSpaceType space;
    ZRColorProfileStandardProfile code;
  };
  const Case cases[] = {
      {"RGB", rgb, 0, kZRColorSpaceRGB, 0},
      {"CMYK", cmyk, 0, kZRColorSpaceCMYK, 0},
      {"built-in sRGB", srgb, 0, kZRColorSpaceRGB, kZRColorProfileSRGB},
      {"ROMM model", romm, 0, kZRColorSpaceRGB, kZRColorProfileProPhoto},
      {"version 4", version4, kZRICCHeaderErr, -7, 77},
      {"127 bytes", std::vector<uint8_t>(rgb.begin(), rgb.begin() + 127), kZRICCHeaderErr, -7, 77},
      {"no acsp", noSignature, kZRICCHeaderErr, -7, 77},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFHolder<CFDataRef> data(MakeData(c.bytes));
    ZRColorSpaceType space = -7;
    ZRColorProfileStandardProfile code = 77;
    EXPECT_EQ(ZRColorProfileGetICCParams(data.get(), &space, &code), c.result);
    EXPECT_EQ(space, c.space);
    EXPECT_EQ(code, c.code);
  }
  EXPECT_EQ(ZRColorProfileGetICCParams(nullptr, nullptr, nullptr), kZRBadArgumentErr);
}

TEST(ColorProfileNames, StandardCodesOfNamesIgnoreCase) {
  struct Case {
    const char* name;
    ZRColorProfileStandardProfile code;
  };
  const Case cases[] = {
      {"SRGB", kZRColorProfileSRGB},
      {"srgb built-in", kZRColorProfileSRGB},
      {"sRGB IEC61966-2.1", kZRColorProfileSRGB},
      {"sRGB Profile.icc", kZRColorProfileSRGB},
      {"adobe rgb (1998)", kZRColorProfileAdobeRGB1998},
      {"AdobeRGB1998.icc", kZRColorProfileAdobeRGB1998},
      {"ProPhoto RGB", kZRColorProfileProPhoto},
      {"prophoto.icm", kZRColorProfileProPhoto},
      {"ProPhoto(2.2) RGB", kZRColorProfileProPhoto22},
      {"prophoto(2.2) rgb.icc", kZRColorProfileProPhoto22},
      {"ProPhoto.icc", kZRColorProfileOther},
      {"Display.icc", kZRColorProfileOther},
      {"", kZRColorProfileOther},
  };
  for (const Case& c : cases) {
    CFHolder<CFStringRef> name(MakeString(c.name));
    EXPECT_EQ(ZRColorProfileGetStandardFromName(name.get()), c.code) << c.name;
  }
  EXPECT_EQ(ZRColorProfileGetStandardFromName(nullptr), kZRColorProfileNone);
}

TEST_F(ColorProfileTest, StandardCodeOfAProfileFollowsItsNames) {
  EXPECT_EQ(ZRColorProfileGetStandard(nullptr), kZRColorProfileNone);
  CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreate());
  EXPECT_EQ(ZRColorProfileGetStandard(profile.get()), kZRColorProfileOther);  // no names at all

  CFHolder<CFDataRef> bytes(MakeData(MakeRGBProfile("Adobe RGB (1998)")));
  ASSERT_EQ(ZRColorProfileSetICCData(profile.get(), bytes.get()), 0);
  EXPECT_EQ(ZRColorProfileGetStandard(profile.get()), kZRColorProfileAdobeRGB1998);  // by display name
  EXPECT_EQ(StdString(ZRColorProfileGetICCName(profile.get())), "Adobe RGB (1998)");

  ZRColorProfileSetICCName(profile.get(), CFSTR("ProPhoto.icm"));  // the ICC name wins
  EXPECT_EQ(ZRColorProfileGetStandard(profile.get()), kZRColorProfileProPhoto);
  ZRColorProfileSetICCName(profile.get(), CFSTR("Mine.icc"));
  EXPECT_EQ(ZRColorProfileGetStandard(profile.get()), kZRColorProfileOther);

  CoreHolder<CImageColorProfileDesc> desc(ZRColorProfileGetDefaultProfileDescCopy());
  ZRColorProfileSetICCNameFromDesc(profile.get(), desc.get());
  EXPECT_EQ(ZRColorProfileGetStandard(profile.get()), kZRColorProfileSRGB);
  EXPECT_EQ(StdString(ZRColorProfileDescGetDisplayName(desc.get())), "sRGB IEC61966-2.1");
  EXPECT_EQ(desc->GetPath(), nullptr);
}

TEST_F(ColorProfileTest, InformationDictionaryCarriesICCBytesOrTheDisplayCube) {
  // A loaded profile without a cube travels as its ICC bytes.
  CFHolder<CFDataRef> bytes(MakeData(MakeRGBProfile("Travelling")));
  CoreHolder<LCMSColorProfile> source(ZRColorProfileCreate());
  ASSERT_EQ(ZRColorProfileSetICCData(source.get(), bytes.get()), 0);
  CFHolder<CFDictionaryRef> info(ZRColorProfileGetInfoCopy(source.get()));
  ASSERT_NE(info.get(), nullptr);
  EXPECT_EQ(CFDictionaryGetCount(info.get()), 1);
  CoreHolder<LCMSColorProfile> received(ZRColorProfileCreateWithInfo(info.get()));
  EXPECT_TRUE(ZRColorProfileIsValid(received.get()));
  CFHolder<CFDataRef> receivedBytes(ZRColorProfileGetICCData(received.get()));
  EXPECT_EQ(Bytes(receivedBytes.get()), Bytes(bytes.get()));

  // A cube alone (grid size 2: 8 entries of 12 bytes) makes an invalid profile with that
  // cube, and travels back as the same two keys.
  std::vector<uint8_t> cubeBytes(8 * 12);
  for (size_t i = 0; i < cubeBytes.size(); ++i) cubeBytes[i] = static_cast<uint8_t>(i);
  CFHolder<CFDataRef> cube(MakeData(cubeBytes));
  const int32_t two = 2;
  CFHolder<CFNumberRef> gridSize(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &two));
  CFMutableDictionaryRef rawInfo =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFHolder<CFMutableDictionaryRef> rawHolder(rawInfo);
  CFDictionarySetValue(rawInfo, CFSTR("raw"), cube.get());
  CFDictionarySetValue(rawInfo, CFSTR("grid_size"), gridSize.get());
  CoreHolder<LCMSColorProfile> cubeOnly(ZRColorProfileCreateWithInfo(rawInfo));
  ASSERT_NE(cubeOnly.get(), nullptr);
  EXPECT_FALSE(ZRColorProfileIsValid(cubeOnly.get()));
  EXPECT_EQ(cubeOnly->GetGridSize(), 2);
  EXPECT_EQ(Bytes(cubeOnly->GetData()), cubeBytes);
  CFHolder<CFDictionaryRef> back(ZRColorProfileGetInfoCopy(cubeOnly.get()));
  EXPECT_EQ(CFDictionaryGetCount(back.get()), 2);
  EXPECT_EQ(Bytes(static_cast<CFDataRef>(CFDictionaryGetValue(back.get(), CFSTR("raw")))), cubeBytes);
  int32_t backGrid = 0;
  CFNumberGetValue(static_cast<CFNumberRef>(CFDictionaryGetValue(back.get(), CFSTR("grid_size"))), kCFNumberSInt32Type,
                   &backGrid);
  EXPECT_EQ(backGrid, 2);

  // "icc" wins over "raw" and clears the cube.
  CFDictionarySetValue(rawInfo, CFSTR("icc"), bytes.get());
  CoreHolder<LCMSColorProfile> both(ZRColorProfileCreateWithInfo(rawInfo));
  EXPECT_TRUE(ZRColorProfileIsValid(both.get()));
  EXPECT_EQ(both->GetData(), nullptr);
}

TEST_F(ColorProfileTest, InformationFromOutsideIsCheckedBeforeUse) {
  // A cube shorter than its grid size promises would send readers past its end; values
  // of the wrong kind are ignored. The result is 0 whatever the dictionary held.
  std::vector<uint8_t> cubeBytes(8 * 12, 0);
  CFHolder<CFDataRef> cube(MakeData(cubeBytes));
  struct Case {
    const char* name;
    int32_t gridSize;  // 0: no "grid_size"
    bool iccAsString;
  };
  const Case cases[] = {{"grid larger than data", 32, false},
                        {"no grid size", 0, false},
                        {"negative grid", -2, false},
                        {"icc of the wrong kind", 2, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFMutableDictionaryRef info = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks);
    CFHolder<CFMutableDictionaryRef> holder(info);
    CFDictionarySetValue(info, CFSTR("raw"), cube.get());
    if (c.gridSize != 0) {
      CFHolder<CFNumberRef> number(CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &c.gridSize));
      CFDictionarySetValue(info, CFSTR("grid_size"), number.get());
    }
    if (c.iccAsString) CFDictionarySetValue(info, CFSTR("icc"), CFSTR("not bytes"));
    CoreHolder<LCMSColorProfile> profile(ZRColorProfileCreate());
    EXPECT_EQ(profile->Load(info), 0);
    EXPECT_FALSE(profile->IsValid());
    if (c.iccAsString) {
      EXPECT_EQ(Bytes(profile->GetData()), cubeBytes);  // the string is skipped, the good cube kept
    } else {
      EXPECT_EQ(profile->GetData(), nullptr);
      EXPECT_EQ(profile->GetGridSize(), LCMSColorProfile::kDefaultGridSize);
    }
  }
}

TEST_F(ColorProfileTest, CopiesAreStandardReloadsOrICCCopies) {
  // A standard profile is copied as a fresh load of its code.
  CoreHolder<LCMSColorProfile> srgb(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
  LCMSColorProfile* copy = nullptr;
  ASSERT_EQ(ZRColorProfileCreateCopy(srgb.get(), &copy), 0);
  CoreHolder<LCMSColorProfile> srgbCopy(copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, srgb.get());
  EXPECT_EQ(copy->GetStandardCode(), kZRColorProfileSRGB);
  EXPECT_EQ(StdString(ZRColorProfileGetICCName(copy)), "sRGB Profile.icc");

  // Any other profile through its bytes: no ICC name, no cube.
  CFHolder<CFDataRef> bytes(MakeData(MakeRGBProfile("Original")));
  CoreHolder<LCMSColorProfile> original(ZRColorProfileCreate());
  ASSERT_EQ(ZRColorProfileSetICCData(original.get(), bytes.get()), 0);
  ZRColorProfileSetICCName(original.get(), CFSTR("original.icc"));
  original->SetData(bytes.get());
  ASSERT_EQ(ZRColorProfileCreateCopy(original.get(), &copy), 0);
  CoreHolder<LCMSColorProfile> byteCopy(copy);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->GetICCName(), nullptr);
  EXPECT_EQ(copy->GetData(), nullptr);
  EXPECT_EQ(StdString(ZRColorProfileGetICCName(copy)), "Original");
  CFHolder<CFDataRef> copiedBytes(ZRColorProfileGetICCData(copy));
  EXPECT_EQ(Bytes(copiedBytes.get()), Bytes(bytes.get()));

  // An empty profile has nothing to copy.
  CoreHolder<LCMSColorProfile> empty(ZRColorProfileCreate());
  copy = reinterpret_cast<LCMSColorProfile*>(0x1);
  EXPECT_EQ(ZRColorProfileCreateCopy(empty.get(), &copy), 0);
  EXPECT_EQ(copy, nullptr);
  EXPECT_EQ(ZRColorProfileCreateCopy(nullptr, &copy), kZRBadArgumentErr);
}

TEST(ColorProfileHandles, NullHandlesAnswerNeutrally) {
  EXPECT_FALSE(ZRColorProfileIsValid(nullptr));
  EXPECT_FALSE(ZRColorProfileValid(nullptr));
  EXPECT_EQ(ZRColorProfileGetICCData(nullptr), nullptr);
  EXPECT_EQ(ZRColorProfileGetICCName(nullptr), nullptr);
  EXPECT_EQ(ZRColorProfileGetDisplayNameCopy(nullptr), nullptr);
  EXPECT_EQ(ZRColorProfileGetInfoCopy(nullptr), nullptr);
  CoreHolder<LCMSColorProfile> empty(ZRColorProfileCreate());
  EXPECT_FALSE(ZRColorProfileIsValid(empty.get()));
  EXPECT_EQ(ZRColorProfileGetICCData(empty.get()), nullptr);
  EXPECT_EQ(empty->GetGridSize(), 32);
  EXPECT_EQ(ZRColorProfileCreateDeviceNamed(nullptr), nullptr);
}
