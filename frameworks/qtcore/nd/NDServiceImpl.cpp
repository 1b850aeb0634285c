// The settings service: opening, photo settings, sidecars and rendering.
#include "NDServiceImpl.h"

#include "NDConvert.h"
#include "NDNames.h"
#include "NDSupport.h"

#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/CBaseRunOnThreads.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <ZRCore/CBaseSafeFileReplace.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <functional>
#include <cerrno>
#include <thread>
#include <vector>
#include <sys/stat.h>

namespace nd {

namespace {

// The most threads a batch end parses, composes and writes its sidecars on.
constexpr size_t kHelperThreads = 8;

QString developType() {
  static const QString kType = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess);
  return kType;
}

// Whether the catalogue holds a photo of the guid: 0, 1016 when it does not, 1063 without
// a catalogue service.
int32_t catalogueKnowsPhoto(const QString& guid) {
  if (!isKeyText(guid)) return logged(kZRBadArgumentErr, "a photo guid that is not one", guid);
  ZRExploreService* catalogue = ZRExploreService::sharedInstanceAddRef();
  if (!catalogue) return logged(kExploreNoServiceErr, "no catalogue to know the photo");
  ZRExploreBaseItem* item = nullptr;
  const int32_t result = catalogue->readCopy(guid, kExploreReadItemOnly, item, nullptr);
  catalogue->Release();
  const bool photo = item && item->type() == kExploreItemTypePhoto;
  if (item) item->Release();
  if (result != 0) return result;  // the catalogue logged it
  if (!photo) return logged(kZRNotFoundErr, "no catalogue photo of the guid", guid);
  return 0;
}

int32_t guidOfPath(const ZRQtPath& photo, QString& guid) {
  guid.clear();
  if (photo.isEmpty()) return logged(kZRBadArgumentErr, "an empty photo path");
  ZRExploreService* catalogue = ZRExploreService::sharedInstanceAddRef();
  if (!catalogue) return logged(kExploreNoServiceErr, "no catalogue to know the photo");
  const int32_t result = catalogue->guidFromPath(photo, guid);
  catalogue->Release();
  return result;  // the catalogue logged a failure
}

}  // namespace

// ---- Opening ------------------------------------------------------------------------------

NDServiceImpl::NDServiceImpl(const ZRNDServiceInitParams& params)
    : mResolver(params.sidecarPathResolver),
      mDecision(params.sidecarDecision),
      mUserPresets(params.userPresetsFolder),
      mSystemPresets(params.systemPresetsFolder) {
  mWriteSidecars = params.writeSidecars;
  if (mResolver) mResolver->AddRef();
}

NDServiceImpl::~NDServiceImpl() {
  {
    // A batch that never ended still gets its sidecars.
    std::lock_guard<std::mutex> files(mFileMutex);
    std::unique_lock<std::mutex> lock(mMutex);
    if (mStore) {
      flushAllHeld(lock);
      mStore->endBatch();
    }
  }
  if (mResolver) mResolver->Release();
}

int32_t NDServiceImpl::open(const ZRNDServiceInitParams& params, NDServiceImpl*& service) {
  service = nullptr;
  const QString folder = params.dataStoreFolder.text();
  if (folder.isEmpty() || !QDir::isAbsolutePath(folder)) return logged(kZRBadArgumentErr, "no data-store folder");
  // The settings say what the user did to every photo: the folder is the user's alone.
  if (!QDir().mkpath(folder)) return logged(EACCES, "the data-store folder cannot be made", folder);
  chmod(QFile::encodeName(folder).constData(), 0700);
  const QString path = QDir(folder).filePath(kDatabaseFileName);
  std::unique_ptr<NDStore> store;
  int32_t result = NDStore::open(path, store);
  if (result == kZRInvalidDataErr) {
    // A damaged database is kept for whoever wants to look at it; the settings start
    // again, and sidecars can bring them back.
    const QString aside = path + QStringLiteral(".damaged-") +
                          QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss"));
    if (!QFile::rename(path, aside)) return logged(EACCES, "the damaged settings database cannot be set aside", path);
    // Its journal may hold the latest settings: it goes with it.
    for (const QString& journal : {QStringLiteral("-wal"), QStringLiteral("-shm")})
      if (QFile::exists(path + journal) && !QFile::rename(path + journal, aside + journal))
        return logged(EACCES, "the damaged settings database's journal cannot be set aside", path + journal);
    ZRLogUTF8("Settings database damaged: kept as %s, a new one is made.\n", QFile::encodeName(aside).constData());
    result = NDStore::open(path, store);
  }
  if (result != 0) return result;
  const QString catalogue = store->meta(QStringLiteral("catalogue_guid"));
  if (!params.catalogueGuid.isEmpty() && catalogue != params.catalogueGuid) {
    if (!catalogue.isEmpty())
      ZRLogUTF8("Settings database: kept for catalogue %s, now used with %s.\n", logText(catalogue).constData(),
                logText(params.catalogueGuid).constData());
    store->setMeta(QStringLiteral("catalogue_guid"), params.catalogueGuid);
  }
  auto* made = new NDServiceImpl(params);
  made->mStore = std::move(store);
  made->installPresetProcessor(params.presetProcessor);
  if (!params.systemPresetsFolder.isEmpty() && QFileInfo(params.systemPresetsFolder.text()).isDir())
    made->ingestPresets(params.systemPresetsFolder, false);  // failures logged there; the start goes on
  service = made;
  return 0;
}

void NDServiceImpl::installPresetProcessor(IZRNDServicePresetProcessor* processor) {
  std::shared_ptr<IZRNDServicePresetProcessor> replaced;
  std::lock_guard<std::mutex> lock(mProcessorMutex);
  replaced = std::move(mProcessor);
  mProcessor.reset(processor);
}

void NDServiceImpl::post(const Messages& messages) { mBus.post(messages); }

// ---- Photo settings -------------------------------------------------------------------------

int32_t NDServiceImpl::getSettingTypesForPhoto(const QString& guid, QList<QString>& types) {
  types.clear();
  if (!isKeyText(guid)) return logged(kZRBadArgumentErr, "a photo guid that is not one", guid);
  QStringList found;
  std::lock_guard<std::mutex> lock(mMutex);
  const int32_t result = mStore->settingTypes(guid, found);
  types = found;
  return result;
}

int32_t NDServiceImpl::getSettingForPhotoCopy(const QString& guid, const QString& type, ZRNDPresetWrapper*& record) {
  record = nullptr;
  if (!isKeyText(guid) || !isKeyText(type)) return logged(kZRBadArgumentErr, "a photo guid or setting type that is not one", guid);
  std::optional<RecordFields> fields;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (const int32_t result = mStore->loadSetting(guid, type, fields)) return result;
  }
  if (fields) record = createWrapper(*fields);
  return 0;
}

