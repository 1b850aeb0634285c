#include "KLConduitMgr.h"

#include "KLAppServiceProvider.h"

#include "KLConduitAppEnv.h"
#include "KLUtils.h"

#include <HBX/HBXPreset.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtBase/ZRQtErrorText.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRUtils.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRMetaData.h>

#include <CoreFoundation/CFNumber.h>

#include <QDir>
#include <QFileInfo>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <limits>

namespace {

QString q(CFStringRef s) { return ZRQtStringUtils::createQStringFromCFStringRef(s); }

CFStringRef cf(const QString& text) { return ZRQtStringUtils::createCFStringRefFromQString(text); }

void logResult(int32_t code) {
  ZRLogWithParams(1, CFSTR("KLConduitMgr"), code, CFSTR("KLConduitMgr::handleServerRequest() %d"), code);
}

// A parameter that must be a whole number when it is given: true with its value (0 when
// missing), false for anything else ("12abc", "1.5", a list).
bool readInt(__ZRHttpMessage* request, CFStringRef name, int32_t& value, bool* given = nullptr) {
  value = 0;
  CFTypeRef raw = ZRHttpMessageGetParamRaw(request, name);
  if (given != nullptr) *given = raw != nullptr;
  if (raw == nullptr) return true;
  if (CFGetTypeID(raw) == CFNumberGetTypeID()) {
    int64_t wide = 0;
    if (!CFNumberGetValue(static_cast<CFNumberRef>(raw), kCFNumberSInt64Type, &wide)) return false;
    if (wide < std::numeric_limits<int32_t>::min() || wide > std::numeric_limits<int32_t>::max()) return false;
    value = static_cast<int32_t>(wide);
    return true;
  }
  if (CFGetTypeID(raw) != CFStringGetTypeID()) return false;
  const QString text = q(static_cast<CFStringRef>(raw));
  bool ok = false;
  const int parsed = text.toInt(&ok, 10);
  if (!ok || text.trimmed() != text) return false;
  value = parsed;
  return true;
}

QString readString(__ZRHttpMessage* request, CFStringRef name) {
  CFStringRef value = ZRHttpMessageGetParamString(request, name);
  return value != nullptr ? q(value) : QString();
}

// Every value of a repeated parameter that names an existing absolute path of the kind
// asked for, within the bounds; the others are logged (short) and left out. Without
// `mustExist` an absolute path within the bounds is taken whatever is at it (the caller
// tells why it cannot be used); `refused` receives the values left out that are texts.
QStringList readPaths(__ZRHttpMessage* request, CFStringRef name, bool folders, bool mustExist = true,
                      QStringList* refused = nullptr) {
  QStringList out;
  CFArrayRef values = ZRHttpMessageGetParamAsArrayCopy(request, name);
  if (values == nullptr) return out;
  const CFIndex count = CFArrayGetCount(values);
  int dropped = 0;
  for (CFIndex i = 0; i < count; ++i) {
    auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(values, i));
    if (value == nullptr || CFGetTypeID(value) != CFStringGetTypeID() || out.size() >= KLConduitMgr::kMaxPaths) {
      ++dropped;
      continue;
    }
    const QString path = q(static_cast<CFStringRef>(value));
    const QFileInfo info(path);
    const bool fits = !path.isEmpty() && path.toUtf8().size() <= KLConduitMgr::kMaxPathLength && !path.contains(QChar(0));
    const bool there = !mustExist || (info.exists() && (folders ? info.isDir() : info.isFile()));
    if (!fits || !QDir::isAbsolutePath(path) || !there) {
      if (dropped++ < KLUtils::kLoggedEntries)
        ZRLogUTF8("KLConduitMgr: refused path %s\n", KLUtils::logText(path).constData());
      if (refused != nullptr && refused->size() < KLUtils::kLoggedEntries) refused->append(path);
      continue;
    }
    out.append(QDir::cleanPath(path));
  }
  CFRelease(values);
  if (dropped > 0) ZRLogUTF8("KLConduitMgr: %d of %d paths refused\n", dropped, static_cast<int>(count));
  return out;
}

