/*
 * Carries one proxy run from the plug-in's request to the answer it gets back. A request is only
 * checked and recorded when it arrives; a zero-delay timer then loads the document and switches to
 * the module, and runCompleted later sends the result and clears the state. A set mRecord is what
 * marks a run as present, so the deferred slots test it before they do anything. A cancel is
 * either passed on to the current module or kept in mCancelPending until a later step can act on
 * it. Scripting parameters, a preset file or the last used settings decide which preset the module
 * starts with.
 */
#include "KLProxyMgr.h"

#include "KLBatchParams.h"
#include "KLBatchRunner.h"
#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLHostConfig.h"
#include "KLModuleWindow.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLProxyDoc.h"
#include "KLSettings.h"


#include <HBX/HBXPreset.h>
#include <ProxyProtocol/CProxyPluginAPI.h>
#include <ProxyProtocol/CRunInfo.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProduct.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTimer>
#include <QWidget>

namespace {

// A null string becomes an empty one, so a missing command or identifier can be compared or tested
// with isEmpty without a null check.
QString q(CFStringRef s) { return s != nullptr ? ZRQtStringUtils::createQStringFromCFStringRef(s) : QString(); }

// The display option of a run whose module shows its dialog.
constexpr int32_t kDisplayDialog = 1;
// The product type whose record keeps its scripting parameters when runs start from the
// last used settings, and the resize product, whose result is replayed by the host.
constexpr int32_t kProductTypePortrait = 5;
constexpr int32_t kProductTypeResize = 8;

}  // namespace

QWidget* KLProxyMgr::windowWidget() const { return mWindow != nullptr ? mWindow->widget() : nullptr; }

KLProxyMgr::KLProxyMgr(const KLAppContext& context) : mServices(context) {}

// clearRun also lowers the window's run flag, so a window that was set must still exist here or
// have been replaced by null.
KLProxyMgr::~KLProxyMgr() { clearRun(); }

// Chosen at each call, so a manager set later is used from then on.
KLPluginMgr* KLProxyMgr::pluginMgr() const {
  return mPluginMgr != nullptr ? mPluginMgr : &mServices.modules();
}

void KLProxyMgr::quitApplication() {
  if (mQuit)
    mQuit();
  else
    QCoreApplication::quit();
}

void KLProxyMgr::setRunActiveFlag(bool active) {
  if (mWindow != nullptr) mWindow->setProxyRunActive(active);
}

// Works from any state: each pointer is released only when set and then nulled, so a second call,
// such as the destructor's after runCompleted, releases nothing twice. The four layer numbers keep
// their values; handleRunPlugin resets them for the next run.
void KLProxyMgr::clearRun() {
  if (mRecord != nullptr) mRecord->Release();
  mRecord = nullptr;
  if (mProxy != nullptr) mProxy->Release();
  mProxy = nullptr;
  if (mRunClient != nullptr) ZRServerConnectionRelease(mRunClient);
  mRunClient = nullptr;
  mModuleID.clear();
  mCancelPending = false;
  setRunActiveFlag(false);
}

bool KLProxyMgr::fromRunClient(const ZRQtServerMsg& message) const {
  return mRecord != nullptr && mRunClient != nullptr && message.connection() == mRunClient;
}

// ---- Requests ---------------------------------------------------------------------------------

void KLProxyMgr::connectionAdded(const ZRQtServerMsg&) {}

