// The browse module's menus in an active module over a catalogued folder: which menus go
// into the host's menu bar and come out again, the states each menu's refresh gives its
// entries for the selection and the view, and the commands behind a few entries.
#include "BrowsePhotosFixture.h"
#include "AppServicesForTests.h"

#include "BRActionMap.h"
#include "BRFilterPane.h"
#include "BRNDMenuContext.h"
#include "BRPresetBrowserContextMenuContext.h"
#include "BRViewLocation.h"
#include "EditCommandsTestSupport.h"
#include "KLBatchParams.h"
#include "KLHostConfig.h"
#include "PCUndoCmdRotateItem.h"

#include <HBX/HBXRunInfo.h>
#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRErrors.h>
#include <TestKit/FakeFilmstrip.h>
#include <TestKit/FakePresetBrowser.h>
#include <ZRQtExplore/ZRExploreAlbum.h>
#include <ZRWidgets/IZRPresetBrowserMenuProvider.h>
#include <ZRWidgets/MavrelBrowserPreviewParams.h>
#include <ZRDocument/ZRDoc.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QPointer>

#include <algorithm>

namespace {

// "Trip" holds a.jpg, b.jpg, c.psd and the folder "Sub"; the module is started and active
// in a fake host with a filmstrip and a preset browser, over the fake settings service.
class browse_menus : public apptest::BrowsePhotos {
 protected:
  // The order matters. The files exist before explore catalogues the folder, the host has its
  // views, filmstrip and preset browser before startup receives it, and the folder is opened only
  // once the module is active.
  void SetUp() override {
    BrowsePhotos::SetUp();
    // Paste follows the clipboard, which outlives the tests that copied to it.
    QApplication::clipboard()->clear();
    // c.psd gets the same JPEG bytes as the other two, so wherever the tests expect it to be
    // treated differently, its name is what makes the difference.
    for (const char* name : {"a.jpg", "b.jpg", "c.psd"})
      ASSERT_TRUE(apptest::writeBytes(pathOf(QString::fromLatin1(name)), apptest::jpegOf(qRgb(90, 90, 140))));
    ASSERT_TRUE(QDir().mkpath(pathOf(QStringLiteral("Sub"))));
    ZRExploreParams params;
    ZRExploreKey key;
    ASSERT_EQ(0, service()->explore(ZRQtPath(folder(), true), params, key, nullptr));
    mPreview = std::make_unique<BRPreview>(BRPreview::Services(apptest::context()));
    mHost.views.insert(0, mPreview->gridView());
    mHost.views.insert(6, mPreview.get());
    mHost.filmstripObject = &mFilmstrip;
    mHost.presetBrowserObject = &mPresets;
    ASSERT_EQ(0, plugin()->startup(&mHost, nullptr));
    activate();
    ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(folder(), true), true, {}));
  }
  // The module is a shared instance that outlives the test, so it is taken down here, deactivated
  // first and then shut down, while the host and the fakes it was given still exist.
  void TearDown() override {
    HBXRunInfo run;
    plugin()->deactivate(run, kHBXExitModeCancel);
    plugin()->shutdown();
    BrowsePhotos::TearDown();
  }
  // The answerer is scoped to this helper, so a test that sets its own answerer does so after
  // activation. A failed activation is recorded as fatal but returns from this helper only.
  void activate() {
    // Activation looks for a default source; none is chosen.
    apptest::ScopedAnswerer none({-1});
    HBXRunInfo run;
    ASSERT_EQ(0, plugin()->activate(run));
  }
  // These accessors ask the plugin afresh on each call and keep nothing. That lets them be used
  // again after a test has shut the module down and started it a second time; pointers a test
  // stored before that are another matter.
  static BRPlugin* plugin() { return BRPlugin::sharedInstance(); }
  BRController* controller() { return plugin()->controller(); }
  BRGridController* grid() { return controller()->gridController(); }
  QAction* action(int id) { return plugin()->action(id); }
  // Replaces the whole selection rather than adding to it, so the cases of a table do not build on
  // each other. An empty list clears it.
  void selectNames(const QStringList& names) { grid()->clearAndSetBrowserSelection(keysOf(names)); }
  // Runs the menu's refresh as its opening does.
  static void open(QMenu* menu) {
    // A missing menu is recorded as a fatal failure before the signal is sent, but only this
    // helper returns; the calling test runs on with entries that were not refreshed.
    ASSERT_NE(nullptr, menu);
    emit menu->aboutToShow();
  }
  static QStringList titles(const QList<QMenu*>& menus) {
    QStringList out;
    for (QMenu* menu : menus) out << menu->title();
    return out;
  }

  // The host holds the plain addresses of the filmstrip and the preset browser, so the module must
  // be shut down, as TearDown does, before these members are destroyed.
  edittest::ServiceScope mService;
  FakeFilmstrip mFilmstrip;
  FakePresetBrowser mPresets;
};

