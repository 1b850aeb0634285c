// The extras manager and its dialog: the shared collections' life, one notification per
// dialog run, receivers joined by slot signature, and the dialog's import, add-category
// and delete flows over the user's extras folders.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "DocTestSupport.h"
#include "ShippedExtrasSupport.h"

#include "KLAssetItemModel.h"
#include "KLAssetMgr.h"
#include "KLAssetMgrDlg.h"
#include "KLAssetModel.h"
#include "KLCategoryNameDlg.h"
#include "KLChooseCategoryDlg.h"
#include "KLTreeView.h"

#include <HBX/HBXAssetCategory.h>
#include <HBX/HBXAssetCollection.h>
#include <HBX/HBXPluginInfo.h>

#include <QAbstractItemModelTester>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QListView>
#include <QSignalSpy>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

// Counts the extras manager's two notices, which reach it through slot signatures given as text;
// that needs the Q_OBJECT macro and the moc file included at the end. The tests here lay out image
// files in the user's extras folders and then drive the shared manager, or the dialog, over them.
// Hooks take the place of file choosers and modal dialogs, so a script can press buttons and look
// at the models while the dialog object is alive.
class Receiver : public QObject {
  Q_OBJECT

 public:
  int changed = 0;
  int closed = 0;

 public slots:
  void onChanged() { ++changed; }
  void onClosed() { ++closed; }
};

// A failed call only records an error and still returns the string, which may then be empty. SetUp
// therefore checks the folders before it removes anything.
QString userKindFolder(int32_t kind) {
  QString folder;
  EXPECT_EQ(0, HBXAssetPath(QStringLiteral("Corvane Layers"), kind, 0, true).createStandardPath(folder));
  return folder;
}

// Makes the parent folder too, so writing "/Frames/a.png" also creates the category Frames. The
// suffix decides the file format; `alpha` decides whether the image has transparency, which
// borders need.
void writeImage(const QString& path, bool alpha) {
  QDir().mkpath(QFileInfo(path).path());
  QImage image(40, 20, alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  image.fill(QColor(20, 40, 200, alpha ? 100 : 255));
  ASSERT_TRUE(image.save(path));
}

// Gives every test empty user folders and no installed modules, and takes the hooks away
// afterwards. The manager and the hooks are shared by the whole process, so whatever a test leaves
// in them would reach the next one.
class ExtrasFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    // The collections hold only what the tests lay out.
    extrastest::installWithoutShippedExtras();
    apptest::App();
    ASSERT_TRUE(extrastest::shippedExtrasHidden());
    textures = userKindFolder(8);
    borders = userKindFolder(6);
    // A kind without a user folder gives an empty path, which QDir takes for the current
    // folder: removing it would empty wherever the tests run.
    for (const QString& folder : {textures, borders, userKindFolder(9)}) {
      ASSERT_FALSE(folder.isEmpty()) << "a kind of extras has no user folder";
      // These are fixed folders rather than temporary ones, so files from an earlier test or run
      // would still be there.
      QDir(folder).removeRecursively();
    }
    // Set again before each test, which also undoes the module list that the last test installs.
    KLAssetModel::buttonModules = [] { return QList<HBXPluginInfo>(); };
  }
  // The hooks are static and often capture a test's local variables by reference. Left in place,
  // they would refer to variables that no longer exist.
  void TearDown() override {
    KLAssetMgrDlg::execHook = nullptr;
    KLAssetMgrDlg::chooseFiles = nullptr;
    KLChooseCategoryDlg::execHook = nullptr;
    KLCategoryNameDlg::execHook = nullptr;
    KLAssetMgr::sharedInstance()->setDialogRunner(nullptr);
  }
  QString textures;
  QString borders;
};

using extras_manager = ExtrasFixture;

