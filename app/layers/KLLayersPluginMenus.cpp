// The Layers module's File, Edit, Layer, Mask, Window and Help menus: built once, handed to
// the menu bar while the module is active, and validated each time one is about to open.
#include "KLLayersPlugin.h"

#include "KLCanvasSizeDialog.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLFileOpService.h"
#include "KLHostConfig.h"
#include "KLLayersController.h"
#include "KLLayersPane.h"
#include "KLSettings.h"

#include <HBX/HBXMaskBugToolCtrlr.h>
#include <HBX/HBXPolygonalMaskCommands.h>
#include <HBX/HBXToolCtrlrBase.h>
#include <HBX/HBXToolManager.h>
#include <HBX/HBXUndoStack.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/MavrelLayersBrowser.h>
#include <ZRWidgets/MavrelPreviewWidget.h>
#include <ZRWidgets/MavrelToolButton.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QAction>
#include <QFileInfo>
#include <QMenu>

namespace {

// A key with modifiers, as QKeySequence takes it.
int combo(Qt::KeyboardModifiers modifiers, Qt::Key key) { return static_cast<int>(modifiers) | static_cast<int>(key); }

// Passes a missing document on as a missing tool manager, so callers need one null test where they
// would otherwise need two.
HBXToolManager* toolsOf(KLDoc* doc) { return doc != nullptr ? doc->toolManager() : nullptr; }

// The command at `index` of the stack, null outside it.
const QUndoCommand* commandAt(const QUndoStack* stack, int index) {
  // The stack's index() counts the commands already done, so the last done one sits at index() - 1
  // and the next to redo at index(). With five commands and an index of 3, Undo looks at 2 and
  // Redo at 3. With nothing done, index() - 1 is -1, and with nothing to redo, index() equals
  // count(); both end here as null.
  return index >= 0 && index < stack->count() ? stack->command(index) : nullptr;
}

// While a tool is in the middle of something (a polygon being drawn, a crop being
// dragged) the document's history must stay as it is.
bool toolIsModal(KLDoc* doc) {
  // No document, no tool manager and no current tool each count as not modal, so a caller must
  // make its own check that there is a document before it relies on this answer.
  HBXToolManager* tools = toolsOf(doc);
  HBXToolCtrlrBase* tool = tools != nullptr ? tools->CurrentTool() : nullptr;
  return tool != nullptr && tool->IsInModalState();
}

}  // namespace

// Makes the entry without connecting it, for callers that wire a lambda or another object's slot
// themselves. The action is a child of the menu, which is how enableMenusAndActions finds it
// later. An empty sequence leaves the shortcut untouched.
QAction* KLLayersPlugin::addAction(QMenu* menu, const QString& text, const QKeySequence& keys) {
  QAction* action = menu->addAction(text);
  if (!keys.isEmpty()) action->setShortcut(keys);
  return action;
}

// Each slot of mMenus is tested by itself, so repeated calls build nothing twice. That matters
// beyond the menus: the builders also connect signals and append to mAlwaysEnabled, and a second
// run would double both.
void KLLayersPlugin::buildMenusIfNecessary() {
  if (mMenus[kFileMenu] == nullptr) buildFileMenu();
  if (mMenus[kEditMenu] == nullptr) buildEditMenu();
  if (mMenus[kLayerMenu] == nullptr) buildLayerMenu();
  if (mMenus[kMaskMenu] == nullptr) buildMaskingMenu();
  if (mMenus[kViewMenu] == nullptr) buildViewMenu();
  if (mMenus[kWindowMenu] == nullptr) buildWindowMenu();
  if (mMenus[kHelpMenu] == nullptr) buildHelpMenu();
}

// May be called before the menus exist, as openPaths can do: the File, Edit, Layer, Mask and
// Window validators return at once when their menu is not built. Help has no validator, because
// its entries do not follow the document.
void KLLayersPlugin::validateAllMenus() {
  validateFileMenu();
  validateEditMenu();
  validateLayerMenu();
  validateMaskingMenu();
  validateViewMenu();
  validateWindowMenu();
}

// The order matters. The menus must be built before they are handed to the host, and validation
// must come last: enableMenusAndActions(true) switches on every entry, including those that make
// no sense for the current document, and the validators then switch those off again.
void KLLayersPlugin::addMenus() {
  buildMenusIfNecessary();
  // Two keys for one command: on many keyboards plus is the shifted equals key, so Ctrl with the
  // unshifted key has to zoom in as well. The action is used without a null test, so it must exist
  // once buildMenusIfNecessary has returned.
  mZoomInAction->setShortcuts({QKeySequence(combo(Qt::ControlModifier, Qt::Key_Plus)), QKeySequence(combo(Qt::ControlModifier, Qt::Key_Equal))});
  if (host() != nullptr)
    for (QMenu* menu : mMenus) host()->addMenu(menu);
  enableMenusAndActions(true);
  validateAllMenus();
}

