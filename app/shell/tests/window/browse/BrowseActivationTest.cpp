// The browse panes' header buttons and what reaches the panes while Browse is the module
// shown: the folders pane's "+" catalogues the folder the user chooses; a folder a host
// application hands over joins the Recent list, whose clear button empties it.
#include "BrowseWindowSupport.h"
#include "ConduitClientSupport.h"

#include "BRFoldersPane.h"
#include "BRFoldersPaneModel.h"
#include "KLMainWindow.h"

#include <ZRQtExplore/ZRExploreService.h>

#include "FileSizeLimit.h"

#include <QApplication>
#include <QDir>
#include <QListWidget>

#include <cerrno>
#include <cstring>
#include <QMessageBox>
#include <QTreeView>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using wintest::WindowTest;

class BrowseActivation : public WindowTest {
 protected:
  QString startIn(const QString& name, int photos) {
    const QString folder = wintest::homePath(QStringLiteral("Pictures/") + name);
    QList<wintest::PhotoSpec> specs;
    for (int i = 1; i <= photos; ++i) specs.append(wintest::PhotoSpec(QStringLiteral("P%1.jpg").arg(i)));
    EXPECT_TRUE(wintest::makePhotos(folder, specs));
    wintest::answerFirstBrowseQuestion(folder);
    EXPECT_TRUE(launch({folder}));
    wintest::closeWelcome();
    EXPECT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, photos); }));
    return folder;
  }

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
  wintest::whenModal([&](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    if (chooser == nullptr) return false;
    asked = chooser->windowTitle();
    return wintest::typeFolderIntoChooser(chooser, trip);
  });
  // Cataloguing asks first when it takes long; the answer is to add.
  wintest::answerMessage(QStringLiteral("Add"));
  wintest::click(add);
  EXPECT_TRUE(wintest::waitUntil([&] { return !asked.isEmpty(); }, 10000)) << "no folder chooser opened";
  EXPECT_EQ(QStringLiteral("Select Folder to Catalog"), asked);
  EXPECT_TRUE(wintest::waitUntil([&] { return cataloguedRoots().contains(trip); }))
      << cataloguedRoots().join(' ').toStdString();
  BRFoldersPane* pane = wintest::browse()->foldersPane();
  ASSERT_NE(nullptr, pane);
  EXPECT_TRUE(wintest::waitUntil([&] { return pane->model()->doesFavoriteExist(ZRQtPath(trip, true)); }));
  shot(QStringLiteral("catalogued"));
}

