// BRFoldersPane: construction, life cycle, and choosing and announcing folders. Expansion
// and sizing: BRFoldersPaneExpansion.cpp; keeping the selection: BRFoldersPaneSelection.cpp;
// the context menu, drops, publishing and catalogue messages: BRFoldersPaneMenu.cpp;
// catalogued folders: BRFoldersPaneFavorites.cpp.
#include "BRFoldersPane.h"

#include "BRAlbumsPublishHooks.h"
#include "BRController.h"
#include "BRFavoriteSourceDialog.h"
#include "BRFoldersMultiSynchSelectionModel.h"
#include "BRFoldersPaneCataloguer.h"
#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneTreeView.h"
#include "BRFoldersPaneUtils.h"
#include "BRFoldersViewDelegate.h"
#include "BRPlugin.h"
#include "KLSourcesModel.h"

#include <ZRCore/ZRProcess.h>
#include <ZRQtBase/ZRConfig.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelLabelDropTarget.h>

#include <QCoreApplication>
#include <QDropEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString pathText(const ZRQtPath& path) { return path.text(); }

}  // namespace

// ---- Form -------------------------------------------------------------------------------------------------

void Ui_BRFoldersPane::setupUi(MavrelPaneControlsWidget* pane) {
  pane->setObjectName(QStringLiteral("BRFoldersPane"));
  pane->resize(241, 169);
  verticalLayout = new QVBoxLayout(pane);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(0);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  mBrowseSourcesView = new BRFoldersPaneTreeView(pane);
  mBrowseSourcesView->setObjectName(QStringLiteral("mBrowseSourcesView"));
  mBrowseSourcesView->setMinimumSize(QSize(0, 20));
  mBrowseSourcesView->setFrameShape(QFrame::NoFrame);
  mBrowseSourcesView->setFrameShadow(QFrame::Plain);
  mBrowseSourcesView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mBrowseSourcesView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mBrowseSourcesView->setUniformRowHeights(true);
  mBrowseSourcesView->setAnimated(true);
  mBrowseSourcesView->setHeaderHidden(true);
  verticalLayout->addWidget(mBrowseSourcesView);
  retranslateUi(pane);
}

void Ui_BRFoldersPane::retranslateUi(MavrelPaneControlsWidget* pane) {
  pane->setWindowTitle(QCoreApplication::translate("BRFoldersPane", "Folders"));
}

// ---- Construction and life cycle --------------------------------------------------------------------------

