// The third milestone end to end, in this process under the offscreen platform: the
// application's main window with its services and modules over the "Trip" folder in a
// temporary Pictures folder, managed as a user would in Browse: the status and the grid's
// size and order, cataloguing in the folders pane, ratings by key, the filter pane and a
// smart album, an album's life, titles set in the metadata pane and embedded into the
// files, the detail and compare views, and the file commands with their undo. Everything is
// driven through the window's menus, keys, panes and dialogs (the dialogs answered through
// the alert answerer) and measured in the catalogue, the sidecars and the files on disk.
#include "AppTestSupport.h"
#include "AppServicesForTests.h"
#include "EditCommandsTestSupport.h"
#include "EditingTestSupport.h"
#include "FileSizeLimit.h"
#include "BRAlbumNameDialog.h"
#include "BRAlbumsPane.h"
#include "BRCompareController.h"
#include "BRController.h"
#include "BRDetailViewController.h"
#include "BRDragDropListWidget.h"
#include "BRFilterPane.h"
#include "BRFoldersPane.h"
#include "BRFoldersPaneCataloguer.h"
#include "BRFoldersPaneModel.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRMetaDataPane.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "BRSmartAlbumDialog.h"
#include "KLDocMgr.h"
#include "KLFileOpBrowseSide.h"
#include "KLFileOpService.h"
#include "KLFileOpServiceDelegateShared.h"
#include "KLMainWindow.h"
#include "KLPluginMgr.h"
#include "KLRawEngine.h"
#include "KLSettings.h"
#include "KLShutdownCmd.h"
#include "TripFixture.h"

#include <HBX/HBXUndoStack.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRAppKit/ZRDesktopServices.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreMetadataProperties.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreResultView.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtNd/ZRNDPresetCategory.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/BItemPixmap.h>
#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRWidgets/MavrelNDPresetThumbnailController.h>
#include <ZRWidgets/MavrelNDPresetsModel.h>
#include <ZRWidgets/MavrelPresetBrowser.h>
#include <ZRWidgets/MavrelPresetBrowserController.h>
#include <ZRWidgets/MavrelLineEdit.h>
#include <ZRWidgets/MavrelSmallBigSliderWidget.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace {

using apptest::waitUntil;

QByteArray readBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A JPEG's entropy-coded data: from the start-of-scan marker after its segments on.
QByteArray scanData(const QByteArray& jpeg) {
  int at = 2;
  while (at + 4 <= jpeg.size() && static_cast<uint8_t>(jpeg[at]) == 0xFF) {
    if (static_cast<uint8_t>(jpeg[at + 1]) == 0xDA) return jpeg.mid(at);
    at += 2 + (static_cast<uint8_t>(jpeg[at + 2]) << 8 | static_cast<uint8_t>(jpeg[at + 3]));
  }
  return QByteArray();
}

// What exiv2 itself reads as the file's value of the key.
QString exiv2Value(const QString& path, const QString& key) {
  QProcess exiv2;
  exiv2.start(QStringLiteral("/usr/bin/exiv2"), {QStringLiteral("-q"), QStringLiteral("-K"), key, QStringLiteral("-Pv"), path});
  if (!exiv2.waitForFinished(30000)) return QStringLiteral("<exiv2 did not finish>");
  return QString::fromUtf8(exiv2.readAllStandardOutput()).trimmed();
}

// The catalogue's messages, gathered on its notification thread.
class GatheringListener : public ZRExploreService::Listener {
 public:
  void message(const QList<ZRExploreServiceChange>& messages) override {
    std::lock_guard<std::mutex> lock(mMutex);
    mChanges << messages;
  }
  bool has(int32_t kind, const QString& path) {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const ZRExploreServiceChange& change : mChanges)
      if (change.kind() == kind && change.key().show() == path) return true;
    return false;
  }

 private:
  std::mutex mMutex;  // guards mChanges: taken by the notification thread and the test
  QList<ZRExploreServiceChange> mChanges;
};

template <typename T>
T* shownTopLevel() {
  for (QWidget* widget : QApplication::topLevelWidgets())
    if (auto* found = qobject_cast<T*>(widget)) return found;
  return nullptr;
}

