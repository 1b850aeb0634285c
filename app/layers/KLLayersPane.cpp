/*
 * Turns selection, buttons, sliders and shortcuts into edits on the shown document, and the
 * document's messages back into list and control state. The connections made by activate carry
 * both directions, and deactivate removes them together with the document. The pane reaches its
 * document only through the list's current model, so handlers fetch it anew and do nothing when
 * there is none. Actions that delete, duplicate or merge layers first test that they can run, then
 * let the user settle pending tool changes, and only then read the rows to edit.
 */
#include "KLLayersPane.h"

#include "KLDoc.h"
#include "KLDocEditOptions.h"
#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLLayer.h"
#include "KLLayersController.h"
#include "KLLayersEmitter.h"
#include "KLLayersPlugin.h"
#include "KLLayersTreeModel.h"
#include "KLLayersTreeView.h"
#include "KLSettings.h"
#include "LayerUndoObject.h"

#include <HBX/HBXHost.h>
#include <ZRToolbox/ZRAnalyticsKeys.h>
#include <ZRWidgets/MavrelBlendModeComboBox.h>
#include <ZRWidgets/MavrelFont.h>
#include <ZRWidgets/MavrelHSliderEditWidget.h>
#include <ZRWidgets/MavrelLabel.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <QAction>
#include <QCoreApplication>
#include <QItemSelectionModel>
#include <QMessageBox>

#include <algorithm>

KLLayersPane::KLLayersPane(const KLLayersServices& services, HBXHost* host, KLLayersPlugin* module, QWidget* parent)
    : MavrelPaneControlsWidget(parent),
      mServices(services),
      mForm(std::make_unique<Ui_KLLayersPane>()), mHost(host), mModule(module) {
  mForm->setupUi(this);
  setFocusPolicy(Qt::NoFocus);
  setFont(MavrelFont::kFont);
  // A model without a document stands in until activate, so the row queries have something to work
  // on from the start.
  listView()->setModel(new KLLayersTreeModel());
  listView()->setAutoResizeEnabled(true);
}

// Drops the pane's hold on the copied layer if deactivate has not already done so.
KLLayersPane::~KLLayersPane() { setCopiedLayer(nullptr); }

KLLayersTreeModel* KLLayersPane::treeModel() const { return listView()->treeModel(); }
// The model is the one place that knows the document: swapping the model in OnTargetDocChanged
// switches every method here to the new one.
KLDoc* KLLayersPane::GetLayersDoc() const { return treeModel() != nullptr ? treeModel()->GetLayersDoc() : nullptr; }
int KLLayersPane::indexOfTopSelectedLayer() const { return listView()->selectedRow(); }
QList<int> KLLayersPane::selectedRows() const { return listView()->selectedRows(); }

QList<int> KLLayersPane::maskCommandRows() const {
  QList<int> rows = selectedRows();
  if (!rows.isEmpty()) return rows;
  KLDoc* doc = GetLayersDoc();
  KLLayer* target = doc != nullptr ? doc->GetTargetLayer() : nullptr;
  // A negative row, for no target or one not found, leaves the list empty, and the mask commands
  // then do nothing.
  const int row = target != nullptr ? doc->indexOfLayer(target) : -1;
  if (row >= 0) rows << row;
  return rows;
}

void KLLayersPane::setCopiedLayer(__ZRDoc* doc) {
  // Retain comes before release: if the same document is passed again and the pane holds its last
  // reference, releasing first would destroy it.
  if (doc != nullptr) ZRDocRetain(doc);
  if (mCopiedLayer != nullptr) ZRDocRelease(mCopiedLayer);
  mCopiedLayer = doc;
}

// ---- Activation ------------------------------------------------------------------------------------------