bool isPsd(const QString& path) { return QFileInfo(path).suffix().compare(QLatin1String("psd"), Qt::CaseInsensitive) == 0; }

void addInt(CFMutableDictionaryRef reply, CFStringRef key, int32_t value) {
  CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &value);
  CFDictionarySetValue(reply, key, number);
  CFRelease(number);
}

// The body of send_meta and send_collection: an XML property list holding a dictionary
// (+1), or null.
CFDictionaryRef readBody(__ZRHttpMessage* request) {
  CFDataRef body = ZRHttpMessageGetRawContent(request);
  if (body == nullptr || CFDataGetLength(body) == 0 || CFDataGetLength(body) > KLConduitMgr::kMaxMetadataBytes) return nullptr;
  CFPropertyListRef list = ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, body, kCFPropertyListImmutable, nullptr);
  if (list == nullptr) return nullptr;
  if (CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    CFRelease(list);
    return nullptr;
  }
  return static_cast<CFDictionaryRef>(list);
}


}  // namespace

KLConduitMgr* KLConduitMgr::sharedInstance() { return &KLAppServiceProvider::process("conduit").conduits(); }

KLConduitMgr::KLConduitMgr(std::unique_ptr<KLConduitEnv> env) : mEnv(std::move(env)) {
  // Queued, so the reply to open_layers leaves before the batch starts.
  connect(this, &KLConduitMgr::runBatch, this, &KLConduitMgr::processBatch, Qt::QueuedConnection);
}

KLConduitMgr::~KLConduitMgr() { setPreset(nullptr); }

void KLConduitMgr::setPreset(HBXPreset* preset) {
  if (preset != nullptr) preset->AddRef();
  if (mPreset != nullptr) mPreset->Release();
  mPreset = preset;
}

void KLConduitMgr::handleServerRequest(__ZRHttpMessage* request, __ZRHttpMessage* response) {
  if (request == nullptr || response == nullptr) return;
  const QString cmd = q(ZRHttpMessageGetParamCmd(request));
  CFMutableDictionaryRef reply =
      CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  int32_t result = 0;
  bool logged = false;
  if (cmd == QLatin1String("open_layers_start")) {
    result = openLayersStart(request, reply);
  } else if (cmd == QLatin1String("open_layers_as_browse")) {
    result = openLayersAsBrowse(request, reply);
  } else if (cmd == QLatin1String("open_layers")) {
    result = openLayers(request);
  } else if (cmd == QLatin1String("open_browse")) {
    result = openBrowse(request, reply);
  } else if (cmd == QLatin1String("check_load_status")) {
    result = checkLoadStatus(reply);
  } else if (cmd == QLatin1String("check_conduit_status")) {
    result = checkConduitStatus(reply);
    logged = true;
  } else if (cmd == QLatin1String("send_meta")) {
    result = sendMeta(request);
    logged = true;
  } else if (cmd == QLatin1String("send_collection")) {
    result = sendCollection(request);
    logged = true;
  } else if (cmd == QLatin1String("cancel")) {
    result = cancelCommand();
  } else {
    ZRLogUTF8("KLConduitMgr: unknown command %s\n", KLUtils::logText(cmd).constData());
    result = kZRBadArgumentErr;
    logged = true;
  }
  // A refused parameter is as bad as an unknown command.
  if (result != 0 && (logged || result == kZRBadArgumentErr) && result != kUserCancelledErr) logResult(result);
  if (result != 0) {
    // A failure is answered as one: the host must not take it for the empty answer of a
    // command that worked. The code goes as the protocol's answer records carry it.
    addInt(reply, CFSTR("result"), result);
    // And what the code means, for the host to show (a command that names its own reasons,
    // as open_browse does, keeps them).
    if (!CFDictionaryContainsKey(reply, CFSTR("reason"))) {
      CFStringRef reason = cf(ZRQtErrorText::instance()->getResultText(result));
      if (reason != nullptr) {
        CFDictionarySetValue(reply, CFSTR("reason"), reason);
        CFRelease(reason);
      }
    }
    ZRHttpMessageSetResponseCode(response, result == kZRBadArgumentErr ? kBadRequestStatus : kFailedStatus);
  }
  if (CFDictionaryGetCount(reply) > 0) ZRHttpMessageSetContent(response, reply);
  CFRelease(reply);
}