BRFoldersPane::BRFoldersPane(const BRServices& services, QWidget* parent)
    : MavrelPaneControlsWidget(parent), mServices(services), mUi(new Ui_BRFoldersPane()) {
  // Lets the type travel in queued signals and variants, which need it known to Qt's meta-type
  // system by name.
  qRegisterMetaType<BRPhotoSource>("BRPhotoSource");
  mUi->setupUi(this);
  BRFoldersPaneTreeView* tree = mUi->mBrowseSourcesView;
  MavrelFont::setFont(MavrelFont::kFont, tree);
  setAcceptDrops(true);
  initFolderModel();
  // Needs the model made just above, and has to exist before the delegate, which is given it for
  // painting the highlights.
  mSynchSelection = new BRFoldersMultiSynchSelectionModel(this, mModel);
  // Undoes the form's setting. With uniform heights the tree takes one row's height for the whole
  // list, while the drop target handed to the delegate is 45 pixels high.
  tree->setUniformRowHeights(false);
  tree->header()->close();
  tree->setAttribute(Qt::WA_MacShowFocusRect, false);
  // Under this policy Qt delivers right clicks to the tree as ordinary mouse events and does not
  // raise a context menu event for them.
  tree->setContextMenuPolicy(Qt::PreventContextMenu);
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  tree->setDragEnabled(true);
  tree->setDropIndicatorShown(true);
  tree->setAcceptDrops(true);
  tree->viewport()->setAcceptDrops(true);
  // The timer is a member and also a child. Members are destroyed before QObject deletes its
  // children, and the timer leaves the child list as it goes, so it is not deleted twice.
  mRowCountTimer.setParent(this);
  mRowCountTimer.setSingleShot(true);
  mRowCountTimer.setInterval(kRowCountDelayMs);
  // Made without a parent and shared with the delegate; the destructor deletes it by hand, after
  // the delegate.
  mDropTarget = new MavrelLabelDropTarget();
  mDropTarget->setFixedHeight(45);
  mDropTarget->setMinimumWidth(200);
  mDropTarget->setMaximumWidth(9999);
  mDropTarget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  mDropTarget->setAlignment(Qt::AlignCenter);
  mDelegate = new BRFoldersViewDelegate(tree, mSynchSelection, mDropTarget, this);
  mDelegate->loadBadgeImages();
  tree->setItemDelegate(mDelegate);
  tree->setPane(this);
  // The proxy style goes with the tree.
  auto* style = new OverrideDropFrameStyle(tree->style(), tree);
  style->setParent(tree);
  tree->setStyle(style);
  connect(&mAnimationTimer, &QTimer::timeout, this, &BRFoldersPane::onAnimationTimer);
  mFavoriteRetryTimer.setInterval(kFavoriteRetryMs);
  // This connection and the animation timer's last as long as the pane. They are not among those
  // activatePane records, so favourites are retried while the pane is inactive too.
  connect(&mFavoriteRetryTimer, &QTimer::timeout, this, &BRFoldersPane::retryFavorites);
  loadFavoritesToRetry();
  connect(mDelegate, &BRFoldersViewDelegate::badgeItemClicked, this, &BRFoldersPane::onPublishItemClicked);
  mCataloguer = new BRFoldersPaneCataloguer(mServices.exploreAddRef);
  // The pane's own reference, given back in the destructor. The service may be missing, which is
  // why later uses test for null.
  mService = mServices.exploreAddRef();
  // Listening starts here and not in activatePane, so catalogue changes are also received while
  // the pane is inactive; activatePane handles what has gathered by then.
  if (mService != nullptr) mService->addListener(this, kListenerPriority);
  ZRConfig& config = mServices.config();
  loadConfig(&config);
  config.registerCallback(QStringLiteral("folders_pane"), &BRFoldersPane::loadConfig);
}

BRFoldersPane::~BRFoldersPane() {
  // Cut first, so that signals sent by the tree or the model during the teardown below do not run
  // slots of a half-destroyed pane. The list is empty if deactivatePane has already run.
  for (const QMetaObject::Connection& connection : mActiveConnections) disconnect(connection);
  // The background catalogue ends before the catalogue it works on is let go.
  delete mCataloguer;
  mCataloguer = nullptr;
  // No catalogue message may reach a pane that is going.
  if (mService != nullptr) {
    // Removed while the pane still holds its reference, which keeps the service alive for this
    // call.
    mService->removeListener(this);
    mService->Release();
    mService = nullptr;
  }
  mRowCountTimer.stop();
  mAnimationTimer.stop();
  mFavoriteRetryTimer.stop();
  // The tree is a child widget and outlives this body: it goes in the base class's destructor. It
  // therefore has to let go of the pane, the delegate and the model before those are deleted
  // below.
  mUi->mBrowseSourcesView->setPane(nullptr);
  mUi->mBrowseSourcesView->setItemDelegate(nullptr);
  mUi->mBrowseSourcesView->setModel(nullptr);
  // Frees the form object and not its widgets, which belong to the pane. With the pointer null,
  // foldersTree() answers null for a call that comes in during the remaining steps.
  delete mUi;
  mUi = nullptr;
  delete mModel;
  mModel = nullptr;
  delete mSynchSelection;
  mSynchSelection = nullptr;
  delete mDelegate;
  mDelegate = nullptr;
  delete mDropTarget;
  mDropTarget = nullptr;
}

