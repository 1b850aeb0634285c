// Many visits of the Photo view, as a user steps through a folder of photos back and forth:
// the view's document cache keeps only the photos it shows and reads ahead, whatever the
// machine's memory, and lets them all go once the view is left. The program's resident
// memory is reported at each step for the reader of the log.
#include "BrowseWindowSupport.h"
#include "PeakMemory.h"

#include "BRDetailViewCache.h"
#include "BRDetailViewController.h"
#include "BRViewSwitcher.h"

#include <cstdio>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

namespace {

using wintest::WindowTest;

class BrowsePhotoVisitsMemory : public WindowTest {};

TEST_F(BrowsePhotoVisitsMemory, TheDocumentCacheHoldsOnlyWhatTheViewShowsAndReadsAheadOverManyVisits) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Many"));
  QList<wintest::PhotoSpec> specs;
  for (int i = 0; i < 60; ++i)
    specs.append(wintest::PhotoSpec(QStringLiteral("P%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                                    QStringLiteral("rgb(%1,%2,90)").arg(i * 4).arg(240 - i * 3), {}, 1200, 800));
  ASSERT_TRUE(wintest::makePhotos(folder, specs));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 60); }));
  const long started = zrtest::StatusKilobytes("VmRSS");
  ASSERT_TRUE(wintest::showInPhotoView(QStringLiteral("P00.jpg")));
  BRDetailViewController* detail = wintest::browse()->views()->detailViewController();
  ASSERT_NE(nullptr, detail);
  ASSERT_TRUE(wintest::focusPictureView());
  // Three stretches of 19 steps through the folder, 57 visits.
  int most = 0;
  for (int pass = 0; pass < 3; ++pass) {
    for (int step = 0; step < 19; ++step) {
      wintest::key(Qt::Key_Right);
      wintest::settle(400);
      most = std::max(most, detail->cache()->count());
    }
    wintest::settle(1500);
    most = std::max(most, detail->cache()->count());
    std::fprintf(stderr, "after pass %d: %d photos cached, resident %ld kB (%ld kB at the start)\n", pass + 1,
                 detail->cache()->count(), zrtest::StatusKilobytes("VmRSS"), started);
  }
  shot(QStringLiteral("after-57-visits"));
  EXPECT_LE(most, BRDetailViewController::kCachedPhotos) << "photos cached at once";
  // The preview service keeps raised only the photos a view shows now (the filmstrip's
  // cells in sight), not every photo stepped past.
  int raised = 0;
  ZRPreviewSvc* previews = ZRPreviewSvc::sharedInstanceAddRef();
  ASSERT_NE(nullptr, previews);
  for (const wintest::PhotoSpec& spec : specs) {
    ZRPreviewSvcEntry* entry = previews->checkCacheCopy(ZRQtPath(folder + QLatin1Char('/') + spec.name));
    if (entry == nullptr) continue;
    if (entry->cachePriority() > 0) ++raised;
    entry->Release();
  }
  previews->Release();
  const int inSight = wintest::browse()->gridController()->visibleKeyCache().size();
  std::fprintf(stderr, "%d photos raised in the preview service, %d cells in sight\n", raised, inSight);
  ASSERT_LT(inSight, 57) << "every photo stepped to is in sight: nothing to tell";
  EXPECT_LE(raised, inSight) << "photos the preview service still keeps as shown";
  // Left for the grid: the cache empties once its interval is over.
  wintest::click(wintest::button(QStringLiteral("Thumbnails")));
  EXPECT_TRUE(wintest::waitUntil([&] { return detail->cache()->count() == 0; }, BRDetailViewCache::kClearIntervalMs + 10000))
      << detail->cache()->count() << " photos still cached";
  wintest::settle(500);
  std::fprintf(stderr, "left: resident %ld kB (%ld kB at the start)\n", zrtest::StatusKilobytes("VmRSS"), started);

  EXPECT_TRUE(quit());
}

}  // namespace
