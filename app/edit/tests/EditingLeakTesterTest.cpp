// The preset leak tester: silent with its switch off; with it on, the summary of a run
// that tested nothing; presets rendered onto our own test picture count as passed when
// they leave no image behind, and a walk over a category's presets tests each.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "EditingTestSupport.h"

#include "PCStackCtrlr.h"
#include "PCStackTester.h"

#include <TestKit/FakeNDService.h>
#include <ZRQtNd/IZRNDServicePresetIterator.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtBase/ZRConfigBundle.h>
#include <ZRQtBase/ZRConfigItem.h>
#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/ZRImage.h>

#include <ZRTestSupport.h>

#include <gtest/gtest.h>

TEST(editing_leak_tester, TheSwitchTheSummaryAndPresetsThatLeaveNothingBehind) {
  apptest::App();
  ASSERT_EQ(0, edittest::RegisterStackModelOnce());
  ZRConfig config;
  ASSERT_EQ(0, config.initialize(QStringLiteral("Leak Tester Test")));
  {
    zrtest::LogCapture log;
    PCStackTester tester{KLServiceAsk{apptest::context(), &KLAppContext::photoSettingsAddRef}};
    tester.test(config);
    EXPECT_EQ(0, log.total()) << log.all();
    EXPECT_EQ(nullptr, tester.testImage());
  }
  static_cast<ZRConfigItemBool*>(config.bundleWithClassID(QStringLiteral("core_stack"))
                                     ->itemWithName(QStringLiteral("preset_leak_test")))
      ->setValue(true);
  {
    zrtest::LogCapture log;
    PCStackTester tester{KLServiceAsk{apptest::context(), &KLAppContext::photoSettingsAddRef}};
    tester.test(config);
    EXPECT_EQ(1, log.count("-------Begin Preset Leak Test-------"));
    EXPECT_EQ(1, log.count("Tested 0  Passed: 0  Failed: 0"));
    EXPECT_EQ(1, log.count("-------End Preset Leak Test-------"));
    ASSERT_NE(nullptr, tester.testImage()) << "our own picture of an unavailable photo";
    EXPECT_GT(ZRImageGetBounds(tester.testImage()).width, 0);
  }

  // Presets walked one by one; an empty archive is a failure of its own and ends a walk.
  PCStackTester tester{KLServiceAsk{apptest::context(), &KLAppContext::photoSettingsAddRef}};
  tester.loadTestImage();
  ASSERT_NE(nullptr, tester.testImage());
  auto* fresh = new PCStackCtrlr();
  CFDataRef archive = nullptr;
  ASSERT_EQ(0, fresh->createArchive(nullptr, archive));
  fresh->Release();
  QList<ZRNDPresetWrapper*> presets;
  for (const char* name : {"Plain", "Plain Again"}) {
    auto* preset = new ZRNDPresetWrapper();
    preset->setName(QString::fromLatin1(name));
    preset->setUsage(1);
    preset->setData(archive);
    presets << preset;
  }
  CFRelease(archive);
  zrtest::LogCapture log;
  ZRCoreImage::setTrackImages(true);
  // The iterator takes the presets' references over.
  IZRNDServicePresetIterator* walk = IZRNDServicePresetIterator::createWithPresets(presets);
  EXPECT_EQ(0, tester.testPresets(walk));
  walk->Release();
  ZRCoreImage::setTrackImages(false);
  EXPECT_EQ(2u, tester.tested());
  EXPECT_EQ(2u, tester.passed());
  EXPECT_EQ(0, log.count("Leaking Preset Name")) << log.all();

  auto* empty = new ZRNDPresetWrapper();
  empty->setName(QStringLiteral("No Settings"));
  EXPECT_NE(0, tester.testPreset(empty));
  EXPECT_EQ(3u, tester.tested());
  empty->Release();
}
