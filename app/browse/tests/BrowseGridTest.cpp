// The browse grid: its searches, filters and sorts over a real catalogue, the preview
// figures, the model adaptor's representative photos, thumbnails and preview worker, the
// preflight batches, and the view strategies.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRBrowsePreflightController.h"
#include "BRController.h"
#include "BRFilmstripLeader.h"
#include "BRFolderViewStrategy.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRModelAdaptor.h"
#include "BRPreview.h"
#include "BRSearchViewStrategy.h"
#include "BRViewLocation.h"
#include "BRViewStrategy.h"
#include "KLSettings.h"

#include <TestKit/FakeHost.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcParams.h>
#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/IFilmstripFollower.h>
#include <ZRWidgets/MavrelBrowserCache.h>
#include <ZRWidgets/MavrelGraphicsView.h>

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>
#include <functional>
#include <mutex>

namespace {

// The picture is one flat colour, so any crop or scale of it keeps the same value. The thumbnail
// test at the end of the file compares a cell's middle pixel with 200, 40, 90, so a change of the
// fill here must be made there too.
QByteArray jpegBytes() {
  QImage image(16, 12, QImage::Format_RGB32);
  image.fill(qRgb(200, 40, 90));
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "JPEG", 90);
  return bytes;
}

// Creates missing parent folders first, so names such as "c/d/y.jpg" work, and overwrites a file
// that exists. The assertion leaves just this function when the file can't be opened: the calling
// test goes on without the file, though it is marked as failed.
void writeFile(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(jpegBytes());
}

// Runs the event loop until the condition holds (false after 10 s).
bool waitFor(const std::function<bool()>& done) {
  // The condition is tested before the deadline, so one that already holds returns true without
  // running any events, and one that comes true during the last round still counts.
  QDeadlineTimer deadline(10000);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    // Results that other threads post to this one arrive through the event loop. Sleeping here
    // instead would leave them undelivered and let the wait run out.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

// Takes the text after the last slash, so "c/d/y.jpg" becomes "y.jpg". Without a slash lastIndexOf
// gives -1 and mid(0) returns the whole text. Photos of the same name in different folders can't
// be told apart by it.
QString nameOf(const ZRExploreKey& key) { return key.show().mid(key.show().lastIndexOf('/') + 1); }

QStringList namesOf(const QList<ZRExploreKey>& keys) {
  QStringList names;
  for (const ZRExploreKey& key : keys) names << nameOf(key);
  return names;
}

// A catalogue on a database of the test's own and a folder of photos on disk.
class BrowseGridTest : public ::testing::Test {
 protected:
  // A failed assertion here ends SetUp and the test body is skipped, but TearDown still runs.
  // Derived fixtures have to ask for the failure themselves before they go on.
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDatabase.isValid());
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
  }
  // The catalogue is shut down here, while its database folder still exists: the temporary folders
  // are removed later, when the fixture itself is destroyed.
  void TearDown() override {
    ZRExploreService::shutdownService();
    KLSettings::destroySharedInstance();
    ZRImageCacheMgr::closeUnused();
  }

  ZRExploreService* service() { return ZRExploreService::sharedInstance(); }
  // The photos lie one level below the temporary folder, so the explored folder has the fixed name
  // Trip whatever the temporary one is called.
  QString photos() const { return mPhotos.path() + QStringLiteral("/Trip"); }

  // Writes the files under Trip and explores it; the folder's key.
  ZRExploreKey catalogue(const QStringList& names) {
    for (const QString& name : names) writeFile(photos() + QLatin1Char('/') + name);
    ZRExploreParams params;
    // Names may hold sub-folders ("a/x.jpg"), and these have to be explored along with Trip for
    // their keys to be found later.
    params.recursive = true;
    ZRExploreKey folder;
    // An ASSERT can't be used in a function that returns a value. On failure the test is marked as
    // failed and goes on with the key as explore left it.
    EXPECT_EQ(0, service()->explore(ZRQtPath(photos(), true), params, folder, nullptr));
    return folder;
  }

  // Serves for sub-folders as well as photos, as with "c" or "Cat". The name is relative to Trip,
  // so a photo in a sub-folder needs its whole relative path.
  ZRExploreKey keyOf(const QString& name) {
    ZRExploreKey key;
    EXPECT_EQ(0, service()->keyFromPath(ZRQtPath(photos() + QLatin1Char('/') + name), key));
    return key;
  }

  // Fetches or makes the photo's catalogue item, changes the rating on its properties and writes
  // the item back. As makePhoto works from a path, a photo can be brought in and rated without
  // exploring its folder again.
  void setRating(const QString& name, int32_t rating) {
    ZRExploreBaseItem* item = nullptr;
    bool made = false;
    ASSERT_EQ(0, service()->makePhoto(ZRQtPath(photos() + QLatin1Char('/') + name), item, made));
    auto* photo = dynamic_cast<ZRExplorePhoto*>(item);
    ASSERT_NE(photo, nullptr);
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    // A photo may come without properties. A new set is then attached to it, so that the rating
    // has somewhere to go and update finds it on the photo.
    if (properties == nullptr) {
      properties = new ZRExploreMetadataProperties();
      photo->setMetadataProperties(properties);
    }
    {
      // The inner block ends the lock before the properties are released below. Otherwise the
      // locker's destructor would work on an object this function had already given up.
      ZRExploreMetadataLocker lock(properties);
      properties->setRating(rating);
    }
    // Reached with a reference to give back on either path: the one from getMetadataProperties or
    // the one that came with new.
    properties->Release();
    QString error;
    // Until this call the rating is just a value on the item in hand. Searches and filters see it
    // once update has written it to the catalogue.
    EXPECT_EQ(0, service()->update(photo, kExploreUpdateMetadata, nullptr, error));
    photo->Release();
  }

  QTemporaryDir mDatabase;
  QTemporaryDir mPhotos;
};

// The given rating is included: ratingAtLeast(4) keeps photos rated 4 and 5 and drops those rated
// 2 or not rated.
ZRExploreSearchParams ratingAtLeast(int32_t rating) {
  ZRExploreSearchParams params;
  params.setRating(rating);
  params.setRatingCompareType(ZRExploreSearchParams::kRatingAtLeast);
  return params;
}

ZRExploreSortParams byName(bool ascending) {
  return ZRExploreSortParams(true, ZRExploreSortParams::kSortFileName, ascending);
}

// ---- Searches, filters and sorts ---------------------------------------------------------------------