int32_t NDServiceImpl::getSettingForPhotoCopy(const QString& guid, ZRNDPresetWrapper*& record, bool developSettings) {
  record = nullptr;
  if (developSettings) return getSettingForPhotoCopy(guid, developType(), record);
  if (!isKeyText(guid)) return logged(kZRBadArgumentErr, "a photo guid that is not one", guid);
  QMap<QString, RecordFields> all;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (const int32_t result = mStore->loadSettings(guid, all)) return result;
  }
  const RecordFields* newest = nullptr;
  for (const RecordFields& fields : all)
    if (!newest || fields.modified > newest->modified) newest = &fields;
  if (newest) record = createWrapper(*newest);
  return 0;
}

int32_t NDServiceImpl::getSettingForPhotoCopy(const ZRQtPath& photo, ZRNDPresetWrapper*& record, bool developSettings) {
  record = nullptr;
  QString guid;
  if (const int32_t result = guidOfPath(photo, guid)) return result;
  return guid.isEmpty() ? 0 : getSettingForPhotoCopy(guid, record, developSettings);
}

int32_t NDServiceImpl::getSettingForPhotoCopy(const ZRQtPath& photo, const QString& type, ZRNDPresetWrapper*& record) {
  record = nullptr;
  QString guid;
  if (const int32_t result = guidOfPath(photo, guid)) return result;
  return guid.isEmpty() ? 0 : getSettingForPhotoCopy(guid, type, record);
}

int32_t NDServiceImpl::storeSettingLocked(const QString& guid, const QString& type, const RecordFields& record,
                                          const QString& context, Messages& messages,
                                          const std::optional<RecordFields>* known) {
  std::optional<RecordFields> former;
  int32_t result = 0;
  bool added = false;
  if (known) {
    former = *known;
  } else {
    // A photo's first record of the type (every copy's) goes in without a read first; only
    // one that replaces a record reads it, for the message that announces it.
    result = mStore->addSetting(guid, type, record, added);
    if (result == 0 && !added) result = mStore->loadSetting(guid, type, former);
    if (result == kZRInvalidDataErr) {
      former.reset();  // a damaged row is replaced by the new record
      result = 0;
    }
  }
  if (result == 0 && !added) result = mStore->storeSetting(guid, type, record);
  if (result != 0) return result;
  if (former) {
    ZRNDPresetWrapper* old = createWrapper(*former);
    messages.append(ZRNDServiceMsg(kZRNDMsgSettingsReplaced, guid, type, context, old));
    old->Release();
  }
  ZRNDPresetWrapper* stored = createWrapper(record);
  messages.append(ZRNDServiceMsg(kZRNDMsgSettingsChanged, guid, type, context, stored));
  stored->Release();
  return 0;
}

int32_t NDServiceImpl::removeSettingLocked(const QString& guid, const QString& type, const QString& context,
                                           Messages& messages) {
  std::optional<RecordFields> former;
  int32_t result = mStore->loadSetting(guid, type, former);
  if (result != 0 && result != kZRInvalidDataErr) return result;
  result = mStore->removeSetting(guid, type);
  if (result != 0) return result;
  if (former) {
    ZRNDPresetWrapper* old = createWrapper(*former);
    messages.append(ZRNDServiceMsg(kZRNDMsgSettingsReplaced, guid, type, context, old));
    old->Release();
    messages.append(ZRNDServiceMsg(kZRNDMsgSettingsChanged, guid, type, context, nullptr));
  }
  return 0;
}

int32_t NDServiceImpl::setSettingForPhoto(const QString& guid, const QString& type, ZRNDPresetWrapper* record,
                                          bool keepUUID, const QString& context) {
  if (!record || !isKeyText(type)) return logged(kZRBadArgumentErr, "no record or a setting type that is not one", type);
  // Settings of a photo the catalogue does not know could never be found again.
  if (const int32_t result = catalogueKnowsPhoto(guid)) return result;
  RecordFields fields = fieldsOf(*record);
  if (fields.data.size() > kMaxArchiveBytes) return logged(kZRBadArgumentErr, "an archive larger than a record holds");
  if (fields.usage == kZRNDUsageAny) fields.usage = kZRNDUsagePhotoSettings;
  Messages messages;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    std::optional<RecordFields> stored;
    int32_t result = mStore->loadSetting(guid, type, stored);
    if (result != 0 && result != kZRInvalidDataErr) return result;
    fields.checksum = checksumOf(fields.hasData ? fields.data : QByteArray());
    if (stored && sameContent(*stored, fields) && (!keepUUID || stored->uuid == fields.uuid)) {
      // The same settings stored again: the record, its uuid and the previews made with it
      // stay as they are.
    } else {
      stampRecord(fields, keepUUID, true);
      // One row written: the statement is a transaction of its own. (A damaged row read
      // as none is replaced, as storeSettingLocked's own read would have it.)
      result = storeSettingLocked(guid, type, fields, context, messages, &stored);
      if (result != 0) return result;
    }
  }
  post(messages);
  return writeSidecar(guid);
}

int32_t NDServiceImpl::removeSettingForPhoto(const QString& guid, const QString& type) {
  if (!isKeyText(guid) || !isKeyText(type)) return logged(kZRBadArgumentErr, "a photo guid or setting type that is not one", guid);
  Messages messages;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    NDTransaction transaction(*mStore);
    int32_t result = transaction.result();
    if (result == 0) result = removeSettingLocked(guid, type, QString(), messages);
    if (result == 0) result = transaction.commit();
    if (result != 0) return result;
  }
  if (messages.isEmpty()) return 0;
  post(messages);
  return writeSidecar(guid);
}

int32_t NDServiceImpl::deletePhoto(const QString& guid) {
  if (!isKeyText(guid)) return logged(kZRBadArgumentErr, "a photo guid that is not one", guid);
  Messages messages;
  int32_t sidecarResult = 0;
  {
    std::lock_guard<std::mutex> files(mFileMutex);
    std::lock_guard<std::mutex> lock(mMutex);
    flushHeldPhotoLocked(guid);  // what was asked before goes first
    QStringList types;
    QString sidecar, digest, key;
    int32_t result = mStore->settingTypes(guid, types);
    if (result == 0) result = mStore->loadSidecarState(guid, sidecar, digest);
    if (result == 0) result = entryKeyLocked(guid, key);
    if (result != 0) return result;
    NDTransaction transaction(*mStore);
    result = transaction.result();
    for (const QString& type : types)
      if (result == 0) result = removeSettingLocked(guid, type, QString(), messages);
    if (result == 0) result = mStore->removeSettings(guid);
    if (result == 0) result = mStore->removeSidecarState(guid);
    if (result == 0) result = mStore->removeSidecarEntryKey(guid);
    if (result == 0) result = transaction.commit();
    if (result != 0) return result;
    // The record leaves the sidecar it was last written to; a twin's record stays.
    if (mWriteSidecars && !sidecar.isEmpty()) sidecarResult = rewriteSidecarEntry(sidecar, key, std::nullopt);
  }
  post(messages);
  return sidecarResult;
}