class BrowseEndToEnd : public ::testing::Test {
 protected:
  void SetUp() override {
    apptest::App();
    apptest::clearProductFiles();
    ASSERT_TRUE(mPictures.isValid());
    ASSERT_TRUE(triptest::MakeTrip(mPictures.path()));
    mTrip = QDir(mPictures.path()).canonicalPath() + QStringLiteral("/Trip");
    static const bool started = [] {
      EXPECT_EQ(0, ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)));
      EXPECT_EQ(0, edittest::RegisterStackModelOnce());
      return true;
    }();
    (void)started;
    ASSERT_TRUE(lumextest::WriteCameraFiles(mPictures.path().toStdString(), "Acme Snapper 5", ""));
    ASSERT_EQ(0, KLInitializeRawEngine(mPictures.path()));
    // Every box the window asks goes to the test's answer; the ones nobody expected are
    // kept to be reported.
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      if (answer) return answer(request);
      if (request.kind == QStringLiteral("folder")) return 0;
      unexpected.push_back(request);
      const int close = int(request.buttons.indexOf(QStringLiteral("Close")));
      return close >= 0 ? close : 0;
    });
    ZRDesktopServices::setOpener([](const QUrl&) { return true; });
    KLSettings::destroySharedInstance();
    KLSettings::sharedInstance()->mWriteNonDestructiveSidecars = true;
    mWindow = std::make_unique<KLMainWindow>(apptest::context());
    ASSERT_EQ(0, mWindow->initialize());
    mWindow->resize(1400, 900);
    mWindow->show();
    QApplication::setActiveWindow(mWindow.get());
    KLPluginMgr::sharedInstance()->switchToDefaultPlugin();
    ASSERT_TRUE(waitUntil([] { return KLPluginMgr::sharedInstance()->pendingEventCount() == 0; }));
    // The welcome of a first start is not the checks' business.
    unexpected.erase(std::remove_if(unexpected.begin(), unexpected.end(),
                                    [](const ZRAlertRequest& r) { return r.title.startsWith(QStringLiteral("Welcome")); }),
                     unexpected.end());
    browse()->openPath(ZRQtPath(mTrip, true), true);
    ASSERT_TRUE(waitUntil([&] {
      return browse()->currentFolder().text() == mTrip && grid()->sortedKeys().size() == triptest::TripFiles().size();
    }));
  }
  void TearDown() override {
    for (const ZRAlertRequest& request : unexpected)
      ADD_FAILURE() << "asked: " << request.title.toStdString() << ": " << request.text.toStdString();
    ZRAlertAnswerer::setAnswerer({});
    ZRDesktopServices::setOpener({});
    if (!mWindow) return;
    mWindow->close();
    KLShutdownCmd command;
    mWindow->addShutdownSteps(command);
    command.execute();
    mWindow.reset();
    KLSettings::destroySharedInstance();
  }

  static BRPlugin* plugin() { return BRPlugin::sharedInstance(); }
  static BRController* browse() { return plugin()->controller(); }
  static BRGridController* grid() { return browse()->gridController(); }
  static ZRExploreService* catalogue() { return ZRExploreService::sharedInstance(); }
  QString pathOf(const QString& name) const { return mTrip + QLatin1Char('/') + name; }

  // The menu of the menu bar that holds the entry.
  QMenu* menuHolding(QAction* entry) const {
    for (QAction* title : mWindow->menuBar()->actions()) {
      QMenu* menu = title->menu();
      if (menu == nullptr) continue;
      std::function<bool(QMenu*)> holds = [&](QMenu* m) {
        for (QAction* a : m->actions())
          if (a == entry || (a->menu() != nullptr && holds(a->menu()))) return true;
        return false;
      };
      if (holds(menu)) return menu;
    }
    return nullptr;
  }
  // Chooses a menu entry as a user does: the menu opens (its refresh runs), the entry must
  // be there and enabled, and is then chosen.
  void choose(int id) {
    QAction* entry = plugin()->action(id);
    ASSERT_NE(nullptr, entry) << id;
    QMenu* menu = menuHolding(entry);
    ASSERT_NE(nullptr, menu) << "entry " << entry->text().toStdString() << " is in no menu of the bar";
    emit menu->aboutToShow();
    if (entry->menu() == nullptr) {
      for (QAction* a : menu->actions())
        if (a->menu() != nullptr) emit a->menu()->aboutToShow();
    }
    ASSERT_TRUE(entry->isEnabled()) << entry->text().toStdString();
    entry->trigger();
    QCoreApplication::processEvents();
  }
  // Presses a key in the grid, where the window's shortcuts take it.
  void pressInGrid(Qt::Key key) {
    BRGridView* view = browse()->browsePreview()->gridView();
    view->setFocus();
    QTest::keyClick(view, key);
    QCoreApplication::processEvents();
  }
  void select(const QStringList& names) {
    QStringList paths;
    for (const QString& name : names) paths << pathOf(name);
    ASSERT_TRUE(waitUntil([&] {
      return grid()->setBrowserItemsSelectedByPath(paths, kZRSelectionStateSelected, true) &&
             grid()->selectionKeys().size() == paths.size();
    }));
    QCoreApplication::processEvents();
  }
  QStringList shownNames() const {
    QStringList names;
    for (const ZRExploreKey& key : grid()->sortedKeys()) names << QFileInfo(key.show()).fileName();
    return names;
  }
  QString guidOf(const QString& name) const {
    QString guid;
    catalogue()->guidFromPath(ZRQtPath(pathOf(name)), guid);
    return guid;
  }
  bool catalogued(const QString& name) const {
    ZRExplorePhoto* photo = nullptr;
    catalogue()->readPhotoCopy(pathOf(name), photo);
    if (photo == nullptr) return false;
    photo->Release();
    return true;
  }
  int ratingOf(const QString& name) const {
    ZRExplorePhoto* photo = nullptr;
    catalogue()->readPhotoCopy(pathOf(name), photo);
    if (photo == nullptr) return -1;
    ZRExploreMetadataProperties* properties = photo->getMetadataProperties();
    photo->Release();
    if (properties == nullptr) return 0;
    const int rating = [&] {
      ZRExploreMetadataLocker lock(properties);
      return properties->rating();
    }();
    properties->Release();
    return rating;
  }
  // Catalogues "Trip" through the folders pane's menu on its row, answering "Add".
  void catalogueTrip() {
    BRFoldersPane* pane = browse()->foldersPane();
    ASSERT_NE(nullptr, pane);
    // The tree lists a folder's children once its scan has read them: the rows down to
    // "Trip" are opened as a user opens them.
    QModelIndex row;
    waitUntil([&] {
      row = pane->findIndexForPath(ZRQtPath(mTrip, true), true, QModelIndex(), false);
      return row.isValid() && pane->model()->filePath(row).text() == mTrip;
    }, 10000);
    ASSERT_TRUE(row.isValid());
    ASSERT_EQ(mTrip, pane->model()->filePath(row).text());
    std::unique_ptr<QMenu> menu(pane->makeContextMenu(row));
    ASSERT_NE(nullptr, menu);
    QAction* add = pane->menuAction(QStringLiteral("Add to Cataloged Folders"));
    ASSERT_NE(nullptr, add);
    ASSERT_TRUE(add->isEnabled());
    answer = [](const ZRAlertRequest& request) { return int(request.buttons.indexOf(QStringLiteral("Add"))); };
    add->trigger();
    answer = nullptr;
    ASSERT_TRUE(waitUntil([&] { return !pane->cataloguer()->busy() && pane->pendingMessageCount() == 0; }));
    ASSERT_TRUE(waitUntil([&] { return !pane->model()->isRootPathBeingCataloged(ZRQtPath(mTrip, true)); }));
  }
  int smartAlbumCount(const QString& name) const {
    ZRExploreSearchParams* params = catalogue()->getSmartAlbumByNameCopy(name);
    if (params == nullptr) return -1;
    ZRExploreResultView* members = nullptr;
    const int32_t result = catalogue()->searchSync(*params, ZRExploreSortParams(), members);
    params->Release();
    const int count = result == 0 && members != nullptr ? members->count() : -1;
    if (members != nullptr) members->Release();
    return count;
  }
  QStringList albumRows() const {
    QStringList rows;
    BRDragDropListWidget* list = browse()->albumsPane()->albumsList();
    for (int i = 0; i < list->count(); ++i) rows << list->item(i)->text();
    return rows;
  }
  QListWidgetItem* albumRow(const QString& text) const {
    BRDragDropListWidget* list = browse()->albumsPane()->albumsList();
    for (int i = 0; i < list->count(); ++i)
      if (list->item(i)->text() == text) return list->item(i);
    return nullptr;
  }
  // Clicks the row of the albums pane, as a user opens an album.
  void clickAlbumRow(const QString& text) {
    QListWidgetItem* row = albumRow(text);
    ASSERT_NE(nullptr, row) << text.toStdString();
    BRDragDropListWidget* list = browse()->albumsPane()->albumsList();
    list->scrollToItem(row);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(row).center());
    QCoreApplication::processEvents();
  }

  QList<ZRExploreKey> albumMembers(const ZRExploreKey& album) const {
    ZRExploreAlbum* record = nullptr;
    QList<ZRExploreKey> keys;
    if (catalogue()->readAlbumCopy(album, record) == 0 && record != nullptr) {
      record->getChildren(keys);
      record->Release();
    }
    return keys;
  }
  QList<ZRExploreKey> keysOf(const QStringList& names) const {
    QList<ZRExploreKey> keys;
    for (const QString& name : names) {
      ZRExploreKey key;
      catalogue()->keyFromPath(ZRQtPath(pathOf(name)), key);
      keys << key;
    }
    return keys;
  }
  // Develop settings for the photo, as an edit in Develop leaves them; the settings service
  // writes their sidecar.
  void develop(const QString& name, float exposure) {
    const QString guid = guidOf(name);
    ASSERT_FALSE(guid.isEmpty()) << name.toStdString();
    bundletest::Ref<PCStackCtrlr> stack = edittest::NewStack();
    stack->colorToneBundle()->setExposure(exposure);
    bundletest::CF<CFDataRef> archive(edittest::ArchiveOf(stack.get()));
    bundletest::Ref<ZRNDPresetWrapper> record(edittest::RecordOf(archive.get()));
    ASSERT_EQ(0, ZRNDService::sharedInstance()->setSettingForPhoto(
                     guid, ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess), record.get(), false,
                     QString()));
  }
  // Types into the line as a user does: its text replaced, then Return.
  static void type(QLineEdit* line, const QString& text) {
    line->setFocus();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Delete);
    QTest::keyClicks(line, text);
    QTest::keyClick(line, Qt::Key_Return);
    QCoreApplication::processEvents();
  }
  // The answer of the rename dialog that types `name` as the new name (and OK to a box).
  static std::function<int(const ZRAlertRequest&)> renameAnswer(const QString& name) {
    return [name](const ZRAlertRequest& request) {
      if (request.kind != QStringLiteral("dialog")) return button(request, QStringLiteral("OK"));
      for (QWidget* window : QApplication::topLevelWidgets())
        if (window->objectName() == QStringLiteral("KLRenameDialog"))
          if (auto* line = window->findChild<QLineEdit*>(QStringLiteral("mNameLE"))) line->setText(name);
      return 0;
    };
  }
  static int button(const ZRAlertRequest& request, const QString& text) {
    const int index = int(request.buttons.indexOf(text));
    return index >= 0 ? index : 0;
  }

  QTemporaryDir mPictures;
  QString mTrip;
  std::unique_ptr<KLMainWindow> mWindow;
  std::function<int(const ZRAlertRequest&)> answer;  // the test's answer; none: the default
  std::vector<ZRAlertRequest> unexpected;
};

