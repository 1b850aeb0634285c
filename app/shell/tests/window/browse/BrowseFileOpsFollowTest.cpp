// The browse views after a file operation of the Edit menu: Delete in the Photo view
// trashes the photo shown, which is then no longer stepped to, and a photo
// renamed in the Photo view is shown, described and stepped through under its new name.
#include "BrowseWindowSupport.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

namespace {

using wintest::WindowTest;

class BrowseFileOpsFollow : public WindowTest {
 protected:
  QString startWithThree() {
    const QString folder = wintest::homePath(QStringLiteral("Pictures/Ops"));
    EXPECT_TRUE(wintest::makePhotos(folder, {
        {QStringLiteral("A.jpg"), QStringLiteral("red"), {QStringLiteral("set Xmp.dc.subject XmpBag alpha")}},
        {QStringLiteral("B.jpg"), QStringLiteral("green"), {QStringLiteral("set Xmp.dc.subject XmpBag beta")}},
        {QStringLiteral("C.jpg"), QStringLiteral("blue"), {QStringLiteral("set Xmp.dc.subject XmpBag gamma")}},
    }));
    wintest::answerFirstBrowseQuestion(folder);
    EXPECT_TRUE(launch({folder}));
    wintest::closeWelcome();
    EXPECT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 3); }))
        << wintest::gridNames().join(' ').toStdString();
    return folder;
  }
  static QString shownName() { return QFileInfo(wintest::browse()->views()->detailKey().show()).fileName(); }
  // The options bar's count as the Photo view shows it: "3 of 3" for the last photo.
  static QString countText() {
    auto* bar = wintest::find<MavrelBrowseOptionsBar>([](MavrelBrowseOptionsBar* b) { return b->isVisible(); });
    return bar != nullptr ? bar->numberOfItemsText() : QString();
  }
  // The arrow key in the picture view, and the name of the photo it shows then.
  static QString step(int arrow) {
    const QString before = wintest::browse()->views()->detailKey().show();
    wintest::key(arrow);
    wintest::waitUntil([&] { return wintest::browse()->views()->detailKey().show() != before; }, 5000);
    wintest::settle(300);
    return shownName();
  }
  // Answers the next Rename dialog with `name`, pasted into its field, and OK.
  static void renameTo(const QString& name) {
    wintest::whenModal([name](QWidget* modal) {
      auto* dialog = qobject_cast<QDialog*>(modal);
      if (dialog == nullptr || dialog->objectName() != QStringLiteral("KLRenameDialog")) return false;
      auto* field = dialog->findChild<QLineEdit*>(QStringLiteral("mNameLE"));
      auto* buttons = dialog->findChild<QDialogButtonBox*>();
      if (field == nullptr || buttons == nullptr) return false;
      wintest::pasteInto(field, name);
      if (field->text() != name) return false;
      wintest::click(buttons->button(QDialogButtonBox::Ok));
      return true;
    });
  }
};

