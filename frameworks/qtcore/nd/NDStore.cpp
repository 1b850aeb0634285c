/*
 * Keeps photo settings, sidecar state, categories and presets in SQLite tables, turning records
 * into property-list blobs on the way in and checking them on the way out. The methods that read
 * or write rows lease a Statement, bind values in the order of the question marks, then step it;
 * the first error sticks and becomes the result. Writes pass through beforeWrite(), which opens or
 * commits the batch's shared transaction according to the calling thread, and failed ones through
 * noteFailure(), which notices when SQLite has dropped that transaction. The batch fields and the
 * stack of open begins are shared by all of these without a lock, so calls must not overlap.
 */
#include "NDStore.h"

#include "NDPlist.h"
#include "ZRQtSqliteStatement.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

namespace nd {

namespace {

// Logs and returns the code in one step, so that a reader can end with it at the row that failed.
int32_t damagedRow(const char* table) {
  ZRLogUTF8("Settings database: a row of %s could not be read as a record.\n", table);
  ZR_LOG_EVENT(kZRInvalidDataErr);
  return kZRInvalidDataErr;
}

bool recordFromBlob(const QByteArray& blob, RecordFields& record) { return recordFromBytes(blob, record); }

// The checks run in order and stop at the first failure: the bytes must parse, the root must be a
// dictionary, and only then are its fields examined.
bool categoryFromBlob(const QByteArray& blob, CategoryFields& category) {
  QVariant tree;
  return readPlist(blob, tree) && tree.userType() == QMetaType::QVariantMap &&
         categoryFromMap(tree.toMap(), category);
}

}  // namespace

// A lease of one prepared statement: bound in order, stepped, its columns read. Prepared
// once per text and kept by the store (reset when the lease ends); a text already leased
// at the time (a statement run while another of the same text steps) gets one of its own,
// finalized when the lease ends. The first failure sticks: later binds and steps do
// nothing, and result() answers it.
class NDStore::Statement {
 public:
  // There are three cases. A kept statement that is free is reused; one already leased leads to a
  // private statement in mOwn; a text seen for the first time is prepared and moved into the
  // store's map. When that first prepare fails the map entry stays empty, so the next lease of the
  // text tries again.
  Statement(NDStore& store, const char* sql) : mStore(store) {
    // The key is the pointer, not the characters, so the text must live as long as the store.
    // Growing an unordered_map does not move its elements, which keeps mKept valid while other
    // texts are added.
    PreparedStatement& kept = store.mPrepared[sql];
    if (kept.statement && !kept.inUse) {
      mStatement = kept.statement.get();
      mKept = &kept;
    } else if ((mResult = store.mConnection.prepare(sql, !kept.statement, mOwn)) != 0) {
      return;
    } else if (!kept.statement) {
      kept.statement = std::move(mOwn);
      mStatement = kept.statement.get();
      mKept = &kept;
    } else {
      mStatement = mOwn.get();
    }
    if (mKept) mKept->inUse = true;
  }
  // A kept statement goes back reset and without bindings. Left stepped, a SELECT that stopped
  // after its first row would keep its read open, and old values would reach the next lease. A
  // private statement simply ends with mOwn.
  ~Statement() {
    if (!mKept) return;
    mStatement->reset();
    mStatement->clearBindings();
    mKept->inUse = false;
  }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  int32_t result() const { return mResult; }

  Statement& bind(const QString& text) {
    // SQLite numbers parameters from 1, so the index is raised before use: bind(guid).bind(type)
    // fills 1 and then 2. Calls must follow the order of the placeholders.
    if (mResult == 0) mResult = mStatement->bindText(++mIndex, text);
    return *this;
  }
  Statement& bind(const QByteArray& bytes) {
    if (mResult == 0) mResult = mStatement->bindBlob(++mIndex, bytes);
    return *this;
  }
  Statement& bind(qint64 number) {
    if (mResult == 0) mResult = mStatement->bindInt64(++mIndex, number);
    return *this;
  }

