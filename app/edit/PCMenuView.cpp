/*
 * Builds the editing module's menus and keeps their checks and enabled states current. Each
 * builder registers its menus and entries by id in mMenus and mActions and connects the entries to
 * slots of the controller, the view or the plugin. The validators find entries again by id and
 * pass over those that were not built, so an optional entry needs no special case there. A
 * validator reads the present state from the controller, the host or the stack and keeps none of
 * its own. Both maps only lend pointers to what the menus own, and releaseMenus empties them
 * together.
 */
#include "PCMenuView.h"

#include "KLHostConfig.h"

#include "KLPluginMgr.h"
#include "PCController.h"
#include "PCMenuController.h"
#include "PCNDMenuContext.h"
#include "PCPlugin.h"
#include "PCStackCtrlr.h"
#include "PCView.h"

#include <HBX/HBXDoc.h>
#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <ZRQtStack/ZRCoreStackBundle.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtNd/IZRNDMenuProvider.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/IZrPresetBrowser.h>
#include <ZRWidgets/MavrelKeySequenceMap.h>

#include <ZRCore/ZRErrors.h>

#include <QAction>
#include <QActionGroup>
#include <QLocale>
#include <QMenu>

namespace {

// The display mode with a single image; validateViewMenu shows Compare as checked in every other
// mode.
constexpr ZRPreviewDisplayMode kSingle = HBXFourCC("dSin");
// The content modes of the main view while it shows a mask, as the mask commands set them.
constexpr ZRPreviewContentMode kRedMaskMode = HBXFourCC("redM");
constexpr ZRPreviewContentMode kGrayMaskMode = HBXFourCC("graM");

// Null is accepted here and in check() because an entry may not have been built, such as the debug
// entries or Help Improve.
void enable(QAction* action, bool on) {
  if (action) action->setEnabled(on);
}

void check(QAction* action, bool on) {
  if (action) action->setChecked(on);
}

}  // namespace

// No reference is taken on either object, so both must outlive the view's use of them.
PCMenuView::PCMenuView(PCMenuController* menuController, PCController* controller)
    : mMenuController(menuController), mController(controller) {}

// Here the menus are deleted at once, since no later turn of the event loop may be counted on.
// After destroyMenus the maps are already empty and nothing is left to delete.
PCMenuView::~PCMenuView() { releaseMenus(false); }

PCView* PCMenuView::view() const { return mController ? mController->view() : nullptr; }

QMenu* PCMenuView::makeMenu(int id, const QString& title) {
  // Building a menu a second time replaces the first: take() removes the old pointer from the map,
  // or gives null when there is none, which delete ignores. The new menu gets no parent, and that
  // is how releaseMenus later tells it from a submenu.
  delete mMenus.take(id);
  auto* menu = new QMenu(title);
  mMenus.insert(id, menu);
  return menu;
}

QAction* PCMenuView::makePhotoNameAction(QMenu* menu, int id, const QString& text) {
  // The module's one photo, checked as a window list checks the window shown; choosing it
  // brings that window forward and leaves it checked.
  QAction* photo = makeAction(menu, id, text);
  photo->setCheckable(true);
  connect(photo, &QAction::triggered, mController, [this, photo] {
    // A click toggles a checkable entry before triggered is sent, so the checked photo arrives
    // here unchecked and is checked again. setChecked sends toggled and not triggered, so this
    // does not call itself.
    photo->setChecked(true);
    HBXHost* host = mController ? mController->host() : nullptr;
    if (QWidget* window = host ? host->hostWindow() : nullptr) {
      // A minimized window has to be restored first, as raising it alone would not bring it back
      // on screen.
      if (window->isMinimized()) window->showNormal();
      window->raise();
      window->activateWindow();
    }
  });
  return photo;
}

QAction* PCMenuView::makeAction(QMenu* menu, int id, const QString& text) {
  QAction* action = menu->addAction(text);
  // The menu owns the action and the map only refers to it. Ids must differ between entries: a
  // second one with the same id would take over the place in the map, and the validators would no
  // longer reach the first.
  mActions.insert(id, action);
  return action;
}

