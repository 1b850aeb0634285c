// The long commands behind the progress window: throwing away the cached pictures of the
// catalogue's photos for a lens-correction change, moving the browse caches, emptying an
// image cache, converting an older catalogue; results as they happened, synchronously and
// behind the window.
#include "AppTestSupport.h"

#include "KLExploreUpgradeDatabaseCmd.h"
#include "KLImageCacheMoveCmd.h"
#include "KLImageCachePurgeCmd.h"
#include "KLToggleLensCorrectionCmd.h"

#include <TestKit/FakeCatalogue.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRImageCache.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Gives each test a picture cache of its own in a temporary folder, with the pictures under root
// and the database under data. cachePicture and cached write and look up one small thumbnail by
// path, so a test can tell whether a command removed it.
class background_commands : public ::testing::Test {
 protected:
  // The parent folders are made before the cache is asked for. A failed assertion here ends the
  // setup and the test body is skipped, but TearDown still runs, which is why it checks mCache for
  // null.
  void SetUp() override {
    apptest::App();
    ASSERT_TRUE(mDir.isValid());
    mParams = new ZRImageCacheParams();
    mParams->setCacheFolder(ZRQtPath(mDir.filePath("root/FastBrowse"), true));
    mParams->setDatabaseFile(ZRQtPath(mDir.filePath("data/FastBrowse.db")));
    QDir().mkpath(mDir.filePath("root"));
    QDir().mkpath(mDir.filePath("data"));
    ASSERT_EQ(0, ZRImageCacheMgr::getCacheCopy(mParams, mCache));
  }
  // The shared services go first, so nothing reaches them through the process afterwards. The
  // fixture's cache reference is given back before closeUnused, which could otherwise still find
  // the cache in use.
  void TearDown() override {
    ZRExploreService::setSharedInstance(nullptr);
    ZRPreviewSvc::setSharedInstance(nullptr);
    if (mCache) mCache->Release();
    mParams->Release();
    ZRImageCacheMgr::closeUnused();
  }
  void cachePicture(const QString& path) {
    __ZRImage* image = nullptr;
    ASSERT_EQ(0, ZRImageCreateWithParams2(ZRRect{0, 0, 16, 12}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &image));
    EXPECT_EQ(0, mCache->write(ZRQtPath(path), image, kImageCacheKindSmallThumbnail, kPreviewSvcLevelFinal, false, QString(), nullptr));
    ZRImageRelease(image);
  }
  // The answer is whether an image came back; the result code of read is ignored. Kind and level
  // must stay the same as in cachePicture, or a picture that was written would look missing.
  bool cached(const QString& path) {
    __ZRImage* image = nullptr;
    int32_t level = 0;
    mCache->read(ZRQtPath(path), kImageCacheKindSmallThumbnail, kPreviewSvcLevelFinal, nullptr, image, level);
    if (image) ZRImageRelease(image);
    return image != nullptr;
  }

  // Deletes the folder when the fixture is destroyed, which is after TearDown has let go of the
  // cache files inside it.
  QTemporaryDir mDir;
  ZRImageCacheParams* mParams = nullptr;
  ZRImageCache* mCache = nullptr;
};

