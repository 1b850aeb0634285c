// KLPluginMgr: switching between modules: requests, the event queue, leaving a module,
// deactivation, activation, personalities and the module buttons' state.
#include "KLPluginMgr.h"

#include "KLConduitMgr.h"
#include "KLHostConfig.h"
#include "KLModuleWindow.h"
#include "KLOpenFilesInLayersDlg.h"
#include "KLOpenInfo.h"
#include "KLSettings.h"
#include "KLUtils.h"

#include <HBX/HBXDocContext.h>
#include <HBX/HBXHost.h>
#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXPluginTransaction.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXSettings.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRLog.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>
#include <ZRWidgets/MavrelModuleButton.h>
#include <ZRWidgets/MavrelVToolbar.h>

#include <QFileInfo>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <memory>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

constexpr int32_t kCanceledErr = 1007;
// The display mode every activation starts in ('dSin').
constexpr ZRPreviewDisplayMode kDisplayModeSingle = HBXFourCC("dSin");
// The content mode every activation starts the document in: the composite, no mask ('cmSN').
constexpr ZRPreviewContentMode kContentModeComposite = HBXFourCC("cmSN");

bool isEditing(const KLPlugin* plugin) { return plugin != nullptr && plugin->info().pluginID == q(kZRHBXPluginIDProcess); }
bool isLayers(const KLPlugin* plugin) { return plugin != nullptr && plugin->isLayers(); }
bool isResize(const KLPlugin* plugin) { return plugin != nullptr && plugin->isResize(); }
bool isBrowse(const KLPlugin* plugin) { return plugin != nullptr && plugin->isBrowse(); }
bool isBrowseOrLite(const KLPlugin* plugin) { return plugin != nullptr && plugin->isBrowseOrBrowseLite(); }

CFURLRef urlFor(const QString& path) {
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(path);
  if (text == nullptr) return nullptr;
  CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, text, kCFURLPOSIXPathStyle, false);
  CFRelease(text);
  return url;
}

bool isPhotoshopDocument(const QString& path) {
  CFURLRef url = urlFor(path);
  const ZRImageFormatType type = url != nullptr ? ZRImageFormatGetTypeFromPath(url) : 0;
  if (url != nullptr) CFRelease(url);
  return type == kZRImageFormatPSD || type == kZRImageFormatPSB;
}

HBXSettings* settingsFor(const QString& id) {
  CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(id);
  HBXSettings* settings = text != nullptr ? KLUtils::CreateSettingsForProductByID(text) : nullptr;
  if (text != nullptr) CFRelease(text);
  return settings;
}

}  // namespace

QWidget* KLPluginMgr::mainWindowWidget() const { return mWindow != nullptr ? mWindow->widget() : nullptr; }

bool KLPluginMgr::isCameraRaw(const QString& path) {
  CFURLRef url = urlFor(path);
  const bool raw = url != nullptr && ZRImageFormatIsRawFile(url);
  if (url != nullptr) CFRelease(url);
  return raw;
}

// ---- Requests ------------------------------------------------------------------------------------

void KLPluginMgr::switchToPluginSlot(const QString& key) {
  const QString id = mButtonKeys.value(key);
  if (id.isEmpty()) return;
  KLPluginSwitchInfo request(id);
  // The click toggled the button; a click that switches nothing shows the current module
  // again.
  // A switch already under way finishes first.
  if (!mEvents.isEmpty()) {
    updateModuleButtonCheckState();
    return;
  }
  const QString personality = key != id ? key : QString();
  if (mCurrent != nullptr && mCurrent->info().pluginID == id) {
    bool can = false;
    if (personality.isEmpty() || personality == mCurrentPersonality ||
        mCurrent->instance()->canSwitchPersonality(can) != 0 || !can) {
      updateModuleButtonCheckState();
      return;
    }
    request.personalitySwitch = true;
  }
  if (!personality.isEmpty()) request.personalityID = personality;
  // The photo's settings as they stand go to the catalogue before the switch, so the module
  // the photo goes to finds them; what was stored before is kept to put back when the
  // switch does not happen.
  const KLPluginDocState doc = currentDoc();
  const ZRQtPath photo(doc.originalPath, false);
  CFDataRef before = nullptr;
  bool stored = false;
  if (doc.exists && mCurrent != nullptr && mCurrent->info().nonDestructive && !doc.targetLayerSmart) {
    getNonDestructiveSettings(photo, before);  // a failure is logged where it happens
    CFDataRef current = nullptr;
    const int32_t made = mCurrent->instance()->makeCurrentNonDestructiveSettings(current);
    if (made == 0 && current != nullptr) {
      stored = saveNonDestructiveSettings(photo, current, QString::fromLatin1(kContextSwitch)) == 0;
    } else if (made != 0 && made != kCanceledErr) {
      ZRLogUTF8("KLPluginMgr: the module's settings for the switch could not be made (%d)\n", made);
    }
    if (current != nullptr) CFRelease(current);
  }
  getSelectionForPluginSwitch(request);
  const bool started = switchToPluginID(request);
  if (!started && stored && before != nullptr && mCurrent != nullptr && mCurrent->info().nonDestructive)
    saveNonDestructiveSettings(photo, before, QString::fromLatin1(kContextSwitch));
  if (before != nullptr) CFRelease(before);
}