int32_t PCMenuView::destroyMenus() {
  // The module leaves from its own menus' entries (Done, Cancel, Exit): the menu whose click
  // is still being handled must outlive that handler, so the menus go once the event loop
  // turns again.
  releaseMenus(true);
  return kZRNoErr;
}

void PCMenuView::releaseMenus(bool later) {
  // Submenus are children of their menus: delete the top menus only; their entries and
  // submenus go with them.
  QList<QMenu*> top;
  // File, for example, has no parent and is collected, while Browser Mode is a child of View and
  // goes with it. Deleting both from the map would free the submenu twice.
  for (QMenu* menu : mMenus)
    if (!menu->parent()) top.append(menu);
  // The maps are emptied before anything is deleted. With deleteLater the menus live on for a
  // while, but from here no lookup by id can return one that is about to go.
  mActions.clear();
  mMenus.clear();
  for (QMenu* menu : top) {
    if (later)
      menu->deleteLater();
    else
      delete menu;
  }
}

void PCMenuView::addMenu(QMenu* menu) {
  // Before the host exists, or for a menu that was never built, the call does nothing, so callers
  // may pass the result of a lookup unchecked.
  if (menu && mController && mController->host()) mController->host()->addMenu(menu);
}

void PCMenuView::removeMenu(QMenu* menu) {
  if (menu && mController && mController->host()) mController->host()->removeMenu(menu);
}

void PCMenuView::enableMenusAndActions(bool enabled) {
  // This sets everything registered, whatever the validators decided before. After switching on,
  // Paste Mask is enabled even with nothing to paste until validateMaskMenu runs again.
  for (QMenu* menu : mMenus) menu->setEnabled(enabled);
  for (QAction* action : mActions) action->setEnabled(enabled);
}

// ---- Builders ------------------------------------------------------------------------------

int32_t PCMenuView::buildFileMenu() {
  QMenu* menu = makeMenu(kMenuFile, tr("File"));
  // The apply and cancel entries exist only for a run that offers both, and their wording comes
  // from the controller. Otherwise the menu starts with Quick Export.
  if (mController && mController->applyAndCancel()) {
    QAction* apply = makeAction(menu, kActionApply, mController->doneText());
    apply->setShortcut(keys(Qt::ControlModifier, Qt::Key_Return));
    // Connections to the view are made only while building, so the view has to exist by then; an
    // entry built without it stays unconnected.
    if (PCView* v = view()) connect(apply, &QAction::triggered, v, &PCView::applySlot);
    QAction* cancel = makeAction(menu, kActionCancel, mController->cancelText());
    cancel->setShortcut(keys(Qt::AltModifier, Qt::Key_Escape));
    if (PCView* v = view()) connect(cancel, &QAction::triggered, v, &PCView::cancelSlot);
    menu->addSeparator();
  }
  QAction* quick = makeAction(menu, kActionQuickExport, tr("Quick Export..."));
  connect(quick, &QAction::triggered, mController, &PCController::onQuickExport);
  // A conduit run's photo belongs to the host application: it is not exported from here.
  quick->setEnabled(!mController || mController->runKind() != kHBXDocModeHostApp);
  QAction* exportItem = makeAction(menu, kActionExport, tr("Export..."));
  connect(exportItem, &QAction::triggered, mController, &PCController::onExport);
  menu->addSeparator();
  QAction* print = makeAction(menu, kActionPrint, tr("Print..."));
  print->setShortcut(keys(Qt::ControlModifier, Qt::Key_P));
  connect(print, &QAction::triggered, mController, &PCController::onPrint);
  menu->addSeparator();
  QAction* exitItem = makeAction(menu, kActionExit, tr("Exit"));
  exitItem->setShortcut(keys(Qt::ControlModifier, Qt::Key_Q));
  // On macOS Qt uses this role to move the entry into the application menu, where users look for
  // Quit.
  exitItem->setMenuRole(QAction::QuitRole);
  connect(exitItem, &QAction::triggered, mController, &PCController::onQuit);
  return kZRNoErr;
}