void KLProxyMgr::handleRequest(const ZRQtServerMsg& message) {
  __ZRHttpMessage* request = message.request();
  __ZRHttpMessage* response = message.response();
  if (request == nullptr || response == nullptr) return;
  if (q(ZRHttpMessageGetUri(request)) != QLatin1String("plugin_proxy")) return;
  const QString cmd = q(ZRHttpMessageGetParamCmd(request));
  if (cmd.isEmpty()) return;
  if (cmd == QLatin1String("run_plugin")) {
    handleRunPlugin(message);
  } else if (cmd == QLatin1String("server_info")) {
    // A run in hand counts as in use too: its document may not be open yet.
    const bool inUse = mRecord != nullptr || mServices.docs().count() > 0;
    ZRHttpMessageSetContentInt(response, CFSTR("in_use"), inUse ? 1 : 0);
    // Stays 0 until a window is set and reports its launch as finished. It is independent of
    // in_use: a client that asks during start-up with no run and no document gets 0 for both.
    ZRHttpMessageSetContentInt(response, CFSTR("ready_to_run"), mWindow != nullptr && mWindow->launchFinished() ? 1 : 0);
    ZRHttpMessageSetContentInt(response, CFSTR("supports_non_RGB"), 1);
  } else if (cmd == QLatin1String("proxy_finished") || cmd == QLatin1String("proxy_cancel") ||
             cmd == QLatin1String("apply_changes")) {
    // Only the client of the run ends it: any other peer of this user could otherwise quit
    // the application or throw away the run's work.
    if (!fromRunClient(message)) {
      ZRLogUTF8("KLProxyMgr: %s refused from a client without the run\n", cmd.toLatin1().constData());
      return;
    }
    if (cmd == QLatin1String("proxy_finished")) {
      quitApplication();
    } else if (cmd == QLatin1String("proxy_cancel")) {
      // mModuleID is empty until runPluginSlot has chosen the module, and curPluginID differs
      // until the switch is done. A cancel that comes during loading is found by the check after
      // loadDoc, one that comes during the switch by moduleSwitched.
      if (!mModuleID.isEmpty() && pluginMgr()->curPluginID() == mModuleID)
        pluginMgr()->exitPlugin2(kHBXExitModeCancel, kSwitchPluginModeQueued, false);
      else
        mCancelPending = true;
    } else {
      QTimer::singleShot(0, this, &KLProxyMgr::applyChangesTimerSlot);
    }
  }
  // Any other command: an empty reply.
}

void KLProxyMgr::handleRunPlugin(const ZRQtServerMsg& message) {
  __ZRHttpMessage* request = message.request();
  __ZRHttpMessage* response = message.response();
  __ZRStream* listener = message.connection() != nullptr ? ZRServerConnectionGetListeningStream(message.connection())
                                                         : nullptr;
  // The checks come before anything is allocated or assigned, so a refusal leaves a run in
  // progress untouched. The client sees in_use 1 for all four reasons; only the log tells them
  // apart.
  const char* refusal = nullptr;
  if (mRecord != nullptr)
    refusal = "a run is under way";
  else if (mServices.docs().count() > 0)
    refusal = "a document is open";
  else if (listener == nullptr)
    refusal = "the client has no listener";
  else if (ZRHttpMessageGetContent(request) == nullptr)
    refusal = "no run record";
  if (refusal != nullptr) {
    ZRLogUTF8("KLProxyMgr: run_plugin refused: %s\n", refusal);
    ZRHttpMessageSetContentInt(response, CFSTR("in_use"), 1);
    return;
  }
  // Starts with one reference, which passes to mRecord below and is given up in clearRun.
  auto* record = new CRunInfo();
  record->Load(ZRHttpMessageGetContent(request));
  // A preset path without parameters means a run without a dialog: option 2 differs from
  // kDisplayDialog, so runPluginSlot later sets applyAtOnce. This has to precede the tests below,
  // which read the option.
  if (record->GetScriptingParams() == nullptr && record->GetPresetPath() != nullptr) record->mDisplayOption = 2;
  const bool lastUsed = mServices.settings().photoshopStartWithLastUsedSettings();
  // With the last used settings turned off, a run that shows its dialog, or one of the portrait
  // product, drops the parameters it brought. For example, option 1 on a plain layer loses them,
  // option 2 with product type 8 keeps them, and a smart object keeps them in either case.
  if (!lastUsed && !record->mIsSmartObject &&
      (record->mDisplayOption == kDisplayDialog || record->mProductType == kProductTypePortrait)) {
    record->SetScriptingParams(nullptr);
  } else if (lastUsed && record->mProductType != kProductTypePortrait && record->GetScriptingParams() == nullptr &&
             record->GetPresetPath() == nullptr && record->GetProduct() != nullptr) {
    // The product's last used settings, when it has kept them.
    CFStringRef folder = ZRQtStringUtils::createCFStringRefFromQString(tr("Recently Used"));
    // Both names go through tr, so the path follows the interface language; untranslated, it is
    // the preset "Recently Used 1" in the folder "Recently Used".
    CFStringRef name = ZRQtStringUtils::createCFStringRefFromQString(tr("Recently Used %1").arg(1));
    CFURLRef url = nullptr;
    if (ZRProductCreatePresetPath(record->GetProduct(), folder, name, false, url) == 0 && url != nullptr) {
      const QString path = ZRQtStringUtils::createQStringFromFileSystemRepresentation(url);
      // A path can be made for a preset that was never saved. Only an existing file goes into the
      // record; otherwise the record has neither parameters nor a path and the module starts
      // without a preset.
      if (QFileInfo(path).isFile()) {
        CFStringRef text = ZRQtStringUtils::createCFStringRefFromQString(path);
        record->SetPresetPath(text);
        CFRelease(text);
      }
    }
    // Released outside the success branch, so a URL handed back together with an error does not
    // leak.
    if (url != nullptr) CFRelease(url);
    CFRelease(name);
    CFRelease(folder);
  }
  mRecord = record;
  mProxy = new CProxyPluginAPI();
  mProxy->SetStream(listener);
  mRunClient = message.connection();
  // While the connection is retained its address cannot be reused for another client, which is
  // what lets fromRunClient recognise the sender by comparing pointers.
  ZRServerConnectionRetain(mRunClient);
  // -1 stands for no such layer. Numbers left from an earlier run would otherwise reach the writer
  // in runCompleted.
  mLayerBelow = mLayerAbove = mHostTargetLayer = mLocalTargetLayer = -1;
  setRunActiveFlag(true);
  // The plug-in hears back before the document is fetched.
  QTimer::singleShot(0, this, &KLProxyMgr::runPluginSlot);
}

