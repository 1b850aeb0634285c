// BRPreview: the widget in the centre of the window while browsing. It holds the stack of
// views (the thumbnail grid first), owns the grid controller, turns keys into browse
// actions and opens folders, albums and overviews in the grid: every open ends in
// openKey, the one place that changes the view location, the current view strategy and
// the show-sub-folders check box together. Main thread.
#pragma once

#include "BRViewStrategy.h"
#include "KLServiceAsk.h"
#include "KLExternalEditor.h"

#include <ZRQtStack/ZRCoreStackGeometry.h>
#include <ZRQtExplore/ZRExploreKey.h>
#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtBase/ZRQtPath.h>

#include <QMutex>
#include <QPointer>
#include <QWidget>

class BRController;
class BRGridController;
class BRGridView;
class QAbstractButton;
class QStackedWidget;
class ZRExploreSearchParams;
class ZRExploreSearchNode;

class BRPreview : public QWidget, public KLPathProvider {
  Q_OBJECT

 public:
  // What the widget asks at each use: the catalogue and the settings of what it shows, the
  // file operations and the browse module's undo stack they land on, and the module
  // manager that opens photos in another module.
  struct Services {
    explicit Services(const KLAppContext& context)
        : settings(context, &KLAppContext::settings),
          catalogue(context, &KLAppContext::explore),
          fileOps(context, &KLAppContext::fileOps),
          browse(context, &KLAppContext::browsePlugin),
          modules(context, &KLAppContext::pluginMgr) {}
    KLServiceAsk<KLSettings&> settings;
    KLServiceAsk<ZRExploreService*> catalogue;  // null while the catalogue is stopped
    KLServiceAsk<KLFileOpService&> fileOps;
    KLServiceAsk<BRPlugin&> browse;
    KLServiceAsk<KLPluginMgr&> modules;
  };

  explicit BRPreview(const Services& services, QWidget* parent = nullptr);
  ~BRPreview() override;

  void startup(BRController* controller);
  void initialize(int32_t columns);
  void activate();
  void deactivate();
  void shutdown();
  bool isActive() const { return mActive; }
  BRGridController* gridController() const { return mGridController; }
  BRGridView* gridView() const { return mGridView; }
  QStackedWidget* stackedContainer() const { return mStack; }

  int32_t openFolder(const ZRExploreKey& folder, bool force, const QList<ZRExploreKey>& initialSelection);
  int32_t openFolder(const ZRQtPath& path, bool force, const QList<ZRExploreKey>& initialSelection);
  int32_t openKey(const ZRExploreKey& key, bool force, const QList<ZRExploreKey>& initialSelection);
  // Shows the smart album (its own search over the catalogued folders) and makes it the
  // location; the selection goes unless kept (BRPreviewSmartAlbum.cpp).
  int32_t openSmartAlbum(ZRExploreSearchParams* params, bool keepSelection);
  BRViewStrategyType viewStrategyTypeFromKey(const ZRExploreKey& key) const;
  void updateShowSubfoldersUIControls(const ZRExploreKey& key);
  // With signals blocked: the model's sub-folder listing off and the box unticked.
  void hideShowShowfoldersUIControlsNoEmit();
  void shouldSubFolderViewBeActive(const ZRExploreKey& key, bool ignoreViewType, bool& supports, bool& enabled);
  // A folder was renamed (`location`: the path shown before, under the old name): the
  // location follows the folder to its new name and is kept for the next start.
  void updateViewAfterFolderRename(const ZRQtPath& location, const ZRQtPath& oldPath, const ZRQtPath& newPath);
  // A catalogue change: the grid refreshes where the change touches what it lists, and the
  // current view strategy follows it.
  void onExploreServiceDataChanged(const ZRExploreServiceChange& change);
  // Whether the change adds a photo to the smart album the location holds.
  bool smartAlbumNeedsRefresh(const ZRExploreServiceChange& change) const;
  // Opens the smart album whose catalogue item the key names (a cell of the albums
  // overview); 1030 for an item that is no smart album.
  int32_t openSmartAlbumByExploreKey(const ZRExploreKey& key);
  QList<ZRQtPath> selectionPaths(bool all) const;

