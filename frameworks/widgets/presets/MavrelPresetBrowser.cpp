/*
 * Runs the preset browser: tabs of models shown through one controller, with breadcrumbs, a
 * context menu and listeners to tell. The tabs, the view and the controller belong to mPanel;
 * showTab() gives the tab's model to the controller, and showContainer() then rebuilds the
 * breadcrumbs and searches. Casts tell the kinds of model apart wherever an ID, a path or a
 * thumbnail controller is needed. The flag mUserPartOpen is shared by the tabs and decides which
 * part of a two-part model counts as its top. Preview changes go to the thumbnail controllers
 * first, and the visible cells are updated after that.
 */
#include <ZRWidgets/MavrelPresetBrowser.h>

#include "../browser/BrowserPanel.h"

#include <ZRWidgets/IZRPresetBrowserMenuContext.h>
#include <ZRWidgets/IZrPresetBrowserListener.h>
#include <ZRWidgets/MavrelBrowseOptionsBar.h>
#include <ZRWidgets/MavrelCommonPresetsModel.h>
#include <ZRWidgets/MavrelGraphicsView.h>
#include <ZRWidgets/MavrelNDPresetsModel.h>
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

// The cast gives null for a null model as well as for another kind, so the callers need just one
// test.
MavrelCommonPresetsModel* PresetsModel(MavrelCommonObjectModel* model) {
  return qobject_cast<MavrelCommonPresetsModel*>(model);
}

MavrelNDPresetsModel* NDModel(MavrelCommonObjectModel* model) { return qobject_cast<MavrelNDPresetsModel*>(model); }

MavrelPresetThumbnailController* ThumbnailsOf(MavrelCommonObjectModel* model) {
  if (MavrelCommonPresetsModel* presets = PresetsModel(model)) return presets->thumbnailController();
  if (MavrelNDPresetsModel* nd = NDModel(model)) return nd->thumbnailController();
  return nullptr;
}

// What listeners and menu entries are told a preset is.
std::string PresetIDOf(MavrelCommonObjectModel* model, const ZRExploreKey& key) {
  if (MavrelCommonPresetsModel* presets = PresetsModel(model)) return presets->presetIDForKey(key);
  if (MavrelNDPresetsModel* nd = NDModel(model)) return nd->presetIDForKey(key);
  // A model of another kind has no preset ID to give, so the text of the key is used.
  return key.show().toStdString();
}

}  // namespace

MavrelPresetBrowserController::MavrelPresetBrowserController(int32_t columnMode, MavrelGraphicsView* view,
                                                             MavrelCommonObjectModel* model, QObject* parent)
    : MavrelBrowserController(kModeColumns, columnMode, view, model, parent) {
  // A preset is known by its name: the user's own have no picture that tells them apart,
  // so the caption shows under every cell, not only under the selected one.
  setAlwaysShowFilename(true);
}

MavrelPresetBrowserController::~MavrelPresetBrowserController() = default;

MavrelPresetBrowser::MavrelPresetBrowser(QWidget* parent) : QWidget(parent) {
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
  mPanel = std::make_unique<BrowserPanel>(this, parts);
  // Both buttons stay hidden until showTab() meets a model that has factory and user parts.
  mFactoryPart->hide();
  mUserPart->hide();
  connect(mPanel->tabs(), &BrowserTabStrip::tabClicked, this, &MavrelPresetBrowser::clickedTabSlot);
  // A click toggles the button before this runs. The method sets the checked state of both buttons
  // itself, so clicking the part that is already open does not leave its button unchecked.
  connect(mFactoryPart, &QToolButton::clicked, this, [this] { openFactoryPresets(false); });
  connect(mUserPart, &QToolButton::clicked, this, [this] { openMyPresets(); });
}

MavrelPresetBrowser::~MavrelPresetBrowser() {
  if (mMenuContext) mMenuContext->Release();
  // The panel is destroyed here, while the other members and the child widgets of this browser
  // still exist.
  mPanel.reset();
}

MavrelGraphicsView* MavrelPresetBrowser::view() const { return mPanel->view(); }

MavrelPresetBrowserController* MavrelPresetBrowser::controller() const {
  // The cast is unchecked and rests on setController(), which takes no other type of controller.
  return static_cast<MavrelPresetBrowserController*>(mPanel->controller());
}

