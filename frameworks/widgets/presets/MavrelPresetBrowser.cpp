#include <ZRWidgets/MavrelPresetBrowser.h>

#include "../browser/BrowserTabStrip.h"

#include <ZRWidgets/IZRPresetBrowserMenuContext.h>
#include <ZRWidgets/IZrPresetBrowserListener.h>
#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRWidgets/MavrelCommonPresetsModel.h>
#include <ZRWidgets/MavrelGraphicsView.h>
#include <ZRWidgets/MavrelPresetBrowserController.h>
#include <ZRWidgets/MavrelPresetPath.h>
#include <ZRWidgets/MavrelPresetThumbnailController.h>

#include <ZRCore/ZRErrors.h>

#include <QFileDialog>
#include <algorithm>
#include <QHBoxLayout>
#include <QMenu>
#include <QSet>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

MavrelCommonPresetsModel* PresetsModel(MavrelCommonObjectModel* model) {
  return qobject_cast<MavrelCommonPresetsModel*>(model);
}

}  // namespace

MavrelPresetBrowserController::MavrelPresetBrowserController(int32_t columnMode, MavrelGraphicsView* view,
                                                             MavrelCommonObjectModel* model, QObject* parent)
    : MavrelBrowserController(kModeColumns, columnMode, view, model, parent) {}

MavrelPresetBrowserController::~MavrelPresetBrowserController() = default;

MavrelPresetBrowser::MavrelPresetBrowser(QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  mTabs = new BrowserTabStrip(this);
  layout->addWidget(mTabs);
  auto* parts = new QHBoxLayout();
  parts->setContentsMargins(4, 0, 4, 0);
  mFactoryPart = new QToolButton(this);
  mFactoryPart->setText(tr("Presets"));
  mFactoryPart->setCheckable(true);
  mFactoryPart->setAutoRaise(true);
  mUserPart = new QToolButton(this);
  mUserPart->setText(tr("My Presets"));
  mUserPart->setCheckable(true);
  mUserPart->setAutoRaise(true);
  parts->addWidget(mFactoryPart);
  parts->addWidget(mUserPart);
  parts->addStretch(1);
  layout->addLayout(parts);
  mBar = new MavrelBrowseOptionsBar(this);
  mBar->setArrowButtonsVisible(false);
  layout->addWidget(mBar);
  mView = new MavrelGraphicsView(this);
  mView->setGridMode(1);
  layout->addWidget(mView, 1);
  mFactoryPart->hide();
  mUserPart->hide();
  connect(mTabs, &BrowserTabStrip::tabClicked, this, &MavrelPresetBrowser::clickedTabSlot);
  connect(mFactoryPart, &QToolButton::clicked, this, [this] { openFactoryPresets(false); });
  connect(mUserPart, &QToolButton::clicked, this, [this] { openMyPresets(); });
  connect(mBar, &MavrelBrowseOptionsBar::breadcrumbClicked, this, [this](const ZRExploreKey& key) {
    if (!mController) return;
    const QList<MavrelJumpItem>& jumps = mController->jumpItems();
    for (int i = 0; i < jumps.size(); ++i)
      if (jumps.at(i).key == key) mController->jumpToJumpItem(i);
  });
}

MavrelPresetBrowser::~MavrelPresetBrowser() {
  if (mMenuContext) mMenuContext->Release();
  // The controller goes first: its pages point at the tabs' models.
  delete mController.data();
  delete mTabs;
  mTabs = nullptr;
}

void MavrelPresetBrowser::setController(MavrelPresetBrowserController* controller) {
  if (controller == mController) return;
  delete mController.data();
  mController = controller;
  if (!controller) return;
  controller->setParent(this);
  controller->setNumColumns(mColumnMode);
  connect(controller, &MavrelBrowserController::activateItemSignal, this, &MavrelPresetBrowser::onItemActivated);
  connect(controller, &MavrelBrowserController::doubleClickPreviewSignal, this,
          &MavrelPresetBrowser::doubleClickPreviewSignal);
  connect(controller, &MavrelBrowserController::rightClickSignal, this, &MavrelPresetBrowser::onRightClick);
  connect(controller, &MavrelBrowserController::jumpItemsChanged, this, &MavrelPresetBrowser::rebuildBreadcrumbs);
}

