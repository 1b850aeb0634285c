// The preset browser of a visit and the preset commands: the browser's models and its
// remembered tab, category and part, a click that loads a preset, the context menu, and
// save, import, update, delete and edit of the user's presets (the Preset menu and the
// context menu call them).
#include "KRPlugin.h"

#include "KRCommonPresetsModel.h"
#include "KREmitter.h"
#include "KRLog.h"
#include "KRPreset.h"
#include "ScaleDialog.h"
#include "ScaleDialogController.h"

#include <ResizePipeline/VTAction.h>
#include <ResizePipeline/VTCustomDataSource.h>

#include <ResizeSettings/ScaleDialogModel.h>

#include <HBX/HBXAssetMgr.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXSettings.h>

#include <ZRWidgets/MavrelGroupButtonsWidget.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelPresetBrowser.h>
#include <ZRWidgets/MavrelPresetBrowserController.h>
#include <ZRWidgets/MavrelPresetPath.h>
#include <ZRWidgets/EZRSelectionState.h>
#include <ZRWidgets/ZRWidgetsStyle.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRPresetManager.h>
#include <ZRCore/ZRProduct.h>

#include <QAction>
#include <QDir>
#include <QFileSystemWatcher>
#include <QMenu>
#include <QMetaObject>

#include <memory>

namespace {

// These ids tie a model to its tab: addModel files the model under one, and the presets id is also
// compared with the left group button that was clicked.
constexpr int kPresetsGroup = 8;
constexpr int kFavouritesGroup = 16;

// Preset stores take ZRString while paths and dialogs use QString, so names pass through this pair
// in both directions.
ZRString Z(const QString& text) { return ZRQtStringUtils::createZRStringFromQString(text); }
QString Q(const ZRString& text) { return ZRQtStringUtils::createQStringFromZRString(text); }

// Hands a loaded preset back when the scope ends.
struct PresetHold {
  // May be null, since a store that finds no preset returns null and the destructor then does
  // nothing. A hold must not be copied: two holds on one preset would delete it twice.
  ZRPreset* preset = nullptr;
  ~PresetHold() {
    if (preset) preset->deletePreset();
  }
};

}  // namespace

// ---- The browser of a visit --------------------------------------------------------------------

void KRPlugin::makePresetBrowser() {
  // A browser that already exists is kept, so its signals are not connected a second time.
  if (mBrowser) return;
  // Qt can carry a ZRExploreKey in a queued call only if the type is registered, and
  // onPresetBrowserApplyClicked makes such a call.
  ZRExploreKey::registerMetaType();
  mBrowser = new MavrelPresetBrowser();
  mBrowser->setIsQvbAvailable(false);
  // The connections are kept so that teardown can cut them. This matters for the KREmitter ones:
  // emitter and plugin both outlive the browser, so a connection left over would make the next
  // visit handle each change twice. Single and double click share one slot.
  mBrowserConnections = {
      connect(mBrowser, &MavrelPresetBrowser::singleClickPreviewSignal, this, &KRPlugin::singleClickPreviewSlot),
      connect(mBrowser, &MavrelPresetBrowser::doubleClickPreviewSignal, this, &KRPlugin::singleClickPreviewSlot),
      connect(mBrowser, &MavrelPresetBrowser::rightClickSignal, this, &KRPlugin::onPresetBrowserRightClickSlot),
      connect(KREmitter::instance(), &KREmitter::presetFolderChanged, this, &KRPlugin::presetFolderChangedSlot),
      connect(KREmitter::instance(), &KREmitter::favoritesChanged, this, &KRPlugin::favoritesChangedSlot)};
}

