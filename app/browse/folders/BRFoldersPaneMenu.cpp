// BRFoldersPane: the rows' context menu, drops onto the tree, the publish badge and the
// publish controller's messages, and the catalogue's change messages.
#include "BRAlbumsPublishHooks.h"
#include "BRFoldersPane.h"
#include "BRFoldersPaneDrop.h"
#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneModelNode.h"
#include "BRFoldersPaneTreeView.h"
#include "BRPlugin.h"
#include "BRUndoCmdPublishFavorite.h"
#include "KLFileOpService.h"
#include "KLFileUtils.h"
#include "KLSourcesModel.h"
#include "KLUtils.h"

#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QMutexLocker>

namespace {

// Publishing counts a catalogued folder as item type 3.
constexpr int32_t kPublishedFolderType = 3;

}  // namespace

// ---- Context menu --------------------------------------------------------------------------------------------

BRFoldersPane::MenuState BRFoldersPane::menuState(const QModelIndex& row) const {
  MenuState state;
  if (mModel == nullptr || !row.isValid()) return state;
  const ZRQtPath path = mModel->filePath(row);
  // Of the entries below, only Copy depends on this.
  const bool extras = KLUtils::isExtrasPath(path, false);
  const bool online = ZRQtPathUtils::isVolumeOnline(path);
  // The volume is tested first, so the path on an offline volume is not asked whether it can be
  // written.
  const bool writeable = online && KLUtils::isPathWriteable(path);
  const bool changeable = mModel->canChangeContents(row);
  // The role's number has to go through getNodeType before it is compared with a node type.
  const int type = KLSourcesTypes::getNodeType(mModel->data(row, BRFoldersPaneModel::kNodeTypeRole).toUInt());
  state.copy = !extras && online && mModel->canCopyNode(row);
  // The paste buffer is looked at when the menu is built; onPasteClicked asks again, because it
  // may have changed by then.
  state.paste = online && mServices.fileOps().hasPastItems() && changeable;
  state.rename = online && mModel->canRenameNode(row);
  state.remove = online && mModel->canDeleteNode(row);
  state.addSubfolder = writeable && online && changeable;
  state.addAsFavorite = writeable && mModel->canAddAsFavorite(row);
  // No online test here, unlike most entries: taking a folder out of the catalogue does not by
  // itself need its volume to be there.
  state.removeFavorite = type == kBRFoldersNodeFavorite && mModel->canRemoveNode(row);
  // This decides whether the entry is in the menu at all; the other fields only enable or grey out
  // entries that are always added.
  state.publishShown = mModel->canPublish(row);
  state.showInFileBrowser = online;
  return state;
}

QMenu* BRFoldersPane::makeContextMenu(const QModelIndex& row) {
  if (mModel == nullptr || !row.isValid()) return nullptr;
  // The path the menu's commands work on, apart from Publish, which keeps its own index. It is the
  // row under the pointer, which need not be the selected one.
  mContextPath = mModel->filePath(row);
  if (mContextPath.isEmpty()) {
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onRightClickSlot() - invalid index."));
    return nullptr;
  }
  const MenuState state = menuState(row);
  // The pane is the parent, so a menu nobody deletes stays until the pane goes. The caller is
  // expected to delete it, as onRightClickSlot does.
  auto* menu = new QMenu(this);
  ZRWidgetsInitStyledMenu(menu);
  mMenuActions.clear();
  // Entries are filed under untranslated keys, so they can be found in whatever language the menu
  // is shown. The file manager entry is the exception: its shown text is also its key.
  const auto add = [this, menu](const QString& key, const QString& text, bool enabled) {
    QAction* action = menu->addAction(text);
    action->setEnabled(enabled);
    mMenuActions.insert(key, action);
    return action;
  };
  connect(add(QStringLiteral("Copy"), tr("Copy"), state.copy), &QAction::triggered, this,
          &BRFoldersPane::onCopySelectionClicked);
  connect(add(QStringLiteral("Paste"), tr("Paste"), state.paste), &QAction::triggered, this, &BRFoldersPane::onPasteClicked);
  connect(add(QStringLiteral("Rename"), tr("Rename"), state.rename), &QAction::triggered, this,
          &BRFoldersPane::onRenameClicked);
  connect(add(QStringLiteral("Delete"), tr("Delete"), state.remove), &QAction::triggered, this,
          &BRFoldersPane::onDeleteSelectionClicked);
  connect(add(QStringLiteral("Add Subfolder"), tr("Add Subfolder"), state.addSubfolder), &QAction::triggered, this,
          &BRFoldersPane::onAddSubfolderClicked);
  connect(add(QStringLiteral("Add to Cataloged Folders"), tr("Add to Cataloged Folders"), state.addAsFavorite),
          &QAction::triggered, this, &BRFoldersPane::onAddAsFavoriteClicked);
  connect(add(QStringLiteral("Remove Cataloged Folder"), tr("Remove Cataloged Folder"), state.removeFavorite),
          &QAction::triggered, this, &BRFoldersPane::onRemoveFavoriteClicked);
  const BRAlbumsPublishHooks& publish = BRAlbumsPublishHooks::hooks();
  // Without the hook that supplies the text there is no Publish entry, even for a row that can be
  // published.
  if (state.publishShown && publish.contextMenuPublishText) {
    // The event loop runs while the menu is open, so the model may change under it. A persistent
    // index follows its row, or turns invalid when the row goes, which the test in the handler
    // catches.
    const QPersistentModelIndex target(row);
    QAction* action = add(QStringLiteral("Publish"), publish.contextMenuPublishText(mModel->published(row)), true);
    connect(action, &QAction::triggered, this, [this, target] {
      if (target.isValid()) onPublishItemClicked(target, QPoint());
    });
  }
  menu->addSeparator();
  menu->addSeparator();
  const QString showText = KLUtils::showInFileManagerText();
  connect(add(showText, showText, state.showInFileBrowser), &QAction::triggered, this,
          &BRFoldersPane::onShowSelectionInFileBrowser);
  return menu;
}

