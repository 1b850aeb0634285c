// The browse module's script hooks over a real catalogue and a started browse module: the
// timer before and after it starts, the grid's ends when everything fits, previews of an
// empty grid, selecting the first photo, what the catalogue says about paths, and emptying
// the disk cache.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRController.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRPreview.h"
#include "BRTestingUtils.h"
#include "KLSettings.h"

#include <TestKit/FakeHost.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRCore/ZRImage.h>
#include <ZRQtPreview/ZRImageCache.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QThread>
#include <QScrollBar>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Runs the script hooks of BRTestingUtils against a controller and preview that work on a
// temporary catalogue, with a fake host in place of the main window. SetUp() starts the catalogue
// service first, then builds, registers and activates the controller and the preview, and makes
// the hooks last because they take the controller's services and pointer. Tests that need photos
// call openTrip(), which writes two files, explores their folder into the catalogue and opens it
// in the grid; the others see an empty grid. The service and settings are shared by the whole
// process, so TearDown() takes them down again.
void writePhoto(const QString& path) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QImage image(16, 12, QImage::Format_RGB32);
  image.fill(qRgb(200, 40, 90));
  // ASSERT_TRUE leaves this helper and not the test that called it, and it needs a function that
  // returns void.
  ASSERT_TRUE(image.save(path, "JPEG", 90));
}

class browse_diag_TestingUtils : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
    mController = std::make_unique<BRController>(&mHost, BRControllerServices(apptest::context()));
    mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
    mHost.views.insert(0, mPreview->gridView());
    mHost.views.insert(6, mPreview.get());
    mController->startup(mPreview->gridView(), mPreview.get());
    mController->activate();
    mPreview->activate();
    mUtils = std::make_unique<BRTestingUtils>(mController->services(), nullptr, nullptr, mController.get());
  }
  // Runs even when an ASSERT in SetUp() failed, hence the check for a controller. mUtils goes
  // first since it was given the controller's bare pointer, and the service stops after the
  // controller and preview that work on it.
  void TearDown() override {
    mUtils.reset();
    if (mController) mController->shutdown();
    mController.reset();
    mPreview.reset();
    ZRExploreService::shutdownService();
    KLSettings::destroySharedInstance();
    ZRImageCacheMgr::closeUnused();
  }
  QString trip() const { return mPhotos.path() + QStringLiteral("/Trip"); }
  void openTrip() {
    writePhoto(trip() + QStringLiteral("/a.jpg"));
    writePhoto(trip() + QStringLiteral("/b.jpg"));
    ZRExploreParams params;
    params.recursive = true;
    ZRExploreKey folder;
    ASSERT_EQ(0, ZRExploreService::sharedInstance()->explore(ZRQtPath(trip(), true), params, folder, nullptr));
    ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(trip(), true), true, {}));
  }

  QTemporaryDir mDatabase;
  QTemporaryDir mPhotos;
  FakeHost mHost;
  std::unique_ptr<BRController> mController;
  std::unique_ptr<BRPreview> mPreview;
  std::unique_ptr<BRTestingUtils> mUtils;
};

TEST_F(browse_diag_TestingUtils, TimerCountsFromTheLastStartAndNotBeforeOne) {
  EXPECT_EQ(-1, mUtils->timeElapsed());
  mUtils->startTimer();
  // Makes the first reading large enough that the one taken right after the restart lies below it.
  QThread::msleep(20);
  const qint64 first = mUtils->timeElapsed();
  EXPECT_GE(first, 20);
  EXPECT_GE(mUtils->timeElapsed(), first);
  mUtils->startTimer();
  EXPECT_LT(mUtils->timeElapsed(), first);
}

TEST_F(browse_diag_TestingUtils, EmptyGridHasItsPreviewsAndNoCurrentItem) {
  // With no photos in the grid nothing lacks a preview, so the answer is true; the detail view
  // questions below are answered false instead, even those about its top and end.
  EXPECT_TRUE(mUtils->filesInGridViewHaveHQPreviews());
  EXPECT_TRUE(mUtils->filesInGridViewHaveLQPreviews());
  EXPECT_EQ(QString(), mUtils->exploreInfoForCurrentItem());
  for (bool answer : {mUtils->isFileInDetailViewHQ(), mUtils->isFileInDetailViewFit(),
                      mUtils->isFileInDetailViewComposite(), mUtils->detailViewAtTop(), mUtils->detailViewAtEnd()})
    EXPECT_FALSE(answer);
}

