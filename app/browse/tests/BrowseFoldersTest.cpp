// The folders tree of the browse module: its top rows, nodes, item model, cataloguing
// progress and scan thread, the tree view's geometry, the folder dialogs, and the sources
// model behind it.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "BRCloudSourceDialog.h"
#include "BRFoldersPaneCataloguer.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneModelHiddenRoot.h"
#include "BRFoldersPaneModelNode.h"
#include "BRFoldersPaneModelSourceRoots.h"
#include "BRFoldersPaneScanThread.h"
#include "BRFoldersPaneTreeView.h"
#include "BRUndoCmdRemoveFavoriteFolder.h"
#include "IBRFoldersPane.h"
#include "KLSettings.h"
#include "KLSourcesModel.h"

#include <TestKit/FakeCatalogue.h>
#include <TestKit/FakePreviewSvc.h>
#include <ZRAppKit/ZRDesktopServices.h>
#include <ZRCore/ZRErrors.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRServiceDoor.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

#include <gtest/gtest.h>

#include <QAbstractItemModelTester>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QSignalSpy>
#include <QStandardItemModel>
#include <QTemporaryDir>

#include <atomic>
#include <thread>
#include <functional>
#include <mutex>

namespace {

// Returns the path with symbolic links resolved, so it can be compared as text with paths the
// model reports. Missing parents are made as well and an existing folder is left as it is. If the
// folder could not be made, canonicalPath() gives an empty string, which then shows up as a failed
// comparison.
QString makeFolder(const QString& path) {
  QDir().mkpath(path);
  return QDir(path).canonicalPath();
}

// The real catalogue in a temporary folder, the volumes a test names, clean settings.
class FoldersFixture : public ::testing::Test {
 protected:
  // A failed ASSERT here skips the test body. The catalogue is started over mDatabase, which is a
  // folder apart from mTree, so the catalogue's own files never appear among the folders a test
  // lists or scans.
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDatabase.isValid());
    ASSERT_TRUE(mTree.isValid());
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
    mPreviews = new FakePreviewSvc();
    ZRPreviewSvc::setSharedInstance(mPreviews);
    // The list is read from mVolumes at each call, not copied now. A test can therefore assign or
    // clear mVolumes at any time and the next refreshSources() sees the change. The function holds
    // the fixture's this pointer, which is why TearDown takes it out again.
    KLSourcesModel::setVolumeListForTesting([this] { return mVolumes; });
    // The temporary folder may itself be reached through a symbolic link. Tests build their
    // expected paths from this resolved form, the same form makeFolder() returns.
    mRoot = QDir(mTree.path()).canonicalPath();
  }
  // The volume and clock hooks go first: one points into this fixture and the other, where a test
  // set it, at a local variable of a test body that has already ended. The preview service is
  // taken out of the process before the fixture gives up the reference it got from new.
  void TearDown() override {
    KLSourcesModel::setVolumeListForTesting({});
    BRFoldersPaneModelNode::setClock({});
    ZRExploreService::shutdownService();
    ZRPreviewSvc::setSharedInstance(nullptr);
    mPreviews->Release();
    KLSettings::destroySharedInstance();
  }

  // The top rows as "<type>:<display name>".
  static QStringList topRows(const BRFoldersPaneModel& model) {
    QStringList rows;
    for (int row = 0; row < model.rowCount(); ++row) {
      const QModelIndex index = model.index(row, 0);
      // The node type sits in the low four bits of the role's value; bits 0x30 carry the
      // cataloguing state that other tests here check. The mask keeps that state out of the text,
      // so a value of 0x23 would still read as type 3.
      rows << QStringLiteral("%1:%2")
                  .arg(model.data(index, BRFoldersPaneModel::kNodeTypeRole).toUInt() & 0x0f)
                  .arg(model.data(index).toString());
    }
    return rows;
  }

  QTemporaryDir mDatabase;
  QTemporaryDir mTree;
  QString mRoot;
  QList<ZRQtPath> mVolumes;
  FakePreviewSvc* mPreviews = nullptr;
};

// A node the test places under the root directly, at a folder of its choosing.
BRFoldersPaneModelNode* addFolderRow(BRFoldersPaneModel& model, const QString& path) {
  // The name given here plays no part in where the row points: setPath() sets the folder outright.
  // The path is in place before addChild(), so the row already has its folder when the model
  // announces it.
  auto* node = new BRFoldersPaneModelNode(model.root(), QStringLiteral("row"));
  node->setPath(ZRQtPath(path, true));
  model.root()->addChild(node);
  return node;
}

// HOME set to a folder for the scope, as the cloud services' folders are looked up there.
struct ScopedHome {
  // The member initialiser reads the old value before the body overwrites it; the destructor puts
  // it back. Environment variables belong to the whole process, so an object of this type has to
  // stay in scope for as long as the test looks up cloud folders.
  explicit ScopedHome(const QString& folder) : previous(qgetenv("HOME")) { qputenv("HOME", folder.toUtf8()); }
  ~ScopedHome() { qputenv("HOME", previous); }
  QByteArray previous;
};

// Names come in row order, so comparing the list checks the order of the children as well as which
// ones are there.
QStringList childNames(const BRFoldersPaneModelNode* node) {
  QStringList names;
  for (int row = 0; row < node->childCount(); ++row) names << node->childAtIndex(row)->name();
  return names;
}

}  // namespace

// ---- Top rows -----------------------------------------------------------------------------------------------

using browse_folders_model = FoldersFixture;

TEST_F(browse_folders_model, TopRowsComeInSectionsInNaturalOrderAndASecondUpdateChangesNothing) {
  // The three services' folders, where their programs keep them.
  const ScopedHome home(mRoot);
  for (const char* name : {"Dropbox", "Google Drive", "OneDrive"}) makeFolder(mRoot + QLatin1Char('/') + QLatin1String(name));
  for (const char* name : {"Trip 10", "Trip 9"}) {
    const QString folder = makeFolder(mRoot + QLatin1Char('/') + QLatin1String(name));
    ASSERT_TRUE(KLSourcesModel::addFavorite(ZRQtPath(folder, true)));
  }
  mVolumes = {ZRQtPath(QStringLiteral("/"), true)};
  // Hidden by exact name only: "onedrive" does not hide OneDrive.
  KLSettings::sharedInstance()->setSourcesToHide({QStringLiteral("Google Drive"), QStringLiteral("onedrive")});

  BRFoldersPaneModel model{BRServices(apptest::context())};
  model.refreshSources();
  const QStringList rows = topRows(model);
  // The volume's label is read from the model rather than spelled out, since the test does not
  // choose it. Its row follows from the sections: heading 0, the two trips 1 and 2, the drop row
  // 3, heading 4, volume 5.
  const QString volume = QStringLiteral("5:") + model.data(model.index(5, 0)).toString();
  EXPECT_EQ((QStringList{QStringLiteral("2:Cataloged Folders"), QStringLiteral("3:Trip 9"), QStringLiteral("3:Trip 10"),
                         QStringLiteral("4:Drop Your Folders Here to Catalog"), QStringLiteral("2:Local Drives"), volume,
                         QStringLiteral("2:Cloud Storage"), QStringLiteral("6:Dropbox"), QStringLiteral("6:OneDrive")}),
            rows);

  // The spies are created after the first refresh, so the insertions that built the rows are not
  // counted. A refresh that removed and re-inserted equal rows would leave the same list but fail
  // here; in a tree view such a refresh would lose selection and expansion.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
  model.refreshSources();
  EXPECT_EQ(0, inserted.count());
  EXPECT_EQ(0, removed.count());
  EXPECT_EQ(rows, topRows(model));

  // A service hidden later loses its row; volumes follow the mount table.
  KLSettings::sharedInstance()->setSourcesToHide({QStringLiteral("Dropbox")});
  mVolumes.clear();
  model.refreshSources();
  // setSourcesToHide() replaced the earlier list, so Google Drive is back while Dropbox goes. The
  // Local Drives heading stays although no volume is left under it, unlike the Cloud Storage
  // heading, which disappears with its last service further down.
  EXPECT_EQ((QStringList{QStringLiteral("2:Cataloged Folders"), QStringLiteral("3:Trip 9"), QStringLiteral("3:Trip 10"),
                         QStringLiteral("4:Drop Your Folders Here to Catalog"), QStringLiteral("2:Local Drives"),
                         QStringLiteral("2:Cloud Storage"), QStringLiteral("6:Google Drive"), QStringLiteral("6:OneDrive")}),
            topRows(model));

  // Services whose folders are gone are not offered, and their heading goes with the last.
  QDir(mRoot + QStringLiteral("/Google Drive")).removeRecursively();
  model.refreshSources();
  EXPECT_EQ((QStringList{QStringLiteral("2:Cataloged Folders"), QStringLiteral("3:Trip 9"), QStringLiteral("3:Trip 10"),
                         QStringLiteral("4:Drop Your Folders Here to Catalog"), QStringLiteral("2:Local Drives"),
                         QStringLiteral("2:Cloud Storage"), QStringLiteral("6:OneDrive")}),
            topRows(model));
  QDir(mRoot + QStringLiteral("/OneDrive")).removeRecursively();
  model.refreshSources();
  EXPECT_EQ((QStringList{QStringLiteral("2:Cataloged Folders"), QStringLiteral("3:Trip 9"), QStringLiteral("3:Trip 10"),
                         QStringLiteral("4:Drop Your Folders Here to Catalog"), QStringLiteral("2:Local Drives")}),
            topRows(model));
}