void KLPluginMgr::getSelectionForPluginSwitch(KLPluginSwitchInfo& request) {
  if (mCurrent == nullptr) return;
  QStringList files;
  HBXDocContextMap* contexts = nullptr;
  const int32_t result = mCurrent->instance()->filesToOpenOnSwitch(files, contexts);
  if (result != 0) {
    if (result != kCanceledErr) ZRLogUTF8("KLPluginMgr: filesToOpenOnSwitch failed with %d\n", result);
    if (contexts != nullptr) contexts->Release();
    return;
  }
  KLPlugin* target = pluginForID(request.pluginID);
  const KLPluginDocState doc = currentDoc();
  const bool fromEditingWithDoc = isEditing(mCurrent) && doc.exists;
  // A photo that has been in the layers module once is there already.
  const bool handOver = !(isLayers(target) && fromEditingWithDoc) || !doc.shownInLayers;
  // The editing module hands its document on: always to layers, to resize only a photo
  // that came from browse (the others go back to where they came from).
  if (fromEditingWithDoc && (isLayers(target) || isResize(target))) {
    if (isLayers(target) || doc.homePluginID == q(kZRHBXPluginIDBrowse)) files = QStringList{doc.path};
    request.originPluginID = doc.homePluginID;
  }
  // From browse to the editing module only the last of several photos is edited.
  if (isBrowse(mCurrent) && isEditing(target) && files.size() > 1) files = QStringList{files.last()};
  const bool editingToEditingOrBrowse = isEditing(mCurrent) && (isEditing(target) || isBrowse(target));
  if (handOver && !editingToEditingOrBrowse) request.filesToOpen += files;
  if (contexts != nullptr) {
    request.setDocContexts(contexts);
    contexts->Release();
  }
}

bool KLPluginMgr::switchToPluginID(KLPluginSwitchInfo& request) {
  KLPlugin* target = pluginForID(request.pluginID);
  QStringList files = request.filesToOpen;
  request.filesToOpen.clear();
  // Documents left open in layers stay open behind browse; the user is told and may stay.
  if (mContext.settings().mWarnOpenFilesInLayers != 0 && isLayers(mCurrent) && isBrowse(target) &&
      mDocs != nullptr && mDocs->openDocumentCount() > 0 &&
      !(mOpenFilesQuestion ? mOpenFilesQuestion() : KLOpenFilesInLayersDlg(mContext, mainWindowWidget()).run())) {
    updateModuleButtonCheckState();
    return false;
  }
  // A request that names a personality of the module.
  if (target != nullptr && request.personalityID.isEmpty() && request.pluginID != target->info().pluginID)
    request.personalityID = request.pluginID;
  bool stopped = false;
  int opened = 0;
  bool marked = false;
  if (!files.isEmpty()) {
    const QStringList onlyFiles = KLUtils::getFilesInList(files);
    if (onlyFiles.size() != files.size()) {
      MavrelMessageBox::warning(mainWindowWidget(), tr("Warning: Subdirectories Not Processed"),
                                tr("Your selection contains a folder. The folder and its contents will not be used. If "
                                   "you would like to use the contents of a folder, open the folder and select the "
                                   "photos inside."));
    }
    if (!onlyFiles.isEmpty()) stopped = !openFilesForSwitch(request, target, onlyFiles, opened, marked);
  }
  if (!stopped) {
    request.plugin = target;
    if (target == nullptr || !target->info().documentModule) {
      switchToPlugin(request);
      return true;
    }
    if (mWindow == nullptr || mWindow->shouldSwitchToPlugin(request)) {
      switchToPlugin(request);
      return true;
    }
    // The photo opened for the refused switch is not left behind, and the document that
    // was to close with the switch stays open with its module.
    if (opened > 0 && mDocs != nullptr) mDocs->closeCurrent(KLPluginDocSide::kCloseWithoutSaving);
    if (marked && mDocs != nullptr) mDocs->setCurrentMarkedForClosing(false);
  }
  updateModuleButtonCheckState();
  return false;
}

bool KLPluginMgr::openFilesForSwitch(KLPluginSwitchInfo& request, KLPlugin* target, QStringList files, int& opened,
                                     bool& marked) {
  opened = 0;
  marked = false;
  if (mDocs == nullptr) {
    ZRLogUTF8("KLPluginMgr: %d file(s) for %s cannot be opened without documents\n", static_cast<int>(files.size()),
              request.pluginID.toUtf8().constData());
    return false;
  }
  std::reverse(files.begin(), files.end());
  const bool targetNonDestructive = target != nullptr && target->info().nonDestructive;
  // Leaving a non-destructive module for one that is not: its document closes after the switch.
  if (mDocs->currentDocument().exists && mCurrent != nullptr && mCurrent->info().nonDestructive &&
      !targetNonDestructive) {
    mDocs->setCurrentMarkedForClosing(true);
    marked = true;
  }
  if (isResize(target)) files = files.mid(0, 1);
  KLOpenInfo open;
  open.mPhotoPaths = files;
  if (request.layerEdit.isValid()) open.setActionNoUI(kKLDocEditOriginal);
  open.setDocContexts(request.docContexts());
  open.mPluginID = request.pluginID;
  open.mHomePluginID = request.originPluginID;
  if (targetNonDestructive && isCameraRaw(files.first())) open.mRawPhoto = true;
  if (isBrowse(mCurrent) && targetNonDestructive) {
    for (const QString& file : files) {
      if (!mDocs->isOpen(file)) continue;
      QString name = target->info().name;
      if (name.isEmpty()) name = pluginNameForID(request.personalityID);
      MavrelMessageBox::warning(mainWindowWidget(), tr("Warning: File already open in Layers"),
                                tr("The photo %1 is already open in Layers. Please close it before continuing, or "
                                   "access %2 while in Layers.")
                                    .arg(QFileInfo(file).fileName(), name));
      if (marked) mDocs->setCurrentMarkedForClosing(false);
      marked = false;
      return false;
    }
    open.mNonDestructivePlugin = true;
  }
  // A photo named at launch opens straight into the module, as one from browse does.
  if (mCurrent == nullptr && targetNonDestructive) open.mNonDestructivePlugin = true;
  opened = mDocs->loadDocs(open);
  if (opened > 0) return true;
  if (marked) mDocs->setCurrentMarkedForClosing(false);
  marked = false;
  return false;
}