// The "+" on a disk that cannot take the catalogue's write: the user is told why in words
// built from the system's error, and the folder is catalogued once there is room again.
TEST_F(BrowseActivation, AFolderAddedWhenTheCatalogueCannotBeWrittenIsExplainedAndCataloguedLater) {
  startIn(QStringLiteral("Shown"), 1);
  const QString trip = wintest::homePath(QStringLiteral("Trip"));
  ASSERT_TRUE(wintest::makePhotos(trip, {wintest::PhotoSpec(QStringLiteral("Sea.jpg")), wintest::PhotoSpec(QStringLiteral("Sand.jpg"))}));
  QAbstractButton* add = wintest::button(QStringLiteral("Add new Cataloged Folder"));
  ASSERT_NE(nullptr, add);
  wintest::whenModal([&](QWidget* modal) {
    auto* chooser = qobject_cast<QFileDialog*>(modal);
    return chooser != nullptr && wintest::typeFolderIntoChooser(chooser, trip);
  });
  wintest::answerMessage(QStringLiteral("Add"));
  // The explanation, seen while it shows (saved once files may grow again), then closed.
  QImage seen;
  wintest::whenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr || !box->text().contains(QStringLiteral("could not be added"))) return false;
    seen = wintest::screenOf(box);
    for (QAbstractButton* button : box->buttons())
      if (button->text().remove(QLatin1Char('&')) == QStringLiteral("OK")) {
        wintest::click(button);
        return true;
      }
    return false;
  });
  const int before = wintest::messagesShown().size();
  {
    // No file may grow past its first kilobyte: the catalogue's write fails as on a full disk.
    zrtest::ScopedFileSizeLimit full(1024);
    ASSERT_TRUE(full.Active());
    wintest::click(add);
    wintest::waitUntil([&] { return wintest::messagesShown().size() > before + 1; }, 10000);
  }
  const QStringList shown = wintest::messagesShown().mid(before);
  ASSERT_EQ(2, shown.size()) << shown.join(QStringLiteral(" | ")).toStdString();
  const QString told = shown.last();
  EXPECT_TRUE(told.contains(QStringLiteral("\u201c%1\u201d could not be added as a cataloged folder").arg(trip))) << told.toStdString();
  // Where, and the cause in the words of the error the catalogue met (the file-size limit
  // stands for the full disk here: SQLite reports its refused write as an I/O error; a full
  // disk's ENOSPC reads "no space left on the device that holds" the catalogue).
  const QString place = QStringLiteral("The catalog in \u201c%1\u201d could not be written: ")
                            .arg(ZRExploreService::sharedInstance()->databaseFolder());
  EXPECT_TRUE(told.contains(place + QString::fromLocal8Bit(strerror(EIO)))) << told.toStdString();
  EXPECT_FALSE(cataloguedRoots().contains(trip));
  EXPECT_FALSE(seen.isNull());
  if (!seen.isNull()) {
    const QString folder = qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/shots/BrowseActivation.") +
                           QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name());
    QDir().mkpath(folder);
    seen.save(folder + QStringLiteral("/the-box.png"));
  }
  shot(QStringLiteral("told"));

  // With room again the folder is catalogued, photos and all, and shows in the pane.
  EXPECT_TRUE(wintest::waitUntil([&] { return cataloguedRoots().contains(trip); }, 20000))
      << cataloguedRoots().join(' ').toStdString();
  EXPECT_TRUE(wintest::waitUntil([&] {
    bool there = false;
    return ZRExploreService::sharedInstance()->exists(ZRExploreKey(trip + QStringLiteral("/Sand.jpg")), there) == 0 && there;
  }));
  BRFoldersPane* pane = wintest::browse()->foldersPane();
  ASSERT_NE(nullptr, pane);
  EXPECT_TRUE(wintest::waitUntil([&] { return pane->model()->doesFavoriteExist(ZRQtPath(trip, true)); }));
  shot(QStringLiteral("catalogued later"));
}

TEST_F(BrowseActivation, AFolderAHostHandsOverJoinsRecentAndTheClearButtonEmptiesTheList) {
  startIn(QStringLiteral("Shown"), 1);
  const QString handed = wintest::homePath(QStringLiteral("Handed"));
  ASSERT_TRUE(wintest::makePhotos(handed, {wintest::PhotoSpec(QStringLiteral("One.jpg"))}));
  const QString recentList = QStringLiteral("mBrowseRecentFilesListWidget");
  // The folder the program starts on is the first in Recent, as every folder the grid opens;
  // it joins once the grid has opened it, so the list is read when it has.
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::listRows(recentList) == QStringList{QStringLiteral("Shown")}; }))
      << wintest::listRows(recentList).join(',').toStdString();
  QAbstractButton* clear = wintest::button(QStringLiteral("Clear Recent List"));
  ASSERT_NE(nullptr, clear);
  EXPECT_TRUE(clear->isEnabled());

  // The host application (over the local server) asks Browse to catalogue its folder; the
  // user agrees.
  wintest::answerMessage(QStringLiteral("Add"));
  const conduittest::Reply reply = conduittest::ask(window()->serverPort(), "open_browse", {{"folder", handed}});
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

