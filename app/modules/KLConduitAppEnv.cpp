/*
 * Answers the conduit's requests by forwarding each one to the application service that owns the
 * matter, asked for afresh on every call. Services that may be absent, such as the window,
 * catalogue, batch runner and browse hooks, are tested for null or empty first, and their absence
 * becomes a false, an error code or a call that does nothing. Batches and wizards run on after the
 * call that starts them. Their end comes back through a signal connection kept in a member, which
 * is dropped before the caller's callback runs, so that one start leads to at most one callback.
 * Catalogue work that calls into the service holds a reference for its whole length and gives it
 * back before returning.
 */
#include "KLConduitAppEnv.h"

#include "KLAppWindow.h"
#include "KLBatchParams.h"
#include "KLBatchRunner.h"
#include "KLConduitBrowseHooks.h"
#include "KLDocMgr.h"
#include "KLHostConfig.h"
#include "KLOpenInfo.h"
#include "KLPluginMgr.h"
#include "KLPluginWizard.h"
#include "KLSettings.h"

#include <HBX/HBXPreset.h>
#include <ZRQtExplore/ZRExploreBaseItem.h>
#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRSmartRSRC.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QWidget>

namespace {

// The catalogue's tries at a record of a photo it may not have catalogued yet.
constexpr int kRecordTries = 5;

}  // namespace

// Stores which accessor to ask, not what it returns now. The catalogue has two askers: the plain
// one serves the short state tests, the counted one the calls that work on the catalogue and must
// release it.
KLConduitAppEnv::KLConduitAppEnv(const KLAppContext& context)
    : mModules(context, &KLAppContext::pluginMgr),
      mWindow(context, &KLAppContext::window),
      mDialogParent(context, &KLAppContext::dialogParent),
      mHostConfig(context, &KLAppContext::hostConfig),
      mSettings(context, &KLAppContext::settings),
      mDocs(context, &KLAppContext::docMgr),
      mCatalogue(context, &KLAppContext::explore),
      mCatalogueAddRef(context, &KLAppContext::exploreAddRef) {}

// Both lambdas hold the address of a connection member of this object, and the callbacks may reach
// further into the conduit. Disconnecting here keeps a batch or wizard that ends later from
// touching either.
KLConduitAppEnv::~KLConduitAppEnv() {
  QObject::disconnect(mBatchDone);
  QObject::disconnect(mWizardDone);
}

bool KLConduitAppEnv::isBusy() {
  KLPlugin* current = mModules().currentPlugin();
  return (current != nullptr && current->info().documentModule) || QApplication::activeModalWidget() != nullptr;
}

bool KLConduitAppEnv::moduleLoaded(const QString& pluginID) {
  return mModules().pluginForID(pluginID) != nullptr;
}

bool KLConduitAppEnv::moduleEditsSmartPhotos(const QString& pluginID) {
  KLPlugin* module = mModules().pluginForID(pluginID);
  return module != nullptr && module->info().editsSmartPhotos;
}

QString KLConduitAppEnv::currentModuleID() { return mModules().curPluginID(); }

void KLConduitAppEnv::switchToModule(const QString& pluginID) {
  KLPluginSwitchInfo request(pluginID);
  mModules().switchToPluginID(request);
}

void KLConduitAppEnv::cancelCurrentModule() {
  mModules().exitPlugin2(kHBXExitModeCancel, kSwitchPluginModeQueued, false);
}

void KLConduitAppEnv::clearModuleEvents() { mModules().clearPluginEvents(); }

void KLConduitAppEnv::bringMainWindowToFront() {
  if (KLAppWindow* window = mWindow()) window->bringToFront();
}

void KLConduitAppEnv::activateMainWindow() {
  if (QWidget* widget = mDialogParent()) widget->activateWindow();
}

// No window yet counts as a launch that has not finished, so a host that polls early gets 0 for
// app_ready_to_run.
bool KLConduitAppEnv::launchFinished() {
  KLAppWindow* window = mWindow();
  return window != nullptr && window->launchFinished();
}

void KLConduitAppEnv::quit() {
  // Through the close path, which refuses while work runs and writes the settings.
  if (QWidget* widget = mDialogParent()) widget->close();
}

void KLConduitAppEnv::warn(const QString& title, const QString& text) {
  MavrelMessageBox::warning(mDialogParent(), title, text);
}

// Create and Merge share the accept role, so the clicked button is compared and not the role or
// the result of exec(). The numbers are the layer operations the host is sent: 3 puts the files
// into a new document as layers, 2 adds them to the current one.
int KLConduitAppEnv::askMergeLayers() {
  MavrelMessageBox box(QMessageBox::Question, QObject::tr("Merge"),
                       QObject::tr("Do you want to create an new document or merge with the current document?"),
                       QMessageBox::NoButton, mDialogParent());
  QPushButton* create = box.addButton(QObject::tr("Create"), QMessageBox::AcceptRole);
  QPushButton* merge = box.addButton(QObject::tr("Merge"), QMessageBox::AcceptRole);
  box.addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
  box.setDefaultButton(create);
  box.exec();
  if (box.clickedButton() == create) return 3;
  if (box.clickedButton() == merge) return 2;
  return 0;
}

