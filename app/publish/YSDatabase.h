// YSDatabase: the publish store, a leveldb database folder ("Fotrel.db") bound to one
// catalogue. Keys are UTF-8 texts, mostly "<prefix>.<part>"; values are records (JSON
// objects in binary form), UTF-8 texts or four-byte little-endian numbers.
//
// Results: 0, 1016 when the key looked up does not exist, -1 for any other failure (a
// leveldb error, a closed store, a value that does not decode). Writing operations take a
// write batch: with one the change joins the caller's group, which commit applies at
// once; with null it is written at once.
//
// What the store refuses: to open without a catalogue identity (it would rebuild and wipe
// authorisations and pending deletes), to open through a symbolic link, and to overwrite
// the globals record it could not read. Its folder is private to the user (0700). Local
// ids are handed out only once their counter is stored.
#pragma once

#include "YSPhoto.h"
#include "YSPublishedItem.h"
#include "YSSmallRecords.h"

#include <ZRCore/CBaseCore.h>

#include <QDateTime>
#include <QJsonDocument>
#include <QString>
#include <QStringList>
#include <QTextStream>

#include <functional>
#include <mutex>
#include <string>

namespace leveldb {
class DB;
class WriteBatch;
}  // namespace leveldb

class ZRAuthorize;
class YSDeleteJob;

typedef int32_t DatabaseType;
enum : int32_t { DatabaseTypeJson = 1, DatabaseTypeString = 2, DatabaseTypeUInt32 = 3 };

extern const QString kDatabaseKey, kDatabaseKeyGlobals, kAuthorizeKey, kYSCurrentAuthorization,
    kYSSwitchServiceAuthorization, kYSSwitchServiceComplete, kRemoteDatabaseUUIDKey, kPauseKey, kLastDiffCheckKey,
    kCatalogInfoKey, kCatalogKey, kVolumeIDKey, kCameraNameKey, kCameraIDKey, kLensNameKey, kLensIDKey,
    kKeywordNameKey, kKeywordIDKey, kPhotoIdKey, kExploreToGlobal, kPublishedItemExploreIDKey, kPubCollectionIdKey,
    kTransactionKey, kDeleteJobKey;

class YSDatabase : public CBaseCore {
 public:
  static constexpr const char* kFolderName = "Fotrel.db";

  YSDatabase();
  ~YSDatabase() override;

  void setPath(const QString& path) { mPath = path; }
  QString path() const { return mPath; }
  bool isOpen() const { return mDb != nullptr; }

  int32_t open(const QString& catalogueIdentity, int& version);
  int32_t close();
  int32_t load();
  int32_t save();
  // The next local id as decimal text; empty when its counter could not be stored.
  QString nextLocalPhotoID();
  QString nextLocalPubCollectionID();
  QString catalogueIdentity() const;

  static QString createKey(const QString& prefix, const QString& part);
  int32_t loadJsonRecord(const QString& prefix, const QString& id, QJsonObject& out);
  int32_t saveJsonRecord(leveldb::WriteBatch* batch, const QString& prefix, const QString& id, const QJsonObject& json);
  int32_t saveJsonRecordImpl(leveldb::WriteBatch* batch, const QString& key, const QJsonObject& json);
  bool getString(const QString& key, QString& out);
  int32_t putString(leveldb::WriteBatch* batch, const QString& key, const QString& value);
  bool getUInt32(const QString& key, unsigned& out);
  int32_t addUInt32(const QString& key, unsigned value);
  int32_t stringValueFromKey(const std::string& key, std::string& out);
  int32_t removeKeys(leveldb::WriteBatch* batch, const QStringList& keys);
  int32_t deleteKeysWithPrefix(const QString& prefix);
  int32_t commit(leveldb::WriteBatch* batch);
  int32_t iterateJsonItemsWithKey(const QString& prefix, const std::function<bool(const QJsonDocument&)>& callback);

  ZRAuthorize* authorizationCopy(const QString& id);
  int32_t addAuthorization(leveldb::WriteBatch* batch, ZRAuthorize* authorization);
  int32_t removeAuthorization(const QString& id);
  bool getRemoteDatabaseID(QString& out);
  int32_t setRemoteDatabaseID(leveldb::WriteBatch* batch, const QString& id);
  int32_t removeRemoteDatabaseID(leveldb::WriteBatch* batch);
  bool pause(unsigned& out);
  int32_t addPause(unsigned value);
  bool lastDiffCheck(QDateTime& out);
  int32_t setLastDiffCheck(const QDateTime& time);
  bool catalogInfo(YSCatalogInfo& out);
  int32_t addCatalogInfo(YSCatalogInfo& info);
  bool catalog(YSCatalog& out);
  int32_t addCatalog(leveldb::WriteBatch* batch, YSCatalog& catalog);
  int32_t removeCatalog(leveldb::WriteBatch* batch);
  static QString makeExploreToGlobalID(const QString& prefix, const QString& exploreId);
  int32_t exploreToGlobal(const QString& prefix, const QString& exploreId, QString& globalId);