void MavrelPresetBrowser::addSubview(int32_t index) {
  if (index == 1) mView->show();
}

bool MavrelPresetBrowser::addModel(MavrelCommonObjectModel* model, int32_t group, bool showsCategories, bool isExtras,
                                   const ZRQtPath& tabName, const ZRExploreKey& rootKey) {
  if (!mTabs->addTab(model, group, showsCategories, isExtras, tabName.text(), rootKey)) return false;
  model->setParent(nullptr);
  if (!mController) setController(new MavrelPresetBrowserController(mColumnMode, mView, model, this));
  if (MavrelCommonPresetsModel* presets = PresetsModel(model)) {
    if (MavrelPresetThumbnailController* thumbnails = presets->thumbnailController())
      connect(thumbnails, &MavrelPresetThumbnailController::thumbnailReady, this, [this](const ZRExploreKey& key) {
        if (mController) mController->browserItemUpdate(key);
      });
  }
  return true;
}

void MavrelPresetBrowser::clearModels() {
  if (mController) {
    mController->setGridKeysList({});
    mController->clearNavHistory();
    mController->reinitGrid();
  }
  mTabs->clear();
  mBar->reset();
}

QList<MavrelCommonObjectModel*> MavrelPresetBrowser::getModelList() const {
  QList<MavrelCommonObjectModel*> models;
  for (const BrowserTabStrip::Tab& tab : mTabs->tabs()) models.append(tab.model);
  return models;
}

void MavrelPresetBrowser::selectFirstTab() {
  if (!mTabs->tabs().isEmpty()) showTab(mTabs->tabs().first().id);
}

bool MavrelPresetBrowser::selectTabByID(const QString& identifier) {
  BrowserTabStrip::Tab* tab = mTabs->tabByIdentifier(identifier);
  if (!tab) return false;
  showTab(tab->id);
  return true;
}

int32_t MavrelPresetBrowser::currentTab() const { return mTabs->currentID(); }

void MavrelPresetBrowser::clickedTabSlot(int32_t group) { showTab(group); }

ZRExploreKey MavrelPresetBrowser::topContainer(int32_t group) const {
  BrowserTabStrip::Tab* tab = mTabs->tab(group);
  if (!tab) return ZRExploreKey();
  if (tab->rootKey.isValid()) return tab->rootKey;
  MavrelCommonPresetsModel* presets = PresetsModel(tab->model);
  if (presets && presets->hasFactoryAndUserParts())
    return mUserPartOpen ? presets->userRootKey() : presets->factoryRootKey();
  return tab->model->rootKey();
}

void MavrelPresetBrowser::showTab(int32_t group) {
  BrowserTabStrip::Tab* tab = mTabs->tab(group);
  if (!tab || !mController) return;
  mTabs->setCurrent(group);
  mController->setModel(tab->model);
  MavrelCommonPresetsModel* presets = PresetsModel(tab->model);
  const bool parts = presets && presets->hasFactoryAndUserParts();
  mFactoryPart->setVisible(parts);
  mUserPart->setVisible(parts);
  mFactoryPart->setChecked(parts && !mUserPartOpen);
  mUserPart->setChecked(parts && mUserPartOpen);
  const ZRExploreKey shown = mController->pageInfo().containerKey;
  showContainer(shown.isValid() ? shown : topContainer(group));
  emit updateLastBrowsedTabSignal(BrowserTabStrip::identifier(*tab));
}

void MavrelPresetBrowser::showContainer(const ZRExploreKey& container) {
  if (!mController || !mController->model()) return;
  MavrelCommonObjectModel* model = mController->model();
  // The breadcrumbs run from the tab's top container down to the one shown.
  const ZRExploreKey top = topContainer(mTabs->currentID());
  QList<ZRExploreKey> chain{container};
  QSet<ZRExploreKey> seen{container};
  while (chain.first() != top) {
    const ZRExploreKey up = model->parent(chain.first());
    if (!up.isValid() || seen.contains(up)) break;
    seen.insert(up);
    chain.prepend(up);
  }
  mController->clearNavHistory();
  for (const ZRExploreKey& key : chain) mController->addJumpItem(key, model->labelForItem(key));
  mController->pageInfo().containerKey = container;
  mController->performSearch();
}

