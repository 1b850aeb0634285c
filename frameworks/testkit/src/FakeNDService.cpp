#include <TestKit/FakeNDService.h>

#include "TestKitStrings.h"

#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRErrors.h>

#include <algorithm>

namespace {

// 0 when the installed catalogue holds a photo of the guid, or when none is installed.
int32_t knownPhoto(const QString& guid) {
  if (guid.isEmpty()) return kZRBadArgumentErr;
  ZRExploreService* catalogue = ZRExploreService::sharedInstanceAddRef();
  if (!catalogue) return 0;
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = catalogue->readCopy(guid, kExploreReadItemOnly, item, nullptr);
  catalogue->Release();
  const bool photo = item && item->type() == kExploreItemTypePhoto;
  if (item) item->Release();
  return result != 0 ? result : (photo ? 0 : kZRNotFoundErr);
}

QString guidOf(const ZRQtPath& photo) {
  QString guid;
  if (ZRExploreService* catalogue = ZRExploreService::sharedInstanceAddRef()) {
    catalogue->guidFromPath(photo, guid);
    catalogue->Release();
  }
  return guid;
}

bool newer(const ZRNDPresetWrapper* a, const ZRNDPresetWrapper* b) { return !b || a->modified() > b->modified(); }

}  // namespace

FakeNDService::FakeNDService() = default;

FakeNDService::~FakeNDService() {
  for (const auto& byType : mSettings)
    for (ZRNDPresetWrapper* record : byType) record->Release();
  for (ZRNDPresetCategory* category : mCategories) category->Release();
  for (ZRNDPresetWrapper* preset : mPresets) preset->Release();
}

// ---- Test controls -------------------------------------------------------------------------

QStringList FakeNDService::calls() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mCalls;
}

void FakeNDService::setIngestResult(int32_t result, int32_t count) {
  std::lock_guard<std::mutex> lock(mMutex);
  mIngestResult = result;
  mIngestCount = count;
}

void FakeNDService::setSidecarChanged(bool changed) {
  std::lock_guard<std::mutex> lock(mMutex);
  mSidecarChanged = changed;
}

void FakeNDService::record(const QString& call) {
  std::lock_guard<std::mutex> lock(mMutex);
  mCalls.append(call);
}

void FakeNDService::setWriteSidecars(bool write) {
  std::lock_guard<std::mutex> lock(mMutex);
  mWriteSidecars = write;
}

bool FakeNDService::writeSidecars() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mWriteSidecars;
}

void FakeNDService::installPresetProcessor(IZRNDServicePresetProcessor* processor) {
  std::lock_guard<std::mutex> lock(mProcessorMutex);
  mProcessor.reset(processor);
}

// ---- Photo settings ------------------------------------------------------------------------

int32_t FakeNDService::getSettingTypesForPhoto(const QString& guid, QList<QString>& types) {
  std::lock_guard<std::mutex> lock(mMutex);
  types = mSettings.value(guid).keys();
  return 0;
}

int32_t FakeNDService::getSettingForPhotoCopy(const QString& guid, const QString& type, ZRNDPresetWrapper*& record) {
  std::lock_guard<std::mutex> lock(mMutex);
  ZRNDPresetWrapper* stored = mSettings.value(guid).value(type);
  record = stored ? stored->createCopy() : nullptr;
  return 0;
}

int32_t FakeNDService::getSettingForPhotoCopy(const QString& guid, ZRNDPresetWrapper*& record, bool developSettings) {
  if (developSettings) return getSettingForPhotoCopy(guid, TestKitQString(kZRHBXPluginIDProcess), record);
  std::lock_guard<std::mutex> lock(mMutex);
  ZRNDPresetWrapper* newest = nullptr;
  for (ZRNDPresetWrapper* stored : mSettings.value(guid))
    if (newer(stored, newest)) newest = stored;
  record = newest ? newest->createCopy() : nullptr;
  return 0;
}