void KRPlugin::setUpPresetBrowser(bool applyAtOnce) {
  // Set before the early return, because activate selects this group's button even when no browser
  // is set up.
  mBrowserGroup = kPresetsGroup;
  if (applyAtOnce || mBrowser == nullptr) return;
  addBrowserToLeftGroupStack(mBrowser);

  auto* favourites = new KRCommonPresetsModel();
  favourites->setIDString(QStringLiteral("Favorites"));
  favourites->setPresetsManager(favoritesPresetsManager(), false, true, false);
  favourites->loadPresetList(false);
  if (mBrowser->controller() == nullptr) {
    // The controller is built around the first model, so the favourites model has to exist and be
    // loaded before it. The presets model joins the same controller later.
    mBrowser->setController(new MavrelPresetBrowserController(mBrowser->getColumnMode(), mBrowser->view(), favourites,
                                                              mBrowser));
    mBrowser->addSubview(1);
  }
  if (!mBrowser->addModel(favourites, kFavouritesGroup, false, false, ZRQtPath(), ZRExploreKey())) delete favourites;

  auto* presets = new KRCommonPresetsModel();
  presets->setIDString(QStringLiteral("Presets"));
  // The factory and user stores feed one model, so both kinds of preset share the Presets tab. The
  // favourites store is added beside them before the list is loaded.
  presets->setPresetsManager(factoryPresetsManager(), true, false, false);
  presets->setPresetsManager(userPresetsManager(), false, false, false);
  presets->setFavoritesManager(favoritesPresetsManager());
  presets->loadPresetList(false);
  // A model the browser refuses still belongs to this method and is deleted. One it accepts stays
  // with the browser until clearModels at teardown.
  if (!mBrowser->addModel(presets, kPresetsGroup, true, false, ZRQtPath(), ZRExploreKey())) delete presets;

  // Connected only after both models are in, so tab or state changes reported while they are added
  // do not overwrite the remembered values.
  mBrowserConnections.push_back(
      connect(mBrowser, &MavrelPresetBrowser::updateLastBrowsedTabSignal, this, &KRPlugin::updateLastBrowsedTabSlot));
  mBrowserConnections.push_back(connect(mBrowser, &MavrelPresetBrowser::updateLastBrowserStateSignal, this,
                                        &KRPlugin::updateLastBrowserStateSlot));

  QString tab = mSettings ? mSettings->value(QStringLiteral("KRLastBrowsedTab"), QString()).toString() : QString();
  // An empty tab means either no settings or nothing remembered yet, and both open the first tab.
  if (tab.isEmpty()) {
    mBrowser->selectFirstTab();
  } else {
    // Tabs of other modules' browsers open the presets.
    if (tab == QLatin1String("Library") || tab == QLatin1String("Effects")) tab = QStringLiteral("Presets");
    mBrowser->selectTabByID(tab);
  }
  const int group = MavrelGroupButtonsWidget::groupButtonStringToGroupButtonID(tab);
  // A tab text that belongs to no group button gives 0, and the presets group is used instead.
  // activate later selects the button of this group.
  mBrowserGroup = group != 0 ? group : kPresetsGroup;

  const QString category =
      mSettings ? mSettings->value(QStringLiteral("OpenPresetCategory"), QString()).toString() : QString();
  const bool mine = mSettings && mSettings->value(QStringLiteral("MyPresetsOpen"), false).toBool();
  if (mine)
    mBrowser->openMyPresets();
  else
    mBrowser->openFactoryPresets(false);
  // The category is entered last, once the factory or the user's part is open, because opening a
  // part afterwards could leave the category again.
  if (!category.isEmpty()) mBrowser->enterPresetCategory(kPresetsGroup, category);
}

void KRPlugin::showPresetBrowser(bool applyAtOnce) {
  if (!applyAtOnce && mBrowser) mBrowser->doShowMe();
}

// Reads what is to be remembered while the browser still has its models, then cuts the signals,
// empties the browser, takes it off the stack and deletes it.
void KRPlugin::tearDownPresetBrowser(bool applyAtOnce) {
  if (mBrowser == nullptr) return;
  // In an at-once run setUpPresetBrowser returned before restoring anything, so saving here would
  // overwrite the user's remembered place with that of an empty browser.
  if (!applyAtOnce && mSettings) {
    mSettings->setValue(QStringLiteral("MyPresetsOpen"), mBrowser->myPresetsOpen());
    mSettings->setValue(QStringLiteral("OpenPresetCategory"), mBrowser->getCurrentCategory(kPresetsGroup));
  }
  // The signals are cut before the models are cleared, so changes reported during the clearing are
  // not saved as the user's last tab or state.
  for (const QMetaObject::Connection& connection : mBrowserConnections) disconnect(connection);
  mBrowserConnections.clear();
  mBrowser->clearModels();
  removeBrowserFromLeftGroupStack(mBrowser);
  delete mBrowser.data();
}

// ---- What the browser reports ------------------------------------------------------------------

