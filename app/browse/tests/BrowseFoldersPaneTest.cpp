// The folders pane of the browse module over the real catalogue: which source a folder is
// shown in and what is announced, the selection kept across rebuilds, removals and offline
// volumes, expansion and the pane's height, the context menu, drops (hostile ones too),
// publishing and catalogue messages, and catalogued folders made and removed.
#include "AlbumTestSupport.h"
#include "AppServicesForTests.h"

#include <cerrno>
#include <cstring>

#include "BRAlbumsPublishHooks.h"
#include "BRCatalogCmd.h"
#include "BRFoldersPublishHooks.h"
#include "BRFoldersMultiSynchSelectionModel.h"
#include "BRFoldersPane.h"
#include "BRFoldersPaneCataloguer.h"
#include "BRFoldersPaneDrop.h"
#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneModelHiddenRoot.h"
#include "BRFoldersPaneModelNode.h"
#include "BRFoldersPaneModelSourceRoots.h"
#include "BRFoldersPaneTreeView.h"
#include "BRFoldersPaneUtils.h"
#include "BRPlugin.h"
#include "BRUndoCmdPublishFavorite.h"
#include "KLFileOpService.h"
#include "KLHostConfig.h"
#include "KLSettings.h"
#include "KLSourcesModel.h"
#include "KLUtils.h"

#include <TestKit/FakePreviewSvc.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtBase/ZRConfigBundle.h>
#include <ZRQtBase/ZRConfigItem.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDir>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <memory>
#include <mutex>
#include <thread>

namespace {

// Returns the path with symbolic links resolved, so that it compares equal as text to what the
// catalogue and the tree report. QDir gives an empty string for a folder that does not exist,
// hence an empty result means that making it failed.
QString makeFolder(const QString& path) {
  QDir().mkpath(path);
  return QDir(path).canonicalPath();
}

// The parent folder must exist already. A file that cannot be opened is passed over silently, and
// the test notices it by its later checks on the file.
void writeFile(const QString& path) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write("x");
}

// Nothing may be mounted here on the machine that runs the tests: the tests put this path on the
// volume list to get a volume that is listed but offline.
const char* const kGoneVolume = "/media/zr-pane-test-gone";

// The running product's own extras root (made when missing).
QString userExtrasRoot() {
  CFStringRef key = ZRQtStringUtils::createCFStringRefFromQString(KLHostConfig::sharedInstance()->productKey());
  __ZRProduct* product = key != nullptr ? ZRProductGetProduct(key) : nullptr;
  // The key is needed just for the lookup and is given back before the URL is asked for. A null
  // key leaves the product null, which ends in the empty string that callers have to test for.
  if (key != nullptr) CFRelease(key);
  CFURLRef url = nullptr;
  // The order of the conditions matters: the product is tested for null before it is passed on,
  // and the URL is looked at after the call that fills it.
  if (product == nullptr || ZRProductGetSupportURLCopy(product, true, 2, nullptr, true, url) != 0 || url == nullptr)
    return QString();
  const QString path = ZRQtStringUtils::createQStringFromFileSystemRepresentation(url);
  CFRelease(url);
  return QDir(path).canonicalPath();
}

// Counts the queued calls that reach an object (a deferred announcement is one).
class MetaCallCounter : public QObject {
 public:
  int calls = 0;
  // Returning false lets the event go on to the watched object, so counting does not change what
  // the pane does. Qt delivers a queued signal or invocation as a MetaCall event to its receiver.
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MetaCall) ++calls;
    return false;
  }
};

// A browser that may not write into one folder.
class LockedFolderDelegate : public KLFileOpServiceDelegate {
 public:
  explicit LockedFolderDelegate(QString locked) : mLocked(std::move(locked)) {}
  // The whole path text is compared, so just the one folder is locked; its sub-folders and
  // siblings stay writable.
  bool isPathWriteable(const ZRQtPath& path) override { return path.text() != mLocked; }

 private:
  QString mLocked;
};

// The real catalogue in a temporary folder, the volumes a test names, clean settings, and
// a pane the test makes (shown offscreen and active).
class PaneWorld : public ::testing::Test {
 protected:
  // Settings left by an earlier test are dropped first, then the catalogue service is started over
  // the empty temporary folder. Both have to be in place before a test makes its pane, which is
  // why the pane is left to makePane.
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    KLSettings::destroySharedInstance();
    ASSERT_TRUE(mDatabase.isValid());
    ASSERT_TRUE(mTree.isValid());
    ASSERT_EQ(0, ZRExploreService::startService(ZRQtPath(mDatabase.path(), true)));
    mPreviews = new FakePreviewSvc();
    // The test keeps its own reference to the fake. TearDown first takes it out as the shared
    // instance and then releases it.
    ZRPreviewSvc::setSharedInstance(mPreviews);
    // The lambda reads mVolumes at each call. A test mounts or unmounts a volume by changing that
    // list and refreshing the sources, without installing the function again.
    KLSourcesModel::setVolumeListForTesting([this] { return mVolumes; });
    // The canonical form is stored because the tests build the paths they expect from mRoot and
    // compare them as text.
    mRoot = QDir(mTree.path()).canonicalPath();
    BRPlugin::sharedInstance()->clearUndoStack();
  }
  void TearDown() override {
    // The undo stacks are emptied while the pane still exists, since commands such as
    // BRUndoCmdPublishFavorite are made with a pointer to it. The pane goes next, before the
    // hooks, the volume list and the catalogue service it works with.
    BRPlugin::sharedInstance()->clearUndoStack();
    apptest::services().fileOps().clearUndoStack();
    mPane.reset();
    BRAlbumsPublishHooks::install(BRAlbumsPublishHooks());
    BRFoldersPublishHooks::install(BRFoldersPublishHooks());
    // The installed function points into this fixture and must be gone before the fixture is
    // destroyed.
    KLSourcesModel::setVolumeListForTesting({});
    ZRExploreService::shutdownService();
    ZRPreviewSvc::setSharedInstance(nullptr);
    mPreviews->Release();
    KLSettings::destroySharedInstance();
  }

  // The fixture owns the pane; the returned pointer is good until TearDown or the next call, which
  // replaces the pane. Volumes and catalogued folders set up beforehand are in the tree at once,
  // later ones need a refresh of the sources.
  BRFoldersPane* makePane() {
    mPane = std::make_unique<BRFoldersPane>(BRServices(apptest::context()));
    mPane->resize(240, 400);
    mPane->show();
    mPane->activatePane();
    return mPane.get();
  }
  BRFoldersPaneModel* model() { return mPane->model(); }
  // Merges the sub-folder names into the node as a scan would.
  void fill(const QModelIndex& index, const QStringList& names) {
    // The list counts as the complete content of the folder: rows whose names are missing from it
    // are removed. With "Day 1" and "Day 2" shown, filling in {"Day 2"} takes "Day 1" away. The
    // index must be valid, as the node is used without a test.
    model()->nodeFromIndex(index)->updateUIForNode(names);
  }
  // Finds a row by the text it displays, among the rows the model holds at this moment.
  // Sub-folders that have not been filled in are not found, and the result is then an invalid
  // index.
  QModelIndex child(const QModelIndex& parent, const QString& name) {
    for (int row = 0; row < model()->rowCount(parent); ++row) {
      const QModelIndex index = model()->index(row, 0, parent);
      if (model()->data(index).toString() == name) return index;
    }
    return QModelIndex();
  }
  // The invalid index stands for a path that is no source, so callers check the result before they
  // use it.
  QModelIndex source(const QString& path) { return model()->indexForSourcePath(ZRQtPath(path, true)); }
  ZRQtPath folder(const QString& path) { return ZRQtPath(path, true); }
  // Argument 0 of the folder signal is the source and argument 1 the path. Positions count from 0,
  // and the tests assert the number of signals first, because reading past the end of the spy is
  // not allowed.
  static BRPhotoSource sourceOf(const QSignalSpy& spy, int at) { return spy.at(at).at(0).value<BRPhotoSource>(); }
  static QString pathOf(const QSignalSpy& spy, int at) { return spy.at(at).at(1).value<ZRQtPath>().text(); }
  static QString pictures() { return QStandardPaths::writableLocation(QStandardPaths::PicturesLocation); }

  // A catalogued folder "Trip" with "Day 1" and "Day 2", also below the volume mRoot.
  void tripWorld() {
    mTrip = makeFolder(mRoot + QStringLiteral("/Trip"));
    makeFolder(mTrip + QStringLiteral("/Day 1"));
    makeFolder(mTrip + QStringLiteral("/Day 2"));
    // Marked before the pane is made, so that the pane finds the folder among its sources when it
    // first builds the tree.
    ASSERT_TRUE(KLSourcesModel::addFavorite(folder(mTrip)));
    mVolumes = {folder(mRoot), ZRQtPath(QString::fromLatin1(kGoneVolume), true)};
    makePane();
    mFavorite = model()->getFavorite(folder(mTrip));
    mVolume = source(mRoot);
    ASSERT_TRUE(mFavorite.isValid());
    ASSERT_TRUE(mVolume.isValid());
    // The sub-folders are put in by hand, so the tests do not depend on when a background scan
    // gets round to them. "Trip" has to be filled in below the volume before its own children can
    // be, as child() looks for an existing row.
    fill(mFavorite, {QStringLiteral("Day 1"), QStringLiteral("Day 2")});
    fill(mVolume, {QStringLiteral("Trip")});
    fill(child(mVolume, QStringLiteral("Trip")), {QStringLiteral("Day 1"), QStringLiteral("Day 2")});
  }

  // Both temporary folders are removed by the fixture's destructor, which runs after TearDown has
  // shut down the service that uses them.
  QTemporaryDir mDatabase;
  QTemporaryDir mTree;
  QString mRoot;
  QString mTrip;
  // These are plain model indexes, not persistent ones. After a rebuild of the sources or a change
  // of the top rows they may point at another row, so tests that do this look them up again.
  QModelIndex mFavorite;
  QModelIndex mVolume;
  // Read by the volume function installed in SetUp; a change shows in the tree with the next
  // refresh of the sources.
  QList<ZRQtPath> mVolumes;
  FakePreviewSvc* mPreviews = nullptr;
  std::unique_ptr<BRFoldersPane> mPane;
};