void BRFoldersPane::initFolderModel() {
  if (mModel != nullptr) return;
  // The missing-folder dialog and the catalogued-folder check of the tree's nodes are the
  // pane's own.
  mModel = new BRFoldersPaneModel(
      mServices,
      [this](QWidget* dialogParent, const ZRQtPath& folder, bool ask) {
        // The model pointer is read when the check runs, not when the function is made. Inside the
        // model's own constructor it would still be null.
        return BRFoldersPaneUtils::isValidFavoritePath(dialogParent != nullptr ? dialogParent : mainWindow(), folder,
                                                       mModel, ask);
      },
      [&bookmarks = mServices.bookmarks()](QWidget* parent, const ZRQtPath& missing, const QString& name) {
        // Captured by reference, so the bookmarks have to outlive the model.
        return BRFavoriteSourceDialog::ask(bookmarks, parent, missing, name);
      });
  mRootIndex = QModelIndex();
  BRFoldersPaneTreeView* tree = mUi->mBrowseSourcesView;
  tree->setModel(mModel);
  // Hiding follows setModel because the header gets its columns from the model. Column 0, the tree
  // itself, stays visible.
  for (int column = 1; column <= 3; ++column) tree->hideColumn(column);
}

void BRFoldersPane::initialize(BRController* controller) {
  // Has to happen before activatePane, which follows the pane's expanding and collapsing only when
  // there is a controller. It also comes before mainWindow() below, which prefers the controller's
  // window.
  mController = controller;
  if (mModel != nullptr) mModel->setDialogParent(mainWindow());
}

void BRFoldersPane::activatePane() {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::activatePane()"));
  // A second activation would connect the signals again, and the slots would then run twice for
  // one click or drop.
  if (mActive) return;
  mActive = true;
  BRFoldersPaneTreeView* tree = mUi->mBrowseSourcesView;
  // Connections made below are collected here so that deactivatePane can undo exactly these and
  // leave the constructor's in place.
  QList<QMetaObject::Connection>& c = mActiveConnections;
  if (mController != nullptr) c << connect(this, &MavrelPaneControlsWidget::expandedChanged, this, &BRFoldersPane::onExpandedChanged);
  c << connect(this, &BRFoldersPane::visibleRowCountChanged, this, &BRFoldersPane::onVisibleRowCountChanged);
  c << connect(tree, &MavrelTreeView::viewDropEvent, this, &BRFoldersPane::urlsDroppedSlot);
  c << connect(tree, &QAbstractItemView::clicked, this, &BRFoldersPane::onFolderClicked);
  c << connect(tree, &QTreeView::expanded, this, &BRFoldersPane::onExpandSlot);
  c << connect(tree, &QTreeView::collapsed, this, &BRFoldersPane::onCollapseSlot);
  c << connect(tree, &QWidget::customContextMenuRequested, this, &BRFoldersPane::onRightClickSlot);
  c << connect(tree, &BRFoldersPaneTreeView::onPseudoExpandNodeSignal, this, &BRFoldersPane::onPseudoExpandNodeSlot);
  c << connect(tree, &BRFoldersPaneTreeView::onPseudoCollapseNodeSignal, this, &BRFoldersPane::onPseudoCollapseNodeSlot);
  c << connect(&mRowCountTimer, &QTimer::timeout, this, &BRFoldersPane::doRowCountNow);
  c << connect(mDropTarget, &MavrelLabelDropTarget::droppedPaths, this, &BRFoldersPane::MavrelDropEventSlot);
  if (mModel != nullptr) {
    c << connect(mModel, &BRFoldersPaneModel::nodeAboutToBeDeletedSignal, this, &BRFoldersPane::onNodeAboutToBeDeleted);
    c << connect(mModel, &BRFoldersPaneModel::renameFavoriteSignal, this, &BRFoldersPane::renameFavoriteInternalSlot);
    c << connect(mModel, &BRFoldersPaneModel::deleteFavoriteSignal, this, &BRFoldersPane::deleteFavoriteInternalSlot);
    c << connect(mModel, &BRFoldersPaneModel::rowCountChangedSignal, this, &BRFoldersPane::doRowCountDeferred);
    c << connect(mModel, &BRFoldersPaneModel::rootChangedSignal, this, &BRFoldersPane::onSourcesChangedSlot);
    c << connect(mModel, &BRFoldersPaneModel::onPseudoExpandNodeSignal, this, &BRFoldersPane::onPseudoExpandNodeSlot);
    // Activated after the model's signals are connected, so that what it reports while starting
    // reaches the pane; the sources are refreshed after that.
    mModel->activate();
    refreshSources();
  }
  // Publishing answers through its hooks; without them no message arrives.
  const BRAlbumsPublishHooks& publish = BRAlbumsPublishHooks::hooks();
  if (publish.connectPublishMsg)
    c << publish.connectPublishMsg(this, [this](int32_t type) { onPublishMsg(type); });
  if (publish.connectServiceSwitchComplete)
    c << publish.connectServiceSwitchComplete(this, [this] { onSourcesChangedSlot(); });
  c << connect(this, &BRFoldersPane::newExploreMessagesSignal, this, &BRFoldersPane::newExploreMessagesSlot);
  setUpdateSizeHint(true);
  // Messages that came while the pane was inactive.
  newExploreMessagesSlot();
}

