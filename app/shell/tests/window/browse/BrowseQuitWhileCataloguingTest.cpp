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
#include <QFileDialog>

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

}  // namespace
