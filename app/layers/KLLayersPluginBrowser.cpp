// The Layers module's mini browser in the left panel: its folder tab (the folder the user
// browses to, the Pictures folder at first) and its extras tab, set up once and wired on
// every activation; navigation (the Browse Folder submenu, the folder dialog, Browse
// Extras), opening photos from it, and its rename, delete and new-folder commands.
#include "KLLayersPlugin.h"

#include "KLBrowseMetadataDelegate.h"
#include "KLCOBPreviewListener.h"
#include "KLFileOpItemGroups.h"
#include "KLFileOpService.h"
#include "KLFileOpServiceDelegateShared.h"
#include "KLFileUtils.h"
#include "KLLayersBrowserModel.h"
#include "KLSettings.h"
#include "KLSourcesModel.h"
#include "KLUtils.h"
#include "SupportedImageTypes.h"

#include <HBX/HBXAssetMgr.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRBookmarkManager.h>
#include <ZRQtExplore/ZRExploreSearchNode.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreSortParams.h>
#include <ZRQtPreview/ZRPreviewSvc.h>
#include <ZRQtBase/ZRQtPathFilter.h>
#include <ZRWidgets/MavrelBrowserCache.h>
#include <ZRWidgets/MavrelCommonObjectModel.h>
#include <ZRWidgets/MavrelLayersBrowser.h>
#include <ZRWidgets/MavrelLayersBrowserController.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelProcessDirCmd.h>

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStandardPaths>

#include <memory>
#include <vector>

namespace {

// The mini browser's tabs, which are also the module's left group buttons.
constexpr int32_t kFolderTab = 2;
constexpr int32_t kExtrasTab = 4;
// The catalogue hands change lists to the metadata delegate at this priority.
constexpr int32_t kMetadataListenerPriority = 100;
// Folders inside the extras that hold the small copies of the extras.
const QString kSmallFolderName = QStringLiteral("Small");

// A function-local static, made on the first call and returned by reference, so setFolderChooser
// can assign to it and chooseFolder reads the same object.
KLLayersPlugin::FolderChooser& folderChooser() {
  static KLLayersPlugin::FolderChooser chooser;
  return chooser;
}

// The file filter of the supported image types.
ZRQtPathFilter supportedTypes() {
  // The filter object from filterObject is owned here: the caller gets a copy by value and the
  // original is deleted on return. A null result becomes a default-constructed filter.
  const std::unique_ptr<ZRQtPathFilter> filter(SupportedImageTypes::filterObject());
  return filter != nullptr ? *filter : ZRQtPathFilter();
}

// The Pictures folder, or the home folder when the user has none: the folders tab and its
// Add Subfolder work on a folder that exists.
QString picturesFolder() {
  // Qt can name a Pictures location that is not on disk, so the path is checked as a folder too
  // before it is used.
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  return !pictures.isEmpty() && QFileInfo(pictures).isDir() ? pictures : QDir::homePath();
}

// The folder an action of the Browse Folder submenu stands for.
ZRQtPath actionFolder(QObject* sender) {
  // A sender that is no QAction (sender() is null when a slot is called directly) or an action
  // without data gives an empty path, which browseTo ignores.
  auto* action = qobject_cast<QAction*>(sender);
  const QString text = action != nullptr ? action->data().toString() : QString();
  return text.isEmpty() ? ZRQtPath() : ZRQtPath(text, true);
}

// Gives back the reference held on each source entry and empties the list, so no released pointer
// stays behind in it. Names and paths must be read from the entries before this call.
template <class T>
void releaseAll(std::vector<T*>& list) {
  for (T* entry : list)
    if (entry != nullptr) entry->Release();
  list.clear();
}

}  // namespace

void KLLayersPlugin::setFolderChooser(const FolderChooser& chooser) { folderChooser() = chooser; }

QString KLLayersPlugin::chooseFolder(const QString& start) {
  QWidget* parent = host() != nullptr ? host()->hostWindow() : nullptr;
  const QString title = tr("Browse Directory");
  // An empty std::function tests false, which is how setting an empty chooser brings the Qt dialog
  // back. Both routes return an empty string for a cancel, so callers need a single check.
  if (folderChooser()) return folderChooser()(parent, title, start);
  return QFileDialog::getExistingDirectory(parent, title, start,
                                           QFileDialog::ShowDirsOnly | QFileDialog::DontResolveSymlinks);
}