// ---- Nodes ------------------------------------------------------------------------------------------------------

TEST_F(browse_folders_model, ChildrenStayInNaturalOrderAndMergesKeepCaseVariants) {
  BRFoldersPaneModel model{BRServices(apptest::context())};
  BRFoldersPaneModelNode* node = addFolderRow(model, mRoot);
  // Created after the row was added, so the spy counts only what the merge below does.
  QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
  node->updateUIForNode({QStringLiteral("folder10"), QStringLiteral("Folder9"), QStringLiteral("folder1")});
  // Digits are compared by value and letter case is ignored. A plain text comparison would give
  // Folder9, folder1, folder10, with the capital letter first; here 1, 9 and 10 decide.
  EXPECT_EQ((QStringList{QStringLiteral("folder1"), QStringLiteral("Folder9"), QStringLiteral("folder10")}), childNames(node));
  // Into an empty node: one insertion of rows 0 to 2 under the node's own index.
  ASSERT_EQ(1, inserted.count());
  EXPECT_EQ(model.indexFromNode(node), inserted.at(0).at(0).value<QModelIndex>());
  EXPECT_EQ(0, inserted.at(0).at(1).toInt());
  EXPECT_EQ(2, inserted.at(0).at(2).toInt());

  // Folder9 went; "FOLDER1" is the same folder as "folder1"; "a/b" is no folder name.
  node->updateUIForNode({QStringLiteral("FOLDER1"), QStringLiteral("folder10"), QStringLiteral("a/b")});
  // The merge keeps the child that is already there, with its spelling: "FOLDER1" matches
  // "folder1" and neither renames it nor adds a second row. A name holding a slash would point two
  // levels down, so it is dropped.
  EXPECT_EQ((QStringList{QStringLiteral("folder1"), QStringLiteral("folder10")}), childNames(node));

  // System folders never show.
  BRFoldersPaneModelNode* top = addFolderRow(model, QStringLiteral("/"));
  // The names are judged together with the folder they lie in, here the file system's root, where
  // proc and sys are the kernel's own file systems rather than places for photos.
  top->updateUIForNode({QStringLiteral("proc"), QStringLiteral("home"), QStringLiteral("sys")});
  EXPECT_EQ(QStringList{QStringLiteral("home")}, childNames(top));
}

TEST_F(browse_folders_model, DiskScansOfANodeAreThrottledTo10001Milliseconds) {
  int64_t now = 5'000'000;
  // The clock reads a local variable, so time moves only when the test adds to it. That lets the
  // limit be checked to the millisecond without waiting.
  BRFoldersPaneModelNode::setClock([&now] { return now; });
  BRFoldersPaneModel model{BRServices(apptest::context())};  // its scan thread is not started: requests stay queued
  BRFoldersPaneModelNode* node = addFolderRow(model, mRoot);
  BRFoldersPaneScanThread* thread = model.scanThread();
  // getPathToScan() hands over a reference that the taker must release, and answers null once the
  // queue is empty. Draining after each step means that the count shows only what that step
  // queued, and that an older request for the same folder cannot swallow a new one.
  auto drain = [thread] {
    int taken = 0;
    while (BRFoldersPaneScanRequestContext* request = thread->getPathToScan()) {
      request->Release();
      ++taken;
    }
    return taken;
  };
  struct Step {
    int64_t advance;
    bool throttle;
    int queued;
  };
  // With the start at 5000000, the first request passes because nothing was scanned before. At
  // 5010000 exactly 10000 have gone by, which is still too soon; at 5010001 the request passes.
  // The fourth step, at the same instant, passes only because it asks without the throttle. The
  // last, at 5020001, is again 10000 after a scan and is held back.
  const Step steps[] = {{0, true, 1}, {10000, true, 0}, {1, true, 1}, {0, false, 1}, {10000, true, 0}};
  for (const Step& step : steps) {
    now += step.advance;
    node->requestFileSystemScan(step.throttle, false);
    EXPECT_EQ(step.queued, drain()) << "at +" << step.advance;
  }

  // Counting scans only a folder the user looks at; the first count of one asks for the
  // catalogue's sub-folders and a disk scan, both on the scan thread.
  BRFoldersPaneModelNode* watched = addFolderRow(model, makeFolder(mRoot + QStringLiteral("/Watched")));
  // The folder is not yet registered with the file watcher, so counting its children queues
  // nothing. This call must not use up the "first count" either, since the next one, after
  // registering, still asks for both scans.
  watched->countChildren();
  EXPECT_EQ(0, drain());
  ASSERT_TRUE(model.addPathToFileWatcher(watched->path()));
  watched->countChildren();
  QStringList kinds;
  while (BRFoldersPaneScanRequestContext* request = thread->getPathToScan()) {
    kinds << (request->catalogueOnly() ? QStringLiteral("catalogue") : QStringLiteral("disk"));
    request->Release();
  }
  // The order matters: the catalogue's answer needs no walk over the disk, so its request is
  // queued ahead of the disk scan.
  EXPECT_EQ((QStringList{QStringLiteral("catalogue"), QStringLiteral("disk")}), kinds);
  // Counting keeps to the same limit as the direct requests: nothing after 10000 milliseconds, a
  // scan after 10001. Only one request follows then, where the first count queued two.
  now += 10000;
  watched->countChildren();
  EXPECT_EQ(0, drain());
  now += 1;
  watched->countChildren();
  EXPECT_EQ(1, drain());
}