void BRFoldersPane::deactivatePane() {
  if (!mActive) return;
  mActive = false;
  // A row count still waiting is dropped: its slot is about to be disconnected. The service
  // listener and the favourite retry timer keep going.
  mRowCountTimer.stop();
  for (const QMetaObject::Connection& connection : mActiveConnections) disconnect(connection);
  mActiveConnections.clear();
  if (mModel != nullptr) mModel->deactivate();
}

QWidget* BRFoldersPane::mainWindow() const {
  // Tried in order: the controller's host window, the application's dialog parent, then the pane's
  // own top-level window. The last one exists in any case, so a dialog gets a parent even before
  // initialize has run.
  if (mController != nullptr && mController->hostWindow() != nullptr) return mController->hostWindow();
  if (QWidget* window = mServices.dialogParent()) return window;
  return const_cast<BRFoldersPane*>(this)->window();
}

bool BRFoldersPane::isSandboxed() const { return ZRProcessGetSandboxed(); }

// ---- Plain queries -----------------------------------------------------------------------------------------

BRFoldersPaneTreeView* BRFoldersPane::foldersTree() const { return mUi != nullptr ? mUi->mBrowseSourcesView : nullptr; }

QModelIndex BRFoldersPane::selectedIndex() const {
  const QItemSelectionModel* selection = foldersTree() != nullptr ? foldersTree()->selectionModel() : nullptr;
  if (selection == nullptr) return QModelIndex();
  const QModelIndexList rows = selection->selectedIndexes();
  return rows.isEmpty() ? QModelIndex() : rows.first();
}

ZRQtPath BRFoldersPane::selectedPath() const {
  const QModelIndex index = selectedIndex();
  const ZRQtPath path = (index.isValid() && mModel != nullptr) ? mModel->filePath(index) : ZRQtPath();
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::selectedPath : ") + pathText(path));
  return path;
}

QModelIndex BRFoldersPane::currentFolderIndex() const {
  return foldersTree() != nullptr ? foldersTree()->currentIndex() : QModelIndex();
}

QList<ZRQtPath> BRFoldersPane::sources() const { return mModel != nullptr ? mModel->getSourcePaths() : QList<ZRQtPath>(); }

void BRFoldersPane::getDisplayedVolumes(QList<ZRQtPath>& paths) const {
  // Emptied first, so that without a model the caller gets an empty list and not its old contents.
  // The two methods below do the same.
  paths.clear();
  if (mModel != nullptr) mModel->getVolumes(paths);
}

void BRFoldersPane::getDisplayedCloudServices(QList<ZRQtPath>& paths) const {
  paths.clear();
  if (mModel != nullptr) mModel->getCloudServices(paths);
}