// Check 0: the status counts the items, the size slider sizes the cells and the name sort
// puts "IMG_2" before "IMG_10".
TEST_F(BrowseEndToEnd, Check0StatusCountSliderCellSizeAndNaturalNameOrder) {
  MavrelBrowseOptionsBar* status = nullptr;
  for (MavrelBrowseOptionsBar* bar : mWindow->findChildren<MavrelBrowseOptionsBar*>())
    if (bar->isVisible()) status = bar;
  ASSERT_NE(nullptr, status) << "the window shows no browse status";
  EXPECT_EQ(QStringLiteral("9 Items"), status->numberOfItemsText());
  select({QStringLiteral("IMG_2.jpg"), QStringLiteral("IMG_10.jpg")});
  EXPECT_EQ(QStringLiteral("2 Selected - 9 Total"), status->numberOfItemsText());
  mWindow->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/browse-window.png"));

  // Eight columns need room the side panels of a window at its smallest width take: the
  // panels folded away, as a user makes room for the grid.
  mWindow->host()->setLeftSidePanelExpanded(false);
  mWindow->host()->setRightSidePanelExpanded(false);
  QCoreApplication::processEvents();
  MavrelSmallBigSliderWidget* slider = mWindow->host()->smallBigSliderWidget();
  ASSERT_NE(nullptr, slider);
  ASSERT_TRUE(slider->isVisible());
  slider->setValue(3);
  QCoreApplication::processEvents();
  EXPECT_EQ(3, grid()->requestedColumns());
  const QSize big = grid()->cellSize();
  slider->setValue(8);
  QCoreApplication::processEvents();
  EXPECT_EQ(8, grid()->requestedColumns());
  const QSize small = grid()->cellSize();
  // Eight columns share the view's width; three are as large as a cell may be.
  EXPECT_EQ(8, grid()->numColumns());
  EXPECT_LE(small.width() * 8, browse()->browsePreview()->gridView()->width());
  // Three columns are as large as a cell may be; eight share the view, so they are smaller
  // (by how much depends on the window's width).
  EXPECT_GT(big.width(), small.width()) << big.width() << " against " << small.width();
  EXPECT_GT(big.height(), small.height());

  // Another order first, then the name sort from the View menu.
  choose(BRPlugin::kActionSortFileSize);
  choose(BRPlugin::kActionSortFileName);
  EXPECT_EQ((QStringList{"Alpha.png", "Broken.jpg", "CMYK.jpg", "Frame.dng", "IMG_2.jpg", "IMG_10.jpg", "Layers.psd",
                         "Portrait.jpg", "Scan16.tif"}),
            shownNames());
}