// The File menu is the first one built, so a null here means addMenus has not run and there is
// nothing to take back. The menus are removed from the host but not deleted; the next addMenus
// hands over the same objects.
void KLLayersPlugin::removeMenus() {
  if (mMenus[kFileMenu] == nullptr) return;
  enableMenusAndActions(false);
  if (host() != nullptr)
    for (QMenu* menu : mMenus) host()->removeMenu(menu);
  // Gives the zoom keys up while the module is away. addMenus sets them again, so the pair has to
  // stay in step.
  mZoomInAction->setShortcuts({});
}

// Works on two levels: whole menus first, then the actions inside all of them. File and Help are
// missing from the first list because they hold entries of mAlwaysEnabled, such as Exit and About,
// which must stay reachable.
void KLLayersPlugin::enableMenusAndActions(bool enable) {
  for (int index : {kEditMenu, kLayerMenu, kMaskMenu, kViewMenu, kWindowMenu})
    if (mMenus[index] != nullptr) mMenus[index]->setEnabled(enable);
  for (QMenu* menu : mMenus) {
    if (menu == nullptr) continue;
    // findChildren searches recursively, so entries of submenus such as the mask opacities are
    // covered too. When disabling, Save gives false || false and goes off, while Exit gives false
    // || true and stays on.
    for (QAction* action : menu->findChildren<QAction*>()) action->setEnabled(enable || mAlwaysEnabled.contains(action));
  }
}

// ---- File -----------------------------------------------------------------------------------------

void KLLayersPlugin::buildFileMenu() {
  QMenu* menu = mMenus[kFileMenu] = new QMenu(tr("File"));
  mNewAction = addAction(menu, tr("New..."), QKeySequence(combo(Qt::ControlModifier, Qt::Key_N)), &KLLayersPlugin::OnNewMenuSlot);
  addAction(menu, tr("Open..."), QKeySequence(combo(Qt::ControlModifier, Qt::Key_O)), &KLLayersPlugin::OnOpenMenuSlot);
  mAddLayersAction = addAction(menu, tr("Add Layer(s) from File..."), QKeySequence(combo(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_O)),
                               &KLLayersPlugin::OnOpenAsLayersMenuSlot);
  mOpenBrowsedAction = addAction(menu, tr("Open Selected from Mini Browser"),
                                 QKeySequence(combo(Qt::ControlModifier | Qt::AltModifier, Qt::Key_O)),
                                 &KLLayersPlugin::OnOpenBrowsedMenuSlot);
  // This submenu and Open Recent below start empty and are filled from aboutToShow, so their
  // contents are worked out each time they open and not when the menu is built.
  mBrowseFolderMenu = menu->addMenu(tr("Browse Folder"));
  connect(mBrowseFolderMenu, &QMenu::aboutToShow, this, &KLLayersPlugin::OnBrowseMenuSlot);
  addAction(menu, tr("Browse Extras"), QKeySequence(), &KLLayersPlugin::OnBrowseExtrasMenuSlot);
  addAction(menu, tr("Manage Extras..."), QKeySequence(), &KLLayersPlugin::OnManageExtrasSlot);
  mOpenRecentMenu = menu->addMenu(tr("Open Recent"));
  connect(mOpenRecentMenu, &QMenu::aboutToShow, this, &KLLayersPlugin::fillRecentList);
  menu->addSeparator();
  mCloseAction = addAction(menu, tr("Close"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_W)), &KLLayersPlugin::OnCloseSlot);
  mCloseAllAction =
      addAction(menu, tr("Close All"), QKeySequence(combo(Qt::ControlModifier | Qt::AltModifier, Qt::Key_W)), &KLLayersPlugin::OnCloseAllSlot);
  mSaveAction = addAction(menu, tr("Save"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_S)), &KLLayersPlugin::OnSaveMenuSlot);
  mSaveAsAction =
      addAction(menu, tr("Save As..."), QKeySequence(combo(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_S)), &KLLayersPlugin::OnSaveAsMenuSlot);
  mRevertAction = addAction(menu, tr("Revert To Saved"), QKeySequence(), &KLLayersPlugin::OnRevertToSavedMenuSlot);
  // Read once, when the menu is built. With export off, mExportAction is not assigned here, so
  // code that uses it has to test it first.
  if (mContext.hostConfig().exportEnabled) {
    menu->addSeparator();
    mExportAction = addAction(menu, tr("Export..."), QKeySequence(), &KLLayersPlugin::onExportSlot);
  }
  menu->addSeparator();
  mPrintAction = addAction(menu, tr("Print..."), QKeySequence(combo(Qt::ControlModifier, Qt::Key_P)), &KLLayersPlugin::onPrint);
  menu->addSeparator();
  // The host is looked up when Exit is chosen, not when the menu is built, and without a host
  // window the entry does nothing. The quit role lets Qt move it to the application menu on macOS.
  QAction* exit = addAction(menu, tr("Exit"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_Q)));
  exit->setMenuRole(QAction::QuitRole);
  connect(exit, &QAction::triggered, this, [this] {
    if (host() != nullptr && host()->hostWindow() != nullptr) host()->hostWindow()->close();
  });
  // Keeps Exit enabled when removeMenus switches the other entries off.
  mAlwaysEnabled << exit;
  // Validation on opening covers only the mouse path. A shortcut can trigger an action without the
  // menu being shown, so slots that depend on the document test their conditions again.
  connect(menu, &QMenu::aboutToShow, this, &KLLayersPlugin::validateFileMenu);
}

