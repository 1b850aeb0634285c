// The preset browser of a visit and the preset commands: the models and the remembered tab,
// category and part, a click that loads a preset (and a path that names none), the context
// menu and the Preset menu's enabling, favourites, and save, update, delete and edit
// answered through the alert answerer, on the module's real stores.
#include "ModuleTestSupport.h"

#include "KRCommonPresetsModel.h"
#include "KREmitter.h"
#include "KRPreset.h"

#include <ResizeSettings/ScaleDialogModel.h>

#include <HBX/HBXSettings.h>

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRWidgets/MavrelPresetBrowser.h>
#include <ZRWidgets/MavrelPresetBrowserController.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRProduct.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

QString Q(const ZRString& text) { return ZRQtStringUtils::createQStringFromZRString(text); }

ZRPresetManager* Store(bool user) { return new ZRPresetManager(ZRProductGetProduct(kZRProductKestinResize), user); }

QString PathOf(ZRPresetManager* store, const QString& category, const QString& name) {
  CFURLRef url = store->copyPresetURL(ZRQtStringUtils::createZRStringFromQString(category),
                                      ZRQtStringUtils::createZRStringFromQString(name));
  if (url == nullptr) return QString();
  char* path = ZRFileMgrGetFileSystemRepresentationUTF8Copy(url);
  CFRelease(url);
  const QString text = QString::fromUtf8(path);
  free(path);
  return text;
}

// A preset of the store that resizes the 64 × 48 photo to the width.
void Save(bool user, const char* category, const char* name, double width) {
  krtest::Visit scratch;
  ASSERT_EQ(0, scratch.enter());
  ASSERT_EQ(0, scratch.plugin->Model()->WidthD(width, DU_PIXELS));
  KRPreset preset;
  preset.setName(ZRString(name));
  ASSERT_EQ(0, scratch.plugin->Model()->SavePreset(preset.presetData()));
  ZRPresetManager* store = Store(user);
  store->addCategory(ZRString(category));
  EXPECT_TRUE(store->savePreset(ZRString(category), &preset));
  store->Release();
  scratch.leave(kHBXExitModeCancel);
}

// The hub's folder reports and favourites changes while it lives.
struct Reports {
  Reports() {
    folderConnection = QObject::connect(KREmitter::instance(), &KREmitter::presetFolderChanged,
                                        [this](const QString& folder, const QString& name) { folders << folder + '|' + name; });
    favouritesConnection =
        QObject::connect(KREmitter::instance(), &KREmitter::favoritesChanged, [this] { ++favourites; });
  }
  ~Reports() {
    QObject::disconnect(folderConnection);
    QObject::disconnect(favouritesConnection);
  }
  QStringList folders;
  int favourites = 0;
  QMetaObject::Connection folderConnection, favouritesConnection;
};

QAction* Entry(QMenu* menu, const QString& text) {
  for (QAction* action : menu->actions())
    if (action->text() == text) return action;
  return nullptr;
}

QMenu* MenuTitled(KRPlugin& plugin, const QString& title) {
  for (QMenu* menu : plugin.menus())
    if (menu->title() == title) return menu;
  return nullptr;
}