void KRPlugin::singleClickPreviewSlot(const ZRExploreKey& key) {
  if (!key.isValid() || mBrowser == nullptr) return;
  // The key leads to a path, the path to type, category and name, and these to a store and its
  // preset. A key without a path, or a path that does not parse, ends the click before any setting
  // is touched.
  const QString path = mBrowser->getObjectPathByKey(key);
  QString type, category, name;
  if (path.isEmpty() || MavrelPresetPath::parsePresetPath(path, type, category, name) != 0) return;
  if (mAction && mAction->GetCompositeMgr()) mAction->GetCompositeMgr()->TileTracker().Clear();
  ZRPresetManager* store = userPresetsManager();
  // The user store is preset as the default, so any type not listed here is looked up there.
  switch (MavrelPresetPath::typeFromString(type)) {
    case kMavrelPresetPathTypeFactory: store = factoryPresetsManager(); break;
    case kMavrelPresetPathTypeFactoryFavorites: store = nullptr; break;  // the module keeps no such store
    case kMavrelPresetPathTypeFavorites: store = favoritesPresetsManager(); break;
    default: break;
  }
  if (store == nullptr) return;
  KRPresetFactory factory;
  // The hold deletes the preset on every return below, so its original data may be used up to the
  // end of this method but not kept beyond it.
  PresetHold loaded{store->loadPreset(Z(category), &factory, Z(name))};
  if (loaded.preset == nullptr) return;
  mHistory.SaveForUndo(QString());
  auto* preset = dynamic_cast<KRPreset*>(loaded.preset);
  ScaleDialogModel* model = Model();
  if (preset == nullptr || preset->originalData() == nullptr || model == nullptr) return;
  // Taken before resetAll, as it has to hold the settings from before the click. It is handed to
  // mCrop only if the size is left to the crop tool; otherwise the reference frees it here.
  ZRCFRef<CFMutableDictionaryRef> beforeClick(snapshot());
  const VTSettingsSource* source = model->DataSource();
  // This is a copy, because the same source is read again after the load and a reference would
  // show the new values both times. With grain off before and on after, the two differ and
  // postProcessPreset is told to redraw. Without a source both are defaults and compare equal.
  const VTEngineSettings before = source ? source->engineSettings() : VTEngineSettings();
  // Resetting first makes the preset load onto a clean start, so a setting from the previous click
  // does not linger where this preset has nothing to say.
  resetAll(false);
  // A failed load is logged but does not end the click: the reset has already changed the model,
  // so the panes still have to be refreshed to match it.
  if (const int32_t status = model->LoadPreset(preset->originalData(), false); status != 0)
    KRLog("KRPlugin::singleClickPreviewSlot()", status);
  const VTEngineSettings after = source ? source->engineSettings() : VTEngineSettings();
  takeCropSwitchesFromLoadedSettings();
  // The panes show what was loaded before the preset's crop is placed: a refresh after it
  // would size the preview again and take the crop the crop tool was just given.
  if (mDialog) mDialog->RefreshFromModel(true, true, true);
  // The film grain and sharpening panes change size with their switch: redraw then.
  const bool leftToCropTool =
      postProcessPreset(before.grainEnabled != after.grainEnabled || before.sharpenEnabled != after.sharpenEnabled);
  // A size left to the crop tool: the crop bar's Cancel brings back the settings before
  // the click, not the photo's own size.
  mCrop.keepSettingsBeforePreset(leftToCropTool ? beforeClick.release() : nullptr);
}

// Target of the queued call in onPresetBrowserApplyClicked. It holds its own copy of the key,
// since the menu action that carried the original may be gone by the time it runs.
void KRPlugin::singleClickPreviewSlot2(ZRExploreKey key) { singleClickPreviewSlot(key); }

bool KRPlugin::isEditableUserPreset(const QString& path) const {
  const QStringList parts = path.split(MavrelPresetPath::kSeparator);
  // The path must split into exactly three parts: the user model's name, a category and a preset
  // name. A factory path fails on the first part, and an item of the recently used category on the
  // second. An empty path splits into one part and fails on the count, so callers need not test
  // for it.
  return parts.size() == 3 && parts[0] == MavrelPresetPath::kUserModelName && parts[1] != mRecentlyUsed;
}