void KLLayersPane::activate() {
  KLEmitter* hub = &mServices.emitter();
  KLLayersTreeView* view = listView();
  Ui_KLLayersPane* ui = mForm.get();
  // Every connection is stored so that deactivate can remove it; otherwise a second activate would
  // run each handler twice. The list's selection goes out to the layers hub here, not to
  // onSelectionChanged, which the module calls. OnOpacityChanged has two sources, the slider's
  // release and the hub's signal for shortcuts.
  mConnections << connect(this, &MavrelPaneControlsWidget::expandedChanged, this, &KLLayersPane::onExpandedChanged)
               << connect(view, &KLTreeItemView::autoResizeHeightIncrement, this,
                          [this](int delta) { autoResizeHeightIncrement(delta); })
               << connect(ui->mDeleteButton, &QToolButton::clicked, this, &KLLayersPane::OnDeleteSelectedLayers)
               << connect(ui->mCopyButton, &QToolButton::clicked, this, &KLLayersPane::OnCopySelectedLayers)
               << connect(ui->mMergeButton, &QToolButton::clicked, this, &KLLayersPane::OnMergeSelectedLayers)
               << connect(ui->mSmartLayerButton, &QToolButton::clicked, this, &KLLayersPane::onToggleSmart)
               << connect(ui->mFillButton, &QToolButton::clicked, this, &KLLayersPane::onNewColorFillLayer)
               << connect(ui->mBlendingModePopupMenu, &MavrelBlendModeComboBoxBase::blendModeChanging, this,
                          &KLLayersPane::onBlendingChanging)
               << connect(ui->mBlendingModePopupMenu, &MavrelBlendModeComboBoxBase::blendModeChanged, this,
                          &KLLayersPane::onBlendingChanged)
               << connect(hub, &KLEmitter::layerOpacityChanged, this, &KLLayersPane::OnOpacityChanged)
               << connect(ui->mOpacityWidget, &MavrelHSliderEditWidgetBase::valueChanging, this,
                          &KLLayersPane::OnOpacityChanging)
               << connect(ui->mOpacityWidget, &MavrelHSliderEditWidgetBase::valueChanged, this,
                          &KLLayersPane::OnOpacityChanged)
               << connect(this, &KLLayersPane::zoomFillRectChanged, hub, &KLEmitter::emitZoomFillRectChanged)
               << connect(hub, &KLEmitter::layersChanged, this, &KLLayersPane::OnLayersChanged)
               << connect(hub, &KLEmitter::layerOpacityChanging, this, &KLLayersPane::updateLayerOpacity)
               << connect(hub, &KLEmitter::incrementBlendMode, this, &KLLayersPane::OnIncrementBlendMode)
               << connect(hub, &KLEmitter::decrementBlendMode, this, &KLLayersPane::OnDecrementBlendMode)
               << connect(view, qOverload<QList<int>, bool>(&KLLayersTreeView::selectionChanged),
                          &mServices.layersEmitter(), &KLLayersEmitter::layersSelectionChanged)
               << connect(hub, &KLEmitter::deleteLayers, this, &KLLayersPane::OnDeleteSelectedLayers)
               << connect(view, &QWidget::customContextMenuRequested, this, &KLLayersPane::onCustomContextMenuRequested)
               << connect(view, &QAbstractItemView::doubleClicked, this, &KLLayersPane::onTreeViewDoubleClicked)
               << connect(hub, &KLEmitter::docModelMsg, this, &KLLayersPane::onDocModelSlot);
  ui->mOpacityWidget->linkLabel(ui->mOpacityLabel);
  ui->mOpacityWidget->setDefaultValue(100);
  setUpdateSizeHint(true);
  // Comes after the connections, so that a selection made while the current document is loaded is
  // already relayed.
  OnTargetDocChanged(mServices.docMgr().current());
}

void KLLayersPane::deactivate() {
  // Puts an empty model in the list while the connections still stand, so the inactive pane no
  // longer refers to a document.
  OnTargetDocChanged(nullptr);
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  mConnections.clear();
  setCopiedLayer(nullptr);
  mForm->mOpacityWidget->unlinkLabel();
}