class ResizePresetBrowser : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    Save(true, "Portraits", "Soft", 32);
    Save(true, "Recently Used", "Soft", 40);
    Save(true, "Web", "Portrait", 16);
    Save(false, "Portraits", "Soft", 48);
  }
  // Enters the module with the presets tab shown.
  void enter() {
    ASSERT_EQ(0, visit.enter());
    ASSERT_TRUE(browser()->selectTabByID(QStringLiteral("Presets")));
  }
  void SetUp() override {
    ZRAlertAnswerer::setAnswerer([this](const ZRAlertRequest& request) {
      asked << request.kind + QLatin1Char(':') + request.title;
      // A preset dialog told a category by name takes that one.
      const int offered = request.buttons.indexOf(category);
      return request.kind == QLatin1String("preset") && !category.isEmpty() && offered >= 2 ? offered : answer;
    });
  }
  void TearDown() override { ZRAlertAnswerer::setAnswerer({}); }
  MavrelPresetBrowser* browser() { return visit.plugin->presetBrowser(); }
  ZRExploreKey key(const char* path) { return ZRExploreKey(QString::fromLatin1(path)); }
  // Shows the item's category and makes the item the browser's current one, as a click would.
  void select(const char* path) {
    const QStringList parts = QString::fromLatin1(path).split(QLatin1Char(':'));
    if (parts[0] == QLatin1String("User"))
      browser()->openMyPresets();
    else
      browser()->openFactoryPresets(false);
    if (parts.size() == 3) browser()->enterPresetCategory(8, parts[1]);
    browser()->controller()->clearBrowserItemSelectionNoEmit();
    browser()->controller()->setBrowserItemSelectedByKeyNoEmit(key(path), kZRSelectionStateMostSelected);
  }

  // The width a clicked preset gives the photo: the dialog hands its size to the crop
  // tool as the Document Size pane's internal size, and committing the crop applies it.
  int loadedWidth(const char* path) {
    emit browser()->singleClickPreviewSignal(key(path));
    if (visit.plugin->currentTool() != KRPlugin::kToolCrop) return visit.plugin->Model()->NumCols();
    commit();
    return visit.plugin->Model()->NumCols();
  }
  // The user takes the crop the tool offers: the whole photo.
  void commit() {
    visit.crop.scene = ZRPreviewScene{ZRRectF{0, 0, 64, 48}, 1.0f, 1.0f};
    EXPECT_EQ(0, visit.plugin->onCropToolbarWidgetCommitted(false));
  }

  krtest::Visit visit;
  int answer = 0;
  QString category;
  QStringList asked;
};
using resize_presets_browser = ResizePresetBrowser;

