#include "KLWindowPlacement.h"

#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLSettings.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSplitter>
#include <QTimer>

#include <algorithm>

namespace {
// A drag moves the splitter many times; the widths are stored once it rests.
constexpr int kStoreWidthsDelayMs = 300;
}  // namespace

KLWindowPlacement::KLWindowPlacement(QMainWindow& window, const KLAppContext& context)
    : mWindow(window), mContext(context) {}

void KLWindowPlacement::setPanels(QSplitter* splitter, QWidget* leftTabs, QWidget* rightTabs, QWidget* rightPanel) {
  mSplitter = splitter;
  mLeftTabs = leftTabs;
  mRightTabs = rightTabs;
  mRightPanel = rightPanel;
}

bool KLWindowPlacement::isLeftPanelExpanded() const { return mLeftTabs != nullptr && !mLeftTabs->isHidden(); }
bool KLWindowPlacement::isRightPanelExpanded() const { return mRightTabs != nullptr && !mRightTabs->isHidden(); }

void KLWindowPlacement::setLeftPanelExpanded(bool expanded) {
  if (mLeftTabs == nullptr) return;
  mLeftTabs->setVisible(expanded);
  mContext.settings().setLeftSidePanelExpanded(expanded);
  if (expanded) givePanelUsableWidth(kLeftPanelIndex);
}

void KLWindowPlacement::setRightPanelExpanded(bool expanded) {
  if (mRightTabs == nullptr) return;
  mRightTabs->setVisible(expanded);
  if (mRightPanel != nullptr) mRightPanel->setVisible(expanded);
  mContext.settings().setRightSidePanelExpanded(expanded);
  if (expanded) givePanelUsableWidth(kRightPanelIndex);
}

void KLWindowPlacement::givePanelUsableWidth(int index) {
  // A panel that was hidden when the splitter sizes were stored is read back with no
  // width, and the splitter keeps that 0 when the panel shows again. It gets the width
  // stored for it while it showed (else the default), taken from the module area.
  if (mSplitter == nullptr) return;
  QList<int> sizes = mSplitter->sizes();
  if (sizes.size() != 3 || sizes[index] > 0) return;
  QWidget* panel = mSplitter->widget(index);
  const int width = std::max(mContext.settings().getHorzSplitterSizes().value(index),
                             panel->minimumSizeHint().width());
  sizes[1] = std::max(0, sizes[1] - width);
  sizes[index] = width;
  mSplitter->setSizes(sizes);
}

void KLWindowPlacement::read() {
  KLSettings* settings = &mContext.settings();
  settings->readWindowSettings();
  const QSize size = settings->mainWindowSize();
  const QPoint position = settings->mainWindowPosition();
  // A size stored on a bigger screen, or by a window that once grew past its screen,
  // comes back no bigger than the screen the window opens on.
  QScreen* screen = position != QPoint(-1, -1) ? QGuiApplication::screenAt(position) : nullptr;
  if (screen == nullptr) screen = QGuiApplication::primaryScreen();
  const QSize room = screen != nullptr ? screen->availableGeometry().size() : QSize(1280, 800);
  if (size.isValid() && size.width() > 0 && size.height() > 0) mWindow.resize(size.boundedTo(room));
  else mWindow.resize(QSize(1280, 800).boundedTo(room));
  if (position != QPoint(-1, -1)) mWindow.move(position);
  const Qt::WindowStates state = Qt::WindowStates(static_cast<int>(settings->mainWindowState()));
  mWindow.setWindowState(state & (Qt::WindowMaximized | Qt::WindowFullScreen));
  if (mLeftTabs != nullptr) mLeftTabs->setVisible(settings->isLeftSidePanelExpanded());
  if (mRightTabs != nullptr) mRightTabs->setVisible(settings->isRightSidePanelExpanded());
  if (mRightPanel != nullptr) mRightPanel->setVisible(settings->isRightSidePanelExpanded());
  const QList<int> sizes = settings->getHorzSplitterSizes();
  if (sizes.size() == 3 && mSplitter != nullptr) mSplitter->setSizes(sizes);
}

void KLWindowPlacement::write() {
  KLSettings* settings = &mContext.settings();
  settings->setMainWindowState(static_cast<uint32_t>(static_cast<int>(mWindow.windowState())));
  const QRect normal = mWindow.normalGeometry().isValid() ? mWindow.normalGeometry() : mWindow.geometry();
  settings->setMainWindowPosition(normal.topLeft());
  settings->setMainWindowSize(normal.size());
  settings->writeWindowSettings();
  if (mSplitter != nullptr) {
    QList<int> sizes = mSplitter->sizes();
    if (!isLeftPanelExpanded()) sizes[0] = 0;
    if (!isRightPanelExpanded()) sizes[2] = 0;
    settings->setHorzSplitterSizes(sizes);
  }
}

void KLWindowPlacement::followModules(KLPluginMgr* manager) {
  mModules = manager;
  // The settings' group of the current module: its name, as the module manager gives it
  // (none once that manager is gone).
  QPointer<KLPluginMgr> modules(manager);
  KLSettings::setPluginGroupNameProvider([modules] {
    const QString id = modules ? modules->curPluginID() : QString();
    return id.isEmpty() ? QString() : modules->pluginNameForID(id);
  });
  QObject::connect(manager, &KLPluginMgr::pluginSwitched, &mWindow, [this] { restoreModulePanels(); });
  if (mWidthsTimer == nullptr && mSplitter != nullptr) {
    mWidthsTimer = new QTimer(&mWindow);
    mWidthsTimer->setSingleShot(true);
    mWidthsTimer->setInterval(kStoreWidthsDelayMs);
    QObject::connect(mWidthsTimer, &QTimer::timeout, &mWindow, [this] { storeModulePanelWidths(); });
    QObject::connect(mSplitter, &QSplitter::splitterMoved, mWidthsTimer, qOverload<>(&QTimer::start));
  }
}

void KLWindowPlacement::restoreModulePanels() {
  if (mSplitter == nullptr || mLeftTabs == nullptr || mRightTabs == nullptr) return;
  // The widths the module left open, or a drag just before the switch, belong to the
  // module left.
  if (mWidthsTimer != nullptr) mWidthsTimer->stop();
  KLSettings* settings = &mContext.settings();
  const bool left = settings->isLeftSidePanelExpanded();
  const bool right = settings->isRightSidePanelExpanded();
  mLeftTabs->setVisible(left);
  mRightTabs->setVisible(right);
  if (mRightPanel != nullptr) mRightPanel->setVisible(right);
  const QList<int> sizes = settings->getHorzSplitterSizes();
  if (sizes.size() == 3) mSplitter->setSizes(sizes);
  if (left) givePanelUsableWidth(kLeftPanelIndex);
  if (right) givePanelUsableWidth(kRightPanelIndex);
}

void KLWindowPlacement::storeModulePanelWidths() {
  if (mSplitter == nullptr || mModules == nullptr || mModules->currentPlugin() == nullptr) return;
  QList<int> sizes = mSplitter->sizes();
  if (sizes.size() != 3) return;
  if (!isLeftPanelExpanded()) sizes[0] = 0;
  if (!isRightPanelExpanded()) sizes[2] = 0;
  mContext.settings().setHorzSplitterSizes(sizes);
}