int32_t KLLayersPlugin::leftGroupButtonSetting() {
  // Only 4 is passed on; a stored value such as 0 or 3, which names no tab of this browser,
  // becomes 2.
  return HBXPluginBase::leftGroupButtonSetting() == kExtrasTab ? kExtrasTab : kFolderTab;
}

void KLLayersPlugin::onLeftGroupButtonClicked(int button) {
  // The base class handles the click first, for each button; the browser hears only of the two
  // buttons that are also its tabs.
  HBXPluginBase::onLeftGroupButtonClicked(button);
  if (mMainBrowser != nullptr && (button == kFolderTab || button == kExtrasTab)) mMainBrowser->clickedTabSlot(button);
}

QStringList KLLayersPlugin::paths() const {
  QStringList list;
  MavrelLayersBrowserController* controller = mMainBrowser != nullptr ? mMainBrowser->controller() : nullptr;
  if (controller == nullptr) return list;
  for (const ZRQtPath& path : controller->selectedPaths()) list.append(path.text());
  return list;
}

// ---- Set-up ---------------------------------------------------------------------------------------------

void KLLayersPlugin::initializeBrowser() {
  // The cache has to exist before initBrowserDir runs, because each model and the preview listener
  // are given it there.
  if (mBrowserCache == nullptr) {
    mBrowserCache = new MavrelBrowserCache();
    // The cache calls back on the main thread once an item's resized preview is there.
    QPointer<MavrelLayersBrowser> browser(mMainBrowser);
    // The callback holds a guarded pointer to the browser instead of the module, so an item that
    // arrives after the browser is deleted is dropped. The controller is tested as well, since it
    // is first made in initBrowserDir.
    mBrowserCache->setCallback([browser](const ZRExploreKey& key, int32_t) {
      if (browser != nullptr && browser->controller() != nullptr) browser->controller()->browserItemUpdate(key);
    });
  }
  // This block is the one-time set-up; the listener registrations after it run on every
  // activation, because disconnectMainBrowser undoes them when the module is left. The folder tab
  // is set up first, and its call normally makes the controller that the extras tab then shares.
  if (!mBrowserInitialized && mMainBrowser != nullptr) {
    initBrowserDir(picturesFolder(), true, false, QString());
    HBXAssetMgr* assets = host() != nullptr ? host()->sharedAssetMgr() : nullptr;
    const QString productExtras = assets != nullptr ? assets->extrasPath(false) : QString();
    initBrowserDir(productExtras, false, true, tr("Extras"));
    // The product's extras show only inside the extras tab.
    if (mMainBrowser->controller() != nullptr && !productExtras.isEmpty())
      mMainBrowser->controller()->setExcludedPath(ZRQtPath(productExtras, true));
    // The delegate is handed the controller after both initBrowserDir calls, since those calls
    // make it.
    if (mFileOpDelegate == nullptr) mFileOpDelegate = new KLFileOpServiceDelegateShared(mContext);
    mFileOpDelegate->setBrowser(mMainBrowser->controller());
    mBrowserInitialized = true;
  }
  // By now initBrowserDir has made the listener, so the first activation registers it too. Each
  // registration yields an ID that is stored in the listener and passed to the controller's model,
  // so the model does not keep the ID of an earlier activation.
  if (mPreviewListener != nullptr) {
    if (ZRPreviewSvc* previews = mContext.previews()) {
      mPreviewListener->setListenerID(previews->addListener(mPreviewListener));
      MavrelLayersBrowserController* controller = mMainBrowser != nullptr ? mMainBrowser->controller() : nullptr;
      if (auto* model = controller != nullptr ? qobject_cast<KLLayersBrowserModel*>(controller->model()) : nullptr)
        model->setPreviewListenerID(mPreviewListener->listenerID());
    }
  }
  // The flag keeps the delegate from being registered twice. It stays false while there is no
  // catalogue, so the next activation tries again; disconnectMainBrowser clears it.
  if (mMetadataDelegate != nullptr && !mCatalogueListening) {
    if (ZRExploreService* catalogue = mContext.explore()) {
      catalogue->addListener(mMetadataDelegate, kMetadataListenerPriority);
      mCatalogueListening = true;
    }
  }
}

