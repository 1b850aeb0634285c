// The freedesktop.org trash: items of the home volume go to the home trash
// ($XDG_DATA_HOME/Trash), items of other volumes to the volume's top-level trash
// (".Trash/<uid>" when the volume offers a sticky ".Trash" folder, else ".Trash-<uid>").
// Each trashed item lies in the trash's "files" folder beside an info file in its "info"
// folder ("<name>.trashinfo") that records where it came from ("Path=", percent-encoded)
// and when ("DeletionDate="), so file managers can show and restore it.
//
// Paths are absolute, as bytes. Results are 0 or the platform's errno.
#pragma once

#include <QByteArray>

#include <stdint.h>

// Moves the item (file, folder or link; links are not followed) to the trash of its
// volume, under its own name or "<name>.<n>" when the trash holds that name already.
// 0 and the item's path in the trash in *trashedPath (borrowed, may be null), or errno.
int32_t zrsysMoveToTrash(const QByteArray& path, QByteArray* trashedPath);

// Whether the volume of the item has a trash this user can use: the home trash's volume,
// or a volume with a top-level trash folder or a top folder where one can be made.
bool zrsysCanMoveToTrash(const QByteArray& path);

// Removes the info file of an item that was moved back out of the trash: the info file
// that belongs to `trashedPath` (a path in a trash's "files" folder), when it records
// `originalPath`. Anything else is left alone.
void zrsysForgetTrashedItem(const QByteArray& trashedPath, const QByteArray& originalPath);

// The percent-encoded form of a path in an info file: unreserved URL characters
// (letters, digits, "-._~") and "/" stay, every other byte becomes "%XX".
QByteArray zrsysEncodeTrashPath(const QByteArray& path);
// The reverse; false for a "%" that is not followed by two hexadecimal digits.
bool zrsysDecodeTrashPath(const QByteArray& encoded, QByteArray* path);
