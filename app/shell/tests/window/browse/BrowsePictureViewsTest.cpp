// The Photo view shown at 100 % and the Compare view of four photos, as a user reaches them
// from the grid: what the X server shows of the picture views is measured.
#include "BrowseWindowSupport.h"

#include <QAction>
#include <QImage>

#include "KLMainWindow.h"

namespace {

using wintest::WindowTest;

// Pixels of the image near `colour` (each channel within 40), inside `area`.
int pixelsNear(const QImage& image, QColor colour, QRect area) {
  int count = 0;
  area &= image.rect();
  for (int y = area.top(); y <= area.bottom(); y += 2)
    for (int x = area.left(); x <= area.right(); x += 2) {
      const QColor c = image.pixelColor(x, y);
      if (std::abs(c.red() - colour.red()) < 40 && std::abs(c.green() - colour.green()) < 40 &&
          std::abs(c.blue() - colour.blue()) < 40)
        ++count;
    }
  return count;
}

// The shown picture views (the Photo view's one, or the Compare view's cells), in the main
// window's coordinates.
QList<QRect> shownPictureViewAreas(QWidget* window) {
  QList<QRect> areas;
  for (QWidget* widget : wintest::allWidgets()) {
    auto* view = dynamic_cast<ZRCoreView*>(widget);
    if (view != nullptr && view->isVisible() && view->window() == window && view->width() > 20 && view->height() > 20)
      areas.append(QRect(view->mapTo(window, QPoint(0, 0)), view->size()));
  }
  return areas;
}

class BrowsePictureViews : public WindowTest {
 protected:
  QString folder;
  void SetUp() override {
    WindowTest::SetUp();
    folder = wintest::homePath(QStringLiteral("Pictures/Views"));
    // Wide.jpg: larger than any view, its left half red and its right half blue.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-size", "1600x1600", "xc:red", "-size", "1600x1600", "xc:blue",
                                     "+append", (folder + QStringLiteral("/Wide.jpg")).toStdString()}));
    ASSERT_TRUE(wintest::makePhotos(folder, {wintest::PhotoSpec(QStringLiteral("A.jpg"), QStringLiteral("yellow"), {}, 400, 300),
                                             wintest::PhotoSpec(QStringLiteral("B.jpg"), QStringLiteral("magenta"), {}, 400, 300),
                                             wintest::PhotoSpec(QStringLiteral("C.jpg"), QStringLiteral("cyan"), {}, 400, 300)}));
    wintest::answerFirstBrowseQuestion(folder);
    ASSERT_TRUE(launch({folder}));
    wintest::closeWelcome();
    ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 4); })) << wintest::gridNames().join(' ').toStdString();
  }
};

TEST_F(BrowsePictureViews, ActualPixelsShowsTheMiddleOfALargePhotoFillingTheViewWhereFitShowedItWhole) {
  ASSERT_TRUE(wintest::showInPhotoView(QStringLiteral("Wide.jpg")));
  ZRCoreView* view = nullptr;
  ASSERT_TRUE(wintest::waitUntil([&] { return (view = wintest::shownPictureView()) != nullptr && view->isVisible(); }));
  // Fit: the whole photo across the view's width, red beside blue, with the view's ground
  // above and below it. Until the view first draws, the X server still shows the grid there,
  // whose small thumbnail of the photo is red and blue too: the fitted photo is told apart
  // by reaching both sides of the view along its middle.
  const QRect topBand(0, 0, view->width(), view->height() / 10);
  const QRect leftMiddle(2, view->height() / 2 - 10, view->width() / 8, 20);
  const QRect rightMiddle(view->width() - 2 - view->width() / 8, view->height() / 2 - 10, view->width() / 8, 20);
  const auto filled = [](const QImage& seen, QColor colour, QRect area) {
    return pixelsNear(seen, colour, area) >= ((area.width() + 1) / 2) * ((area.height() + 1) / 2) * 9 / 10;
  };
  QImage seen;
  ASSERT_TRUE(wintest::waitUntil([&] {
    seen = wintest::screenOf(view);
    return filled(seen, Qt::red, leftMiddle) && filled(seen, Qt::blue, rightMiddle);
  }, 15000)) << "red " << pixelsNear(seen, Qt::red, leftMiddle) << ", blue " << pixelsNear(seen, Qt::blue, rightMiddle);
  EXPECT_EQ(0, pixelsNear(seen, Qt::red, topBand) + pixelsNear(seen, Qt::blue, topBand)) << "the fitted photo reaches the top";
  shot(QStringLiteral("fit"));

  ASSERT_TRUE(wintest::menu({QStringLiteral("View"), QStringLiteral("Actual Pixels")}));
  // At 100 % the photo's middle fills the view: red on the left, blue on the right, from the
  // view's top to its bottom.
  const QRect leftTop(4, 4, view->width() / 4, view->height() / 4);
  const QRect rightBottom(view->width() * 3 / 4 - 4, view->height() * 3 / 4 - 4, view->width() / 4, view->height() / 4);
  EXPECT_TRUE(wintest::waitUntil([&] {
    seen = wintest::screenOf(view);
    return filled(seen, Qt::red, leftTop) && filled(seen, Qt::blue, rightBottom);
  }, 15000)) << "red " << pixelsNear(seen, Qt::red, leftTop) << ", blue " << pixelsNear(seen, Qt::blue, rightBottom);
  shot(QStringLiteral("actual-pixels"));
}

TEST_F(BrowsePictureViews, CompareOfFourSelectedPhotosShowsEachOfThem) {
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg"), QStringLiteral("Wide.jpg")}));
  QAbstractButton* compare = wintest::button(QStringLiteral("Compare"));
  ASSERT_NE(nullptr, compare);
  wintest::click(compare);
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->isCompareView(); }, 10000));
  const QList<QColor> colours{Qt::yellow, Qt::magenta, Qt::cyan, Qt::blue};
  const auto shownOfEach = [&] {
    const QImage seen = wintest::screenOf(window());
    QList<int> counts;
    for (const QColor& colour : colours) {
      int count = 0;
      for (const QRect& area : shownPictureViewAreas(window())) count += pixelsNear(seen, colour, area);
      counts.append(count);
    }
    return counts;
  };
  QList<int> counts;
  EXPECT_TRUE(wintest::waitUntil([&] {
    counts = shownOfEach();
    return std::all_of(counts.cbegin(), counts.cend(), [](int n) { return n > 100; });
  }, 15000)) << "yellow " << counts.value(0) << ", magenta " << counts.value(1) << ", cyan " << counts.value(2) << ", blue "
             << counts.value(3);
  shot(QStringLiteral("compare-four"));
  // And they stay shown once the view has settled.
  wintest::settle(2000);
  counts = shownOfEach();
  EXPECT_TRUE(std::all_of(counts.cbegin(), counts.cend(), [](int n) { return n > 100; }))
      << "yellow " << counts.value(0) << ", magenta " << counts.value(1) << ", cyan " << counts.value(2) << ", blue "
      << counts.value(3) << " in " << shownPictureViewAreas(window()).size() << " views";
  shot(QStringLiteral("compare-settled"));
}

}  // namespace