// ---- Tests before a session ---------------------------------------------------------------------

bool KLConduitMgr::pluginExists(const QString& pluginID) {
  if (pluginID.isEmpty()) return false;
  if (pluginID == q(kZRHBXPluginIDExport)) return true;
  return mEnv->moduleLoaded(pluginID);
}

KLConduitMgr::RunTest KLConduitMgr::mayRun(const QString& pluginID) {
  // The module first: a module that does not exist is refused the same whatever is up
  // (the refusal's own warning makes the application busy for the requests behind it).
  if (!pluginExists(pluginID)) {
    mEnv->bringMainWindowToFront();
    warnAfterReply(tr("Can not run plugin"), tr("This plugin can not be run because it does not exist."));
    return kNoSuchModule;
  }
  if (mEnv->isBusy()) {
    mEnv->bringMainWindowToFront();
    warnAfterReply(tr("Plugin in use"), tr("A plugin is in use you will need to finish running it before proceeding."));
    return kBusy;
  }
  return kMayRun;
}

void KLConduitMgr::warnAfterReply(const QString& title, const QString& text) {
  // The warning is a modal box: shown from the handler it held the reply, and every
  // request behind it, until the user closed it, and a host that kept asking stacked one
  // box per request. It comes after the reply, one box at a time: what is up already is
  // not shown again, and warnings of one title that wait are one box of their lines.
  if (mShowing.title == title && mShowing.lines.contains(text)) return;
  Warning* same = nullptr;
  for (Warning& waiting : mWaiting)
    if (waiting.title == title) same = &waiting;
  if (same == nullptr) {
    mWaiting.append({title, {}, 0});
    same = &mWaiting.last();
  }
  if (same->lines.contains(text)) return;
  if (same->lines.size() < kWarningLines) same->lines.append(text);
  else ++same->more;
  if (mWarning) return;
  mWarning = true;
  QTimer::singleShot(0, this, &KLConduitMgr::showWarnings);
}

void KLConduitMgr::showWarnings() {
  // Warnings that come while a box is up wait for it to close; none stacks on another.
  while (!mWaiting.isEmpty()) {
    mShowing = mWaiting.takeFirst();
    QString text = mShowing.lines.join(QLatin1Char('\n'));
    if (mShowing.more > 0) text += QLatin1Char('\n') + tr("And %n more.", nullptr, mShowing.more);
    mEnv->warn(mShowing.title, text);
    mShowing = Warning();
  }
  mWarning = false;
}

int32_t KLConduitMgr::openLayersStart(__ZRHttpMessage* request, CFMutableDictionaryRef reply) {
  mCancelled = false;
  int32_t asLayers = 0;
  bool given = false;
  if (!readInt(request, CFSTR("open_layers_as_layers"), asLayers, &given)) return kZRBadArgumentErr;
  int operation = kNothing;
  const RunTest test = mayRun(readString(request, CFSTR("hbx_plugin_ID")));
  if (test == kNoSuchModule) {
    // Answered as the refusal it is, at once: the host goes on with nothing to open.
    addInt(reply, CFSTR("layer_operation"), kNothing);
    return kZRBadArgumentErr;
  }
  if (test == kMayRun) {
    if (!given) {
      operation = kOpenEach;
    } else if (mEnv->hasCurrentDocument()) {
      mEnv->bringMainWindowToFront();
      operation = mEnv->askMergeLayers();
    } else {
      operation = kNewDocumentWithLayers;
    }
    mEnv->addLightroomOptions(reply);
  }
  addInt(reply, CFSTR("layer_operation"), operation);
  return 0;
}

int32_t KLConduitMgr::openLayersAsBrowse(__ZRHttpMessage* request, CFMutableDictionaryRef reply) {
  mCancelled = false;
  if (mayRun(readString(request, CFSTR("hbx_plugin_ID"))) == kMayRun) {
    mEnv->bringMainWindowToFront();
    mEnv->addLightroomOptions(reply);
  }
  addInt(reply, CFSTR("layer_operation"), kNothing);
  const QString current = mEnv->currentModuleID();
  if (current.isEmpty() || current != q(kZRHBXPluginIDBrowse)) {
    mEnv->switchToModule(q(kZRHBXPluginIDBrowse));
    mEnv->activateMainWindow();
  }
  return 0;
}

