// What one folder holds on disk: every entry's name, kind, size, dates and file number
// (inode), read with one directory pass and one stat per entry. Symbolic links are
// followed (and marked, so a link to a folder can be told from the folder itself); entries
// that are neither files nor folders, and entries that vanish while the folder is read,
// are left out. Callable from any thread.
#pragma once

#include <QString>
#include <QVector>

#include <stdint.h>

namespace explore {

struct DiskEntry {
  QString name;
  bool isFolder = false;
  int64_t size = 0;
  int64_t modified = 0;  // milliseconds since the epoch
  int64_t changed = 0;   // status change (the nearest Linux has to a creation time)
  int64_t fileId = 0;    // inode
  int64_t device = 0;    // with the inode, which file or folder this is whatever the path
  bool link = false;     // the entry is a symbolic link (the facts above are its target's)
};

// 0 and the entries in the folder's own order; the platform's error number when the
// folder cannot be read.
int32_t scanFolder(const QString& folder, QVector<DiskEntry>& entries);
// One entry's facts: 0, or the error number (ENOENT when it is not there).
int32_t statEntry(const QString& path, DiskEntry& entry);

}  // namespace explore
