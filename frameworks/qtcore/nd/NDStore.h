// The settings service's database: one SQLite file in the data-store folder, opened once
// through SQLite's own interface on a connection that may be used from any thread (the
// service's lock makes the use serial). Every value reaches SQL as a bound parameter.
//
// Tables: meta (schema version, catalogue guid), settings (guid, type, record), metadata
// (guid, sidecar metadata), sidecars (guid, sidecar path and digest of the entry last
// written or read there), sidecar_entries (guid, the key its entry stands under in its
// sidecar when that is another catalogue's guid), categories (uuid, record), presets (uuid, record) and
// memberships (preset, category). Records are stored in their dictionary form
// (NDRecords.h) as XML property lists and are checked again when read: a row that fails
// is damaged data (1006), logged.
//
// Results: 0; 1006 for a damaged database or row; 1002 without memory; the platform's
// error number for I/O (EIO, ENOSPC, EROFS, EACCES); 1005 for a broken constraint; 1001
// otherwise. Failures are logged here, once.
//
// Not locked itself: the settings service's lock makes every use of a store serial.
#pragma once

#include "NDRecords.h"
#include "ZRQtSqlite.h"

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <stdint.h>
#include <thread>
#include <unordered_map>
#include <vector>

class ZRQtSqliteStatement;

namespace nd {

class NDStore {
 public:
  static constexpr int kSchemaVersion = 1;

  // Opens or creates the database. 1006 when the file is not a database of ours (the
  // caller may set it aside); 1025 when a newer version wrote it.
  static int32_t open(const QString& path, std::unique_ptr<NDStore>& out);
  ~NDStore();
  NDStore(const NDStore&) = delete;
  NDStore& operator=(const NDStore&) = delete;

  // One transaction: every write between begin and commit is kept or none is. Inside the
  // batch's transaction (below), on the batch's thread, it is a savepoint of it instead:
  // a rollback then takes back only what was written since that begin.
  int32_t begin();
  int32_t commit();
  void rollback();

  // A batch: from beginBatch to endBatch the writes of the owner thread share one
  // transaction, opened at its first write, so that a long run of small writes commits
  // once. A write of another thread meanwhile has what the batch wrote so far committed
  // first, and the batch goes on in a new transaction; a read of another thread sees the
  // batch's writes (they share the connection) before they commit. endBatch commits: 0,
  // or the first failure of that commit or an earlier one (what was lost with it is
  // lost). Not counted: the service keeps the batch's depth.
  void beginBatch(std::thread::id owner);
  int32_t endBatch();

  QString meta(const QString& key);
  int32_t setMeta(const QString& key, const QString& value);

  // ---- Photo settings ----
  int32_t settingTypes(const QString& guid, QStringList& types);
  int32_t loadSetting(const QString& guid, const QString& type, std::optional<RecordFields>& record);
  int32_t loadSettings(const QString& guid, QMap<QString, RecordFields>& records);
  int32_t storeSetting(const QString& guid, const QString& type, const RecordFields& record);
  // Stores the record only when the photo has none of the type (`added`); a record there
  // already is left as it is.
  int32_t addSetting(const QString& guid, const QString& type, const RecordFields& record, bool& added);
  int32_t removeSetting(const QString& guid, const QString& type);
  int32_t removeSettings(const QString& guid);
  int32_t loadMetadata(const QString& guid, QVariantMap& metadata);
  // What loadSettings and loadMetadata read, as stored (the property lists unread), and
  // its reading: the end of a batch reads on its own thread and parses on helpers.
  struct StoredEntry {
    QList<QPair<QString, QByteArray>> settings;  // type, record
    QByteArray metadata;                         // empty without a row
  };
  int32_t loadStoredEntry(const QString& guid, StoredEntry& stored);
  // 0, or 1006 (logged) for a row that is not a record, as the loads answer.
  static int32_t parseStoredEntry(const StoredEntry& stored, QMap<QString, RecordFields>& settings,
                                  QVariantMap& metadata);
  // An empty dictionary removes the row.
  int32_t storeMetadata(const QString& guid, const QVariantMap& metadata);
  int32_t loadSidecarState(const QString& guid, QString& path, QString& digest);
  int32_t storeSidecarState(const QString& guid, const QString& path, const QString& digest);
  int32_t removeSidecarState(const QString& guid);
  // The key under which the photo's entry stands in its sidecar when it is not the photo's
  // own guid (an entry another catalogue wrote, taken up here); empty when it is.
  int32_t loadSidecarEntryKey(const QString& guid, QString& key);
  int32_t storeSidecarEntryKey(const QString& guid, const QString& key);
  int32_t removeSidecarEntryKey(const QString& guid);
  // Whether a sidecar entry's key is a photo of this store (its guid with anything stored,
  // or a key some photo's entry stands under).
  int32_t entryKeyKnown(const QString& key, bool& known);

  // ---- Categories and presets ----
  // Every category, by name (case ignored), then uuid.
  int32_t loadCategories(QList<CategoryFields>& categories);
  int32_t loadCategory(const QString& uuid, std::optional<CategoryFields>& category);
  int32_t storeCategory(const CategoryFields& category);
  int32_t removeCategory(const QString& uuid);
  int32_t loadPreset(const QString& uuid, std::optional<RecordFields>& preset);
  // The presets of a category, by name (case ignored), then uuid.
  int32_t loadPresetsOfCategory(const QString& categoryUUID, QList<RecordFields>& presets);
  // Stores the preset and makes its memberships those of its record.
  int32_t storePreset(const RecordFields& preset);
  int32_t removePreset(const QString& uuid);

 private:
  class Statement;
  NDStore() = default;
  int32_t exec(const char* sql) { return mConnection.exec(sql); }
  // Before any write: the batch's transaction is committed when another thread writes, or
  // opened when the batch's thread writes and none is open.
  int32_t beforeWrite();
  int32_t commitBatchTransaction();
  // After a failed statement: SQLite may have rolled the whole transaction back itself, the
  // batch's earlier writes with it.
  void noteFailure(int32_t code);

  ZRQtSqlite mConnection{"Settings database"};
  // Statements prepared once, by the address of their text (every text is a literal);
  // finalized before the connection closes.
  struct PreparedStatement {
    std::unique_ptr<ZRQtSqliteStatement> statement;
    bool inUse = false;
  };
  std::unordered_map<const char*, PreparedStatement> mPrepared;
  // The batch (the owner's id; none: the default id), whether its transaction is open, and
  // its first failure. Kinds of the begins that are open: true for a savepoint.
  std::thread::id mBatchOwner;
  bool mBatchOpen = false;
  int32_t mBatchFailure = 0;
  std::vector<bool> mSavepoints;
};

// One transaction of the store: begun when made, undone when it goes out of scope
// uncommitted.
class NDTransaction {
 public:
  explicit NDTransaction(NDStore& store) : mStore(store), mResult(store.begin()) {}
  ~NDTransaction() {
    if (mResult == 0 && !mDone) mStore.rollback();
  }
  NDTransaction(const NDTransaction&) = delete;
  NDTransaction& operator=(const NDTransaction&) = delete;
  // The result of beginning it.
  int32_t result() const { return mResult; }
  int32_t commit() {
    mDone = true;
    return mStore.commit();
  }

 private:
  NDStore& mStore;
  int32_t mResult;
  bool mDone = false;
};

}  // namespace nd
