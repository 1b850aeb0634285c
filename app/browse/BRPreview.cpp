/*
 * Hosts the browse grid in a widget and carries out navigation and key handling for it. Folder
 * opens first scan the directory into the model with MavrelProcessDirCmd and then join the other
 * keys in openKey, which moves strategy, location, sub-folder check box and grid to the new view
 * in a fixed order. The grid controller is made by startup, so startup has to run before anything
 * is opened, activated or typed. The controller holds the state shared by these steps: the
 * location, the current strategy type and the sub-folder setting.
 */
#include "BRPreview.h"

#include "BRController.h"
#include "BRDetailViewIterator.h"
#include "BRGridController.h"
#include "BRGridView.h"
#include "BRModelAdaptor.h"
#include "BRViewLocation.h"
#include "KLSettings.h"
#include "SupportedImageTypes.h"

#include <HBX/HBXBrowseServices.h>
#include <HBX/HBXHost.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExploreSearchParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreSmartAlbumProxy.h>
#include <ZRQtBase/ZRQtPathUtils.h>
#include <ZRWidgets/MavrelProcessDirCmd.h>

#include <memory>
#include <QAbstractButton>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalBlocker>
#include <QStackedWidget>
#include <QStandardPaths>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The view location's kind for a strategy type.
int32_t locationTypeFor(BRViewStrategyType type) {
  // Types without a case, kBRViewStrategySearch among them, give kNone, which openKey answers with
  // kZRUnexpectedErr.
  switch (type) {
    case kBRViewStrategyFolder: return BRViewLocation::kFolder;
    case kBRViewStrategyAlbum: return BRViewLocation::kAlbum;
    case kBRViewStrategySmartAlbum: return BRViewLocation::kSmartAlbum;
    case kBRViewStrategyFavoritesOverview: return BRViewLocation::kFavoritesOverview;
    case kBRViewStrategyAlbumsOverview: return BRViewLocation::kAlbumsOverview;
    case kBRViewStrategyDrivesOverview: return BRViewLocation::kDrivesOverview;
    case kBRViewStrategyCloudSourcesOverview: return BRViewLocation::kCloudSourcesOverview;
    default: return BRViewLocation::kNone;
  }
}

// The key opened is no smart album.
constexpr int32_t kBRNotASmartAlbumErr = 1030;

void logUnlessCancelled(const char* what, int32_t code) {
  // A cancel by the user is an ordinary outcome and stays out of the log; callers still get its
  // code.
  if (code != 0 && code != kUserCancelledErr) ZRLogUTF8("BRPreview::%s failed: %d\n", what, code);
}

}  // namespace

BRPreview::BRPreview(const Services& services, QWidget* parent) : QWidget(parent), mServices(services) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("BRPreview"));
  resize(847, 621);
  setWindowTitle(tr("BRPreview"));
  // This widget takes the keyboard focus that the grid view below declines, so keyPressEvent sees
  // the keys first.
  setFocusPolicy(Qt::StrongFocus);
  auto* layout = new QVBoxLayout(this);
  layout->setObjectName(QStringLiteral("verticalLayout"));
  layout->setSpacing(0);
  layout->setContentsMargins(0, 0, 0, 0);
  mStack = new QStackedWidget(this);
  mStack->setObjectName(QStringLiteral("mStackedPreviewContainer"));
  mStack->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  mGridView = new BRGridView(mStack);
  mGridView->setObjectName(QStringLiteral("mGridView"));
  // Keys reach this widget, not the view.
  mGridView->setFocusPolicy(Qt::NoFocus);
  mGridView->setAcceptDrops(true);
  mGridView->setFrameShape(QFrame::NoFrame);
  mGridView->setFrameShadow(QFrame::Plain);
  // A bar that is always there keeps the viewport width the same whether or not the content
  // overflows.
  mGridView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  mGridView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  mGridView->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  mStack->addWidget(mGridView);
  mStack->setCurrentIndex(0);
  layout->addWidget(mStack);
}

