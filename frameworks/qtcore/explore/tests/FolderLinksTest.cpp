// Symbolic links to folders inside a catalogued root: every form of loop and second way in
// (a link to the folder itself, to its parent, back to the root from below, two links to
// one folder, links out of the tree and a loop out there, a dangling link). Whether the
// tree is catalogued whole or its links appear while it is followed, each real photo has
// exactly one item and each real folder one, as sqlite3 reads the database file. The
// rescan of a start runs on the catalogue's own thread, so the caller goes on at once.
#include "ExploreTestSupport.h"

#include <ZRQtExplore/ZRExploreDSWatcher.h>

#include <QFileInfo>
#include <QProcess>

#include <thread>

namespace exploretest {
namespace {

struct Link {
  QString at;      // relative to the root
  QString target;  // as the link holds it
};

struct LinkCase {
  const char* name;
  std::vector<Link> links;
  int photos;  // real photos in the tree, each counted once
};

class FolderLinksTest : public ExploreTest {
 protected:
  void SetUp() override {
    ExploreTest::SetUp();
    if (HasFatalFailure()) return;
    makeRoot();
  }
  void makeRoot() {
    writeFile(root() + "/a.jpg", jpegBytes());
    writeFile(root() + "/sub/b.jpg", jpegBytes());
    writeFile(photos() + "/Out/c.jpg", jpegBytes());
    markCataloguedRoot(root());
  }
  QString root() const { return photos() + "/F"; }
  // The next case starts from an empty catalogue, over the tree as it was.
  void startAgain(const std::vector<Link>& links, const QStringList& made) {
    stop();
    for (auto link = links.rbegin(); link != links.rend(); ++link) QFile::remove(root() + "/" + link->at);
    for (const QString& photo : made) QFile::remove(photo);
    for (const char* suffix : {"", "-wal", "-shm"})
      QFile::remove(databaseFolder() + "/" + ZRExploreService::kDatabaseFileName + suffix);
    mLog.clear();
    start();
    makeRoot();
  }
  void makeLinks(const std::vector<Link>& links) {
    for (const Link& link : links)
      ASSERT_TRUE(QFile::link(link.target, root() + "/" + link.at)) << link.at.toStdString();
  }
  // What sqlite3 finds in the database file: the paths of the items of the type at and
  // below the root.
  QStringList rows(ExploreItemType type) {
    QProcess sqlite;
    const QString query = QStringLiteral("SELECT path FROM items WHERE type = %1 AND (path = '%2' OR substr(path, 1, %3) "
                                         "= '%2/') ORDER BY path;")
                              .arg(type)
                              .arg(root())
                              .arg(root().size() + 1);
    sqlite.start(QStringLiteral("sqlite3"),
                 {QStringLiteral("-readonly"), databaseFolder() + "/" + ZRExploreService::kDatabaseFileName, query});
    EXPECT_TRUE(sqlite.waitForFinished(30000));
    EXPECT_EQ(sqlite.exitCode(), 0) << sqlite.readAllStandardError().toStdString();
    return QString::fromUtf8(sqlite.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
  }
  // Each item's real file or folder: every one of them once.
  void expectEachRealOnce(ExploreItemType type, int count) {
    const QStringList paths = rows(type);
    QStringList real;
    for (const QString& path : paths) real << QFileInfo(path).canonicalFilePath();
    EXPECT_EQ(paths.size(), count) << paths.join(", ").toStdString();
    EXPECT_EQ(QSet<QString>(real.begin(), real.end()).size(), real.size()) << paths.join(", ").toStdString();
  }
  // Returns once the watcher's current pass of calls has ended.
  void watcherDone() {
    struct Nobody : IZRExploreDSWatcherObserver {
      void dataSourceChanged(const ZRQtPath&, const ZRExploreDSPathResultList&) override {}
      void dataSourceNeedsRescan(const ZRQtPath&) override {}
    } nobody;
    service()->dataSourceWatcher()->unwatchPath(ZRQtPath(), &nobody);
  }
};

const LinkCase kCases[] = {
    {"a link to the folder itself", {{"self", "."}}, 2},
    {"a link to its parent", {{"up", ".."}}, 2},
    {"a link from below back to the root", {{"sub/back", "../../F"}}, 2},
    {"two links to one sibling folder", {{"l1", "sub"}, {"l2", "sub"}}, 2},
    {"a link out of the tree", {{"out", "../Out"}}, 3},
    {"two links to one folder out of the tree", {{"out", "../Out"}, {"sub/out2", "../../Out"}}, 3},
    {"a loop in the folder out of the tree", {{"out", "../Out"}, {"out/again", "."}}, 3},
    {"a dangling link", {{"gone", "nowhere"}}, 2},
};

// The tree with its links catalogued whole, then brought up to date at a start.
TEST_F(FolderLinksTest, ACataloguedTreeHoldsEachRealPhotoAndFolderOnce) {
  for (const LinkCase& c : kCases) {
    SCOPED_TRACE(c.name);
    makeLinks(c.links);
    ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(root())}, 0, nullptr), 0);
    expectEachRealOnce(kExploreItemTypePhoto, c.photos);
    expectEachRealOnce(kExploreItemTypeFolder, c.photos == 3 ? 3 : 2);