// A host that asks again and again for a folder the program cannot catalogue is answered
// at once each time, refused with the reason, and the user sees one box that says why; a
// folder it can catalogue is answered before the user is asked whether to catalogue it.
TEST_F(BrowseActivation, AHostsFolderRequestsAreAnsweredAtOnceAndTheUserIsToldOnce) {
  startIn(QStringLiteral("Shown"), 1);
  const uint16_t port = window()->serverPort();
  std::vector<conduittest::Reply> replies(6);
  std::atomic<int> answered{0};
  // The box that tells why stays up, as for a user who has not read it yet, until every
  // request has had its answer; then the user closes it.
  bool answeredWhileUp = false;
  wintest::whenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr || box->windowTitle() != QStringLiteral("Cannot Index Folder")) return false;
    answeredWhileUp = wintest::waitUntil([&] { return answered == static_cast<int>(replies.size()); }, 10000);
    shot(QStringLiteral("refused-once"));
    wintest::click(box->buttons().value(0));
    return true;
  });
  std::vector<std::thread> hosts;
  for (size_t i = 0; i < replies.size(); ++i)
    hosts.emplace_back([&, i] {
      replies[i] = conduittest::askFromThisThread(port, CFSTR("layers"), "open_browse", {{"folder", QStringLiteral("/proc")}});
      ++answered;
    });
  EXPECT_TRUE(wintest::waitUntil([&] { return answered == static_cast<int>(replies.size()); }, 20000))
      << "the requests wait on the box";
  for (std::thread& host : hosts) host.join();
  wintest::settle(800);
  EXPECT_TRUE(answeredWhileUp) << "every request was answered while the box was up";
  for (const conduittest::Reply& reply : replies) {
    EXPECT_EQ(400, reply.status);
    EXPECT_TRUE(reply.entries.value(QStringLiteral("reason")).toString().contains(QStringLiteral("not on a supported volume")));
  }
  const QStringList shown = wintest::messagesShown();
  EXPECT_EQ(1, shown.filter(QStringLiteral("Cannot Index Folder")).size()) << shown.join(QStringLiteral(" | ")).toStdString();
  EXPECT_TRUE(shown.join(' ').contains(QStringLiteral("not on a supported volume"))) << shown.join(' ').toStdString();

  // A folder it can catalogue: the answer first, then the question, and "Add" catalogues it.
  const QString trip = wintest::homePath(QStringLiteral("Trip"));
  ASSERT_TRUE(wintest::makePhotos(trip, {wintest::PhotoSpec(QStringLiteral("Sea.jpg"))}));
  bool asked = false;
  bool repliedBeforeTheQuestion = false;
  std::atomic<bool> replied{false};
  wintest::whenModal([&](QWidget* modal) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (box == nullptr || box->text() != QStringLiteral("Add Cataloged Folder")) return false;
    asked = true;
    repliedBeforeTheQuestion = wintest::waitUntil([&] { return replied.load(); }, 5000);
    shot(QStringLiteral("asked-after-the-answer"));
    for (QAbstractButton* candidate : box->buttons())
      if (candidate->text() == QStringLiteral("Add")) wintest::click(candidate);
    return true;
  });
  conduittest::Reply reply;
  std::thread host([&] {
    reply = conduittest::askFromThisThread(port, CFSTR("layers"), "open_browse", {{"folder", trip}});
    replied = true;
  });
  EXPECT_TRUE(wintest::waitUntil([&] { return replied && asked; }, 20000));
  host.join();
  EXPECT_EQ(200, reply.status);
  EXPECT_TRUE(repliedBeforeTheQuestion) << "the answer left while the question was up";
  EXPECT_TRUE(wintest::waitUntil([&] { return cataloguedRoots().contains(trip); })) << cataloguedRoots().join(' ').toStdString();
  shot(QStringLiteral("catalogued"));
}