// ---- open_layers ----------------------------------------------------------------------------------

void KLConduitMgr::readHost(__ZRHttpMessage* request) {
  const QString host = readString(request, CFSTR("host"));
  if (host.compare(QLatin1String("aperture"), Qt::CaseInsensitive) == 0) mHostKind = 3;
  else if (host.compare(QLatin1String("lightroom"), Qt::CaseInsensitive) == 0) mHostKind = 2;
}

void KLConduitMgr::endLoading(int status) {
  mStatus = status;
  mLoading = false;
}

int32_t KLConduitMgr::openLayers(__ZRHttpMessage* request) {
  // A second hand-over while the first is processed would replace its files and preset
  // under the running batch or wizard.
  if (mProcessing) {
    ZRLogUTF8("KLConduitMgr: open_layers while processing ignored\n");
    return 0;
  }
  int32_t operation = 0, batchMode = 0, presetType = 0;
  bool batch = false;
  if (!readInt(request, CFSTR("layer_operation"), operation) || !readInt(request, CFSTR("batch_mode"), batchMode, &batch) ||
      !readInt(request, CFSTR("preset_type"), presetType))
    return kZRBadArgumentErr;
  const QString dynamicPreset = readString(request, CFSTR("dynamic_preset"));
  const QByteArray dynamicBytes = dynamicPreset.toUtf8();
  if (dynamicBytes.size() > kMaxPresetBytes) return kZRBadArgumentErr;

  mStatus = kTakingIn;
  mLoading = true;
  mHostKind = 0;
  mFiles.clear();
  mSmartChoice = false;
  readHost(request);
  mEnv->bringMainWindowToFront();
  const QStringList files = readPaths(request, CFSTR("path"), false);

  const QString pluginID = readString(request, CFSTR("hbx_plugin_ID"));
  if (!pluginID.isEmpty()) {
    mModuleID = pluginID;
    if (pluginID == q(kZRHBXPluginIDDevelop) || pluginID == q(kZRHBXPluginIDKestinEffects)) {
      mPersonality = pluginID;
      mModuleID = q(kZRHBXPluginIDProcess);
    } else {
      mPersonality.clear();
    }
  }
  mPreviousModuleID = mEnv->currentModuleID();

  if (!batch) {
    handleOpenLayersModeless(operation, files);
    mEnv->activateMainWindow();
    return 0;
  }
  // Nothing to process: the session ends here instead of polling "Loading" for ever.
  if (files.isEmpty()) {
    endLoading(kCancelled);
    return 0;
  }

  HBXPreset* preset = nullptr;
  const QString category = readString(request, CFSTR("preset_category"));
  const QString name = readString(request, CFSTR("preset_name"));
  if (!category.isEmpty() && !name.isEmpty()) {
    preset = new HBXPreset();
    preset->setCategory(ZRString(category.toUtf8().constData()));
    preset->setName(ZRString(name.toUtf8().constData()));
    preset->setType(presetType);
  } else if (!dynamicBytes.isEmpty()) {
    // The host's settings archive is outside input: it becomes the preset only when it
    // parses as a property list.
    CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(dynamicBytes.constData()),
                                  dynamicBytes.size());
    CFPropertyListRef list = ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, data, kCFPropertyListImmutable, nullptr);
    if (list == nullptr) {
      CFRelease(data);
      ZRLogUTF8("KLConduitMgr: the dynamic preset is no settings archive\n");
      endLoading(kCancelled);
      return kZRBadArgumentErr;
    }
    CFRelease(list);
    preset = new HBXPreset();
    preset->setInfo(data);
    preset->setType(-1);
    CFRelease(data);
  }

  if (preset != nullptr || mModuleID == q(kZRHBXPluginIDExport)) {
    mStatus = kProcessing;
    setPreset(preset);
    if (preset != nullptr) preset->Release();
    mFiles = files;
    mProcessing = true;
    emit runBatch();
    return 0;
  }

  const QString asked = !mPersonality.isEmpty() ? mPersonality : mModuleID;
  int choice = 0;
  if (mEnv->moduleLoaded(asked) && !mEnv->moduleEditsSmartPhotos(asked)) choice = 3;
  else choice = determineConduitPSD(files);
  if (choice == 0) {
    endLoading(kCancelled);
    return 0;
  }
  mSmartChoice = choice == 2;
  mStatus = kProcessing;
  mProcessing = true;
  mFiles = files;
  QTimer::singleShot(0, this, &KLConduitMgr::processWizard);
  return 0;
}

