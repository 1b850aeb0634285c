// Smart albums in the catalogue database: their rows (guid, name, published flag, the
// criteria's stored form), and the photos each one holds, kept in step with every write:
// after a task has written, each photo it added or changed is tested against every smart
// album, and a photo that starts or stops matching one is announced as an Update of the
// smart album (flag 0x4 now matches, 0x8 no longer matches; the hint key is the photo's).
// Membership is kept by the photo's guid, so moves and renames keep it.
#pragma once

#include "ExploreSql.h"
#include "ExploreWriter.h"

#include <ZRQtExplore/ZRExploreSearchParams.h>

#include <QByteArray>
#include <QList>
#include <QString>

#include <stdint.h>

namespace explore {

struct SmartAlbumRow {
  QString guid;  // empty: no smart album
  QString name;
  bool published = false;
  QByteArray criteria;
};

// By "guid" or "name" (the column; exact comparison).
int32_t findSmartAlbum(ExploreSql& sql, const char* column, const QString& value, SmartAlbumRow& row);
// Every smart album, by name.
int32_t listSmartAlbums(ExploreSql& sql, QList<SmartAlbumRow>& rows);
// +1 in `params`: the criteria of the row with its name, guid and published flag. 1006 for
// a stored form that cannot be read (logged).
int32_t paramsOfRow(const SmartAlbumRow& row, ZRExploreSearchParams*& params);

// Inside a write: the smart album's members evaluated from scratch (nothing announced).
int32_t refillSmartMembers(WriteContext& context, const QString& guid, const ZRExploreSearchParams& params);
// Inside a write, after a task wrote: follows the photos the task announced from change
// `first` on (see above); forgets the members that were removed.
int32_t followSmartAlbums(WriteContext& context, int first);

}  // namespace explore
