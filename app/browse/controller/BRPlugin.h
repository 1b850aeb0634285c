// BRPlugin: the browse module as the module manager sees it: the one object that implements
// the module interface for browsing. It owns the browse controller and the browse undo
// stack (one command), describes the module, is started and shut down once, activated and
// deactivated at every switch, hands the selection to editing modules and takes files handed
// to it. A process-wide singleton; the module bundle "KestinBrowse.hbxplugin" hands this
// object to the module manager. Main thread.
#pragma once

#include "BRActionMap.h"
#include "KLAppContext.h"

#include <HBX/HBXPluginBase.h>
#include <HBX/HBXPluginInfo.h>
#include <HBX/HBXUndoStack.h>

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QColor>
#include <QList>
#include <QMap>
#include <QMenu>
#include <QMetaObject>
#include <QPointer>
#include <QShortcut>
#include <QStringList>

#include <functional>
#include <memory>

class BRController;
class KLBatchParams;
class BRFileOpBrowseSide;
class KLFileOpServiceDelegateShared;
class KLMountWatcher;
class ZRExploreSearchNode;
class HBXPluginTransaction;
class QTimer;

class BRPlugin : public HBXPluginBase {
  Q_OBJECT

 public:
  // The process's browse module: made by the application's services (KLAppServices) on its
  // first ask, then the module manager's, which deletes it at its end.
  static BRPlugin* sharedInstance();
  // The module if it was made, else null (for services that must not make it).
  static BRPlugin* existingInstance();
  // Makes the process's module over `context`; existingInstance answers it until it is deleted.
  static BRPlugin* create(const KLAppContext& context);

  int32_t info(HBXPluginInfo& info) override;
  // The product the module runs in, as its Help menu and welcome page name it: one name in
  // one program, whichever module shows it.
  QString productName() override;
  int32_t startup(HBXHost* host, HBXSettings* settings) override;
  int32_t shutdown() override;
  int32_t activate(HBXRunInfo& run) override;
  int32_t deactivate(HBXRunInfo& run, HBXExitMode mode) override;
  int32_t filesToOpenOnSwitch(QStringList& files, HBXDocContextMap*& contexts) override;
  int32_t handleFiles(QStringList files) override;
  int32_t docDidSave(const HBXDocSaveMsg& message) override;
  // The launch welcome is over: sidecar conflicts may now be put to the user.
  void showWelcomeOnFirstLaunchFinished() override;
  bool welcomeFinished() const { return mWelcomeFinished; }

  BRController* controller() const { return mController; }
  // Tells the browser of mounted and unmounted volumes while the module is active.
  KLMountWatcher* mountWatcher() const { return mMounts; }
  HBXUndoStack* undoStack() { return &mUndoStack; }
  bool browseTabSelected() const { return mBrowseTabSelected; }
  bool refreshGridOnActivate() const { return mRefreshGridOnActivate; }