TEST_F(BrowseGridTest, FilterSearchesInsideTheHeldResultAndResetShowsItWhole) {
  // The ratings become 5, 2, 4 and none for a to d, so a filter of at least 4 has to drop one
  // photo for a low rating and one for having none.
  const ZRExploreKey folder = catalogue({"a.jpg", "b.jpg", "c.jpg", "d.jpg"});
  setRating("a.jpg", 5);
  setRating("b.jpg", 2);
  setRating("c.jpg", 4);
  BRModelAdaptor model{BRPreviewServices(apptest::context()), BRSearchServices(apptest::context())};
  // Set before the folder is opened, so the first listing already comes in name order and can be
  // compared as a list.
  model.setSortParams(byName(true));
  MavrelGraphicsView view;
  view.resize(800, 600);
  // The grid is reference counted and ends with Release, not delete. It holds pointers to the view
  // and the model, so both are declared before it and it is released before they go out of scope.
  auto* grid = new BRGridController(BRServices(apptest::context()), nullptr, 4, &view, &model);
  grid->openContainer(folder);
  EXPECT_EQ((QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}), namesOf(grid->keys()));

  // A photo catalogued after the search, rated to pass the filter: the filter looks only
  // inside the held result, so it does not appear.
  writeFile(photos() + "/e.jpg");
  setRating("e.jpg", 5);
  grid->performFilter(ratingAtLeast(4));
  EXPECT_EQ((QStringList{"a.jpg", "c.jpg"}), namesOf(grid->keys()));
  EXPECT_EQ(4, grid->getKeysInCachedResults().size()) << "the held result stays the whole search";

  grid->resetFilter();
  EXPECT_EQ((QStringList{"a.jpg", "b.jpg", "c.jpg", "d.jpg"}), namesOf(grid->keys()));
  // The page layout has to follow the change from two shown keys back to four. With 4 columns that
  // is one row, with 3 columns two.
  EXPECT_EQ(BRGridController::rowsForCount(4, grid->numColumns()), grid->pageInfo().rows);
  grid->Release();
}