// Works from general to special: the dirty state sets Save and Revert, then a proxy document
// overrides those answers, and the entries that need only an open document come last.
void KLLayersPlugin::validateFileMenu() {
  if (mMenus[kFileMenu] == nullptr) return;
  KLDoc* doc = mContext.docMgr().current();
  if (doc != nullptr) {
    mSaveAsAction->setEnabled(true);
    if (doc->dirty() != 0) {
      // Reverting reopens the file: only while there is one to reopen.
      const QString path = doc->docPath();
      mRevertAction->setEnabled(!path.isEmpty() && QFileInfo(path).isFile());
      mSaveAction->setEnabled(true);
    } else {
      // A document without changes has nothing to save unless it has never had a file. A fresh
      // untitled document can therefore be saved at once, while a file just opened cannot until it
      // is edited.
      mSaveAction->setEnabled(doc->untitled());
      mRevertAction->setEnabled(false);
    }
    // Must follow the dirty test, since it replaces its results. For an unchanged proxy document
    // with a title, Save was switched off above and is switched on again here; Save As and Revert
    // are off whatever its state, which matches the checks in their slots.
    if (doc->isProxyDoc()) {
      mNewAction->setEnabled(false);
      mSaveAsAction->setEnabled(false);
      mSaveAction->setEnabled(true);
      mRevertAction->setEnabled(false);
    }
  } else {
    mSaveAction->setEnabled(false);
    mSaveAsAction->setEnabled(false);
    mRevertAction->setEnabled(false);
  }
  for (QAction* action : {mCloseAction, mCloseAllAction, mAddLayersAction, mPrintAction})
    action->setEnabled(doc != nullptr);
  // New is available with no document at all, but not while a proxy document is open.
  mNewAction->setEnabled(doc == nullptr || !doc->isProxyDoc());
  // Without a browser the entry keeps the state it already had.
  if (mainBrowser() != nullptr) mOpenBrowsedAction->setEnabled(!mainBrowser()->getCurrentItemList().isEmpty());
}

// ---- Edit -----------------------------------------------------------------------------------------

void KLLayersPlugin::buildEditMenu() {
  QMenu* menu = mMenus[kEditMenu] = new QMenu(tr("Edit"));
  mUndoAction = addAction(menu, tr("Undo"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_Z)), &KLLayersPlugin::OnUndoMenuSlot);
  mRedoAction =
      addAction(menu, tr("Redo"), QKeySequence(combo(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)), &KLLayersPlugin::OnRedoMenuSlot);
  menu->addSeparator();
  mCopyAction = addAction(menu, tr("Copy"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_C)));
  mPasteAction = addAction(menu, tr("Paste"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_V)));
  mRenameAction = addAction(menu, tr("Rename"), QKeySequence(), &KLLayersPlugin::onCOBRenameClicked);
  // The Delete key belongs to this browser command. The Layer menu's Delete has no shortcut,
  // because Qt treats one key on two enabled actions as ambiguous and triggers neither.
  mBrowserDeleteAction = addAction(menu, tr("Delete"), QKeySequence(Qt::Key_Delete), &KLLayersPlugin::onCOBDeleteClicked);
  mAddFolderAction = addAction(menu, tr("Add Subfolder"), QKeySequence(), &KLLayersPlugin::onCOBAddFolderClicked);
  menu->addSeparator();
  mCanvasSizeAction = addAction(menu, tr("Adjust Canvas Size..."), QKeySequence(), &KLLayersPlugin::OnAdjustCanvasSizeMenuSlot);
  menu->addSeparator();
  QAction* preferences = addAction(menu, tr("Preferences..."), QKeySequence(combo(Qt::ControlModifier, Qt::Key_K)),
                                   &HBXPluginBase::onPreferences);
  preferences->setMenuRole(QAction::PreferencesRole);
  // Keeps the Preferences action itself enabled when the module's menus are withdrawn.
  mAlwaysEnabled << preferences;
  connect(menu, &QMenu::aboutToShow, this, &KLLayersPlugin::validateEditMenu);
}

