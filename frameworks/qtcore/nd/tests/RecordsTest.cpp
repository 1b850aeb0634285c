// The settings service's records as bytes: their checksums and digests are the SHA-256
// texts every stored record and sidecar state already carries.
#include "NDDigest.h"
#include "NDRecords.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>

// Stored checksums were made with Qt's SHA-256: the faster one must give the same text for
// every length around the hash's block and padding bounds.
TEST(RecordsTest, DigestsAreTheTextsStoredRecordsCarry) {
  for (const int size : {0, 1, 55, 56, 63, 64, 65, 119, 120, 512, 1500, 70000}) {
    SCOPED_TRACE(size);
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(i * 131 + size);
    const QString expected = QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
    EXPECT_EQ(expected, nd::sha256Hex(bytes));
    EXPECT_EQ(expected, nd::checksumOf(bytes));
  }
  EXPECT_EQ(QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"), nd::sha256Hex(QByteArray()));
}