TEST_F(BrowseFileOpsFollow, DeleteInThePhotoViewTrashesOnlyThePhotoShownWhichIsNotSteppedToAgain) {
  const QString folder = startWithThree();
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("A.jpg"), QStringLiteral("B.jpg"), QStringLiteral("C.jpg")}));
  wintest::click(wintest::button(QStringLiteral("Photo")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::browse()->isDetailView(); }));
  ASSERT_TRUE(wintest::focusPictureView());
  // To B, then Delete: B goes to the trash.
  for (int i = 0; i < 3 && shownName() != QStringLiteral("B.jpg"); ++i) step(Qt::Key_Right);
  ASSERT_EQ(QStringLiteral("B.jpg"), shownName());
  shot(QStringLiteral("photo-B"));
  wintest::answerMessage(QStringLiteral("Delete"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Delete")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return !QFileInfo::exists(folder + QStringLiteral("/B.jpg")); }));
  wintest::settle(500);
  shot(QStringLiteral("deleted-B"));
  // Only the photo shown went, not the photos of the selection stepped past.
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/A.jpg")));
  EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/C.jpg")));
  ASSERT_TRUE(wintest::browse()->isDetailView());

  // Round the selection both ways: only A and C are shown.
  ASSERT_TRUE(wintest::focusPictureView());
  QStringList seen;
  for (int i = 0; i < 3; ++i) seen.append(step(Qt::Key_Right));
  for (int i = 0; i < 3; ++i) seen.append(step(Qt::Key_Left));
  EXPECT_FALSE(seen.contains(QStringLiteral("B.jpg"))) << seen.join(' ').toStdString();
  EXPECT_TRUE(seen.contains(QStringLiteral("A.jpg")) && seen.contains(QStringLiteral("C.jpg"))) << seen.join(' ').toStdString();
  shot(QStringLiteral("stepped"));
}

TEST_F(BrowseFileOpsFollow, APhotoRenamedInThePhotoViewIsShownDescribedAndSteppedToUnderItsNewName) {
  const QString folder = startWithThree();
  ASSERT_TRUE(wintest::showInPhotoView(QStringLiteral("A.jpg")));
  if (wintest::named(QStringLiteral("mFileNameEdit")) == nullptr) wintest::click(wintest::button(QStringLiteral("EXIF")));
  ASSERT_TRUE(wintest::waitUntil([] { return wintest::fieldText(QStringLiteral("mFileNameEdit")) == QStringLiteral("A.jpg"); }))
      << wintest::fieldText(QStringLiteral("mFileNameEdit")).toStdString();

  renameTo(QStringLiteral("Harbour"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Rename File")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/Harbour.jpg")); }));
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::browse()->views()->detailKey().show() == folder + QStringLiteral("/Harbour.jpg"); }))
      << wintest::browse()->views()->detailKey().show().toStdString();
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::fieldText(QStringLiteral("mFileNameEdit")) == QStringLiteral("Harbour.jpg"); }))
      << wintest::fieldText(QStringLiteral("mFileNameEdit")).toStdString();
  // Its keywords came along with it.
  EXPECT_EQ(QStringLiteral("alpha"), wintest::fieldText(QStringLiteral("mKeywordsText")));
  shot(QStringLiteral("renamed"));

  // In the name order the grid is sorted by, the photo now comes last of the three.
  EXPECT_TRUE(wintest::waitUntil([] { return countText() == QStringLiteral("3 of 3"); })) << countText().toStdString();

  // Away and back by the arrow keys: the photo under its new name, still described.
  ASSERT_TRUE(wintest::focusPictureView());
  EXPECT_EQ(QStringLiteral("C.jpg"), step(Qt::Key_Left));
  EXPECT_EQ(QStringLiteral("Harbour.jpg"), step(Qt::Key_Right)) << countText().toStdString();
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::fieldText(QStringLiteral("mKeywordsText")) == QStringLiteral("alpha"); }))
      << wintest::fieldText(QStringLiteral("mKeywordsText")).toStdString();
  shot(QStringLiteral("back"));
}

// What the catalogue knows of the file: a photo it holds can be read back.
bool catalogued(const QString& path) {
  ZRExploreService* service = ZRExploreService::sharedInstance();
  ZRExplorePhoto* photo = nullptr;
  if (service == nullptr || service->readPhotoCopy(path, photo) != 0 || photo == nullptr) return false;
  photo->Release();
  return true;
}

QString selectedNames() {
  QStringList names;
  for (const ZRExploreKey& key : wintest::browse()->gridController()->selectionKeys())
    names.append(QFileInfo(key.show()).fileName());
  names.sort();
  return names.join(' ');
}

