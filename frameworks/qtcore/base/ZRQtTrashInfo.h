// Reading the freedesktop.org trash record of a trashed item: the ".trashinfo" file in
// the trash's "info" folder beside its "files" folder, whose "Path=" line records where
// the item came from (percent-encoded; relative to the volume's top folder for the
// top-level trash of a volume, absolute for the home trash).
//
// Internal to ZRQtCore (linked into it and into its tests), not part of its interface.
#pragma once

#include <QByteArray>
#include <QString>

namespace zrqt {

// A trash record is a few lines; anything larger is not one.
constexpr qint64 kMaxTrashInfoBytes = 64 * 1024;

// The "Path=" value of the "[Trash Info]" group, percent-decoded; empty when the text has
// no such group or line, or the value decodes to nothing usable (empty, NUL bytes, not
// valid UTF-8).
QString parseTrashInfoPath(const QByteArray& text);

// The record file of an item in a trash's "files" folder ("<trash>/info/<name>.trashinfo");
// empty when the path does not lie directly in a folder named "files".
QString trashInfoFileFor(const QString& trashedPath);

// The original path of the trashed item as its record gives it, made absolute: a relative
// record is taken from the top folder of the volume that holds the trash (".Trash/<uid>"
// or ".Trash-<uid>" sits directly in it) and must not climb out of it with "..". Empty
// when there is no readable record or it is refused.
QString originalPathOfTrashedItem(const QString& trashedPath);

}  // namespace zrqt