// Check 1: "Trip" catalogued from the folders pane: the cataloguing runs to its end and
// the badge goes; a file another program copies in appears in the grid and the catalogue.
TEST_F(BrowseEndToEnd, Check1CataloguingTripInTheFoldersPaneRunsToTheEndAndTakesACopiedFile) {
  GatheringListener listener;
  catalogue()->addListener(&listener, 0);
  catalogueTrip();
  BRFoldersPaneModel* model = browse()->foldersPane()->model();
  EXPECT_TRUE(model->doesFavoriteExist(ZRQtPath(mTrip, true)));
  EXPECT_TRUE(waitUntil([&] { return listener.has(kExploreMessageCatalogRootEnd, mTrip); }));
  EXPECT_TRUE(listener.has(kExploreMessageCatalogRootBegin, mTrip));
  EXPECT_EQ(0, model->data(model->getFavorite(ZRQtPath(mTrip, true)), BRFoldersPaneModel::kBadgeRole).toInt());
  QList<ZRExploreKey> roots;
  ASSERT_EQ(0, catalogue()->getRootFavorites(roots));
  ASSERT_EQ(1, roots.size());
  EXPECT_EQ(mTrip, roots.first().show());
  for (const QString& name : triptest::TripFiles()) EXPECT_TRUE(catalogued(name)) << name.toStdString();

  QProcess copy;
  copy.start(QStringLiteral("/bin/cp"), {pathOf(QStringLiteral("IMG_2.jpg")), pathOf(QStringLiteral("IMG_3.jpg"))});
  ASSERT_TRUE(copy.waitForFinished(10000));
  ASSERT_EQ(0, copy.exitCode());
  EXPECT_TRUE(waitUntil([&] { return shownNames().contains(QStringLiteral("IMG_3.jpg")); }, 10000)) << shownNames().join(' ').toStdString();
  EXPECT_TRUE(waitUntil([&] { return catalogued(QStringLiteral("IMG_3.jpg")); }, 10000));
  catalogue()->removeListener(&listener);
}

// A rating given by key on a disk that is full: the catalogue cannot store it, the photo
// keeps the rating it had, and the user is told why in words.
TEST_F(BrowseEndToEnd, ARatingTheDiskCannotHoldIsReportedInWords) {
  catalogueTrip();
  const QString name = QStringLiteral("IMG_2.jpg");
  ASSERT_TRUE(waitUntil([&] { return catalogued(name); }));
  select({name});
  std::vector<ZRAlertRequest> asked;
  answer = [&](const ZRAlertRequest& request) {
    asked.push_back(request);
    return 0;
  };
  {
    // No file may be written past its first kilobyte: every write of the catalogue fails
    // as on a full disk.
    zrtest::ScopedFileSizeLimit full(1024);
    ASSERT_TRUE(full.Active());
    pressInGrid(Qt::Key_4);
    waitUntil([&] { return !asked.empty(); }, 10000);
  }
  answer = nullptr;
  ASSERT_EQ(1u, asked.size()) << "the failed rating is told, once";
  EXPECT_EQ(QStringLiteral("Edit Metadata"), asked[0].title);
  EXPECT_FALSE(asked[0].text.trimmed().isEmpty());
  EXPECT_FALSE(asked[0].text.contains(QRegularExpression(QStringLiteral("^[0-9 ()-]*$")))) << "words, not a number";
  EXPECT_EQ(0, ratingOf(name));
  // With room again the same key works.
  pressInGrid(Qt::Key_4);
  EXPECT_TRUE(waitUntil([&] { return ratingOf(name) == 4; }));
}

// Check 2: ratings by the keys 4 and 5; the filter pane's "at least 4 stars" shows those
// photos; a smart album "Rating >= 4" made in its dialog takes a photo rated later.
TEST_F(BrowseEndToEnd, Check2RatingKeysTheFilterPaneAndASmartAlbumThatFollowsALaterRating) {
  catalogueTrip();
  const struct {
    const char* name;
    Qt::Key key;
    int rating;
  } ratings[] = {{"IMG_2.jpg", Qt::Key_4, 4}, {"IMG_10.jpg", Qt::Key_5, 5}, {"Portrait.jpg", Qt::Key_2, 2}};
  for (const auto& r : ratings) {
    select({QString::fromLatin1(r.name)});
    pressInGrid(r.key);
    EXPECT_TRUE(waitUntil([&] { return ratingOf(QString::fromLatin1(r.name)) == r.rating; })) << r.name;
  }

  BRFilterPane* filters = browse()->filterPane();
  ASSERT_NE(nullptr, filters);
  // The filters of a first start are on already; otherwise they are switched on.
  if (!filters->isEnabled()) choose(BRPlugin::kActionEnableFilters);
  ASSERT_TRUE(filters->isEnabled());
  filters->ui().star4Button->click();
  const auto shownSorted = [&] {
    QStringList names = shownNames();
    names.sort();
    return names;
  };
  EXPECT_TRUE(waitUntil([&] { return shownSorted() == QStringList({"IMG_10.jpg", "IMG_2.jpg"}); }))
      << shownSorted().join(' ').toStdString();

  const QString name = QStringLiteral("Rating \u2265 4");
  answer = [&](const ZRAlertRequest& request) {
    if (request.kind != QStringLiteral("dialog")) return button(request, QStringLiteral("OK"));
    BRSmartAlbumDialog* dialog = shownTopLevel<BRSmartAlbumDialog>();
    if (dialog == nullptr) return 1;
    dialog->form()->mPresetName->setText(name);
    if (!dialog->form()->starButtons[3]->isChecked()) dialog->form()->starButtons[3]->click();
    return 0;
  };
  choose(BRPlugin::kActionCreateSmartAlbum);
  answer = nullptr;
  ASSERT_TRUE(albumRows().contains(name)) << albumRows().join(',').toStdString();
  EXPECT_EQ(2, smartAlbumCount(name));

  // The filters off, every photo shows and Portrait is rated 4 by its key.
  choose(BRPlugin::kActionEnableFilters);
  EXPECT_TRUE(waitUntil([&] { return shownNames().size() == triptest::TripFiles().size(); }));
  select({QStringLiteral("Portrait.jpg")});
  pressInGrid(Qt::Key_4);
  EXPECT_TRUE(waitUntil([&] { return smartAlbumCount(name) == 3; }));
  clickAlbumRow(name);
  EXPECT_TRUE(waitUntil([&] { return shownSorted() == QStringList({"IMG_10.jpg", "IMG_2.jpg", "Portrait.jpg"}); }))
      << shownSorted().join(' ').toStdString();
}

