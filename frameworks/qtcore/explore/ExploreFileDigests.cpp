/*
 * Fingerprints the metadata values read from a file, so that a later read shows which fields
 * changed without the values being kept. fileValueDigests turns each set field into stable bytes,
 * hashes them and packs the results; readFileDigests and writeFileDigests keep that string per
 * item in file_values; fieldsChangedBetween unpacks two such strings into a bit mask. Stored
 * strings outlive a run, so record layout, field numbers and canonical forms must stay put for
 * comparisons to hold.
 */
#include "ExploreFileDigests.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>

#include <QHash>
#include <QVariant>

namespace explore {

namespace {

using Props = ZRExploreMetadataProperties;

constexpr int kRecordBytes = 5;

uint32_t fnv1a(const QByteArray& bytes) {
  uint32_t hash = 2166136261u;
  for (const char byte : bytes) {
    // Without the cast, a signed char of 0x80 or more would sign-extend and disturb the upper 24
    // bits too.
    hash ^= static_cast<uint8_t>(byte);
    hash *= 16777619u;
  }
  return hash;
}

// The field's value as bytes that stay the same from run to run and version to version.
QByteArray canonical(const Props& properties, Props::Field field) {
  if (field < Props::kTextFieldCount) return properties.text(field).toUtf8();
  // The separator keeps list boundaries in the hash: one keyword "ab" differs from the two
  // keywords "a" and "b".
  if (field == Props::kKeywords || field == Props::kArtists)
    return properties.list(field).join(QChar(0x1f)).toUtf8();
  if (field >= Props::kFirstIntegerField && field < Props::kFirstRealField)
    return QByteArray::number(properties.integer(field));
  // Seventeen significant digits are enough to tell any two different doubles apart.
  if (field >= Props::kFirstRealField && field < Props::kCaptureDate)
    return QByteArray::number(properties.real(field), 'g', 17);
  const QDateTime date = properties.captureDate();
  return date.isValid() ? QByteArray::number(date.toMSecsSinceEpoch()) : QByteArray();
}

// Field number -> hash; false for bytes that are not digests.
bool parse(const QByteArray& digests, QHash<int, uint32_t>& out) {
  out.clear();
  if (digests.size() % kRecordBytes != 0) return false;
  for (int at = 0; at < digests.size(); at += kRecordBytes) {
    const int field = static_cast<uint8_t>(digests.at(at));
    if (field >= Props::kFieldCount || out.contains(field)) return false;
    uint32_t hash = 0;
    // Highest byte first, as fileValueDigests writes it: bytes 01 02 03 04 become 0x01020304.
    for (int i = 1; i < kRecordBytes; ++i) hash = (hash << 8) | static_cast<uint8_t>(digests.at(at + i));
    out.insert(field, hash);
  }
  return true;
}

QVariant longValue(int64_t value) { return QVariant::fromValue<qlonglong>(value); }

}  // namespace

QByteArray fileValueDigests(const ZRExploreMetadataProperties& fromFile) {
  QByteArray digests;
  for (int32_t field = 0; field < Props::kFieldCount; ++field) {
    const auto f = static_cast<Props::Field>(field);
    if (!fromFile.isSet(f)) continue;
    const uint32_t hash = fnv1a(canonical(fromFile, f));
    digests.append(static_cast<char>(field));
    for (int shift = 24; shift >= 0; shift -= 8) digests.append(static_cast<char>((hash >> shift) & 0xff));
  }
  return digests;
}

uint64_t fieldsChangedBetween(const QByteArray& before, const QByteArray& after) {
  QHash<int, uint32_t> a, b;
  // An empty string parses as no records, so with an empty `before` every field in `after` counts
  // as changed; malformed input on either side gives 0, the same answer as no change.
  if (!parse(before, a) || !parse(after, b)) return 0;
  uint64_t changed = 0;
  for (int field = 0; field < Props::kFieldCount; ++field) {
    const auto x = a.constFind(field), y = b.constFind(field);
    // A field the file no longer holds says nothing: programs that write a photo anew
    // often leave its metadata out, which is no word against the user's.
    if (y == b.constEnd()) continue;
    // The bit number is the field number: a change in field 3 alone gives 8.
    if (x == a.constEnd() || x.value() != y.value()) changed |= uint64_t{1} << field;
  }
  return changed;
}

int32_t readFileDigests(ExploreSql& sql, int64_t id, QByteArray& digests, bool& known) {
  digests.clear();
  known = false;
  int32_t result = 0;
  ExploreStatement* query = sql.statement(QStringLiteral("SELECT digests FROM file_values WHERE item = ?"), result);
  if (!query) return result;
  StatementDone done(query);
  result = sql.run(*query, {longValue(id)});
  if (result == 0 && query->next()) {
    digests = query->value(0).toByteArray();
    // Tells a stored but empty digest string from an item that has no row.
    known = true;
  }
  return result;
}

int32_t writeFileDigests(WriteContext& context, int64_t id, const QByteArray& digests) {
  return context.sql.exec(QStringLiteral("INSERT OR REPLACE INTO file_values (item, digests) VALUES (?, ?)"),
                          {longValue(id), digests});
}

}  // namespace explore