// ---- Sources, selection and announcements ---------------------------------------------------------------------

using browse_folders_pane = PaneWorld;

// What the user reads when the catalogue could not mark a folder: the cause from the
// failure's own code and the place it concerns.
TEST(browse_folders_pane_texts, AFolderTheCatalogueCouldNotMarkIsExplainedFromTheFailure) {
  // The failure is an errno value and the catalogue is the folder named in the text, which may be
  // empty. The cause is the middle sentence expected from the two.
  struct Case {
    int32_t failure;
    const char* catalogue;
    QString cause;
  };
  // A full device has a sentence of its own, which falls back to "the catalog" when the folder is
  // unknown. The other codes get a general sentence that ends in the system's text for the error,
  // taken from strerror here too so that the test holds in other locales.
  const Case cases[] = {
      {ENOSPC, "/data/cat", QStringLiteral("There is no space left on the device that holds \u201c/data/cat\u201d.")},
      {ENOSPC, "", QStringLiteral("There is no space left on the device that holds the catalog.")},
      {EFBIG, "/data/cat", QStringLiteral("The catalog in \u201c/data/cat\u201d could not be written: %1.").arg(QString::fromLocal8Bit(strerror(EFBIG)))},
      {EDQUOT, "/data/cat", QStringLiteral("The catalog in \u201c/data/cat\u201d could not be written: %1.").arg(QString::fromLocal8Bit(strerror(EDQUOT)))},
  };
  for (const Case& c : cases) {
    const QString text =
        BRFoldersPaneUtils::favoriteNotMarkedText(ZRQtPath(QStringLiteral("/home/u/Trip"), true), c.failure, QString::fromLatin1(c.catalogue));
    // The opening, the cause and the closing sentence are checked separately, so a failure shows
    // which part of the text differs.
    EXPECT_TRUE(text.startsWith(QStringLiteral("\u201c/home/u/Trip\u201d could not be added as a cataloged folder."))) << text.toStdString();
    EXPECT_TRUE(text.contains(c.cause)) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("It is added as soon as the catalog can be written again."))) << text.toStdString();
  }
}

TEST_F(browse_folders_pane, AFolderUnderTwoSourcesIsShownInTheSelectedOneElseTheLongestAndHighlightedInTheOther) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  const ZRQtPath day1 = folder(mTrip + QStringLiteral("/Day 1"));
  // Nothing selected: the source with the longest matching path.
  EXPECT_EQ(mFavorite, pane->getSourceIndexGivenPath(day1, QModelIndex()));
  // A selection inside the volume makes the volume the folder's source.
  pane->foldersTree()->expand(mVolume);
  const QModelIndex volumeTrip = child(mVolume, QStringLiteral("Trip"));
  pane->setCurrentItem(volumeTrip, false);
  EXPECT_EQ(mVolume, pane->getSourceIndexGivenPath(day1, QModelIndex()));
  EXPECT_EQ((BRPhotoSource(folder(mRoot), kBRSourceTypeVolume)), pane->getSourcePathGivenPath(day1, QModelIndex()));
  // A path that no source holds yields a default BRPhotoSource rather than the nearest source.
  EXPECT_EQ(BRPhotoSource(), pane->getSourcePathGivenPath(folder(QStringLiteral("/nowhere/at/all")), QModelIndex()));

  // A click below the catalogued folder announces the folder with that source.
  QSignalSpy announced(pane, &BRFoldersPane::folderPaneFolderChangedSignal);
  pane->foldersTree()->expand(mFavorite);
  const QModelIndex day1Row = child(mFavorite, QStringLiteral("Day 1"));
  pane->onFolderClicked(day1Row);
  ASSERT_EQ(1, announced.count());
  EXPECT_EQ((BRPhotoSource(folder(mTrip), kBRSourceTypeFavorite)), sourceOf(announced, 0));
  EXPECT_EQ(day1.text(), pathOf(announced, 0));
  EXPECT_EQ(day1Row, pane->selectedIndex());
  EXPECT_EQ(day1.text(), pane->selectedPath().text());

  // Under the volume the collapsed "Trip" stands for it; expanded, its own row does.
  BRFoldersMultiSynchSelectionModel* synch = pane->synchronisedSelection();
  EXPECT_TRUE(synch->isSynchSelected(volumeTrip));
  EXPECT_FALSE(synch->isSynchSelected(day1Row));  // its own source draws it as the selection
  EXPECT_FALSE(synch->isSynchSelected(mFavorite));
  pane->foldersTree()->expand(volumeTrip);
  // The folder is chosen again now that "Trip" is open under the volume. The mark then belongs to
  // the row of "Day 1" there, and its sibling "Day 2" stays unmarked.
  pane->setCurrentItem(day1Row, true);
  EXPECT_TRUE(synch->isSynchSelected(child(volumeTrip, QStringLiteral("Day 1"))));
  EXPECT_FALSE(synch->isSynchSelected(child(volumeTrip, QStringLiteral("Day 2"))));
  // Clearing has to take the marks in the other sources away together with the selection, or a
  // highlight would stay behind without a selected folder.
  pane->clearFolderSelection(false);
  EXPECT_FALSE(pane->selectedIndex().isValid());
  EXPECT_TRUE(synch->selections().isEmpty());
}

TEST_F(browse_folders_pane, AClickOnAnUnmountedVolumeAnnouncesPicturesOnceTheFileOperationHasEnded) {
  mVolumes = {ZRQtPath(QString::fromLatin1(kGoneVolume), true)};
  BRFoldersPane* pane = makePane();
  const QModelIndex gone = source(QString::fromLatin1(kGoneVolume));
  ASSERT_TRUE(gone.isValid());
  MetaCallCounter counter;
  // The filter sees the events sent to the pane itself, among them the queued call by which a
  // deferred announcement arrives.
  pane->installEventFilter(&counter);
  QSignalSpy announced(pane, &BRFoldersPane::folderPaneFolderChangedSignal);

  pane->onFileOperationBegin();
  pane->onFolderClicked(gone);
  // The offline volume cannot be shown, so the user's picture folder takes its place. While the
  // file operation runs the path is just kept, not announced.
  EXPECT_EQ(pictures(), pane->deferredPath().text());
  // Twenty rounds give a call that queues itself again plenty of chances to repeat. It would then
  // be counted up to twenty times instead of once.
  for (int i = 0; i < 20; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(0, announced.count());
  // The waiting announcement does not spin the event loop: one call, which found the
  // operation running, and nothing after it.
  EXPECT_EQ(1, counter.calls);

  // The end of the operation brings the count back to 0 and sets the kept announcement going. It
  // arrives through the event loop, hence the rounds that follow.
  pane->onFileOperationEnd();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(1, announced.count());
  EXPECT_EQ(pictures(), pathOf(announced, 0));
  EXPECT_TRUE(pane->deferredPath().isEmpty());
  // Ends without begins never take the count below 0.
  pane->onFileOperationEnd();
  pane->onFileOperationEnd();
  // Without the lower limit the two surplus ends would leave the count at -2, and the next begin
  // would raise it to -1. The pane would then not take the operation as running.
  EXPECT_EQ(0, pane->fileOperationCount());
  pane->onFileOperationBegin();
  EXPECT_EQ(1, pane->fileOperationCount());
  pane->removeEventFilter(&counter);
}

TEST_F(browse_folders_pane, HeaderAndDropRowClicksKeepTheFolderAndAnnounceNothing) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  // The volume is clicked before the catalogued folder, so the selection that must survive was
  // itself reached by a click. The spy comes afterwards and does not see these two.
  pane->onFolderClicked(mVolume);
  pane->onFolderClicked(mFavorite);
  QSignalSpy announced(pane, &BRFoldersPane::folderPaneFolderChangedSignal);
  const QModelIndex header = model()->index(0, 0);
  // The drop row comes right after the catalogued folders. Here there is one, in the row after the
  // header, so the next row is the drop row.
  const QModelIndex dropRow = model()->index(mFavorite.row() + 1, 0);
  // The low four bits of the role's value hold the kind of the row. The check makes sure that the
  // clicks below really hit the drop row.
  ASSERT_EQ(4u, model()->data(dropRow, BRFoldersPaneModel::kNodeTypeRole).toUInt() & 0x0f);
  for (const QModelIndex& row : {header, dropRow}) {
    pane->onFolderClicked(row);
    EXPECT_EQ(mFavorite, pane->selectedIndex());
  }
  EXPECT_EQ(0, announced.count());
}

TEST_F(browse_folders_pane, AnAnnouncementMadeWhileOneIsDeliveredIsDropped) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  int delivered = 0;
  // Sender and receiver live on one thread, so the slot runs inside the emit and calls back into
  // the pane during delivery. Without the guard this would recurse without end.
  QObject::connect(pane, &BRFoldersPane::folderPaneFolderChangedSignal, pane,
                   [&](const BRPhotoSource& from, const ZRQtPath& path) {
                     ++delivered;
                     pane->emitFolderPaneFolderChangedSignal(from, path);
                   });
  pane->emitFolderPaneFolderChangedSignal(BRPhotoSource(folder(mTrip), 1), folder(mTrip));
  EXPECT_EQ(1, delivered);
  // The guard is free again afterwards.
  pane->emitFolderPaneFolderChangedSignal(BRPhotoSource(folder(mTrip), 1), folder(mTrip));
  EXPECT_EQ(2, delivered);
}