int32_t FakeNDService::getSettingForPhotoCopy(const ZRQtPath& photo, ZRNDPresetWrapper*& record, bool developSettings) {
  record = nullptr;
  const QString guid = guidOf(photo);
  return guid.isEmpty() ? 0 : getSettingForPhotoCopy(guid, record, developSettings);
}

int32_t FakeNDService::getSettingForPhotoCopy(const ZRQtPath& photo, const QString& type, ZRNDPresetWrapper*& record) {
  record = nullptr;
  const QString guid = guidOf(photo);
  return guid.isEmpty() ? 0 : getSettingForPhotoCopy(guid, type, record);
}

void FakeNDService::storeLocked(const QString& guid, const QString& type, ZRNDPresetWrapper* record,
                                const QString& context, QList<ZRNDServiceMsg>& messages) {
  if (ZRNDPresetWrapper* former = mSettings[guid].take(type)) {
    messages.append(ZRNDServiceMsg(kZRNDMsgSettingsReplaced, guid, type, context, former));
    former->Release();
  }
  mSettings[guid].insert(type, record);
  messages.append(ZRNDServiceMsg(kZRNDMsgSettingsChanged, guid, type, context, record));
}

void FakeNDService::removeLocked(const QString& guid, const QString& type, QList<ZRNDServiceMsg>& messages) {
  ZRNDPresetWrapper* former = mSettings[guid].take(type);
  if (mSettings.value(guid).isEmpty()) mSettings.remove(guid);
  if (!former) return;
  messages.append(ZRNDServiceMsg(kZRNDMsgSettingsReplaced, guid, type, QString(), former));
  messages.append(ZRNDServiceMsg(kZRNDMsgSettingsChanged, guid, type, QString(), nullptr));
  former->Release();
}

int32_t FakeNDService::setSettingForPhoto(const QString& guid, const QString& type, ZRNDPresetWrapper* record,
                                          bool keepUUID, const QString& context) {
  if (!record || type.isEmpty()) return kZRBadArgumentErr;
  if (const int32_t result = knownPhoto(guid)) return result;
  ZRNDPresetWrapper* copy = record->createCopy();
  if (!keepUUID || copy->uuid().isEmpty()) copy->setUUID(ZRQtStringUtils::createUniqueID());
  if (copy->usage() == kZRNDUsageAny) copy->setUsage(kZRNDUsagePhotoSettings);
  copy->setModified(QDateTime::currentDateTimeUtc());
  QList<ZRNDServiceMsg> messages;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    storeLocked(guid, type, copy, context, messages);
  }
  mBus.post(messages);
  return 0;
}

int32_t FakeNDService::removeSettingForPhoto(const QString& guid, const QString& type) {
  QList<ZRNDServiceMsg> messages;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    removeLocked(guid, type, messages);
  }
  mBus.post(messages);
  return 0;
}

int32_t FakeNDService::deletePhoto(const QString& guid) {
  QList<ZRNDServiceMsg> messages;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    for (const QString& type : mSettings.value(guid).keys()) removeLocked(guid, type, messages);
  }
  mBus.post(messages);
  return 0;
}

int32_t FakeNDService::updatePath(const QString& guid, const ZRQtPath& oldPath, const ZRQtPath& newPath) {
  record(QStringLiteral("updatePath:%1:%2:%3").arg(guid, oldPath.text(), newPath.text()));
  return 0;
}

int32_t FakeNDService::copySettingsForPhotos(const QString& fromGuid, const QString& toGuid) {
  if (const int32_t result = knownPhoto(toGuid)) return result;
  QList<ZRNDServiceMsg> messages;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    const QMap<QString, ZRNDPresetWrapper*> source = mSettings.value(fromGuid);
    for (auto it = source.constBegin(); it != source.constEnd(); ++it) {
      ZRNDPresetWrapper* copy = it.value()->createCopy();
      copy->setOriginal(it.value()->uuid());
      copy->setUUID(ZRQtStringUtils::createUniqueID());
      storeLocked(toGuid, it.key(), copy, QStringLiteral("CopySettings"), messages);
    }
  }
  mBus.post(messages);
  return 0;
}

