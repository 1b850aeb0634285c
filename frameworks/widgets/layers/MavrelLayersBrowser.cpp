#include <ZRWidgets/MavrelLayersBrowser.h>

#include "../browser/BrowserTabStrip.h"

#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRWidgets/MavrelBrowserMetadataDelegate.h>
#include <ZRWidgets/MavrelCommonObjectModel.h>
#include <ZRWidgets/MavrelGraphicsView.h>
#include <ZRWidgets/MavrelLayersBrowserController.h>
#include <ZRWidgets/MavrelProcessDirCmd.h>

#include <ZRCore/ZRErrors.h>

#include <QVBoxLayout>

#include <algorithm>

namespace {

// The folder tab of the mini browser.
constexpr int32_t kFolderTab = 2;

}  // namespace

MavrelLayersBrowserController::MavrelLayersBrowserController(int32_t columnMode, MavrelGraphicsView* view,
                                                             MavrelCommonObjectModel* model, QObject* parent)
    : MavrelBrowserController(kModeColumns, columnMode, view, model, parent) {}

MavrelLayersBrowserController::~MavrelLayersBrowserController() = default;

MavrelLayersBrowser::MavrelLayersBrowser(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mTabs = new BrowserTabStrip(this);
  layout->addWidget(mTabs);
  mBar = new MavrelBrowseOptionsBar(this);
  mBar->setArrowButtonsVisible(false);
  layout->addWidget(mBar);
  mView = new MavrelGraphicsView(this);
  mView->setGridMode(1);
  layout->addWidget(mView, 1);
  connect(mTabs, &BrowserTabStrip::tabClicked, this, &MavrelLayersBrowser::clickedTabSlot);
  connect(mBar, &MavrelBrowseOptionsBar::breadcrumbClicked, this, [this](const ZRExploreKey& key) {
    if (!mController) return;
    const QList<MavrelJumpItem>& jumps = mController->jumpItems();
    for (int i = 0; i < jumps.size(); ++i)
      if (jumps.at(i).key == key) mController->jumpToJumpItem(i);
  });
}

MavrelLayersBrowser::~MavrelLayersBrowser() {
  // The controller goes first: its pages point at the tabs' models.
  delete mController.data();
  delete mTabs;
  mTabs = nullptr;
  if (mDelegate) mDelegate->Release();
}

MavrelLayersBrowserController* MavrelLayersBrowser::controller() const { return mController; }

void MavrelLayersBrowser::setController(MavrelLayersBrowserController* controller) {
  if (controller == mController) return;
  delete mController.data();
  mController = controller;
  if (!controller) return;
  controller->setParent(this);
  controller->setNumColumns(mColumnMode);
  if (mDelegate) controller->setMetadataDelegate(mDelegate);
  connect(controller, &MavrelBrowserController::activateItemSignal, this, &MavrelLayersBrowser::singleClickPreviewSignal);
  connect(controller, &MavrelBrowserController::doubleClickPreviewSignal, this, &MavrelLayersBrowser::onDoubleClick);
  connect(controller, &MavrelBrowserController::jumpItemsChanged, this, &MavrelLayersBrowser::rebuildBreadcrumbs);
  connect(controller, &MavrelBrowserController::folderOpenedSignal, this,
          &MavrelLayersBrowser::updateLastBrowsedPathSignal);
}

void MavrelLayersBrowser::setMetadataDelegate(MavrelBrowserMetadataDelegate* delegate) {
  if (delegate == mDelegate) return;
  if (delegate) delegate->AddRef();
  if (mDelegate) mDelegate->Release();
  mDelegate = delegate;
  if (mController) mController->setMetadataDelegate(delegate);
}

void MavrelLayersBrowser::doShowMe() {
  if (currentTab() < 0)
    selectFirstTab();
  else if (mController)
    mController->performSearch();
  show();
}

void MavrelLayersBrowser::activate() {
  if (mController) mController->activate();
}

void MavrelLayersBrowser::deactivate() {
  if (mController) mController->deactivate();
}

bool MavrelLayersBrowser::addModel(MavrelCommonObjectModel* model, int32_t tabID, bool showsCategories, bool isExtras,
                                   const ZRQtPath& tabName, const ZRExploreKey& rootKey) {
  if (!mTabs->addTab(model, tabID, showsCategories, isExtras, tabName.text(), rootKey)) return false;
  model->setParent(nullptr);
  if (!mController) setController(new MavrelLayersBrowserController(mColumnMode, mView, model, this));
  return true;
}