int KLConduitMgr::determineConduitPSD(const QStringList& files) {
  bool unsmartPsd = false;
  for (const QString& file : files) {
    if (isPsd(file) && !mEnv->isSmartPhoto(file)) {
      unsmartPsd = true;
      break;
    }
  }
  if (!unsmartPsd) return 3;
  int setting = mEnv->conduitPSDSetting();
  if (setting < 1 || setting > 3) setting = 1;  // a damaged setting asks
  if (setting != 1) return setting;
  bool always = false;
  int answer = mEnv->askConduitPSD(always);
  // Closing the box is no answer: nothing opens, as for Cancel.
  if (answer != 2 && answer != 3) answer = 0;
  if (always && answer != 0) mEnv->setConduitPSDSetting(answer);
  return answer;
}

void KLConduitMgr::handleOpenLayersModeless(int operation, const QStringList& files) {
  mProcessing = false;
  mLoading = false;
  mStatus = kTakingIn;
  const QString layers = q(kZRHBXPluginIDKestinLayers);
  switch (operation) {
    case kOpenEach: {
      const int choice = determineConduitPSD(files);
      if (choice == 0) {
        mStatus = kCancelled;
        return;
      }
      const bool opened = mEnv->openForLayers(files, 1, choice == 2);
      if (opened) mEnv->switchToModule(layers);
      mStatus = opened ? kIdle : kCancelled;
      return;
    }
    case kAddAsLayers: {
      const bool added = mEnv->openForLayers(files, 2, false);
      if (added) mEnv->switchToModule(layers);
      // A merge that worked is reported as such, or the host believes it failed.
      mStatus = added ? kIdle : kCancelled;
      return;
    }
    case kNewDocumentWithLayers: {
      if (files.isEmpty() || !mEnv->openForLayers(files.mid(0, 1), 1, false)) {
        mStatus = kCancelled;
        return;
      }
      if (files.size() == 1 || mEnv->openForLayers(files.mid(1), 2, false)) {
        mEnv->switchToModule(layers);
        mStatus = kIdle;
      } else {
        mStatus = kCancelled;
      }
      return;
    }
    default:
      mStatus = kCancelled;
      return;
  }
}

// ---- Processing -------------------------------------------------------------------------------------

void KLConduitMgr::processBatch() {
  if (!mProcessing) return;
  if (!mEnv->runBatch(mFiles, mModuleID, mPreset, mModuleID == q(kZRHBXPluginIDExport), mHostKind,
                      [this](bool canceled) { batchComplete(canceled); })) {
    mStatus = kCancelled;
    doneProcessingSlot();
  }
}

void KLConduitMgr::batchComplete(bool canceled) {
  if (!mProcessing) return;
  if (canceled) mStatus = kCancelled;
  doneProcessingSlot();
}

void KLConduitMgr::processWizard() {
  if (!mProcessing) return;
  mEnv->runWizard(mFiles, mModuleID, mPersonality, mSmartChoice, [this] { pluginWizardComplete(); });
}

void KLConduitMgr::pluginWizardComplete() {
  if (!mProcessing) return;
  doneProcessingSlot();
}

void KLConduitMgr::doneProcessingSlot() {
  mProcessing = false;
  setPreset(nullptr);
  mFiles.clear();
  mModuleID.clear();
  mLoading = false;
  if (mStatus != kCancelled) mStatus = kCompleted;
  if (mPreviousModuleID.isEmpty()) mEnv->clearModuleEvents();
  if (mCancelled) {
    QTimer::singleShot(0, this, &KLConduitMgr::conduitSessionCompletedDeferredSlot);
    mCancelled = false;
  }
}

