// Two catalogued folders A and B each hold a photo OpC.jpg of their own: A's rated 1 with
// the keyword "mover", B's rated 5 with "resident". A's is dragged onto B in the folders
// pane (a move) or copied there with Edit > Copy and Edit > Paste, the question answered
// with Replace, then Edit > Undo and Edit > Redo: after each, every OpC.jpg file carries
// its own record (guid), rating and keyword, as sqlite3 reads the catalogue's file, and the
// files are byte for byte what they were.
#include "BrowseWindowSupport.h"
#include "CatalogueFileSupport.h"
#include "PointerDragSupport.h"

#include <QCryptographicHash>
#include <QMessageBox>

namespace {

using wintest::WindowTest;

class BrowseReplaceUndo : public WindowTest {
 protected:
  static QString folder(const QString& name) { return wintest::homePath(QStringLiteral("Ops/") + name); }
  static QString photo(const QString& name) { return folder(name) + QStringLiteral("/OpC.jpg"); }
  static QByteArray digest(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex()
                                          : QByteArray("<missing>");
  }
  // The folders pane's tree.
  static QTreeView* foldersTree() {
    return wintest::find<QTreeView>([](QTreeView* view) {
      return view->isVisible() && dynamic_cast<BRFoldersPaneModel*>(view->model()) != nullptr;
    });
  }
  static QModelIndex foldersRow(const QString& name) {
    QTreeView* tree = foldersTree();
    if (tree == nullptr) return QModelIndex();
    const QModelIndexList found =
        tree->model()->match(tree->model()->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly | Qt::MatchRecursive);
    return found.value(0);
  }
  // Rating by its key and the keyword typed into the metadata pane, as a user gives them.
  static bool mark(const QString& name, int rating, const QString& keyword) {
    if (!wintest::clickFoldersRow(name)) return false;
    if (!wintest::waitUntil([&] { return wintest::gridNames() == QStringList{QStringLiteral("OpC.jpg")}; })) return false;
    if (!wintest::selectInGrid({QStringLiteral("OpC.jpg")})) return false;
    wintest::key(Qt::Key_0 + rating);
    auto* keywords = qobject_cast<QPlainTextEdit*>(wintest::named(QStringLiteral("mKeywordsText")));
    if (keywords == nullptr) return false;
    wintest::clickToFocus(keywords);
    QTest::keyClicks(keywords, keyword);
    return wintest::clickCell(QStringLiteral("OpC.jpg"));
  }
  struct Held {
    QString guid;
    int rating;
    QString keywords;
    QByteArray bytes;
    bool operator==(const Held& other) const {
      return guid == other.guid && rating == other.rating && keywords == other.keywords && bytes == other.bytes;
    }
    std::string text() const {
      return QStringLiteral("%1 rating %2 keywords '%3' bytes %4").arg(guid).arg(rating).arg(keywords, QString::fromLatin1(bytes)).toStdString();
    }
  };
  static Held held(const QString& name) {
    const wintest::CataloguedPhoto p = wintest::cataloguedPhoto(photo(name));
    return {p.found ? p.guid : QStringLiteral("<not catalogued>"), p.rating, p.keywords, digest(photo(name))};
  }
  // Waits until both folders hold what is expected (the catalogue follows the files a moment
  // later), then a while longer, and compares once more: a late rescan must not undo it.
  static ::testing::AssertionResult holds(const Held& a, const Held& b) {
    const auto same = [&] { return held(QStringLiteral("A")) == a && held(QStringLiteral("B")) == b; };
    wintest::waitUntil(same, 20000);
    wintest::settle(2500);
    if (same()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "A holds " << held(QStringLiteral("A")).text() << " (expected " << a.text()
                                         << "); B holds " << held(QStringLiteral("B")).text() << " (expected " << b.text() << ")";
  }
  static void answerReplace() {
    wintest::whenModal([](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      if (box == nullptr) return false;
      for (QAbstractButton* button : box->buttons())
        if (button->text().remove(QLatin1Char('&')) == QLatin1String("Replace")) {
          wintest::click(button);
          return true;
        }
      return false;
    });
  }

  // The two folders, catalogued and marked; what each OpC.jpg holds then.
  void prepare(Held& mover, Held& resident) {
    ASSERT_TRUE(wintest::makePhotos(folder(QStringLiteral("A")), {wintest::PhotoSpec(QStringLiteral("OpC.jpg"), QStringLiteral("red"))}));
    ASSERT_TRUE(wintest::makePhotos(folder(QStringLiteral("B")), {wintest::PhotoSpec(QStringLiteral("OpC.jpg"), QStringLiteral("blue"), {}, 80, 60)}));
    wintest::answerFirstBrowseQuestion(folder(QStringLiteral("A")));
    ASSERT_TRUE(launch({folder(QStringLiteral("A"))}));
    wintest::closeWelcome();
    ASSERT_TRUE(wintest::catalogueWithAddButton(folder(QStringLiteral("A"))));
    ASSERT_TRUE(wintest::catalogueWithAddButton(folder(QStringLiteral("B"))));
    ASSERT_TRUE(mark(QStringLiteral("A"), 1, QStringLiteral("mover")));
    ASSERT_TRUE(mark(QStringLiteral("B"), 5, QStringLiteral("resident")));
    ASSERT_TRUE(wintest::waitUntil([] {
      return held(QStringLiteral("A")).keywords == QStringLiteral("mover") && held(QStringLiteral("B")).keywords == QStringLiteral("resident") &&
             held(QStringLiteral("A")).rating == 1 && held(QStringLiteral("B")).rating == 5;
    }, 10000)) << held(QStringLiteral("A")).text() << " / " << held(QStringLiteral("B")).text();
    mover = held(QStringLiteral("A"));
    resident = held(QStringLiteral("B"));
    ASSERT_NE(mover.guid, resident.guid);
  }
  static bool undo() { return wintest::menu({QStringLiteral("Edit"), QStringLiteral("Undo")}); }
  // Redone, the operation meets the photo the undo brought back and asks again: Replace.
  static bool redo() {
    answerReplace();
    return wintest::menu({QStringLiteral("Edit"), QStringLiteral("Redo")});
  }
};

TEST_F(BrowseReplaceUndo, AMoveThatReplacedAPhotoIsUndoneAndRedoneWithEachPhotoKeepingItsRecord) {
  Held mover, resident;
  prepare(mover, resident);
  if (HasFatalFailure()) return;
  // A shown, its photo dragged onto B in the folders pane.
  ASSERT_TRUE(wintest::clickFoldersRow(QStringLiteral("A")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridNames() == QStringList{QStringLiteral("OpC.jpg")}; }));
  BRGridView* grid = wintest::browseGrid();
  ASSERT_NE(nullptr, grid);
  const QPoint cell = wintest::gridCellAt(QStringLiteral("OpC.jpg"));
  QTreeView* tree = foldersTree();
  ASSERT_NE(nullptr, tree);
  const QModelIndex b = foldersRow(QStringLiteral("B"));
  ASSERT_TRUE(b.isValid());
  answerReplace();
  ASSERT_TRUE(wintest::pointerDrag(grid->viewport(), cell, tree->viewport(), tree->visualRect(b).center()));
  const Held gone{QStringLiteral("<not catalogued>"), 0, QString(), QByteArray("<missing>")};
  ASSERT_TRUE(holds(gone, mover)) << "the move";
  shot(QStringLiteral("moved"));

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(holds(mover, resident)) << "undone";
    if (round == 0) shot(QStringLiteral("undone"));
    ASSERT_TRUE(redo());
    EXPECT_TRUE(holds(gone, mover)) << "redone";
  }
}