  int32_t addVolume(leveldb::WriteBatch* batch, YSVolume& volume);
  bool volumeWithVolumeID(const QString& uuid, YSVolume& volume);
  int32_t removeVolume(leveldb::WriteBatch* batch, YSVolume& volume);
  int32_t addCamera(leveldb::WriteBatch* batch, YSCamera& camera, bool isNew);
  bool cameraWithName(const QString& name, YSCamera& camera);
  bool cameraWithID(const QString& id, YSCamera& camera);
  int32_t removeCamera(leveldb::WriteBatch* batch, YSCamera& camera);
  int32_t addLens(leveldb::WriteBatch* batch, YSLens& lens, bool isNew);
  bool lensWithName(const QString& name, YSLens& lens);
  bool lensWithID(const QString& id, YSLens& lens);
  int32_t removeLens(leveldb::WriteBatch* batch, YSLens& lens);
  int32_t addKeyword(leveldb::WriteBatch* batch, YSKeyword& keyword, bool isNew);
  bool keywordWithName(const QString& name, YSKeyword& keyword);
  bool keywordWithID(const QString& id, YSKeyword& keyword);
  int32_t removeKeyword(leveldb::WriteBatch* batch, YSKeyword& keyword);

  int32_t addPhoto(leveldb::WriteBatch* batch, YSPhoto& photo);
  int32_t attachPhoto(leveldb::WriteBatch* batch, YSPhoto& photo);
  bool photoWithID(const QString& globalId, YSPhoto& photo);
  bool photoWithExploreGlobalID(const QString& exploreGlobalId, YSPhoto& photo);
  int32_t removePhotoWithID(leveldb::WriteBatch* batch, const QString& globalId);
  int32_t detachPhoto(leveldb::WriteBatch* batch, YSPhoto& photo);
  int32_t iterateAllPhotos(const std::function<bool(YSPhoto*)>& callback);

  int32_t addPublishedItem(leveldb::WriteBatch* batch, YSPublishedItem& item);
  int32_t removePublishedItem(leveldb::WriteBatch* batch, YSPublishedItem& item);
  int32_t publishedItems(YSPublishedItems*& out);
  int32_t addPubCollection(leveldb::WriteBatch* batch, YSPubCollection& collection);
  bool pubCollectionWithID(const QString& id, YSPubCollection& collection);
  bool pubCollectionStartsWithID(const QString& idPrefix, YSPubCollection& collection);
  int32_t removePubCollectionWithID(leveldb::WriteBatch* batch, const QString& id);

  int32_t addTransaction(leveldb::WriteBatch* batch, YSTransaction& transaction);
  int32_t removeTransaction(leveldb::WriteBatch* batch, const QString& photoGlobalId);
  int32_t removeTransactions();
  int32_t photosNeedPublishing(QStringList& toPublish, QStringList& toRemove);

  int32_t addDeleteJob(leveldb::WriteBatch* batch, YSDeleteJob& job);
  int32_t removeDeleteJobWithID(leveldb::WriteBatch* batch, const QString& fileId);
  int32_t iterateAllDeleteJobs(const std::function<bool(YSDeleteJob*)>& callback);

  int32_t reset(bool keepAuthorization, bool keepPublishedItems);
  int32_t dumpDB(QTextStream& stream);
  int32_t dumpRecordsWithPrefix(const QString& prefix, DatabaseType kind, QTextStream& stream);

 private:
  int32_t openHandle();
  int32_t put(leveldb::WriteBatch* batch, const std::string& key, const std::string& value);
  int32_t remove(leveldb::WriteBatch* batch, const std::string& key);
  // Visits every entry whose key starts with the prefix, in key order, until the callback
  // returns false.
  int32_t scan(const QString& prefix, const std::function<bool(const std::string& key, const std::string& value)>& visit);
  bool loadItem(const QString& prefix, const QString& id, YSItem& item);
  QString nextId(int32_t& counter);

  QString mPath;
  leveldb::DB* mDb = nullptr;
  int32_t mNextLocalPhotoId = 0;
  int32_t mNextLocalPubCollectionId = 0;
  QString mCatalogueIdentity;
  int32_t mVersion = 0;
  std::mutex mIdLock;  // guards the two counters
};