void KLConduitMgr::conduitSessionCompletedDeferredSlot() {
  ZRLogUTF8("KLConduitMgr: conduit session complete\n");
  if (mEnv->openDocumentCount() == 0 && mPreviousModuleID.isEmpty()) mEnv->quit();
}

// ---- Status ---------------------------------------------------------------------------------------

int32_t KLConduitMgr::checkLoadStatus(CFMutableDictionaryRef reply) {
  CFDictionarySetValue(reply, CFSTR("LoadStatus:"), mLoading ? CFSTR("Loading") : CFSTR("Not loading"));
  return 0;
}

int32_t KLConduitMgr::checkConduitStatus(CFMutableDictionaryRef reply) {
  if (!mEnv->catalogueAvailable()) {
    ZR_LOG_EVENT(kExploreNoServiceErr);
    return kExploreNoServiceErr;
  }
  addInt(reply, CFSTR("conduit_status"), mStatus);
  addInt(reply, CFSTR("app_ready_to_run"), mEnv->launchFinished() ? 1 : 0);
  const bool ended = mStatus == kCompleted || mStatus == kCancelled;
  const bool stays = mModuleID == q(kZRHBXPluginIDBrowse) || mModuleID == q(kZRHBXPluginIDKestinLayers) ||
                     mModuleID == q(kZRHBXPluginIDKestinMask);
  if (!stays && ended) QTimer::singleShot(0, this, &KLConduitMgr::conduitSessionCompletedDeferredSlot);
  if (!mEnv->catalogueReady() || ended) mStatus = kIdle;
  return 0;
}

// ---- cancel ---------------------------------------------------------------------------------------

int32_t KLConduitMgr::cancelCommand() {
  // Only a session of the host is cancelled; a stray cancel must not leave the module the
  // user works in.
  if (!mProcessing && !mLoading) {
    ZRLogUTF8("KLConduitMgr: cancel without a session ignored\n");
    return 0;
  }
  if (mModuleID == q(kZRHBXPluginIDExport)) mEnv->cancelExport();
  else mEnv->cancelCurrentModule();
  mCancelled = true;
  return 0;
}

// ---- open_browse ------------------------------------------------------------------------------------

int32_t KLConduitMgr::openBrowse(__ZRHttpMessage* request, CFMutableDictionaryRef reply) {
  readHost(request);
  mEnv->bringMainWindowToFront();
  QStringList malformed;
  const QStringList folders = readPaths(request, CFSTR("folder"), true, false, &malformed);
  QList<KLConduitRefusal> refusals;
  for (const QString& path : malformed)
    refusals.append({tr("Cannot Index Folder"),
                     tr("%1 cannot be added because it is no absolute path of a folder.").arg(QString::fromUtf8(KLUtils::logText(path)))});
  refusals += mEnv->addCataloguedFolders(folders);
  if (refusals.isEmpty()) return 0;
  // The host is told why at once; the user once, after the answer.
  QStringList reasons;
  for (const KLConduitRefusal& refusal : refusals) {
    if (reasons.size() < kWarningLines) reasons.append(refusal.text);
    warnAfterReply(refusal.title, refusal.text);
  }
  // As many reasons as a box shows: a request of ten thousand folders gets no answer of
  // ten thousand lines.
  if (refusals.size() > reasons.size()) reasons.append(tr("And %n more.", nullptr, int(refusals.size() - reasons.size())));
  CFStringRef reason = cf(reasons.join(QLatin1Char('\n')));
  if (reason != nullptr) {
    CFDictionarySetValue(reply, CFSTR("reason"), reason);
    CFRelease(reason);
  }
  return kZRBadArgumentErr;
}

// ---- send_meta --------------------------------------------------------------------------------------