// Builds the model of one tab, loads its folder or folders and hands it to the browser. Until
// addModel accepts the model it belongs to this function, so each early return after its creation
// must delete it. The extras tab does not read folderPath: it asks the asset manager for both of
// its folders.
void KLLayersPlugin::initBrowserDir(const QString& folderPath, bool isBrowser, bool isExtras, const QString& tabName) {
  if (mMainBrowser == nullptr) return;
  KLLayersBrowserModel* model = KLLayersBrowserModel::make(mContext);
  if (model == nullptr) {
    ZRLogUTF8("KLLayersPlugin::initBrowserDir() has no browser model: the browse module has not started.\n");
    return;
  }
  const ZRQtPathFilter filter = supportedTypes();
  model->setIsBrowser(isBrowser);
  model->setFileFilter(filter);
  if (isBrowser) {
    // Files that came or went in the folder shown (saved here or written by another
    // program) are listed again in the tab, when it is the one shown.
    MavrelCommonObjectModel* listed = model->objectModel();
    // The controller is looked up when the handler runs, not captured, because for the first tab
    // it does not exist yet at this point.
    model->setFolderChangedHandler([this, listed] {
      MavrelBrowserController* controller = mMainBrowser != nullptr ? mMainBrowser->controller() : nullptr;
      if (controller != nullptr) controller->modelUpdatedSlot(listed->getID());
    });
  }
  // The folder tab has no name of its own: the model's identifier labels it and is the
  // tab's remembered identifier.
  if (!isExtras) model->objectModel()->setIDString(QStringLiteral("Folders"));
  // By file name, ascending; folders first as everywhere in the browsers.
  model->objectModel()->setSortParams(ZRExploreSortParams(true, ZRExploreSortParams::kSortFileName, true));
  model->setCache(mBrowserCache);
  ZRExploreKey key;
  int32_t tabID = kFolderTab;
  // Loads one folder into the model: 0 with its key; 1007 when the user cancelled.
  const auto load = [&](const QString& path, bool recursive, ZRExploreKey& loaded) {
    auto* command = new MavrelProcessDirCmd();
    command->setFilterTypes(filter);
    command->setIncludeSubFolders(recursive);
    const int32_t result = command->process(ZRQtPath(path, true), model->objectModel(), loaded);
    // deleteLater leaves the command alive until control is back in the event loop, so events
    // still queued for it do not meet a deleted object.
    command->deleteLater();
    return result;
  };
  if (isExtras) {
    model->objectModel()->setHidePath(true);
    // Must be set before the loads below, which pass descendAllDirectories() as their recursive
    // flag.
    model->setDescendAllDirectories(true);
    model->setIgnoreFolderList({kSmallFolderName});
    HBXAssetMgr* assets = host() != nullptr ? host()->sharedAssetMgr() : nullptr;
    const QString productPath = assets != nullptr ? assets->extrasPath(false) : QString();
    const QString userPath = assets != nullptr ? assets->extrasPath(true) : QString();
    model->setExtrasPath(ZRQtPath(productPath, true));
    model->setUserExtrasPath(ZRQtPath(userPath, true));
    // Either extras root may be absent: one with an empty path is skipped and its key stays as
    // constructed. A load that fails other than by a cancel is logged and the work goes on with
    // the other root.
    ZRExploreKey productKey, userKey;
    if (!productPath.isEmpty()) {
      // The asset manager needs no null test here: without one the path is empty and this branch
      // is not entered. The same holds for the user's path below.
      model->setTopLevelDir(ZRQtPath(productPath, true), assets->extrasDisplayName(false));
      const int32_t result = load(productPath, model->descendAllDirectories(), productKey);
      // A cancel gives up the whole tab, not just this root. Nothing has been added to the browser
      // yet, so deleting the model is the only clean-up.
      if (result == kUserCancelledErr) {
        delete model;
        return;
      }
      if (result != kZRNoErr || !productKey.isValid())
        ZRLogUTF8("KLLayersPlugin::initBrowserDir() call to MavrelProcessDirCmd::process corvaneExtrasPath failed. Error: %d.\n",
                  static_cast<int>(result));
    }
    if (!userPath.isEmpty()) {
      model->setTopLevelDir(ZRQtPath(userPath, true), assets->extrasDisplayName(true));
      const int32_t result = load(userPath, model->descendAllDirectories(), userKey);
      // A cancel here also drops the product's extras loaded just before, because they are in the
      // same model.
      if (result == kUserCancelledErr) {
        delete model;
        return;
      }
      if (result != kZRNoErr || !userKey.isValid())
        ZRLogUTF8("KLLayersPlugin::initBrowserDir() call to MavrelProcessDirCmd::process userExtrasPath failed. Error: %d.\n",
                  static_cast<int>(result));
    }
    // Joins the two roots under one key, which addModel receives as the place the tab shows.
    key = model->browseExtras(productKey, userKey);
    if (!key.isValid()) ZRLogUTF8("KLLayersPlugin::initBrowserDir() call to browseExtras failed. Returned empty key\n");
    tabID = kExtrasTab;
  }
  // The first tab to get this far makes the controller, with its own object model as the starting
  // one; a later tab finds it and only adds its model. The browser is passed as the last argument,
  // and the metadata delegate is set before the browser receives the controller.
  if (mMainBrowser->controller() == nullptr) {
    auto* controller = new MavrelLayersBrowserController(mMainBrowser->getColumnMode(), mMainBrowser->view(),
                                                       model->objectModel(), mMainBrowser);
    controller->setMetadataDelegate(mMetadataDelegate);
    mMainBrowser->setController(controller);
    controller->setFilter(filter);
  }
  mMainBrowser->setFilterTypes(filter);
  // The listener needs both the cache and the controller, so this is the earliest place it can be
  // made. It is made once and kept across activations.
  if (mPreviewListener == nullptr) mPreviewListener = new KLCOBPreviewListener(mBrowserCache, mMainBrowser->controller());
  if (!isExtras && !folderPath.isEmpty()) {
    // Not recursive, unlike the extras: only the folder itself is loaded, since the Pictures
    // folder can hold a very large tree.
    const int32_t result = load(folderPath, false, key);
    if (result == kUserCancelledErr) {
      delete model;
      return;
    }
    if (result != kZRNoErr || !key.isValid()) {
      ZRLogUTF8("KLLayersPlugin::addDirToBrowser() call to MavrelProcessDirCmd::process folderPath failed. Error: %d.\n",
                static_cast<int>(result));
    } else {
      // The list is a copy, so the loaded folder's key is appended to it and the list is then set
      // back; without setParents the search node would not learn of the folder. Parents already
      // there are kept.
      QList<ZRExploreKey> parents = model->searchNode()->params().parents();
      parents.append(key);
      model->searchNode()->params().setParents(parents);
    }
  }
  // Once addModel returns true the model is no longer this function's to delete; when it returns
  // false, it still is.
  if (!mMainBrowser->addModel(model->objectModel(), tabID, false, isExtras, ZRQtPath(tabName), key)) delete model;
}