TEST_F(resize_presets_browser, AVisitShowsTheBrowserWithItsRememberedTabAndCategory) {
  const struct {
    const char* stored;    // "KRLastBrowsedTab"
    const char* category;  // "OpenPresetCategory", in the user's part
    int tab;               // the tab shown; 0: not looked at
    int group;
  } cases[] = {{"", "", 16, 8},
               {"Library", "", 8, 8},
               {"Effects", "", 8, 8},
               {"Filters", "", 0, 128},
               {"Favorites", "Portraits", 8, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    HBXRunInfo& run = visit.newRun();
    run.settings()->setValue(QStringLiteral("KRLastBrowsedTab"), QString::fromLatin1(c.stored));
    run.settings()->setValue(QStringLiteral("MyPresetsOpen"), *c.category != 0);
    run.settings()->setValue(QStringLiteral("OpenPresetCategory"), QString::fromLatin1(c.category));
    visit.host.clearCalls();
    ASSERT_EQ(0, visit.plugin->activate(run));
    ASSERT_NE(nullptr, browser());
    EXPECT_EQ(2, browser()->getModelList().size());
    EXPECT_EQ((QList<QWidget*>{browser()}), visit.host.leftGroupStack());
    EXPECT_EQ(1, visit.host.count(QStringLiteral("selectLeftGroupButton:%1").arg(c.group)));
    if (c.tab != 0) {
      EXPECT_EQ(c.tab, browser()->currentTab());
    }
    EXPECT_EQ(*c.category != 0, browser()->myPresetsOpen());
    EXPECT_EQ(QString::fromLatin1(c.category), browser()->getCurrentCategory(8));
    // Leaving keeps the part and category and takes the browser down.
    QPointer<MavrelPresetBrowser> was = browser();
    ASSERT_EQ(0, visit.leave(kHBXExitModeCancel));
    EXPECT_TRUE(was.isNull());
    EXPECT_TRUE(visit.host.leftGroupStack().isEmpty());
    EXPECT_EQ(QString::fromLatin1(c.category), run.settings()->value(QStringLiteral("OpenPresetCategory")).toString());
    EXPECT_EQ(*c.category != 0, run.settings()->value(QStringLiteral("MyPresetsOpen")).toBool());
  }
}

TEST_F(resize_presets_browser, ARunThatAppliesAtOnceGetsNoModels) {
  HBXRunInfo& run = visit.newRun();
  run.applyAtOnce = true;
  ASSERT_EQ(0, visit.plugin->activate(run));
  ASSERT_NE(nullptr, browser());
  EXPECT_TRUE(browser()->getModelList().isEmpty());
  EXPECT_TRUE(visit.host.leftGroupStack().isEmpty());
  EXPECT_EQ(1, visit.host.count(QStringLiteral("selectLeftGroupButton:8")));
}

TEST_F(resize_presets_browser, AClickLoadsThePresetOfItsStoreAndAPathOfNoPresetNothing) {
  enter();
  ScaleDialogModel* model = visit.plugin->Model();
  ASSERT_EQ(64, model->NumCols());
  // Neither a category nor an unknown key loads anything or keeps an undo state.
  for (const char* path : {"User:Portraits", "User:Portraits:Gone", ""}) {
    emit browser()->singleClickPreviewSignal(key(path));
    EXPECT_EQ(64, model->NumCols()) << path;
  }
  EXPECT_FALSE(visit.plugin->history().canUndo());
  emit browser()->singleClickPreviewSignal(key("User:Portraits:Soft"));
  EXPECT_TRUE(visit.plugin->history().canUndo()) << "the settings before the preset";
  EXPECT_EQ(KRPlugin::kToolCrop, visit.plugin->currentTool()) << "the preset's size waits on the crop tool";
  commit();
  EXPECT_EQ(32, model->NumCols());
  EXPECT_EQ(48, loadedWidth("Factory:Portraits:Soft")) << "from the factory store";
  emit browser()->doubleClickPreviewSignal(key("User:Portraits:Soft"));
  commit();
  EXPECT_EQ(32, model->NumCols()) << "a double click loads as a click";

  // "Use Preset" selects the item silently and loads it once the menu has closed.
  select("User:Web:Portrait");
  browser()->controller()->clearBrowserItemSelectionNoEmit();
  std::unique_ptr<QMenu> menu(visit.plugin->makePresetContextMenu(key("User:Web:Portrait")));
  ASSERT_NE(nullptr, menu);
  int clicks = 0;
  QObject::connect(browser(), &MavrelPresetBrowser::singleClickPreviewSignal, [&clicks] { ++clicks; });
  Entry(menu.get(), QStringLiteral("Use Preset"))->trigger();
  commit();
  EXPECT_EQ(32, model->NumCols());
  EXPECT_EQ(key("User:Web:Portrait"), browser()->getCurrentItemKey());
  QCoreApplication::sendPostedEvents(visit.plugin.get(), QEvent::MetaCall);
  commit();
  EXPECT_EQ(16, model->NumCols());
  EXPECT_EQ(0, clicks);
}

TEST_F(resize_presets_browser, OnlyAUserPresetOutsideRecentlyUsedCanBeEditedOrDeleted) {
  enter();
  const struct {
    const char* path;
    bool editable;
  } cases[] = {{"User:Portraits:Soft", true}, {"User:Recently Used:Soft", false}, {"Factory:Portraits:Soft", false},
               {"User:Portraits", false}};
  QMenu* presetMenu = MenuTitled(*visit.plugin, QStringLiteral("Preset"));
  ASSERT_NE(nullptr, presetMenu);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    std::unique_ptr<QMenu> menu(visit.plugin->makePresetContextMenu(key(c.path)));
    ASSERT_NE(nullptr, menu);
    QStringList texts;
    for (QAction* action : menu->actions()) texts << action->text();
    EXPECT_EQ((QStringList{"Use Preset", "Edit", "Update", "Delete", "Open Extras Manager"}), texts);
    EXPECT_EQ(c.editable, Entry(menu.get(), QStringLiteral("Edit"))->isEnabled());
    EXPECT_EQ(c.editable, Entry(menu.get(), QStringLiteral("Delete"))->isEnabled());
    EXPECT_TRUE(Entry(menu.get(), QStringLiteral("Update"))->isEnabled());
    EXPECT_TRUE(Entry(menu.get(), QStringLiteral("Open Extras Manager"))->data().isNull());
    select(c.path);
    emit presetMenu->aboutToShow();
    EXPECT_EQ(c.editable, Entry(presetMenu, QStringLiteral("Delete Preset"))->isEnabled());
    EXPECT_EQ(c.editable, Entry(presetMenu, QStringLiteral("Edit Preset..."))->isEnabled());
    EXPECT_TRUE(Entry(presetMenu, QStringLiteral("Save Preset..."))->isEnabled());
  }
  EXPECT_EQ(nullptr, visit.plugin->makePresetContextMenu(ZRExploreKey()));
  EXPECT_EQ(QKeySequence(QStringLiteral("Ctrl+Shift+S")), Entry(presetMenu, QStringLiteral("Save Preset..."))->shortcut());
}