TEST_F(browse_folders_model, CataloguingBadgeStepsEvery12AndAHalfPercent) {
  const QString favourite = makeFolder(mRoot + QStringLiteral("/Trip"));
  BRFoldersPaneModel model{BRServices(apptest::context())};
  auto* root = new BRFoldersPaneModelRootFavorite(model.root(), ZRQtPath(favourite, true), QStringLiteral("Trip"));
  model.root()->addChild(root);
  // The child is created through a merge, so its path is made from the favourite's path and the
  // name "Day 1". The progress entry below is stored under that same path, which is how the badge
  // finds it.
  root->updateUIForNode({QStringLiteral("Day 1")});
  BRFoldersPaneModelNode* day = root->childAtIndex(0);
  ASSERT_NE(nullptr, day);
  EXPECT_EQ(0, day->_calcFavoriteCatalogingBadge(50.0f));  // not being catalogued
  model.catalogingCollection().addFolderProgressEntry(day->path(), ZRExploreKey(day->path().text()));
  // The badge is 14 plus the number of whole 12.5 percent steps. For example 40 / 12.5 is 3.2, so
  // 14 + 3 = 17, and 99.9 gives 7 whole steps, so 21. At 100 the formula would give 22, but a
  // finished folder has no badge, hence 0. The pairs 12.4 and 12.5 sit on either side of the first
  // step.
  const std::pair<float, int> cases[] = {{0.0f, 14}, {12.4f, 14}, {12.5f, 15}, {40.0f, 17}, {99.9f, 21}, {100.0f, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.second, day->_calcFavoriteCatalogingBadge(c.first)) << c.first;
}

// ---- Model -------------------------------------------------------------------------------------------------

TEST_F(browse_folders_model, ModelPassesTheTesterWhileFoldersLoadAndShowsAFolderUnderTwoSources) {
  const QString trip = makeFolder(mRoot + QStringLiteral("/Trip"));
  for (const char* day : {"Day 2", "Day 10", "Day 1"}) makeFolder(trip + QLatin1Char('/') + QLatin1String(day));
  ASSERT_TRUE(KLSourcesModel::addFavorite(ZRQtPath(trip, true)));
  mVolumes = {ZRQtPath(mRoot, true)};

  BRFoldersPaneModel model{BRServices(apptest::context())};
  // In Fatal mode the tester ends the process at the first broken rule of the item model
  // interface. It listens to the model's signals, so it has to be attached before the rows are
  // built and the scan results are merged.
  QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::Fatal);
  model.activate();
  model.refreshSources();
  const QModelIndex favourite = model.getFavorite(ZRQtPath(trip, true));
  ASSERT_TRUE(favourite.isValid());

  // Expanding registers the folder, scans it off the main thread and asks for the row to
  // be expanded once the names are merged.
  QSignalSpy expand(&model, &BRFoldersPaneModel::onPseudoExpandNodeSignal);
  ASSERT_TRUE(model.nodeExpanded(favourite));
  EXPECT_TRUE(model.isPathFocusOfUser(ZRQtPath(trip, true)));
  // wait() runs the event loop until the signal comes or ten seconds are over. The loop is needed:
  // the scan happens on another thread, while rows may be changed only on the model's thread.
  ASSERT_TRUE(expand.wait(10000));
  EXPECT_EQ(favourite, expand.at(0).at(0).value<QModelIndex>());
  // The rows come from the disk scan, not from names handed in by the test. They were made as Day
  // 2, Day 10, Day 1 and are expected as 1, 2, 10, so the merge sorts whatever order the directory
  // gives.
  ASSERT_EQ(3, model.rowCount(favourite));
  EXPECT_EQ(QStringLiteral("Day 1"), model.data(model.index(0, 0, favourite)).toString());
  EXPECT_EQ(QStringLiteral("Day 10"), model.data(model.index(2, 0, favourite)).toString());
  EXPECT_EQ(favourite, model.parent(model.index(0, 0, favourite)));
  EXPECT_FALSE(model.index(0, 1, favourite).isValid());  // one column

  // The same folder below the volume row.
  const QModelIndex volume = model.indexForSourcePath(ZRQtPath(mRoot, true));
  ASSERT_TRUE(volume.isValid());
  // Here the names are merged by hand, one level at a time, so no scan has to be awaited. The
  // second call needs the first: Trip must have a row before Day 1 can be put under it.
  model.nodeFromIndex(volume)->updateUIForNode({QStringLiteral("Trip")});
  model.nodeFromIndex(model.index(0, 0, volume))->updateUIForNode({QStringLiteral("Day 1")});
  const QList<QModelIndex> shown = model.indexesForPath(ZRQtPath(trip + QStringLiteral("/Day 1"), true));
  ASSERT_EQ(2, shown.size());
  EXPECT_NE(shown.at(0), shown.at(1));
  // The two rows lead up to top rows of different source types, which shows that one lies under
  // the catalogued folder and the other under the volume, and that neither index is a second copy
  // of the same row.
  EXPECT_EQ(1, model.sourceTypeForIndex(model.getSourceIndex(shown.at(0))));
  EXPECT_EQ(3, model.sourceTypeForIndex(model.getSourceIndex(shown.at(1))));
  model.deactivate();
}

TEST_F(browse_folders_model, HeadersAndTheDropTargetCannotBeSelected) {
  BRFoldersPaneModel model{BRServices(apptest::context())};
  model.refreshSources();
  const QModelIndex header = model.index(0, 0);
  // No folder is catalogued and no volume is named, so the drop row follows its heading directly.
  // With favourites present it would come after them, as in the test of the top rows.
  const QModelIndex drop = model.index(1, 0);
  ASSERT_EQ(QStringLiteral("Cataloged Folders"), model.data(header).toString());
  ASSERT_EQ(4u, model.data(drop, BRFoldersPaneModel::kNodeTypeRole).toUInt() & 0x0f);
  // The mask leaves out flags that do not matter here. The heading has none of the three. The drop
  // row has exactly one: it takes a drop without being enabled or selectable, so comparing for
  // equality would also catch a row that became selectable.
  EXPECT_FALSE(model.flags(header) & (Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled));
  EXPECT_EQ(Qt::ItemIsDropEnabled, model.flags(drop) & (Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemIsDropEnabled));
  EXPECT_EQ(QStringLiteral("Drag a folder here to catalog"), model.data(drop, Qt::ToolTipRole).toString());
  EXPECT_EQ(0, model.rowCount(drop));
}

TEST_F(browse_folders_model, InvalidAndForeignIndexesGetNeutralAnswers) {
  BRFoldersPaneModel model{BRServices(apptest::context())};
  model.refreshSources();
  QStandardItemModel other;
  other.appendRow(new QStandardItem(QStringLiteral("x")));
  // The foreign index has row 0 and column 0, just like the first row of the tested model. Row and
  // column therefore cannot tell them apart; the check has to look at which model the index
  // belongs to before it follows the index to a node.
  const QModelIndex indexes[] = {QModelIndex(), other.index(0, 0)};
  for (const QModelIndex& index : indexes) {
    SCOPED_TRACE(index.isValid() ? "foreign" : "invalid");
    EXPECT_FALSE(model.published(index));
    EXPECT_TRUE(model.exploreID(index).isEmpty());
    if (index.isValid()) continue;  // the rest take only indexes of this model
    EXPECT_FALSE(model.isExpanded(index));
    EXPECT_FALSE(model.canBrowse(index));
    EXPECT_FALSE(model.isFavoritePath(index));
    EXPECT_FALSE(model.data(index).isValid());
    EXPECT_EQ(0, model.calcBadge(index));
    EXPECT_EQ(nullptr, model.nodeFromFullPath(ZRQtPath(mRoot, true), index));
    EXPECT_FALSE(model.parent(index).isValid());
  }
}