void MavrelPresetBrowser::rebuildBreadcrumbs() {
  mBar->reset();
  if (!mController) return;
  for (const MavrelJumpItem& jump : mController->jumpItems()) mBar->addBreadcrumb(jump.label, jump.key);
}

void MavrelPresetBrowser::openFactoryPresets(bool keepCategory) {
  const QString category = keepCategory ? getCurrentCategory(currentTab()) : QString();
  mUserPartOpen = false;
  mFactoryPart->setChecked(mFactoryPart->isVisible());
  mUserPart->setChecked(false);
  if (mTabs->current()) showContainer(topContainer(currentTab()));
  if (!category.isEmpty()) enterPresetCategory(currentTab(), category);
}

void MavrelPresetBrowser::openMyPresets() {
  mUserPartOpen = true;
  mUserPart->setChecked(mUserPart->isVisible());
  mFactoryPart->setChecked(false);
  if (mTabs->current()) showContainer(topContainer(currentTab()));
}

bool MavrelPresetBrowser::myPresetsOpen() const { return mUserPartOpen; }

bool MavrelPresetBrowser::enterPresetCategory(int32_t group, const QString& category) {
  BrowserTabStrip::Tab* tab = mTabs->tab(group);
  if (!tab || !mController || category.isEmpty()) return false;
  if (currentTab() != group) showTab(group);
  QList<ZRExploreKey> children;
  if (tab->model->getChildren(topContainer(group), children) != kZRNoErr) return false;
  for (const ZRExploreKey& child : children) {
    if (tab->model->isContainer(child) && tab->model->labelForItem(child) == category) {
      showContainer(child);
      return true;
    }
  }
  return false;
}

QString MavrelPresetBrowser::getCurrentCategory(int32_t group) const {
  BrowserTabStrip::Tab* tab = mTabs->tab(group);
  if (!tab || !mController) return QString();
  const MavrelBrowserPageInfo* page = mController->pageInfo(tab->model->getID());
  if (!page || !page->containerKey.isValid() || page->containerKey == topContainer(group)) return QString();
  return tab->model->labelForItem(page->containerKey);
}

QString MavrelPresetBrowser::getObjectPathByKey(const ZRExploreKey& key) const {
  if (!mController) return QString();
  if (MavrelCommonPresetsModel* presets = PresetsModel(mController->model())) return presets->presetPath(key);
  return mController->getObjectPathByKey(key).text();
}

ZRExploreKey MavrelPresetBrowser::getCurrentItemKey() const {
  return mController ? mController->getCurrentItemKey() : ZRExploreKey();
}

void MavrelPresetBrowser::updateViewportItems() {
  if (!mController) return;
  for (const ZRExploreKey& key : mController->visibleKeys()) mController->browserItemUpdate(key);
}

void MavrelPresetBrowser::doShowMe() {
  if (currentTab() < 0)
    selectFirstTab();
  else if (mController)
    mController->performSearch();
  show();
}

void MavrelPresetBrowser::onItemActivated(const ZRExploreKey& key) {
  if (!mController) return;
  if (mController->isContainer(key)) {
    mController->openContainer(key);
    return;
  }
  MavrelCommonPresetsModel* presets = PresetsModel(mController->model());
  mCurrentPresetId = presets ? presets->presetIDForKey(key) : key.show().toStdString();
  emit singleClickPreviewSignal(key);
  notifyPresetChanged(key, kPresetChangedHintUse);
}

void MavrelPresetBrowser::notifyPresetChanged(const ZRExploreKey& key, int32_t hint) {
  MavrelCommonPresetsModel* presets = mController ? PresetsModel(mController->model()) : nullptr;
  const std::string id = presets ? presets->presetIDForKey(key) : key.show().toStdString();
  // A listener may leave while being told.
  const QList<IZrPresetBrowserListener*> listeners = mListeners;
  for (IZrPresetBrowserListener* listener : listeners)
    if (mListeners.contains(listener)) listener->PresetChanged(id, hint);
}