  void selectedPaths(QStringList& paths) const;
  void selectedPaths(QList<ZRQtPath>& paths) const;
  QStringList selectedPathsSortedForEdit() const;
  void pushUndoAction(QUndoCommand* command) { mUndoStack.push(command); }
  // A proxy of the file-operation service's latest operation on the browse undo stack, so
  // the module's Undo and Redo reach it (pushed after each file operation that ran).
  void addFileOpServiceUndoProxy();
  // The file operations' delegate of the browse grid (null before start-up).
  KLFileOpServiceDelegateShared* fileOpDelegate() const { return mFileOpDelegate; }
  void clearUndoStack() { mUndoStack.clear(); }
  void trackFeature(CFStringRef feature);
  // Moves the browse disk caches below the destination (a folder that already ends with
  // the cache folder's name) behind a progress window: 0 or the code.
  int32_t moveBrowseCache(const ZRQtPath& destination);
  void invalidateAndUpdate(const ZRExploreKey& key);
  // Makes the local folders of the cloud services catalogue folders: the first error or 0.
  int32_t configureCloudSources();
  // Adds the files an editing module produced (those saved under a new name) to the album
  // the user came from, at once and not undoable (BRPluginAlbums.cpp).
  int32_t addTransactionItemsToAlbum(HBXPluginTransaction* transaction, const ZRExploreKey& album);
  // Restores the location, view and selection on activation (see activate).
  void activateView(HBXPluginTransaction* transaction, HBXViewIndex viewIndex, bool filesFollow);
  // Backspace moves the selection to the trash (or out of the album) while the module is
  // active, from the grid, detail and compare views only: every other widget of the window
  // (the panes' lists and trees, text fields) keeps the key for itself. Made by the
  // activation, gone with the deactivation; one under key 1 while active.
  void createShortcutKeys();
  void destroyShortcutKeys();
  QShortcut* shortcut(int key) const { return mShortcuts.value(key); }
  // Whether the keyboard focus lies in one of the host's browse views.
  bool browseViewHasFocus() const;
  // ---- Menus (BRPluginMenus.cpp builds and installs them, BRPluginMenuStates.cpp refreshes
  // them when they are about to show) -----------------------------------------------------------
  // The fixed identifiers of the action map; the dynamic entries follow from 601.
  enum ActionID : int {
    kActionBrowseFolder = 0, kActionBrowseHome = 1, kActionBrowseDesktop = 2, kActionManageExtras = 4,
    kActionExport = 5, kActionPrint = 6, kActionShowMetaData = 7, kActionDumpMetaData = 8,
    kActionDumpMetaDataDatabase = 9, kActionCatalogMetaData = 10, kActionDebug = 11, kActionDumpESDatabase = 12,
    kActionExit = 14, kActionQuickExport = 15, kActionAddCatalogedFolder = 16, kActionRemoveCatalogedFolder = 17,
    kActionUndo = 18, kActionRedo = 19, kActionSelectAll = 20, kActionSelectNone = 21, kActionDeselect = 22,
    kActionCopy = 23, kActionPaste = 24, kActionRename = 25, kActionDelete = 26, kActionAddSubfolder = 27,
    kActionPreferences = 28, kActionBiggerThumbnails = 29, kActionSmallerThumbnails = 30,
    kActionEnableFilters = 31, kActionSearchText = 32, kActionFilterByLabel = 33, kActionFilterByRating = 34,
    kActionFilterByLikes = 35, kActionResetFilters = 36, kActionSortFileName = 37, kActionSortDateCaptured = 38,
    kActionSortDateModified = 39, kActionSortRating = 40, kActionSortColor = 41, kActionSortFileType = 42,
    kActionSortFileSize = 43, kActionSortAscending = 44, kActionSortDescending = 45, kActionThumbnailView = 46,
    kActionShowClipping = 47, kActionPhotoView = 48, kActionFilmstripView = 49, kActionCompareView = 50,
    kActionSquareThumbnails = 51, kActionAlwaysShowFilename = 52, kActionActualPixels = 53,
    kActionFitToScreen = 54, kActionZoomIn = 55, kActionZoomOut = 56, kActionPresetBrowserOne = 58,
    kActionPresetBrowserTwo = 59, kActionPresetBrowserThree = 60, kActionBackgroundBlack = 61,
    kActionBackgroundDarkGray = 62, kActionBackgroundLightGray = 63, kActionBackgroundWhite = 64,
    kActionCreateAlbum = 65, kActionCreateSmartAlbum = 66, kActionRenameAlbum = 67, kActionDeleteAlbum = 68,
    kActionAddToAlbum = 69, kActionRemoveFromAlbum = 70, kActionRotateCW = 72, kActionRotateCCW = 73,
    kActionEmbedMetadata = 74, kActionConfigurePublish = 75, kActionSyncNow = 76, kActionDumpDatabase = 77,
    kActionPausePublishing = 78, kActionFolders = 82, kActionAlbums = 84, kActionRecent = 85, kActionFilters = 86,
    kActionInfo = 87, kActionMetadata = 88, kActionMinimize = 90, kActionZoomWindow = 91, kActionFullScreen = 92,
    kActionShowBrowsePanel = 93, kActionShowPhotoPanel = 94, kActionHidePanels = 95, kActionOnlineHelp = 96,
    kActionVideoTutorials = 97, kActionWelcome = 98, kActionCheckForUpdates = 99, kActionProvideFeedback = 100,
    kActionHelpImprove = 101, kActionShowLog = 102, kActionAbout = 103, kActionTestPresetConverter = 105,
    kActionTestCrashReport = 106,
  };
  enum MenuID : int { kMenuFile, kMenuEdit, kMenuView, kMenuAlbum, kMenuPhoto, kMenuSettings, kMenuFotrel,
                      kMenuWindow, kMenuHelp };
  // Builds each menu not built yet (and a new Settings menu every time).
  void initializeMenuBar();
  // Into the host's menu bar (activation) and out of it (deactivation); the Settings menu
  // only outside the stand-alone resize product.
  void installMenus();
  void removeMenus();
  // Takes the menus out of the menu bar (unless the host has gone) and deletes them once
  // the event loop turns (shut-down, another controller).
  void destroyMenus();
  QMenu* menu(MenuID id) const { return mMenus.value(id).data(); }
  QMenu* colorMenu() const { return mColorMenu; }
  QMenu* ratingMenu() const { return mRatingMenu; }
  QMenu* likeMenu() const { return mLikeMenu; }
  QMenu* addToAlbumMenu() const { return mAddToAlbumMenu; }
  QMenu* filterByLabelMenu() const { return mFilterLabelMenu; }
  QMenu* filterByRatingMenu() const { return mFilterRatingMenu; }
  QMenu* filterByLikesMenu() const { return mFilterLikesMenu; }
  QMenu* sortMenu() const { return mSortMenu; }
  // Every entry that later code reaches, fixed and made at run time.
  BRActionMap& actionMap() { return mActionMap; }
  QAction* action(int id) const { return mActionMap.action(id); }
  // Runs a batch with the parameters under the window: the batch manager's run, unless a
  // runner is set (tests); an empty one puts the batch manager back.
  typedef std::function<int32_t(KLBatchParams* params, QWidget* window)> BatchRunner;
  static void setBatchRunner(BatchRunner runner);
  static const BatchRunner& batchRunner();
  // The "Edit in …" entries of the loaded modules into the File menu; choosing one opens the
  // browse selection in that module (or personality).
  void buildEditInMenuItems(QMenu* menu);
  // Hands the browse selection to the module (and personality) through a module switch.
  void editSelectionIn(const QString& pluginID, const QString& personalityID);
  // The module manager's modules' descriptions, in its order.
  QList<HBXPluginInfo> loadedModules() const;
  // Appends the developers' metadata entries to the menu while "BrowseDebug" is on; the
  // menu is left alone otherwise.
  void addDebugMenuEntries(QMenu* menu);
  // The one-second statistics timer: runs from start-up to shut-down while "BrowseDebug"
  // is on; null until it was first needed.
  QTimer* performanceTimer() const { return mPerformanceTimer; }

