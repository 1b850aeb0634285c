// The settings service's records as they cross a file or a database row: a settings or
// preset record (RecordFields) and a category (CategoryFields), with their dictionary
// forms and the checks every record from outside passes.
//
// A record's dictionary keys: "uuid", "data" (the archive), "timestamp", "pluginID",
// "name", "factory", "visibleToUser", "userHidden", "checksum", "favorite", "created",
// "modified", "machine", "original", "categories", "usage". A category's: "uuid", "name",
// "type", "usage", "visibleToUser", "userHidden", "pluginID", "defaultPreset", "modified".
// Unknown keys are ignored.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <stdint.h>

namespace nd {
class PlainPlistWriter;
}

namespace nd {

// The largest archive a record may carry.
constexpr int kMaxArchiveBytes = 16 * 1024 * 1024;
// The most module identifiers or category memberships of a record.
constexpr int kMaxListEntries = 256;

struct RecordFields {
  QString uuid;
  QString name;
  int32_t usage = 0;
  bool factory = false;
  bool visibleToUser = false;
  bool userHidden = false;
  bool favorite = false;
  QStringList pluginIDs;
  QStringList categories;
  bool hasData = false;
  QByteArray data;
  QDateTime created;   // UTC, whole seconds; invalid when unset
  QDateTime modified;  // UTC, whole seconds; invalid when unset
  double timestamp = 0;
  QString checksum;
  QString machine;
  QString original;

  bool operator==(const RecordFields& other) const;
  bool operator!=(const RecordFields& other) const { return !(*this == other); }
};

struct CategoryFields {
  QString uuid;
  QString name;
  QString type;
  int32_t usage = 0;
  bool visibleToUser = false;
  bool userHidden = false;
  QStringList pluginIDs;
  QString defaultPreset;
  QDateTime modified;

  bool operator==(const CategoryFields& other) const;
};

// The hex SHA-256 of an archive.
QString checksumOf(const QByteArray& data);

QVariantMap recordToMap(const RecordFields& record);
// The property list of the record's dictionary form: writePlist(recordToMap(record)),
// written without the dictionary in between where the plain form carries it.
QByteArray recordBytes(const RecordFields& record);
// Writes the record's dictionary form as a value at the indent, its containers at `depth`;
// false where the plain form cannot carry it (PlainPlistWriter).
bool writeRecord(PlainPlistWriter& writer, const RecordFields& record, int indent, int depth);
// Reads and checks a record: a uuid (key text), texts and lists of the right kinds and
// sizes, usage 0 to 3, an archive of at most kMaxArchiveBytes whose checksum matches the
// one given (when one is). False, with the reason in `why`, otherwise.
bool recordFromMap(const QVariantMap& map, RecordFields& record, QString* why = nullptr);
// A record read from its property list and checked: readPlist, then recordFromMap of the
// dictionary, without the dictionary where the bytes are in the plain form.
bool recordFromBytes(const QByteArray& bytes, RecordFields& record);

QVariantMap categoryToMap(const CategoryFields& category);
// Reads and checks a category: uuid and type key texts, a name of one path component.
bool categoryFromMap(const QVariantMap& map, CategoryFields& category, QString* why = nullptr);

}  // namespace nd