int32_t NDServiceImpl::updatePath(const QString& guid, const ZRQtPath& oldPath, const ZRQtPath& newPath) {
  if (!isKeyText(guid) || oldPath.isEmpty() || newPath.isEmpty())
    return logged(kZRBadArgumentErr, "a photo guid or paths that are not ones", guid);
  // Settings are kept by guid and need nothing; only the sidecar moves with the photo.
  if (!mWriteSidecars) return 0;
  std::lock_guard<std::mutex> files(mFileMutex);
  std::lock_guard<std::mutex> lock(mMutex);
  flushHeldPhotoLocked(guid);  // written where the photo was before it moves on
  QString lastPath, digest;
  if (const int32_t result = mStore->loadSidecarState(guid, lastPath, digest)) return result;
  const QString oldSidecar = sidecarPathForImage(oldPath).text();
  const QString newSidecar = sidecarPathForImage(newPath).text();
  // Written where the photo now is (or held there by this thread's batch); the record
  // leaves the sidecar it was last written to (writeSidecarLocked), or the one of the old
  // place when none was recorded.
  QString key;
  int32_t result = entryKeyLocked(guid, key);
  if (result == 0) result = writeOrHoldLocked(guid, newSidecar, newPath.filename());
  if (result == 0 && lastPath.isEmpty() && oldSidecar != newSidecar)
    rewriteSidecarEntry(oldSidecar, key, std::nullopt);  // a failure is logged there
  return result;
}

int32_t NDServiceImpl::copySettingsForPhotos(const QString& fromGuid, const QString& toGuid) {
  if (!isKeyText(fromGuid)) return logged(kZRBadArgumentErr, "a photo guid that is not one", fromGuid);
  QMap<QString, RecordFields> records;
  int32_t result = 0;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    result = mStore->loadSettings(fromGuid, records);
  }
  if (result != 0 || records.isEmpty()) {
    // A copy the catalogue does not know is reported before anything else.
    const int32_t known = catalogueKnowsPhoto(toGuid);
    return known != 0 ? known : result;
  }
  CopyTarget target;
  if (const int32_t known = copyTarget(toGuid, target)) return known;
  Messages messages;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    const int32_t stored = copyRecordsLocked(toGuid, records, messages);
    if (stored != 0) return stored;
  }
  post(messages);
  return writeSidecarOf(toGuid, target);
}

int32_t NDServiceImpl::copySettingsLocked(const QString& fromGuid, const QString& toGuid, Messages& messages,
                                          bool& copied) {
  copied = false;
  QMap<QString, RecordFields> records;
  int32_t result = mStore->loadSettings(fromGuid, records);
  if (result != 0 || records.isEmpty()) return result;
  result = copyRecordsLocked(toGuid, records, messages);
  copied = result == 0;
  return result;
}

int32_t NDServiceImpl::copyRecordsLocked(const QString& toGuid, const QMap<QString, RecordFields>& records,
                                         Messages& messages) {
  // Several rows are written together or not at all; one is a transaction of its own.
  std::optional<NDTransaction> transaction;
  int32_t result = 0;
  if (records.size() > 1) {
    transaction.emplace(*mStore);
    result = transaction->result();
  }
  for (auto it = records.constBegin(); result == 0 && it != records.constEnd(); ++it) {
    RecordFields copy = it.value();
    copy.original = it.value().uuid;
    copy.created = QDateTime();
    // A checksum the source's record carries was checked against its archive on reading.
    stampRecord(copy, false, !copy.checksum.isEmpty());
    result = storeSettingLocked(toGuid, it.key(), copy, kContextCopy, messages);
  }
  if (result == 0 && transaction) result = transaction->commit();
  return result;
}

int32_t NDServiceImpl::copySettingsForCopiedPhoto(const ZRQtPath& source, const QString& sourceGuid,
                                                  const ZRQtPath& copy, const QString& copyGuid) {
  if (!isKeyText(sourceGuid) || !isKeyText(copyGuid) || source.isEmpty() || copy.isEmpty())
    return logged(kZRBadArgumentErr, "a copied photo that is not one", copyGuid);
  Messages messages;
  bool written = false;
  int32_t result = 0;
  {
    std::lock_guard<std::mutex> files(mFileMutex);
    std::lock_guard<std::mutex> lock(mMutex);
    bool changed = false;
    // As updateFromSidecarByPhotoPath: what the source's sidecar cannot give is logged and
    // the copy gets what the store holds.
    takeNewerFromSidecarLocked(sourceGuid, sidecarPathForImage(source).text(), source.filename(), messages, changed);
    QVariantMap metadata;
    result = mStore->loadMetadata(sourceGuid, metadata);
    if (result == 0 && !metadata.isEmpty()) {
      result = mStore->storeMetadata(copyGuid, metadata);
      written = result == 0;
    }
    bool copied = false;
    if (result == 0) result = copySettingsLocked(sourceGuid, copyGuid, messages, copied);
    written = written || copied;
    if (result == 0 && written && mWriteSidecars)
      result = writeOrHoldLocked(copyGuid, sidecarPathForImage(copy).text(), copy.filename());
  }
  post(messages);
  return result;
}

int32_t NDServiceImpl::copySidecarMetadataForPhotos(const QString& fromGuid, const QString& toGuid) {
  if (!isKeyText(fromGuid)) return logged(kZRBadArgumentErr, "a photo guid that is not one", fromGuid);
  QVariantMap metadata;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    int32_t result = mStore->loadMetadata(fromGuid, metadata);
    if (result != 0 || metadata.isEmpty()) return result;
  }
  // Only metadata to store needs a photo the catalogue knows (asked without the lock).
  CopyTarget target;
  if (const int32_t result = copyTarget(toGuid, target)) return result;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (const int32_t result = mStore->storeMetadata(toGuid, metadata)) return result;
  }
  return writeSidecarOf(toGuid, target);
}

int32_t NDServiceImpl::localEntryLocked(const QString& guid, SidecarPhoto& entry) {
  entry = SidecarPhoto();
  int32_t result = mStore->loadSettings(guid, entry.settings);
  if (result == 0) result = mStore->loadMetadata(guid, entry.metadata);
  return result;
}

// ---- Sidecars -----------------------------------------------------------------------------

int32_t NDServiceImpl::writeSidecar(const QString& guid) {
  if (!mWriteSidecars) return 0;
  if (!mResolver) return logged(kZRObjectNotObtainedErr, "sidecars are on but no resolver names them");
  ZRQtPath sidecar, photo;
  bool changed = false;
  if (const int32_t result = mResolver->getSidecarAndPhotoPath(guid, sidecar, photo, changed))
    return result;
  if (sidecar.isEmpty()) return 0;  // the catalogue no longer knows the photo
  return writeSidecarFile(guid, sidecar.text(), photo.filename());
}