// The caller owns the returned menu. It is null when there is no browser, no valid key or no path
// for the key. Commands that do not fit the item are shown disabled rather than left out.
QMenu* KRPlugin::makePresetContextMenu(const ZRExploreKey& key) {
  if (mBrowser == nullptr || mBrowser->controller() == nullptr || !key.isValid()) return nullptr;
  const QString path = mBrowser->getObjectPathByKey(key);
  if (path.isEmpty()) return nullptr;
  const bool editable = isEditableUserPreset(path);
  auto* menu = new QMenu();
  ZRWidgetsInitStyledMenu(menu);
  // The key travels in the action's data, from where the command slots fetch it through sender().
  // That way a command acts on the item that was right-clicked, even if another one is selected.
  const auto add = [&](const QString& text, void (KRPlugin::*slot)(), bool carriesKey, bool enabled) {
    QAction* action = menu->addAction(text, this, slot);
    if (carriesKey) action->setData(key.toVariant());
    action->setEnabled(enabled);
  };
  add(tr("Use Preset"), &KRPlugin::onPresetBrowserApplyClicked, true, true);
  add(tr("Edit"), &KRPlugin::onEditPreset, true, editable);
  // Stays enabled for items that cannot be edited, because onUpdatePresetSlot does its own check:
  // it ends without a change if the user store has no preset of that category and name.
  add(tr("Update"), &KRPlugin::onUpdatePresetSlot, true, true);
  add(tr("Delete"), &KRPlugin::onDeletePreset, true, editable);
  add(tr("Open Extras Manager"), &KRPlugin::onManageExtras, false, true);
  return menu;
}

void KRPlugin::onPresetBrowserRightClickSlot(const ZRExploreKey& key, const QPoint& position) {
  // The menu and its actions are deleted when this slot returns. A menu was made only if mBrowser
  // exists, so it can be used below without a test.
  std::unique_ptr<QMenu> menu(makePresetContextMenu(key));
  if (menu) menu->exec(mBrowser->mapToGlobal(position));
}

void KRPlugin::onPresetBrowserApplyClicked() {
  const auto* action = qobject_cast<const QAction*>(sender());
  // sender() is valid only while this slot runs, so the key is read now and passed on as an
  // argument of the queued call.
  const ZRExploreKey key = action ? ZRExploreKey::fromVariant(action->data()) : ZRExploreKey();
  if (mBrowser && mBrowser->controller() && key.isValid()) {
    // The selection moves without emitting, so that marking the item does not load the preset in
    // addition to the queued call below.
    mBrowser->controller()->clearBrowserItemSelectionNoEmit();
    mBrowser->controller()->setBrowserItemSelectedByKeyNoEmit(key, kZRSelectionStateMostSelected);
  }
  // Loaded once the menu has closed.
  QMetaObject::invokeMethod(this, "singleClickPreviewSlot2", Qt::QueuedConnection, Q_ARG(ZRExploreKey, key));
}

void KRPlugin::onLeftGroupButtonClicked(int group) {
  HBXPluginBase::onLeftGroupButtonClicked(group);
  // The base class has already switched the group; the browser is told only about its own presets
  // button.
  if (group == kPresetsGroup && mBrowser) mBrowser->clickedTabSlot(kPresetsGroup);
}

void KRPlugin::presetFolderChangedSlot(const QString& folder, const QString& name) {
  // A change in the favourites folder leaves the preset lists alone. Any other folder makes the
  // user models read their directories again, followed by the favourites, which may refer to a
  // preset that was changed or removed. The browser is told last, when its models are up to date.
  if (folder == MavrelPresetPath::kUserModelCategoryNameForFavorite) {
    favoritesChangedSlot();
  } else {
    if (mBrowser)
      for (MavrelCommonObjectModel* model : mBrowser->getModelList())
        if (model->isUserPresetModel())
          if (auto* presets = qobject_cast<MavrelCommonPresetsModel*>(model)) presets->updateDirs();
    favoritesChangedSlot();
  }
  if (mBrowser) mBrowser->presetFolderChangedSlot(folder, name);
}

void KRPlugin::favoritesChangedSlot() {
  // The store reloads first, since the model below takes its entries from it. This happens even
  // without a browser, so the store is current when one is built.
  if (ZRPresetManager* favourites = favoritesPresetsManager()) favourites->loadFavorites();
  if (mBrowser == nullptr) return;
  for (MavrelCommonObjectModel* model : mBrowser->getModelList()) {
    if (!model->isFavoritesModel()) continue;
    if (auto* presets = qobject_cast<MavrelCommonPresetsModel*>(model)) presets->updateFavorites();
    mBrowser->updateViewportItems();
    // setUpPresetBrowser adds a single favourites model, so the search ends at the first one
    // found.
    break;
  }
}

