// BRController: the browse module's state owner. It holds the model adaptor, the view
// strategies and the current location, the view mode and selection queries, the two disk
// caches, and it listens to the catalogue, preview and develop-settings services.
//
// Threads: every operation runs on the main thread except the service callbacks
// (`message`, `previewReady`, `previewError`, `getCache`), which arrive on the services'
// threads. The first three go to the change handler (BRChangeHandler.h), which touches only
// its locked lists there and hands everything else to the main thread; `getCache` goes to the
// disk caches (BRDiskCaches.h), which read their parameters under their lock.
#pragma once

#include "BRAlbumsControl.h"
#include "BRChangeRouting.h"
#include "BRDiskCaches.h"
#include "BREditMetaDataMsg.h"
#include "BRFoldersControl.h"
#include "BRFoldersPaneUtils.h"
#include "BRGridController.h"
#include "BRInfoNavigatorControl.h"
#include "BRPerformanceOverlay.h"
#include "BRToolWellShortcuts.h"
#include "BRItemEditor.h"
#include "BRPhotoSource.h"
#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRWidgets/MavrelToolButton.h>
#include "BRPreview.h"
#include "BRRestoredSelection.h"
#include "BRSearchPanesControl.h"
#include "BRSelectionMetadata.h"
#include "BRSourcesControl.h"
#include "BRViewStrategy.h"
#include "BRViewSwitcher.h"
#include "BRZoomControl.h"
#include "BRItemCountStatus.h"
#include "BRControllerServices.h"

#include <HBX/HBXTypes.h>
#include <ZRQtPreview/IPreviewSvcDiskCacheProvider.h>
#include <ZRQtPreview/IPreviewSvcListener.h>
#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtExplore/ZRExploreSortParams.h>
#include <ZRQtBase/ZRMessageBus.h>
#include <ZRQtNd/ZRNDServiceMsg.h>
#include <ZRQtBase/ZRQtPath.h>

#include <ZRCore/ZRGeometry.h>
#include <ZRCore/ZRImageTypes.h>
#include <ZRCore/CBaseProgress.h>

#include <QList>
#include <QMap>
#include <QPair>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QSlider>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUndoCommand>
#include <QUrl>

#include <atomic>
#include <functional>
#include <memory>

class BRAlbumsPane;
class KLDoc;
class KLFileOpMsg;
class ZRExploreAlbum;
class BRNDMenuContext;
class BRPresetBrowserContextMenuContext;
class BRFoldersPane;
struct HBXMenuItemStatus;
struct NdeMenuContext;
class PCStackSettings;
class QAbstractButton;
class BRBreadcrumbMgr;
class BRChangeHandler;
class BRViewBreadcrumbs;
class BRCompareController;
class PCUndoCmdRotateItem;
class BRDetailViewController;
class BRDetailViewIterator;
class BRPreviewGeneratorBridge;
class BRPreviewWatcher;
class BRGridController;
class MavrelBrowseOptionsBar;
class QSlider;
class ZRExploreMetadataProperties;
class BRGridView;
class BRModelAdaptor;
class BRPreview;
class BRFilterPane;
class BRMetaDataPane;
class BRRecentPane;
class BRViewLocation;
class HBXHost;
class QTimer;
class ZRExploreBaseItem;
class ZRExplorePhoto;
class ZRExploreSearchNode;
class ZRExploreSearchParams;
class MavrelProgressMgr;
class ZRImageCache;
class ZRImageCacheParams;
class ZRPreviewSvc;
typedef __ZRImage ZRImage;

// A quarter turn: 2 clockwise, 3 counter-clockwise (the stack's own turn codes).
constexpr ZRCoreRotateDirection kZRCoreRotateCW = kZRCoreRotate90;
constexpr ZRCoreRotateDirection kZRCoreRotateCCW = kZRCoreRotateMinus90;

class QMenu;