// Picks which of two histories Undo and Redo show. The file operations come first, then the
// document's stack, in the same order as OnUndoMenuSlot and OnRedoMenuSlot use; changing the order
// in one place would make the menu promise something the slot does not do.
void KLLayersPlugin::validateEditMenu() {
  if (mMenus[kEditMenu] == nullptr || mCopyAction == nullptr) return;
  KLFileOpService* files = &mContext.fileOps();
  KLDoc* doc = mContext.docMgr().current();
  // Both are switched off before validateBrowserEditActions runs, so that call has the last word
  // on them.
  mCopyAction->setEnabled(false);
  mPasteAction->setEnabled(false);
  validateBrowserEditActions();
  HBXUndoStack* stack = doc != nullptr ? doc->undoStack() : nullptr;
  // Taken when file operations have anything to undo or redo, or when there is no document stack
  // to fall back on. Canvas size is then off even if a document is open. From here on the stack,
  // and so the document, is known to be non-null.
  if (files->canUndo() || files->canRedo() || stack == nullptr) {
    mUndoAction->setEnabled(files->canUndo());
    mRedoAction->setEnabled(files->canRedo());
    mCanvasSizeAction->setEnabled(false);
    return;
  }
  if (toolIsModal(doc)) {
    mUndoAction->setEnabled(false);
    mRedoAction->setEnabled(false);
    mCanvasSizeAction->setEnabled(false);
    return;
  }
  mCanvasSizeAction->setEnabled(true);
  mUndoAction->setEnabled(stack->canUndo());
  bool redo = stack->canRedo();
  HBXToolManager* tools = toolsOf(doc);
  // The command at index() is the one Redo would run next. When it is a cancelled polygon and a
  // tool is current, Redo is shown as unavailable even though the stack could go forward. If Redo
  // is already off, the command is not looked up.
  if (redo && tools != nullptr && tools->CurrentTool() != nullptr &&
      dynamic_cast<const HBXCancelPolygonCommand*>(commandAt(stack, stack->index())) != nullptr)
    redo = false;
  mRedoAction->setEnabled(redo);
}

void KLLayersPlugin::OnAdjustCanvasSizeMenuSlot() {
  KLDoc* doc = mContext.docMgr().current();
  KLCanvasSizeDialog dialog(host() != nullptr ? host()->hostWindow() : nullptr, doc);
  // The dialog is run only after it has been initialized without an error. On failure the code is
  // logged and the user sees no dialog.
  const int32_t result = dialog.initialize();
  if (result != kZRNoErr) {
    ZRLogUTF8("KLMainWindow::OnAdjustCanvasSizeMenuSlot() had a problem setting the canvas size (%d)\n", static_cast<int>(result));
    return;
  }
  dialog.exec();
}

// Sets the entry directly, without looking at either history. The state lasts until
// validateEditMenu next works it out afresh. Before the Edit menu is built there is no action, and
// the call does nothing.
void KLLayersPlugin::checkUndoEnabled(bool enabled) {
  if (mUndoAction != nullptr) mUndoAction->setEnabled(enabled);
}

void KLLayersPlugin::checkRedoEnabled(bool enabled) {
  if (mRedoAction != nullptr) mRedoAction->setEnabled(enabled);
}

// A document command makes the document's history the one Undo and Redo walk.
void KLLayersPlugin::onUndoCommandPushed(QUndoCommand*) { mContext.fileOps().clearUndoStack(); }

// The layers pane redraws the row of the layer the command changed. The framework's
// commands name their layer by id; the pane's rows are indexes.
void KLLayersPlugin::reportLayerChanged(const QUndoCommand* command) {
  // Without a document there are no rows to redraw, and a command that is not one of the
  // framework's carries no layer id to read.
  KLDoc* doc = mContext.docMgr().current();
  if (doc == nullptr || !HBXUndoStack::isHBXUndoCommand(command)) return;
  // A negative id skips the lookup and gives row -1, and a layer that is no longer found ends the
  // same way: nothing is emitted. Id 42 at position 3 emits row 3.
  const int32_t id = HBXUndoStack::layerID(command);
  const int32_t row = id >= 0 ? doc->indexOfLayerWithID(id) : -1;
  if (row >= 0) mContext.emitter().emitLayersChanged({row}, false);
}