void BRFoldersPane::getDisplayedFavorites(QList<ZRQtPath>& paths) const {
  paths.clear();
  if (mModel != nullptr) mModel->getFavorites(paths);
}

bool BRFoldersPane::isNodeExpanded(const QModelIndex& index) const {
  return foldersTree() != nullptr && foldersTree()->isExpanded(index);
}

ZRQtPath BRFoldersPane::previewAreaFolder() const {
  return mController != nullptr ? mController->currentFolder() : ZRQtPath();
}

// ---- Sources and nodes of paths ----------------------------------------------------------------------------

QModelIndex BRFoldersPane::getSourceIndexGivenPath(const ZRQtPath& path, const QModelIndex& hint) const {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::getSourceIndexGivenPath"));
  if (path.isEmpty() || mModel == nullptr) return QModelIndex();
  // The caller's hint goes before the selection, as a click may concern another source than the
  // one selected so far.
  const QModelIndex current = hint.isValid() ? hint : selectedIndex();
  if (current.isValid()) BR_FOLDERS_TRACE(1, QStringLiteral("Currently selected path is: ") + pathText(mModel->filePath(current)));
  QModelIndex longest;
  int longestLength = -1;
  for (const QModelIndex& source : mModel->getSourceIndexes()) {
    const ZRQtPath sourcePath = mModel->filePath(source);
    if (!path.startsWith(sourcePath)) continue;
    // The same folder can lie under two sources. For /Data/Photos/May with sources /Data and
    // /Data/Photos, a hint or selection inside the /Data tree gives /Data, although the other
    // source is the closer one.
    if (current.isValid() && (source == current || mModel->hasAncestor(source, current))) {
      BR_FOLDERS_TRACE(1, QStringLiteral("Found Source as ancestor: ") + pathText(sourcePath));
      return source;
    }
    // Without such a source the longest path wins: in the example /Data/Photos with 12 characters
    // beats /Data with 5. The comparison is strict, so of two sources with equal paths the first
    // is kept.
    if (sourcePath.length() > longestLength) {
      longest = source;
      longestLength = sourcePath.length();
    }
  }
  return longest;
}

BRPhotoSource BRFoldersPane::getSourcePathGivenPath(const ZRQtPath& path, const QModelIndex& hint) const {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPaneModel::getSourceIndexGivenPath"));
  const QModelIndex source = getSourceIndexGivenPath(path, hint);
  // The empty source means that no source holds the path; onFolderClicked tests for it before
  // going on.
  if (!source.isValid() || mModel == nullptr) return BRPhotoSource();
  return BRPhotoSource(mModel->filePath(source), mModel->sourceTypeForIndex(source));
}

// Walks down from the start node, or from the source chosen for the path, taking at each level the
// first child whose path begins the one looked for. The result may be the nearest ancestor, when
// no child leads further or, with onlyExpanded, when a collapsed node is met. From /Data with
// /Data/Photos collapsed, such a search for /Data/Photos/May gives /Data/Photos. An invalid index
// means that the path is empty or lies outside the start node or the sources.
QModelIndex BRFoldersPane::findIndexForPath(const ZRQtPath& path, bool expand, const QModelIndex& start,
                                            bool onlyExpanded) {
  if (path.isEmpty() || mModel == nullptr) return QModelIndex();
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::findIndexForPath : ") + pathText(path));
  QModelIndex node = start.isValid() ? start : getSourceIndexGivenPath(path, QModelIndex());
  if (!node.isValid()) {
    BR_FOLDERS_TRACE(1, QStringLiteral("No source for path : ") + pathText(path));
    return QModelIndex();
  }
  if (!path.startsWith(mModel->filePath(node))) return QModelIndex();
  // The answer, by which onFolderClicked tells rows that may be selected, is not used here: the
  // walk passes through the node either way.
  mModel->nodeSelected(node);
  if (mModel->filePath(node) == path) return node;
  BRFoldersPaneTreeView* tree = foldersTree();
  if (expand) tree->expand(node);
  while (!onlyExpanded || tree->isExpanded(node)) {
    const int rows = mModel->rowCount(node);
    if (rows < 1) break;
    QModelIndex next;
    for (int row = 0; row < rows; ++row) {
      const QModelIndex child = mModel->index(row, 0, node);
      if (!child.isValid()) break;
      const ZRQtPath childPath = mModel->filePath(child);
      // Rows without a path are passed over, since an empty path could count as the beginning of
      // whatever is looked for.
      if (!childPath.isEmpty() && path.startsWith(childPath)) {
        next = child;
        break;
      }
    }
    if (!next.isValid()) break;
    node = next;
    mModel->nodeSelected(node);
    const bool reached = mModel->filePath(node) == path;
    // Nodes leading to the folder are opened, while the folder itself is left as it was;
    // revealPath opens it afterwards for that reason.
    if (expand && !reached) tree->expand(node);
    if (reached) break;
  }
  return node;
}