int32_t NDServiceImpl::writeSidecarFile(const QString& guid, const QString& sidecar, const QString& photoName) {
  std::lock_guard<std::mutex> files(mFileMutex);
  QString lastPath, key;
  std::optional<SidecarPhoto> entry;
  {
    std::lock_guard<std::mutex> lock(mMutex);
    if (batchedHereLocked()) return writeOrHoldLocked(guid, sidecar, photoName);
    // What another thread's batch holds for these files goes first.
    flushHeldPhotoLocked(guid);
    flushHeldLocked(sidecar);
    QString lastDigest;
    SidecarPhoto local;
    int32_t result = mStore->loadSidecarState(guid, lastPath, lastDigest);
    // The key changes only with mFileMutex held (an entry taken up from a sidecar, a
    // photo removed): read here, it is still the photo's when the file is written.
    if (result == 0) result = entryKeyLocked(guid, key);
    if (result == 0) result = localEntryLocked(guid, local);
    if (result != 0) return result;
    if (!local.settings.isEmpty() || !local.metadata.isEmpty()) {
      local.kind = photoKind(photoName);
      entry = local;
    }
    if (!lastPath.isEmpty() && lastPath != sidecar) flushHeldLocked(lastPath);
  }
  // The file is read, composed and flushed to the disk without mMutex: the store's
  // questions go on meanwhile. mFileMutex keeps the writes of the file in their order, and
  // the entry written is the store's as it stood after every earlier write had been asked.
  int32_t result = rewriteSidecarEntries(sidecar, {{key, entry}});
  if (result != 0) return result;
  // The photo moved: its record leaves the sidecar of its old place (a twin's stays).
  if (!lastPath.isEmpty() && lastPath != sidecar)
    rewriteSidecarEntries(lastPath, {{key, std::nullopt}});  // a failure is logged there; the record is written
  std::lock_guard<std::mutex> lock(mMutex);
  return entry ? mStore->storeSidecarState(guid, sidecar, digestOfEntry(*entry)) : mStore->removeSidecarState(guid);
}

int32_t NDServiceImpl::copyTarget(const QString& guid, CopyTarget& target) {
  target = CopyTarget();
  if (mWriteSidecars && mResolver && isKeyText(guid)) {
    bool changed = false;
    ZRQtPath photo;
    target.resolved = mResolver->getSidecarAndPhotoPath(guid, target.sidecar, photo, changed);
    target.photoName = photo.filename();
    if (target.resolved == 0 && !target.sidecar.isEmpty()) return 0;
    target.sidecar.clear();
  }
  return catalogueKnowsPhoto(guid);
}

int32_t NDServiceImpl::writeSidecarOf(const QString& guid, const CopyTarget& target) {
  if (target.resolved != 0) return target.resolved;  // the resolver logged it
  // Not named: asked again now, as a sidecar write asks.
  if (target.sidecar.isEmpty()) return writeSidecar(guid);
  if (!mWriteSidecars) return 0;
  return writeSidecarFile(guid, target.sidecar.text(), target.photoName);
}

int32_t NDServiceImpl::entryKeyLocked(const QString& guid, QString& key) {
  const int32_t result = mStore->loadSidecarEntryKey(guid, key);
  if (key.isEmpty()) key = guid;
  return result;
}

int32_t NDServiceImpl::writeSidecarLocked(const QString& guid, const QString& sidecar, const QString& photoName) {
  flushHeldPhotoLocked(guid);
  QString lastPath, lastDigest, key;
  SidecarPhoto entry;
  int32_t result = mStore->loadSidecarState(guid, lastPath, lastDigest);
  if (result == 0) result = entryKeyLocked(guid, key);
  if (result == 0) result = localEntryLocked(guid, entry);
  if (result != 0) return result;
  entry.kind = photoKind(photoName);
  const bool empty = entry.settings.isEmpty() && entry.metadata.isEmpty();
  result = rewriteSidecarEntry(sidecar, key, empty ? std::nullopt : std::optional<SidecarPhoto>(entry));
  if (result != 0) return result;
  // The photo moved: its record leaves the sidecar of its old place (a twin's stays).
  if (!lastPath.isEmpty() && lastPath != sidecar)
    rewriteSidecarEntry(lastPath, key, std::nullopt);  // a failure is logged there; the record is written
  return empty ? mStore->removeSidecarState(guid) : mStore->storeSidecarState(guid, sidecar, digestOfEntry(entry));
}

int32_t NDServiceImpl::rewriteSidecarEntry(const QString& sidecar, const QString& guid,
                                           const std::optional<SidecarPhoto>& entry) {
  flushHeldLocked(sidecar);
  return rewriteSidecarEntries(sidecar, {{guid, entry}});
}

int32_t NDServiceImpl::rewriteSidecarEntries(const QString& sidecar,
                                             const QMap<QString, std::optional<SidecarPhoto>>& entries) {
  SidecarRewrite rewrite;
  const int32_t result = composeSidecar(sidecar, entries, rewrite);
  if (result != 0 || rewrite.kind == SidecarRewrite::kNone) return result;
  if (rewrite.kind == SidecarRewrite::kRemove) return removeSidecarFile(sidecar);
  return replaceFile(sidecar, rewrite.bytes);
}

int32_t NDServiceImpl::removeSidecarFile(const QString& sidecar) {
  if (QFile::exists(sidecar) && !QFile::remove(sidecar)) return logged(EACCES, "removing an empty sidecar", sidecar);
  return 0;
}

int32_t NDServiceImpl::composeSidecar(const QString& sidecar, const QMap<QString, std::optional<SidecarPhoto>>& entries,
                                      SidecarRewrite& rewrite) {
  rewrite = SidecarRewrite();
  bool anyEntry = false;
  for (const std::optional<SidecarPhoto>& entry : entries) anyEntry = anyEntry || entry.has_value();
  QByteArray bytes;
  SidecarContents contents;
  int32_t result = readWholeFile(sidecar, kMaxSidecarBytes, bytes);
  if (result == 0) {
    result = parseSidecar(bytes, contents);
    // Written by a newer version: what it holds cannot be kept, so it is not replaced.
    if (result == kZRNotSupportedErr) return logged(result, "a sidecar of a newer version is left alone", sidecar);
    // Nothing to write but entries to take out: a file the service cannot read holds none
    // of them, and whatever it holds stays.
    if (result != 0 && !anyEntry) return 0;
    if (result != 0) {
      logged(result, "a damaged sidecar is written anew", sidecar);
      contents = SidecarContents();
    }
  } else if (result == ENOENT) {
    if (!anyEntry) return 0;
  } else if (result == kZRInvalidDataErr) {
    if (!anyEntry) return 0;
    logged(result, "a sidecar too large to be one is written anew", sidecar);
  } else {
    return logged(result, "reading a sidecar", sidecar);
  }
  bool changes = result != 0;  // a file that is not there or is written anew
  for (auto it = entries.constBegin(); it != entries.constEnd(); ++it) {
    const QString& guid = it.key();
    if (it.value()) {
      SidecarPhoto written = *it.value();
      written.otherKeys = contents.photos.value(guid).otherKeys;
      // Not told by the caller: the entry keeps the kind it gave.
      if (written.kind.isEmpty()) written.kind = contents.photos.value(guid).kind;
      contents.photos.insert(guid, written);
      changes = true;
    } else if (contents.photos.remove(guid) > 0) {
      changes = true;
    }
  }
  if (!changes) return 0;
  if (contents.photos.isEmpty() && contents.otherKeys.isEmpty()) {
    rewrite.kind = SidecarRewrite::kRemove;
    return 0;
  }
  bytes = serializeSidecar(contents);
  if (bytes.isEmpty()) return logged(kZRBadArgumentErr, "a sidecar that cannot be written", sidecar);
  rewrite.kind = SidecarRewrite::kWrite;
  rewrite.bytes = bytes;
  return 0;
}