TEST_F(browse_folders_model, ProgressMessagesAddUpdateAndRemoveFolderEntries) {
  const QString trip = makeFolder(mRoot + QStringLiteral("/Trip"));
  const QString day = makeFolder(trip + QStringLiteral("/Day 1"));
  ASSERT_TRUE(KLSourcesModel::addFavorite(ZRQtPath(trip, true)));
  BRFoldersPaneModel model{BRServices(apptest::context())};
  model.refreshSources();
  const QModelIndex favourite = model.getFavorite(ZRQtPath(trip, true));
  ASSERT_TRUE(favourite.isValid());
  model.nodeFromIndex(favourite)->updateUIForNode({QStringLiteral("Day 1")});
  const QModelIndex dayRow = model.index(0, 0, favourite);
  const ZRQtPath dayPath(day, true);

  // Builds a folder message as the catalogue would send it. The progress is set for every kind,
  // including those of the catalogued root, where the steps pass 0.
  auto change = [](ZRExploreMessage kind, const QString& path, float progress) {
    ZRExploreServiceChange c(kind, kExploreItemTypeFolder, ZRExploreKey(path));
    c.setProgress(progress);
    return c;
  };
  struct Step {
    ZRExploreServiceChange change;
    int added;
    int removed;
    bool entry;
    float progress;
  };
  // The root's begin message creates no folder entry. A start at 10 adds one and a progress
  // message moves it to 40. A start at 100 ends the entry, though the removed count stays 0. The
  // last two messages find no entry and must neither bring one back nor count a removal, since the
  // catalogue may report a finished folder more than once.
  const Step steps[] = {
      {change(kExploreMessageCatalogRootBegin, trip, 0), 0, 0, false, 0},
      {change(kExploreMessageStartProcessingWatchedFolder, day, 10), 1, 0, true, 0},
      {change(kExploreMessageProcessingWatchedFolder, day, 40), 0, 0, true, 40},
      {change(kExploreMessageStartProcessingWatchedFolder, day, 100), 0, 0, false, 0},
      {change(kExploreMessageStartProcessingWatchedFolder, day, 100), 0, 0, false, 0},
      {change(kExploreMessageStopProcessingWatchedFolder, day, 100), 0, 0, false, 0},
  };
  QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
  for (const Step& step : steps) {
    // Both counts start at -1, so an expected 0 proves that the model writes them itself rather
    // than adding to what the caller passed in.
    int added = -1;
    int removed = -1;
    model.processExploreMessages({step.change}, added, removed);
    EXPECT_EQ(step.added, added);
    EXPECT_EQ(step.removed, removed);
    // The same holds for the progress: with no entry for the folder, progressForFolder() answers
    // false and still writes 0 over the -1.
    float progress = -1;
    EXPECT_EQ(step.entry, model.catalogingCollection().progressForFolder(dayPath, progress));
    EXPECT_EQ(step.progress, progress);
  }
  // Only a root end message closes the root. The day folder has finished, but its catalogued root
  // counts as being worked on until that message comes at the end of this test.
  EXPECT_TRUE(model.isRootPathBeingCataloged(ZRQtPath(trip, true)));
  // Each folder message refreshed the folder's row and its catalogued root.
  int rowRefreshes = 0;
  int rootRefreshes = 0;
  for (const QList<QVariant>& args : changed) {
    if (args.at(0).value<QModelIndex>() == dayRow) ++rowRefreshes;
    if (args.at(0).value<QModelIndex>() == favourite) ++rootRefreshes;
  }
  // Of the six steps, five name the day folder, yet four refreshes are expected, so at least one
  // of those messages leaves the rows as they are. The equal number for the root shows that the
  // root is repainted along with its folder.
  EXPECT_EQ(4, rowRefreshes);
  EXPECT_EQ(4, rootRefreshes);

  // While an entry exists the row says so in its information word and its tool tip.
  int added = 0;
  int removed = 0;
  model.processExploreMessages({change(kExploreMessageStartProcessingWatchedFolder, day, 10),
                                change(kExploreMessageProcessingWatchedFolder, day, 40)},
                               added, removed);
  // Of the two state bits, 0x10 stands alone while the folder has an entry; after a whole run of
  // cataloguing the rows show 0x20 instead. The badge of 17 is 14 plus the three whole 12.5
  // percent steps in 40.
  EXPECT_EQ(0x10u, model.data(dayRow, BRFoldersPaneModel::kNodeTypeRole).toUInt() & 0x30);
  EXPECT_EQ(17, model.data(dayRow, BRFoldersPaneModel::kBadgeRole).toInt());
  EXPECT_EQ(QStringLiteral("40% done"), model.data(dayRow, Qt::ToolTipRole).toString());
  // The day folder never gets a stop message here. Its badge still goes, so the end of the root
  // has to clear the entries of the folders below it; otherwise a lost stop message would leave a
  // badge behind.
  model.processExploreMessages({change(kExploreMessageCatalogRootEnd, trip, 0)}, added, removed);
  EXPECT_FALSE(model.isRootPathBeingCataloged(ZRQtPath(trip, true)));
  EXPECT_EQ(0, model.data(dayRow, BRFoldersPaneModel::kBadgeRole).toInt());
}

namespace {

// Gathers the catalogue's change messages (they come on its own thread).
class GatheringListener : public ZRExploreService::Listener {
 public:
  void message(const QList<ZRExploreServiceChange>& messages) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mChanges << messages;
  }
  // Swaps the gathered list out under the lock, so each message is handed over once and none that
  // arrives meanwhile is lost. The caller then works on its own list without holding up the
  // catalogue's thread.
  QList<ZRExploreServiceChange> take() {
    std::lock_guard<std::mutex> lock(mMutex);
    QList<ZRExploreServiceChange> changes;
    changes.swap(mChanges);
    return changes;
  }

 private:
  std::mutex mMutex;
  QList<ZRExploreServiceChange> mChanges;
};

}  // namespace

// A folder never browsed becomes a catalogued folder before any of its photos is
// catalogued: its mark is stored with its own record alone and the cataloguer does the
// rest afterwards. A run killed while that work goes on so leaves a marked folder, and the
// next start, which has the catalogue follow its catalogued folders with a rescan, brings
// every photo in.
TEST_F(browse_folders_model, AFolderIsMarkedBeforeItsPhotosAreCataloguedAndTheNextStartCataloguesThem) {
  const QString big = makeFolder(mRoot + QStringLiteral("/Big"));
  const QString day = makeFolder(big + QStringLiteral("/Day 1"));
  QImage picture(16, 12, QImage::Format_RGB888);
  picture.fill(QColor(90, 120, 200));
  // The first 100 pictures go into the folder itself and the last 20 into its sub-folder, so the
  // full count of 120 is reached only if the rescan goes down the tree.
  for (int i = 0; i < 120; ++i)
    ASSERT_TRUE(picture.save((i < 100 ? big : day) + QStringLiteral("/IMG_%1.jpg").arg(i), "JPEG"));
  // Looks the service up afresh at each call, because the test shuts the service down and starts
  // another one; a pointer kept from before would be dead. Each item in the list comes with a
  // reference of its own and is released whatever its type.
  const auto photosBelow = [&] {
    QList<ZRExploreBaseItem*> items;
    ZRExploreService::sharedInstance()->getExploreItemAndDescendants(ZRQtPath(big, true), items);
    int photos = 0;
    for (ZRExploreBaseItem* item : items) {
      photos += item->type() == kExploreItemTypePhoto ? 1 : 0;
      item->Release();
    }
    return photos;
  };

  ASSERT_TRUE(KLSourcesModel::addFavorite(ZRQtPath(big, true)));
  ZRExploreService* service = ZRExploreService::sharedInstance();
  ZRExploreKey key;
  ASSERT_EQ(0, service->keyFromPath(ZRQtPath(big, true), key));
  ZRExploreBaseItem* folder = nullptr;
  ASSERT_EQ(0, service->readCopy(key, kExploreReadItemOnly, folder));
  ASSERT_NE(nullptr, folder);
  EXPECT_TRUE(folder->isFavoriteRoot());
  folder->Release();
  // Checked straight after addFavorite(): the folder's record already carries the mark while no
  // photo is known. This is the state a run would leave if it ended at this point.
  EXPECT_EQ(0, photosBelow());

  // The next start, over the same catalogue.
  ZRExploreService::shutdownService();
  // The same database folder is opened again, so the mark has to come from what was stored and not
  // from memory. The service pointer and key obtained above are not used past this point.
  ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
  ASSERT_EQ(0, ZRExploreService::sharedInstance()->resumeFavoriteWatchers(true));
  // The rescan runs on the catalogue's own thread.
  QElapsedTimer waited;
  // Polls up to 20 seconds and leaves early once all photos are in. The comparison after the loop
  // is what fails on a timeout, and it then shows how many photos were reached.
  waited.start();
  while (photosBelow() < 120 && waited.elapsed() < 20000) QThread::msleep(10);
  EXPECT_EQ(120, photosBelow());
}