void BRFoldersPane::onRightClickSlot(const QPoint& point) {
  if (mModel == nullptr) return;
  const QModelIndex row = foldersTree()->indexAt(point);
  if (!row.isValid()) {
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onRightClickSlot() - no item at those coordinates."));
    return;
  }
  QMenu* menu = makeContextMenu(row);
  if (menu == nullptr) return;
  // Blocks until the menu closes. The slot of the chosen entry has run by the time this returns,
  // so the menu can be deleted right after.
  menu->exec(mapToGlobal(point));
  delete menu;
  // The menu owned these actions, so the pointers died with it.
  mMenuActions.clear();
}

// ---- File commands ----------------------------------------------------------------------------------------------

void BRFoldersPane::onCopySelectionClicked() {
  if (!mContextPath.isEmpty()) mServices.fileOps().copySelectionToPasteBuffer({mContextPath});
  // The file commands here clear the path on every way out, also when nothing was done, so that a
  // later call cannot act on a row from an earlier menu.
  mContextPath = ZRQtPath();
}

void BRFoldersPane::onPasteClicked() {
  KLFileOpService* service = &mServices.fileOps();
  // The tests run from left to right: nothing is pasted without items and a target. A result of 0
  // is success, and only then does the undo list get an entry.
  if (service->hasPastItems() && !mContextPath.isEmpty() && service->pasteToTarget(mContextPath) == 0) {
    mServices.browsePlugin().addFileOpServiceUndoProxy();
    // Pasted folders may have added rows, so the pane's height is worked out again.
    doRowCountNow();
  }
  mContextPath = ZRQtPath();
}

void BRFoldersPane::onRenameClicked() {
  if (!mContextPath.isEmpty()) {
    // The target is empty because a rename has none. When no operation can be made, nothing is
    // renamed and only the path is cleared.
    if (KLFileOpItemGroups* operation = KLFileUtils::createFileOperation({mContextPath}, ZRQtPath())) {
      if (mServices.fileOps().rename(operation, kFileOpContextFoldersPane) == 0)
        mServices.browsePlugin().addFileOpServiceUndoProxy();
      // Released whether the rename succeeded or failed; the pointer is not to be used after this.
      operation->Release();
    }
  }
  mContextPath = ZRQtPath();
}

void BRFoldersPane::onDeleteSelectionClicked() {
  if (!mContextPath.isEmpty() && mServices.fileOps().recycleItem(mContextPath) == 0)
    mServices.browsePlugin().addFileOpServiceUndoProxy();
  mContextPath = ZRQtPath();
}

void BRFoldersPane::onAddSubfolderClicked() {
  // The path handed over is the row's own folder, in which the new one is to be made; its name is
  // not chosen here.
  if (!mContextPath.isEmpty() && mServices.fileOps().createDir(mContextPath) == 0)
    mServices.browsePlugin().addFileOpServiceUndoProxy();
  mContextPath = ZRQtPath();
}

void BRFoldersPane::onShowSelectionInFileBrowser() {
  if (!mContextPath.isEmpty()) KLUtils::showInFileBrowser({mContextPath});
  mContextPath = ZRQtPath();
}

// ---- Drops ---------------------------------------------------------------------------------------------------

