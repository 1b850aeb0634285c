/*
 * Converts preset records and categories between their field structures and property lists,
 * checking what is read. The reading templates ask a value source for a key, so a dictionary and a
 * plain XML reading pass the same checks. Records have two ways to bytes, straight through
 * PlainPlistWriter or by recordToMap and writePlist, and two matching ways back; categories go
 * through dictionaries alone. A record's key therefore stands in four places that must agree: the
 * key table of RecordMembers, recordToMap, writeRecord and recordFromValues.
 */
#include "NDRecords.h"

#include "NDDigest.h"
#include "NDNames.h"
#include "NDPlist.h"
#include "NDPlistXml.h"

#include <cmath>
#include <cstring>
#include <utility>

namespace nd {

namespace {

// A dictionary's values by key.
struct MapValues {
  // Held by reference, so the dictionary must outlive this wrapper, as it does in the calls below.
  const QVariantMap& map;
  QVariant value(const char* key) const { return map.value(QLatin1String(key)); }
};

// A record's values read member by member from a plain property list (the last of a key
// given twice, as a dictionary keeps it; unknown keys left out, as recordFromMap ignores
// them).
class RecordMembers : public PlainMembers {
 public:
  // A key missing from kKeys is dropped here, and recordFromValues would then take it as absent,
  // although the same record read through recordFromMap would still show it.
  void member(const QString& key, QVariant&& value) override {
    for (int i = 0; i < kKeyCount; ++i)
      if (key == QLatin1String(kKeys[i])) {
        mValues[i] = std::move(value);
        return;
      }
  }
  // A slot that was not filled gives an invalid QVariant, the same answer QVariantMap gives for a
  // missing key, so the readers below need not know which source they have. Keys are compared by
  // content, not by pointer.
  QVariant value(const char* key) const {
    for (int i = 0; i < kKeyCount; ++i)
      if (std::strcmp(key, kKeys[i]) == 0) return mValues[i];
    return QVariant();
  }