int32_t PCMenuView::buildSettingsMenu() {
  // The menu lists the per-photo settings' presets: none while that service is stopped.
  ZRNDService* service = mController ? mController->services().photoSettingsAddRef() : nullptr;
  // The service is fetched only to learn whether it is running. When it is not, the function
  // leaves before touching the map, so a settings menu built earlier stays.
  if (!service) return kZRNoErr;
  IZRNDMenuProvider* provider = ZRNDService::menuProvider();
  // The old menu goes before the provider is asked. If the provider is missing or returns null,
  // the id is left without a menu and lookups give null.
  delete mMenus.take(kMenuSettings);
  if (provider && mMenuController) {
    if (QMenu* menu = provider->createSettingsMenu(mMenuController->menuContext())) mMenus.insert(kMenuSettings, menu);
  }
  // Balances the reference photoSettingsAddRef gave.
  service->Release();
  return kZRNoErr;
}

int32_t PCMenuView::buildViewMenu() {
  QMenu* menu = makeMenu(kMenuView, tr("View"));
  PCView* v = view();
  // Entries about the picture itself go to the view and are left unconnected when there is none;
  // controllerItem below does the same for what the controller handles and also takes the menu to
  // add to, because it serves submenus too.
  auto viewItem = [&](int id, const QString& text, void (PCView::*slot)()) {
    QAction* action = makeAction(menu, id, text);
    if (v) connect(action, &QAction::triggered, v, slot);
    return action;
  };
  auto controllerItem = [&](QMenu* in, int id, const QString& text, void (PCController::*slot)()) {
    QAction* action = makeAction(in, id, text);
    connect(action, &QAction::triggered, mController, slot);
    return action;
  };
  viewItem(kActionZoomIn, tr("Zoom In"), &PCView::zoomInSlot);
  viewItem(kActionZoomOut, tr("Zoom Out"), &PCView::zoomOutSlot)->setShortcut(QKeySequence::ZoomOut);
  viewItem(kActionFit, tr("Fit to Screen"), &PCView::zoomFitSlot)->setShortcut(keys(Qt::ControlModifier, Qt::Key_0));
  viewItem(kActionActualPixels, tr("Actual Pixels"), &PCView::zoomActualSizeSlot)
      ->setShortcut(keys(Qt::ControlModifier | Qt::AltModifier, Qt::Key_0));
  menu->addSeparator();
  QMenu* browser = menu->addMenu(tr("Browser Mode"));
  // Submenus are registered as well, so that they can be found by id and enabled on their own,
  // though View owns this one.
  mMenus.insert(kMenuBrowserMode, browser);
  controllerItem(browser, kActionBrowserOne, tr("One Column Thumbnail View"), &PCController::onBrowserModeOne)
      ->setCheckable(true);
  controllerItem(browser, kActionBrowserTwo, tr("Two Column Thumbnail View"), &PCController::onBrowserModeTwo)
      ->setCheckable(true);
  controllerItem(browser, kActionBrowserThree, tr("Three Column Thumbnail View"), &PCController::onBrowserModeThree)
      ->setCheckable(true);
  menu->addSeparator();
  QAction* clipping = controllerItem(menu, kActionShowClipping, tr("Show Clipping"), &PCController::onShowClippingView);
  clipping->setShortcut(keys(Qt::AltModifier, Qt::Key_J));
  clipping->setCheckable(true);
  menu->addSeparator();
  QAction* preview = viewItem(kActionShowPreview, tr("Show Preview"), &PCView::onPreviewToggle);
  // On a German keyboard the backslash needs AltGr, so the sharp s key is used instead. Either the
  // application's locale or the system's being Germany is enough: a program set to English on a
  // German system gets the sharp s, while Austria keeps the backslash.
  const bool german = QLocale().country() == QLocale::Germany || QLocale::system().country() == QLocale::Germany;
  preview->setShortcut(QKeySequence(german ? Qt::Key_ssharp : Qt::Key_Backslash));
  preview->setCheckable(true);
  QAction* compare = viewItem(kActionCompare, tr("Compare"), &PCView::onTogglePreviewCompareMode);
  compare->setShortcut(keys(Qt::ControlModifier, Qt::Key_Y));
  compare->setCheckable(true);
  menu->addSeparator();
  QMenu* modes = menu->addMenu(tr("View Mode"));
  // Photo View and Filmstrip View share one slot, and the connection passes no id along. Their
  // checks are set by validateViewMenu from the filmstrip's real state.
  QAction* photo = controllerItem(modes, kActionPhotoView, tr("Photo View"), &PCController::onViewModeChanged);
  photo->setShortcut(QKeySequence(Qt::Key_E));
  photo->setCheckable(true);
  // The menus are built once, before any photo: the item is always made, and offered only
  // while the module manager allows the filmstrip view (offerFilmstripView).
  QAction* filmstrip =
      controllerItem(modes, kActionFilmstripView, tr("Filmstrip View"), &PCController::onViewModeChanged);
  filmstrip->setShortcut(QKeySequence(Qt::Key_F));
  filmstrip->setCheckable(true);
  offerFilmstripView();
  menu->addSeparator();
  QMenu* backgrounds = menu->addMenu(tr("Preview Background Color"));
  mMenus.insert(kMenuBackground, backgrounds);
  // These entries are in no exclusive group, so a click by itself does not uncheck the others;
  // validateBackgroundMenu sets all four from the host's current colour.
  auto backgroundItem = [&](int id, const QString& text, void (PCView::*slot)()) {
    QAction* action = makeAction(backgrounds, id, text);
    action->setCheckable(true);
    if (v) connect(action, &QAction::triggered, v, slot);
  };
  backgroundItem(kActionBlack, tr("Black"), &PCView::onBlackBackgroundSlot);
  backgroundItem(kActionDarkGray, tr("Dark Gray"), &PCView::onDarkGrayBackgroundSlot);
  backgroundItem(kActionLightGray, tr("Light Gray"), &PCView::onLightGrayBackgroundSlot);
  backgroundItem(kActionWhite, tr("White"), &PCView::onWhiteBackgroundSlot);
  return kZRNoErr;
}

