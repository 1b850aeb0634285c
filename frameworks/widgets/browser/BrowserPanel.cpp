/*
 * Builds the shared layout of a browser widget and ties the controller, tabs and breadcrumbs
 * together. A change of the controller's jump items rebuilds the breadcrumbs, and a click on a
 * breadcrumb is matched by key to a jump item and sent back to the controller. The controller is
 * held by a guarded pointer, so the methods that use it check for null first. Models are handed to
 * the tab strip, which deletes them.
 */
#include "BrowserPanel.h"

#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRWidgets/MavrelBrowserController.h>
#include <ZRWidgets/MavrelCommonObjectModel.h>
#include <ZRWidgets/MavrelGraphicsView.h>
#include <ZRWidgets/ZRTheme.h>

#include <QVBoxLayout>

#include <algorithm>

BrowserPanel::BrowserPanel(QWidget* owner, QLayout* row) : mOwner(owner) {
  auto* layout = new QVBoxLayout(owner);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mTabs = new BrowserTabStrip(owner);
  layout->addWidget(mTabs);
  if (row) layout->addLayout(row);
  mBar = new MavrelBrowseOptionsBar(owner);
  mBar->setArrowButtonsVisible(false);
  layout->addWidget(mBar);
  mView = new MavrelGraphicsView(owner);
  mView->setGridMode(1);
  // The list lies on the theme's background, as its items' light captions expect; the
  // view's own default is the platform's light base colour.
  mView->setBackgroundBrush(QColor(ZRTheme::BACKGROUND_COLOR));
  layout->addWidget(mView, 1);
  QObject::connect(mBar, &MavrelBrowseOptionsBar::breadcrumbClicked, owner, [this](const ZRExploreKey& key) {
    if (!mController) return;
    const QList<MavrelJumpItem>& jumps = mController->jumpItems();
    for (int i = 0; i < jumps.size(); ++i) {
      // Crumbs carry keys while the controller jumps by index, so the index is looked up at click
      // time. With equal keys the first one wins; a key no longer listed does nothing.
      if (jumps.at(i).key == key) {
        mController->jumpToJumpItem(i);
        return;
      }
    }
  });
}

BrowserPanel::~BrowserPanel() {
  delete mController.data();
  delete mTabs;
}

void BrowserPanel::setController(MavrelBrowserController* controller, int32_t columnMode) {
  if (controller == mController) return;
  // Deleting the old controller also ends its signal connections. Passing the controller already
  // held returns above, since it would be deleted here and then used.
  delete mController.data();
  mController = controller;
  if (!controller) return;
  controller->setParent(mOwner);
  controller->setNumColumns(columnMode);
  QObject::connect(controller, &MavrelBrowserController::jumpItemsChanged, mOwner, [this] { rebuildBreadcrumbs(); });
}

bool BrowserPanel::addModel(MavrelCommonObjectModel* model, int32_t id, bool showsCategories, bool isExtras,
                            const ZRQtPath& name, const ZRExploreKey& rootKey) {
  if (!mTabs->addTab(model, id, showsCategories, isExtras, name.text(), rootKey)) return false;
  // The strip now deletes the model, so a former parent must not do so as well. This waits until
  // the tab is accepted: a refused model keeps its parent and stays the caller's.
  model->setParent(nullptr);
  return true;
}

void BrowserPanel::clearModels() {
  if (mController) {
    // The controller lets go of its keys and history while the models still exist; the tabs delete
    // them below.
    mController->setGridKeysList({});
    mController->clearNavHistory();
    mController->reinitGrid();
  }
  mTabs->clear();
  mBar->reset();
}

int32_t BrowserPanel::firstTab() const { return mTabs->tabs().isEmpty() ? -1 : mTabs->tabs().first().id; }

bool BrowserPanel::clampColumnMode(int32_t& mode, int32_t current) {
  // The clamped value is written back even when the result is false: mode 5 with a current mode of
  // 3 becomes 3 and reports no change.
  mode = std::clamp<int32_t>(mode, 1, 3);
  return mode != current;
}

void BrowserPanel::rebuildBreadcrumbs() {
  mBar->reset();
  if (!mController) return;
  for (const MavrelJumpItem& jump : mController->jumpItems()) mBar->addBreadcrumb(jump.label, jump.key);
}
