// Browse's Info tab names the photo the view points at, and no other, after the moves that
// change what that is without a click: a folder handed over by a second start (nothing
// selected in it), the album shown deleted, Develop left for Browse; and Develop, asked
// from the Photo view, names in its refusal the photo the view shows.
#include "BrowseWindowSupport.h"
#include "DevelopSupport.h"
#include "PhotoViewSupport.h"
#include "SecondStartSupport.h"

#include <ZRWidgets/MavrelInfoNavigator.h>
#include <ZRWidgets/MavrelLabel.h>

#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>

namespace {

using wintest::WindowTest;

// Four window tests that share one way of reading the visible Info tab. Each launches the program
// and first waits until the tab names a known photo, so that a name left standing later can be
// told from a fresh one. It then makes its move and compares the tab, or the refusal's text, with
// what the view points at by then. Where the program itself may choose the selection, the expected
// name is taken from the grid's selection instead of being fixed in the test.
class BrowseInfoFollows : public WindowTest {
 protected:
  // The file name the shown Info tab says ("" when it names none).
  static QString infoName() {
    auto* info = wintest::find<MavrelInfoNavigator>([](MavrelInfoNavigator* n) { return n->isVisible(); });
    MavrelLabel* label = info != nullptr ? info->valueLabel(MavrelInfoNavigator::kFileName) : nullptr;
    // A missing tab or label gives a text that is not empty, so a wait for an empty name cannot
    // pass merely because no tab is shown.
    return label != nullptr ? label->text() : QStringLiteral("no info tab shown");
  }
  static QString folderOf(const char* name) { return wintest::homePath(QStringLiteral("Pictures/") + QString::fromLatin1(name)); }
  void makeFolders() {
    // Two photos here and one in the second folder, so the counts the grid is waited for differ as
    // well as the folders.
    ASSERT_TRUE(wintest::makePhotos(folderOf("First"), {wintest::PhotoSpec(QStringLiteral("One.jpg"), QStringLiteral("red")),
                                                         wintest::PhotoSpec(QStringLiteral("Two.jpg"), QStringLiteral("green"))}));
    ASSERT_TRUE(wintest::makePhotos(folderOf("Second"), {wintest::PhotoSpec(QStringLiteral("Three.jpg"), QStringLiteral("blue"))}));
  }
};

TEST_F(BrowseInfoFollows, AFolderHandedOverWithNothingSelectedLeavesTheInfoEmpty) {
  // This body runs in two processes. The one started as phase 2 only hands the folder over and
  // returns here, before it would make the folders or launch a window of its own.
  if (phase() == 2) {
    // Starts at -1 so that an exit code never filled in does not pass for success.
    int exitCode = -1;
    EXPECT_TRUE(wintest::secondStart({folderOf("Second")}, exitCode));
    EXPECT_EQ(0, exitCode);
    return;
  }
  makeFolders();
  // A failed ASSERT inside makeFolders() leaves only that helper, so the test has to stop itself.
  if (HasFatalFailure()) return;
  wintest::answerFirstBrowseQuestion(folderOf("First"));
  ASSERT_TRUE(launch({folderOf("First")}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folderOf("First"), 2); }));
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("One.jpg")}));
  ASSERT_TRUE(wintest::waitUntil([] { return infoName() == QStringLiteral("One.jpg"); })) << infoName().toStdString();
  shot(QStringLiteral("one-selected"));
  std::unique_ptr<QProcess> second = wintest::startPhase(2);
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(0, wintest::finished(*second));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folderOf("Second"), 1); }))
      << wintest::gridNames().join(' ').toStdString();
  // Leaves time for a selection that arrives after the grid has filled; checked at once, an empty
  // selection would prove little.
  wintest::settle(1500);
  // The premise of the next check: with a photo selected, a name in the tab would be right.
  ASSERT_TRUE(wintest::browse()->gridController()->selectionKeys().isEmpty()) << "the handed folder came with a selection";
  EXPECT_TRUE(wintest::waitUntil([] { return infoName().isEmpty(); }, 5000)) << "the Info tab names " << infoName().toStdString();
  shot(QStringLiteral("second-handed-over"));
  EXPECT_TRUE(quit());
}