int32_t PCMenuView::buildWindowMenu() {
  QMenu* menu = makeMenu(kMenuWindow, tr("Window"));
  auto item = [&](int id, const QString& text, void (PCController::*slot)()) {
    QAction* action = makeAction(menu, id, text);
    connect(action, &QAction::triggered, mController, slot);
    return action;
  };
  item(kActionMinimize, tr("Minimize"), &PCController::toggleMinimizeScreen)
      ->setShortcut(ZRQtSysInfo::minimizeScreenKeySequence());
  // Both names lead to the same slot: macOS calls the command Zoom, other platforms Maximize. Full
  // Screen is offered on macOS only.
  item(kActionZoomWindow, ZRQtSysInfo::isMacPlatform() ? tr("Zoom") : tr("Maximize"), &PCController::toggleZoomScreen);
  if (ZRQtSysInfo::isMacPlatform())
    item(kActionFullScreen, tr("Full Screen"), &PCController::toggleFullScreen)
        ->setShortcut(ZRQtSysInfo::fullScreenKeySequence());
  menu->addSeparator();
  item(kActionNavigator, tr("Navigator/Loupe/Histogram"), &PCController::toggleNavigatorPaneExpansionSlot)
      ->setShortcut(keys(Qt::ControlModifier, Qt::Key_1));
  menu->addSeparator();
  QAction* quick = item(kActionQuickView, tr("Open Quick View Browser"), &PCController::onShowQVBMenuSlot);
  quick->setShortcut(keys(Qt::AltModifier, Qt::Key_Up));
  // Decided once, while building: validateWindowMenu does not look at this entry again.
  quick->setEnabled(mController && mController->canShowQvb());
  QAction* left = item(kActionShowBrowser, tr("Show Browser Panel"), &PCController::onShowHideLeftPanel);
  left->setShortcut(keys(Qt::ControlModifier, Qt::Key_Left));
  left->setCheckable(true);
  QAction* right = item(kActionShowControls, tr("Show Control Panel"), &PCController::onShowHideRightPanel);
  right->setShortcut(keys(Qt::ControlModifier, Qt::Key_Right));
  right->setCheckable(true);
  QAction* hide = item(kActionHidePanels, tr("Hide Panels"), &PCController::onShowAndHideLeftAndRightPanels);
  hide->setShortcut(QKeySequence(Qt::Key_Tab));
  hide->setCheckable(true);
  menu->addSeparator();
  // The text is a placeholder until validateWindowMenu puts in the controller's string for the
  // photo.
  makePhotoNameAction(menu, kActionDocumentName, tr("Document Name goes here"));
  return kZRNoErr;
}