TEST_F(BrowseGridTest, ResortingAFilteredGridSortsOnlyTheShownKeys) {
  // Photos b and d stay without a rating, so the filter leaves gaps in the name order. A sort that
  // wrongly took in the whole result would show them at once.
  const ZRExploreKey folder = catalogue({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
  setRating("a.jpg", 5);
  setRating("c.jpg", 4);
  setRating("e.jpg", 4);
  BRModelAdaptor model{BRPreviewServices(apptest::context()), BRSearchServices(apptest::context())};
  model.setSortParams(byName(true));
  MavrelGraphicsView view;
  view.resize(800, 600);
  auto* grid = new BRGridController(BRServices(apptest::context()), nullptr, 4, &view, &model);
  grid->openContainer(folder);
  grid->performFilter(ratingAtLeast(4));
  ASSERT_EQ((QStringList{"a.jpg", "c.jpg", "e.jpg"}), namesOf(grid->keys()));

  // With false as the second argument the keys on show are reordered among themselves: a, c, e
  // become e, c, a.
  EXPECT_EQ(0, grid->changeSortAndUpdateView(byName(false), false));
  EXPECT_EQ((QStringList{"e.jpg", "c.jpg", "a.jpg"}), namesOf(grid->keys())) << "the filter stays";

  // With true the same order is applied to the whole held result, so b.jpg and d.jpg come back and
  // the filter is gone.
  EXPECT_EQ(0, grid->changeSortAndUpdateView(byName(false), true));
  EXPECT_EQ((QStringList{"e.jpg", "d.jpg", "c.jpg", "b.jpg", "a.jpg"}), namesOf(grid->keys()));
  grid->Release();
}

// The count is divided by the columns and rounded up: 11 keys in 4 columns fill two rows and put 3
// keys in a third, 12 still need three, 13 need four. No keys give no rows, and zero columns count
// as one, so 5 keys make 5 rows instead of a division by zero.
TEST(BrowseGridRows, WholeRowsWithAPartlyFilledLastRowCounted) {
  struct Case {
    int32_t count, columns, rows;
  };
  // An evenly filled grid has no empty row below it.
  const Case cases[] = {{0, 4, 0}, {11, 4, 3}, {12, 4, 3}, {13, 4, 4}, {1, 1, 1}, {5, 0, 5}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.count << " keys in " << c.columns << " columns");
    EXPECT_EQ(c.rows, BRGridController::rowsForCount(c.count, c.columns));
  }
}

// ---- Preview figures -------------------------------------------------------------------------------------

TEST(BrowseGridPreviews, ThumbnailsPreflightedFollowTheMemory) {
  struct Case {
    int64_t bytes;
    int32_t thumbnails;
  };
  // Near 15,000,000,000 single precision values lie 1,024 apart, so 15,000,000,001 can't be held
  // exactly and moves up to 15,000,000,512. The case pins the side of the step this lands on.
  // Memory of zero or below falls back to the lowest figure, 450.
  const Case cases[] = {
      {8589934592LL, 450},  {15000000001LL, 900},  // single precision makes it 15,000,000,512: 16 GB
      {17179869184LL, 900}, {24000000000LL, 1300}, {34359738368LL, 1300}, {0, 450}, {-1, 450},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    EXPECT_EQ(c.thumbnails, BRGridController::calculateMaxNumberOfThumbsToPreview(c.bytes));
  }
}

TEST(BrowseGridPreviews, ResizeCacheHoldsSixScreensBelowFiveColumnsAndThreeFromThen) {
  // The first argument is the number of columns, the second the cells of one screen: 6 x 20 = 120
  // at four columns, 3 x 30 = 90 at six. Five columns is the first count with the smaller factor,
  // 3 x 15 = 45.
  EXPECT_EQ(120, BRGridController::cacheCapacityFor(4, 20));
  EXPECT_EQ(90, BRGridController::cacheCapacityFor(6, 30));
  EXPECT_EQ(45, BRGridController::cacheCapacityFor(5, 15));
}

// ---- Representative photos ---------------------------------------------------------------------------------

// Exploring a folder answers its key with success only when the catalogue explored it: a
// catalogue that has been shut down (the one an earlier window started) fails the call, so
// a browser does not show the folder as listed and empty.
TEST_F(BrowseGridTest, ExploringAFolderFailsWithoutARunningCatalogue) {
  writeFile(photos() + QStringLiteral("/IMG_1.jpg"));
  // The running case has to come first, because the second pass shuts the catalogue down and
  // nothing in the loop starts it again.
  for (const bool running : {true, false}) {
    SCOPED_TRACE(running ? "running" : "shut down");
    BRModelAdaptor model{BRPreviewServices(apptest::context()), BRSearchServices(apptest::context())};
    // The shutdown comes after the adaptor was made, so the adaptor has to notice the state of the
    // catalogue at the time of the call and not when it was constructed.
    if (!running) ZRExploreService::shutdownService();
    ZRExploreKey key;
    const int32_t result = model.explorePath(ZRQtPath(photos(), true), ZRQtPathFilter(), 1, false, 3, false, 0, nullptr, key);
    // Result code and key have to agree: success comes with a valid key, failure with a non-zero
    // code and a key left invalid, so a caller may test either one.
    EXPECT_EQ(running, result == 0) << result;
    EXPECT_EQ(running, key.isValid());
  }
}

TEST_F(BrowseGridTest, RepresentativeWalkLooksAtThreeHundredQueueEntries) {
  struct Case {
    const char* name;
    int32_t folders;      // empty sub-folders "f000" ... before the photo
    const char* answer;   // empty: no representative
  };
  const Case cases[] = {
      {"the photo is the 300th entry", 299, "zz.jpg"},
      {"the photo is the 301st entry", 300, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a root of its own, named after its folder count. In a shared root the folders
    // and the photo of the first case would count towards the second.
    const QString root = photos() + QLatin1Char('/') + QString::number(c.folders);
    // The numbers are padded to three digits, so the folders sort as f000, f001 and so on, all
    // ahead of zz.jpg. With 299 folders the last is f298 and the photo is entry 300; one folder
    // more pushes it to 301. The folders are empty, so they add no entries of their own.
    for (int32_t i = 0; i < c.folders; ++i) QDir().mkpath(root + QStringLiteral("/f%1").arg(i, 3, 10, QLatin1Char('0')));
    writeFile(root + "/zz.jpg");
    ZRExploreParams params;
    params.recursive = true;
    ZRExploreKey folder;
    ASSERT_EQ(0, service()->explore(ZRQtPath(root, true), params, folder, nullptr));
    BRModelAdaptor model{BRPreviewServices(apptest::context()), BRSearchServices(apptest::context())};
    const ZRExploreKey answer = model.photoForParentPreview(folder);
    EXPECT_EQ(QString::fromLatin1(c.answer), answer.isValid() ? nameOf(answer) : QString());
    // A representative that was found is also recorded as the folder's one additional visible key.
    // When the walk gives up, nothing is recorded and the list stays empty.
    EXPECT_EQ(answer.isValid() ? QList<ZRExploreKey>{answer} : QList<ZRExploreKey>{},
              model.getAdditionalVisibleKeys(folder));
  }
}

TEST_F(BrowseGridTest, RepresentativeFollowsFirstChildrenBehindTheDirectOnes) {
  // The queue starts with Trip's own children a, b.jpg and c. The first child of a folder goes to
  // the back, so a/x.jpg stands behind b.jpg although its folder sorts first.
  const ZRExploreKey folder = catalogue({"a/x.jpg", "b.jpg", "c/d/y.jpg"});
  BRModelAdaptor model{BRPreviewServices(apptest::context()), BRSearchServices(apptest::context())};
  // "a" (a folder) comes first, yet the direct photo "b.jpg" is reached before a's child.
  EXPECT_EQ(QStringLiteral("b.jpg"), nameOf(model.photoForParentPreview(folder)));
  // Folder c holds no photo itself: the walk goes from c to d and from there to y.jpg, so the
  // answer may lie several levels down.
  EXPECT_EQ(QStringLiteral("y.jpg"), nameOf(model.photoForParentPreview(keyOf("c"))));
  // The answer is stored: a second ask takes it without a walk, even after a new first photo.
  EXPECT_EQ(QStringLiteral("b.jpg"), nameOf(model.photoForParentPreview(folder)));
  // The stored answer can be looked up both ways: from the folder to its photo, and here from the
  // photo back to the folder it stands for.
  EXPECT_EQ(folder, model.parentOfAdditionalKey(keyOf("b.jpg")));
  model.setAdditionalVisibleKeys(ZRExploreKey(), keyOf("b.jpg"));
  // No folder has this key as its representative, so the answer is an invalid key.
  EXPECT_FALSE(model.parentOfAdditionalKey(keyOf("x.jpg")).isValid());
}

// ---- The preview worker ----------------------------------------------------------------------------------

// Records the jobs the worker runs; the first one waits until the test lets it go.
struct WorkerLog {
  // Guards the job list, which the worker appends to while the test reads it. The semaphores and
  // atomics need no lock.
  std::mutex mutex;
  QList<QPair<QString, QSize>> jobs;
  // Gets one permit for each job, given after the job was logged. Acquiring n permits therefore
  // means that n jobs have started and can be read from the list.
  QSemaphore entered;
  QSemaphore release;
  std::atomic<bool> holdFirst{true};
  // Set at the end of each job, so it says something about one particular job just in a test that
  // queues a single one.
  std::atomic<bool> finished{false};
};

class RecordingAdaptor : public BRModelAdaptor {
 public:
  // The adaptor keeps the pointer and doesn't own it. The log has to be declared before the
  // adaptor or outlive its delete, since the worker may still write to it while the adaptor is
  // being destroyed.
  explicit RecordingAdaptor(WorkerLog* log) : BRModelAdaptor(BRPreviewServices(apptest::context()), BRSearchServices(apptest::context())), mLog(log) {}
  int32_t queuePreviewImpl(const ZRExploreKey& key, const QSize& size) override {
    // Only the log outside this object is touched: the adaptor may be going away.
    WorkerLog* log = mLog;
    {
      // The lock ends with this block, before the job may wait for its release. If it were held
      // during that wait, a test reading the list would hang along with the worker.
      std::lock_guard<std::mutex> lock(log->mutex);
      log->jobs.append({key.show(), size});
    }
    log->entered.release();
    // The exchange returns the old value and clears it in one step, so exactly one job sees true
    // and waits. A test that sets holdFirst to false beforehand has no job that waits.
    if (log->holdFirst.exchange(false)) log->release.acquire();
    log->finished.store(true);
    return 0;
  }

 private:
  WorkerLog* mLog;
};

TEST_F(BrowseGridTest, WorkerRunsOneJobPerKeyAndSize) {
  WorkerLog log;
  auto* model = new RecordingAdaptor(&log);
  // This job serves to keep the worker occupied, so the requests that follow pile up in the queue
  // where they can be counted.
  model->previewWorker().queueJob(ZRExploreKey(QStringLiteral("/busy")), QSize(10, 10));
  // Waits until the worker has taken the job out of the queue. Without this, /busy might still be
  // waiting and be counted below.
  ASSERT_TRUE(log.entered.tryAcquire(1, 10000));
  // While the worker is busy: ten requests of one key and size, one of another size.
  for (int i = 0; i < 10; ++i) model->previewWorker().queueJob(ZRExploreKey(QStringLiteral("/k")), QSize(160, 120));
  model->previewWorker().queueJob(ZRExploreKey(QStringLiteral("/k")), QSize(320, 240));
  // The ten equal requests fold into one and the other size makes the second. The job in progress
  // is not among the waiting ones.
  EXPECT_EQ(2, model->previewWorker().waitingCount());
  log.release.release();
  // The permit of /busy was taken above, so these two belong to the waiting jobs. Both are logged
  // by the time they arrive, which makes the count of three below exact.
  ASSERT_TRUE(log.entered.tryAcquire(2, 10000)) << "waiting jobs run without another request";
  {
    std::lock_guard<std::mutex> lock(log.mutex);
    EXPECT_EQ(3, log.jobs.size());
  }
  model->shutdown();
  model->previewWorker().queueJob(ZRExploreKey(QStringLiteral("/late")), QSize(1, 1));
  EXPECT_EQ(0, model->previewWorker().waitingCount()) << "nothing is queued after shutdown";
  delete model;
}

TEST_F(BrowseGridTest, DestroyingTheAdaptorWaitsForTheJobInProgress) {
  WorkerLog log;
  auto* model = new RecordingAdaptor(&log);
  model->previewWorker().queueJob(ZRExploreKey(QStringLiteral("/k")), QSize(10, 10));
  ASSERT_TRUE(log.entered.tryAcquire(1, 10000));
  // Has to return while the job is still held, since the thread that lets the job go is not
  // started until after it.
  model->shutdown();
  // The job is let go from a second thread because this one will be blocked in the destructor. The
  // delay of 100 ms gives the delete time to begin while the job is still held.
  QThread* releaser = QThread::create([&log] {
    QThread::msleep(100);
    log.release.release();
  });
  releaser->start();
  delete model;  // returns only once the worker left the job
  // The flag is set as the job's last step. Had the destructor returned without waiting, the job
  // would still be held and the flag false.
  EXPECT_TRUE(log.finished.load());
  // A QThread must not be destroyed while it runs, so its end is awaited first.
  releaser->wait();
  delete releaser;
}

// ---- Thumbnails: serial numbers and stale marks ------------------------------------------------------------

TEST_F(BrowseGridTest, ThumbnailsFollowSerialsAndAvailability) {
  catalogue({"a.jpg", "gone.jpg"});
  const ZRExploreKey photo = keyOf("a.jpg");
  WorkerLog log;
  // The jobs are just counted here, so none of them may block the worker.
  log.holdFirst = false;
  RecordingAdaptor model(&log);
  MavrelBrowserCache* cache = new MavrelBrowserCache();
  model.setCache(cache);
  const QSize cell(120, 90);
  const auto jobs = [&log] {
    std::lock_guard<std::mutex> lock(log.mutex);
    return log.jobs.size();
  };
  // Waits for at least the expected number and returns as soon as it is there. It can't show that
  // no further job follows; the checks of equality below do that.
  const auto settle = [&jobs](int expected) {
    // The worker runs jobs on its own thread; the count is read once it has them.
    return waitFor([&] { return jobs() >= expected; });
  };
  QImage picture(120, 90, QImage::Format_RGB32);
  picture.fill(Qt::green);

  // Nothing cached: no picture, and a job is asked for.
  EXPECT_TRUE(model.imageForItem(photo, cell, false).isNull());
  ASSERT_TRUE(settle(1));

  // A thumbnail of the key's current serial is shown and asks for nothing more.
  model.makeSerial(photo);  // serial 1
  // The last argument is the serial the thumbnail is made for. It equals the key's current serial,
  // so the thumbnail counts as up to date.
  ASSERT_TRUE(cache->queuePreviewForResize(photo, picture, cell, 1));
  // The resize is done in the background. An empty queue alone would not prove that the picture
  // has reached the cache, so the count is checked as well.
  ASSERT_TRUE(waitFor([&] { return cache->count() == 1 && cache->queuedCount() == 0; }));
  EXPECT_FALSE(model.imageForItem(photo, cell, false).isNull());
  QCoreApplication::processEvents();
  EXPECT_EQ(1, jobs());

  // An older thumbnail is still shown while a new job is asked for.
  model.makeSerial(photo);  // serial 2
  EXPECT_FALSE(model.imageForItem(photo, cell, false).isNull());
  // The cached thumbnail has serial 1 and the key now has serial 2. The difference brings the
  // second job, while the old picture fills the cell in the meantime.
  ASSERT_TRUE(settle(2));

  // Of another size only the last resort is left, and it is older than the key: nothing.
  EXPECT_TRUE(model.imageForItem(photo, QSize(300, 200), false).isNull());

  // A photo whose file is gone shows the unavailable picture and asks for no job.
  ZRExplorePhoto* gone = nullptr;
  // This is a copy that belongs to the test: the changed state counts for the model once update
  // has written it back, and the copy then has to be released.
  ASSERT_EQ(0, service()->readPhotoCopy(keyOf("gone.jpg"), gone));
  gone->setState(ZRExplorePhoto::kStateUnavailable);
  QString error;
  ASSERT_EQ(0, service()->update(gone, 0, nullptr, error));
  gone->Release();
  // Jobs asked for above may still be reaching the worker's thread: let them land first.
  QThread::msleep(50);
  QCoreApplication::processEvents();
  // The count is taken afresh and not assumed to be 2, because the request for 300 by 200 above
  // may have added a job. What matters is that it doesn't grow.
  const int before = jobs();
  model.imageForItem(keyOf("gone.jpg"), cell, false);
  QThread::msleep(50);
  EXPECT_EQ(before, jobs());
  // The model lets go of the cache before the test gives up its own reference, so the model is not
  // left with a pointer to a cache that may be gone.
  model.setCache(nullptr);
  cache->Release();
}

TEST_F(BrowseGridTest, FinishedPreviewOfAnOffScreenKeyMarksItStale) {
  catalogue({"a.jpg"});
  const ZRExploreKey photo = keyOf("a.jpg");
  BRModelAdaptor model{BRPreviewServices(apptest::context()), BRSearchServices(apptest::context())};
  MavrelGraphicsView view;
  // No folder is opened in this grid, so the photo is in the catalogue but not among the grid's
  // keys.
  auto* grid = new BRGridController(BRServices(apptest::context()), nullptr, 4, &view, &model);
  model.makeSerial(photo);
  model.makeSerial(photo);
  model.makeSerial(photo);
  model.makeSerial(photo);  // serial 4
  QImage picture(40, 30, QImage::Format_RGB32);
  picture.fill(Qt::red);
  // The thumbnail is made for serial 4, the same as the key's after four calls of makeSerial. It
  // is therefore current, and the stale mark found later can come just from the finished preview.
  ASSERT_TRUE(grid->browserCache()->queuePreviewForResize(photo, picture, QSize(40, 30), 4));
  ASSERT_TRUE(waitFor([&] { return grid->browserCache()->queuedCount() == 0; }));
  int32_t serial = 0;
  bool stale = false;
  // Fills in serial and stale for the cached thumbnail. This first reading shows the mark is not
  // set from the start.
  grid->browserCache()->get(photo, QSize(40, 30), serial, stale, 0);
  EXPECT_FALSE(stale);
  // A finished preview for a key not on screen marks its thumbnail stale and resizes nothing.
  FakePreviewSvc* previews = new FakePreviewSvc();
  ZRPreviewSvcEntry* entry = previews->makeCacheCopy(ZRQtPath(photos() + "/a.jpg"), photo);
  ZRPreviewSvcInfo info(entry, nullptr);
  info.setKey(photo);
  EXPECT_EQ(0, grid->onNewImageReady(info));
  grid->browserCache()->get(photo, QSize(40, 30), serial, stale, 0);
  EXPECT_TRUE(stale);
  // The thumbnail is marked and no resize is queued, so no work is spent on a picture that isn't
  // shown.
  EXPECT_EQ(0, grid->browserCache()->queuedCount());
  entry->Release();
  previews->Release();
  grid->Release();
}

// The filmstrip under an editing module has no grid cells to learn from: it hears of every
// finished preview (the grid shows none of these photos) and of every failed one.
TEST_F(BrowseGridTest, TheFilmstripHearsOfFinishedAndFailedPreviews) {
  // The follower logs the two calls under test in separate lists, so a preview reported through
  // the wrong one shows up as a missing and an extra entry.
  struct Follower : IFilmstripFollower {
    void datasetChanged() override {}
    void imageReady(const ZRExploreKey& key) override { ready.append(key); }
    void itemChanged(const ZRExploreKey& key) override { changed.append(key); }
    void metadataChanged(const ZRExploreKey&) override {}
    void rekeyed(const ZRExploreKey&, const ZRExploreKey&) override {}
    QList<ZRExploreKey> ready;
    QList<ZRExploreKey> changed;
  } follower;
  catalogue({"a.jpg", "b.jpg"});
  const ZRExploreKey done = keyOf("a.jpg");
  const ZRExploreKey failed = keyOf("b.jpg");
  BRModelAdaptor model{BRPreviewServices(apptest::context()), BRSearchServices(apptest::context())};
  MavrelGraphicsView view;
  auto* grid = new BRGridController(BRServices(apptest::context()), nullptr, 4, &view, &model);
  grid->filmstripLeader()->setFollower(&follower);
  FakePreviewSvc* previews = new FakePreviewSvc();
  ZRPreviewSvcEntry* doneEntry = previews->makeCacheCopy(ZRQtPath(photos() + "/a.jpg"), done);
  ZRPreviewSvcEntry* failedEntry = previews->makeCacheCopy(ZRQtPath(photos() + "/b.jpg"), failed);
  // The error sits on the entry, so the failure reaches the grid in the same kind of info object
  // as a finished preview.
  failedEntry->setError(kZRObjectNotObtainedErr);
  ZRPreviewSvcInfo finished(doneEntry, nullptr);
  finished.setKey(done);
  ZRPreviewSvcInfo failure(failedEntry, nullptr);
  failure.setKey(failed);

  EXPECT_EQ(0, grid->onNewImageReady(finished));
  grid->onPreviewError(failure);
  // Comparing whole lists also rules out doubles and crossings: the finished photo is reported
  // once as ready, the failed one once as changed, and neither appears in the other list.
  EXPECT_EQ(QList<ZRExploreKey>{done}, follower.ready);
  EXPECT_EQ(QList<ZRExploreKey>{failed}, follower.changed);

  // The follower lives on this function's stack and the leader keeps a pointer to it, so it is
  // taken off before the grid is torn down.
  grid->filmstripLeader()->setFollower(nullptr);
  doneEntry->Release();
  failedEntry->Release();
  previews->Release();
  grid->Release();
}

// ---- Preflight batches ------------------------------------------------------------------------------------

// A preview service whose requests block until the test lets them go.
class BlockingPreviewSvc : public FakePreviewSvc {
 public:
  // Called on the thread that runs the batch. It first reports that it was entered, then waits for
  // a permit, so a test can hold a batch inside the service for as long as it needs. One permit
  // lets one request through.
  ZRPreviewSvcEntry* getPreviewCopy(ZRPreviewSvcParams* params) override {
    entered.release();
    release.acquire();
    return FakePreviewSvc::getPreviewCopy(params);
  }
  QSemaphore entered;
  QSemaphore release;
};

TEST_F(BrowseGridTest, BatchReportsTheQueuedPreviews) {
  FakePreviewSvc* previews = new FakePreviewSvc();
  // Installed before the batch is made, so that its requests go to the fake. The inner block
  // destroys the controller before the fake is taken out again.
  ZRPreviewSvc::setSharedInstance(previews);
  {
    BRBrowsePreflightController controller;
    auto* batch = new BRBrowsePreflightTaskBatch(KLServiceAsk{apptest::context(), &KLAppContext::previewsAddRef});
    batch->addPreview(new ZRPreviewSvcParams(ZRQtPath(photos() + "/a.jpg")));
    batch->addPreview(new ZRPreviewSvcParams(ZRQtPath(photos() + "/b.jpg")));
    // The controller takes over the batch: the test neither keeps nor deletes it.
    controller.runPreflightTaskBatch(batch);
    // The figure is read while the event loop runs, since the batch is worked off on the
    // controller's own thread.
    EXPECT_TRUE(waitFor([&] { return controller.lastNumberOfPreviewsPreflighted() == 2; }));
  }
  ZRPreviewSvc::setSharedInstance(nullptr);
  previews->Release();
}

TEST_F(BrowseGridTest, DestroyingThePreflightControllerDuringABatchReturnsWithinFiveSeconds) {
  BlockingPreviewSvc* previews = new BlockingPreviewSvc();
  ZRPreviewSvc::setSharedInstance(previews);
  auto* controller = new BRBrowsePreflightController();
  // A QPointer turns null when its object is deleted. That lets the test follow the thread after
  // the controller that started it is gone.
  QPointer<QThread> worker = controller->workerThread();
  auto* batch = new BRBrowsePreflightTaskBatch(KLServiceAsk{apptest::context(), &KLAppContext::previewsAddRef});
  batch->addPreview(new ZRPreviewSvcParams(ZRQtPath(photos() + "/a.jpg")));
  controller->runPreflightTaskBatch(batch);
  // The controller may be deleted once the batch is known to be inside the service. Deleted
  // earlier, it could find an idle thread and return at once.
  ASSERT_TRUE(previews->entered.tryAcquire(1, 10000));
  QElapsedTimer elapsed;
  elapsed.start();
  delete controller;  // the batch is stuck in the service
  // The two limits bracket a wait of five seconds: the lower one shows that the destructor did
  // wait for the batch, the upper one that it gave up instead of hanging. A slow machine has 1.5
  // seconds to spare.
  EXPECT_LT(elapsed.elapsed(), 6500);
  EXPECT_GE(elapsed.elapsed(), 4500);
  // The thread that was left running ends once the service lets go, and is deleted then.
  previews->release.release();
  // Runs the event loop until the thread object is deleted. The service has to stay installed and
  // alive up to here, as the thread is still inside its call.
  EXPECT_TRUE(waitFor([&] { return worker.isNull(); }));
  ZRPreviewSvc::setSharedInstance(nullptr);
  previews->Release();
}

// ---- View strategies ----------------------------------------------------------------------------------------

TEST_F(BrowseGridTest, CapabilitiesOfEveryStrategy) {
  // The map hands the strategies over to the caller, who has to delete them, hence the qDeleteAll
  // at the end.
  const QMap<BRViewStrategyType, IBRViewStrategy*> strategies =
      BRViewStrategyFactory::makeStrategies(BRServices(apptest::context()), nullptr);
  ASSERT_EQ(8, strategies.size());
  struct Row {
    const char* name;
    std::function<bool(IBRViewStrategy*)> get;
    // One letter for each strategy in the order of the columns array below, y for yes and n for
    // no. A new strategy needs a further letter in each row and an entry in columns and orders.
    const char* values;  // album, folder, search, smart album, catalogued, albums, drives, cloud
  };
  const Row rows[] = {
      {"canCopy", [](IBRViewStrategy* s) { return s->canCopy(); }, "yyyyynnn"},
      {"canPaste", [](IBRViewStrategy* s) { return s->canPaste(); }, "yyynnnnn"},
      {"canShowSubFolders", [](IBRViewStrategy* s) { return s->canShowSubFolders(); }, "yyyynnnn"},
      {"canBatch", [](IBRViewStrategy* s) { return s->canBatch(); }, "yyyyynnn"},
      {"canExport", [](IBRViewStrategy* s) { return s->canExport(); }, "yyyynnnn"},
      {"canPrint", [](IBRViewStrategy* s) { return s->canPrint(); }, "yyyynnnn"},
      {"canReveal", [](IBRViewStrategy* s) { return s->canReveal(); }, "yyyyynnn"},
      {"canShowInShell", [](IBRViewStrategy* s) { return s->canShowInShell(); }, "yyyyynnn"},
      {"canSendTo", [](IBRViewStrategy* s) { return s->canSendTo(); }, "yyyynnnn"},
      {"canEditIn", [](IBRViewStrategy* s) { return s->canEditIn(); }, "yyyynnnn"},
      {"canAddSubfolder", [](IBRViewStrategy* s) { return s->canAddSubfolder(); }, "nyyynnnn"},
      {"canAddFavorite", [](IBRViewStrategy* s) { return s->canAddFavorite(); }, "yyyynnnn"},
      {"canAddToAlbum", [](IBRViewStrategy* s) { return s->canAddToAlbum(); }, "yyyyynnn"},
      {"canRemoveFromAlbum", [](IBRViewStrategy* s) { return s->canRemoveFromAlbum(); }, "yyyynnnn"},
      {"canSaveAs", [](IBRViewStrategy* s) { return s->canSaveAs(); }, "yyyynnnn"},
      {"canDelete", [](IBRViewStrategy* s) { return s->canDelete(); }, "yyyynnnn"},
      {"canRename", [](IBRViewStrategy* s) { return s->canRename(); }, "yyyynnnn"},
  };
  const BRViewStrategyType columns[] = {kBRViewStrategyAlbum, kBRViewStrategyFolder, kBRViewStrategySearch,
                                        kBRViewStrategySmartAlbum, kBRViewStrategyFavoritesOverview,
                                        kBRViewStrategyAlbumsOverview, kBRViewStrategyDrivesOverview,
                                        kBRViewStrategyCloudSourcesOverview};
  // Runs parallel to columns: 40 belongs to the album, 100 to the folder, 10 to the search. No two
  // strategies share a value.
  const int32_t orders[] = {40, 100, 10, 30, 20, 25, 21, 90};
  for (int32_t column = 0; column < 8; ++column) {
    // For a type missing from the map value() returns a null pointer, which the next line catches
    // before it is used.
    IBRViewStrategy* strategy = strategies.value(columns[column]);
    ASSERT_NE(strategy, nullptr);
    EXPECT_EQ(columns[column], strategy->type());
    EXPECT_EQ(orders[column], strategy->searchOrder());
    for (const Row& row : rows) {
      SCOPED_TRACE(testing::Message() << row.name << " of type " << columns[column]);
      // For canAddSubfolder the first letter is n, so the album strategy has to answer false, and
      // the second is y, so the folder strategy has to answer true.
      EXPECT_EQ(row.values[column] == 'y', row.get(strategy));
    }
  }
  // Deleted through the interface, as the controller deletes them.
  qDeleteAll(strategies);
}

TEST_F(BrowseGridTest, FolderAndAlbumKeysAreRecognisedByTheirCatalogueItems) {
  const ZRExploreKey folder = catalogue({"a.jpg"});
  ZRExploreAlbum* album = new ZRExploreAlbum();
  album->setName(QStringLiteral("Summer"));
  QString error;
  // The album is stored before its key is read, and the key is copied before the album is
  // released.
  ASSERT_EQ(0, service()->update(album, 0, nullptr, error));
  const ZRExploreKey albumKey = album->key();
  album->Release();
  const QMap<BRViewStrategyType, IBRViewStrategy*> strategies =
      BRViewStrategyFactory::makeStrategies(BRServices(apptest::context()), nullptr);
  EXPECT_EQ(kBRViewStrategyFolder, BRViewStrategyTypeForKey(strategies, folder));
  EXPECT_EQ(kBRViewStrategyAlbum, BRViewStrategyTypeForKey(strategies, albumKey));
  EXPECT_EQ(kBRViewStrategyNone, BRViewStrategyTypeForKey(strategies, keyOf("a.jpg"))) << "a photo opens nothing";
  qDeleteAll(strategies);
}

TEST_F(BrowseGridTest, FilterPaneSearchesSwitchToTheSearchStrategyOnlyWithCriteria) {
  const QMap<BRViewStrategyType, IBRViewStrategy*> strategies =
      BRViewStrategyFactory::makeStrategies(BRServices(apptest::context()), nullptr);
  // The folder strategy is the one that is asked, so the switch to the search type in the third
  // case is a real change of type.
  IBRViewStrategy* folder = strategies.value(kBRViewStrategyFolder);
  struct Case {
    BRFilterUserPerspective perspective;
    bool criteria;
    bool changes;
    BRViewStrategyType type;
  };
  // No location (nothing open): only a catalogue-wide search with criteria has a strategy.
  const Case cases[] = {
      {kBRFilterPaneOff, true, false, kBRViewStrategyNone},
      {kBRFilterCurrentLocation, true, false, kBRViewStrategyNone},
      {kBRFilterSearchCatalogedFolders, true, true, kBRViewStrategySearch},
      {kBRFilterSearchCatalogedFolders, false, false, kBRViewStrategyNone},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "perspective " << c.perspective << " criteria " << c.criteria);
    ZRExploreSearchParams params;
    // The search text is the criterion here. Without it the parameters stay as constructed, which
    // counts as no criteria.
    if (c.criteria) params.setText(QStringLiteral("beach"));
    // Starts with a type that no case expects, so the check below passes just when changeViewTypes
    // has written an answer, even where it reports no change.
    BRViewStrategyType type = kBRViewStrategyAlbum;
    EXPECT_EQ(c.changes, folder->changeViewTypes(params, c.perspective, type));
    EXPECT_EQ(c.type, type);
  }
  qDeleteAll(strategies);
}

// The folder view refreshes the grid when files come into or leave a folder it shows.
class BrowseGridFolderTest : public BrowseGridTest {
 protected:
  void SetUp() override {
    BrowseGridTest::SetUp();
    // An assertion that fails in the base SetUp returns from that function alone. Without this
    // check the folder would be opened on a catalogue that never started.
    if (HasFatalFailure()) return;
    // A function of its own, so that a derived fixture can start further services between the
    // catalogue and the browse module.
    SetUpFolder();
  }
  // The folder Trip with two photos, opened in a started and active browse module.
  void SetUpFolder() {
    mFolder = catalogue({"a.jpg", "b.jpg"});
    // The controller keeps the address of the host. The host is declared before the controller, so
    // it is destroyed after it.
    mController = std::make_unique<BRController>(&mHost, BRControllerServices(apptest::context()));
    mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
    mHost.views.insert(0, mPreview->gridView());
    mHost.views.insert(6, mPreview.get());
    mController->startup(mPreview->gridView(), mPreview.get());
    mController->activate();
    mPreview->activate();
    ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(photos(), true), true, {}));
    ASSERT_EQ(kBRViewStrategyFolder, mController->currentViewStrategyType());
    // Takes the place of starting the timers: the delay asked of the refresh timer is noted and
    // the other timers are dropped. Tests can check the delay without waiting for it and call the
    // timer's handler themselves.
    grid()->setTimerStarter([this](QTimer& timer, int32_t milliseconds) {
      if (&timer == &grid()->refreshTimer()) mRefreshStarts.append(milliseconds);
    });
  }
  // Takes things down in the opposite order: the controller first, then the preview whose views it
  // uses, then the catalogue. The pointer is tested because SetUp may have ended before the
  // controller was made.
  void TearDown() override {
    if (mController) mController->shutdown();
    mController.reset();
    mPreview.reset();
    BrowseGridTest::TearDown();
  }
  BRGridController* grid() { return mController->gridController(); }

  FakeHost mHost;
  std::unique_ptr<BRController> mController;
  std::unique_ptr<BRPreview> mPreview;
  ZRExploreKey mFolder;
  QList<int32_t> mRefreshStarts;
};

