// KLMainWindow: the side panels and the splitter widths of each module. The settings keep
// them in a group named after the current module; the window shows a module's panels as
// they were left in it when the module starts, and stores the widths when the user drags
// the splitter.
#include "KLMainWindow.h"

#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"

#include <QPointer>
#include <QSplitter>
#include <QTabWidget>
#include <QTimer>

namespace {
// A drag moves the splitter many times; the widths are stored once it rests.
constexpr int kStoreWidthsDelayMs = 300;
}  // namespace

void KLMainWindow::connectModulePanels() {
  KLPluginMgr* manager = pluginMgr();
  // The settings' group of the current module: its name, as the module manager gives it
  // (none once that manager is gone).
  QPointer<KLPluginMgr> modules(manager);
  KLSettings::setPluginGroupNameProvider([modules] {
    const QString id = modules ? modules->curPluginID() : QString();
    return id.isEmpty() ? QString() : modules->pluginNameForID(id);
  });
  connect(manager, &KLPluginMgr::pluginSwitched, this, &KLMainWindow::restoreModulePanels, Qt::UniqueConnection);
  if (mPanelWidthsTimer == nullptr && mHorzSplitter != nullptr) {
    mPanelWidthsTimer = new QTimer(this);
    mPanelWidthsTimer->setSingleShot(true);
    mPanelWidthsTimer->setInterval(kStoreWidthsDelayMs);
    connect(mPanelWidthsTimer, &QTimer::timeout, this, &KLMainWindow::storeModulePanelWidths);
    connect(mHorzSplitter, &QSplitter::splitterMoved, mPanelWidthsTimer, qOverload<>(&QTimer::start));
  }
}

void KLMainWindow::restoreModulePanels() {
  if (mHorzSplitter == nullptr || mLeftTabs == nullptr || mRightTabs == nullptr) return;
  // The widths the module left open, or a drag just before the switch, belong to the
  // module left.
  if (mPanelWidthsTimer != nullptr) mPanelWidthsTimer->stop();
  KLSettings* settings = KLSettings::sharedInstance();
  const bool left = settings->isLeftSidePanelExpanded();
  const bool right = settings->isRightSidePanelExpanded();
  mLeftTabs->setVisible(left);
  mRightTabs->setVisible(right);
  if (mRightPanel != nullptr) mRightPanel->setVisible(right);
  const QList<int> sizes = settings->getHorzSplitterSizes();
  if (sizes.size() == 3) mHorzSplitter->setSizes(sizes);
  if (left) givePanelUsableWidth(kLeftPanelIndex);
  if (right) givePanelUsableWidth(kRightPanelIndex);
}

void KLMainWindow::storeModulePanelWidths() {
  if (mHorzSplitter == nullptr || pluginMgr()->currentPlugin() == nullptr) return;
  QList<int> sizes = mHorzSplitter->sizes();
  if (sizes.size() != 3) return;
  if (mLeftTabs->isHidden()) sizes[0] = 0;
  if (mRightTabs->isHidden()) sizes[2] = 0;
  KLSettings::sharedInstance()->setHorzSplitterSizes(sizes);
}