int32_t FakeNDService::copySidecarMetadataForPhotos(const QString& fromGuid, const QString& toGuid) {
  record(QStringLiteral("copySidecarMetadata:%1:%2").arg(fromGuid, toGuid));
  return knownPhoto(toGuid);
}

int32_t FakeNDService::updateSidecar(const QString& guid, bool force, bool checkSidecar) {
  record(QStringLiteral("updateSidecar:%1:%2:%3").arg(guid).arg(force).arg(checkSidecar));
  return 0;
}

int32_t FakeNDService::updateFromSidecarByPhotoPath(const ZRQtPath& photo, bool& changed) {
  record(QStringLiteral("updateFromSidecar:%1").arg(photo.text()));
  std::lock_guard<std::mutex> lock(mMutex);
  changed = mSidecarChanged;
  return 0;
}

int32_t FakeNDService::applySync(ZRNDApplyParams* params, __ZRImage*& result) {
  result = nullptr;
  if (!params || !params->preset() || !params->preset()->hasData()) return kZRBadArgumentErr;
  std::shared_ptr<IZRNDServicePresetProcessor> processor;
  {
    std::lock_guard<std::mutex> lock(mProcessorMutex);
    processor = mProcessor;
  }
  return processor ? processor->apply(params, result) : kZRObjectNotObtainedErr;
}

// ---- Categories and presets -------------------------------------------------------------------

int32_t FakeNDService::getCategoryCopy(int32_t usage, const QString& type, const QString& pluginID,
                                       ZRNDPresetCategory*& category) {
  category = nullptr;
  std::lock_guard<std::mutex> lock(mMutex);
  for (ZRNDPresetCategory* stored : mCategories) {
    if ((usage == 0 || stored->usage() == usage) && stored->type() == type &&
        (pluginID.isEmpty() || stored->pluginIDs().contains(pluginID))) {
      category = stored->createCopy();
      break;
    }
  }
  return 0;
}

int32_t FakeNDService::categoriesByTypeCopy(const QString& type, QList<ZRNDPresetCategory*>& categories) {
  std::lock_guard<std::mutex> lock(mMutex);
  for (ZRNDPresetCategory* stored : mCategories)
    if (stored->type() == type) categories.append(stored->createCopy());
  return 0;
}

int32_t FakeNDService::categoriesByUsageCopy(int32_t usage, QList<ZRNDPresetCategory*>& categories) {
  std::lock_guard<std::mutex> lock(mMutex);
  for (ZRNDPresetCategory* stored : mCategories)
    if (usage == 0 || stored->usage() == usage) categories.append(stored->createCopy());
  return 0;
}

int32_t FakeNDService::getCategoryByNameCopy(const QString& type, const QString& name, ZRNDPresetCategory*& category,
                                             int32_t usage) {
  category = nullptr;
  std::lock_guard<std::mutex> lock(mMutex);
  for (ZRNDPresetCategory* stored : mCategories) {
    if (stored->type() == type && stored->name() == name && (usage == 0 || stored->usage() == usage)) {
      category = stored->createCopy();
      break;
    }
  }
  return 0;
}

int32_t FakeNDService::getCategoryByUUIDCopy(const QString& uuid, ZRNDPresetCategory*& category) {
  std::lock_guard<std::mutex> lock(mMutex);
  ZRNDPresetCategory* stored = mCategories.value(uuid);
  category = stored ? stored->createCopy() : nullptr;
  return 0;
}

int32_t FakeNDService::saveCategory(ZRNDPresetCategory* category) {
  if (!category || category->name().isEmpty()) return kZRBadArgumentErr;
  if (category->uuid().isEmpty()) category->setUUID(ZRQtStringUtils::createUniqueID());
  std::lock_guard<std::mutex> lock(mMutex);
  if (ZRNDPresetCategory* former = mCategories.take(category->uuid())) former->Release();
  mCategories.insert(category->uuid(), category->createCopy());
  return 0;
}