void KLLayersPlugin::openBrowser() {
  if (mMainBrowser == nullptr) return;
  KLSettings* settings = &mContext.settings();
  // When the browser is already set up, its folder and tab stay as the user left them. Only the
  // column mode is taken from the settings again and the grid laid out anew.
  if (mMainBrowser->isInitDone()) {
    mMainBrowser->setColumnMode(settings->lastBrowserColumnMode(), false);
    if (mMainBrowser->controller() != nullptr) mMainBrowser->controller()->reinitGrid();
    return;
  }
  // The tab and the path are copied out of the settings before the browser is moved, because
  // updateLastBrowsedPathSlot and updateLastBrowsedTabSlot write these same settings when the
  // browser reports a change.
  const QString tab = settings->lastBrowsedTab();
  ZRBookmark* bookmark = settings->lastBrowsedPath();
  const QString remembered = bookmark != nullptr ? bookmark->path() : QString();
  // The first run of the module, and a folder that has gone since, start at the Pictures.
  if (settings->layersIsFirstLaunch() || remembered.isEmpty() || !QFileInfo(remembered).isDir())
    mMainBrowser->changeBrowsePath(ZRQtPath(picturesFolder(), true));
  else
    mMainBrowser->changeBrowsePath(ZRQtPath(remembered, true));
  mMainBrowser->setColumnMode(settings->lastBrowserColumnMode(), false);
  // An empty identifier or one that no tab answers to falls back to the first tab, so a tab is
  // chosen in each case.
  if (tab.isEmpty() || !mMainBrowser->selectTabByID(tab)) mMainBrowser->selectFirstTab();
}

