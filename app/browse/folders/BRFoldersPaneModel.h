// BRFoldersPaneModel: the item model behind the browse module's folders tree. It presents
// BRFoldersPaneModelNode objects under an invisible root (BRFoldersPaneModelHiddenRoot),
// answers the view's row, parent, flag and data questions, computes the badges the
// delegate draws (publishing, pausing, spinner frames, cataloguing progress), signals the
// insertions and removals the nodes announce, and offers the pane lookups by path, by
// source and by node.
//
// Where it departs from a plain Qt tree: indexes carry node pointers, and counting a row's
// children (rowCount, hasChildren) may load that folder's sub-folders from the catalogue
// and ask the scan thread for a disk refresh, but only for folders the user looks at (the
// watched set). One model exists per process (mFoldersPaneModelSingleton), which the
// nodes use.
//
// Roles: 0 display name; 1 icon; 3 tool tip; 256 node information word (low four bits the
// node type; 0x80 publishing under way; inside a catalogued folder 0x10 being catalogued,
// 0x20 not, 0x40 missing); 266 the node is being catalogued; 267 the node animates; 7225
// badge number; 7226 badge help text; 7227 the row shows a hover badge; 7228 the hover
// badge number. Any other role, and any invalid index, gives an invalid value.
//
// Threads: lives on the main thread. The scan thread calls newScanResultsAvailable and
// getChildFoldersForPathFromExploreService; the catalogue's watcher thread calls the
// data-source callbacks and rootChanged; each only posts to the main thread, takes the
// locked cataloguing collection or the scan thread's locked queue.
#pragma once

#include "BRFolderPanePathsBeingCatalogedCollection.h"
#include "BRFoldersPaneScanThread.h"
#include "BRServices.h"

#include <ZRQtExplore/ZRExploreDSWatcher.h>
#include <ZRQtExplore/ZRExploreServiceChange.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathFilter.h>

#include <QAbstractItemModel>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <QSet>

#include <functional>
#include <stdint.h>

class BRFoldersPaneModelHiddenRoot;
class BRFoldersPaneModelNode;
class BRFoldersPaneScanRequestContext;
class QWidget;

class BRFoldersPaneModel : public QAbstractItemModel, public IZRExploreDSWatcherObserver, public IFoldersPaneScanClient {
  Q_OBJECT

 public:
  enum Role : int {
    kNodeTypeRole = 256,
    kBeingCatalogedRole = 266,
    kAnimatingRole = 267,
    kBadgeRole = 7225,
    kHelpTextRole = 7226,
    kDrawHoverRole = 7227,
    kHoverBadgeRole = 7228,
  };
  // Bits of the node information word.
  enum : uint32_t {
    kNodeTypeMask = 0x0f,
    kInfoBeingCataloged = 0x10,
    kInfoNotBeingCataloged = 0x20,
    kInfoMissing = 0x40,
    kInfoPublishing = 0x80,
  };

  // Whether a folder chosen to replace a missing catalogued folder may become one (the
  // folders pane hands its check, which tells the user why not). Without one: an
  // existing folder that is not catalogued yet.
  typedef std::function<bool(QWidget* parent, const ZRQtPath& folder, bool ask)> FavoriteValidator;
  bool isValidFavoritePath(QWidget* parent, const ZRQtPath& folder, bool ask) const;

  // The dialog that offers to locate or remove a catalogued folder that cannot be found
  // (the folders pane hands it). Without one the question counts as cancelled.
  struct FavoriteSourceAnswer {
    bool accepted = false;
    bool deletePressed = false;
    ZRQtPath folder;  // the folder chosen to replace it
  };
  typedef std::function<FavoriteSourceAnswer(QWidget* parent, const ZRQtPath& missing, const QString& displayName)>
      FavoriteSourceChooser;
  FavoriteSourceAnswer chooseFavoriteSource(QWidget* parent, const ZRQtPath& missing, const QString& displayName) const;

  static BRFoldersPaneModel* mFoldersPaneModelSingleton;

  // `validator` and `chooser` are the folders pane's check and dialog; empty in a model
  // without a pane.
  explicit BRFoldersPaneModel(const BRServices& services, FavoriteValidator validator = {},
                              FavoriteSourceChooser chooser = {}, QObject* parent = nullptr);
  ~BRFoldersPaneModel() override;

  // ---- Item model ----------------------------------------------------------------------------------
  QModelIndex index(int row, int column, const QModelIndex& parent = QModelIndex()) const override;
  QModelIndex parent(const QModelIndex& index) const override;
  int rowCount(const QModelIndex& parent = QModelIndex()) const override;
  int columnCount(const QModelIndex& parent = QModelIndex()) const override;
  bool hasChildren(const QModelIndex& parent = QModelIndex()) const override;
  QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  QStringList mimeTypes() const override;
  QMimeData* mimeData(const QModelIndexList& indexes) const override;
  Qt::DropActions supportedDropActions() const override;
  bool insertRows(int row, int count, const QModelIndex& parent) override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;
  virtual QModelIndex createNodeIndex(int row, const QModelIndex& parent) const;

