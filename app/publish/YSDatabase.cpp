/*
 * Keeps the publishing state of one catalogue in a LevelDB folder, as flat keys made of a prefix
 * and an id. Values are JSON objects packed by YSBinaryJson, UTF-8 strings or 4-byte integers, and
 * reads go either to one exact key or over a sorted prefix scan. open() has to succeed first,
 * since it binds the store to a catalogue and loads the id counters; with no handle, reads and
 * direct writes fail. Most writers take a batch: with one the change is only queued until
 * commit(), and with null it is written at once.
 */
#include "YSDatabase.h"

#include "YSBinaryJson.h"
#include "YSDefs.h"
#include "YSDeleteJob.h"

#include <ZRCore/ZRLog.h>
#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <leveldb/db.h>
#include <leveldb/iterator.h>
#include <leveldb/write_batch.h>

#include <memory>

#include <sys/stat.h>

// These strings are the keys on disk, so changing one strands the records already stored under it.
// Scans and prefix deletes compare leading bytes only, without the dot, so no key may begin with
// another: a new key "transfer" would be wiped by removeTransactions(), which deletes whatever
// starts with "trans".
const QString kDatabaseKey = QStringLiteral("database");
const QString kDatabaseKeyGlobals = QStringLiteral("globals");
const QString kAuthorizeKey = QStringLiteral("authorize");
const QString kYSCurrentAuthorization = QStringLiteral("current_authorization");
const QString kYSSwitchServiceAuthorization = QStringLiteral("switch_service_authorization");
const QString kYSSwitchServiceComplete = QStringLiteral("switch_service_complete");
const QString kRemoteDatabaseUUIDKey = QStringLiteral("remote_db_uuid");
const QString kPauseKey = QStringLiteral("pause");
const QString kLastDiffCheckKey = QStringLiteral("lastdiffcheck");
// Does not begin with "catalog", so deleting the catalog prefix in reset() leaves this record
// alone.
const QString kCatalogInfoKey = QStringLiteral("ctfo");
const QString kCatalogKey = QStringLiteral("catalog");
const QString kVolumeIDKey = QStringLiteral("volume.volumeID");
const QString kCameraNameKey = QStringLiteral("camera.name");
const QString kCameraIDKey = QStringLiteral("camera.id");
const QString kLensNameKey = QStringLiteral("lens.name");
const QString kLensIDKey = QStringLiteral("lens.id");
const QString kKeywordNameKey = QStringLiteral("keyword.name");
const QString kKeywordIDKey = QStringLiteral("kw.id");
const QString kPhotoIdKey = QStringLiteral("photo.id");
const QString kExploreToGlobal = QStringLiteral("etog");
const QString kPublishedItemExploreIDKey = QStringLiteral("published_item.exploreid");
const QString kPubCollectionIdKey = QStringLiteral("pub_collection.id");
const QString kTransactionKey = QStringLiteral("trans");
const QString kDeleteJobKey = QStringLiteral("del_job");

namespace {

const QString kGlobalsNextPhoto = QStringLiteral("next_local_photo_id");
const QString kGlobalsNextCollection = QStringLiteral("next_local_pub_collection_id");
const QString kGlobalsIdentity = QStringLiteral("explore_service_guid");
const QString kGlobalsVersion = QStringLiteral("db_version");

std::string bytes(const QString& text) { return text.toUtf8().toStdString(); }

QString text(const std::string& bytes) { return QString::fromUtf8(bytes.data(), static_cast<int>(bytes.size())); }

// The length is passed along, so zero bytes inside a packed record survive the conversion in both
// directions.
std::string asStd(const QByteArray& data) { return std::string(data.constData(), static_cast<size_t>(data.size())); }

QByteArray asBytes(const std::string& data) { return QByteArray(data.data(), static_cast<int>(data.size())); }

// Keeps "not found" (1016) apart from other failures (-1). open() depends on this: a missing
// globals record means a new store, while a failed read must not be overwritten.
int32_t code(const leveldb::Status& status) {
  if (status.ok()) return 0;
  return status.IsNotFound() ? 1016 : -1;
}

}  // namespace

YSDatabase::YSDatabase() = default;

YSDatabase::~YSDatabase() { close(); }

// Joins "photo.id" and "42" into "photo.id.42". The two-argument arg() fills both places in one
// pass, so a name that itself contains "%1" is stored as it is.
QString YSDatabase::createKey(const QString& prefix, const QString& part) { return QStringLiteral("%1.%2").arg(prefix, part); }

QString YSDatabase::catalogueIdentity() const { return mCatalogueIdentity; }