void KLPluginMgr::switchToDefaultPlugin() {
  KLPluginSwitchInfo request(mContext.settings().hostPluginID());
  switchToPluginID(request);
}

bool KLPluginMgr::environmentChangeNeeded(const KLPluginSwitchInfo& request) const {
  return mWindow != nullptr && mWindow->pluginEnvironment() != environmentOf(request);
}

QString KLPluginMgr::environmentOf(const KLPluginSwitchInfo& request) {
  return request.plugin != nullptr ? request.plugin->info().environment : QString::fromLatin1(kHBXPluginEnvironmentLayers);
}

int32_t KLPluginMgr::switchToPlugin(KLPluginSwitchInfo& request) {
  KLPlugin* target = request.plugin;
  if (target != nullptr) {
    if (mWindow != nullptr) mWindow->host()->setShowPreviewEnabled(true);
    const KLLayerEditInfo asked = request.layerEdit;
    updateSwitchInfoForReedit(request);
    if (asked.isValid() && mDocs != nullptr) {
      // The layers pane chose the item: its layer becomes the target and the item's
      // settings the module's start.
      QString moduleID;
      HBXPreset* preset = nullptr;
      if (mDocs->smartItemAt(asked, moduleID, preset)) {
        request.setPreset(preset);
        preset->Release();
      }
      mDocs->setTargetLayerIndex(asked.layer);
      KLSettings* settings = &mContext.settings();
      if (asked.item > 0 && settings->showLaterResultsAreHidden()) {
        MavrelMessageBox box(QString(), tr("Later results are hidden"),
                             tr("The results from editing steps that occurred after the current one will be hidden "
                                "while you adjust this one. When you apply your changes the later steps will appear "
                                "again."),
                             MavrelMessageBox::Ok, mainWindowWidget(), true);
        box.exec();
        if (box.isDontShowMeThisAgainChecked()) settings->setShowLaterResultsAreHidden(false);
      }
    }
    // The preset's recordings are those made on documents of the current one's form.
    if (request.preset() != nullptr && mDocs != nullptr) {
      const int32_t loaded = mDocs->loadPresetExtended(request.preset());
      // (The preset logs what it could not read.)
      if (loaded != 0) {
        MavrelMessageBox box(QString(), tr("Cannot Edit Smart Photo"),
                             tr("The Smart Photo cannot be edited. It may be damaged or from an unsupported version."),
                             MavrelMessageBox::Ok, mainWindowWidget());
        box.exec();
        return loaded;
      }
    }
    // Without a document (or for a smart target, or a module that keeps no per-photo
    // settings) the request's preset is the module's starting preset; a non-destructive
    // module starts from the photo's stored settings.
    HBXRunInfo& run = target->runInfo();
    const KLPluginDocState doc = currentDoc();
    if (!doc.exists || doc.targetLayerSmart || !target->info().nonDestructive) {
      run.setPreset(request.preset());
      run.storedSettingsUnreadable = false;
    } else {
      run.setPreset(nullptr);
      // Without the settings services the photo has no stored settings to start from; a
      // failure of the services stops the switch (logged where it failed).
      const int32_t result = getPresetForPhoto(ZRQtPath(doc.originalPath, false), target->info().pluginID, run);
      if (result != 0 && result != kExploreNoServiceErr) return result;
    }
    run.smartTarget = request.reedit;
    run.presetSupplied = request.presetSupplied;
    run.applyAtOnce = request.applyAtOnce;
  }
  const bool handFilesNeeded = target != nullptr && target->info().acceptsFiles && !request.filesToHand.isEmpty();
  if (target != nullptr && target == mCurrent && !target->isBrowse()) {
    if (request.personalitySwitch) {
      if (request.mode == kSwitchPluginModeNow) switchPersonality(request);
      else pushEvent(request, kKLPluginEventSwitchPersonality);
    } else if (handFilesNeeded) {
      if (request.mode == kSwitchPluginModeNow) handFiles(request);
      else pushEvent(request, kKLPluginEventHandFiles);
    }
    return 0;
  }
  if (mCurrent != nullptr && !mCurrent->instance()->shouldDeactivate(mCurrent->runInfo(), mCurrent->exitMode())) {
    updateModuleButtonCheckState();
    return 0;
  }
  const bool changeEnvironmentNeeded = environmentChangeNeeded(request);
  if (request.mode == kSwitchPluginModeNow) {
    if (mCurrent != nullptr) deactivatePlugin(request);
    if (changeEnvironmentNeeded) changeEnvironment(request);
    if (target != nullptr) activatePlugin(request);
    return 0;
  }
  if (mCurrent != nullptr) pushEvent(request, kKLPluginEventDeactivate);
  else clearPluginEvents();
  if (changeEnvironmentNeeded) pushEvent(request, kKLPluginEventChangeEnvironment);
  const KLPluginDocState doc = currentDoc();
  if (doc.exists) beginTransaction(doc.originalPath);
  pushEvent(request, kKLPluginEventActivate);
  if (handFilesNeeded) pushEvent(request, kKLPluginEventHandFiles);
  return 0;
}