// Check 3: the album "Best": three photos added, undone and redone; renamed; deleted and
// restored through undo.
TEST_F(BrowseEndToEnd, Check3AlbumBestAddUndoRedoRenameDeleteAndRestore) {
  catalogueTrip();
  const auto nameDialog = [&](const QString& name) {
    answer = [name](const ZRAlertRequest& request) {
      if (request.kind != QStringLiteral("dialog")) return button(request, QStringLiteral("OK"));
      BRAlbumNameDialog* dialog = shownTopLevel<BRAlbumNameDialog>();
      if (dialog == nullptr) return 1;
      dialog->form()->albumName->setText(name);
      dialog->form()->cbAddSelected->setChecked(false);
      return 0;
    };
  };
  nameDialog(QStringLiteral("Best"));
  choose(BRPlugin::kActionCreateAlbum);
  answer = nullptr;
  ASSERT_TRUE(albumRows().contains(QStringLiteral("Best"))) << albumRows().join(',').toStdString();
  const ZRExploreKey best = browse()->albumsPane()->albumKey(albumRow(QStringLiteral("Best")));
  ASSERT_TRUE(best.isValid());
  EXPECT_TRUE(albumMembers(best).isEmpty());

  const QStringList three{QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg"), QStringLiteral("Portrait.jpg")};
  const auto sortedKeys = [](QList<ZRExploreKey> keys) {
    std::sort(keys.begin(), keys.end(), [](const ZRExploreKey& a, const ZRExploreKey& b) { return a.show() < b.show(); });
    return keys;
  };
  select(three);
  emit plugin()->menu(BRPlugin::kMenuAlbum)->aboutToShow();
  QAction* entry = nullptr;
  for (QAction* album : plugin()->addToAlbumMenu()->actions())
    if (album->text() == QStringLiteral("Best")) entry = album;
  ASSERT_NE(nullptr, entry);
  ASSERT_TRUE(entry->isEnabled());
  entry->trigger();
  EXPECT_EQ(sortedKeys(keysOf(three)), sortedKeys(albumMembers(best)));

  choose(BRPlugin::kActionUndo);
  EXPECT_TRUE(albumMembers(best).isEmpty());
  choose(BRPlugin::kActionRedo);
  EXPECT_EQ(sortedKeys(keysOf(three)), sortedKeys(albumMembers(best)));

  // The albums overview from its shortcut; a double click on the album's cell opens it with
  // its photos.
  MavrelToolButton* albumsShortcut = nullptr;
  for (MavrelToolButton* shortcut : mWindow->findChildren<MavrelToolButton*>())
    if (shortcut->toolTip() == QStringLiteral("See your albums")) albumsShortcut = shortcut;
  ASSERT_NE(nullptr, albumsShortcut);
  QTest::mouseClick(albumsShortcut, Qt::LeftButton);
  EXPECT_TRUE(waitUntil([&] { return grid()->sortedKeys() == QList<ZRExploreKey>{best}; }));
  BRGridView* view = browse()->browsePreview()->gridView();
  QPoint cellAt(-1, -1);
  ASSERT_TRUE(waitUntil([&] {
    QCoreApplication::processEvents();
    for (QGraphicsItem* item : view->scene()->items()) {
      auto* cell = dynamic_cast<BrowserItem*>(item);
      if (cell == nullptr || cell->text() != QStringLiteral("Best") || !cell->isVisible()) continue;
      QGraphicsItem* picture = cell->pixmapPart() != nullptr ? static_cast<QGraphicsItem*>(cell->pixmapPart()) : cell;
      cellAt = view->mapFromScene(picture->sceneBoundingRect().center());
      return view->viewport()->rect().contains(cellAt);
    }
    return false;
  }));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cellAt);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, cellAt);
  EXPECT_TRUE(waitUntil([&] { return browse()->currentViewKey() == best; }));
  EXPECT_TRUE(waitUntil([&] { return sortedKeys(grid()->sortedKeys()) == sortedKeys(keysOf(three)); }))
      << grid()->sortedKeys().size() << " shown";

  // Opened from its row, the grid shows the three; renamed from the Album menu.
  clickAlbumRow(QStringLiteral("Best"));
  EXPECT_TRUE(waitUntil([&] { return browse()->currentViewKey() == best; }));
  EXPECT_TRUE(waitUntil([&] { return grid()->sortedKeys().size() == 3; }));
  nameDialog(QStringLiteral("Best of Trip"));
  choose(BRPlugin::kActionRenameAlbum);
  answer = nullptr;
  EXPECT_EQ(QStringList{QStringLiteral("Best of Trip")}, albumRows());
  ZRExploreAlbum* record = nullptr;
  ASSERT_EQ(0, catalogue()->readAlbumCopy(best, record));
  ASSERT_NE(nullptr, record);
  EXPECT_EQ(QStringLiteral("Best of Trip"), record->name());
  record->Release();

  // Deleted, then restored with its photos by Undo.
  answer = [](const ZRAlertRequest& request) { return button(request, QStringLiteral("Delete")); };
  choose(BRPlugin::kActionDeleteAlbum);
  answer = nullptr;
  EXPECT_TRUE(albumRows().isEmpty());
  // The list holds room for its rows and no blank one.
  const auto listHeightInRows = [&] {
    QCoreApplication::processEvents();
    QListWidget* list = browse()->albumsPane()->albumsList();
    const int row = list->count() > 0 ? list->sizeHintForRow(0) : QFontMetrics(list->font()).height() + 4;
    return double(list->height()) / row;
  };
  EXPECT_LT(listHeightInRows(), 0.5) << "a blank row after the delete";
  mWindow->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/albums-after-delete.png"));
  QList<ZRExploreAlbum*> albums;
  ASSERT_EQ(0, catalogue()->getAllAlbums(albums));
  EXPECT_TRUE(albums.isEmpty());
  for (ZRExploreAlbum* album : albums) album->Release();
  choose(BRPlugin::kActionUndo);
  ASSERT_EQ(QStringList{QStringLiteral("Best of Trip")}, albumRows());
  const double undone = listHeightInRows();
  EXPECT_GE(undone, 0.9);
  EXPECT_LT(undone, 1.5) << "a blank row after the undo";
  mWindow->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/albums-after-undo.png"));
  const ZRExploreKey restored = browse()->albumsPane()->albumKey(albumRow(QStringLiteral("Best of Trip")));
  EXPECT_EQ(sortedKeys(keysOf(three)), sortedKeys(albumMembers(restored)));
}

