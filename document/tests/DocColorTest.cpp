// Converting documents to another colour profile. The destination is the sRGB primaries
// with a linear tone curve, so the expected samples are the sRGB decoding worked out by
// hand: 128 / 255 decodes to ((0.50196 + 0.055) / 1.055)^2.4 = 0.21586, which is 55.04
// on the 0 .. 255 scale.
#include "DocTestSupport.h"

#include <ZRDocument/ZRMask.h>
#include <ZRDocument/ZRMetaData.h>

#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProgress.h>

#include <lcms2.h>

using namespace doctest;

namespace {

using Profile = Held<__ZRColorProfile, ZRColorProfileRelease>;

// +1: a profile with the sRGB primaries and white point and a linear tone curve.
__ZRColorProfile* MakeLinearProfile() {
  cmsCIExyY white;
  cmsWhitePointFromTemp(&white, 6504);
  const cmsCIExyYTRIPLE primaries = {{0.6400, 0.3300, 1.0}, {0.3000, 0.6000, 1.0}, {0.1500, 0.0600, 1.0}};
  cmsToneCurve* linear = cmsBuildGamma(nullptr, 1.0);
  cmsToneCurve* curves[3] = {linear, linear, linear};
  cmsHPROFILE engine = cmsCreateRGBProfile(&white, &primaries, curves);
  cmsFreeToneCurve(linear);
  cmsUInt32Number size = 0;
  cmsSaveProfileToMem(engine, nullptr, &size);
  std::vector<uint8_t> bytes(size);
  cmsSaveProfileToMem(engine, bytes.data(), &size);
  cmsCloseProfile(engine);
  Owned<CFDataRef> data(CFDataCreate(nullptr, bytes.data(), static_cast<CFIndex>(bytes.size())));
  __ZRColorProfile* profile = ZRColorProfileCreate();
  if (ZRColorProfileSetICCData(profile, data) != 0) {
    ZRColorProfileRelease(profile);
    return nullptr;
  }
  return profile;
}

// A 4 x 2 sRGB document: a layer of grey 128 with a layer mask, and a composite of grey 128.
__ZRDoc* MakeGreyDoc(__ZRColorProfile* profile) {
  __ZRDoc* doc = MakeDoc(3, ZRRect{0, 0, 4, 2});
  ZRDocSetColorProfile(doc, profile);
  __ZRLayer* layer = AddFilledLayer(doc, "grey", ZRRect{0, 0, 4, 2}, {128, 128, 128, 200}, -1, true);
  ZRLayerCreateLayerMask(layer);
  SetPixel8(ZRLayerGetImage(layer), 0, 0, {255, 0, 0, 255});
  __ZRImage* composite = MakeImage(ZRRect{0, 0, 4, 2}, 8, 3, kZRColorSpaceRGB, {128, 128, 128});
  ZRDocSetCompositeImage(doc, composite);
  ZRImageRelease(composite);
  return doc;
}

struct ProgressLog {
  std::vector<int32_t> commands;
  int32_t cancelAtUpdate = -1;  // answer 1007 to this update (1 = the first)
  int32_t updates = 0;
};

int32_t RecordProgress(__ZRProgress* progress, ZRProgressCmdType command) {
  auto* log = static_cast<ProgressLog*>(ZRProgressGetContext(progress));
  log->commands.push_back(command);
  if (command == kZRProgressCmdUpdateStage && ++log->updates == log->cancelAtUpdate) return kUserCancelledErr;
  return 0;
}

class DocColorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mSRGB.reset(ZRColorProfileCreateStandard(kZRColorProfileSRGB));
    mLinear.reset(MakeLinearProfile());
    ASSERT_NE(mSRGB.get(), nullptr);
    ASSERT_NE(mLinear.get(), nullptr);
  }
  Profile mSRGB;
  Profile mLinear;
};

}  // namespace

TEST_F(DocColorTest, LayersAndCompositeAreConvertedAndTheProfileAdopted) {
  Doc doc(MakeGreyDoc(mSRGB));
  __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, 0);
  ProgressLog log;
  __ZRProgress* progress = ZRProgressCreate();
  ZRProgressSetCB(progress, RecordProgress, &log);
  ASSERT_EQ(ZRDocConvertColorProfile2(doc, mLinear, kZRColorProfileIntentRelativeColorimetric, progress), 0);
  EXPECT_EQ(ZRDocGetColorProfile(doc), mLinear.get());
  EXPECT_EQ(ZRDocGetLayerAtIndex(doc, 0), layer);
  EXPECT_EQ(ZRDocGetTargetLayer(doc), layer);
  const std::vector<uint8_t> grey = Pixel8(ZRLayerGetImage(layer), 2, 1);
  EXPECT_NEAR(grey[0], 55, 1);
  EXPECT_EQ(grey[0], grey[1]);
  EXPECT_EQ(grey[1], grey[2]);
  EXPECT_EQ(grey[3], 200);  // alpha is not a colour
  // Full red is the same red in both: the primaries are the same.
  EXPECT_EQ(Pixel8(ZRLayerGetImage(layer), 0, 0), (std::vector<uint8_t>{255, 0, 0, 255}));
  EXPECT_NEAR(Pixel8(ZRDocGetCompositeImage(doc), 3, 0)[0], 55, 1);
  // The layer mask is not a colour image.
  EXPECT_EQ(Pixel8(ZRMaskGetImage(ZRLayerGetLayerMask(layer)), 1, 1), (std::vector<uint8_t>{255}));
  // One stage with a step per image: the layer and the composite.
  EXPECT_EQ(log.commands, (std::vector<int32_t>{kZRProgressCmdBeginStage, kZRProgressCmdUpdateStage,
                                                kZRProgressCmdUpdateStage, kZRProgressCmdEndStage}));
  EXPECT_EQ(ZRProgressGetStageCount(progress), 2);
  ZRProgressRelease(progress);
}

