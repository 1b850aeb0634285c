// The browse views follow the catalogue while they are shown: a smart album lets go of a
// photo that no longer meets its rule, the albums overview takes in an album made while it
// is open, and the albums pane keeps every row in sight when a smart album is picked.
#include "BrowseWindowSupport.h"
#include "ContextMenuSupport.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QScrollBar>
#include <QSet>

namespace {

using wintest::WindowTest;

// Shared steps for the tests below. The helpers report failure through their return value or as
// recorded expectations, so a test that depends on a step wraps it in ASSERT_TRUE to stop there.
class BrowseCatalogueFollow : public WindowTest {
 protected:
  // Three photos in a catalogued folder, shown in the grid.
  QString startCatalogued() {
    // EXPECT is used from here on because gtest's ASSERT macros return without a value, which a
    // function returning QString does not allow. After a failed step the remaining ones therefore
    // still run, and the caller gets the folder path either way.
    const QString folder = wintest::homePath(QStringLiteral("Pictures/Trip"));
    EXPECT_TRUE(wintest::makePhotos(folder, {wintest::PhotoSpec(QStringLiteral("A.jpg"), QStringLiteral("red")),
                                             wintest::PhotoSpec(QStringLiteral("B.jpg"), QStringLiteral("green")),
                                             wintest::PhotoSpec(QStringLiteral("C.jpg"), QStringLiteral("blue"))}));
    wintest::answerFirstBrowseQuestion(folder);
    EXPECT_TRUE(launch({folder}));
    wintest::closeWelcome();
    EXPECT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 3); }));
    EXPECT_TRUE(wintest::catalogueWithAddButton(folder));
    // Cataloguing comes after the grid was first seen, so the folder and its three photos are
    // waited for once more: callers select by file name as soon as this returns.
    EXPECT_TRUE(wintest::waitUntil([&] { return wintest::browse()->currentFolder().text() == folder && wintest::gridNames().size() == 3; }))
        << wintest::gridNames().join(' ').toStdString();
    return folder;
  }
  // Rates the photo by its key, as a user does with the photo selected.
  static bool rate(const QString& folder, const QString& name, int stars) {
    // The rating key acts on the selection, so the photo has to be selected first; without a
    // selection there is nothing to check and the helper gives up.
    if (!wintest::selectInGrid({name})) return false;
    // Qt's digit keys have consecutive codes, so 4 stars gives Qt::Key_4. This holds for 0 to 9
    // only.
    wintest::key(Qt::Key_0 + stars);
    // Success means the catalogue itself holds the new rating, not just that the key was sent.
    // Tests can then expect a smart album to judge the photo by that value.
    return wintest::waitUntil([&] { return wintest::catalogueRating(folder + QLatin1Char('/') + name) == stars; }, 10000);
  }
  // Album > Create Album (or Rename Album...): the name dialog answered with `name`, its
  // "add selected" box left unchecked.
  static bool nameAlbumThroughMenu(const QString& entry, const QString& name) {
    bool answered = false;
    // The handler has to be in place before the menu entry opens the dialog. It returns false for
    // any other modal window, or while the name field or the buttons are not found, and sets
    // `answered` only once OK has been clicked.
    wintest::whenModal([&](QWidget* modal) {
      if (modal->objectName() != QStringLiteral("BRAlbumNameDialog")) return false;
      auto* title = modal->findChild<QLineEdit*>(QStringLiteral("albumName"));
      auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
      if (title == nullptr || buttons == nullptr) return false;
      // A click toggles the box, so it is clicked only when visible and checked; clicking an
      // unchecked box would add the selected photos to the new album.
      if (auto* addSelected = modal->findChild<QAbstractButton*>(QStringLiteral("cbAddSelected")))
        if (addSelected->isVisible() && addSelected->isChecked()) wintest::click(addSelected);
      wintest::typeInto(title, name, false);
      wintest::click(buttons->button(QDialogButtonBox::Ok));
      answered = true;
      return true;
    });
    // If the menu entry cannot be chosen, the result is false at once, without ten seconds of
    // waiting for a dialog.
    return wintest::menu({QStringLiteral("Album"), entry}) && wintest::waitUntil([&] { return answered; }, 10000);
  }
};