// ---- Starting the module ----------------------------------------------------------------------

void KLProxyMgr::runPluginSlot() {
  if (mRecord == nullptr) return;
  const QString module = q(mRecord->GetHBXPluginID());
  // An export needs no document from the host. The run is reported as cancelled first, which
  // clears the record, and the batch then goes on with hostRun set while the application stays
  // open.
  if (module == q(kZRHBXPluginIDExport)) {
    if (mWindow != nullptr) mWindow->bringToFront();
    runCompleted(nullptr, kHBXExitModeCancel);
    KLBatchParams params;
    params.hostRun = true;
    if (KLBatchRunner* batches = KLBatchRunner::installed())
      batches->run(params, windowWidget());
    else
      ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return;
  }
  if (loadDoc() != 0) {
    MavrelMessageBox box(windowWidget());
    box.setIcon(QMessageBox::Warning);
    box.setWindowTitle(mServices.hostConfig().productName());
    box.setText(tr("The document failed to load."));
    box.setInformativeText(tr("The application will now quit"));
    box.setStandardButtons(QMessageBox::Ok);
    box.exec();
    clearRun();
    quitApplication();
    return;
  }
  // repaint draws at once instead of waiting for the event loop, so the window is up to date
  // before the module switch begins.
  if (mWindow != nullptr) mWindow->widget()->repaint();
  if (mCancelPending) {
    abandonRun();
    return;
  }
  if (module.isEmpty()) return;

  KLPluginSwitchInfo request(module);
  // Two identifiers are run by the Process module: the one asked for becomes the personality, and
  // pluginID names the module that is really switched to. mModuleID takes the latter, because the
  // cancel checks compare it with the identifier of the current module.
  if (module == q(kZRHBXPluginIDDevelop) || module == q(kZRHBXPluginIDKestinEffects)) {
    request.personalityID = module;
    request.pluginID = q(kZRHBXPluginIDProcess);
  }
  mModuleID = request.pluginID;
  const bool withoutDialog = mRecord->mDisplayOption != kDisplayDialog;
  HBXPreset* preset = nullptr;
  if (mRecord->GetScriptingParams() != nullptr) {
    if (createPresetFromCombinedData(mRecord->GetScriptingParams(), preset) != 0) {
      // The module is not started: the plug-in hears that the run was cancelled, and the
      // document opened for it goes again.
      ZRLogUTF8("KLProxyMgr: the run's scripting parameters cannot be read\n");
      preset->Release();
      mModuleID.clear();
      abandonRun();
      return;
    }
    // From here on the preset carries the parameters. With the record emptied, hasScriptingParams
    // answers false until updateScriptingParams stores new ones.
    mRecord->SetScriptingParams(nullptr);
  } else if (mRecord->GetPresetPath() != nullptr) {
    const QFileInfo file(q(mRecord->GetPresetPath()));
    preset = new HBXPreset();
    // The preset is described by its path alone; the file is not read here. A file
    // "Portraits/Soft.2.xyz" gives the category "Portraits" and the name "Soft.2", since
    // completeBaseName drops only the last extension.
    preset->setCategory(ZRQtStringUtils::createZRStringFromQString(file.dir().dirName()));
    preset->setName(ZRQtStringUtils::createZRStringFromQString(file.completeBaseName()));
    preset->setType(mRecord->mPresetType);
  }
  if (preset != nullptr) {
    request.setPreset(preset);
    request.presetSupplied = true;
    request.applyAtOnce = withoutDialog;
  }
  if (!withoutDialog && mWindow != nullptr) mWindow->bringToFront();
  if (mRecord->GetSmartFilterID() != nullptr) {
    KLDoc* doc = mServices.docs().current();
    if (mRecord->mIsSmartObject && doc != nullptr) doc->smartLayers().MakeTargetLayerSmart();
    request.reedit = true;
  }
  // Connected before the switch, so a switch that finishes inside the call is not missed.
  // UniqueConnection keeps a later run from connecting again, which would call the slot twice for
  // each signal.
  connect(pluginMgr(), &KLPluginMgr::pluginSwitched, this, &KLProxyMgr::moduleSwitched, Qt::UniqueConnection);
  pluginMgr()->switchToPluginID(request);
  if (preset != nullptr) preset->Release();
}

