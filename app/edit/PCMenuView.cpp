#include "PCMenuView.h"

#include "KLPluginMgr.h"
#include "PCController.h"
#include "PCMenuController.h"
#include "PCNDMenuContext.h"
#include "PCView.h"

#include <HBX/HBXFilmstrip.h>
#include <HBX/HBXHost.h>
#include <ZRQtCore/IZRNDMenuProvider.h>
#include <ZRQtCore/ZRNDService.h>
#include <ZRQtCore/ZRQtSysInfo.h>
#include <ZRWidgets/IZrPresetBrowser.h>

#include <ZRCore/ZRErrors.h>

#include <QAction>
#include <QLocale>
#include <QMenu>

namespace {

constexpr ZRPreviewDisplayMode kSingle = HBXFourCC("dSin");

}  // namespace

PCMenuView::PCMenuView(PCMenuController* menuController, PCController* controller)
    : mMenuController(menuController), mController(controller) {}

PCMenuView::~PCMenuView() { destroyMenus(); }

PCView* PCMenuView::view() const { return mController ? mController->view() : nullptr; }

QMenu* PCMenuView::makeMenu(int id, const QString& title) {
  delete mMenus.take(id);
  auto* menu = new QMenu(title);
  mMenus.insert(id, menu);
  return menu;
}

QAction* PCMenuView::makeAction(QMenu* menu, int id, const QString& text) {
  QAction* action = menu->addAction(text);
  mActions.insert(id, action);
  return action;
}

int32_t PCMenuView::destroyMenus() {
  // Submenus are children of their menus: delete the top menus only.
  QList<QMenu*> top;
  for (QMenu* menu : mMenus)
    if (!menu->parent()) top.append(menu);
  mActions.clear();
  mMenus.clear();
  for (QMenu* menu : top) {
    menu->clear();
    delete menu;
  }
  return kZRNoErr;
}

void PCMenuView::addMenu(QMenu* menu) {
  if (menu && mController && mController->host()) mController->host()->addMenu(menu);
}

void PCMenuView::removeMenu(QMenu* menu) {
  if (menu && mController && mController->host()) mController->host()->removeMenu(menu);
}

void PCMenuView::enableMenusAndActions(bool enabled) {
  for (QMenu* menu : mMenus) menu->setEnabled(enabled);
  for (QAction* action : mActions) action->setEnabled(enabled);
}

// ---- Builders ------------------------------------------------------------------------------

int32_t PCMenuView::buildFileMenu() {
  QMenu* menu = makeMenu(kMenuFile, tr("File"));
  if (mController && mController->applyAndCancel()) {
    QAction* apply = makeAction(menu, kActionApply, mController->doneText());
    apply->setShortcut(keys(Qt::ControlModifier, Qt::Key_Return));
    if (PCView* v = view()) connect(apply, &QAction::triggered, v, &PCView::applySlot);
    QAction* cancel = makeAction(menu, kActionCancel, mController->cancelText());
    cancel->setShortcut(keys(Qt::AltModifier, Qt::Key_Escape));
    if (PCView* v = view()) connect(cancel, &QAction::triggered, v, &PCView::cancelSlot);
    menu->addSeparator();
  }
  QAction* exportItem = makeAction(menu, kActionExport, tr("Export..."));
  connect(exportItem, &QAction::triggered, mController, &PCController::onExport);
  menu->addSeparator();
  QAction* print = makeAction(menu, kActionPrint, tr("Print..."));
  print->setShortcut(keys(Qt::ControlModifier, Qt::Key_P));
  connect(print, &QAction::triggered, mController, &PCController::onPrint);
  menu->addSeparator();
  QAction* exitItem = makeAction(menu, kActionExit, tr("Exit"));
  exitItem->setShortcut(keys(Qt::ControlModifier, Qt::Key_Q));
  exitItem->setMenuRole(QAction::QuitRole);
  connect(exitItem, &QAction::triggered, mController, &PCController::onQuit);
  return kZRNoErr;
}

int32_t PCMenuView::buildSettingsMenu() {
  ZRNDService* service = ZRNDService::sharedInstanceAddRef();
  if (!service) return kZRNoErr;
  IZRNDMenuProvider* provider = ZRNDService::menuProvider();
  delete mMenus.take(kMenuSettings);
  if (provider && mMenuController) {
    if (QMenu* menu = provider->createSettingsMenu(mMenuController->menuContext())) mMenus.insert(kMenuSettings, menu);
  }
  service->Release();
  return kZRNoErr;
}

int32_t PCMenuView::buildViewMenu() {
  QMenu* menu = makeMenu(kMenuView, tr("View"));
  PCView* v = view();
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
  const bool german = QLocale().country() == QLocale::Germany || QLocale::system().country() == QLocale::Germany;
  preview->setShortcut(QKeySequence(german ? Qt::Key_ssharp : Qt::Key_Backslash));
  preview->setCheckable(true);
  QAction* compare = viewItem(kActionCompare, tr("Compare"), &PCView::onTogglePreviewCompareMode);
  compare->setShortcut(keys(Qt::ControlModifier, Qt::Key_Y));
  compare->setCheckable(true);
  menu->addSeparator();
  QMenu* modes = menu->addMenu(tr("View Mode"));
  QAction* photo = controllerItem(modes, kActionPhotoView, tr("Photo View"), &PCController::onViewModeChanged);
  photo->setShortcut(QKeySequence(Qt::Key_E));
  photo->setCheckable(true);
  if (KLPluginMgr::sharedInstance()->filmstripViewAllowed()) {
    QAction* filmstrip =
        controllerItem(modes, kActionFilmstripView, tr("Filmstrip View"), &PCController::onViewModeChanged);
    filmstrip->setShortcut(QKeySequence(Qt::Key_F));
    filmstrip->setCheckable(true);
  }
  menu->addSeparator();
  QMenu* backgrounds = menu->addMenu(tr("Preview Background Color"));
  mMenus.insert(kMenuBackground, backgrounds);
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
  makeAction(menu, kActionDocumentName, tr("Document Name goes here"));
  return kZRNoErr;
}

