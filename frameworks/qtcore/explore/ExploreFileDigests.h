// What a photo's file said of each metadata field when the catalogue last read it, kept as
// one digest per field the file set (table file_values). When the file is read again (an
// outside program rewrote it, an embedding wrote into it), a field the user changed in the
// catalogue keeps the user's value unless the file now holds a value of it other than what
// it held: then the other program changed that mark, and the file's value is taken. A photo
// whose digests were never recorded (catalogued by an earlier version) keeps every change
// of the user's.
//
// The digests are a byte string: per field set, in field order, one byte of the field's
// number and four bytes (big-endian) of the FNV-1a hash of its value's canonical bytes.
// Written by the readers of files only; a user's edit never touches them.
#pragma once

#include "ExploreSql.h"
#include "ExploreWriter.h"

#include <ZRQtExplore/ZRExploreMetadataProperties.h>

#include <QByteArray>

#include <stdint.h>

namespace explore {

// The digests of the fields the properties hold set (the caller holds their lock).
QByteArray fileValueDigests(const ZRExploreMetadataProperties& fromFile);
// The fields (bit n: Field n) the file changed between the two digests: set after and not
// before, or set in both with another value. A field set before and no longer after is no
// change (the file only left it out). Digests that cannot be parsed count as unknown: no
// field changed.
uint64_t fieldsChangedBetween(const QByteArray& before, const QByteArray& after);

// The digests recorded for the item; `known` false when none were.
int32_t readFileDigests(ExploreSql& sql, int64_t id, QByteArray& digests, bool& known);
// Records the digests of the file's values as read now (inside the writer's transaction).
int32_t writeFileDigests(WriteContext& context, int64_t id, const QByteArray& digests);

}  // namespace explore
