// The right-button menus of the Layers pane's list: the layer menu, the masking menu (a
// click on the mask half of a layer's thumbnail) and the smart-item menu. Each action that
// names a row keeps it as a persistent index, which follows the row when rows move while
// the menu is open and is invalid once the row is gone.
#include "KLLayersPane.h"

#include "KLDoc.h"
#include "KLLayer.h"
#include "KLLayersController.h"
#include "KLLayersTreeModel.h"
#include "KLLayersTreeView.h"
#include "KLMask.h"
#include "KLPluginMgr.h"

#include <HBX/HBXHost.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QAction>
#include <QActionGroup>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QMenu>
#include <QPersistentModelIndex>

namespace {

// The pixels between the thumbnail's halves and the row's left edge (the check box and
// the space around the icon).
constexpr int kMaskOffsetExtra = 22;

}  // namespace

// Distance in pixels from the list's left edge to the mask half of a thumbnail. With the 106-pixel
// icon width that setupUi sets, it is 106 / 2 + 22 = 75.
int KLLayersPane::maskOffset() const { return listView()->iconSize().width() / 2 + kMaskOffsetExtra; }

// Tells whether a point, in the list viewport's coordinates, lies on the mask half of the row
// under it. Only the row's top is taken from its rectangle; the horizontal bounds are counted from
// the viewport's left edge. It does not ask whether the layer has a mask, which is the caller's
// check.
bool KLLayersPane::inMaskImageRect(const QPoint& point) const {
  const QModelIndex index = listView()->indexAt(point);
  if (!index.isValid()) return false;
  const QRect row = listView()->visualRect(index);
  const QSize icon = listView()->iconSize();
  // Both bounds are inclusive, hence the -1. With a 106 by 48 icon, x runs from 75 to 75 + 53 - 1
  // = 127 and y covers the 48 pixels from the row's top, so the part of a taller row below the
  // icon does not count.
  const int left = maskOffset(), right = maskOffset() + icon.width() / 2 - 1;
  return point.x() >= left && point.x() <= right && point.y() >= row.top() && point.y() <= row.top() + icon.height() - 1;
}

// Picks and builds the menu for the row under the point, or returns null where there is none:
// empty space, no model, no document, or a node that is neither a layer nor a smart item. The
// caller owns the returned menu and deletes it.
QMenu* KLLayersPane::contextMenuForPoint(const QPoint& point) {
  KLLayersTreeModel* model = treeModel();
  KLDoc* doc = GetLayersDoc();
  const QModelIndex index = listView()->indexAt(point);
  if (model == nullptr || doc == nullptr || !index.isValid()) return nullptr;
  KLTreeItem* item = model->nodeFromIndex(index);
  const int type = item != nullptr ? item->type() : 0;
  if (type == 3) return buildSmartItemContextMenu(index);
  if (type != 2) return nullptr;
  // Most actions of the layer menu work on the selection, so a click on an unselected row selects
  // that row first. A click inside an existing selection leaves it whole, so several layers can be
  // handled together. This has to come before the menu is built, because the builder reads the
  // selection to enable its entries.
  if (!listView()->selectionModel()->isSelected(index)) listView()->selectRows(index.row(), 1);
  // The cast is unchecked and relies on the test for type 2 just above.
  auto* layer = static_cast<KLLayer*>(item);
  const bool masked =
      layer->GetMaskWithType(kKLMaskTypeBug) != nullptr || layer->GetMaskWithType(kKLMaskTypeBrush) != nullptr;
  // A click on the mask half of a layer with neither kind of mask still gets the layer menu.
  return masked && inMaskImageRect(point) ? buildMaskingContextMenu() : buildLayerContextMenu(index);
}

void KLLayersPane::onCustomContextMenuRequested(const QPoint& point) {
  QMenu* menu = contextMenuForPoint(point);
  if (menu == nullptr) return;
  // exec() blocks until the menu closes, and the chosen action's slot has run by then, so the menu
  // can be deleted straight after. The point is relative to the viewport, not to the view with its
  // frame, and has to be mapped from there.
  menu->exec(listView()->viewport()->mapToGlobal(point));
  delete menu;
}