class BRController : public QObject,
                     public ZRMessageBus<ZRExploreServiceChange>::IZRMessageBusListener,
                     public IPreviewSvcListener,
                     public ZRMessageBus<ZRNDServiceMsg>::IZRMessageBusListener,
                     public IPreviewSvcDiskCacheProvider {
  Q_OBJECT

 public:
  // The controller asks the services of `context` (copied).
  BRController(HBXHost* host, const BRControllerServices& services, QObject* parent = nullptr);
  ~BRController() override;

  // The services the controller uses, which it hands to its views, strategies and panes.
  const BRServices& services() const { return mServices; }
  // What the albums pane and the album commands use.
  const BRAlbumServices& albumServices() const { return mAlbumServices; }
  // What the catalogue model and the metadata commands use.
  const BRSearchServices& searchServices() const { return mSearchServices; }
  // A new document over the controller's document services (the caller holds its reference): the
  // detail view's photo.
  KLDoc* makeDocument() const;

  // ---- Lifecycle --------------------------------------------------------------------------------
  void initializeModel();
  void startup(BRGridView* gridView, BRPreview* browsePreview);
  void activate();
  void deactivate();
  void shutdown();
  bool isActive() const { return mActive; }
  bool isShuttingDown() const { return mShuttingDown; }

  HBXHost* host() const { return mHost; }
  QWidget* hostWindow() const;
  BRPreview* browsePreview() const { return mBrowsePreview; }
  BRGridView* gridView() const { return mGridView; }
  BRGridController* gridController() const { return mGridController; }
  BRModelAdaptor* modelAdaptor() const { return mModel; }
  BRViewLocation* location() const { return mLocation; }
  bool isProgressActive() const;

  // ---- Tool well ----------------------------------------------------------------------------------------
  // The six shortcut buttons in the host's tool well while the module is active
  // (BRToolWellShortcuts.h).
  void setupToolWellShortcuts() { mShortcuts->setupToolWellShortcuts(); }
  void tearDownToolWellShortcuts(bool tellHost = true) { mShortcuts->tearDownToolWellShortcuts(tellHost); }
  MavrelToolButton* createShortcut(const QString& iconResource, const QString& toolTip) {
    return mShortcuts->createShortcut(iconResource, toolTip);
  }
  BRToolWellShortcuts* toolWellShortcuts() const { return mShortcuts.get(); }

  // ---- Browse tab ------------------------------------------------------------------------------------
  bool isBrowseTabSelected() const;
  void setBrowseTabSelection(bool browse);

  // ---- Pane states (settings written at once) ---------------------------------------------------
  void setFoldersPaneExpanded(bool expanded);
  bool isFoldersPaneExpanded() const;
  void setAlbumsPaneExpanded(bool expanded);
  bool isAlbumsPaneExpanded() const;
  void setRecentPaneExpanded(bool expanded);
  bool isRecentPaneExpanded() const;
  void setFilterPaneExpanded(bool expanded);
  bool isFilterPaneExpanded() const;
  void setMetaDataPaneExpanded(bool expanded);
  bool isMetaDataPaneExpanded() const;

  // ---- Sources and locations ------------------------------------------------------------------
  BRViewStrategyType currentViewStrategyType() const { return mCurrentType; }
  void setCurrentViewStrategyType(BRViewStrategyType type, bool force);
  IBRViewStrategy* getViewStrategy(BRViewStrategyType type) const;
  IBRViewStrategy* getCurrentViewStrategy() const { return getViewStrategy(mCurrentType); }
  BRViewStrategyType viewStrategyTypeFromKey(const ZRExploreKey& key) const;
  void openPath(const ZRQtPath& path, bool resetSearch);
  // Browses one of the user's standard folders (`folderName`: "pictures", "desktop"); when
  // it does not exist, tells the user so and browses the home folder instead.
  void openStandardFolder(const QString& folder, const QString& folderName);
  int32_t openFolder(const ZRQtPath& path);
  int32_t openFavorites(bool resetSearch);
  int32_t openAlbumsOverview(bool resetSearch);
  int32_t openDrivesOverview(bool resetSearch);
  int32_t openCloudSourcesOverview(bool resetSearch);
  int32_t selectAlbum(const ZRExploreKey& album, bool persist);
  bool isPathVisible(const ZRQtPath& path) const;
  ZRExploreKey currentViewKey() const;
  ZRQtPath currentFolder() const;
  void getCurrentFolder(QString& folder) const;
  bool isFolderInView(const ZRExploreKey& key) const;
  void setShowSubFolders(bool show, bool reopen);
  // The grid's search takes the sub-folders in (photos only) or not; false, and nothing
  // changes, for a smart album, without a search node, or for a catalogue-wide search.
  bool setShowSubFoldersSearchParam(bool show);
  bool showSubFolders() const;
  // The first album of the name (+1, the caller releases it), or null.
  ZRExploreAlbum* getAlbumByName(const QString& name) const;
  // The default source and the watched folders.
  BRSourcesControl* sources() const { return mSources.get(); }
  // Opens the default source, asking the user when none is found (BRSourcesControl.h).
  void selectDefaultSource() { mSources->selectDefaultSource(); }
  int32_t watchPath(const ZRQtPath& path) { return mSources->watchPath(path); }
  void unwatchPaths() { mSources->unwatchPaths(); }
  BRPreviewWatcher* previewWatcher() const { return mPreviewWatcher; }
  void pauseFileWatchers(bool pause) { mSources->pauseFileWatchers(pause); }
  // Capability predicates of the current strategy (false without one).
  bool canCopy() const;
  bool canPaste() const;
  bool canShowSubFolders() const;
  bool canBatch() const;
  bool canExport() const;
  bool canPrint() const;
  bool canReveal() const;
  bool canShowInShell() const;
  bool canSendTo() const;
  bool canEditIn() const;
  bool canAddSubfolder() const;
  bool canAddFavorite() const;
  bool canAddToAlbum() const;
  bool canRemoveFromAlbum() const;
  bool canSaveAs() const;
  bool canDelete() const;
  bool canRename() const;
  bool canDeselect() const;

  // ---- View modes and selection ---------------------------------------------------------------
  // The grid, detail and compare views and the move between them.
  BRViewSwitcher* views() const { return mViews.get(); }
  bool isDetailView() const { return mViews->isDetailView(); }
  bool isCompareView() const { return mViews->isCompareView(); }
  bool isGridView() const { return mViews->isGridView(); }
  void openGridView() { mViews->openGridView(); }
  int32_t openDetailView(bool) { return mViews->openDetailView(); }
  int32_t openCompareView(bool) { return mViews->openCompareView(); }
  bool popActiveView() { return mViews->popActiveView(); }
  void selectAll();
  void selectNone();
  QList<ZRExploreKey> getSelectedKeys(bool allItems) const;
  // The detail view's photo, the compare view's most selected photo, or the grid selection.
  QList<ZRExploreKey> getSelectedKeysForView(bool allItems) const;
  // Their catalogue identifiers; a failed look-up is answered, with the identifiers so far.
  int32_t getSelectedGuidsForView(bool allItems, QList<QString>& guids) const;
  // The options bar's arrows, then the view-mode buttons (BRItemCountStatus.h).
  void updateNavigationButtonStates() { mItemCount->updateNavigationButtonStates(); }
  // The Photo, Filmstrip and Compare buttons together (Thumbnails is left alone).
  void updateViewModeButtons(bool enabled) { mItemCount->updateViewModeButtons(enabled); }
  // Photos back from the trash: in the grid they alone are selected, and shown, once the
  // grid lists them (BRRestoredSelection.h).
  BRRestoredSelection* restoredSelection() const { return mRestoredSelection.get(); }
  void setSelectionForRestore(KLFileOpMsg& message) { mRestoredSelection->setSelectionForRestore(message); }
  // In the grid, the first of the selection is scrolled into view.
  void ensureGridSelectedItemVisible();

  // ---- Disk caches (BRDiskCaches.h) -------------------------------------------------------------
  BRDiskCaches* diskCaches() const { return mDiskCaches.get(); }
  void setDiskCacheEnabled(bool enabled) { mDiskCaches->setDiskCacheEnabled(enabled); }
  // The provider operation the preview service asks while the fast-browse cache is open:
  // the parameters of the cache that holds the photo's previews, as a reference the caller
  // releases (null for none).
  ZRImageCacheParams* getCache(const ZRExploreKey& key) override;
  ZRImageCacheParams* getCacheParamsForPhoto(const ZRExploreKey& key, ZRExplorePhoto* photo) {
    return mDiskCaches->getCacheParamsForPhoto(key, photo);
  }
  int32_t moveFastBrowseCacheLocation(const ZRQtPath& newRoot, MavrelProgressMgr* progress) {
    return mDiskCaches->moveFastBrowseCacheLocation(newRoot, progress);
  }
  int32_t moveWatchedContentCacheLocation(const ZRQtPath& newRoot, MavrelProgressMgr* progress) {
    return mDiskCaches->moveWatchedContentCacheLocation(newRoot, progress);
  }
  int32_t getCachedImage(const ZRQtPath& path, int32_t kind, int32_t level, ZRImage*& image) {
    return mDiskCaches->getCachedImage(path, kind, level, image);
  }
  void removePhotoFromDiskCache(const ZRQtPath& path) { mDiskCaches->removePhotoFromDiskCache(path); }

  // The developers' performance overlay over the central widget (BRPerformanceOverlay.h).
  void configurePerformancePane(bool show) { mPerformance->configurePerformancePane(show); }
  // Sets the overlay's text while it exists.
  void setPerformanceData(const QString& html) { mPerformance->setPerformanceData(html); }
  BRPerformanceOverlay* performance() const { return mPerformance.get(); }

  // ---- Previews and catalogue changes ---------------------------------------------------------
  void message(const QList<ZRExploreServiceChange>& changes) override;
  void message(const QList<ZRNDServiceMsg>& messages) override;
  void previewReady(const ZRPreviewSvcInfo& info) override;
  void previewError(const ZRPreviewSvcInfo& info) override;
  // The service messages, reprocessing and sidecar conflicts.
  BRChangeHandler* changeHandler() const { return mChanges.get(); }
  void onExploreServiceDataChanged(const ZRExploreServiceChange& change);
  int32_t invalidatePreview(const ZRExploreKey& key, bool removeAll, bool notifyService);
  int32_t invalidatePreview(const QString& id, bool removeAll, bool notifyService);
  int32_t invalidatePreview(ZRExplorePhoto* photo, bool removeAll, bool notifyService);
  // The file of a photo the catalogue lists changed on disk (the folder watcher saw it
  // written): the views that read it read it again. Any thread; the views hear of it on
  // the main thread.
  void photoFileChanged(const ZRQtPath& path);
  void addToReprocessList(const QString& id);
  void addToSkipReprocessList(const QString& id);
  void startResolvingSidecarConflicts();
  void clearSidecarConflicts();
  void kickStartCatalog();
  void pauseFavoritePreviewGeneration(bool pause);
  // The catalogue's preview maker for the catalogued folders, installed at start-up with
  // the policy of "IndexingLevel" and taken out at shut-down.
  void installPreviewGenerator();
  void removePreviewGenerator();
  BRPreviewGeneratorBridge* previewGenerator() const { return mPreviewBridge; }
  void reprioritizeProcessingForViewChange(const QList<ZRExploreKey>& keys);
  // The preview service lets go of the pictures it holds in memory for the photos in view.
  void clearPreviewServiceEntries();
  int32_t resetProcessingErrors(const QList<QString>& ids);
  bool isPhotoInView(const ZRExploreKey& key) const;
  void update(const ZRExploreKey& key);
  void removeFromLocalResizedImageCache(const ZRExploreKey& key);
  // Whether a location at `location` went away with the removed item at `item`: the
  // location is the item or lies inside it, compared by whole path components.
  static bool locationLostWithItem(const ZRQtPath& location, const ZRQtPath& item);

  int32_t previewClientID() const { return mPreviewClientID; }

  // ---- Sorting, zoom, thumbnail size and view status -----------------------------------------
  ZRExploreSortParams sortParams() const;
  void setSortParams(const ZRExploreSortParams& params);
  void setSortType(ZRExploreSortParams::SortType type);
  void sortOptionsClicked(const ZRExploreSortParams& params);
  void onSortChanged();
  bool requiresResort(BREditMetaDataType type) const;
  bool requiresResort(const BItemMetadataParams& params, const ZRExploreSortParams& sort) const;
  bool requiresReinit(BREditMetaDataType type) const;
  bool requiresReinit(BREditMetaDataType type, ZRExploreSearchNode* node) const;
  bool reinitThumbGrid(const ZRExploreKey& key);
  // The host's small/big slider: grid columns, detail and compare magnification.
  BRZoomControl* zoom() const { return mZoom.get(); }
  void initZoomSliderWidget() { mZoom->initZoomSliderWidget(); }
  void setZoomSliderValue(int value) { mZoom->setZoomSliderValue(value); }
  void updateZoomSliderByMag(float mag) { mZoom->updateZoomSliderByMag(mag); }
  void onBiggerGridViewThumbnails() { mZoom->onBiggerGridViewThumbnails(); }
  void onSmallerGridViewThumbnails() { mZoom->onSmallerGridViewThumbnails(); }
  bool biggerGridViewThumbnailsPossible() const { return mZoom->biggerGridViewThumbnailsPossible(); }
  bool smallerGridViewThumbnailsPossible() const { return mZoom->smallerGridViewThumbnailsPossible(); }
  void onPreviewModeIndexChanged(int index);
  void setPreviewModeVisible(bool visible);
  bool isPreviewModeVisible() const;
  // The options bar and its item count.
  BRItemCountStatus* itemCount() const { return mItemCount.get(); }
  void updateNumberOfItems() { mItemCount->updateNumberOfItems(); }
  // After a file rename (the old and the new path): the Photo view names the photo anew,
  // the metadata shown follows, and the Photo view's list holds the new key.
  void updateViewAfterFileRename(const ZRQtPath& oldPath, const ZRQtPath& newPath);
  // The recent folders pane, made at start-up and shown in the host's browse panes while
  // the module is active.
  BRRecentPane* recentPane() const;
  void setShowCellID(bool show);

  // ---- Breadcrumbs ---------------------------------------------------------------------------
  // Made with the options bar on first use; a click on a crumb opens its location.
  BRBreadcrumbMgr* breadcrumbMgr();
  void rebuildBreadcrumbs();
  void buildCurrentViewStrategyBreadcrumbs();
  void buildCurrentViewStrategyBreadcrumbs(const ZRExploreKey& key);
  void buildSmartAlbumBreadcrumbs(const QString& name);
  void jumpToParentDir();

  // ---- Ratings, labels, like flags and rotation --------------------------------------------
  void saveRating(const ZRExploreKey& key, int32_t rating);
  void saveLabel(const ZRExploreKey& key, const QString& label);
  void saveUserFlag(const ZRExploreKey& key, BrowserItemUserFlag flag);
  bool saveRating(const QList<ZRExploreKey>& keys, int32_t rating);
  bool saveLabel(const QList<ZRExploreKey>& keys, const QString& label);
  bool saveUserFlag(const QList<ZRExploreKey>& keys, BrowserItemUserFlag flag);
  bool pushBrowseItemMetaDataChange(const QList<ZRExploreKey>& keys, const BItemMetadataParams& params);
  // The like flag of a menu entry (its data: 0 clear, 1 dislike, 2 like) or shortcut (its
  // key: P, X, U); -1 for any other sender, which changes nothing. The entry's text is
  // never read: it is translated.
  static BrowserItemUserFlag userFlagForSender(QObject* sender);
  // Quarter turns. 0 in every case; a failed first run clears the browse undo stack.
  int32_t rotate(const QList<ZRExploreKey>& keys, ZRCoreRotateDirection direction);
  // The keys the detail view shows: the grid's most selected key when it is valid.
  QSet<ZRExploreKey> detailViewKeys() const;
  // After a rotation (main thread): each turned photo leaves the local cache of resized
  // pictures, the detail and compare views re-orient it, its previews are made again and
  // its grid and filmstrip cells refresh.
  void updateOrientation(const QList<PCUndoCmdRotateItem>& items);
  // The preset browser draws on the turned photos that are open (those with a document).
  void updatePresetBrowserOrientation(const QList<PCUndoCmdRotateItem>& items);
  // Ratings, labels, like flags and quarter turns, with their auto-advance.
  BRItemEditor* itemEditor() const { return mEdits.get(); }

  // ---- Photo settings commands (BRControllerPhotoSettings.cpp) ---------------------------------
  // Each change is one command on the browse undo stack under a modal progress; failures
  // other than a cancel are logged where found and shown once; an empty selection is quiet.
  void copyPhotoSettings();
  void pastePhotoSettings();
  void syncPhotoSettings();
  void resetAllPhotoSettings();
  void resetDevelopPhotoSettings();
  void resetEffectsPhotoSettings();
  void resetRetouchingPhotoSettings();
  void resetLocalAdjustments();
  void resetCrop();
  // Every setting of the photos goes, also for an empty list (one undo step).
  void resetPreset(const QList<QString>& guids);
  // The preset browser picked a preset: it goes onto the grid's selected photos, or onto
  // the photo the detail or compare view shows.
  void PresetChanged(const std::string& presetPath, int32_t hint);
  // The most-selected photo's settings, the parts the user picks, as a new preset (one undo
  // step).
  void savePhotoSettingsAsPreset();
  // The first selected photo's settings, the parts the user picks, into the preset (the
  // preset browser's selected one for an empty path). Saving a preset cannot be undone
  // here: a saved preset clears the browse undo history, a failed save keeps it.
  void updatePresetWithCurrentSettings(const std::string& presetPath);
  // The preset browser's selected preset; empty without a preset browser.
  std::string selectedPreset() const;
  // Fills the summary of the photo's settings; a photo without settings leaves it as it
  // was (0).
  int32_t availablePhotoSettingsForKey(const ZRExploreKey& key, PCStackSettings& settings) const;
  bool photoHasSettings(const ZRExploreKey& key) const;
  bool mostSelectedPhotoHasSettings() const;
  // The grid items of the photos and the preset browser's preview are refreshed on the
  // main thread; any thread may call it (the commands' completions run on their workers).
  void updateOnUpdatePhotoSettings(const QList<QString>& guids);
  // The selection facts of the availability rules, read now into a fresh context.
  void makeMenuContext(NdeMenuContext& context) const;
  static bool canCopyPhotoSettings(const NdeMenuContext& context);
  static bool canSaveCurrentSettingsAsPreset(const NdeMenuContext& context);
  static bool canUpdatePresetWithCurrentSettings(const NdeMenuContext& context);
  static bool canPastePhotoSettings(const NdeMenuContext& context);
  static bool canSyncPhotoSettings(const NdeMenuContext& context);
  static bool canResetAllSettings(const NdeMenuContext& context);
  static bool canResetEffectsSettings(const NdeMenuContext& context);
  static bool canResetDevelopSettings(const NdeMenuContext& context);
  static bool canResetCrop(const NdeMenuContext& context);
  static bool canResetRetouchSettings(const NdeMenuContext& context);
  static bool canResetLocalAdjustments(const NdeMenuContext& context);
  // Sets the enabled state of the photo-settings entries of the map; others stay as they are.
  void menuItemState(QMap<QString, HBXMenuItemStatus*>& states) const;

  // ---- Menu commands and the menus' selection facts (BRControllerMenus.cpp) ---------------------
  // What the File, Photo and Album menus read of the grid selection when they open.
  struct MenuSelectionContext {
    bool singleContainer = false;  // exactly one item is selected and it is a container
    bool itemsOnly = false;        // something is selected and no container was met
    bool previewsUsable = false;   // no selected item's cached preview reports an error
    bool somePreviewUsable = false;  // a selected container, or a photo whose preview reports none
    bool allContainers = false;    // every selected item is a container
    int32_t supportedCount = 0;    // selected photos of supported types
    int32_t selectionCount = 0;    // the grid's selection count
    int32_t containerCount = 0;
  };
  void createMenuContext(MenuSelectionContext& context) const;
  // The zoom commands go to the view that shows: the detail view, else the compare view,
  // else nowhere.
  void zoomInAtCenter();
  void zoomOutAtCenter();
  void zoomFit();
  void zoomActualPixels();
  // Each inverts its pane's expanded state (the pane stores it).
  void toggleFoldersPane();
  void toggleAlbumsPane();
  void toggleRecentPane();
  void toggleFiltersPane();
  void toggleMetaDataPane();
  // The Deselect command of the detail view: the shown photo leaves the selection and a
  // neighbour is shown; with nothing left the grid opens. Only in the detail view.
  void deselectDetailedItem();
  // The compare view's Deselect: its most selected photo leaves. Only in the compare view.
  void deselectComparedItem();
  // The detail and compare views' clipping display, the host's state inverted.
  void onToggleEnableClippingMask();
  // The context menu of the browse views at the point (central widget coordinates),
  // without showing it: the caller owns the menu and releases `metadata` (the single
  // photo's properties the entries were marked from, or null) once it has closed.
  QMenu* createGridAndDetailContextMenu(const QPoint& pos, ZRExploreMetadataProperties*& metadata);
  // The preset browser draws its thumbnails on the grid's most selected photo with that
  // photo's settings; on nothing while inactive or when the photo cannot be read. Returns
  // the catalogue read's code.
  int32_t updatePresetBrowserThumb(bool unused);
  // The preset browser follows the orientation the catalogue holds for the grid's most
  // selected photo (after a change of it that did not come from a rotation of ours).
  // Returns the catalogue read's code; a failure leaves the browser's orientation.
  int32_t updatePresetBrowserOrientation();
  // A document of the photo at `path` (+1 in `out`): 0, -2 for a photo that is not 8 to
  // 16-bit RGB, or the reader's failure. `raw` reads it as a camera raw photo.
  int32_t createDocFromFile(const ZRQtPath& path, bool raw, __ZRProgress* progress, KLDoc*& out);
  // The settings service's Settings menu and the preset browser's context menu ask these
  // (made at construction, released with the controller).
  BRNDMenuContext* ndMenuContext() const { return mNDMenuContext; }
  BRPresetBrowserContextMenuContext* presetBrowserMenuContext() const { return mPresetMenuContext; }

  // ---- Info navigator (BRInfoNavigatorControl.h) ----------------------------------------------
  // The browse module's page of the window's navigator pane, made by the first set-up.
  void setupInfoNavigator(bool infoOnly) { mInfoNavigator->setupInfoNavigator(infoOnly); }
  // The info tab shows the photo's facts; emptied for a key that is no photo.
  void loadInfoNavigator(const ZRExploreKey& key) { mInfoNavigator->loadInfoNavigator(key); }
  // The tabs as the other modules' pages have them.
  void deactivateInfoNavigator() { mInfoNavigator->deactivateInfoNavigator(); }
  void teardownInfoNavigator() { mInfoNavigator->teardownInfoNavigator(); }
  void bringBrowseNavigatorToFront() { mInfoNavigator->bringBrowseNavigatorToFront(); }
  BRInfoNavigatorControl* infoNavigator() const { return mInfoNavigator.get(); }

  // ---- Metadata of the selection --------------------------------------------------------------
  // The merged metadata and its texts (BRSelectionMetadata).
  BRSelectionMetadata* selectionMetadata() const { return mSelectionMetadata.get(); }
  void setSelectedMetaDataProperties(ZRExploreMetadataProperties* properties) {
    mSelectionMetadata->setSelectedMetaDataProperties(properties);
  }
  bool hasSelectedMetaDataProperties() const { return mSelectionMetadata->hasSelectedMetaDataProperties(); }
  void updateMetadataEditPane();
  void updateMetadataEditPane(const QList<ZRExploreKey>& keys);
  void updateFileName(const QList<ZRExploreKey>& keys) { mSelectionMetadata->updateFileName(keys); }
  void editMetaDataProperty(BREditMetaDataType type, const QVariant& value);
  bool editMetaDataAllowed(const QList<ZRExploreKey>& keys);
  void showInvalidGPSWarningMessage();
  int32_t getImageBounds(const ZRExploreKey& key, ZRRect& bounds);
  QString fileName() const { return mSelectionMetadata->fileName(); }
  QString dimensions() const { return mSelectionMetadata->dimensions(); }
  QString userComment() const { return mSelectionMetadata->userComment(); }
  QString gps() const { return mSelectionMetadata->gps(); }
  QString captureDate() const { return mSelectionMetadata->captureDate(); }
  QString exposure() const { return mSelectionMetadata->exposure(); }
  QString iso() const { return mSelectionMetadata->iso(); }
  QString exposureBias() const { return mSelectionMetadata->exposureBias(); }
  QString focalLength() const { return mSelectionMetadata->focalLength(); }
  QString exposureProgram() const { return mSelectionMetadata->exposureProgram(); }
  QString flashMode() const { return mSelectionMetadata->flashMode(); }
  QString meteringMode() const { return mSelectionMetadata->meteringMode(); }
  QString whiteBalance() const { return mSelectionMetadata->whiteBalance(); }
  QString model() const { return mSelectionMetadata->model(); }
  QString lens() const { return mSelectionMetadata->lens(); }
  QString creator() const { return mSelectionMetadata->creator(); }
  QString keywords() const { return mSelectionMetadata->keywords(); }
  QString jobTitle() const { return mSelectionMetadata->jobTitle(); }
  QString contactAddress() const { return mSelectionMetadata->contactAddress(); }
  QString contactCity() const { return mSelectionMetadata->contactCity(); }
  QString contactState() const { return mSelectionMetadata->contactState(); }
  QString contactPostalCode() const { return mSelectionMetadata->contactPostalCode(); }
  QString contactCountry() const { return mSelectionMetadata->contactCountry(); }
  QString contactPhone() const { return mSelectionMetadata->contactPhone(); }
  QString contactEmail() const { return mSelectionMetadata->contactEmail(); }
  QString contactWebsite() const { return mSelectionMetadata->contactWebsite(); }
  QString headline() const { return mSelectionMetadata->headline(); }
  QString description() const { return mSelectionMetadata->description(); }
  QString subjectCode() const { return mSelectionMetadata->subjectCode(); }
  QString descriptionWriter() const { return mSelectionMetadata->descriptionWriter(); }
  QString intellectualGenre() const { return mSelectionMetadata->intellectualGenre(); }
  QString sceneCode() const { return mSelectionMetadata->sceneCode(); }
  QString sublocation() const { return mSelectionMetadata->sublocation(); }
  QString locationCity() const { return mSelectionMetadata->locationCity(); }
  QString locationState() const { return mSelectionMetadata->locationState(); }
  QString locationCountry() const { return mSelectionMetadata->locationCountry(); }
  QString title() const { return mSelectionMetadata->title(); }
  QString jobIdentifier() const { return mSelectionMetadata->jobIdentifier(); }
  QString instructions() const { return mSelectionMetadata->instructions(); }
  QString creditline() const { return mSelectionMetadata->creditline(); }
  QString source() const { return mSelectionMetadata->source(); }
  QString copyright() const { return mSelectionMetadata->copyright(); }
  QString usageTerms() const { return mSelectionMetadata->usageTerms(); }
  QString copyrightURL() const { return mSelectionMetadata->copyrightURL(); }

  // ---- Albums (BRAlbumsControl.h) -------------------------------------------------------------
  // The albums pane, the files and photos added to an album or taken out, and opening what
  // the pane picks.
  BRAlbumsControl* albums() const { return mAlbums.get(); }
  // The albums pane, made at start-up and shown in the host's browse panes while the module
  // is active.
  BRAlbumsPane* albumsPane() const { return mAlbums->albumsPane(); }
  // Adds the local files of a supported image type to the album (undoable or at once).
  int32_t addUrlsToAlbum(const ZRExploreKey& album, const QList<QUrl>& urls, bool undoable) {
    return mAlbums->addUrlsToAlbum(album, urls, undoable);
  }
  int32_t addUrlsToAlbum(const ZRExploreKey& album, const QList<ZRQtPath>& paths, bool undoable) {
    return mAlbums->addUrlsToAlbum(album, paths, undoable);
  }
  // Sets the grid selection state of the keys (after clearing it, with `clearFirst`).
  void setSelection(const QList<ZRExploreKey>& keys, EZRSelectionState state, bool clearFirst);
  bool advanceSelectionAfterItemRemoval(const QList<ZRExploreKey>& keys);
  // Selects the smart album of the name in the albums pane and opens it; 0 when the pane
  // has none.
  int32_t openSmartAlbum(const QString& name, bool persist) { return mAlbums->openSmartAlbum(name, persist); }
  // ---- Folders pane (BRFoldersControl.h) -------------------------------------------------
  // The folders and recent panes and the source of the folder shown.
  BRFoldersControl* folders() const { return mFolders.get(); }
  // Made at start-up and shown in the host's browse panes while the module is active.
  BRFoldersPane* foldersPane() const { return mFolders->foldersPane(); }
  QAbstractButton* addFavoriteSourceButton() const { return mFolders->addFavoriteSourceButton(); }
  // A catalogued folder (a root of the catalogue) opened from the grid becomes the source.
  void setPhotoSource(const ZRExploreKey& folder) { mFolders->setPhotoSource(folder); }
  // Pushes one command that catalogues the folders when every one may become a catalogued
  // folder; nothing otherwise.
  void addFavorites(const QList<ZRQtPath>& paths, bool select) { mFolders->addFavorites(paths, select); }
  void addFavoriteFolderConfirm(const ZRQtPath& path, bool confirm, bool allowExisting) {
    mFolders->addFavoriteFolderConfirm(path, confirm, allowExisting);
  }
  void addFavoriteFolder(const ZRQtPath& path) { mFolders->addFavoriteFolder(path); }
  void revealPathInSources(const ZRQtPath& path) { mFolders->revealPathInSources(path); }
  // ---- Filter and metadata panes, search nodes --------------------------------------------------
  // The filter and metadata panes (BRSearchPanesControl).
  BRSearchPanesControl* searchPanes() const { return mSearchPanes.get(); }
  BRFilterPane* filterPane() const { return mSearchPanes->filterPane(); }
  BRMetaDataPane* metaDataPane() const { return mSearchPanes->metaDataPane(); }
  // The model's search node (borrowed), or null while a smart album is open.
  ZRExploreSearchNode* currentNodeForSearch() const;
  ZRExploreSearchNode* searchNode() const;
  ZRExploreSearchNode* filterNode() const;
  // The parameters a new search of the type starts from: a smart album's saved criteria for
  // type 4 (and type 0 while one is open), and the two flags every pane search carries.
  ZRExploreSearchParams makeDefaultSearchParams(BRViewStrategyType type) const;
  void resetSearchParams(BRViewStrategyType type, bool keepFavorites, bool newNodes);
  // Clear their argument, except while a smart album is the current strategy.
  void resetParams(ZRExploreSearchParams& params) const;
  void resetNode(ZRExploreSearchNode* node) const;
  bool isExifPaneVisible() const { return mSearchPanes->isExifPaneVisible(); }
  void setExifPaneVisible(bool visible) { mSearchPanes->setExifPaneVisible(visible); }
  bool isIptcPaneVisible() const { return mSearchPanes->isIptcPaneVisible(); }
  void setIptcPaneVisible(bool visible) { mSearchPanes->setIptcPaneVisible(visible); }

  // ---- Grid search hooks ----------------------------------------------------------------------
  // The folder view is listed again when the browse view is next shown.
  void setFolderViewNeedsRescan() { mFolderViewNeedsRescan = true; }
  bool folderViewNeedsRescan() const { return mFolderViewNeedsRescan; }
  // The model adaptor keeps its own reference to each node.
  void setSearchNode(ZRExploreSearchNode* node);
  void setFilterNode(ZRExploreSearchNode* node);
  // One item a background search found joins the grid's result; `last` ends a batch.
  int32_t addResult(const ZRExploreBaseItem* item, bool last);

 public slots:
  // Shows the context menu at the point (central widget coordinates) until it closes.
  void onGridAndDetailContextMenu(const QPoint& pos);
  // A right click at a point of the host's detail or compare view.
  void onViewContextMenu(HBXViewIndex view, const QPoint& local);
  // The most-selected photo becomes the cover of the folder or album shown.
  void onSetFolderPreview();
  // The one selected photo saved as a copy, with its settings, under a chosen name.
  void onQuickExport();
  // Embeds the catalogue metadata of the selected photos into their files, after asking.
  void onEmbedMetadata();
  void reprocessPhotoPreviews();
  void onResolveSidecarConflicts();
  void onKickStartCatalog();
  void onSelectionChanged();
  void onGridViewItemsInitialzied();
  void onClearRamCache();
  // The overlay's text as plain lines in the log; nothing when it is empty.
  void onLogPerformance() { mPerformance->onLogPerformance(); }
  void onBrowseItemMetaDataChanged(const ZRExploreKey& key, const BItemMetadataParams& params);
  void onMenuRatingChanged();
  void onMenuColorChanged();
  void onMenuUserFlagChanged();
  void onZoomSliderValueChanged(int value) { mZoom->onZoomSliderValueChanged(value); }
  void onUpdateMetaDataInfo(const QList<ZRExploreKey>& keys);
  // A photo's preview came in: the info shown for that photo is read again.
  void onItemImageReady(const ZRExploreKey& key);
  // The albums pane picked an album (an invalid key: none any more) or a smart album.
  void onAlbumSelectionChanged(const ZRExploreKey& key) { mAlbums->onAlbumSelectionChanged(key); }
  void onSmartAlbumSelectionChanged(ZRExploreSearchParams* params) { mAlbums->onSmartAlbumSelectionChanged(params); }
  // The folders pane chose a folder: it is shown with its source.
  void onSourceFolderSelectionChanged(const BRPhotoSource& source, const ZRQtPath& path) {
    mFolders->onSourceFolderSelectionChanged(source, path);
  }

 signals:
  // The metadata pane reads the accessors again.
  void updateMetaDataPane();
  void selectDefaultSourceSignal();
  void folderBrowsed(const ZRQtPath& path);
  void deviceConfigChanged();
  void scheduleMetadataUpdate(const QList<ZRExploreKey>& keys);
  void browseSelectionChanged();
  // The detail (1) or compare (3) view is to show the magnification (0: fit).
  void zoomRequested(int view, float magnification);
  // The preview mode changed (1 fast, 2 accurate).
  void updatePreviewMode(int mode);

 private:
  // The crumbs' manager with the options bar's clicks wired to the central widget.
  BRBreadcrumbMgr* makeBreadcrumbMgr();
  bool onMainThread() const;

  HBXHost* mHost;
  const BRServices mServices;
  const BRAlbumServices mAlbumServices;
  const BRSearchServices mSearchServices;
  const BRPreviewServices mPreviewServices;
  const KLDocServices mDocServices;
  QPointer<BRGridController> mGridController;  // owned by the central widget
  BRModelAdaptor* mModel = nullptr;             // owned
  BRGridView* mGridView = nullptr;
  QPointer<BRPreview> mBrowsePreview;  // the host's; gone with the host's window
  QMap<BRViewStrategyType, IBRViewStrategy*> mStrategies;  // owned
  BRViewStrategyType mCurrentType = kBRViewStrategyNone;
  BRViewLocation* mLocation = nullptr;  // one reference
  ZRPreviewSvc* mPreviewSvc = nullptr;  // one reference, or null without the service
  std::unique_ptr<BRSourcesControl> mSources;  // the default source, the watched folders

  std::unique_ptr<BRDiskCaches> mDiskCaches;  // from construction; closed at destruction

  std::unique_ptr<BRChangeHandler> mChanges;  // the service messages, reprocessing, sidecars
  QTimer* mPresetThumbTimer;
  // Whether the preset browser draws on parameters of a turned photo this module handed it;
  // the next photo it is told of replaces them.
  bool mPresetParamsHanded = false;
  int32_t mPreviewClientID = -1;

  std::unique_ptr<BRViewSwitcher> mViews;
  std::unique_ptr<BRRestoredSelection> mRestoredSelection;  // files back from the trash
  bool mShowSubFolders = false;

  bool mActive = false;
  bool mFolderViewNeedsRescan = false;
  std::atomic<bool> mShuttingDown{false};
  QList<QMetaObject::Connection> mActiveConnections;
  std::unique_ptr<BRToolWellShortcuts> mShortcuts;  // torn down before the controller goes

  // Sorting, zoom and view status.
  std::unique_ptr<BRZoomControl> mZoom;  // the small/big slider
  std::unique_ptr<BRItemCountStatus> mItemCount;  // the options bar, its count and arrows
  std::unique_ptr<BRAlbumsControl> mAlbums;  // the albums pane and the album edits
  std::unique_ptr<BRFoldersControl> mFolders;  // the folders and recent panes, the photo source
  std::unique_ptr<BRSearchPanesControl> mSearchPanes;  // the filter and metadata panes
  std::unique_ptr<BRViewBreadcrumbs> mCrumbs;  // its manager a child of the controller
  BRPreviewGeneratorBridge* mPreviewBridge = nullptr;  // one reference while installed
  int32_t mFavoritePreviewPauses = 0;                  // pauses of the bridge's client not yet resumed
  BRPreviewWatcher* mPreviewWatcher = nullptr;         // a child of the controller, from start-up

  // Info navigator.
  std::unique_ptr<BRInfoNavigatorControl> mInfoNavigator;  // its page made by the first set-up

  // Edits and metadata.
  std::unique_ptr<BRItemEditor> mEdits;  // ratings, labels, like flags, quarter turns
  std::unique_ptr<BRSelectionMetadata> mSelectionMetadata;  // the merged metadata, its texts
  std::unique_ptr<BRPerformanceOverlay> mPerformance;  // the developers' overlay
  BRNDMenuContext* mNDMenuContext = nullptr;                   // one reference
  BRPresetBrowserContextMenuContext* mPresetMenuContext = nullptr;  // one reference
};