TEST_F(browse_folders_pane, SelectPathAnnouncesWhatASourceHoldsAndClearsForAPathOfNone) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  struct Case {
    const char* name;
    QString path;
    int kind;
    bool announced;
    BRPhotoSource source;
  };
  // "Day 2" is held by two sources, and the kind passed in decides which of them is announced. For
  // kBRSourceTypeNone the pane searches its sources, where the catalogued folder wins over the
  // volume for "Trip".
  const Case cases[] = {
      {"the catalogued folder's own kind", mTrip + QStringLiteral("/Day 2"), kBRSourceTypeFavorite, true,
       BRPhotoSource(folder(mTrip), kBRSourceTypeFavorite)},
      {"the volume's kind", mTrip + QStringLiteral("/Day 2"), kBRSourceTypeVolume, true,
       BRPhotoSource(folder(mRoot), kBRSourceTypeVolume)},
      {"no kind: found through the sources", mTrip, kBRSourceTypeNone, true,
       BRPhotoSource(folder(mTrip), kBRSourceTypeFavorite)},
      {"no source holds it", QStringLiteral("/nowhere/at/all"), kBRSourceTypeNone, false, BRPhotoSource()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A valid selection stands before each case. The case without a source can then show that the
    // selection is cleared and not merely left empty.
    pane->setCurrentItem(mFavorite, false);
    QSignalSpy announced(pane, &BRFoldersPane::folderPaneFolderChangedSignal);
    pane->selectPath(folder(c.path), c.kind);
    ASSERT_EQ(c.announced ? 1 : 0, announced.count());
    if (c.announced) {
      EXPECT_EQ(c.source, sourceOf(announced, 0));
      EXPECT_EQ(c.path, pathOf(announced, 0));
      EXPECT_TRUE(pane->selectedIndex().isValid());
    } else {
      EXPECT_FALSE(pane->selectedIndex().isValid());
    }
    // The rows are to be counted again whether or not the path was found, so this check stands
    // outside the branches.
    EXPECT_TRUE(pane->rowCountTimer()->isActive());
  }
}

TEST_F(browse_folders_pane, AFolderChosenInACollapsedSourceIsRememberedAcrossARebuildAndChosenOnExpanding) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  BRFoldersPaneTreeView* tree = pane->foldersTree();
  const QString day1 = mTrip + QStringLiteral("/Day 1");
  // The rest of the test needs a collapsed source: in an expanded one the row of "Day 1" itself
  // would become the selection.
  ASSERT_FALSE(tree->isExpanded(mFavorite));
  // The row is hidden inside its collapsed source, so the source's row is selected in its stead.
  // The folder meant is remembered under the path of the source: key "Trip", value "Trip/Day 1".
  pane->setCurrentItem(child(mFavorite, QStringLiteral("Day 1")), true);
  EXPECT_EQ(mFavorite, pane->selectedIndex());
  EXPECT_EQ(day1, pane->pendingSelections().value(folder(mTrip)).text());

  // A rebuild saves and restores the remembered folder, not the source row.
  pane->pushCurrentSelection(QModelIndex());
  EXPECT_EQ(day1, pane->lastSelection().mPath.text());
  pane->popCurrentSelection(false);
  EXPECT_EQ(mFavorite, pane->selectedIndex());

  // Expanding the source takes the selection down to the folder, and watches it.
  tree->expand(mFavorite);
  // The remembered folder is used up by this: it becomes the selection and its entry disappears,
  // so a later expansion does not choose it again.
  EXPECT_EQ(day1, pane->selectedPath().text());
  EXPECT_TRUE(pane->pendingSelections().isEmpty());
  EXPECT_TRUE(model()->isPathFocusOfUser(folder(day1)));

  // Collapsing over the selection moves it up; a choice made meanwhile wins on expanding.
  tree->collapse(mFavorite);
  EXPECT_EQ(mFavorite, pane->selectedIndex());
  EXPECT_EQ(day1, pane->pendingSelections().value(folder(mTrip)).text());
  // The user has gone to another source in the meantime. Expanding the first one must then drop
  // its remembered folder and leave the selection where it is.
  pane->setCurrentItem(mVolume, true);
  tree->expand(mFavorite);
  EXPECT_EQ(mVolume, pane->selectedIndex());
  EXPECT_TRUE(pane->pendingSelections().isEmpty());
}

TEST_F(browse_folders_pane, ThePaneDrawsItsSectionsRowsAndDropRow) {
  tripWorld();
  mPane->foldersTree()->expand(mFavorite);
  mPane->onFolderClicked(child(mFavorite, QStringLiteral("Day 1")));
  mPane->resize(260, 420);
  QCoreApplication::processEvents();
  // grab() renders the widget into a pixmap, so the test needs no real screen.
  const QImage shot = mPane->grab().toImage();
  // The picture is for people to look at. The result of saving is not tested, so a missing output
  // folder does not fail the test.
  shot.save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/folders-pane.png"));
  QSet<QRgb> colours;
  for (int y = 0; y < shot.height(); y += 2)
    for (int x = 0; x < shot.width(); x += 2) colours.insert(shot.pixel(x, y));
  // Every second pixel in both directions is sampled. An empty or unstyled surface has a few
  // colours at most, while text, icons and the selection bring many more; the exact number depends
  // on fonts and style and is not compared.
  EXPECT_GT(colours.size(), 8);
}

// ---- Keeping the selection ---------------------------------------------------------------------------------------------

using browse_folders_pane_keep = PaneWorld;

TEST_F(browse_folders_pane_keep, ASourceOnAVolumeThatWentGivesWayToTheRowAboveAndAGoneRowRestoresNothing) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  // Volumes that are not mounted bear the root volume's name, as does the test's volume below
  // the build tree: sources of one name are in the order of their paths, whenever each came,
  // so where the build tree lies decides whether "Local Drives" or that volume is above the
  // first gone one. The second gone volume, mounted last, comes right after the first.
  const QString secondGone = QString::fromLatin1(kGoneVolume) + QStringLiteral("2");
  mVolumes.append(ZRQtPath(secondGone, true));
  pane->refreshSources();
  // The refresh may have moved the rows, so the indexes from tripWorld are not used any further
  // and are looked up again.
  mVolume = source(mRoot);
  const QModelIndex first = source(QString::fromLatin1(kGoneVolume));
  const QModelIndex gone = source(secondGone);
  ASSERT_TRUE(first.isValid());
  ASSERT_TRUE(gone.isValid());
  // The test depends on the two gone volumes being neighbours: the row above the selected one is
  // then the first gone volume, wherever the build tree lies.
  ASSERT_EQ(first.row() + 1, gone.row());
  const QModelIndex above = model()->index(gone.row() - 1, 0);
  pane->setCurrentItem(gone, false);
  QSignalSpy announced(pane, &BRFoldersPane::folderPaneFolderChangedSignal);
  // Saving also takes the selection out of the tree, so that removing rows during a rebuild does
  // not move it about. Every save is therefore paired with a restore.
  pane->pushCurrentSelection(QModelIndex());
  EXPECT_FALSE(pane->selectedIndex().isValid());
  pane->popCurrentSelection(true);
  EXPECT_EQ(above, pane->currentFolderIndex());
  ASSERT_EQ(1, announced.count());
  EXPECT_EQ(model()->filePath(above).text(), pathOf(announced, 0));
  // The restore uses up the saved selection; a second restore could not bring back an old folder.
  EXPECT_TRUE(pane->lastSelection().mPath.isEmpty());

  // The saved row goes during the rebuild: the saved selection moves to a source that can
  // show (the catalogued folder above).
  pane->setCurrentItem(mVolume, false);
  pane->pushCurrentSelection(QModelIndex());
  mVolumes = {ZRQtPath(QString::fromLatin1(kGoneVolume), true)};
  // The model is rebuilt directly, between the save above and the restore below. Its list of
  // volumes no longer holds mRoot, so the row the saved selection refers to is removed while
  // nothing is selected.
  model()->refreshSources();
  EXPECT_EQ(mTrip, pane->lastSelection().mPath.text());
  pane->popCurrentSelection(true);
  EXPECT_EQ(model()->getFavorite(folder(mTrip)), pane->selectedIndex());
  // The spy has counted since the first part of the test: one announcement from there and one for
  // the catalogued folder.
  ASSERT_EQ(2, announced.count());
  EXPECT_EQ(mTrip, pathOf(announced, 1));
}

TEST_F(browse_folders_pane_keep, ASavedSourceThatWentWithNoOtherToShowRestoresNothing) {
  mVolumes = {folder(mRoot)};
  BRFoldersPane* pane = makePane();
  pane->setCurrentItem(source(mRoot), false);
  QSignalSpy announced(pane, &BRFoldersPane::folderPaneFolderChangedSignal);
  pane->pushCurrentSelection(QModelIndex());
  // With the last volume gone and no catalogued folder, there is no row left that could stand in.
  // The saved source becomes invalid, and the restore has to accept that without selecting or
  // announcing anything.
  mVolumes.clear();
  model()->refreshSources();
  EXPECT_FALSE(pane->lastSelection().mSourceIndex.isValid());
  pane->popCurrentSelection(true);
  EXPECT_FALSE(pane->selectedIndex().isValid());
  EXPECT_EQ(0, announced.count());
}

TEST_F(browse_folders_pane_keep, RemovingTheSelectedFolderDuringAMoveAnnouncesItsParentAfterTheMove) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  pane->foldersTree()->expand(mFavorite);
  pane->onFolderClicked(child(mFavorite, QStringLiteral("Day 1")));
  QSignalSpy announced(pane, &BRFoldersPane::folderPaneFolderChangedSignal);
  pane->onFileOperationBegin();
  // The move took "Day 1" away: the next scan of "Trip" no longer lists it.
  fill(mFavorite, {QStringLiteral("Day 2")});
  // The selection moves to the parent at once, because the selected row no longer exists. Just the
  // announcement waits for the end of the move.
  EXPECT_EQ(mFavorite, pane->selectedIndex());
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  EXPECT_EQ(0, announced.count());
  pane->onFileOperationEnd();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(1, announced.count());
  EXPECT_EQ(mTrip, pathOf(announced, 0));
  // The parent is announced with the source in which the removed folder was selected, not with the
  // volume that holds the same folder.
  EXPECT_EQ((BRPhotoSource(folder(mTrip), kBRSourceTypeFavorite)), sourceOf(announced, 0));
}