TEST_F(background_commands, LensCorrectionDropsThePicturesOfCataloguedPhotosOnly) {
  // The command is handed the catalogue and previews it uses; the fake catalogue's results
  // read their items through the process's door, so it is installed there too.
  auto* catalogue = new FakeCatalogue();
  ZRExploreService::setSharedInstance(catalogue);
  auto* previews = new FakePreviewSvc();
  const QString catalogued = mDir.filePath("photos/IMG_1.JPG");
  const QString elsewhere = mDir.filePath("other/IMG_2.JPG");
  ZRExploreBaseItem* item = nullptr;
  bool made = false;
  ASSERT_EQ(0, catalogue->makePhoto(ZRQtPath(catalogued), item, made, nullptr));
  item->Release();
  cachePicture(catalogued);
  cachePicture(elsewhere);

  MavrelProgressMgr& progress = apptest::context().progress();
  // One extra reference goes with each object handed to a command. The test keeps its own, so it
  // can still ask previews for its calls, and gives them back at the end.
  catalogue->AddRef();
  previews->AddRef();
  KLToggleLensCorrectionCmd command(progress, nullptr, catalogue, previews);
  // The null entry stands for a cache that is not there; the run still has to succeed and clear
  // the other one.
  command.setCaches({mCache, nullptr});
  EXPECT_EQ(0, command.execute());
  EXPECT_FALSE(cached(catalogued));
  EXPECT_TRUE(cached(elsewhere));
  // The whole filtered list is compared, so a second removal, or one for the picture outside the
  // catalogue, would fail here too.
  EXPECT_EQ(QStringList({"removePreview:" + catalogued}), previews->calls().filter("removePreview"));

  // Without a catalogue to search nothing is removed, and the failure is the answer.
  cachePicture(catalogued);
  previews->AddRef();
  KLToggleLensCorrectionCmd withoutCatalogue(progress, nullptr, nullptr, previews);
  withoutCatalogue.setCaches({mCache});
  EXPECT_EQ(1063, withoutCatalogue.execute());
  // The first run had dropped this picture and it was cached again since, so finding it shows that
  // the second run removed nothing.
  EXPECT_TRUE(cached(catalogued));
  catalogue->Release();
  previews->Release();
}