void KLLayersPlugin::connectMainBrowser(MavrelLayersBrowser* browser) {
  if (browser == nullptr) return;
  // The connections are collected so that disconnectMainBrowser can remove exactly these and leave
  // other connections of the browser alone. Without that, each activation would add a second set
  // and one double click would open a photo twice.
  mBrowserConnections
      << connect(browser, &MavrelLayersBrowser::singleClickPreviewSignal, this, &KLLayersPlugin::singleClickPreviewSlot)
      << connect(browser, &MavrelLayersBrowser::doubleClickPreviewSignal, this, &KLLayersPlugin::doubleClickPreviewSlot)
      << connect(browser, &MavrelLayersBrowser::openMultipleSelectedSignal, this, &KLLayersPlugin::openMultipleSelectedSlot)
      << connect(browser, &MavrelLayersBrowser::updateLastBrowsedPathSignal, this, &KLLayersPlugin::updateLastBrowsedPathSlot)
      << connect(browser, &MavrelLayersBrowser::updateLastBrowsedTabSignal, this, &KLLayersPlugin::updateLastBrowsedTabSlot)
      << connect(browser, &MavrelLayersBrowser::updateLastBrowserColumnModeSignal, this,
                 &KLLayersPlugin::updateLastBrowserColumnModeSlot);
  // Activated after connecting, so that a signal sent during activation already reaches the slots.
  browser->activate();
  if (mFileOpDelegate != nullptr) mFileOpDelegate->activate();
}

void KLLayersPlugin::disconnectMainBrowser(MavrelLayersBrowser* browser) {
  // Deactivated while its signals are still connected, so that a last report of folder, tab or
  // column mode can still be stored.
  if (browser != nullptr) browser->deactivate();
  for (const QMetaObject::Connection& connection : mBrowserConnections) disconnect(connection);
  mBrowserConnections.clear();
  if (mFileOpDelegate != nullptr) mFileOpDelegate->deactivate();
  if (mMetadataDelegate != nullptr && mCatalogueListening) {
    // exploreAddRef takes a reference for the length of the call, so the service cannot go away
    // during removeListener; Release pairs with it. The flag is cleared even without a service, as
    // there is then nothing left to be registered with.
    if (ZRExploreService* catalogue = mContext.exploreAddRef()) {
      catalogue->removeListener(mMetadataDelegate);
      catalogue->Release();
    }
    mCatalogueListening = false;
  }
  // The service waits for a delivery in progress: none reaches the listener afterwards.
  if (mPreviewListener != nullptr) {
    // Only the registration ends here. The listener object stays and is registered again by
    // initializeBrowser on the next activation.
    if (ZRPreviewSvc* previews = mContext.previewsAddRef()) {
      previews->removeListener(mPreviewListener);
      previews->Release();
    }
  }
}

// ---- What the browser reports ----------------------------------------------------------------------

void KLLayersPlugin::doubleClickPreviewSlot(const ZRExploreKey& key) {
  if (mMainBrowser == nullptr) return;
  const ZRQtPath path = mMainBrowser->getObjectPathByKey(key);
  // A key the browser cannot resolve gives an empty path and opens nothing. The -1 leaves the way
  // the photo opens to the document manager.
  if (!path.isEmpty()) openPaths({path.text()}, -1);
}

void KLLayersPlugin::openMultipleSelectedSlot(QList<ZRExploreKey> keys) {
  if (mMainBrowser == nullptr) return;
  QStringList paths;
  for (const ZRExploreKey& key : keys) {
    const ZRQtPath path = mMainBrowser->getObjectPathByKey(key);
    if (!path.isEmpty()) paths.append(path.text());
  }
  // Folders are found by counting: three selected paths with one folder among them leave two
  // files, and 2 < 3 brings the warning. Keys without a path were dropped before the count, so
  // they do not cause it.
  const QStringList files = KLUtils::getFilesInList(paths);
  if (files.size() < paths.size()) {
    MavrelMessageBox::warning(host() != nullptr ? host()->hostWindow() : nullptr, tr("Warning: Subdirectories Not Processed"),
                              tr("Your selection contains a folder. The folder and its contents will not be used. If you "
                                 "would like to use the contents of a folder, open the folder and select the photo inside."),
                              QMessageBox::Ok);
    return;
  }
  openPaths(files, -1);
}

