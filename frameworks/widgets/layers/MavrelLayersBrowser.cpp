/*
 * Shows photo models as tabs above one shared view, with a single controller that lists the
 * current tab's folder. The first model added creates the controller if none was set. Clicks,
 * selectFirstTab and selectTabByID all end in showTab, which hands the tab's model to the
 * controller, gives an empty page its root and searches; changeBrowsePath does its own switch to a
 * folder. The column mode and metadata delegate are kept here too, so that a controller set later
 * receives them.
 */
#include <ZRWidgets/MavrelLayersBrowser.h>

#include "../browser/BrowserPanel.h"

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

// Fixes the browser mode to columns; the caller chooses only the column mode within it.
MavrelLayersBrowserController::MavrelLayersBrowserController(int32_t columnMode, MavrelGraphicsView* view,
                                                             MavrelCommonObjectModel* model, QObject* parent)
    : MavrelBrowserController(kModeColumns, columnMode, view, model, parent) {}

MavrelLayersBrowserController::~MavrelLayersBrowserController() = default;

MavrelLayersBrowser::MavrelLayersBrowser(QWidget* parent) : QWidget(parent) {
  // openMultipleSelectedSignal carries a list of keys, queued or spied on by name.
  qRegisterMetaType<QList<ZRExploreKey>>("QList<ZRExploreKey>");
  // The panel has to exist before anything else runs: view(), controller() and the tab calls use
  // mPanel without a null check.
  mPanel = std::make_unique<BrowserPanel>(this, nullptr);
  connect(mPanel->tabs(), &BrowserTabStrip::tabClicked, this, &MavrelLayersBrowser::clickedTabSlot);
}

MavrelLayersBrowser::~MavrelLayersBrowser() {
  // The panel goes while the delegate's reference is still held. From here on mPanel is null, so
  // view() and controller() must not be called.
  mPanel.reset();
  if (mDelegate) mDelegate->Release();
}

MavrelGraphicsView* MavrelLayersBrowser::view() const { return mPanel->view(); }

MavrelLayersBrowserController* MavrelLayersBrowser::controller() const {
  // The cast is unchecked. It holds as long as controllers reach the panel through setController,
  // which accepts only this type.
  return static_cast<MavrelLayersBrowserController*>(mPanel->controller());
}

void MavrelLayersBrowser::setController(MavrelLayersBrowserController* controller) {
  // Setting the same controller again must stop here, or the connections below would be made twice
  // and each signal would arrive twice.
  if (controller == this->controller()) return;
  mPanel->setController(controller, mColumnMode);
  if (!controller) return;
  if (mDelegate) controller->setMetadataDelegate(mDelegate);
  connect(controller, &MavrelBrowserController::activateItemSignal, this, &MavrelLayersBrowser::singleClickPreviewSignal);
  // Goes through a slot, unlike the two signals relayed directly, because a double click may turn
  // into opening the whole selection.
  connect(controller, &MavrelBrowserController::doubleClickPreviewSignal, this, &MavrelLayersBrowser::onDoubleClick);
  connect(controller, &MavrelBrowserController::folderOpenedSignal, this,
          &MavrelLayersBrowser::updateLastBrowsedPathSignal);
}

void MavrelLayersBrowser::setMetadataDelegate(MavrelBrowserMetadataDelegate* delegate) {
  if (delegate == mDelegate) return;
  // The new reference is taken before the old one is dropped, so the new delegate survives even if
  // the old one held the last reference to it.
  if (delegate) delegate->AddRef();
  if (mDelegate) mDelegate->Release();
  mDelegate = delegate;
  if (controller()) controller()->setMetadataDelegate(delegate);
}

void MavrelLayersBrowser::doShowMe() {
  // A negative id means no tab is current yet. selectFirstTab searches by way of showTab, so only
  // the other branch has to refresh the list itself.
  if (currentTab() < 0)
    selectFirstTab();
  else if (controller())
    controller()->performSearch();
  show();
}

void MavrelLayersBrowser::activate() {
  if (controller()) controller()->activate();
}

void MavrelLayersBrowser::deactivate() {
  if (controller()) controller()->deactivate();
}

bool MavrelLayersBrowser::addModel(MavrelCommonObjectModel* model, int32_t tabID, bool showsCategories, bool isExtras,
                                   const ZRQtPath& tabName, const ZRExploreKey& rootKey) {
  if (!mPanel->addModel(model, tabID, showsCategories, isExtras, tabName, rootKey)) return false;
  // Later models only add tabs, because the controller exists by then. Nothing is listed yet: a
  // tab must still be shown.
  if (!controller()) setController(new MavrelLayersBrowserController(mColumnMode, view(), model, this));
  return true;
}

