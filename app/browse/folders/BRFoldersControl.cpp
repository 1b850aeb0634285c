/*
 * Creates the recent and folders panes, turns what the user picks in them into navigation through
 * the module's callbacks, and keeps the source of the folder shown. A choice in the folders pane
 * arrives at onSourceFolderSelectionChanged, which records the source and then opens the path. The
 * start-up methods have to run first: the favourite and reveal calls return early while there is
 * no folders pane. Both panes sit in guarded pointers, since a host that has become a pane's
 * parent may delete it at its own time.
 */
#include "BRFoldersControl.h"

#include "BRFoldersPane.h"
#include "BRGridController.h"
#include "BRModelAdaptor.h"
#include "BRPlugin.h"
#include "BRPreview.h"
#include "BRRecentPane.h"
#include "BRUndoCmdAddFavoriteFolder.h"
#include "BRViewSwitcher.h"
#include "KLSourcesModel.h"

#include <ZRQtExplore/ZRExploreFolder.h>
#include <ZRQtExplore/ZRExploreService.h>

#include <QAbstractButton>
#include <QListWidget>

BRFoldersControl::BRFoldersControl(const BRServices& services, Module module)
    : mServices(services), mModule(std::move(module)) {}

BRFoldersControl::~BRFoldersControl() {
  // A pane not in the host's panes is this part's. The controller lets its panes go in its
  // own destructor, in its own order; this catches the part used on its own.
  deleteUnshownRecentPane();
  deleteUnshownFoldersPane();
}

void BRFoldersControl::deleteUnshownRecentPane() {
  // The parent tells the owner. The guarded pointer turns null once the pane is deleted, so a
  // second call, as from the destructor after the controller has let the pane go, does nothing.
  if (mRecentPane != nullptr && mRecentPane->parent() == nullptr) delete mRecentPane.data();
}

void BRFoldersControl::deleteUnshownFoldersPane() {
  if (mFoldersPane != nullptr && mFoldersPane->parent() == nullptr) delete mFoldersPane.data();
}

void BRFoldersControl::startupRecentPane() {
  if (mRecentPane != nullptr) return;
  mRecentPane = new BRRecentPane(mServices);
  mRecentPane->initialize(mModule.controller());
  mRecentPane->setExpanded(mModule.recentPaneExpanded());
  // The control is the connection's context, so the connection ends with it even when the host
  // keeps the pane alive for longer.
  connect(mRecentPane->recentList(), &QListWidget::itemPressed, this, [this](QListWidgetItem* item) {
    // The placeholder of an empty list opens nothing.
    if (mRecentPane == nullptr || !mRecentPane->hasRecentItems()) return;
    const ZRQtPath path = mRecentPane->getPathForRecentItem(item);
    if (!path.isEmpty()) mModule.openPath(path, true);
  });
}

void BRFoldersControl::startupFoldersPane() {
  if (mFoldersPane != nullptr) return;
  mFoldersPane = new BRFoldersPane(mServices);
  mFoldersPane->initialize(mModule.controller());
  mFoldersPane->setExpanded(mModule.foldersPaneExpanded());
  connect(mFoldersPane.data(), &BRFoldersPane::folderPaneFolderChangedSignal, this,
          &BRFoldersControl::onSourceFolderSelectionChanged);
  // The preview has to exist by now for the folders it opens to be followed in the tree; this
  // method does not connect one made later.
  if (BRPreview* preview = mModule.preview())
    connect(preview, &BRPreview::keyOpen, mFoldersPane.data(), &BRFoldersPane::onFolderOpenedSlot);
}

BRFoldersPane* BRFoldersControl::foldersPane() const { return mFoldersPane.data(); }

BRRecentPane* BRFoldersControl::recentPane() const { return mRecentPane.data(); }

QAbstractButton* BRFoldersControl::addFavoriteSourceButton() const {
  return mFoldersPane != nullptr ? mFoldersPane->addButton() : nullptr;
}

void BRFoldersControl::onSourceFolderSelectionChanged(const BRPhotoSource& source, const ZRQtPath& path) {
  BRViewSwitcher* views = mModule.views();
  views->clearPushedActiveView();
  // Recorded before openFolder runs, so that code asking for photoSource() while the folder opens
  // gets the new source and not the previous one.
  mPhotoSource = source;
  if (source.path.isEmpty()) mPhotoSource = BRPhotoSource(KLSourcesModel::getFavoriteGivenPath(path), kBRSourceTypeFavorite);
  if (!path.isEmpty()) mModule.openFolder(path);
  if (views->isDetailView() || views->isCompareView()) {
    if (!views->isCurrentViewLocked()) {
      if (BRGridController* grid = mModule.grid()) grid->clearBrowserItemSelectionNoEmit();
      views->openGridView();
    }
    // Reached with a locked view too: that view stays on screen although the folder has changed,
    // so the preview is told in both cases.
    if (BRPreview* preview = mModule.preview()) preview->onSelectionChanged();
  }
}

void BRFoldersControl::setPhotoSource(const ZRExploreKey& folder) {
  BRModelAdaptor* model = mModule.model();
  if (!folder.isValid() || model == nullptr) return;
  const ZRQtPath path = model->getObjectPathByID(folder);
  ZRExploreService* service = mServices.explore();
  if (path.isEmpty() || service == nullptr) return;
  ZRExploreFolder* record = nullptr;
  if (service->readFolderCopy(folder, record) == 0 && record != nullptr && record->isFavoriteRoot())
    mPhotoSource = BRPhotoSource(path, kBRSourceTypeFavorite);
  // Kept outside the condition above, so a record that turns out to be no favourite root gives its
  // reference back as well.
  if (record != nullptr) record->Release();
}

void BRFoldersControl::addFavorites(const QList<ZRQtPath>& paths, bool select) {
  if (mFoldersPane == nullptr) return;
  for (const ZRQtPath& path : paths)
    if (!mFoldersPane->isValidFavoritePath(path, false)) return;
  mServices.browsePlugin().pushUndoAction(new BRUndoCmdAddFavoriteFolder(mFoldersPane.data(), paths, select));
}

void BRFoldersControl::addFavoriteFolderConfirm(const ZRQtPath& path, bool confirm, bool allowExisting) {
  if (mFoldersPane == nullptr) return;
  mFoldersPane->addFavoriteSourceConfirm(path, confirm, allowExisting);
  mModule.folderBrowsed(path);
}

QList<BRFoldersPaneUtils::Refusal> BRFoldersControl::addFavoriteFoldersFromPeer(const QList<ZRQtPath>& paths) {
  QList<BRFoldersPaneUtils::Refusal> refusals;
  if (mFoldersPane == nullptr) return refusals;
  // The call in the loop's head runs once, before the first round, so the refusals are complete
  // before a folder is announced.
  for (const ZRQtPath& path : mFoldersPane->addFavoriteSourcesFromPeer(paths, refusals)) mModule.folderBrowsed(path);
  return refusals;
}

void BRFoldersControl::revealPathInSources(const ZRQtPath& path) {
  if (mFoldersPane == nullptr) return;
  // The order matters: revealPath opens the nodes on the way down only if the path's top node is
  // already expanded.
  mFoldersPane->expandTopNodeForPath(path);
  mFoldersPane->revealPath(path);
}
