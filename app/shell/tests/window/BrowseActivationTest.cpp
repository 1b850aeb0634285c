// The browse panes' header buttons and what reaches the panes while Browse is the module
// shown: the folders pane's "+" catalogues the folder the user chooses; a folder a host
// application hands over joins the Recent list, whose clear button empties it.
#include "BrowseWindowSupport.h"
#include "ConduitClientSupport.h"

#include "BRFoldersPane.h"
#include "BRFoldersPaneModel.h"
#include "KLMainWindow.h"

#include <ZRQtCore/ZRExploreService.h>

#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QTreeView>

namespace {

using wintest::WindowTest;

// Fixture for tests that launch the whole program on a made folder and drive it through its
// widgets. What they check is read back from three places: the Recent list's rows, the folders
// pane's model and the catalogue service.
class BrowseActivation : public WindowTest {
 protected:
  // Makes P1.jpg up to P<photos>.jpg, launches on their folder and returns its path once the grid
  // lists them. Failures are recorded with EXPECT because ASSERT needs a void function, so a test
  // goes on with the returned path even when the launch failed.
  QString startIn(const QString& name, int photos) {
    const QString folder = wintest::homePath(QStringLiteral("Pictures/") + name);
    QList<wintest::PhotoSpec> specs;
    for (int i = 1; i <= photos; ++i) specs.append(wintest::PhotoSpec(QStringLiteral("P%1.jpg").arg(i)));
    EXPECT_TRUE(wintest::makePhotos(folder, specs));
    // Set up before launch, since the question may come up while the program starts.
    wintest::answerFirstBrowseQuestion(folder);
    EXPECT_TRUE(launch({folder}));
    wintest::closeWelcome();
    // gridShows compares the item count exactly, so the folder must hold nothing but the photos
    // made here.
    EXPECT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, photos); }));
    return folder;
  }

  // Asks the catalogue service itself, not the pane, which shows its own model. Without a service,
  // or when the call returns anything but 0, the list is empty, so a wait for a root keeps
  // waiting.
  static QStringList cataloguedRoots() {
    QStringList roots;
    QList<ZRExploreKey> keys;
    if (ZRExploreService* catalogue = ZRExploreService::sharedInstance(); catalogue != nullptr && catalogue->getRootFavorites(keys) == 0)
      for (const ZRExploreKey& key : keys) roots.append(key.show());
    return roots;
  }
};

TEST_F(BrowseActivation, ThePlusButtonOfTheFoldersPaneCataloguesTheChosenFolder) {
  startIn(QStringLiteral("Shown"), 1);
  const QString trip = wintest::homePath(QStringLiteral("Trip"));
  ASSERT_TRUE(wintest::makePhotos(trip, {wintest::PhotoSpec(QStringLiteral("Sea.jpg")), wintest::PhotoSpec(QStringLiteral("Sand.jpg"))}));
  QAbstractButton* add = wintest::button(QStringLiteral("Add new Cataloged Folder"));
  ASSERT_NE(nullptr, add) << "the folders pane shows no add button";
  QString asked;
  // Both answers are set up before the click that brings the dialogs. The title is noted before
  // the path is typed, because the Return that ends the typing closes the chooser. Any other
  // dialog gets false and is left alone.
  wintest::whenModal([&](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    if (chooser == nullptr) return false;
    asked = chooser->windowTitle();
    return wintest::typeFolderIntoChooser(chooser, trip);
  });
  // Cataloguing asks first when it takes long; the answer is to add.
  wintest::answerMessage(QStringLiteral("Add"));
  wintest::click(add);
  // A title noted by the handler is the sign that a chooser opened at all; the wording is compared
  // only after that.
  EXPECT_TRUE(wintest::waitUntil([&] { return !asked.isEmpty(); }, 10000)) << "no folder chooser opened";
  EXPECT_EQ(QStringLiteral("Select Folder to Catalog"), asked);
  EXPECT_TRUE(wintest::waitUntil([&] { return cataloguedRoots().contains(trip); }))
      << cataloguedRoots().join(' ').toStdString();
  BRFoldersPane* pane = wintest::browse()->foldersPane();
  ASSERT_NE(nullptr, pane);
  // The service holding the root does not yet mean the pane's model has it, so the model gets a
  // wait of its own.
  EXPECT_TRUE(wintest::waitUntil([&] { return pane->model()->doesFavoriteExist(ZRQtPath(trip, true)); }));
  shot(QStringLiteral("catalogued"));
}

