// The browse grid's first steps as a photographer takes them: the item-count text, the
// size slider making the cells bigger, the name sort putting IMG_2 before IMG_10, ratings
// given with the keys 4 and 5, and the filter pane's "Greater Than or Equal" four stars
// leaving only the photos rated so.
#include "GridItemSupport.h"
#include "TripFixture.h"
#include "WindowTest.h"

#include <QAbstractButton>
#include <QComboBox>

namespace {

using wintest::WindowTest;

class BrowseGridSteps : public WindowTest {
 protected:
  static bool countSays(const QString& text) {
    return wintest::waitUntil([&] { return wintest::itemCountText() == text; }, 15000);
  }
  static double cellWidth(const QString& name) {
    BrowserItem* cell = wintest::gridItemInView(name);
    return cell != nullptr ? cell->rect().width() : 0;
  }
  void openTrip() {
    const QString pictures = wintest::homePath(QStringLiteral("Pictures"));
    ASSERT_TRUE(triptest::MakeTrip(pictures));
    ASSERT_TRUE(launch({pictures + QStringLiteral("/Trip")}));
    wintest::closeWelcomePage();
    ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridCell(QStringLiteral("Portrait.jpg")) != QPoint(-1, -1); }));
  }
};

TEST_F(BrowseGridSteps, TheCountTheSizeSliderAndTheNameSortShowTheFolder) {
  openTrip();
  EXPECT_TRUE(countSays(QStringLiteral("9 Items"))) << wintest::itemCountText().toStdString();
  auto* sort = wintest::find<QComboBox>([](QComboBox* box) { return box->isVisible() && box->currentText() == "Filename"; });
  EXPECT_NE(sort, nullptr) << "the grid is not sorted by file name";
  const QStringList order = wintest::shownCells();
  EXPECT_LT(order.indexOf(QStringLiteral("IMG_2.jpg")), order.indexOf(QStringLiteral("IMG_10.jpg"))) << order.join(' ').toStdString();
  EXPECT_EQ(order, (QStringList{"Alpha.png", "Broken.jpg", "CMYK.jpg", "Frame.dng", "IMG_2.jpg", "IMG_10.jpg",
                                "Layers.psd", "Portrait.jpg", "Scan16.tif"}))
      << order.join(' ').toStdString();

  const double before = cellWidth(QStringLiteral("IMG_2.jpg"));
  ASSERT_GT(before, 0);
  shot(QStringLiteral("small"));
  // The slider's handle to its right end (the biggest thumbnails), as a user drags it.
  ASSERT_TRUE(wintest::biggestThumbnails());
  EXPECT_TRUE(wintest::waitUntil([&] { return cellWidth(QStringLiteral("IMG_2.jpg")) > before * 1.3; }, 10000))
      << before << " then " << cellWidth(QStringLiteral("IMG_2.jpg"));
  shot(QStringLiteral("big"));
  ASSERT_TRUE(quit());
}

TEST_F(BrowseGridSteps, RatingsByKeyAndTheFilterPanesAtLeastFourStarsLeaveTheRatedPhotos) {
  openTrip();
  QWidget* viewport = wintest::gridView()->viewport();
  const struct {
    const char* name;
    int key;
  } ratings[] = {{"IMG_2.jpg", Qt::Key_4}, {"IMG_10.jpg", Qt::Key_5}, {"Portrait.jpg", Qt::Key_3}};
  for (const auto& rating : ratings) {
    wintest::click(viewport, wintest::gridCell(QString::fromLatin1(rating.name)));
    wintest::key(rating.key);
    const int wanted = rating.key - Qt::Key_0;
    EXPECT_TRUE(wintest::waitUntil([&] {
      BrowserItem* cell = wintest::gridItemInView(QString::fromLatin1(rating.name));
      return cell != nullptr && cell->hasMetadata() && cell->metadata().rating == wanted;
    }, 10000)) << rating.name;
  }
  // Nothing selected, so the count says what the filter leaves.
  wintest::click(viewport, QPoint(viewport->width() / 2, viewport->height() - 10));
  bool chosen = false;
  QWidget* comparison = wintest::named(QStringLiteral("ratingFilterPopup"));
  ASSERT_NE(comparison, nullptr);
  wintest::chooseFromNextMenu(QStringLiteral("Greater Than or Equal"), &chosen);
  wintest::click(comparison);
  EXPECT_TRUE(wintest::waitUntil([&] { return chosen; }, 10000)) << "no comparison menu";
  auto* four = qobject_cast<QAbstractButton*>(wintest::named(QStringLiteral("star4Button")));
  ASSERT_NE(four, nullptr);
  wintest::click(four);
  EXPECT_TRUE(countSays(QStringLiteral("2 Items"))) << wintest::itemCountText().toStdString();
  EXPECT_TRUE(wintest::waitUntil([] {
    return wintest::shownCells() == QStringList{QStringLiteral("IMG_2.jpg"), QStringLiteral("IMG_10.jpg")};
  }, 10000)) << wintest::shownCells().join(' ').toStdString();
  EXPECT_TRUE(four->isChecked());
  // The checked stars are drawn as filled stars on the pane, not as light boxes: the light
  // is in the star's middle and its corners show the pane's dark background.
  for (const char* name : {"star1Button", "star4Button", "star5Button"}) {
    const QImage star = wintest::screenOf(wintest::named(QString::fromLatin1(name)));
    ASSERT_FALSE(star.isNull()) << name;
    const double middle = wintest::meanLuminance(star, QRect(star.width() / 2 - 1, star.height() / 2 - 1, 3, 3));
    const double corners = (wintest::meanLuminance(star, QRect(0, 0, 2, 2)) +
                            wintest::meanLuminance(star, QRect(star.width() - 2, star.height() - 2, 2, 2))) / 2;
    EXPECT_LT(corners, 110) << name << " is drawn as a box";
    if (std::string(name) != "star5Button") {
      EXPECT_GT(middle, corners + 60) << name << " is not drawn filled";
    }
  }
  shot(QStringLiteral("at-least-four"));
  ASSERT_TRUE(quit());
}

}  // namespace