// ---- Event queue ---------------------------------------------------------------------------------

void KLPluginMgr::pushEvent(const KLPluginSwitchInfo& request, KLPluginEventType type) {
  mEvents.append(new KLPluginEvent(request, type));
  if (!mEventTimer->isActive()) mEventTimer->start();
}

void KLPluginMgr::clearPluginEvents() {
  for (KLPluginEvent* event : mEvents) event->Release();
  mEvents.clear();
}

void KLPluginMgr::setPluginEventsEnabled(bool enabled) { mEventsEnabled = enabled; }

void KLPluginMgr::pluginEventSlot() {
  // A dialog inside an event runs a nested loop: the running flag keeps a second event out.
  if (!mEventRunning && mEventsEnabled && !mEvents.isEmpty()) {
    mEventRunning = true;
    KLPluginEvent* event = mEvents.takeFirst();
    runEvent(event);
    event->Release();
    mEventRunning = false;
  }
  if (mEvents.isEmpty()) mEventTimer->stop();
}

void KLPluginMgr::runEvent(KLPluginEvent* event) {
  KLPluginSwitchInfo& request = event->request();
  switch (event->type()) {
    case kKLPluginEventActivate:
      if (request.plugin != nullptr && request.plugin != mCurrent) activatePlugin(request);
      break;
    case kKLPluginEventDeactivate:
      deactivatePlugin(request);
      break;
    case kKLPluginEventChangeEnvironment:
      changeEnvironment(request);
      break;
    case kKLPluginEventHandFiles:
      handFiles(request);
      break;
    case kKLPluginEventSwitchPersonality:
      switchPersonality(request);
      break;
    default:
      break;
  }
}

void KLPluginMgr::handFiles(KLPluginSwitchInfo& request) {
  if (mCurrent == nullptr) return;
  const int32_t result = mCurrent->instance()->handleFiles(request.filesToHand);
  if (result != 0) ZRLogUTF8("KLPluginMgr: handleFiles failed with %d\n", result);
}

bool KLPluginMgr::canSwitch() const {
  if (!mButtonsEnabled) return true;
  return mEvents.isEmpty() && !mEventRunning;
}

// ---- Leaving a module ------------------------------------------------------------------------------

void KLPluginMgr::exitPlugin2(HBXExitMode mode, SwitchPluginMode switchMode, bool askToConfirm) {
  if (mCurrent == nullptr) return;
  // Changes already applied within the transaction may still be saved; without them, and
  // with nothing the module would lose, there is nothing to confirm.
  const bool changes = mTransaction != nullptr && mTransactionChanges > 0;
  if (mode == kHBXExitModeCancel && askToConfirm && mCurrent->info().confirmCancel &&
      (changes || mCurrent->instance() == nullptr || mCurrent->instance()->hasWorkToLose())) {
    const auto buttons = changes ? MavrelMessageBox::Save | MavrelMessageBox::Discard | MavrelMessageBox::Cancel
                                 : MavrelMessageBox::Ok | MavrelMessageBox::Cancel;
    const auto answer = MavrelMessageBox::question(mainWindowWidget(), mContext.hostConfig().productName(),
                                                   tr("Are you sure you want to cancel editing?\n\nAny work will be lost."),
                                                   buttons, MavrelMessageBox::Cancel);
    if (answer == MavrelMessageBox::Cancel) return;
    if (answer == MavrelMessageBox::Save) mode = kHBXExitModeApply;
  }
  const KLPluginDocState doc = currentDoc();
  KLPlugin* target = nullptr;
  const bool batchRunning = mWindow != nullptr && mWindow->isBatchRunning();
  const bool proxyRun = mWindow != nullptr && mWindow->isProxyRunActive();
  // The document goes back to the module it came from; a document without one (a photo
  // the browser handed over) and no document at all go to the host module. In a
  // Photoshop-style host's run or a module wizard's, a document has no module to go back
  // to: leaving it ends the run or moves the wizard to its next file (no target).
  const bool session = proxyRun || (mWindow != nullptr && mWindow->isModuleWizardRunning());
  if (!batchRunning) {
    KLPlugin* home = doc.exists ? pluginForID(doc.homePluginID) : nullptr;
    target = home != nullptr ? home : (doc.exists && session ? nullptr : mHostPlugin);
  }
  // A photo going back to the browser from a non-destructive module is never written
  // over: its "Done" keeps the work as the photo's settings, as leaving through a module
  // button does, rather than burning the work into the pixels and saving them over the
  // original. A photo that a document module has already changed and saved within the
  // transaction (resized, say) is saved as before, so that the browser learns of the file
  // that work made.
  const bool savedInTransaction = mTransaction != nullptr && mTransactionChanges > 0;
  if (mode == kHBXExitModeApply && mCurrent->info().nonDestructive && doc.exists && !doc.shownInLayers &&
      doc.docMode == kHBXDocModeNormal && !proxyRun && !savedInTransaction && isBrowseOrLite(target))
    mode = kHBXExitModeKeepSettings;
  mCurrent->setExitMode(mode);
  // Only done and cancel settle the run's undo step.
  if (mode != kHBXExitModeCancel && mode != kHBXExitModeApply) endModuleRun(KLPluginDocSide::kForgetRun);
  KLPluginSwitchInfo request;
  request.mode = switchMode;
  request.plugin = target;
  if (target != nullptr) request.pluginID = target->info().pluginID;
  switchToPlugin(request);
}