TEST_F(browse_folders_model, CataloguingATreeRunsItsBadgesToTheEnd) {
  const QString trip = makeFolder(mRoot + QStringLiteral("/Trip"));
  for (const char* day : {"Day 1", "Day 2", "Day 3"}) makeFolder(trip + QLatin1Char('/') + QLatin1String(day));
  ASSERT_TRUE(KLSourcesModel::addFavorite(ZRQtPath(trip, true)));
  BRFoldersPaneModel model{BRServices(apptest::context())};
  model.refreshSources();
  const QModelIndex favourite = model.getFavorite(ZRQtPath(trip, true));
  ASSERT_TRUE(favourite.isValid());
  model.nodeFromIndex(favourite)->updateUIForNode({QStringLiteral("Day 1"), QStringLiteral("Day 2"), QStringLiteral("Day 3")});

  ZRExploreService* service = ZRExploreService::sharedInstance();
  GatheringListener listener;
  // The listener is added after the folder was marked and before the run starts, so no message of
  // the run itself is missed.
  service->addListener(&listener, 0);
  ZRExploreKey key;
  ASSERT_EQ(0, service->keyFromPath(ZRQtPath(trip, true), key));
  ASSERT_EQ(0, service->catalogFolderSync({key}, 0, nullptr));
  QElapsedTimer timer;
  timer.start();
  QList<ZRExploreServiceChange> changes;
  // The last message of the run is the root's end.
  while (timer.elapsed() < 10000) {
    changes << listener.take();
    if (!changes.isEmpty() && changes.last().kind() == kExploreMessageCatalogRootEnd) break;
    QThread::msleep(5);
  }
  // Done before the checks below, since a failed ASSERT leaves the function at once and would
  // destroy the listener while the catalogue still pointed at it.
  service->removeListener(&listener);
  // Has to come before last(), which must not be called on an empty list.
  ASSERT_FALSE(changes.isEmpty());
  ASSERT_EQ(kExploreMessageCatalogRootEnd, changes.last().kind());
  int started = 0;
  int maxEntries = 0;
  // The messages are replayed one at a time. Handed over in one batch, an entry could be added and
  // removed within the same call, and the highest number of entries would never be seen.
  for (const ZRExploreServiceChange& change : changes) {
    int added = 0;
    int removed = 0;
    model.processExploreMessages({change}, added, removed);
    started += added;
    maxEntries = std::max(maxEntries, model.catalogingCollection().count());
  }
  // Only lower limits are checked: at least one folder got an entry and at least one entry existed
  // at some moment. How many folders overlap depends on how the run went.
  EXPECT_GE(started, 1);
  EXPECT_GE(maxEntries, 1);
  // At the end nothing is being catalogued and no row shows a cataloguing badge.
  EXPECT_EQ(0, model.catalogingCollection().count());
  EXPECT_FALSE(model.isRootPathBeingCataloged(ZRQtPath(trip, true)));
  EXPECT_EQ(0, model.data(favourite, BRFoldersPaneModel::kBadgeRole).toInt());
  for (int row = 0; row < model.rowCount(favourite); ++row) {
    const QModelIndex day = model.index(row, 0, favourite);
    EXPECT_EQ(0, model.data(day, BRFoldersPaneModel::kBadgeRole).toInt());
    EXPECT_EQ(0x20u, model.data(day, BRFoldersPaneModel::kNodeTypeRole).toUInt() & 0x30);
  }
}

TEST_F(browse_folders_model, DisclosureImagesSitInTheirLevelsCellAtEachPixelRatio) {
  struct Case {
    int level;
    qreal ratio;
    QRect expected;
  };
  // Branch rectangle (0, 10) 60 x 20, indentation 20, a 16 x 16 pixel image.
  const Case cases[] = {
      {0, 1, QRect(24, 12, 16, 16)}, {1, 1, QRect(29, 12, 16, 16)}, {2, 1, QRect(44, 12, 16, 16)},
      {0, 2, QRect(28, 16, 8, 8)},   {1, 2, QRect(33, 16, 8, 8)},   {2, 2, QRect(48, 16, 8, 8)},
      {0, 0, QRect(24, 12, 16, 16)},
  };
  // The height of 20 leaves 4 pixels around a 16 pixel image, so y is 10 + 2 = 12; at ratio 2 the
  // image is 8 units high and y is 10 + 6 = 16. Across, the centre stays at 32, 37 and 52 for
  // levels 0, 1 and 2, whatever the ratio. A ratio of 0 is taken as 1, which avoids dividing by
  // zero.
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, BRFoldersPaneTreeView::disclosureRect(QRect(0, 10, 60, 20), c.level, 20, QSize(16, 16), c.ratio))
        << "level " << c.level << " ratio " << c.ratio;
  }
}

TEST_F(browse_folders_model, AMissingCataloguedFolderIsOfferedForReconnectingOrLocating) {
  const QString gone = mRoot + QStringLiteral("/Gone");
  const QString moved = makeFolder(mRoot + QStringLiteral("/Moved"));
  // The model's validity check reads this variable by reference, so the test can have the same
  // chosen folder refused first and accepted later without building a new model.
  bool valid = false;
  // The pane's check and dialog: the folder chosen instead is checked before the row follows it.
  BRFoldersPaneModel model(
      BRServices(apptest::context()), [&valid](QWidget*, const ZRQtPath&, bool) { return valid; },
      [&](QWidget*, const ZRQtPath& asked, const QString& name) {
        // These checks run inside the dialog function. They also guard the offline case below: if
        // the dialog came up for the folder Trip there, its path and name would not match and the
        // test would fail.
        EXPECT_EQ(gone, asked.text());
        EXPECT_EQ(QStringLiteral("Gone"), name);
        BRFoldersPaneModel::FavoriteSourceAnswer answer;
        answer.accepted = true;
        answer.folder = ZRQtPath(moved, true);
        return answer;
      });
  QStringList renames;
  QObject::connect(&model, &BRFoldersPaneModel::renameFavoriteSignal, [&renames](ZRQtPath from, ZRQtPath to) {
    renames << from.text() + QStringLiteral(" -> ") + to.text();
  });
  // On a volume that is not mounted: selecting answers false and only the reconnect box shows.
  {
    auto* offline = new BRFoldersPaneModelRootFavorite(
        model.root(), ZRQtPath(QStringLiteral("/media/zr-test-card-missing/Trip"), true), QStringLiteral("Trip"));
    model.root()->addChild(offline);
    apptest::ScopedAnswerer answers({0});
    // Selecting answers at once, before any box is shown, so the box cannot appear in the middle
    // of the view's selection change. The title check after processEvents() shows that exactly one
    // box came up from the event loop.
    EXPECT_FALSE(offline->nodeSelected(nullptr));
    QCoreApplication::processEvents();  // the resolve runs from the event loop
    ASSERT_EQ(1u, answers.requests.size());
    EXPECT_EQ(QStringLiteral("Connect Favorite Trip"), answers.requests.at(0).title);
    model.root()->removeChildAtIndex(model.root()->indexOfChild(offline));
  }
  // On a mounted volume: the folder chosen instead is checked before the row follows it.
  auto* missing = new BRFoldersPaneModelRootFavorite(model.root(), ZRQtPath(gone, true), QStringLiteral("Gone"));
  model.root()->addChild(missing);
  // The dialog answers with the folder Moved, but the check says no. The row must then stay wholly
  // as it was: no rename signal, the old path and the old name. A half-applied change would leave
  // the row pointing at a folder the catalogue does not know under that name.
  missing->doResolvePath(nullptr);
  EXPECT_TRUE(renames.isEmpty());
  EXPECT_EQ(gone, missing->path().text());
  EXPECT_EQ(QStringLiteral("Gone"), missing->displayName());
  valid = true;
  missing->doResolvePath(nullptr);
  EXPECT_EQ(QStringList{gone + QStringLiteral(" -> ") + moved}, renames);
  // The display name is taken from the folder chosen, not kept from the old one.
  EXPECT_EQ(QStringLiteral("Moved"), missing->displayName());
}

TEST_F(browse_folders_model, TheWatchersLateRefreshStartsOnTheModelsThread) {
  BRFoldersPaneModel model{BRServices(apptest::context())};
  // The spy's wait() below looks for an emission during the wait. A signal sent straight from the
  // watcher's thread, before join() returned, would not be counted by it.
  QSignalSpy changed(&model, &BRFoldersPaneModel::rootChangedSignal);
  QThread* signalled = nullptr;
  // With a direct connection the function runs on whichever thread emits the signal, which is what
  // the test wants to record. The default connection would carry the call over to the model's
  // thread and so hide an emission from the wrong one.
  QObject::connect(&model, &BRFoldersPaneModel::rootChangedSignal, &model,
                   [&signalled] { signalled = QThread::currentThread(); }, Qt::DirectConnection);
  // The watcher's thread has no event loop: a timer started there would never fire.
  std::thread watcher([&model] { model.root()->dataSourceChanged(ZRQtPath(), {}); });
  watcher.join();
  ASSERT_TRUE(changed.wait(5000));
  EXPECT_EQ(model.thread(), signalled);
}

