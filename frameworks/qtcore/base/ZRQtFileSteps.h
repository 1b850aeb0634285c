// The file steps behind ZRQtPathUtils::copyFile and moveFile: a new item only ever appears
// under its final name whole. A copy is made under a hidden temporary name in the
// destination's folder and renamed into place without replacing anything, so a failure or
// a stop half-way leaves no partial item behind and an item that appeared at the
// destination meanwhile is never overwritten (EEXIST). A move is one rename that never
// replaces; across file systems it is such a copy, flushed to the disk, and the source
// goes only once the copy is complete and in place.
//
// Paths are absolute platform paths (UTF-8 bytes). Results are 0 or errno; EINVAL for a
// folder copied or moved into itself or below itself. Any thread.
//
// Internal to ZRQtCore, not part of its interface.
#pragma once

#include <QByteArray>

#include <stdint.h>

namespace zrqt {

// Copies the item (a folder with its contents; links as links) to `to`, which must not
// exist. With `durable` the copy's files and folders are flushed to the disk before the
// rename that makes it visible (a move needs that before it removes its source).
int32_t copyItemThroughTemporary(const QByteArray& from, const QByteArray& to, bool durable);

// Moves or renames the item to `to` without ever replacing what is there.
int32_t moveItemNoReplace(const QByteArray& from, const QByteArray& to);

// The hidden name of a temporary copy of `to` in its folder: a prefix no photo or sidecar
// has, so browsers and the catalogue pass over such names, holding this process's id
// (".zr-copy-<pid>-<random>-<name>"); the folder is written into this process's ledger
// first (ZRQtCopyLedger), so that a later start finds what a kill left there.
QByteArray temporarySiblingOf(const QByteArray& to);

// Whether `path` is `folder` or lies below it, by whole components.
bool isAtOrBelow(const QByteArray& path, const QByteArray& folder);

}  // namespace zrqt
