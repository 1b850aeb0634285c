// The browse options bar's arrows and the view-mode buttons: the arrows step through the
// grid's items and the Photo view's photos as the arrow keys do, and are off where there is
// nothing to step to; the buttons of the one-photo views are off where no photo is listed.
#include "BrowseWindowSupport.h"

#include "BRGridController.h"

#include <ZRWidgets/MavrelViewModeWidget.h>

#include <QToolButton>

namespace {

using wintest::WindowTest;

// Drives a real browse window through two small folder fixtures and checks which navigation
// buttons can be pressed. Both tests begin with startIn, which launches on a folder and waits for
// the grid to fill. Button states are then turned into short strings, so one comparison covers
// several buttons and a failure prints the state it found. States are polled with waitUntil, since
// the window catches up some time after each click.
class BrowseNavigation : public WindowTest {
 protected:
  // The count takes in folders as well as photos: the second test passes 1 for a folder that holds
  // just a subfolder. Checks here are EXPECT, because gtest's ASSERT macros need a function
  // returning void; a failed launch is therefore recorded and the test body carries on.
  QString startIn(const QString& folder, int count) {
    wintest::answerFirstBrowseQuestion(folder);
    EXPECT_TRUE(launch({folder}));
    wintest::closeWelcome();
    EXPECT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, count); }));
    return folder;
  }
  // The key shows as a full path, so the folder is cut off to compare with a bare name such as
  // "C.jpg".
  static QString mostSelectedName() {
    BRGridController* grid = wintest::browse()->gridController();
    return QFileInfo(grid->mostSelectedKey().show()).fileName();
  }
  // Left comes first and a dash stands for a disabled arrow: "left -" means back is possible and
  // forward is not. A missing arrow gives "no arrows", which equals none of the expected states,
  // so a wait on it fails instead of crashing.
  static QString arrows() {
    QToolButton* left = wintest::optionsBarArrow(Qt::LeftArrow);
    QToolButton* right = wintest::optionsBarArrow(Qt::RightArrow);
    if (left == nullptr || right == nullptr) return QStringLiteral("no arrows");
    return QStringLiteral("%1 %2").arg(left->isEnabled() ? "left" : "-", right->isEnabled() ? "right" : "-");
  }
};

TEST_F(BrowseNavigation, TheOptionsBarArrowsStepTheGridAndThePhotoViewAndAreOffAtTheEnds) {
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Steps"));
  // Each photo has a keyword of its own, so the metadata pane's text tells which photo it
  // describes.
  ASSERT_TRUE(wintest::makePhotos(folder, {
      wintest::PhotoSpec(QStringLiteral("A.jpg"), QStringLiteral("red"), {QStringLiteral("set Xmp.dc.subject XmpBag alpha")}),
      wintest::PhotoSpec(QStringLiteral("B.jpg"), QStringLiteral("green"), {QStringLiteral("set Xmp.dc.subject XmpBag beta")}),
      wintest::PhotoSpec(QStringLiteral("C.jpg"), QStringLiteral("blue"), {QStringLiteral("set Xmp.dc.subject XmpBag gamma")}),
  }));
  startIn(folder, 3);
  // Nothing selected: nothing to step from.
  EXPECT_TRUE(wintest::waitUntil([] { return arrows() == QStringLiteral("- -"); })) << arrows().toStdString();

  // B is the middle of three, the one position where both arrows must be on.
  ASSERT_TRUE(wintest::clickCell(QStringLiteral("B.jpg")));
  if (!wintest::browse()->isGridView()) wintest::click(wintest::button(QStringLiteral("Thumbnails")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->isGridView(); }));
  EXPECT_TRUE(wintest::waitUntil([] { return arrows() == QStringLiteral("left right"); })) << arrows().toStdString();
  wintest::click(wintest::optionsBarArrow(Qt::RightArrow));
  EXPECT_TRUE(wintest::waitUntil([] { return mostSelectedName() == QStringLiteral("C.jpg"); })) << mostSelectedName().toStdString();
  EXPECT_TRUE(wintest::waitUntil([] { return arrows() == QStringLiteral("left -"); })) << arrows().toStdString();
  shot(QStringLiteral("grid-at-C"));
  wintest::click(wintest::optionsBarArrow(Qt::LeftArrow));
  EXPECT_TRUE(wintest::waitUntil([] { return mostSelectedName() == QStringLiteral("B.jpg"); })) << mostSelectedName().toStdString();

  // The Photo view on the first photo: only forward; the arrow shows the next photo with
  // its metadata.
  ASSERT_TRUE(wintest::showInPhotoView(QStringLiteral("A.jpg")));
  EXPECT_TRUE(wintest::waitUntil([] { return arrows() == QStringLiteral("- right"); })) << arrows().toStdString();
  wintest::click(wintest::optionsBarArrow(Qt::RightArrow));
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::browse()->views()->detailKey().show() == folder + "/B.jpg"; }))
      << wintest::browse()->views()->detailKey().show().toStdString();
  // The keyword is checked apart from the key, as the view could move to B while the pane still
  // showed A's "alpha".
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::fieldText(QStringLiteral("mKeywordsText")) == QStringLiteral("beta"); }))
      << wintest::fieldText(QStringLiteral("mKeywordsText")).toStdString();
  EXPECT_TRUE(wintest::waitUntil([] { return arrows() == QStringLiteral("left right"); })) << arrows().toStdString();
  shot(QStringLiteral("photo-B"));
}

TEST_F(BrowseNavigation, ThePhotoAndCompareButtonsAreOffWhereNoPhotoIsListed) {
  const QString outer = wintest::homePath(QStringLiteral("Pictures/Outer"));
  // The photo lies one level down, leaving Outer with no photo directly in it.
  ASSERT_TRUE(wintest::makePhotos(outer + QStringLiteral("/Inner"), {wintest::PhotoSpec(QStringLiteral("One.jpg"))}));
  startIn(outer, 1);
  auto* modes = wintest::find<MavrelViewModeWidget>();
  ASSERT_NE(nullptr, modes);
  auto enabled = [modes] {
    QString text;
    // One digit per mode in index order, so "1000" means that mode 0 alone is enabled.
    for (int mode = 0; mode < MavrelViewModeWidget::kModeCount; ++mode) text += modes->button(mode)->isEnabled() ? "1" : "0";
    return text;
  };
  // A folder of folders: only the thumbnails.
  EXPECT_TRUE(wintest::waitUntil([&] { return enabled() == QStringLiteral("1000"); })) << enabled().toStdString();
  shot(QStringLiteral("folders-only"));
  // Entering Inner lists One.jpg, and the same buttons must then turn on without a restart.
  ASSERT_TRUE(wintest::openCell(QStringLiteral("Inner")));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(outer + QStringLiteral("/Inner"), 1); }));
  EXPECT_TRUE(wintest::waitUntil([&] { return enabled() == QStringLiteral("1111"); })) << enabled().toStdString();
}

}  // namespace
