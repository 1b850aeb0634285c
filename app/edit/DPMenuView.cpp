/*
 * Builds the editing module's menus, places them in the host's menu bar and refreshes their
 * entries. initializeMenus has to run first: it makes the menus and actions, which the later steps
 * look up by id, passing over an id that has none. addMenus then hands the menus to the host and
 * connects them, and removeMenus goes the other way, cutting the connections before the menus
 * leave. The connections in mConnections exist between those two calls and run the validators,
 * which read the controller, its undo stack and the host afresh each time.
 */
#include "DPMenuView.h"

#include "PCController.h"
#include "PCEmitter.h"
#include "PCView.h"

#include <HBX/HBXHost.h>
#include <HBX/HBXUndoStack.h>
#include <ZRQtBase/ZRQtSysInfo.h>

#include <ZRCore/ZRErrors.h>

#include <QAction>
#include <QMenu>

namespace {

// The order the menus stand in the menu bar, and the order they leave it.
const int kAddOrder[] = {PCMenuView::kMenuFile,     DPMenuView::kMenuEdit,     PCMenuView::kMenuPhoto,
                         PCMenuView::kMenuMask,     PCMenuView::kMenuSettings, PCMenuView::kMenuView,
                         DPMenuView::kMenuDPWindow, PCMenuView::kMenuHelp};
// Each menu is looked up by its id, so the order here may differ from kAddOrder, but a menu added
// there has to be listed here too or it stays in the menu bar.
const int kRemoveOrder[] = {PCMenuView::kMenuFile,     DPMenuView::kMenuEdit, PCMenuView::kMenuPhoto,
                            PCMenuView::kMenuMask,     PCMenuView::kMenuView, PCMenuView::kMenuSettings,
                            DPMenuView::kMenuDPWindow, PCMenuView::kMenuHelp};

}  // namespace

DPMenuView::DPMenuView(PCMenuController* menuController, PCController* controller)
    : PCMenuView(menuController, controller) {}

// The codes are joined instead of returned early, so a failing builder does not keep the later
// menus from being built. The result tells that something failed, not what: codes 1 and 2 would
// come out as 3.
int32_t DPMenuView::initializeMenus() {
  int32_t result = buildFileMenu();
  result |= buildEditMenu();
  result |= buildPhotoMenu();
  result |= buildMaskMenu();
  result |= buildSettingsMenu();
  result |= buildViewMenu();
  result |= buildWindowMenu();
  result |= buildHelpMenu();
  // Follows the builders because the action has to exist. On many keyboards plus is Shift and the
  // equals key, so the second sequence lets the user zoom without Shift.
  if (QAction* zoomIn = action(kActionZoomIn))
    zoomIn->setShortcuts({keys(Qt::ControlModifier, Qt::Key_Plus), keys(Qt::ControlModifier, Qt::Key_Equal)});
  return result;
}

int32_t DPMenuView::buildEditMenu() {
  QMenu* menu = makeMenu(kMenuEdit, tr("Edit"));
  PCController* pc = controller();
  QAction* undo = makeAction(menu, kActionUndo, tr("Undo"));
  undo->setShortcut(keys(Qt::ControlModifier, Qt::Key_Z));
  connect(undo, &QAction::triggered, pc, &PCController::onUndoMenuSlot);
  QAction* redo = makeAction(menu, kActionRedo, tr("Redo"));
  redo->setShortcut(keys(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z));
  connect(redo, &QAction::triggered, pc, &PCController::onRedoMenuSlot);
  menu->addSeparator();
  // These three get keys but no slot here; validateEditMenu disables them whenever it runs.
  makeAction(menu, kActionCut, tr("Cut"))->setShortcut(keys(Qt::ControlModifier, Qt::Key_X));
  makeAction(menu, kActionCopy, tr("Copy"))->setShortcut(keys(Qt::ControlModifier, Qt::Key_C));
  makeAction(menu, kActionPaste, tr("Paste"))->setShortcut(keys(Qt::ControlModifier, Qt::Key_V));
  menu->addSeparator();
  QAction* preferences = makeAction(menu, kActionPreferences, tr("Preferences..."));
  preferences->setShortcut(keys(Qt::ControlModifier, Qt::Key_K));
  // On macOS this role lets Qt move the entry to the application menu.
  preferences->setMenuRole(QAction::PreferencesRole);
  connect(preferences, &QAction::triggered, pc, &PCController::onPreferences);
  return kZRNoErr;
}