void MavrelPresetBrowser::setController(MavrelPresetBrowserController* controller) {
  // Leaving early also keeps the signals from being connected a second time to the same
  // controller, which would report each activation twice.
  if (controller == this->controller()) return;
  mPanel->setController(controller, mColumnMode);
  if (!controller) return;
  connect(controller, &MavrelBrowserController::activateItemSignal, this, &MavrelPresetBrowser::onItemActivated);
  connect(controller, &MavrelBrowserController::doubleClickPreviewSignal, this,
          &MavrelPresetBrowser::doubleClickPreviewSignal);
  connect(controller, &MavrelBrowserController::rightClickSignal, this, &MavrelPresetBrowser::onRightClick);
}

void MavrelPresetBrowser::addSubview(int32_t index) {
  if (index == 1) view()->show();
}

// Adds a tab for the model; when the panel refuses it, nothing is connected. The tab is not shown
// by this call: that takes showTab(), selectFirstTab() or doShowMe().
bool MavrelPresetBrowser::addModel(MavrelCommonObjectModel* model, int32_t group, bool showsCategories, bool isExtras,
                                   const ZRQtPath& tabName, const ZRExploreKey& rootKey) {
  if (!mPanel->addModel(model, group, showsCategories, isExtras, tabName, rootKey)) return false;
  // The first model accepted brings the controller with it. Until then controller() is null, which
  // is why the other methods test for it.
  if (!controller()) setController(new MavrelPresetBrowserController(mColumnMode, view(), model, this));
  if (MavrelPresetThumbnailController* thumbnails = ThumbnailsOf(model))
    connect(thumbnails, &MavrelPresetThumbnailController::thumbnailReady, this, [this](const ZRExploreKey& key) {
      // The controller is looked up when the signal arrives, not captured, because setController()
      // may have replaced it in the meantime.
      if (controller()) controller()->browserItemUpdate(key);
    });
  if (MavrelNDPresetsModel* nd = NDModel(model))
    connect(nd, &MavrelNDPresetsModel::listChanged, this, [this, nd] {
      // A model that is not on show needs no work here, since showTab() searches again when its
      // tab is opened.
      if (!controller() || controller()->model() != nd) return;
      // A category that went away leaves the tab at its top.
      if (controller()->performSearch() != kZRNoErr) showContainer(topContainer(currentTab()));
    });
  return true;
}

void MavrelPresetBrowser::clearModels() { mPanel->clearModels(); }

QList<MavrelCommonObjectModel*> MavrelPresetBrowser::getModelList() const {
  QList<MavrelCommonObjectModel*> models;
  for (const BrowserTabStrip::Tab& tab : mPanel->tabs()->tabs()) models.append(tab.model);
  return models;
}

// Tabs may share a thumbnail controller. Listing it once keeps a preview from being set on it
// several times in a row.
QList<MavrelPresetThumbnailController*> MavrelPresetBrowser::thumbnailControllers() const {
  QList<MavrelPresetThumbnailController*> controllers;
  for (const BrowserTabStrip::Tab& tab : mPanel->tabs()->tabs())
    if (MavrelPresetThumbnailController* thumbnails = ThumbnailsOf(tab.model))
      if (!controllers.contains(thumbnails)) controllers.append(thumbnails);
  return controllers;
}

QList<MavrelCommonPresetsModel*> MavrelPresetBrowser::presetsModels() const {
  QList<MavrelCommonPresetsModel*> models;
  for (const BrowserTabStrip::Tab& tab : mPanel->tabs()->tabs())
    if (MavrelCommonPresetsModel* presets = PresetsModel(tab.model)) models.append(presets);
  return models;
}

void MavrelPresetBrowser::selectFirstTab() {
  // A negative value means there is no tab to show.
  if (mPanel->firstTab() >= 0) showTab(mPanel->firstTab());
}

bool MavrelPresetBrowser::selectTabByID(const QString& identifier) {
  BrowserTabStrip::Tab* tab = mPanel->tabs()->tabByIdentifier(identifier);
  if (!tab) return false;
  showTab(tab->id);
  return true;
}

int32_t MavrelPresetBrowser::currentTab() const { return mPanel->tabs()->currentID(); }

void MavrelPresetBrowser::clickedTabSlot(int group) { showTab(group); }

