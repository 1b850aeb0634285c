// The detail and compare views in the started browse module over a real catalogue: the
// load road from the thumbnail to 100 %, failures, leaving and coming back, the preview
// mode, the compare selection's limit and what leaving either view clears.
#include "BrowseDetailTestSupport.h"
#include "AppServicesForTests.h"

#include "BRCompareController.h"
#include "BRCompareViewItem.h"
#include "BRController.h"
#include "BRDetailViewController.h"
#include "BRDetailViewIterator.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "KLSettings.h"
#include "LumexTestDng.h"

#include <TestKit/FakeHost.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewControllerNav.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRWidgets/EZRSelectionState.h>
#include <ZRWidgets/MavrelProgressMgr.h>
#include <ZRWidgets/ZRSelectionKeyStatePair.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

using detailtest::WaitFor;

namespace {

void WriteJpeg(const QString& path, int width, int height) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(qRgb(120, 90, 60));
  ASSERT_TRUE(image.save(path, "JPEG", 90)) << path.toStdString();
}

// A started and active browse module over a folder of photos, with a preview service of
// the test's and a core view controller without a window.
class ViewsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDatabase.isValid());
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
    mService = new FakePreviewSvc();
    ZRPreviewSvc::setSharedInstance(mService);
    mView = new ZRCoreViewController();
    mView->setViewSize(QSize(800, 600));
    mNav = new ZRCoreViewControllerNav();
    mHost.viewController = mView;
    mHost.viewControllerNav = mNav;
  }
  void TearDown() override {
    if (mController) mController->shutdown();
    mController.reset();
    mPreview.reset();
    mView->Release();
    mNav->Release();
    ZRPreviewSvc::setSharedInstance(nullptr);
    mService->Release();
    ZRExploreService::shutdownService();
    KLSettings::destroySharedInstance();
    ZRImageCacheMgr::closeUnused();
  }

  QString trip() const { return mPhotos.path() + QStringLiteral("/Trip"); }
  ZRExploreKey keyOf(const QString& name) {
    ZRExploreKey key;
    EXPECT_EQ(0, ZRExploreService::sharedInstance()->keyFromPath(ZRQtPath(trip() + QLatin1Char('/') + name), key));
    return key;
  }

  // Catalogues the photos and opens their folder in the started browse module.
  void open(const QStringList& names) {
    for (const QString& name : names) WriteJpeg(trip() + QLatin1Char('/') + name, 300, 200);
    ZRExploreParams params;
    params.recursive = true;
    ZRExploreKey folder;
    ASSERT_EQ(0, ZRExploreService::sharedInstance()->explore(ZRQtPath(trip(), true), params, folder, nullptr));
    mController = std::make_unique<BRController>(&mHost, BRControllerServices(apptest::context()));
    mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
    mHost.views.insert(0, mPreview->gridView());
    mHost.views.insert(6, mPreview.get());
    mController->startup(mPreview->gridView(), mPreview.get());
    mController->activate();
    mPreview->activate();
    ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(trip(), true), true, {}));
    detail()->loader()->setClock([this] { return mClock.load(); });
  }
  BRGridController* grid() { return mController->gridController(); }
  BRDetailViewController* detail() { return mController->views()->detailViewController(); }
  BRCompareController* compare() { return mController->views()->compareController(); }
  void select(const QStringList& names) {
    QList<ZRExploreKey> keys;
    for (const QString& name : names) keys.append(keyOf(name));
    grid()->clearAndSetBrowserSelection(keys);
  }
  // The waiting fit requests become jobs.
  void runLoader() {
    mClock += BRDetailViewLoader::kFitDelayMs;
    detail()->loader()->wake();
  }
  // The pending job of the client for the photo (0 when none).
  int32_t jobFor(const ZRExploreKey& key, int32_t clientID, int32_t kinds = -1) {
    for (int32_t id : mService->pendingJobs()) {
      ZRPreviewSvcParams* params = mService->jobParams(id);
      if (params->key() == key && params->clientID() == clientID && (kinds < 0 || params->kindFlags() == kinds))
        return id;
    }
    return 0;
  }
  int32_t waitForJob(const ZRExploreKey& key, int32_t kinds = -1) {
    int32_t job = 0;
    EXPECT_TRUE(WaitFor([&] { return (job = jobFor(key, detail()->loader()->clientID(), kinds)) != 0; }));
    return job;
  }

  QTemporaryDir mDatabase;
  QTemporaryDir mPhotos;
  FakePreviewSvc* mService = nullptr;
  ZRCoreViewController* mView = nullptr;
  ZRCoreViewController* mNav = nullptr;
  FakeHost mHost;
  std::unique_ptr<BRController> mController;
  std::unique_ptr<BRPreview> mPreview;
  std::atomic<int64_t> mClock{1000000};
};