void BRFoldersPane::urlsDroppedSlot(QDropEvent* event) {
  if (event == nullptr || event->mimeData() == nullptr || mModel == nullptr) return;
  const QList<QUrl> urls = event->mimeData()->urls();
  // Serves the trace and the early return only. The plan below gets the addresses themselves and
  // works out its own names, so a drop of nothing but web links ends here.
  const QStringList names = BRFoldersPaneDrop::localNames(urls);
  BR_FOLDERS_TRACE(1, QStringLiteral("urlsDroppedSlot  Drop Files: ") + names.join(QLatin1Char(' ')));
  if (names.isEmpty()) return;
  // A drop beside the rows has no target and does nothing.
  const QModelIndex row = foldersTree()->indexAt(event->pos());
  if (!row.isValid()) {
    BR_FOLDERS_TRACE(1, QStringLiteral("dropFilterIndex invalid"));
    return;
  }
  const int type = KLSourcesTypes::getNodeType(mModel->data(row, BRFoldersPaneModel::kNodeTypeRole).toUInt());
  const Qt::KeyboardModifiers modifiers = event->keyboardModifiers();
  const bool copyHeld = (modifiers & (Qt::ControlModifier | Qt::AltModifier)) != 0;
  // QDropEvent::source() is null when the drag started in another application, which is how the
  // plan learns that it came from outside. For a catalogue drop the row's type decides, and the
  // held keys do not matter.
  const BRFoldersPaneDrop::Plan plan =
      BRFoldersPaneDrop::plan(urls, event->source() != nullptr, copyHeld, type, mModel->filePath(row));
  switch (plan.action) {
    case BRFoldersPaneDrop::kCatalogue:
      MavrelDropEventSlot(plan.names);
      return;
    case BRFoldersPaneDrop::kSelectTarget:
      BR_FOLDERS_TRACE(1, plan.reason);
      // Reached, for example, when a folder is dropped onto itself: no file is touched and the
      // tree just goes to the target.
      selectPath(plan.target, kBRSourceTypeNone);
      return;
    case BRFoldersPaneDrop::kCopy:
    case BRFoldersPaneDrop::kMove: {
      BR_FOLDERS_TRACE(1, QStringLiteral("Found targetPath: ") + plan.target.text());
      // The plan's sources are used, not all the dropped names: items that are the target or hold
      // it have been left out already.
      KLFileOpItemGroups* operation = KLFileUtils::createFileOperation(plan.sources, plan.target);
      if (operation == nullptr) return;
      KLFileOpService* service = &mServices.fileOps();
      const int32_t result =
          plan.action == BRFoldersPaneDrop::kMove ? service->moveSelection(operation) : service->copySelection(operation);
      // Released before the result is looked at, so that both the failing and the succeeding way
      // out have done it.
      operation->Release();
      if (result != 0) {
        BR_FOLDERS_TRACE(1, QStringLiteral("File op failed"));
        return;
      }
      BR_FOLDERS_TRACE(1, QStringLiteral("File op succeeded"));
      // Only reached with a result of 0: a failed copy or move leaves no undo entry.
      mServices.browsePlugin().addFileOpServiceUndoProxy();
      return;
    }
    // All five actions have a case and there is no default, so a compiler that checks switches
    // over enums can point out a new action not handled here.
    case BRFoldersPaneDrop::kNothing:
      BR_FOLDERS_TRACE(1, plan.reason);
      return;
  }
}

// ---- Publishing --------------------------------------------------------------------------------------------------

void BRFoldersPane::onPublishItemClicked(const QModelIndex& row, QPoint point) {
  (void)point;
  if (mModel == nullptr || !row.isValid()) return;
  // The request made at the end is the opposite of this state: a published folder is asked to be
  // withdrawn, an unpublished one to be published.
  const bool published = mModel->published(row);
  const BRAlbumsPublishHooks& publish = BRAlbumsPublishHooks::hooks();
  // A hook that is not set counts as a refusal here and at the authorization step. A missing
  // isReachable, by contrast, stops nothing and gives no warning.
  if (!publish.allowPublish || !publish.allowPublish()) {
    if (publish.warnOperationCanNotBeDone) publish.warnOperationCanNotBeDone();
    return;
  }
  if (!publish.configureIfNotAuthorized || !publish.configureIfNotAuthorized()) return;
  // Without network the request still goes on: it completes once the service is reached.
  if (publish.isReachable && !publish.isReachable() && publish.warnNotReachableWillCompleteLater)
    publish.warnNotReachableWillCompleteLater();
  // The command gets the row's id, not its index, because it stays on the undo list after the
  // index may have lost its meaning. The nodes can be found again by that id.
  mServices.browsePlugin().pushUndoAction(new BRUndoCmdPublishFavorite(this, mModel->exploreID(row), !published));
}