int32_t NDServiceImpl::takeSidecarEntryLocked(const QString& guid, const QString& sidecar, const SidecarPhoto& entry,
                                              bool newerOnly, Messages& messages, bool& changed,
                                              const QString& knownDigest) {
  const QString digest = knownDigest.isEmpty() ? digestOfEntry(entry) : knownDigest;
  QString lastPath, lastDigest;
  if (const int32_t result = mStore->loadSidecarState(guid, lastPath, lastDigest)) return result;
  // An entry just as the service last wrote or read it there holds nothing newer than the
  // store: the store has had it, and whatever changed in the store since is the later word.
  if (newerOnly && lastPath == sidecar && lastDigest == digest) return 0;
  SidecarPhoto local;
  if (const int32_t result = localEntryLocked(guid, local)) return result;
  // Whether the sidecar's record of the type is to be taken.
  const auto takes = [&](const QString& type, RecordFields& record) {
    record.usage = kZRNDUsagePhotoSettings;
    const auto stored = local.settings.constFind(type);
    if (stored == local.settings.constEnd()) return true;
    if (stored.value() == record) return false;
    return !(newerOnly && stored.value().modified.isValid() && !(record.modified > stored.value().modified));
  };
  {
    // A sidecar that holds nothing new, seen before as it is, leaves the store untouched.
    bool anything = !entry.metadata.isEmpty() && entry.metadata != local.metadata;
    for (auto it = entry.settings.constBegin(); !anything && it != entry.settings.constEnd(); ++it) {
      RecordFields record = it.value();
      anything = takes(it.key(), record);
    }
    if (!newerOnly)
      for (auto it = local.settings.constBegin(); !anything && it != local.settings.constEnd(); ++it)
        anything = !entry.settings.contains(it.key());
    if (!anything && lastPath == sidecar && lastDigest == digest) return 0;
  }
  NDTransaction transaction(*mStore);
  int32_t result = transaction.result();
  for (auto it = entry.settings.constBegin(); result == 0 && it != entry.settings.constEnd(); ++it) {
    RecordFields record = it.value();
    if (!takes(it.key(), record)) continue;
    // What the store holds of the type was read just above, with this hold of the lock.
    const auto stored = local.settings.constFind(it.key());
    const std::optional<RecordFields> former =
        stored == local.settings.constEnd() ? std::nullopt : std::optional<RecordFields>(stored.value());
    result = storeSettingLocked(guid, it.key(), record, kContextSidecar, messages, &former);
    changed = true;
  }
  if (!newerOnly) {
    for (auto it = local.settings.constBegin(); result == 0 && it != local.settings.constEnd(); ++it) {
      if (entry.settings.contains(it.key())) continue;
      result = removeSettingLocked(guid, it.key(), kContextSidecar, messages);
      changed = true;
    }
  }
  if (result == 0 && !entry.metadata.isEmpty() && entry.metadata != local.metadata) {
    result = mStore->storeMetadata(guid, entry.metadata);
    changed = true;
  }
  // What the sidecar holds now is what the service has seen of it.
  if (result == 0) result = mStore->storeSidecarState(guid, sidecar, digest);
  if (result == 0) result = transaction.commit();
  if (result != 0) {
    messages.clear();
    changed = false;
  }
  return result;
}

int32_t NDServiceImpl::updateFromSidecarByPhotoPath(const ZRQtPath& photo, bool& changed) {
  changed = false;
  if (photo.isEmpty()) return logged(kZRBadArgumentErr, "an empty photo path");
  if (!mResolver) return logged(kZRObjectNotObtainedErr, "no resolver names the sidecars");
  QString guid;
  ZRQtPath sidecar;
  bool moved = false;
  if (const int32_t result = mResolver->getPhotoGUIDAndSidecarPath(photo, guid, sidecar, moved)) return result;
  if (guid.isEmpty() || sidecar.isEmpty()) return 0;
  Messages messages;
  {
    std::lock_guard<std::mutex> files(mFileMutex);
    std::lock_guard<std::mutex> lock(mMutex);
    if (const int32_t result = takeNewerFromSidecarLocked(guid, sidecar.text(), photo.filename(), messages, changed))
      return result;
  }
  post(messages);
  return 0;
}

int32_t NDServiceImpl::takeNewerFromSidecarLocked(const QString& guid, const QString& sidecar, const QString& photoName,
                                                  Messages& messages, bool& changed) {
  changed = false;
  if (sidecar.isEmpty()) return 0;
  flushHeldLocked(sidecar);
  ParsedSidecar* parsed = nullptr;
  int32_t result = readSidecarLocked(sidecar, parsed);
  if (result == ENOENT) return 0;
  if (result != 0) return logged(result, "reading a sidecar", sidecar);
  QString key;
  if ((result = entryKeyLocked(guid, key)) != 0) return result;
  auto entry = parsed->contents.photos.constFind(key);
  if (entry == parsed->contents.photos.constEnd()) {
    // Not under its own key: an entry another catalogue wrote for this file may be its.
    if ((result = matchForeignEntryLocked(guid, sidecar, photoName, parsed->contents, key)) != 0) return result;
    if (key.isEmpty()) return 0;
    entry = parsed->contents.photos.constFind(key);
    // From now on the photo's entry is that one: written there, never beside it.
    if ((result = mStore->storeSidecarEntryKey(guid, key)) != 0) return result;
  }
  auto digest = parsed->digests.find(key);
  if (digest == parsed->digests.end()) digest = parsed->digests.insert(key, digestOfEntry(entry.value()));
  // Copies: the entry and its digest outlive what the store's writes may do to the list.
  const SidecarPhoto taken = entry.value();
  const QString takenDigest = digest.value();
  return takeSidecarEntryLocked(guid, sidecar, taken, true, messages, changed, takenDigest);
}