// Both movers are replaced by lambdas that count their calls and return the codes of the row, so
// no cache is really moved. In the second row the fast move gives 28 and the watched one 0: both
// are called, moves is 2 and the answer is 28.
TEST_F(background_commands, CacheMovesTryBothAndAnswerTheFirstFailure) {
  const struct {
    const char* what;
    QString destination;
    int32_t fast;
    int32_t watched;
    // A negative value means that some failure is expected, whichever code it has; 0 and above are
    // compared exactly.
    int32_t result;
    int moves;
  } cases[] = {
      {"a destination that is not there is made first", mDir.filePath("new/place/KestinBrowseCache"), 0, 0, 0, 2},
      {"the watched-content cache moves although the fast one failed", mDir.filePath("second"), 28, 0, 28, 2},
      {"the second failure is answered when the first move succeeded", mDir.filePath("third"), 0, 5, 5, 2},
      {"a destination that cannot be made moves nothing", mDir.filePath("file/below"), 0, 0, -1, 0},
  };
  // A plain file takes the name that the last row needs as a folder, so creating file/below fails
  // whatever rights the user running the test has.
  QFile blocker(mDir.filePath("file"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  for (const auto& c : cases) {
    // The synchronous pass comes first and leaves the folder of the first row behind, so the pass
    // behind the window finds it already there.
    for (const bool synchronous : {true, false}) {
      int moves = 0;
      KLImageCacheMoveCmd command(*MavrelProgressMgr::sharedInstance());
      command.destination = ZRQtPath(c.destination, true);
      command.moveFastBrowse = [&](const ZRQtPath& root, MavrelProgressMgr*) {
        EXPECT_EQ(c.destination, root.text());
        ++moves;
        return c.fast;
      };
      command.moveWatchedContent = [&](const ZRQtPath&, MavrelProgressMgr*) {
        ++moves;
        return c.watched;
      };
      // The lambdas hold references to locals of this loop and moves is read right after, so move
      // must have finished its work on return in both modes.
      const int32_t result = command.move(synchronous, nullptr);
      if (c.result < 0) {
        EXPECT_NE(0, result) << c.what;
      } else {
        EXPECT_EQ(c.result, result) << c.what;
      }
      EXPECT_EQ(c.moves, moves) << c.what;
      if (c.result == 0) {
        EXPECT_TRUE(QDir(c.destination).exists()) << c.what;
      }
    }
  }
  EXPECT_FALSE(MavrelProgressMgr::sharedInstance()->progressRunning());
}

TEST_F(background_commands, APurgeEmptiesTheCacheEitherWay) {
  for (const bool synchronous : {true, false}) {
    // Cached anew in each pass, because the purge before it emptied the cache and the second pass
    // would otherwise prove nothing.
    cachePicture("/photos/a.jpg");
    KLImageCachePurgeCmd command(*MavrelProgressMgr::sharedInstance());
    command.setTitle("Clearing the Browse Cache...");
    command.setCache(mCache);
    EXPECT_EQ(0, command.purge(synchronous, nullptr));
    EXPECT_FALSE(cached("/photos/a.jpg"));
  }
  // With no cache set there is nothing to empty, and the purge answers an error instead of
  // success.
  KLImageCachePurgeCmd none(*MavrelProgressMgr::sharedInstance());
  EXPECT_EQ(1005, none.purge(true, nullptr));
}

// Runs statements on a catalogue file while no service has it open.
void runSql(const QString& database, const QStringList& statements) {
  {
    // A named connection keeps this apart from the default one. The inner block ends the lives of
    // the connection and query objects before removeDatabase, since Qt complains about a
    // connection that is still in use when it is removed.
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("downgrade"));
    connection.setDatabaseName(database);
    ASSERT_TRUE(connection.open());
    for (const QString& statement : statements) {
      QSqlQuery query(connection);
      EXPECT_TRUE(query.exec(statement)) << statement.toStdString();
    }
  }
  QSqlDatabase::removeDatabase(QStringLiteral("downgrade"));
}

TEST_F(background_commands, TheCatalogueUpgradeConvertsAnOlderDatabaseAndAnswersWhatFailed) {
  const QString folder = mDir.filePath("catalogue");
  const QString database = folder + "/" + ZRExploreService::kDatabaseFileName;
  // Started and shut down once just to have a current catalogue file written, which the rows below
  // then turn back into an older one.
  ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(folder, true)));
  ZRExploreService::shutdownService();
  const QString firstVersion = QStringLiteral("UPDATE meta SET value = '1' WHERE name = 'schema_version'");
  // The order of the rows matters. The first sets the schema version to 1 and its conversion
  // fails, so the file still waits at that version; the second relies on this and only takes away
  // what the conversion has to add.
  const struct {
    const char* what;
    QStringList statements;
    int32_t result;
    bool stillWaits;
  } cases[] = {
      // The conversion's first step adds a column the file already holds.
      {"a conversion that fails", {firstVersion}, ZRExploreService::kDatabaseConversionErr, true},
      {"a catalogue as the first version wrote it",
       {"DROP TABLE smart_albums", "DROP TABLE smart_members", "DROP INDEX items_parent",
        "ALTER TABLE items DROP COLUMN meta_text",
        "CREATE INDEX items_parent ON items (parent_key, name_key, key, type, name, modified, search_text, "
        "file_size, captured, rating, label)"},
       0, false},
  };
  MavrelProgressMgr* progress = MavrelProgressMgr::sharedInstance();
  for (const auto& c : cases) {
    runSql(database, c.statements);
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(folder, true), false, true)) << c.what;
    ASSERT_TRUE(ZRExploreService::sharedInstance()->needsUpgrade()) << c.what;
    KLExploreUpgradeDatabaseCmd command(progress, ZRExploreService::sharedInstance());
    EXPECT_EQ(QStringLiteral("Database Upgrade"), command.objectName());
    EXPECT_EQ(c.result, command.upgrade(nullptr)) << c.what;
    EXPECT_EQ(c.stillWaits, ZRExploreService::sharedInstance()->needsUpgrade()) << c.what;
    // The title and the disabled cancel button are still readable after the run, so they are
    // checked here although the progress has ended.
    EXPECT_EQ(QStringLiteral("Database Upgrade"), progress->title());
    EXPECT_FALSE(progress->cancelEnabled());
    EXPECT_FALSE(progress->progressRunning());
    // Closed before the next pass, whose runSql changes the file directly; the next command then
    // gets the newly started service.
    ZRExploreService::shutdownService();
  }
  // Opened again, the converted catalogue is up to date.
  ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(folder, true), false, true));
  EXPECT_FALSE(ZRExploreService::sharedInstance()->needsUpgrade());
  ZRExploreService::shutdownService();

  // Without a service the command has to answer an error and not touch the null pointer.
  KLExploreUpgradeDatabaseCmd none(progress, nullptr);
  EXPECT_EQ(kZRObjectNotObtainedErr, none.upgrade(nullptr));
}

}  // namespace
