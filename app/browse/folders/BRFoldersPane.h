// BRFoldersPane: the browse module's "Folders" pane: one tree of photo sources (catalogued
// folders, mounted volumes, the local folders of cloud services, each with its
// sub-folders; BRFoldersPaneModel). A click on a folder tells the browse controller to show
// it (folderPaneFolderChangedSignal with the folder's source); a folder opened elsewhere in
// the module is selected without being announced again. The pane keeps its selection
// sensible while the sources are rebuilt, nodes go and file operations run, keeps itself as
// tall as the rows it shows, runs the rows' context menu, takes drops, publishes catalogued
// folders, and makes and removes catalogued folders through undo commands. A folder that has
// just become a catalogued folder is catalogued in the background (BRFoldersPaneCataloguer),
// its badge following the catalogue's progress messages.
//
// Selection across sources: a folder can lie below several sources (a catalogued folder on
// a volume also lies below that volume). The pane selects it in one source, the one that
// holds the current selection, else the one with the longest matching path, and the
// synchronised selection (BRFoldersMultiSynchSelectionModel) draws it, or its nearest
// collapsed ancestor, as selected in the others.
//
// Announcements go through one guarded road: a second announcement made while the first is
// being delivered is dropped, and one that is due while a file operation runs waits for the
// operation's end (onFileOperationEnd announces it when the count of running operations
// falls to 0).
//
// File commands of the context menu and copies or moves by drops onto folder rows run on
// the file-operation service (KLFileOpService); each that succeeded stands on the browse
// undo stack through the service's undo proxy. The menu's "Export..." needs the export
// dialog, which this build lacks: that entry is absent.
//
// Threads: main thread, except message(), which the catalogue calls on its own threads; it
// only takes the message lock and emits a queued signal.
#pragma once

#include "BRFoldersPaneUtils.h"
#include "BRPhotoSource.h"
#include "BRServices.h"
#include "IBRFoldersPane.h"

#include <ZRWidgets/MavrelPaneControlsWidget.h>

#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtBase/ZRMessageBus.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QAbstractButton>
#include <QAtomicInt>
#include <QList>
#include <QMap>
#include <QMetaObject>
#include <QModelIndex>
#include <QMutex>
#include <QPersistentModelIndex>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <stdint.h>

class BRController;
class BRFoldersMultiSynchSelectionModel;
class BRFoldersPaneCataloguer;
class BRFoldersPaneModel;
class BRFoldersPaneTreeView;
class BRFoldersViewDelegate;
class MavrelLabelDropTarget;
class QAction;
class QDropEvent;
class QMenu;
class QVBoxLayout;
class ZRConfig;
class ZRExploreService;

class Ui_BRFoldersPane {
 public:
  QVBoxLayout* verticalLayout = nullptr;
  BRFoldersPaneTreeView* mBrowseSourcesView = nullptr;

  void setupUi(MavrelPaneControlsWidget* pane);
  void retranslateUi(MavrelPaneControlsWidget* pane);
};

