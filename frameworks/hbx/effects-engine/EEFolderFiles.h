// EEFolderFiles: the file access of the effects engine's lists: the names of the regular
// files of one folder, and the bytes of one regular file of bounded size. Folders hold
// what an earlier product (or a user) left there, so links are never followed and sizes
// are checked on the opened file itself. Stateless and thread-safe.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <stdint.h>

namespace eefiles {

// The names of the regular files directly in `folder` whose names end in `suffix`
// (case-sensitive; empty takes every file), in name order; at most `maxCount` names are
// gathered. A missing or unreadable folder gives none.
QStringList regularFileNames(const QString& folder, const QString& suffix, int32_t maxCount);

// The whole content of the regular file at `path` (not a symbolic link), when it is at most
// `maxBytes` long. 0 and the bytes; 1005 for a link, a folder or another kind of file,
// 1039 for a longer file, or the errno of a failed open or read.
int32_t readRegularFile(const QString& path, int64_t maxBytes, QByteArray& bytes);

// Whether the path names a regular file that is not a symbolic link.
bool isRegularFile(const QString& path);

}  // namespace eefiles
