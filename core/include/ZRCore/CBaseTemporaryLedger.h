// The ledger of the hidden temporaries a process makes beside the files it writes: the
// partial copies of file operations (".zr-copy-<pid>-...") and the new contents of safe
// replacements (".<name>.<pid>-<random>.tmp", CBaseSafeFileReplace). A process killed while
// one exists would leave it there for good. So every process writes, before its first
// temporary in a folder, that folder's path into a ledger file of its own under the user's
// cache folder ("Corvane/FileCopies/<pid>", mode 0600, paths ended by a zero byte), and a
// later start removes, in the folders of the ledgers of processes that have ended, the
// temporaries those processes named, then their ledgers. Nothing walks the disk: only the
// folders a run wrote into are looked at.
//
// Only this user's ledgers and entries are touched, only those of ended processes
// (ZRProcessIsAlive), and only names of exactly those forms carrying the ended process's
// id; links are removed as links, never followed. Any thread; the in-process record of the
// folders already written is guarded by a mutex of its own.
#pragma once

#include "ZRCoreExport.h"

#include <string>

// Writes `folder` (an absolute path) into this process's ledger unless it is there
// already. Whether it was written (or was there); a failure is logged once and the caller
// goes on without it.
ZRCORE_EXPORT bool CBaseTemporaryLedgerRecordFolder(const std::string& folder);

// Removes the temporaries of ended processes and their ledgers (see above).
ZRCORE_EXPORT void CBaseTemporaryLedgerRemoveLeftovers();

// The ledger folder: under $XDG_CACHE_HOME.
ZRCORE_EXPORT std::string CBaseTemporaryLedgerFolder();

// Whether `name` is the name of a safe replacement's temporary made by process `pid`:
// "." then at least one byte of the target's name, then ".<pid>-<digits>.tmp".
ZRCORE_EXPORT bool CBaseTemporaryLedgerIsReplacementName(const std::string& name, int32_t pid);
