// The preset path scheme, the preset model over stores on disk, and the preset and filter
// browsers: tabs, categories, factory and user parts, clicks, listeners, the menu context
// and the preview hand-over.
#include "support/BrowserTestSupport.h"

#include <ZRWidgets/BrowserItem.h>
#include <ZRWidgets/IZRPresetBrowserMenuContext.h>
#include <ZRWidgets/IZrPresetBrowserListener.h>
#include <ZRWidgets/MavrelCommonPresetsModel.h>
#include <ZRWidgets/MavrelFilterBrowser.h>
#include <ZRWidgets/MavrelPresetBrowser.h>
#include <ZRWidgets/MavrelPresetBrowserController.h>
#include <ZRWidgets/MavrelPresetPath.h>
#include <ZRWidgets/MavrelPresetThumbnailController.h>

#include <ZRCore/ZRPresetManager.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QTemporaryDir>

using widgetstest::Flush;

namespace {

// Good paths go through a round trip of parse, compare and print, so the parser may lose nothing.
// Refused paths must give 1005 and leave all three parts empty. The printing side has no error
// code: it answers with an empty string when a part cannot be held in a path.
TEST(PresetPathTest, PathsParseAndPrintBack) {
  struct Case {
    const char* path;
    const char* type;
    const char* category;
    const char* name;
  };
  const Case good[] = {
      {"User:Portraits:Soft", "User", "Portraits", "Soft"},
      {"Factory:Looks:Warm Glow", "Factory", "Looks", "Warm Glow"},
      {"FactoryFavorites:Favorites:Film", "FactoryFavorites", "Favorites", "Film"},
      {"Favorites:Favorites:Web - Portrait", "Favorites", "Favorites", "Web - Portrait"},
      {"Elsewhere:Cat:Name", "Elsewhere", "Cat", "Name"},
      {"User:Cat:a:b", "User", "Cat", "a:b"},  // a name may hold ":"
      {"User:Caf\xc3\xa9:.hidden", "User", "Caf\xc3\xa9", ".hidden"},
  };
  // Only the first two colons separate parts. "User:Cat:a:b" splits into "User", "Cat" and "a:b",
  // and joining these gives the same text again.
  for (const Case& c : good) {
    QString type, category, name;
    ASSERT_EQ(MavrelPresetPath::parsePresetPath(QString::fromUtf8(c.path), type, category, name), 0) << c.path;
    EXPECT_EQ(type, QString::fromUtf8(c.type));
    EXPECT_EQ(category, QString::fromUtf8(c.category));
    EXPECT_EQ(name, QString::fromUtf8(c.name));
    EXPECT_EQ(MavrelPresetPath::makePresetPath(type, category, name), QString::fromUtf8(c.path));
  }
  // Missing parts, and parts that would leave their folder of the store.
  const char* const refused[] = {"",        "User",           "User:Portraits",  "User::Soft",   ":Portraits:Soft",
                                 "User:Portraits:", "User:..:Soft", "User:.:Soft", "User:Portraits:..", "User:a/b:Soft",
                                 "User:Portraits:x/y", "User:Portraits:."};
  for (const char* path : refused) {
    // The parts start as "x" so that the check for empty strings shows the parser clearing them on
    // failure. With empty strings to begin with, a parser that left its outputs alone would pass
    // too.
    QString type = QStringLiteral("x"), category = QStringLiteral("x"), name = QStringLiteral("x");
    EXPECT_EQ(MavrelPresetPath::parsePresetPath(QString::fromUtf8(path), type, category, name), 1005) << path;
    EXPECT_TRUE(type.isEmpty() && category.isEmpty() && name.isEmpty()) << path;
  }
  QString type, category, name;
  // The NUL is joined in as a QChar because a C string would end there: the table above would hand
  // over "User:Portraits:So", which is a good path.
  const QString withNul = QStringLiteral("User:Portraits:So") + QChar(0) + QStringLiteral("ft");
  EXPECT_EQ(MavrelPresetPath::parsePresetPath(withNul, type, category, name), 1005);
  // A colon is refused in the type and in the category, though a name may hold one. "User", "c:d"
  // and "n" would print as "User:c:d:n", which parses back as category "c" and name "d:n".
  EXPECT_TRUE(MavrelPresetPath::makePresetPath(QStringLiteral("Us:er"), QStringLiteral("c"), QStringLiteral("n")).isEmpty());
  EXPECT_TRUE(MavrelPresetPath::makePresetPath(QStringLiteral("User"), QStringLiteral("c:d"), QStringLiteral("n")).isEmpty());
  EXPECT_TRUE(MavrelPresetPath::makePresetPath(QStringLiteral("User"), QStringLiteral("c"), QString()).isEmpty());

  // Category paths have two parts.
  EXPECT_EQ(MavrelPresetPath::parseCategoryPath(QStringLiteral("User:Portraits"), type, category), 0);
  EXPECT_EQ(category, QStringLiteral("Portraits"));
  // Unlike the last part of a preset path, a category does not take in further colons, so a whole
  // preset path is refused here instead of being read as the category "Portraits:Soft".
  EXPECT_EQ(MavrelPresetPath::parseCategoryPath(QStringLiteral("User:Portraits:Soft"), type, category), 1005);
  EXPECT_EQ(MavrelPresetPath::parseCategoryPath(QStringLiteral("User:"), type, category), 1005);
  EXPECT_EQ(MavrelPresetPath::makeCategoryPath(QStringLiteral("Factory"), QStringLiteral("Looks")),
            QStringLiteral("Factory:Looks"));

  // The stores: every name other than the three known ones is the user's store.
  for (MavrelPresetPathType kind : {kMavrelPresetPathTypeUser, kMavrelPresetPathTypeFactory,
                                    kMavrelPresetPathTypeFactoryFavorites, kMavrelPresetPathTypeFavorites})
    EXPECT_EQ(MavrelPresetPath::typeFromString(MavrelPresetPath::typeToString(kind)), kind);
  EXPECT_EQ(MavrelPresetPath::typeFromString(QStringLiteral("factory")), kMavrelPresetPathTypeUser) << "case matters";
}

// Preset stores in a temporary folder: factory presets (two looks, one with a preview
// picture, and an empty category), the user's presets and favourites.
class PresetStores : public ::testing::Test {
 protected:
  // The files are laid down before the managers are created, so the first loadPresetList in a test
  // finds the complete stores. The tests rely on these exact names, so a file added here changes
  // the key lists they expect.
  void SetUp() override {
    widgetstest::App();
    ASSERT_TRUE(folder.isValid());
    write(QStringLiteral("factory/Looks/Warm.zrp"));
    write(QStringLiteral("factory/Looks/Cool.zrp"));
    write(QStringLiteral("factory/Looks/Warm.png"), Picture(Qt::red));
    QDir(folder.path()).mkpath(QStringLiteral("factory/Empty"));
    // A folder name with a colon cannot be written as a category path. It holds a preset, so its
    // absence from the lists is due to its name and not to its being empty.
    write(QStringLiteral("factory/Bad:Cat/Any.zrp"));
    write(QStringLiteral("user/Portraits/Soft.zrp"));
    write(QStringLiteral("favorites/Favorites/Looks - Warm.zrp"));
    factory = Store(QStringLiteral("factory"));
    user = Store(QStringLiteral("user"));
    favorites = Store(QStringLiteral("favorites"));
  }
  // Gives back the one reference per store that SetUp obtained with new. This runs after the test
  // body has returned, so browsers living on its stack are gone by then, while the temporary
  // folder lasts until the fixture itself is destroyed.
  void TearDown() override {
    factory->Release();
    user->Release();
    favorites->Release();
    Flush();
  }

