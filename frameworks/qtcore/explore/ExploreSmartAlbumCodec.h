// The stored form of a smart album's criteria: an XML property list, one dictionary whose
// keys name the criteria ("Version" 1, "Text", "Rating", "RatingCompare", "UserFlags",
// "Labels", "DateRangeType", "CaptureStart" and "CaptureEnd" in milliseconds since the
// epoch, "Keywords", "Author", "Description", "Camera", "Lens", "FocalLength",
// "Aperture", "ShutterSpeed", "ISO", "FileName" and "FilePath" with "FileNameCompare"
// and "FilePathCompare", "Width", "Height", "Orientation", "FileType", and the scope:
// "Parents", "Album", "Recursive", "Favorite", "WatchedContent", "Exists", "ItemType").
// The name, guid and published flag are columns of the smart album's row, not part of
// this form. A text the XML form cannot carry as it is (control characters, surrogates)
// is stored as data, its UTF-16 code units little-endian, so every text comes back as it
// was given.
//
// Reading takes what the bytes hold and is right, and leaves out the rest: a key of the
// wrong kind or a number out of range keeps the criterion's default, an unknown key is
// passed over. The bytes come from the database file, which anything may have written.
#pragma once

#include <ZRQtExplore/ZRExploreSearchParams.h>

#include <QByteArray>

#include <stdint.h>

namespace explore {

// 0 and the bytes; 1002 (logged) when they could not be made.
int32_t encodeSmartAlbumCriteria(const ZRExploreSearchParams& params, QByteArray& bytes);
// 0 and the criteria (the other fields of `params` are left alone); 1006 when the bytes
// are no property list dictionary of a version this code reads.
int32_t decodeSmartAlbumCriteria(const QByteArray& bytes, ZRExploreSearchParams& params);

}  // namespace explore
