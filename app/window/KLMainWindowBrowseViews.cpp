// KLMainWindow: the browse module's core view, on which the detail view (view index 1)
// and the compare view (2) draw, its controllers, and the browse tool bar's view-mode
// buttons and compare controls. The view is a page of the view stack beside the central
// browse widget; setViewByIndex shows one page or the other.
#include "KLMainWindow.h"

#include "BRPreview.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLEmitter.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"

#include <ZRQtView/ZRCoreView.h>
#include <ZRQtView/ZRCoreViewController.h>
#include <ZRQtView/ZRCoreViewControllerNav.h>
#include <ZRWidgets/MavrelViewModeWidget.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QStackedWidget>
#include <QToolButton>

// Builds the core view page that the detail and compare views share, switches the view stack
// between it and the browse preview, and gives modules the controller that fits what is in front.
// createBrowseCoreView needs mViewStack to exist. It makes the tool bar controls only when the
// tool bar has a QHBoxLayout, so the code that uses them tests for null. showBrowseView picks the
// page and brings the controls in line with it. releaseBrowseCoreView lets go of both controllers,
// after which the host answers null for them.
void KLMainWindow::createBrowseCoreView(QWidget* toolbar) {
  if (auto* layout = qobject_cast<QHBoxLayout*>(toolbar != nullptr ? toolbar->layout() : nullptr)) {
    mViewModes = new MavrelViewModeWidget();
    layout->insertWidget(0, mViewModes);
    mLockPanZoom = new QCheckBox(tr("Lock"));
    mLockPanZoom->setObjectName(QStringLiteral("CompareViewLockPanZoom"));
    mLockPanZoom->setToolTip(tr("Zoom and pan all photos together"));
    mLockPanZoom->hide();
    mCompareSync = new QToolButton();
    mCompareSync->setObjectName(QStringLiteral("CompareViewSync"));
    mCompareSync->setText(tr("Sync"));
    mCompareSync->setToolTip(tr("Give every photo the zoom of the selected one"));
    mCompareSync->hide();
    layout->insertWidget(1, mLockPanZoom);
    layout->insertWidget(2, mCompareSync);
  }
  mBrowseCoreView = new ZRCoreView();
  mBrowseCoreView->setObjectName(QStringLiteral("BrowseCoreView"));
  mBrowseCoreView->setFocusPolicy(Qt::StrongFocus);
  mViewStack->addWidget(mBrowseCoreView);
  mBrowseViewController = new ZRCoreViewController();
  mBrowseViewController->setView(mBrowseCoreView);
  // The photo view stands on the background the user chose for every preview (the compare
  // view keeps its own copy of it).
  mContext.emitter().followPreviewBackground(mContext.settings().previewBackgroundColor(), mBrowseCoreView, [this](const QColor& color) {
    // The test covers a color change that arrives after releaseBrowseCoreView has cleared the
    // controller.
    if (mBrowseViewController != nullptr) mBrowseViewController->setBackgroundColor(color);
  });
  mBrowseNavController = new ZRCoreViewControllerNav();
  // A connect by member pointer needs a receiver of the class that declares the slot, hence the
  // cast.
  connect(mBrowseViewController, &ZRCoreViewController::roiChangedRI, static_cast<ZRCoreViewControllerNav*>(mBrowseNavController),
          &ZRCoreViewControllerNav::onROIChangedRI);
}

// Data provider and view are detached before Release, so a controller that someone else still
// references no longer reaches them. The pointers are cleared, which makes a second call harmless.
// The view widget stays, as the view stack owns it.
void KLMainWindow::releaseBrowseCoreView() {
  if (mBrowseViewController != nullptr) {
    mBrowseViewController->setDataProvider(nullptr, true);
    mBrowseViewController->setView(nullptr);
    mBrowseViewController->Release();
    mBrowseViewController = nullptr;
  }
  if (mBrowseNavController != nullptr) {
    mBrowseNavController->setDataProvider(nullptr, true);
    mBrowseNavController->Release();
    mBrowseNavController = nullptr;
  }
}

void KLMainWindow::showBrowseView(HBXViewIndex index) {
  if (mViewStack == nullptr) return;
  // Without a core view, indexes 1 to 3 fall back to the browse preview.
  const bool coreView = index >= 1 && index <= 3 && mBrowseCoreView != nullptr;
  if (coreView)
    mViewStack->setCurrentWidget(mBrowseCoreView);
  else if (mBrowsePreview != nullptr)
    mViewStack->setCurrentWidget(mBrowsePreview);
  const bool compare = index == 2;
  if (mLockPanZoom != nullptr) mLockPanZoom->setVisible(compare);
  if (mCompareSync != nullptr) mCompareSync->setVisible(compare);
  if (mViewModes != nullptr) {
    // Index 0 gives button 0 and index 2 gives button 3. Any other index depends on the filmstrip:
    // index 1 gives button 2 with the strip expanded and 1 with it collapsed.
    const int mode = index == 0 ? 0 : index == 2 ? 3 : isFilmstripExpanded() ? 2 : 1;
    mViewModes->setViewModeButtonChecked(mode, false);
  }
}

MavrelViewModeWidget* KLMainWindowHost::viewModeWidget() { return mWindow.mViewModes; }
QAbstractButton* KLMainWindowHost::compareViewLockPanZoomCheckBox() { return mWindow.mLockPanZoom; }
QAbstractButton* KLMainWindowHost::compareViewSyncButton() { return mWindow.mCompareSync; }
// Outside the browse modules the current document's controller is the answer. With no module, a
// browse module or no document, it is the browse controller.
ZRCoreViewController* KLMainWindowHost::coreViewController() {
  const KLPlugin* module = mWindow.pluginMgr()->currentPlugin();
  if (module != nullptr && !module->isBrowseOrBrowseLite())
    if (KLDoc* doc = mContext.docMgr().current()) return doc->viewController();
  return mWindow.mBrowseViewController;
}
ZRCoreViewController* KLMainWindowHost::coreViewControllerNav() { return mWindow.mBrowseNavController; }