// The signal is not tied to a run, so a kept cancel acts only when the run's own module has come
// up. The flag is lowered before the exit is asked for, so a later switch does not ask again.
void KLProxyMgr::moduleSwitched(KLPlugin* plugin) {
  if (!mCancelPending || mRecord == nullptr || plugin == nullptr || plugin->info().pluginID != mModuleID) return;
  mCancelPending = false;
  pluginMgr()->exitPlugin2(kHBXExitModeCancel, kSwitchPluginModeQueued, false);
}

// The plug-in is told first, while the record and the connection still exist; a cancelled
// runCompleted does not touch the document, which can then be closed without saving.
void KLProxyMgr::abandonRun() {
  runCompleted(nullptr, kHBXExitModeCancel);
  mServices.docs().close(kKLCloseWithoutSaving);
  quitApplication();
}

int32_t KLProxyMgr::loadDoc() {
  auto* loader = new KLProxyDoc(mServices, mProxy);
  __ZRDoc* doc = nullptr;
  int32_t result = loader->getDocCopy(doc);
  if (result == 0 && doc != nullptr) {
    __ZRLayer* target = ZRDocGetTargetLayer(doc);
    // Read from the host's copy before it is handed to the document manager. The local number is
    // read again from the opened document, because the two need not agree.
    mHostTargetLayer = target != nullptr ? ZRLayerGetID(target) : -1;
    result = mServices.docs().loadProxyDoc(doc, q(mRecord->GetHBXPluginID()));
    KLDoc* current = mServices.docs().current();
    if (result == 0 && current != nullptr && current->nativeDoc() != nullptr) {
      recordLayerAboveAndBelow(current->nativeDoc(), mLayerBelow, mLayerAbove);
      __ZRLayer* local = ZRDocGetTargetLayer(current->nativeDoc());
      mLocalTargetLayer = local != nullptr ? ZRLayerGetID(local) : -1;
    }
  }
  // Zero promises the caller a current document: a success code without a native document or
  // without a current one is turned into an error.
  if (result == 0 && (doc == nullptr || mServices.docs().current() == nullptr)) result = kZRUnexpectedErr;
  if (result != 0) ZRLogUTF8("KLProxyMgr: the document did not load (%d)\n", result);
  loader->deleteLater();
  if (doc != nullptr) ZRDocRelease(doc);
  return result;
}

// With layers 10, 11, 12, 13 and 11 as the target, below becomes 10, and above becomes 12 and then
// 13, which stays. Further target layers are skipped. Without a target, each layer counts as below
// and above stays -1.
void KLProxyMgr::recordLayerAboveAndBelow(__ZRDoc* doc, int32_t& below, int32_t& above) {
  below = above = -1;
  bool targetSeen = false;
  const int32_t count = ZRDocGetLayerCount(doc);
  for (int32_t i = 0; i < count; ++i) {
    __ZRLayer* layer = ZRDocGetLayerAtIndex(doc, i);
    if (layer == nullptr) continue;
    if (ZRLayerGetTarget(layer) != 0) {
      targetSeen = true;
      continue;
    }
    (targetSeen ? above : below) = ZRLayerGetID(layer);
  }
}