void KRPlugin::updateLastBrowsedTabSlot(const QString& tab) {
  // setUpPresetBrowser reads this key on the next visit. An empty tab is not stored, so the last
  // usable one stays remembered.
  if (mSettings && !tab.isEmpty()) mSettings->setValue(QStringLiteral("KRLastBrowsedTab"), tab);
}

void KRPlugin::updateLastBrowserStateSlot(int state) {
  if (mSettings) mSettings->setValue(QStringLiteral("KRLastBrowserState"), state);
}

// ---- The preset commands -----------------------------------------------------------------------

ZRExploreKey KRPlugin::commandKey() const {
  ZRExploreKey key;
  if (const auto* action = qobject_cast<const QAction*>(sender())) key = ZRExploreKey::fromVariant(action->data());
  if (!key.isValid() && mBrowser) key = mBrowser->getCurrentItemKey();
  return key;
}

QString KRPlugin::commandPath() const {
  const ZRExploreKey key = commandKey();
  // An empty path stands for no browser or no item, and the commands treat it as nothing to do.
  return key.isValid() && mBrowser ? mBrowser->getObjectPathByKey(key) : QString();
}

QWidget* KRPlugin::dialogParent() const {
  HBXHost* h = host();
  return h ? h->hostWindow() : nullptr;
}

void KRPlugin::onSavePreset() {
  ScaleDialogModel* model = Model();
  if (model == nullptr) return;
  KRPreset preset;
  // The settings are written into the preset before the dialog opens, so a failure ends the
  // command without asking the user for a name.
  if (const int32_t written = model->SavePreset(preset.presetData()); written != 0) {
    KRLog("KRPlugin::onSavePreset()", written);
    return;
  }
  // A new preset is offered the name the editing modules' save dialog offers: the
  // "Imported Preset" of a preset object made for an import says nothing of these settings.
  preset.setName(Z(tr("Untitled Preset")));
  QString category;
  const int32_t saved = launchSavePresetDialog(dialogParent(), preset, &category);
  const QString folder = pluginUserFolder() + QDir::separator() + QStringLiteral("Presets");
  bool added = false;
  if (!category.isEmpty() && !category.contains(mRecentlyUsed)) {
    const QString path = QDir(folder).absolutePath() + QDir::separator() + category;
    // The watcher's list is compared as text, so the path is made absolute and cleaned of the
    // folder's relative parts first. The recently used category is left out of the watch.
    if (mPresetWatcher && !mPresetWatcher->directories().contains(path)) {
      watchPresetFolder(path);
      // Asked again because adding a watch can fail. For a first preset in a new category, the
      // watch began after the file was written and misses it, so added becomes true and the change
      // is announced by hand.
      added = mPresetWatcher->directories().contains(path);
    }
  }
  // A category the watch already had reports the new file itself.
  if (saved == 0 && added) KREmitter::instance()->emitPresetFolderChanged(category, Q(preset.name()));
}

void KRPlugin::onImportPreset() {
  KRPresetFactory factory;
  launchImportPresetDialog(dialogParent(), &factory, QStringList(), mProductName, QStringLiteral("*.ZRResize;*.vtp"));
  // An import can bring several files, so no single folder or name is given.
  // presetFolderChangedSlot then takes its general branch and rereads the user models and the
  // favourites.
  KREmitter::instance()->emitPresetFolderChanged(QString(), QString());
}

int32_t KRPlugin::importPresets(QStringList files) {
  // An import may be requested before any visit has set up the stores, so a user store is made on
  // demand. The local reference is given up once the plugin has been handed the store.
  if (userPresetsManager() == nullptr) {
    ZRPresetManager* user = new ZRPresetManager(ZRProductGetProduct(kZRProductKestinResize), true);
    setUserPresetsManager(user);
    user->Release();
  }
  KRPresetFactory factory;
  launchImportPresetDialog(nullptr, &factory, files, mProductName, QStringLiteral("*.ZRResize;*.vtp"));
  return 0;
}

void KRPlugin::onShowPresetsFolder() {
  ZRPresetManager* user = userPresetsManager();
  // A return of 0 means the folder was opened, and nothing more needs saying. Any other code leads
  // to the message with the path.
  if (user == nullptr || user->launchFileBrowser() == 0) return;
  // Without an opener on this system the user learns where the presets are.
  const QString folder = ZRQtStringUtils::createQStringFromCFStringRef(user->presetFolderPath().toCFString());
  MavrelMessageBox::information(dialogParent(), tr("Show Presets Folder"),
                                tr("The folder cannot be shown: no program to show files with is set up on this "
                                   "system.\n\nThe folder is %1")
                                    .arg(folder));
}

