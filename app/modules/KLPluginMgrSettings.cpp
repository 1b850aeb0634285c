// KLPluginMgr: a photo's non-destructive settings, stored when a non-destructive module is
// left (or goes on to another photo) and handed to it as its starting preset when it opens
// the photo again.
#include "KLPluginMgr.h"

#include "KLOpenInfo.h"

#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXPreset.h>
#include <HBX/HBXRunInfo.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QFileInfo>
#include <QMutexLocker>
#include <QPointer>

namespace {

// The catalogue's identifier of the photo (empty when it has none): 0 or the catalogue's
// failure (logged unless a cancel).
int32_t photoID(const ZRQtPath& path, QString& id) {
  id.clear();
  ZRExploreService* catalogue = ZRExploreService::sharedInstanceAddRef();
  if (catalogue == nullptr) return kExploreNoServiceErr;
  const int32_t result = catalogue->guidFromPath(path, id);
  catalogue->Release();
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

const char KLPluginMgr::kContextSwitchPersonality[] = "PluginSwitchPersonality";
const char KLPluginMgr::kContextSwitch[] = "PluginSwitch";
const char KLPluginMgr::kContextDeactivate[] = "PluginDeactivate";
const char KLPluginMgr::kContextCloseDoc[] = "CloseDoc";

int32_t KLPluginMgr::saveNonDestructiveSettings(const ZRQtPath& path, CFDataRef data, const QString& context) {
  if (currentDoc().shownInLayers) return 0;
  if (data == nullptr) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  QString id;
  int32_t result = photoID(path, id);
  if (result != 0) return result;
  if (id.isEmpty() || mCurrent == nullptr) return 0;
  ZRNDService* settings = ZRNDService::sharedInstanceAddRef();
  if (settings == nullptr) return kExploreNoServiceErr;
  ZRNDPresetWrapper* record = nullptr;
  result = settings->getSettingForPhotoCopy(id, record, true);
  // A damaged record (logged where it was read) gives way to the user's new settings.
  if (result == kZRInvalidDataErr) result = 0;
  if (result == 0) {
    if (record == nullptr) record = new ZRNDPresetWrapper();
    const QString pluginID = mCurrent->info().pluginID;
    record->setUsage(1);
    record->setPluginID(QStringList{pluginID});
    record->setData(data);
    result = settings->setSettingForPhoto(id, pluginID, record, true, context);
  }
  if (record != nullptr) record->Release();
  settings->Release();
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

int32_t KLPluginMgr::getPresetForPhoto(const ZRQtPath& path, const QString& pluginID, HBXRunInfo& run) {
  run.storedSettingsUnreadable = false;
  ZRNDService* settings = ZRNDService::sharedInstanceAddRef();
  if (settings == nullptr || mContext.explore() == nullptr) {
    if (settings != nullptr) settings->Release();
    return kExploreNoServiceErr;
  }
  QString id;
  int32_t result = photoID(path, id);
  if (result == 0 && !id.isEmpty()) {
    ZRNDPresetWrapper* record = nullptr;
    result = settings->getSettingForPhotoCopy(id, pluginID, record);
    if (result == 0 && record == nullptr && settings->writeSidecars()) {
      // Nothing stored here: the sidecar beside the photo may hold its settings (another
      // machine's). One that cannot be read (logged there) is as unreadable as a record.
      bool taken = false;
      const int32_t fromSidecar = settings->updateFromSidecarByPhotoPath(path, taken);
      if (fromSidecar == kUserCancelledErr) result = fromSidecar;
      else if (fromSidecar != 0 && QFileInfo::exists(ZRNDService::sidecarPathForImage(path).text()))
        run.storedSettingsUnreadable = true;
      else if (taken) result = settings->getSettingForPhotoCopy(id, pluginID, record);
    }
    // A record that cannot be read (a bad checksum, a damaged row: logged where it was
    // read) leaves the photo to open without it, as one of a later version does.
    if (result == kZRInvalidDataErr) {
      result = 0;
      run.storedSettingsUnreadable = true;
    }
    if (result == 0 && record != nullptr && record->data() != nullptr) {
      auto* preset = new HBXPreset();
      preset->setInfo(record->data());
      run.setPreset(preset);
      preset->Release();
    }
    if (record != nullptr) record->Release();
    if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  }
  settings->Release();
  return result;
}

int32_t KLPluginMgr::getNonDestructiveSettings(const ZRQtPath& path, CFDataRef& out) {
  out = nullptr;
  QString id;
  int32_t result = photoID(path, id);
  if (result != 0 || id.isEmpty()) return result;
  ZRNDService* settings = ZRNDService::sharedInstanceAddRef();
  if (settings == nullptr) return kExploreNoServiceErr;
  ZRNDPresetWrapper* record = nullptr;
  result = settings->getSettingForPhotoCopy(id, record, true);
  if (result == 0 && record != nullptr && record->data() != nullptr) out = CFDataCreateCopy(nullptr, record->data());
  if (record != nullptr) record->Release();
  settings->Release();
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

namespace {

constexpr int32_t kNothingOpenErr = 1003;
constexpr int32_t kNotSupportedErr = 1025;

int32_t loggedResult(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

int32_t KLPluginMgr::openDoc(const ZRQtPath& path) {
  const QString file = path.text();
  if (file.isEmpty()) return loggedResult(kZRBadArgumentErr);
  if (mCurrent == nullptr) return loggedResult(kNothingOpenErr);
  if (!mCurrent->info().nonDestructive) return loggedResult(kNotSupportedErr);
  if (mDocs == nullptr) return loggedResult(kNothingOpenErr);
  // The next photo opens before the current one is left: a photo that cannot be opened
  // (the document manager tells the user why), or whose settings cannot be read, leaves
  // the module on the photo it was on, instead of on none.
  const KLPluginDocState left = currentDoc();
  KLOpenInfo open;
  open.mPhotoPaths = QStringList{file};
  open.mRawPhoto = isCameraRaw(file);
  open.setActionNoUI(kKLDocEditOriginal);
  open.mNonDestructivePlugin = true;
  open.mPluginID = mCurrent->info().pluginID;
  if (mDocs->loadDocs(open) <= 0) return loggedResult(kNothingOpenErr);
  if (!mDocs->makeCurrent(file)) return loggedResult(kZRNotFoundErr);
  auto giveUp = [&](int32_t result) {
    mDocs->closeCurrent(KLPluginDocSide::kCloseWithoutSaving);
    if (left.exists) mDocs->makeCurrent(left.originalPath);
    return result;
  };
  HBXRunInfo next;
  const int32_t read = getPresetForPhoto(path, mCurrent->info().pluginID, next);
  if (read != 0 && read != kExploreNoServiceErr) return giveUp(read);
  if (left.exists) {
    mDocs->makeCurrent(left.originalPath);
    const int32_t closed = closeDoc();
    mDocs->makeCurrent(file);
    if (closed != 0) return giveUp(closed);
  }
  HBXRunInfo& run = mCurrent->runInfo();
  run.openedAsPhoto = true;
  run.setPreset(next.preset());
  run.storedSettingsUnreadable = next.storedSettingsUnreadable;
  setupPreviewer();
  return loggedResult(mCurrent->instance()->openDoc(run));
}

void KLPluginMgr::setupPreviewer() {
  if (mDocs != nullptr && mCurrent != nullptr && currentDoc().exists)
    mDocs->setupCurrentPreviewer(mCurrent->info().previewer);
}

int32_t KLPluginMgr::closeDoc() {
  if (mCurrent == nullptr) return loggedResult(kNothingOpenErr);
  const KLPluginDocState doc = currentDoc();
  if (!doc.exists) return 0;
  if (mCurrent->exitMode() == kHBXExitModeLeave)
    mCurrent->setExitMode(mCurrent->info().nonDestructive ? kHBXExitModeKeepSettings : kHBXExitModeApply);
  // Only settings can be kept when the module goes on with another photo.
  if (mCurrent->exitMode() != kHBXExitModeKeepSettings) return loggedResult(kNotSupportedErr);
  HBXRunInfo& run = mCurrent->runInfo();
  const int32_t result = mCurrent->instance()->closeDoc(run, kHBXExitModeKeepSettings);
  if (result != 0) return loggedResult(result);
  // Under the photo the document was opened from, as a module left with the photo stores
  // them: that is where the next open looks.
  if (run.preset() != nullptr && run.preset()->info() != nullptr)
    saveNonDestructiveSettings(ZRQtPath(doc.originalPath, false), run.preset()->info(),
                               QString::fromLatin1(kContextCloseDoc));
  // The settings belonged to the photo left; the next photo starts from its own.
  run.setPreset(nullptr);
  return 0;
}

bool KLPluginMgr::firstNoticeOfUnreadableSettings(const QString& path) {
  if (path.isEmpty()) return false;
  QMutexLocker lock(&mUnreadableLock);
  if (mToldUnreadable.contains(path)) return false;
  mToldUnreadable.insert(path);
  return true;
}

void KLPluginMgr::tellSettingsUnreadable(const QString& path) {
  if (!firstNoticeOfUnreadableSettings(path)) return;
  const QString name = QFileInfo(path).fileName();
  ZRLogUTF8("KLPluginMgr: the stored settings of %s cannot be read; the photo is shown as shot\n",
            name.toUtf8().left(200).constData());
  QPointer<KLPluginMgr> self(this);
  QMetaObject::invokeMethod(
      this,
      [self, name] {
        if (self == nullptr) return;
        MavrelMessageBox::warning(self->mainWindowWidget(), tr("Settings Cannot Be Read"),
                                  tr("The settings saved for \"%1\" cannot be read: they may come from a newer version "
                                     "of the program, or be damaged. The photo is shown as shot. They are kept as they "
                                     "are unless you change the photo.")
                                      .arg(name));
      },
      Qt::QueuedConnection);
}