using browse_detail_View = ViewsTest;
using browse_compare_View = ViewsTest;

// +1: a decoded document of the photo as the preview service hands it out: a preview of
// the size, or (full size) the whole photo as its composite.
__ZRDoc* Result(int width, int height, int previewWidth, int previewHeight, bool fullSize) {
  __ZRDoc* doc = ZRDocCreate();
  ZRDocSetBounds(doc, ZRRect{0, 0, width, height});
  __ZRImage* picture = detailtest::Picture(previewWidth, previewHeight);
  if (fullSize)
    ZRDocSetCompositeImage(doc, picture);
  else
    ZRDocSetIntermediatePreview(doc, picture);
  ZRImageRelease(picture);
  return doc;
}

TEST(browse_detail_CacheLimit, AQuarterOfTheShareInSixtyFourBitsNeverBelowTwoGibibytes) {
  const int64_t GiB = int64_t(1) << 30;
  struct Case {
    int64_t memory;
    double percent;
    int64_t limit;
  } cases[] = {
      {16 * GiB, 80.0, int64_t(16 * GiB * 0.8 * 0.25)},
      {4 * GiB, 80.0, 2 * GiB},           // below the floor
      {64 * GiB, 500.0, 16 * GiB},        // a share above 100 is held to 100
      {64 * GiB, 0.0, 2 * GiB},           // and one below 1 to 1
      {512 * GiB, 80.0, int64_t(512 * GiB * 0.8 * 0.25)},  // far beyond 32 bits
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.limit, BRDetailViewController::cacheLimitFor(c.memory, c.percent)) << c.memory << " " << c.percent;
}

TEST_F(browse_detail_View, FitPreviewThenActualPixelsAndTheNextPhotoAt100Percent) {
  open({"a.jpg", "b.jpg", "c.jpg"});
  select({"a.jpg"});
  ASSERT_EQ(0, mController->openDetailView(false));
  ASSERT_TRUE(detail()->isActive());
  EXPECT_EQ(keyOf("a.jpg"), detail()->currentKey());
  EXPECT_EQ(300, detail()->docBounds().width) << "the size comes from the catalogue";
  EXPECT_EQ(200, detail()->docBounds().height);
  runLoader();
  const int32_t fit = waitForJob(keyOf("a.jpg"), kPreviewSvcKindPreview);
  ASSERT_NE(0, fit);
  EXPECT_EQ(120, mService->jobParams(fit)->priority()) << "the shown photo first";
  EXPECT_NE(0, waitForJob(keyOf("b.jpg"))) << "the next photo is read ahead";

  __ZRDoc* preview = Result(300, 200, 300, 200, false);
  ASSERT_EQ(0, mService->finishJob(fit, preview));
  ZRDocRelease(preview);
  ASSERT_TRUE(WaitFor([&] { return detail()->loadLevel() == 2; }));
  EXPECT_NE(nullptr, mView->dataProvider()) << "the preview is drawn";
  EXPECT_FALSE(detail()->standInShown());
  EXPECT_TRUE(detail()->cache()->contains(keyOf("a.jpg")));
  EXPECT_TRUE(detail()->titleString().startsWith(QStringLiteral("@"))) << detail()->titleString().toStdString();

  detail()->zoomActualPixels();
  EXPECT_TRUE(detail()->preflight()->isSuspended()) << "no read-ahead while the whole photo is wanted";
  const int32_t full = waitForJob(keyOf("a.jpg"), kPreviewSvcKindFullSize);
  ASSERT_NE(0, full);
  __ZRDoc* whole = Result(300, 200, 300, 200, true);
  ASSERT_EQ(0, mService->finishJob(full, whole));
  ZRDocRelease(whole);
  ASSERT_TRUE(WaitFor([&] { return detail()->loadLevel() == 3; }));
  EXPECT_TRUE(detail()->fullResShown());
  EXPECT_FLOAT_EQ(1.0f, mView->magnification());
  EXPECT_EQ(QStringLiteral("@100%"), detail()->titleString());

  // The right arrow: the next photo comes at 100 % directly.
  mController->views()->handleRightArrow();
  ASSERT_TRUE(WaitFor([&] { return detail()->currentKey() == keyOf("b.jpg"); }));
  EXPECT_NE(0, waitForJob(keyOf("b.jpg"), kPreviewSvcKindFullSize));
  EXPECT_EQ(QList<ZRExploreKey>{keyOf("b.jpg")}, grid()->selectionKeys()) << "the grid's selection follows";
}

