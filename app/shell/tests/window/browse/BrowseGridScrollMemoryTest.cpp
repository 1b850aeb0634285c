// A big folder scrolled through with the wheel, top to bottom and back: the grid keeps
// cells (and their pictures) only for the screens around the one in sight, its cache of
// resized pictures within its capacity, and the preview service keeps raised only the
// photos in sight; every picture the grid held for cells that left sight is let go. The
// pictures come back when their cells are scrolled to again.
#include "BrowseWindowSupport.h"
#include "GridItemSupport.h"

#include "BRGridController.h"

#include <QFile>
#include <QScrollBar>

#include <cstdio>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtPreview/ZRPreviewSvcEntry.h>
#include <ZRWidgets/MavrelBrowserCache.h>

namespace {

using wintest::WindowTest;

class BrowseGridScrollMemory : public WindowTest {
 protected:
  // What the grid and the preview service hold at one moment.
  struct Held {
    int cells = 0;           // cells the grid's scene holds
    int pictures = 0;        // of them, those holding a picture
    qint64 pictureBytes = 0; // what those pictures take
    int cached = 0;          // the grid's resized pictures
    int capacity = 0;        // what its cache keeps at most
    int raised = 0;          // preview records kept as shown
    int inSight = 0;         // cells the grid counts as in sight
    int columns = 0;
  };

  static Held held(const QString& folder, const QStringList& names) {
    Held out;
    BRGridController* grid = wintest::browse()->gridController();
    for (QGraphicsItem* item : wintest::gridView()->scene()->items()) {
      auto* cell = dynamic_cast<BrowserItem*>(item);
      if (cell == nullptr) continue;
      ++out.cells;
      if (cell->pixmapPart() != nullptr && !cell->pixmapPart()->image().isNull()) {
        ++out.pictures;
        out.pictureBytes += cell->pixmapPart()->image().sizeInBytes();
      }
    }
    out.cached = grid->browserCache()->count();
    out.capacity = grid->browserCache()->capacity();
    out.inSight = grid->visibleKeyCache().size();
    out.columns = grid->numColumns();
    ZRPreviewSvc* previews = ZRPreviewSvc::sharedInstanceAddRef();
    if (previews == nullptr) return out;
    for (const QString& name : names) {
      ZRPreviewSvcEntry* entry = previews->checkCacheCopy(ZRQtPath(folder + QLatin1Char('/') + name));
      if (entry == nullptr) continue;
      if (entry->cachePriority() > 0) ++out.raised;
      entry->Release();
    }
    previews->Release();
    return out;
  }
};

TEST_F(BrowseGridScrollMemory, ScrollingThroughABigFolderKeepsOnlyTheScreensAroundTheOneInSight) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Big"));
  const int count = 360;
  // Four photos of four colours, copied under the others' names: 90 of each.
  const char* colours[] = {"rgb(200,40,40)", "rgb(40,160,60)", "rgb(50,70,200)", "rgb(220,200,40)"};
  QStringList names;
  for (int i = 0; i < count; ++i) names << QStringLiteral("B%1.jpg").arg(i, 3, 10, QLatin1Char('0'));
  QList<wintest::PhotoSpec> firsts;
  for (int i = 0; i < 4; ++i) firsts.append(wintest::PhotoSpec(names.at(i), QString::fromLatin1(colours[i]), {}, 320, 240));
  ASSERT_TRUE(wintest::makePhotos(folder, firsts));
  for (int i = 4; i < count; ++i)
    ASSERT_TRUE(QFile::copy(folder + QLatin1Char('/') + names.at(i % 4), folder + QLatin1Char('/') + names.at(i)));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, count); }, 60000));
  ASSERT_TRUE(wintest::waitUntil([] { return !wintest::drawnThumbnail(QStringLiteral("B000.jpg")).isEmpty(); }, 20000));
  shot(QStringLiteral("top"));
  QWidget* viewport = wintest::gridView()->viewport();
  QScrollBar* bar = wintest::gridView()->verticalScrollBar();
  ASSERT_GT(bar->maximum(), 5 * viewport->height()) << "the folder fits in a few screens: nothing to scroll";

  // Cells exist for the rows in sight, one row either side, and are kept for a screen
  // beyond: at most three screens and four rows of cells at any moment.
  auto checkBounds = [&](const Held& now, const char* where) {
    std::fprintf(stderr, "%s at %d of %d: %d cells, %d with pictures (%lld bytes), %d resized (capacity %d), %d raised, %d in sight\n",
                 where, bar->value(), bar->maximum(), now.cells, now.pictures, static_cast<long long>(now.pictureBytes),
                 now.cached, now.capacity, now.raised, now.inSight);
    EXPECT_GT(now.inSight, 0) << where;
    EXPECT_LE(now.cells, 3 * now.inSight + 4 * now.columns) << where << ": cells kept for photos long out of sight";
    EXPECT_LE(now.cached, std::max(now.capacity, now.inSight)) << where << ": resized pictures beyond the cache's capacity";
    EXPECT_LE(now.raised, now.inSight) << where << ": photos out of sight kept as shown by the preview service";
  };
  int most = 0;
  auto turn = [&](int notches, const char* where) {
    const int before = bar->value();
    wintest::wheel(viewport, notches, viewport->rect().center());
    // A loaded machine may take a while to scroll; a wheel that moves nothing at the end
    // of the range is seen after the same wait.
    wintest::waitUntil([&] { return bar->value() != before; }, 3000);
    wintest::settle(100);
    const Held now = held(folder, names);
    most = std::max(most, now.pictures);
    checkBounds(now, where);
    return bar->value() != before;
  };
  int steps = 0;
  // The first turn after the grid filled sometimes moves nothing (seen under the sanitizer
  // and once under load, not understood yet): a user turns the wheel again.
  for (int tries = 0; tries < 3 && bar->value() == 0; ++tries) turn(-3, "first");
  while (bar->value() < bar->maximum() && steps < 400) {
    if (!turn(-3, "down")) break;
    ++steps;
  }
  ASSERT_EQ(bar->maximum(), bar->value()) << "the wheel did not reach the bottom";
  ASSERT_TRUE(wintest::waitUntil([&] { return !wintest::drawnThumbnail(names.last()).isEmpty(); }, 20000));
  wintest::settle(1000);
  shot(QStringLiteral("bottom"));
  checkBounds(held(folder, names), "bottom");
  while (bar->value() > 0 && steps < 800) {
    if (!turn(3, "up")) break;
    ++steps;
  }
  ASSERT_EQ(0, bar->value()) << "the wheel did not come back to the top";
  // The first photos' pictures were let go on the way down and are drawn again.
  EXPECT_TRUE(wintest::waitUntil([] { return !wintest::drawnThumbnail(QStringLiteral("B000.jpg")).isEmpty(); }, 20000));
  wintest::settle(1000);
  shot(QStringLiteral("top-again"));
  checkBounds(held(folder, names), "top again");
  std::fprintf(stderr, "%d wheel steps, at most %d cells held pictures at once\n", steps, most);
  EXPECT_LT(most, count / 2) << "the grid held pictures for most of the folder";

  EXPECT_TRUE(quit());
}

}  // namespace