// Sets mDb only when every step has worked; each failure gives -1 and leaves no handle behind. The
// caller must have closed the former handle, as the pointer is simply replaced.
int32_t YSDatabase::openHandle() {
  if (mPath.isEmpty()) return -1;
  // cleanPath also drops a trailing slash, with which lstat would follow a link instead of
  // reporting the link itself.
  const QByteArray native = QFile::encodeName(QDir::cleanPath(mPath));
  struct stat info;
  if (::lstat(native.constData(), &info) == 0) {
    // A link could point the store at any folder, and a rebuild would delete that.
    if (S_ISLNK(info.st_mode) || !S_ISDIR(info.st_mode)) {
      ZR_LOG_EVENT(-1);
      return -1;
    }
  } else if (!QDir().mkpath(QFileInfo(QDir::cleanPath(mPath)).absolutePath())) {
    return -1;
  }
  leveldb::Options options;
  // LevelDB creates the last folder of the path itself, so only the parent had to be made above.
  options.create_if_missing = true;
  leveldb::DB* db = nullptr;
  const leveldb::Status status = leveldb::DB::Open(options, native.toStdString(), &db);
  if (!status.ok() || db == nullptr) {
    delete db;
    return -1;
  }
  // The store holds the user's publishing state: readable by the user alone.
  if (::chmod(native.constData(), 0700) != 0) {
    delete db;
    return -1;
  }
  mDb = db;
  return 0;
}

// Returns 0 once the store is open and bound to the given identity. version is written only after
// a handle was opened, so it keeps the caller's value when that fails.
int32_t YSDatabase::open(const QString& catalogueIdentity, int& version) {
  // Without an identity there is nothing to bind to, and rebuilding would throw away the
  // authorisations and pending deletes of the store.
  close();
  if (catalogueIdentity.isEmpty()) {
    ZR_LOG_EVENT(-1);
    return -1;
  }
  // The second pass serves a store that had to be deleted. Say it belongs to catalogue A with
  // photo counter 41 and B is opened: pass 0 loads 41, finds A and deletes the folder; pass 1
  // finds no globals record, so load() leaves 41 in memory and save() writes it under B. The next
  // photo id is then 42.
  for (int pass = 0; pass < 2; ++pass) {
    // The identity is what the globals record says, or none when it says nothing.
    mCatalogueIdentity.clear();
    int32_t result = openHandle();
    if (result != 0) return result;
    result = load();
    version = mVersion;
    // Either there is no globals record or it names no catalogue. In both cases the store is
    // adopted as it stands: it gets this identity, and its other records are kept.
    if (result == 1016 || (result == 0 && mCatalogueIdentity.isEmpty())) {
      mCatalogueIdentity = catalogueIdentity;
      return save();
    }
    if (result != 0) {
      // The globals could not be read: keep them as they are on disk.
      close();
      return result;
    }
    if (mCatalogueIdentity == catalogueIdentity) return 0;
    // A store of another catalogue: start again from nothing, keeping the counters so no
    // id is handed out twice.
    close();
    // The handle had to be closed before this, as LevelDB still holds the files of an open store.
    // If the delete fails, the store stays closed and the error goes to the caller.
    const int32_t deleted = ZRQtPathUtils::deleteItem(ZRQtPath(QDir::cleanPath(mPath), true));
    if (deleted != 0) return deleted;
  }
  close();
  return -1;
}

// Can be called repeatedly, since deleting null does nothing. Deleting the handle also releases
// LevelDB's lock on the folder, without which openHandle() could not open it again. Counters and
// identity stay in memory, and open() relies on that when it rebuilds.
int32_t YSDatabase::close() {
  delete mDb;
  mDb = nullptr;
  return 0;
}

// On a failed or missing record it returns before touching any member, so the counters in memory
// survive.
int32_t YSDatabase::load() {
  QJsonObject globals;
  const int32_t result = loadJsonRecord(kDatabaseKey, kDatabaseKeyGlobals, globals);
  if (result != 0) return result;
  int32_t photo = 0;
  int32_t collection = 0;
  YSDefs::readInt(globals, kGlobalsNextPhoto, photo);
  YSDefs::readInt(globals, kGlobalsNextCollection, collection);
  {
    std::lock_guard<std::mutex> lock(mIdLock);
    mNextLocalPhotoId = photo;
    mNextLocalPubCollectionId = collection;
  }
  YSDefs::readInt(globals, kGlobalsVersion, mVersion);
  // Assigned only when the record has the field, which is why open() clears the identity before
  // each load: an old value would otherwise pass for the one on disk.
  if (globals.contains(kGlobalsIdentity)) mCatalogueIdentity = globals.value(kGlobalsIdentity).toString();
  return 0;
}