int32_t NDServiceImpl::matchForeignEntryLocked(const QString& guid, const QString& sidecar, const QString& photoName,
                                               const SidecarContents& contents, QString& key) {
  key.clear();
  if (photoName.isEmpty() || contents.photos.isEmpty()) return 0;
  // Only a photo that has nothing stored here takes another's entry: one with settings of
  // its own keeps them.
  SidecarPhoto local;
  if (const int32_t result = localEntryLocked(guid, local)) return result;
  if (!local.settings.isEmpty() || !local.metadata.isEmpty()) return 0;
  // The entries no photo of this store stands for.
  QStringList foreign;
  for (auto it = contents.photos.constBegin(); it != contents.photos.constEnd(); ++it) {
    bool known = false;
    if (const int32_t result = mStore->entryKeyKnown(it.key(), known)) return result;
    if (!known) foreign.append(it.key());
  }
  const auto only = [&](const std::function<bool(const SidecarPhoto&)>& takes) {
    QString found;
    for (const QString& candidate : foreign) {
      if (!takes(contents.photos.value(candidate))) continue;
      if (!found.isEmpty()) return QString();  // two of them: neither is known to be its
      found = candidate;
    }
    return found;
  };
  // The sidecar is the one of the photo's file name (its base name); the entry is the one
  // of the photo's kind. An entry of an older sidecar names no kind, and is the photo's
  // only when the sidecar serves no other photo and the entry has settings to give (one of
  // metadata alone may be another program's, and stays as it is).
  const QString kind = photoKind(photoName);
  if (!kind.isEmpty()) key = only([&](const SidecarPhoto& entry) { return entry.kind == kind; });
  if (key.isEmpty() && contents.photos.size() == 1 && contents.photos.first().kind.isEmpty() &&
      !contents.photos.first().settings.isEmpty() && foreign.size() == 1 && servedPhotoCount(sidecar) == 1)
    key = foreign.first();
  return 0;
}