// Check 4: titles typed into the metadata pane for three photos; two photos of different
// titles show "<Mixed>"; Embed writes them into the files, which exiv2 reads, and leaves
// the JPEGs' scan data as it was.
TEST_F(BrowseEndToEnd, Check4TitlesFromTheMetadataPaneMixedAndEmbeddedIntoTheFiles) {
  const QStringList three{QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg"), QStringLiteral("Portrait.jpg")};
  QMap<QString, QByteArray> scans;
  for (const QString& name : three) {
    scans.insert(name, scanData(readBytes(pathOf(name))));
    ASSERT_FALSE(scans.value(name).isEmpty());
  }
  BRMetaDataPane* pane = browse()->metaDataPane();
  ASSERT_NE(nullptr, pane);
  MavrelLineEdit* title = pane->ui().mTitleEdit;
  // The title is in the pane's IPTC section.
  if (!title->isVisible()) pane->ui().mIptcButton->click();
  QCoreApplication::processEvents();
  ASSERT_TRUE(title->isVisible());
  // Editing several photos at once is confirmed.
  answer = [](const ZRAlertRequest& request) { return button(request, QStringLiteral("OK")); };
  select(three);
  type(title, QStringLiteral("Harbour"));
  select({QStringLiteral("IMG_10.jpg")});
  type(title, QStringLiteral("Pier"));
  answer = nullptr;
  select({QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg")});
  EXPECT_TRUE(waitUntil([&] { return title->placeholderText() == QStringLiteral("<Mixed>"); }));
  EXPECT_TRUE(title->text().isEmpty());
  select({QStringLiteral("IMG_2.jpg"), QStringLiteral("Portrait.jpg")});
  EXPECT_TRUE(waitUntil([&] { return title->text() == QStringLiteral("Harbour"); }));

  select(three);
  std::vector<QString> questions;
  answer = [&](const ZRAlertRequest& request) {
    questions.push_back(request.title);
    return button(request, QStringLiteral("OK"));
  };
  choose(BRPlugin::kActionEmbedMetadata);
  answer = nullptr;
  EXPECT_EQ(1u, questions.size()) << "the question, and no error";
  const QMap<QString, QString> titles{
      {"IMG_10.jpg", "Pier"}, {"IMG_2.jpg", "Harbour"}, {"Portrait.jpg", "Harbour"}};
  for (auto it = titles.cbegin(); it != titles.cend(); ++it) {
    SCOPED_TRACE(it.key().toStdString());
    EXPECT_EQ("lang=\"x-default\" " + it.value(), exiv2Value(pathOf(it.key()), QStringLiteral("Xmp.dc.title")));
    EXPECT_EQ(scans.value(it.key()), scanData(readBytes(pathOf(it.key()))));
  }
}

// Check 5: the detail view at 100 % and the compare view of four photos; rename, new
// folder, trash and restore, each undone, with the catalogue and the settings sidecars
// following the files.
TEST_F(BrowseEndToEnd, Check5DetailAndCompareViewsAndFileCommandsWithUndo) {
  catalogueTrip();
  develop(QStringLiteral("IMG_2.jpg"), 0.5f);
  develop(QStringLiteral("IMG_10.jpg"), -0.5f);
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(pathOf(QStringLiteral("IMG_2.corvane"))); }));
  ASSERT_TRUE(QFile::exists(pathOf(QStringLiteral("IMG_10.corvane"))));

  select({QStringLiteral("IMG_2.jpg")});
  choose(BRPlugin::kActionPhotoView);
  BRDetailViewController* detail = browse()->views()->detailViewController();
  ASSERT_TRUE(waitUntil([&] { return browse()->isDetailView() && detail->loadLevel() >= 2; }));
  choose(BRPlugin::kActionActualPixels);
  EXPECT_TRUE(waitUntil([&] { return detail->fullResShown(); }));
  EXPECT_EQ(QStringLiteral("@100%"), detail->titleString());

  choose(BRPlugin::kActionThumbnailView);
  select({QStringLiteral("Alpha.png"), QStringLiteral("IMG_10.jpg"), QStringLiteral("IMG_2.jpg"),
          QStringLiteral("Portrait.jpg")});
  choose(BRPlugin::kActionCompareView);
  EXPECT_TRUE(browse()->isCompareView());
  EXPECT_TRUE(waitUntil([&] { return browse()->views()->compareController()->itemCount() == 4; }));
  choose(BRPlugin::kActionThumbnailView);
  ASSERT_TRUE(browse()->isGridView());

  // The file commands the grid starts reach the browse view through the side the module
  // gave the file operations' delegate, which is the one registered.
  KLFileOpServiceDelegateShared* delegate = plugin()->fileOpDelegate();
  ASSERT_NE(nullptr, delegate);
  EXPECT_EQ(static_cast<KLFileOpServiceDelegate*>(delegate), apptest::services().fileOps().delegate());
  ASSERT_NE(nullptr, delegate->browseSide());
  EXPECT_TRUE(delegate->browseSide()->isGrid(browse()->gridController()));

  // Rename: the record keeps its guid and the settings sidecar takes the new name.
  const QString guid2 = guidOf(QStringLiteral("IMG_2.jpg"));
  const QString guid10 = guidOf(QStringLiteral("IMG_10.jpg"));
  ASSERT_FALSE(guid2.isEmpty());
  select({QStringLiteral("IMG_2.jpg")});
  answer = renameAnswer(QStringLiteral("Beach"));
  choose(BRPlugin::kActionRename);
  answer = nullptr;
  EXPECT_TRUE(waitUntil([&] { return QFile::exists(pathOf(QStringLiteral("Beach.jpg"))); }));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("IMG_2.jpg"))));
  EXPECT_TRUE(QFile::exists(pathOf(QStringLiteral("Beach.corvane"))));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("IMG_2.corvane"))));
  EXPECT_EQ(guid2, guidOf(QStringLiteral("Beach.jpg")));
  EXPECT_TRUE(guidOf(QStringLiteral("IMG_2.jpg")).isEmpty());
  EXPECT_TRUE(waitUntil([&] { return shownNames().contains(QStringLiteral("Beach.jpg")); }));
  choose(BRPlugin::kActionUndo);
  EXPECT_TRUE(waitUntil([&] { return QFile::exists(pathOf(QStringLiteral("IMG_2.jpg"))); }));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("Beach.jpg"))));
  EXPECT_TRUE(QFile::exists(pathOf(QStringLiteral("IMG_2.corvane"))));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("Beach.corvane"))));
  EXPECT_EQ(guid2, guidOf(QStringLiteral("IMG_2.jpg")));

  // New folder, and its undo.
  select({});
  answer = [](const ZRAlertRequest&) { return 0; };  // the name proposed
  choose(BRPlugin::kActionAddSubfolder);
  answer = nullptr;
  EXPECT_TRUE(QFileInfo(pathOf(QStringLiteral("untitled folder"))).isDir());
  EXPECT_TRUE(waitUntil([&] { return shownNames().contains(QStringLiteral("untitled folder")); }));
  choose(BRPlugin::kActionUndo);
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("untitled folder"))));

  // Trash after the question, and back with its record and settings by Undo.
  select({QStringLiteral("IMG_10.jpg")});
  std::vector<QString> questions;
  answer = [&](const ZRAlertRequest& request) {
    questions.push_back(request.title);
    return button(request, QStringLiteral("Delete"));
  };
  choose(BRPlugin::kActionDelete);
  answer = nullptr;
  EXPECT_EQ(std::vector<QString>{QStringLiteral("Remove Files")}, questions);
  EXPECT_TRUE(waitUntil([&] { return !QFile::exists(pathOf(QStringLiteral("IMG_10.jpg"))); }));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("IMG_10.corvane"))));
  EXPECT_TRUE(guidOf(QStringLiteral("IMG_10.jpg")).isEmpty());
  const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/IMG_10.jpg");
  EXPECT_TRUE(QFile::exists(trash)) << trash.toStdString();
  EXPECT_TRUE(waitUntil([&] { return !shownNames().contains(QStringLiteral("IMG_10.jpg")); }));
  choose(BRPlugin::kActionUndo);
  EXPECT_TRUE(waitUntil([&] { return QFile::exists(pathOf(QStringLiteral("IMG_10.jpg"))); }));
  EXPECT_TRUE(QFile::exists(pathOf(QStringLiteral("IMG_10.corvane"))));
  EXPECT_FALSE(QFile::exists(trash));
  EXPECT_EQ(guid10, guidOf(QStringLiteral("IMG_10.jpg")));
  EXPECT_TRUE(waitUntil([&] { return shownNames().contains(QStringLiteral("IMG_10.jpg")); }));
}