QString KLConduitMgr::sidecarForPhoto(const QString& photo) {
  if (photo.isEmpty() || !QDir::isAbsolutePath(photo) || photo.toUtf8().size() > kMaxPathLength) return QString();
  const QByteArray native = QFile::encodeName(photo);
  struct stat photoStat {};
  // lstat: a link to an image elsewhere would put the sidecar beside the link's target name.
  if (::lstat(native.constData(), &photoStat) != 0 || !S_ISREG(photoStat.st_mode)) return QString();
  CFStringRef name = cf(QFileInfo(photo).fileName());
  const ZRImageFormatType type = name != nullptr ? ZRImageFormatGetTypeFromName(name) : 0;
  if (name != nullptr) CFRelease(name);
  if (type == 0) return QString();
  const QString folder = QFileInfo(photo).absolutePath();
  if (::access(QFile::encodeName(folder).constData(), W_OK) != 0) return QString();
  const QString fileName = QFileInfo(photo).fileName();
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? fileName.left(dot) : fileName;
  const QString sidecar = folder + QLatin1Char('/') + base + QStringLiteral(".cvx");
  struct stat sidecarStat {};
  if (::lstat(QFile::encodeName(sidecar).constData(), &sidecarStat) == 0 && !S_ISREG(sidecarStat.st_mode)) return QString();
  return sidecar;
}