// The ratings are 4 for A, 5 for B and 2 for C, so the rule of four and more takes in A and B.
// Rating B down to 2 must then leave A alone in the view, with the album neither reopened nor
// clicked again.
TEST_F(BrowseCatalogueFollow, ASmartAlbumLetsGoOfAPhotoRatedBelowItsRuleWhileItIsShown) {
  const QString folder = startCatalogued();
  ASSERT_TRUE(rate(folder, QStringLiteral("A.jpg"), 4));
  ASSERT_TRUE(rate(folder, QStringLiteral("B.jpg"), 5));
  ASSERT_TRUE(rate(folder, QStringLiteral("C.jpg"), 2));

  // Album > Create Smart Album: four stars and more.
  const QString name = QStringLiteral("Rating \u2265 4");
  bool answered = false;
  // Same pattern as in nameAlbumThroughMenu: the handler is set before the menu is used, and all
  // three controls must be found before any of them is touched, so the dialog is never half filled
  // in.
  wintest::whenModal([&](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("BRSmartAlbumDialog")) return false;
    auto* title = modal->findChild<QLineEdit*>(QStringLiteral("mPresetName"));
    auto* four = modal->findChild<QAbstractButton*>(QStringLiteral("star4Button"));
    auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("mButtonBox"));
    if (title == nullptr || four == nullptr || buttons == nullptr) return false;
    wintest::pasteInto(title, name);
    if (!four->isChecked()) wintest::click(four);
    wintest::click(buttons->button(QDialogButtonBox::Ok));
    answered = true;
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Album"), QStringLiteral("Create Smart Album")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return answered; }, 10000));
  const QString albums = QStringLiteral("mBrowseAlbumsListWidget");
  // The row is waited for before it is clicked, as the dialog being answered does not yet mean
  // that the pane lists the new album.
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::listRows(albums).contains(name); }))
      << wintest::listRows(albums).join(',').toStdString();
  ASSERT_TRUE(wintest::clickListRow(albums, name));
  // The whole list is compared, so C with its two stars must be absent and A must come before B.
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridNames() == QStringList({"A.jpg", "B.jpg"}); }))
      << wintest::gridNames().join(' ').toStdString();
  shot(QStringLiteral("smart-album"));

  // B rated down while the smart album shows it: it leaves the view.
  ASSERT_TRUE(rate(folder, QStringLiteral("B.jpg"), 2));
  // rate() has already seen the 2 in the catalogue, so this wait covers only the view catching up.
  // A must remain: a grid that was merely emptied would not pass.
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::gridNames() == QStringList({"A.jpg"}); }, 10000))
      << wintest::gridNames().join(' ').toStdString();
  shot(QStringLiteral("after-rating-down"));
}