class BRFoldersPane : public MavrelPaneControlsWidget,
                      public ZRMessageBus<ZRExploreServiceChange>::IZRMessageBusListener,
                      public IBRFoldersPane {
  Q_OBJECT

 public:
  // The selection saved by pushCurrentSelection: the folder's path and its top row.
  class LastSelectionState {
   public:
    void clear() {
      mPath = ZRQtPath();
      mSourceIndex = QPersistentModelIndex();
    }
    ZRQtPath mPath;
    QPersistentModelIndex mSourceIndex;  // invalid by itself once its row is removed
  };

  // Which entries of the context menu can be used for a row now.
  struct MenuState {
    bool copy = false;
    bool paste = false;
    bool rename = false;
    bool remove = false;  // "Delete"
    bool addSubfolder = false;
    bool addAsFavorite = false;
    bool removeFavorite = false;
    bool publishShown = false;  // the publish entry is present (always enabled then)
    bool showInFileBrowser = false;
  };

  // The row-count delay: a burst of model changes within it causes one count.
  static constexpr int kRowCountDelayMs = 750;
  static constexpr int kListenerPriority = 1000;

  explicit BRFoldersPane(const BRServices& services, QWidget* parent = nullptr);
  ~BRFoldersPane() override;

  // ---- Life cycle (the browse controller) ---------------------------------------------------------
  void initialize(BRController* controller);
  void activatePane();
  void deactivatePane();
  bool isPaneActive() const { return mActive; }

  // ---- Selection and navigation --------------------------------------------------------------
  // Selects the folder of the path under a kind of source and announces it.
  void selectPath(const ZRQtPath& path, int sourceKind) override;
  void selectPath(const ZRQtPath& path, eBRSourceType type) { selectPath(path, static_cast<int>(type)); }
  // Expands the tree down to the path.
  void revealPath(const ZRQtPath& path);
  bool folderExists(const ZRQtPath& path);
  void clearFolderSelection(bool emitSignals);
  void setCurrentItem(const QModelIndex& index, bool emitSignals);
  QModelIndex selectedIndex() const override;
  ZRQtPath selectedPath() const;
  QModelIndex currentFolderIndex() const;
  BRFoldersPaneTreeView* foldersTree() const;
  BRFoldersPaneModel* model() const { return mModel; }
  QList<ZRQtPath> sources() const;
  void getDisplayedVolumes(QList<ZRQtPath>& paths) const;
  void getDisplayedCloudServices(QList<ZRQtPath>& paths) const;
  void getDisplayedFavorites(QList<ZRQtPath>& paths) const;
  bool isNodeExpanded(const QModelIndex& index) const;
  // The controller's current folder.
  ZRQtPath previewAreaFolder() const;
  // The deepest node on the way to the path from `start` (from the path's source when
  // invalid): the path's own node, or its nearest shown ancestor.
  QModelIndex findIndexForPath(const ZRQtPath& path, bool expand, const QModelIndex& start, bool onlyExpanded);
  QModelIndex getSourceIndexGivenPath(const ZRQtPath& path, const QModelIndex& hint) const;
  BRPhotoSource getSourcePathGivenPath(const ZRQtPath& path, const QModelIndex& hint) const;
  void emitFolderPaneFolderChangedSignal(const BRPhotoSource& source, const ZRQtPath& path);
  // The file-operation service's delegate: an operation began or ended. The count never
  // goes below 0; an announcement that waited for the operations is made when it reaches 0.
  void onFileOperationBegin();
  void onFileOperationEnd();
  int fileOperationCount() const { return mFileOperationCount; }
  const ZRQtPath& deferredPath() const { return mDeferredPath; }
  const QMap<ZRQtPath, ZRQtPath>& pendingSelections() const { return mPendingSelection; }
  BRFoldersMultiSynchSelectionModel* synchronisedSelection() const { return mSynchSelection; }

  // ---- Keeping the selection (rebuilds and removals) ------------------------------------------
  void pushCurrentSelection(const QModelIndex& index);
  void popCurrentSelection(bool emitSignal);
  const LastSelectionState& lastSelection() const { return mLastSelection; }
  void findNewSourceSelection(const QModelIndex& oldSource, QModelIndex& newIndex, ZRQtPath& newPath);
  bool canDisplayPath(const ZRQtPath& path) const;
  void refreshSources() override;

  // ---- Expansion, watching and sizing --------------------------------------------------------
  QWidget* createHeader() override;
  QAbstractButton* createHeaderButton(QWidget* parent, const QString& iconPath, const QString& toolTip);
  QAbstractButton* addButton() const { return mAddButton.data(); }
  void watchPath(const ZRQtPath& path, const QModelIndex& source);
  void stopWatchingPath(const QModelIndex& index);
  bool isTopNodeExpandedForPath(const ZRQtPath& path);
  void expandTopNodeForPath(const ZRQtPath& path);
  QTimer* rowCountTimer() { return &mRowCountTimer; }
  QTimer* animationTimer() { return &mAnimationTimer; }
  int animationCount() const { return mAnimationCount.loadRelaxed(); }
  void startAnimationTimer();
  void endAnimationTimer();
  // Registered with the configuration model for the group "folders_pane".
  static void loadConfig(ZRConfig* config);

  // ---- Context menu, drops, publishing, catalogue messages --------------------------------------
  MenuState menuState(const QModelIndex& row) const;
  // The context menu for the row (the caller deletes it); null for a row without a path.
  // Sets the context path as a right-click does.
  QMenu* makeContextMenu(const QModelIndex& row);
  const ZRQtPath& contextPath() const { return mContextPath; }
  void setContextPath(const ZRQtPath& path) { mContextPath = path; }
  QAction* menuAction(const QString& name) const { return mMenuActions.value(name, nullptr); }
  QList<QModelIndex> publishedFolderWithExploreID(const QString& id) const;
  int32_t setFolderPublishState(const QString& id, bool published);
  void message(const QList<ZRExploreServiceChange>& changes) override;
  int pendingMessageCount() const;

  // ---- Catalogued folders --------------------------------------------------------------------
  bool isValidFavoritePath(const ZRQtPath& path, bool allowExisting);
  void addFavoriteSource(const ZRQtPath& path);
  void addFavoriteSourceConfirm(const ZRQtPath& path, bool confirm, bool allowExisting);
  // Marks the folders (every one is checked first) and catalogues the new ones in the
  // background. A folder the catalogue could not mark (a full disk) is explained to the
  // user in words and tried again every kFavoriteRetryMs until it is marked, then
  // catalogued as if just added; the folders waiting are kept in the settings, so a later
  // start goes on trying them.
  void addFavoriteSourceImpl(const QList<ZRQtPath>& paths, bool allowExisting);
  static constexpr int kFavoriteRetryMs = 3000;
  // The folders waiting to be tried again.
  QList<ZRQtPath> favoritesToRetry() const { return mFavoritesToRetry; }
  // The folders another program (a host plug-in) asks to catalogue, without waiting on a
  // box: each is checked at once, and the reasons of those that cannot be catalogued are
  // returned for the caller to answer with; the others are shown as the folders the user
  // browsed (returned) and those not catalogued yet wait for the user's confirmation, which
  // is asked after the request is answered, once for every folder asked for meanwhile.
  QList<ZRQtPath> addFavoriteSourcesFromPeer(const QList<ZRQtPath>& paths, QList<BRFoldersPaneUtils::Refusal>& refusals);
  BRFoldersPaneCataloguer* cataloguer() const { return mCataloguer; }
  // The confirmation box: true only for "Add".
  bool onAddCatalogedFolder() const;
  bool canRemoveSelectedItem() const;
  void removeFavoriteSource(const ZRQtPath& path);
  void removeCurrentlySelectedFavorite();
  void removeFavoriteSourceImpl(const ZRQtPath& path);
  // Tells the recent pane that the folder is no longer catalogued.
  void onFavoriteRemovedFromSources(const ZRQtPath& path);

  // The window that parents the pane's boxes: the host's window, else the main window,
  // else the pane's own.
  QWidget* mainWindow() const;

 public slots:
  void onFolderOpenedSlot(const ZRExploreKey& key);
  void onFolderClicked(const QModelIndex& index) override;
  void selectPathDeferred();
  void onNodeAboutToBeDeleted(const QModelIndex& index);
  void onSourcesChangedSlot();
  void renameFavoriteInternalSlot(const ZRQtPath& oldPath, const ZRQtPath& newPath);
  void deleteFavoriteInternalSlot(const ZRQtPath& path);
  void onExpandSlot(const QModelIndex& index);
  void onCollapseSlot(const QModelIndex& index);
  void onPseudoExpandNodeSlot(QModelIndex index);
  void onPseudoCollapseNodeSlot(QModelIndex index);
  void doRowCountNow();
  void doRowCountDeferred();
  void onVisibleRowCountChanged(int rows);
  void onExpandedChanged(bool expanded);
  void onAnimationTimer();
  void onRightClickSlot(const QPoint& point);
  // The context menu's file commands; each acts on the context path and empties it (the
  // browse module's own menu commands call the last two too).
  void onCopySelectionClicked();
  void onPasteClicked();
  void onRenameClicked();
  void onDeleteSelectionClicked();
  void onAddSubfolderClicked();
  void onShowSelectionInFileBrowser();
  void onAddAsFavoriteClicked();
  void onRemoveFavoriteClicked();
  void urlsDroppedSlot(QDropEvent* event);
  void MavrelDropEventSlot(const QStringList& names);
  void onPublishItemClicked(const QModelIndex& row, QPoint point);
  void onPublishMsg(int32_t type);
  void newExploreMessagesSlot();

 signals:
  void folderPaneFolderChangedSignal(const BRPhotoSource& source, const ZRQtPath& path);
  void visibleRowCountChanged(int rows);
  void newExploreMessagesSignal();

 private:
  void initFolderModel();
  void trackFolderClick(const QModelIndex& index);
  // Starts the row-count timer with the row-count delay.
  void startRowCountTimer();
  // Marks the folder in the catalogue; when it is marked, catalogues it in the background
  // and gives it its entitlement. The failure's code otherwise (0 when marked).
  int32_t markFavorite(const ZRQtPath& folder);
  void retryFavorites();
  // The folders waiting to be tried again, written to the settings and read from them.
  void storeFavoritesToRetry();
  void loadFavoritesToRetry();
  bool isSandboxed() const;

  const BRServices mServices;
  Ui_BRFoldersPane* mUi;                     // owned
  QPointer<QAbstractButton> mAddButton;      // the header's, made by createHeader
  BRController* mController = nullptr;       // borrowed
  QTimer mRowCountTimer;
  BRFoldersPaneModel* mModel = nullptr;      // owned
  QModelIndex mRootIndex;
  QMap<QString, QAction*> mMenuActions;      // the actions of the menu being built
  QMap<ZRQtPath, ZRQtPath> mPendingSelection;  // source path -> folder asked for while collapsed
  ZRQtPath mDeferredPath;
  int mFileOperationCount = 0;
  // Guards mPendingMessages; taken by message() on the catalogue's threads and by
  // newExploreMessagesSlot on the main thread, never while calling out.
  mutable QMutex mMessageLock;
  QList<ZRExploreServiceChange> mPendingMessages;
  BRFoldersMultiSynchSelectionModel* mSynchSelection = nullptr;  // owned
  ZRExploreService* mService = nullptr;  // one reference, or null without the service
  // Held (only tried, never waited for) while folderPaneFolderChangedSignal is delivered:
  // an announcement made from inside a delivery is dropped.
  QMutex mEmitLock;
  LastSelectionState mLastSelection;
  MavrelLabelDropTarget* mDropTarget = nullptr;  // owned
  QTimer mAnimationTimer;
  QAtomicInt mAnimationCount{0};
  BRFoldersViewDelegate* mDelegate = nullptr;  // a child of the pane
  BRFoldersPaneCataloguer* mCataloguer = nullptr;  // owned; stopped before the pane goes
  QList<ZRQtPath> mFavoritesToRetry;  // folders the catalogue could not mark yet
  QTimer mFavoriteRetryTimer;
  ZRQtPath mContextPath;
  // Folders of other programs' requests waiting for the user's confirmation, and whether
  // it is asked for (or about to be).
  QList<ZRQtPath> mPeerFolders;
  bool mPeerConfirmPending = false;
  void confirmPeerFolders();
  bool mActive = false;
  QList<QMetaObject::Connection> mActiveConnections;
};