int32_t PCMenuView::buildHelpMenu() {
  QMenu* menu = makeMenu(kMenuHelp, tr("Help"));
  auto item = [&](int id, const QString& text, void (PCController::*slot)()) {
    QAction* action = makeAction(menu, id, text);
    connect(action, &QAction::triggered, mController, slot);
    return action;
  };
  // The product the module runs in names the entries, as in every module's Help menu.
  const QString name = mController ? mController->services().hostConfig().productName() : QString();
  item(kActionOnlineHelp, tr("%1 Online Help...").arg(name), &PCController::onBrowseOnlineHelp);
  item(kActionVideoTutorials, tr("Video Tutorials"), &PCController::onVideoTutorials);
  // The welcome screen belongs to the plugin, so this entry is connected to it directly and is
  // left out when there is none.
  if (PCPlugin* module = mController ? mController->plugin() : nullptr) {
    QAction* welcome = makeAction(menu, kActionWelcome, tr("Welcome to %1").arg(name));
    connect(welcome, &QAction::triggered, module, &HBXPluginBase::onShowWelcome);
  }
  menu->addSeparator();
  item(kActionCheckUpdates, tr("Check for Updates"), &PCController::onCheckForUpdates);
  item(kActionFeedback, tr("Provide Feedback..."), &PCController::onProvideFeedback);
  if (mController && mController->analyticsEnabled())
    item(kActionHelpImprove, tr("Help Improve Corvane Products..."), &PCController::onHelpImproveMavrelProducts);
  item(kActionShowLog, tr("Show Corvane Log"), &PCController::onShowLog);
  menu->addSeparator();
  item(kActionAbout, tr("About %1").arg(name), &PCController::onAbout)->setMenuRole(QAction::AboutRole);
  HBXDoc* doc = mController ? mController->doc() : nullptr;
  // The debug entries depend on what the document answers at build time, so a document has to be
  // there already. Their texts are plain literals and are not translated.
  if (doc && doc->showDebugMenu()) {
    menu->addSeparator();
    makeAction(menu, kActionDebug, QStringLiteral("Debug..."));
    QAction* undoView = makeAction(menu, kActionDebugUndoView, QStringLiteral("Debug UndoView..."));
    if (PCView* v = view()) connect(undoView, &QAction::triggered, v, &PCView::debugCreateUndoDockWidget);
    // The controller may or may not add an entry, and the count tells which. Going from 14 to 15
    // actions means the last one is new and is registered; if the count stays at 14, the last one
    // is still Debug UndoView and must not be stored under the crash id.
    const int before = menu->actions().size();
    mController->addTestCrashReportMenu(menu);
    if (menu->actions().size() > before) mActions.insert(kActionTestCrash, menu->actions().last());
  }
  return kZRNoErr;
}