  // Encodes the picture in memory as PNG, which is lossless, so a test can compare a pixel read
  // back with the exact colour. The 40 x 30 size matters to the fitting check in the model test.
  static QByteArray Picture(const QColor& color) {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
  }
  // Creates missing parent folders and replaces an existing file. The return type has to stay void
  // because ASSERT_TRUE returns without a value; a failure leaves only this helper, and the caller
  // runs on. The default content is a bare element, since the tests check where presets lie and
  // not what they hold.
  void write(const QString& relative, const QByteArray& bytes = QByteArray("<plist/>")) {
    const QString path = folder.filePath(relative);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  // The caller owns the returned reference and must release it. The store is the subfolder of that
  // name with ".zrp" as its extension, which is why Warm.png beside Warm.zrp never shows up as a
  // preset of its own.
  ZRPresetManager* Store(const QString& name) {
    return new ZRPresetManager(ZRQtStringUtils::createZRStringFromQString(folder.path()),
                               ZRQtStringUtils::createZRStringFromQString(name), ZRString(".zrp"));
  }
  // The presets model of factory and user presets, and the favourites model.
  MavrelCommonPresetsModel* PresetsModel(MavrelPresetThumbnailController* thumbnails = nullptr) {
    // The managers are set before loadPresetList, which reads the stores given so far. Its false
    // argument leaves out empty categories. The caller gets a plain pointer: tests delete the
    // model themselves unless a browser has accepted it through addModel.
    auto* model = new MavrelCommonPresetsModel(thumbnails);
    model->setIDString(QStringLiteral("Presets"));
    model->setPresetsManager(factory, true, false, false);
    model->setPresetsManager(user, false, false, false);
    model->setFavoritesManager(favorites);
    model->loadPresetList(false);
    return model;
  }
  MavrelCommonPresetsModel* FavoritesModel() {
    auto* model = new MavrelCommonPresetsModel(nullptr);
    model->setIDString(QStringLiteral("Favorites"));
    model->setPresetsManager(favorites, false, true, false);
    model->loadPresetList(false);
    return model;
  }
  static ZRExploreKey K(const char* text) { return ZRExploreKey(QString::fromUtf8(text)); }

  QTemporaryDir folder;
  ZRPresetManager* factory = nullptr;
  ZRPresetManager* user = nullptr;
  ZRPresetManager* favorites = nullptr;
};

// Walks the key tree from the root through store and category to preset, then checks the ways
// between key, manager and file path, and last the re-reading after files were added on disk. No
// browser takes part, so the test deletes its models itself.
TEST_F(PresetStores, TheModelListsStoresCategoriesAndPresets) {
  MavrelCommonPresetsModel* model = PresetsModel();
  QList<ZRExploreKey> children;
  ASSERT_EQ(model->getChildren(model->rootKey(), children), 0);
  EXPECT_EQ(children, (QList<ZRExploreKey>{model->factoryRootKey(), model->userRootKey()}));
  ASSERT_EQ(model->getChildren(model->factoryRootKey(), children), 0);
  EXPECT_EQ(children, QList<ZRExploreKey>{K("Factory:Looks")}) << "no empty category, no category the paths refuse";
  ASSERT_EQ(model->getChildren(K("Factory:Looks"), children), 0);
  EXPECT_EQ(children, (QList<ZRExploreKey>{K("Factory:Looks:Cool"), K("Factory:Looks:Warm")}));
  // A category that does not exist is an error and not an empty list, so callers can tell the two
  // apart.
  EXPECT_EQ(model->getChildren(K("Factory:Nowhere"), children), kZRNotFoundErr);
  EXPECT_TRUE(model->isContainer(K("Factory:Looks")));
  EXPECT_FALSE(model->isContainer(K("Factory:Looks:Warm")));
  EXPECT_EQ(model->parent(K("Factory:Looks:Warm")), K("Factory:Looks"));
  EXPECT_EQ(model->labelForItem(K("Factory:Looks:Warm")), QStringLiteral("Warm"));
  EXPECT_EQ(model->presetManagerForID(K("User:Portraits:Soft")), user);
  EXPECT_EQ(model->presetManagerForID(K("Factory:Looks")), factory);
  // The lookup checks that the preset exists and does not stop at the type: the user's store and
  // its Portraits category are both there, yet the missing name gives null.
  EXPECT_EQ(model->presetManagerForID(K("User:Portraits:None")), nullptr);
  const ZRQtPath file = model->getObjectPathByID(K("User:Portraits:Soft"));
  EXPECT_EQ(file.text(), folder.filePath(QStringLiteral("user/Portraits/Soft.zrp")));
  EXPECT_EQ(model->getObjectIDByPath(file), K("User:Portraits:Soft"));
  // The preview picture beside a preset, fitted; none for a preset without one.
  const QImage warm = model->imageForItem(K("Factory:Looks:Warm"), QSize(80, 80), false);
  // Fitting keeps the proportions and may enlarge: 40 x 30 in 80 x 80 is limited by the width, a
  // factor of 2, which gives 80 x 60.
  EXPECT_EQ(warm.size(), QSize(80, 60));
  EXPECT_EQ(warm.pixelColor(10, 10), QColor(Qt::red));
  EXPECT_TRUE(model->imageForItem(K("Factory:Looks:Cool"), QSize(80, 80), false).isNull());
  // Favourites are the files lying in the favourites store's own folder.
  EXPECT_FALSE(model->checkFavorites(QStringLiteral("Portrait")));
  // This file lies directly in the store, whereas the one from SetUp lies in its Favorites
  // subfolder. updateFavorites follows the write so that the next check goes by the folder as it
  // is now.
  write(QStringLiteral("favorites/Portrait.zrp"));
  model->updateFavorites();
  EXPECT_TRUE(model->checkFavorites(QStringLiteral("Portrait")));
  // Empty categories on request; a preset added on disk after updateDirs.
  model->loadPresetList(true);
  ASSERT_EQ(model->getChildren(model->factoryRootKey(), children), 0);
  // Empty now appears, but Bad:Cat stays out even with this setting, because no key could name it.
  EXPECT_EQ(children, (QList<ZRExploreKey>{K("Factory:Empty"), K("Factory:Looks")}));
  write(QStringLiteral("user/Portraits/Hard.zrp"));
  model->updateDirs();
  ASSERT_EQ(model->getChildren(K("User:Portraits"), children), 0);
  // Hard comes before Soft although it was written later: the list is ordered by name and not by
  // when a preset was found.
  EXPECT_EQ(children, (QList<ZRExploreKey>{K("User:Portraits:Hard"), K("User:Portraits:Soft")}));
  EXPECT_TRUE(model->isUserPresetModel() && model->isFactoryPresetModel() && !model->isFavoritesModel());
  delete model;

  MavrelCommonPresetsModel* favoritesModel = FavoritesModel();
  ASSERT_EQ(favoritesModel->getChildren(favoritesModel->rootKey(), children), 0);
  // The key still has three parts, the store type, the folder and the preset name; only the
  // category level is skipped when listing from the root.
  EXPECT_EQ(children, QList<ZRExploreKey>{K("Favorites:Favorites:Looks - Warm")}) << "favourites list presets at once";
  EXPECT_TRUE(favoritesModel->isFavoritesModel());
  delete favoritesModel;
}

// Records what listeners hear.
class RecordingListener : public IZrPresetBrowserListener {
 public:
  void PresetChanged(const std::string& presetId, EPresetChangedHint hint) override {
    changed.push_back({presetId, hint});
  }
  void PresetsChanged(EPresetChangedHint hint) override { presetsChanged.push_back(hint); }
  // The hints are kept as int so that tests can compare them with plain numbers.
  std::vector<std::pair<std::string, int>> changed;
  std::vector<int> presetsChanged;
};

class RecordingThumbnails : public MavrelPresetThumbnailController {
 public:
  QImage thumbnail(const ZRExploreKey& key, const QString&, const QSize& size) override {
    // Answers with a null image until a test sets drawn, and then only for Cool. That preset has
    // no picture file beside it, so an image in its cell can only have come from here.
    if (key.show() != QLatin1String("Factory:Looks:Cool") || !drawn) return QImage();
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::blue);
    return image;
  }
  void setPreviewPhoto(const ZRQtPath& path, ZRNDPresetWrapper*, bool clearCache) override {
    photos.append(path.text());
    cleared += clearCache ? 1 : 0;
  }
  bool drawn = false;
  QStringList photos;
  int cleared = 0;
};

// One long session on a single browser: each step starts from the tab, part and category the step
// before left open, so moving or removing a step changes what the later ones see. The spies and
// the listener are attached before the models are added, so their counts cover the whole run.
TEST_F(PresetStores, TheBrowserShowsTabsPartsAndCategoriesAndReportsClicks) {
  MavrelPresetBrowser browser;
  browser.resize(320, 500);
  browser.show();
  QSignalSpy tabs(&browser, &MavrelPresetBrowser::updateLastBrowsedTabSignal);
  QSignalSpy clicks(&browser, &MavrelPresetBrowser::singleClickPreviewSignal);
  RecordingListener listener;
  browser.addListener(&listener);
  // Adding the same listener again has no effect: the click further down is heard once, and a
  // single removeListener at the end silences it.
  browser.addListener(&listener);
  MavrelCommonPresetsModel* presets = PresetsModel();
  MavrelCommonPresetsModel* favoritesModel = FavoritesModel();
  ASSERT_TRUE(browser.addModel(favoritesModel, 16, false, false, ZRQtPath(), ZRExploreKey()));
  ASSERT_TRUE(browser.addModel(presets, 8, true, false, ZRQtPath(), ZRExploreKey()));
  // Both the model and the tab number must be new to the browser. Here the number 9 is free but
  // the model is known; the next attempt has a new model and a number in use. A refused model
  // stays with the caller, hence the delete.
  EXPECT_FALSE(browser.addModel(presets, 9, true, false, ZRQtPath(), ZRExploreKey())) << "held already";
  auto* stray = new MavrelCommonPresetsModel(nullptr);
  EXPECT_FALSE(browser.addModel(stray, 8, true, false, ZRQtPath(), ZRExploreKey())) << "tab 8 is taken";
  delete stray;
  // The list follows the order of adding and not the tab numbers: 16 was added before 8.
  EXPECT_EQ(browser.getModelList(), (QList<MavrelCommonObjectModel*>{favoritesModel, presets}));
  MavrelPresetBrowserController* controller = browser.controller();
  ASSERT_NE(controller, nullptr);

  ASSERT_TRUE(browser.selectTabByID(QStringLiteral("Presets")));
  EXPECT_EQ(browser.currentTab(), 8);
  // The count of one also shows that adding the models reported no tab change, since the spy was
  // already listening then.
  ASSERT_EQ(tabs.count(), 1);
  EXPECT_EQ(tabs.at(0).at(0).toString(), QStringLiteral("Presets"));
  EXPECT_FALSE(browser.myPresetsOpen());
  EXPECT_EQ(controller->keys(), QList<ZRExploreKey>{K("Factory:Looks")});

  // A single click on a category opens it; the breadcrumbs run from the part down.
  controller->handleItemClick(K("Factory:Looks"), Qt::NoModifier);
  EXPECT_EQ(controller->keys(), (QList<ZRExploreKey>{K("Factory:Looks:Cool"), K("Factory:Looks:Warm")}));
  EXPECT_EQ(browser.getCurrentCategory(8), QStringLiteral("Looks"));
  ASSERT_EQ(controller->jumpItems().size(), 2);
  EXPECT_EQ(controller->jumpItems().at(0).label, QStringLiteral("Presets"));
  // Opening a category is navigation only. Neither the signal nor the listeners may report it as a
  // chosen preset.
  EXPECT_TRUE(clicks.isEmpty());
  EXPECT_TRUE(listener.changed.empty());

  // A click on a preset tells the listeners (once each) and the module.
  controller->handleItemClick(K("Factory:Looks:Warm"), Qt::NoModifier);
  ASSERT_EQ(clicks.count(), 1);
  EXPECT_EQ(clicks.at(0).at(0).value<ZRExploreKey>(), K("Factory:Looks:Warm"));
  ASSERT_EQ(listener.changed.size(), 1u);
  EXPECT_EQ(listener.changed.at(0), std::make_pair(std::string("Factory:Looks:Warm"), 0));
  EXPECT_EQ(browser.currentPresetId(), "Factory:Looks:Warm");
  EXPECT_EQ(browser.getCurrentItemKey(), K("Factory:Looks:Warm"));
  // This is the path in the preset scheme and not a file on disk, which the model's
  // getObjectPathByID gives.
  EXPECT_EQ(browser.getObjectPathByKey(K("Factory:Looks:Warm")), QStringLiteral("Factory:Looks:Warm"));

  // The user's part, a category in it, and back up through the breadcrumbs.
  browser.openMyPresets();
  EXPECT_TRUE(browser.myPresetsOpen());
  EXPECT_EQ(controller->keys(), QList<ZRExploreKey>{K("User:Portraits")});
  // Changing the part leaves the open category, so Looks from the factory part is no longer
  // current.
  EXPECT_TRUE(browser.getCurrentCategory(8).isEmpty());
  ASSERT_TRUE(browser.enterPresetCategory(8, QStringLiteral("Portraits")));
  EXPECT_EQ(controller->keys(), QList<ZRExploreKey>{K("User:Portraits:Soft")});
  EXPECT_FALSE(browser.enterPresetCategory(8, QStringLiteral("Landscapes")));
  ASSERT_EQ(controller->jumpToJumpItem(0), 0);
  EXPECT_EQ(controller->mostSelectedKey(), K("User:Portraits")) << "the category came from is selected";
  browser.openFactoryPresets(false);
  EXPECT_FALSE(browser.myPresetsOpen());
  EXPECT_EQ(controller->keys(), QList<ZRExploreKey>{K("Factory:Looks")});

  // A preset folder changed: the stores are read again and the listeners hear it.
  write(QStringLiteral("user/Portraits/Hard.zrp"));
  browser.openMyPresets();
  browser.enterPresetCategory(8, QStringLiteral("Portraits"));
  browser.presetFolderChangedSlot(QStringLiteral("Portraits"), QStringLiteral("Hard"));
  EXPECT_EQ(controller->keys(), (QList<ZRExploreKey>{K("User:Portraits:Hard"), K("User:Portraits:Soft")}));
  // Listeners hear one notice for the change although the browser holds two models.
  EXPECT_EQ(listener.presetsChanged, std::vector<int>{0});

  // The favourites tab lists its presets at once.
  browser.clickedTabSlot(16);
  EXPECT_EQ(controller->keys(), QList<ZRExploreKey>{K("Favorites:Favorites:Looks - Warm")});
  EXPECT_EQ(tabs.last().at(0).toString(), QStringLiteral("Favorites"));

  // Column modes 1 to 3; the state is reported once per change.
  QSignalSpy state(&browser, &MavrelPresetBrowser::updateLastBrowserStateSignal);
  browser.setColumnMode(3);
  // Mode 7 is out of range and brings no report. The next call changes the mode to 2 but passes
  // false, which keeps it silent. So the spy holds one entry, the 3, while the browser and its
  // controller stand at 2.
  browser.setColumnMode(7);
  browser.setColumnMode(2, false);
  EXPECT_EQ(browser.getColumnMode(), 2);
  EXPECT_EQ(controller->requestedColumns(), 2);
  ASSERT_EQ(state.count(), 1);
  EXPECT_EQ(state.at(0).at(0).toInt(), 3);

  browser.removeListener(&listener);
  controller->handleItemClick(K("Favorites:Favorites:Looks - Warm"), Qt::NoModifier);
  // The count stays at the one entry from the click on Warm.
  EXPECT_EQ(listener.changed.size(), 1u);
  browser.clearModels();
  EXPECT_TRUE(browser.getModelList().isEmpty());
  EXPECT_TRUE(controller->keys().isEmpty());
}

// A menu context that offers use and insert, disables update, and records the calls.
class RecordingMenuContext : public IZRPresetBrowserMenuContext {
 public:
  QWidget* parent() override { return nullptr; }
  void pushUndoCommand(QUndoCommand*) override {}
  int32_t menuContextID() override { return 2; }
  IZRNDProgressProvider* makeProgressProvider() override { return nullptr; }
  IZRPreferences* makePreferences() override { return nullptr; }
  bool menuItemState(const QString& command, EZRBrowserPresetMenuState state) override {
    // Answers yes to every question except whether update is enabled, so that entry is shown but
    // greyed out.
    return !(command == IZRPresetBrowserMenuProvider::kUpdatePreset && state == kZRBrowserPresetMenuStateEnabled);
  }
  PresetCallback usePresetCallback() override {
    // The callbacks capture this without holding a reference, so an entry must not be triggered
    // once the context is gone. The test deletes its menus before the last Release.
    return [this](IZRPresetBrowserMenuContext* context, const std::string& id) { calls.push_back({context, "use " + id}); };
  }
  PresetCallback insertPresetCallback() override {
    return [this](IZRPresetBrowserMenuContext* context, const std::string& id) { calls.push_back({context, "insert " + id}); };
  }
  PresetCallback updatePresetCallback() override {
    return [this](IZRPresetBrowserMenuContext* context, const std::string& id) { calls.push_back({context, "update " + id}); };
  }
  ImportCallback importPresetCallback() override {
    return [this](IZRPresetBrowserMenuContext* context) { calls.push_back({context, "import"}); };
  }
  std::vector<std::pair<IZRPresetBrowserMenuContext*, std::string>> calls;
};

// Follows the context from registration to release and opens a menu on a preset and on a category
// in between. The menus belong to the caller, who deletes them.
TEST_F(PresetStores, TheContextMenuOffersWhatTheMenuContextGives) {
  MavrelPresetBrowser browser;
  browser.addModel(PresetsModel(), 8, true, false, ZRQtPath(), ZRExploreKey());
  browser.selectFirstTab();
  browser.enterPresetCategory(8, QStringLiteral("Looks"));
  EXPECT_EQ(browser.createContextMenu(K("Factory:Looks:Warm")), nullptr) << "no context, no menu";
  auto* context = new RecordingMenuContext();
  browser.registerMenuContext(context);
  EXPECT_EQ(browser.menuContext(), context);
  // One reference comes from new and one from the browser. Unregistering gives the second back, so
  // the count is 1 again before the final Release.
  EXPECT_EQ(context->GetRefCount(), 2) << "held while registered";

  QMenu* menu = browser.createContextMenu(K("Factory:Looks:Warm"));
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  QAction* use = nullptr;
  QAction* update = nullptr;
  for (QAction* action : menu->actions()) {
    texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    // Entries are found by the command stored in their data and not by their text, which is only
    // the label shown.
    if (action->data().toString() == IZRPresetBrowserMenuProvider::kUsePreset) use = action;
    if (action->data().toString() == IZRPresetBrowserMenuProvider::kUpdatePreset) update = action;
  }
  EXPECT_EQ(texts, (QStringList{QStringLiteral("Use Preset"), QStringLiteral("Insert Preset"),
                                QStringLiteral("Update Preset with Current Settings"), QStringLiteral("-"),
                                QStringLiteral("Import Presets...")}))
      << "entries without a callback (rename, move, delete, export) are not offered";
  ASSERT_TRUE(use && update);
  EXPECT_FALSE(update->isEnabled());
  use->trigger();
  ASSERT_EQ(context->calls.size(), 1u);
  EXPECT_EQ(context->calls.at(0).first, context);
  EXPECT_EQ(context->calls.at(0).second, "use Factory:Looks:Warm");
  delete menu;

  // A category offers the import only (no category export callback).
  browser.openFactoryPresets(false);
  menu = browser.createContextMenu(K("Factory:Looks"));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->actions().size(), 1);
  menu->actions().first()->trigger();
  EXPECT_EQ(context->calls.back().second, "import");
  delete menu;

