/*
 * Turns sidecar bytes into SidecarContents and back, and hashes single photo entries. Parsing goes
 * through a QVariantMap tree: each level takes out the keys it knows, checks them, and keeps what
 * remains in otherKeys. Writing has two routes, a direct one through PlainPlistWriter and a slower
 * one through entryToMap or sidecarToMap and writePlist, used when the direct one returns false.
 * Both routes must give the same bytes, so a change to keys, their order or when they are left out
 * belongs in both.
 */
#include "NDSidecarFormat.h"

#include "NDDigest.h"
#include "NDNames.h"
#include "NDPlist.h"
#include "NDPlistXml.h"

#include <ZRCore/ZRErrors.h>

#include <functional>


namespace nd {

namespace {

// These serve the dictionary route; writeEntry and serializeSidecar spell the same names as plain
// literals, so a renamed key must change in both places.
const QString kVersionKey = QStringLiteral("Version");
const QString kPhotosKey = QStringLiteral("Photos");
const QString kSettingsKey = QStringLiteral("Settings");
const QString kMetadataKey = QStringLiteral("Metadata");
const QString kKindKey = QStringLiteral("Kind");

// One member a dictionary gets beside the keys it keeps from a later version (which it
// replaces when they share a name): its name (plain ASCII) and how its value is written.
struct Member {
  const char* name;
  // Returns false when the plain form cannot carry the value, which makes the whole direct write
  // fail.
  std::function<bool(PlainPlistWriter&, int indent, int depth)> write;
};

// The dictionary of the kept keys and the members (sorted by name), in the order a
// QVariantMap of them all sorts into.
bool writeMerged(PlainPlistWriter& writer, const QVariantMap& kept, const Member* members, int count, int indent,
                 int depth) {
  // Gives up before anything is written at this level; the caller then falls back to the
  // dictionary route.
  if (depth >= kMaxPlistDepth) return false;
  const int inside = indent + 1;
  const auto member = [&](int i) {
    writer.plainKey(members[i].name, inside);
    return members[i].write(writer, inside, depth + 1);
  };
  writer.beginDictionary(indent);
  int next = 0;
  for (auto it = kept.constBegin(); it != kept.constEnd(); ++it) {
    // Writes the members that sort before this kept key. With kept keys Alpha, Photos and Zeta and
    // members Photos and Version, the output order is Alpha, Photos (the member's value), Version,
    // Zeta.
    while (next < count && it.key().compare(QLatin1String(members[next].name)) > 0)
      if (!member(next++)) return false;
    if (next < count && it.key() == QLatin1String(members[next].name)) {
      if (!member(next++)) return false;
      continue;
    }
    // A failure here leaves a half-written buffer, so callers must discard it after false.
    if (!writer.key(it.key(), inside) || !writer.value(it.value(), inside, depth + 1)) return false;
  }
  // Members that sort after the last kept key, or all of them when nothing was kept.
  while (next < count)
    if (!member(next++)) return false;
  writer.endDictionary(indent);
  return true;
}

// `withKind`: the kind is written (a digest leaves it out).
bool writeEntry(PlainPlistWriter& writer, const SidecarPhoto& photo, int indent, int depth, bool withKind) {
  // Opens its own containers, so it repeats the depth check and steps the level itself for the
  // records.
  const auto settings = [&photo](PlainPlistWriter& out, int at, int level) {
    if (level >= kMaxPlistDepth) return false;
    // An entry without settings still gets an empty "Settings" dictionary, because entryToMap
    // inserts that key unconditionally.
    if (photo.settings.isEmpty()) {
      out.emptyDictionary(at);
      return true;
    }
    out.beginDictionary(at);
    for (auto it = photo.settings.constBegin(); it != photo.settings.constEnd(); ++it)
      if (!out.key(it.key(), at + 1) || !writeRecord(out, it.value(), at + 1, level + 1)) return false;
    out.endDictionary(at);
    return true;
  };
  const auto metadata = [&photo](PlainPlistWriter& out, int at, int level) {
    return out.value(QVariant(photo.metadata), at, level);
  };
  const auto kind = [&photo](PlainPlistWriter& out, int at, int level) {
    return out.value(QVariant(photo.kind), at, level);
  };
  // "Kind" and "Metadata" only when there is one, as entryToMap puts them; the members in
  // the order of their names.
  Member members[3];
  int count = 0;
  if (withKind && !photo.kind.isEmpty()) members[count++] = {"Kind", kind};
  if (!photo.metadata.isEmpty()) members[count++] = {"Metadata", metadata};
  members[count++] = {"Settings", settings};
  return writeMerged(writer, photo.otherKeys, members, count, indent, depth);
}

// On false the photo may be partly filled, so the caller must drop it. An absent key is accepted
// and leaves its field empty; a key of the wrong type is refused.
bool entryFromMap(const QVariant& value, SidecarPhoto& photo) {
  if (value.userType() != QMetaType::QVariantMap) return false;
  QVariantMap entry = value.toMap();
  const QVariant settings = entry.take(kSettingsKey);
  if (settings.isValid()) {
    if (settings.userType() != QMetaType::QVariantMap) return false;
    const QVariantMap byType = settings.toMap();
    if (byType.size() > kMaxSettingTypes) return false;
    for (auto it = byType.constBegin(); it != byType.constEnd(); ++it) {
      RecordFields record;
      if (!isKeyText(it.key()) || it.value().userType() != QMetaType::QVariantMap ||
          !recordFromMap(it.value().toMap(), record))
        return false;
      photo.settings.insert(it.key(), record);
    }
  }
  const QVariant metadata = entry.take(kMetadataKey);
  if (metadata.isValid()) {
    if (metadata.userType() != QMetaType::QVariantMap) return false;
    photo.metadata = metadata.toMap();
  }
  const QVariant kind = entry.take(kKindKey);
  if (kind.isValid()) {
    // Only ever compared with a photo's kind, never made into a path or a name.
    if (kind.userType() != QMetaType::QString) return false;
    const QString text = kind.toString();
    // The "x." prefix lets photoKind judge the bare extension. "JPG" becomes "jpg" and passes;
    // "tar.gz" yields only "gz", whose length 2 differs from 6, so it is refused, as is an empty
    // text.
    const QString plain = photoKind(QStringLiteral("x.") + text);  // lower case, or empty when not plain
    if (plain.isEmpty() || text.size() > kMaxEntryKindBytes || plain.size() != text.size()) return false;
    photo.kind = plain;
  }
  // The known keys have been taken out by now, so none of them is stored twice.
  photo.otherKeys = entry;
  return true;
}

}  // namespace

// The contents are reset first and stay empty on every failure.
int32_t parseSidecar(const QByteArray& bytes, SidecarContents& contents) {
  contents = SidecarContents();
  if (bytes.size() > kMaxSidecarBytes) return kZRInvalidDataErr;
  QVariant tree;
  if (!readPlist(bytes, tree) || tree.userType() != QMetaType::QVariantMap) return kZRInvalidDataErr;
  QVariantMap top = tree.toMap();
  const QVariant version = top.take(kVersionKey);
  // A missing version gives an invalid QVariant, fails the type test and counts as damage.
  if (version.userType() != QMetaType::LongLong || version.toLongLong() < 1) return kZRInvalidDataErr;
  // Decided before the photos are looked at, so a newer layout is reported as unsupported rather
  // than damaged.
  if (version.toLongLong() > kSidecarVersion) return kZRNotSupportedErr;
  const QVariant photos = top.take(kPhotosKey);
  if (photos.isValid()) {
    if (photos.userType() != QMetaType::QVariantMap) return kZRInvalidDataErr;
    const QVariantMap byGuid = photos.toMap();
    if (byGuid.size() > kMaxSidecarPhotos) return kZRInvalidDataErr;
    for (auto it = byGuid.constBegin(); it != byGuid.constEnd(); ++it) {
      SidecarPhoto photo;
      if (!isKeyText(it.key()) || !entryFromMap(it.value(), photo)) {
        // Drops the entries already inserted, so a caller never sees part of a damaged file.
        contents = SidecarContents();
        return kZRInvalidDataErr;
      }
      contents.photos.insert(it.key(), photo);
    }
  }
  contents.otherKeys = top;
  return 0;
}

// "T_1.JPG" gives "jpg"; "T_1" and "T_1." give an empty string. Allowing only ASCII keeps the
// length unchanged by lower-casing, which entryFromMap's size comparison relies on.
QString photoKind(const QString& fileName) {
  const int dot = fileName.lastIndexOf(QLatin1Char('.'));
  if (dot < 0 || dot == fileName.size() - 1) return QString();
  const QString suffix = fileName.mid(dot + 1);
  // A kind is a plain extension: anything else names none.
  for (const QChar c : suffix)
    if (!(c.isLetterOrNumber() && c.unicode() < 128)) return QString();
  return suffix.toLower();
}

QVariantMap entryToMap(const SidecarPhoto& photo) {
  // Starting from the kept keys lets the inserts below replace any of the same name, the
  // precedence writeMerged also follows.
  QVariantMap entry = photo.otherKeys;
  QVariantMap settings;
  for (auto it = photo.settings.constBegin(); it != photo.settings.constEnd(); ++it)
    settings.insert(it.key(), recordToMap(it.value()));
  entry.insert(kSettingsKey, settings);
  if (!photo.metadata.isEmpty()) entry.insert(kMetadataKey, photo.metadata);
  if (!photo.kind.isEmpty()) entry.insert(kKindKey, photo.kind);
  return entry;
}

QVariantMap sidecarToMap(const SidecarContents& contents) {
  QVariantMap top = contents.otherKeys;
  // Stored as qint64 to match the LongLong type parseSidecar requires.
  top.insert(kVersionKey, static_cast<qint64>(kSidecarVersion));
  QVariantMap photos;
  for (auto it = contents.photos.constBegin(); it != contents.photos.constEnd(); ++it)
    photos.insert(it.key(), entryToMap(it.value()));
  top.insert(kPhotosKey, photos);
  return top;
}

QByteArray serializeSidecar(const SidecarContents& contents) {
  const auto photos = [&contents](PlainPlistWriter& out, int at, int level) {
    if (level >= kMaxPlistDepth) return false;
    if (contents.photos.isEmpty()) {
      out.emptyDictionary(at);
      return true;
    }
    out.beginDictionary(at);
    for (auto it = contents.photos.constBegin(); it != contents.photos.constEnd(); ++it)
      if (!out.key(it.key(), at + 1) || !writeEntry(out, it.value(), at + 1, level + 1, true)) return false;
    out.endDictionary(at);
    return true;
  };
  const auto version = [](PlainPlistWriter& out, int at, int) {
    out.integer(kSidecarVersion, at);
    return true;
  };
  // Must stay sorted by name, since writeMerged walks the members and the kept keys side by side.
  const Member members[] = {{"Photos", photos}, {"Version", version}};
  QByteArray bytes;
  bytes.reserve(4096);
  PlainPlistWriter writer(bytes);
  writer.begin();
  // The fallback builds its own bytes, so the partial output in the buffer is never returned.
  if (!writeMerged(writer, contents.otherKeys, members, 2, 0, 0)) return writePlist(sidecarToMap(contents));
  writer.end();
  return bytes;
}

// The entry is hashed as a property list of its own at indent 0, so its digest does not depend on
// its guid or on the other photos in the sidecar.
QString digestOfEntry(const SidecarPhoto& photo) {
  QByteArray bytes;
  bytes.reserve(2048);
  PlainPlistWriter writer(bytes);
  writer.begin();
  // entryToMap has no switch for the kind, so the fallback needs a copy with it cleared to hash
  // the same content as the direct route.
  SidecarPhoto kindless = photo;
  kindless.kind.clear();
  if (!writeEntry(writer, photo, 0, 0, false)) return sha256Hex(writePlist(entryToMap(kindless)));
  writer.end();
  return sha256Hex(bytes);
}

}  // namespace nd