TEST_F(BrowseActivation, EveryFolderTheGridOpensJoinsRecentFirst) {
  const QString recentList = QStringLiteral("mBrowseRecentFilesListWidget");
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
  ASSERT_TRUE(wintest::catalogueWithAddButton(trip));
  ASSERT_TRUE(wintest::clickFoldersRow(QStringLiteral("Trip")));
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(trip, 1); }));
  EXPECT_TRUE(wintest::waitUntil([&] { return firstRecent() == QStringLiteral("Trip"); }, 10000))
      << wintest::listRows(recentList).join(',').toStdString();
  EXPECT_EQ(QStringList({QStringLiteral("Trip"), QStringLiteral("Other"), QStringLiteral("Shown")}), wintest::listRows(recentList))
      << wintest::listRows(recentList).join(',').toStdString();
  shot(QStringLiteral("opened-from-the-folders-pane"));
}

// The folders pane offers the cloud services whose folder the machine has, and only them.
TEST_F(BrowseActivation, CloudStorageListsOnlyTheServicesWhoseFolderIsHere) {
  const auto topRows = [] {
    QStringList rows;
    auto* tree = wintest::find<QTreeView>([](QTreeView* view) {
      return view->isVisible() && dynamic_cast<BRFoldersPaneModel*>(view->model()) != nullptr;
    });
    if (tree == nullptr) return rows;
    for (int i = 0; i < tree->model()->rowCount(); ++i) rows << tree->model()->index(i, 0).data(Qt::DisplayRole).toString();
    return rows;
  };
  const auto lists = [&](const QString& text) {
    for (const QString& row : topRows())
      if (row.compare(text, Qt::CaseInsensitive) == 0) return true;
    return false;
  };
  if (phase() == 2) {
    ASSERT_TRUE(launch());
    wintest::closeWelcome();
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
  ASSERT_TRUE(wintest::waitUntil([&] { return lists(QStringLiteral("Local Drives")); }, 10000)) << topRows().join(',').toStdString();
  for (const QString& service : {QStringLiteral("Dropbox"), QStringLiteral("Google Drive"), QStringLiteral("OneDrive"),
                                 QStringLiteral("Cloud Storage")})
    EXPECT_FALSE(lists(service)) << service.toStdString() << " in " << topRows().join(',').toStdString();
  wintest::settle(1500);
  shot(QStringLiteral("no-cloud-folder"));
  // The service's program makes its folder; the next start finds it.
  ASSERT_TRUE(QDir().mkpath(wintest::homePath(QStringLiteral("Dropbox"))));
  ASSERT_TRUE(quit());
  EXPECT_TRUE(runNextPhase());
}

}  // namespace

namespace {

using BrowseActivationRecent = BrowseActivation;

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
  ASSERT_TRUE(wintest::waitUntil([&] { return cataloguedRoots().contains(trip); })) << cataloguedRoots().join(' ').toStdString();
  auto* list = qobject_cast<QListWidget*>(wintest::named(recentList));
  ASSERT_NE(nullptr, list);
  const auto tripFlags = [list] {
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == QStringLiteral("Trip")) return list->item(i)->flags();
    return Qt::ItemFlags(Qt::NoItemFlags);
  };
  EXPECT_TRUE(tripFlags() & Qt::ItemIsSelectable);

  // File > Remove Cataloged Folder… with Trip chosen in the folders pane, and Yes.
  ASSERT_TRUE(wintest::clickFoldersRow(QStringLiteral("Trip")));
  wintest::answerMessage(QStringLiteral("Yes"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("File"), QStringLiteral("Remove Cataloged Folder")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return !cataloguedRoots().contains(trip); })) << cataloguedRoots().join(' ').toStdString();
  EXPECT_TRUE(wintest::waitUntil([&] { return tripFlags() == Qt::NoItemFlags; }, 5000)) << int(tripFlags());
  shot(QStringLiteral("removed"));

  // Undo catalogues Trip again: its recent entry can be opened again.
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Undo")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return (tripFlags() & Qt::ItemIsSelectable) != 0; }, 10000)) << int(tripFlags());
  shot(QStringLiteral("undone"));
}

}  // namespace