  RecordingMenuContext other;
  browser.unregisterMenuContext(&other);
  EXPECT_EQ(browser.menuContext(), context) << "only the registered context is dropped";
  browser.unregisterMenuContext(context);
  EXPECT_EQ(browser.menuContext(), nullptr);
  EXPECT_EQ(context->GetRefCount(), 1);
  context->Release();
}

TEST_F(PresetStores, PreviewsReachTheThumbnailControllerWhenAccepted) {
  MavrelPresetBrowser browser;
  browser.resize(320, 500);
  browser.show();
  RecordingThumbnails thumbnails;
  browser.addModel(PresetsModel(&thumbnails), 8, true, false, ZRQtPath(), ZRExploreKey());
  browser.selectFirstTab();
  browser.enterPresetCategory(8, QStringLiteral("Looks"));
  bool accept = false;
  // The predicate reads accept through a reference each time it is asked, so flipping the variable
  // is enough and it need not be set again.
  browser.setAcceptPreviewPredicate([&] { return accept; });
  browser.setPreviewPhoto(ZRQtPath(QStringLiteral("/photos/a.jpg")), nullptr, true, false);
  EXPECT_TRUE(thumbnails.photos.isEmpty()) << "refused by the predicate";
  // A refused photo is not remembered by the browser either, so it cannot turn up later as the
  // current preview.
  EXPECT_TRUE(browser.previewPhotoPath().isEmpty());
  accept = true;
  browser.setPreviewPhoto(ZRQtPath(QStringLiteral("/photos/a.jpg")), nullptr, true, true);
  EXPECT_EQ(thumbnails.photos, QStringList{QStringLiteral("/photos/a.jpg")});
  EXPECT_EQ(thumbnails.cleared, 1);
  EXPECT_EQ(browser.previewPhotoPath().text(), QStringLiteral("/photos/a.jpg"));
  // A thumbnail drawn later replaces the preset's own picture in its cell.
  BrowserItem* cool = browser.controller()->getBrowserItemByID(K("Factory:Looks:Cool"));
  ASSERT_NE(cool, nullptr);
  EXPECT_TRUE(cool->image().isNull());
  thumbnails.drawn = true;
  // The signal carries only the key, so the picture has to be fetched through thumbnail(), which
  // returns blue now that drawn is set.
  emit thumbnails.thumbnailReady(K("Factory:Looks:Cool"));
  Flush();
  ASSERT_FALSE(cool->image().isNull());
  EXPECT_EQ(cool->image().pixelColor(2, 2), QColor(Qt::blue));
  browser.resetPreview();
  EXPECT_TRUE(browser.previewPhotoPath().isEmpty());
  // The quick-view browser runs only where it is offered.
  browser.setQvbActive(true);
  // A request made before the quick-view browser is offered has no effect; the test asks again
  // once it is available.
  EXPECT_FALSE(browser.isQvbActive());
  browser.setIsQvbAvailable(true);
  EXPECT_EQ(browser.qvbState(), 1);
  browser.setQvbActive(true);
  EXPECT_TRUE(browser.isQvbActive());
}