TEST_F(browse_folders_pane_keep, AnotherSourceIsTheFirstShowableRowAboveWrappingRoundAndNoneWhenNothingCanShow) {
  mVolumes = {ZRQtPath(QString::fromLatin1(kGoneVolume), true)};
  BRFoldersPane* pane = makePane();
  const QModelIndex gone = source(QString::fromLatin1(kGoneVolume));
  QModelIndex found;
  ZRQtPath path;
  // Only rows without a showable folder besides it (headers, drop row, cloud services not found).
  pane->findNewSourceSelection(gone, found, path);
  EXPECT_FALSE(found.isValid());
  EXPECT_TRUE(path.isEmpty());
  // An invalid old source: the first row.
  pane->findNewSourceSelection(QModelIndex(), found, path);
  // With no row to start from the search is not made, and the first row is returned even though it
  // is a header.
  EXPECT_EQ(model()->index(0, 0), found);

  // A catalogued folder above the offline volume is taken, walking up from it.
  const QString trip = makeFolder(mRoot + QStringLiteral("/Trip"));
  ASSERT_TRUE(KLSourcesModel::addFavorite(folder(trip)));
  pane->refreshSources();
  // The index of the volume is looked up again, because the new catalogued folder has shifted the
  // rows below it. On the way up, rows without a showable folder are skipped.
  pane->findNewSourceSelection(source(QString::fromLatin1(kGoneVolume)), found, path);
  EXPECT_EQ(trip, path.text());
  EXPECT_EQ(model()->getFavorite(folder(trip)), found);
  // An offline volume and an empty path are the two cases that cannot be shown, and they are why
  // the search above passes by such rows.
  EXPECT_FALSE(pane->canDisplayPath(ZRQtPath(QString::fromLatin1(kGoneVolume), true)));
  EXPECT_FALSE(pane->canDisplayPath(ZRQtPath()));
}

TEST_F(browse_folders_pane_keep, AMissingCataloguedFolderLocatedOrDeletedRebuildsTheSources) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  const QString moved = makeFolder(mRoot + QStringLiteral("/Moved Trip"));
  // The mark moves from the old path to the new one. The folder "Trip" still exists on disk, so
  // its absence from the sources afterwards comes from the mark and not from a missing folder.
  pane->renameFavoriteInternalSlot(folder(mTrip), folder(moved));
  EXPECT_FALSE(model()->getFavorite(folder(mTrip)).isValid());
  EXPECT_TRUE(model()->getFavorite(folder(moved)).isValid());
  // Only a folder path loses its mark.
  pane->deleteFavoriteInternalSlot(ZRQtPath(moved, false));
  EXPECT_TRUE(model()->getFavorite(folder(moved)).isValid());
  pane->deleteFavoriteInternalSlot(folder(moved));
  EXPECT_FALSE(model()->getFavorite(folder(moved)).isValid());
  QList<ZRQtPath> favourites;
  pane->getDisplayedFavorites(favourites);
  EXPECT_TRUE(favourites.isEmpty());
}

// The pane hands its own dialog to the model it makes: a catalogued folder gone from a
// mounted volume asks the user, by its name, to locate or remove it.
TEST_F(browse_folders_pane_keep, AMissingCataloguedFolderAsksThroughThePanesDialog) {
  tripWorld();
  const QString gone = mRoot + QStringLiteral("/Gone Trip");
  auto* missing =
      new BRFoldersPaneModelRootFavorite(model()->root(), ZRQtPath(gone, true), QStringLiteral("Gone Trip"));
  // The row is built by hand and given to the root, since the catalogue would not take a folder
  // that does not exist.
  model()->root()->addChild(missing);
  apptest::ScopedAnswerer answer({2});  // Cancel
  missing->doResolvePath(mPane.get());
  ASSERT_EQ(1u, answer.requests.size());
  EXPECT_TRUE(answer.requests[0].text.contains(QStringLiteral("Gone Trip not found.")));
  // Cancelling leaves the row as it was, still with the path that could not be found.
  EXPECT_EQ(gone, missing->path().text());
}

// ---- Expansion, height, spinner, log ------------------------------------------------------------------------------------

using browse_folders_pane_size = PaneWorld;

TEST_F(browse_folders_pane_size, TheTreeIsAsTallAsItsRowsWithTheDropRowAndABurstCountsOnce) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  // Rows of 20 pixels.
  pane->foldersTree()->setStyleSheet(QStringLiteral("QTreeView::item { height: 20px; }"));
  // The heights below are worked out from rows of 20 pixels. If the style did not take the rule,
  // the test stops here and not with a puzzling total.
  ASSERT_EQ(20, pane->foldersTree()->sizeHintForRow(0));
  // The count of 6 includes the drop row, which has a height of its own: 5 * 20 + 45 = 145.
  pane->onVisibleRowCountChanged(6);
  EXPECT_EQ(145, pane->height());  // five rows of 20 and the drop row of 45
  // The same sum for a count of 0 would give -20 + 45 = 25. The height has to stay at 45, enough
  // for the drop row.
  pane->onVisibleRowCountChanged(0);
  EXPECT_EQ(45, pane->height());

  QSignalSpy counted(pane, &BRFoldersPane::visibleRowCountChanged);
  // Each request goes to the one single-shot timer, so five requests in a row lead to one count
  // after the delay.
  for (int i = 0; i < 5; ++i) pane->doRowCountDeferred();
  EXPECT_EQ(0, counted.count());
  QTimer* timer = pane->rowCountTimer();
  EXPECT_TRUE(timer->isActive());
  EXPECT_TRUE(timer->isSingleShot());
  EXPECT_EQ(BRFoldersPane::kRowCountDelayMs, timer->interval());
  // The delay elapses once.
  timer->start(0);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(1, counted.count());
  // Every row the tree shows is counted, expanded children too.
  int expected = 0;
  // indexBelow steps through the rows as they are laid out and enters expanded branches but not
  // collapsed ones. It gives an independent count to compare with the pane's.
  for (QModelIndex row = model()->index(0, 0); row.isValid(); row = pane->foldersTree()->indexBelow(row)) ++expected;
  EXPECT_EQ(expected, counted.at(0).at(0).toInt());

  // A hidden pane counts nothing.
  pane->hide();
  pane->doRowCountNow();
  // The count is still the one from before the pane was hidden, although the direct call does not
  // go through the timer.
  EXPECT_EQ(1, counted.count());
}

TEST_F(browse_folders_pane_size, TheSpinnerRunsUntilTheLastPublishEndsAndThenClearsEveryRow) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  model()->animateBegin(mFavorite);
  // Starts are counted, as two publishes can overlap. The first end brings the count from 2 to 1
  // and the timer goes on; the second brings it to 0.
  pane->startAnimationTimer();
  pane->startAnimationTimer();
  pane->endAnimationTimer();
  EXPECT_TRUE(pane->animationTimer()->isActive());
  EXPECT_TRUE(model()->data(mFavorite, BRFoldersPaneModel::kAnimatingRole).toBool());
  pane->endAnimationTimer();
  EXPECT_FALSE(pane->animationTimer()->isActive());
  // No end was reported for this row by itself. The last end clears the animating mark of the
  // rows, so none is left with a spinner that stands still.
  EXPECT_FALSE(model()->data(mFavorite, BRFoldersPaneModel::kAnimatingRole).toBool());
}

TEST_F(browse_folders_pane_size, TheLogSwitchFollowsTheConfigurationAtOnce) {
  ZRConfig* config = ZRConfig::sharedInstance();
  ASSERT_NE(nullptr, config);
  // The configuration is one object for the whole test program, so it is initialised just when
  // this bundle is not there yet.
  if (config->bundleWithClassID(QStringLiteral("folders_pane")) == nullptr) {
    ASSERT_EQ(0, config->initialize(QStringLiteral("Folders Pane Log")));
  }
  makePane();
  ZRConfigBundle* bundle = config->bundleWithClassID(QStringLiteral("folders_pane"));
  ASSERT_NE(nullptr, bundle);
  // The cast gives null both for a missing item and for one of another type, and the assertions
  // below catch either before the items are used.
  auto* level = dynamic_cast<ZRConfigItemInt*>(bundle->itemWithName(QStringLiteral("log_level")));
  auto* toTrace = dynamic_cast<ZRConfigItemBool*>(bundle->itemWithName(QStringLiteral("log_to_trace")));
  ASSERT_NE(nullptr, level);
  ASSERT_NE(nullptr, toTrace);
  level->setValue(2);
  toTrace->setValue(true);
  // Nothing is refreshed between setting the items and reading them back: the log has to follow a
  // change by itself. Writing to the trace is mode 2, not doing so is mode 1.
  EXPECT_EQ(2, BRFoldersPaneLog::level());
  EXPECT_EQ(2, BRFoldersPaneLog::mode());
  // The items outlive this test, so switching the log off again also keeps it quiet for the tests
  // that follow.
  level->setValue(0);
  toTrace->setValue(false);
  EXPECT_EQ(0, BRFoldersPaneLog::level());
  EXPECT_EQ(1, BRFoldersPaneLog::mode());
  EXPECT_FALSE(BRFoldersPaneLog::enabled(1));
}

// ---- Context menu, drops, publishing, catalogue messages ------------------------------------------------------------------

using browse_folders_pane_menu = PaneWorld;