 public slots:
  // The menus' validators: each recomputes its menu's states just before it shows.
  void onAboutToShowFileMenu();
  void validateEditMenu();
  void onAboutToShowPhotoMenu();
  void onAboutToShowAlbumMenu();
  void onAboutToShowViewMenu();
  void onAboutToShowFotrelMenu();
  void onAboutToShowWindowMenu();
  void onAboutToShowHelpMenu();
  // The View menu's groups for the view that shows (both groups stay in the menu).
  void swapInThumbViewMenuItems();
  void swapInDetailViewMenuItems();
  void swapInCompareViewMenuItems();
  void onThumbViewSlot();
  void onDetailViewSlot();
  void onCompareViewSlot();

  // ---- Menu commands (BRPluginCommands.cpp) -----------------------------------------------
  void onBrowseMenuSlot();
  void onBrowseHome();
  void onBrowseDesktop();
  void onAddFavoriteSourceClicked();
  void onRemoveFavoriteSourceClicked();
  // A path joins the recent files (a photo sent to an external editor) and the recent
  // pane shows it.
  void onAddToRecents(const ZRQtPath& path);
  // The recent pane's clear button.
  void onClearRecentClicked();
  void onManageExtrasSlot();
  void onExportSlot();
  void onUndoMenuSlot();
  void onRedoMenuSlot();
  void onSelectAllMenuSlot();
  void onSelectNoneMenuSlot();
  void onDeselectItem();
  void onCopyMenuSlot();
  void onPasteMenuSlot();
  void onRotateCW();
  void onRotateCCW();
  void onSquareThumbnails();
  void onAlwaysShowFilenames();
  void onFilterPaneEnableSlot();
  void onSearchTextSlot();
  void onFilterPaneRatingSlot();
  void onFilterPaneRatingFilterSlot();
  void onFilterPaneUserFlagsSlot();
  void onFilterPaneLabelSlot();
  void onFilterPaneResetSlot();
  void onSortByColorMenuSlot();
  void onSortByModifiedTimeMenuSlot();
  void onSortByCaptureTimeMenuSlot();
  void onSortByFileNameMenuSlot();
  void onSortByFileSizeMenuSlot();
  void onSortByFileTypeMenuSlot();
  void onSortByRatingMenuSlot();
  void onSortByAscendingMenuSlot();
  void onSortByDescendingMenuSlot();
  void onViewModeThumbnailMenuSlot();
  void onViewModeImageMenuSlot();
  void onViewModeFilmstripMenuSlot();
  void onViewModeCompareMenuSlot();
  void onPreviewBackgroundColorBlackMenuSlot();
  void onPreviewBackgroundColorDarkGrayMenuSlot();
  void onPreviewBackgroundColorLightGrayMenuSlot();
  void onPreviewBackgroundColorWhiteMenuSlot();
  void setPreviewBackgroundColor(const QColor& color);
  void onSourcesMenuSlot();
  void onAlbumsMenuSlot();
  void onRecentMenuSlot();
  void onFiltersMenuSlot();
  void onMetaDataMenuSlot();
  void onInfoMenuSlot() {}
  void onAutoAdvanceChangedSlot();
  void setAutoAdvance(bool on);
  void onPauseResumeFotrel();
  void onFoldersPreferencesChanged();
  // The metadata of the first selected photo, in a box or saved to a chosen file.
  void onShowMetaData();
  void onDumpMetaData();
  // The catalogue database, and the browser's two disk-cache databases, dumped as text to a
  // chosen file: 0, 1007 when no file was chosen, or the failure.
  int32_t onDumpMetaDataDatabase();
  int32_t dumpDiskCacheDatabase();
  // Catalogues a folder the developer chooses.
  void onCatalogFileSystem();
  // Puts the grid's current statistics into the performance overlay.
  void onUpdatePerformanceStats();