void KLLayersPane::OnTargetDocChanged(KLDoc* doc) {
  auto* model = new KLLayersTreeModel();
  // The document is set before the list gets the model, so the list finds the rows in place when
  // it attaches.
  model->SetLayersDoc(doc);
  // Changing the model can report an empty selection. Without this flag onSelectionChanged would
  // act on it and clear the new document's target layer, which is read just below to restore the
  // selection.
  mChangingDocument = true;
  listView()->setModel(model);
  mChangingDocument = false;
  if (doc != nullptr && doc->GetTargetLayer() != nullptr) {
    const int row = doc->indexOfLayerWithID(doc->GetTargetLayer()->GetLayerID());
    // The flag is down again, so this selection is handled like one made by the user.
    if (row >= 0) listView()->setSelection(row, QAbstractItemView::EnsureVisible);
  }
  // Called directly because a null document, or one without a target layer, selects nothing here
  // and so may bring no selection change to refresh the buttons.
  EnableDisableControls();
}

void KLLayersPane::onExpandedChanged(bool expanded) { mServices.settings().setShowLayersPane(expanded); }

// ---- State -------------------------------------------------------------------------------------------------

bool KLLayersPane::EnableDelete() const {
  // One layer has to remain: of 3 rows, 1 or 2 selected may be deleted but not all 3, and a
  // document's only layer can't be deleted.
  const int rows = listView()->rowCount(), selected = static_cast<int>(selectedRows().size());
  return rows > 1 && selected > 0 && selected < rows;
}

bool KLLayersPane::EnableCopy() const { return !selectedRows().isEmpty(); }

bool KLLayersPane::EnableMerge() const {
  KLDoc* doc = GetLayersDoc();
  const QList<int> rows = selectedRows();
  if (doc == nullptr) return false;
  // A single row merges with the one below it, which must exist and be visible. Of 3 rows, row 1
  // looks at row 2, while row 2 is the bottom one and fails since 3 < 3 is false.
  if (rows.size() == 1) return rows.first() + 1 < listView()->rowCount() && doc->IsLayerVisible(rows.first() + 1);
  // Several selected rows merge among themselves, and one visible row among them is enough.
  if (rows.size() > 1)
    for (int row : rows)
      if (doc->IsLayerVisible(row)) return true;
  return false;
}

bool KLLayersPane::EnableMergeAll() const {
  KLDoc* doc = GetLayersDoc();
  if (doc == nullptr || listView()->rowCount() < 2) return false;
  for (int row = 0; row < listView()->rowCount(); ++row)
    if (doc->IsLayerVisible(row)) return true;
  return false;
}

bool KLLayersPane::EnableNewLayerFromComposite() const {
  KLDoc* doc = GetLayersDoc();
  const int row = listView()->selectedRow();
  // The layer is looked up before its visibility is asked for, so a row without a layer ends the
  // test there.
  return doc != nullptr && doc->GetLayerAtIndex(row) != nullptr && doc->IsLayerVisible(row);
}

bool KLLayersPane::EnableSmart() const {
  KLDoc* doc = GetLayersDoc();
  return doc != nullptr && !selectedRows().isEmpty() && doc->canBeSmart();
}

bool KLLayersPane::enableHideShowOtherLayers() const {
  KLDoc* doc = GetLayersDoc();
  return doc != nullptr && doc->GetTargetLayer() != nullptr;
}

bool KLLayersPane::shouldHideOtherLayers(const QModelIndex& index) const {
  KLLayersTreeModel* model = treeModel();
  // Without a model the answer is yes; otherwise it is the opposite of the model's toggling state
  // for this row.
  return model == nullptr || !model->isTogglingCheckStates(index);
}

bool KLLayersPane::isSmartSelection() const {
  KLDoc* doc = GetLayersDoc();
  // Only the list's selectedRow is judged, even when several rows are selected.
  KLLayer* layer = doc != nullptr ? doc->GetLayerAtIndex(listView()->selectedRow()) : nullptr;
  return layer != nullptr && layer->isSmart();
}

