// Rating, labelling, liking and turning photos right in the browse grid, as a user does it:
// the keys 4 and 5 on the selected thumbnail, and clicks on a thumbnail's stars, like flag,
// colour-label dot and rotate button. Each edit shows on the thumbnail at once, and the
// catalogue keeps it: after quitting and starting again the thumbnails show the same.
#include "GridItemSupport.h"
#include "TripFixture.h"
#include "WindowTest.h"

namespace {

using wintest::WindowTest;

class GridBadges : public WindowTest {
 protected:
  static bool shows(const QString& name, const std::function<bool(const BItemMetadataParams&)>& wanted) {
    return wintest::waitUntil(
        [&] {
          BrowserItem* cell = wintest::gridItemInView(name);
          return cell != nullptr && cell->hasMetadata() && wanted(cell->metadata());
        },
        10000);
  }
  static int rating(const QString& name) {
    BrowserItem* cell = wintest::gridItemInView(name);
    return cell != nullptr && cell->hasMetadata() ? cell->metadata().rating : -2;
  }
  // How blue the star's place on the screen is: a star that is on is drawn in the accent
  // colour, one that is off in grey.
  static double starBlue(const QString& name, int star) {
    BrowserItem* cell = wintest::gridItemInView(name);
    if (cell == nullptr || cell->starRect(star).isEmpty()) return 0;
    const QImage screen = wintest::screenOf(wintest::gridView()->viewport());
    const QRect place = wintest::gridView()->mapFromScene(cell->mapToScene(cell->starRect(star))).boundingRect();
    double blue = 0;
    int count = 0;
    for (int y = place.top(); y <= place.bottom(); ++y)
      for (int x = place.left(); x <= place.right(); ++x) {
        if (!screen.rect().contains(x, y)) continue;
        const QRgb p = screen.pixel(x, y);
        blue += qBlue(p) - (qRed(p) + qGreen(p)) / 2.0;
        ++count;
      }
    return count > 0 ? blue / count : 0;
  }
  // The pointer away from every thumbnail (over the grid's empty lower part).
  static void pointerAway() {
    QWidget* viewport = wintest::gridView()->viewport();
    QTest::mouseMove(viewport, QPoint(viewport->width() - 5, viewport->height() - 5));
    wintest::settle(300);
  }
  static bool upright(const QString& name) {
    const QRect drawn = wintest::drawnThumbnail(name);
    return !drawn.isEmpty() && drawn.height() > drawn.width() * 1.2;
  }
  static bool lying(const QString& name) {
    const QRect drawn = wintest::drawnThumbnail(name);
    return !drawn.isEmpty() && drawn.width() > drawn.height() * 1.2;
  }
};

TEST_F(GridBadges, KeysAndClicksOnAThumbnailRateLabelLikeAndTurnItsPhotoAndTheCatalogueKeepsIt) {
  const QString pictures = wintest::homePath(QStringLiteral("Pictures"));
  const QString trip = pictures + QStringLiteral("/Trip");
  const QString img2 = QStringLiteral("IMG_2.jpg"), img10 = QStringLiteral("IMG_10.jpg"),
                portrait = QStringLiteral("Portrait.jpg");
  if (phase() == 2) {
    ASSERT_TRUE(launch({trip}));
    wintest::closeWelcomePage();
    EXPECT_TRUE(shows(img2, [](const BItemMetadataParams& p) { return p.rating == 4; })) << rating(img2);
    EXPECT_TRUE(shows(img10, [](const BItemMetadataParams& p) { return p.rating == 5; })) << rating(img10);
    EXPECT_TRUE(shows(portrait, [](const BItemMetadataParams& p) {
      return p.rating == 3 && p.userFlag == kBrowserItemUserFlagLiked && p.labelText() == QStringLiteral("Red");
    }));
    pointerAway();
    EXPECT_TRUE(wintest::waitUntil([&] { return upright(img10); }, 10000)) << "IMG_10 lies as it came";
    shot(QStringLiteral("restarted"));
    EXPECT_TRUE(quit());
    return;
  }
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  ASSERT_TRUE(launch({trip}));
  wintest::closeWelcomePage();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridItemInView(img10) != nullptr; }));
  // Thumbnails big enough to carry their badges whatever the window's width.
  ASSERT_TRUE(wintest::biggestThumbnails());
  pointerAway();
  ASSERT_TRUE(wintest::waitUntil([&] { return lying(img10); }, 10000)) << "IMG_10 is a landscape photo";

  // The rotate button a thumbnail shows under the pointer turns its photo a quarter turn.
  ASSERT_TRUE(wintest::clickOnCell(img10, [](BrowserItem* cell) { return cell->rotateRect(true); }));
  pointerAway();
  EXPECT_TRUE(wintest::waitUntil([&] { return upright(img10); }, 15000)) << "the thumbnail did not turn";
  shot(QStringLiteral("turned"));
  EXPECT_TRUE(wintest::gridView()->scene() != nullptr && wintest::gridItemInView(img10)->selectionState() ==
                                                              kZRSelectionStateNotSelected)
      << "a click on a badge selects nothing";

  // The keys 4 and 5 rate the selected photo.
  ASSERT_TRUE(wintest::clickOnCell(img2, [](BrowserItem* cell) { return cell->pixmapPart()->geometry().adjusted(20, 20, -20, -40); }));
  wintest::key(Qt::Key_4);
  EXPECT_TRUE(shows(img2, [](const BItemMetadataParams& p) { return p.rating == 4; })) << rating(img2);
  ASSERT_TRUE(wintest::clickOnCell(img10, [](BrowserItem* cell) { return cell->pixmapPart()->geometry().adjusted(20, 20, -20, -40); }));
  wintest::key(Qt::Key_5);
  EXPECT_TRUE(shows(img10, [](const BItemMetadataParams& p) { return p.rating == 5; })) << rating(img10);
  pointerAway();
  // Drawn: IMG_2 shows its fourth star on and its fifth off.
  EXPECT_GT(starBlue(img2, 4), starBlue(img2, 5) + 20) << starBlue(img2, 4) << " against " << starBlue(img2, 5);
  shot(QStringLiteral("rated-by-keys"));

  // A photo that is not selected: its third star, its like flag, its label dot.
  ASSERT_TRUE(wintest::clickOnCell(portrait, [](BrowserItem* cell) { return cell->starRect(3); }));
  EXPECT_TRUE(shows(portrait, [](const BItemMetadataParams& p) { return p.rating == 3; })) << rating(portrait);
  ASSERT_TRUE(wintest::clickOnCell(portrait, [](BrowserItem* cell) { return cell->likeRect(); }));
  EXPECT_TRUE(shows(portrait, [](const BItemMetadataParams& p) { return p.userFlag == kBrowserItemUserFlagLiked; }));
  bool chosen = false;
  ASSERT_TRUE(wintest::clickOnCell(portrait, [](BrowserItem* cell) { return cell->labelRect(); },
                                   [&] { wintest::chooseFromNextMenu(QStringLiteral("Red"), &chosen); }));
  EXPECT_TRUE(wintest::waitUntil([&] { return chosen; }, 10000)) << "no label menu opened";
  EXPECT_TRUE(shows(portrait, [](const BItemMetadataParams& p) { return p.labelText() == QStringLiteral("Red"); }));
  pointerAway();
  EXPECT_EQ(wintest::gridItemInView(portrait)->selectionState(), kZRSelectionStateNotSelected);
  {
    // The label dot is drawn red.
    BrowserItem* cell = wintest::gridItemInView(portrait);
    const QImage screen = wintest::screenOf(wintest::gridView()->viewport());
    const QRgb dot = screen.pixel(wintest::onCell(cell, cell->labelRect()));
    EXPECT_GT(qRed(dot), qGreen(dot) + 60) << "the dot is drawn " << QColor(dot).name().toStdString();
  }
  shot(QStringLiteral("badges"));
  for (const QString& message : wintest::messagesShown()) ADD_FAILURE() << "a message: " << message.toStdString();
  ASSERT_TRUE(quit());
  EXPECT_TRUE(runNextPhase());
}

}  // namespace