// Check 6: a settings sidecar another machine wrote beside a photo, for which this
// catalogue holds no settings, with a key this version does not know, goes with its photo
// when the photo is renamed and sent to the trash, and comes back with it on Undo, byte for
// byte.
TEST_F(BrowseEndToEnd, Check6ASidecarOfAnotherMachineTravelsWithItsPhotoAndComesBackWhole) {
  QByteArray foreign =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
      "\t<key>Later</key>\n\t<string>a key of a later version</string>\n"
      "\t<key>Photos</key>\n\t<dict>\n\t\t<key>2F1C7A35-6D2E-4B89-9C1F-0A8E5B3D7C61</key>\n\t\t<dict>\n"
      "\t\t\t<key>Metadata</key>\n\t\t\t<dict>\n\t\t\t\t<key>Note</key>\n\t\t\t\t<string>";
  foreign += QByteArray("developed elsewhere ").repeated(100);
  foreign += "</string>\n\t\t\t</dict>\n\t\t</dict>\n\t</dict>\n\t<key>Version</key>\n\t<integer>1</integer>\n</dict>\n</plist>\n";
  {
    QFile file(pathOf(QStringLiteral("Portrait.corvane")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(foreign.size(), file.write(foreign));
  }

  select({QStringLiteral("Portrait.jpg")});
  answer = renameAnswer(QStringLiteral("Face"));
  choose(BRPlugin::kActionRename);
  answer = nullptr;
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(pathOf(QStringLiteral("Face.jpg"))); }));
  EXPECT_EQ(foreign, readBytes(pathOf(QStringLiteral("Face.corvane"))));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("Portrait.corvane"))));
  choose(BRPlugin::kActionUndo);
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(pathOf(QStringLiteral("Portrait.jpg"))); }));
  EXPECT_EQ(foreign, readBytes(pathOf(QStringLiteral("Portrait.corvane"))));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("Face.corvane"))));

  select({QStringLiteral("Portrait.jpg")});
  answer = [](const ZRAlertRequest& request) { return button(request, QStringLiteral("Delete")); };
  choose(BRPlugin::kActionDelete);
  answer = nullptr;
  ASSERT_TRUE(waitUntil([&] { return !QFile::exists(pathOf(QStringLiteral("Portrait.jpg"))); }));
  const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/Portrait.corvane");
  EXPECT_EQ(foreign, readBytes(trash));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("Portrait.corvane"))));
  choose(BRPlugin::kActionUndo);
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(pathOf(QStringLiteral("Portrait.jpg"))); }));
  EXPECT_EQ(foreign, readBytes(pathOf(QStringLiteral("Portrait.corvane"))));
  EXPECT_FALSE(QFile::exists(trash));
}

