#include "ExploreSchema.h"

#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <QStringList>

#include <iterator>

namespace explore {

namespace {

using Props = ZRExploreMetadataProperties;

const MetadataColumn kColumns[] = {
    {Props::kMake, "make"},
    {Props::kModel, "model"},
    {Props::kLens, "lens"},
    {Props::kLensMake, "lens_make"},
    {Props::kLensModel, "lens_model"},
    {Props::kISOText, "iso_text"},
    {Props::kShutterSpeedText, "shutter_text"},
    {Props::kApertureText, "aperture_text"},
    {Props::kExposureBiasText, "bias_text"},
    {Props::kFocalLengthText, "focal_text"},
    {Props::kExposureProgram, "exposure_program"},
    {Props::kFlashMode, "flash_mode"},
    {Props::kMeteringMode, "metering_mode"},
    {Props::kWhiteBalance, "white_balance"},
    {Props::kUserComment, "user_comment"},
    {Props::kGPS, "gps"},
    {Props::kLabel, "label"},
    {Props::kTitle, "title"},
    {Props::kDescription, "description"},
    {Props::kCopyright, "copyright"},
    {Props::kRating, "rating"},
    {Props::kUserFlag, "user_flag"},
    {Props::kOrientation, "orientation"},
    {Props::kCameraOrientation, "camera_orientation"},
    {Props::kWidth, "width"},
    {Props::kHeight, "height"},
    {Props::kISO, "iso"},
    {Props::kColorProfile, "color_profile"},
    {Props::kAperture, "aperture"},
    {Props::kFocalLength, "focal_length"},
    {Props::kXResolution, "x_resolution"},
    {Props::kYResolution, "y_resolution"},
    {Props::kShutterSpeed, "shutter_speed"},
    {Props::kExposureBias, "exposure_bias"},
    {Props::kCaptureDate, "captured"},
};

// A folder's listing is read from this index alone, already in name order.
const QString kListingIndex = QStringLiteral(
    "CREATE INDEX items_parent ON items (parent_key, name_key, key, type, name, modified, search_text, file_size, "
    "captured, rating, label, meta_text)");

// What version 2 added: smart albums (their criteria as an XML property list) and which
// photos each one held when it was last evaluated, by guid so moves keep them.
QStringList version2Statements() {
  return {
      QStringLiteral("CREATE TABLE smart_albums (guid TEXT PRIMARY KEY, name TEXT NOT NULL UNIQUE, "
                     "published INTEGER NOT NULL DEFAULT 0, criteria BLOB NOT NULL, "
                     "created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0)"),
      QStringLiteral("CREATE TABLE smart_members (album TEXT NOT NULL, item_guid TEXT NOT NULL, "
                     "PRIMARY KEY (album, item_guid))"),
      QStringLiteral("CREATE INDEX smart_members_item ON smart_members (item_guid)"),
  };
}

// Brings a version 1 catalogue to version 2: the metadata text that text searches read
// (filled in from what is stored), the listing index that covers it, and the smart-album
// tables.
QStringList upgradeFrom1() {
  QStringList statements{
      QStringLiteral("ALTER TABLE items ADD COLUMN meta_text TEXT NOT NULL DEFAULT ''"),
      QStringLiteral(
          "UPDATE items SET meta_text = trim(COALESCE((SELECT group_concat(keyword, char(10)) FROM "
          "(SELECT keyword FROM keywords k WHERE k.item = items.id ORDER BY position)), '') || char(10) || "
          "COALESCE((SELECT group_concat(creator, char(10)) FROM "
          "(SELECT creator FROM creators c WHERE c.item = items.id ORDER BY position)), '') || char(10) || "
          "COALESCE((SELECT COALESCE(title, '') || char(10) || COALESCE(description, '') || char(10) || "
          "COALESCE(make, '') || char(10) || COALESCE(model, '') || char(10) || COALESCE(lens, '') "
          "FROM metadata m WHERE m.item = items.id), ''), char(10)) WHERE type = 2"),
      QStringLiteral("DROP INDEX items_parent"),
      kListingIndex,
  };
  return statements + version2Statements();
}

// What version 3 added: the catalogued and the watched roots and the folders found through
// partial indexes of their own. Following the catalogued folders at start-up pairs every
// folder with every root, and a search over the catalogued folders every photo; without
// them each pairing walked the whole items table.
QStringList version3Statements() {
  return {
      QStringLiteral("CREATE INDEX IF NOT EXISTS items_roots ON items (path) WHERE favorite_root = 1"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS items_watched_roots ON items (path) WHERE watched_root = 1"),
      QStringLiteral("CREATE INDEX IF NOT EXISTS items_folders ON items (path) WHERE type = %1").arg(kExploreItemTypeFolder),
  };
}

// What version 4 added: what each photo's file said of its metadata fields when it was last
// read (ExploreFileDigests.h). Photos catalogued before have none: their user's changes are
// all kept over the file.
QStringList version4Statements() {
  return {
      QStringLiteral("CREATE TABLE IF NOT EXISTS file_values (item INTEGER PRIMARY KEY REFERENCES items (id) ON "
                     "DELETE CASCADE, digests BLOB NOT NULL)"),
  };
}

// Earlier versions marked the pixel size they took from a file's frame as a user's change,
// so it was never read again when the file changed. Only a user's rotation changes the
// size in the catalogue, and it changes the orientation with it: without that, the marks
// are dropped.
QString unmarkFrameSizes() {
  const uint64_t size = (uint64_t{1} << Props::kWidth) | (uint64_t{1} << Props::kHeight);
  const uint64_t turned = uint64_t{1} << Props::kOrientation;
  return QStringLiteral("UPDATE metadata SET user_mask = user_mask & ~%1 WHERE (user_mask & %2) = 0")
      .arg(size)
      .arg(turned);
}

QStringList tableStatements() {
  QStringList metadataColumns;
  for (const MetadataColumn& column : kColumns) metadataColumns << QString::fromLatin1(column.column);
  const QStringList first{
      QStringLiteral("CREATE TABLE meta (name TEXT PRIMARY KEY, value TEXT NOT NULL)"),
      QStringLiteral(
          "CREATE TABLE items (id INTEGER PRIMARY KEY, key TEXT NOT NULL UNIQUE, type INTEGER NOT NULL, "
          "parent_key TEXT NOT NULL DEFAULT '', name TEXT NOT NULL DEFAULT '', name_key TEXT NOT NULL DEFAULT '', "
          "path TEXT NOT NULL DEFAULT '', guid TEXT NOT NULL UNIQUE, exists_flag INTEGER NOT NULL DEFAULT 0, "
          "preview_type INTEGER NOT NULL DEFAULT 1, preview_key TEXT NOT NULL DEFAULT '', "
          "published INTEGER NOT NULL DEFAULT 0, favorite_count INTEGER NOT NULL DEFAULT 0, "
          "watch_count INTEGER NOT NULL DEFAULT 0, favorite_root INTEGER NOT NULL DEFAULT 0, "
          "watched_root INTEGER NOT NULL DEFAULT 0, virtual INTEGER NOT NULL DEFAULT 0, "
          "created INTEGER NOT NULL DEFAULT 0, modified INTEGER NOT NULL DEFAULT 0, "
          "overlay TEXT NOT NULL DEFAULT '', file_size INTEGER NOT NULL DEFAULT 0, "
          "search_text TEXT NOT NULL DEFAULT '', captured INTEGER NOT NULL DEFAULT 0, "
          "rating INTEGER NOT NULL DEFAULT 0, label TEXT NOT NULL DEFAULT '', meta_text TEXT NOT NULL DEFAULT '')"),
      kListingIndex,
      QStringLiteral("CREATE INDEX items_path ON items (path)"),
      QStringLiteral(
          "CREATE TABLE photos (item INTEGER PRIMARY KEY REFERENCES items (id) ON DELETE CASCADE, "
          "state INTEGER NOT NULL DEFAULT 0, corrupt INTEGER NOT NULL DEFAULT 0, "
          "readable INTEGER NOT NULL DEFAULT 1, raw INTEGER NOT NULL DEFAULT 0, "
          "last_processed INTEGER NOT NULL DEFAULT 0, processing_errors INTEGER NOT NULL DEFAULT 0, "
          "file_id INTEGER NOT NULL DEFAULT 0)"),
      QStringLiteral("CREATE TABLE metadata (item INTEGER PRIMARY KEY REFERENCES items (id) ON DELETE CASCADE, "
                     "set_mask INTEGER NOT NULL, user_mask INTEGER NOT NULL, date INTEGER NOT NULL, %1)")
          .arg(metadataColumns.join(QStringLiteral(", "))),
      QStringLiteral("CREATE TABLE keywords (item INTEGER NOT NULL REFERENCES items (id) ON DELETE CASCADE, "
                     "position INTEGER NOT NULL, keyword TEXT NOT NULL, PRIMARY KEY (item, position))"),
      QStringLiteral("CREATE INDEX keywords_keyword ON keywords (keyword)"),
      QStringLiteral("CREATE TABLE creators (item INTEGER NOT NULL REFERENCES items (id) ON DELETE CASCADE, "
                     "position INTEGER NOT NULL, creator TEXT NOT NULL, PRIMARY KEY (item, position))"),
      QStringLiteral("CREATE TABLE iptc (item INTEGER NOT NULL REFERENCES items (id) ON DELETE CASCADE, "
                     "field INTEGER NOT NULL, value TEXT NOT NULL, PRIMARY KEY (item, field))"),
      QStringLiteral("CREATE TABLE children (owner_key TEXT NOT NULL, position INTEGER NOT NULL, "
                     "child_key TEXT NOT NULL, PRIMARY KEY (owner_key, position))"),
      QStringLiteral("CREATE INDEX children_child ON children (child_key)"),
  };
  return first + version2Statements() + version3Statements() + version4Statements();
}

// 0 and whether the meta table is there; a file that is not a database fails here.
int32_t hasMetaTable(ExploreSql& sql, bool& present, bool& empty) {
  present = false;
  empty = false;
  int32_t result = 0;
  ExploreStatement* query = sql.statement(QStringLiteral("SELECT name FROM sqlite_master"), result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, {});
  if (result != 0) return result;
  empty = true;
  while (query->next()) {
    empty = false;
    if (query->value(0).toString() == QLatin1String("meta")) present = true;
  }
  return 0;
}

int32_t readMeta(ExploreSql& sql, const QString& name, QString& value) {
  value.clear();
  int32_t result = 0;
  ExploreStatement* query = sql.statement(QStringLiteral("SELECT value FROM meta WHERE name = ?"), result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, {name});
  if (result == 0 && query->next()) value = query->value(0).toString();
  return result;
}

// In WAL mode a commit that was not yet synced to disk can be lost by a power cut, but the
// file never breaks: the catalogue can always be brought up to date again from the disk.
int32_t walSynchronous(ExploreSql& sql) { return sql.execDirect(QStringLiteral("PRAGMA synchronous = NORMAL")); }

// Every step from the file's version to this program's, in one transaction: a failure
// leaves the file as it was.
int32_t upgradeInTransaction(ExploreSql& sql, int32_t from) {
  int32_t result = sql.execDirect(QStringLiteral("BEGIN IMMEDIATE"));
  if (result == 0) result = upgradeSchema(sql, from);
  if (result == 0) result = sql.execDirect(QStringLiteral("COMMIT"));
  if (result != 0) {
    sql.execDirect(QStringLiteral("ROLLBACK"));
    return result;
  }
  return 0;
}

}  // namespace

int32_t upgradeSchema(ExploreSql& sql, int32_t from) {
  int32_t result = 0;
  QStringList steps;
  if (from < 2) steps << upgradeFrom1();
  if (from < 3) steps << version3Statements();
  if (from < 4) steps << version4Statements() << unmarkFrameSizes();
  for (const QString& statement : steps) {
    result = sql.execDirect(statement);
    if (result != 0) break;
  }
  if (result == 0)
    result = sql.exec(QStringLiteral("UPDATE meta SET value = ? WHERE name = ?"),
                      {QString::number(kSchemaVersion), QStringLiteral("schema_version")});
  if (result != 0) {
    ZRLogUTF8("Catalogue: the database could not be brought from version %d to %d.\n", from, kSchemaVersion);
    return result;
  }
  ZRLogUTF8("Catalogue: the database was brought from version %d to %d.\n", from, kSchemaVersion);
  return 0;
}

const MetadataColumn* metadataColumnsBegin() { return std::begin(kColumns); }
const MetadataColumn* metadataColumnsEnd() { return std::end(kColumns); }

int32_t openSchema(ExploreSql& sql, SchemaState& state, bool deferUpgrade) {
  state = SchemaState();
  bool present = false, empty = false;
  int32_t result = hasMetaTable(sql, present, empty);
  if (result != 0) return result;
  if (!present && !empty) {
    ZRLogUTF8("Catalogue: the database file holds tables but no catalogue.\n");
    return kZRInvalidDataErr;
  }
  if (!present) {
    // Texts are kept as Qt holds them (UTF-16), so reading a listing converts nothing.
    result = sql.execDirect(QStringLiteral("PRAGMA encoding = 'UTF-16le'"));
    // WAL: readers keep reading while the one writer commits.
    if (result == 0) result = sql.execDirect(QStringLiteral("PRAGMA journal_mode = WAL"));
    if (result == 0) result = sql.execDirect(QStringLiteral("BEGIN IMMEDIATE"));
    for (const QString& statement : tableStatements()) {
      if (result != 0) break;
      result = sql.execDirect(statement);
    }
    const QString guid = ZRQtStringUtils::createUniqueID();
    if (result == 0) result = sql.exec(QStringLiteral("INSERT INTO meta (name, value) VALUES (?, ?)"),
                                       {QStringLiteral("schema_version"), QString::number(kSchemaVersion)});
    if (result == 0) result = sql.exec(QStringLiteral("INSERT INTO meta (name, value) VALUES (?, ?)"),
                                       {QStringLiteral("database_guid"), guid});
    if (result == 0) result = sql.execDirect(QStringLiteral("COMMIT"));
    if (result != 0) {
      sql.execDirect(QStringLiteral("ROLLBACK"));
      return result;
    }
    state.databaseGuid = guid;
    state.version = kSchemaVersion;
    state.created = true;
    return walSynchronous(sql);
  }
  QString version, guid;
  result = readMeta(sql, QStringLiteral("schema_version"), version);
  if (result == 0) result = readMeta(sql, QStringLiteral("database_guid"), guid);
  if (result != 0) return result;
  bool numeric = false;
  state.version = version.toInt(&numeric);
  if (!numeric || state.version < 1 || guid.isEmpty()) {
    ZRLogUTF8("Catalogue: the meta table is incomplete.\n");
    return kZRInvalidDataErr;
  }
  if (state.version > kSchemaVersion) {
    ZRLogUTF8("Catalogue: the database is of version %d, newer than this program's %d.\n", state.version,
              kSchemaVersion);
    return kZRNotSupportedErr;
  }
  state.databaseGuid = guid;
  if (state.version < kSchemaVersion && !deferUpgrade) {
    result = upgradeInTransaction(sql, state.version);
    if (result != 0) return result;
    state.version = kSchemaVersion;
  }
  result = sql.execDirect(QStringLiteral("PRAGMA journal_mode = WAL"));
  return result == 0 ? walSynchronous(sql) : result;
}

int32_t checkIntegrity(ExploreSql& sql) {
  int32_t result = 0;
  ExploreStatement* query = sql.statement(QStringLiteral("PRAGMA quick_check"), result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, {});
  if (result != 0) return result;
  bool sound = query->next() && query->value(0).toString() == QLatin1String("ok");
  if (query->next()) sound = false;
  if (!sound) {
    ZRLogUTF8("Catalogue: the database's integrity check found damage.\n");
    return kZRInvalidDataErr;
  }
  return 0;
}

}  // namespace explore