TEST_F(BrowseActivation, AFolderAHostHandsOverJoinsRecentAndTheClearButtonEmptiesTheList) {
  startIn(QStringLiteral("Shown"), 1);
  const QString handed = wintest::homePath(QStringLiteral("Handed"));
  ASSERT_TRUE(wintest::makePhotos(handed, {wintest::PhotoSpec(QStringLiteral("One.jpg"))}));
  const QString recentList = QStringLiteral("mBrowseRecentFilesListWidget");
  // An empty Recent list still has one row, this placeholder, so emptiness is tested by comparing
  // the rows and not by counting them.
  EXPECT_EQ(QStringList{QStringLiteral("No Recent Files or Folders")}, wintest::listRows(recentList));
  QAbstractButton* clear = wintest::button(QStringLiteral("Clear Recent List"));
  ASSERT_NE(nullptr, clear);
  EXPECT_FALSE(clear->isEnabled());

  // The host application (over the local server) asks Browse to catalogue its folder; the
  // user agrees.
  wintest::answerMessage(QStringLiteral("Add"));
  const conduittest::Reply reply = conduittest::ask(window()->serverPort(), "open_browse", {{"folder", handed}});
  // This shows only that a reply came; the wait below checks that the folder reached the list,
  // where it appears as its last path part, "Handed".
  EXPECT_TRUE(reply.answered);
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::listRows(recentList).contains(QStringLiteral("Handed")); }))
      << wintest::listRows(recentList).join(',').toStdString();
  shot(QStringLiteral("recent"));
  EXPECT_TRUE(clear->isEnabled());

  wintest::click(clear);
  EXPECT_TRUE(wintest::waitUntil([&] {
    return wintest::listRows(recentList) == QStringList{QStringLiteral("No Recent Files or Folders")};
  })) << wintest::listRows(recentList).join(',').toStdString();
  EXPECT_FALSE(clear->isEnabled());
  shot(QStringLiteral("cleared"));
}

TEST_F(BrowseActivation, EveryFolderTheGridOpensJoinsRecentFirst) {
  const QString recentList = QStringLiteral("mBrowseRecentFilesListWidget");
  // Reads the widget anew on every call, so a wait can poll it. No rows give a null string, which
  // equals no folder name, and the wait goes on.
  const auto firstRecent = [&] {
    const QStringList rows = wintest::listRows(recentList);
    return rows.isEmpty() ? QString() : rows.first();
  };
  // The folder the program starts on.
  startIn(QStringLiteral("Shown"), 1);
  EXPECT_TRUE(wintest::waitUntil([&] { return firstRecent() == QStringLiteral("Shown"); }, 10000))
      << wintest::listRows(recentList).join(',').toStdString();

  // File > Browse Folder…, a folder chosen.
  const QString other = wintest::homePath(QStringLiteral("Other"));
  ASSERT_TRUE(wintest::makePhotos(other, {wintest::PhotoSpec(QStringLiteral("One.jpg"))}));
  // Takes the path by value, so the handler depends on no local of the test when the dialog comes
  // up.
  wintest::whenModal([other](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    return chooser != nullptr && wintest::typeFolderIntoChooser(chooser, other);
  });
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Browse Folder")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(other, 1); }));
  EXPECT_TRUE(wintest::waitUntil([&] { return firstRecent() == QStringLiteral("Other"); }, 10000))
      << wintest::listRows(recentList).join(',').toStdString();
  shot(QStringLiteral("browsed-from-the-menu"));

  // A catalogued folder opened from the folders pane.
  const QString trip = wintest::homePath(QStringLiteral("Trip"));
  ASSERT_TRUE(wintest::makePhotos(trip, {wintest::PhotoSpec(QStringLiteral("Sea.jpg"))}));
  // Returns once the cataloguing has ended, so the row to click exists and the pane is no longer
  // busy.
  ASSERT_TRUE(wintest::catalogueWithAddButton(trip));
  ASSERT_TRUE(wintest::clickFoldersRow(QStringLiteral("Trip")));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(trip, 1); }));
  EXPECT_TRUE(wintest::waitUntil([&] { return firstRecent() == QStringLiteral("Trip"); }, 10000))
      << wintest::listRows(recentList).join(',').toStdString();
  // The whole list is compared, not just its top: Trip was catalogued and then opened yet stands
  // there once, and the earlier folders keep their order below it.
  EXPECT_EQ(QStringList({QStringLiteral("Trip"), QStringLiteral("Other"), QStringLiteral("Shown")}), wintest::listRows(recentList))
      << wintest::listRows(recentList).join(',').toStdString();
  shot(QStringLiteral("opened-from-the-folders-pane"));
}