  // ---- Index mapping --------------------------------------------------------------------------------
  BRFoldersPaneModelNode* nodeFromIndex(const QModelIndex& index) const;
  QModelIndex indexFromNode(const BRFoldersPaneModelNode* node) const;
  QModelIndex index(BRFoldersPaneModelNode* node) const;
  bool hasChildrenConst(const QModelIndex& index) const;
  ZRQtPath filePath(const QModelIndex& index) const;
  void dumpIndex(const QModelIndex& index) const;
  BRFoldersPaneModelHiddenRoot* root() const { return mRoot; }

  // ---- Predicates (false for an invalid index) ------------------------------------------------------
  bool canCopyNode(const QModelIndex& index) const;
  bool canDeleteNode(const QModelIndex& index) const;
  bool canRemoveNode(const QModelIndex& index) const;
  bool canRenameNode(const QModelIndex& index) const;
  bool canAddAsFavorite(const QModelIndex& index) const;
  bool canChangeContents(const QModelIndex& index) const;
  bool isASourceNode(const QModelIndex& index) const;
  bool canPublish(const QModelIndex& index) const;
  bool isDraggable(const QModelIndex& index) const;
  bool canBrowse(const QModelIndex& index) const;
  bool canExpand(const QModelIndex& index) const;

  // ---- Inserting and removing (nodes only) -----------------------------------------------------------
  void beginInsertNodes(BRFoldersPaneModelNode* parentNode, int firstRow, int lastRow);
  void endInsertNode();
  void beginRemoveNode(BRFoldersPaneModelNode* parentNode, int row);
  void endRemoveNode();

  // ---- Lookups ---------------------------------------------------------------------------------------
  QList<QModelIndex> getSourceIndexes() const;
  QList<ZRQtPath> getSourcePaths() const;
  void getSourcesByType(int type, QList<ZRQtPath>& paths) const;
  void getSourcesByType(int type, QList<QModelIndex>& indexes) const;
  void getVolumes(QList<ZRQtPath>& paths) const { getSourcesByType(5, paths); }
  void getCloudServices(QList<ZRQtPath>& paths) const { getSourcesByType(6, paths); }
  void getFavorites(QList<ZRQtPath>& paths) const { getSourcesByType(3, paths); }
  QModelIndex getFavorite(const ZRQtPath& path) const;
  bool doesFavoriteExist(const ZRQtPath& path) const;
  void getPublishableNodes(QList<QModelIndex>& indexes) const;
  QModelIndex getSourceIndex(const QModelIndex& index) const;
  bool hasAncestor(const QModelIndex& ancestor, const QModelIndex& index) const;
  bool isFavoritePath(const QModelIndex& index) const;
  BRFoldersPaneModelNode* nodeFromFullPath(const ZRQtPath& path, const QModelIndex& topIndex) const;
  QModelIndex index(const ZRQtPath& path, const QModelIndex& topIndex) const;
  QList<QModelIndex> indexesForPath(const ZRQtPath& path) const;
  QModelIndex indexForSourcePath(const ZRQtPath& path) const;
  QList<BRFoldersPaneModelNode*> getFavoriteOrDescendantNodes(const ZRQtPath& path) const;
  int sourceTypeForIndex(const QModelIndex& index) const;
  static int nodeTypeToSourceType(int nodeType);
  static int sourceTypeToNodeType(int sourceType);
  QModelIndex getIndexForPathBySourceType(const ZRQtPath& path, int sourceType) const;

  // ---- Node state by index ---------------------------------------------------------------------------
  bool isExpanded(const QModelIndex& index) const;
  void setIsExpanded(const QModelIndex& index, bool expanded);
  // False and empty for an invalid index.
  bool published(const QModelIndex& index) const;
  QString exploreID(const QModelIndex& index) const;
  void setPublished(const QModelIndex& index, bool published);
  void setPaused(const QModelIndex& index, bool paused);
  void setPublishing(const QModelIndex& index, bool publishing);
  void animateBegin(const QModelIndex& index);
  void animateNext(const QModelIndex& index);
  void animateEnd(const QModelIndex& index);
  void clearAllNodeAnimationStates();
  void signalChanged(const QModelIndex& index);

  // ---- Badges ----------------------------------------------------------------------------------------
  uint32_t calcNodeInfo(const QModelIndex& index) const;
  int calcBadge(const QModelIndex& index) const;
  bool calcDrawHover(const QModelIndex& index) const;
  int calcHoverBadge(const QModelIndex& index) const;
  QString getHelpText(const QModelIndex& index) const;