void KLLayersPlugin::OnUndoMenuSlot() {
  KLFileOpService* files = &mContext.fileOps();
  // File operations are undone first, and one call undoes one thing: the document is not touched
  // in the same step. onUndoCommandPushed clears the file history when a document command arrives,
  // which is how the document gets its turn.
  if (files->canUndo()) {
    files->undo();
    return;
  }
  KLDoc* doc = mContext.docMgr().current();
  HBXUndoStack* stack = doc != nullptr ? doc->undoStack() : nullptr;
  // The key reaches this slot whatever the menu showed when it was last opened: the rule
  // that keeps the history still during a tool's gesture is checked again here.
  if (stack == nullptr || !stack->canUndo() || toolIsModal(doc)) return;
  const QUndoCommand* command = commandAt(stack, stack->index() - 1);
  // Must come before undo(), so that a polygonal mask command is taken back with its own tool
  // active.
  switchToolsIfNecessaryBeforeUndo(command);
  // Read before undoing: the command stays on the stack, but a tool switch may have
  // changed what sits around it.
  const bool framework = HBXUndoStack::isHBXUndoCommand(command);
  const int32_t id = HBXUndoStack::layerID(command);
  stack->undo();
  if (framework && id >= 0) {
    // The row is looked up after the undo, because undoing can add, remove or move layers. A row
    // taken beforehand could point at a different layer; the id still names the right one.
    const int32_t row = doc->indexOfLayerWithID(id);
    if (row >= 0) mContext.emitter().emitLayersChanged({row}, false);
  }
  validateEditMenu();
}

void KLLayersPlugin::OnRedoMenuSlot() {
  KLFileOpService* files = &mContext.fileOps();
  if (files->canRedo()) {
    files->redo();
    return;
  }
  KLDoc* doc = mContext.docMgr().current();
  HBXUndoStack* stack = doc != nullptr ? doc->undoStack() : nullptr;
  // The same guards as in OnUndoMenuSlot, needed because the shortcut does not wait for the menu
  // to be validated.
  if (stack == nullptr || !stack->canRedo() || toolIsModal(doc)) return;
  stack->redo();
  if (MavrelPreviewWidget* widget = doc->previewWidget()) widget->refreshAndNotifyImagingSceneChanged();
  // Redo has moved the index forward, so the command just redone is now one below it. With an
  // index of 2, redo() runs command 2 and leaves the index at 3, and 3 - 1 finds command 2 again.
  reportLayerChanged(commandAt(stack, stack->index() - 1));
  validateEditMenu();
}

// A null command fails the cast as well, so callers need not test for it. The tool is changed by
// clicking its button, which takes the same path as a click by the user. Without a matching button
// the current tool stays and the undo goes on.
void KLLayersPlugin::switchToolsIfNecessaryBeforeUndo(const QUndoCommand* command) {
  if (dynamic_cast<const HBXPolygonalMaskCommand*>(command) == nullptr) return;
  for (MavrelToolButton* button : toolButtons())
    if (button != nullptr && button->property("klToolID").toUInt() == kHBXPreviewerToolPolygonalMask) {
      button->click();
      return;
    }
}

// ---- Layer ----------------------------------------------------------------------------------------

void KLLayersPlugin::buildLayerMenu() {
  QMenu* menu = mMenus[kLayerMenu] = new QMenu(tr("Layer"));
  // The pane is looked up when the entry is chosen: it is made on the first activation.
  auto toPane = [this](void (KLLayersPane::*slot)()) {
    return [this, slot] {
      if (mPane != nullptr) (mPane->*slot)();
    };
  };
  // The action is wired to a lambda that belongs to the plugin, not to the pane. Connecting
  // straight to mPane would need the pane to exist now, when the menu is built.
  auto add = [&](const QString& text, const QKeySequence& keys, void (KLLayersPane::*slot)()) {
    QAction* action = addAction(menu, text, keys);
    connect(action, &QAction::triggered, this, toPane(slot));
    return action;
  };
  mDuplicateAction = add(tr("Duplicate"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_J)), &KLLayersPane::OnCopySelectedLayers);
  mDeleteLayerAction = add(tr("Delete"), QKeySequence(), &KLLayersPane::OnDeleteSelectedLayers);
  mCopyLayerAction = add(tr("Copy Layer"), QKeySequence(), &KLLayersPane::OnCopyLayerSlot);
  mCopyLuminosityAction = add(tr("Copy Luminosity as Mask"), QKeySequence(), &KLLayersPane::OnCopyLuminosityAsMaskSlot);
  mPasteLayerAction = add(tr("Paste Layer"), QKeySequence(), &KLLayersPane::OnPasteLayerSlot);
  mMergeAction = add(tr("Merge Layers"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_E)), &KLLayersPane::OnMergeSelectedLayers);
  mMergeAllAction = add(tr("Merge All"), QKeySequence(combo(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_E)), &KLLayersPane::OnMergeAllLayers);
  mStampedAction =
      add(tr("New Stamped Layer"), QKeySequence(combo(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_J)), &KLLayersPane::OnNewLayerFromComposite);
  menu->addSeparator();
  mHideShowAction = add(tr("Hide Other Layers"), QKeySequence(), &KLLayersPane::onHideShowOtherLayers);
  menu->addSeparator();
  mNewFillAction = add(tr("New Color Fill Layer..."), QKeySequence(), &KLLayersPane::onNewColorFillLayer);
  mEditFillAction = add(tr("Edit Color Fill Layer..."), QKeySequence(), &KLLayersPane::onEditColorFillLayer);
  menu->addSeparator();
  // Created without text: validateLayerMenu supplies it, and addMenus runs that before it returns.
  mSmartAction = add(QString(), QKeySequence(), &KLLayersPane::onToggleSmart);
  mSmartAction->setData(1);
  connect(menu, &QMenu::aboutToShow, this, &KLLayersPlugin::validateLayerMenu);
}