// Check 7: the program's own settings sidecar goes with its photo as the file it is: a
// rename onto the name of a sidecar a photo left behind takes it along (the one in the way
// goes to the trash and comes back on Undo), and the trash gives it back on Undo byte for
// byte, with the photo's settings.
TEST_F(BrowseEndToEnd, Check7TheOwnSidecarTravelsAsItIsPastASidecarLeftBehindAndBackFromTheTrash) {
  catalogueTrip();
  develop(QStringLiteral("IMG_10.jpg"), -0.5f);
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(pathOf(QStringLiteral("IMG_10.corvane"))); }));
  const QByteArray own = readBytes(pathOf(QStringLiteral("IMG_10.corvane")));
  ASSERT_FALSE(own.isEmpty());
  const QByteArray orphan = QByteArray("left behind by a photo that went\n").repeated(10);
  {
    QFile file(pathOf(QStringLiteral("Sea.corvane")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(orphan.size(), file.write(orphan));
  }

  select({QStringLiteral("IMG_10.jpg")});
  answer = renameAnswer(QStringLiteral("Sea"));
  choose(BRPlugin::kActionRename);
  answer = nullptr;
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(pathOf(QStringLiteral("Sea.jpg"))); }));
  EXPECT_EQ(own, readBytes(pathOf(QStringLiteral("Sea.corvane"))));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("IMG_10.corvane"))));
  const QString trash = qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/Trash/files/Sea.corvane");
  EXPECT_EQ(orphan, readBytes(trash));
  choose(BRPlugin::kActionUndo);
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(pathOf(QStringLiteral("IMG_10.jpg"))); }));
  EXPECT_EQ(own, readBytes(pathOf(QStringLiteral("IMG_10.corvane"))));
  EXPECT_EQ(orphan, readBytes(pathOf(QStringLiteral("Sea.corvane"))));
  EXPECT_FALSE(QFile::exists(trash));

  const QString guid = guidOf(QStringLiteral("IMG_10.jpg"));
  select({QStringLiteral("IMG_10.jpg")});
  answer = [](const ZRAlertRequest& request) { return button(request, QStringLiteral("Delete")); };
  choose(BRPlugin::kActionDelete);
  answer = nullptr;
  ASSERT_TRUE(waitUntil([&] { return !QFile::exists(pathOf(QStringLiteral("IMG_10.jpg"))); }));
  EXPECT_FALSE(QFile::exists(pathOf(QStringLiteral("IMG_10.corvane"))));
  choose(BRPlugin::kActionUndo);
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(pathOf(QStringLiteral("IMG_10.jpg"))); }));
  EXPECT_EQ(own, readBytes(pathOf(QStringLiteral("IMG_10.corvane"))));
  EXPECT_EQ(guid, guidOf(QStringLiteral("IMG_10.jpg")));
}

// The PRESETS tab while browsing: the window's preset browser draws its presets on the
// photo selected in the grid.
using browse_preset_thumbnails_window = BrowseEndToEnd;

TEST_F(browse_preset_thumbnails_window, ThePresetsTabDrawsThePresetsOnTheSelectedPhoto) {
  auto* tabs = mWindow->findChild<QTabWidget*>(QStringLiteral("LeftTabs"));
  ASSERT_NE(nullptr, tabs);
  int presetsTab = -1;
  for (int i = 0; i < tabs->count(); ++i)
    if (tabs->tabText(i) == QStringLiteral("PRESETS")) presetsTab = i;
  ASSERT_GE(presetsTab, 0);
  auto* presets = tabs->widget(presetsTab)->findChild<MavrelPresetBrowser*>();
  ASSERT_NE(nullptr, presets);
  const QList<MavrelCommonObjectModel*> models = presets->getModelList();
  ASSERT_FALSE(models.isEmpty());
  auto* model = qobject_cast<MavrelNDPresetsModel*>(models.first());
  ASSERT_NE(nullptr, model);
  auto* thumbnails = qobject_cast<MavrelNDPresetThumbnailController*>(model->thumbnailController());
  ASSERT_NE(nullptr, thumbnails);
  // A category of three presets in the running settings service, opened in the browser.
  ZRNDService* settings = ZRNDService::sharedInstance();
  ASSERT_NE(nullptr, settings);
  bundletest::Ref<ZRNDPresetCategory> looks(new ZRNDPresetCategory());
  looks->setName(QStringLiteral("Looks"));
  looks->setType(QStringLiteral("User"));
  looks->setUsage(kZRNDUsagePreset);
  looks->setVisibleToUser(true);
  looks->setPluginID({edittest::ProcessType()});
  ASSERT_EQ(0, settings->saveCategory(looks.get()));
  const std::pair<const char*, float> exposures[] = {{"Brighter", 1.0f}, {"Darker", -1.0f}, {"Same", 0.0f}};
  for (const auto& [name, exposure] : exposures) {
    bundletest::Ref<PCStackCtrlr> stack = edittest::NewStack(1000, 800);
    stack->colorToneBundle()->setExposure(exposure);
    bundletest::CF<CFDataRef> archive(edittest::ArchiveOf(stack.get()));
    bundletest::Ref<ZRNDPresetWrapper> preset(new ZRNDPresetWrapper());
    preset->setName(QString::fromLatin1(name));
    preset->setUsage(kZRNDUsagePreset);
    preset->setVisibleToUser(true);
    preset->setPluginID({edittest::ProcessType()});
    preset->setData(archive.get());
    preset->addCategoryMembership(looks->uuid());
    ASSERT_EQ(0, settings->savePreset(preset.get(), true));
  }
  ZRExploreKey category;
  ASSERT_TRUE(waitUntil([&] {
    category = model->categoryKey(QStringLiteral("Looks"));
    QList<ZRExploreKey> members;
    return category.isValid() && model->getChildren(category, members) == 0 && members.size() == 3;
  }));
  tabs->setCurrentIndex(presetsTab);
  presets->setColumnMode(3, false);  // the three in view side by side
  presets->controller()->openContainer(category);

  QSet<ZRExploreKey> drawn;
  QObject::connect(thumbnails, &MavrelPresetThumbnailController::thumbnailReady,
                   [&](const ZRExploreKey& key) { drawn.insert(key); });
  select({QStringLiteral("IMG_2.jpg")});
  ASSERT_TRUE(waitUntil([&] { return thumbnails->previewPath().text() == pathOf(QStringLiteral("IMG_2.jpg")); }))
      << "the selection reaches the preset browser after its refresh interval";
  const bool all = waitUntil([&] {
    presets->update();
    return drawn.size() == 3 && thumbnails->pendingRenders() == 0;
  });
  mWindow->grab().save(qEnvironmentVariable("ZR_TEST_OUTPUT") + QStringLiteral("/browse-presets-tab.png"));
  EXPECT_TRUE(all) << drawn.size() << " drawn";

  // A camera raw photo is drawn on its developed picture.
  drawn.clear();
  select({QStringLiteral("Frame.dng")});
  ASSERT_TRUE(waitUntil([&] { return thumbnails->previewPath().text() == pathOf(QStringLiteral("Frame.dng")); }));
  EXPECT_TRUE(waitUntil([&] {
    presets->update();
    return drawn.size() == 3 && thumbnails->pendingRenders() == 0;
  })) << drawn.size() << " drawn";
}

}  // namespace