// Builds the layer menu. The index decides only the wording of the hide/show entry and the smart
// layer entry; the other entries depend on the selection, the copied layer or the pane's Enable
// checks. These states are read once, while the menu is built.
QMenu* KLLayersPane::buildLayerContextMenu(const QModelIndex& index) {
  KLDoc* doc = GetLayersDoc();
  if (doc == nullptr) return nullptr;
  QMenu* menu = ZRWidgetsCreateStyledMenu(this);
  const bool selected = !selectedRows().isEmpty();
  // Adds one entry wired to a pane slot. An empty key sequence means no shortcut, and the action
  // is returned so that the caller can attach data to it.
  auto add = [&](const char* text, const QKeySequence& keys, void (KLLayersPane::*slot)(), bool enabled) {
    QAction* action = menu->addAction(tr(text));
    if (!keys.isEmpty()) {
      action->setShortcut(keys);
      // Some platform styles leave shortcuts out of context menus unless an action asks for them.
      action->setShortcutVisibleInContextMenu(true);
    }
    action->setEnabled(enabled);
    connect(action, &QAction::triggered, this, slot);
    return action;
  };
  add("Duplicate", QKeySequence(QStringLiteral("Ctrl+J")), &KLLayersPane::OnCopySelectedLayers, selected);
  add("Delete", QKeySequence(), &KLLayersPane::OnDeleteSelectedLayers, EnableDelete());
  add("Copy Layer", QKeySequence(), &KLLayersPane::OnCopyLayerSlot, selected);
  add("Copy Luminosity as Mask", QKeySequence(), &KLLayersPane::OnCopyLuminosityAsMaskSlot, selected);
  add("Paste Layer", QKeySequence(), &KLLayersPane::OnPasteLayerSlot, mCopiedLayer != nullptr);
  add("Merge Layers", QKeySequence(QStringLiteral("Ctrl+E")), &KLLayersPane::OnMergeSelectedLayers, EnableMerge());
  add("Merge All", QKeySequence(QStringLiteral("Ctrl+Shift+E")), &KLLayersPane::OnMergeAllLayers, EnableMergeAll());
  add("New Stamped Layer", QKeySequence(QStringLiteral("Ctrl+Shift+J")), &KLLayersPane::OnNewLayerFromComposite,
      EnableNewLayerFromComposite());
  menu->addSeparator();
  // One slot serves both wordings; the clicked row decides which one is shown.
  add(shouldHideOtherLayers(index) ? "Hide Other Layers" : "Show Other Layers", QKeySequence(),
      &KLLayersPane::onHideShowOtherLayers, enableHideShowOtherLayers());
  menu->addSeparator();
  add("New Color Fill Layer...", QKeySequence(), &KLLayersPane::onNewColorFillLayer, true);
  add("Edit Color Fill Layer...", QKeySequence(), &KLLayersPane::onEditColorFillLayer, selected);
  menu->addSeparator();
  if (EnableSmart()) {
    KLLayer* layer = doc->GetLayerAtIndex(index.row());
    const bool smart = layer != nullptr && layer->isSmart();
    QAction* action = add(smart ? "Simplify Smart Layer" : "Convert to Smart Layer", QKeySequence(),
                          &KLLayersPane::onSetSmartLayer, true);
    // The data is the state to change to, not the present one: 0 makes a smart layer plain, 1
    // makes a plain layer smart.
    action->setData(smart ? 0 : 1);
  }
  return menu;
}