// Everything is reset to off before the document is looked at, so the early return below leaves a
// consistent menu. A new entry that depends on the selection has to join this reset, or it keeps
// its state from the previous document.
void KLLayersPlugin::validateLayerMenu() {
  if (mMenus[kLayerMenu] == nullptr) return;
  for (QAction* action : {mDuplicateAction, mDeleteLayerAction, mMergeAction, mMergeAllAction, mStampedAction,
                          mHideShowAction, mCopyLayerAction, mCopyLuminosityAction, mPasteLayerAction})
    action->setEnabled(false);
  // The invalid index asks about no particular row. The text is chosen even when the entry stays
  // disabled; without a pane it reads "Show Other Layers".
  mHideShowAction->setText(mPane != nullptr && mPane->shouldHideOtherLayers(QModelIndex()) ? tr("Hide Other Layers")
                                                                                           : tr("Show Other Layers"));
  mNewFillAction->setEnabled(false);
  mEditFillAction->setEnabled(false);
  mSmartAction->setText(tr("Convert to Smart Layer"));
  mSmartAction->setEnabled(false);
  mSmartAction->setData(1);
  KLDoc* doc = mContext.docMgr().current();
  // Past this point the pane is known to exist and the document has at least one layer, which the
  // calls below rely on.
  if (doc == nullptr || doc->layerCount() < 1 || mPane == nullptr) return;
  mDuplicateAction->setEnabled(mPane->EnableCopy());
  mMergeAction->setEnabled(mPane->EnableMerge());
  mMergeAllAction->setEnabled(mPane->EnableMergeAll());
  mStampedAction->setEnabled(mPane->EnableNewLayerFromComposite());
  if (mPane->enableHideShowOtherLayers()) mHideShowAction->setEnabled(true);
  mDeleteLayerAction->setEnabled(mPane->EnableDelete());
  mNewFillAction->setEnabled(true);
  // An index of 0 or more means some layer is selected. Editing a fill and both copy commands need
  // that; pasting instead needs a layer copied earlier, whatever is selected now.
  const bool top = mPane->indexOfTopSelectedLayer() >= 0;
  mEditFillAction->setEnabled(top);
  mCopyLayerAction->setEnabled(top);
  mCopyLuminosityAction->setEnabled(top);
  mPasteLayerAction->setEnabled(mPane->copiedLayer() != nullptr);
  if (mPane->EnableSmart()) {
    mSmartAction->setEnabled(true);
    // The text was reset to "Convert to Smart Layer" above, so only the opposite case has to be
    // set here.
    if (mPane->isSmartSelection()) mSmartAction->setText(tr("Simplify Smart Layer"));
  }
}

// ---- Mask -----------------------------------------------------------------------------------------

void KLLayersPlugin::buildMaskingMenu() {
  QMenu* menu = mMenus[kMaskMenu] = new QMenu(tr("Mask"));
  // Invert and Reset connect straight to the controller, which is fetched when the menu is built.
  // The pane's entries go through a lambda, since the pane may not exist yet.
  KLLayersController* controller = &mContext.layersCtrlr();
  mInvertMaskAction = addAction(menu, tr("Invert Mask"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_I)));
  connect(mInvertMaskAction, &QAction::triggered, controller, &KLLayersController::onInvertAllMasks);
  mResetMaskAction = addAction(menu, tr("Reset Mask"));
  connect(mResetMaskAction, &QAction::triggered, controller, &KLLayersController::resetAllMasksForTargetLayer);
  auto toPane = [this](void (KLLayersPane::*slot)()) {
    return [this, slot] {
      if (mPane != nullptr) (mPane->*slot)();
    };
  };
  mCopyMaskAction = addAction(menu, tr("Copy Mask"));
  connect(mCopyMaskAction, &QAction::triggered, this, toPane(&KLLayersPane::OnCopyMask));
  mPasteMaskAction = addAction(menu, tr("Paste Mask"));
  connect(mPasteMaskAction, &QAction::triggered, this, toPane(&KLLayersPane::OnPasteMask));
  mLuminosityMaskAction = addAction(menu, tr("Create Luminosity Mask"));
  connect(mLuminosityMaskAction, &QAction::triggered, this, toPane(&KLLayersPane::OnCreateLuminosityMaskSlot));
  menu->addSeparator();
  mMaskOpacityMenu = menu->addMenu(tr("Masking Bug Tool Opacity"));
  // The handlers, the texts and mMaskOpacityActions share one order: position 0 is 100% and
  // position 4 is 20%. The switch in validateMaskingMenu uses the same positions, so a new step
  // has to be added in all of these places.
  const std::array<void (KLLayersPlugin::*)(), 5> handlers = {
      &KLLayersPlugin::OnSetMaskOpacity100MenuSlot, &KLLayersPlugin::OnSetMaskOpacity80MenuSlot,
      &KLLayersPlugin::OnSetMaskOpacity60MenuSlot, &KLLayersPlugin::OnSetMaskOpacity40MenuSlot,
      &KLLayersPlugin::OnSetMaskOpacity20MenuSlot};
  const char* const texts[] = {"100%", "80%", "60%", "40%", "20%"};
  for (size_t i = 0; i < handlers.size(); ++i) {
    mMaskOpacityActions[i] = addAction(mMaskOpacityMenu, tr(texts[i]), QKeySequence(), handlers[i]);
    mMaskOpacityActions[i]->setCheckable(true);
  }
  connect(menu, &QMenu::aboutToShow, this, &KLLayersPlugin::validateMaskingMenu);
}