// Runs before QWidget destroys its children, so the grid controller goes while the grid view it
// was given still exists. Before startup the pointer is null and nothing happens.
BRPreview::~BRPreview() { delete mGridController; }

void BRPreview::startup(BRController* controller) {
  // Set first, because initialize reaches the services and the model adaptor through mController.
  mController = controller;
  initialize(mServices.settings().lastBrowseGridSetting());
  HBXHost* host = controller != nullptr ? controller->host() : nullptr;
  mShowSubFolders = host != nullptr ? host->showSubfolderCheckBox() : nullptr;
  // The signal is clicked, not toggled: clicked comes from the user only, so the setChecked calls
  // in openKey and updateShowSubfoldersUIControls do not come back as a change of the setting.
  if (mShowSubFolders)
    connect(mShowSubFolders, &QAbstractButton::clicked, this, &BRPreview::onShowSubFolderCheckboxClickedSlot);
}

void BRPreview::initialize(int32_t columns) {
  mGridView->setGridMode(1);
  mGridController = new BRGridController(mController->services(), mController, columns, mGridView, mController->modelAdaptor());
  KLSettings* settings = &mServices.settings();
  mGridController->setShowCellIdentifier(settings->browseShowDebugKeys());
  connect(mGridController, &MavrelBrowserController::currentPathInvalid, this, &BRPreview::onCurrentPathInvalid);
  connect(mGridController, &MavrelBrowserController::doubleClickPreviewSignal, this,
          &BRPreview::doubleClickPreviewSlot);
  mGridController->setCellStyle(static_cast<MavrelBrowserCellStyle>(settings->browseGridCellStyle()));
  mGridController->setAlwaysShowFilename(settings->browseAlwaysShowFilename());
}

void BRPreview::activate() {
  mActive = true;
  mGridController->activate();
}

void BRPreview::deactivate() {
  mActive = false;
  mGridController->deactivate();
}

void BRPreview::shutdown() {
  // The check box is the host's, so only its connections to this widget are cut. The grid
  // controller is merely deactivated below and lives on until the destructor.
  if (mShowSubFolders) disconnect(mShowSubFolders, nullptr, this, nullptr);
  mShowSubFolders = nullptr;
  mGridView->hide();
  mGridController->deactivate();
}

BRViewStrategyType BRPreview::viewStrategyTypeFromKey(const ZRExploreKey& key) const {
  return mController != nullptr ? mController->viewStrategyTypeFromKey(key) : kBRViewStrategyNone;
}

int32_t BRPreview::openFolder(const ZRExploreKey& folder, bool force, const QList<ZRExploreKey>& initialSelection) {
  // An invalid key counts as nothing to do, not as an error. Without force, the folder already
  // shown is not scanned again.
  if (!folder.isValid()) return 0;
  if (!force && mController->location()->key() == folder) return 0;
  BRModelAdaptor* model = mController->modelAdaptor();
  model->clearWaitingQueue(true);
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  ZRQtPath path;
  ExploreItemType type = kExploreItemTypeUnknown;
  int32_t result = service->pathFromKey(folder, path, type);
  if (result != 0) return result;
  // Only folders need a scan; a key of another type goes straight to openKey.
  if (type == kExploreItemTypeFolder) {
    bool supports = false;
    bool enabled = false;
    // The view type is ignored because the controller still has the strategy of the view being
    // left. Coming from an album, the check would otherwise switch sub-folders off for the folder
    // about to open.
    shouldSubFolderViewBeActive(folder, true, supports, enabled);
    auto* command = new MavrelProcessDirCmd();
    // The filter is a new object of ours; the command keeps a copy.
    if (const std::unique_ptr<ZRQtPathFilter> types{SupportedImageTypes::filterObject()}) command->setFilterTypes(*types);
    command->setIncludeSubFolders(enabled);
    ZRExploreKey explored;
    result = command->process(ZRQtPath(path.text(), true), model, explored);
    // Reached on success and failure alike, so the command is freed once, when control is back in
    // the event loop.
    command->deleteLater();
    if (result != 0) {
      ZRLogUTF8("BRPreview::openFolder() call to MavrelProcessDirCmd::process() failed. Error: %d.\n", result);
      return result;
    }
  }
  result = openKey(folder, force, initialSelection);
  logUnlessCancelled("openKey", result);
  return result;
}