void MavrelPresetBrowser::onRightClick(const QPoint& screenPosition) {
  if (!mController) return;
  const ZRExploreKey key = mController->mostSelectedKey();
  if (!key.isValid()) return;
  emit rightClickSignal(key, mapFromGlobal(screenPosition));
  if (QMenu* menu = createContextMenu(key)) {
    menu->exec(screenPosition);
    delete menu;
  }
}

QMenu* MavrelPresetBrowser::createContextMenu(const ZRExploreKey& key) {
  if (!mMenuContext || !mController || !mController->gridKeysContains(key)) return nullptr;
  IZRPresetBrowserMenuContext* context = mMenuContext;
  auto* menu = new QMenu(this);
  auto offer = [&](const QString& command, const QString& text, std::function<void()> action) {
    if (!action || !context->menuItemState(command, kZRBrowserPresetMenuStateVisible)) return;
    QAction* entry = menu->addAction(text);
    entry->setData(command);
    entry->setEnabled(context->menuItemState(command, kZRBrowserPresetMenuStateEnabled));
    // The context is held while the entry runs: an entry may register another context.
    connect(entry, &QAction::triggered, menu, [context, action] {
      context->AddRef();
      action();
      context->Release();
    });
  };
  typedef IZRPresetBrowserMenuContext::PresetCallback PresetCallback;
  auto bind = [context](const PresetCallback& callback, const std::string& id) -> std::function<void()> {
    if (!callback) return {};
    return [callback, context, id] { callback(context, id); };
  };
  MavrelCommonPresetsModel* presets = PresetsModel(mController->model());
  if (!mController->isContainer(key)) {
    const std::string id = presets ? presets->presetIDForKey(key) : key.show().toStdString();
    offer(IZRPresetBrowserMenuProvider::kUsePreset, tr("Use Preset"), bind(context->usePresetCallback(), id));
    offer(IZRPresetBrowserMenuProvider::kInsertPreset, tr("Insert Preset"), bind(context->insertPresetCallback(), id));
    offer(IZRPresetBrowserMenuProvider::kUpdatePreset, tr("Update Preset with Current Settings"),
          bind(context->updatePresetCallback(), id));
    offer(IZRPresetBrowserMenuProvider::kRenamePreset, tr("Rename Preset..."), bind(context->renamePresetCallback(), id));
    offer(IZRPresetBrowserMenuProvider::kMovePreset, tr("Move Preset..."), bind(context->movePresetCallback(), id));
    offer(IZRPresetBrowserMenuProvider::kDeletePreset, tr("Delete Preset"), bind(context->deletePresetCallback(), id));
    offer(IZRPresetBrowserMenuProvider::kExportPreset, tr("Export Preset..."), bind(context->exportPresetCallback(), id));
  } else if (IZRPresetBrowserMenuContext::CategoryExportCallback exporter = context->exportPresetCategoryCallback()) {
    const std::string id = key.show().toStdString();
    offer(IZRPresetBrowserMenuProvider::kExportPresetCategory, tr("Export Category..."), [this, exporter, context, id] {
      const QString folder = QFileDialog::getExistingDirectory(this, tr("Export Category"));
      if (!folder.isEmpty()) exporter(context, id, ZRQtPath(folder, true));
    });
  }
  if (IZRPresetBrowserMenuContext::ImportCallback importer = context->importPresetCallback()) {
    if (!menu->isEmpty()) menu->addSeparator();
    offer(IZRPresetBrowserMenuProvider::kImportPreset, tr("Import Presets..."), [importer, context] { importer(context); });
  }
  if (menu->isEmpty()) {
    delete menu;
    return nullptr;
  }
  return menu;
}

void MavrelPresetBrowser::presetFolderChangedSlot(const QString& folder, const QString&) {
  for (const BrowserTabStrip::Tab& tab : mTabs->tabs()) {
    MavrelCommonPresetsModel* presets = PresetsModel(tab.model);
    if (!presets) continue;
    if (folder == MavrelPresetPath::kUserModelCategoryNameForFavorite || presets->isFavoritesModel())
      presets->updateFavorites();
    if (folder != MavrelPresetPath::kUserModelCategoryNameForFavorite && presets->isUserPresetModel())
      presets->updateDirs();
  }
  if (mController && mTabs->current()) {
    // A category that went away leaves the tab at its top.
    if (mController->performSearch() != kZRNoErr) showContainer(topContainer(currentTab()));
  }
  const QList<IZrPresetBrowserListener*> listeners = mListeners;
  for (IZrPresetBrowserListener* listener : listeners)
    if (mListeners.contains(listener)) listener->PresetsChanged(kPresetChangedHintUse);
}