// ---- Current item and selection -----------------------------------------------------------------------------

void BRFoldersPane::setCurrentItem(const QModelIndex& index, bool emitSignals) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::setCurrentItem emitSignals? ") +
                          (emitSignals ? QStringLiteral("true") : QStringLiteral("false")));
  if (!index.isValid() || mModel == nullptr) return;
  const QModelIndex source = mModel->getSourceIndex(index);
  if (!source.isValid()) {
    BR_FOLDERS_TRACE(1, QStringLiteral("Source index is not valid."));
    return;
  }
  BRFoldersPaneTreeView* tree = foldersTree();
  QModelIndex target = index;
  // A row under a collapsed source cannot be seen, so the source row is selected in its place and
  // the wanted folder is noted under the source's path. With /Data collapsed, asking for
  // /Data/Photos selects /Data and notes /Data/Photos; a later request in the same source replaces
  // the note.
  if (source != index && !tree->isExpanded(source)) {
    BR_FOLDERS_TRACE(2, QStringLiteral("Source path is not expanded"));
    target = source;
    mPendingSelection.insert(mModel->filePath(source), mModel->filePath(index));
  }
  BR_FOLDERS_TRACE(1, QStringLiteral("inIndex : ") + pathText(mModel->filePath(index)) + QStringLiteral(" Selecting path: ") +
                          pathText(mModel->filePath(target)) + QStringLiteral(" Source: ") +
                          pathText(mModel->filePath(source)));
  {
    QItemSelectionModel* selection = tree->selectionModel();
    // A blocker made from a null pointer blocks nothing, which is the case with emitSignals true.
    // The braces end the blocking as soon as the current row has changed.
    const QSignalBlocker blocker(!emitSignals ? selection : nullptr);
    tree->setCurrentIndex(target);
  }
  // Follows the row really selected, not the one asked for, so the highlights in other sources
  // match what the tree shows when the source row stood in.
  mSynchSelection->findSelections(target);
}

void BRFoldersPane::clearFolderSelection(bool emitSignals) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::clearFolderSelection"));
  BRFoldersPaneTreeView* tree = foldersTree();
  if (tree == nullptr) return;
  {
    QItemSelectionModel* selection = tree->selectionModel();
    const QSignalBlocker blocker(!emitSignals ? selection : nullptr);
    tree->clearSelection();
    // clearSelection leaves the current index alone. Without this step currentFolderIndex() would
    // go on answering with the old folder.
    tree->setCurrentIndex(QModelIndex());
  }
  mSynchSelection->clearSelections();
}

// ---- Clicks and folders opened elsewhere ---------------------------------------------------------------------

