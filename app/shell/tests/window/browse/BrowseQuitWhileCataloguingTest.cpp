// Quitting while a freshly catalogued folder's previews are still queued, as a user does
// after adding a big folder with the folders pane's "+": the program ends at once with its
// settings kept (the next start shows the folder shown at the quit), and the next start
// makes the previews the quit left undone: every photo ends with its preview in the
// catalogued folders' disk cache.
#include "BrowseGridSupport.h"
#include "BrowseWindowSupport.h"

#include "BRDiskCaches.h"

#include <ZRQtPreview/ZRImageCache.h>
#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRPreviewSvcTypes.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

#include <QAbstractButton>
#include <QElapsedTimer>
#include <QFile>
#include <QDir>
#include <QFileDialog>
#include <QImage>
#include <QProcess>

#include <cstdio>

namespace {

using wintest::WindowTest;

// Photos of 1600 x 1200: a decode takes longer than reading a photo into the catalogue, so
// the previews wait in the queue as they do for a big library.
constexpr int kPhotos = 1500;

QString library() { return wintest::homePath(QStringLiteral("Pictures/Library")); }
QString shownFolder() { return wintest::homePath(QStringLiteral("Pictures/Shown")); }
QString photoName(int index) { return QStringLiteral("p%1.jpg").arg(index, 4, 10, QLatin1Char('0')); }

// How many of the library's photos have their preview in the catalogued folders' disk cache.
int previewsOnDisk() {
  BRController* controller = wintest::browse();
  ZRImageCacheParams* params = controller != nullptr ? controller->diskCaches()->watchedContentParams() : nullptr;
  ZRImageCache* cache = nullptr;
  if (params == nullptr || ZRImageCacheMgr::getCacheCopy(params, cache) != 0 || cache == nullptr) return 0;
  int made = 0;
  // A preview decoded from the file, or the last step of the catalogue's state machine.
  for (int i = 0; i < kPhotos; ++i) {
    const ZRQtPath photo(library() + QLatin1Char('/') + photoName(i));
    if (cache->entryExists(photo, kPreviewSvcLevelDecoded, QString()) || cache->entryExists(photo, kPreviewSvcLevelFinal, QString()))
      ++made;
  }
  cache->Release();
  return made;
}

class QuitWhileCataloguing : public WindowTest {};

TEST_F(QuitWhileCataloguing, AQuitWithHundredsOfPreviewsQueuedIsQuickAndTheNextStartMakesThem) {
  if (phase() == 2) {
    ASSERT_TRUE(launch());
    wintest::closeWelcome();
    // The settings of the quit came through: the folder shown then is shown again.
    EXPECT_TRUE(wintest::waitUntil([] { return wintest::gridShows(library(), kPhotos); }))
        << wintest::gridNames().size() << " cells";
    shot(QStringLiteral("restarted"));
    int made = 0;
    EXPECT_TRUE(wintest::waitUntil([&] { return (made = previewsOnDisk()) == kPhotos; }, 200000))
        << made << " of " << kPhotos << " photos have their preview";
    shot(QStringLiteral("previews-made"));
    EXPECT_TRUE(quit());
    return;
  }
  ASSERT_TRUE(wintest::makePhotos(shownFolder(), {wintest::PhotoSpec(QStringLiteral("Grey.jpg"))}));
  ASSERT_TRUE(wintest::makePhoto(library(), wintest::PhotoSpec(photoName(0), QStringLiteral("red"), {}, 1600, 1200)));
  for (int i = 1; i < kPhotos; ++i)
    ASSERT_TRUE(QFile::copy(library() + QLatin1Char('/') + photoName(0), library() + QLatin1Char('/') + photoName(i)));
  wintest::answerFirstBrowseQuestion(shownFolder());
  ASSERT_TRUE(launch({shownFolder()}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridShows(shownFolder(), 1); }));

  // The folders pane's "+", the folder chosen, the question answered with Add; the user
  // quits while the catalogue's previews are still being made.
  QAbstractButton* add = wintest::button(QStringLiteral("Add new Cataloged Folder"));
  ASSERT_NE(nullptr, add);
  wintest::whenModal([](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    return chooser != nullptr && wintest::typeFolderIntoChooser(chooser, library());
  });
  wintest::answerMessage(QStringLiteral("Add"));
  wintest::click(add);
  ZRPreviewSvc* previews = ZRPreviewSvc::sharedInstance();
  ASSERT_NE(nullptr, previews);
  int queued = 0;
  ASSERT_TRUE(wintest::waitUntil([&] {
    queued = previews->countQueuedTasks();
    return queued >= kPhotos / 6 && wintest::browse()->currentFolder().text() == library();
  }, 60000)) << queued << " previews queued";
  shot(QStringLiteral("cataloguing"));

  QElapsedTimer quitting;
  quitting.start();
  ASSERT_TRUE(quit());
  const qint64 took = quitting.elapsed();
  EXPECT_LE(took, wintest::scaled(3000)) << "the quit took " << took << " ms with " << queued << " previews queued";
  EXPECT_TRUE(runNextPhase());
}

// The large form, with every listener the program installs on the catalogue (publishing
// follows it by default): thousands of small photos in one folder, their previews still
// queued when the user quits. The quit is quick, and the next start has every photo in the
// catalogue's file with its metadata and its preview made (counted by sqlite3), shown.
constexpr int kLargeFolder = 12000;

QString bigFolder() { return wintest::homePath(QStringLiteral("Pictures/Big")); }