TEST_F(browse_detail_View, OnlyTheShownPhotosFailureShowsTheUnavailablePicture) {
  open({"a.jpg", "b.jpg", "gone.jpg"});
  // A photo whose file went away after cataloguing, and whose record is still there: the
  // folder watchers are held still, or the browse watcher would bring the folder's listing
  // up to date first and take the record out.
  ZRExploreService* catalogue = ZRExploreService::sharedInstance();
  ASSERT_EQ(0, catalogue->pauseWatchers());
  ASSERT_TRUE(QFile::remove(trip() + QStringLiteral("/gone.jpg")));
  select({"a.jpg"});
  ASSERT_EQ(0, mController->openDetailView(false));
  runLoader();
  const int32_t shown = waitForJob(keyOf("a.jpg"));
  const int32_t neighbour = waitForJob(keyOf("b.jpg"));
  ASSERT_EQ(0, mService->failJob(neighbour, kZRInvalidDataErr, 0));
  EXPECT_TRUE(detail()->queuedCommands().isEmpty()) << "a neighbour's failure queues nothing";
  const ZRCoreViewDataProvider* before = detail()->shownProvider();
  ASSERT_EQ(0, mService->failJob(shown, kZRInvalidDataErr, 0));
  ASSERT_TRUE(WaitFor([&] { return detail()->queuedCommands().isEmpty() && detail()->shownProvider() != before; }));
  EXPECT_TRUE(detail()->standInShown());
  EXPECT_EQ(0, detail()->loadedKind());
  const ZRSize unavailable = detail()->docBounds();
  EXPECT_GT(unavailable.width, 0) << "the unavailable picture's size";
  EXPECT_NE(300, unavailable.width);

  // The file that is not there: its request finds it unavailable, and that is reported,
  // so the photo shows the unavailable picture instead of staying without one.
  ASSERT_EQ(0, detail()->load(keyOf("gone.jpg"), false));
  EXPECT_EQ(300, detail()->docBounds().width) << "the catalogue's size first";
  runLoader();
  ASSERT_TRUE(WaitFor([&] { return detail()->docBounds().width == unavailable.width && detail()->shownProvider() != nullptr; }));
  EXPECT_TRUE(detail()->standInShown());
  EXPECT_EQ(0, jobFor(keyOf("gone.jpg"), detail()->loader()->clientID())) << "no job for a file that is not there";
  EXPECT_EQ(0, catalogue->resumeWatchers(false));
}

TEST_F(browse_detail_View, LeavingClearsOnlyItsOwnWorkAndKeepsTheCacheForAQuickReturn) {
  open({"a.jpg", "b.jpg"});
  // The grid's own request of a photo, queued before the detail view opens.
  auto* other = new ZRPreviewSvcParams(ZRQtPath(trip() + QStringLiteral("/b.jpg")));
  other->setKey(keyOf("b.jpg"));
  other->setClientID(mService->makeClientID(QStringLiteral("grid test")));
  ASSERT_EQ(0, mService->queueJob(other));
  const int32_t otherJob = other->jobID();
  other->Release();

  select({"a.jpg"});
  ASSERT_EQ(0, mController->openDetailView(false));
  runLoader();
  const int32_t fit = waitForJob(keyOf("a.jpg"));
  __ZRDoc* preview = Result(300, 200, 300, 200, false);
  mService->finishJob(fit, preview);
  ZRDocRelease(preview);
  ASSERT_TRUE(WaitFor([&] { return detail()->loadLevel() == 2; }));
  detail()->queueCommand(BRDetailViewController::kCmdLoadPreview, keyOf("a.jpg"), false, true);

  mController->openGridView();
  EXPECT_FALSE(detail()->isActive());
  EXPECT_TRUE(detail()->queuedCommands().isEmpty()) << "leaving drops the commands";
  EXPECT_FALSE(detail()->loader()->isRunning()) << "the loader's thread was stopped and joined";
  EXPECT_TRUE(mService->calls().contains(QStringLiteral("clear:%1").arg(detail()->loader()->clientID())));
  EXPECT_TRUE(mService->pendingJobs().contains(otherJob)) << "another client's job is left alone";
  EXPECT_TRUE(detail()->cache()->isClearTimerArmed());
  ASSERT_EQ(0, mController->openDetailView(false));
  EXPECT_FALSE(detail()->cache()->isClearTimerArmed());
  EXPECT_TRUE(detail()->cache()->contains(keyOf("a.jpg"))) << "a quick return finds the cache";
}