void BRFoldersPane::onFolderClicked(const QModelIndex& index) {
  if (mModel == nullptr || !index.isValid()) return;
  if (mModel->nodeSelected(index)) {
    const ZRQtPath path = mModel->filePath(index);
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onFolderClicked : ") + pathText(path));
    if (!path.isEmpty()) {
      // The clicked row is the hint, so its own source is announced even where another source with
      // a longer path also holds the folder.
      const BRPhotoSource source = getSourcePathGivenPath(path, index);
      if (!source.path.isEmpty()) {
        if (KLSourcesModel::isVolumeOnline(source.path)) {
          // Selected before it is announced, so that a listener asking for the selected folder
          // during the signal finds the new row.
          setCurrentItem(index, true);
          emitFolderPaneFolderChangedSignal(source, path);
        } else {
          // A folder on a volume that went away: the pictures folder is shown instead, once
          // no file operation runs.
          mDeferredPath = KLSourcesModel::getUltimateDefaultFolder();
          // The zero delay lets the click be handled to its end first; selectPathDeferred then
          // checks whether a file operation is running.
          QTimer::singleShot(0, this, &BRFoldersPane::selectPathDeferred);
        }
      }
    }
  } else {
    // A header or the drop row: the folder shown before stays selected. Only a click that
    // made the row current needs the previous one back (rows that cannot be selected
    // usually never become current; going back further would lose the folder shown).
    const QModelIndex previous = foldersTree()->previousCurrentIndex();
    // Signals stay off, because going back to the folder already shown is no change of folder.
    if (previous.isValid() && currentFolderIndex() == index) setCurrentItem(previous, false);
  }
  trackFolderClick(index);
}

void BRFoldersPane::trackFolderClick(const QModelIndex& index) {
  // Clicks on source rows are counted; those on folders further down are not.
  if (mModel == nullptr || !mModel->isASourceNode(index)) return;
  static const QList<QPair<QString, CFStringRef>> labels = {
      {KLSourcesModel::kDropboxLabel, kZRAnalyticsBrowseDropbox},
      {KLSourcesModel::kGoogleDriveLabel, kZRAnalyticsBrowseGoogleDrive},
      {KLSourcesModel::kOneDriveLabel, kZRAnalyticsBrowseSkyDrive},
  };
  // Matched by the text displayed, so a change in how a source's label is shown would end the
  // counting of its clicks.
  const QString text = mModel->data(index, Qt::DisplayRole).toString();
  for (const auto& label : labels) {
    if (text == label.first) {
      mServices.browsePlugin().trackFeature(label.second);
      return;
    }
  }
}

void BRFoldersPane::onFolderOpenedSlot(const ZRExploreKey& key) {
  ZRQtPath path;
  if (mService != nullptr) {
    ExploreItemType type = kExploreItemTypeUnknown;
    mService->pathFromKey(key, path, type);
  }
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onFolderOpenedSlot: ") + pathText(path));
  // Also the case without a service, since the path then stays as it was made. The tree shows no
  // selection rather than a folder that is no longer open.
  if (path.isEmpty()) {
    clearFolderSelection(true);
    BR_FOLDERS_TRACE(1, QStringLiteral("folder to open is blank - nothing to do"));
    return;
  }
  if (mModel == nullptr) return;
  const ZRQtPath folder(path.text(), true);
  // Expanding is asked for only where the path's top node is open already, so opening a folder
  // elsewhere does not unfold a source the user has closed. setCurrentItem then selects the source
  // row for it.
  const QModelIndex node = findIndexForPath(folder, isTopNodeExpandedForPath(folder), QModelIndex(), false);
  if (!node.isValid()) {
    BR_FOLDERS_TRACE(1, QStringLiteral("No source for path."));
    clearFolderSelection(true);
    return;
  }
  // Unlike selectPath, this does not announce the folder. It has been opened elsewhere already,
  // and the announcement would lead through onSourceFolderSelectionChanged to opening it again.
  setCurrentItem(node, true);
  startRowCountTimer();
  const int type = mModel->sourceTypeForIndex(node);
  // When the node found lies below a source, the photo source is left as it was.
  if (mModel->isASourceNode(node) && type != kBRSourceTypeNone && mController != nullptr)
    mController->folders()->setPhotoSource(BRPhotoSource(folder, type));
}