 private:
  static constexpr const char* kKeys[] = {"uuid",      "name",     "usage",      "factory", "visibleToUser", "userHidden",
                                          "favorite",  "pluginID", "categories", "data",    "created",       "modified",
                                          "timestamp", "checksum", "machine",    "original"};
  static constexpr int kKeyCount = static_cast<int>(sizeof(kKeys) / sizeof(kKeys[0]));
  QVariant mValues[kKeyCount];
};

// Gives false so that a check can name its reason and leave in one statement; with a null `why`
// the reason is dropped.
bool fail(QString* why, const char* reason) {
  if (why) *why = QString::fromLatin1(reason);
  return false;
}

// The text under the key: absent gives the empty text; anything but text fails.
template <typename Values>
bool readText(const Values& values, const char* key, QString& out, int maxLength = kMaxKeyLength * 4) {
  const QVariant value = values.value(key);
  if (!value.isValid()) {
    out.clear();
    return true;
  }
  if (value.userType() != QMetaType::QString) return false;
  out = value.toString();
  // The length counts UTF-16 units, not bytes, and `out` already holds the text when an overlong
  // one fails.
  return out.size() <= maxLength;
}

// Absent means false. An integer counts as well: 0 gives false, 2 gives true. A text such as
// "true" fails.
template <typename Values>
bool readBool(const Values& values, const char* key, bool& out) {
  const QVariant value = values.value(key);
  if (!value.isValid()) {
    out = false;
    return true;
  }
  if (value.userType() == QMetaType::Bool) {
    out = value.toBool();
    return true;
  }
  if (value.userType() == QMetaType::LongLong) {
    out = value.toLongLong() != 0;
    return true;
  }
  return false;
}

// An absent key succeeds and leaves an invalid date, the state in which putDate and writeRecord
// leave the key out again. A value that is present must be a valid date.
template <typename Values>
bool readDate(const Values& values, const char* key, QDateTime& out) {
  const QVariant value = values.value(key);
  out = QDateTime();
  if (!value.isValid()) return true;
  if (value.userType() != QMetaType::QDateTime) return false;
  out = value.toDateTime();
  return out.isValid();
}

// A list of key texts; a single text counts as a list of one.
template <typename Values>
bool readKeyList(const Values& values, const char* key, QStringList& out) {
  out.clear();
  const QVariant value = values.value(key);
  if (!value.isValid()) return true;
  if (value.userType() == QMetaType::QString) {
    out.append(value.toString());
    return isKeyText(out.first());
  }
  if (value.userType() != QMetaType::QVariantList) return false;
  const QVariantList list = value.toList();
  // Counts the entries as they stand, before duplicates are dropped.
  if (list.size() > kMaxListEntries) return false;
  for (const QVariant& element : list) {
    if (element.userType() != QMetaType::QString || !isKeyText(element.toString())) return false;
    // The first of equal texts keeps its place: a, b, a becomes a, b.
    if (!out.contains(element.toString())) out.append(element.toString());
  }
  return true;
}

// Absent means 0. The range is checked on the 64-bit value, before narrowing: 4294967296 cast
// first would become 0 and pass.
template <typename Values>
bool readUsage(const Values& values, int32_t& out) {
  const QVariant value = values.value("usage");
  out = 0;
  if (!value.isValid()) return true;
  if (value.userType() != QMetaType::LongLong) return false;
  const qint64 usage = value.toLongLong();
  if (usage < 0 || usage > 3) return false;
  out = static_cast<int32_t>(usage);
  return true;
}

// Built as a QVariantList because a variant holding a QStringList has another type, which
// readKeyList refuses. No texts give an empty list, so the key is still written.
QVariantList listOf(const QStringList& texts) {
  QVariantList list;
  for (const QString& text : texts) list.append(text);
  return list;
}

// Leaving out an empty text loses nothing, as readText gives the empty text for an absent key.
void putText(QVariantMap& map, const char* key, const QString& text) {
  if (!text.isEmpty()) map.insert(QLatin1String(key), text);
}

void putDate(QVariantMap& map, const char* key, const QDateTime& when) {
  if (when.isValid()) map.insert(QLatin1String(key), when);
}

}  // namespace

// hasData is compared apart from data: a record with an empty archive differs from one without an
// archive, and recordToMap writes the "data" key for the first but not for the second.
bool RecordFields::operator==(const RecordFields& other) const {
  return uuid == other.uuid && name == other.name && usage == other.usage && factory == other.factory &&
         visibleToUser == other.visibleToUser && userHidden == other.userHidden && favorite == other.favorite &&
         pluginIDs == other.pluginIDs && categories == other.categories && hasData == other.hasData &&
         data == other.data && created == other.created && modified == other.modified &&
         timestamp == other.timestamp && checksum == other.checksum && machine == other.machine &&
         original == other.original;
}

bool CategoryFields::operator==(const CategoryFields& other) const {
  return uuid == other.uuid && name == other.name && type == other.type && usage == other.usage &&
         visibleToUser == other.visibleToUser && userHidden == other.userHidden && pluginIDs == other.pluginIDs &&
         defaultPreset == other.defaultPreset && modified == other.modified;
}

QString checksumOf(const QByteArray& data) { return sha256Hex(data); }

QVariantMap recordToMap(const RecordFields& record) {
  QVariantMap map;
  map.insert(QStringLiteral("uuid"), record.uuid);
  putText(map, "name", record.name);
  // Widened to qint64 because readUsage accepts a LongLong and refuses a plain Int variant.
  map.insert(QStringLiteral("usage"), static_cast<qint64>(record.usage));
  map.insert(QStringLiteral("factory"), record.factory);
  map.insert(QStringLiteral("visibleToUser"), record.visibleToUser);
  map.insert(QStringLiteral("userHidden"), record.userHidden);
  map.insert(QStringLiteral("favorite"), record.favorite);
  map.insert(QStringLiteral("pluginID"), listOf(record.pluginIDs));
  map.insert(QStringLiteral("categories"), listOf(record.categories));
  if (record.hasData) map.insert(QStringLiteral("data"), record.data);
  putDate(map, "created", record.created);
  putDate(map, "modified", record.modified);
  map.insert(QStringLiteral("timestamp"), record.timestamp);
  putText(map, "checksum", record.checksum);
  putText(map, "machine", record.machine);
  putText(map, "original", record.original);
  return map;
}

namespace {

// `depth` is the list's own level, so a list standing exactly at kMaxPlistDepth is refused. When a
// text fails, the array stays open in the output.
bool writeKeyList(PlainPlistWriter& writer, const QStringList& texts, int indent, int depth) {
  if (depth >= kMaxPlistDepth) return false;
  if (texts.isEmpty()) {
    writer.emptyArray(indent);
    return true;
  }
  writer.beginArray(indent);
  for (const QString& text : texts)
    if (!writer.text(text, indent + 1)) return false;
  writer.endArray(indent);
  return true;
}

}  // namespace

// `indent` sets the tabs and `depth` is the nesting held against the limit; the two lists inside
// stand one level deeper than the record. On false the output can end in the middle of the
// dictionary.
bool writeRecord(PlainPlistWriter& writer, const RecordFields& record, int indent, int depth) {
  // The keys of recordToMap, present as it puts them, in the order its map sorts them into.
  if (depth >= kMaxPlistDepth) return false;
  const int inside = indent + 1;
  writer.beginDictionary(indent);
  writer.plainKey("categories", inside);
  if (!writeKeyList(writer, record.categories, inside, depth + 1)) return false;
  if (!record.checksum.isEmpty()) {
    writer.plainKey("checksum", inside);
    if (!writer.text(record.checksum, inside)) return false;
  }
  if (record.created.isValid()) {
    writer.plainKey("created", inside);
    if (!writer.date(record.created, inside)) return false;
  }
  if (record.hasData) {
    writer.plainKey("data", inside);
    writer.data(record.data, inside);
  }
  writer.plainKey("factory", inside);
  writer.boolean(record.factory, inside);
  writer.plainKey("favorite", inside);
  writer.boolean(record.favorite, inside);
  if (!record.machine.isEmpty()) {
    writer.plainKey("machine", inside);
    if (!writer.text(record.machine, inside)) return false;
  }
  if (record.modified.isValid()) {
    writer.plainKey("modified", inside);
    if (!writer.date(record.modified, inside)) return false;
  }
  if (!record.name.isEmpty()) {
    writer.plainKey("name", inside);
    if (!writer.text(record.name, inside)) return false;
  }
  if (!record.original.isEmpty()) {
    writer.plainKey("original", inside);
    if (!writer.text(record.original, inside)) return false;
  }
  writer.plainKey("pluginID", inside);
  if (!writeKeyList(writer, record.pluginIDs, inside, depth + 1)) return false;
  writer.plainKey("timestamp", inside);
  writer.real(record.timestamp, inside);
  // The order goes letter by letter: "usage" before "userHidden" (a before e), and both before
  // "uuid" (s before u). A new key out of its sorted place would make these bytes differ from
  // those of writePlist(recordToMap(record)).
  writer.plainKey("usage", inside);
  writer.integer(record.usage, inside);
  writer.plainKey("userHidden", inside);
  writer.boolean(record.userHidden, inside);
  writer.plainKey("uuid", inside);
  if (!writer.text(record.uuid, inside)) return false;
  writer.plainKey("visibleToUser", inside);
  writer.boolean(record.visibleToUser, inside);
  writer.endDictionary(indent);
  return true;
}

QByteArray recordBytes(const RecordFields& record) {
  QByteArray out;
  // Base64 turns 3 bytes into 4 characters, so an archive of 3000 bytes needs about 4000; the 1024
  // is room for the rest. It is an estimate, and the array still grows if it falls short.
  out.reserve(1024 + record.data.size() * 4 / 3);
  PlainPlistWriter writer(out);
  writer.begin();
  // A name with a character XML cannot carry, for one, ends up here: the half-written `out` is
  // dropped and the core's writer decides on the whole record.
  if (!writeRecord(writer, record, 0, 0)) return writePlist(recordToMap(record));
  writer.end();
  return out;
}

namespace {

// Stops at the first check that fails and leaves the fields read so far in `record`, so a caller
// must not use it after false.
template <typename Values>
bool recordFromValues(const Values& map, RecordFields& record, QString* why) {
  record = RecordFields();
  if (!readText(map, "uuid", record.uuid) || !isKeyText(record.uuid)) return fail(why, "uuid");
  // The name has a second limit, in UTF-8 bytes: 100 characters of three bytes each count as 300
  // here but as 100 in readText.
  if (!readText(map, "name", record.name) || record.name.toUtf8().size() > kMaxNameBytes) return fail(why, "name");
  if (!readUsage(map, record.usage)) return fail(why, "usage");
  if (!readBool(map, "factory", record.factory) || !readBool(map, "visibleToUser", record.visibleToUser) ||
      !readBool(map, "userHidden", record.userHidden) || !readBool(map, "favorite", record.favorite))
    return fail(why, "flag");
  if (!readKeyList(map, "pluginID", record.pluginIDs)) return fail(why, "pluginID");
  if (!readKeyList(map, "categories", record.categories)) return fail(why, "categories");
  if (!readDate(map, "created", record.created) || !readDate(map, "modified", record.modified)) return fail(why, "date");
  // An integer is taken as well as a real. An absent key keeps the default of RecordFields, and
  // infinities and NaN are refused.
  const QVariant timestamp = map.value("timestamp");
  if (timestamp.isValid()) {
    if (timestamp.userType() != QMetaType::Double && timestamp.userType() != QMetaType::LongLong)
      return fail(why, "timestamp");
    record.timestamp = timestamp.toDouble();
    if (!std::isfinite(record.timestamp)) return fail(why, "timestamp");
  }
  if (!readText(map, "checksum", record.checksum, 128) || !readText(map, "machine", record.machine) ||
      !readText(map, "original", record.original))
    return fail(why, "text");
  // An empty archive still sets hasData. The checksum test below is skipped when no checksum was
  // given; a checksum without an archive must be that of empty bytes.
  const QVariant data = map.value("data");
  if (data.isValid()) {
    if (data.userType() != QMetaType::QByteArray) return fail(why, "data");
    record.data = data.toByteArray();
    if (record.data.size() > kMaxArchiveBytes) return fail(why, "data size");
    record.hasData = true;
  }
  // A record whose archive no longer matches the checksum written with it was changed or
  // damaged outside the service: its settings cannot be trusted.
  if (!record.checksum.isEmpty() && record.checksum != checksumOf(record.hasData ? record.data : QByteArray()))
    return fail(why, "checksum");
  return true;
}

}  // namespace

bool recordFromMap(const QVariantMap& map, RecordFields& record, QString* why) {
  return recordFromValues(MapValues{map}, record, why);
}

bool recordFromBytes(const QByteArray& bytes, RecordFields& record) {
  // What the service wrote itself is read without a dictionary in between; anything else
  // as readPlist reads it.
  RecordMembers members;
  // Once the plain reading succeeds its verdict stands: a record failing the checks is not tried
  // again through readPlist.
  if (readPlainMembers(bytes, members)) return recordFromValues(members, record, nullptr);
  // Cleared here because readPlist can fail, or give no dictionary, before recordFromMap gets to
  // reset the record.
  record = RecordFields();
  QVariant tree;
  return readPlist(bytes, tree) && tree.userType() == QMetaType::QVariantMap && recordFromMap(tree.toMap(), record);
}

// Unlike a record's, a category's name is put in even when empty; the default preset and the date
// are left out when unset.
QVariantMap categoryToMap(const CategoryFields& category) {
  QVariantMap map;
  map.insert(QStringLiteral("uuid"), category.uuid);
  map.insert(QStringLiteral("name"), category.name);
  map.insert(QStringLiteral("type"), category.type);
  map.insert(QStringLiteral("usage"), static_cast<qint64>(category.usage));
  map.insert(QStringLiteral("visibleToUser"), category.visibleToUser);
  map.insert(QStringLiteral("userHidden"), category.userHidden);
  map.insert(QStringLiteral("pluginID"), listOf(category.pluginIDs));
  putText(map, "defaultPreset", category.defaultPreset);
  putDate(map, "modified", category.modified);
  return map;
}

// Stricter on the name than recordFromMap, which checks only its length; for a preset file's
// record, parsePresetFile adds the path component test itself. As with records, false can leave
// `category` partly filled.
bool categoryFromMap(const QVariantMap& dictionary, CategoryFields& category, QString* why) {
  const MapValues map{dictionary};
  category = CategoryFields();
  if (!readText(map, "uuid", category.uuid) || !isKeyText(category.uuid)) return fail(why, "uuid");
  if (!readText(map, "name", category.name) || !ZRIsOnePathComponent(category.name)) return fail(why, "name");
  if (!readText(map, "type", category.type) || !isKeyText(category.type)) return fail(why, "type");
  if (!readUsage(map, category.usage)) return fail(why, "usage");
  if (!readBool(map, "visibleToUser", category.visibleToUser) || !readBool(map, "userHidden", category.userHidden))
    return fail(why, "flag");
  if (!readKeyList(map, "pluginID", category.pluginIDs)) return fail(why, "pluginID");
  // Empty stands for no default preset and passes; a text that is present must be a key text.
  if (!readText(map, "defaultPreset", category.defaultPreset) ||
      (!category.defaultPreset.isEmpty() && !isKeyText(category.defaultPreset)))
    return fail(why, "defaultPreset");
  if (!readDate(map, "modified", category.modified)) return fail(why, "date");
  return true;
}

}  // namespace nd