TEST_F(browse_detail_View, PreviewModeAndEditedImages) {
  open({"a.jpg", "b.jpg"});
  select({"a.jpg"});
  ASSERT_EQ(0, mController->openDetailView(false));
  __ZRImage* edited = detailtest::Picture(30, 20);
  EXPECT_EQ(0, detail()->photoChanged(keyOf("b.jpg"), edited, nullptr, true, ZRRect{0, 0, 300, 200}));
  EXPECT_FALSE(detail()->cache()->contains(keyOf("b.jpg"))) << "neither cached nor shown: nothing";
  EXPECT_EQ(0, detail()->photoChanged(keyOf("a.jpg"), edited, nullptr, true, ZRRect{0, 0, 300, 200}));
  bool burned = false, fullSize = true;
  ASSERT_TRUE(detail()->cache()->getMetadata(keyOf("a.jpg"), burned, fullSize));
  EXPECT_TRUE(burned);
  EXPECT_FALSE(fullSize);
  ZRImageRelease(edited);

  struct Step {
    int mode;
    bool emptied;
  } steps[] = {{1, false}, {2, true}, {1, false}};
  for (const Step& step : steps) {
    __ZRDoc* doc = Result(300, 200, 30, 20, false);
    detail()->cache()->store(keyOf("b.jpg"), doc, false, BRDetailViewCache::kDownsizedComposite, nullptr, false, false);
    ZRDocRelease(doc);
    detail()->onPreviewModeChanged(step.mode);
    EXPECT_EQ(!step.emptied, detail()->cache()->contains(keyOf("b.jpg"))) << "mode " << step.mode;
  }
}

TEST_F(browse_detail_View, CommandsWaitWhileACachedLoadHoldsTheLoadMutex) {
  open({"a.jpg"});
  select({"a.jpg"});
  ASSERT_EQ(0, mController->openDetailView(false));
  __ZRDoc* preview = Result(300, 200, 300, 200, false);
  detail()->cache()->store(keyOf("a.jpg"), preview, false, BRDetailViewCache::kDownsizedComposite, nullptr, false, false);
  ZRDocRelease(preview);
  int observed = 0;
  int waiting = -1;
  // While the load runs (as a progress window's event loop would), the dispatch timer
  // fires: the command it finds waits instead of starting a second load.
  detail()->setLoadObserver([&] {
    if (observed++ > 0) return;
    detail()->queueCommand(BRDetailViewController::kCmdLoadPreview, keyOf("a.jpg"), false, true);
    detail()->dispatchCommands();
    waiting = detail()->queuedCommands().size();
  });
  detail()->queueCommand(BRDetailViewController::kCmdLoadPreview, keyOf("a.jpg"), false, true);
  detail()->dispatchCommands();
  EXPECT_EQ(1, waiting);
  EXPECT_EQ(1, observed);
  detail()->dispatchCommands();
  EXPECT_EQ(2, observed) << "the waiting command runs after the load";
  EXPECT_TRUE(detail()->queuedCommands().isEmpty());
  detail()->setLoadObserver({});
}