void BRFoldersPane::selectPath(const ZRQtPath& path, int sourceKind) {
  if (mModel == nullptr) return;
  QModelIndex node = mModel->getIndexForPathBySourceType(path, sourceKind);
  // With no row of the wanted kind, whichever source holds the path will do. The node may then be
  // just the nearest ancestor, but the announcement below carries the path asked for.
  if (!node.isValid()) node = findIndexForPath(path, isTopNodeExpandedForPath(path), QModelIndex(), false);
  if (node.isValid() && !mModel->filePath(node).isEmpty()) emitFolderPaneFolderChangedSignal(getSourcePathGivenPath(path, node), path);
  if (node.isValid())
    setCurrentItem(node, true);
  else
    clearFolderSelection(true);
  startRowCountTimer();
}

void BRFoldersPane::revealPath(const ZRQtPath& path) {
  const QModelIndex node = findIndexForPath(path, isTopNodeExpandedForPath(path), QModelIndex(), false);
  // Expands this one node. It becomes visible only if its ancestors are open, which is why
  // revealPathInSources expands the top node first.
  if (node.isValid()) foldersTree()->expand(node);
}

bool BRFoldersPane::folderExists(const ZRQtPath& path) {
  // True once a source holds the path, as the lookup answers with the nearest ancestor when the
  // folder has no row. Asking may also expand nodes on the way.
  return findIndexForPath(path, isTopNodeExpandedForPath(path), QModelIndex(), false).isValid();
}

// ---- Announcing ----------------------------------------------------------------------------------------------

void BRFoldersPane::emitFolderPaneFolderChangedSignal(const BRPhotoSource& source, const ZRQtPath& path) {
  // Directly connected slots run inside the emit and may select a folder again, which leads back
  // here on the same thread. Trying the lock drops that inner announcement, where waiting for it
  // would hang. The mutex has to be non-recursive for this to work.
  if (!mEmitLock.tryLock()) {
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::emitFolderPaneFolderChangedSignal - was already in emit.  Ignored."));
    return;
  }
  emit folderPaneFolderChangedSignal(source, path);
  mEmitLock.unlock();
}

void BRFoldersPane::selectPathDeferred() {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::selectPathDeferred: ") + pathText(mDeferredPath));
  if (mFileOperationCount > 0) {
    // Announced by onFileOperationEnd once the last operation has ended.
    BR_FOLDERS_TRACE(1, QStringLiteral("Application is in a file operation - deferring again"));
    // The path stays stored, which is how onFileOperationEnd knows that there is something left to
    // announce.
    return;
  }
  const ZRQtPath path = mDeferredPath;
  // Emptied before the announcement, so that a file operation ending while the slots run does not
  // schedule the same folder again.
  mDeferredPath = ZRQtPath();
  if (!path.isEmpty()) emitFolderPaneFolderChangedSignal(getSourcePathGivenPath(path, QModelIndex()), path);
}

void BRFoldersPane::onFileOperationBegin() {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onFileOperationBegin()"));
  // A count and not a flag, because operations may overlap: after two begins and one end it stands
  // at 1 and the deferred folder still waits.
  ++mFileOperationCount;
}

void BRFoldersPane::onFileOperationEnd() {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onFileOperationEnd()"));
  // An end without its begin (a delegate that reports twice) never takes the count below 0.
  if (mFileOperationCount > 0) --mFileOperationCount;
  // The announcement comes from the event loop, after the code that ended the operation has
  // returned. If another operation begins before then, selectPathDeferred sees the count above 0
  // and waits once more.
  if (mFileOperationCount == 0 && !mDeferredPath.isEmpty()) QTimer::singleShot(0, this, &BRFoldersPane::selectPathDeferred);
}

// Starting a running timer sets it back, so several calls in quick succession lead to one count
// after the last of them. The count itself is connected while the pane is active.
void BRFoldersPane::startRowCountTimer() { mRowCountTimer.start(kRowCountDelayMs); }