int32_t KLConduitMgr::writeSidecar(const QString& sidecar, CFDictionaryRef body) {
  if (sidecar.isEmpty() || body == nullptr) return kZRBadArgumentErr;
  __ZRMetaData* meta = ZRMetaDataCreate();
  if (meta == nullptr) return kZRAllocationErr;
  const struct {
    CFStringRef key;
    ZRMetaDataNameSpace nameSpace;
  } parts[] = {{CFSTR("exif"), kZRMetaDataNameSpaceEXIF},
               {CFSTR("iptc"), kZRMetaDataNameSpaceIPTC},
               {CFSTR("xmp"), kZRMetaDataNameSpaceXMP},
               {CFSTR("ps"), kZRMetaDataNameSpacePhotoshop}};
  int32_t result = 0;
  for (const auto& part : parts) {
    auto values = static_cast<CFTypeRef>(CFDictionaryGetValue(body, part.key));
    if (values == nullptr || CFGetTypeID(values) != CFDictionaryGetTypeID()) continue;
    result = ZRMetaDataLoadCFDictionary(meta, static_cast<CFDictionaryRef>(values), part.nameSpace);
    if (result != 0) break;
  }
  CFDataRef packet = nullptr;
  if (result == 0) result = ZRMetaDataGetXMP(meta, &packet, 0);
  if (result == 0 && packet == nullptr) result = kZRInvalidDataErr;
  if (result == 0) {
    // The temporary file is renamed over the sidecar: a link put there after the check is
    // replaced, never followed.
    const QByteArray target = QFile::encodeName(sidecar);
    result = CBaseSafeFileReplace::ReplaceContents(target.constData(), CFDataGetBytePtr(packet),
                                                  static_cast<size_t>(CFDataGetLength(packet)));
  }
  if (packet != nullptr) CFRelease(packet);
  ZRMetaDataRelease(meta);
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

int32_t KLConduitMgr::sendMeta(__ZRHttpMessage* request) {
  CFDictionaryRef body = readBody(request);
  if (body == nullptr) return 0;
  const QString photo = readString(request, CFSTR("path"));
  const QString sidecar = sidecarForPhoto(photo);
  if (sidecar.isEmpty()) {
    CFRelease(body);
    ZRLogUTF8("KLConduitMgr: no metadata sidecar for %s\n", KLUtils::logText(photo).constData());
    return kZRBadArgumentErr;
  }
  int32_t result = writeSidecar(sidecar, body);
  CFRelease(body);
  if (result != 0) return result;
  if (!mEnv->catalogueReady()) {
    ZRLogUTF8("KLConduitMgr::handleSendMetaData - > Explore not ready, Ignoring MetaData file\n");
    return 0;
  }
  result = mEnv->updatePhotoFromSidecar(QDir::cleanPath(photo));
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

// ---- send_collection ----------------------------------------------------------------------------------

QString KLConduitMgr::nextAlbumName(const QString& name) {
  for (int i = 0; i + 1 < name.size(); ++i) {
    if (name[i] != QLatin1Char('_') || !name[i + 1].isDigit()) continue;
    const QString rest = name.mid(i + 1);
    qint64 value = 0;
    bool whole = true;
    for (const QChar c : rest) {
      if (c < QLatin1Char('0') || c > QLatin1Char('9')) {
        whole = false;
        break;
      }
    }
    if (whole) {
      bool ok = false;
      value = rest.toLongLong(&ok, 10);
      if (!ok || value == std::numeric_limits<qint64>::max()) value = 0;
    }
    return name.left(i) + QLatin1Char('_') + QString::number(whole ? value + 1 : 1);
  }
  return name + QStringLiteral("_1");
}

int32_t KLConduitMgr::sendCollection(__ZRHttpMessage* request) {
  if (!mEnv->catalogueAvailable()) {
    ZR_LOG_EVENT(kExploreNoServiceErr);
    return kExploreNoServiceErr;
  }
  if (!mEnv->browseModuleAvailable()) {
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);
    return kZRObjectNotObtainedErr;
  }
  CFDictionaryRef body = readBody(request);
  ZRLogUTF8("KLConduitMgr::CreateAlbum - > Creating album\n");
  if (body == nullptr) return 0;
  int32_t result = 0;
  bool created = false;
  QStringList photos;
  // A name that is none is refused before the catalogue is asked for anything.
  const QString given = readString(request, CFSTR("collectionName"));
  if (!mEnv->albumNameValid(given)) {
    ZRLogUTF8("KLConduitMgr::CreateAlbum -> refused album name %s\n", KLUtils::logText(given).constData());
    result = kZRBadArgumentErr;
  }
  auto list = static_cast<CFTypeRef>(CFDictionaryGetValue(body, CFSTR("photos")));
  if (result == 0 && list != nullptr && CFGetTypeID(list) == CFArrayGetTypeID()) {
    auto array = static_cast<CFArrayRef>(list);
    for (CFIndex i = 0; i < CFArrayGetCount(array) && result == 0; ++i) {
      auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(array, i));
      const QString path = value != nullptr && CFGetTypeID(value) == CFStringGetTypeID() ? q(static_cast<CFStringRef>(value)) : QString();
      if (path.isEmpty() || !QDir::isAbsolutePath(path) || path.toUtf8().size() > kMaxPathLength || photos.size() >= kMaxPaths ||
          !QFileInfo(path).isFile()) {
        ZRLogUTF8("KLConduitMgr::CreateAlbum -> refused path %s\n", KLUtils::logText(path).constData());
        continue;
      }
      photos.append(QDir::cleanPath(path));
      result = mEnv->discoverPhoto(photos.back());
      if (result != 0) {
        if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
      } else {
        ZRLogUTF8("KLConduitMgr::CreateAlbum -> adding path %s\n", KLUtils::logText(photos.back()).constData());
      }
    }
  }
  CFRelease(body);
  if (result == 0) {
    readHost(request);
    QString name = given;
    ZRLogUTF8("KLConduitMgr::CreateAlbum -> AlbumName %s\n", KLUtils::logText(name).constData());
    bool unique = false;
    bool valid = true;
    for (int attempt = 0; attempt < kAlbumNameTries; ++attempt) {
      // Only a name the user could have given the album: no path ("/etc/passwd"), not
      // empty, not too long (a successor of a long name may grow too long).
      valid = mEnv->albumNameValid(name);
      if (!valid) break;
      if (mEnv->albumNameUnique(name)) {
        unique = true;
        break;
      }
      name = nextAlbumName(name);
    }
    if (!valid) {
      ZRLogUTF8("KLConduitMgr::CreateAlbum -> refused album name %s\n", KLUtils::logText(name).constData());
      result = kZRBadArgumentErr;
    } else if (!unique) {
      // Every name was taken: the host must not believe the album was made.
      result = kZRNotSupportedErr;
      ZR_LOG_EVENT(result);
    } else {
      result = mEnv->createAlbum(name, photos);
      if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
      created = result == 0;
    }
  }
  // Said only of an album that was made: a refused name or a failure was logged above.
  if (created) ZRLogUTF8("KLConduitMgr::CreateAlbum - > Album Created\n");
  return result;
}
