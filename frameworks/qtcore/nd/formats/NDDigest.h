// The hex SHA-256 the settings service keeps of archives (a record's checksum) and of
// sidecar entries (what was last written or read there). The same text as
// QCryptographicHash gives, from the system's cryptography library: several digests are
// worked out for every photo copied or saved, and Qt's own is several times slower.
#pragma once

#include <QByteArray>
#include <QString>

namespace nd {

// The lower-case hex SHA-256 of the bytes.
QString sha256Hex(const QByteArray& bytes);

}  // namespace nd
