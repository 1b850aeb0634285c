// The browsers' previews of the photo being edited: when the refresh timer hands the
// browsers new settings (measured on an injected clock, the timer's ticks called by
// hand), the box a thumbnail fits into, the module manager's switch events across a
// tick, and a raw photo's preview delivered on another thread.
#include "EditingModuleFixture.h"

#include "KLAssetMgr.h"
#include "KLPluginMgr.h"
#include "PCController.h"
#include "PCEmitter.h"
#include "PCModel.h"
#include "PCPersonality.h"
#include "PCStackCtrlr.h"

#include <TestKit/FakeFilmstrip.h>
#include <TestKit/FakePresetBrowser.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtStack/ZRCoreStackCtrlr.h>
#include <ZRQtStack/ZRCoreStackGroup.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelBrowserPreviewParams.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include <thread>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

class editing_thumbnails : public edittest::EditingModuleFixture {
 protected:
  void SetUp() override {
    edittest::EditingModuleFixture::SetUp();
    mHost.presetBrowserObject = &mPresets;
    mHost.filterBrowserObject = &mFilters;
    mHost.filmstripObject = &mFilmstrip;
    mHost.selectLeftTabWidget(QStringLiteral("PRESETS"));
    mModule->setThumbnailClock([this] { return mNow; });
    mDoc->setDocPath(QStringLiteral("/photos/Photo.tif"));
  }
  void TearDown() override {
    edittest::EditingModuleFixture::TearDown();  // the module goes with it
    mHost.presetBrowserObject = nullptr;
    mHost.filterBrowserObject = nullptr;
    mHost.filmstripObject = nullptr;
  }
  void activateDevelop() {
    HBXRunInfo& run = newRun();
    run.fullProduct = true;
    ASSERT_EQ(0, activate(run, q(kZRHBXPluginIDDevelop)));
    mPresets.clearCalls();
    mFilters.clearCalls();
    mFilmstrip.clearCalls();
  }
  // The timer's ticks after the clock's time up to `until`: it ticks every thumbnail
  // interval from 0, when the first request of a case started it.
  void tickUntil(qint64 until) {
    const qint64 step = PCPlugin::kThumbnailIntervalMs;
    for (qint64 tick = (mNow / step + 1) * step; tick <= until; tick += step) {
      mNow = tick;
      if (mModule->refreshTimer()->isActive()) mModule->onLastUpdateTimeout();
      if (mPresets.count(QStringLiteral("setPhotoSettings")) > mSettingsSeen) {
        mSettingsSeen = mPresets.count(QStringLiteral("setPhotoSettings"));
        mRefreshTimes.append(mNow);
      }
    }
  }

  FakePresetBrowser mPresets;
  FakePresetBrowser mFilters;
  FakeFilmstrip mFilmstrip;
  qint64 mNow = 0;
  QList<qint64> mRefreshTimes;  // when the preset browser got settings
  int mSettingsSeen = 0;
};

}  // namespace

TEST_F(editing_thumbnails, TheThumbnailBoxIsThePhotoUnlessItIsEmptyOrLarge) {
  struct Case {
    ZRRect bounds;
    ZRSize box;
  };
  const Case cases[] = {{{0, 0, 300, 200}, {300, 200}}, {{0, 0, 0, 0}, {854, 854}},   {{0, 0, 854, 100}, {854, 854}},
                        {{0, 0, 853, 853}, {853, 853}}, {{0, 0, 1, 1}, {1, 1}},        {{0, 0, 100, 0}, {854, 854}},
                        {{0, 0, 4000, 3000}, {854, 854}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.bounds.width << " x " << c.bounds.height);
    const ZRSize box = PCPlugin::browserThumbnailBox(c.bounds);
    EXPECT_EQ(c.box.width, box.width);
    EXPECT_EQ(c.box.height, box.height);
  }
}

