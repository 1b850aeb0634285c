#include "NDDigest.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

namespace nd {

QString sha256Hex(const QByteArray& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  if (EVP_Digest(bytes.constData(), static_cast<size_t>(bytes.size()), digest, &length, EVP_sha256(), nullptr) != 1 ||
      length != 32) {
    // The library could not (no memory, a provider missing): Qt's gives the same text.
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
  }
  static const char kHex[] = "0123456789abcdef";
  QString text(64, Qt::Uninitialized);
  QChar* out = text.data();
  for (unsigned int i = 0; i < length; ++i) {
    *out++ = QLatin1Char(kHex[digest[i] >> 4]);
    *out++ = QLatin1Char(kHex[digest[i] & 0xf]);
  }
  return text;
}

}  // namespace nd