// Takes no lock, because nextId() calls it while holding mIdLock and a std::mutex cannot be locked
// twice by one thread. It writes directly, without a batch, so the result is known on return.
int32_t YSDatabase::save() {
  QJsonObject globals;
  globals.insert(kGlobalsNextPhoto, mNextLocalPhotoId);
  globals.insert(kGlobalsNextCollection, mNextLocalPubCollectionId);
  if (!mCatalogueIdentity.isEmpty()) globals.insert(kGlobalsIdentity, mCatalogueIdentity);
  return saveJsonRecord(nullptr, kDatabaseKey, kDatabaseKeyGlobals, globals);
}

// Raises the counter, stores it, and only then hands out the id: 7 becomes 8, is saved, and "8" is
// returned. An empty string means the save failed and the counter is back at 7, so callers must
// check for it. The counter must be one of those save() writes, and the lock covers the whole
// sequence so that two threads cannot get the same id.
QString YSDatabase::nextId(int32_t& counter) {
  std::lock_guard<std::mutex> lock(mIdLock);
  ++counter;
  // An id whose counter did not reach the disk would be handed out again after a crash.
  if (save() != 0) {
    --counter;
    return QString();
  }
  return QString::number(counter);
}

QString YSDatabase::nextLocalPhotoID() { return nextId(mNextLocalPhotoId); }

QString YSDatabase::nextLocalPubCollectionID() { return nextId(mNextLocalPubCollectionId); }

// With a batch the result is 0 even if the store is closed, as nothing is written yet; a failure
// shows up in commit(). Only a direct write reports its own outcome.
int32_t YSDatabase::put(leveldb::WriteBatch* batch, const std::string& key, const std::string& value) {
  if (batch != nullptr) {
    batch->Put(key, value);
    return 0;
  }
  if (mDb == nullptr) return -1;
  return mDb->Put(leveldb::WriteOptions(), key, value).ok() ? 0 : -1;
}

// Follows the same batch rule as put(). LevelDB does not treat deleting an absent key as an error,
// so removing something twice also gives 0.
int32_t YSDatabase::remove(leveldb::WriteBatch* batch, const std::string& key) {
  if (batch != nullptr) {
    batch->Delete(key);
    return 0;
  }
  if (mDb == nullptr) return -1;
  return mDb->Delete(leveldb::WriteOptions(), key).ok() ? 0 : -1;
}

// Gives 1016 for an absent record, and -1 for a closed store, a failed read or a value that does
// not decode.
int32_t YSDatabase::loadJsonRecord(const QString& prefix, const QString& id, QJsonObject& out) {
  std::string value;
  const int32_t result = stringValueFromKey(bytes(createKey(prefix, id)), value);
  if (result != 0) return result;
  // A value that does not decode is a failure, not an empty record: an empty record would
  // be taken for one with every count at 0.
  if (!YSBinaryJson::decode(asBytes(value), out)) return -1;
  return 0;
}

int32_t YSDatabase::saveJsonRecord(leveldb::WriteBatch* batch, const QString& prefix, const QString& id,
                                   const QJsonObject& json) {
  return saveJsonRecordImpl(batch, createKey(prefix, id), json);
}

int32_t YSDatabase::saveJsonRecordImpl(leveldb::WriteBatch* batch, const QString& key, const QJsonObject& json) {
  return put(batch, bytes(key), asStd(YSBinaryJson::encode(json)));
}

// False covers an absent key as well as a failed read, and out is left untouched in both cases.
bool YSDatabase::getString(const QString& key, QString& out) {
  if (mDb == nullptr) {
    ZR_LOG_EVENT(1026);
    return false;
  }
  std::string value;
  if (stringValueFromKey(bytes(key), value) != 0) return false;
  out = text(value);
  return true;
}

int32_t YSDatabase::putString(leveldb::WriteBatch* batch, const QString& key, const QString& value) {
  return put(batch, bytes(key), bytes(value));
}

// Reads the lowest byte first, whatever the byte order of the machine: 300 is stored as 2C 01 00
// 00 and comes back as 44 + 1 * 256. A value of another length is refused, which keeps the four
// reads within the data. The bytes are taken as unsigned, since a signed 0x80 or above would
// spread its sign over the higher bits.
bool YSDatabase::getUInt32(const QString& key, unsigned& out) {
  std::string value;
  if (stringValueFromKey(bytes(key), value) != 0 || value.size() != 4) return false;
  const auto* b = reinterpret_cast<const unsigned char*>(value.data());
  out = static_cast<unsigned>(b[0]) | (static_cast<unsigned>(b[1]) << 8) | (static_cast<unsigned>(b[2]) << 16) |
        (static_cast<unsigned>(b[3]) << 24);
  return true;
}

// Must write the same byte order that getUInt32() reads. The explicit length of 4 keeps the zero
// bytes, at which a plain C string would end.
int32_t YSDatabase::addUInt32(const QString& key, unsigned value) {
  const char data[4] = {static_cast<char>(value & 0xff), static_cast<char>((value >> 8) & 0xff),
                        static_cast<char>((value >> 16) & 0xff), static_cast<char>((value >> 24) & 0xff)};
  return put(nullptr, bytes(key), std::string(data, 4));
}

