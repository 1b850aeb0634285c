// BRFoldersPane: nodes opening and closing, the folders kept under watch, the pane's
// height, the header's add button, the publish spinner and the log settings.
#include "BRController.h"
#include "BRFoldersPane.h"
#include "BRFoldersPaneLog.h"
#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneTreeView.h"
#include "BRFoldersPaneUtils.h"
#include "BRFoldersViewDelegate.h"

#include <ZRWidgets/MavrelToolButton.h>
#include <ZRWidgets/ZRWidgetsImages.h>

#include <QHBoxLayout>

// ---- Header ------------------------------------------------------------------------------------------------

QWidget* BRFoldersPane::createHeader() {
  // Created without a parent, so whoever receives the header has to own it. The layout and the
  // button hang on the header and go when it goes.
  auto* header = new QWidget();
  auto* layout = new QHBoxLayout(header);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  QAbstractButton* button =
      createHeaderButton(header, QStringLiteral(":/ZRWidgets/Browse/BrowseAdd.png"), tr("Add new Cataloged Folder"));
  layout->addWidget(button);
  // Only a pointer to a button the header owns: it is good no longer than the header lives.
  mAddButton = button;
  return header;
}

QAbstractButton* BRFoldersPane::createHeaderButton(QWidget* parent, const QString& iconPath, const QString& toolTip) {
  auto* button = new MavrelToolButton(parent);
  button->setIcon(ZRWidgetsLoadIcon(iconPath));
  button->setToolTip(toolTip);
  button->setCheckable(false);
  return button;
}

// ---- Expanding and collapsing ----------------------------------------------------------------------------------

void BRFoldersPane::onExpandSlot(const QModelIndex& index) {
  // This trace stands before the guard, so it has to test the model itself. The path is looked up
  // only when the log level is at least 1.
  BR_FOLDERS_TRACE(1, QStringLiteral(">>>> BRFoldersPane::onExpandSlot: ") + (mModel != nullptr ? mModel->filePath(index).text() : QString()));
  if (!index.isValid() || mModel == nullptr) return;
  mModel->setIsExpanded(index, true);
  if (mModel->isASourceNode(index)) {
    const ZRQtPath sourcePath = mModel->filePath(index);
    // onCollapseSlot leaves an entry here when a source closes over the current folder. With /A/B
    // current, closing /A stores /A -> /A/B and selects /A; opening /A again finds that entry.
    const auto pending = mPendingSelection.constFind(sourcePath);
    if (pending != mPendingSelection.constEnd()) {
      // Copied before the entry is removed, since removing it makes the iterator unusable. The
      // entry goes even when the selection has moved elsewhere meanwhile, so a remembered folder
      // is not brought back by a later opening.
      const ZRQtPath remembered = pending.value();
      mPendingSelection.remove(sourcePath);
      // The selection was moved up to the source when it closed: it goes back down.
      if (currentFolderIndex() == index) {
        const QModelIndex found = findIndexForPath(remembered, true, QModelIndex(), false);
        if (found.isValid()) setCurrentItem(found, true);
        // Runs whether or not the remembered folder was found: the nodes on the way to it that
        // still exist are marked all the same.
        watchPath(remembered, index);
      }
    }
  }
  mModel->nodeExpanded(index);
  doRowCountNow();
  BR_FOLDERS_TRACE(1, QStringLiteral("<<<<< BRFoldersPane::onExpandedSlot()"));
}

void BRFoldersPane::onCollapseSlot(const QModelIndex& index) {
  BR_FOLDERS_TRACE(1, QStringLiteral(">>>> BRFoldersPane::onCollapedSlot: ") + (mModel != nullptr ? mModel->filePath(index).text() : QString()));
  if (!index.isValid() || mModel == nullptr) return;
  mModel->setIsExpanded(index, false);
  const QModelIndex current = currentFolderIndex();
  // Only a source that closes over the current folder moves the selection up here; for a plain
  // folder node this slot leaves the selection as it is.
  if (mModel->isASourceNode(index) && current.isValid() && mModel->hasAncestor(index, current)) {
    // Kept as a path because a model index is not meant to outlive changes to the model. The
    // source's path is the key, so sources closed one after the other each keep their own folder.
    mPendingSelection.insert(mModel->filePath(index), mModel->filePath(current));
    setCurrentItem(index, true);
  }
  stopWatchingPath(index);
  doRowCountNow();
}