// Nothing catalogued (a fresh start on a folder): the album row's Delete takes the album
// away without asking for a folder to browse; the albums left are shown.
TEST_F(BrowseCatalogueFollow, AnAlbumRowsDeleteAsksForNoFolderToBrowse) {
  // startCatalogued() is not used here because it adds the folder to the catalogue, and this case
  // needs a folder that is only browsed.
  const QString folder = wintest::homePath(QStringLiteral("Pictures/Loose"));
  ASSERT_TRUE(wintest::makePhotos(folder, {wintest::PhotoSpec(QStringLiteral("A.jpg"), QStringLiteral("yellow"), {}, 80, 60)}));
  wintest::answerFirstBrowseQuestion(folder);
  ASSERT_TRUE(launch({folder}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 1); }));
  const QString albums = QStringLiteral("mBrowseAlbumsListWidget");
  ASSERT_TRUE(nameAlbumThroughMenu(QStringLiteral("Create Album"), QStringLiteral("Best")));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::listRows(albums).contains(QStringLiteral("Best")); }));
  ASSERT_TRUE(wintest::clickListRow(albums, QStringLiteral("Best")));
  // The list widget itself is needed, not just its row texts, to work out where on screen the row
  // lies.
  auto* list = qobject_cast<QListWidget*>(wintest::named(albums));
  ASSERT_NE(nullptr, list);
  const QList<QListWidgetItem*> rows = list->findItems(QStringLiteral("Best"), Qt::MatchExactly);
  // Exactly one match makes rows.first() valid and leaves no doubt about which album the Delete
  // applies to.
  ASSERT_EQ(1, rows.size());
  // Messages shown during the start may already be counted, so the number is taken just before the
  // deletion and compared with the one after it.
  const int questionsBefore = wintest::messagesShown().size();
  bool asked = false;
  // This handler waits for a dialog that must not come. If it does come, it is noted and closed
  // with Escape, so the test goes on to report the failure instead of being stuck behind a modal
  // window.
  wintest::whenModal([&asked](QWidget* modal) {
    if (modal->windowTitle() != QStringLiteral("Choose a Folder to Browse")) return false;
    asked = true;
    QTest::keyClick(modal, Qt::Key_Escape);
    return true;
  });
  // visualItemRect() gives viewport coordinates, so the context menu is asked for on the viewport
  // and not on the list, whose frame would shift the point.
  ASSERT_TRUE(wintest::chooseFromContextMenu(list->viewport(), list->visualItemRect(rows.first()).center(),
                                             QStringLiteral("Delete")));
  EXPECT_TRUE(wintest::waitUntil([&] { return !wintest::listRows(albums).contains(QStringLiteral("Best")); }))
      << wintest::listRows(albums).join(',').toStdString();
  // The absence of a dialog cannot be waited for, so a late one gets a second to appear before
  // `asked` and the message count are read.
  wintest::settle(1000);
  shot(QStringLiteral("deleted"));
  EXPECT_FALSE(asked) << "a folder to browse was asked for";
  EXPECT_EQ(questionsBefore, wintest::messagesShown().size()) << wintest::messagesShown().join(" | ").toStdString();
}

TEST_F(BrowseCatalogueFollow, TheAlbumsOverviewTakesInAnAlbumMadeWhileItIsOpen) {
  startCatalogued();
  // A photo is selected before the overview opens. The handler below, unlike nameAlbumThroughMenu,
  // leaves the "add selected" box as the dialog shows it.
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("A.jpg")}));
  QAbstractButton* overview = wintest::button(QStringLiteral("See your albums"));
  ASSERT_NE(nullptr, overview);
  wintest::click(overview);
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->currentViewStrategyType() == kBRViewStrategyAlbumsOverview; }));
  // No album exists yet, so the overview starts empty; the "Best" found at the end can only come
  // from the album made while it was open.
  EXPECT_TRUE(wintest::gridNames().isEmpty()) << wintest::gridNames().join(' ').toStdString();

  bool answered = false;
  wintest::whenModal([&](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("BRAlbumNameDialog")) return false;
    auto* title = modal->findChild<QLineEdit*>(QStringLiteral("albumName"));
    auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"));
    if (title == nullptr || buttons == nullptr) return false;
    wintest::typeInto(title, QStringLiteral("Best"), false);
    wintest::click(buttons->button(QDialogButtonBox::Ok));
    answered = true;
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Album"), QStringLiteral("Create Album")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return answered; }, 10000));
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::gridNames().contains(QStringLiteral("Best")); }, 10000))
      << wintest::gridNames().join(' ').toStdString();
  shot(QStringLiteral("overview"));
}