// The tab's own root key comes first, then the open part of a model with factory and user parts,
// then the model's root. The answer changes with mUserPartOpen, so it is worked out on each call
// and should not be kept across a change of part. An unknown group gives an invalid key.
ZRExploreKey MavrelPresetBrowser::topContainer(int32_t group) const {
  BrowserTabStrip::Tab* tab = mPanel->tabs()->tab(group);
  if (!tab) return ZRExploreKey();
  if (tab->rootKey.isValid()) return tab->rootKey;
  MavrelCommonPresetsModel* presets = PresetsModel(tab->model);
  if (presets && presets->hasFactoryAndUserParts())
    return mUserPartOpen ? presets->userRootKey() : presets->factoryRootKey();
  return tab->model->rootKey();
}

void MavrelPresetBrowser::showTab(int32_t group) {
  BrowserTabStrip::Tab* tab = mPanel->tabs()->tab(group);
  if (!tab || !controller()) return;
  // Has to come before showContainer(), which takes the top of the breadcrumbs from the current
  // tab.
  mPanel->tabs()->setCurrent(group);
  // The model is set before the page is read below, so that the container found there belongs to
  // this tab's model.
  controller()->setModel(tab->model);
  MavrelCommonPresetsModel* presets = PresetsModel(tab->model);
  const bool parts = presets && presets->hasFactoryAndUserParts();
  mFactoryPart->setVisible(parts);
  mUserPart->setVisible(parts);
  mFactoryPart->setChecked(parts && !mUserPartOpen);
  mUserPart->setChecked(parts && mUserPartOpen);
  // A tab seen before comes back to the container it showed last; a tab without one opens at its
  // top.
  const ZRExploreKey shown = controller()->pageInfo().containerKey;
  showContainer(shown.isValid() ? shown : topContainer(group));
  emit updateLastBrowsedTabSignal(BrowserTabStrip::identifier(*tab));
}

// Shows a container of the controller's model and rebuilds the breadcrumbs to match. The tab and
// the model must already be the current ones, as neither is changed here.
void MavrelPresetBrowser::showContainer(const ZRExploreKey& container) {
  if (!controller() || !controller()->model()) return;
  MavrelCommonObjectModel* model = controller()->model();
  // The breadcrumbs run from the tab's top container down to the one shown.
  const ZRExploreKey top = topContainer(mPanel->tabs()->currentID());
  // The chain grows upwards from the container. With B inside A inside the top R it goes from [B]
  // to [A, B] to [R, A, B] and stops there.
  QList<ZRExploreKey> chain{container};
  QSet<ZRExploreKey> seen{container};
  while (chain.first() != top) {
    const ZRExploreKey up = model->parent(chain.first());
    // The climb also ends at a key without a parent or at one already passed, so parents that form
    // a ring cannot keep the loop going.
    if (!up.isValid() || seen.contains(up)) break;
    seen.insert(up);
    chain.prepend(up);
  }
  controller()->clearNavHistory();
  MavrelBrowserPageInfo& page = controller()->pageInfo();
  for (int i = 0; i < chain.size(); ++i) {
    controller()->addJumpItem(chain.at(i), model->labelForItem(chain.at(i)));
    // Going back up a crumb selects the container it came down through.
    if (i + 1 < chain.size()) page.childOpened.insert(chain.at(i), chain.at(i + 1));
  }
  // Stored before the search, which takes no container as an argument.
  page.containerKey = container;
  controller()->performSearch();
}

// Switches to the factory part. With keepCategory, a category open in the user part is looked up
// by name in the factory part; if there is none of that name, the tab stays at its top.
void MavrelPresetBrowser::openFactoryPresets(bool keepCategory) {
  // Must be read before the flag changes: getCurrentCategory() compares the open container with
  // topContainer(), and that depends on mUserPartOpen.
  const QString category = keepCategory ? getCurrentCategory(currentTab()) : QString();
  mUserPartOpen = false;
  mFactoryPart->setChecked(mFactoryPart->isVisible());
  mUserPart->setChecked(false);
  if (mPanel->tabs()->current()) showContainer(topContainer(currentTab()));
  if (!category.isEmpty()) enterPresetCategory(currentTab(), category);
}

// Starts at the top of the user part; unlike openFactoryPresets(), it has no way to carry the
// category over.
void MavrelPresetBrowser::openMyPresets() {
  mUserPartOpen = true;
  mUserPart->setChecked(mUserPart->isVisible());
  mFactoryPart->setChecked(false);
  if (mPanel->tabs()->current()) showContainer(topContainer(currentTab()));
}

bool MavrelPresetBrowser::myPresetsOpen() const { return mUserPartOpen; }