// Lookups see only what has been written to the store. A record still waiting in a caller's batch
// is not found until commit().
int32_t YSDatabase::stringValueFromKey(const std::string& key, std::string& out) {
  if (mDb == nullptr) return -1;
  return code(mDb->Get(leveldb::ReadOptions(), key, &out));
}

// Stops at the first failure. Without a batch the keys before it are already gone; with one, they
// go together or not at all at commit().
int32_t YSDatabase::removeKeys(leveldb::WriteBatch* batch, const QStringList& keys) {
  for (const QString& key : keys) {
    if (remove(batch, bytes(key)) != 0) return -1;
  }
  return 0;
}

// LevelDB applies the whole batch or none of it. The batch is not cleared here, so committing it
// again would repeat its changes.
int32_t YSDatabase::commit(leveldb::WriteBatch* batch) {
  if (mDb == nullptr || batch == nullptr) return -1;
  return mDb->Write(leveldb::WriteOptions(), batch).ok() ? 0 : -1;
}

// Visits the records whose key begins with the prefix, in byte order, until visit returns false.
// The result is 0 whether the scan ran out, was stopped or matched nothing; -1 means the store is
// closed. The iterator works on a snapshot, so a visitor may write or delete records without
// disturbing the scan.
int32_t YSDatabase::scan(const QString& prefix,
                         const std::function<bool(const std::string& key, const std::string& value)>& visit) {
  if (mDb == nullptr) return -1;
  const std::string start = bytes(prefix);
  std::unique_ptr<leveldb::Iterator> it(mDb->NewIterator(leveldb::ReadOptions()));
  for (it->Seek(start); it->Valid(); it->Next()) {
    const leveldb::Slice key = it->key();
    // Keys are sorted, so the matching ones stand together and the first that differs ends the
    // range.
    if (!key.starts_with(start)) break;
    if (!visit(key.ToString(), it->value().ToString())) break;
  }
  return 0;
}

// Collects the deletes during the scan and writes them as one batch, so the group goes as a whole.
// If nothing matches, no write is made and the result is 0.
int32_t YSDatabase::deleteKeysWithPrefix(const QString& prefix) {
  leveldb::WriteBatch batch;
  int matched = 0;
  const int32_t scanned = scan(prefix, [&](const std::string& key, const std::string&) {
    batch.Delete(key);
    ++matched;
    return true;
  });
  if (scanned != 0) return scanned;
  return matched > 0 ? commit(&batch) : 0;
}

// A value that does not decode is skipped and the scan goes on, so one bad record does not hide
// those behind it.
int32_t YSDatabase::iterateJsonItemsWithKey(const QString& prefix, const std::function<bool(const QJsonDocument&)>& callback) {
  return scan(prefix, [&](const std::string&, const std::string& value) {
    QJsonObject object;
    if (!YSBinaryJson::decode(asBytes(value), object)) return true;
    return callback(QJsonDocument(object));
  });
}

// Null stands for an absent record as well as one that could not be read or decoded.
ZRAuthorize* YSDatabase::authorizationCopy(const QString& id) {
  QJsonObject json;
  if (loadJsonRecord(kAuthorizeKey, id, json) != 0) return nullptr;
  return ZRAuthorize::createFromJson(json);
}

int32_t YSDatabase::addAuthorization(leveldb::WriteBatch* batch, ZRAuthorize* authorization) {
  if (authorization == nullptr) return -1;
  // toJson carries no token: the store never holds one.
  return saveJsonRecord(batch, kAuthorizeKey, authorization->id(), authorization->toJson());
}

int32_t YSDatabase::removeAuthorization(const QString& id) { return remove(nullptr, bytes(createKey(kAuthorizeKey, id))); }

bool YSDatabase::getRemoteDatabaseID(QString& out) { return getString(kRemoteDatabaseUUIDKey, out); }

int32_t YSDatabase::setRemoteDatabaseID(leveldb::WriteBatch* batch, const QString& id) {
  return putString(batch, kRemoteDatabaseUUIDKey, id);
}

int32_t YSDatabase::removeRemoteDatabaseID(leveldb::WriteBatch* batch) { return removeKeys(batch, {kRemoteDatabaseUUIDKey}); }

bool YSDatabase::pause(unsigned& out) { return getUInt32(kPauseKey, out); }

int32_t YSDatabase::addPause(unsigned value) { return addUInt32(kPauseKey, value); }