void MavrelLayersBrowser::clearModels() {
  mPanel->clearModels();
  mInitDone = false;
}

void MavrelLayersBrowser::selectFirstTab() {
  if (mPanel->firstTab() >= 0) showTab(mPanel->firstTab());
}

bool MavrelLayersBrowser::selectTabByID(const QString& identifier) {
  BrowserTabStrip::Tab* tab = mPanel->tabs()->tabByIdentifier(identifier);
  if (!tab) return false;
  showTab(tab->id);
  return true;
}

int32_t MavrelLayersBrowser::currentTab() const { return mPanel->tabs()->currentID(); }

void MavrelLayersBrowser::clickedTabSlot(int tabID) { showTab(tabID); }

void MavrelLayersBrowser::showTab(int32_t tabID) {
  BrowserTabStrip::Tab* tab = mPanel->tabs()->tab(tabID);
  if (!tab || !controller()) return;
  mPanel->tabs()->setCurrent(tabID);
  controller()->setModel(tab->model);
  MavrelBrowserPageInfo& page = controller()->pageInfo();
  // A page that already has a container keeps it and its history. Otherwise the tab's own root
  // wins over the model's; if both are invalid, the history stays empty and the search still runs.
  if (!page.containerKey.isValid()) {
    page.containerKey = tab->rootKey.isValid() ? tab->rootKey : tab->model->rootKey();
    controller()->clearNavHistory();
    if (page.containerKey.isValid())
      controller()->addJumpItem(page.containerKey, tab->model->labelForItem(page.containerKey));
  }
  controller()->performSearch();
  mInitDone = true;
  emit updateLastBrowsedTabSignal(BrowserTabStrip::identifier(*tab));
}

int32_t MavrelLayersBrowser::changeBrowsePath(const ZRQtPath& path) {
  BrowserTabStrip::Tab* tab = mPanel->tabs()->tab(kFolderTab);
  if (!tab) tab = mPanel->tabs()->current();
  // Up to the checks on the resolved key nothing visible has changed, so a bad path leaves the
  // current tab, container and history as they were.
  if (!tab || !controller() || path.isEmpty()) return kZRBadArgumentErr;
  MavrelProcessDirCmd command;
  command.setFilterTypes(mFilter);
  ZRExploreKey key;
  const int32_t result = command.process(path, tab->model, key);
  if (result != kZRNoErr) return result;
  if (!key.isValid()) return kZRNotFoundErr;
  mPanel->tabs()->setCurrent(tab->id);
  controller()->setModel(tab->model);
  // The history restarts with the new folder as its first entry, so steps from the previous place
  // do not mix with it.
  controller()->clearNavHistory();
  controller()->addJumpItem(key, tab->model->labelForItem(key));
  controller()->pageInfo().containerKey = key;
  const int32_t listed = controller()->performSearch();
  mInitDone = true;
  // Sent only when the listing succeeded; after a failed one the tab and container have already
  // moved, and the caller learns of it from the returned code.
  if (listed == kZRNoErr) emit updateLastBrowsedPathSignal(ZRQtPath(path.text(), true));
  return listed;
}

QList<ZRExploreKey> MavrelLayersBrowser::getCurrentItemList() const {
  return controller() ? controller()->getCurrentKeyList(true) : QList<ZRExploreKey>();
}

ZRQtPath MavrelLayersBrowser::getObjectPathByKey(const ZRExploreKey& key) const {
  return controller() ? controller()->getObjectPathByKey(key) : ZRQtPath();
}

void MavrelLayersBrowser::setColumnMode(int32_t mode, bool emitSignal) {
  if (!BrowserPanel::clampColumnMode(mode, mColumnMode)) return;
  // Stored even without a controller, since addModel builds one from this value.
  mColumnMode = mode;
  if (controller()) controller()->setNumColumns(mode);
  if (emitSignal) emit updateLastBrowserColumnModeSignal(mode);
}

void MavrelLayersBrowser::onDoubleClick(const ZRExploreKey& key) {
  if (!controller()) return;
  // One of several selected photos: open them all.
  const QList<ZRExploreKey> selected = controller()->supportedSelectionKeys();
  // With A, B and C selected, a double click on B opens all three; one on D, or on B when it alone
  // is selected, previews just that key.
  if (selected.size() > 1 && selected.contains(key)) {
    emit openMultipleSelectedSignal(selected);
    return;
  }
  emit doubleClickPreviewSignal(key);
}