int32_t BRPreview::openFolder(const ZRQtPath& path, bool force, const QList<ZRExploreKey>& initialSelection) {
  if (path.isEmpty() || mController == nullptr) return 0;
  if (!force && mController->currentFolder() == ZRQtPath(path.text(), true)) return 0;
  // Opening by path starts a new navigation history; the overload that takes a key does not clear
  // it.
  mGridController->clearNavHistory();
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr) return kZRObjectNotObtainedErr;
  ZRExploreKey key;
  int32_t result = service->keyFromPath(ZRQtPath(path.text(), true), key);
  if (result != 0) return result;
  bool supports = false;
  bool enabled = false;
  // A folder the catalogue has no key for yet cannot be asked about sub-folders, so it is scanned
  // without them.
  if (key.isValid()) shouldSubFolderViewBeActive(key, true, supports, enabled);
  BRModelAdaptor* model = mController->modelAdaptor();
  model->clearWaitingQueue(true);
  auto* command = new MavrelProcessDirCmd();
  if (const std::unique_ptr<ZRQtPathFilter> types{SupportedImageTypes::filterObject()}) command->setFilterTypes(*types);
  if (enabled) command->setIncludeSubFolders(true);
  QElapsedTimer timer;
  timer.start();
  ZRExploreKey explored;
  result = command->process(ZRQtPath(path.text(), true), model, explored);
  command->deleteLater();
  // A cancel leaves before openKey, so location, strategy and grid contents stay with the view
  // shown so far. It is not logged, unlike the errors below.
  if (result == kUserCancelledErr) return result;
  if (result != 0) {
    ZRLogUTF8("BRPreview::openFolder() call to browseDirectory failed. Error: %d.\n", result);
    return result;
  }
  // The time covers the scan alone, in milliseconds, and is reported only when the scan succeeded.
  if (HBXHost* host = mController->host())
    host->trackFeatureValue(CFSTR("BrowseProcessDirTime"), static_cast<long>(timer.elapsed()));
  // The key found by the scan wins over the one looked up before. This is how a folder opens that
  // had no valid key until the scan catalogued it.
  if (explored.isValid()) key = explored;
  // With no key from the lookup or the scan nothing is opened, and the result is still 0.
  return key.isValid() ? openKey(key, force, initialSelection) : 0;
}