int32_t DPMenuView::buildWindowMenu() {
  QMenu* menu = makeMenu(kMenuDPWindow, tr("Window"));
  PCController* pc = controller();
  // Makes an action, connects it to a controller slot without parameters and returns it, so the
  // caller can go on to set its keys. The captures are references to locals, so the lambda must
  // not outlive this method.
  auto item = [&](int id, const QString& text, void (PCController::*slot)()) {
    QAction* a = makeAction(menu, id, text);
    connect(a, &QAction::triggered, pc, slot);
    return a;
  };
  item(kActionMinimizeWindow, tr("Minimize"), &PCController::toggleMinimizeScreen)
      ->setShortcut(ZRQtSysInfo::minimizeScreenKeySequence());
  item(kActionMaximizeWindow, ZRQtSysInfo::isMacPlatform() ? tr("Zoom") : tr("Maximize"),
       &PCController::toggleZoomScreen);
  // On other platforms the id has no action, one reason why lookups by id are tested before use.
  if (ZRQtSysInfo::isMacPlatform())
    item(kActionFullScreenWindow, tr("Full Screen"), &PCController::toggleFullScreen)
        ->setShortcut(ZRQtSysInfo::fullScreenKeySequence());
  menu->addSeparator();
  item(kActionNavigatorPane, tr("Navigator"), &PCController::toggleNavigatorPaneExpansionSlot)
      ->setShortcut(keys(Qt::ControlModifier, Qt::Key_1));
  menu->addSeparator();
  QAction* solo = makeAction(menu, kActionSoloMode, tr("Solo Mode"));
  solo->setCheckable(true);
  // Solo mode is connected to the view instead of the controller; with no view the entry has no
  // receiver.
  if (PCView* v = view()) connect(solo, &QAction::triggered, v, &PCView::onToggleSoloModeSlot);
  menu->addSeparator();
  QAction* quick = item(kActionQuickViewBrowser, tr("Open Quick View Browser"), &PCController::onShowQVBMenuSlot);
  quick->setShortcut(keys(Qt::AltModifier, Qt::Key_Up));
  quick->setEnabled(pc && pc->canShowQvb());
  QAction* left = item(kActionShowBrowserPanel, tr("Show Browser Panel"), &PCController::onShowHideLeftPanel);
  left->setShortcut(keys(Qt::ControlModifier, Qt::Key_Left));
  left->setCheckable(true);
  QAction* right = item(kActionShowControlPanel, tr("Show Control Panel"), &PCController::onShowHideRightPanel);
  right->setShortcut(keys(Qt::ControlModifier, Qt::Key_Right));
  right->setCheckable(true);
  QAction* hide = item(kActionHideAllPanels, tr("Hide Panels"), &PCController::onShowAndHideLeftAndRightPanels);
  hide->setShortcut(QKeySequence(Qt::Key_Tab));
  hide->setCheckable(true);
  menu->addSeparator();
  // This text stands until validateWindowMenu puts in the controller's string.
  makePhotoNameAction(menu, kActionPhotoName, tr("Photo Name goes here"));
  return kZRNoErr;
}

int32_t DPMenuView::addMenus() {
  for (int id : kAddOrder)
    if (QMenu* m = menu(id)) addMenu(m);
  connectMenus();
  return kZRNoErr;
}

int32_t DPMenuView::removeMenus() {
  // The connections go first, so no validator runs for a menu that is being taken out.
  disconnectMenus();
  for (int id : kRemoveOrder)
    if (QMenu* m = menu(id)) removeMenu(m);
  if (QAction* zoomIn = action(kActionZoomIn)) zoomIn->setShortcuts(QList<QKeySequence>());
  return kZRNoErr;
}