TEST_F(browse_folders_pane_menu, EntriesAreEnabledByRowKindVolumeAndExtras) {
  tripWorld();
  // A catalogued folder on a volume that is not mounted (the catalogue cannot take one that
  // is not there: the row is made as the tree makes it).
  const ZRQtPath offlineTrip(QString::fromLatin1(kGoneVolume) + QStringLiteral("/Trip"), true);
  model()->root()->addChild(new BRFoldersPaneModelRootFavorite(model()->root(), offlineTrip, QStringLiteral("Trip")));
  // The added row may have shifted the others, so both indexes are fetched again before the cases
  // are built from them.
  mFavorite = model()->getFavorite(folder(mTrip));
  mVolume = source(mRoot);
  struct Case {
    const char* name;
    QModelIndex row;
    BRFoldersPane::MenuState state;
    bool pasteWithBuffer;  // "Paste" once something is on the paste buffer
  };
  // Each expected state names just the entries that should be on; the rest keep the default. A
  // catalogued folder can be taken off the list, but not copied, renamed or deleted from here.
  BRFoldersPane::MenuState favourite;
  favourite.addSubfolder = true;
  favourite.removeFavorite = true;
  favourite.publishShown = true;
  favourite.showInFileBrowser = true;
  BRFoldersPane::MenuState subFolder;
  // A plain sub-folder is the opposite case: the file commands are on, and it can be added as a
  // catalogued folder but not removed as one.
  subFolder.copy = subFolder.rename = subFolder.remove = subFolder.addSubfolder = subFolder.addAsFavorite = true;
  subFolder.showInFileBrowser = true;
  BRFoldersPane::MenuState volume;
  volume.addSubfolder = volume.addAsFavorite = volume.showInFileBrowser = true;
  // Offline, the entries that need the folder on disk are off. Removing the mark and the publish
  // entry concern the catalogue and remain.
  BRFoldersPane::MenuState offline;
  offline.removeFavorite = true;
  offline.publishShown = true;
  BRFoldersPane::MenuState goneVolume;
  const Case cases[] = {
      {"catalogued folder", mFavorite, favourite, true},
      {"its sub-folder", child(mFavorite, QStringLiteral("Day 1")), subFolder, true},
      {"volume", mVolume, volume, true},
      {"catalogued folder offline", model()->getFavorite(offlineTrip), offline, false},
      {"volume offline", source(QString::fromLatin1(kGoneVolume)), goneVolume, false},
  };
  // The paste entry depends on the system clipboard, which other tests or programs may have
  // filled. It is emptied so that "Paste" is off for each row in the first round.
  QApplication::clipboard()->clear();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(c.row.isValid());
    const BRFoldersPane::MenuState s = mPane->menuState(c.row);
    EXPECT_EQ(c.state.copy, s.copy);
    EXPECT_EQ(c.state.paste, s.paste);
    EXPECT_EQ(c.state.rename, s.rename);
    EXPECT_EQ(c.state.remove, s.remove);
    EXPECT_EQ(c.state.addSubfolder, s.addSubfolder);
    EXPECT_EQ(c.state.addAsFavorite, s.addAsFavorite);
    EXPECT_EQ(c.state.removeFavorite, s.removeFavorite);
    EXPECT_EQ(c.state.publishShown, s.publishShown);
    EXPECT_EQ(c.state.showInFileBrowser, s.showInFileBrowser);
  }
  apptest::services().fileOps().copySelectionToPasteBuffer({folder(mTrip + QStringLiteral("/Day 2"))});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Pasting needs two things: something on the buffer and a folder that can be reached. The two
    // offline rows therefore stay off even now.
    EXPECT_EQ(c.pasteWithBuffer, mPane->menuState(c.row).paste);
  }
  // The clipboard is shared with the other tests, which should find nothing to paste.
  QApplication::clipboard()->clear();
}

TEST_F(browse_folders_pane_menu, AFolderInTheExtrasCannotBeCopied) {
  const QString extras = userExtrasRoot();
  ASSERT_FALSE(extras.isEmpty());
  const QString borders = makeFolder(extras + QStringLiteral("/Borders"));
  // Makes sure that the folder counts as part of the extras. Otherwise the entry might be off for
  // some other reason and the test would prove nothing.
  ASSERT_TRUE(KLUtils::isExtrasPath(folder(borders), false));
  EXPECT_FALSE(KLUtils::isExtrasPath(folder(borders), true));  // the user's, not the factory's
  // The extras folder is listed as a volume so that its sub-folders get rows in the tree.
  mVolumes = {folder(extras)};
  makePane();
  const QModelIndex root = source(extras);
  ASSERT_TRUE(root.isValid());
  fill(root, {QStringLiteral("Borders")});
  const QModelIndex row = child(root, QStringLiteral("Borders"));
  ASSERT_TRUE(row.isValid());
  EXPECT_FALSE(mPane->menuState(row).copy);
  // Renaming stays possible, which shows that just the copy is refused and not the file commands
  // as a whole.
  EXPECT_TRUE(mPane->menuState(row).rename);
}

TEST_F(browse_folders_pane_menu, TheMenuOffersTheCataloguedFolderCommandsAndRemovingAsksFirst) {
  QApplication::clipboard()->clear();
  tripWorld();
  BRAlbumsPublishHooks publish;
  // The wording of the publish entry comes from this hook, so the expected menu below has the
  // hook's text in it.
  publish.contextMenuPublishText = [](bool published) { return published ? QStringLiteral("Unpublish from X") : QStringLiteral("Publish to X"); };
  BRAlbumsPublishHooks::install(publish);
  // The caller owns the menu. Making it also stores the folder of the row as the context path,
  // which the commands use when they are triggered.
  std::unique_ptr<QMenu> menu(mPane->makeContextMenu(mFavorite));
  ASSERT_NE(nullptr, menu);
  EXPECT_EQ(mTrip, mPane->contextPath().text());
  QStringList texts;
  // Text and state go into one string, with " (off)" for disabled entries. A single comparison
  // then covers wording, order and state; separators are left out.
  for (QAction* action : menu->actions())
    if (!action->isSeparator()) texts << action->text() + (action->isEnabled() ? QString() : QStringLiteral(" (off)"));
  EXPECT_EQ((QStringList{"Copy (off)", "Paste (off)", "Rename (off)", "Delete (off)", "Add Subfolder",
                         "Add to Cataloged Folders (off)", "Remove Cataloged Folder", "Publish to X", "Show in File Manager"}),
            texts);
  menu->adjustSize();
  menu->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/folders-pane-menu.png"));

  // "No" is the default and keeps the folder; "Yes" removes it, and undo brings it back.
  {
    // -1 picks no button, so the box gives its default answer.
    apptest::ScopedAnswerer answer({-1});
    mPane->menuAction(QStringLiteral("Remove Cataloged Folder"))->trigger();
    ASSERT_EQ(1u, answer.requests.size());
    EXPECT_EQ(QStringLiteral("Remove Cataloged Folder?"), answer.requests[0].title);
    EXPECT_EQ(QStringLiteral("Are you sure you want to remove the Cataloged Folder 'Trip'?"), answer.requests[0].text);
  }
  // The context path is used up by the command even though the user said no. The menu has to be
  // made again before the next command can work.
  EXPECT_TRUE(mPane->contextPath().isEmpty());
  EXPECT_TRUE(model()->getFavorite(folder(mTrip)).isValid());
  menu.reset(mPane->makeContextMenu(model()->getFavorite(folder(mTrip))));
  {
    apptest::ScopedAnswerer answer({0});  // Yes
    mPane->menuAction(QStringLiteral("Remove Cataloged Folder"))->trigger();
  }
  EXPECT_FALSE(model()->getFavorite(folder(mTrip)).isValid());
  // Undoing marks the folder again through the catalogue, and the tree gets a new row for it; that
  // is why the row is looked up and not taken from mFavorite.
  BRPlugin::sharedInstance()->undoStack()->undo();
  EXPECT_TRUE(model()->getFavorite(folder(mTrip)).isValid());
}

TEST_F(browse_folders_pane_menu, FileCommandsRunOnTheFileServiceAndStandOnTheBrowseUndoStack) {
  QApplication::clipboard()->clear();
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  HBXUndoStack* undo = BRPlugin::sharedInstance()->undoStack();
  // Runs one menu command from beginning to end: it makes the menu for the row, insists that the
  // entry is there and enabled, and triggers it. The caller passes a freshly looked-up row,
  // because earlier commands change the tree.
  const auto trigger = [&](const QModelIndex& row, const char* entry) {
    std::unique_ptr<QMenu> menu(pane->makeContextMenu(row));
    ASSERT_NE(nullptr, menu);
    QAction* action = pane->menuAction(QString::fromLatin1(entry));
    ASSERT_NE(nullptr, action);
    ASSERT_TRUE(action->isEnabled()) << entry;
    // The browse stack keeps one step: emptied first, it shows whether this command left one.
    undo->clear();
    action->trigger();
    EXPECT_TRUE(pane->contextPath().isEmpty()) << entry;
  };
  // The name typed into the service's name dialog; empty cancels it.
  QString typed;
  // Answers the boxes and dialogs of the commands in this test. Message boxes get their first
  // button. The name dialog is cancelled with 1 while typed is empty; otherwise the name is
  // written into its field and the dialog accepted with 0. The lambda refers to the local string,
  // so it is taken out again at the end of the test.
  ZRAlertAnswerer::setAnswerer([&typed](const ZRAlertRequest& request) {
    if (request.kind != QLatin1String("dialog")) return 0;
    if (typed.isEmpty()) return 1;
    for (QWidget* window : QApplication::topLevelWidgets())
      if (auto* field = window->findChild<QLineEdit*>(QStringLiteral("mNameLE"))) field->setText(typed);
    return 0;
  });
  const QString day1 = mTrip + QStringLiteral("/Day 1");
  const QString day2 = mTrip + QStringLiteral("/Day 2");

  // A new sub-folder of the catalogued folder, named in the dialog; undone from the browse stack.
  typed = QStringLiteral("Day 3");
  trigger(mFavorite, "Add Subfolder");
  EXPECT_TRUE(QDir(mTrip + QStringLiteral("/Day 3")).exists());
  ASSERT_EQ(1, undo->count());
  undo->undo();
  EXPECT_FALSE(QDir(mTrip + QStringLiteral("/Day 3")).exists());
  // Cancelled: no folder and no step, so a later undo cannot reach back to an older operation.
  typed.clear();
  trigger(mFavorite, "Add Subfolder");
  // The stack was emptied just before the command. A count of 0 thus means that the cancelled
  // command pushed nothing.
  EXPECT_EQ(0, undo->count());
  EXPECT_EQ((QStringList{"Day 1", "Day 2"}), QDir(mTrip).entryList(QDir::Dirs | QDir::NoDotAndDotDot));

  // Copy "Day 1" and paste it into "Day 2".
  writeFile(day1 + QStringLiteral("/note.txt"));
  pane->foldersTree()->expand(mFavorite);
  trigger(child(mFavorite, QStringLiteral("Day 1")), "Copy");
  EXPECT_EQ(0, undo->count());  // the paste buffer is no file operation
  // The paste buffer was filled by the command before, from a menu that is already gone. Nothing
  // but the buffer connects the two commands.
  trigger(child(mFavorite, QStringLiteral("Day 2")), "Paste");
  EXPECT_TRUE(QFile::exists(day2 + QStringLiteral("/Day 1/note.txt")));
  // The original is still there, so the paste copied and did not move.
  EXPECT_TRUE(QFile::exists(day1 + QStringLiteral("/note.txt")));
  EXPECT_EQ(1, undo->count());

  // Rename "Day 1" to the name typed; undo gives the old name back.
  typed = QStringLiteral("Beach");
  trigger(child(mFavorite, QStringLiteral("Day 1")), "Rename");
  EXPECT_TRUE(QFile::exists(mTrip + QStringLiteral("/Beach/note.txt")));
  EXPECT_FALSE(QDir(day1).exists());
  ASSERT_EQ(1, undo->count());
  undo->undo();
  EXPECT_TRUE(QFile::exists(day1 + QStringLiteral("/note.txt")));
  EXPECT_FALSE(QDir(mTrip + QStringLiteral("/Beach")).exists());

  // Delete "Day 2" after the confirmation: into the trash, and back with undo.
  trigger(child(mFavorite, QStringLiteral("Day 2")), "Delete");
  EXPECT_FALSE(QDir(day2).exists());
  ASSERT_EQ(1, undo->count());
  undo->undo();
  // "Day 2" comes back with what had been pasted into it, so the undo restores the content and not
  // just an empty folder.
  EXPECT_TRUE(QFile::exists(day2 + QStringLiteral("/Day 1/note.txt")));
  ZRAlertAnswerer::setAnswerer({});

  // Every command does nothing once the context path is spent (the browse module's own menu
  // calls the last two directly).
  undo->clear();
  pane->onAddSubfolderClicked();
  pane->onDeleteSelectionClicked();
  pane->onPasteClicked();
  EXPECT_EQ(0, undo->count());
  EXPECT_TRUE(QDir(day2).exists());
}