int NDServiceImpl::servedPhotoCount(const QString& sidecar) {
  const QFileInfo file(sidecar);
  const QString base = file.completeBaseName();
  int count = 0;
  for (const QFileInfo& entry :
       QDir(file.path()).entryInfoList({base + QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System)) {
    const ZRQtPath path(entry.absoluteFilePath(), false);
    if (path.isCorvane() || path.isXMP() || entry.suffix().compare(QStringLiteral("cvx"), Qt::CaseInsensitive) == 0)
      continue;
    if (sidecarPathForImage(path).text() == sidecar) ++count;
  }
  return count;
}

namespace {

NDServiceImpl::FileStamp stampOf(const struct stat& info) {
  NDServiceImpl::FileStamp stamp;
  stamp.device = static_cast<quint64>(info.st_dev);
  stamp.inode = static_cast<quint64>(info.st_ino);
  stamp.size = static_cast<qint64>(info.st_size);
  stamp.modified = static_cast<qint64>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
  stamp.changed = static_cast<qint64>(info.st_ctim.tv_sec) * 1000000000 + info.st_ctim.tv_nsec;
  return stamp;
}

}  // namespace

int32_t NDServiceImpl::readSidecarLocked(const QString& sidecar, ParsedSidecar*& parsed) {
  parsed = nullptr;
  struct stat info;
  if (::stat(QFile::encodeName(sidecar).constData(), &info) != 0) {
    const int error = errno;
    mParsed.remove(sidecar);
    if (error == ENOENT) return ENOENT;
    QByteArray bytes;  // the read says why the file cannot be had
    const int32_t result = readWholeFile(sidecar, kMaxSidecarBytes, bytes);
    return result != 0 ? result : EIO;
  }
  const FileStamp stamp = stampOf(info);
  auto kept = mParsed.find(sidecar);
  if (kept != mParsed.end() && kept.value().stamp == stamp) {
    parsed = &kept.value();
    return 0;
  }
  // The file is read after its stamp was taken: a change in between only makes the next
  // read parse it again.
  QByteArray bytes;
  SidecarContents contents;
  int32_t result = readWholeFile(sidecar, kMaxSidecarBytes, bytes);
  if (result == 0) result = parseSidecar(bytes, contents);
  if (result != 0) {
    mParsed.remove(sidecar);
    return result;
  }
  if (mParsed.size() >= kParsedSidecarsKept) mParsed.clear();
  ParsedSidecar& entry = mParsed[sidecar];
  entry.stamp = stamp;
  entry.contents = contents;
  entry.digests.clear();
  parsed = &entry;
  return 0;
}

int32_t NDServiceImpl::takeSidecar(const QString& guid, const QString& sidecar) {
  Messages messages;
  {
    std::lock_guard<std::mutex> files(mFileMutex);
    std::lock_guard<std::mutex> lock(mMutex);
    flushHeldLocked(sidecar);
    QByteArray bytes;
    SidecarContents contents;
    int32_t result = readWholeFile(sidecar, kMaxSidecarBytes, bytes);
    if (result == 0) result = parseSidecar(bytes, contents);
    if (result != 0) return logged(result, "reading a sidecar", sidecar);
    bool changed = false;
    QString key;
    result = entryKeyLocked(guid, key);
    if (result == 0 && contents.photos.contains(key))
      result = takeSidecarEntryLocked(guid, sidecar, contents.photos.value(key), false, messages, changed);
    if (result != 0) return result;
  }
  post(messages);
  return 0;
}

int32_t NDServiceImpl::updateSidecar(const QString& guid, bool force, bool checkSidecar) {
  if (!isKeyText(guid)) return logged(kZRBadArgumentErr, "a photo guid that is not one", guid);
  if (!mResolver) return logged(kZRObjectNotObtainedErr, "no resolver names the sidecars");
  ZRQtPath sidecar, photoPath;
  bool moved = false;
  if (const int32_t result = mResolver->getSidecarAndPhotoPath(guid, sidecar, photoPath, moved))
    return result;
  if (sidecar.isEmpty()) return 0;
  if (!force && checkSidecar) {
    // Did the sidecar change on disk since the service last wrote or read it?
    enum { kKeep, kSame, kTake, kAsk } step = kKeep;
    {
      std::lock_guard<std::mutex> files(mFileMutex);
      std::lock_guard<std::mutex> lock(mMutex);
      flushHeldLocked(sidecar.text());
      QByteArray bytes;
      SidecarContents contents;
      QString key;
      int32_t result = entryKeyLocked(guid, key);
      if (result != 0) return result;
      result = readWholeFile(sidecar.text(), kMaxSidecarBytes, bytes);
      if (result == 0 && parseSidecar(bytes, contents) == 0 && contents.photos.contains(key)) {
        SidecarPhoto local;
        QString lastPath, lastDigest;
        result = localEntryLocked(guid, local);
        if (result == 0) result = mStore->loadSidecarState(guid, lastPath, lastDigest);
        if (result != 0) return result;
        const QString diskDigest = digestOfEntry(contents.photos.value(key));
        if (diskDigest == digestOfEntry(local)) {
          // The sidecar holds what the store holds, as the service last wrote or read it
          // there: writing it again would only tell whoever watches the folder of a change.
          if (diskDigest == lastDigest && lastPath == sidecar.text()) step = kSame;
        } else {
          // With nothing here to lose the sidecar's settings are taken as they are;
          // otherwise a sidecar changed by someone else is a question.
          if (local.settings.isEmpty() && local.metadata.isEmpty()) step = kTake;
          else if (diskDigest != lastDigest || lastPath != sidecar.text()) step = kAsk;
        }
      }
    }
    if (step == kAsk) {
      bool useLocal = false;
      bool fromSidecar = true;
      if (mDecision) {
        ZRQtPath photo;
        if (const int32_t result = mResolver->getPhotoPath(guid, photo))
          return result;
        fromSidecar = false;
        if (!mDecision(photo, useLocal, fromSidecar)) return 0;  // asked again another time
      }
      if (fromSidecar) step = kTake;
      else if (!useLocal) return 0;
    }
    if (step == kTake) return takeSidecar(guid, sidecar.text());
    if (step == kSame) return 0;
  }
  if (!mWriteSidecars) return 0;
  return writeSidecarFile(guid, sidecar.text(), photoPath.filename());
}

// ---- The sidecar batch ----------------------------------------------------------------------

int32_t NDServiceImpl::beginSidecarBatch() {
  // Not while another thread's batch ends: that end lets mMutex go while it writes the
  // sidecars, and is over (the store's batch committed, no owner left) only when it lets
  // mFileMutex go. Begun inside it, this batch would be ended by it.
  std::lock_guard<std::mutex> files(mFileMutex);
  std::lock_guard<std::mutex> lock(mMutex);
  const std::thread::id self = std::this_thread::get_id();
  if (mBatchDepth > 0 && mBatchOwner != self) return 0;
  if (mBatchDepth == 0) {
    mBatchOwner = self;
    mBatchFailure = 0;
    // The batch's writes to the store share one transaction as well.
    mStore->beginBatch(self);
  }
  ++mBatchDepth;
  return 0;
}

int32_t NDServiceImpl::endSidecarBatch() {
  std::lock_guard<std::mutex> files(mFileMutex);
  std::unique_lock<std::mutex> lock(mMutex);
  if (mBatchDepth == 0 || mBatchOwner != std::this_thread::get_id()) return 0;
  if (--mBatchDepth > 0) return 0;
  flushAllHeld(lock);
  const int32_t committed = mStore->endBatch();
  const int32_t result = mBatchFailure != 0 ? mBatchFailure : committed;
  mBatchFailure = 0;
  mBatchOwner = std::thread::id();
  return result;
}

int32_t NDServiceImpl::writeSidecarBatchSoFar() {
  std::lock_guard<std::mutex> files(mFileMutex);
  std::unique_lock<std::mutex> lock(mMutex);
  if (!batchedHereLocked() || mHeld.isEmpty()) return 0;
  return flushAllHeld(lock);
}

bool NDServiceImpl::batchedHereLocked() const {
  return mBatchDepth > 0 && mBatchOwner == std::this_thread::get_id();
}

int32_t NDServiceImpl::writeOrHoldLocked(const QString& guid, const QString& sidecar, const QString& photoName) {
  if (!batchedHereLocked()) return writeSidecarLocked(guid, sidecar, photoName);
  const auto held = mHeldSidecarOf.constFind(guid);
  if (held != mHeldSidecarOf.constEnd()) {
    if (held.value() == sidecar) {
      if (!photoName.isEmpty()) mHeldNameOf.insert(guid, photoName);
      return 0;
    }
    flushHeldLocked(held.value());  // the photo moved since: the earlier write goes first
  }
  mHeld[sidecar].append(guid);
  mHeldSidecarOf.insert(guid, sidecar);
  mHeldNameOf.insert(guid, photoName);
  return 0;
}

int32_t NDServiceImpl::flushHeldLocked(const QString& path) {
  // A copy: callers hand in keys of the maps this changes.
  const QString sidecar = path;
  const auto held = mHeld.find(sidecar);
  if (held == mHeld.end()) return 0;
  const QStringList guids = held.value();
  mHeld.erase(held);
  QHash<QString, QString> names;
  for (const QString& guid : guids) {
    mHeldSidecarOf.remove(guid);
    names.insert(guid, mHeldNameOf.take(guid));
  }
  const int32_t result = writeHeldLocked(sidecar, guids, names);
  if (result != 0 && mBatchFailure == 0) mBatchFailure = result;
  return result;
}

int32_t NDServiceImpl::flushHeldPhotoLocked(const QString& guid) {
  const QString sidecar = mHeldSidecarOf.value(guid);
  return sidecar.isEmpty() ? 0 : flushHeldLocked(sidecar);
}

int32_t NDServiceImpl::collectHeldLocked(HeldSidecar& held) {
  for (const QString& guid : held.guids) {
    QString lastPath, lastDigest, key;
    SidecarPhoto entry;
    int32_t result = mStore->loadSidecarState(guid, lastPath, lastDigest);
    if (result == 0) result = entryKeyLocked(guid, key);
    if (result == 0) result = localEntryLocked(guid, entry);
    if (result != 0) return result;
    entry.kind = photoKind(held.names.value(guid));
    const bool empty = entry.settings.isEmpty() && entry.metadata.isEmpty();
    held.entries.insert(key, empty ? std::nullopt : std::optional<SidecarPhoto>(entry));
    held.keys.insert(guid, key);
    held.lastPaths.insert(guid, lastPath);
  }
  return 0;
}

void NDServiceImpl::removeMovedHeldEntries(const HeldSidecar& held) {
  for (const QString& guid : held.guids) {
    const QString key = held.keys.value(guid, guid);
    if (!held.entries.contains(key)) continue;
    // The photo moved: its record leaves the sidecar of its old place (a twin's stays).
    const QString lastPath = held.lastPaths.value(guid);
    if (!lastPath.isEmpty() && lastPath != held.sidecar)
      rewriteSidecarEntries(lastPath, {{key, std::nullopt}});  // a failure is logged there; the record is written
  }
}

int32_t NDServiceImpl::recordHeldLocked(const HeldSidecar& held) {
  int32_t result = 0;
  for (const QString& guid : held.guids) {
    const QString key = held.keys.value(guid, guid);
    const auto it = held.entries.constFind(key);
    if (it == held.entries.constEnd()) continue;
    int32_t recorded = 0;
    if (it.value()) {
      const auto digest = held.digests.constFind(key);
      recorded = mStore->storeSidecarState(guid, held.sidecar,
                                           digest != held.digests.constEnd() ? digest.value() : digestOfEntry(*it.value()));
    } else {
      recorded = mStore->removeSidecarState(guid);
    }
    if (result == 0) result = recorded;
  }
  return result;
}

int32_t NDServiceImpl::writeHeldLocked(const QString& sidecar, const QStringList& guids,
                                       const QHash<QString, QString>& names) {
  // As writeSidecarLocked does for one photo, the file read and written once for all.
  HeldSidecar held;
  held.sidecar = sidecar;
  held.guids = guids;
  held.names = names;
  int32_t result = collectHeldLocked(held);
  if (result == 0) result = rewriteSidecarEntries(sidecar, held.entries);
  if (result != 0) return result;
  // What the batch holds for the old places goes out before their entries leave them.
  for (const QString& guid : guids) {
    const QString lastPath = held.lastPaths.value(guid);
    if (!lastPath.isEmpty() && lastPath != sidecar) flushHeldLocked(lastPath);
  }
  removeMovedHeldEntries(held);
  return recordHeldLocked(held);
}

int32_t NDServiceImpl::collectStoredLocked(HeldSidecar& held) {
  for (const QString& guid : held.guids) {
    QString lastPath, lastDigest, key;
    int32_t result = mStore->loadSidecarState(guid, lastPath, lastDigest);
    if (result == 0) result = entryKeyLocked(guid, key);
    if (result == 0) result = mStore->loadStoredEntry(guid, held.stored[guid]);
    if (result != 0) return result;
    held.keys.insert(guid, key);
    held.lastPaths.insert(guid, lastPath);
  }
  return 0;
}

void NDServiceImpl::prepareHeld(HeldSidecar& held) {
  for (auto it = held.stored.constBegin(); it != held.stored.constEnd(); ++it) {
    SidecarPhoto entry;
    held.result = NDStore::parseStoredEntry(it.value(), entry.settings, entry.metadata);
    if (held.result != 0) return;
    entry.kind = photoKind(held.names.value(it.key()));
    const bool empty = entry.settings.isEmpty() && entry.metadata.isEmpty();
    held.entries.insert(held.keys.value(it.key(), it.key()), empty ? std::nullopt : std::optional<SidecarPhoto>(entry));
  }
  held.stored.clear();
  held.result = composeSidecar(held.sidecar, held.entries, held.rewrite);
  if (held.result != 0 || held.rewrite.kind != SidecarRewrite::kWrite) return;
  for (auto it = held.entries.constBegin(); it != held.entries.constEnd(); ++it)
    if (it.value()) held.digests.insert(it.key(), digestOfEntry(*it.value()));
}

int32_t NDServiceImpl::flushAllHeld(std::unique_lock<std::mutex>& lock) {
  // Every held sidecar at once: what each holds is read from the store, parsed and the new
  // files composed (with their entries' digests) on up to 8 threads, made, flushed together
  // (their flushes overlap instead of waiting for the disk one by one), renamed into
  // place, and each folder flushed once; only then is what was written recorded.
  std::vector<HeldSidecar> all;
  for (auto it = mHeld.constBegin(); it != mHeld.constEnd(); ++it) {
    HeldSidecar held;
    held.sidecar = it.key();
    held.guids = it.value();
    for (const QString& guid : held.guids) held.names.insert(guid, mHeldNameOf.value(guid));
    all.push_back(std::move(held));
  }
  mHeld.clear();
  mHeldSidecarOf.clear();
  mHeldNameOf.clear();
  std::vector<HeldSidecar*> collected;
  for (HeldSidecar& held : all) {
    held.result = collectStoredLocked(held);
    if (held.result == 0) collected.push_back(&held);
  }
  // The files' work needs no store: the questions of other threads go on meanwhile, and
  // mFileMutex keeps every other sidecar write waiting.
  lock.unlock();
  // Reading the stored records and composing the files are the costly part, and touch
  // nothing but each sidecar's own file and entries.
  CBaseRunOnThreads(collected.size(), kHelperThreads, [&](size_t i) { prepareHeld(*collected[i]); });
  std::vector<HeldSidecar*> toWrite;
  for (HeldSidecar* held : collected) {
    if (held->result != 0 || held->rewrite.kind == SidecarRewrite::kNone) continue;
    if (held->rewrite.kind == SidecarRewrite::kRemove) {
      held->result = removeSidecarFile(held->sidecar);
      continue;
    }
    toWrite.push_back(held);
  }
  // The temporary files are made, and later renamed into place, folder by folder on the
  // helpers: files made at once in one folder only wait for each other on the folder's
  // lock, files of other folders do not.
  QHash<QString, int> folderIndex;
  std::vector<std::vector<HeldSidecar*>> byFolder;
  for (HeldSidecar* held : toWrite) {
    const QString folder = QFileInfo(held->sidecar).path();
    auto found = folderIndex.constFind(folder);
    if (found == folderIndex.constEnd()) {
      found = folderIndex.insert(folder, static_cast<int>(byFolder.size()));
      byFolder.emplace_back();
    }
    byFolder[static_cast<size_t>(found.value())].push_back(held);
  }
  CBaseRunOnThreads(byFolder.size(), kHelperThreads, [&](size_t f) {
    for (HeldSidecar* held : byFolder[f]) {
      held->replace.reset(new CBaseSafeFileReplace());
      const QByteArray name = QFile::encodeName(held->sidecar);
      const QByteArray& bytes = held->rewrite.bytes;
      held->result = held->replace->Begin(name.constData());
      if (held->result == 0) held->result = held->replace->Write(bytes.constData(), static_cast<size_t>(bytes.size()));
    }
  });
  std::vector<CBaseSafeFileReplace*> writes;
  std::vector<HeldSidecar*> written;
  for (HeldSidecar* held : toWrite) {
    if (held->result != 0) continue;
    writes.push_back(held->replace.get());
    written.push_back(held);
  }
  std::vector<int32_t> prepared(writes.size(), 0);
  CBaseSafeFileReplace::PrepareAll(writes.data(), writes.size(), prepared.data());
  for (size_t i = 0; i < written.size(); ++i)
    if (prepared[i] != 0) written[i]->result = prepared[i];
  CBaseRunOnThreads(byFolder.size(), kHelperThreads, [&](size_t f) {
    bool renamed = false;
    for (HeldSidecar* held : byFolder[f]) {
      if (held->result != 0 || !held->replace) continue;
      held->result = held->replace->Commit(false);
      renamed = renamed || held->result == 0;
    }
    if (!renamed) return;
    const QByteArray inside = QFile::encodeName(QFileInfo(byFolder[f].front()->sidecar).path() + QStringLiteral("/."));
    CBaseSafeFileReplace::SyncFolderOf(inside.constData());  // a failure is logged there; the files are in place
  });
  // The photos that moved leave the sidecars of their old places, mMutex still let go:
  // nothing is held for those meanwhile, as every write that would hold one waits for
  // mFileMutex.
  for (const HeldSidecar& held : all)
    if (held.result == 0) removeMovedHeldEntries(held);
  lock.lock();
  int32_t first = 0;
  for (HeldSidecar& held : all) {
    if (held.result == 0) held.result = recordHeldLocked(held);
    if (held.result != 0 && first == 0) first = held.result;
  }
  if (first != 0 && mBatchFailure == 0) mBatchFailure = first;
  return first;
}

// ---- Rendering ----------------------------------------------------------------------------

int32_t NDServiceImpl::applySync(ZRNDApplyParams* params, __ZRImage*& result) {
  result = nullptr;
  if (!params || !params->preset() || !params->preset()->hasData())
    return logged(kZRBadArgumentErr, "a render request without settings");
  std::shared_ptr<IZRNDServicePresetProcessor> processor;
  {
    std::lock_guard<std::mutex> lock(mProcessorMutex);
    processor = mProcessor;
  }
  if (!processor) return logged(kZRObjectNotObtainedErr, "no preset processor to render with");
  return processor->apply(params, result);
}

}  // namespace nd