QList<QModelIndex> BRFoldersPane::publishedFolderWithExploreID(const QString& id) const {
  QList<QModelIndex> found;
  if (mModel == nullptr) return found;
  QList<QModelIndex> nodes;
  mModel->getPublishableNodes(nodes);
  // Only the id is compared: nodes that are not published are returned too, and more than one node
  // may match.
  for (const QModelIndex& node : nodes)
    if (mModel->exploreID(node) == id) found.append(node);
  return found;
}

int32_t BRFoldersPane::setFolderPublishState(const QString& id, bool published) {
  const QList<QModelIndex> nodes = publishedFolderWithExploreID(id);
  // 1009 tells the caller that no publishable node has this id; 0 means that at least one was set.
  if (nodes.isEmpty()) return 1009;
  for (const QModelIndex& node : nodes) mModel->setPublished(node, published);
  return 0;
}

void BRFoldersPane::onPublishMsg(int32_t type) {
  if (mModel == nullptr) return;
  // The message names no folder, so it is applied to all publishable nodes alike. A type other
  // than 1 to 5 changes none of them.
  QList<QModelIndex> nodes;
  mModel->getPublishableNodes(nodes);
  const BRAlbumsPublishHooks& publish = BRAlbumsPublishHooks::hooks();
  for (const QModelIndex& node : nodes) {
    switch (type) {
      case 1:
        mModel->setPublishing(node, true);
        break;
      case 2:
        mModel->setPublishing(node, false);
        break;
      case 3:
        mModel->setPaused(node, true);
        break;
      case 4:
        mModel->setPaused(node, false);
        break;
      case 5: {
        // The service was reset: each folder's state is read again. Publishing knows a
        // folder by its catalogue key, the tree by its guid.
        ZRExploreKey key;
        bool state = false;
        // The order matters: keyForGuid fills the key that readPublishState then needs. If a step
        // is missing or returns anything but 0, setPublished is not called and the node keeps the
        // state it had.
        if (mService != nullptr && publish.readPublishState &&
            mService->keyForGuid(mModel->exploreID(node), key) == 0 &&
            publish.readPublishState(key.show(), kPublishedFolderType, state) == 0)
          mModel->setPublished(node, state);
        break;
      }
      default:
        break;
    }
  }
  if (type == 2) endAnimationTimer();
  if (type == 1 && !nodes.isEmpty()) startAnimationTimer();
}

// ---- Catalogue messages -------------------------------------------------------------------------------------------

void BRFoldersPane::message(const QList<ZRExploreServiceChange>& changes) {
  // Set once something was queued. Five changes of which two are of the kinds below give two
  // queued entries and one signal; with none of them, no signal goes out.
  bool kept = false;
  {
    // Held for this block only and given back before the signal is emitted, since the slot takes
    // the same lock.
    const QMutexLocker locker(&mMessageLock);
    for (const ZRExploreServiceChange& change : changes) {
      switch (change.kind()) {
        case kExploreMessageStartProcessingWatchedFolder:
        case kExploreMessageProcessingWatchedFolder:
        case kExploreMessageStopProcessingWatchedFolder:
        case kExploreMessageCatalogRootBegin:
        case kExploreMessageCatalogRootEnd:
          mPendingMessages.append(change);
          kept = true;
          break;
        default:
          break;
      }
    }
  }
  // Delivered queued on the main thread (the pane lives there).
  if (kept) emit newExploreMessagesSignal();
}

int BRFoldersPane::pendingMessageCount() const {
  // Taken because message() may be appending from another thread. The number can be out of date as
  // soon as it is returned.
  const QMutexLocker locker(&mMessageLock);
  return mPendingMessages.size();
}

void BRFoldersPane::newExploreMessagesSlot() {
  BR_FOLDERS_TRACE(1, QStringLiteral(">>>> BRFoldersPane::newExploreMessagesSlot()"));
  QList<ZRExploreServiceChange> changes;
  {
    const QMutexLocker locker(&mMessageLock);
    // The swap takes the whole list and leaves an empty one, so the lock is held only for a moment
    // and message() need not wait while the model works through the changes.
    changes.swap(mPendingMessages);
  }
  // Two signals may be waiting when the first call takes the entries of both; the second then
  // finds nothing and ends here.
  if (changes.isEmpty() || mModel == nullptr) return;
  int begun = 0;
  int ended = 0;
  // Besides updating the nodes, this counts in `begun` and `ended` how many times the spinner is
  // to be started and ended.
  mModel->processExploreMessages(changes, begun, ended);
  // Starts come before ends so that a running spinner is not cut off in between. With a count of
  // 1, one begun and one ended, it goes to 2 and back to 1; the other way round it would touch 0,
  // stop the timer and clear the animation states.
  for (int i = 0; i < begun; ++i) startAnimationTimer();
  for (int i = 0; i < ended; ++i) endAnimationTimer();
}
