// The hidden partial copies a process makes (ZRQtFileSteps) under a temporary name beside
// their destinations (".zr-copy-<pid>-..."): their folders go into the core's ledger of
// temporaries (CBaseTemporaryLedger), which a later start sweeps for what processes that
// have ended left behind.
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

// Removes the temporaries of ended processes and their ledgers (CBaseTemporaryLedger).
void removeLeftoverCopies();

// The ledger folder (for tests): under $XDG_CACHE_HOME.
QByteArray ledgerFolder();

}  // namespace zrqt