// ---- Ending the run ---------------------------------------------------------------------------

int32_t KLProxyMgr::runCompleted(HBXPreset*, HBXExitMode exitMode) {
  // Covers a module that is left when no run exists; whatever is left of one is released all the
  // same.
  if (mRecord == nullptr || mProxy == nullptr) {
    clearRun();
    return kZRBadArgumentErr;
  }
  auto* writer = new KLProxyDoc(mServices, mProxy);
  int32_t result = 0;
  // On apply the record goes out first, then the resize or the document, then ProxyFinished, and
  // the first error stops the steps after it. A cancel only marks the record and goes straight to
  // ProxyFinished.
  if (exitMode == kHBXExitModeApply) {
    CRunInfo* reply = nullptr;
    result = mProxy->RunCompleted(mRecord, reply);
    if (reply != nullptr) reply->Release();
    if (result == 0 && mRecord->mProductType == kProductTypeResize) {
      result = mProxy->ResizeDoc(1);
    } else if (result == 0) {
      // This writer is a new object, not the one that loaded the document, so the layer numbers
      // noted in loadDoc have to be handed to it.
      writer->mHostTargetLayer = mHostTargetLayer;
      writer->mLayerBelow = mLayerBelow;
      writer->mLayerAbove = mLayerAbove;
      writer->mLocalTargetLayer = mLocalTargetLayer;
      KLDoc* doc = mServices.docs().current();
      result = doc != nullptr ? writer->save(doc->nativeDoc()) : kZRInvalidDataErr;
    }
    if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  } else {
    mRecord->mPluginResult = CRunInfo::kCanceledResult;
  }
  if (result == 0) {
    result = mProxy->ProxyFinished(mRecord);
    if (result != 0) ZR_LOG_EVENT(result);
  }
  // Comes after the last use of mProxy and mRecord, which it releases.
  clearRun();
  writer->deleteLater();
  return result;
}

void KLProxyMgr::applyChangesTimerSlot() {
  // The run may have ended before the deferred question came up; nothing is left to save.
  if (mRecord == nullptr) return;
  KLDoc* doc = mServices.docs().current();
  if (mWindow != nullptr) mWindow->bringToFront();
  MavrelMessageBox box(windowWidget());
  box.setIcon(QMessageBox::Question);
  box.setWindowTitle(mServices.hostConfig().productName());
  box.setText(tr("Do you want to save changes you made in the document \"%1\"?")
                  .arg(doc != nullptr ? doc->displayName() : QString()));
  box.setInformativeText(tr("Your changes will be lost if you don't save them."));
  box.setStandardButtons(QMessageBox::Save | QMessageBox::Cancel);
  // An answer other than Save asks the module to exit as cancelled, so the module is left either
  // way.
  const bool save = box.exec() == QMessageBox::Save;
  pluginMgr()->exitPlugin2(save ? kHBXExitModeApply : kHBXExitModeCancel, kSwitchPluginModeQueued, false);
}

// ---- The record's choices ---------------------------------------------------------------------

int32_t KLProxyMgr::hostSupportsResize() const { return mRecord != nullptr ? mRecord->mHostSupportsResize : 1; }

bool KLProxyMgr::applyToTargetLayer() const { return mRecord != nullptr && mRecord->GetSmartFilterID() != nullptr; }

bool KLProxyMgr::hasScriptingParams() const { return mRecord != nullptr && mRecord->GetScriptingParams() != nullptr; }

// RunCompleted sends the record itself, so new parameters must be stored before the run is
// completed. When no block can be made, the record keeps what it had.
void KLProxyMgr::updateScriptingParams(HBXPreset* preset) {
  if (mRecord == nullptr || preset == nullptr || preset->info() == nullptr) return;
  CFDataRef data = createCombinedDataFromPreset(preset);
  if (data == nullptr) return;
  mRecord->SetScriptingParams(data);
  CFRelease(data);
}