TEST_F(browse_menus, ActivationInstallsTheNineMenusOnceAndEachSettingsMenuReplacesTheLast) {
  QMenu* settings = plugin()->menu(BRPlugin::kMenuSettings);
  ASSERT_NE(nullptr, settings);
  // The fifth title is read from the menu itself, so this checks the place of the Settings menu
  // among the nine and not its wording.
  EXPECT_EQ((QStringList{QStringLiteral("File"), QStringLiteral("Edit"), QStringLiteral("Album"),
                         QStringLiteral("Photo"), settings->title(), QStringLiteral("Fotrel"), QStringLiteral("View"),
                         QStringLiteral("Window"), QStringLiteral("Help")}),
            titles(mHost.menus()));
  QMenu* file = plugin()->menu(BRPlugin::kMenuFile);
  // A QPointer turns null when its object is destroyed. A plain pointer could not show that the
  // old menu was deleted, only that another one is in use.
  QPointer<QMenu> former = settings;

  HBXRunInfo run;
  plugin()->deactivate(run, kHBXExitModeCancel);
  EXPECT_TRUE(mHost.menus().isEmpty()) << titles(mHost.menus()).join(QLatin1Char(',')).toStdString();
  activate();
  // The menus are kept; only the Settings menu is the settings service's new one, and the
  // one it replaces is gone rather than left behind.
  EXPECT_EQ(file, plugin()->menu(BRPlugin::kMenuFile));
  EXPECT_TRUE(former.isNull());
  ASSERT_NE(nullptr, plugin()->menu(BRPlugin::kMenuSettings));
  // The count and the membership check belong together: with nine menus in the bar and the new
  // Settings menu among them, the old one cannot have stayed beside it.
  EXPECT_EQ(9, mHost.menus().size());
  EXPECT_TRUE(mHost.menus().contains(plugin()->menu(BRPlugin::kMenuSettings)));
}