// Two acquires return the same object and need two releases: the first release keeps it, the
// second drops it.
TEST_F(extras_manager, ACollectionLivesWhileHeldAndIsBuiltAgainAfterTheLastRelease) {
  KLAssetMgr* manager = KLAssetMgr::sharedInstance();
  // Written before the first acquire, because the folders are read when the collection is built.
  writeImage(borders + "/Frames/a.png", true);
  HBXAssetCollection* first = manager->acquireBorderCollection();
  HBXAssetCollection* second = manager->acquireBorderCollection();
  EXPECT_EQ(first, second);
  EXPECT_EQ(1, first->numCategories());
  manager->releaseBorderCollection();
  EXPECT_EQ(first, manager->heldBorderCollection());
  manager->releaseBorderCollection();
  EXPECT_EQ(nullptr, manager->heldBorderCollection());
  manager->releaseBorderCollection();  // nothing held: nothing happens

  // The second folder shows that the collection really was built again: it has two categories
  // where the dropped one had one.
  writeImage(borders + "/More/b.png", true);
  HBXAssetCollection* rebuilt = manager->acquireBorderCollection();
  EXPECT_EQ(2, rebuilt->numCategories());
  // A reload reads the folders again for the held collections only.
  writeImage(borders + "/Third/c.png", true);
  QSignalSpy changed(manager, &KLAssetMgr::assetsChanged);
  manager->reloadAssets();
  EXPECT_EQ(1, changed.count());
  // The held collection is refreshed in place, so the pointer from before the reload stays valid
  // and shows the third folder.
  EXPECT_EQ(3, rebuilt->numCategories());
  EXPECT_EQ(nullptr, manager->heldTextureCollection());
  // Balances the acquire above, so the shared manager holds no collection when the next test
  // starts.
  manager->releaseBorderCollection();
}

TEST_F(extras_manager, EveryDialogRunEndsInExactlyOneNotice) {
  KLAssetMgr* manager = KLAssetMgr::sharedInstance();
  Receiver receiver;
  // The leading 1 is what Qt's SLOT() macro puts before a signature. Registering gives 0 on
  // success and 1 for an unknown slot or a null receiver.
  EXPECT_EQ(0, manager->registerAssetsChangedMsg(&receiver, "1onChanged()"));
  EXPECT_EQ(0, manager->registerAssetsDlgClosedMsg(&receiver, "1onClosed()"));
  EXPECT_EQ(1, manager->registerAssetsChangedMsg(&receiver, "1noSuchSlot()"));
  EXPECT_EQ(1, manager->registerAssetsChangedMsg(nullptr, "1onChanged()"));

  bool changes = false;
  // The runner's result says whether the run changed anything. It reads `changes` by reference, so
  // setting the variable later alters the next run.
  manager->setDialogRunner([&changes](QWidget*) { return changes; });
  manager->manageAssets(nullptr);
  EXPECT_EQ(0, receiver.changed);
  EXPECT_EQ(1, receiver.closed);
  // A run with changes sends the changed notice instead of the closed one, so the closed count
  // stays at 1.
  changes = true;
  manager->manageAssets(nullptr);
  EXPECT_EQ(1, receiver.changed);
  EXPECT_EQ(1, receiver.closed);

  EXPECT_EQ(0, manager->unregisterAssetsDlgCloseddMsg(&receiver, "1onClosed()"));
  // A second removal finds nothing to disconnect and gives -1. The run after it leaves the count
  // alone, which shows that the first removal worked.
  EXPECT_EQ(-1, manager->unregisterAssetsDlgCloseddMsg(&receiver, "1onClosed()"));
  changes = false;
  manager->manageAssets(nullptr);
  EXPECT_EQ(1, receiver.closed);
  EXPECT_EQ(0, manager->unregisterAssetsChangedMsg(&receiver, "1onChanged()"));
}

TEST_F(extras_manager, ExtrasFoldersAndTheirNames) {
  KLAssetMgr* manager = KLAssetMgr::sharedInstance();
  const QString user = manager->extrasPath(true);
  EXPECT_TRUE(user.endsWith("/Mavrel/Extras 2017")) << user.toStdString();
  // Asking for the user's folder also leaves it existing on disk.
  EXPECT_TRUE(QFileInfo(user).isDir());
  EXPECT_NE(user, manager->extrasPath(false));
  EXPECT_EQ("My Extras", manager->extrasDisplayName(true));
  EXPECT_EQ("Corvane Extras", manager->extrasDisplayName(false));
}

using extras_dialog = ExtrasFixture;

// Runs the dialog with `script` in place of the user.
bool runDialog(const std::function<void(KLAssetMgrDlg&)>& script) {
  // Capturing the script by reference is enough, since run() calls the hook before this function
  // returns. The accepted result does not count as a change: run() still gives false when the
  // script only looked around.
  KLAssetMgrDlg::execHook = [&script](KLAssetMgrDlg* dialog) {
    script(*dialog);
    return static_cast<int>(QDialog::Accepted);
  };
  KLAssetMgrDlg dialog(KLAssetServices(apptest::context()), nullptr);
  return dialog.run();
}