// True means that a value is stored, not that it was usable: text that is no plain unsigned
// number, or starts with a plus, gives 1970-01-01 UTC. A stored "86400" gives 1970-01-02.
bool YSDatabase::lastDiffCheck(QDateTime& out) {
  QString value;
  if (!getString(kLastDiffCheckKey, value)) return false;
  bool ok = false;
  const uint seconds = value.toUInt(&ok);
  out = QDateTime::fromSecsSinceEpoch(ok && !value.startsWith(QLatin1Char('+')) ? seconds : 0, Qt::UTC);
  return true;
}

// Stored as decimal text, not as the 4-byte form of addUInt32(), because lastDiffCheck() parses a
// string.
int32_t YSDatabase::setLastDiffCheck(const QDateTime& time) {
  return putString(nullptr, kLastDiffCheckKey, QString::number(static_cast<int32_t>(YSDefs::ToTimeTStr(time))));
}

// Fills the item only when the record was found and decoded; otherwise it stays as the caller
// passed it.
bool YSDatabase::loadItem(const QString& prefix, const QString& id, YSItem& item) {
  QJsonObject json;
  if (loadJsonRecord(prefix, id, json) != 0) return false;
  item.load(json);
  return true;
}

// There is one such record per store, so the prefix serves as the id too and the key is
// "ctfo.ctfo". The catalog record follows the same pattern.
bool YSDatabase::catalogInfo(YSCatalogInfo& out) { return loadItem(kCatalogInfoKey, kCatalogInfoKey, out); }

int32_t YSDatabase::addCatalogInfo(YSCatalogInfo& info) {
  return saveJsonRecord(nullptr, kCatalogInfoKey, kCatalogInfoKey, info.createJson());
}

bool YSDatabase::catalog(YSCatalog& out) { return loadItem(kCatalogKey, kCatalogKey, out); }

int32_t YSDatabase::addCatalog(leveldb::WriteBatch* batch, YSCatalog& catalog) {
  QJsonObject json;
  catalog.save(json);
  return saveJsonRecord(batch, kCatalogKey, kCatalogKey, json);
}

int32_t YSDatabase::removeCatalog(leveldb::WriteBatch* batch) { return removeKeys(batch, {createKey(kCatalogKey, kCatalogKey)}); }

// Builds link keys such as "etog.photo.id.X", whose value is the global id. They share one leading
// prefix, so reset() can drop all links in a single sweep.
QString YSDatabase::makeExploreToGlobalID(const QString& prefix, const QString& exploreId) {
  return QStringLiteral("%1.%2.%3").arg(kExploreToGlobal, prefix, exploreId);
}

// Passes the store's code on, so a caller can tell a missing link (1016) from a failed read (-1).
// globalId changes only on 0.
int32_t YSDatabase::exploreToGlobal(const QString& prefix, const QString& exploreId, QString& globalId) {
  std::string value;
  const int32_t result = stringValueFromKey(bytes(makeExploreToGlobalID(prefix, exploreId)), value);
  if (result == 0) globalId = text(value);
  return result;
}

int32_t YSDatabase::addVolume(leveldb::WriteBatch* batch, YSVolume& volume) {
  QJsonObject json;
  volume.save(json);
  return saveJsonRecord(batch, kVolumeIDKey, volume.uuid(), json);
}

bool YSDatabase::volumeWithVolumeID(const QString& uuid, YSVolume& volume) { return loadItem(kVolumeIDKey, uuid, volume); }

int32_t YSDatabase::removeVolume(leveldb::WriteBatch* batch, YSVolume& volume) {
  return removeKeys(batch, {createKey(kVolumeIDKey, volume.uuid())});
}

namespace {

// The records kept under their name with an index from id to name.
int32_t addNamed(YSDatabase& db, leveldb::WriteBatch* batch, YSItem& item, bool isNew, const QString& nameKey,
                 const QString& idKey) {
  QJsonObject json;
  item.save(json);
  // A camera with id 7 and name X becomes two entries: "camera.name.X" holds the JSON and
  // "camera.id.7" holds X. The name decides the key, so saving a second item under the same name
  // replaces the first.
  const int32_t result = db.saveJsonRecord(batch, nameKey, item.name(), json);
  // With isNew false the id entry is taken to exist already. Passing false for an item never
  // stored before would leave it reachable by name but not by id.
  if (result != 0 || !isNew) return result;
  return db.putString(batch, YSDatabase::createKey(idKey, item.id()), item.name());
}

}  // namespace

int32_t YSDatabase::addCamera(leveldb::WriteBatch* batch, YSCamera& camera, bool isNew) {
  return addNamed(*this, batch, camera, isNew, kCameraNameKey, kCameraIDKey);
}

bool YSDatabase::cameraWithName(const QString& name, YSCamera& camera) { return loadItem(kCameraNameKey, name, camera); }