int32_t BRPreview::openKey(const ZRExploreKey& key, bool force, const QList<ZRExploreKey>& initialSelection) {
  BRViewLocation* location = mController->location();
  // An invalid key never counts as already shown, even if the location's own key is invalid too.
  if (!force && location->key() == key && key.isValid()) return 0;
  HBXHost* host = mController->host();
  if (host != nullptr && host->getBrowseServices() != nullptr) host->getBrowseServices()->setFolderSidecarSettings(false, false);
  mGridController->clearBrowserItemSelectionNoEmit();
  const BRViewStrategyType type = viewStrategyTypeFromKey(key);
  // The type has to be set before getCurrentViewStrategy is asked below, since that answers for
  // the current type.
  mController->setCurrentViewStrategyType(type, false);
  const int32_t locationType = locationTypeFor(type);
  if (locationType == BRViewLocation::kNone) {
    ZRLogUTF8("BRPreview::openKey: no location type for the key\n");
    return kZRUnexpectedErr;
  }
  location->setKey(key, locationType);
  // Only a folder location carries a path; it is looked up from the key, so callers need not pass
  // it.
  if (locationType == BRViewLocation::kFolder) location->setFolderPath(mController->modelAdaptor()->getObjectPathByID(key));
  IBRViewStrategy* strategy = mController->getCurrentViewStrategy();
  if (strategy == nullptr) {
    ZRLogUTF8("BRPreview::openKey: no view strategy\n");
    return kZRAllocationErr;
  }
  // Everything below depends on this succeeding: after an error the grid keeps its container,
  // neither signal goes out and the last browsed path is not stored.
  int32_t result = strategy->open(location);
  if (result != 0) {
    logUnlessCancelled("open", result);
    return result;
  }
  bool supports = false;
  bool enabled = false;
  // The strategy is the new one by now, so the view type counts here: an album gets supports false
  // and the check box is hidden.
  shouldSubFolderViewBeActive(key, false, supports, enabled);
  if (mShowSubFolders) {
    mShowSubFolders->setVisible(supports);
    mShowSubFolders->setChecked(enabled);
  }
  mController->setShowSubFolders(enabled, false);
  // Listeners hear of the view twice: here before the grid loads its container, and through
  // keyOpen at the end, when selection, breadcrumbs and buttons are up to date.
  emit preViewOpen(type, key);
  mController->clearSidecarConflicts();
  mGridController->openContainer(key);
  // The selection was cleared at the start and is made only now, because the grid must hold the
  // new container before its keys can be selected.
  if (!initialSelection.isEmpty()) mGridController->setBrowserItemSelectedByKey(initialSelection, kZRSelectionStateSelected);
  if (host != nullptr) host->trackFeatureValue(CFSTR("BrowseCellCount"), mGridController->gridKeysCount());
  // A locked view keeps the breadcrumbs it has.
  if (!mController->views()->isCurrentViewLocked()) mController->buildCurrentViewStrategyBreadcrumbs(key);
  // The location is kept for the next start.
  mServices.settings().setBrowseLastBrowsedPath(location);
  mController->updateNavigationButtonStates();
  // The visible keys are read after openContainer, so priority goes to what the new view shows,
  // not to the cells just left.
  mController->reprioritizeProcessingForViewChange(mGridController->visibleKeys());
  emit keyOpen(key);
  return result;
}

void BRPreview::shouldSubFolderViewBeActive(const ZRExploreKey& key, bool ignoreViewType, bool& supports,
                                            bool& enabled) {
  // Both answers start as false, so every early return means "no check box, no sub-folders".
  // Enabled is never true without supports.
  supports = false;
  enabled = false;
  const BRViewStrategyType current = mController->currentViewStrategyType();
  if (!(current == kBRViewStrategyNone || current == kBRViewStrategyFolder || ignoreViewType)) return;
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr || !key.isValid()) return;
  ZRExploreBaseItem* item = nullptr;
  if (service->readCopy(key, 2, item) != 0 || item == nullptr) return;
  // The item must be a folder with a favorite count above 0. With a count of 1 and the
  // controller's setting on, both answers are true; with a count of 0 both stay false, whatever
  // the setting.
  supports = item->type() == kExploreItemTypeFolder && item->favoriteCount() > 0;
  item->Release();
  if (supports) enabled = mController->showSubFolders();
}

void BRPreview::updateShowSubfoldersUIControls(const ZRExploreKey& key) {
  bool supports = false;
  bool enabled = false;
  // An invalid key skips the check and leaves both false, which hides and unchecks the box. The
  // controller's own setting is not touched.
  if (key.isValid()) shouldSubFolderViewBeActive(key, false, supports, enabled);
  if (!mShowSubFolders) return;
  mShowSubFolders->setVisible(supports);
  mShowSubFolders->setChecked(enabled);
}

void BRPreview::hideShowShowfoldersUIControlsNoEmit() {
  if (!mShowSubFolders) return;
  // Silences every signal of the box, toggled included, for all its listeners until the function
  // returns.
  const QSignalBlocker blocker(mShowSubFolders);
  mShowSubFolders->setChecked(false);
  mShowSubFolders->setVisible(false);
}

// A click changes the controller's setting itself; the box is only a view of it and is set again
// from it on each openKey.
void BRPreview::onShowSubFolderCheckboxClickedSlot(bool checked) { mController->setShowSubFolders(checked, true); }