// Activation gives both browsers a preview of the photo and the filmstrip its thumbnail;
// the preview is drawn from a thumbnail that fits the box.
TEST_F(editing_thumbnails, ActivationHandsTheBrowsersAPreview) {
  HBXRunInfo& run = newRun();
  run.fullProduct = true;
  run.presetCacheReset = true;
  ASSERT_EQ(0, activate(run, q(kZRHBXPluginIDDevelop)));
  EXPECT_EQ(1, mPresets.count(QStringLiteral("setPreviewParams:1,1")));
  EXPECT_EQ(1, mFilters.count(QStringLiteral("setPreviewParams:1,1")));
  ASSERT_NE(nullptr, mPresets.lastParams());
  EXPECT_NE(nullptr, mPresets.lastParams()->mapPixels());
  // The colour detail is the unrendered thumbnail, not the rendered map; no edge map.
  ASSERT_NE(nullptr, mPresets.lastParams()->chromaPixels());
  EXPECT_NE(mPresets.lastParams()->mapPixels(), mPresets.lastParams()->chromaPixels());
  EXPECT_EQ(nullptr, mPresets.lastParams()->edgeMap());
  EXPECT_EQ(1000, mPresets.lastParams()->rectAt100().width);
  ASSERT_NE(nullptr, mModule->thumbnailImage());
  const ZRRect thumbnail = ZRImageGetBounds(mModule->thumbnailImage());
  EXPECT_EQ(854, thumbnail.width) << "1000 x 800 fits 854 x 854";
  EXPECT_NE(nullptr, mModule->previousPresetData());
  EXPECT_EQ(1, mFilmstrip.calls().filter(QStringLiteral("setPhotoThumbnail:")).size());
}