void MavrelLayersBrowser::clearModels() {
  if (mController) {
    mController->setGridKeysList({});
    mController->clearNavHistory();
    mController->reinitGrid();
  }
  mTabs->clear();
  mBar->reset();
  mInitDone = false;
}

void MavrelLayersBrowser::selectFirstTab() {
  if (!mTabs->tabs().isEmpty()) showTab(mTabs->tabs().first().id);
}

bool MavrelLayersBrowser::selectTabByID(const QString& identifier) {
  BrowserTabStrip::Tab* tab = mTabs->tabByIdentifier(identifier);
  if (!tab) return false;
  showTab(tab->id);
  return true;
}

int32_t MavrelLayersBrowser::currentTab() const { return mTabs->currentID(); }

void MavrelLayersBrowser::clickedTabSlot(int32_t tabID) { showTab(tabID); }

void MavrelLayersBrowser::showTab(int32_t tabID) {
  BrowserTabStrip::Tab* tab = mTabs->tab(tabID);
  if (!tab || !mController) return;
  mTabs->setCurrent(tabID);
  mController->setModel(tab->model);
  MavrelBrowserPageInfo& page = mController->pageInfo();
  if (!page.containerKey.isValid()) {
    page.containerKey = tab->rootKey.isValid() ? tab->rootKey : tab->model->rootKey();
    mController->clearNavHistory();
    if (page.containerKey.isValid())
      mController->addJumpItem(page.containerKey, tab->model->labelForItem(page.containerKey));
  }
  mController->performSearch();
  mInitDone = true;
  emit updateLastBrowsedTabSignal(BrowserTabStrip::identifier(*tab));
}

int32_t MavrelLayersBrowser::changeBrowsePath(const ZRQtPath& path) {
  BrowserTabStrip::Tab* tab = mTabs->tab(kFolderTab);
  if (!tab) tab = mTabs->current();
  if (!tab || !mController || path.isEmpty()) return kZRBadArgumentErr;
  MavrelProcessDirCmd command;
  command.setFilterTypes(mFilter);
  ZRExploreKey key;
  const int32_t result = command.process(path, tab->model, key);
  if (result != kZRNoErr) return result;
  if (!key.isValid()) return kZRNotFoundErr;
  mTabs->setCurrent(tab->id);
  mController->setModel(tab->model);
  mController->clearNavHistory();
  mController->addJumpItem(key, tab->model->labelForItem(key));
  mController->pageInfo().containerKey = key;
  const int32_t listed = mController->performSearch();
  mInitDone = true;
  if (listed == kZRNoErr) emit updateLastBrowsedPathSignal(ZRQtPath(path.text(), true));
  return listed;
}

QList<ZRExploreKey> MavrelLayersBrowser::getCurrentItemList() const {
  return mController ? mController->getCurrentKeyList(true) : QList<ZRExploreKey>();
}

ZRQtPath MavrelLayersBrowser::getObjectPathByKey(const ZRExploreKey& key) const {
  return mController ? mController->getObjectPathByKey(key) : ZRQtPath();
}

void MavrelLayersBrowser::setColumnMode(int32_t mode, bool emitSignal) {
  mode = std::clamp<int32_t>(mode, 1, 3);
  if (mode == mColumnMode) return;
  mColumnMode = mode;
  if (mController) mController->setNumColumns(mode);
  if (emitSignal) emit updateLastBrowserColumnModeSignal(mode);
}

void MavrelLayersBrowser::rebuildBreadcrumbs() {
  mBar->reset();
  if (!mController) return;
  for (const MavrelJumpItem& jump : mController->jumpItems()) mBar->addBreadcrumb(jump.label, jump.key);
}

void MavrelLayersBrowser::onDoubleClick(const ZRExploreKey& key) {
  if (!mController) return;
  // One of several selected photos: open them all.
  const QList<ZRExploreKey> selected = mController->supportedSelectionKeys();
  if (selected.size() > 1 && selected.contains(key)) {
    emit openMultipleSelectedSignal(selected);
    return;
  }
  emit doubleClickPreviewSignal(key);
}