void BRPreview::onExploreServiceDataChanged(const ZRExploreServiceChange& change) {
  // Kind 8 refreshes only when the grid holds items below the changed key, so changes elsewhere
  // cost no reload.
  if (change.kind() == 8 && mGridController->doesGridContainItemsInParent(change.key()))
    mGridController->scheduleRefreshGrid(500);
  const BRViewStrategyType type = mController->currentViewStrategyType();
  // Kind 7 refreshes whatever its key is, but only in album, search and smart album views. The
  // strategy below gets the change whether or not one of these tests matched.
  if (change.kind() == 7 &&
      (type == kBRViewStrategyAlbum || type == kBRViewStrategySearch || type == kBRViewStrategySmartAlbum))
    mGridController->scheduleRefreshGrid(500);
  // The strategy of what is shown follows the change: a photo that starts or stops matching
  // a smart album, an album added to the overview, a folder's contents.
  if (IBRViewStrategy* strategy = mController->getCurrentViewStrategy()) strategy->exploreMessage(change);
}

void BRPreview::updateViewAfterFolderRename(const ZRQtPath& location, const ZRQtPath& oldPath, const ZRQtPath& newPath) {
  if (mController == nullptr || location.isEmpty() || oldPath.isEmpty() || newPath.isEmpty()) return;
  BRModelAdaptor* model = mController->modelAdaptor();
  BRViewLocation* shown = mController->location();
  ZRExploreService* service = mServices.catalogue();
  if (model == nullptr || shown == nullptr || service == nullptr) return;
  ZRExploreKey oldKey;
  service->keyFromPath(ZRQtPath(oldPath.text(), true), oldKey);
  ZRQtPath renamed;
  // Either match means the renamed folder is itself the one shown, so the new path is taken whole.
  if (shown->key() == oldKey || location.text() == oldPath.text()) {
    renamed = ZRQtPath(newPath.text(), true);
  } else if (location.startsWith(ZRQtPath(oldPath.text(), true))) {
    // A location inside the folder: the same place below the new name.
    renamed = ZRQtPath(newPath.text() + location.text().mid(oldPath.text().size()), true);
  } else {
    // The location lies outside the renamed folder, so the view is left alone.
    return;
  }
  ZRExploreKey newKey;
  // The new path must already have a key in the catalogue; until then the view keeps its old key
  // and path.
  if (service->keyFromPath(renamed, newKey) != 0 || !newKey.isValid()) return;
  // The grid needs both keys, so this comes before setFolder overwrites the old one in the
  // location.
  if (shown->key() != newKey) mGridController->rename(shown->key(), newKey, true);
  shown->setFolder(newKey);
  shown->setFolderPath(renamed);
  mController->rebuildBreadcrumbs();
  // Stored again so that the next start looks for the folder under its new name.
  mServices.settings().setBrowseLastBrowsedPath(shown);
}

bool BRPreview::smartAlbumNeedsRefresh(const ZRExploreServiceChange& change) const {
  BRViewLocation* location = mController != nullptr ? mController->location() : nullptr;
  if (location == nullptr || location->type() != BRViewLocation::kSmartAlbum || location->smartAlbumName().isEmpty())
    return false;
  // Of all changes only an update that carries the add-to-album hint can matter here.
  if (change.kind() != kExploreMessageUpdate || (change.flags() & kExploreHintAddToAlbum) == 0) return false;
  ZRExploreService* service = mServices.catalogue();
  // The location knows the album by name while the change carries an id, so the album is looked up
  // to compare the two.
  ZRExploreSearchParams* params = service != nullptr ? service->getSmartAlbumByNameCopy(location->smartAlbumName()) : nullptr;
  if (params == nullptr) return false;
  // An album without an id never matches; otherwise an empty id would equal the empty guid of an
  // unrelated change.
  const bool same = !params->id().isEmpty() && params->id() == change.guid();
  params->Release();
  return same;
}