// ---- IZrPresetBrowser --------------------------------------------------------------------

void MavrelPresetBrowser::addListener(IZrPresetBrowserListener* listener) {
  if (listener && !mListeners.contains(listener)) mListeners.append(listener);
}

void MavrelPresetBrowser::removeListener(IZrPresetBrowserListener* listener) { mListeners.removeAll(listener); }

void MavrelPresetBrowser::redrawThumbnails() { updateViewportItems(); }

void MavrelPresetBrowser::setPreviewPhoto(const ZRQtPath& path, ZRNDPresetWrapper* settings, bool redraw,
                                          bool clearCache) {
  if (mAcceptPreview && !mAcceptPreview()) return;
  mPreviewPath = path;
  for (const BrowserTabStrip::Tab& tab : mTabs->tabs()) {
    MavrelCommonPresetsModel* presets = PresetsModel(tab.model);
    if (presets && presets->thumbnailController())
      presets->thumbnailController()->setPreviewPhoto(path, settings, clearCache);
  }
  if (redraw) redrawThumbnails();
}

void MavrelPresetBrowser::setPreviewParams(MavrelBrowserPreviewParams* params, bool redraw, bool clearCache) {
  if (mAcceptPreview && !mAcceptPreview()) return;
  for (const BrowserTabStrip::Tab& tab : mTabs->tabs()) {
    MavrelCommonPresetsModel* presets = PresetsModel(tab.model);
    if (presets && presets->thumbnailController())
      presets->thumbnailController()->setPreviewParams(params, clearCache);
  }
  if (redraw) redrawThumbnails();
}

void MavrelPresetBrowser::setPreviewOrientation(ZRMetaDataOrientation orientation) {
  if (orientation == mOrientation) return;
  mOrientation = orientation;
  redrawThumbnails();
}

void MavrelPresetBrowser::setPhotoSettings(ZRNDPresetWrapper* settings, RenderPredicate predicate) {
  for (const BrowserTabStrip::Tab& tab : mTabs->tabs()) {
    MavrelCommonPresetsModel* presets = PresetsModel(tab.model);
    if (presets && presets->thumbnailController())
      presets->thumbnailController()->setPhotoSettings(settings, predicate);
  }
  redrawThumbnails();
}

void MavrelPresetBrowser::setAcceptPreviewPredicate(AcceptPreviewPredicate predicate) {
  mAcceptPreview = std::move(predicate);
}

void MavrelPresetBrowser::resetPreview() {
  mPreviewPath = ZRQtPath();
  for (const BrowserTabStrip::Tab& tab : mTabs->tabs()) {
    MavrelCommonPresetsModel* presets = PresetsModel(tab.model);
    if (presets && presets->thumbnailController()) presets->thumbnailController()->invalidate();
  }
  redrawThumbnails();
}

void MavrelPresetBrowser::setColumnMode(int32_t mode, bool emitSignal) {
  mode = std::clamp<int32_t>(mode, 1, 3);
  if (mode == mColumnMode) return;
  mColumnMode = mode;
  if (mController) mController->setNumColumns(mode);
  if (emitSignal) emit updateLastBrowserStateSignal(mode);
}

void MavrelPresetBrowser::setIsQvbAvailable(bool available) {
  mQvbAvailable = available;
  if (!available) mQvbActive = false;
}

int32_t MavrelPresetBrowser::qvbState() const { return mQvbAvailable ? 1 : 0; }

void MavrelPresetBrowser::setQvbActive(bool active) { mQvbActive = active && mQvbAvailable; }

void MavrelPresetBrowser::registerMenuContext(IZRPresetBrowserMenuContext* context) {
  if (context == mMenuContext) return;
  if (context) context->AddRef();
  if (mMenuContext) mMenuContext->Release();
  mMenuContext = context;
}

void MavrelPresetBrowser::unregisterMenuContext(IZRPresetBrowserMenuContext* context) {
  if (!context || context != mMenuContext) return;
  mMenuContext = nullptr;
  context->Release();
}