void KLLayersPlugin::updateLastBrowsedPathSlot(const ZRQtPath& path) {
  if (path.isEmpty()) return;
  KLSettings* settings = &mContext.settings();
  ZRBookmark* stored = settings->lastBrowsedPath();
  // An unchanged folder ends here. This also stops a loop: when the code at the end sends the
  // browser back to the stored folder, the report of that move finds the same path and does not
  // ask the user again.
  if (stored != nullptr && stored->path() == path.text()) return;
  ZRBookmark* bookmark = nullptr;
  // A bookmark that can be made shows that the folder is accessible, so it is stored. The
  // reference that create handed out is given back right after.
  if (ZRBookmark::create(path.text(), true, bookmark) == kZRNoErr && bookmark != nullptr) {
    settings->setLastBrowsedPath(bookmark);
    bookmark->Release();
    return;
  }
  // No access to the folder: the user picks it in the folder dialog, which grants it.
  const QString chosen = chooseFolder(path.text());
  const QString last = stored != nullptr ? stored->path() : QString();
  if (!chosen.isEmpty()) {
    ZRBookmark* granted = nullptr;
    // This bookmark only tests that the chosen folder can now be reached, and is released without
    // being stored. Storing is left to this same slot, when the browser reports the move to that
    // folder.
    if (ZRBookmark::create(chosen, true, granted) == kZRNoErr && granted != nullptr) {
      granted->Release();
      if (mMainBrowser != nullptr) mMainBrowser->changeBrowsePath(ZRQtPath(chosen, true));
      return;
    }
  }
  // Reached when the user cancelled or the chosen folder could not be bookmarked either: the
  // browser returns to the stored folder. Without a stored one it stays where it is.
  if (!last.isEmpty() && mMainBrowser != nullptr) mMainBrowser->changeBrowsePath(ZRQtPath(last, true));
}

void KLLayersPlugin::updateLastBrowsedTabSlot(QString tab) { mContext.settings().setLastBrowsedTab(tab); }

void KLLayersPlugin::updateLastBrowserColumnModeSlot(int mode) {
  mContext.settings().setLastBrowserColumnMode(mode);
}

// ---- File menu entries -----------------------------------------------------------------------------

void KLLayersPlugin::OnOpenBrowsedMenuSlot() {
  if (mMainBrowser == nullptr) return;
  const QList<ZRExploreKey> keys = mMainBrowser->getCurrentItemList();
  // Uses the slot of the browser's own multiple selection, so a folder among the items brings the
  // same warning here.
  if (!keys.isEmpty()) openMultipleSelectedSlot(keys);
}

void KLLayersPlugin::OnBrowseMenuSlot() {
  if (mBrowseFolderMenu == nullptr) return;
  QMenu* menu = mBrowseFolderMenu;
  // The submenu is filled from nothing on each call, so drives, services and favourites that came
  // or went are shown correctly and no entry appears twice.
  menu->clear();
  addAction(menu, tr("Browse Folder..."), QKeySequence(), &KLLayersPlugin::OnBrowseFlyoutMenuSlot);
  menu->addSeparator();
  const auto entry = [&](const QString& text, const ZRQtPath& path, void (KLLayersPlugin::*slot)()) {
    QAction* action = addAction(menu, text, QKeySequence(), slot);
    // The path travels in the action's data, where actionFolder reads it back. For a cloud service
    // the action's text matters too: onBrowseCloudPath looks the service up by it.
    action->setData(path.text());
  };
  std::vector<KLSourcesModel::VolumeSource*> volumes;
  KLSourcesModel::getVolumes(volumes);
  for (KLSourcesModel::VolumeSource* volume : volumes) entry(volume->mName, volume->mPath, &KLLayersPlugin::onBrowseSourcePath);
  // The actions hold their own text and path strings by now, so the entries can be released.
  releaseAll(volumes);
  menu->addSeparator();
  if (KLSourcesModel::showCloudSources()) {
    const QStringList hidden = mContext.settings().getSourcesToHide();
    std::vector<KLSourcesModel::CloudSource*> services;
    KLSourcesModel::getCloudServices(services);
    // A service is listed even when its path is empty, because onBrowseCloudPath can resolve the
    // folder when the entry is chosen. Hidden names are compared without regard to case.
    for (KLSourcesModel::CloudSource* service : services)
      if (!hidden.contains(service->mName, Qt::CaseInsensitive))
        entry(service->mName, service->mPath, &KLLayersPlugin::onBrowseCloudPath);
    releaseAll(services);
    menu->addSeparator();
  }
  std::vector<KLSourcesModel::FavoriteSource*> favorites;
  KLSourcesModel::getFavorites(favorites, true);
  for (KLSourcesModel::FavoriteSource* favorite : favorites)
    entry(favorite->mDisplayName, favorite->mPath, &KLLayersPlugin::onBrowseSourcePath);
  releaseAll(favorites);
}