TEST_F(browse_diag_TestingUtils, CatalogueAnswersForPaths) {
  openTrip();
  EXPECT_EQ(QString(), mUtils->exploreInfoForPath(ZRQtPath()));
  EXPECT_EQ(QString(), mUtils->exploreInfoForPath(ZRQtPath(mPhotos.path() + QStringLiteral("/unknown.jpg"))));
  EXPECT_FALSE(mUtils->exploreInfoForPath(ZRQtPath(trip() + QStringLiteral("/a.jpg"))).isEmpty());
  // Exploring the folder in openTrip() is enough to make it a favourite; the test does nothing
  // else to mark it.
  EXPECT_TRUE(mUtils->isFolderFavorited(ZRQtPath(trip(), true)));
  EXPECT_FALSE(mUtils->isFolderFavorited(ZRQtPath(mPhotos.path() + QStringLiteral("/Other"), true)));
  EXPECT_FALSE(mUtils->isFolderFavorited(ZRQtPath()));
}

TEST_F(browse_diag_TestingUtils, GridThatFitsIsAtBothEndsAndSelectsItsFirstPhoto) {
  openTrip();
  // Large enough for two thumbnails without scrolling. The pending events have to run before the
  // scroll bar's range is read, so that the layout has taken place.
  mPreview->resize(1200, 900);
  mPreview->show();
  QCoreApplication::processEvents();
  ASSERT_EQ(0, mPreview->gridView()->verticalScrollBar()->maximum());
  EXPECT_TRUE(mUtils->gridViewAtTop());
  EXPECT_TRUE(mUtils->gridViewAtEnd());
  mUtils->pageDown();
  EXPECT_TRUE(mUtils->gridViewAtTop());
  BRGridController* grid = mController->gridController();
  const ZRExploreKey first = grid->firstPhotoKey();
  ASSERT_TRUE(first.isValid());
  mUtils->selectFirstPhoto();
  EXPECT_TRUE(grid->lastSelectedKey() == first);
  EXPECT_FALSE(mUtils->exploreInfoForCurrentItem().isEmpty());
}

TEST_F(browse_diag_TestingUtils, EmptyingTheDiskCacheRemovesItsPicturesAndWithoutOneDoesNothing) {
  mUtils->useDiskCache(false);
  mUtils->emptyDiskCache();  // no cache: nothing to do, no window
  EXPECT_FALSE(MavrelProgressMgr::sharedInstance()->progressRunning());
  mUtils->useDiskCache(true);
  ZRImageCache* cache = mController->diskCaches()->fastBrowseCache();
  ASSERT_NE(nullptr, cache);
  const ZRQtPath photo(mPhotos.path() + QStringLiteral("/a.jpg"));
  __ZRImage* image = nullptr;
  ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 16, 12}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &image));
  ASSERT_EQ(0, cache->write(photo, image, kImageCacheKindSmallThumbnail, kPreviewSvcLevelFinal, false, QString(), nullptr));
  // Drops the test's own reference, so what cached() finds afterwards comes from the cache.
  ZRImageRelease(image);
  // Judges by the image handed out and not by the return code. The caller owns an image it was
  // given, so it is released here; the pointer is then merely compared with null.
  auto cached = [&] {
    __ZRImage* read = nullptr;
    int32_t level = 0;
    cache->read(photo, kImageCacheKindSmallThumbnail, kPreviewSvcLevelFinal, nullptr, read, level);
    if (read) ZRImageRelease(read);
    return read != nullptr;
  };
  ASSERT_TRUE(cached());
  mUtils->emptyDiskCache();
  EXPECT_FALSE(cached());
  // The title stays after the run has ended, which is how the test can tell that the progress
  // window was used.
  EXPECT_EQ(QStringLiteral("Clearing the Browse Cache..."), MavrelProgressMgr::sharedInstance()->title());
  EXPECT_FALSE(MavrelProgressMgr::sharedInstance()->progressRunning());
}

}  // namespace