void KLLayersPlugin::validateMaskingMenu() {
  if (mMenus[kMaskMenu] == nullptr) return;
  KLDoc* doc = mContext.docMgr().current();
  const bool target = doc != nullptr && doc->GetTargetLayer() != nullptr;
  // A copied mask counts only when there is a layer to paste it on, and the host, not the
  // document, knows whether one was copied.
  const bool copied = target && host() != nullptr && host()->hasCopiedMask();
  // buildMaskingMenu does not create this submenu, hence the null test here and none for the
  // actions below.
  if (mMaskViewModeMenu != nullptr) mMaskViewModeMenu->setEnabled(target);
  for (QAction* action : {mInvertMaskAction, mResetMaskAction, mCopyMaskAction, mLuminosityMaskAction})
    action->setEnabled(target);
  mPasteMaskAction->setEnabled(target && copied);
  mMaskOpacityMenu->setEnabled(doc != nullptr);
  // The entries are checkable one by one and not grouped, so choosing one does not clear the
  // others. All ticks are removed and one is set from the stored setting: 60 ticks position 2, and
  // a value outside the four cases, such as 100 or 50, ticks the 100% entry.
  for (QAction* action : mMaskOpacityActions) action->setChecked(false);
  switch (mContext.settings().maskingBugOpacity()) {
    case 80: mMaskOpacityActions[1]->setChecked(true); break;
    case 60: mMaskOpacityActions[2]->setChecked(true); break;
    case 40: mMaskOpacityActions[3]->setChecked(true); break;
    case 20: mMaskOpacityActions[4]->setChecked(true); break;
    default: mMaskOpacityActions[0]->setChecked(true); break;
  }
}

// Changes the overlay of the current document's tool and nothing else. The stored setting, from
// which validateMaskingMenu takes its tick, is not written here. Without a document, or without
// that tool, the call has no effect.
void KLLayersPlugin::setMaskingBugOpacity(int percent) {
  HBXToolManager* tools = toolsOf(mContext.docMgr().current());
  auto* bug = tools != nullptr ? dynamic_cast<HBXMaskBugToolCtrlr*>(tools->GetTool(kHBXPreviewerToolMaskBug)) : nullptr;
  if (bug != nullptr) bug->SetOverlayOpacity(percent);
}

// ---- Window ---------------------------------------------------------------------------------------

void KLLayersPlugin::buildWindowMenu() {
  QMenu* menu = mMenus[kWindowMenu] = new QMenu(tr("Window"));
  addAction(menu, tr("Minimize"), ZRQtSysInfo::minimizeScreenKeySequence(), &HBXPluginBase::toggleMinimizeScreen);
  addAction(menu, ZRQtSysInfo::isMacPlatform() ? tr("Zoom") : tr("Maximize"), QKeySequence(),
            &HBXPluginBase::toggleZoomScreen);
  // The entry exists on macOS only, where the one above is also called Zoom and not Maximize.
  if (ZRQtSysInfo::isMacPlatform())
    addAction(menu, tr("Full Screen"), ZRQtSysInfo::fullScreenKeySequence(), &HBXPluginBase::toggleFullScreen);
  menu->addSeparator();
  addAction(menu, tr("Navigator/Loupe/Histogram"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_1)),
            &KLLayersPlugin::toggleNavigatorPaneExpansionSlot);
  QAction* layers = addAction(menu, tr("Layers"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_2)));
  connect(layers, &QAction::triggered, this, [this] {
    if (mPane != nullptr) mPane->toggleExpanded();
  });
  menu->addSeparator();
  mShowBrowserAction = addAction(menu, tr("Show Browser Panel"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_Left)),
                                 &HBXPluginBase::onShowHideLeftPanel);
  mShowControlsAction = addAction(menu, tr("Show Control Panel"), QKeySequence(combo(Qt::ControlModifier, Qt::Key_Right)),
                                  &HBXPluginBase::onShowHideRightPanel);
  mHidePanelsAction =
      addAction(menu, tr("Hide Panels"), QKeySequence(Qt::Key_Tab), &HBXPluginBase::onShowAndHideLeftAndRightPanels);
  // Triggering a checkable action flips its tick by itself. validateWindowMenu sets the ticks from
  // the real panel state when the menu opens, so they do not depend on how often each was chosen.
  for (QAction* action : {mShowBrowserAction, mShowControlsAction, mHidePanelsAction}) action->setCheckable(true);
  menu->addSeparator();
  // The text is a placeholder: validateWindowMenu replaces it with the document's name, or hides
  // the entry when there is no document.
  mDocumentAction = addAction(menu, tr("untitled"), QKeySequence(), &KLLayersPlugin::onDocumentNameMenuSlot);
  mDocumentAction->setCheckable(true);
  connect(menu, &QMenu::aboutToShow, this, &KLLayersPlugin::validateWindowMenu);
}

