// Browse's Photo and Compare views on JPEGs larger than the view: a photo opened from the
// grid fills the view at fit, drawn at the zoom the title says, and so does the photo the
// Compare view frames. Measured on the screen: the picture's drawn width against the photo's
// width times the zoom shown.
#include "BrowseGridSupport.h"
#include "PhotoViewSupport.h"
#include "RunProgram.h"
#include "WindowTest.h"

#include <QDir>

#include <cmath>
#include <QtTest/QTest>

namespace {

using wintest::WindowTest;

class PhotoView : public WindowTest {
 protected:
  // A 6000 x 4000 checkerboard and a 1600 x 1067 plasma, made with ImageMagick.
  QString makePhotos() {
    const QString folder = wintest::homePath(QStringLiteral("Pictures/Large"));
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-size", "600x400", "pattern:checkerboard", "-scale", "1000%",
                                     (folder + QStringLiteral("/Board.jpg")).toStdString()}));
    EXPECT_EQ(0, zrtest::RunProgram({"/usr/bin/convert", "-seed", "7", "-size", "1600x1067", "plasma:red-blue",
                                     (folder + QStringLiteral("/Plasma.jpg")).toStdString()}));
    return folder;
  }

  // Waits until the shown view draws the photo `photoWidth` pixels wide at the zoom its
  // title says (which rounds to a whole percent), filling the view's width or height and
  // centred in it (within two pixels), as a photo at fit is; the picture drawn, the view's
  // size and the zoom, for the report.
  bool drawnAtFit(int photoWidth, const QString& step, QRect& drawn, QSize& viewSize, int& zoom) {
    const bool ok = wintest::waitUntil(
        [&] {
          ZRCoreView* view = wintest::shownCoreView();
          zoom = wintest::shownZoomPercent();
          if (view == nullptr || zoom <= 0) return false;
          viewSize = view->size();
          drawn = wintest::drawnPicture(wintest::screenOf(view), view->backgroundColor().rgb());
          if (drawn.isEmpty()) return false;
          const bool atZoom = std::abs(drawn.width() - photoWidth * zoom / 100.0) <= photoWidth * 0.005 + 2;
          const bool fills = std::abs(drawn.width() - viewSize.width()) <= 2 || std::abs(drawn.height() - viewSize.height()) <= 2;
          const bool centred = std::abs(drawn.left() - (viewSize.width() - 1 - drawn.right())) <= 2 &&
                               std::abs(drawn.top() - (viewSize.height() - 1 - drawn.bottom())) <= 2;
          return atZoom && fills && centred;
        },
        30000);
    shot(step);
    return ok;
  }
};

TEST_F(PhotoView, JpegsLargerThanTheViewFillItAtTheZoomTheTitleSays) {
  const QString folder = makePhotos();
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcomePage();
  shot(QStringLiteral("grid"));

  // The Photo view at fit: the photo fills the view's width or height, at the zoom shown.
  ASSERT_TRUE(wintest::openFromGrid(QStringLiteral("Board.jpg")));
  QRect drawn;
  QSize viewSize;
  int zoom = 0;
  EXPECT_TRUE(drawnAtFit(6000, QStringLiteral("board-at-fit"), drawn, viewSize, zoom))
      << "drawn " << drawn.width() << " x " << drawn.height() << " at (" << drawn.x() << ", " << drawn.y() << ") in "
      << viewSize.width() << " x " << viewSize.height() << " at @" << zoom << "%";

  // The next photo, a smaller one that is still larger than the view.
  wintest::key(Qt::Key_Right);
  EXPECT_TRUE(drawnAtFit(1600, QStringLiteral("plasma-at-fit"), drawn, viewSize, zoom))
      << "drawn " << drawn.width() << " x " << drawn.height() << " at (" << drawn.x() << ", " << drawn.y() << ") in "
      << viewSize.width() << " x " << viewSize.height() << " at @" << zoom << "%";

  // Both together in the Compare view: the framed (most selected) one, Plasma.jpg second,
  // is drawn at the zoom the title says.
  wintest::click(wintest::button(QStringLiteral("Thumbnails")));
  QPoint board, plasma;
  ASSERT_TRUE(wintest::waitUntil([&] {
    board = wintest::gridCell(QStringLiteral("Board.jpg"));
    plasma = wintest::gridCell(QStringLiteral("Plasma.jpg"));
    return board != QPoint(-1, -1) && plasma != QPoint(-1, -1);
  }));
  // A click selects and leaves the grid where it is; a shift click adds the second photo.
  wintest::click(wintest::gridView()->viewport(), board);
  wintest::settle(500);
  ASSERT_NE(nullptr, wintest::gridView()) << "a single click left the grid";
  wintest::click(wintest::gridView()->viewport(), plasma, Qt::LeftButton, Qt::ShiftModifier);
  wintest::settle(500);
  ASSERT_NE(nullptr, wintest::gridView()) << "a shift click left the grid";
  wintest::click(wintest::button(QStringLiteral("Compare")));
  ASSERT_TRUE(wintest::waitUntil([&] {
    ZRCoreView* shown = wintest::shownCoreView();
    return shown != nullptr && wintest::shownZoomPercent() > 0;
  }));
  // The framed photo's drawn width against the zoom the title says, once they agree.
  int compareZoom = 0;
  QRect right;
  auto compareAgrees = [&] {
    return wintest::waitUntil(
        [&] {
          ZRCoreView* shown = wintest::shownCoreView();
          compareZoom = wintest::shownZoomPercent();
          if (shown == nullptr || compareZoom <= 0) return false;
          const QImage image = wintest::screenOf(shown);
          // The second photo is in the later half along the view's longer side: the right
          // half of a wide view, the bottom half of a tall one (a narrow middle column).
          const QImage half = image.width() >= image.height()
                                  ? image.copy(image.width() / 2, 0, image.width() - image.width() / 2, image.height())
                                  : image.copy(0, image.height() / 2, image.width(), image.height() - image.height() / 2);
          right = wintest::drawnPicture(half, shown->backgroundColor().rgb());
          return !right.isEmpty() && std::abs(right.width() - 1600 * compareZoom / 100.0) <= 1600 * 0.005 + 2;
        },
        30000);
  };
  EXPECT_TRUE(compareAgrees()) << "drawn " << right.width() << " x " << right.height() << " at @" << compareZoom << "%";
  shot(QStringLiteral("compare"));
  const int before = compareZoom;
  // Hiding the panels gives the view more room: the photos grow, and the title follows.
  ASSERT_TRUE(wintest::menu({QStringLiteral("Window"), QStringLiteral("Hide Panels")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::shownZoomPercent() > before; }, 10000))
      << "the title still says @" << wintest::shownZoomPercent() << "%";
  EXPECT_TRUE(compareAgrees()) << "drawn " << right.width() << " x " << right.height() << " at @" << compareZoom << "%";
  shot(QStringLiteral("compare-without-panels"));
  EXPECT_TRUE(quit());
}

}  // namespace
