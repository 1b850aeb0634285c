// The catalogue database's tables, its schema version and the database guid (both in the
// meta table), and the columns that hold the metadata properties.
//
// Tables: meta (name, value); items (one row per item: key, type, parent key, name and its
// order key, path, guid, flags, counts, dates, and what a listing sorts and filters by:
// file size, search text, and copies of the capture date, rating, label and searchable
// texts of the metadata, kept in step by every metadata write, so that a listing reads
// one table);
// photos (the other file facts of photo items);
// metadata (one row per photo: the properties that are not IPTC texts or lists);
// keywords, creators (ordered lists); iptc (one row per IPTC text that is set); children
// (the stored child keys of albums and virtual containers, in order); smart_albums (one
// row per smart album by guid: name, published flag, criteria as an XML property list);
// smart_members (the photos, by guid, each smart album held when last evaluated);
// file_values (per photo, what its file said of each metadata field when last read).
// A catalogue of an older version is brought up to date when it is opened, or later, when
// the one who opens it wants to show that it runs.
#pragma once

#include "ExploreSql.h"

#include <ZRQtExplore/ZRExploreMetadataProperties.h>

#include <QString>

#include <stdint.h>

namespace explore {

inline constexpr int32_t kSchemaVersion = 4;

// A metadata property stored as a column of the metadata table.
struct MetadataColumn {
  ZRExploreMetadataProperties::Field field;
  const char* column;
};
const MetadataColumn* metadataColumnsBegin();
const MetadataColumn* metadataColumnsEnd();

// What opening found.
struct SchemaState {
  QString databaseGuid;
  int32_t version = 0;
  bool created = false;  // the file was new: the tables were made now
};

// On the writer's connection: makes the tables of a new database, or checks that an
// existing one is a catalogue of a version this code reads. 0; 1006 for a file whose meta
// table is missing or unreadable (not a catalogue, or damaged); 1025 for a catalogue of a
// newer version. With `deferUpgrade` a catalogue of an older version is left as it is
// (state.version tells which) for upgradeSchema.
int32_t openSchema(ExploreSql& sql, SchemaState& state, bool deferUpgrade = false);

// Inside a transaction of the caller: every step from version `from` to this program's,
// the stored version included. 0, or the failing statement's code (logged); the caller
// rolls back.
int32_t upgradeSchema(ExploreSql& sql, int32_t from);

// PRAGMA quick_check: 0 when the file is sound, 1006 when it is damaged.
int32_t checkIntegrity(ExploreSql& sql);

}  // namespace explore