// ---- Deactivation and activation ---------------------------------------------------------------------

int32_t KLPluginMgr::deactivatePlugin(KLPluginSwitchInfo& request) {
  KLPlugin* module = mCurrent;
  if (module == nullptr) return 0;
  mPrevious = module;
  if (mWindow != nullptr) mWindow->setApplyButtonsEnabled(false);
  const HBXExitMode requested = module->exitMode();
  if (requested == kHBXExitModeLeave)
    module->setExitMode(module->info().nonDestructive ? kHBXExitModeKeepSettings : kHBXExitModeApply);
  HBXRunInfo& run = module->runInfo();
  const KLPluginDocState doc = currentDoc();
  // A photo that has been in the layers module is a layer there: the work is applied to it,
  // for a non-destructive module as a smart item.
  if (doc.exists && module->exitMode() != kHBXExitModeCancel && doc.shownInLayers) {
    module->setExitMode(kHBXExitModeApply);
    if (module->info().nonDestructive) run.smartTarget = true;
  }
  run.nextPluginID = request.pluginID;
  const int32_t result = module->instance()->deactivate(run, module->exitMode());
  run.nextPluginID.clear();
  // A module that cannot be left cleanly is treated as cancelled.
  if (result != 0) module->setExitMode(kHBXExitModeCancel);
  // Kept as settings: the module's result becomes the photo's stored settings.
  if (module->exitMode() == kHBXExitModeKeepSettings && doc.exists && run.preset() != nullptr &&
      run.preset()->info() != nullptr)
    saveNonDestructiveSettings(ZRQtPath(doc.originalPath, false), run.preset()->info(),
                               QString::fromLatin1(kContextDeactivate));
  // The run's undo step: on the document when the work was applied to it; a cancelled run
  // that may have changed the document puts it back. Any other step goes with the run, so
  // that none is left over for the exit of a later module.
  if (module->exitMode() == kHBXExitModeApply) {
    // Applied to a smart layer, the work becomes a smart item whose own undo step replaces
    // the run's.
    bool written = false;
    if (doc.exists && run.preset() != nullptr) {
      // A failure is the preset's to log; the item keeps the recordings it had.
      mDocs->savePresetExtended(run.preset());
      postProcessTargetLayer(written);
    }
    endModuleRun(written ? KLPluginDocSide::kForgetRun : KLPluginDocSide::kPushRun);
  }
  else if (module->exitMode() == kHBXExitModeCancel && (doc.targetLayerSmart || !module->info().nonDestructive))
    endModuleRun(KLPluginDocSide::kUndoRun);
  endModuleRun(KLPluginDocSide::kForgetRun);
  run.setSettings(nullptr);
  // Changes are counted for the modules the photos were handed to; leaving browse, which
  // begins the transaction, changes nothing.
  if (module->exitMode() == kHBXExitModeApply && mTransaction != nullptr && !module->isBrowseOrBrowseLite())
    ++mTransactionChanges;
  const bool proxyModule = mProxy != nullptr && mProxy->isRunActive() && module->info().pluginID == mProxy->runModuleID();
  // The run's settings travel back as its scripting parameters unless it came with some.
  if (proxyModule && module->exitMode() == kHBXExitModeApply && !mProxy->hasScriptingParams() &&
      run.preset() != nullptr && run.preset()->info() != nullptr)
    mProxy->updateScriptingParams(run.preset());
  bool quit = false;
  if (requested != kHBXExitModeLeave && mProxy != nullptr && mProxy->isRunActive() && doc.exists)
    quit = endProxyRun(module, run.preset(), doc);
  else if (doc.exists)
    settleDocumentOnLeaving(module, request, doc);
  if (mDocs != nullptr) mDocs->closeMarkedDocuments();
  endSmartItemEdit();

  KLPluginDeactivateInfo info;
  info.requestedMode = requested;
  info.pluginID = module->info().pluginID;
  info.setPreset(run.preset());
  run.setPreset(nullptr);
  run.setTransaction(nullptr);
  mCurrent = nullptr;
  mCurrentPersonality.clear();
  setPluginsEnabled(mButtonsEnabled, -1);
  emit pluginDeactivated(info);
  if (result != 0) ZRLogUTF8("KLPluginMgr: %s did not deactivate (%d)\n", info.pluginID.toUtf8().constData(), result);
  if (quit) {
    clearPluginEvents();
    mProxy->quitApplication();
  }
  return result;
}

bool KLPluginMgr::endProxyRun(KLPlugin* module, HBXPreset* preset, const KLPluginDocState& doc) {
  // The document goes back to the plug-in's host; nothing of it is to be saved here.
  mDocs->setCurrentClean();
  // A failure is the session's to log; the document closes all the same.
  mProxy->runCompleted(preset, module->exitMode());
  mDocs->closeCurrent(KLPluginDocSide::kCloseWithoutSaving);
  return doc.homePluginID.isEmpty();
}