int32_t PCMenuView::buildHelpMenu() {
  QMenu* menu = makeMenu(kMenuHelp, tr("Help"));
  auto item = [&](int id, const QString& text, void (PCController::*slot)()) {
    QAction* action = makeAction(menu, id, text);
    connect(action, &QAction::triggered, mController, slot);
    return action;
  };
  const QString name = mController ? mController->displayName() : QString();
  item(kActionOnlineHelp, tr("%1 Online Help...").arg(name), &PCController::onBrowseOnlineHelp);
  item(kActionVideoTutorials, tr("Video Tutorials"), &PCController::onVideoTutorials);
  menu->addSeparator();
  item(kActionCheckUpdates, tr("Check for Updates"), &PCController::onCheckForUpdates);
  item(kActionFeedback, tr("Provide Feedback..."), &PCController::onProvideFeedback);
  if (mController && mController->analyticsEnabled())
    item(kActionHelpImprove, tr("Help Improve Corvane Products..."), &PCController::onHelpImproveMavrelProducts);
  item(kActionShowLog, tr("Show Corvane Log"), &PCController::onShowLog);
  menu->addSeparator();
  const QString about = mController && mController->runningInTessary() ? tr("About Corvane Photo")
                                                                        : tr("About %1").arg(name);
  item(kActionAbout, about, &PCController::onAbout)->setMenuRole(QAction::AboutRole);
  return kZRNoErr;
}

// ---- Validators --------------------------------------------------------------------------------

int32_t PCMenuView::validateViewMenu() {
  if (!mController) return kZRNoErr;
  const bool zoom = mController->canZoom();
  for (int id : {int(kActionZoomIn), int(kActionZoomOut), int(kActionFit), int(kActionActualPixels),
                 int(kActionCompare)})
    if (QAction* a = action(id)) a->setEnabled(zoom);
  HBXHost* host = mController->host();
  if (IZrPresetBrowser* presets = mController->presetBrowser()) {
    const int32_t columns = presets->getColumnMode();
    for (int id : {int(kActionBrowserOne), int(kActionBrowserTwo), int(kActionBrowserThree)})
      if (QAction* a = action(id)) a->setChecked(false);
    const int chosen = columns == 3 ? kActionBrowserThree : columns == 2 ? kActionBrowserTwo : kActionBrowserOne;
    if (QAction* a = action(chosen)) a->setChecked(true);
    if (host) {
      if (QAction* a = action(kActionShowClipping)) a->setChecked(host->isShowClippingEnabled());
      if (QAction* a = action(kActionCompare)) a->setChecked(host->displayMode() != kSingle);
    }
  }
  if (QAction* a = action(kActionShowPreview))
    a->setChecked(!view() || view()->afterViewDisplayIndex() != PCView::kAfterViewShowOriginal);
  HBXFilmstrip* filmstrip = host ? host->filmstrip() : nullptr;
  const bool expanded = filmstrip && filmstrip->isExpanded();
  if (QAction* a = action(kActionPhotoView)) a->setChecked(!expanded);
  if (QAction* a = action(kActionFilmstripView)) a->setChecked(expanded);
  return kZRNoErr;
}

int32_t PCMenuView::validateWindowMenu() {
  if (!mController) return kZRNoErr;
  HBXHost* host = mController->host();
  if (QAction* a = action(kActionDocumentName)) a->setText(mController->windowMenuItemString());
  const bool left = host && host->isLeftSidePanelExpanded();
  const bool right = host && host->isRightSidePanelExpanded();
  if (QAction* a = action(kActionShowBrowser)) a->setChecked(left);
  if (QAction* a = action(kActionShowControls)) a->setChecked(right);
  if (QAction* a = action(kActionHidePanels)) a->setChecked(!left && !right);
  return kZRNoErr;
}

int32_t PCMenuView::validateHelpMenu() {
  for (int id : {int(kActionVideoTutorials), int(kActionFeedback), int(kActionAbout), int(kActionCheckUpdates),
                 int(kActionHelpImprove)})
    if (QAction* a = action(id)) a->setEnabled(true);
  return kZRNoErr;
}

int32_t PCMenuView::validateBackgroundMenu() {
  HBXHost* host = mController ? mController->host() : nullptr;
  if (!host) return kZRNoErr;
  const QColor current = host->previewBackgroundColor();
  const QPair<int, QColor> items[] = {{kActionBlack, host->previewBackgroundColorBlack()},
                                      {kActionDarkGray, host->previewBackgroundColorDarkGray()},
                                      {kActionLightGray, host->previewBackgroundColorLightGray()},
                                      {kActionWhite, host->previewBackgroundColorWhite()}};
  for (const auto& item : items)
    if (QAction* a = action(item.first)) a->setChecked(current == item.second);
  return kZRNoErr;
}
