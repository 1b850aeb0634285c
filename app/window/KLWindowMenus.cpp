#include "KLWindowMenus.h"

#include "BRDebugDialog.h"
#include "BRPlugin.h"
#include "KLHostConfig.h"
#include "KLMainWindow.h"
#include "KLMenuKeyValidator.h"
#include "KLSettings.h"

#include <ZRQtBase/ZRQtSysInfo.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QMenuBar>
#include <QSet>

KLWindowMenus::KLWindowMenus(KLMainWindow& window) : mWindow(window) {}

int32_t KLWindowMenus::build() {
  KLMainWindow* window = &mWindow;
  // The menu titles in the theme's colours: the platform style writes them dark, which
  // cannot be read on the window's dark background.
  window->menuBar()->setStyleSheet(ZRWidgetsReplaceThemedProperties(QStringLiteral(
      "QMenuBar { background: THEME_BACKGROUND_COLOR; color: THEME_TEXT_COLOR; }"
      "QMenuBar::item { background: transparent; padding: 4px 8px; }"
      "QMenuBar::item:selected { background: THEME_HEADER_BACKGROUND_COLOR; color: THEME_SELECTED_TEXT_COLOR; }")));
  QMenu* file = new QMenu(KLMainWindow::tr("File"), window);
  QAction* quit = file->addAction(KLMainWindow::tr("Quit"));
  quit->setShortcut(QKeySequence::Quit);
  QObject::connect(quit, &QAction::triggered, window, &QWidget::close);
  add(file);
  add(new QMenu(KLMainWindow::tr("Edit"), window));
  QMenu* view = new QMenu(KLMainWindow::tr("View"), window);
  QAction* left = view->addAction(KLMainWindow::tr("Show Left Panel"));
  left->setCheckable(true);
  QObject::connect(left, &QAction::toggled, window,
                   [window](bool expanded) { window->host()->setLeftSidePanelExpanded(expanded); });
  QAction* right = view->addAction(KLMainWindow::tr("Show Right Panel"));
  right->setCheckable(true);
  QObject::connect(right, &QAction::toggled, window,
                   [window](bool expanded) { window->host()->setRightSidePanelExpanded(expanded); });
  QObject::connect(view, &QMenu::aboutToShow, window, [window, left, right] {
    left->setChecked(window->host()->isLeftSidePanelExpanded());
    right->setChecked(window->host()->isRightSidePanelExpanded());
  });
  add(view);
  QMenu* windowMenu = new QMenu(KLMainWindow::tr("Window"), window);
  QAction* maximize = windowMenu->addAction(KLMainWindow::tr("Maximize"));
  QObject::connect(maximize, &QAction::triggered, window,
                   [window] { window->isMaximized() ? window->showNormal() : window->showMaximized(); });
  QAction* minimize = windowMenu->addAction(KLMainWindow::tr("Minimize"));
  minimize->setShortcut(ZRQtSysInfo::minimizeScreenKeySequence());
  QObject::connect(minimize, &QAction::triggered, window, &QWidget::showMinimized);
  add(windowMenu);
  QMenu* help = new QMenu(KLMainWindow::tr("Help"), window);
  help->addAction(KLMainWindow::tr("Debug..."));
  // The developers' debug options are offered only while browse debugging is on.
  if (mWindow.context().settings().mBrowseDebug != 0) {
    QObject::connect(help->addAction(KLMainWindow::tr("Debug Options...")), &QAction::triggered, window,
                     &KLMainWindow::showDebugOptionsDialog);
    QObject::connect(help->addAction(KLMainWindow::tr("Browse Debug Options...")), &QAction::triggered, window,
                     [window] { BRDebugDialog::showDebugDialog(window, window->context().settings(), BRPlugin::existingInstance()); });
    mWindow.context().browsePlugin().addDebugMenuEntries(help);
  }
  add(help);
  for (QAction* action : window->menuBar()->actions())
    if (QMenu* menu = action->menu()) mOwnMenus.append(menu);
  // A key runs an entry in the state its menu gives it, opened or not.
  qApp->installEventFilter(new KLMenuKeyValidator(*window));
  return 0;
}

void KLWindowMenus::add(QMenu* menu) {
  if (menu == nullptr) return;
  if (menu->title() == QLatin1String("Help")) {
    const bool debug = ZRQtSysInfo::isDebugBuild() || mWindow.context().settings().mShowDebug != 0;
    // A product without an update check (no feed serves this platform: the system's
    // packages bring updates) offers no entry that would do nothing.
    const bool updates = mWindow.context().hostConfig().updateCheckEnabled();
    for (QAction* action : menu->actions()) {
      if (action->text() == QLatin1String("Debug...") && debug)
        QObject::connect(action, &QAction::triggered, &mWindow, &KLMainWindow::showDebugDialog, Qt::UniqueConnection);
      if (action->text() == QLatin1String("Check for Updates") && !updates) menu->removeAction(action);
    }
  }
  // Menus keep their shortcuts active through the window.
  for (QAction* action : menu->actions())
    if (!action->shortcut().isEmpty()) mWindow.addAction(action);
  mWindow.menuBar()->addMenu(menu);
  // A module's menu stands in for the window's own menu of the same title while it is in
  // the bar (the window's shortcuts stay active).
  for (QMenu* own : mOwnMenus)
    if (own != menu && own->title() == menu->title()) own->menuAction()->setVisible(false);
  // Keys that two enabled entries hold run neither: the window's own entry steps aside
  // for the module's while the module's menu is in the bar.
  QSet<QString> held;
  for (QAction* action : menu->actions())
    for (const QKeySequence& keys : action->shortcuts()) held.insert(keys.toString());
  for (QMenu* own : mOwnMenus) {
    if (own == menu) continue;
    for (QAction* action : own->actions()) {
      if (!action->isEnabled() || mYieldedEntries.contains(action)) continue;
      for (const QKeySequence& keys : action->shortcuts()) {
        if (!held.contains(keys.toString())) continue;
        action->setEnabled(false);
        mYieldedEntries.insert(action, menu);
        break;
      }
    }
  }
}

void KLWindowMenus::remove(QMenu* menu) {
  if (menu == nullptr) return;
  for (QAction* action : menu->actions()) mWindow.removeAction(action);
  for (auto it = mYieldedEntries.begin(); it != mYieldedEntries.end();) {
    if (it.value() != menu) {
      ++it;
      continue;
    }
    it.key()->setEnabled(true);
    it = mYieldedEntries.erase(it);
  }
  mWindow.menuBar()->removeAction(menu->menuAction());
  for (QMenu* own : mOwnMenus) {
    if (own == menu || own->title() != menu->title()) continue;
    bool covered = false;
    for (QAction* action : mWindow.menuBar()->actions())
      covered = covered || (action->menu() != nullptr && action->menu() != own && action->isVisible() &&
                            action->menu()->title() == own->title());
    own->menuAction()->setVisible(!covered);
  }
}