// The steps build on one undo history: create, add, rename, delete. Each Undo is expected to take
// back the step just before it, so an extra undoable action in between would shift what the later
// ones revert.
TEST_F(BrowseCatalogueFollow, AnAlbumFilledRenamedAndDeletedThroughTheMenusFollowsUndoAndRedo) {
  startCatalogued();
  const QString albums = QStringLiteral("mBrowseAlbumsListWidget");
  const QStringList all{QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg")};
  const auto undo = [] { return wintest::menu({QStringLiteral("Edit"), QStringLiteral("Undo")}); };
  const auto redo = [] { return wintest::menu({QStringLiteral("Edit"), QStringLiteral("Redo")}); };
  // The view type is checked along with the names because the folder's grid holds the same three
  // photos; by names alone, a view that never left the folder would pass.
  const auto albumShows = [](const QStringList& names) {
    return wintest::waitUntil([&] {
      return wintest::browse()->currentViewStrategyType() == kBRViewStrategyAlbum && wintest::gridNames() == names;
    }, 10000);
  };

  ASSERT_TRUE(nameAlbumThroughMenu(QStringLiteral("Create Album"), QStringLiteral("Best")));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::listRows(albums).contains(QStringLiteral("Best")); }))
      << wintest::listRows(albums).join(',').toStdString();

  // The three photos go in through Album > Add to Album > Best, back in the folder's grid.
  ASSERT_EQ(kBRViewStrategyFolder, wintest::browse()->currentViewStrategyType());
  ASSERT_TRUE(wintest::selectInGrid(all));
  ASSERT_TRUE(wintest::submenuEntry(QStringLiteral("Album"), QStringLiteral("Add to Album"), QStringLiteral("Best")));
  ASSERT_TRUE(wintest::clickListRow(albums, QStringLiteral("Best")));
  EXPECT_TRUE(albumShows(all)) << wintest::gridNames().join(' ').toStdString();
  shot(QStringLiteral("best-with-three"));

  // Undo takes the three out again, Redo puts them back, while the album is shown.
  ASSERT_TRUE(undo());
  // An empty list with the album view type means that the album is still open and has only lost
  // its photos.
  EXPECT_TRUE(albumShows({})) << wintest::gridNames().join(' ').toStdString();
  shot(QStringLiteral("best-after-undo"));
  ASSERT_TRUE(redo());
  EXPECT_TRUE(albumShows(all)) << wintest::gridNames().join(' ').toStdString();

  // Renamed while shown: the pane's row follows, and Undo gives the old name back.
  ASSERT_TRUE(nameAlbumThroughMenu(QStringLiteral("Rename Album"), QStringLiteral("Keepers")));
  // Both halves are needed: the new name must be there and the old one gone, so a second row added
  // beside the old one does not count as a rename.
  EXPECT_TRUE(wintest::waitUntil([&] {
    const QStringList rows = wintest::listRows(albums);
    return rows.contains(QStringLiteral("Keepers")) && !rows.contains(QStringLiteral("Best"));
  })) << wintest::listRows(albums).join(',').toStdString();
  shot(QStringLiteral("renamed"));
  ASSERT_TRUE(undo());
  EXPECT_TRUE(wintest::waitUntil([&] {
    const QStringList rows = wintest::listRows(albums);
    return rows.contains(QStringLiteral("Best")) && !rows.contains(QStringLiteral("Keepers"));
  })) << wintest::listRows(albums).join(',').toStdString();
  ASSERT_TRUE(redo());
  // Redo leaves the album called Keepers, the name that the deletion and its Undo look for below.
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::listRows(albums).contains(QStringLiteral("Keepers")); }))
      << wintest::listRows(albums).join(',').toStdString();

  // Deleted, then restored by Undo with its three photos.
  ASSERT_TRUE(wintest::clickListRow(albums, QStringLiteral("Keepers")));
  // Delete Album is chosen from the menu and names no album, so the test first makes sure that
  // Keepers is the one shown.
  ASSERT_TRUE(albumShows(all)) << wintest::gridNames().join(' ').toStdString();
  ASSERT_TRUE(wintest::menu({QStringLiteral("Album"), QStringLiteral("Delete Album")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return !wintest::listRows(albums).contains(QStringLiteral("Keepers")); }))
      << wintest::listRows(albums).join(',').toStdString();
  shot(QStringLiteral("deleted"));
  ASSERT_TRUE(undo());
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::listRows(albums).contains(QStringLiteral("Keepers")); }))
      << wintest::listRows(albums).join(',').toStdString();
  // The restored album is opened by a click, so the check does not depend on which view Undo
  // leaves behind.
  ASSERT_TRUE(wintest::clickListRow(albums, QStringLiteral("Keepers")));
  EXPECT_TRUE(albumShows(all)) << wintest::gridNames().join(' ').toStdString();
  shot(QStringLiteral("restored"));
}