// The values 2 and 3 are coded like the stored setting, so determineConduitPSD() can save the
// answer unchanged when the box is ticked. `always` is written even on Cancel; the caller must
// look at the answer before it uses it.
int KLConduitAppEnv::askConduitPSD(bool& always) {
  MavrelMessageBox box(QMessageBox::Question, mHostConfig().productName(),
                       QObject::tr("Save as a Re-editable Smart Photo?"),
                       QMessageBox::NoButton, mDialogParent());
  box.setInformativeText(
      QObject::tr("Photoshop file types can be saved as Smart Photos which allow you to re-edit your settings at a later "
                  "date. They are still viewable in Photoshop, Lightroom and Aperture."));
  QPushButton* smart = box.addButton(QObject::tr("Smart Photo"), QMessageBox::AcceptRole);
  QPushButton* normal = box.addButton(QObject::tr("Normal Photo"), QMessageBox::AcceptRole);
  QPushButton* cancel = box.addButton(QObject::tr("Cancel"), QMessageBox::RejectRole);
  QCheckBox* check = box.insertCheckboxBelowText(QObject::tr("Always use this option"));
  box.exec();
  always = check != nullptr && check->isChecked();
  if (box.clickedButton() == smart) return 2;
  if (box.clickedButton() == normal) return 3;
  if (box.clickedButton() == cancel) return 0;
  return 1;
}

int KLConduitAppEnv::conduitPSDSetting() { return mSettings().conduitPSD(); }

void KLConduitAppEnv::setConduitPSDSetting(int value) { mSettings().setConduitPSD(value); }

void KLConduitAppEnv::addLightroomOptions(CFMutableDictionaryRef reply) { mSettings().getLightroomPrefs(reply); }

bool KLConduitAppEnv::hasCurrentDocument() { return mDocs().current() != nullptr; }

int KLConduitAppEnv::openDocumentCount() { return mDocs().count(); }

// A photo is smart when its smart resource can be fetched; the copy serves only as proof and is
// released at once. A path that gives no URL, or a file whose resource cannot be had, counts as
// not smart.
bool KLConduitAppEnv::isSmartPhoto(const QString& path) {
  CFURLRef location = ZRQtPath(path).makeCFUrl();
  if (location == nullptr) return false;
  __ZRSmartRSRC* resource = ZRImageFormatGetSmartRSRCCopy(location);
  CFRelease(location);
  if (resource == nullptr) return false;
  ZRSmartRSRCRelease(resource);
  return true;
}

// Success means at least one document loaded, not all of them. For a new document with layers from
// three files, the conduit calls this twice: the first file with action 1, then the other two with
// action 2.
bool KLConduitAppEnv::openForLayers(const QStringList& files, int editAction, bool smart) {
  if (files.isEmpty()) return false;
  KLOpenInfo request(files);
  request.mPluginID = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDKestinLayers);
  request.setActionNoUI(editAction);
  if (editAction == kKLDocEditOriginal) request.mRunMode = 2;
  request.mEditOptions.mSmart = smart;
  return mDocs().loadDocs(request) > 0;
}

bool KLConduitAppEnv::runBatch(const QStringList& files, const QString& pluginID, HBXPreset* preset, bool exportModule,
                               int hostKind, const std::function<void(bool)>& completed) {
  KLBatchRunner* batches = KLBatchRunner::installed();
  if (batches == nullptr) return false;
  KLBatchParams* params = new KLBatchParams();
  for (const QString& file : files) params->files.append(ZRQtPath(file));
  params->hostRun = true;
  params->host = hostKind;
  // An export batch carries neither module nor preset: both arguments are ignored on this branch.
  if (exportModule) {
    params->isExport = true;
  } else {
    params->pluginID = pluginID;
    params->setPreset(preset);
    params->rememberSettings = false;
  }
  // Drops what an earlier batch left connected, or its callback would also fire when this one
  // ends.
  QObject::disconnect(mBatchDone);
  // The lambda is built before connect() returns the connection it must cut, so it takes the
  // member's address and reads the value when the signal comes. The member must therefore stay at
  // this address while connected.
  auto* connection = &mBatchDone;
  // Connected before run(), so an end signalled while run() is still working is not missed.
  mBatchDone = QObject::connect(batches, &KLBatchRunner::batchComplete, batches, [connection, completed](bool canceled) {
    QObject::disconnect(*connection);
    completed(canceled);
  });
  const int32_t result = batches->run(*params, mDialogParent());
  // Gives up the reference that came with `new`, whether or not the batch started.
  params->Release();
  // A batch that did not start must leave no connection, or the next batch's end would reach this
  // caller. processBatch() ends the session itself on false.
  if (result != 0) {
    QObject::disconnect(mBatchDone);
    return false;
  }
  return true;
}

void KLConduitAppEnv::cancelExport() {
  if (KLBatchRunner* batches = KLBatchRunner::installed()) batches->externalCancel();
}