TEST_F(BrowseGridFolderTest, FolderChangesOfItsContentsRefreshAfterHalfASecond) {
  IBRViewStrategy* strategy = mController->getCurrentViewStrategy();
  struct Case {
    ZRExploreHints detail;
    bool refreshes;
  };
  const Case cases[] = {{kExploreHintAddToFolder, true},     {kExploreHintRemoveFromFolder, true},
                        {kExploreHintMetadataChange, false}, {kExploreHintPreviewOutdated, false},
                        {kExploreHintNone, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "detail " << c.detail);
    // Cleared in each round, so a start noted for one hint can't be taken for the next.
    mRefreshStarts.clear();
    ZRExploreServiceChange change(kExploreMessageUpdate, kExploreItemTypeFolder, mFolder);
    change.setFlags(c.detail);
    strategy->exploreMessage(change);
    // Gives a refresh that is requested through the event loop the chance to arrive. Without it
    // the cases that expect none would prove nothing.
    QCoreApplication::processEvents();
    EXPECT_EQ(c.refreshes ? QList<int32_t>{500} : QList<int32_t>{}, mRefreshStarts);
  }
  // A change of a photo, or of a folder not shown, refreshes nothing.
  mRefreshStarts.clear();
  // Carries the same hint that refreshes for a folder, so the item type alone makes the
  // difference.
  ZRExploreServiceChange photo(kExploreMessageUpdate, kExploreItemTypePhoto, keyOf("a.jpg"));
  photo.setFlags(kExploreHintAddToFolder);
  strategy->exploreMessage(photo);
  QCoreApplication::processEvents();
  EXPECT_TRUE(mRefreshStarts.isEmpty());

  // When the clock reaches the refresh, the grid lists the folder again.
  writeFile(photos() + "/c.jpg");
  ZRExploreParams params;
  ZRExploreKey explored;
  ASSERT_EQ(0, service()->explore(ZRQtPath(photos(), true), params, explored, nullptr));
  // The catalogue knows c.jpg by now, but the grid keeps its old list until the refresh runs.
  EXPECT_FALSE(grid()->gridKeysContains(keyOf("c.jpg")));
  // Called directly because the timer starter of this fixture never starts the timer.
  grid()->onRefreshGridTimer();
  EXPECT_TRUE(grid()->gridKeysContains(keyOf("c.jpg")));
}

}  // namespace