// The shown photo's preview, to be built into a stack while another progress window is up
// (Develop's, the catalogue's): the build cannot start, and the command waits for a later
// tick instead of being dropped, which left the photo on its thumbnail for good.
TEST_F(browse_detail_View, APreviewWhoseBuildFindsAnotherProgressRunningIsLoadedOnceItEnds) {
  open({"a.jpg"});
  select({"a.jpg"});
  ASSERT_EQ(0, mController->openDetailView(false));
  // A decoded photo without a picture to show as it is: it is drawn through a stack.
  __ZRDoc* doc = ZRDocCreate();
  ZRDocSetBounds(doc, ZRRect{0, 0, 300, 200});
  detail()->cache()->store(keyOf("a.jpg"), doc, false, BRDetailViewCache::kDownsizedComposite, nullptr, false, false);
  ZRDocRelease(doc);
  int attempts = 0;
  detail()->setLoadObserver([&] { ++attempts; });
  MavrelProgressMgr& progress = apptest::context().progress();
  ASSERT_EQ(0, progress.beginProgress(nullptr));
  detail()->queueCommand(BRDetailViewController::kCmdLoadPreview, keyOf("a.jpg"), false, true);
  detail()->dispatchCommands();
  EXPECT_EQ(1, attempts);
  EXPECT_EQ(1, detail()->queuedCommands().size()) << "the load waits while the other progress runs";
  detail()->dispatchCommands();
  EXPECT_EQ(2, attempts) << "and is tried again on the next tick";
  progress.endProgress();
  detail()->dispatchCommands();
  EXPECT_EQ(3, attempts);
  EXPECT_TRUE(detail()->queuedCommands().isEmpty()) << "once the build ran, nothing waits";
  // Another photo shown meanwhile: the first one's waiting load goes.
  ASSERT_EQ(0, progress.beginProgress(nullptr));
  detail()->queueCommand(BRDetailViewController::kCmdLoadPreview, keyOf("a.jpg"), false, true);
  detail()->dispatchCommands();
  EXPECT_EQ(1, detail()->queuedCommands().size());
  detail()->unload();
  detail()->dispatchCommands();
  EXPECT_TRUE(detail()->queuedCommands().isEmpty());
  progress.endProgress();
  detail()->setLoadObserver({});
}

TEST_F(browse_compare_View, SelectionLimitAndWhatLeavingClears) {
  QStringList names;
  for (int i = 0; i < 16; ++i) names << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
  open(names);
  apptest::ScopedAnswerer answers({int(QMessageBox::Ok)});
  select(names);
  EXPECT_NE(0, mController->openCompareView(false)) << "sixteen photos do not open";
  ASSERT_EQ(1u, answers.requests.size());
  EXPECT_EQ(QStringLiteral("Too Many Photos for View"), answers.requests.front().title);

  select(names.mid(0, 14));
  ASSERT_EQ(0, mController->openCompareView(false));
  ASSERT_TRUE(compare()->isActive());
  ASSERT_TRUE(WaitFor([&] { return compare()->itemCount() == 14; }));
  EXPECT_TRUE(grid()->setBrowserItemSelectedByKey(keyOf(names.at(14)), kZRSelectionStateSelected)) << "a fifteenth is accepted";
  EXPECT_FALSE(grid()->setBrowserItemSelectedByKey(keyOf(names.at(15)), kZRSelectionStateSelected))
      << "a sixteenth is refused";
  EXPECT_EQ(2u, answers.requests.size()) << "with the message";
  EXPECT_EQ(15, grid()->selectionKeys().size());
  ASSERT_TRUE(WaitFor([&] { return compare()->itemCount() == 15; }));
  EXPECT_NE(nullptr, compare()->item(keyOf(names.at(0))));

  // The compare view's requests carry its own client id; leaving clears only those.
  auto* other = new ZRPreviewSvcParams(ZRQtPath(trip() + QLatin1Char('/') + names.at(15)));
  other->setClientID(mService->makeClientID(QStringLiteral("grid test")));
  ASSERT_EQ(0, mService->queueJob(other));
  const int32_t otherJob = other->jobID();
  other->Release();
  int32_t compareJobs = 0;
  for (int32_t id : mService->pendingJobs())
    if (mService->jobParams(id)->clientID() == compare()->clientID()) ++compareJobs;
  EXPECT_GT(compareJobs, 0);
  EXPECT_NE(-1, compare()->clientID());
  mController->openGridView();
  EXPECT_FALSE(compare()->isActive());
  EXPECT_EQ(0, compare()->itemCount());
  EXPECT_TRUE(mService->calls().contains(QStringLiteral("clear:%1").arg(compare()->clientID())));
  EXPECT_TRUE(mService->pendingJobs().contains(otherJob));
  EXPECT_TRUE(grid()->setBrowserItemSelectedByKey(keyOf(names.at(15)), kZRSelectionStateSelected))
      << "the grid has no limit of its own";
}