// Works like runBatch(): the old connection is cut, the new one made before the start, and cut
// again before `completed` runs. There is no result, so a session started here ends only through
// that callback.
void KLConduitAppEnv::runWizard(const QStringList& files, const QString& pluginID, const QString& personality, bool smart,
                                const std::function<void()>& completed) {
  KLPluginWizard* wizard = KLPluginWizard::sharedInstance();
  QObject::disconnect(mWizardDone);
  auto* connection = &mWizardDone;
  mWizardDone = QObject::connect(wizard, &KLPluginWizard::pluginWizardComplete, wizard, [connection, completed] {
    QObject::disconnect(*connection);
    completed();
  });
  wizard->start(files, pluginID, personality, smart ? kPluginWizardModeSmart : kPluginWizardModeNormal, 2);
}

bool KLConduitAppEnv::catalogueAvailable() { return mCatalogue() != nullptr; }

bool KLConduitAppEnv::catalogueReady() {
  // Ready: started on a sound database and not shutting down.
  ZRExploreService* catalogue = mCatalogue();
  return catalogue != nullptr && ZRExploreService::sRunning.load() && !ZRExploreService::sAboutToShutdown.load() &&
         !catalogue->startedWithCorruptDatabase();
}

// Alternates between looking for the record and discovering the photo. For a photo not yet
// catalogued, the first pass finds no record and discovers it; if the second pass finds one, it
// discovers again with the last argument true and returns that result. Without a record in any
// pass, the not-found code set at the start is returned.
int32_t KLConduitAppEnv::updatePhotoFromSidecar(const QString& photo) {
  ZRExploreService* catalogue = mCatalogueAddRef();
  if (catalogue == nullptr) return kExploreNoServiceErr;
  int32_t result = kZRNotFoundErr;
  for (int attempt = 0; attempt < kRecordTries; ++attempt) {
    ZRExplorePhoto* record = nullptr;
    const int32_t read = catalogue->readPhotoCopy(photo, record);
    // Both tests are needed: a read may succeed and still hand back no record. The record only
    // shows that the photo is known, so it is released unused.
    if (read == 0 && record != nullptr) {
      record->Release();
      // With a record, the photo's metadata is read again, the new sidecar with it.
      ZRExploreBaseItem* item = nullptr;
      result = catalogue->discoverPhoto(ZRQtPath(photo), item, true);
      if (item != nullptr) item->Release();
      break;
    }
    ZRExploreBaseItem* item = nullptr;
    const int32_t discovered = catalogue->discoverPhoto(ZRQtPath(photo), item, false);
    if (item != nullptr) item->Release();
    // Only a cancel ends the tries early; other discovery failures are passed over and the next
    // pass looks again.
    if (discovered == kUserCancelledErr) {
      result = discovered;
      break;
    }
  }
  catalogue->Release();
  return result;
}

int32_t KLConduitAppEnv::discoverPhoto(const QString& photo) {
  ZRExploreService* catalogue = mCatalogueAddRef();
  if (catalogue == nullptr) return kExploreNoServiceErr;
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = catalogue->discoverPhoto(ZRQtPath(photo), item, false);
  if (item != nullptr) item->Release();
  catalogue->Release();
  return result;
}

// The hook is tested before the call because calling an empty std::function throws. The same holds
// for the hooks below.
bool KLConduitAppEnv::browseModuleAvailable() {
  const KLConduitBrowseHooks& browse = KLConduitBrowseHooks::hooks();
  return browse.available && browse.available();
}

bool KLConduitAppEnv::albumNameValid(const QString& name) {
  const KLConduitBrowseHooks& browse = KLConduitBrowseHooks::hooks();
  return browse.albumNameValid && browse.albumNameValid(name);
}

// False also when the browse module is not running, so a caller cannot tell that from a taken
// name; sendCollection() checks for the module beforehand.
bool KLConduitAppEnv::albumNameUnique(const QString& name) {
  if (!browseModuleAvailable()) return false;
  const KLConduitBrowseHooks& browse = KLConduitBrowseHooks::hooks();
  return browse.albumNameUnique && browse.albumNameUnique(name);
}

int32_t KLConduitAppEnv::createAlbum(const QString& name, const QStringList& photos) {
  const KLConduitBrowseHooks& browse = KLConduitBrowseHooks::hooks();
  if (!browseModuleAvailable() || !browse.createAlbum) return kZRObjectNotObtainedErr;
  return browse.createAlbum(name, photos);
}

// An empty list means nothing was refused, and openBrowse() then answers with success; it is also
// what comes back without the hook.
QList<KLConduitRefusal> KLConduitAppEnv::addCataloguedFolders(const QStringList& folders) {
  const KLConduitBrowseHooks& browse = KLConduitBrowseHooks::hooks();
  if (!browse.addCataloguedFolders) return {};
  const QList<KLConduitRefusal> refusals = browse.addCataloguedFolders(folders);
  // The watchers are resumed even when some folders were refused, and skipped when there is no
  // catalogue.
  if (ZRExploreService* catalogue = mCatalogueAddRef()) {
    catalogue->resumeFavoriteWatchers(true);
    catalogue->Release();
  }
  return refusals;
}