void KRPlugin::onManageExtras() {
  HBXHost* h = host();
  if (HBXAssetMgr* assets = h ? h->sharedAssetMgr() : nullptr) assets->manageAssets(dialogParent());
}

// Writes the current settings into a fresh preset, looks up the one to be replaced, asks, and then
// saves under the old identity. The parsed type is not used: the lookup goes to the user store
// whichever tab the item was chosen in.
void KRPlugin::onUpdatePresetSlot() {
  const QString path = commandPath();
  QString type, category, name;
  if (path.isEmpty() || MavrelPresetPath::parsePresetPath(path, type, category, name) != 0) return;
  ScaleDialogModel* model = Model();
  ZRPresetManager* user = userPresetsManager();
  if (model == nullptr || user == nullptr) return;
  KRPreset preset;
  if (model->SavePreset(preset.presetData()) != 0) return;
  // Only a user preset of that category and name is ever replaced.
  KRPresetFactory factory;
  PresetHold existing{user->loadPreset(Z(category), &factory, Z(name))};
  if (existing.preset == nullptr) return;
  // No is the default button, and any answer but Yes leaves the preset as it is.
  if (MavrelMessageBox::question(dialogParent(), tr("Update Preset"),
                                 tr("Are you sure you want to update the selected preset with the current settings? "
                                    "This action cannot be undone."),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  // Name, author and description come from the existing preset, so an update changes only the
  // settings. The unchanged name is also what makes the save replace the old preset.
  preset.setName(existing.preset->name());
  preset.setAuthor(existing.preset->author());
  preset.setDescription(existing.preset->description());
  // The store writes a new file and renames it over the old one: a failed write keeps it.
  if (!user->savePreset(Z(category), &preset)) {
    KRLog("KRPlugin::onUpdatePresetSlot() the preset could not be written", kZRUnexpectedErr);
    if (mController) mController->reportError(kZRUnexpectedErr);
    return;
  }
  KREmitter::instance()->emitPresetFolderChanged(category, name);
}

// Returns null unless the command's item is an editable user preset that can be loaded. The caller
// owns the result and has to delete it, which both callers do with a PresetHold. The category is
// set only once the path and the store have been checked.
ZRPreset* KRPlugin::loadCommandPreset(QString* category) {
  const QString path = commandPath();
  if (!isEditableUserPreset(path)) return nullptr;
  // isEditableUserPreset has made sure of exactly three parts, so indexes 1 and 2 exist.
  const QStringList parts = path.split(MavrelPresetPath::kSeparator);
  ZRPresetManager* user = userPresetsManager();
  if (user == nullptr) return nullptr;
  KRPresetFactory factory;
  *category = parts[1];
  return user->loadPreset(Z(parts[1]), &factory, Z(parts[2]));
}

void KRPlugin::onDeletePreset() {
  QString category;
  PresetHold preset{loadCommandPreset(&category)};
  if (preset.preset == nullptr) return;
  if (MavrelMessageBox::question(dialogParent(), tr("Delete Preset"),
                                 tr("Are you sure you want to delete the selected preset? This action cannot be undone."),
                                 QMessageBox::Yes | QMessageBox::No, QMessageBox::No) != QMessageBox::Yes)
    return;
  if (deletePreset(*preset.preset, category) != 0) return;
  // The hold still owns the loaded object after the stored preset was deleted, so its name can be
  // read here. The empty folder makes the user models reread their directories.
  KREmitter::instance()->emitPresetFolderChanged(QString(), Q(preset.preset->name()));
  KREmitter::instance()->emitFavoritesChanged();
}

void KRPlugin::onEditPreset() {
  QString category;
  PresetHold preset{loadCommandPreset(&category)};
  if (preset.preset == nullptr) return;
  // The category is passed by address and reported as it stands after the dialog, so a category
  // changed there is the one announced. A result other than 0, such as from a dialog that did not
  // save, announces nothing.
  if (launchEditPresetDialog(dialogParent(), *preset.preset, &category) == 0)
    KREmitter::instance()->emitPresetFolderChanged(category, Q(preset.preset->name()));
}