TEST_F(resize_presets_browser, AFavouriteIsACopyNamedAfterCategoryAndName) {
  enter();
  auto* presets = qobject_cast<MavrelCommonPresetsModel*>(browser()->getModelList().value(1));
  ASSERT_NE(nullptr, presets);
  const QString favourite = visit.plugin->pluginUserFolder() + QStringLiteral("/Presets/Favorites/Web - Portrait.ZRResize");
  Reports reports;
  presets->toggleFavorite(key("User:Web:Portrait"));
  EXPECT_TRUE(QFileInfo(favourite).isFile());
  EXPECT_EQ(1, reports.favourites);
  presets->toggleFavorite(key("User:Web:Portrait"));
  EXPECT_FALSE(QFileInfo::exists(favourite));
  EXPECT_TRUE(QFileInfo::exists(PathOf(visit.plugin->userPresetsManager(), "Web", "Portrait")));
  EXPECT_EQ(2, reports.favourites);
}

TEST_F(resize_presets_browser, SaveUpdateEditAndDeleteGoThroughTheUserStore) {
  enter();
  ZRPresetManager* user = visit.plugin->userPresetsManager();
  ASSERT_NE(nullptr, user);
  Reports reports;
  QStringList& folders = reports.folders;
  ASSERT_EQ(0, visit.plugin->Model()->WidthD(20, DU_PIXELS));

  // Save into a new category: one folder report. Cancelled: nothing.
  const QString categories = Q(user->getModuleDataPath()) + QLatin1Char('/') + Q(user->getPresetFolderName());
  answer = 0;
  visit.plugin->onSavePreset();
  EXPECT_TRUE(folders.isEmpty());
  answer = 1;  // the fields as they stand: the first category offered
  visit.plugin->onSavePreset();
  EXPECT_EQ(2, asked.filter(QStringLiteral("preset:")).size());
  EXPECT_TRUE(folders.isEmpty()) << "an existing category reports the file through the folder watch";

  // Update the selected user preset, asked first; No keeps it.
  select("User:Web:Portrait");
  answer = 1;  // "No" (Yes, No)
  visit.plugin->onUpdatePresetSlot();
  answer = 0;  // "Yes"
  visit.plugin->onUpdatePresetSlot();
  EXPECT_EQ(QStringList{"Web|Portrait"}, folders);
  folders.clear();
  EXPECT_EQ(20, loadedWidth("User:Web:Portrait"));

  // Delete asks, then reports an empty folder and the name, then the favourites.
  reports.favourites = 0;
  select("User:Web:Portrait");
  answer = 1;  // "No"
  visit.plugin->onDeletePreset();
  EXPECT_TRUE(QFileInfo::exists(PathOf(user, "Web", "Portrait")));
  answer = 0;
  visit.plugin->onDeletePreset();
  EXPECT_FALSE(QFileInfo::exists(PathOf(user, "Web", "Portrait")));
  EXPECT_EQ(QStringList{"|Portrait"}, folders);
  EXPECT_EQ(1, reports.favourites);

  // Edit moves a user preset into the category chosen and reports where it went.
  folders.clear();
  select("User:Portraits:Soft");
  category = QStringLiteral("Web");
  visit.plugin->onEditPreset();
  EXPECT_EQ(QStringList{"Web|Soft"}, folders);
  EXPECT_TRUE(QFileInfo::exists(PathOf(user, "Web", "Soft")));
  EXPECT_FALSE(QFileInfo::exists(PathOf(user, "Portraits", "Soft")));

  // Edit, and delete, do nothing for a preset that is not the user's.
  select("Factory:Portraits:Soft");
  asked.clear();
  visit.plugin->onEditPreset();
  visit.plugin->onDeletePreset();
  EXPECT_TRUE(asked.isEmpty());
  EXPECT_TRUE(QDir(categories).exists());
  // Back for the suite's other tests, made by a visit of its own (the module has one
  // document at a time).
  visit.leave(kHBXExitModeCancel);
  Save(true, "Web", "Portrait", 16);
  Save(true, "Portraits", "Soft", 32);
}

}  // namespace