void KLPluginMgr::endModuleRun(KLPluginDocSide::ModuleRunEnd end) {
  if (!mModuleRunPending) return;
  mModuleRunPending = false;
  if (mDocs != nullptr) mDocs->endModuleRun(end);
}

void KLPluginMgr::settleDocumentOnLeaving(KLPlugin* module, const KLPluginSwitchInfo& request,
                                          const KLPluginDocState& doc) {
  KLPlugin* home = pluginForID(doc.homePluginID);
  KLPlugin* next = request.plugin;
  const bool toBrowse = isBrowseOrLite(next);
  const bool applied = module->exitMode() == kHBXExitModeApply;
  // A photo that browse handed over goes back saved (or unsaved when not applied); so does
  // the photo of a non-destructive or resize module going back to browse.
  const bool backToBrowse = (isBrowseOrLite(home) && !module->info().keepsDocumentsOpen && toBrowse) ||
                            ((module->info().nonDestructive || module->isResize()) && toBrowse);
  if (backToBrowse) {
    if (!applied) {
      mDocs->closeCurrent(KLPluginDocSide::kCloseWithoutSaving);
    } else if (mDocs->closeCurrent(KLPluginDocSide::kSaveAndClose)) {
      updateItemCompleted(doc.originalPath, doc.path);
    }
  } else if (module->isResize() && next != nullptr && applied) {
    // The resized photo stays open for the next module: from now on it stands for the
    // saved file.
    if (mDocs->saveCurrent()) updateItemCompleted(doc.originalPath, doc.path);
  }
}

void KLPluginMgr::activatePlugin(KLPluginSwitchInfo& request) {
  if (mWindow != nullptr && mWindow->isClosing()) return;
  if (request.plugin == nullptr) return;
  mCurrent = request.plugin;
  mCurrentPersonality =
      request.personalityID.isEmpty() ? mCurrent->runInfo().personalityID : request.personalityID;
  emit pluginSwitched(mCurrent);
  // A module that edits the document gets an undo step of its run; a non-destructive one
  // only when its work will land on the document (it has been in the layers module).
  const KLPluginDocState doc = currentDoc();
  if (mDocs != nullptr && doc.exists && mCurrent->info().documentModule &&
      (doc.shownInLayers || !mCurrent->info().nonDestructive)) {
    mDocs->beginModuleRun(mCurrent->info().name);
    mModuleRunPending = true;
  }
  // After the run's undo step has kept the layer as it was: a cancel puts every step back.
  prepareLayerForSmartEditing(request);
  updateModuleButtonCheckState();
  // The photo is shown in the previewer the module draws into before the module starts.
  setupPreviewer();
  if (mWindow != nullptr) mWindow->host()->setDisplayMode(kDisplayModeSingle, false);
  if (mDocs != nullptr && doc.exists) mDocs->setCurrentMaskMode(kContentModeComposite);
  activatePlugin2(request);
  if (mWindow != nullptr) mWindow->setApplyButtonsEnabled(true);
}