void KLLayersPlugin::validateWindowMenu() {
  if (mMenus[kWindowMenu] == nullptr) return;
  if (KLDoc* doc = mContext.docMgr().current()) {
    mDocumentAction->setText(doc->displayName());
    mDocumentAction->setVisible(true);
    // Set on each validation because choosing the entry would otherwise untick it, although the
    // document is still the current one.
    mDocumentAction->setChecked(true);
  } else {
    mDocumentAction->setVisible(false);
  }
  // Without a host both panels count as closed, which ticks Hide Panels. With the left panel open
  // and the right one closed, only Show Browser Panel is ticked, as Hide Panels needs both closed.
  const bool left = host() != nullptr && host()->isLeftSidePanelExpanded();
  const bool right = host() != nullptr && host()->isRightSidePanelExpanded();
  mShowBrowserAction->setChecked(left);
  mShowControlsAction->setChecked(right);
  mHidePanelsAction->setChecked(!left && !right);
}

// ---- Help -----------------------------------------------------------------------------------------

void KLLayersPlugin::buildHelpMenu() {
  QMenu* menu = mMenus[kHelpMenu] = new QMenu(tr("Help"));
  const QString product = productName();
  // Online help and About join mAlwaysEnabled, so they survive removeMenus; the other Help entries
  // are switched off with the rest.
  mAlwaysEnabled << addAction(menu, tr("%1 Online Help...").arg(product), QKeySequence(),
                              &HBXPluginBase::onBrowseOnlineHelp);
  addAction(menu, tr("Video Tutorials"), QKeySequence(), &HBXPluginBase::onVideoTutorials);
  addAction(menu, tr("Welcome to %1").arg(product), QKeySequence(), &HBXPluginBase::onShowWelcome);
  menu->addSeparator();
  // This condition and the debug one below are read when the menu is built. The menu is built
  // once, so a later change of either does not add or remove entries.
  if (mContext.hostConfig().updateCheckEnabled())
    addAction(menu, tr("Check for Updates"), QKeySequence(), &HBXPluginBase::onCheckForUpdates);
  addAction(menu, tr("Provide Feedback..."), QKeySequence(), &HBXPluginBase::onProvideFeedback);
  addAction(menu, tr("Help Improve Corvane Products..."), QKeySequence(), &HBXPluginBase::onHelpImproveMavrelProducts);
  addAction(menu, tr("Show Corvane Log"), QKeySequence(), &HBXPluginBase::onShowLog);
  menu->addSeparator();
  // The product name here comes from the host configuration, while the help and welcome entries
  // use the module's own productName(), so the two may differ.
  QAction* about =
      addAction(menu, tr("About %1").arg(mContext.hostConfig().productName()), QKeySequence(),
                &HBXPluginBase::onAbout);
  about->setMenuRole(QAction::AboutRole);
  mAlwaysEnabled << about;
  // The debug entries use plain literals and not tr(), so they are not offered for translation.
  if (mContext.settings().mShowDebug != 0) {
    menu->addSeparator();
    menu->addAction(QStringLiteral("Debug..."));
    QMenu* testUI = menu->addMenu(QStringLiteral("Test UI"));
    KLLayersController* controller = &mContext.layersCtrlr();
    connect(testUI->addAction(QStringLiteral("Auto Update UI")), &QAction::triggered, controller,
            &KLLayersController::testAutoUpdateUI);
    connect(testUI->addAction(QStringLiteral("Crash Report UI")), &QAction::triggered, controller,
            &KLLayersController::testCrashReportUI);
    connect(testUI->addAction(QStringLiteral("ZRWidgets UI")), &QAction::triggered, controller,
            &KLLayersController::testZRWidgetsUI);
    connect(testUI->addAction(QStringLiteral("OpenGL Error UI")), &QAction::triggered, controller,
            &KLLayersController::testOpenGLErrorUI);
    addTestCrashReportMenu(menu);
  }
}