// A camera file's embedded preview can fail on a service thread before the compare view's
// request for it has returned (a damaged file fails at once): the cell still says why the
// photo cannot be drawn, in the fast mode where no sized request follows.
TEST_F(browse_compare_View, AnEmbeddedPreviewThatFailsBeforeItsRequestReturnsStillSaysWhy) {
  ASSERT_TRUE(QDir().mkpath(trip()));
  ASSERT_TRUE(lumextest::WriteCFADng((trip() + QStringLiteral("/r.dng")).toStdString()));
  open({"a.jpg"});
  KLSettings::sharedInstance()->mBrowsePreviewModeVisible = true;
  const ZRExploreKey raw = keyOf("r.dng");
  // The grid's own requests for it failed first, as they do for a damaged file.
  for (int32_t id : mService->pendingJobs()) {
    if (mService->jobParams(id)->key() != raw) continue;
    ASSERT_EQ(0, mService->failJob(id, kZRInvalidDataErr, 0));
  }
  std::vector<std::future<void>> failures;
  mService->setOnQueued([&](int32_t id, ZRPreviewSvcParams* params) {
    if (params->key() != raw || params->clientID() != compare()->clientID() ||
        params->kindFlags() != kPreviewSvcKindPreview || !failures.empty())
      return;
    failures.push_back(std::async(std::launch::async, [this, id] { mService->failJob(id, kZRInvalidDataErr, 0); }));
    // The service's thread is given the time to end the job before the request returns;
    // a view that makes it wait for its lock is not waited for longer.
    failures.back().wait_for(std::chrono::milliseconds(500));
  });
  select({"a.jpg", "r.dng"});
  ASSERT_EQ(0, mController->openCompareView(false));
  ASSERT_TRUE(WaitFor([&] { return !failures.empty(); })) << "the embedded preview was asked for: "
                                                          << mService->calls().join(QLatin1Char(' ')).toStdString();
  failures.front().wait();
  EXPECT_TRUE(WaitFor([&] {
    BRCompareViewItem* item = compare()->item(raw);
    return item != nullptr && !item->notice.isEmpty();
  })) << "the cell says nothing";
  mService->setOnQueued(nullptr);
}

// ---- Pictures of the photos in view ------------------------------------------------------------------

// The file names of the paths the preview service was last told to let go of, sorted.
QStringList EmptiedNames(const FakePreviewSvc* service) {
  QStringList names;
  for (const QString& path : service->lastEmptiedPaths()) names.append(QFileInfo(path).fileName());
  names.sort();
  return names;
}

TEST_F(browse_detail_View, ThePicturesLetGoAreThoseOfThePhotosEachViewShows) {
  QStringList names;
  for (int i = 0; i < 40; ++i) names << QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
  open(names);
  auto namesOf = [&](const QList<ZRExploreKey>& keys) {
    QStringList out;
    for (const QString& name : names)
      if (keys.contains(keyOf(name))) out.append(name);
    return out;
  };
  const int emptyingsBefore = mService->calls().filter(QStringLiteral("emptyMemoryCache:")).size();

  // The grid: its visible cells, not the photos scrolled out of view.
  const QStringList visible = namesOf(grid()->visibleKeys());
  ASSERT_FALSE(visible.isEmpty());
  ASSERT_LT(visible.size(), names.size()) << "some photos are out of view";
  mController->clearPreviewServiceEntries();
  EXPECT_EQ(visible, EmptiedNames(mService));

  // The detail view: its photo as well, even when the grid's cells do not show it.
  select({names.first()});
  ASSERT_EQ(0, mController->openDetailView(false));
  const QStringList visibleBehindDetail = namesOf(grid()->visibleKeys());
  QString outOfView;
  for (const QString& name : names)
    if (!visibleBehindDetail.contains(name)) outOfView = name;
  ASSERT_FALSE(outOfView.isEmpty());
  ASSERT_TRUE(mController->views()->detailViewIterator()->setCurrent(keyOf(outOfView), false));
  mController->clearPreviewServiceEntries();
  QStringList withDetail = visibleBehindDetail;
  withDetail.append(outOfView);
  withDetail.sort();
  EXPECT_EQ(withDetail, EmptiedNames(mService));

  // The compare view: the photos compared, and not the grid's cells.
  mController->openGridView();
  const QStringList compared{names.at(0), names.at(21), names.at(39)};
  select(compared);
  ASSERT_EQ(0, mController->openCompareView(false));
  ASSERT_TRUE(compare()->isActive());
  mController->clearPreviewServiceEntries();
  EXPECT_EQ(compared, EmptiedNames(mService));
  EXPECT_EQ(emptyingsBefore + 3, mService->calls().filter(QStringLiteral("emptyMemoryCache:")).size());
}