// ---- Scan thread -------------------------------------------------------------------------------------------

namespace {

// Records the pauses, resumes and explores of both services in one list, and fails the
// step a test names.
struct CallLog {
  // The calls may come from the scan thread while the test owns the list, so add() takes the lock.
  // Tests read and clear the list directly, which is in order only while no scan is running.
  std::mutex mutex;
  QStringList calls;
  void add(const QString& call) {
    std::lock_guard<std::mutex> lock(mutex);
    calls << call;
  }
};

class RecordingCatalogue : public FakeCatalogue {
 public:
  explicit RecordingCatalogue(CallLog* log) : mLog(log) {}
  // Name of the step that is to fail, spelled as it appears in the log; while it is empty no step
  // fails.
  QString failing;
  int32_t pauseWatchers() override {
    return step(QStringLiteral("pauseWatchers"), [this] { return FakeCatalogue::pauseWatchers(); });
  }
  int32_t resumeWatchers(bool rescan) override {
    return step(QStringLiteral("resumeWatchers"), [this, rescan] { return FakeCatalogue::resumeWatchers(rescan); });
  }
  int32_t pauseCataloger() override {
    return step(QStringLiteral("pauseCataloger"), [this] { return FakeCatalogue::pauseCataloger(); });
  }
  int32_t resumeCataloger() override {
    return step(QStringLiteral("resumeCataloger"), [this] { return FakeCatalogue::resumeCataloger(); });
  }
  int32_t explore(const ZRQtPath& folder, const ZRExploreParams& params, ZRExploreKey& key,
                  __ZRProgress* progress) override {
    mLog->add(QStringLiteral("explore"));
    return FakeCatalogue::explore(folder, params, key, progress);
  }

 private:
  // A failing step does not reach the counted pause it stands for.
  int32_t step(const QString& name, const std::function<int32_t()>& call) {
    // The call is noted before it can fail, so a refused pause appears in the log too. The
    // expected lists rely on this: when pauseCataloger fails, it is still listed, followed by
    // resumeWatchers alone.
    mLog->add(name);
    return name == failing ? kZRNotSupportedErr : call();
  }
  CallLog* mLog;
};

class RecordingPreviews : public FakePreviewSvc {
 public:
  explicit RecordingPreviews(CallLog* log) : mLog(log) {}
  bool failPause = false;
  int32_t pause() override {
    mLog->add(QStringLiteral("pausePreviews"));
    // A refused pause does not reach the base class, so its pause counter stays untouched and a
    // matching resume would be one too many.
    return failPause ? kZRNotSupportedErr : FakePreviewSvc::pause();
  }
  int32_t resume() override {
    mLog->add(QStringLiteral("resumePreviews"));
    return FakePreviewSvc::resume();
  }

 private:
  CallLog* mLog;
};

class CountingClient : public IFoldersPaneScanClient {
 public:
  void newScanResultsAvailable() override { ++notifications; }
  // Raised from the scan thread and read by the test, hence atomic.
  std::atomic<int> notifications{0};
};

class browse_folders_scan : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    mCatalogue = new RecordingCatalogue(&mLog);
    mPreviews = new RecordingPreviews(&mLog);
    ZRExploreService::setSharedInstance(mCatalogue);
    ZRPreviewSvc::setSharedInstance(mPreviews);
    mThread.initialize(&mClient);
    // Gives two fixed names for any folder, so the scans need no files on the disk and paths such
    // as /photos/trip do not have to exist.
    mThread.setChildFolderReader([](const ZRQtPath&, QList<QString>& names) {
      names = {QStringLiteral("a"), QStringLiteral("b")};
      return true;
    });
  }
  void TearDown() override {
    // The thread is stopped first, since a scan under way would still ask for the services that
    // are taken out next. The fixture's own references are released last.
    mThread.deactivate();
    ZRExploreService::setSharedInstance(nullptr);
    ZRPreviewSvc::setSharedInstance(nullptr);
    mCatalogue->Release();
    mPreviews->Release();
  }
  void queue(const QString& path) {
    auto* request = new BRFoldersPaneScanRequestContext(ZRQtPath(path, true));
    mThread.addPathToScan(request);
    // Gives up the reference from new. The queue has to hold its own for as long as the request
    // waits, and a request it turns down is freed here.
    request->Release();
  }
  // Runs the queue dry and ends the thread (which waits for a scan under way).
  void runQueue() {
    // The thread starts only now, after the test has queued everything. Started earlier, it could
    // take the first request before its duplicate arrives, and the duplicate would then rightly be
    // scanned again.
    mThread.activate();
    QElapsedTimer timer;
    timer.start();
    while (mThread.pendingRequests() > 0 && timer.elapsed() < 10000) QThread::msleep(5);
    // The queue is empty as soon as the last request has been taken, which is before its result
    // exists. Results may be collected only after this call.
    mThread.deactivate();
  }
  QStringList takeResults() {
    QStringList paths;
    while (BRFoldersPaneScanResult* result = mThread.getScanResult()) {
      paths << result->context()->path().text() + QLatin1Char(':') + result->childNames().join(QLatin1Char(','));
      result->Release();
    }
    return paths;
  }

  // Members are destroyed in reverse order, so the log and the client, declared ahead of the
  // thread, outlive it. Both are used by plain pointer.
  CallLog mLog;
  RecordingCatalogue* mCatalogue = nullptr;
  RecordingPreviews* mPreviews = nullptr;
  CountingClient mClient;
  // The thread asks the recording stand-ins installed above.
  BRFoldersPaneScanThread mThread{
      KLServiceAsk<ZRExploreService*>([] { return ZRExploreService::sharedInstanceAddRef(); }),
      KLServiceAsk<ZRPreviewSvc*>([] { return ZRPreviewSvc::sharedInstanceAddRef(); })};
};

}  // namespace

TEST_F(browse_folders_scan, AFolderQueuedTwiceIsScannedOnceAndBadRequestsAreDropped) {
  queue(QStringLiteral("/photos/trip"));
  queue(QStringLiteral("/photos/trip"));
  queue(QString());
  mThread.addPathToScan(nullptr);
  queue(QStringLiteral("/photos/home"));
  // Five requests were made: the second trip is already waiting, and the empty path and the null
  // pointer are refused, which leaves two.
  EXPECT_EQ(2, mThread.pendingRequests());
  runQueue();
  // Results come in the order in which the folders were queued, and the client is told once for
  // each of them.
  EXPECT_EQ((QStringList{QStringLiteral("/photos/trip:a,b"), QStringLiteral("/photos/home:a,b")}), takeResults());
  EXPECT_EQ(2, mClient.notifications.load());
}

TEST_F(browse_folders_scan, AFolderOnAnOfflineVolumeGivesNoResult) {
  const ZRQtPath folder(QStringLiteral("/photos/trip"), true);
  mCatalogue->setVolumeOffline(folder.fullVolume(), true);
  queue(folder.text());
  runQueue();
  EXPECT_TRUE(takeResults().isEmpty());
  EXPECT_EQ(0, mClient.notifications.load());
  // An empty result list alone could also mean that the scan ran and its result was lost. The log
  // shows that the folder was never explored.
  EXPECT_FALSE(mLog.calls.contains(QStringLiteral("explore")));
}