    ASSERT_EQ(service()->resumeFavoriteWatchers(true), 0);
    // A photo made now is found by the start's rescan of the root or by its own event,
    // both on the watcher's thread; once it is in, that pass ends.
    writeFile(root() + "/z.jpg", jpegBytes());
    ASSERT_TRUE(mLog.waitFor(kExploreMessageAdd, root() + "/z.jpg"));
    watcherDone();
    expectEachRealOnce(kExploreItemTypePhoto, c.photos + 1);
    expectEachRealOnce(kExploreItemTypeFolder, c.photos == 3 ? 3 : 2);

    startAgain(c.links, {root() + "/z.jpg"});
    if (HasFatalFailure()) return;
  }
}

// The links appear while the tree is followed.
TEST_F(FolderLinksTest, LinksThatAppearInAFollowedTreeAddEachRealPhotoOnce) {
  for (const LinkCase& c : kCases) {
    SCOPED_TRACE(c.name);
    ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(root())}, 0, nullptr), 0);
    ASSERT_EQ(service()->resumeFavoriteWatchers(false), 0);
    makeLinks(c.links);
    // A photo beside each link inside the tree, made after it: once it is in, the link's
    // folder was looked at.
    QStringList beside;
    for (const Link& link : c.links) {
      const QString folder = QFileInfo(root() + "/" + link.at).path();
      if (QFileInfo(folder).canonicalFilePath() == folder && !beside.contains(folder + "/z.jpg")) beside << folder + "/z.jpg";
    }
    for (const QString& photo : beside) writeFile(photo, jpegBytes());
    for (const QString& photo : beside) ASSERT_TRUE(mLog.waitFor(kExploreMessageAdd, photo)) << photo.toStdString();
    watcherDone();
    expectEachRealOnce(kExploreItemTypePhoto, c.photos + static_cast<int>(beside.size()));
    expectEachRealOnce(kExploreItemTypeFolder, c.photos == 3 ? 3 : 2);

    startAgain(c.links, beside);
    if (HasFatalFailure()) return;
  }
}

// Asks for the preview of each photo and holds the first request until released (a rescan
// at work), noting the thread it came on.
class HeldBridge : public IExplorePreviewBridge {
 public:
  int32_t createPreview(const ZRQtPath&, const ZRExploreKey&, bool& cached, bool& wanted) override {
    cached = true;
    wanted = false;
    std::unique_lock<std::mutex> lock(mMutex);
    if (mCalled) return 0;
    mCalled = true;
    mThread = std::this_thread::get_id();
    mChanged.notify_all();
    mTimedOut = !mChanged.wait_for(lock, waitLimit(), [&] { return mReleased; });
    return 0;
  }
  int32_t updatePreview(const ZRQtPath&, const ZRExploreKey&) override { return 0; }
  int32_t removePreview(const ZRQtPath&, const ZRExploreKey&) override { return 0; }
  bool waitCalled() {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, waitLimit(), [&] { return mCalled; });
  }
  void release() {
    std::lock_guard<std::mutex> lock(mMutex);
    mReleased = true;
    mChanged.notify_all();
  }
  bool timedOut() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mTimedOut;
  }
  std::thread::id thread() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mThread;
  }

 private:
  std::mutex mMutex;
  std::condition_variable mChanged;
  bool mCalled = false, mReleased = false, mTimedOut = false;
  std::thread::id mThread;
};

TEST_F(FolderLinksTest, TheRescanOfAStartRunsOnTheCataloguesThreadWhileTheCallerGoesOn) {
  ASSERT_EQ(service()->catalogFolderSync({ZRExploreKey(root())}, 0, nullptr), 0);
  writeFile(root() + "/new.jpg", jpegBytes());  // found by the rescan, which asks for its preview
  auto* bridge = new HeldBridge();
  service()->setPreviewGenerator(bridge);
  ASSERT_EQ(service()->resumeFavoriteWatchers(true), 0);
  // Back here while the rescan's preview request is held: the caller (the window at
  // start-up) never waits for the rescan.
  EXPECT_TRUE(bridge->waitCalled());
  EXPECT_NE(bridge->thread(), std::this_thread::get_id());
  EXPECT_FALSE(bridge->timedOut()) << "the call waited for the rescan";
  bridge->release();
  ASSERT_TRUE(mLog.waitFor(kExploreMessageAdd, root() + "/new.jpg"));
  watcherDone();
  service()->setPreviewGenerator(nullptr);
  bridge->Release();
}

}  // namespace
}  // namespace exploretest