TEST_F(browse_menus, FileEditPhotoAndAlbumEntriesFollowTheSelection) {
  {
    // The ampersand in the name is deliberate, as the submenu check at the end of each case
    // depends on it. Release gives up the test's own reference once the catalogue has taken the
    // update.
    auto* album = new ZRExploreAlbum();
    album->setName(QStringLiteral("Sun & Sea"));
    album->setExists(true);
    QString error;
    ASSERT_EQ(0, service()->update(album, kExploreUpdateItem, nullptr, error));
    album->Release();
  }
  // Each flag is the expected enabled state of one entry or group. Quick export wants exactly one
  // photo, so it is off for two; rotate is off when only c.psd is selected; a folder can be
  // deleted but neither printed nor rated; adding a subfolder is possible in every case.
  struct Case {
    const char* name;
    QStringList selection;
    bool print, photoSubmenus, rotate, addToAlbum, deleteEntry, addSubfolder, quickExport;
  } cases[] = {
      {"nothing", {}, false, false, false, false, false, true, false},
      {"one photo", {QStringLiteral("a.jpg")}, true, true, true, true, true, true, true},
      {"two photos", {QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}, true, true, true, true, true, true, false},
      {"only a Photoshop document", {QStringLiteral("c.psd")}, true, true, false, true, true, true, true},
      {"one folder", {QStringLiteral("Sub")}, false, false, false, false, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    selectNames(c.selection);
    // All four menus are refreshed before anything is read, because the states are set when a menu
    // opens and not when the selection changes. Checking an entry without this would read the
    // state left by the previous case.
    open(plugin()->menu(BRPlugin::kMenuFile));
    open(plugin()->menu(BRPlugin::kMenuEdit));
    open(plugin()->menu(BRPlugin::kMenuPhoto));
    open(plugin()->menu(BRPlugin::kMenuAlbum));
    EXPECT_EQ(c.print, action(BRPlugin::kActionPrint)->isEnabled());
    EXPECT_EQ(c.quickExport, action(BRPlugin::kActionQuickExport)->isEnabled());
    // The export entry may be absent, in which case there is nothing to check. Where it exists,
    // any selection enables it, a folder too: for "Sub" print is off while export is on.
    if (QAction* exportEntry = action(BRPlugin::kActionExport)) {
      EXPECT_EQ(!c.selection.isEmpty(), exportEntry->isEnabled());
    }
    // The ids come from the action map instead of a list written here, so an id added to the
    // dynamic ones is checked too. The failing id is printed with the message.
    for (int id : plugin()->actionMap().dynamicIDs()) EXPECT_EQ(c.photoSubmenus, action(id)->isEnabled()) << id;
    for (QMenu* sub : {plugin()->colorMenu(), plugin()->ratingMenu(), plugin()->likeMenu()})
      EXPECT_EQ(c.photoSubmenus, sub->isEnabled()) << sub->title().toStdString();
    EXPECT_EQ(c.photoSubmenus, action(BRPlugin::kActionEmbedMetadata)->isEnabled());
    EXPECT_EQ(c.rotate, action(BRPlugin::kActionRotateCW)->isEnabled());
    EXPECT_EQ(c.rotate, action(BRPlugin::kActionRotateCCW)->isEnabled());
    EXPECT_EQ(c.deleteEntry, action(BRPlugin::kActionDelete)->isEnabled());
    EXPECT_EQ(c.addSubfolder, action(BRPlugin::kActionAddSubfolder)->isEnabled());
    // A folder view: albums are offered to the photos, nothing is removed from one.
    EXPECT_EQ(c.addToAlbum, action(BRPlugin::kActionAddToAlbum)->isEnabled());
    EXPECT_FALSE(action(BRPlugin::kActionRemoveFromAlbum)->isEnabled());
    EXPECT_FALSE(action(BRPlugin::kActionRenameAlbum)->isEnabled());
    EXPECT_TRUE(action(BRPlugin::kActionCreateAlbum)->isEnabled());
    // The submenu has to be empty, not merely disabled, when no photo is selected. With a.jpg
    // selected it holds one entry, with "Sub" none.
    QStringList albums;
    for (QAction* entry : plugin()->addToAlbumMenu()->actions()) albums << entry->text();
    // The ampersand is doubled so that the menu shows it and takes no mnemonic from it.
    EXPECT_EQ(c.addToAlbum ? QStringList{QStringLiteral("Sun && Sea")} : QStringList(), albums);
  }
}

TEST_F(browse_menus, ChoosingAnAlbumAddsTheSelectionAsOneUndoStep) {
  QString error;
  auto* album = new ZRExploreAlbum();
  album->setName(QStringLiteral("Best"));
  album->setExists(true);
  ASSERT_EQ(0, service()->update(album, kExploreUpdateItem, nullptr, error));
  // The key is taken as a value before Release, so the album can be looked up later without
  // holding on to the object.
  const ZRExploreKey key = album->key();
  album->Release();
  // Reads the album anew on every call, so the count is what the catalogue holds at that moment. A
  // missing album gives -1 and cannot be mistaken for an empty one, which the check after the undo
  // expects as 0. The copy is released here after counting.
  auto members = [&] {
    ZRExploreBaseItem* item = nullptr;
    EXPECT_EQ(0, service()->readCopy(key, 0, item));
    const int n = item != nullptr ? item->childCount() : -1;
    if (item != nullptr) item->Release();
    return n;
  };
  selectNames({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
  open(plugin()->menu(BRPlugin::kMenuAlbum));
  // With exactly one album in the submenu, first() below is sure to be "Best".
  ASSERT_EQ(1, plugin()->addToAlbumMenu()->actions().size());
  plugin()->addToAlbumMenu()->actions().first()->trigger();
  EXPECT_EQ(2, members());
  ASSERT_TRUE(plugin()->undoStack()->canUndo());
  // A single undo has to bring the count from 2 to 0. If each photo were a step of its own, 1
  // would remain and Undo would still be offered.
  plugin()->onUndoMenuSlot();
  EXPECT_EQ(0, members());
  // Undo refreshes the Edit menu at once: Redo is offered, Undo no longer.
  EXPECT_TRUE(action(BRPlugin::kActionRedo)->isEnabled());
  EXPECT_FALSE(action(BRPlugin::kActionUndo)->isEnabled());
}

TEST_F(browse_menus, ViewEntriesFollowTheViewTheGridAndTheFilterPane) {
  QMenu* view = plugin()->menu(BRPlugin::kMenuView);
  open(view);
  // The grid view: the zoom entries wait for the detail and compare views.
  for (int id : {BRPlugin::kActionZoomIn, BRPlugin::kActionZoomOut, BRPlugin::kActionFitToScreen,
                 BRPlugin::kActionActualPixels})
    EXPECT_FALSE(action(id)->isEnabled()) << id;
  EXPECT_FALSE(action(BRPlugin::kActionShowClipping)->isVisible());
  EXPECT_TRUE(action(BRPlugin::kActionThumbnailView)->isChecked());
  EXPECT_TRUE(action(BRPlugin::kActionPhotoView)->isEnabled());
  // Whether thumbnails can still grow depends on the state of the grid, so the entry is compared
  // with the controller's own answer and not with a fixed value.
  EXPECT_EQ(controller()->biggerGridViewThumbnailsPossible(), action(BRPlugin::kActionBiggerThumbnails)->isEnabled());
  // Both groups stay in the menu.
  EXPECT_TRUE(view->actions().contains(action(BRPlugin::kActionBiggerThumbnails)));
  EXPECT_TRUE(view->actions().contains(action(BRPlugin::kActionActualPixels)));

  BRFilterPane* filters = controller()->filterPane();
  ASSERT_NE(nullptr, filters);
  // The order counts: the loop ends with the filters on, which the switch after it relies on.
  for (bool on : {false, true}) {
    SCOPED_TRACE(on ? "filters on" : "filters off");
    filters->onOffChangedSlot(on);
    open(view);
    // This entry stays enabled in both states, since it is the way to turn the filters back on
    // from the menu. Only its text changes, naming what it will do next; the other filter entries
    // are disabled while the filters are off.
    EXPECT_TRUE(action(BRPlugin::kActionEnableFilters)->isEnabled());
    EXPECT_EQ(on ? QStringLiteral("Disable Filters") : QStringLiteral("Enable Filters"),
              action(BRPlugin::kActionEnableFilters)->text());
    for (int id : {BRPlugin::kActionFilterByLabel, BRPlugin::kActionFilterByRating, BRPlugin::kActionFilterByLikes,
                   BRPlugin::kActionResetFilters})
      EXPECT_EQ(on, action(id)->isEnabled()) << id;
  }
  // The entry switches the pane the other way.
  plugin()->onFilterPaneEnableSlot();
  // The loop left the filters on, so one call of the slot has to turn them off.
  EXPECT_FALSE(filters->isEnabled());

  // A stored colour none of the four matches checks none; the host's dark grey checks it.
  KLSettings::sharedInstance()->setPreviewBackgroundColor(QColor(1, 2, 3));
  // The menu is opened again after each change of the setting, because the check marks are worked
  // out on refresh from the stored colour.
  open(view);
  for (int id : {BRPlugin::kActionBackgroundBlack, BRPlugin::kActionBackgroundDarkGray,
                 BRPlugin::kActionBackgroundLightGray, BRPlugin::kActionBackgroundWhite})
    EXPECT_FALSE(action(id)->isChecked()) << id;
  // The colour is taken from the host and not written out, so the test keeps matching if the
  // host's dark grey changes.
  KLSettings::sharedInstance()->setPreviewBackgroundColor(mHost.previewBackgroundColorDarkGray());
  open(view);
  EXPECT_TRUE(action(BRPlugin::kActionBackgroundDarkGray)->isChecked());
  EXPECT_FALSE(action(BRPlugin::kActionBackgroundBlack)->isChecked());

  // The sort entries show the grid's order, whichever entry set it.
  action(BRPlugin::kActionSortFileSize)->trigger();
  // Key and direction are separate choices: picking descending after file size must leave file
  // size checked. Both are set through their entries and read back after a refresh.
  action(BRPlugin::kActionSortDescending)->trigger();
  open(view);
  EXPECT_TRUE(action(BRPlugin::kActionSortFileSize)->isChecked());
  EXPECT_FALSE(action(BRPlugin::kActionSortFileName)->isChecked());
  EXPECT_TRUE(action(BRPlugin::kActionSortDescending)->isChecked());
  EXPECT_FALSE(action(BRPlugin::kActionSortAscending)->isChecked());

  // The preset browser's column mode.
  mPresets.columnMode = 3;
  // The mode was set on the preset browser directly, so a check on the third entry proves that the
  // refresh asks the browser. The trigger further down tests the other direction, from the entry
  // to the browser.
  open(view);
  EXPECT_TRUE(action(BRPlugin::kActionPresetBrowserThree)->isChecked());
  EXPECT_FALSE(action(BRPlugin::kActionPresetBrowserOne)->isChecked());
  action(BRPlugin::kActionPresetBrowserTwo)->trigger();
  EXPECT_EQ(2, mPresets.columnMode);
}

// Photo, filmstrip and compare views need something to show, so with no supported item in the grid
// they are disabled, while the thumbnail view stays enabled and checked.
TEST_F(browse_menus, AnEmptyGridOffersOnlyTheThumbnailView) {
  for (const char* name : {"a.jpg", "b.jpg", "c.psd"}) ASSERT_TRUE(QFile::remove(pathOf(QString::fromLatin1(name))));
  ASSERT_TRUE(QDir(pathOf(QStringLiteral("Sub"))).removeRecursively());
  // The view is moved to a newly made folder, so the grid is filled from a place that never held a
  // photo.
  const QString empty = mPhotos.path() + QStringLiteral("/Empty");
  ASSERT_TRUE(QDir().mkpath(empty));
  ASSERT_EQ(0, mPreview->openFolder(ZRQtPath(empty, true), true, {}));
  // This is the premise of the checks below. If anything were left in the grid, they would be
  // testing another situation, so the test stops here.
  ASSERT_EQ(0, grid()->supportedCount());
  open(plugin()->menu(BRPlugin::kMenuView));
  EXPECT_TRUE(action(BRPlugin::kActionThumbnailView)->isEnabled());
  EXPECT_TRUE(action(BRPlugin::kActionThumbnailView)->isChecked());
  for (int id : {BRPlugin::kActionPhotoView, BRPlugin::kActionFilmstripView, BRPlugin::kActionCompareView})
    EXPECT_FALSE(action(id)->isEnabled()) << id;
}

TEST_F(browse_menus, SquareThumbnailsTwiceReturnsGridFilmstripAndSettingToTheNormalCell) {
  QAction* square = action(BRPlugin::kActionSquareThumbnails);
  // The first trigger has to give style 1, the second style 0. Each pass checks that the grid, the
  // filmstrip and the stored setting agree, as one trigger has to reach all three.
  for (int style : {1, 0}) {
    square->trigger();  // a checkable entry: the trigger toggles it first
    EXPECT_EQ(style, static_cast<int>(grid()->cellStyle()));
    EXPECT_EQ(QStringLiteral("setCellStyle:%1").arg(style), mFilmstrip.calls().last());
    EXPECT_EQ(style, KLSettings::sharedInstance()->browseGridCellStyle());
    // The refresh sets the check mark again after the trigger has toggled it. Opening the menu
    // shows that both come to the same result: checked for style 1, unchecked for style 0.
    open(plugin()->menu(BRPlugin::kMenuView));
    EXPECT_EQ(style == 1, square->isChecked());
  }
}

TEST_F(browse_menus, ExportRunsOverTheSortedSelectionAndTheWatchersResumeHoweverItEnds) {
  // Selected as b, a but expected as a, b further down, so the order of the export cannot come
  // from the order of selection.
  selectNames({QStringLiteral("b.jpg"), QStringLiteral("a.jpg")});
  struct Seen {
    bool paused = false;
    QStringList files;
    bool isExport = false;
  } seen;
  // A zero, a positive and a negative result: whichever the runner returns, the watchers have to
  // be running again once the slot is done.
  for (int32_t answer : {0, 1007, -50}) {
    SCOPED_TRACE(answer);
    BRPlugin::setBatchRunner([&](KLBatchParams* params, QWidget*) {
      // The pause can only be seen from inside the runner, because by the time onExportSlot
      // returns the watchers have resumed. The value is stored here and checked afterwards.
      seen.paused = controller()->sources()->fileWatchersPaused();
      // The record is shared by the three passes. Without clearing it, the second pass would hold
      // four names and fail the comparison.
      seen.files.clear();
      for (const ZRQtPath& path : params->files) seen.files << QFileInfo(path.text()).fileName();
      seen.isExport = params->isExport;
      return answer;
    });
    plugin()->onExportSlot();
    EXPECT_TRUE(seen.paused) << "the export runs with the watchers paused";
    EXPECT_FALSE(controller()->sources()->fileWatchersPaused()) << "and they run again after it";
    EXPECT_EQ((QStringList{QStringLiteral("a.jpg"), QStringLiteral("b.jpg")}), seen.files);
    EXPECT_TRUE(seen.isExport);
  }
  // The runner refers to locals of this test, so it is removed before they go out of scope.
  BRPlugin::setBatchRunner({});
}

TEST_F(browse_menus, WindowAndHelpEntriesFollowThePanelsAndTheSelection) {
  // With both side panels collapsed the hide entry is checked. Expanding the left one alone is
  // enough to uncheck it and to check the browse panel's entry; the right one stays collapsed
  // throughout.
  mHost.setLeftSidePanelExpanded(false);
  mHost.setRightSidePanelExpanded(false);
  open(plugin()->menu(BRPlugin::kMenuWindow));
  EXPECT_TRUE(action(BRPlugin::kActionHidePanels)->isChecked());
  EXPECT_FALSE(action(BRPlugin::kActionShowBrowsePanel)->isChecked());
  mHost.setLeftSidePanelExpanded(true);
  open(plugin()->menu(BRPlugin::kMenuWindow));
  EXPECT_FALSE(action(BRPlugin::kActionHidePanels)->isChecked());
  EXPECT_TRUE(action(BRPlugin::kActionShowBrowsePanel)->isChecked());
  EXPECT_EQ(QStringLiteral("Info"), action(BRPlugin::kActionInfo)->text());
  // Help's welcome entry opens the page through the host.
  QAction* welcome = action(BRPlugin::kActionWelcome);
  ASSERT_NE(nullptr, welcome);
  // The expected text is built from the module's product name, so the test holds for whichever
  // product it runs in.
  EXPECT_EQ(QStringLiteral("Welcome to %1").arg(plugin()->productName()), welcome->text());
  welcome->trigger();
  EXPECT_EQ(1, mHost.count(QStringLiteral("doShowWelcome:%1:menu").arg(plugin()->productName())));
}

// ---- Context menu ------------------------------------------------------------------------------

// The context menu's entries as "text" (enabled) or "-text" (disabled), separators left out.
QStringList entriesOf(QMenu* menu) {
  QStringList out;
  for (QAction* action : menu->actions()) {
    // Hidden entries are skipped like separators, so an entry that is not offered at all differs
    // from one that is shown disabled. With nothing selected, "Reveal in Folders" appears as
    // "-Reveal in Folders", while "Show in File Manager" is missing altogether.
    if (action->isSeparator() || !action->isVisible()) continue;
    out << (action->isEnabled() ? QString() : QStringLiteral("-")) + action->text();
  }
  return out;
}

TEST_F(browse_menus, TheContextMenuOffersWhatTheSelectionAndTheViewAllow) {
  QString error;
  auto* album = new ZRExploreAlbum();
  album->setName(QStringLiteral("Sun & Sea"));
  album->setExists(true);
  ASSERT_EQ(0, service()->update(album, kExploreUpdateItem, nullptr, error));
  album->Release();
  // Each row lists the complete menu in order, so an added, moved or renamed entry fails the case.
  // The rename entry changes its text with the selection, and "Set Folder Preview" appears only
  // for a photo. Unlike the entry in the menu bar, "Add Subfolder" is disabled here while a photo
  // is selected.
  struct Case {
    const char* name;
    QStringList selection;
    QStringList entries;
  } cases[] = {
      {"nothing selected",
       {},
       {"-Color", "-Rating", "-Like", "-Rotate", "-Reset Settings", "-Copy Settings", "-Paste Settings...",
        "-Sync Settings", "-Copy", "-Paste", "-Rename", "-Delete", "Add Subfolder", "-Add to Cataloged Folders",
        "-Add to Album", "-Remove from Album", "-Quick Export...", "-Send to Other Application...", "-Export...", "-Print...",
        "-Reveal in Folders"}},
      {"one photo",
       {"a.jpg"},
       {"Color", "Rating", "Like", "Rotate", "Reset Settings", "-Copy Settings", "-Paste Settings...",
        "-Sync Settings", "Copy", "-Paste", "Rename File", "Delete", "-Add Subfolder", "-Add to Cataloged Folders",
        "Add to Album", "-Remove from Album", "Quick Export...", "Send to Other Application...", "Export...", "Print...", "Set Folder Preview",
        "Reveal in Folders",
        "Show in File Manager"}},
      {"only a Photoshop document",
       {"c.psd"},
       {"Color", "Rating", "Like", "-Rotate", "Reset Settings", "-Copy Settings", "-Paste Settings...",
        "-Sync Settings", "Copy", "-Paste", "Rename File", "Delete", "-Add Subfolder", "-Add to Cataloged Folders",
        "Add to Album", "-Remove from Album", "Quick Export...", "Send to Other Application...", "Export...", "Print...", "Set Folder Preview",
        "Reveal in Folders",
        "Show in File Manager"}},
      {"one folder",
       {"Sub"},
       {"-Color", "-Rating", "-Like", "-Rotate", "-Reset Settings", "-Copy Settings", "-Paste Settings...",
        "-Sync Settings", "Copy", "-Paste", "Rename Folder", "Delete", "Add Subfolder", "Add to Cataloged Folders",
        "-Add to Album", "-Remove from Album", "-Quick Export...", "-Send to Other Application...", "Export...", "-Print...", "Reveal in Folders",
        "Show in File Manager"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    selectNames(c.selection);
    // Filled in by the call that builds the menu. When it comes back set, the test holds a
    // reference and has to release it, which happens after the comparison; the menu itself is
    // owned by the unique_ptr.
    ZRExploreMetadataProperties* metadata = nullptr;
    std::unique_ptr<QMenu> menu(controller()->createGridAndDetailContextMenu(QPoint(1, 1), metadata));
    ASSERT_NE(nullptr, menu);
    QStringList entries = entriesOf(menu.get());
    // The edit-in entries depend on the modules loaded here; the menu's own are compared.
    entries.erase(std::remove_if(entries.begin(), entries.end(),
                                 [](const QString& e) { return e.contains(QStringLiteral("Edit in ")); }),
                  entries.end());
    if (!KLHostConfig::sharedInstance()->record().exportEnabled) entries.removeAll(QStringLiteral("Export..."));
    QStringList expected = c.entries;
    // The rows are written for a host configuration with export. Without it the entry is taken out
    // of the expected list, whether the row has it enabled or disabled.
    if (!KLHostConfig::sharedInstance()->record().exportEnabled) {
      expected.removeAll(QStringLiteral("Export..."));
      expected.removeAll(QStringLiteral("-Export..."));
    }
    EXPECT_EQ(expected, entries);
    if (metadata != nullptr) metadata->Release();
    for (QAction* action : menu->actions()) {
      // The submenu is found by its text, since its position differs between the cases. Entries
      // without a submenu are passed over.
      if (action->menu() == nullptr || action->text() != QStringLiteral("Add to Album")) continue;
      QStringList albums;
      for (QAction* entry : action->menu()->actions()) albums << entry->text();
      // As in the menu bar, a disabled submenu must be empty as well, so the albums are listed
      // only where photos are selected.
      EXPECT_EQ(action->isEnabled() ? QStringList{QStringLiteral("Sun && Sea")} : QStringList(), albums);
    }
  }
}

TEST_F(browse_menus, InAnAlbumViewTheAlbumIsNotOfferedToItselfAndItsCoverCanBeSet) {
  QString error;
  // Two albums are needed: leaving out the one on view must still leave "Other" to be offered,
  // which tells a filtered list from one that was never filled.
  QList<ZRExploreKey> albums;
  for (const char* name : {"Best", "Other"}) {
    auto* album = new ZRExploreAlbum();
    album->setName(QString::fromLatin1(name));
    album->setExists(true);
    ASSERT_EQ(0, service()->update(album, kExploreUpdateItem, nullptr, error));
    albums << album->key();
    album->Release();
  }
  selectNames({QStringLiteral("a.jpg")});
  grid()->clearAndSetBrowserSelection(keysOf({QStringLiteral("a.jpg")}));
  BRPreview* preview = controller()->browsePreview();
  // The photo has to be in the album before the album is shown, since it is selected there and is
  // what the context menu is opened for.
  ASSERT_EQ(0, preview->addSelectionToAlbum(albums.first()));
  ASSERT_EQ(0, controller()->selectAlbum(albums.first(), false));
  // Stops the test if the view did not change to the album, as every check below depends on it.
  ASSERT_EQ(kBRViewStrategyAlbum, controller()->currentViewStrategyType());
  // Selects the photo again, now in the album's view, because the menu is built from the current
  // selection.
  selectNames({QStringLiteral("a.jpg")});
  ZRExploreMetadataProperties* metadata = nullptr;
  std::unique_ptr<QMenu> menu(controller()->createGridAndDetailContextMenu(QPoint(1, 1), metadata));
  ASSERT_NE(nullptr, menu);
  if (metadata != nullptr) metadata->Release();
  QStringList entries = entriesOf(menu.get());
  EXPECT_TRUE(entries.contains(QStringLiteral("Remove from Album")));
  // The cover entry follows the view: in an album it sets the album's preview, and the folder's
  // version must not be offered beside it.
  EXPECT_TRUE(entries.contains(QStringLiteral("Set Album Preview")));
  EXPECT_FALSE(entries.contains(QStringLiteral("Set Folder Preview")));
  for (QAction* action : menu->actions()) {
    if (action->menu() == nullptr || action->text() != QStringLiteral("Add to Album")) continue;
    QStringList offered;
    for (QAction* entry : action->menu()->actions()) offered << entry->text();
    EXPECT_EQ(QStringList{QStringLiteral("Other")}, offered) << "the album shown is left out";
  }
  // The Album menu: in an album view nothing is added to albums, the photo can leave it.
  open(plugin()->menu(BRPlugin::kMenuAlbum));
  // The two menus differ here. The context menu still offers the other albums, while the menu
  // bar's entry for adding is disabled as a whole in an album view. Renaming is possible now
  // because there is a current album.
  EXPECT_TRUE(action(BRPlugin::kActionRemoveFromAlbum)->isEnabled());
  EXPECT_FALSE(action(BRPlugin::kActionAddToAlbum)->isEnabled());
  EXPECT_TRUE(action(BRPlugin::kActionRenameAlbum)->isEnabled());
}

TEST_F(browse_menus, TheLikeAndRotateEntriesCarryTheirValuesAsData) {
  selectNames({QStringLiteral("a.jpg")});
  ZRExploreMetadataProperties* metadata = nullptr;
  std::unique_ptr<QMenu> menu(controller()->createGridAndDetailContextMenu(QPoint(1, 1), metadata));
  ASSERT_NE(nullptr, menu);
  if (metadata != nullptr) metadata->Release();
  // Keyed by submenu title and entry text, as in "Like/Dislike", so that entries of different
  // submenus cannot overwrite each other.
  QMap<QString, QVariant> data;
  for (QAction* action : menu->actions())
    if (QMenu* sub = action->menu())
      for (QAction* entry : sub->actions()) data.insert(sub->title() + QLatin1Char('/') + entry->text(), entry->data());
  EXPECT_EQ(2, data.value(QStringLiteral("Like/Like")).toInt());
  EXPECT_EQ(1, data.value(QStringLiteral("Like/Dislike")).toInt());
  EXPECT_EQ(0, data.value(QStringLiteral("Like/Clear")).toInt());
  EXPECT_EQ(static_cast<int>(kZRCoreRotateCW), data.value(QStringLiteral("Rotate/Rotate CW")).toInt());
  EXPECT_EQ(static_cast<int>(kZRCoreRotateCCW), data.value(QStringLiteral("Rotate/Rotate CCW")).toInt());
  // The controller takes the like flag from the entry, whatever its translated text.
  for (QAction* action : menu->actions()) {
    QMenu* sub = action->menu();
    if (sub == nullptr || sub->title() != QStringLiteral("Like")) continue;
    for (QAction* entry : sub->actions()) {
      // The controller has to arrive at the same number the entry carries: 2 for Like, 1 for
      // Dislike and 0 for Clear.
      EXPECT_EQ(entry->data().toInt(), static_cast<int>(BRController::userFlagForSender(entry)));
    }
  }
}

TEST_F(browse_menus, SetFolderPreviewMakesTheMostSelectedPhotoTheFoldersCover) {
  selectNames({QStringLiteral("b.jpg")});
  controller()->onSetFolderPreview();
  ZRExploreBaseItem* item = nullptr;
  // The cover is read back from the catalogue by the key of the folder on view, not from the grid,
  // so this shows that the change was stored. The copy is released at the end.
  ASSERT_EQ(0, service()->readCopy(controller()->location()->key(), 0, item));
  ASSERT_NE(nullptr, item);
  EXPECT_EQ(keyOf(QStringLiteral("b.jpg")), item->previewKey());
  item->Release();
}

TEST_F(browse_menus, ThePresetThumbnailsAreDrawnOnTheMostSelectedPhotoAndOnNothingForAFolder) {
  selectNames({QStringLiteral("b.jpg")});
  // The path the preset browser was last given is the evidence here. A folder is no error: the
  // call still returns 0, but the path is emptied, so the thumbnails do not stay on b.jpg.
  EXPECT_EQ(0, controller()->updatePresetBrowserThumb(false));
  EXPECT_EQ(pathOf(QStringLiteral("b.jpg")), mPresets.previewPhotoPath().text());
  selectNames({QStringLiteral("Sub")});
  EXPECT_EQ(0, controller()->updatePresetBrowserThumb(false));
  EXPECT_TRUE(mPresets.previewPhotoPath().isEmpty());
  selectNames({QStringLiteral("a.jpg")});
  EXPECT_EQ(0, controller()->updatePresetBrowserThumb(false));
  // Only the controller is deactivated, not the whole plugin. It is activated again at the end, so
  // that TearDown finds the module in the state it was started in.
  controller()->deactivate();
  EXPECT_TRUE(mPresets.previewPhotoPath().isEmpty()) << "leaving takes this module's photo away";
  // Another module draws on its own photo now: a late refresh of this one leaves it alone.
  const ZRQtPath other(pathOf(QStringLiteral("b.jpg")));
  // The test plays the part of the other module by setting a photo directly. The late refresh that
  // follows must leave this path as it is, neither replacing nor clearing it.
  mPresets.setPreviewPhoto(other, nullptr, true, false);
  controller()->updatePresetBrowserThumb(false);
  EXPECT_EQ(other.text(), mPresets.previewPhotoPath().text()) << "nothing while the module is not active";
  controller()->activate();
}

// After a rotation the preset browser draws on the turned photos that are open; the next
// photo the module names replaces those parameters, which would otherwise win over it.
TEST_F(browse_menus, TurnedOpenPhotosGoToThePresetBrowserUntilTheNextPhotoIsNamed) {
  __ZRDoc* doc = ZRDocCreate();
  PCUndoCmdRotateItem open;
  open.size = ZRSize{400, 600};
  open.orientation = 6;
  open.setDoc(doc);
  ZRDocRelease(doc);
  PCUndoCmdRotateItem closed;  // no document: nothing to draw on
  mPresets.clearCalls();
  controller()->updatePresetBrowserOrientation({closed, open});
  // Two items go in but only one call is recorded, and it comes from the item with a document.
  EXPECT_EQ(QStringList{QStringLiteral("setPreviewParams:1,0")}, mPresets.calls());
  ASSERT_NE(nullptr, mPresets.lastParams());
  // The width is the 400 given in the item. If the sides had been exchanged on account of the
  // orientation, it would be 600.
  EXPECT_EQ(400, mPresets.lastParams()->rectAt100().width);
  mPresets.clearCalls();
  selectNames({QStringLiteral("b.jpg")});
  EXPECT_EQ(0, controller()->updatePresetBrowserThumb(false));
  const QStringList calls = mPresets.calls();
  // Exactly two calls, and their order matters: the parameters are taken away first and the photo
  // is named second. Only the start of the second call is compared, up to the path.
  ASSERT_EQ(2, calls.size()) << calls.join(QStringLiteral(" ")).toStdString();
  EXPECT_EQ(QStringLiteral("setPreviewParams:0,1"), calls.at(0));
  EXPECT_TRUE(calls.at(1).startsWith(QStringLiteral("setPreviewPhoto:") + pathOf(QStringLiteral("b.jpg"))));
  EXPECT_EQ(nullptr, mPresets.lastParams());
  // Once replaced, later photos are named without it.
  mPresets.clearCalls();
  // The same photo is named again. With no parameters left to replace, the call that removes them
  // must not be repeated.
  EXPECT_EQ(0, controller()->updatePresetBrowserThumb(false));
  EXPECT_EQ(0, mPresets.count(QStringLiteral("setPreviewParams:0,1")));
}

// ---- Menu contexts -----------------------------------------------------------------------------

TEST_F(browse_menus, TheSettingsContextsForwardToTheControllerAndLetGoOfItWithIt) {
  // Both contexts belong to the controller. The first half of this test uses them while it exists,
  // the second half checks what is left of them after the module has been shut down.
  BRNDMenuContext* settings = controller()->ndMenuContext();
  BRPresetBrowserContextMenuContext* presets = controller()->presetBrowserMenuContext();
  ASSERT_NE(nullptr, settings);
  ASSERT_NE(nullptr, presets);
  EXPECT_EQ(1, settings->menuContextID());
  EXPECT_EQ(1, presets->menuContextID());
  EXPECT_EQ(nullptr, presets->makeProgressProvider());
  EXPECT_EQ(presets, mPresets.menuContext()) << "registered with the host's preset browser";
  // Update is offered while the most-selected photo has settings; every other entry always.
  selectNames({QStringLiteral("a.jpg")});
  EXPECT_FALSE(presets->menuItemState(IZRPresetBrowserMenuProvider::kUpdatePreset, 0));
  EXPECT_TRUE(presets->menuItemState(IZRPresetBrowserMenuProvider::kUpdatePreset, 1));
  EXPECT_TRUE(presets->menuItemState(QStringLiteral("DeletePreset"), 0));
  // The settings menu's photos are the view's selection.
  selectNames({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
  // Two selected photos have to give two entries, and one of them counts as the most selected.
  EXPECT_EQ(2, settings->photos().size());
  EXPECT_FALSE(settings->mostSelectedPhoto().isEmpty());

  // A menu that outlives the controller holds its context: its callbacks then do nothing.
  settings->AddRef();
  // Fetched while the controller still exists and called when it is gone, as an open menu would
  // do.
  IZRNDPluginMenuContext::Callback copy = settings->copySettingsCallback();
  HBXRunInfo run;
  plugin()->deactivate(run, kHBXExitModeCancel);
  plugin()->shutdown();
  EXPECT_EQ(nullptr, settings->controller());
  EXPECT_EQ(nullptr, mPresets.menuContext()) << "unregistered when the controller went";
  // There is no result to compare: the call only has to return without reaching for the controller
  // that is gone.
  copy(settings);
  EXPECT_TRUE(settings->photos().isEmpty());
  settings->Release();
  // Starts the module again, so that TearDown finds it running and active as after SetUp.
  ASSERT_EQ(0, plugin()->startup(&mHost, nullptr));
  activate();
}

TEST_F(browse_menus, TheDevelopersHelpEntriesDumpTheCatalogueAndTheDiskCaches) {
  HBXRunInfo run;
  plugin()->deactivate(run, kHBXExitModeCancel);
  plugin()->shutdown();
  // The two flags are set between shutdown and startup, so that the Help menu is built with them
  // in place. A change while the module runs would come too late, since its menus are kept from
  // one activation to the next.
  KLSettings::sharedInstance()->mShowDebug = 1;
  KLSettings::sharedInstance()->mBrowseDebug = 1;
  ASSERT_EQ(0, plugin()->startup(&mHost, nullptr));
  activate();
  QStringList entries;
  for (QAction* entry : plugin()->menu(BRPlugin::kMenuHelp)->actions())
    if (!entry->isSeparator() && entry->menu() == nullptr) entries << entry->text();
  // Takes everything from "Debug..." to the end of the menu, so the comparison also fails if
  // another plain entry follows the developers' ones. Separators and submenus were left out
  // before.
  const QStringList developers = entries.mid(entries.indexOf(QStringLiteral("Debug...")));
  EXPECT_EQ((QStringList{QStringLiteral("Debug..."), QStringLiteral("Dump ES Database..."),
                         QStringLiteral("Show Metadata..."), QStringLiteral("Dump Metadata..."),
                         QStringLiteral("Dump Metadata Database..."), QStringLiteral("Catalog Metadata..."),
                         QStringLiteral("Test Preset Converter")}),
            developers);

  // Both database entries write the catalogue's dump where the developer chooses.
  QStringList proposed;
  // Returning 0 accepts the proposed path, so the dump is written there and the test can read it.
  // Only save requests are recorded; any other is answered the same way but leaves no trace in the
  // list.
  ZRAlertAnswerer::setAnswerer([&proposed](const ZRAlertRequest& request) {
    if (request.kind == QLatin1String("save-file")) proposed << request.text;
    return 0;
  });
  action(BRPlugin::kActionDumpMetaDataDatabase)->trigger();
  ASSERT_EQ(1, proposed.size());
  EXPECT_EQ(QStringLiteral("database.txt"), QFileInfo(proposed.first()).fileName());
  EXPECT_TRUE(apptest::readBytes(proposed.first()).contains("-- items\n"));
  // The first dump is deleted before the second entry runs, so the next check cannot be satisfied
  // by the file left from this one.
  QFile::remove(proposed.first());
  action(BRPlugin::kActionDumpESDatabase)->trigger();
  EXPECT_TRUE(apptest::readBytes(proposed.last()).contains("-- items\n"));
  // Called directly and not through a menu entry. It is checked by the file name it proposes and
  // by the file being there.
  EXPECT_EQ(0, plugin()->dumpDiskCacheDatabase());
  EXPECT_EQ(QStringLiteral("cachedb.txt"), QFileInfo(proposed.last()).fileName());
  EXPECT_TRUE(QFileInfo::exists(proposed.last()));
  // No file chosen: nothing written, nothing to tell.
  ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest&) { return 1; });
  // The answer 1 declines the file dialog, and the command reports that as a cancellation and not
  // as success.
  EXPECT_EQ(kUserCancelledErr, plugin()->onDumpMetaDataDatabase());
  // The answerer and the debug flags are shared by the whole process. They are put back here so
  // that later tests see no developers' entries and no answers from this one.
  ZRAlertAnswerer::setAnswerer({});
  KLSettings::sharedInstance()->mShowDebug = 0;
  KLSettings::sharedInstance()->mBrowseDebug = 0;
}

}  // namespace