// Row texts alone do not prove that a row can be read on screen, so this test checks the list's
// contents first and then the pixels drawn for the regular album's row.
TEST_F(BrowseCatalogueFollow, ARegularAlbumsRowKeepsItsNameAfterASmartAlbumIsClicked) {
  startCatalogued();
  const QString albums = QStringLiteral("mBrowseAlbumsListWidget");
  ASSERT_TRUE(nameAlbumThroughMenu(QStringLiteral("Create Album"), QStringLiteral("Best")));
  bool answered = false;
  wintest::whenModal([&](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("BRSmartAlbumDialog")) return false;
    auto* title = modal->findChild<QLineEdit*>(QStringLiteral("mPresetName"));
    auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("mButtonBox"));
    if (title == nullptr || buttons == nullptr) return false;
    auto* one = modal->findChild<QAbstractButton*>(QStringLiteral("star1Button"));
    if (one == nullptr) return false;
    wintest::pasteInto(title, QStringLiteral("Rated"));
    if (!one->isChecked()) wintest::click(one);
    wintest::click(buttons->button(QDialogButtonBox::Ok));
    answered = true;
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Album"), QStringLiteral("Create Smart Album")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return answered; }, 10000));
  ASSERT_TRUE(wintest::waitUntil([&] {
    const QStringList rows = wintest::listRows(albums);
    return rows.contains(QStringLiteral("Best")) && rows.contains(QStringLiteral("Rated"));
  })) << wintest::listRows(albums).join(',').toStdString();
  shot(QStringLiteral("both-albums"));
  ASSERT_TRUE(wintest::clickListRow(albums, QStringLiteral("Rated")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->currentViewStrategyType() == kBRViewStrategySmartAlbum; }));
  // What follows is read once, without waiting, so the pane gets a second to finish any change
  // that the click sets off.
  wintest::settle(1000);
  shot(QStringLiteral("smart-album-clicked"));
  // Comparing the complete list also catches a missing, doubled or reordered row: the regular
  // album comes first, then the smart one.
  EXPECT_EQ(QStringList({QStringLiteral("Best"), QStringLiteral("Rated")}), wintest::listRows(albums))
      << wintest::listRows(albums).join(',').toStdString();
  // The row is drawn with its name: its left part differs from the list's empty background.
  auto* list = qobject_cast<QListWidget*>(wintest::named(albums));
  ASSERT_NE(nullptr, list);
  // value(0) gives a null pointer when nothing matches, so a missing row ends in the assertion
  // below and not in an out-of-range access.
  QListWidgetItem* best = list->findItems(QStringLiteral("Best"), Qt::MatchExactly).value(0);
  ASSERT_NE(nullptr, best);
  const QImage screen = wintest::screenOf(list->viewport());
  // The picture is of the viewport, so the row's rectangle applies to it directly. Clipping it to
  // the picture keeps the pixel reads within bounds and leaves it empty when the row is scrolled
  // out of sight.
  const QRect row = list->visualItemRect(best) & screen.rect();
  ASSERT_FALSE(row.isEmpty()) << "the row of Best is out of sight";
  EXPECT_EQ(0, list->verticalScrollBar()->value()) << "the list scrolled away from its first row";
  // Distinct colours are counted over the row: one filled with a single colour gives 1, while
  // drawn text adds the shades of its letters, so at least 9 are asked for.
  QSet<QRgb> colours;
  for (int y = row.top(); y <= row.bottom(); ++y)
    for (int x = row.left(); x <= row.right(); ++x) colours.insert(screen.pixel(x, y));
  EXPECT_GT(colours.size(), 8) << "the row of Best is blank";
}