// Opens the first container directly under the tab's top whose label equals the category exactly.
// The tab is switched before the search for it, so a false result can still leave another tab on
// show.
bool MavrelPresetBrowser::enterPresetCategory(int32_t group, const QString& category) {
  BrowserTabStrip::Tab* tab = mPanel->tabs()->tab(group);
  if (!tab || !controller() || category.isEmpty()) return false;
  // showContainer() works on the current tab and the controller's model, so the tab has to be in
  // place before a child is opened.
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
  BrowserTabStrip::Tab* tab = mPanel->tabs()->tab(group);
  if (!tab || !controller()) return QString();
  // The page is asked for by model ID, so this also answers for a tab that is not the current one.
  const MavrelBrowserPageInfo* page = controller()->pageInfo(tab->model->getID());
  // At the top of the tab no category is open, and the result is empty.
  if (!page || !page->containerKey.isValid() || page->containerKey == topContainer(group)) return QString();
  return tab->model->labelForItem(page->containerKey);
}

// The preset models are asked for a preset path first, because their items need not be files:
// MavrelNDPresetsModel, for one, returns an empty object path.
QString MavrelPresetBrowser::getObjectPathByKey(const ZRExploreKey& key) const {
  if (!controller()) return QString();
  if (MavrelCommonPresetsModel* presets = PresetsModel(controller()->model())) return presets->presetPath(key);
  if (MavrelNDPresetsModel* nd = NDModel(controller()->model())) return nd->presetPath(key);
  return controller()->getObjectPathByKey(key).text();
}

ZRExploreKey MavrelPresetBrowser::getCurrentItemKey() const {
  return controller() ? controller()->getCurrentItemKey() : ZRExploreKey();
}

void MavrelPresetBrowser::updateViewportItems() {
  if (!controller()) return;
  for (const ZRExploreKey& key : controller()->visibleKeys()) controller()->browserItemUpdate(key);
}

void MavrelPresetBrowser::doShowMe() {
  // With no tab chosen yet the first one is opened; otherwise the container on show is searched
  // again before the widget appears.
  if (currentTab() < 0)
    selectFirstTab();
  else if (controller())
    controller()->performSearch();
  show();
}

void MavrelPresetBrowser::onItemActivated(const ZRExploreKey& key) {
  if (!controller()) return;
  // Activating a container just goes into it; neither the signal nor the listeners hear of it.
  if (controller()->isContainer(key)) {
    controller()->openContainer(key);
    return;
  }
  // Stored before the signal and the listeners, so that whatever they run finds the new ID in
  // place.
  mCurrentPresetId = PresetIDOf(controller()->model(), key);
  emit singleClickPreviewSignal(key);
  notifyPresetChanged(key, kPresetChangedHintUse);
}

void MavrelPresetBrowser::notifyPresetChanged(const ZRExploreKey& key, int32_t hint) {
  const std::string id = controller() ? PresetIDOf(controller()->model(), key) : key.show().toStdString();
  // A listener may leave while being told.
  const QList<IZrPresetBrowserListener*> listeners = mListeners;
  // The loop runs over a copy and checks the live list before each call. If A removes B while
  // being told, B is skipped, and C after it still gets its turn.
  for (IZrPresetBrowserListener* listener : listeners)
    if (mListeners.contains(listener)) listener->PresetChanged(id, hint);
}

void MavrelPresetBrowser::onRightClick(const QPoint& screenPosition) {
  if (!controller()) return;
  // The menu is for the selected item, not for whatever lies at the position; without a selection
  // there is no menu.
  const ZRExploreKey key = controller()->mostSelectedKey();
  if (!key.isValid()) return;
  emit rightClickSignal(key, mapFromGlobal(screenPosition));
  if (QMenu* menu = createContextMenu(key)) {
    // exec() returns once the menu has closed, so it can be deleted right after.
    menu->exec(screenPosition);
    delete menu;
  }
}

