// Selecting in the browse grid as a user does it: a click selects one photo (and opens
// nothing), Control-clicks add to the selection, a press on a photo of the selection keeps
// all of it (so a drag takes all of it) until the button comes up without a drag, and a
// click on the grid's empty space clears the selection. The item-count text says each step.
#include "GridItemSupport.h"
#include "TripFixture.h"
#include "WindowTest.h"


namespace {

using wintest::WindowTest;

class GridSelection : public WindowTest {
 protected:
  static QString countText() { return wintest::itemCountText(); }
  static bool countSays(const QString& text) {
    return wintest::waitUntil([&] { return countText() == text; }, 10000);
  }
  static QStringList selectedCells() { return wintest::selectedCells(); }
  static QPoint picture(const QString& name) { return wintest::gridCell(name); }
};

TEST_F(GridSelection, ClicksSelectAPressKeepsTheSelectionForADragAndEmptySpaceClearsIt) {
  const QString pictures = wintest::homePath(QStringLiteral("Pictures"));
  ASSERT_TRUE(triptest::MakeTrip(pictures));
  ASSERT_TRUE(launch({pictures + QStringLiteral("/Trip")}));
  wintest::closeWelcomePage();
  const QString img2 = QStringLiteral("IMG_2.jpg"), img10 = QStringLiteral("IMG_10.jpg"),
                portrait = QStringLiteral("Portrait.jpg");
  ASSERT_TRUE(wintest::waitUntil([&] { return picture(portrait) != QPoint(-1, -1); }));
  EXPECT_TRUE(countSays(QStringLiteral("9 Items"))) << countText().toStdString();
  QWidget* viewport = wintest::gridView()->viewport();

  wintest::click(viewport, picture(img2));
  EXPECT_TRUE(countSays(QStringLiteral("1 Selected - 9 Total"))) << countText().toStdString();
  EXPECT_NE(wintest::gridView(), nullptr) << "a single click opened the photo";
  EXPECT_TRUE(wintest::gridView()->isVisible()) << "a single click left the grid";
  wintest::click(viewport, picture(img10), Qt::LeftButton, Qt::ControlModifier);
  wintest::click(viewport, picture(portrait), Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(countSays(QStringLiteral("3 Selected - 9 Total"))) << countText().toStdString();
  shot(QStringLiteral("three-selected"));

  // The button held on one of them: all three stay selected, ready to be dragged together.
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, picture(img10));
  wintest::settle(300);
  EXPECT_EQ(countText(), QStringLiteral("3 Selected - 9 Total"));
  EXPECT_EQ(selectedCells(), (QStringList{img10, img2, portrait}));
  shot(QStringLiteral("pressed"));
  // Let go without moving: that photo alone.
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, picture(img10));
  EXPECT_TRUE(countSays(QStringLiteral("1 Selected - 9 Total"))) << countText().toStdString();
  EXPECT_EQ(selectedCells(), QStringList{img10});

  // Below the last row of thumbnails: nothing selected.
  wintest::click(viewport, QPoint(viewport->width() / 2, viewport->height() - 10));
  EXPECT_TRUE(countSays(QStringLiteral("9 Items"))) << countText().toStdString();
  EXPECT_TRUE(selectedCells().isEmpty()) << selectedCells().join(' ').toStdString();
  shot(QStringLiteral("cleared"));
  // A Control-click there keeps what is selected.
  wintest::click(viewport, picture(img2));
  wintest::click(viewport, QPoint(viewport->width() / 2, viewport->height() - 10), Qt::LeftButton,
                 Qt::ControlModifier);
  wintest::settle(300);
  EXPECT_EQ(selectedCells(), QStringList{img2});
  ASSERT_TRUE(quit());
}

}  // namespace