int32_t PCMenuView::buildPhotoMenu() {
  QMenu* menu = makeMenu(kMenuPhoto, tr("Photo"));
  // Whether the photo can be rotated may change between two openings, so the entries are checked
  // each time, just before the menu is shown.
  connect(menu, &QMenu::aboutToShow, this, [this] { validatePhotoMenu(); });
  auto item = [&](int id, const QString& text, Qt::Key key, void (PCController::*slot)()) {
    QAction* action = makeAction(menu, id, text);
    action->setShortcut(QKeySequence());
    // The bracket shortcuts are passed through MavrelKeySequenceMap, unlike the others built here.
    // setShortcuts replaces the whole list, so each entry ends up with just this one.
    action->setShortcuts({MavrelKeySequenceMap::trKeySequence(keys(Qt::ControlModifier, key))});
    connect(action, &QAction::triggered, mController, slot);
  };
  item(kActionRotateCW, tr("Rotate 90 Degrees CW"), Qt::Key_BracketRight, &PCController::rotate90CW);
  item(kActionRotateCCW, tr("Rotate 90 Degrees CCW"), Qt::Key_BracketLeft, &PCController::rotate90CCW);
  return kZRNoErr;
}

int32_t PCMenuView::buildMaskMenu() {
  QMenu* menu = makeMenu(kMenuMask, tr("Mask"));
  auto item = [&](QMenu* in, int id, const QString& text, void (PCController::*slot)()) {
    QAction* action = makeAction(in, id, text);
    connect(action, &QAction::triggered, mController, slot);
    return action;
  };
  item(menu, kActionInvertMask, tr("Invert Mask"), &PCController::invertMask)
      ->setShortcut(keys(Qt::ControlModifier, Qt::Key_I));
  item(menu, kActionResetMask, tr("Reset Mask"), &PCController::resetAllMasks);
  menu->addSeparator();
  item(menu, kActionCopyMask, tr("Copy Mask"), &PCController::copyMask);
  item(menu, kActionPasteMask, tr("Paste Mask"), &PCController::pasteMask);
  menu->addSeparator();
  item(menu, kActionLuminosityMask, tr("Create Luminosity Mask"), &PCController::createLuminosityMask);
  menu->addSeparator();
  QAction* show = item(menu, kActionShowMask, tr("Show Mask"), &PCController::toggleShowMask);
  // The Control key with M: Meta on macOS, where Ctrl+M (Command) minimizes; elsewhere no
  // application key minimizes, and Ctrl+M is Show Mask's alone.
  show->setShortcut(keys(ZRQtSysInfo::isMacPlatform() ? Qt::MetaModifier : Qt::ControlModifier, Qt::Key_M));
  show->setCheckable(true);
  QMenu* modes = menu->addMenu(tr("View Mode"));
  mMenus.insert(kMenuMaskViewMode, modes);
  // The group is a child of the submenu and is deleted with it. Being exclusive, it unchecks
  // Grayscale when Red Overlay is checked, and the other way round.
  auto* exclusive = new QActionGroup(modes);
  exclusive->setExclusive(true);
  QAction* red = item(modes, kActionRedOverlay, tr("Red Overlay"), &PCController::showRedOverlayMask);
  QAction* gray = item(modes, kActionGrayscale, tr("Grayscale"), &PCController::showGrayscaleMask);
  for (QAction* a : {red, gray}) {
    a->setCheckable(true);
    exclusive->addAction(a);
  }
  return kZRNoErr;
}

// The answer is no for any preset name, so the name is not even looked at.
bool PCMenuView::canSavePreset(const QString&) const { return false; }
bool PCMenuView::canEditPreset(const QString&) const { return false; }
bool PCMenuView::canUpdatePreset(const QString&) const { return false; }
bool PCMenuView::canDeletePreset(const QString&) const { return false; }

// ---- Validators --------------------------------------------------------------------------------