int32_t FakeNDService::deleteCategory(const QString& uuid) {
  std::lock_guard<std::mutex> lock(mMutex);
  ZRNDPresetCategory* category = mCategories.take(uuid);
  if (!category) return kZRNotFoundErr;
  category->Release();
  for (const QString& presetUUID : mPresets.keys()) {
    ZRNDPresetWrapper* preset = mPresets.value(presetUUID);
    preset->removeCategoryMembership(uuid);
    if (preset->categories().isEmpty()) mPresets.take(presetUUID)->Release();
  }
  return 0;
}

int32_t FakeNDService::presetsByCategoryCopy(const QString& categoryUUID, IZRNDServicePresetIterator*& iterator) {
  iterator = nullptr;
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mCategories.contains(categoryUUID)) return kZRNotFoundErr;
  QList<ZRNDPresetWrapper*> members;
  for (ZRNDPresetWrapper* preset : mPresets)
    if (preset->isMemberOf(categoryUUID)) members.append(preset->createCopy());
  std::sort(members.begin(), members.end(), [](const ZRNDPresetWrapper* a, const ZRNDPresetWrapper* b) {
    return a->name().compare(b->name(), Qt::CaseInsensitive) < 0;
  });
  iterator = IZRNDServicePresetIterator::createWithPresets(members);
  return 0;
}

int32_t FakeNDService::getPresetCopy(const QString& idOrPath, ZRNDPresetWrapper*& preset) {
  std::lock_guard<std::mutex> lock(mMutex);
  ZRNDPresetWrapper* stored = mPresets.value(idOrPath);
  preset = stored ? stored->createCopy() : nullptr;
  return 0;
}

int32_t FakeNDService::savePreset(ZRNDPresetWrapper* preset, bool notify) {
  if (!preset || preset->name().isEmpty()) return kZRBadArgumentErr;
  if (preset->uuid().isEmpty()) preset->setUUID(ZRQtStringUtils::createUniqueID());
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (ZRNDPresetWrapper* former = mPresets.take(preset->uuid())) former->Release();
    mPresets.insert(preset->uuid(), preset->createCopy());
  }
  if (notify) {
    ZRNDServiceMsg message(kZRNDMsgPresetChanged, preset->uuid(), QString(), QString(), preset);
    message.setHint(kZRNDPresetChangedSaved);
    mBus.post({message});
  }
  return 0;
}

int32_t FakeNDService::deletePreset(const QString& uuid, bool notify) {
  ZRNDPresetWrapper* former = nullptr;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    former = mPresets.take(uuid);
  }
  if (!former) return kZRNotFoundErr;
  if (notify) {
    ZRNDServiceMsg message(kZRNDMsgPresetChanged, uuid, QString(), QString(), former);
    message.setHint(kZRNDPresetChangedDeleted);
    mBus.post({message});
  }
  former->Release();
  return 0;
}

int32_t FakeNDService::writePreset(ZRNDPresetWrapper* preset, ZRNDPresetCategory*, const ZRQtPath& file) {
  if (!preset) return kZRBadArgumentErr;
  record(QStringLiteral("writePreset:%1:%2").arg(preset->uuid(), file.text()));
  return 0;
}

int32_t FakeNDService::ingestPreset(const ZRQtPath& file, const QString& categoryUUID, int32_t& count) {
  record(QStringLiteral("ingestPreset:%1:%2").arg(file.text(), categoryUUID));
  std::lock_guard<std::mutex> lock(mMutex);
  count = mIngestCount;
  return mIngestResult;
}

int32_t FakeNDService::ingestPresets(const ZRQtPath& folder, bool userPresets) {
  record(QStringLiteral("ingestPresets:%1:%2").arg(folder.text()).arg(userPresets));
  std::lock_guard<std::mutex> lock(mMutex);
  return mIngestResult;
}
