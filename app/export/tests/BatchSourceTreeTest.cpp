// The batch's source tree built from temporary folders: which files are taken (readable
// extensions only, no links, no hidden items), how names split, how sub-folders and the
// first-file-only mode change the tree, and how chosen files are grouped by folder.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"

#include "KLBatchEntry.h"
#include "KLBatchFileLoader.h"
#include "KLBatchJob.h"

#include <ZRQtBase/ZRBookmark.h>

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QStringList>
#include <QTemporaryDir>

namespace {

// Builds small folders of one-byte files in a temporary directory, loads them through
// KLBatchFileLoader or KLBatchJob and compares the resulting tree with expected names. The fixture
// gives the paths, and names() flattens a tree to sorted text so that a whole tree fits in one
// comparison. gtest makes a new fixture object for each test, so no files carry over between
// tests. Loader tests load several times with one loader and check the tree after each load. The
// job test also counts how often its folder bookmarks are checked out between prepare() and
// Release().
class batch_source_tree : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(mDir.isValid());
    // Expected paths are compared as text, so links in the temporary path itself are resolved once
    // here.
    mRoot = QDir(mDir.path()).canonicalPath();
  }
  QString at(const QString& name) const { return mRoot + QLatin1Char('/') + name; }
  void write(const QString& name) {
    // Opening a file for writing does not create its folders; "full/deep/z.jpg" needs both made
    // first.
    QDir().mkpath(QFileInfo(at(name)).absolutePath());
    QFile file(at(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("x");
  }
  // The full names of the tree below `entry`, folders as "name/" followed by their content.
  static QStringList names(const KLBatchEntry* entry) {
    QStringList out;
    for (int32_t i = 0; i < entry->childCount(); ++i) {
      const KLBatchEntry* child = entry->childAt(i);
      if (child->type() == kBatchEntryFolder) {
        QStringList inner = names(child);
        inner.sort();
        // For "full" holding "deep/z.jpg" and "y.tif" this gives "full/deep/z.jpg,y.tif"; a folder
        // without entries gives just "empty/".
        out << child->name() + QLatin1Char('/') + inner.join(QLatin1Char(','));
      } else {
        out << child->fullName();
      }
    }
    // Sorting makes the result independent of the order in which the loader lists a folder.
    out.sort();
    return out;
  }
  QTemporaryDir mDir;
  QString mRoot;
};

TEST_F(batch_source_tree, AFolderGivesItsReadableFilesWithoutLinksOrHiddenItems) {
  write("a.JPG");
  write("b.txt");
  write("archive.tar.jpg");
  write(".hidden.jpg");
  write("sub/c.png");
  ASSERT_TRUE(QFile::link(at("archive.tar.jpg"), at("link.jpg")));
  ASSERT_TRUE(QFile::link(at("sub"), at("linked-sub")));

  KLBatchFileLoader loader;
  // The first flag includes sub-folders, the second stops after one file. With both off, "sub" is
  // left out altogether, not listed as an empty folder.
  ASSERT_EQ(loader.load(ZRQtPath(mRoot, true), false, false), 0);
  ASSERT_NE(loader.root(), nullptr);
  EXPECT_EQ(loader.root()->type(), kBatchEntryFolder);
  EXPECT_EQ(names(loader.root()), (QStringList{"a.JPG", "archive.tar.jpg"}));
  EXPECT_EQ(loader.fileCount(), 2);

  const KLBatchEntry* a = loader.root()->entryWithName(QStringLiteral("a.JPG"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->name(), QStringLiteral("a"));
  EXPECT_EQ(a->extension(), QStringLiteral("JPG"));
  EXPECT_EQ(a->fullPath().text(), at("a.JPG"));
  // Names are looked up with exact case, although the extension test accepts "JPG" as readable.
  EXPECT_EQ(loader.root()->entryWithName(QStringLiteral("a.jpg")), nullptr);
  const KLBatchEntry* archive = loader.root()->entryWithName(QStringLiteral("archive.tar.jpg"));
  ASSERT_NE(archive, nullptr);
  // The split is at the last dot, so "archive.tar.jpg" keeps "archive.tar" as its name.
  EXPECT_EQ(archive->name(), QStringLiteral("archive.tar"));
  EXPECT_EQ(archive->extension(), QStringLiteral("jpg"));

  // With sub-folders the real folder is listed; the link to it still is not.
  ASSERT_EQ(loader.load(ZRQtPath(mRoot, true), true, false), 0);
  EXPECT_EQ(names(loader.root()), (QStringList{"a.JPG", "archive.tar.jpg", "sub/c.png"}));
  // The count starts again with each load: 3 here, not the earlier 2 plus 3.
  EXPECT_EQ(loader.fileCount(), 3);
  const KLBatchEntry* sub = loader.root()->entryWithName(QStringLiteral("sub"));
  ASSERT_NE(sub, nullptr);
  EXPECT_EQ(sub->path().text(), at("sub"));
  EXPECT_EQ(sub->entryWithName(QStringLiteral("c.png"))->fullPath().text(), at("sub/c.png"));
}

TEST_F(batch_source_tree, FirstFileOnlyStopsAfterOneFileAndFirstFilePassesEmptyFolders) {
  write("empty/readme.txt");
  write("full/deep/z.jpg");
  write("full/y.tif");
  KLBatchFileLoader loader;
  // "empty" comes first and holds only a text file, so the search must go on into "full" to find
  // its one file.
  ASSERT_EQ(loader.loadFilesFolders({ZRQtPath(at("empty"), true), ZRQtPath(at("full"), true)}, true, true), 0);
  EXPECT_EQ(loader.fileCount(), 1);
  const KLBatchEntry* first = loader.root()->firstFile();
  ASSERT_NE(first, nullptr);
  // Either file is accepted, because the test does not fix whether a folder's files or its
  // sub-folders are visited first.
  EXPECT_TRUE(first->fullName() == QLatin1String("z.jpg") || first->fullName() == QLatin1String("y.tif"));
  EXPECT_TRUE(first->fullPath().text().startsWith(at("full/")));

  ASSERT_EQ(loader.loadFilesFolders({ZRQtPath(at("empty"), true), ZRQtPath(at("full"), true)}, true, false), 0);
  EXPECT_EQ(loader.fileCount(), 2);
  // A folder without readable files keeps its entry in the full tree, so firstFile() has to step
  // over it.
  EXPECT_EQ(names(loader.root()), (QStringList{"empty/", "full/deep/z.jpg,y.tif"}));
  ASSERT_NE(loader.root()->firstFile(), nullptr);
}

TEST_F(batch_source_tree, ChosenFilesShareTheEntryOfTheirFolderAndEqualNamesStayApart) {
  write("one/x/a.jpg");
  write("one/x/b.jpg");
  write("two/x/c.jpg");
  write("two/x/notes.txt");
  ASSERT_TRUE(QFile::link(at("one/x/a.jpg"), at("two/x/link.jpg")));
  KLBatchFileLoader loader;
  // Of six paths three survive: the text file, the link and the missing file are dropped without
  // making the load fail. "b.jpg" comes after a file of another folder and still joins the entry
  // made for "a.jpg".
  ASSERT_EQ(loader.loadFilesFolders({ZRQtPath(at("one/x/a.jpg")), ZRQtPath(at("two/x/c.jpg")),
                                     ZRQtPath(at("one/x/b.jpg")), ZRQtPath(at("two/x/notes.txt")),
                                     ZRQtPath(at("two/x/link.jpg")), ZRQtPath(at("missing.jpg"))},
                                    false, false),
            0);
  EXPECT_EQ(loader.root()->type(), kBatchEntryList);
  ASSERT_EQ(loader.root()->childCount(), 2);
  EXPECT_EQ(loader.root()->childAt(0)->path().text(), at("one/x"));
  EXPECT_EQ(loader.root()->childAt(1)->path().text(), at("two/x"));
  // Both folders are called "x"; they stay two entries because their paths differ.
  EXPECT_EQ(names(loader.root()), (QStringList{"x/a.jpg,b.jpg", "x/c.jpg"}));
  EXPECT_EQ(loader.fileCount(), 3);
}

TEST_F(batch_source_tree, OneFileAndTheEmptyPath) {
  write("p/photo.jpg");
  KLBatchFileLoader loader;
  ASSERT_EQ(loader.loadFile(ZRQtPath(at("p/photo.jpg")), false, false), 0);
  ASSERT_NE(loader.root()->firstFile(), nullptr);
  EXPECT_EQ(loader.root()->firstFile()->fullPath().text(), at("p/photo.jpg"));
  EXPECT_EQ(loader.fileCount(), 1);

  // A photo that was never saved: one empty entry in a folder entry that has no folder,
  // never the process's working directory.
  ASSERT_EQ(loader.loadFile(ZRQtPath(), false, false), 0);
  EXPECT_EQ(loader.fileCount(), 1);
  ASSERT_EQ(loader.root()->childCount(), 1);
  const KLBatchEntry* folder = loader.root()->childAt(0);
  EXPECT_TRUE(folder->path().isEmpty());
  ASSERT_EQ(folder->childCount(), 1);
  EXPECT_EQ(folder->childAt(0)->type(), kBatchEntryFile);
  EXPECT_TRUE(folder->childAt(0)->fullName().isEmpty());
  EXPECT_TRUE(folder->childAt(0)->fullPath().isEmpty());

  // Without a module or document there is nothing to load, which is reported as -1 and not as an
  // empty tree.
  EXPECT_EQ(loader.loadFileFromPlugin(nullptr, false, false), -1);
  EXPECT_EQ(loader.loadFileFromDoc(nullptr, false, false), -1);
}

}  // namespace

namespace {

// The caller owns the returned bookmark and must release it. A bookmark can be made for a folder
// that does not exist, which the test below uses for its missing destination.
ZRBookmark* folderMark(const QString& path) {
  ZRBookmark* bookmark = nullptr;
  EXPECT_EQ(ZRBookmark::create(path, true, bookmark), 0);
  return bookmark;
}

TEST_F(batch_source_tree, AJobGathersItsSourcesAndHoldsItsFoldersForItsLife) {
  apptest::App();
  write("in/a.jpg");
  write("in/b.png");
  write("other/c.jpg");
  QDir().mkpath(at("out"));
  ZRBookmark* in = folderMark(at("in"));
  ZRBookmark* out = folderMark(at("out"));
  ZRBookmark* gone = folderMark(at("gone"));

  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  job->setSourceFolder(in);
  job->setDestFolder(out);
  // Source kind 0 takes the folder even when files are listed.
  ASSERT_EQ(job->prepare({ZRQtPath(at("other/c.jpg"))}), 0);
  ASSERT_NE(job->root(), nullptr);
  EXPECT_EQ(job->fileCount, 2);
  EXPECT_EQ(names(job->root()), (QStringList{"a.jpg", "b.png"}));
  // prepare() checks out each folder once, and the job holds it until its last reference goes.
  EXPECT_EQ(in->checkoutCount(), 1);
  EXPECT_EQ(out->checkoutCount(), 1);

  job->sourceKind = kBatchSourceFiles;
  ASSERT_EQ(job->prepare({ZRQtPath(at("other/c.jpg")), ZRQtPath(at("in/a.jpg"))}), 0);
  EXPECT_EQ(job->fileCount, 2);
  EXPECT_EQ(names(job->root()), (QStringList{"in/a.jpg", "other/c.jpg"}));
  // A second prepare() on the same job must not check the destination out again, or one Release()
  // would not bring the count back to 0.
  EXPECT_EQ(out->checkoutCount(), 1);
  job->Release();
  EXPECT_EQ(in->checkoutCount(), 0);
  EXPECT_EQ(out->checkoutCount(), 0);

  // A destination that is gone stops the job before any tree is made.
  job = new KLBatchJob(KLExportServices{apptest::context()});
  job->setSourceFolder(in);
  job->setDestFolder(gone);
  EXPECT_NE(job->prepare({}), 0);
  EXPECT_EQ(job->root(), nullptr);
  EXPECT_EQ(job->fileCount, 0);
  job->Release();
  // The failed prepare() leaves no checkout behind on the source either.
  EXPECT_EQ(in->checkoutCount(), 0);

  // No source folder and nothing chosen: an empty run, which the manager drops.
  job = new KLBatchJob(KLExportServices{apptest::context()});
  // An empty run also returns 0, so the result alone does not tell a caller that there is work;
  // root() and fileCount do.
  ASSERT_EQ(job->prepare({}), 0);
  EXPECT_EQ(job->root(), nullptr);
  EXPECT_EQ(job->fileCount, 0);
  job->Release();

  in->Release();
  out->Release();
  gone->Release();
}

}  // namespace