int32_t PCMenuView::validateViewMenu() {
  if (!mController) return kZRNoErr;
  // A single answer decides for all four zoom entries and for Compare.
  const bool zoom = mController->canZoom();
  for (int id : {int(kActionZoomIn), int(kActionZoomOut), int(kActionFit), int(kActionActualPixels),
                 int(kActionCompare)})
    if (QAction* a = action(id)) a->setEnabled(zoom);
  HBXHost* host = mController->host();
  if (IZrPresetBrowser* presets = mController->presetBrowser()) {
    const int32_t columns = presets->getColumnMode();
    // All three are cleared first because the entries are in no group that would do it; then
    // exactly one is checked. Column mode 3 checks Three, 2 checks Two, and any other value, 0
    // included, checks One.
    for (int id : {int(kActionBrowserOne), int(kActionBrowserTwo), int(kActionBrowserThree)})
      if (QAction* a = action(id)) a->setChecked(false);
    const int chosen = columns == 3 ? kActionBrowserThree : columns == 2 ? kActionBrowserTwo : kActionBrowserOne;
    if (QAction* a = action(chosen)) a->setChecked(true);
    if (host) {
      if (QAction* a = action(kActionShowClipping)) a->setChecked(host->isShowClippingEnabled());
      if (QAction* a = action(kActionCompare)) a->setChecked(host->displayMode() != kSingle);
    }
  }
  // Without a view the preview counts as shown; with one, the entry is unchecked only while the
  // after view displays the original.
  if (QAction* a = action(kActionShowPreview))
    a->setChecked(!view() || view()->afterViewDisplayIndex() != PCView::kAfterViewShowOriginal);
  HBXFilmstrip* filmstrip = host ? host->filmstrip() : nullptr;
  // A missing host or filmstrip counts as collapsed, so Photo View is checked then. The two
  // entries are always set to opposite values.
  const bool expanded = filmstrip && filmstrip->isExpanded();
  if (QAction* a = action(kActionPhotoView)) a->setChecked(!expanded);
  if (QAction* a = action(kActionFilmstripView)) a->setChecked(expanded);
  offerFilmstripView();
  return kZRNoErr;
}

void PCMenuView::offerFilmstripView() {
  // Called from the builder and again at each validation, because the module manager's answer can
  // change after the menus were made. Without a controller the view is not allowed.
  QAction* item = action(kActionFilmstripView);
  if (item == nullptr) return;
  // Hidden and disabled, its F key does nothing either.
  const bool allowed = mController && mController->services().pluginMgr().filmstripViewAllowed();
  item->setVisible(allowed);
  item->setEnabled(allowed);
}

int32_t PCMenuView::validateWindowMenu() {
  if (!mController) return kZRNoErr;
  HBXHost* host = mController->host();
  if (QAction* a = action(kActionDocumentName)) {
    a->setText(mController->windowMenuItemString());
    a->setChecked(true);
  }
  // A missing host reads as both panels closed, which checks Hide Panels. With only the left panel
  // open, Show Browser Panel is checked and the other two are not.
  const bool left = host && host->isLeftSidePanelExpanded();
  const bool right = host && host->isRightSidePanelExpanded();
  if (QAction* a = action(kActionShowBrowser)) a->setChecked(left);
  if (QAction* a = action(kActionShowControls)) a->setChecked(right);
  if (QAction* a = action(kActionHidePanels)) a->setChecked(!left && !right);
  return kZRNoErr;
}

int32_t PCMenuView::validateHelpMenu() {
  // Some of these ids may have no entry, as Help Improve without analytics or the debug pair;
  // enable() passes over them.
  for (int id : {int(kActionVideoTutorials), int(kActionFeedback), int(kActionAbout), int(kActionCheckUpdates),
                 int(kActionHelpImprove), int(kActionDebug), int(kActionDebugUndoView)})
    enable(action(id), true);
  return kZRNoErr;
}