TEST_F(browse_folders_pane_menu, ADropFromAnotherProgramCopiesAndAFailedOneLeavesNoStep) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  HBXUndoStack* undo = BRPlugin::sharedInstance()->undoStack();
  // The drop position is taken from the row's rectangle in the view, so the tree needs a size in
  // which the row is laid out.
  pane->foldersTree()->resize(240, 400);
  pane->foldersTree()->expand(mFavorite);
  const QString photo = mRoot + QStringLiteral("/outside.jpg");
  writeFile(photo);
  // Builds the event by hand and passes it straight to the slot. No drag of this program is under
  // way, so the drop counts as coming from outside. Event and data live on the stack, which is
  // enough because the slot works on them before it returns.
  const auto dropOn = [&](const QModelIndex& row, Qt::KeyboardModifiers modifiers) {
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(photo)});
    QDropEvent drop(pane->foldersTree()->visualRect(row).center(), Qt::CopyAction, &data, Qt::LeftButton, modifiers);
    undo->clear();
    pane->urlsDroppedSlot(&drop);
  };
  // Copied, never moved, even without a modifier; undo takes the copy away.
  dropOn(child(mFavorite, QStringLiteral("Day 1")), Qt::NoModifier);
  EXPECT_TRUE(QFile::exists(mTrip + QStringLiteral("/Day 1/outside.jpg")));
  EXPECT_TRUE(QFile::exists(photo));
  ASSERT_EQ(1, undo->count());
  undo->undo();
  EXPECT_FALSE(QFile::exists(mTrip + QStringLiteral("/Day 1/outside.jpg")));
  // Undo removes the copy in "Day 1" and must not touch the file it was made from.
  EXPECT_TRUE(QFile::exists(photo));

  // Into a folder that may not be written: the service refuses, and no step is left that
  // would undo an older operation.
  const QString locked = mTrip + QStringLiteral("/Day 2");
  auto* refusing = new LockedFolderDelegate(locked);
  apptest::services().fileOps().setDelegate(refusing);
  // The test gives up its own reference as soon as the service has the delegate. From here on the
  // pointer is not used again.
  refusing->Release();
  dropOn(child(mFavorite, QStringLiteral("Day 2")), Qt::AltModifier);
  // The service is shared by the tests, so the refusing delegate is taken out straight after the
  // drop.
  apptest::services().fileOps().setDelegate(nullptr);
  EXPECT_FALSE(QFile::exists(locked + QStringLiteral("/outside.jpg")));
  EXPECT_EQ(0, undo->count());
}