ZRRect KLLayersPane::SizeOfSelectedLayers() const {
  KLDoc* doc = GetLayersDoc();
  ZRRect all{0, 0, 0, 0};
  if (doc == nullptr) return all;
  for (int row : selectedRows())
    if (KLLayer* layer = doc->GetLayerAtIndex(row)) {
      const ZRRect b = ZRLayerGetBounds(layer->GetLayerRef());
      // An empty union is replaced, not extended; otherwise the starting rectangle would pull the
      // corner at 0,0 into the result.
      if (all.width == 0 || all.height == 0) {
        all = b;
        continue;
      }
      // Edges are compared, then turned back into a size. Bounds of x 10, y 10, 20 by 20 and x 25,
      // y 5, 10 by 10 give left 10, top 5, right 35 and bottom 30, so x 10, y 5, 25 by 25.
      const int32_t left = std::min(all.x, b.x), top = std::min(all.y, b.y);
      const int32_t right = std::max(all.x + all.width, b.x + b.width), bottom = std::max(all.y + all.height, b.y + b.height);
      all = ZRRect{left, top, right - left, bottom - top};
    }
  return all;
}

void KLLayersPane::EnableDisableControls() {
  Ui_KLLayersPane* ui = mForm.get();
  const int rows = listView()->rowCount();
  const int selected = static_cast<int>(selectedRows().size());
  listView()->setEnabled(rows > 0);
  ui->mDeleteButton->setEnabled(EnableDelete());
  ui->mCopyButton->setEnabled(EnableCopy());
  ui->mMergeButton->setEnabled(EnableMerge());
  ui->mFillButton->setEnabled(GetLayersDoc() != nullptr);
  ui->mSmartLayerButton->setEnabled(EnableSmart());
  // The blend mode needs exactly one row because BlendLayer takes a single row, while
  // OpacifyLayers takes a list and so allows any number.
  ui->mBlendingModePopupMenu->setEnabled(rows > 0 && selected == 1);
  ui->mOpacityWidget->setEnabled(rows > 0 && selected > 0);
}

void KLLayersPane::UpdateControlsIfNecessary() {
  Ui_KLLayersPane* ui = mForm.get();
  KLDoc* doc = GetLayersDoc();
  const QList<int> rows = selectedRows();
  // With no row or several there is no single value to show, so both controls keep what they last
  // displayed.
  if (rows.size() == 1 && doc != nullptr) {
    // Signals are blocked while values are shown; otherwise displaying a layer's value would
    // return through the change handlers as an edit of that layer.
    if (ui->mBlendingModePopupMenu->isEnabled())
      ui->mBlendingModePopupMenu->setBlendModeAndBlockSignals(doc->GetLayerBlendMode(rows.first()));
    if (ui->mOpacityWidget->isEnabled()) ui->mOpacityWidget->setValueAndBlockSignals(doc->GetLayerOpacity(rows.first()));
  }
  ui->mSmartLayerButton->setToolTip(isSmartSelection() ? tr("Simplify Smart Layer") : tr("Convert to Smart Layer"));
}

void KLLayersPane::UpdateTargetLayerIfNecessary() {
  KLDoc* doc = GetLayersDoc();
  if (doc == nullptr) return;
  const QList<int> rows = selectedRows();
  // The document has a target only while exactly one row is selected; selecting none or several
  // clears it.
  if (rows.size() == 1) doc->SetTargetLayer(rows.first());
  else doc->ClearTargetLayer();
}

void KLLayersPane::onSelectionChanged(QList<int>, bool) {
  if (mChangingDocument) return;
  // The order matters: UpdateControlsIfNecessary fills only controls that are enabled, so the
  // enabled state has to match the new selection first.
  EnableDisableControls();
  UpdateControlsIfNecessary();
  UpdateTargetLayerIfNecessary();
}

