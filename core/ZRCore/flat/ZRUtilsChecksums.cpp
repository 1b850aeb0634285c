// CRC-32 and MD5 for the ZRUtils interface.
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"
#include "ZRUtils.h"

#include <QtCore/QCryptographicHash>

#include <zlib.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

uint32_t ZRUtilsCRC32Std(uint32_t crc, const void* bytes, size_t length) try {
  const ZRLibraryCall call;
  // zlib answers a null buffer with its initial value 0 whatever `crc` is; an empty run
  // must leave the running value alone.
  if (length == 0 || !bytes) return crc;
  return static_cast<uint32_t>(crc32_z(crc, static_cast<const Bytef*>(bytes), length));
} ZR_CATCH_RETURN(0)

uint32_t ZRUtilsCRC32(uint32_t crc, CFStringRef string) try {
  const ZRLibraryCall call;
  if (!string || CFStringGetLength(string) == 0) return 0;
  // The whole UTF-8 text is hashed. (Sizing the text at two bytes per UTF-16 unit, as was
  // once done, made every string rich in characters of three UTF-8 bytes, such as CJK
  // text, hash to 0.)
  char* text = ZRUtilsGetUTF8StringCopy(string);
  if (!text) return 0;
  const uint32_t result = ZRUtilsCRC32Std(crc, text, std::strlen(text));
  std::free(text);
  return result;
} ZR_CATCH_RETURN(0)

int32_t ZRUtilsCalculateMD5Std(const void* bytes, size_t length, uint8_t* digest) try {
  const ZRLibraryCall call;
  if (!digest || (!bytes && length > 0)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  QCryptographicHash hash(QCryptographicHash::Md5);
  // QCryptographicHash takes int lengths; larger buffers go in slices.
  const auto* next = static_cast<const char*>(bytes);
  size_t left = length;
  while (left > 0) {
    const size_t slice = std::min<size_t>(left, INT_MAX);
    hash.addData(next, static_cast<int>(slice));
    next += slice;
    left -= slice;
  }
  const QByteArray result = hash.result();
  std::memcpy(digest, result.constData(), 16);
  return kZRNoErr;
} ZR_CATCH_RESULT

int32_t ZRUtilsCalculateMD5(CFDataRef data, uint8_t* digest) try {
  const ZRLibraryCall call;
  if (!data || CFDataGetLength(data) <= 0 || !digest) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return ZRUtilsCalculateMD5Std(CFDataGetBytePtr(data), static_cast<size_t>(CFDataGetLength(data)), digest);
} ZR_CATCH_RESULT
