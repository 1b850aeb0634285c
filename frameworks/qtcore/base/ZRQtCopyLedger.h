// The ledger of the hidden partial copies a process makes (ZRQtFileSteps): a copy is made
// under a temporary name beside its destination, and a process killed while one runs would
// leave it there for good. So every process writes, before its first temporary in a folder,
// that folder's path into a ledger file of its own under the user's cache folder
// ("Corvane/FileCopies/<pid>", mode 0600, paths ended by a zero byte), and a later start
// removes, in the folders of the ledgers of processes that have ended, the temporaries those
// processes named (".zr-copy-<pid>-..."), then their ledgers.
//
// Only this user's ledgers and entries are touched, only those of ended processes
// (zrsysProcessIsAlive through ZRProcessIsAlive), and only names of exactly that form;
// links are removed as links, never followed. Any thread; the in-process record of the
// folders already written is guarded by a mutex of its own.
//
// Internal to ZRQtCore, not part of its interface.
#pragma once

#include <QByteArray>

#include <stdint.h>

namespace zrqt {

// The prefix of this process's temporary names: ".zr-copy-<pid>-".
QByteArray temporaryPrefix();

// Writes `folder` into this process's ledger unless it is there already. Whether it was
// written (or was there); a failure is logged once and the copy goes on without it.
bool recordCopyFolder(const QByteArray& folder);

// Removes the temporaries of ended processes and their ledgers (see above).
void removeLeftoverCopies();

// The ledger folder (for tests): under $XDG_CACHE_HOME.
QByteArray ledgerFolder();

}  // namespace zrqt