TEST_F(BrowseFileOpsFollow, TrashAndRenameInTheGridAreUndoneWithTheCatalogueFollowingAndTheRestoredPhotoSelected) {
  const QString folder = startWithThree();
  const QString b = folder + QStringLiteral("/B.jpg");
  ASSERT_TRUE(wintest::waitUntil([&] { return catalogued(b); }));

  // B to the trash: gone from the folder, the catalogue and the grid.
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("B.jpg")}));
  wintest::answerMessage(QStringLiteral("Delete"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Delete")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return !QFileInfo::exists(b); }));
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 2) && !catalogued(b); }))
      << wintest::gridNames().join(' ').toStdString();
  shot(QStringLiteral("trashed"));

  // Undo: back in place with its keywords, listed, and alone selected.
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("A.jpg")}));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Undo")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return QFileInfo::exists(b); }));
  EXPECT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(folder, 3) && catalogued(b); }))
      << wintest::gridNames().join(' ').toStdString();
  EXPECT_EQ(QStringList{QStringLiteral("beta")}, wintest::catalogueKeywords(b));
  EXPECT_TRUE(wintest::waitUntil([] { return selectedNames() == QStringLiteral("B.jpg"); })) << selectedNames().toStdString();
  shot(QStringLiteral("restored"));

  // C renamed, with the catalogue's record going along; undone, back under its name.
  ASSERT_TRUE(wintest::selectInGrid({QStringLiteral("C.jpg")}));
  renameTo(QStringLiteral("Coast"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Rename File")}));
  const QString coast = folder + QStringLiteral("/Coast.jpg");
  ASSERT_TRUE(wintest::waitUntil([&] { return QFileInfo::exists(coast); }));
  EXPECT_TRUE(wintest::waitUntil([&] { return catalogued(coast) && wintest::gridNames().contains(QStringLiteral("Coast.jpg")); }))
      << wintest::gridNames().join(' ').toStdString();
  EXPECT_EQ(QStringList{QStringLiteral("gamma")}, wintest::catalogueKeywords(coast));
  shot(QStringLiteral("renamed"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Undo")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return QFileInfo::exists(folder + QStringLiteral("/C.jpg")) && !QFileInfo::exists(coast); }));
  EXPECT_TRUE(wintest::waitUntil([&] { return catalogued(folder + QStringLiteral("/C.jpg")) && wintest::gridShows(folder, 3); }))
      << wintest::gridNames().join(' ').toStdString();
  shot(QStringLiteral("rename-undone"));
}

}  // namespace

namespace {

// Edit > Add Subfolder in the folder shown, then Undo: the grid lists what the disk holds,
// in a catalogued folder and in one only browsed alike.
class BrowseNewFolder : public BrowseFileOpsFollow, public ::testing::WithParamInterface<bool> {};

TEST_P(BrowseNewFolder, ANewFolderFromTheEditMenuIsListedInTheGridAndUndoTakesItAway) {
  const bool catalogued = GetParam();
  const QString folder = startWithThree();
  if (catalogued) {
    ASSERT_TRUE(wintest::catalogueWithAddButton(folder));
  }
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::browse()->currentFolder().text() == folder && wintest::gridNames().size() == 3; }))
      << wintest::gridNames().join(' ').toStdString();
  const QString made = folder + QStringLiteral("/Keepers");
  renameTo(QStringLiteral("Keepers"));
  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Add Subfolder")}));
  ASSERT_TRUE(wintest::waitUntil([&] { return QFileInfo(made).isDir(); }, 10000));
  EXPECT_TRUE(wintest::waitUntil([] { return wintest::gridNames().contains(QStringLiteral("Keepers")); }, 10000))
      << wintest::gridNames().join(' ').toStdString();
  shot(QStringLiteral("new-folder"));

  ASSERT_TRUE(wintest::menu({QStringLiteral("Edit"), QStringLiteral("Undo")}));
  EXPECT_TRUE(wintest::waitUntil([&] { return !QFileInfo::exists(made); }, 10000));
  EXPECT_TRUE(wintest::waitUntil([] { return !wintest::gridNames().contains(QStringLiteral("Keepers")); }, 10000))
      << wintest::gridNames().join(' ').toStdString();
  EXPECT_EQ(QStringList({"A.jpg", "B.jpg", "C.jpg"}), wintest::gridNames());
  shot(QStringLiteral("undone"));
}

INSTANTIATE_TEST_SUITE_P(CataloguedOrBrowsed, BrowseNewFolder, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Catalogued" : "Browsed"; });

}  // namespace