TEST_F(BrowseInfoFollows, DeletingTheAlbumShownLeavesNoPhotoOfItInTheInfo) {
  makeFolders();
  if (HasFatalFailure()) return;
  const QString folder = folderOf("First");
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 2); }));
  ASSERT_TRUE(wintest::catalogueWithAddButton(folder));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridNames().size() == 2; }));
  // An album "Best" holding One.jpg, shown with One.jpg selected.
  bool answered = false;
  // Set up before the menu command that opens the dialog, so that it is ready when the modal
  // appears. It returns false for another modal, or when the fields are not found, and then
  // answered stays false.
  wintest::whenModal([&](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("BRAlbumNameDialog")) return false;
    auto* title = modal->findChild<QLineEdit*>(QStringLiteral("albumName"));
    auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (title == nullptr || buttons == nullptr) return false;
    // Clicked only when visible and ticked, since a click on an unticked box would turn it on.
    // One.jpg is to enter the album by the menu command further down.
    if (auto* addSelected = modal->findChild<QAbstractButton*>(QStringLiteral("cbAddSelected")))
      if (addSelected->isVisible() && addSelected->isChecked()) wintest::click(addSelected);
    wintest::typeInto(title, QStringLiteral("Best"), false);
    wintest::click(buttons->button(QDialogButtonBox::Ok));
    answered = true;
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Album"), QStringLiteral("Create Album")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return answered; }, 10000));
  const QString albums = QStringLiteral("mBrowseAlbumsListWidget");
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::listRows(albums).contains(QStringLiteral("Best")); }));
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("One.jpg")}));
  ASSERT_TRUE(wintest::submenuEntry(QStringLiteral("Album"), QStringLiteral("Add to Album"), QStringLiteral("Best")));
  ASSERT_TRUE(wintest::clickListRow(albums, QStringLiteral("Best")));
  // The kind of view and the exact list are both required: the folder's grid lists One.jpg and
  // Two.jpg, the album's One.jpg alone.
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->currentViewStrategyType() == kBRViewStrategyAlbum &&
                                             wintest::gridNames() == QStringList{QStringLiteral("One.jpg")}; }, 10000))
      << wintest::gridNames().join(' ').toStdString();
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("One.jpg")}));
  ASSERT_TRUE(wintest::waitUntil([] { return infoName() == QStringLiteral("One.jpg"); })) << infoName().toStdString();
  shot(QStringLiteral("album-shown"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Album"), QStringLiteral("Delete Album")}));
  // The row leaving the list shows that the album is gone, not that the grid and the tab have
  // caught up, hence the pause after it.
  ASSERT_TRUE(wintest::waitUntil([&] { return !wintest::listRows(albums).contains(QStringLiteral("Best")); }))
      << wintest::listRows(albums).join(',').toStdString();
  wintest::settle(1500);
  shot(QStringLiteral("album-deleted"));
  // The test does not fix what is selected once the album is gone; either outcome is accepted as
  // long as the tab agrees with it.
  const QList<ZRExploreKey> selected = wintest::browse()->gridController()->selectionKeys();
  if (selected.isEmpty()) {
    EXPECT_TRUE(wintest::waitUntil([] { return infoName().isEmpty(); }, 5000)) << "the Info tab names " << infoName().toStdString();
  } else {
    // What the view selected after the album went is what the tab names.
    EXPECT_TRUE(wintest::waitUntil([&] {
      // Read anew at each poll, so a most selected key that still changes is followed. The path is
      // cut to its last part: Pictures/First/One.jpg gives One.jpg.
      return infoName() == QFileInfo(wintest::browse()->modelAdaptor()->getObjectPathByID(
                                         wintest::browse()->gridController()->mostSelectedKey()).text()).fileName();
    }, 5000)) << "the Info tab names " << infoName().toStdString();
  }
  EXPECT_TRUE(quit());
}

TEST_F(BrowseInfoFollows, LeavingDevelopTheInfoNamesThePhotoBrowseShows) {
  ASSERT_TRUE(devtest::prepareTrip());
  ASSERT_TRUE(launch(devtest::tripArguments()));
  ASSERT_TRUE(devtest::waitForCell(QStringLiteral("IMG_2.jpg")));
  devtest::closeWelcome();
  // IMG_10.jpg seen first; IMG_2.jpg taken into Develop and back.
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("IMG_10.jpg")}));
  // With IMG_10.jpg named first, a tab left as it was can be told from one that moved on to
  // IMG_2.jpg.
  ASSERT_TRUE(wintest::waitUntil([] { return infoName() == QStringLiteral("IMG_10.jpg"); })) << infoName().toStdString();
  ASSERT_TRUE(devtest::openIn(QStringLiteral("Develop"), QStringLiteral("IMG_2.jpg")));
  devtest::waitForPicture();
  wintest::click(devtest::moduleButton(QStringLiteral("Browse")));
  ASSERT_TRUE(wintest::waitUntil([] { return devtest::moduleButton(QStringLiteral("Browse"))->isChecked(); }));
  wintest::settle(1500);
  shot(QStringLiteral("back-in-browse"));
  const QList<ZRExploreKey> selected = wintest::browse()->gridController()->selectionKeys();
  // Taken once, after the pause. An empty selection expects an empty name, so both cases go
  // through the same comparison.
  const QString expected =
      selected.isEmpty() ? QString()
                         : QFileInfo(wintest::browse()->modelAdaptor()->getObjectPathByID(
                                         wintest::browse()->gridController()->mostSelectedKey()).text()).fileName();
  EXPECT_TRUE(wintest::waitUntil([&] { return infoName() == expected; }, 5000))
      << "the grid points at \"" << expected.toStdString() << "\", the Info tab names " << infoName().toStdString();
  // Nothing selected: nothing named.
  BRGridView* grid = wintest::browseGrid();
  ASSERT_NE(nullptr, grid);
  // A point 20 pixels in from the bottom right corner, for example (780, 580) in a viewport of 800
  // x 600. It must lie clear of the cells, which the wait below confirms by the empty selection.
  wintest::click(grid->viewport(), QPoint(grid->viewport()->width() - 20, grid->viewport()->height() - 20));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->gridController()->selectionKeys().isEmpty(); }, 5000));
  EXPECT_TRUE(wintest::waitUntil([] { return infoName().isEmpty(); }, 5000)) << "the Info tab names " << infoName().toStdString();
  shot(QStringLiteral("nothing-selected"));
  EXPECT_TRUE(quit());
}