void KLLayersPlugin::browseTo(const ZRQtPath& folder) {
  // Callers may pass an empty path for a cancelled or unresolved folder; neither the folder nor
  // the visible tab changes then.
  if (mMainBrowser == nullptr || folder.isEmpty()) return;
  mMainBrowser->changeBrowsePath(ZRQtPath(folder.text(), true));
  selectLeftGroupButton(kFolderTab);
}

void KLLayersPlugin::OnBrowseFlyoutMenuSlot() {
  KLSettings* settings = &mContext.settings();
  // The dialog starts at the last browsed folder, else at the last opened path. That one may name
  // a photo, so it is cut back to its folder: /photos/a.jpg becomes /photos.
  QString start = settings->lastBrowsedPath() != nullptr ? settings->lastBrowsedPath()->path() : QString();
  if (start.isEmpty()) {
    start = settings->lastOpenedPath();
    const QFileInfo info(start);
    if (info.isFile()) start = info.absolutePath();
  }
  const QString chosen = chooseFolder(start);
  if (chosen.isEmpty()) return;
  const ZRQtPath folder(chosen, true);
  if (!KLUtils::canBrowsePath(folder, host() != nullptr ? host()->hostWindow() : nullptr, false)) return;
  // Entitled before browseTo, so the folder is already registered when the browser moves to it.
  mContext.bookmarks().addEntitledPath(folder);
  browseTo(folder);
}

// A volume or a favourite folder of the Browse Folder menu.
void KLLayersPlugin::onBrowseSourcePath() {
  const ZRQtPath folder = actionFolder(sender());
  if (folder.isEmpty()) return;
  KLSourcesModel::checkoutUserDefinedSource(folder);
  browseTo(folder);
}

void KLLayersPlugin::onBrowseCloudPath() {
  auto* action = qobject_cast<QAction*>(sender());
  if (action == nullptr) return;
  // The path stored in the action is the fallback, used when the name is not that of a cloud
  // source.
  ZRQtPath folder = actionFolder(action);
  const QString name = action->text();
  if (KLSourcesModel::isCloudSource(name)) {
    KLSourcesModel::CloudSource* service = KLSourcesModel::getCloudService(name);
    // The known folder is used only while it exists on disk; otherwise resolveCloudPath is asked
    // for one, with the host window as parent.
    if (service != nullptr && !service->mPath.isEmpty() && QFileInfo(service->mPath.text()).isDir())
      folder = service->mPath;
    else
      folder = KLSourcesModel::resolveCloudPath(name, host() != nullptr ? host()->hostWindow() : nullptr);
    // The folder was copied out as a value, so the service can be released before browsing. A
    // folder that could not be resolved skips the checkout, and browseTo then does nothing.
    if (service != nullptr) service->Release();
    if (!folder.isEmpty()) KLSourcesModel::checkoutCloudSource(name);
  }
  browseTo(folder);
}

void KLLayersPlugin::OnBrowseExtrasMenuSlot() {
  if (mMainBrowser != nullptr) selectLeftGroupButton(kExtrasTab);
}

// ---- Edit menu entries -----------------------------------------------------------------------------

void KLLayersPlugin::onCOBRenameClicked() {
  MavrelLayersBrowserController* controller = mMainBrowser != nullptr ? mMainBrowser->controller() : nullptr;
  if (controller == nullptr) return;
  // The empty second path stands where a destination would go; renaming has none. The groups come
  // with one reference, given back after the call, and a null result ends the command.
  KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(controller->selectedPaths(), ZRQtPath());
  if (groups == nullptr) return;
  mContext.fileOps().rename(groups, KLFileOpContext(0));
  groups->Release();
}