int32_t PCMenuView::validatePreviewMenu() {
  HBXHost* host = mController ? mController->host() : nullptr;
  if (!host) return kZRNoErr;
  const ZRPreviewDisplayMode mode = host->displayMode();
  const QPair<int, ZRPreviewDisplayMode> items[] = {{kActionPreviewSingle, HBXFourCC("dSin")},
                                                    {kActionPreviewSideBySideH, HBXFourCC("dSBH")},
                                                    {kActionPreviewSplitH, HBXFourCC("dSpH")},
                                                    {kActionPreviewSideBySideV, HBXFourCC("dSBV")},
                                                    {kActionPreviewSplitV, HBXFourCC("dSpV")}};
  // At most one entry matches. A display mode outside the table leaves all five unchecked.
  for (const auto& item : items) check(action(item.first), mode == item.second);
  return kZRNoErr;
}

int32_t PCMenuView::validatePhotoMenu() {
  PCPlugin* module = mController ? mController->plugin() : nullptr;
  // Rotation is the plugin's decision, and without a plugin both entries are disabled.
  const bool rotate = module && module->canRotate();
  enable(action(kActionRotateCW), rotate);
  enable(action(kActionRotateCCW), rotate);
  return kZRNoErr;
}

int32_t PCMenuView::validateMaskMenu() {
  PCStackCtrlr* stack = mController ? mController->stackCtrlr() : nullptr;
  ZRCoreStackBundle* target = stack ? stack->targetBundle() : nullptr;
  // Two different questions: whether the target could have a mask, and whether it has one now. A
  // target that supports masks but has none yet can be inverted or given a luminosity mask, but
  // there is nothing to reset or copy.
  const bool masks = target && target->supportsMask();
  const bool hasMask = target && target->maskGroup();
  enable(action(kActionInvertMask), masks);
  enable(action(kActionLuminosityMask), masks);
  enable(action(kActionResetMask), hasMask);
  enable(action(kActionCopyMask), hasMask);
  // The controller is used without a check of its own: a target can only have come from it, so a
  // target that is not null proves it is there.
  enable(action(kActionPasteMask), target && mController->canPasteMask(target));
  enable(action(kActionShowMask), target != nullptr);
  check(action(kActionShowMask), mController && mController->isShowMaskEnabled());
  // validateMaskViewModeMenu reads this state back, so this validator has to run before that one.
  if (QMenu* modes = menu(kMenuMaskViewMode)) modes->setEnabled(hasMask);
  return kZRNoErr;
}

int32_t PCMenuView::validateMaskViewModeMenu() {
  // The View Mode submenu is the part of the Mask menu these items stand in; the Mask
  // validator enables it only for a target with a mask, so without a target every mask
  // item, these included, is disabled.
  QMenu* modes = menu(kMenuMaskViewMode);
  const bool enabled = modes && modes->isEnabled();
  enable(action(kActionRedOverlay), enabled);
  enable(action(kActionGrayscale), enabled);
  // Without a controller the mode is 0, which equals neither mask mode, so both entries end up
  // unchecked. The same happens while the view shows the plain image in another content mode.
  const ZRPreviewContentMode mode = mController ? mController->contentMode() : 0;
  check(action(kActionRedOverlay), mode == kRedMaskMode);
  check(action(kActionGrayscale), mode == kGrayMaskMode);
  return kZRNoErr;
}

int32_t PCMenuView::validateBackgroundMenu() {
  HBXHost* host = mController ? mController->host() : nullptr;
  if (!host) return kZRNoErr;
  // The entry is found by comparing colours, as the host gives no index. A background that is none
  // of the four leaves them all unchecked.
  const QColor current = host->previewBackgroundColor();
  const QPair<int, QColor> items[] = {{kActionBlack, host->previewBackgroundColorBlack()},
                                      {kActionDarkGray, host->previewBackgroundColorDarkGray()},
                                      {kActionLightGray, host->previewBackgroundColorLightGray()},
                                      {kActionWhite, host->previewBackgroundColorWhite()}};
  for (const auto& item : items)
    if (QAction* a = action(item.first)) a->setChecked(current == item.second);
  return kZRNoErr;
}