TEST_F(BrowseReplaceUndo, ACopyThatReplacedAPhotoIsUndoneAndRedoneWithEachPhotoKeepingItsRecord) {
  Held mover, resident;
  prepare(mover, resident);
  if (HasFatalFailure()) return;
  ASSERT_TRUE(wintest::clickFoldersRow(QStringLiteral("A")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::gridNames() == QStringList{QStringLiteral("OpC.jpg")}; }));
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("OpC.jpg")}));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Copy")}));
  ASSERT_TRUE(wintest::clickFoldersRow(QStringLiteral("B")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->currentFolder().text() == folder(QStringLiteral("B")); }));
  answerReplace();
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Paste")}));
  // The copy is a photo of its own: B's file is A's now, with A's marks.
  ASSERT_TRUE(wintest::waitUntil([&] {
    const Held copy = held(QStringLiteral("B"));
    return copy.bytes == mover.bytes && copy.rating == 1 && copy.keywords == QStringLiteral("mover");
  }, 20000)) << held(QStringLiteral("B")).text();
  EXPECT_TRUE(holds(mover, held(QStringLiteral("B")))) << "the copy";
  shot(QStringLiteral("copied"));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    ASSERT_TRUE(undo());
    EXPECT_TRUE(holds(mover, resident)) << "undone";
    ASSERT_TRUE(redo());
    EXPECT_TRUE(wintest::waitUntil([&] {
      const Held copy = held(QStringLiteral("B"));
      return copy.bytes == mover.bytes && copy.rating == 1 && copy.keywords == QStringLiteral("mover") &&
             copy.guid != resident.guid && copy.guid != mover.guid;
    }, 20000)) << "redone: " << held(QStringLiteral("B")).text();
    EXPECT_EQ(mover, held(QStringLiteral("A"))) << held(QStringLiteral("A")).text();
  }
  shot(QStringLiteral("redone"));
}

}  // namespace