TEST_F(BrowseInfoFollows, DevelopAskedFromThePhotoViewNamesThePhotoShownInItsRefusal) {
  ASSERT_TRUE(devtest::prepareTrip());
  ASSERT_TRUE(launch(devtest::tripArguments()));
  ASSERT_TRUE(devtest::waitForCell(QStringLiteral("Broken.jpg")));
  devtest::closeWelcome();
  // The Photo view opened on another photo, then stepped to the broken one.
  ASSERT_TRUE(wintest::showInPhotoView(QStringLiteral("CMYK.jpg")));
  // The arrow key steps the photo only if the picture view has the keyboard focus.
  ASSERT_TRUE(wintest::focusPictureView());
  wintest::key(Qt::Key_Left);  // Broken.jpg comes before CMYK.jpg by name
  ASSERT_TRUE(wintest::waitUntil([] { return infoName() == QStringLiteral("Broken.jpg"); }, 10000)) << infoName().toStdString();
  shot(QStringLiteral("broken-shown"));
  // Counted before the click, so that a message shown earlier is not taken for the refusal; the
  // growth also ensures that last() has an entry to return.
  const int before = wintest::messagesShown().size();
  // Arranged before the click that brings the message up, so the answer is ready for it.
  wintest::answerMessage(QStringLiteral("OK"));
  wintest::click(devtest::moduleButton(QStringLiteral("Develop")));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::messagesShown().size() > before; }, 20000)) << "nothing was said";
  const QString said = wintest::messagesShown().last();
  EXPECT_TRUE(said.contains(QStringLiteral("Broken.jpg"))) << said.toStdString();
  // A text naming both photos would pass the check above; this one rules out the photo the view
  // was opened on.
  EXPECT_FALSE(said.contains(QStringLiteral("CMYK.jpg"))) << said.toStdString();
  shot(QStringLiteral("refused"));
  EXPECT_TRUE(quit());
}

}  // namespace