int32_t BRPreview::openSmartAlbumByExploreKey(const ZRExploreKey& key) {
  ZRExploreService* service = mServices.catalogue();
  if (service == nullptr || mController == nullptr) return kZRObjectNotObtainedErr;
  ZRExploreBaseItem* item = nullptr;
  int32_t result = service->readCopy(key, kExploreReadItemOnly, item);
  if (result != 0) {
    logUnlessCancelled("openSmartAlbumByExploreKey", result);
    return result;
  }
  // The cast gives null for another type of item and for a null item, so both end in the same
  // error; a real item still has to be released first.
  auto* proxy = dynamic_cast<ZRExploreSmartAlbumProxy*>(item);
  if (proxy == nullptr) {
    if (item != nullptr) item->Release();
    return kBRNotASmartAlbumErr;
  }
  // The parameters are a copy with a reference of their own: the item can go at once, and the copy
  // is released after openSmartAlbum has used it.
  ZRExploreSearchParams* params = proxy->createParamsCopy();
  item->Release();
  mController->clearSidecarConflicts();
  mController->updatePresetBrowserThumb(true);
  result = openSmartAlbum(params, false);
  if (params != nullptr) params->Release();
  logUnlessCancelled("openSmartAlbum", result);
  if (result == 0) emit keyOpen(key);
  return result;
}

QList<ZRQtPath> BRPreview::selectionPaths(bool all) const {
  // The view's own selection: in the Photo and Compare views the photo shown, not the whole
  // grid selection behind it (a Delete there must not trash the photos stepped past).
  QList<ZRQtPath> paths;
  BRModelAdaptor* model = mController != nullptr ? mController->modelAdaptor() : nullptr;
  if (model == nullptr) return paths;
  // The flag is only passed on to selectionKeys. Keys without a path are left out, so the list can
  // be shorter than the selection.
  for (const ZRExploreKey& key : selectionKeys(all)) {
    const ZRQtPath path = model->getObjectPathByID(key);
    if (!path.isEmpty()) paths.append(path);
  }
  return paths;
}

void BRPreview::doubleClickPreviewSlot(const ZRExploreKey& key) {
  const ExploreItemType type = mController->modelAdaptor()->getTypeByID(key);
  if (type == kExploreItemTypeFolder) {
    // The source is set before the folder opens, and the open is forced so that a folder already
    // current is scanned again.
    mController->setPhotoSource(key);
    openFolder(mController->modelAdaptor()->getObjectPathByID(key), true, {});
  } else if (type == kExploreItemTypePhoto) {
    // On a photo the double click switches both ways: from the grid to the detail view, from any
    // other view back to the grid.
    if (mController->isGridView())
      mController->openDetailView(true);
    else
      mController->openGridView();
  } else if (type == kExploreItemTypeAlbum) {
    openKey(key, true, {});
  } else if (type == kExploreItemTypeSmartAlbum) {
    openSmartAlbumByExploreKey(key);
  }
}

void BRPreview::onReturnKey() {
  const QList<ZRExploreKey> selected = mGridController->selectionKeys();
  const QList<ZRExploreKey> photos = mGridController->supportedSelectionKeys();
  // A single selected item that is no supported photo is opened as a folder. One item and no
  // photos opens the folder, three items with two photos go to the detail view, and two items
  // without photos do nothing.
  if (selected.size() == 1 && photos.isEmpty()) {
    openFolder(mController->modelAdaptor()->getObjectPathByID(selected.first()), false, {});
  } else if (!photos.isEmpty()) {
    mController->openDetailView(false);
    if (window() != nullptr) window()->activateWindow();
  }
}

void BRPreview::onCurrentPathInvalid(const ZRQtPath& path) {
  if (ZRQtPathUtils::pathExists(path, true)) {
    openFolder(path, false, {});
    return;
  }
  // The path is gone, so the user's Pictures folder takes its place. If the platform names none,
  // the view stays as it is.
  const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
  if (!pictures.isEmpty()) {
    ZRQtPath folder(pictures, true);
    folder.determineVolumeID();
    openFolder(folder, false, {});
  }
}