void BRFoldersPane::onPseudoExpandNodeSlot(QModelIndex index) {
  if (!index.isValid() || mModel == nullptr) return;
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onPseudoExpandNodeSlot"));
  // The model's flag is written here as well, so it holds even when the row was open already and
  // the view has no change to signal.
  foldersTree()->expand(index);
  mModel->setIsExpanded(index, true);
}

void BRFoldersPane::onPseudoCollapseNodeSlot(QModelIndex index) {
  if (!index.isValid() || mModel == nullptr) return;
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onPseudoCollapseNodeSlot"));
  foldersTree()->collapse(index);
  mModel->setIsExpanded(index, false);
}

// ---- Watching ----------------------------------------------------------------------------------------------------

void BRFoldersPane::watchPath(const ZRQtPath& path, const QModelIndex& source) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::watchPath: ") + path.text());
  if (mModel == nullptr) return;
  ZRQtPath prefix;
  // The prefix grows by one component a round. For the source /U/me/Pics and the path
  // /U/me/Pics/May, the prefixes /U and /U/me have no node but lead to the source, so the walk
  // goes on; Pics and May are then looked up and marked.
  for (const QString& component : path.split()) {
    prefix.append(component, true);
    const QModelIndex node = mModel->index(prefix, source);
    // Components above the source's folder have no node of their own.
    if (!node.isValid() && !mModel->filePath(source).startsWith(prefix)) {
      // A prefix that has no node and does not lead to the source ends the walk. Nodes marked in
      // earlier rounds stay marked.
      BR_FOLDERS_TRACE(1, QStringLiteral("Full path not found."));
      return;
    }
    if (node.isValid()) mModel->nodeSelected(node);
  }
}

void BRFoldersPane::stopWatchingPath(const QModelIndex& index) {
  if (mModel == nullptr || !index.isValid()) return;
  BRFoldersPaneTreeView* tree = foldersTree();
  // Without the hasChildrenConst test, rowCount could be asked of a folder whose children are not
  // loaded.
  const int rows = mModel->hasChildrenConst(index) ? mModel->rowCount(index) : 0;
  for (int row = 0; row < rows; ++row) {
    const QModelIndex child = mModel->index(row, 0, index);
    // The tree remembers which rows below a closed one were open, so this still finds them after
    // the row itself has closed. A closed child is skipped with all below it; open children are
    // stopped before their parent.
    if (child.isValid() && tree->isExpanded(child)) stopWatchingPath(child);
  }
  mModel->stopWatchingPath(index);
}

bool BRFoldersPane::isTopNodeExpandedForPath(const ZRQtPath& path) {
  if (path.isEmpty()) return false;
  const QModelIndex source = getSourceIndexGivenPath(path, QModelIndex());
  if (!source.isValid()) {
    BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onVisibleRowCountChanged - no source for path :") + path.text());
    return false;
  }
  // The answer is about the source's row alone: folders between it and the path may still be
  // closed.
  return foldersTree()->isExpanded(source);
}

void BRFoldersPane::expandTopNodeForPath(const ZRQtPath& path) {
  if (path.isEmpty()) return;
  const QModelIndex source = getSourceIndexGivenPath(path, QModelIndex());
  if (source.isValid())
    foldersTree()->expand(source);
  else
    BR_FOLDERS_TRACE(1, QStringLiteral("WARNING: BRFoldersPane::expandTopNodeForPath - no source for path :") + path.text());
}

// ---- Row counts and height -------------------------------------------------------------------------------------

void BRFoldersPane::doRowCountNow() {
  // A hidden pane reports no count; onExpandedChanged asks for a new one when the pane opens.
  if (!isVisible() || mModel == nullptr) return;
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::doRowCountNow"));
  BRFoldersPaneTreeView* tree = foldersTree();
  int count = 0;
  // indexBelow steps through the rows as the tree shows them, scrolled out of sight or not, and
  // passes over what lies in closed folders. An open source with two closed children, followed by
  // a closed source, gives 4; an empty model gives 0.
  for (QModelIndex row = mModel->index(0, 0); row.isValid(); row = tree->indexBelow(row)) ++count;
  emit visibleRowCountChanged(count);
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::doRowCountNow %1").arg(count));
}