  // ---- Cataloguing progress ----------------------------------------------------------------------------
  bool isPathBeingCataloged(const ZRQtPath& path) const;
  bool isRootPathBeingCataloged(const ZRQtPath& path) const;
  void processExploreMessages(const QList<ZRExploreServiceChange>& changes, int& added, int& removed);
  void refreshUiForCatalogStatusOfPath(const ZRQtPath& path);
  void removeCatalogedFolderProgress(const ZRQtPath& path);
  BRFolderPanePathsBeingCatalogedCollection& catalogingCollection() { return mCataloging; }
  const BRFolderPanePathsBeingCatalogedCollection& catalogingCollection() const { return mCataloging; }

  // ---- Scanning, watching and refresh ------------------------------------------------------------------
  // Starts the scan thread and the result and removal connections; deactivate ends both.
  void activate();
  void deactivate();
  BRFoldersPaneScanThread* scanThread() const { return mScanThread; }
  void newScanResultsAvailable() override;
  void doScanForNodeFromSystemAsyc(BRFoldersPaneScanRequestContext* context);
  void moveScanResultsToUi(BRFoldersPaneScanResult* result);
  // The file names of the catalogue's sub-folders of the path that the path filter lets
  // through. Any thread: touches only the catalogue and the filter.
  bool getChildFoldersForPathFromExploreService(const ZRQtPath& path, QList<QString>& names) const;
  bool isPathFocusOfUser(const ZRQtPath& path) const;
  bool nodeSelected(const QModelIndex& index);
  bool nodeExpanded(const QModelIndex& index);
  void stopWatchingPath(const QModelIndex& index);
  bool addPathToFileWatcher(const ZRQtPath& path);
  bool removePathFromFileWatcher(const ZRQtPath& path);
  // The watcher's report, on its thread.
  void dataSourceChangedCallback(const ZRExploreDSPathResultList& results);
  void dataSourceChanged(const ZRQtPath& folder, const ZRExploreDSPathResultList& results) override;
  void dataSourceNeedsRescan(const ZRQtPath& folder) override;
  void updateFavoritesMissingState();
  void addMissingFavorite(const ZRQtPath& path);
  void removeMissingFavorite(const ZRQtPath& path);
  bool isMissingFavorite(const ZRQtPath& path) const { return mMissingFavorites.contains(path); }
  void refreshSources();
  // Emits rootChangedSignal after `delayMs` (at once for 0). From any thread: the timer is
  // started on the model's thread.
  void rootChanged(long delayMs);
  void onRenamePathsBegin(const QList<ZRQtPath>& paths);
  void onRenamePathsEnd(const QList<ZRQtPath>& oldPaths, const QList<ZRQtPath>& newPaths);
  // Keeps the node and the dialog parent, then resolves the node from the event loop.
  void fireResolvePath(BRFoldersPaneModelNode* node, QWidget* parentWidget);
  // The parent for dialogs of selected nodes (the main window in the application).
  void setDialogParent(QWidget* parent) { mDialogParent = parent; }

 signals:
  void nodeAboutToBeDeletedSignal(const QModelIndex& index);
  void rowCountChangedSignal();
  void onPseudoExpandNodeSignal(QModelIndex index);
  void selectFolderFromModelSignal(const QModelIndex& index);
  void rootChangedSignal();
  void renameFavoriteSignal(ZRQtPath inOldFavorite, ZRQtPath inNewFavorite);
  void deleteFavoriteSignal(ZRQtPath inFavoriteToDelete);
  void newScanResultsAvailableSignal();
  void removeCatalogedFolderSignal(ZRQtPath pathToRemove);

 public slots:
  void newScanResultsAvailableSlot();
  void removeCatalogedFolderSlot(ZRQtPath path);
  void doResolvePath();
  void rootChangedSlot();

 private:
  bool predicateOnNode(const QModelIndex& index, bool (BRFoldersPaneModelNode::*predicate)() const) const;
  QVariant dataForRole(const QModelIndex& index, BRFoldersPaneModelNode* node, int role) const;

  const std::shared_ptr<const BRServices> mServices;  // shared with the tree's nodes
  QSet<ZRQtPath> mWatchedPaths;  // main thread
  BRFoldersPaneModelNode* mNodeToResolve = nullptr;
  QPointer<QWidget> mResolveParentWidget;
  BRFoldersPaneModelHiddenRoot* mRoot = nullptr;  // owned
  BRFolderPanePathsBeingCatalogedCollection mCataloging;
  QSet<ZRQtPath> mMissingFavorites;
  BRFoldersPaneScanThread* mScanThread = nullptr;  // owned
  ZRQtPathFilter mPathFilter;                      // never changed after construction
  const FavoriteValidator mFavoriteValidator;
  const FavoriteSourceChooser mFavoriteSourceChooser;
  QPointer<QWidget> mDialogParent;
  QMetaObject::Connection mResultsConnection;
  QMetaObject::Connection mRemovalConnection;
};