void KLPluginMgr::activatePlugin2(KLPluginSwitchInfo& request) {
  KLPlugin* module = mCurrent;
  const HBXPluginInfo& info = module->info();
  HBXRunInfo& run = module->runInfo();

  QString doneText = info.doneText;
  QString cancelText = info.cancelText;
  QString doneToolTip = info.doneToolTip;
  QString cancelToolTip = info.cancelToolTip;
  run.doneText.clear();
  run.cancelText.clear();
  const KLPluginDocState doc = currentDoc();
  const bool batchRunning = mWindow != nullptr && mWindow->isBatchRunning();
  if (info.documentModule) {
    doneText = tr("Done");
    cancelText = tr("Cancel");
    // A photo from browse is saved and closed; anything else goes back to its host.
    if (!isBrowseOrLite(doc.exists ? pluginForID(doc.homePluginID) : nullptr) || batchRunning) {
      doneToolTip = tr("Applies your settings and returns to the host.");
      cancelToolTip = tr("Cancel and return to the host");
    } else {
      doneToolTip = tr("Applies your settings, saves and closes the photo.");
      cancelToolTip = tr("Cancel and close the photo");
    }
    run.doneText = doneText;
    run.cancelText = cancelText;
    if (!info.doneText.isEmpty()) doneText = info.doneText;
    if (!info.cancelText.isEmpty()) cancelText = info.cancelText;
    if (!info.doneToolTip.isEmpty()) doneToolTip = info.doneToolTip;
    if (!info.cancelToolTip.isEmpty()) cancelToolTip = info.cancelToolTip;
  }
  mFilmstripViewAllowed = false;
  module->setExitMode(kHBXExitModeLeave);

  // Browse takes the transaction over; layers has no use for it; the others keep it with
  // the manager, which records their results.
  if (mTransaction != nullptr) {
    if (module->isBrowseOrBrowseLite()) {
      run.setTransaction(mTransaction);
      releaseTransaction();
    } else if (module->isLayers()) {
      releaseTransaction();
    }
  }

  const bool proxyRun = mWindow != nullptr && mWindow->isProxyRunActive();
  run.openedAsPhoto = false;
  run.smartTarget = (proxyRun && mProxy != nullptr && mProxy->applyToTargetLayer()) || (doc.exists && doc.targetLayerSmart);
  run.docMode = doc.exists ? doc.docMode : kHBXDocModeNormal;
  run.fullProduct = mContext.hostConfig().fullProduct();
  run.batchRunning = batchRunning;
  run.targetLayerSmart = doc.exists && doc.targetLayerSmart;
  run.layerEditValid = request.layerEdit.isValid();
  run.switchingDump = mContext.settings().mDumpPluginSwitchInfo != 0;
  run.presetCacheReset = mPrevious == nullptr || isLayers(mPrevious) || isResize(mPrevious);
  if (proxyRun) {
    run.setPreset(request.preset());
  } else if (doc.exists && isBrowse(mPrevious) && isPhotoshopDocument(doc.path) && info.nonDestructive) {
    // A Photoshop document opened from browse is edited as one photo, not layer by layer.
    run.openedAsPhoto = true;
    run.targetLayerSmart = false;
    run.layerEditValid = false;
  }

  if (!info.keepsDocumentsOpen) {
    QString id = request.personalityID;
    if (id.isEmpty()) id = request.pluginID;
    if (id.isEmpty()) id = run.personalityID;
    if (id.isEmpty()) id = info.pluginID;
    run.setSettings(settingsFor(id));
  } else {
    run.setSettings(nullptr);
  }
  run.hostKind = proxyRun ? kHBXHostKindProxy : kHBXHostKindNormal;
  run.cropAvailable = isCropAvailable();
  run.filesFollow = info.acceptsFiles && !request.filesToHand.isEmpty();

  setPluginsEnabled(mButtonsEnabled, -1);
  if (mWindow != nullptr) {
    mWindow->setResetAllButtonVisible(info.showResetAll);
    mWindow->setResetButtonVisible(info.showReset);
    mWindow->setSyncButtonVisible(info.showSync);
    mWindow->updateApplyButtonText(cancelText, doneText, cancelToolTip, doneToolTip);
    // Done and Cancel finish the work on a document. A module that edits none and has no
    // save-and-close buttons (the browse module) shows neither, whatever labels its record
    // gives them: pressed under the grid, they would have no photo to save or close.
    mWindow->setApplyButtonsVisible(info.documentModule || info.showSaveAndClose);
    mWindow->setSaveAndCloseButtonsVisible(info.showSaveAndClose);
    mWindow->setApplyButtonsEnabled(info.showSaveAndClose);
  }
  run.layeredEditUi = false;
  if ((run.docMode == kHBXDocModeHostApp || isLayers(mPrevious)) && !info.personalities.isEmpty()) {
    if (mWindow != nullptr) {
      mWindow->setResetButtonVisible(false);
      mWindow->setSyncButtonVisible(false);
      mWindow->setSaveAndCloseButtonsVisible(true);
      mWindow->setApplyButtonsVisible(true);
      mWindow->setApplyButtonsEnabled(true);
    }
    run.layeredEditUi = true;
  }
  if (mWindow != nullptr) {
    mWindow->host()->validateToolWell();
    mWindow->widget()->update();
  }
  if (!request.personalityID.isEmpty()) run.personalityID = request.personalityID;

  // The view the module starts in, and whether the filmstrip views may be chosen.
  HBXViewIndex view = kHBXViewIndexGrid;
  bool allowed = true;
  if (!info.personalities.isEmpty()) {
    view = kHBXViewIndexCoreView;
    if (isLayers(mPrevious)) {
      allowed = false;
    } else if (isBrowse(mPrevious)) {
      if (mPrevious->runInfo().lastView == kHBXViewIndexCompare && mWindow != nullptr) mWindow->setFilmstripExpanded(false);
    } else if (run.docMode == kHBXDocModeHostApp) {
      allowed = false;
    }
  } else if (module->isLayers()) {
    view = 4;
    allowed = false;
  } else if (module->isResize()) {
    view = 5;
    allowed = false;
  } else if (module->isBrowse()) {
    view = run.lastView == -1 ? kHBXViewIndexGrid : run.lastView;
    if (mPrevious != nullptr) {
      if (!mPrevious->info().personalities.isEmpty()) {
        if (mWindow != nullptr && mWindow->isFilmstripExpanded()) view = kHBXViewIndexDetail;
      } else if ((isLayers(mPrevious) || isResize(mPrevious)) && view == kHBXViewIndexCompare) {
        view = kHBXViewIndexDetail;
      }
    }
    run.lastView = view;
  }
  mFilmstripViewAllowed = allowed;
  if (mWindow != nullptr) mWindow->host()->setViewByIndex(view, allowed);

  const int32_t result = module->instance()->activate(run);
  if (result != 0) ZRLogUTF8("KLPluginMgr: %s did not activate (%d)\n", info.pluginID.toUtf8().constData(), result);
  if (mWindow != nullptr) {
    mWindow->setModuleFrameVisible(module->visibleModuleSelector());
    if (module->isLayers() || module->isResize())
      QTimer::singleShot(0, mWindow->widget(), [window = mWindow] { window->showHiddenPreviewsSlot(); });
  }
}

void KLPluginMgr::changeEnvironment(KLPluginSwitchInfo& request) {
  if (mWindow != nullptr) mWindow->setPluginEnvironment(environmentOf(request));
}