void BRFoldersPane::doRowCountDeferred() { startRowCountTimer(); }

void BRFoldersPane::onVisibleRowCountChanged(int rows) {
  BR_FOLDERS_TRACE(1, QStringLiteral("BRFoldersPane::onVisibleRowCountChanged"));
  BRFoldersPaneTreeView* tree = foldersTree();
  int rowHeight = tree->sizeHintForRow(0);
  // sizeHintForRow answers -1 when there is no first row, which would make the product below
  // negative.
  if (rowHeight < 0) rowHeight = tree->sizeHint().height();
  const int currentHeight = tree->height();
  // One row is left out of the product, and the height of the delegate's widget is added in its
  // place.
  int newHeight = rows > 0 ? rowHeight * (rows - 1) : 0;
  if (auto* delegate = qobject_cast<BRFoldersViewDelegate*>(tree->itemDelegate()))
    newHeight += delegate->widgetDrawer().sizeOfWidget().height();
  BR_FOLDERS_TRACE(1, QStringLiteral("In onVisibleRowCountChanged, newHeight = %1, currentHeight = %2, rowHeight: %3")
                          .arg(newHeight)
                          .arg(currentHeight)
                          .arg(rowHeight));
  // The difference is passed on, not the height. Six rows of 20 with a widget of 48 need 5 * 20 +
  // 48 = 148; a tree 120 high is asked to grow by 28, and one 200 high to shrink by 52.
  autoResizeHeightIncrement(newHeight - currentHeight);
}

void BRFoldersPane::onExpandedChanged(bool expanded) {
  if (expanded) doRowCountNow();
  if (mController != nullptr) mController->setFoldersPaneExpanded(expanded);
}

// ---- Publish spinner -----------------------------------------------------------------------------------------------

void BRFoldersPane::startAnimationTimer() {
  // fetchAndAddOrdered returns the old value, hence the + 1 to get the new count. Overlapping jobs
  // share one timer, which ticks every 100 ms.
  if (mAnimationCount.fetchAndAddOrdered(1) + 1 > 0) mAnimationTimer.start(100);
}

void BRFoldersPane::endAnimationTimer() {
  // With two jobs running, the first end takes the count from 2 to 1 and the timer goes on; the
  // second takes it to 0, stops it and clears the nodes' animation states.
  if (mAnimationCount.fetchAndAddOrdered(-1) - 1 < 1) {
    if (mAnimationTimer.isActive()) mAnimationTimer.stop();
    if (mModel != nullptr) mModel->clearAllNodeAnimationStates();
  }
}

void BRFoldersPane::onAnimationTimer() {
  if (mModel == nullptr) return;
  QList<QModelIndex> animated;
  mModel->getPublishableNodes(animated);
  // Two lists: `work` holds nodes still to be looked into, `animated` those to be moved on by one
  // step. Publishable nodes are in both from the start.
  QList<QModelIndex> work = animated;
  while (!work.isEmpty()) {
    const QModelIndex node = work.takeFirst();
    // A node that is not animating ends the walk on its branch, so an animating node below it is
    // not reached through it.
    if (!mModel->data(node, BRFoldersPaneModel::kAnimatingRole).toBool()) continue;
    // Children already loaded only: the spinner never makes the tree read folders.
    const int rows = mModel->hasChildrenConst(node) ? mModel->rowCount(node) : 0;
    for (int row = 0; row < rows; ++row) {
      const QModelIndex child = mModel->index(row, 0, node);
      if (!child.isValid()) continue;
      // Queued whatever its own state: the test at the top of the loop drops it when its turn
      // comes.
      work.append(child);
      if (mModel->data(child, BRFoldersPaneModel::kAnimatingRole).toBool()) animated.append(child);
    }
  }
  // Stepped only after the walk, so that nothing animateNext changes can alter which nodes the
  // walk finds.
  for (const QModelIndex& node : animated) mModel->animateNext(node);
}

// ---- Log settings ------------------------------------------------------------------------------------------------

void BRFoldersPane::loadConfig(ZRConfig* config) { BRFoldersPaneUtils::loadConfig(config); }