namespace {

TEST_F(BrowseGridFolderTest, SearchAddsNewMatchesThatLieInCataloguedFolders) {
  // "Cat" is catalogued, "Other" is not; the search shows photos named "new" in catalogued folders.
  writeFile(photos() + "/Cat/old.jpg");
  writeFile(photos() + "/Other/old.jpg");
  ZRExploreParams params;
  params.recursive = true;
  ZRExploreKey explored;
  ASSERT_EQ(0, service()->explore(ZRQtPath(photos(), true), params, explored, nullptr));
  ZRExploreBaseItem* root = nullptr;
  bool made = false;
  ASSERT_EQ(0, service()->makeFolder(ZRQtPath(photos() + "/Cat", true), root, made, false));
  // Cat is made a favourite root and counted as a favourite. Both are written by the update below
  // before the folder is catalogued, and they set it apart from Other.
  root->setFavoriteRoot(true);
  root->incrementFavorite();
  QString error;
  ASSERT_EQ(0, service()->update(root, 0, nullptr, error));
  root->Release();
  ASSERT_EQ(0, service()->catalogFolderSync({keyOf("Cat")}, 0, nullptr));
  // Switched first, because the cast below works on the current strategy and gives null for any
  // other kind.
  mController->setCurrentViewStrategyType(kBRViewStrategySearch, false);
  auto* strategy = dynamic_cast<BRSearchViewStrategy*>(mController->getCurrentViewStrategy());
  ASSERT_NE(strategy, nullptr);
  ZRExploreSearchParams criteria;
  // This restricts the search to catalogued folders, the text to names with "new". Each of the
  // three photos used below passes or fails a different one of the two.
  criteria.setFavorite(true);
  criteria.setText(QStringLiteral("new"));
  ZRExploreSearchNode* node = new ZRExploreSearchNode(criteria);
  // The model gets the same node that the grid searches with, so later additions are judged by the
  // criteria of the list on show. The empty second node adds no filter.
  mController->modelAdaptor()->setSearchNode(node);
  ZRExploreSearchNode* none = new ZRExploreSearchNode();
  ASSERT_EQ(0, grid()->performSearchAdvanced(node, none));
  none->Release();
  node->Release();
  // So far there are a.jpg, b.jpg and the two old.jpg, none of which has "new" in its name.
  // Whatever appears later must have come through the add messages.
  EXPECT_EQ(0, grid()->gridKeysCount());

  writeFile(photos() + "/Cat/new1.jpg");
  writeFile(photos() + "/Other/new2.jpg");
  ASSERT_EQ(0, service()->explore(ZRQtPath(photos(), true), params, explored, nullptr));
  // The browse view forwards the catalogue's own messages of the explore as well; these
  // are the adds that matter here, whichever way they came.
  for (const char* name : {"Cat/new1.jpg", "Other/new2.jpg", "Cat/old.jpg"})
    strategy->exploreMessage(ZRExploreServiceChange(kExploreMessageAdd, kExploreItemTypePhoto, keyOf(name)));
  for (const char* name : {"Cat/new1.jpg", "Other/new2.jpg", "Cat/old.jpg"})
    EXPECT_TRUE(strategy->pendingAdds().contains(keyOf(name))) << name;
  // Messages are merely collected at first, matching or not, and the test above finds all three
  // waiting. This step checks them against the search and empties the set.
  strategy->processAddSet();
  EXPECT_TRUE(strategy->pendingAdds().isEmpty());
  EXPECT_TRUE(grid()->resultContains(keyOf("Cat/new1.jpg")));
  EXPECT_FALSE(grid()->resultContains(keyOf("Other/new2.jpg"))) << "outside the catalogued folders";
  EXPECT_FALSE(grid()->resultContains(keyOf("Cat/old.jpg"))) << "does not match";
}

// The whole road of a thumbnail: the grid lists the folder, its cells ask the model, the
// worker asks the preview service, the finished preview is resized for the cell and drawn.
class BrowseGridThumbnailTest : public BrowseGridFolderTest {
 protected:
  // Calls the SetUp of the base test and not that of the folder fixture, because the preview
  // service has to run before the browse module is set up and the folder opened.
  void SetUp() override {
    BrowseGridTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_EQ(0, ZRPreviewSvc::startService());
    BrowseGridFolderTest::SetUpFolder();
  }
  // The browse module goes first, so nothing asks for previews any more when the service is shut
  // down.
  void TearDown() override {
    BrowseGridFolderTest::TearDown();
    ZRPreviewSvc::shutdownService();
  }
};

TEST_F(BrowseGridThumbnailTest, PhotosOfAnOpenedFolderShowTheirPictures) {
  // The widget needs a size and has to be shown, since pictures are asked for by cells that are on
  // screen.
  mPreview->resize(640, 480);
  mPreview->show();
  // Replaces the recording starter from SetUpFolder with one that really starts the timers, as
  // this test depends on them running.
  grid()->setTimerStarter([](QTimer& timer, int32_t milliseconds) { timer.start(milliseconds); });
  // Opened a second time, because the first opening in SetUpFolder took place with the timers held
  // back and the widget not shown.
  ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(photos(), true), true, {}));
  ASSERT_EQ(2, grid()->gridKeysCount());
  // Counts the keys whose cell exists and has a picture. A key without a cell is passed over, so
  // the function can be asked again and again while the grid is still filling.
  const auto pictured = [this] {
    int32_t count = 0;
    for (const ZRExploreKey& key : grid()->keys())
      if (BrowserItem* item = grid()->getBrowserItemByID(key); item != nullptr && !item->image().isNull()) ++count;
    return count;
  };
  ASSERT_TRUE(waitFor([&] { return pictured() == 2; }));
  const QImage cell = grid()->getBrowserItemByID(keyOf("a.jpg"))->image();
  // The middle of the picture is taken to stay clear of anything at its edges.
  const QColor middle = cell.pixelColor(cell.width() / 2, cell.height() / 2);
  EXPECT_NEAR(200, middle.red(), 12);
  EXPECT_NEAR(40, middle.green(), 12);
  EXPECT_NEAR(90, middle.blue(), 12);
  // Saves a picture of the window when the variable names a file. When it is not set, getenv
  // returns null and the step is skipped, so the result of the test doesn't depend on it.
  if (const char* shot = std::getenv("ZR_BROWSE_GRID_SHOT")) mPreview->grab().save(QString::fromLocal8Bit(shot));
}

}  // namespace