int32_t KLPluginMgr::switchPersonality(KLPluginSwitchInfo& request) {
  if (mCurrent == nullptr || (mWindow != nullptr && mWindow->isClosing())) return 0;
  // The photo is not drawn while the stack changes hands between the personalities.
  if (mDocs != nullptr) mDocs->setCurrentDrawingEnabled(false);
  HBXRunInfo& run = mCurrent->runInfo();
  // The personality being left still holds the settings object it was given and writes it
  // out when the module leaves it, inside the module's switch: the old object lives until
  // the switch is over, and only then goes.
  const std::unique_ptr<HBXSettings> leaving(run.takeSettings());
  run.setSettings(settingsFor(request.personalityID.isEmpty() ? request.pluginID : request.personalityID));
  run.personalityID = request.personalityID;
  const KLPluginDocState doc = currentDoc();
  if (mCurrent->info().nonDestructive && doc.exists) {
    CFDataRef current = nullptr;
    const int32_t made = mCurrent->instance()->makeCurrentNonDestructiveSettings(current);
    if (made == 0 && current != nullptr)
      saveNonDestructiveSettings(ZRQtPath(doc.originalPath, false), current,
                                 QString::fromLatin1(kContextSwitchPersonality));
    else if (made != 0 && made != kCanceledErr)
      ZRLogUTF8("KLPluginMgr: the module's settings for the personality could not be made (%d)\n", made);
    if (current != nullptr) CFRelease(current);
  }
  const int32_t result = mCurrent->instance()->switchPersonality(run);
  mCurrentPersonality = run.personalityID;
  if (mDocs != nullptr) mDocs->setCurrentDrawingEnabled(true);
  updateModuleButtonCheckState();
  return result;
}

bool KLPluginMgr::isCropAvailable() const {
  if (mCurrent != nullptr && mCurrent->runInfo().hostKind == kHBXHostKindProxy) return false;
  if (isLayers(mPrevious)) return false;
  // A photo that the host application of the conduit's second kind sent is cropped there.
  constexpr int kConduitHostCropsItself = 2;
  if (mCurrent != nullptr && mCurrent->runInfo().docMode == kHBXDocModeHostApp) {
    const int hostKind = mConduitHostKind ? mConduitHostKind() : KLConduitMgr::sharedInstance()->hostKind();
    if (hostKind == kConduitHostCropsItself) return false;
  }
  return true;
}

// ---- Module buttons ----------------------------------------------------------------------------------

void KLPluginMgr::setPluginsEnabled(bool enable, int keepPersonalities) {
  QStringList files;
  if (mCurrent != nullptr) {
    HBXDocContextMap* contexts = nullptr;
    mCurrent->instance()->filesToOpenOnSwitch(files, contexts);
    if (contexts != nullptr) contexts->Release();
  }
  if (keepPersonalities != -1) mKeepPersonalities = keepPersonalities;
  const bool proxyRun = mWindow != nullptr && mWindow->isProxyRunActive();
  const bool session = proxyRun || (mWindow != nullptr && mWindow->isModuleWizardRunning());
  const bool batchRunning = mWindow != nullptr && mWindow->isBatchRunning();
  const bool singleModule = mWindow != nullptr && mWindow->launchedForSingleModule();
  mButtonsEnabled = enable && !batchRunning && !singleModule;
  const bool docToEdit = currentDoc().exists && !isBrowseOrLite(mCurrent);
  for (KLPlugin* plugin : mButtonPlugins) {
    for (MavrelModuleButton* button : plugin->buttons()) {
      bool enabled = mButtonsEnabled;
      if (enabled && session) {
        // Resizing through a proxy host is not offered by any host this build speaks to.
        enabled = !(plugin->isBrowseOrBrowseLite() || plugin->isLayers() || plugin->isResize());
      } else if (enabled && plugin->info().documentModule) {
        if (mSmartEdit.isValid()) {
          enabled = plugin == mCurrent;
        } else {
          const bool somethingToEdit = docToEdit || !files.isEmpty();
          enabled = somethingToEdit && (plugin->info().personalities.isEmpty() || mKeepPersonalities != 0);
        }
      }
      button->setEnabled(enabled);
    }
  }
  // What a share would take follows the current module.
  if (mWindow != nullptr) mWindow->onUpdateShareExportButtons();
}

void KLPluginMgr::updateModuleButtonCheckState() {
  if (mToolbar == nullptr) return;
  if (mCurrent == nullptr) {
    mToolbar->uncheckAllButtons();
    return;
  }
  MavrelModuleButton* chosen = nullptr;
  const QList<MavrelModuleButton*> buttons = mCurrent->buttons();
  if (mCurrent->info().personalities.isEmpty()) {
    if (!buttons.isEmpty()) chosen = buttons.first();
  } else {
    for (MavrelModuleButton* button : buttons)
      if (button->personalityID() == mCurrentPersonality) chosen = button;
  }
  if (chosen == nullptr) {
    mToolbar->uncheckAllButtons();
    return;
  }
  chosen->setChecked(true);
}

// ---- Documents and transactions ------------------------------------------------------------------------

KLPluginDocState KLPluginMgr::currentDoc() const {
  return mDocs != nullptr ? mDocs->currentDocument() : KLPluginDocState();
}

void KLPluginMgr::beginTransaction(const QStringList& paths) {
  if (!isBrowseOrLite(mCurrent) || (mWindow != nullptr && mWindow->isBatchRunning())) return;
  releaseTransaction();
  mTransaction = new HBXPluginTransaction();
  mTransaction->addItems(paths);
  mTransactionChanges = 0;
}

void KLPluginMgr::updateItemCompleted(const QString& source, const QString& result) {
  if (mTransaction != nullptr) mTransaction->updateItemCompleted(source, result);
}

void KLPluginMgr::releaseTransaction() {
  if (mTransaction != nullptr) mTransaction->Release();
  mTransaction = nullptr;
}