TEST_F(browse_folders_pane_menu, DropsAreWorkedOutFromLocalFilesOnlyAndNeverIntoThemselves) {
  const QString a = makeFolder(mRoot + QStringLiteral("/A"));
  const QString b = makeFolder(mRoot + QStringLiteral("/B"));
  const QString inner = makeFolder(a + QStringLiteral("/Inner"));
  const QString photo = a + QStringLiteral("/x.jpg");
  writeFile(photo);
  const auto url = [](const QString& path) { return QUrl::fromLocalFile(path); };
  struct Case {
    const char* name;
    QList<QUrl> urls;
    bool internal;
    bool copyHeld;
    int nodeType;
    QString target;
    BRFoldersPaneDrop::Action action;
    QStringList sources;
  };
  // A plain int, because the table stores row kinds as numbers next to the other kinds it uses.
  const int folderRow = kBRFoldersNodeFolder;
  // The rules in short: inside the program, on one file system and without a copy key, files are
  // moved; otherwise they are copied. A folder is not put into itself or into something below it.
  // With A and B dropped onto A/Inner, A is left out and B is moved.
  const Case cases[] = {
      {"inside the program on one file system: move", {url(photo)}, true, false, folderRow, b, BRFoldersPaneDrop::kMove, {photo}},
      {"Control or Alt held: copy", {url(photo)}, true, true, folderRow, b, BRFoldersPaneDrop::kCopy, {photo}},
      {"from outside the program: copy", {url(photo)}, false, false, folderRow, b, BRFoldersPaneDrop::kCopy, {photo}},
      // /dev/null lies on the device file system, never the test folder's.
      {"another file system: copy", {url(QStringLiteral("/dev/null"))}, true, false, folderRow, b, BRFoldersPaneDrop::kCopy,
       {QStringLiteral("/dev/null")}},
      {"a folder onto itself", {url(a)}, true, false, folderRow, a, BRFoldersPaneDrop::kSelectTarget, {}},
      {"a folder onto its own sub-folder", {url(a)}, true, false, folderRow, inner, BRFoldersPaneDrop::kSelectTarget, {}},
      {"the folder itself left out of several", {url(a), url(b)}, true, false, folderRow, inner, BRFoldersPaneDrop::kMove, {b}},
      {"onto the drop row: catalogue", {url(a)}, true, false, kBRFoldersNodeDropTarget, QString(),
       BRFoldersPaneDrop::kCatalogue, {}},
      {"onto a row without a folder", {url(a)}, true, false, kBRFoldersNodeHeader, QString(), BRFoldersPaneDrop::kNothing, {}},
      {"web addresses, other hosts, relative and NUL names",
       {QUrl(QStringLiteral("https://example.com/x.jpg")), QUrl(QStringLiteral("file://server/share/x.jpg")),
        QUrl(QStringLiteral("file:relative.jpg")), QUrl(QStringLiteral("file:///tmp/a%00b")), QUrl(QStringLiteral("ftp://h/x")),
        QUrl(QStringLiteral("file::///../")), QUrl()},
       true, false, folderRow, b, BRFoldersPaneDrop::kNothing, {}},
      {"nothing", {}, true, false, folderRow, b, BRFoldersPaneDrop::kNothing, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const BRFoldersPaneDrop::Plan plan =
        BRFoldersPaneDrop::plan(c.urls, c.internal, c.copyHeld, c.nodeType, ZRQtPath(c.target, !c.target.isEmpty()));
    EXPECT_EQ(c.action, plan.action);
    QStringList sources;
    for (const ZRQtPath& source : plan.sources) sources << source.text();
    // The sources are compared in order, and for plans that transfer nothing the list has to be
    // empty.
    EXPECT_EQ(c.sources, sources);
  }
  // Dots are resolved before the folder test: "A/Inner/.." is "A", dropped onto "A/Inner".
  const BRFoldersPaneDrop::Plan dotted = BRFoldersPaneDrop::plan({QUrl::fromLocalFile(inner + QStringLiteral("/.."))}, true,
                                                                 false, folderRow, folder(inner));
  // Compared as plain text, "A/Inner/.." would look like something below "A/Inner". Resolved, it
  // is the folder that contains the target, so dropping it there must not move anything.
  EXPECT_EQ(BRFoldersPaneDrop::kSelectTarget, dotted.action);
}

TEST_F(browse_folders_pane_menu, DroppedFoldersBecomeCataloguedOnlyWhenEveryOneCanAndAfterConfirmation) {
  mVolumes = {folder(mRoot)};
  BRFoldersPane* pane = makePane();
  const QString one = makeFolder(mRoot + QStringLiteral("/One"));
  const QString two = makeFolder(mRoot + QStringLiteral("/Two"));
  const QString file = mRoot + QStringLiteral("/note.txt");
  writeFile(file);
  // Nothing is catalogued yet, so the drop row follows directly on the header.
  const QModelIndex dropRow = model()->index(1, 0);
  ASSERT_EQ(4u, model()->data(dropRow, BRFoldersPaneModel::kNodeTypeRole).toUInt() & 0x0f);
  const auto dropOn = [&](const QModelIndex& row, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    QDropEvent drop(pane->foldersTree()->visualRect(row).center(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    pane->urlsDroppedSlot(&drop);
  };
  pane->foldersTree()->resize(240, 400);
  // The file in the middle: one box, no folder catalogued.
  {
    apptest::ScopedAnswerer answer({0});
    // The good folder before the file must not be added before the file is found. The check goes
    // over the whole list first, and one bad entry refuses the drop.
    dropOn(dropRow, {QUrl::fromLocalFile(one), QUrl::fromLocalFile(file), QUrl::fromLocalFile(two)});
    ASSERT_EQ(1u, answer.requests.size());
    EXPECT_EQ(QStringLiteral("Cannot Index Folder"), answer.requests[0].title);
    EXPECT_EQ(QStringLiteral("note.txt cannot be added because it is not a folder."), answer.requests[0].text);
  }
  EXPECT_FALSE(model()->doesFavoriteExist(folder(one)));
  // Folders only: the confirmation, then both; hostile addresses are left out first.
  {
    apptest::ScopedAnswerer answer({0});  // "Add" comes first among the buttons
    // The web address is sorted out before the check for folders. It neither gets a box of its own
    // nor stops the two real folders.
    dropOn(model()->index(1, 0), {QUrl(QStringLiteral("https://example.com/evil")), QUrl::fromLocalFile(one),
                                  QUrl::fromLocalFile(two)});
    ASSERT_EQ(1u, answer.requests.size());
    EXPECT_EQ(QStringLiteral("Add Cataloged Folder"), answer.requests[0].text);
    EXPECT_EQ((QStringList{"Add", "Cancel"}), answer.requests[0].buttons);
  }
  EXPECT_TRUE(model()->doesFavoriteExist(folder(one)));
  EXPECT_TRUE(model()->doesFavoriteExist(folder(two)));
  // Dropped onto its own row, a folder only selects that row.
  const QModelIndex oneRow = model()->getFavorite(folder(one));
  QSignalSpy announced(pane, &BRFoldersPane::folderPaneFolderChangedSignal);
  // No modifier is held and nothing is copied: a folder dropped onto itself comes down to a click
  // on its row, with the announcement that goes with it.
  dropOn(oneRow, {QUrl::fromLocalFile(one)});
  EXPECT_EQ(oneRow, pane->selectedIndex());
  ASSERT_EQ(1, announced.count());
  EXPECT_EQ(one, pathOf(announced, 0));
}

TEST_F(browse_folders_pane_menu, OnlyCataloguingMessagesReachTheModelAndTheyArriveOnTheMainThread) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  QList<ZRExploreServiceChange> changes;
  // One message of each kind from 0 to 11 for the same folder, so the number kept shows how many
  // kinds the pane lets through.
  for (int kind = 0; kind <= 11; ++kind)
    changes << ZRExploreServiceChange(kind, kExploreItemTypeFolder, ZRExploreKey(mTrip));
  QSignalSpy waiting(pane, &BRFoldersPane::newExploreMessagesSignal);
  // The messages are handed over on another thread, as the service does it. The join makes sure
  // that they are stored before the test reads the count.
  std::thread service([&] { pane->message(changes); });
  service.join();
  EXPECT_EQ(5, pane->pendingMessageCount());  // kinds 4, 5, 6, 10 and 11
  // The signal is sent once for the whole batch, not once for each of the five messages.
  EXPECT_EQ(1, waiting.count());
  // The queued signal takes them on the main thread: a begun and an ended cataloguing.
  QCoreApplication::processEvents();
  EXPECT_EQ(0, pane->pendingMessageCount());
  // The begin and the end of the cataloguing were both in the batch. They cancel each other out,
  // so neither the spinner count nor the state of the folder is left standing.
  EXPECT_EQ(0, pane->animationCount());
  EXPECT_FALSE(model()->isRootPathBeingCataloged(folder(mTrip)));
  // Nothing of another kind: no signal.
  pane->message({ZRExploreServiceChange(kExploreMessageAdd, kExploreItemTypePhoto, ZRExploreKey(mTrip))});
  EXPECT_EQ(1, waiting.count());
}

TEST_F(browse_folders_pane_menu, PublishingGoesThroughTheHooksAndAFolderThatLeftTheTreeChangesNothing) {
  tripWorld();
  BRFoldersPane* pane = mPane.get();
  QStringList written;
  BRFoldersPublishHooks folderHooks;
  // Records the identifier with 1 for publishing and 0 for taking it back; the return value 0
  // reports success.
  folderHooks.updatePublishState = [&written](const QString& guid, bool publish) {
    written << QStringLiteral("%1:%2").arg(guid).arg(publish);
    return 0;
  };
  BRFoldersPublishHooks::install(folderHooks);
  bool allowed = false;
  int warnings = 0;
  QStringList read;
  BRAlbumsPublishHooks publish;
  // The hooks refer to the local variables, so the test can change the answer between two clicks
  // without installing them again.
  publish.allowPublish = [&allowed] { return allowed; };
  publish.warnOperationCanNotBeDone = [&warnings] { ++warnings; };
  publish.configureIfNotAuthorized = [] { return true; };
  bool reachable = true;
  int laterWarnings = 0;
  publish.isReachable = [&reachable] { return reachable; };
  publish.warnNotReachableWillCompleteLater = [&laterWarnings] { ++laterWarnings; };
  // Reports each folder as published, whatever it was before. After the undo above the reset this
  // is what shows that the state was read again.
  publish.readPublishState = [&read](const QString& id, int32_t type, bool& published) {
    read << QStringLiteral("%1:%2").arg(id).arg(type);
    published = true;
    return 0;
  };
  BRAlbumsPublishHooks::install(publish);
  const QString guid = model()->exploreID(mFavorite);
  ASSERT_FALSE(guid.isEmpty());

  // Not allowed (a service switch under way): the warning, nothing pushed.
  pane->onPublishItemClicked(mFavorite, QPoint());
  EXPECT_EQ(1, warnings);
  // The refusal comes before the command is made. A step on the stack would offer to undo a
  // publish that did not take place.
  EXPECT_EQ(0, BRPlugin::sharedInstance()->undoStack()->count());
  allowed = true;
  pane->onPublishItemClicked(mFavorite, QPoint());
  EXPECT_EQ(QStringList{guid + QStringLiteral(":1")}, written);
  EXPECT_TRUE(model()->published(mFavorite));
  // Undo goes the same way back and clears the state the tree shows for the folder.
  BRPlugin::sharedInstance()->undoStack()->undo();
  EXPECT_FALSE(model()->published(mFavorite));
  EXPECT_EQ(0, laterWarnings);
  // Without network: the warning that it completes later, and the request still goes on.
  reachable = false;
  pane->onPublishItemClicked(mFavorite, QPoint());
  EXPECT_EQ(1, laterWarnings);
  // Being offline is no reason to refuse: the folder is shown as published at once, and the step
  // can be undone like the one before.
  EXPECT_TRUE(model()->published(mFavorite));
  BRPlugin::sharedInstance()->undoStack()->undo();
  EXPECT_FALSE(model()->published(mFavorite));

  // A reset reads every folder's state again, by its catalogue key as item type 3.
  pane->onPublishMsg(5);
  // The key is the folder's path, not the identifier used for writing. One entry in the list means
  // that the one catalogued folder was read once.
  EXPECT_EQ(QStringList{mTrip + QStringLiteral(":3")}, read);
  EXPECT_TRUE(model()->published(mFavorite));
  // A sync start spins the published folders; its end stops them.
  pane->onPublishMsg(1);
  EXPECT_TRUE(pane->animationTimer()->isActive());
  pane->onPublishMsg(2);
  EXPECT_FALSE(pane->animationTimer()->isActive());

  // An identifier no row has: 1009 both ways, nothing written.
  written.clear();
  // The command is run directly and not pushed onto the stack. It is given an identifier, not a
  // row, and looks for the folder when it runs; a folder removed since then is simply not found.
  BRUndoCmdPublishFavorite command(pane, QStringLiteral("no-such-guid"), true);
  command.redo();
  EXPECT_EQ(1009, command.result());
  command.undo();
  EXPECT_EQ(1009, command.result());
  EXPECT_TRUE(written.isEmpty());
}

// ---- Catalogued folders -------------------------------------------------------------------------------------------

using browse_folders_pane_favorites = PaneWorld;

TEST_F(browse_folders_pane_favorites, ACandidateIsAFolderOnASupportedVolumeNotCataloguedYet) {
  tripWorld();
  const QString file = mRoot + QStringLiteral("/note.txt");
  writeFile(file);
  const QString fresh = makeFolder(mRoot + QStringLiteral("/Fresh"));
  struct Case {
    const char* name;
    ZRQtPath path;
    bool allowExisting;
    bool valid;
    QString box;
  };
  // An empty title in the last column means that no box may appear. The empty path is refused in
  // that way, without a message.
  const Case cases[] = {
      {"a new folder", folder(fresh), false, true, ""},
      {"not a folder", ZRQtPath(file, false), false, false, "Cannot Index Folder"},
      {"on no supported volume", ZRQtPath(QStringLiteral("/proc/self"), true), false, false, "Cannot Index Folder"},
      {"catalogued already", folder(mTrip), false, false, "Cannot add new Cataloged Folder"},
      {"catalogued already, allowed", folder(mTrip), true, true, ""},
      {"empty", ZRQtPath(), false, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    apptest::ScopedAnswerer answer({0});
    EXPECT_EQ(c.valid, mPane->isValidFavoritePath(c.path, c.allowExisting));
    // The number of boxes is asserted first, because the title is read from the first request.
    ASSERT_EQ(c.box.isEmpty() ? 0u : 1u, answer.requests.size());
    if (!c.box.isEmpty()) {
      EXPECT_EQ(c.box, answer.requests[0].title);
    }
  }
  {
    apptest::ScopedAnswerer answer({0});
    // "Fresh" was accepted in the table above. With null as the first argument it is refused, and
    // no box is shown either.
    EXPECT_FALSE(BRFoldersPaneUtils::isValidFavoritePath(nullptr, folder(fresh), model(), false));
    EXPECT_TRUE(answer.requests.empty());
  }
}

TEST_F(browse_folders_pane_favorites, AddingAsksThenCataloguesSelectsAndUndoes) {
  mVolumes = {folder(mRoot)};
  BRFoldersPane* pane = makePane();
  const QString trip = makeFolder(mRoot + QStringLiteral("/Trip"));
  QSignalSpy announced(pane, &BRFoldersPane::folderPaneFolderChangedSignal);
  {
    apptest::ScopedAnswerer answer({1});  // Cancel
    pane->addFavoriteSource(folder(trip));
  }
  EXPECT_FALSE(model()->doesFavoriteExist(folder(trip)));
  // Cancelling leaves nothing to undo.
  EXPECT_EQ(0, BRPlugin::sharedInstance()->undoStack()->count());
  {
    apptest::ScopedAnswerer answer({0});  // Add
    pane->addFavoriteSource(folder(trip));
  }
  EXPECT_TRUE(model()->doesFavoriteExist(folder(trip)));
  EXPECT_EQ(model()->getFavorite(folder(trip)), pane->selectedIndex());
  // More than one announcement may come while the sources are rebuilt. What counts is the last
  // one, which has to name the new folder.
  ASSERT_GE(announced.count(), 1);
  EXPECT_EQ((BRPhotoSource(folder(trip), kBRSourceTypeFavorite)), sourceOf(announced, announced.count() - 1));
  QList<ZRExploreKey> roots;
  // The catalogue is asked directly, besides the model, to show that the mark is stored there and
  // not just displayed.
  ASSERT_EQ(0, ZRExploreService::sharedInstance()->getRootFavorites(roots));
  EXPECT_EQ(1, roots.size());

  BRPlugin::sharedInstance()->undoStack()->undo();
  EXPECT_FALSE(model()->doesFavoriteExist(folder(trip)));
  ASSERT_EQ(0, ZRExploreService::sharedInstance()->getRootFavorites(roots));
  // The list still held one entry from the earlier call, so an empty result also shows that the
  // call replaces its content.
  EXPECT_TRUE(roots.isEmpty());
  BRPlugin::sharedInstance()->undoStack()->redo();
  EXPECT_TRUE(model()->doesFavoriteExist(folder(trip)));
  // Redo selects the folder as the first run did. Its row is a new one and is looked up again.
  EXPECT_EQ(model()->getFavorite(folder(trip)), pane->selectedIndex());
}

TEST_F(browse_folders_pane_favorites, SeveralFoldersAreAllCheckedBeforeAnyIsAdded) {
  tripWorld();
  const QString one = makeFolder(mRoot + QStringLiteral("/One"));
  const QString two = makeFolder(mRoot + QStringLiteral("/Two"));
  {
    apptest::ScopedAnswerer answer({0});
    // The catalogued "Trip" between them refuses the whole call.
    mPane->addFavoriteSourceImpl({folder(one), folder(mTrip), folder(two)}, false);
    EXPECT_EQ(1u, answer.requests.size());
  }
  EXPECT_FALSE(model()->doesFavoriteExist(folder(one)));
  EXPECT_FALSE(model()->doesFavoriteExist(folder(two)));
  // Paths that are no folders are passed over; the folders go in.
  mPane->addFavoriteSourceImpl({folder(one), ZRQtPath(mRoot + QStringLiteral("/x.jpg"), false), folder(two)}, false);
  EXPECT_TRUE(model()->doesFavoriteExist(folder(one)));
  EXPECT_TRUE(model()->doesFavoriteExist(folder(two)));
}

TEST_F(browse_folders_pane_favorites, CataloguingBehindTheProgressWindowUsesTheSharedOneOrTheRunningOne) {
  const QString trip = makeFolder(mRoot + QStringLiteral("/Trip"));
  makeFolder(trip + QStringLiteral("/Day 1"));
  ZRExploreService* service = ZRExploreService::sharedInstance();
  ZRExploreKey key;
  ASSERT_EQ(0, service->keyFromPath(folder(trip), key));
  {
    // The command lives in its own block: the progress must be over once it is destroyed, which
    // the check behind the block confirms.
    BRCatalogCmd command{apptest::context().progress(), KLServiceAsk(apptest::context(), &KLAppContext::exploreAddRef)};
    command.setProgressTitle(QStringLiteral("Cataloging"));
    EXPECT_EQ(0, command.catalogFolder({key}, 4, nullptr));
    EXPECT_TRUE(command.progressShown());
  }
  EXPECT_FALSE(MavrelProgressMgr::sharedInstance()->progressRunning());
  ZRExploreKey day;
  // Just the key of "Trip" was given to the command. That "Day 1" exists in the catalogue shows
  // that the folders below were taken along.
  ASSERT_EQ(0, service->keyFromPath(folder(trip + QStringLiteral("/Day 1")), day));
  bool exists = false;
  ASSERT_EQ(0, service->exists(day, exists));
  EXPECT_TRUE(exists);
  // Inside a running progress the command shows none of its own.
  ASSERT_EQ(0, MavrelProgressMgr::sharedInstance()->beginProgress(nullptr));
  {
    BRCatalogCmd command{apptest::context().progress(), KLServiceAsk(apptest::context(), &KLAppContext::exploreAddRef)};
    EXPECT_EQ(0, command.catalogFolder({key}, 4, nullptr));
    EXPECT_FALSE(command.progressShown());
  }
  // The command did not begin this progress and must not end it: the outer task still needs it.
  EXPECT_TRUE(MavrelProgressMgr::sharedInstance()->progressRunning());
  MavrelProgressMgr::sharedInstance()->endProgress();
  MavrelProgressMgr::sharedInstance()->runProgress();
  MavrelProgressMgr::sharedInstance()->endProgress();
  EXPECT_FALSE(MavrelProgressMgr::sharedInstance()->progressRunning());
}

// ---- M3: catalogue "Trip" through the pane -----------------------------------------------------------------

// Gathers the catalogue's messages on its own thread.
class GatheringListener : public ZRExploreService::Listener {
 public:
  // Called on the service's notification thread, so the list is extended under the lock.
  void message(const QList<ZRExploreServiceChange>& messages) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mChanges << messages;
  }
  // Returns a copy made under the lock. The caller can go through it at leisure while new messages
  // come in.
  QList<ZRExploreServiceChange> all() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mChanges;
  }

 private:
  std::mutex mMutex;  // guards mChanges: taken by the notification thread and the test
  QList<ZRExploreServiceChange> mChanges;
};

class browse_folders_pane_m3 : public albumtest::AlbumWorld {
 protected:
  // The result is judged by the photo alone: null means that the path is not in the catalogue. A
  // photo that was found is a reference of our own and is released before returning.
  bool catalogued(const QString& path) {
    ZRExplorePhoto* photo = nullptr;
    service()->readPhotoCopy(path, photo);
    if (photo == nullptr) return false;
    photo->Release();
    return true;
  }
  // Runs the event loop until the condition holds, for at most ten seconds.
  static bool waitFor(const std::function<bool()>& condition) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before the first wait, so something that already holds costs no
    // time.
    while (!condition() && timer.elapsed() < 10000) {
      // Queued signals for the pane are delivered on this thread, so sleeping alone would block
      // what is being waited for. The short sleep leaves the background threads room to work.
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      QThread::msleep(5);
    }
    // Tested once more after the time is up, so a condition that came true during the last wait
    // still counts.
    return condition();
  }
};