TEST_F(DocColorTest, MipImagesAreConvertedWithTheImage) {
  Doc doc(MakeGreyDoc(mSRGB));
  __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, 0);
  ASSERT_EQ(ZRLayerCreateMips(layer), 0);
  CFArrayRef mips = ZRLayerGetMips(layer);
  ASSERT_GE(CFArrayGetCount(mips), 2);
  ASSERT_EQ(ZRDocConvertColorProfile(doc, mLinear, nullptr), 0);
  EXPECT_NEAR(Pixel8(ZRLayerGetImage(layer), 3, 1)[1], 55, 1);
  auto* level1 = static_cast<__ZRImage*>(const_cast<void*>(CFArrayGetValueAtIndex(mips, 1)));
  EXPECT_NEAR(Pixel8(level1, 1, 0)[1], 55, 1);
}

TEST_F(DocColorTest, ANullProfileIsAdoptedWithoutConverting) {
  Doc doc(MakeGreyDoc(mSRGB));
  ASSERT_EQ(ZRDocConvertColorProfile2(doc, nullptr, 0, nullptr), 0);
  EXPECT_EQ(ZRDocGetColorProfile(doc), nullptr);
  EXPECT_EQ(Pixel8(ZRDocGetCompositeImage(doc), 0, 0), (std::vector<uint8_t>{128, 128, 128}));
  // Without a profile of its own the document only adopts the new one.
  ASSERT_EQ(ZRDocConvertColorProfile2(doc, mLinear, 0, nullptr), 0);
  EXPECT_EQ(ZRDocGetColorProfile(doc), mLinear.get());
  EXPECT_EQ(Pixel8(ZRDocGetCompositeImage(doc), 0, 0), (std::vector<uint8_t>{128, 128, 128}));
}

TEST_F(DocColorTest, CancellingKeepsTheProfileAndEndsTheStage) {
  Doc doc(MakeGreyDoc(mSRGB));
  ProgressLog log;
  log.cancelAtUpdate = 1;
  __ZRProgress* progress = ZRProgressCreate();
  ZRProgressSetCB(progress, RecordProgress, &log);
  EXPECT_EQ(ZRDocConvertColorProfile2(doc, mLinear, 0, progress), kUserCancelledErr);
  EXPECT_EQ(ZRDocGetColorProfile(doc), mSRGB.get());
  EXPECT_EQ(log.commands.back(), kZRProgressCmdEndStage);
  // The layer converted before the cancel stays converted; the composite was not reached.
  EXPECT_NEAR(Pixel8(ZRLayerGetImage(ZRDocGetLayerAtIndex(doc, 0)), 1, 1)[0], 55, 1);
  EXPECT_EQ(Pixel8(ZRDocGetCompositeImage(doc), 1, 1), (std::vector<uint8_t>{128, 128, 128}));
  ZRProgressRelease(progress);
}

TEST_F(DocColorTest, AFailedConversionIsReportedAndKeepsTheProfile) {
  // A new document's own profile is empty: there is nothing to convert from.
  Doc doc(MakeGreyDoc(nullptr));
  Profile empty(ZRColorProfileCreate());
  ZRDocSetColorProfile(doc, empty);
  EXPECT_EQ(ZRDocConvertColorProfile2(doc, mLinear, 0, nullptr), kZRObjectNotObtainedErr);
  EXPECT_EQ(ZRDocGetColorProfile(doc), empty.get());
}

TEST_F(DocColorTest, ConvertingByNameRecordsTheStandardCodeInTheMetadata) {
  // The named profile carries a display cube made from the monitor profile.
  Owned<CFDataRef> monitor(ZRColorProfileGetICCData(mSRGB));
  ASSERT_EQ(ZRColorProfileSetMonitorICCProfile(monitor), 0);
  Doc doc(MakeGreyDoc(mLinear));
  ASSERT_EQ(ZRDocConvertColorProfileName2(doc, kZRColorProfileDisplayNameSRGB, 0, nullptr), 0);
  EXPECT_EQ(ZRColorProfileGetStandard(ZRDocGetColorProfile(doc)), kZRColorProfileSRGB);
  // Grey 128 in the linear profile is about 188 in sRGB.
  EXPECT_NEAR(Pixel8(ZRDocGetCompositeImage(doc), 0, 1)[2], 188, 1);
  uint32_t code = 0;
  ASSERT_TRUE(ZRMetaDataGetColorSpace(ZRDocGetMetaData(doc), &code));
  EXPECT_EQ(code, kZRColorProfileSRGB);
}