// Builds the mask menu. Inverting, resetting and the view mode go to the layers controller, while
// copying, pasting and the luminosity mask go to the pane itself.
QMenu* KLLayersPane::buildMaskingContextMenu() {
  KLDoc* doc = GetLayersDoc();
  if (doc == nullptr) return nullptr;
  KLLayersController* controller = &mServices.layersCtrlr();
  QMenu* menu = ZRWidgetsCreateStyledMenu(this);
  QAction* invert = menu->addAction(tr("Invert Mask"));
  invert->setShortcut(QKeySequence(QStringLiteral("Ctrl+I")));
  invert->setShortcutVisibleInContextMenu(true);
  connect(invert, &QAction::triggered, controller, &KLLayersController::onInvertAllMasks);
  connect(menu->addAction(tr("Reset Mask")), &QAction::triggered, controller,
          &KLLayersController::resetAllMasksForTargetLayer);
  menu->addSeparator();
  connect(menu->addAction(tr("Copy Mask")), &QAction::triggered, this, &KLLayersPane::OnCopyMask);
  QAction* paste = menu->addAction(tr("Paste Mask"));
  paste->setEnabled(mHost != nullptr && mHost->hasCopiedMask());
  connect(paste, &QAction::triggered, this, &KLLayersPane::OnPasteMask);
  connect(menu->addAction(tr("Create Luminosity Mask")), &QAction::triggered, this,
          &KLLayersPane::OnCreateLuminosityMaskSlot);
  menu->addSeparator();
  QMenu* modes = ZRWidgetsCreateStyledMenu(menu);
  modes->setTitle(QCoreApplication::translate("KLLayersPlugin", "Mask View Mode"));
  auto* group = new QActionGroup(modes);
  group->setExclusive(true);
  const ZRPreviewContentMode mode = doc->maskMode(kZRPreviewFacetSingle);
  QAction* gray = modes->addAction(QCoreApplication::translate("KLLayersPlugin", "Grayscale"));
  QAction* overlay = modes->addAction(QCoreApplication::translate("KLLayersPlugin", "Red Overlay"));
  for (QAction* action : {gray, overlay}) {
    action->setCheckable(true);
    group->addAction(action);
  }
  // If the document's mode is neither of the two, both entries stay unchecked. Setting the check
  // here does not call the controller, because triggered, unlike toggled, is not emitted by
  // setChecked().
  gray->setChecked(mode == kZRPreviewContentGray);
  overlay->setChecked(mode == kZRPreviewContentOverlay);
  connect(gray, &QAction::triggered, controller, &KLLayersController::showGrayscaleMask);
  connect(overlay, &QAction::triggered, controller, &KLLayersController::showOverlayMask);
  menu->addMenu(modes);
  return menu;
}

QMenu* KLLayersPane::buildSmartItemContextMenu(const QModelIndex& index) {
  if (!index.isValid() || !index.parent().isValid()) return nullptr;
  auto* menu = new QMenu(this);
  // Re-editing an item in its module is the module manager's; removing one is the
  // document's.
  QAction* edit = menu->addAction(tr("Edit"));
  edit->setData(QVariant::fromValue(QPersistentModelIndex(index)));
  connect(edit, &QAction::triggered, this, &KLLayersPane::onEditSmartItem);
  QAction* remove = menu->addAction(tr("Delete"));
  remove->setData(QVariant::fromValue(QPersistentModelIndex(index)));
  connect(remove, &QAction::triggered, this, &KLLayersPane::onDeleteSmartItem);
  return menu;
}

// Opens a smart item for editing, from the menu or from a double click. A double click can land on
// any row, so the parent and type checks here are what make it do nothing on a layer. The manager
// gets the layer's row first, then the item's row within that layer.
void KLLayersPane::editSmartItem(const QModelIndex& index) {
  KLLayersTreeModel* model = treeModel();
  if (model == nullptr || GetLayersDoc() == nullptr || !index.isValid() || !index.parent().isValid()) return;
  KLTreeItem* item = model->nodeFromIndex(index);
  if (item == nullptr || item->type() != 3) return;
  KLPluginMgr* manager = mPluginMgr != nullptr ? mPluginMgr : &mServices.pluginMgr();
  manager->editSmartItem(index.parent().row(), index.row());
}

void KLLayersPane::onTreeViewDoubleClicked(const QModelIndex& index) { editSmartItem(index); }

void KLLayersPane::onEditSmartItem() {
  // sender() is set only while a signal is being delivered, so calling this slot directly does
  // nothing.
  auto* action = qobject_cast<QAction*>(sender());
  if (action != nullptr) editSmartItem(action->data().value<QPersistentModelIndex>());
}

void KLLayersPane::onDeleteSmartItem() {
  auto* action = qobject_cast<QAction*>(sender());
  KLDoc* doc = GetLayersDoc();
  if (action == nullptr || doc == nullptr) return;
  // Reads the row as it is now: an item built into the menu at row 2 is removed at row 1 if a row
  // above it under the same layer went meanwhile.
  const QModelIndex index = action->data().value<QPersistentModelIndex>();
  if (!index.isValid() || !index.parent().isValid()) return;
  doc->smartLayers().RemoveSmartItem(index.parent().row(), index.row());
}