 private:
  // The module asks the services of `context` (copied).
  explicit BRPlugin(const KLAppContext& context);
  ~BRPlugin() override;

  void buildFileMenu();
  void buildEditMenu();
  void buildViewMenu();
  void buildViewMenuItemActions(QMenu* menu);
  void buildPresetBrowserMenuItems(QMenu* menu);
  void buildAlbumsMenu();
  void buildSettingsMenu();
  void buildPhotoMenu();
  void buildFotrelMenu();
  void buildWindowMenu();
  void buildHelpMenu();
  // A new entry of the menu under the identifier (-1: not in the map).
  QAction* addAction(QMenu* menu, int id, const QString& text);
  void validateRatingMenu();
  void validateUserFlagMenu();
  void validateColorLabelMenu();
  void validateViewSortMenu();
  void validateBackgroundColorMenuEntries();
  // The grid model's search node, a default one installed when it has none.
  ZRExploreSearchNode* menuSearchNode();
  void setSortType(int type);
  void setFilmstripExpanded(bool expanded);
  void activateMainWindow();

  const KLAppContext mContext;
  HBXUndoStack mUndoStack;
  BRController* mController = nullptr;  // owned
  KLMountWatcher* mMounts;               // child
  bool mStateMade = false;
  bool mBrowseTabSelected = true;
  bool mRefreshGridOnActivate = false;
  bool mWelcomeFinished = false;
  QList<QMetaObject::Connection> mActiveConnections;
  QTimer* mPerformanceTimer = nullptr;  // a child
  QMap<int, QPointer<QShortcut>> mShortcuts;
  BRActionMap mActionMap;  // the actions belong to their menus
  QMap<int, QPointer<QMenu>> mMenus;  // owned (top-level menus, no parent)
  QPointer<QMenu> mColorMenu, mRatingMenu, mLikeMenu, mAddToAlbumMenu;  // children of their menus
  QPointer<QMenu> mFilterLabelMenu, mFilterRatingMenu, mFilterLikesMenu, mSortMenu;
  QPointer<QAction> mViewMarker;  // the View menu's separator after "Smaller Thumbnails"
  KLFileOpServiceDelegateShared* mFileOpDelegate = nullptr;  // one reference, made at start-up
  std::unique_ptr<BRFileOpBrowseSide> mFileOpBrowseSide;  // around the start-up's controller
};