// Rapid slider edits make one refresh once 500 ms have passed since the last; a retouch
// edit one 10 s after it, unless a thumbnail refresh comes first and takes it along.
TEST_F(editing_thumbnails, RefreshesWaitForTheLastEditOfTheirKind) {
  struct Edit {
    qint64 at;
    bool retouch;
  };
  struct Case {
    const char* name;
    QList<Edit> edits;
    qint64 until;
    QList<qint64> refreshes;  // ticks at which the browser got new settings
    int previews;             // retouch refreshes hand over a new preview too
  };
  const Case cases[] = {
      {"three slider edits", {{0, false}, {100, false}, {200, false}}, 3000, {1000}, 0},
      {"a retouch edit", {{200, true}}, 12000, {10500}, 1},
      {"a slider edit takes the retouch edit along", {{0, true}, {1000, false}}, 12000, {1500}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    activateDevelop();
    mNow = 0;
    mSettingsSeen = 0;
    mRefreshTimes.clear();
    for (const Edit& edit : c.edits) {
      tickUntil(edit.at);
      mNow = edit.at;
      mModule->updatePresetBrowserThumbnail(edit.retouch, false, false);
      EXPECT_TRUE(mModule->refreshTimer()->isActive());
    }
    // The clock stands at the last edit; ticks follow every 500 ms from there.
    tickUntil(c.until);
    EXPECT_EQ(c.refreshes, mRefreshTimes);
    EXPECT_EQ(c.previews, mPresets.count(QStringLiteral("setPreviewParams:0,0")));
    EXPECT_FALSE(mModule->refreshTimer()->isActive()) << "the timer stops with nothing pending";
    EXPECT_FALSE(mModule->thumbnailPending());
    EXPECT_FALSE(mModule->retouchPending());
    ASSERT_EQ(0, deactivate(mRuns.back(), kHBXExitModeLeave));
  }
}

// While a progress runs (or the module is busy) the ticks only wait; the first tick after
// it refreshes. An immediate request refreshes at once and leaves nothing pending.
TEST_F(editing_thumbnails, ProgressBusyAndImmediateRequests) {
  activateDevelop();
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  ASSERT_EQ(0, progress->beginProgress(nullptr));
  mModule->updatePresetBrowserThumbnail(false, false, false);
  tickUntil(2000);
  EXPECT_TRUE(mRefreshTimes.isEmpty());
  EXPECT_TRUE(mModule->thumbnailPending());
  progress->endProgress();
  ASSERT_FALSE(progress->progressRunning());
  tickUntil(2500);
  EXPECT_EQ((QList<qint64>{2500}), mRefreshTimes);

  mModule->setBusy(true);
  mModule->updatePresetBrowserThumbnail(false, false, false);
  tickUntil(4000);
  EXPECT_EQ(1, mRefreshTimes.size());
  mModule->setBusy(false);
  tickUntil(4500);
  EXPECT_EQ((QList<qint64>{2500, 4500}), mRefreshTimes);

  mPresets.clearCalls();
  mFilmstrip.clearCalls();
  mModule->updatePresetBrowserThumbnail(true, false, false);
  mModule->updatePresetBrowserThumbnail(false, true, false);
  EXPECT_FALSE(mModule->thumbnailPending());
  EXPECT_FALSE(mModule->retouchPending());
  EXPECT_FALSE(mModule->refreshTimer()->isActive());
  EXPECT_EQ((QStringList{"setPreviewParams:0,0", "setPhotoSettings"}), mPresets.calls())
      << "the retouch source and the thumbnails, at once";
  EXPECT_EQ((QStringList{"setPhotoThumbnail:", "setSettingsForPhoto:/photos/Photo.tif"}), mFilmstrip.calls());
}

// With the filter browser shown, filters are drawn again only when the settings changed
// in a way that concerns them; without previous settings, and after a retouch change,
// every filter is drawn again.
TEST_F(editing_thumbnails, TheFilterBrowserRedrawsOnlyWhatChanged) {
  activateDevelop();
  mHost.selectLeftTabWidget(QStringLiteral("FILTERS"));
  PCStackCtrlr* stack = mModule->stackCtrlr();
  ZRCoreStackGroup* effects = nullptr;
  ASSERT_EQ(0, stack->makeGroup(PCModel::kGroupEffects, effects));
  ZRCoreStackBundle* vignette = nullptr;
  ASSERT_EQ(0, ZRCoreStackCtrlr::createBundleInstance(
                   ZRCoreStackCtrlr::bundleInfoWithClassID(PCModel::kGroupEffects, PCModel::kBundleVignette), vignette));
  ASSERT_EQ(0, stack->insertBundleAtIndex(effects, -1, vignette));
  vignette->Release();
  stack->setTargetBundle(vignette);

  mModule->updatePresetBrowserThumbnail(false, true, false);
  EXPECT_EQ(1, mFilters.count(QStringLiteral("setPhotoSettings"))) << "a retouch refresh draws them all";
  ASSERT_TRUE(mFilters.lastPredicate());
  EXPECT_TRUE(mFilters.lastPredicate()(nullptr, nullptr));

  mModule->updatePresetBrowserThumbnail(false, false, false);
  tickUntil(mNow + 1000);
  EXPECT_EQ(1, mFilters.count(QStringLiteral("setPhotoSettings"))) << "nothing a filter sees changed";

  mModule->setPreviousPresetData(nullptr);
  mModule->updatePresetBrowserThumbnail(false, false, false);
  tickUntil(mNow + 1000);
  EXPECT_EQ(2, mFilters.count(QStringLiteral("setPhotoSettings")));
  EXPECT_EQ(0, mPresets.count(QStringLiteral("setPhotoSettings"))) << "the preset browser is not shown";
}

// The module manager's switch events wait during a tick and then stand as they stood.
TEST_F(editing_thumbnails, ATickLeavesTheManagersSwitchEventsAsItFoundThem) {
  activateDevelop();
  KLPluginMgr* manager = KLPluginMgr::sharedInstance();
  for (bool before : {false, true}) {
    SCOPED_TRACE(before);
    manager->setPluginEventsEnabled(before);
    mModule->updatePresetBrowserThumbnail(false, false, false);
    tickUntil(mNow + 1000);
    EXPECT_EQ(before, manager->pluginEventsEnabled());
  }
  manager->setPluginEventsEnabled(true);
}

// A raw photo's preview comes on the preview service's thread: the browsers and the
// filmstrip get it on the main thread. A preview of another photo, or one that comes
// after the module was left, is dropped.
TEST_F(editing_thumbnails, ARawPhotosPreviewReachesTheBrowsersOnTheMainThread) {
  auto* previews = new FakePreviewSvc();
  ZRPreviewSvc::setSharedInstance(previews);  // retains it; ours goes at the end

  mDoc->staged = true;
  mDoc->setOriginalPath(QStringLiteral("/photos/Frame.dng"));
  activateDevelop();
  ASSERT_EQ(1, previews->pendingJobs().size());
  const int32_t first = previews->pendingJobs().first();
  ZRPreviewSvcParams* request = previews->jobParams(first);
  ASSERT_NE(nullptr, request);
  EXPECT_EQ(800, request->size().width);
  EXPECT_EQ(600, request->size().height);
  EXPECT_EQ(120, request->priority());
  auto finishOnWorker = [&](int32_t job) {
    std::thread worker([&] { EXPECT_EQ(0, previews->finishJob(job, mDoc->nativeDoc())); });
    worker.join();
  };
  finishOnWorker(first);
  EXPECT_TRUE(mPresets.calls().isEmpty()) << "nothing is handed over on the service's thread";
  QCoreApplication::processEvents();
  EXPECT_EQ((QStringList{"setPreviewParams:0,0"}), mPresets.calls());
  EXPECT_EQ((QStringList{"setPreviewParams:1,0"}), mFilters.calls());
  EXPECT_EQ((QStringList{"setPhotoThumbnail:/photos/Frame.dng"}), mFilmstrip.calls());
  EXPECT_TRUE(mPresets.allCallsOnOwnThread());
  EXPECT_TRUE(mFilmstrip.allCallsOnOwnThread());
  EXPECT_NE(nullptr, mModule->thumbnailImage());

  // Another photo's request replaces the awaited one: the first photo's late preview is
  // dropped.
  mPresets.clearCalls();
  ASSERT_EQ(0, mModule->loadDataForBrowsers(ZRQtPath(QStringLiteral("/photos/Other.dng")), false));
  ASSERT_EQ(0, mModule->loadDataForBrowsers(ZRQtPath(QStringLiteral("/photos/Frame.dng")), false));
  ASSERT_EQ(0, mModule->loadDataForBrowsers(ZRQtPath(QStringLiteral("/photos/Other.dng")), false));
  const QList<int32_t> jobs = previews->pendingJobs();
  ASSERT_EQ(3, jobs.size());
  finishOnWorker(jobs[1]);
  QCoreApplication::processEvents();
  EXPECT_TRUE(mPresets.calls().isEmpty());

  // Left before the preview is handed over.
  finishOnWorker(jobs[2]);
  ASSERT_EQ(0, deactivate(mRuns.back(), kHBXExitModeLeave));
  mPresets.clearCalls();
  QCoreApplication::processEvents();
  EXPECT_TRUE(mPresets.calls().filter(QStringLiteral("setPreviewParams")).isEmpty());
  mDoc->staged = false;
  ZRPreviewSvc::setSharedInstance(nullptr);
  previews->Release();
}

// Extras installed or removed make the current personality reload its presets; without
// a personality nothing is announced.
TEST_F(editing_thumbnails, ChangedExtrasReloadThePresets) {
  activateDevelop();
  PCEmitter* emitter = mModule->currentPersonality()->emitter();
  ASSERT_NE(nullptr, emitter);
  QSignalSpy reloads(emitter, &PCEmitter::presetFolderChanged);
  emit KLAssetMgr::sharedInstance()->assetsChanged();
  ASSERT_EQ(1, reloads.count());
  EXPECT_EQ((QList<QVariant>{QString(), QString()}), reloads.first());
  ASSERT_EQ(0, deactivate(mRuns.back(), kHBXExitModeLeave));
  emit KLAssetMgr::sharedInstance()->assetsChanged();
  EXPECT_EQ(1, reloads.count());
}