TEST_F(browse_detail_View, WithNoPhotoInViewThePreviewServiceKeepsItsPictures) {
  // An empty list would tell the service to let go of every picture it holds.
  QDir().mkpath(trip());
  open({});
  ASSERT_TRUE(grid()->visibleKeys().isEmpty());
  ZRPreviewSvcEntry* held = mService->makeCacheCopy(ZRQtPath(mPhotos.path() + QStringLiteral("/elsewhere.jpg")), {});
  ASSERT_NE(nullptr, held);
  held->Release();
  mController->clearPreviewServiceEntries();
  EXPECT_TRUE(mService->calls().filter(QStringLiteral("emptyMemoryCache:")).isEmpty());
  ZRPreviewSvcEntry* still = mService->checkCacheCopy(ZRQtPath(mPhotos.path() + QStringLiteral("/elsewhere.jpg")));
  EXPECT_NE(nullptr, still);
  if (still != nullptr) still->Release();
}

// ---- A preview coming in refreshes the info shown -----------------------------------------------------

TEST_F(browse_detail_View, AGridPreviewComingInRefreshesTheInfoOnlyOfThePhotoItShows) {
  open({"a.jpg", "b.jpg"});
  select({"a.jpg"});
  mController->onUpdateMetaDataInfo({keyOf("a.jpg")});
  ASSERT_EQ(keyOf("a.jpg"), mController->infoNavigatorKey());
  // Whatever the selection still had queued has run.
  QCoreApplication::processEvents();
  QSignalSpy refreshed(mController.get(), &BRController::updateMetaDataPane);

  // A finished job of the grid's client, as the preview service reports it.
  auto finishGridJob = [&](const QString& name) {
    auto* params = new ZRPreviewSvcParams(ZRQtPath(trip() + QLatin1Char('/') + name));
    params->setKey(keyOf(name));
    params->setClientName(QStringLiteral("BrowseGridView"));
    params->setClientID(mController->modelAdaptor()->clientID());
    ASSERT_EQ(0, mService->queueJob(params));
    const int32_t job = params->jobID();
    params->Release();
    ASSERT_EQ(0, mService->finishJob(job, nullptr));
  };
  QSignalSpy arrived(mController->modelAdaptor(), &BRModelAdaptor::itemImageReady);
  finishGridJob(QStringLiteral("b.jpg"));
  ASSERT_TRUE(WaitFor([&] { return arrived.count() == 1; }));
  EXPECT_EQ(keyOf("b.jpg"), arrived.at(0).at(0).value<ZRExploreKey>());
  QCoreApplication::processEvents();
  EXPECT_EQ(0, refreshed.count()) << "another photo's preview leaves the info as it is";

  finishGridJob(QStringLiteral("a.jpg"));
  ASSERT_TRUE(WaitFor([&] { return arrived.count() == 2; }));
  EXPECT_EQ(1, refreshed.count()) << "the shown photo's info is read again, once";
  EXPECT_EQ(keyOf("a.jpg"), mController->infoNavigatorKey());

  // With no photo shown nothing is read again.
  mController->onUpdateMetaDataInfo({});
  ASSERT_FALSE(mController->infoNavigatorKey().isValid());
  QCoreApplication::processEvents();
  refreshed.clear();
  mController->onItemImageReady(ZRExploreKey());
  mController->onItemImageReady(keyOf("a.jpg"));
  EXPECT_EQ(0, refreshed.count());
}

}  // namespace