// Finds a topic by its shown name and gives an invalid index if there is none. As a parent, an
// invalid index means the root, so a misspelt name would make a later index(0, 0, ...) return the
// first topic instead of a category.
QModelIndex topicIndex(KLAssetMgrDlg& dialog, const QString& name) {
  KLAssetModel* model = dialog.assetModel();
  for (int row = 0; row < model->rowCount(); ++row)
    if (model->index(row, 0).data().toString() == name) return model->index(row, 0);
  return QModelIndex();
}

// Clears first because the Select flag adds to what is already selected. The buttons and the item
// list follow the selection, so tests can check them right after this call.
void select(KLAssetMgrDlg& dialog, const QModelIndex& index) {
  dialog.ui()->treeViewAssets->selectionModel()->clearSelection();
  dialog.ui()->treeViewAssets->selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

TEST_F(extras_dialog, TopicsFollowTheProductAndOnlyViewingChangesNothing) {
  writeImage(textures + "/Paper/p.jpg", false);
  const bool changed = runDialog([](KLAssetMgrDlg& dialog) {
    KLAssetModel* model = dialog.assetModel();
    // A fatal failure leaves only the script; the dialog still ends normally and the test goes on
    // after it.
    ASSERT_EQ(3, model->rowCount());
    EXPECT_EQ("Textures", model->index(0, 0).data().toString());
    EXPECT_EQ("Borders", model->index(1, 0).data().toString());
    EXPECT_EQ("Backgrounds", model->index(2, 0).data().toString());
    EXPECT_EQ(Qt::NoItemFlags, model->flags(QModelIndex()));
    EXPECT_FALSE(model->index(5, 0).isValid());

    // A topic is no category: files can be imported into it, but it has no items to show and
    // cannot be deleted.
    select(dialog, topicIndex(dialog, "Textures"));
    EXPECT_EQ(0, dialog.itemModel()->rowCount());
    EXPECT_TRUE(dialog.ui()->btnImport->isEnabled());
    EXPECT_FALSE(dialog.ui()->btnDeleteCategory->isEnabled());
    EXPECT_FALSE(dialog.ui()->btnDeleteItem->isEnabled());
    // Without modules that use textures nothing is available.
    EXPECT_EQ("", model->supportedProducts(model->nodeFromIndex(topicIndex(dialog, "Textures"))));

    // The first child of the topic is the Paper category, with its one image. Only now does
    // deleting a category become possible.
    select(dialog, model->index(0, 0, topicIndex(dialog, "Textures")));
    EXPECT_EQ(1, dialog.itemModel()->rowCount());
    EXPECT_TRUE(dialog.ui()->btnDeleteCategory->isEnabled());
  });
  EXPECT_FALSE(changed);
}

TEST_F(extras_dialog, ImportIntoANewCategoryAddsItInOrderAndReports) {
  // The last folder's name matters: it comes back as the proposed name of the new category.
  const QString sources = QDir::tempPath() + "/extras-sources/Holiday";
  QDir(sources).removeRecursively();
  writeImage(sources + "/one.png", true);
  writeImage(sources + "/two.png", true);
  // Set 10 is there to test the order. Sorted as plain text it would come before Set 2; the tree
  // has to show 1, 2, 10.
  QDir().mkpath(borders + "/Set 10");
  QDir().mkpath(borders + "/Set 1");

  KLAssetMgrDlg::chooseFiles = [&sources](QWidget*, const QString& caption, const QString&) {
    EXPECT_EQ("Import Borders", caption);
    return QStringList{sources + "/one.png", sources + "/two.png"};
  };
  QString proposed;
  // Keeps the proposed name for the check below, then types another, so the test can tell the
  // suggestion from what is finally used.
  KLCategoryNameDlg::execHook = [&proposed](KLCategoryNameDlg* dialog) {
    proposed = dialog->ui()->lineEdit->text();
    dialog->ui()->lineEdit->setText("Set 2");
    return static_cast<int>(QDialog::Accepted);
  };
  QStringList entries;
  KLChooseCategoryDlg::execHook = [&entries](KLChooseCategoryDlg* chooser) {
    QComboBox* combo = chooser->ui()->popupCategory;
    // Choosing the first entry opens the name dialog within this call, so the new category is
    // already in the box when the entries are collected below.
    combo->setCurrentIndex(0);  // "Add Category..."
    for (int i = 0; i < combo->count(); ++i) entries << combo->itemText(i);
    return static_cast<int>(QDialog::Accepted);
  };
  // Supplies the button pressed in each message by its position and records what was asked, so no
  // real message box waits for a user.
  apptest::ScopedAnswerer answers({0});
  const bool changed = runDialog([](KLAssetMgrDlg& dialog) {
    // Watches the model while rows are inserted and aborts on inconsistent signals or indexes, so
    // it has to exist before the import starts.
    const QAbstractItemModelTester tester(dialog.assetModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    select(dialog, topicIndex(dialog, "Borders"));
    dialog.on_btnImport_clicked();
    KLAssetModel* model = dialog.assetModel();
    // Looked up again after the import rather than kept from before, as a plain model index is not
    // meant to survive changes to the model.
    const QModelIndex topic = topicIndex(dialog, "Borders");
    QStringList tree;
    for (int row = 0; row < model->rowCount(topic); ++row) tree << model->index(row, 0, topic).data().toString();
    EXPECT_EQ(QStringList({"Set 1", "Set 2", "Set 10"}), tree);
    EXPECT_TRUE(dialog.ui()->treeViewAssets->isExpanded(topic));
    EXPECT_EQ(2, dialog.itemModel()->rowCount());  // the new category is selected and shown
  });
  EXPECT_TRUE(changed);
  EXPECT_EQ("Holiday", proposed);
  EXPECT_EQ(QStringList({"Add Category...", "", "Set 1", "Set 2", "Set 10"}), entries);
  EXPECT_TRUE(QFile::exists(borders + "/Set 2/one.png"));
  EXPECT_TRUE(QFile::exists(borders + "/Set 2/Small/two.png"));
  ASSERT_EQ(1u, answers.requests.size());
  EXPECT_EQ("Import Report", answers.requests[0].title);
  EXPECT_EQ("The import job has processed 2 items.\n\nThere were no errors.", answers.requests[0].text);
  EXPECT_EQ(QStringList({"Close"}), answers.requests[0].buttons);
  // These sources lie outside the fixture's folders, so the test removes them itself, and did so
  // at the start in case an earlier run was cut short.
  QDir(sources).removeRecursively();
}

TEST_F(extras_dialog, ImportErrorsOfferTheLogAndAChoiceIsNeededBeforeOK) {
  const QString sources = QDir::tempPath() + "/extras-sources/Mixed";
  QDir(sources).removeRecursively();
  writeImage(sources + "/opaque.png", false);  // a border without transparency
  KLAssetMgrDlg::chooseFiles = [&sources](QWidget*, const QString&, const QString&) {
    return QStringList{sources + "/opaque.png"};
  };
  int okPresses = 0;
  KLCategoryNameDlg::execHook = [](KLCategoryNameDlg* dialog) {
    dialog->ui()->lineEdit->setText("Fresh");
    return static_cast<int>(QDialog::Accepted);
  };
  KLChooseCategoryDlg::execHook = [&okPresses](KLChooseCategoryDlg* chooser) {
    // No category yet: OK is refused until one is added.
    EXPECT_EQ(-1, chooser->ui()->popupCategory->currentIndex());
    // Pressing OK with nothing chosen brings up the first message and leaves the dialog open, so
    // the result is still Rejected.
    chooser->accept();
    ++okPresses;
    EXPECT_EQ(QDialog::Rejected, chooser->result());
    // Adds the category through the name hook above, after which the box has Fresh as its current
    // entry instead of the adding one.
    chooser->ui()->popupCategory->setCurrentIndex(0);
    EXPECT_EQ("Fresh", chooser->ui()->popupCategory->currentText());
    return static_cast<int>(QDialog::Accepted);
  };
  // Two answers for two messages: the request to choose a category, then the report.
  apptest::ScopedAnswerer answers({0, 0});
  runDialog([](KLAssetMgrDlg& dialog) {
    select(dialog, topicIndex(dialog, "Borders"));
    dialog.on_btnImport_clicked();
  });
  EXPECT_EQ(1, okPresses);
  ASSERT_EQ(2u, answers.requests.size());
  EXPECT_EQ("A category needs to be created or chosen before continuing.", answers.requests[0].text);
  EXPECT_EQ("The import job has processed 1 item.\n\nThere was 1 error. Press the Show Log button to see it.",
            answers.requests[1].text);
  // The log button is offered only because there was an error; the report without errors has Close
  // alone.
  EXPECT_EQ(QStringList({"Close", "Show Log"}), answers.requests[1].buttons);
  // The category is created before the files are checked and stays, empty, when the only file is
  // refused.
  EXPECT_TRUE(QDir(borders + "/Fresh").entryList(QDir::Files).isEmpty());
  QDir(sources).removeRecursively();
}

TEST_F(extras_dialog, DeletingTheLastCategoryLeavesNothingSelected) {
  writeImage(borders + "/Only/a.png", true);
  writeImage(borders + "/Only/Small/a.png", true);
  // Confirms the question about items in use; without that consent the deletion would not go
  // ahead.
  apptest::ScopedAnswerer answers({0});  // OK
  const bool changed = runDialog([](KLAssetMgrDlg& dialog) {
    const QAbstractItemModelTester tester(dialog.assetModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    const QModelIndex topic = topicIndex(dialog, "Borders");
    select(dialog, dialog.assetModel()->index(0, 0, topic));
    dialog.on_btnDeleteCategory_clicked();
    // With the last row gone no neighbour is left to select, so the selection, the item list and
    // both delete buttons all have to fall back to empty.
    EXPECT_EQ(0, dialog.assetModel()->rowCount(topic));
    EXPECT_EQ(nullptr, dialog.selectedNode());
    EXPECT_EQ(0, dialog.itemModel()->rowCount());
    EXPECT_FALSE(dialog.ui()->btnDeleteCategory->isEnabled());
    EXPECT_FALSE(dialog.ui()->btnDeleteItem->isEnabled());
  });
  EXPECT_TRUE(changed);
  // The whole folder goes, with the small copies inside it.
  EXPECT_FALSE(QFileInfo::exists(borders + "/Only"));
  ASSERT_EQ(1u, answers.requests.size());
  EXPECT_EQ("The selected items may be currently in use by other presets, are you sure you want to delete them?",
            answers.requests[0].text);
}

TEST_F(extras_dialog, DeletingItemsRemovesTheirFilesAndSmallCopies) {
  writeImage(textures + "/Paper/a.jpg", false);
  writeImage(textures + "/Paper/Small/a.jpg", false);
  // Has no small copy, yet it is listed. The count of two also shows that the copy in Small is not
  // taken for an item.
  writeImage(textures + "/Paper/b.jpg", false);
  apptest::ScopedAnswerer answers({0});
  runDialog([](KLAssetMgrDlg& dialog) {
    select(dialog, dialog.assetModel()->index(0, 0, topicIndex(dialog, "Textures")));
    ASSERT_EQ(2, dialog.itemModel()->rowCount());
    const QAbstractItemModelTester tester(dialog.itemModel(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Row 0 is a.jpg, so b.jpg has to be the one left after the deletion.
    dialog.ui()->listViewItems->selectionModel()->select(dialog.itemModel()->index(0), QItemSelectionModel::Select);
    EXPECT_TRUE(dialog.ui()->btnDeleteItem->isEnabled());
    dialog.on_btnDeleteItem_clicked();
    EXPECT_EQ(1, dialog.itemModel()->rowCount());
    EXPECT_EQ("b.jpg", dialog.itemModel()->itemAt(0)->name());
  });
  EXPECT_FALSE(QFile::exists(textures + "/Paper/a.jpg"));
  EXPECT_FALSE(QFile::exists(textures + "/Paper/Small/a.jpg"));
}

TEST_F(extras_dialog, AvailableInNamesTheModulesWhoseProductsUseTheKind) {
  KLAssetModel::buttonModules = [] {
    HBXPluginInfo layers;
    layers.name = "Corvane Layers";
    HBXPluginInfo resize;
    resize.name = "Corvane Resize";
    HBXPluginInfo unknown;
    unknown.name = "Nothing Known";
    // Layers is listed twice and one module is unknown: the answer has to name a module once and
    // leave out those with no matching product.
    return QList<HBXPluginInfo>{layers, resize, unknown, layers};
  };
  // The model is used without a dialog or folders, with topics added by hand, so the result
  // depends on the kinds and modules alone.
  KLAssetModel model{KLServiceAsk(apptest::context(), &KLAppContext::pluginMgr)};
  // This name hides the fixture's folder path of the same name. Kind 6 leads to the Layers module,
  // and kind 3 below leads to Resize.
  auto* borders = new HBXAssetCategory(HBXAssetPath("Corvane Layers", 6, 5, true), "Borders");
  auto* presets = new HBXAssetCategory(HBXAssetPath("Corvane Resize", 3, 0, true), "Presets");
  model.root()->addChild(borders);
  model.root()->addChild(presets);
  EXPECT_EQ("Corvane Layers", model.supportedProducts(borders));
  EXPECT_EQ("Corvane Resize", model.supportedProducts(presets));
  EXPECT_TRUE(model.isTopic(borders));
  // Gives up the references the test got from `new`.
  borders->Release();
  presets->Release();
}

}  // namespace

#include "ExtrasManagerTest.moc"