TEST_F(browse_folders_scan, PausesAreUndoneInReverseOrderOnEveryPath) {
  struct Case {
    const char* failing;
    bool failPreviews;
    QStringList calls;
  };
  // Each case stops one step later. Only pauses that succeeded are undone, and explore runs only
  // if all three did. With the previews failing, for instance, the cataloguer and the watchers are
  // resumed but the previews are not. The pauses are counted, so a missing resume would leave a
  // service halted and an extra one could cancel somebody else's pause.
  const Case cases[] = {
      {"", false,
       {"pauseWatchers", "pauseCataloger", "pausePreviews", "explore", "resumePreviews", "resumeCataloger",
        "resumeWatchers"}},
      {"pauseWatchers", false, {"pauseWatchers"}},
      {"pauseCataloger", false, {"pauseWatchers", "pauseCataloger", "resumeWatchers"}},
      {"", true, {"pauseWatchers", "pauseCataloger", "pausePreviews", "resumeCataloger", "resumeWatchers"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.failing) + (c.failPreviews ? " previews" : ""));
    mLog.calls.clear();
    mCatalogue->failing = QString::fromLatin1(c.failing);
    mPreviews->failPause = c.failPreviews;
    auto* request = new BRFoldersPaneScanRequestContext(ZRQtPath(QStringLiteral("/photos/trip"), true));
    // Called directly on the test's thread, so the log is complete when the call returns and no
    // waiting is needed.
    mThread.updateExploreServiceForPath(request);
    request->Release();
    EXPECT_EQ(c.calls, mLog.calls);
  }
  // The counted pauses all came back.
  mCatalogue->failing.clear();
  // The log shows the order of the calls; these counters show that the pauses and resumes also
  // balance out over all cases together.
  EXPECT_EQ(0, mCatalogue->watcherPauses());
  EXPECT_EQ(0, mCatalogue->catalogerPauses());
  EXPECT_EQ(0, mPreviews->pauses());
}

// The thread asks the catalogue and the previews it was handed, not the process's: a scan's
// pauses and resumes reach the handed ones, and no service of the process is reached.
TEST(browse_folders_scan_handed_services, AScanPausesTheHandedServicesAndReachesNoneOfTheProcess) {
  apptest::App();
  CallLog log;
  auto* catalogue = new RecordingCatalogue(&log);
  auto* previews = new RecordingPreviews(&log);
  {
    BRFoldersPaneScanThread thread(KLServiceAsk<ZRExploreService*>([catalogue]() -> ZRExploreService* {
                                     // The asker hands out a reference that its user releases
                                     // after the work, so one is added for each request. Without
                                     // it the first scan would use up the test's own reference.
                                     catalogue->AddRef();
                                     return catalogue;
                                   }),
                                   KLServiceAsk<ZRPreviewSvc*>([previews]() -> ZRPreviewSvc* {
                                     previews->AddRef();
                                     return previews;
                                   }));
    // Notes the process-wide services that are reached while it is in scope. It is created after
    // the thread object, so it covers the scan itself.
    ZRServiceDoor::Watch watch;
    auto* request = new BRFoldersPaneScanRequestContext(ZRQtPath(QStringLiteral("/photos/trip"), true));
    thread.updateExploreServiceForPath(request);
    request->Release();
    EXPECT_EQ((QStringList{"pauseWatchers", "pauseCataloger", "pausePreviews", "explore", "resumePreviews",
                           "resumeCataloger", "resumeWatchers"}),
              log.calls);
    EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the scan thread's services";
  }
  // Released only after the block, when the scan thread object and its two askers, which hold
  // plain pointers, are gone.
  catalogue->Release();
  previews->Release();
}

// The cataloguer catalogues through the catalogue it was handed, not the process's.
TEST(browse_folders_cataloguer_handed_services, CataloguesThroughTheHandedCatalogueAndReachesNoneOfTheProcess) {
  apptest::App();
  auto* catalogue = new FakeCatalogue();
  {
    BRFoldersPaneCataloguer cataloguer(KLServiceAsk<ZRExploreService*>([catalogue]() -> ZRExploreService* {
      catalogue->AddRef();
      return catalogue;
    }));
    ZRServiceDoor::Watch watch;
    cataloguer.queue(ZRQtPath(QStringLiteral("/photos/trip"), true));
    QElapsedTimer timer;
    timer.start();
    while (cataloguer.busy() && timer.elapsed() < 10000) QThread::msleep(5);
    EXPECT_FALSE(cataloguer.busy());
    // The cataloguer works in the background, so it is stopped before the list of calls is read.
    // The resume that follows the cataloguing asks for no rescan, since the folder has just been
    // gone through.
    cataloguer.stop();
    EXPECT_EQ((QStringList{"catalogFolderSync:/photos/trip:0", "resumeFavoriteWatchers:false"}), catalogue->calls());
    EXPECT_EQ(QStringList(), watch.reached()) << "services reached behind the cataloguer's catalogue";
  }
  catalogue->Release();
}

// ---- Sources model ----------------------------------------------------------------------------------------

using browse_folders_sources = FoldersFixture;

TEST_F(browse_folders_sources, CloudFoldersComeFromTheStoredPathElseTheHomeFolder) {
  const ScopedHome home(mRoot);

  // No service's folder is here: none is offered, though each can still be named.
  std::vector<KLSourcesModel::CloudSource*> services;
  KLSourcesModel::getCloudServices(services);
  EXPECT_EQ(0u, services.size());
  // This answer rests on the name alone: at this point the home folder holds no folder of any
  // service.
  EXPECT_TRUE(KLSourcesModel::isCloudSource(KLSourcesModel::kGoogleDriveLabel));

  makeFolder(mRoot + QStringLiteral("/Dropbox"));
  makeFolder(mRoot + QStringLiteral("/Google Drive"));
  makeFolder(mRoot + QStringLiteral("/Documents/SkyDrive"));
  // A stored Google Drive folder that was deleted since.
  const QString stored = makeFolder(mRoot + QStringLiteral("/Elsewhere/Drive"));
  KLSourcesModel::persistCloudPath(KLSourcesModel::kGoogleDriveLabel, ZRQtPath(stored, true));
  ASSERT_NE(nullptr, KLSettings::sharedInstance()->GoogleDrivePath());
  // The path stays in the settings but leads nowhere now, so the lookup has to test that the
  // folder exists and go on to the home folder, where Google Drive is found.
  QDir(stored).removeRecursively();

  KLSourcesModel::getCloudServices(services);
  ASSERT_EQ(3u, services.size());
  EXPECT_EQ(QStringLiteral("Dropbox"), services[0]->mName);
  EXPECT_EQ(QStringLiteral("Google Drive"), services[1]->mName);
  EXPECT_EQ(QStringLiteral("OneDrive"), services[2]->mName);
  EXPECT_EQ(mRoot + QStringLiteral("/Dropbox"), services[0]->mPath.text());
  EXPECT_EQ(mRoot + QStringLiteral("/Google Drive"), services[1]->mPath.text());
  // OneDrive is found under a folder name that differs from its label, and inside Documents rather
  // than directly in the home folder.
  EXPECT_EQ(mRoot + QStringLiteral("/Documents/SkyDrive"), services[2]->mPath.text());
  // Each record in the list carries a reference that belongs to the caller.
  for (auto* service : services) service->Release();
}

TEST_F(browse_folders_sources, ListsHandedInHaveTheirRecordsReleased) {
  mVolumes = {ZRQtPath(QStringLiteral("/"), true)};
  auto* kept = new KLSourcesModel::VolumeSource(ZRQtPath(QStringLiteral("/old"), true), QStringLiteral("old"));
  kept->AddRef();  // the test's own reference
  std::vector<KLSourcesModel::VolumeSource*> volumes{kept};
  KLSourcesModel::getVolumes(volumes);
  // The count goes from 1 at creation to 2 with the extra reference. getVolumes() releases the
  // record it finds in the list, which leaves 1, and then fills the list anew with the single
  // volume.
  EXPECT_EQ(1, kept->GetRefCount());
  ASSERT_EQ(1u, volumes.size());
  EXPECT_EQ(QStringLiteral("/"), volumes[0]->mPath.text());
  kept->Release();
  for (auto* volume : volumes) volume->Release();
}