TEST_F(browse_folders_pane_m3, CataloguingTripThroughThePaneRunsItsBadgeToTheEndAndFollowsTheFolder) {
  const QString trip = QDir(root()).canonicalPath() + QStringLiteral("/Trip");
  // The photos are written before the folder is added, so that the cataloguing finds them in its
  // first run, including the one in a sub-folder.
  for (const char* name : {"IMG_1.jpg", "IMG_2.jpg", "Day 2/IMG_3.jpg"}) albumtest::writePhoto(trip + QLatin1Char('/') + QLatin1String(name));
  BRFoldersPane* pane = mController->foldersPane();
  ASSERT_NE(nullptr, pane);
  GatheringListener listener;
  // Registered before the folder is added; otherwise the message that the cataloguing has begun
  // could be missed.
  service()->addListener(&listener, 0);
  {
    apptest::ScopedAnswerer answer({0});  // "Add"
    pane->addFavoriteSource(ZRQtPath(trip, true));
    ASSERT_EQ(1u, answer.requests.size());
    EXPECT_EQ(QStringLiteral("Add Cataloged Folder"), answer.requests[0].text);
  }
  BRFoldersPaneModel* model = pane->model();
  const QModelIndex favourite = model->getFavorite(ZRQtPath(trip, true));
  ASSERT_TRUE(favourite.isValid());
  EXPECT_EQ(favourite, pane->selectedIndex());
  // The controller outside the pane has followed the announcement and now stands on the folder
  // with the catalogued folder as its source.
  EXPECT_EQ(trip, mController->currentFolder().text());
  EXPECT_EQ((BRPhotoSource(ZRQtPath(trip, true), kBRSourceTypeFavorite)), mController->folders()->photoSource());

  // The cataloguing runs in the background to its end; the pane takes its messages.
  ASSERT_TRUE(waitFor([&] { return !pane->cataloguer()->busy(); }));
  ASSERT_TRUE(waitFor([&] {
    for (const ZRExploreServiceChange& change : listener.all())
      if (change.kind() == kExploreMessageCatalogRootEnd && change.key().show() == trip) return true;
    return false;
  }));
  ASSERT_TRUE(waitFor([&] { return pane->pendingMessageCount() == 0; }));
  // The begin message is searched for after the wait for the end, when it must have arrived if it
  // was sent.
  bool begun = false;
  for (const ZRExploreServiceChange& change : listener.all())
    begun = begun || (change.kind() == kExploreMessageCatalogRootBegin && change.key().show() == trip);
  EXPECT_TRUE(begun);
  EXPECT_FALSE(model->isRootPathBeingCataloged(ZRQtPath(trip, true)));
  EXPECT_EQ(0, model->data(model->getFavorite(ZRQtPath(trip, true)), BRFoldersPaneModel::kBadgeRole).toInt());
  EXPECT_TRUE(catalogued(trip + QStringLiteral("/IMG_1.jpg")));
  EXPECT_TRUE(catalogued(trip + QStringLiteral("/Day 2/IMG_3.jpg")));

  // Another program puts a photo there: the catalogue takes it and the grid is refreshed.
  mRefreshes.clear();
  albumtest::writePhoto(trip + QStringLiteral("/IMG_9.jpg"));
  // Nobody tells the catalogue about the file. It has to notice the change on disk by itself,
  // which takes a while, hence the wait.
  EXPECT_TRUE(waitFor([&] { return catalogued(trip + QStringLiteral("/IMG_9.jpg")); }));
  EXPECT_TRUE(waitFor([&] { return !mRefreshes.isEmpty(); }));
  // The listener lives on the stack of this test and has to be deregistered before it is
  // destroyed, as the service would otherwise call it afterwards.
  service()->removeListener(&listener);
}

}  // namespace
