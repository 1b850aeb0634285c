#include "ZRQtCopyLedger.h"

#include <ZRCore/CBaseTemporaryLedger.h>
#include <ZRCore/ZRProcess.h>

namespace zrqt {

QByteArray ledgerFolder() { return QByteArray::fromStdString(CBaseTemporaryLedgerFolder()); }

QByteArray temporaryPrefix() { return ".zr-copy-" + QByteArray::number(ZRProcessGetPID()) + '-'; }

bool recordCopyFolder(const QByteArray& folder) { return CBaseTemporaryLedgerRecordFolder(folder.toStdString()); }

void removeLeftoverCopies() { CBaseTemporaryLedgerRemoveLeftovers(); }

}  // namespace zrqt