void KLLayersPane::onDocModelSlot(const KLDocModelMsg& message) {
  KLLayersTreeModel* model = treeModel();
  KLDoc* doc = GetLayersDoc();
  // The hub carries messages about other documents too; only those with this document's ID may
  // touch the model.
  if (model != nullptr && doc != nullptr && message.mDocID == doc->docID()) {
    // The model takes in the change before anything is selected, so that newly inserted rows exist
    // when selectRows names them.
    model->handleDocModelMsg(message);
    // A removal can leave a different selection behind, so the document's target is worked out
    // again from the rows now selected.
    if (message.mCommand == kKLDocModelMsgRowsRemoved) UpdateTargetLayerIfNecessary();
    else if (message.mCommand == kKLDocModelMsgRowsInserted && message.mSelect) listView()->selectRows(message.mRow, message.mCount);
    else if (message.mCommand == kKLDocModelMsgRowsAddedOneByOne && message.mSelect) listView()->selectRows(message.mRows);
  }
  EnableDisableControls();
}

void KLLayersPane::OnLayersChanged(const QList<int>& indexes, bool dontUpdateControls) {
  if (KLLayersTreeModel* model = treeModel()) model->LayersChanged(indexes);
  // The rows are refreshed in either case; the flag only leaves the blend, opacity and button
  // state as they are.
  if (dontUpdateControls) return;
  UpdateControlsIfNecessary();
  EnableDisableControls();
}

// ---- Layer actions ----------------------------------------------------------------------------------------

// A crop or trim still pending on the layers would be lost or land on the wrong layers:
// the user settles it first, and may stop the action.
bool KLLayersPane::toolChangesSettled() const {
  // Any answer except Cancel lets the action go on.
  return mModule->askToSaveToolChanges(true, false) != QMessageBox::Cancel;
}

void KLLayersPane::OnDeleteSelectedLayers() {
  KLDoc* doc = GetLayersDoc();
  // The question stands last in the test, so the user isn't asked about an action that couldn't
  // run anyway. The rows are read after it, and so describe the list as it is once the tool
  // changes are settled.
  if (doc == nullptr || !EnableDelete() || !toolChangesSettled()) return;
  QList<int> rows = selectedRows();
  doc->editCommands().DeleteLayers(rows);
}

void KLLayersPane::OnCopySelectedLayers() {
  KLDoc* doc = GetLayersDoc();
  if (doc == nullptr || selectedRows().isEmpty() || !toolChangesSettled()) return;
  QList<int> rows = selectedRows();
  doc->editCommands().DuplicateLayers(rows);
}

void KLLayersPane::OnMergeSelectedLayers() {
  KLDoc* doc = GetLayersDoc();
  // Shortcuts reach this whatever the button shows: a merge down needs a visible layer
  // below (a hidden one would be merged away).
  if (doc == nullptr || !EnableMerge() || !toolChangesSettled()) return;
  QList<int> rows = selectedRows();
  // A lone row 1 becomes the pair 1 and 2, the lower row being the one EnableMerge checked.
  if (rows.size() == 1) rows.append(rows.first() + 1);
  doc->editCommands().MergeLayers(rows);
}

void KLLayersPane::OnMergeAllLayers() {
  KLDoc* doc = GetLayersDoc();
  if (doc == nullptr || !EnableMergeAll() || !toolChangesSettled()) return;
  QList<int> rows = listView()->rowIndexes();
  HBXUndoStack* stack = doc->undoStack();
  // The macro gathers whatever the merge pushes into one undo step named Merge All. Without an
  // undo stack the merge still runs.
  if (stack != nullptr) stack->beginMacro(tr("Merge All"));
  doc->editCommands().MergeLayers(rows);
  if (stack != nullptr) stack->endMacro();
}