// Builds the menu for a preset or a category from what the registered context offers. The caller
// owns the menu it gets; null means there is nothing to offer or the key is not in the grid.
QMenu* MavrelPresetBrowser::createContextMenu(const ZRExploreKey& key) {
  if (!mMenuContext || !controller() || !controller()->gridKeysContains(key)) return nullptr;
  IZRPresetBrowserMenuContext* context = mMenuContext;
  auto* menu = new QMenu(this);
  // Adds an entry when it has an action and the context reports the command as visible; whether it
  // is enabled is asked separately. Capturing by reference works because offer() is called only
  // inside this method, whereas the triggered handler runs later and therefore captures by value.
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
  // Ties an ID to a callback. A missing callback must become an empty function here: the wrapping
  // lambda would otherwise count as an action, and offer() would add an entry with nothing behind
  // it.
  auto bind = [context](const PresetCallback& callback, const std::string& id) -> std::function<void()> {
    if (!callback) return {};
    return [callback, context, id] { callback(context, id); };
  };
  if (!controller()->isContainer(key)) {
    const std::string id = PresetIDOf(controller()->model(), key);
    offer(IZRPresetBrowserMenuProvider::kUsePreset, tr("Use Preset"), bind(context->usePresetCallback(), id));
    offer(IZRPresetBrowserMenuProvider::kInsertPreset, tr("Insert Preset"), bind(context->insertPresetCallback(), id));
    offer(IZRPresetBrowserMenuProvider::kUpdatePreset, tr("Update Preset with Current Settings"),
          bind(context->updatePresetCallback(), id));
    offer(IZRPresetBrowserMenuProvider::kRenamePreset, tr("Rename Preset..."), bind(context->renamePresetCallback(), id));
    offer(IZRPresetBrowserMenuProvider::kMovePreset, tr("Move Preset..."), bind(context->movePresetCallback(), id));
    offer(IZRPresetBrowserMenuProvider::kDeletePreset, tr("Delete Preset"), bind(context->deletePresetCallback(), id));
    offer(IZRPresetBrowserMenuProvider::kExportPreset, tr("Export Preset..."), bind(context->exportPresetCallback(), id));
  } else if (IZRPresetBrowserMenuContext::CategoryExportCallback exporter = context->exportPresetCategoryCallback()) {
    // A category is named by the text of its key, because PresetIDOf() may have nothing for it:
    // MavrelNDPresetsModel gives an empty ID for a category.
    const std::string id = key.show().toStdString();
    offer(IZRPresetBrowserMenuProvider::kExportPresetCategory, tr("Export Category..."), [this, exporter, context, id] {
      const QString folder = QFileDialog::getExistingDirectory(this, tr("Export Category"));
      // A cancelled dialog returns an empty string, and nothing is exported.
      if (!folder.isEmpty()) exporter(context, id, ZRQtPath(folder, true));
    });
  }
  // Importing does not depend on the key, so it is offered for presets and categories alike.
  if (IZRPresetBrowserMenuContext::ImportCallback importer = context->importPresetCallback()) {
    if (!menu->isEmpty()) menu->addSeparator();
    offer(IZRPresetBrowserMenuProvider::kImportPreset, tr("Import Presets..."), [importer, context] { importer(context); });
  }
  // The caller therefore gets either null or a menu with at least one entry.
  if (menu->isEmpty()) {
    delete menu;
    return nullptr;
  }
  return menu;
}

// Brings the models up to date after a folder changed, then the view, then the listeners, so that
// a listener who asks the browser finds the new state.
void MavrelPresetBrowser::presetFolderChangedSlot(const QString& folder, const QString&) {
  for (const BrowserTabStrip::Tab& tab : mPanel->tabs()->tabs())
    if (MavrelNDPresetsModel* nd = NDModel(tab.model)) nd->reload();
  for (MavrelCommonPresetsModel* presets : presetsModels()) {
    // For the folder "Favorites", updateFavorites() runs on each common presets model and
    // updateDirs() on none. For a folder such as "Warm", favourites models update their
    // favourites, user preset models read their folders, and the rest are left alone.
    if (folder == MavrelPresetPath::kUserModelCategoryNameForFavorite || presets->isFavoritesModel())
      presets->updateFavorites();
    if (folder != MavrelPresetPath::kUserModelCategoryNameForFavorite && presets->isUserPresetModel())
      presets->updateDirs();
  }
  if (controller() && mPanel->tabs()->current()) {
    // A category that went away leaves the tab at its top.
    if (controller()->performSearch() != kZRNoErr) showContainer(topContainer(currentTab()));
  }
  const QList<IZrPresetBrowserListener*> listeners = mListeners;
  for (IZrPresetBrowserListener* listener : listeners)
    if (mListeners.contains(listener)) listener->PresetsChanged(kPresetChangedHintUse);
}

// ---- IZrPresetBrowser --------------------------------------------------------------------

void MavrelPresetBrowser::addListener(IZrPresetBrowserListener* listener) {
  // Null and repeated entries are ignored, so one removeListener() is enough. The list holds plain
  // pointers, so a listener has to be removed before it is destroyed.
  if (listener && !mListeners.contains(listener)) mListeners.append(listener);
}