// Takes two reads, id to name and then name to record. If either entry is missing the result is
// false.
bool YSDatabase::cameraWithID(const QString& id, YSCamera& camera) {
  std::string name;
  if (stringValueFromKey(bytes(createKey(kCameraIDKey, id)), name) != 0) return false;
  return cameraWithName(text(name), camera);
}

// Both entries have to go, and their keys are built from the object, so it must carry the stored
// name as well as the id.
int32_t YSDatabase::removeCamera(leveldb::WriteBatch* batch, YSCamera& camera) {
  return removeKeys(batch, {createKey(kCameraNameKey, camera.name()), createKey(kCameraIDKey, camera.id())});
}

int32_t YSDatabase::addLens(leveldb::WriteBatch* batch, YSLens& lens, bool isNew) {
  return addNamed(*this, batch, lens, isNew, kLensNameKey, kLensIDKey);
}

bool YSDatabase::lensWithName(const QString& name, YSLens& lens) { return loadItem(kLensNameKey, name, lens); }

// Resolves the id through the index entry that addLens() writes for a new lens.
bool YSDatabase::lensWithID(const QString& id, YSLens& lens) {
  std::string name;
  if (stringValueFromKey(bytes(createKey(kLensIDKey, id)), name) != 0) return false;
  return lensWithName(text(name), lens);
}

int32_t YSDatabase::removeLens(leveldb::WriteBatch* batch, YSLens& lens) {
  return removeKeys(batch, {createKey(kLensNameKey, lens.name()), createKey(kLensIDKey, lens.id())});
}

int32_t YSDatabase::addKeyword(leveldb::WriteBatch* batch, YSKeyword& keyword, bool isNew) {
  return addNamed(*this, batch, keyword, isNew, kKeywordNameKey, kKeywordIDKey);
}

bool YSDatabase::keywordWithName(const QString& name, YSKeyword& keyword) { return loadItem(kKeywordNameKey, name, keyword); }

bool YSDatabase::keywordWithID(const QString& id, YSKeyword& keyword) {
  std::string name;
  if (stringValueFromKey(bytes(createKey(kKeywordIDKey, id)), name) != 0) return false;
  return keywordWithName(text(name), keyword);
}

// Needs the keyword's name and id both filled in, as each forms one of the two keys.
int32_t YSDatabase::removeKeyword(leveldb::WriteBatch* batch, YSKeyword& keyword) {
  return removeKeys(batch, {createKey(kKeywordNameKey, keyword.name()), createKey(kKeywordIDKey, keyword.id())});
}

// Stores only the record under the global id. Finding the photo by its explore id also needs the
// link written by attachPhoto().
int32_t YSDatabase::addPhoto(leveldb::WriteBatch* batch, YSPhoto& photo) {
  QJsonObject json;
  photo.save(json);
  return saveJsonRecord(batch, kPhotoIdKey, photo.mGlobalId, json);
}

int32_t YSDatabase::attachPhoto(leveldb::WriteBatch* batch, YSPhoto& photo) {
  return putString(batch, makeExploreToGlobalID(kPhotoIdKey, photo.mExploreGlobalId), photo.mGlobalId);
}

bool YSDatabase::photoWithID(const QString& globalId, YSPhoto& photo) {
  QJsonObject json;
  if (loadJsonRecord(kPhotoIdKey, globalId, json) != 0) return false;
  photo.load(json);
  return true;
}

// Follows the link to the global id and then loads that record. A link whose photo has been
// removed gives false.
bool YSDatabase::photoWithExploreGlobalID(const QString& exploreGlobalId, YSPhoto& photo) {
  QString globalId;
  if (exploreToGlobal(kPhotoIdKey, exploreGlobalId, globalId) != 0) return false;
  return photoWithID(globalId, photo);
}

// Leaves the explore link in place. detachPhoto() removes that, and it needs the photo's
// mExploreGlobalId, so load the photo before deleting its record.
int32_t YSDatabase::removePhotoWithID(leveldb::WriteBatch* batch, const QString& globalId) {
  return removeKeys(batch, {createKey(kPhotoIdKey, globalId)});
}

int32_t YSDatabase::detachPhoto(leveldb::WriteBatch* batch, YSPhoto& photo) {
  return removeKeys(batch, {makeExploreToGlobalID(kPhotoIdKey, photo.mExploreGlobalId)});
}

// Each photo is made for one call and released straight after it, so the callback must not keep
// the bare pointer. Returning false ends the scan, and records that do not decode are skipped.
int32_t YSDatabase::iterateAllPhotos(const std::function<bool(YSPhoto*)>& callback) {
  return scan(kPhotoIdKey, [&](const std::string&, const std::string& value) {
    QJsonObject json;
    if (!YSBinaryJson::decode(asBytes(value), json)) return true;
    auto* photo = new YSPhoto();
    photo->load(json);
    const bool goOn = callback(photo);
    photo->Release();
    return goOn;
  });
}