// A regular album opened right after a smart album shows its own photos, as it does after a
// folder: the smart album's search does not follow it there.
TEST_F(BrowseCatalogueFollow, ARegularAlbumOpenedAfterASmartAlbumShowsItsPhotos) {
  const QString folder = startCatalogued();
  // B and C get 4 and 5 stars and A stays unrated, so the smart album's {B, C} and the regular
  // album's {A} share no photo. If the smart album's search carried over, it would filter A out
  // and the album would come up empty.
  ASSERT_TRUE(rate(folder, QStringLiteral("B.jpg"), 4));
  ASSERT_TRUE(rate(folder, QStringLiteral("C.jpg"), 5));
  const QString albums = QStringLiteral("mBrowseAlbumsListWidget");
  ASSERT_TRUE(nameAlbumThroughMenu(QStringLiteral("Create Album"), QStringLiteral("Best")));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::listRows(albums).contains(QStringLiteral("Best")); }));
  // Back to the folder's grid, where A can be selected to be put into the album.
  ASSERT_TRUE(wintest::clickFoldersRow(QStringLiteral("Trip")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridNames().size() == 3; }));
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("A.jpg")}));
  ASSERT_TRUE(wintest::submenuEntry(QStringLiteral("Album"), QStringLiteral("Add to Album"), QStringLiteral("Best")));
  bool answered = false;
  wintest::whenModal([&](QWidget* modal) {
    if (modal->objectName() != QStringLiteral("BRSmartAlbumDialog")) return false;
    auto* title = modal->findChild<QLineEdit*>(QStringLiteral("mPresetName"));
    auto* four = modal->findChild<QAbstractButton*>(QStringLiteral("star4Button"));
    auto* buttons = modal->findChild<QDialogButtonBox*>(QStringLiteral("mButtonBox"));
    if (title == nullptr || four == nullptr || buttons == nullptr) return false;
    wintest::pasteInto(title, QStringLiteral("Four and more"));
    if (!four->isChecked()) wintest::click(four);
    wintest::click(buttons->button(QDialogButtonBox::Ok));
    answered = true;
    return true;
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("Album"), QStringLiteral("Create Smart Album")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return answered; }, 10000));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::listRows(albums).contains(QStringLiteral("Four and more")); }));
  // Without a visible options bar the text is empty, which matches no count, so the wait below
  // simply goes on until the bar is there.
  const auto countText = [] {
    auto* bar = wintest::find<MavrelBrowseOptionsBar>([](MavrelBrowseOptionsBar* b) { return b->isVisible(); });
    return bar != nullptr ? bar->numberOfItemsText() : QString();
  };
  // Twice round, so the album also follows a smart album it was opened before.
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(wintest::clickListRow(albums, QStringLiteral("Four and more")));
    ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridNames() == QStringList({"B.jpg", "C.jpg"}); }))
        << wintest::gridNames().join(' ').toStdString();
    // Pictures are taken in the first round only, since the second would use the same names again.
    if (round == 0) shot(QStringLiteral("smart-album"));
    ASSERT_TRUE(wintest::clickListRow(albums, QStringLiteral("Best")));
    EXPECT_TRUE(wintest::waitUntil([] {
      return wintest::browse()->currentViewStrategyType() == kBRViewStrategyAlbum &&
             wintest::gridNames() == QStringList({"A.jpg"});
    }, 10000)) << wintest::gridNames().join(' ').toStdString();
    // The item count is checked apart from the grid, as the bar must also follow the switch from
    // the smart album's two photos to the album's one.
    EXPECT_TRUE(wintest::waitUntil([&] { return countText().contains(QStringLiteral("1 Item")); }, 10000))
        << countText().toStdString();
    if (round == 0) shot(QStringLiteral("album-after-smart-album"));
  }
}

}  // namespace