void KLLayersPane::OnNewLayerFromComposite() {
  KLDoc* doc = GetLayersDoc();
  if (doc == nullptr || !EnableNewLayerFromComposite() || !toolChangesSettled()) return;
  QList<int> rows;
  // Takes the selected row and everything beneath it: with 5 rows and row 2 selected, rows 2, 3
  // and 4. Layers above the selection stay out of the composite.
  for (int row = listView()->selectedRow(); row < listView()->rowCount(); ++row) rows << row;
  doc->editCommands().NewLayerFromComposite(rows);
}

void KLLayersPane::onHideShowOtherLayers() { listView()->hideShowOtherLayers(); }

void KLLayersPane::OnCopyMask() {
  KLDoc* doc = GetLayersDoc();
  const QList<int> rows = maskCommandRows();
  // A copy has one source, so only the first row counts here, whereas OnPasteMask hands over all
  // the rows.
  if (doc != nullptr && mHost != nullptr && !rows.isEmpty()) mHost->copyMask(doc, rows.first());
}

void KLLayersPane::OnPasteMask() {
  KLDoc* doc = GetLayersDoc();
  QList<int> rows = maskCommandRows();
  if (doc != nullptr && mHost != nullptr && !rows.isEmpty()) mHost->pasteMask(doc->undoStack(), doc, rows);
}

void KLLayersPane::OnCopyLuminosityAsMaskSlot() {
  KLDoc* doc = GetLayersDoc();
  const QList<int> rows = maskCommandRows();
  if (doc != nullptr && mHost != nullptr && !rows.isEmpty()) mHost->createAndCopyLuminosityMask(doc, rows.first());
}

void KLLayersPane::OnCreateLuminosityMaskSlot() {
  KLDoc* doc = GetLayersDoc();
  const QList<int> targets = maskCommandRows();
  const int row = targets.isEmpty() ? -1 : targets.first();
  if (doc == nullptr || row < 0) return;
  // The mask is made from and pasted onto the same row, the first one if several are selected.
  LayerUndoObject* mask = doc->maskEdits().createAndCopyLuminosityMask(row);
  if (mask == nullptr) return;
  QList<int> rows{row};
  doc->maskEdits().pasteLayerMask(doc->undoStack(), mask, rows);
  // The reference received from createAndCopyLuminosityMask is given up once the paste has
  // returned.
  mask->Release();
}

void KLLayersPane::OnCopyLayerSlot() {
  KLDoc* doc = GetLayersDoc();
  const int row = listView()->selectedRow();
  if (doc == nullptr || row < 0) return;
  __ZRDoc* copy = nullptr;
  // On failure the previously copied layer stays available for pasting. On success setCopiedLayer
  // takes a reference of its own, so the local one is released below in both cases.
  if (doc->createDocWithLayerIndex(row, copy) == 0) setCopiedLayer(copy);
  if (copy != nullptr) ZRDocRelease(copy);
}

void KLLayersPane::OnPasteLayerSlot() {
  if (mCopiedLayer == nullptr) return;
  // Each paste gets a copy of its own: the pasted layer is edited in the document while
  // the copy stays for the next paste.
  __ZRDoc* copy = nullptr;
  if (ZRDocCreateCopy(mCopiedLayer, &copy) != 0 || copy == nullptr) return;
  auto* options = new KLDocEditOptions();
  options->mAction = kKLDocEditAsLayer;
  // Pasting uses the same entry as opening a document; the action set in the options is what asks
  // for a layer instead.
  mServices.docMgr().handleDocOpened(copy, true, *options, kHBXPreviewerOld, false);
  options->Release();
  ZRDocRelease(copy);
}

void KLLayersPane::onSetSmartLayer() {
  // The menu action carries the wanted smart value in its data; a call from any other sender does
  // nothing.
  if (auto* action = qobject_cast<QAction*>(sender())) setSelectedSmart(action->data().toInt());
}