void MavrelPresetBrowser::removeListener(IZrPresetBrowserListener* listener) { mListeners.removeAll(listener); }

void MavrelPresetBrowser::redrawThumbnails() { updateViewportItems(); }

void MavrelPresetBrowser::setPreviewPhoto(const ZRQtPath& path, ZRNDPresetWrapper* settings, bool redraw,
                                          bool clearCache) {
  // If a predicate is set and refuses, the stored path, the thumbnails and the cells all stay as
  // they were.
  if (mAcceptPreview && !mAcceptPreview()) return;
  mPreviewPath = path;
  for (MavrelPresetThumbnailController* thumbnails : thumbnailControllers())
    thumbnails->setPreviewPhoto(path, settings, clearCache);
  if (redraw) redrawThumbnails();
}

void MavrelPresetBrowser::setPreviewParams(MavrelBrowserPreviewParams* params, bool redraw, bool clearCache) {
  if (mAcceptPreview && !mAcceptPreview()) return;
  for (MavrelPresetThumbnailController* thumbnails : thumbnailControllers())
    thumbnails->setPreviewParams(params, clearCache);
  if (redraw) redrawThumbnails();
}

void MavrelPresetBrowser::setPreviewOrientation(ZRMetaDataOrientation orientation) {
  // The same orientation again would only cost a redraw.
  if (orientation == mOrientation) return;
  mOrientation = orientation;
  for (MavrelPresetThumbnailController* thumbnails : thumbnailControllers())
    thumbnails->setPreviewOrientation(orientation);
  redrawThumbnails();
}

void MavrelPresetBrowser::setPhotoSettings(ZRNDPresetWrapper* settings, RenderPredicate predicate) {
  for (MavrelPresetThumbnailController* thumbnails : thumbnailControllers())
    thumbnails->setPhotoSettings(settings, predicate);
  redrawThumbnails();
}

// Sets the gate that setPreviewPhoto() and setPreviewParams() ask first. An empty predicate lets
// each preview through.
void MavrelPresetBrowser::setAcceptPreviewPredicate(AcceptPreviewPredicate predicate) {
  mAcceptPreview = std::move(predicate);
}

// Does not ask the predicate, so a reset goes through even while new previews are being refused.
void MavrelPresetBrowser::resetPreview() {
  mPreviewPath = ZRQtPath();
  // Until the next preview arrives nothing is drawn on the one before.
  for (MavrelPresetThumbnailController* thumbnails : thumbnailControllers()) {
    thumbnails->setPreviewParams(nullptr, true);
    thumbnails->invalidate();
  }
  redrawThumbnails();
}

void MavrelPresetBrowser::setColumnMode(int32_t mode, bool emitSignal) {
  if (!BrowserPanel::clampColumnMode(mode, mColumnMode)) return;
  // Kept even without a controller, because addModel() and setController() hand it to the next
  // one.
  mColumnMode = mode;
  if (controller()) controller()->setNumColumns(mode);
  if (emitSignal) emit updateLastBrowserStateSignal(mode);
}

void MavrelPresetBrowser::setIsQvbAvailable(bool available) {
  mQvbAvailable = available;
  // Together with setQvbActive() this keeps active from being true while unavailable. Becoming
  // available again does not switch it back on; that takes another setQvbActive(true).
  if (!available) mQvbActive = false;
}

int32_t MavrelPresetBrowser::qvbState() const { return mQvbAvailable ? 1 : 0; }

void MavrelPresetBrowser::setQvbActive(bool active) { mQvbActive = active && mQvbAvailable; }

void MavrelPresetBrowser::registerMenuContext(IZRPresetBrowserMenuContext* context) {
  // Registering the same context twice holds one reference, which matches the single Release() in
  // unregisterMenuContext() or the destructor.
  if (context == mMenuContext) return;
  if (context) context->AddRef();
  if (mMenuContext) mMenuContext->Release();
  mMenuContext = context;
}

void MavrelPresetBrowser::unregisterMenuContext(IZRPresetBrowserMenuContext* context) {
  // A context that has been replaced in the meantime is ignored: its reference was already given
  // back when the new one was registered.
  if (!context || context != mMenuContext) return;
  // Cleared before the release, so code that runs during Release() does not find the context here.
  mMenuContext = nullptr;
  context->Release();
}