// A count of the big folder's photos in the catalogue's file, as sqlite3 counts them (the
// photos joined with `table` and kept by `condition`); -1 when it cannot be read.
int countInBigFolder(const QString& table, const QString& condition) {
  ZRExploreService* catalogue = ZRExploreService::sharedInstance();
  if (catalogue == nullptr) return -1;
  QProcess sqlite;
  sqlite.start(QStringLiteral("/usr/bin/sqlite3"),
               {QStringLiteral("-readonly"), catalogue->databaseFolder() + QLatin1Char('/') + ZRExploreService::kDatabaseFileName,
                QStringLiteral("SELECT COUNT(*) FROM %1 t JOIN items i ON i.id = t.item "
                               "WHERE i.type = 2 AND i.path LIKE '%2/%' AND %3;")
                    .arg(table, bigFolder(), condition)});
  if (!sqlite.waitForFinished(30000) || sqlite.exitCode() != 0) return -1;
  bool number = false;
  const int count = QString::fromUtf8(sqlite.readAllStandardOutput()).trimmed().toInt(&number);
  return number ? count : -1;
}
// With their metadata (what the cataloguer adds to each photo's record as it reads the file).
int cataloguedInBigFolder() { return countInBigFolder(QStringLiteral("metadata"), QStringLiteral("1")); }
// Marked processed: their previews made (the catalogue asks for those of the others).
int processedInBigFolder() { return countInBigFolder(QStringLiteral("photos"), QStringLiteral("t.last_processed > 0")); }

TEST_F(QuitWhileCataloguing, AQuitWhileABigFolderIsCataloguedIsQuickAndTheNextStartCataloguesTheRest) {
  if (phase() == 2) {
    ASSERT_TRUE(launch());
    wintest::closeWelcome();
    int catalogued = 0;
    EXPECT_TRUE(wintest::waitUntil([&] { return (catalogued = cataloguedInBigFolder()) == kLargeFolder; }, 240000))
        << catalogued << " of " << kLargeFolder << " photos in the catalogue";
    EXPECT_TRUE(wintest::waitUntil([] { return wintest::gridShows(bigFolder(), kLargeFolder); }, 60000))
        << wintest::gridNames().size() << " cells";
    shot(QStringLiteral("restarted"));
    // The previews the quit left undone are made.
    int processed = 0;
    EXPECT_TRUE(wintest::waitUntil([&] { return (processed = processedInBigFolder()) == kLargeFolder; }, 300000))
        << processed << " of " << kLargeFolder << " photos have their preview";
    shot(QStringLiteral("previews-made"));
    EXPECT_TRUE(quit());
    return;
  }
  ASSERT_TRUE(wintest::makePhotos(shownFolder(), {wintest::PhotoSpec(QStringLiteral("Grey.jpg"))}));
  // Each photo its own (the preview cache knows a photo by its contents): 320 x 240, a
  // colour and a band placed from its number.
  ASSERT_TRUE(QDir().mkpath(bigFolder()));
  for (int i = 0; i < kLargeFolder; ++i) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(qRgb(40 + i % 200, 60 + (i / 200) % 180, 90));
    for (int x = 0; x < image.width(); ++x) image.setPixel(x, i % image.height(), qRgb(x & 255, 255 - (x & 255), i & 255));
    ASSERT_TRUE(image.save(bigFolder() + QStringLiteral("/p%1.jpg").arg(i, 5, 10, QLatin1Char('0')), "JPEG", 85));
  }
  wintest::answerFirstBrowseQuestion(shownFolder());
  ASSERT_TRUE(launch({shownFolder()}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridShows(shownFolder(), 1); }));

  QAbstractButton* add = wintest::button(QStringLiteral("Add new Cataloged Folder"));
  ASSERT_NE(nullptr, add);
  wintest::whenModal([](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    return chooser != nullptr && wintest::typeFolderIntoChooser(chooser, bigFolder());
  });
  wintest::answerMessage(QStringLiteral("Add"));
  wintest::click(add);
  // The quit comes while the folder's previews are being made, a quarter of them or more
  // still to make. Where they wait depends on the machine: a decode slower than the
  // catalogue's asking leaves thousands queued in the preview service; a faster one keeps
  // the queue short, the rest not asked for yet. Either way a quarter of the folder has
  // been asked for (queued or made) and a quarter or more has no preview.
  ZRPreviewSvc* previews = ZRPreviewSvc::sharedInstance();
  ASSERT_NE(nullptr, previews);
  int queued = 0, catalogued = 0, processed = 0;
  bool shown = false;
  QElapsedTimer sinceCount;  // sqlite3 is asked every half second, not at every turn
  ASSERT_TRUE(wintest::waitUntil([&] {
    queued = previews->countQueuedTasks();
    shown = wintest::browse()->currentFolder().text() == bigFolder();
    if (!shown) return false;
    if (queued >= kLargeFolder / 4) return true;
    if (sinceCount.isValid() && sinceCount.elapsed() < 500) return false;
    sinceCount.start();
    processed = processedInBigFolder();
    return processed >= kLargeFolder / 4;
  }, 120000)) << queued << " previews queued, " << processed << " photos with previews, the folder "
              << (shown ? "shown" : "not shown");
  catalogued = cataloguedInBigFolder();
  processed = processedInBigFolder();
  EXPECT_LE(processed, kLargeFolder * 3 / 4) << "most previews were made before the quit";
  shot(QStringLiteral("cataloguing"));
  QElapsedTimer quitting;
  quitting.start();
  ASSERT_TRUE(quit());
  const qint64 took = quitting.elapsed();
  std::printf("the quit took %lld ms with %d of %d photos catalogued, %d with previews, %d previews queued\n",
              static_cast<long long>(took), catalogued, kLargeFolder, processed, queued);
  EXPECT_LE(took, wintest::scaled(2000)) << "the quit took " << took << " ms with " << catalogued << " of "
                                          << kLargeFolder << " photos catalogued and " << queued << " previews queued";
  EXPECT_TRUE(runNextPhase(400000));
}

}  // namespace