int32_t YSDatabase::addPublishedItem(leveldb::WriteBatch* batch, YSPublishedItem& item) {
  QJsonObject json;
  item.save(json);
  // Keyed by explore id, so adding the same item again overwrites its record instead of making a
  // second one.
  return saveJsonRecord(batch, kPublishedItemExploreIDKey, item.exploreId(), json);
}

int32_t YSDatabase::removePublishedItem(leveldb::WriteBatch* batch, YSPublishedItem& item) {
  return removeKeys(batch, {createKey(kPublishedItemExploreIDKey, item.exploreId())});
}

// On success the caller takes over the new list and has to release it. On failure the list is
// released here and out is not touched. Records that do not decode or yield no item are left out
// without an error.
int32_t YSDatabase::publishedItems(YSPublishedItems*& out) {
  auto* list = new YSPublishedItems();
  const int32_t result = scan(kPublishedItemExploreIDKey, [&](const std::string&, const std::string& value) {
    QJsonObject json;
    if (!YSBinaryJson::decode(asBytes(value), json)) return true;
    YSPublishedItem* item = YSPublishedItem::fromJson(json);
    if (item != nullptr) {
      list->addItem(item);
      item->Release();
    }
    return true;
  });
  if (result != 0) {
    list->Release();
    return result;
  }
  out = list;
  return 0;
}

int32_t YSDatabase::addPubCollection(leveldb::WriteBatch* batch, YSPubCollection& collection) {
  QJsonObject json;
  collection.save(json);
  return saveJsonRecord(batch, kPubCollectionIdKey, collection.id(), json);
}

bool YSDatabase::pubCollectionWithID(const QString& id, YSPubCollection& collection) {
  return loadItem(kPubCollectionIdKey, id, collection);
}

// Loads the first decodable collection, in byte order, whose id begins with the given text: "ab"
// picks "abc1" before "abd2". A shorter id can thus match a longer one, unlike the exact lookup in
// pubCollectionWithID().
bool YSDatabase::pubCollectionStartsWithID(const QString& idPrefix, YSPubCollection& collection) {
  bool found = false;
  scan(createKey(kPubCollectionIdKey, idPrefix), [&](const std::string&, const std::string& value) {
    QJsonObject json;
    if (!YSBinaryJson::decode(asBytes(value), json)) return true;
    collection.load(json);
    found = true;
    // Ends the scan, so a later match does not overwrite the collection just loaded.
    return false;
  });
  return found;
}

int32_t YSDatabase::removePubCollectionWithID(leveldb::WriteBatch* batch, const QString& id) {
  return removeKeys(batch, {createKey(kPubCollectionIdKey, id)});
}

int32_t YSDatabase::addTransaction(leveldb::WriteBatch*, YSTransaction& transaction) {
  // Written at once whatever the caller batches: the mark must be stored before, and
  // apart from, the work it stands for.
  return saveJsonRecord(nullptr, kTransactionKey, transaction.mId, transaction.createJson());
}

// Unlike adding, removal honours the batch, so the mark can vanish in the same commit as the work
// it stands for.
int32_t YSDatabase::removeTransaction(leveldb::WriteBatch* batch, const QString& photoGlobalId) {
  return removeKeys(batch, {createKey(kTransactionKey, photoGlobalId)});
}

int32_t YSDatabase::removeTransactions() { return deleteKeysWithPrefix(kTransactionKey); }

// Sorts the stored marks by owner count: 0 goes to toRemove, the rest to toPublish. The ids are
// appended, so whatever the lists already hold stays in them.
int32_t YSDatabase::photosNeedPublishing(QStringList& toPublish, QStringList& toRemove) {
  // Length of "trans" plus the dot, 6 in all: "trans.abc" becomes "abc".
  const int skip = kTransactionKey.size() + 1;
  return scan(kTransactionKey, [&](const std::string& key, const std::string& value) {
    QJsonObject json;
    if (!YSBinaryJson::decode(asBytes(value), json)) return true;
    YSTransaction transaction;
    transaction.load(json);
    const QString id = text(key).mid(skip);
    (transaction.mOwnerCount != 0 ? toPublish : toRemove).append(id);
    return true;
  });
}

int32_t YSDatabase::addDeleteJob(leveldb::WriteBatch* batch, YSDeleteJob& job) {
  QJsonObject json;
  job.save(json);
  // The file id is the key, so queueing a second delete for the same file replaces the first.
  return saveJsonRecord(batch, kDeleteJobKey, job.mFileId, json);
}

int32_t YSDatabase::removeDeleteJobWithID(leveldb::WriteBatch* batch, const QString& fileId) {
  return removeKeys(batch, {createKey(kDeleteJobKey, fileId)});
}