// The state of one row decides for the whole selection: if the row tested is smart, every selected
// row is passed on with 0, otherwise with 1.
void KLLayersPane::onToggleSmart() { setSelectedSmart(isSmartSelection() ? 0 : 1); }

void KLLayersPane::setSelectedSmart(int smart) {
  if (KLDoc* doc = GetLayersDoc()) doc->smartLayers().SetLayersSmart(selectedRows(), smart);
}

// ---- Blend mode and opacity -----------------------------------------------------------------------------

void KLLayersPane::stepBlendMode(int step) {
  MavrelBlendModeComboBox* menu = mForm->mBlendingModePopupMenu;
  // Shortcuts arrive here whatever the selection is; the menu is disabled unless exactly one row
  // is selected.
  if (!menu->isEnabled()) return;
  const QVector<ZRBlendMode>& modes = MavrelBlendModeComboBoxBase::blendModes();
  const int at = modes.indexOf(menu->blendMode());
  const int next = at + step;
  // A mode missing from the list gives -1, and a step of 1 would then land on 0, a valid index, so
  // the position is tested by itself. Stepping stops at both ends and doesn't wrap round.
  if (at < 0 || next < 0 || next >= modes.size()) return;
  // Nothing is edited here: the document changes through the menu's signals and the blend
  // handlers, so the blocking setter wouldn't do.
  menu->setBlendMode(modes.at(next));
}

void KLLayersPane::OnIncrementBlendMode() { stepBlendMode(1); }
void KLLayersPane::OnDecrementBlendMode() { stepBlendMode(-1); }

void KLLayersPane::onBlendingChanging(ZRBlendMode mode) {
  KLDoc* doc = GetLayersDoc();
  // Differs from the call in onBlendingChanged only in the last argument: true marks a passing
  // change, false the one to record.
  if (doc != nullptr && listView()->selectedRow() >= 0) doc->editCommands().BlendLayer(listView()->selectedRow(), mode, true);
}

void KLLayersPane::onBlendingChanged(ZRBlendMode mode) {
  KLDoc* doc = GetLayersDoc();
  if (doc == nullptr || listView()->selectedRow() < 0) return;
  doc->editCommands().BlendLayer(listView()->selectedRow(), mode, false);
  // Counted on the final choice, not while modes are merely being highlighted.
  mServices.layersCtrlr().trackFeatureOncePerSession(kZRAnalyticsHomeBlendMode);
}

void KLLayersPane::OnOpacityChanging(int value) {
  KLDoc* doc = GetLayersDoc();
  QList<int> rows = selectedRows();
  if (doc != nullptr && !rows.isEmpty()) doc->editCommands().OpacifyLayers(rows, value, -1, true);
}

void KLLayersPane::OnOpacityChanged(int opacityValue) {
  KLDoc* doc = GetLayersDoc();
  QList<int> rows = selectedRows();
  if (doc == nullptr || rows.isEmpty()) return;
  // Also ends a run of shortcut steps, since the hub's layerOpacityChanged is connected to this
  // slot as well.
  doc->editCommands().OpacifyLayers(rows, opacityValue, -1, false);
  mServices.layersCtrlr().trackFeatureOncePerSession(kZRAnalyticsHomeOpacity);
}

// Shortcuts step the opacity live: shown, and left to the next "Opacity Change" to record
// (with the value from before the steps).
void KLLayersPane::updateLayerOpacity(int value) {
  // Signals are blocked so that showing a step doesn't reach OnOpacityChanged and record each one.
  mForm->mOpacityWidget->setValueAndBlockSignals(value);
  KLDoc* doc = GetLayersDoc();
  QList<int> rows = selectedRows();
  if (doc == nullptr || rows.isEmpty()) return;
  QList<int> values;
  // DoOpacifyLayers takes one value per row, in the same order: rows 0 and 2 at 40 need the values
  // 40 and 40.
  for (int i = 0; i < rows.size(); ++i) values << value;
  doc->DoOpacifyLayers(rows, values, false, true, -1);
}