void DPMenuView::connectMenus() {
  // A second add keeps one set of connections, not two.
  dropConnections();
  // Enabling comes before the validators are connected: it switches whole id ranges on, and the
  // validators then narrow that to what applies.
  enableMenusAndActions(true);
  offerFilmstripView();
  if (QAction* zoomIn = action(kActionZoomIn)) zoomIn->setEnabled(true);
  // The validator is kept as a member pointer, and its return code is dropped. An id without a
  // menu is passed over. With this as the context object, Qt also ends the connection when the
  // view is destroyed.
  auto onShow = [this](int id, int32_t (DPMenuView::*validate)()) {
    if (QMenu* m = menu(id)) mConnections.append(connect(m, &QMenu::aboutToShow, this, [this, validate] { (this->*validate)(); }));
  };
  onShow(kMenuEdit, &DPMenuView::validateEditMenu);
  onShow(kMenuMask, &DPMenuView::validateMaskMenu);
  // The View Mode submenu checks the mode the view shows when it opens.
  onShow(kMenuMaskViewMode, &DPMenuView::validateMaskViewModeMenu);
  PCController* pc = controller();
  if (pc && pc->emitter())
    mConnections.append(connect(pc->emitter(), &PCEmitter::validateEditMenu, this, [this] { validateEditMenu(); }));
  if (pc) mConnections.append(connect(&pc->undoStack(), &HBXUndoStack::undoCommandPushed, this,
                                      &DPMenuView::onUndoCommandPushedSlot));
  onShow(kMenuView, &DPMenuView::validateViewMenu);
  onShow(kMenuDPWindow, &DPMenuView::validateWindowMenu);
  onShow(kMenuHelp, &DPMenuView::validateHelpMenu);
  onShow(kMenuBackground, &DPMenuView::validateBackgroundMenu);
}

void DPMenuView::disconnectMenus() {
  enableMenusAndActions(false);
  dropConnections();
}

void DPMenuView::dropConnections() {
  for (const QMetaObject::Connection& connection : mConnections) disconnect(connection);
  mConnections.clear();
}

// Menu and action ids are separate number ranges that overlap: 1000 is the Edit menu in the first
// loop and the Preferences action in the second. An entry added with an id outside these bounds is
// not switched here.
void DPMenuView::enableMenusAndActions(bool enable) {
  for (int id = kMenuEdit; id <= kMenuDPWindow; ++id)
    if (QMenu* m = menu(id)) m->setEnabled(enable);
  for (int id = kActionPreferences; id <= kActionPhotoName; ++id)
    if (QAction* a = action(id)) a->setEnabled(enable);
}

// Cut, Copy and Paste are disabled before the controller is looked at, so that happens even when
// there is none.
int32_t DPMenuView::validateEditMenu() {
  for (int id : {int(kActionCut), int(kActionCopy), int(kActionPaste)})
    if (QAction* a = action(id)) a->setEnabled(false);
  PCController* pc = controller();
  if (!pc) return kZRNoErr;
  // The entries say which step they take back or bring back ("Undo Exposure"); a "&" of a
  // step's name is shown, not taken for a mnemonic.
  const auto named = [](const QString& verb, QString step) {
    step.replace(QLatin1Char('&'), QStringLiteral("&&"));
    // With nothing to undo or redo the step is empty and the bare verb is shown. Both values go
    // into one arg call, so a "%1" inside a step's name is not replaced in turn. A step "Crop &
    // Rotate" gives "Undo Crop && Rotate", which the menu shows with one "&".
    return step.isEmpty() ? verb : tr("%1 %2").arg(verb, step);
  };
  if (QAction* a = action(kActionUndo)) {
    a->setEnabled(pc->undoStack().canUndo());
    a->setText(named(tr("Undo"), pc->undoStack().undoText()));
  }
  if (QAction* a = action(kActionRedo)) {
    a->setEnabled(pc->undoStack().canRedo());
    a->setText(named(tr("Redo"), pc->undoStack().redoText()));
  }
  return kZRNoErr;
}

void DPMenuView::onUndoCommandPushedSlot(QUndoCommand* command) {
  (void)command;
  // The command is not needed, as the names and states are read from the undo stack.
  validateEditMenu();
}

int32_t DPMenuView::validateWindowMenu() {
  PCController* pc = controller();
  if (!pc) return kZRNoErr;
  HBXHost* host = pc->host();
  if (QAction* a = action(kActionPhotoName)) {
    a->setText(pc->windowMenuItemString());
    a->setChecked(true);
  }
  if (QAction* a = action(kActionSoloMode)) a->setChecked(pc->soloMode());
  // Without a host both sides count as closed, so Hide Panels is checked. With the left open and
  // the right closed, only Show Browser Panel of the three is checked.
  const bool left = host && host->isLeftSidePanelExpanded();
  const bool right = host && host->isRightSidePanelExpanded();
  if (QAction* a = action(kActionShowBrowserPanel)) a->setChecked(left);
  if (QAction* a = action(kActionShowControlPanel)) a->setChecked(right);
  if (QAction* a = action(kActionHideAllPanels)) a->setChecked(!left && !right);
  if (QAction* a = action(kActionQuickViewBrowser)) a->setEnabled(pc->canShowQvb());
  return kZRNoErr;
}