TEST_F(browse_folders_sources, TheCataloguedFolderOfAPathIsTheInnermostByWholeComponents) {
  const QString outer = makeFolder(mRoot + QStringLiteral("/a"));
  const QString inner = makeFolder(mRoot + QStringLiteral("/a/b"));
  makeFolder(mRoot + QStringLiteral("/a/bc"));
  ASSERT_TRUE(KLSourcesModel::addFavorite(ZRQtPath(outer, true)));
  ASSERT_TRUE(KLSourcesModel::addFavorite(ZRQtPath(inner, true)));
  const std::pair<QString, QString> cases[] = {
      {inner + QStringLiteral("/IMG_1.jpg"), inner},
      {inner, inner},
      {mRoot + QStringLiteral("/a/bc/IMG_2.jpg"), outer},
      {outer + QStringLiteral("/IMG_3.jpg"), outer},
      {mRoot + QStringLiteral("/x.jpg"), QString()},
  };
  // The file in /a/bc is the telling case: as text its path begins with /a/b, but bc is another
  // folder, so the answer is /a. A file in /a/b lies in both catalogued folders and gets the inner
  // one. With no match the answer is an empty path.
  for (const auto& c : cases) EXPECT_EQ(c.second, KLSourcesModel::getFavoriteGivenPath(ZRQtPath(c.first)).text()) << c.first.toStdString();
  // The root has no last component to serve as a name, so its whole path is used.
  EXPECT_EQ(QStringLiteral("/"), KLSourcesModel::favoriteSourcePrettyName(ZRQtPath(QStringLiteral("/"), true)));
  EXPECT_EQ(QStringLiteral("b"), KLSourcesModel::favoriteSourcePrettyName(ZRQtPath(inner, true)));
  EXPECT_TRUE(KLSourcesModel::favoriteSourcePrettyName(ZRQtPath()).isEmpty());
}

TEST_F(browse_folders_sources, RemovingAMarkNeverSetTakesNothingAway) {
  const QString folder = makeFolder(mRoot + QStringLiteral("/Watched"));
  const ZRQtPath path(folder, true);
  ZRExploreService* service = ZRExploreService::sharedInstance();
  // Gives the stored record as favourite count, watch count and root mark, so "1/2/1" means one
  // favourite, two watches, marked. EXPECT is used because ASSERT cannot stand in a function that
  // returns a value; a missing record gives an empty string, which then fails the comparison.
  auto counts = [&] {
    ZRExploreKey key;
    ZRExploreBaseItem* item = nullptr;
    EXPECT_EQ(0, service->keyFromPath(path, key));
    EXPECT_EQ(0, service->readCopy(key, kExploreReadItemOnly, item));
    if (item == nullptr) return QString();
    const QString text = QStringLiteral("%1/%2/%3").arg(item->favoriteCount()).arg(item->watchCount()).arg(item->isFavoriteRoot());
    item->Release();
    return text;
  };
  ASSERT_TRUE(KLSourcesModel::addWatchedFolder(path));
  EXPECT_EQ(QStringLiteral("0/1/0"), counts());
  EXPECT_EQ(0, KLSourcesModel::removeFavorite(path));  // never a favourite: the watch stays
  EXPECT_EQ(QStringLiteral("0/1/0"), counts());
  // Making the folder a favourite raises both counts: the favourite brings a watch of its own, on
  // top of the one already there.
  ASSERT_TRUE(KLSourcesModel::addFavorite(path));
  EXPECT_EQ(QStringLiteral("1/2/1"), counts());
  EXPECT_EQ(0, KLSourcesModel::removeFavorite(path));
  // The first removal takes back the favourite and its watch. The second finds no mark and must
  // change nothing; lowering the watch count once more would give 0 and end the watch that was set
  // separately.
  EXPECT_EQ(0, KLSourcesModel::removeFavorite(path));
  EXPECT_EQ(QStringLiteral("0/1/0"), counts());
}

namespace {

// The pane's side of the remove command: what it was asked, and on which thread.
class RecordingPane : public IBRFoldersPane {
 public:
  QModelIndex selectedIndex() const override { return QModelIndex(); }
  void onFolderClicked(const QModelIndex&) override {}
  void refreshSources() override { calls << QStringLiteral("refresh") + onMain(); }
  void selectPath(const ZRQtPath& path, int kind) override {
    calls << QStringLiteral("select %1 %2").arg(path.filename()).arg(kind) + onMain();
  }
  QStringList calls;

 private:
  // Adds nothing on the main thread and a marker on any other, so the expected lists say on which
  // thread each call was made.
  static QString onMain() {
    return QThread::currentThread() == QCoreApplication::instance()->thread() ? QString() : QStringLiteral(" (worker)");
  }
};

QStringList rootFavourites() {
  QStringList names;
  std::vector<KLSourcesModel::FavoriteSource*> favourites;
  KLSourcesModel::getFavorites(favourites, false);
  // The names are read before each record is released, as the caller owns the references in the
  // list.
  for (auto* favourite : favourites) {
    names << favourite->mDisplayName;
    favourite->Release();
  }
  return names;
}

}  // namespace

TEST_F(browse_folders_sources, RemovingACataloguedFolderRunsOnItsThreadAndUndoes) {
  const QString trip = makeFolder(mRoot + QStringLiteral("/Trip"));
  ASSERT_TRUE(KLSourcesModel::addFavorite(ZRQtPath(trip, true)));
  RecordingPane pane;
  QStringList stopped;
  BRUndoCmdRemoveFavoriteFolder command(BRServices(apptest::context()), nullptr, &pane, ZRQtPath(trip, true));
  command.setPreviewStopper([&stopped](const ZRQtPath& folder) {
    stopped << folder.filename() + (QThread::currentThread() == QCoreApplication::instance()->thread()
                                        ? QString()
                                        : QStringLiteral(" (worker)"));
  });
  command.redo();
  // The result and the list written by the worker are read straight after redo(), so redo() must
  // not return before its thread has finished.
  EXPECT_EQ(0, command.result());
  EXPECT_TRUE(rootFavourites().isEmpty());
  EXPECT_EQ(QStringList{QStringLiteral("Trip (worker)")}, stopped);
  command.undo();
  EXPECT_EQ(0, command.result());
  EXPECT_EQ(QStringList{QStringLiteral("Trip")}, rootFavourites());
  // None of the entries carries the worker marker: the removal runs on its own thread, but the
  // pane is told on the main one. The folder is selected again only when it comes back, after its
  // row has been refreshed into place.
  EXPECT_EQ((QStringList{QStringLiteral("refresh"), QStringLiteral("refresh"), QStringLiteral("select Trip 0")}),
            pane.calls);
}

TEST_F(browse_folders_sources, CloudBoxOpensOnlyWebAddressesAndHidesAServiceOnce) {
  QList<QUrl> opened;
  ZRDesktopServices::setOpener([&opened](const QUrl& url) {
    opened << url;
    return true;
  });
  // Only http and https go through. The list includes a local file, a script, a network share and
  // a bare path without any scheme, all of which the desktop might otherwise open or run.
  const std::pair<const char*, bool> addresses[] = {
      {"https://www.dropbox.com/install", true}, {"http://example.com/", true},   {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},            {"/usr/bin/xterm", false},        {"smb://host/share", false},
  };
  for (const auto& a : addresses) {
    opened.clear();
    BRCloudSourceDialog box(QStringLiteral("Dropbox"), QString::fromLatin1(a.first), nullptr);
    box.onInstallCloudClicked();
    EXPECT_EQ(a.second ? 1 : 0, opened.size()) << a.first;
  }
  // The opener refers to the local list, so it is taken out before that list goes out of scope.
  ZRDesktopServices::setOpener({});

  BRCloudSourceDialog box(QStringLiteral("Dropbox"), QString(), nullptr);
  EXPECT_EQ(QStringLiteral("Dropbox cannot be found. Would you like to locate your Dropbox folder?"), box.text());
  for (int i = 0; i < 2; ++i) {
    // Set to -1 each time, so the 0 read afterwards must come from the click just made and not
    // from the previous round. Two clicks leave a single entry in the list of hidden sources.
    box.setResult(-1);
    box.onHideCloudClicked();
    EXPECT_EQ(0, box.result());
  }
  EXPECT_EQ(QStringList{QStringLiteral("Dropbox")}, KLSettings::sharedInstance()->getSourcesToHide());
  EXPECT_FALSE(box.userChoice());
}