void BRPreview::jumpToDirSlot(const ZRExploreKey& key) {
  // From a photo or compare view the way back to the grid may already be enough: if the key is the
  // current view or its path is visible there, no scan is made. From the grid the folder is always
  // opened anew.
  if (!mController->isGridView()) {
    mController->openGridView();
    if (key == mController->currentViewKey()) return;
    if (key.isValid() && mController->isPathVisible(mController->modelAdaptor()->getObjectPathByID(key))) return;
  }
  openFolder(key, true, {});
  onSelectionChanged();
}

void BRPreview::onSelectionChanged() {
  mController->updateNumberOfItems();
  mController->updateNavigationButtonStates();
}

void BRPreview::leftArrowClicked(QKeyEvent* event) {
  BRDetailViewIterator* iterator = mController->views()->detailViewIterator();
  // The arrow belongs to the photo view only while its iterator asks for events. In every other
  // case the grid moves its own selection with the unchanged event.
  if (mController->isDetailView() && iterator != nullptr && iterator->wantEvents()) {
    // The photo view steps through its photos; the grid's selection follows.
    iterator->previous(true);
    mController->updateNavigationButtonStates();
    mController->updateNumberOfItems();
    return;
  }
  mGridController->keyPressed(event);
}

void BRPreview::rightArrowClicked(QKeyEvent* event) {
  BRDetailViewIterator* iterator = mController->views()->detailViewIterator();
  if (mController->isDetailView() && iterator != nullptr && iterator->wantEvents()) {
    iterator->next(true);
    mController->updateNavigationButtonStates();
    mController->updateNumberOfItems();
    return;
  }
  mGridController->keyPressed(event);
}

void BRPreview::onLeftArrowClicked() {
  // The event lives on the stack, which is enough because it is handled before this function
  // returns. It goes straight to the arrow handler and so does not take mKeyLock.
  QKeyEvent event(QEvent::KeyRelease, Qt::Key_Left, Qt::NoModifier);
  leftArrowClicked(&event);
}

void BRPreview::onRightArrowClicked() {
  QKeyEvent event(QEvent::KeyRelease, Qt::Key_Right, Qt::NoModifier);
  rightArrowClicked(&event);
}

void BRPreview::moveToNextItemInView() {
  // Sent through keyPressEvent, so unlike onRightArrowClicked it takes the key lock and is dropped
  // while another key is being handled.
  QKeyEvent event(QEvent::KeyPress, Qt::Key_Right, Qt::NoModifier);
  keyPressEvent(&event);
}

void BRPreview::moveToPreviousItemInView() {
  QKeyEvent event(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
  keyPressEvent(&event);
}

void BRPreview::keyPressEvent(QKeyEvent* event) {
  // A key handled while another is still in progress (a nested event loop) is dropped.
  if (!mKeyLock.tryLock()) return;
  // Asked of the window system instead of the event, so the state is that of the real keyboard
  // even for the events made in moveToNextItemInView.
  const bool command = QGuiApplication::queryKeyboardModifiers() & Qt::ControlModifier;
  switch (event->key()) {
    // Escape ends here: neither the grid nor the base class gets it.
    case Qt::Key_Escape:
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      onReturnKey();
      break;
    case Qt::Key_Left:
      leftArrowClicked(event);
      break;
    case Qt::Key_Right:
      rightArrowClicked(event);
      break;
    case Qt::Key_Down:
      // With the modifier held, Down opens the selection just as Return does; alone it moves
      // within the grid.
      if (command)
        onReturnKey();
      else
        mGridController->keyPressed(event);
      break;
    case Qt::Key_Space:
      mController->views()->returnToView();
      break;
    case Qt::Key_C:
    case Qt::Key_V:
      // Copy and paste of files land with the file operations; plain C and V do nothing.
      break;
    default:
      mGridController->keyPressed(event);
      break;
  }
  // Each case has to leave by break to get here. A return inside the switch would keep the lock
  // held, and every later key would be dropped.
  mKeyLock.unlock();
}

void BRPreview::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // A resize can arrive before startup has made the grid controller.
  if (mGridController != nullptr) mGridController->viewResized();
}