// The callback may remove the job's record from the store while the scan runs, as the iterator
// keeps its snapshot. The job object itself is released after the call.
int32_t YSDatabase::iterateAllDeleteJobs(const std::function<bool(YSDeleteJob*)>& callback) {
  return scan(kDeleteJobKey, [&](const std::string&, const std::string& value) {
    QJsonObject json;
    if (!YSBinaryJson::decode(asBytes(value), json)) return true;
    auto* job = new YSDeleteJob();
    job->load(json);
    const bool goOn = callback(job);
    job->Release();
    return goOn;
  });
}

// Clears the listed prefixes one after another. Saved authorisations, the pause value and pending
// delete jobs are not listed and so outlast a reset. The globals record is deleted, but the
// counters and identity in memory stay, and the next id handed out writes them back.
int32_t YSDatabase::reset(bool keepAuthorization, bool keepPublishedItems) {
  QStringList prefixes{kExploreToGlobal,   kLastDiffCheckKey, kVolumeIDKey,   kCatalogKey,
                       kCameraNameKey,     kCameraIDKey,      kLensNameKey,   kLensIDKey,
                       kPhotoIdKey,        kKeywordNameKey,   kKeywordIDKey,  kPubCollectionIdKey,
                       kDatabaseKey,       kTransactionKey,   kYSSwitchServiceAuthorization,
                       kRemoteDatabaseUUIDKey};
  // The catalog info is kept or dropped together with the current authorization.
  if (!keepAuthorization) prefixes << kYSCurrentAuthorization << kCatalogInfoKey;
  if (!keepPublishedItems) prefixes << kPublishedItemExploreIDKey;
  int32_t result = 0;
  // Or-ing the results lets the remaining prefixes be cleared after one has failed, and the sum is
  // 0 only if all succeeded. Each prefix is its own commit, so those already cleared stay cleared.
  for (const QString& prefix : prefixes) result |= deleteKeysWithPrefix(prefix);
  return result;
}

// kind tells how to read the value and has to match how the record was written. A JSON value that
// does not decode leaves its line empty, while the key is still printed.
int32_t YSDatabase::dumpRecordsWithPrefix(const QString& prefix, DatabaseType kind, QTextStream& stream) {
  return scan(prefix, [&](const std::string& key, const std::string& value) {
    stream << "Key: " << text(key) << "\r\n";
    stream << "Value: ";
    if (prefix == kAuthorizeKey) {
      // Sign-in records are named, never shown.
    } else if (kind == DatabaseTypeJson) {
      QJsonObject json;
      if (YSBinaryJson::decode(asBytes(value), json)) stream << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Indented));
    } else if (kind == DatabaseTypeString) {
      stream << text(value);
    } else if (kind == DatabaseTypeUInt32 && value.size() == 4) {
      const auto* b = reinterpret_cast<const unsigned char*>(value.data());
      stream << (static_cast<unsigned>(b[0]) | (static_cast<unsigned>(b[1]) << 8) | (static_cast<unsigned>(b[2]) << 16) |
                 (static_cast<unsigned>(b[3]) << 24));
    }
    stream << "\r\n";
    return true;
  });
}

int32_t YSDatabase::dumpDB(QTextStream& stream) {
  // Pairs each prefix with its value format. A new record type appears in the dump only once it is
  // added here.
  const std::pair<QString, DatabaseType> kinds[] = {
      {kExploreToGlobal, DatabaseTypeString},   {kLastDiffCheckKey, DatabaseTypeString},
      {kAuthorizeKey, 0},                       {kYSCurrentAuthorization, DatabaseTypeString},
      {kYSSwitchServiceAuthorization, DatabaseTypeString}, {kVolumeIDKey, DatabaseTypeJson},
      {kCatalogKey, DatabaseTypeJson},          {kCatalogInfoKey, DatabaseTypeJson},
      {kCameraNameKey, DatabaseTypeJson},       {kCameraIDKey, DatabaseTypeString},
      {kLensNameKey, DatabaseTypeJson},         {kLensIDKey, DatabaseTypeString},
      {kPhotoIdKey, DatabaseTypeJson},          {kKeywordNameKey, DatabaseTypeJson},
      {kKeywordIDKey, DatabaseTypeString},      {kPublishedItemExploreIDKey, DatabaseTypeJson},
      {kPubCollectionIdKey, DatabaseTypeJson},  {kDatabaseKey, DatabaseTypeJson},
      {kTransactionKey, DatabaseTypeJson}};
  // The results of the single scans are not passed on, so the caller gets 0 even from a closed
  // store, with nothing written to the stream.
  for (const auto& entry : kinds) dumpRecordsWithPrefix(entry.first, entry.second, stream);
  return 0;
}