void KLLayersPlugin::onCOBDeleteClicked() {
  MavrelLayersBrowserController* controller = mMainBrowser != nullptr ? mMainBrowser->controller() : nullptr;
  if (controller == nullptr) return;
  // The same key list, with the same argument, decides in validateBrowserEditActions whether
  // Delete is enabled, so the entry and its effect agree.
  const QList<ZRExploreKey> keys = controller->getCurrentKeyList(true);
  if (!keys.isEmpty()) deleteSelectedSlot(keys);
}

void KLLayersPlugin::deleteSelectedSlot(QList<ZRExploreKey> keys) {
  MavrelLayersBrowserController* controller = mMainBrowser != nullptr ? mMainBrowser->controller() : nullptr;
  if (controller == nullptr) return;
  QList<ZRQtPath> paths;
  // Keys without a path are left out and the rest are still recycled; if none resolves, no file
  // operation is started.
  for (const ZRExploreKey& key : keys) {
    const ZRQtPath path = mMainBrowser->getObjectPathByKey(key);
    if (!path.isEmpty()) paths.append(path);
  }
  if (paths.isEmpty()) return;
  KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(paths, ZRQtPath());
  if (groups == nullptr) return;
  mContext.fileOps().recycleSelection(groups);
  groups->Release();
}

void KLLayersPlugin::onCOBAddFolderClicked() {
  MavrelLayersBrowserController* controller = mMainBrowser != nullptr ? mMainBrowser->controller() : nullptr;
  if (controller == nullptr) return;
  ZRQtPath folder;
  const QList<ZRQtPath> selected = controller->selectedPaths();
  // One selected item decides the place: a folder takes the new one inside it. With none or
  // several selected the place would be ambiguous, so the folder currently shown is used; an
  // invalid container leaves the path empty and nothing is created.
  if (selected.size() == 1) {
    folder = selected.first();
    // A selected photo names the folder it lies in: the new folder goes beside it.
    if (!QFileInfo(folder.text()).isDir()) folder = folder.pathOnly();
  } else {
    const ZRExploreKey container = controller->getCurrentContainer();
    if (container.isValid()) folder = controller->getObjectPathByKey(container);
  }
  if (!folder.isEmpty()) mContext.fileOps().createDir(ZRQtPath(folder.text(), true));
}

// ---- Column mode (View menu and Ctrl+B) ------------------------------------------------------------

void KLLayersPlugin::onBrowserModeOne() {
  if (mMainBrowser != nullptr) mMainBrowser->oneColumnSlot();
}

void KLLayersPlugin::onBrowserModeTwo() {
  if (mMainBrowser != nullptr) mMainBrowser->twoColumnSlot();
}

void KLLayersPlugin::onBrowserModeThree() {
  if (mMainBrowser != nullptr) mMainBrowser->threeColumnSlot();
}

void KLLayersPlugin::toggleBrowserMode() {
  if (mMainBrowser != nullptr) mMainBrowser->toggleBrowserMode();
}

void KLLayersPlugin::updateBrowserViewActions() {
  // The actions exist only once the menus are built, and the first of them is tested for all
  // three.
  if (mMainBrowser == nullptr || mBrowserModeActions[0] == nullptr) return;
  const int32_t mode = mMainBrowser->getColumnMode();
  // Column mode 3 checks index 2, mode 2 index 1, and other values index 0, so an unexpected mode
  // shows as one column. setChecked does not send triggered, so a slot connected to that signal is
  // not run by this update.
  mBrowserModeActions[mode == 3 ? 2 : mode == 2 ? 1 : 0]->setChecked(true);
}

void KLLayersPlugin::validateBrowserEditActions() {
  MavrelLayersBrowserController* controller = mMainBrowser != nullptr ? mMainBrowser->controller() : nullptr;
  // mRenameAction is tested for all three actions, so the other two must be made along with it.
  if (controller == nullptr || mRenameAction == nullptr) return;
  // Stays enabled without a selection, since onCOBAddFolderClicked then falls back to the folder
  // shown.
  mAddFolderAction->setEnabled(true);
  const int keys = controller->getCurrentKeyList(true).size();
  // Renaming needs exactly one item, deleting at least one: with no keys both are off, with one
  // both are on, with five only Delete is on.
  mRenameAction->setEnabled(keys == 1);
  mBrowserDeleteAction->setEnabled(keys > 0);
}