  // ---- Commands on the selection ---------------------------------------------------------------
  // The controller's view-dependent selection; empty without a controller.
  QList<ZRExploreKey> selectionKeys(bool all) const;
  QList<ZRQtPath> paths() const override { return selectionPaths(true); }
  // The photos to hand to an editing module: the most selected one and those after it,
  // then those before it (grid order, wrapping round), photos that are available only,
  // reversed so that the most selected comes last.
  QList<ZRQtPath> selectionPathsSortedForEdit() const;
  static QList<ZRExploreKey> orderForEdit(const ZRExploreKey& mostSelected, const QList<ZRExploreKey>& sorted);
  void selectThumbForFile(const ZRQtPath& path);
  ZRExploreKey selectPhotoForDetailView();
  ZRExploreKey selectPhotoForCompareView();
  // What deleting does in a view: take the photos out of the album, move the files to
  // the trash, or nothing (the overviews).
  enum DeleteAction { kDeleteNothing, kDeleteFromAlbum, kDeleteToTrash };
  static DeleteAction deleteActionForView(BRViewStrategyType type);
  // Where a paste lands: the one selected folder, else the folder shown.
  static ZRQtPath pasteTarget(const QList<ZRQtPath>& selected, const ZRQtPath& shownFolder);
  // Where a new folder goes: the one current container, else the folder shown.
  static ZRQtPath newFolderParent(const QList<ZRQtPath>& currentContainers, const ZRQtPath& shownFolder);
  // The direction an entry carries in its data (3 counter-clockwise; anything else
  // clockwise); its text is never read, it is translated.
  static ZRCoreRotateDirection rotateDirectionForSender(QObject* sender);
  int32_t rotateSelection(ZRCoreRotateDirection direction);
  // The file commands on the selection, through the file-operation service; each one that
  // ran puts the service's undo proxy on the browse undo stack (BRPreviewFileOps.cpp).
  // Each answers the service's code (0 when there was nothing to do).
  int32_t onCopySelectionClicked();
  int32_t onPasteClicked();
  int32_t pasteToFolder();
  int32_t onRenameClicked();
  int32_t onDeleteSelectionClicked();
  int32_t deleteSelectionFolder();
  int32_t removeSelectionFromAlbum();
  // One undoable step that adds the grid selection to the album; none when the album holds
  // them all already.
  int32_t addSelectionToAlbum(const ZRExploreKey& album);
  // The selected photos lose every setting (one step); nothing without photos.
  void onResetPreset();
  // The selected folders become catalogued folders.
  void onAddFavorite();
  // The selected items in the system's file manager.
  void onShowSelectionInFileBrowser();
  // The grid item under the point (central widget coordinates): its folder is shown in the
  // folders pane and opened with the item selected again when it was the most selected.
  void revealItemAtMouse(const QPoint& point);
  int32_t onAddSubfolderClicked();

 public slots:
  void doubleClickPreviewSlot(const ZRExploreKey& key);
  void onReturnKey();
  void onCurrentPathInvalid(const ZRQtPath& path);
  void jumpToDirSlot(const ZRExploreKey& key);
  void onSelectionChanged();
  void onShowSubFolderCheckboxClickedSlot(bool checked);
  void onLeftArrowClicked();
  void onRightArrowClicked();
  void moveToNextItemInView();
  void moveToPreviousItemInView();
  int32_t onRotate();
  void editinPluginClicked();
  // The filter pane's search: the current strategy says whether it needs another kind of
  // strategy (a search of the catalogued folders), which is then opened on the location;
  // the strategy runs the node (borrowed) on the grid.
  void performSearchAdvanced(ZRExploreSearchNode* node, BRFilterUserPerspective perspective, bool force);
  void onFilterTypeChanged(BRFilterUserPerspective perspective);

 signals:
  void keyOpen(const ZRExploreKey& key);
  void preViewOpen(BRViewStrategyType type, const ZRExploreKey& key);
  void thumbViewSignal();
  void detailViewSignal();
  void compareViewSignal();

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void leftArrowClicked(QKeyEvent* event);
  void rightArrowClicked(QKeyEvent* event);

  const Services mServices;
  bool mActive = false;
  BRController* mController = nullptr;           // borrowed
  BRGridController* mGridController = nullptr;   // owned
  QStackedWidget* mStack = nullptr;
  BRGridView* mGridView = nullptr;
  QPointer<QAbstractButton> mShowSubFolders;     // the host's; borrowed
  QMutex mKeyLock;
};
