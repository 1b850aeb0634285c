// Lens Correction and Details: views onto keys of the Tone and Color bundle's raw develop
// item, archived as "child_data", compared by their values, switched through the
// parent's enable keys, and the lens profile found for the photo kept for a reset.
#include "BundleTestSupport.h"

#include "ZRCoreStackBundleChildDetails.h"
#include "ZRCoreStackBundleChildLensCorrection.h"
#include "ZRCoreStackBundleColorTone.h"

#include "PCBundleSupport.h"

#include <vector>
#include <ZRQtStack/ZRFilterParameterKeys.h>

namespace {

using bundletest::MakeBundle;
using bundletest::Ref;

QStringList keysOf(CFDictionaryRef dict) {
  QStringList keys;
  const CFIndex count = CFDictionaryGetCount(dict);
  std::vector<const void*> raw(static_cast<size_t>(count));
  CFDictionaryGetKeysAndValues(dict, raw.data(), nullptr);
  for (const void* key : raw) keys.append(pcbundle::qstring(static_cast<CFStringRef>(key)));
  keys.sort();
  return keys;
}

struct Develop {
  Ref<ZRCoreStackBundleColorTone> tone = MakeBundle<ZRCoreStackBundleColorTone>("group_develop", "bundle_color_tone");
  Ref<ZRCoreStackBundleChildDetails> details =
      MakeBundle<ZRCoreStackBundleChildDetails>("group_develop", "bundle_details");
  Ref<ZRCoreStackBundleChildLensCorrection> lens =
      MakeBundle<ZRCoreStackBundleChildLensCorrection>("group_develop", "bundle_lens_correction");
  Develop() {
    details->setParentBundle(tone.get());
    lens->setParentBundle(tone.get());
  }
  ZRCoreStackItem* raw() const { return tone->rawStackItem(); }
};

TEST(BundleChild, DetailsArchiveHoldsItsSixKeysAndLoadsOnlyThoseItHas) {
  Develop develop;
  develop.raw()->setParamFloat(CFSTR(ZRPARAM_RAWDecodeSharpnessKey), 0.4f);
  develop.raw()->setParamFloat(CFSTR(ZRPARAM_ToneEnhancerExposure), 1.0f);
  bundletest::CF<CFMutableDictionaryRef> info(bundletest::Archive(develop.details.get()));
  auto data = (CFDictionaryRef)CFDictionaryGetValue(info.get(), CFSTR("child_data"));
  ASSERT_TRUE(data);
  QStringList expected = develop.details->keys();
  expected.sort();
  EXPECT_EQ(expected, keysOf(data));

  // Another photo's Details take the archive; a key the archive lacks stays as it was.
  Develop other;
  other.raw()->setParamFloat(CFSTR(ZRPARAM_RAWDecodeMaskingKey), 0.9f);
  CFMutableDictionaryRef partial = CFDictionaryCreateMutableCopy(nullptr, 0, data);
  CFDictionaryRemoveValue(partial, CFSTR(ZRPARAM_RAWDecodeMaskingKey));
  // A key that is not the child's never reaches the parent.
  float exposure = 2.0f;
  CFNumberRef number = CFNumberCreate(nullptr, kCFNumberFloatType, &exposure);
  CFDictionarySetValue(partial, CFSTR(ZRPARAM_ToneEnhancerExposure), number);
  CFRelease(number);
  CFMutableDictionaryRef archive = CFDictionaryCreateMutableCopy(nullptr, 0, info.get());
  CFDictionarySetValue(archive, CFSTR("child_data"), partial);
  ASSERT_EQ(0, other.details->reloadInfo(archive));
  EXPECT_FLOAT_EQ(0.4f, other.raw()->paramFloat(CFSTR(ZRPARAM_RAWDecodeSharpnessKey)));
  EXPECT_FLOAT_EQ(0.9f, other.raw()->paramFloat(CFSTR(ZRPARAM_RAWDecodeMaskingKey)));
  EXPECT_FLOAT_EQ(0.0f, other.raw()->paramFloat(CFSTR(ZRPARAM_ToneEnhancerExposure)));
  CFRelease(archive);
  CFRelease(partial);
}

TEST(BundleChild, ChildrenCompareByTheirData) {
  auto a = MakeBundle<ZRCoreStackBundleChildDetails>("group_develop", "bundle_details");
  auto b = MakeBundle<ZRCoreStackBundleChildDetails>("group_develop", "bundle_details");
  auto lens = MakeBundle<ZRCoreStackBundleChildLensCorrection>("group_develop", "bundle_lens_correction");
  ASSERT_TRUE(a.get() && b.get() && lens.get());
  // Without parents and data on either side: equal. One with data: unequal.
  EXPECT_TRUE(*a.get() == *b.get());
  Develop develop;
  CFDictionaryRef data = develop.details->createChildData();
  ASSERT_TRUE(data);
  b->setChildData(data);
  CFRelease(data);
  EXPECT_FALSE(*a.get() == *b.get());
  a->setChildData(b->childData());
  EXPECT_TRUE(*a.get() == *b.get());
  // Lens Correction is another class, whatever its data.
  EXPECT_FALSE(*a.get() == *lens.get());
  // Without a parent the archive cannot be written.
  CFMutableDictionaryRef info = nullptr;
  EXPECT_EQ(1026, a->createInfo(nullptr, info));
}

TEST(BundleChild, LensCorrectionKeepsTheFirstProfileForItsReset) {
  Develop develop;
  auto ctrlr = bundletest::CtrlrWithBundle(develop.tone.get());
  develop.lens->saveAutoSettings("Maker", "Body", "LensCo", "Zoom 24-70", 4.0f, 35.0f, 52.0f);
  develop.lens->saveAutoSettings("Other", "Other", "Other", "Other", 1, 2, 3);
  develop.lens->setLensData("", "", "Manual", "Prime");
  EXPECT_EQ(QString(), develop.lens->cameraMake());
  EXPECT_EQ(QString("Prime"), develop.lens->lensModel());
  develop.raw()->setParamFloat(CFSTR(ZRPARAM_RAWDecodeVignetteKey), 0.3f);
  EXPECT_TRUE(develop.lens->hasManualSettings());

  ASSERT_EQ(0, develop.lens->resetName(QString()));
  EXPECT_FALSE(develop.lens->hasManualSettings());
  EXPECT_EQ(QString("Maker"), develop.lens->cameraMake());
  EXPECT_EQ(QString("Body"), develop.lens->cameraModel());
  EXPECT_EQ(QString("LensCo"), develop.lens->lensMaker());
  EXPECT_EQ(QString("Zoom 24-70"), develop.lens->lensModel());
  EXPECT_FLOAT_EQ(52.0f, develop.raw()->paramFloat(CFSTR(ZRPARAM_RAWDecodeLensFocalLengthIn35mmKey)));
  EXPECT_EQ(ZRCoreStackBundleChildLensCorrection::kFactoryDefaultStyleID, develop.lens->presetStyleID());
  // A lens with all three numbers known is not the default lens correction.
  EXPECT_FALSE(develop.tone->isDefaultLensCorrect());
}

TEST(BundleChild, SwitchingLensCorrectionOffReachesTheParentAndTheMapping) {
  Develop develop;
  auto ctrlr = bundletest::CtrlrWithBundle(develop.tone.get());
  // The child lives in the same stack (its controller is the parent's).
  ZRCoreStackGroup* group = ctrlr->groupWithClassID("group_develop");
  ASSERT_EQ(0, ctrlr->insertBundleAtIndex(group, -1, develop.lens.get()));
  const int before = ctrlr->resets;
  develop.lens->setEnabled(false);
  EXPECT_FALSE(develop.raw()->paramBool(CFSTR(ZRPARAM_RAWDecodeEnableLensCorrect)));
  EXPECT_GT(ctrlr->resets, before);
  develop.details->setEnabled(false);
  EXPECT_FALSE(develop.raw()->paramBool(CFSTR(ZRPARAM_RAWDecodeEnableDetails)));
  // A child without a parent keeps its own switch only.
  auto orphan = MakeBundle<ZRCoreStackBundleChildDetails>("group_develop", "bundle_details");
  orphan->setEnabled(false);
  EXPECT_FALSE(orphan->isEnabled());
}

}  // namespace