// The folders pane offers the cloud services whose folder the machine has, and only them.
TEST_F(BrowseActivation, CloudStorageListsOnlyTheServicesWhoseFolderIsHere) {
  // The labels of the pane's top-level rows only, read from the visible tree whose model is the
  // folders pane's; empty while no such tree shows.
  const auto topRows = [] {
    QStringList rows;
    auto* tree = wintest::find<QTreeView>([](QTreeView* view) {
      return view->isVisible() && dynamic_cast<BRFoldersPaneModel*>(view->model()) != nullptr;
    });
    if (tree == nullptr) return rows;
    for (int i = 0; i < tree->model()->rowCount(); ++i) rows << tree->model()->index(i, 0).data(Qt::DisplayRole).toString();
    return rows;
  };
  // Matches a whole label regardless of case, so "dropbox" counts as "Dropbox" but "Dropbox (2)"
  // does not.
  const auto lists = [&](const QString& text) {
    for (const QString& row : topRows())
      if (row.compare(text, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  // The second start, though it stands first: the steps below this block run earlier, make the
  // Dropbox folder and ask for this phase.
  if (phase() == 2) {
    ASSERT_TRUE(launch());
    wintest::closeWelcome();
    // Dropbox is awaited before the absent services are checked, as a pane not yet filled would
    // lack them too.
    EXPECT_TRUE(wintest::waitUntil([&] { return lists(QStringLiteral("Dropbox")); }, 10000)) << topRows().join(',').toStdString();
    EXPECT_TRUE(lists(QStringLiteral("Cloud Storage"))) << topRows().join(',').toStdString();
    EXPECT_FALSE(lists(QStringLiteral("Google Drive"))) << topRows().join(',').toStdString();
    EXPECT_FALSE(lists(QStringLiteral("OneDrive"))) << topRows().join(',').toStdString();
    wintest::settle(1500);  // the pane takes its rows' height a moment later
    shot(QStringLiteral("dropbox-folder"));
    EXPECT_TRUE(quit());
    return;
  }
  startIn(QStringLiteral("Shown"), 1);
  // Local Drives shows that the pane has filled its rows; before that, the checks for missing
  // services would pass on an empty list.
  ASSERT_TRUE(wintest::waitUntil([&] { return lists(QStringLiteral("Local Drives")); }, 10000)) << topRows().join(',').toStdString();
  for (const QString& service : {QStringLiteral("Dropbox"), QStringLiteral("Google Drive"), QStringLiteral("OneDrive"),
                                 QStringLiteral("Cloud Storage")})
    EXPECT_FALSE(lists(service)) << service.toStdString() << " in " << topRows().join(',').toStdString();
  wintest::settle(1500);
  shot(QStringLiteral("no-cloud-folder"));
  // The service's program makes its folder; the next start finds it.
  ASSERT_TRUE(QDir().mkpath(wintest::homePath(QStringLiteral("Dropbox"))));
  // The program must have ended before the next phase, which has to find the folder on a fresh
  // start.
  ASSERT_TRUE(quit());
  EXPECT_TRUE(runNextPhase());
}

}  // namespace

namespace {

using BrowseActivationRecent = BrowseActivation;

// The alias puts this test in a suite of its own name on the same fixture. Trip's entry is
// followed through three states: selectable, without flags after the removal, selectable again
// after Undo.
TEST_F(BrowseActivationRecent, RecentEntriesInsideACataloguedFolderAreOffWhileItIsRemovedAndBackWhenTheRemovalIsUndone) {
  startIn(QStringLiteral("Shown"), 1);
  const QString trip = wintest::homePath(QStringLiteral("Trip"));
  ASSERT_TRUE(wintest::makePhotos(trip, {wintest::PhotoSpec(QStringLiteral("Sea.jpg"))}));
  // A host hands Trip over: it is catalogued and joins Recent.
  const QString recentList = QStringLiteral("mBrowseRecentFilesListWidget");
  wintest::answerMessage(QStringLiteral("Add"));
  ASSERT_TRUE(conduittest::ask(window()->serverPort(), "open_browse", {{"folder", trip}}).answered);
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::listRows(recentList).contains(QStringLiteral("Trip")); }))
      << wintest::listRows(recentList).join(',').toStdString();
  // Joining Recent and being catalogued are awaited separately; the removal below needs Trip to be
  // a catalogued root.
  ASSERT_TRUE(wintest::waitUntil([&] { return cataloguedRoots().contains(trip); })) << cataloguedRoots().join(' ').toStdString();
  auto* list = qobject_cast<QListWidget*>(wintest::named(recentList));
  ASSERT_NE(nullptr, list);
  // Looks the row up by its text each time and keeps no item pointer, so the list may rebuild its
  // items between calls.
  const auto tripFlags = [list] {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == QStringLiteral("Trip")) return list->item(i)->flags();
    // Spelled as Qt::ItemFlags because both returns must deduce one type, and a bare
    // Qt::NoItemFlags is the enum. It is also the result when no row reads "Trip".
    return Qt::ItemFlags(Qt::NoItemFlags);
  };
  EXPECT_TRUE(tripFlags() & Qt::ItemIsSelectable);

  // File > Remove Cataloged Folder… with Trip chosen in the folders pane, and Yes.
  ASSERT_TRUE(wintest::clickFoldersRow(QStringLiteral("Trip")));
  wintest::answerMessage(QStringLiteral("Yes"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Remove Cataloged Folder")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return !cataloguedRoots().contains(trip); })) << cataloguedRoots().join(' ').toStdString();
  // The catalogue drops the root first and the list may follow later, hence the second wait. A
  // failure prints the flags as a number, where 0 means none.
  EXPECT_TRUE(wintest::waitUntil([&] { return tripFlags() == Qt::NoItemFlags; }, 5000)) << int(tripFlags());
  shot(QStringLiteral("removed"));

  // Undo catalogues Trip again: its recent entry can be opened again.
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Undo")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return (tripFlags() & Qt::ItemIsSelectable) != 0; }, 10000)) << int(tripFlags());
  shot(QStringLiteral("undone"));
}

}  // namespace