// The model has no ID string and no tab is selected by hand: showing a category works straight
// after addModel. The calls under test go through the interface pointer, while the results are
// read from the browser's controller.
TEST_F(PresetStores, TheFilterBrowserShowsAllCategoriesOrOne) {
  MavrelFilterBrowser browser;
  IZrFilterBrowser* filters = &browser;
  auto* model = new MavrelCommonPresetsModel(nullptr);
  model->setPresetsManager(factory, true, false, false);
  // Empty categories are asked for here, which is why Empty is in the list when all categories are
  // shown.
  model->loadPresetList(true);
  browser.addModel(model, 128, true, false, ZRQtPath(QStringLiteral("Filters")), ZRExploreKey());
  filters->showCategory(QStringLiteral("Looks"));
  EXPECT_EQ(browser.controller()->keys(), (QList<ZRExploreKey>{K("Factory:Looks:Cool"), K("Factory:Looks:Warm")}));
  filters->showCategory(QStringLiteral("Nothing"));
  // showCategory reports no failure for an unknown name; Looks stays open with its two presets.
  EXPECT_EQ(browser.controller()->keys().size(), 2) << "an unknown category changes nothing";
  filters->showAllCategories();
  EXPECT_EQ(browser.controller()->keys(), (QList<ZRExploreKey>{K("Factory:Empty"), K("Factory:Looks")}));
  filters->setColumnMode(2);
  EXPECT_EQ(filters->getColumnMode(), 2);
}

}  // namespace