  // True while a row is there; a failure ends the rows and sets the result.
  bool next() { return mResult == 0 && mStatement->step(mResult); }
  // Runs a statement that returns no rows (a write).
  int32_t run() {
    // This must come before the first step, because it may open the batch's transaction that the
    // write is to belong to. When it fails, next() does not step and the write is not made.
    if (mResult == 0) mResult = mStore.beforeWrite();
    while (next()) {
    }
    // The failed step may have ended the whole transaction, so the batch's state is brought into
    // line before the caller sees the code.
    if (mResult != 0) mStore.noteFailure(mResult);
    return mResult;
  }

  QString text(int column) const { return mStatement->text(column); }
  QByteArray blob(int column) const { return mStatement->blob(column); }

 private:
  NDStore& mStore;
  ZRQtSqliteStatement* mStatement = nullptr;
  std::unique_ptr<ZRQtSqliteStatement> mOwn;  // a statement of this lease alone
  PreparedStatement* mKept = nullptr;         // the store's, when the statement is the kept one
  // The number of the parameter bound last; 0 before the first bind.
  int mIndex = 0;
  // The first failure of prepare, bind, beforeWrite or step; 0 so far means success.
  int32_t mResult = 0;
};

int32_t NDStore::open(const QString& path, std::unique_ptr<NDStore>& out) {
  out.reset();
  std::unique_ptr<NDStore> store(new NDStore());
  if (const int32_t opened = store->mConnection.open(path, 10000)) return opened;
  // WAL keeps readers of other processes (a second instance starting) off the writer's
  // way; foreign keys keep memberships in step with their presets and categories.
  int32_t result = store->exec("PRAGMA journal_mode = WAL");
  // These settings come before begin() because SQLite ignores a change of foreign_keys inside a
  // transaction. It also applies to one connection only, so each open sets it again; without it
  // the cascades of the memberships table would not run.
  if (result == 0) result = store->exec("PRAGMA foreign_keys = ON");
  if (result == 0) result = store->exec("PRAGMA synchronous = NORMAL");
  // A batch gives each of its writes a savepoint: what a write changes is kept for its
  // rollback in memory rather than in a temporary file.
  if (result == 0) result = store->exec("PRAGMA temp_store = MEMORY");
  // The tables and the version row are made in one transaction, so a failure leaves no half-made
  // schema. No batch exists yet, so this is a BEGIN IMMEDIATE: it takes the write lock at once,
  // and a second process opening the same file does its setup after this one.
  if (result == 0) result = store->begin();
  if (result != 0) return result;
  result = store->exec(
      "CREATE TABLE IF NOT EXISTS meta (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS settings (guid TEXT NOT NULL, type TEXT NOT NULL, record BLOB NOT NULL,"
      "  PRIMARY KEY (guid, type));"
      "CREATE TABLE IF NOT EXISTS metadata (guid TEXT PRIMARY KEY NOT NULL, data BLOB NOT NULL);"
      "CREATE TABLE IF NOT EXISTS sidecars (guid TEXT PRIMARY KEY NOT NULL, path TEXT NOT NULL, digest TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS sidecar_entries (guid TEXT PRIMARY KEY NOT NULL, entry TEXT NOT NULL);"
      "CREATE TABLE IF NOT EXISTS categories (uuid TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL,"
      "  record BLOB NOT NULL);"
      "CREATE TABLE IF NOT EXISTS presets (uuid TEXT PRIMARY KEY NOT NULL, name TEXT NOT NULL, record BLOB NOT NULL);"
      "CREATE TABLE IF NOT EXISTS memberships ("
      "  preset TEXT NOT NULL REFERENCES presets (uuid) ON DELETE CASCADE,"
      "  category TEXT NOT NULL REFERENCES categories (uuid) ON DELETE CASCADE,"
      "  PRIMARY KEY (preset, category));"
      "CREATE INDEX IF NOT EXISTS memberships_by_category ON memberships (category);");
  if (result != 0) {
    store->rollback();
    return result;
  }
  // A new database has no such row, so the text is empty and version 1 is written. A stored "1"
  // passes both comparisons, "2" is refused as newer, and text that is no number gives 0 from
  // toInt() and counts as damage.
  const QString version = store->meta(QStringLiteral("schema_version"));
  if (version.isEmpty()) {
    result = store->setMeta(QStringLiteral("schema_version"), QString::number(kSchemaVersion));
  } else if (version.toInt() > kSchemaVersion) {
    ZRLogUTF8("Settings database: written by a newer version (%d).\n", version.toInt());
    result = kZRNotSupportedErr;
  } else if (version.toInt() < 1) {
    result = damagedRow("meta");
  }
  if (result != 0) {
    store->rollback();
    return result;
  }
  // The store is handed out only after the commit succeeds; on every earlier return the caller's
  // pointer is null.
  result = store->commit();
  if (result == 0) out = std::move(store);
  return result;
}

NDStore::~NDStore() {
  // The statements go before their connection.
  mPrepared.clear();
}

int32_t NDStore::begin() {
  // This runs before mBatchOpen is read, since it may change it: on the batch's thread it opens
  // the shared transaction, so that this begin becomes a savepoint inside it.
  int32_t result = beforeWrite();
  if (result != 0) return result;
  const bool savepoint = mBatchOpen;
  // Savepoints may nest under the one name, because SQLite resolves a name to the most recent
  // savepoint. Plain begins may not: SQLite refuses a BEGIN inside a transaction.
  result = exec(savepoint ? "SAVEPOINT nd_write" : "BEGIN IMMEDIATE");
  if (result == 0) mSavepoints.push_back(savepoint);
  else noteFailure(result);
  return result;
}

int32_t NDStore::commit() {
  // noteFailure() empties the stack when the batch's transaction is lost, so a commit can arrive
  // with no entry to pop.
  if (mSavepoints.empty()) return exec("COMMIT");
  const bool savepoint = mSavepoints.back();
  // The entry goes before the statement runs, so a failed commit also ends its begin and the
  // caller must not call rollback() for it. NDTransaction relies on this by marking itself done
  // first.
  mSavepoints.pop_back();
  const int32_t result = exec(savepoint ? "RELEASE nd_write" : "COMMIT");
  if (result != 0) {
    if (savepoint) noteFailure(result);
    else mConnection.tryExec("ROLLBACK");  // a failed COMMIT may leave it open
  }
  return result;
}

void NDStore::rollback() {
  const bool savepoint = !mSavepoints.empty() && mSavepoints.back();
  if (!mSavepoints.empty()) mSavepoints.pop_back();
  if (!savepoint) {
    mConnection.tryExec("ROLLBACK");
    return;
  }
  // Only this write goes; what the batch wrote before it stays for its commit.
  if (mConnection.inTransaction()) {
    // ROLLBACK TO undoes the changes but leaves the savepoint in place; the RELEASE after it
    // removes it, so that the next nd_write is not nested inside a finished one.
    mConnection.tryExec("ROLLBACK TO nd_write");
    mConnection.tryExec("RELEASE nd_write");
  }
  // If the transaction is already gone there was nothing to roll back to. Zero says that no code
  // is known here, and a general error is then kept for the batch.
  noteFailure(0);
}

void NDStore::beginBatch(std::thread::id owner) {
  // Only the owner is noted; no transaction is opened until beforeWrite() sees a write, so a batch
  // without writes leaves the database alone.
  mBatchOwner = owner;
  mBatchFailure = 0;
}

int32_t NDStore::endBatch() {
  int32_t result = commitBatchTransaction();
  // An earlier failure outranks the final commit: if a first transaction was lost with ENOSPC and
  // the next one commits with 0, the batch still answers ENOSPC.
  if (mBatchFailure != 0) result = mBatchFailure;
  mBatchOwner = std::thread::id();
  mBatchFailure = 0;
  return result;
}

int32_t NDStore::beforeWrite() {
  // A default thread id belongs to no running thread and stands for no batch; each write then
  // commits by itself or with its own begin.
  if (mBatchOwner == std::thread::id()) return 0;
  const bool owner = std::this_thread::get_id() == mBatchOwner;
  if (!owner) {
    // Another thread's write commits on its own, after what the batch wrote so far.
    if (mBatchOpen && mSavepoints.empty()) {
      // Done only while no begin is open, since a COMMIT would end its savepoints too. A failure
      // here concerns the batch's writes, so it is kept for endBatch() and the other thread's
      // write goes ahead.
      const int32_t result = commitBatchTransaction();
      if (result != 0 && mBatchFailure == 0) mBatchFailure = result;
    }
    return 0;
  }
  // An entry on the stack without an open batch transaction means that a plain begin already holds
  // one. The write joins it, as a second BEGIN would fail.
  if (mBatchOpen || !mSavepoints.empty()) return 0;
  const int32_t result = exec("BEGIN IMMEDIATE");
  if (result == 0) mBatchOpen = true;
  return result;
}

int32_t NDStore::commitBatchTransaction() {
  if (!mBatchOpen) return 0;
  // Cleared before the COMMIT, so that whatever its outcome the batch's next write opens a new
  // transaction.
  mBatchOpen = false;
  if (!mConnection.inTransaction()) return 0;  // rolled back already: noteFailure kept why
  const int32_t result = exec("COMMIT");
  // A COMMIT that fails, for instance on a busy database, can leave the transaction open, and the
  // next BEGIN would then be refused.
  if (result != 0) mConnection.tryExec("ROLLBACK");
  return result;
}

void NDStore::noteFailure(int32_t code) {
  // An ordinary failure, such as a broken constraint, undoes only its own statement and leaves the
  // transaction open, so nothing has to change here.
  if (!mBatchOpen || mConnection.inTransaction()) return;
  // SQLite ended the batch's transaction itself (I/O, a full disk): its writes so far are
  // gone, which its end reports; the next write opens a new one.
  mBatchOpen = false;
  // The savepoints vanished with their transaction. A rollback() that follows finds the stack
  // empty and tries a plain ROLLBACK instead of naming a savepoint that no longer exists.
  mSavepoints.clear();
  if (mBatchFailure == 0) mBatchFailure = code != 0 ? code : kZRUnexpectedErr;
  ZRLogUTF8("Settings database: the batch's transaction was rolled back (%d).\n", mBatchFailure);
}

// An absent key and a failed read both give an empty string; there is no result code to tell them
// apart.
QString NDStore::meta(const QString& key) {
  Statement statement(*this, "SELECT value FROM meta WHERE key = ?");
  statement.bind(key);
  return statement.next() ? statement.text(0) : QString();
}

int32_t NDStore::setMeta(const QString& key, const QString& value) {
  Statement statement(*this, "INSERT OR REPLACE INTO meta (key, value) VALUES (?, ?)");
  return statement.bind(key).bind(value).run();
}

// ---- Photo settings --------------------------------------------------------------------------

int32_t NDStore::settingTypes(const QString& guid, QStringList& types) {
  types.clear();
  Statement statement(*this, "SELECT type FROM settings WHERE guid = ? ORDER BY type");
  statement.bind(guid);
  while (statement.next()) types.append(statement.text(0));
  // On a failure the list may already hold the types read before it, so the result has to be
  // looked at first.
  return statement.result();
}

int32_t NDStore::loadSetting(const QString& guid, const QString& type, std::optional<RecordFields>& record) {
  record.reset();
  Statement statement(*this, "SELECT record FROM settings WHERE guid = ? AND type = ?");
  statement.bind(guid).bind(type);
  // next() is false both for no row and for a failure. With no row the result is 0 and the record
  // stays empty, which is how a caller recognises a photo without this type.
  if (!statement.next()) return statement.result();
  RecordFields fields;
  if (!recordFromBlob(statement.blob(0), fields)) return damagedRow("settings");
  record = fields;
  return 0;
}

int32_t NDStore::loadSettings(const QString& guid, QMap<QString, RecordFields>& records) {
  records.clear();
  Statement statement(*this, "SELECT type, record FROM settings WHERE guid = ?");
  statement.bind(guid);
  while (statement.next()) {
    RecordFields fields;
    // One unreadable row ends the whole load; records read before it remain in the map.
    if (!recordFromBlob(statement.blob(1), fields)) return damagedRow("settings");
    records.insert(statement.text(0), fields);
  }
  return statement.result();
}

int32_t NDStore::storeSetting(const QString& guid, const QString& type, const RecordFields& record) {
  const QByteArray blob = recordBytes(record);
  // Empty bytes mean that the record could not be encoded; it is refused before the row already
  // stored is touched.
  if (blob.isEmpty()) return kZRBadArgumentErr;
  Statement statement(*this, "INSERT OR REPLACE INTO settings (guid, type, record) VALUES (?, ?, ?)");
  return statement.bind(guid).bind(type).bind(blob).run();
}

int32_t NDStore::addSetting(const QString& guid, const QString& type, const RecordFields& record, bool& added) {
  added = false;
  const QByteArray blob = recordBytes(record);
  if (blob.isEmpty()) return kZRBadArgumentErr;
  Statement statement(*this, "INSERT OR IGNORE INTO settings (guid, type, record) VALUES (?, ?, ?)");
  const int32_t result = statement.bind(guid).bind(type).bind(blob).run();
  // An insert that was ignored succeeds with 0 changed rows, so the count tells the two cases
  // apart. It has to be read before another write on this connection replaces it.
  added = result == 0 && mConnection.changes() > 0;
  return result;
}

int32_t NDStore::removeSetting(const QString& guid, const QString& type) {
  Statement statement(*this, "DELETE FROM settings WHERE guid = ? AND type = ?");
  return statement.bind(guid).bind(type).run();
}

int32_t NDStore::removeSettings(const QString& guid) {
  Statement statement(*this, "DELETE FROM settings WHERE guid = ?");
  int32_t result = statement.bind(guid).run();
  // The empty dictionary makes storeMetadata() delete the row. These are two separate writes, so a
  // caller that needs both or neither must hold a transaction around them. The sidecar tables are
  // left as they are.
  if (result == 0) result = storeMetadata(guid, QVariantMap());
  return result;
}

int32_t NDStore::loadMetadata(const QString& guid, QVariantMap& metadata) {
  metadata.clear();
  Statement statement(*this, "SELECT data FROM metadata WHERE guid = ?");
  statement.bind(guid);
  if (!statement.next()) return statement.result();
  QVariant tree;
  if (!readPlist(statement.blob(0), tree) || tree.userType() != QMetaType::QVariantMap) return damagedRow("metadata");
  metadata = tree.toMap();
  return 0;
}

int32_t NDStore::loadStoredEntry(const QString& guid, StoredEntry& stored) {
  stored = StoredEntry();
  {
    // The inner scope ends this lease, and with it the read of settings, before metadata is
    // queried.
    Statement statement(*this, "SELECT type, record FROM settings WHERE guid = ?");
    statement.bind(guid);
    while (statement.next()) stored.settings.append({statement.text(0), statement.blob(1)});
    if (const int32_t result = statement.result()) return result;
  }
  Statement statement(*this, "SELECT data FROM metadata WHERE guid = ?");
  statement.bind(guid);
  if (statement.next()) {
    stored.metadata = statement.blob(0);
    // An empty blob in StoredEntry stands for no row, so a row that really holds one must be
    // reported here; parseStoredEntry() would take it for a photo without metadata.
    if (stored.metadata.isEmpty()) return damagedRow("metadata");
  }
  return statement.result();
}

// Works on the given bytes alone and is static, so it needs neither the connection nor the serial
// use the other methods depend on. It must stay free of store members for that to hold.
int32_t NDStore::parseStoredEntry(const StoredEntry& stored, QMap<QString, RecordFields>& settings,
                                  QVariantMap& metadata) {
  settings.clear();
  metadata.clear();
  for (const auto& [type, blob] : stored.settings) {
    RecordFields fields;
    if (!recordFromBlob(blob, fields)) return damagedRow("settings");
    settings.insert(type, fields);
  }
  if (stored.metadata.isEmpty()) return 0;
  QVariant tree;
  if (!readPlist(stored.metadata, tree) || tree.userType() != QMetaType::QVariantMap) return damagedRow("metadata");
  metadata = tree.toMap();
  return 0;
}

int32_t NDStore::storeMetadata(const QString& guid, const QVariantMap& metadata) {
  if (metadata.isEmpty()) {
    // Deleting a row that is not there also answers 0, so clearing metadata twice is no error.
    Statement statement(*this, "DELETE FROM metadata WHERE guid = ?");
    return statement.bind(guid).run();
  }
  const QByteArray blob = writePlist(metadata);
  if (blob.isEmpty()) return kZRBadArgumentErr;
  Statement statement(*this, "INSERT OR REPLACE INTO metadata (guid, data) VALUES (?, ?)");
  return statement.bind(guid).bind(blob).run();
}

int32_t NDStore::loadSidecarState(const QString& guid, QString& path, QString& digest) {
  path.clear();
  digest.clear();
  Statement statement(*this, "SELECT path, digest FROM sidecars WHERE guid = ?");
  statement.bind(guid);
  if (statement.next()) {
    path = statement.text(0);
    digest = statement.text(1);
  }
  // A photo without a row gives 0 with both strings empty.
  return statement.result();
}

int32_t NDStore::storeSidecarState(const QString& guid, const QString& path, const QString& digest) {
  Statement statement(*this, "INSERT OR REPLACE INTO sidecars (guid, path, digest) VALUES (?, ?, ?)");
  return statement.bind(guid).bind(path).bind(digest).run();
}

int32_t NDStore::removeSidecarState(const QString& guid) {
  Statement statement(*this, "DELETE FROM sidecars WHERE guid = ?");
  return statement.bind(guid).run();
}

int32_t NDStore::loadSidecarEntryKey(const QString& guid, QString& key) {
  key.clear();
  Statement statement(*this, "SELECT entry FROM sidecar_entries WHERE guid = ?");
  statement.bind(guid);
  if (statement.next()) key = statement.text(0);
  return statement.result();
}

int32_t NDStore::storeSidecarEntryKey(const QString& guid, const QString& key) {
  Statement statement(*this, "INSERT OR REPLACE INTO sidecar_entries (guid, entry) VALUES (?, ?)");
  return statement.bind(guid).bind(key).run();
}

int32_t NDStore::removeSidecarEntryKey(const QString& guid) {
  Statement statement(*this, "DELETE FROM sidecar_entries WHERE guid = ?");
  return statement.bind(guid).run();
}

int32_t NDStore::entryKeyKnown(const QString& key, bool& known) {
  known = false;
  // The numbered parameter ?1 stands in five places and is bound once; plain question marks would
  // need five binds.
  Statement statement(*this,
                      "SELECT EXISTS (SELECT 1 FROM settings WHERE guid = ?1) OR EXISTS (SELECT 1 FROM metadata WHERE "
                      "guid = ?1) OR EXISTS (SELECT 1 FROM sidecars WHERE guid = ?1) OR EXISTS (SELECT 1 FROM "
                      "sidecar_entries WHERE guid = ?1 OR entry = ?1)");
  statement.bind(key);
  // The expression yields one row holding 0 or 1, read as text because a lease offers only text
  // and blob columns.
  if (statement.next()) known = statement.text(0) != QLatin1String("0");
  return statement.result();
}

// ---- Categories and presets ------------------------------------------------------------------

int32_t NDStore::loadCategories(QList<CategoryFields>& categories) {
  categories.clear();
  // Sorting uses the name column, not the name inside the record, so both must be written together
  // as storeCategory() does. NOCASE folds ASCII letters only, and the uuid settles equal names.
  Statement statement(*this, "SELECT record FROM categories ORDER BY name COLLATE NOCASE, uuid");
  while (statement.next()) {
    CategoryFields fields;
    if (!categoryFromBlob(statement.blob(0), fields)) return damagedRow("categories");
    categories.append(fields);
  }
  return statement.result();
}

int32_t NDStore::loadCategory(const QString& uuid, std::optional<CategoryFields>& category) {
  category.reset();
  Statement statement(*this, "SELECT record FROM categories WHERE uuid = ?");
  statement.bind(uuid);
  if (!statement.next()) return statement.result();
  CategoryFields fields;
  if (!categoryFromBlob(statement.blob(0), fields)) return damagedRow("categories");
  category = fields;
  return 0;
}

int32_t NDStore::storeCategory(const CategoryFields& category) {
  const QByteArray blob = writePlist(categoryToMap(category));
  if (blob.isEmpty()) return kZRBadArgumentErr;
  // An update in place, not a replacement: a replaced row would take its memberships with it.
  Statement update(*this, "UPDATE categories SET name = ?, record = ? WHERE uuid = ?");
  int32_t result = update.bind(category.name).bind(blob).bind(category.uuid).run();
  // SQLite counts a matched row as changed even when its values stay the same, so 0 means that the
  // uuid is not stored yet and an insert is due.
  if (result != 0 || mConnection.changes() > 0) return result;
  Statement insert(*this, "INSERT INTO categories (uuid, name, record) VALUES (?, ?, ?)");
  return insert.bind(category.uuid).bind(category.name).bind(blob).run();
}

int32_t NDStore::removeCategory(const QString& uuid) {
  // The foreign key removes the category's memberships with it; the presets and their records
  // stay.
  Statement statement(*this, "DELETE FROM categories WHERE uuid = ?");
  return statement.bind(uuid).run();
}

int32_t NDStore::loadPreset(const QString& uuid, std::optional<RecordFields>& preset) {
  preset.reset();
  Statement statement(*this, "SELECT record FROM presets WHERE uuid = ?");
  statement.bind(uuid);
  if (!statement.next()) return statement.result();
  RecordFields fields;
  if (!recordFromBlob(statement.blob(0), fields)) return damagedRow("presets");
  preset = fields;
  return 0;
}

int32_t NDStore::loadPresetsOfCategory(const QString& categoryUUID, QList<RecordFields>& presets) {
  presets.clear();
  // Membership is decided by the memberships table, not by the category list inside each record;
  // storePreset() keeps the two in step.
  Statement statement(*this,
                      "SELECT p.record FROM presets p JOIN memberships m ON m.preset = p.uuid WHERE m.category = ?"
                      " ORDER BY p.name COLLATE NOCASE, p.uuid");
  statement.bind(categoryUUID);
  while (statement.next()) {
    RecordFields fields;
    if (!recordFromBlob(statement.blob(0), fields)) return damagedRow("presets");
    presets.append(fields);
  }
  return statement.result();
}

// Several writes make up one store: the row, the removal of old memberships and one insert for
// each category. A failure part way returns at once without undoing the earlier ones, so the
// caller should hold a transaction around the call.
int32_t NDStore::storePreset(const RecordFields& preset) {
  const QByteArray blob = recordBytes(preset);
  if (blob.isEmpty()) return kZRBadArgumentErr;
  // Updated in place for the same reason as a category: replacing the row would cascade into its
  // memberships.
  Statement update(*this, "UPDATE presets SET name = ?, record = ? WHERE uuid = ?");
  int32_t result = update.bind(preset.name).bind(blob).bind(preset.uuid).run();
  if (result != 0) return result;
  if (mConnection.changes() == 0) {
    Statement insert(*this, "INSERT INTO presets (uuid, name, record) VALUES (?, ?, ?)");
    result = insert.bind(preset.uuid).bind(preset.name).bind(blob).run();
    if (result != 0) return result;
  }
  Statement clear(*this, "DELETE FROM memberships WHERE preset = ?");
  result = clear.bind(preset.uuid).run();
  for (const QString& category : preset.categories) {
    if (result != 0) break;
    // The lease ends with each pass, so the same prepared statement serves the whole list. A
    // category that is not stored breaks the foreign key and a uuid listed twice breaks the
    // primary key; either stops the loop with the error.
    Statement member(*this, "INSERT INTO memberships (preset, category) VALUES (?, ?)");
    result = member.bind(preset.uuid).bind(category).run();
  }
  return result;
}

int32_t NDStore::removePreset(const QString& uuid) {
  // The preset's memberships go with the row through the cascade.
  Statement statement(*this, "DELETE FROM presets WHERE uuid = ?");
  return statement.bind(uuid).run();
}

}  // namespace nd
