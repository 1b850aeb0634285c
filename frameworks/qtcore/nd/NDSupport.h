// Small helpers the settings service's sources share: failures logged where they are
// found, outside text cut short and escaped in the log, the stamp a stored record gets,
// whole-file reads and writes within a bound.
#pragma once

#include "NDRecords.h"

#include <QByteArray>
#include <QString>

#include <stdint.h>

namespace nd {

// The service's context tags of the messages it makes itself.
extern const QString kContextSidecar;
extern const QString kContextCopy;

// Logs the code (not 1007) with what failed and, when given, a text from outside cut
// short with control characters escaped (logText). Returns the code.
int32_t logged(int32_t code, const char* what, const QString& outside = QString());

// The current time in whole seconds, UTC (property lists keep no fractions).
QDateTime nowUTC();
// Gives a record about to be stored its new uuid (unless it keeps the one it has), dates,
// checksum and machine. `checksumCurrent`: the record's checksum is already its archive's
// (worked out or checked against it just before), so the archive is not hashed again.
void stampRecord(RecordFields& record, bool keepUUID, bool checksumCurrent = false);

// Whether two records carry the same settings under the same description (their uuids,
// dates and machine aside).
bool sameContent(const RecordFields& a, const RecordFields& b);

// The file's bytes when it is a regular file of at most `maxBytes`: 0; ENOENT when there
// is none; 1006 for a larger file; EISDIR for a folder, EINVAL for a pipe, socket or
// device (never waited on); the platform's code when it cannot be read.
int32_t readWholeFile(const QString& path, qint64 maxBytes, QByteArray& bytes);
// The first `count` bytes (fewer when the file is shorter) of a regular file of any size,
// with the codes of readWholeFile.
int32_t readFileHead(const QString& path, qint64 count, QByteArray& bytes);
// Replaces the file's contents through the core's safe replacement (temporary file,
// flush, rename): a failure leaves the old file as it was, and is logged there. 0 or the
// platform's code.
int32_t replaceFile(const QString& path, const QByteArray& bytes);

}  // namespace nd
