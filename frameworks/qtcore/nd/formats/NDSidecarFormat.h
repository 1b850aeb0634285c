// The settings sidecar (".corvane" beside a photo): an XML property list
//   { "Version": 1,
//     "Photos": { <photo guid>: { "Settings": { <setting type>: <record> },
//                                 "Metadata": { ... },
//                                 "Kind": <the photo's file extension, lower case> } } }
// Photos that share a folder and a base name share one sidecar; each keeps its own entry
// under its guid. The kind (written since entries are matched by it, absent from older
// sidecars) tells whose an entry is where its guid means nothing, in another catalogue:
// the sidecar's name is the photo's base name, and twins such as T_1.jpg and T_1.dng stay
// apart by their kinds. It is no part of what an entry holds: an entry's digest leaves it
// out. Records are those of NDRecords.h. Keys of an entry or of the file that
// this version does not know are kept as they were when the file is written again.
//
// A sidecar comes from outside: it is read whole only up to kMaxSidecarBytes, and every
// guid, type and record is checked; one bad record makes the file damaged (1006).
#pragma once

#include "NDRecords.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QVariantMap>

#include <stdint.h>

namespace nd {

constexpr int kSidecarVersion = 1;
constexpr qint64 kMaxSidecarBytes = 64 * 1024 * 1024;
// The most photos one sidecar holds (photos sharing a base name) and settings a photo has.
constexpr int kMaxSidecarPhotos = 1024;
constexpr int kMaxSettingTypes = 64;
// The longest kind an entry may give.
constexpr int kMaxEntryKindBytes = 32;

// The kind of a photo's file name: its last extension, lower case ("" for none).
QString photoKind(const QString& fileName);

struct SidecarPhoto {
  QMap<QString, RecordFields> settings;  // by setting type
  QVariantMap metadata;                  // carried as it is
  QString kind;                          // of the photo; empty when the entry names none
  QVariantMap otherKeys;                 // of later versions, kept

  bool operator==(const SidecarPhoto& other) const {
    return settings == other.settings && metadata == other.metadata && kind == other.kind &&
           otherKeys == other.otherKeys;
  }
  bool operator!=(const SidecarPhoto& other) const { return !(*this == other); }
};

struct SidecarContents {
  QMap<QString, SidecarPhoto> photos;  // by guid
  QVariantMap otherKeys;
};

// 0; 1006 for bytes that are not a sidecar of a known form (too large, not a property
// list, a bad guid, type or record); 1025 for a sidecar of a newer version.
int32_t parseSidecar(const QByteArray& bytes, SidecarContents& contents);
// The file's bytes; empty when a record cannot be written.
QByteArray serializeSidecar(const SidecarContents& contents);
// The digest of one photo's entry as it would be written, its kind left out: tells whether
// what an entry holds changed.
QString digestOfEntry(const SidecarPhoto& photo);

// The dictionary forms of a photo's entry and of a whole sidecar: serializeSidecar gives
// writePlist(sidecarToMap(contents)) and digestOfEntry hashes writePlist(entryToMap(photo))
// of the entry without its kind, both written without the dictionaries in between where the plain form carries them.
QVariantMap entryToMap(const SidecarPhoto& photo);
QVariantMap sidecarToMap(const SidecarContents& contents);

}  // namespace nd
