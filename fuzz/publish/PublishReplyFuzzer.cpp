// A reply body of the metadata server as the client reads it: the strict parse, the diff
// reply's checks, the database id offered in a header, and the HTTP log's redaction.
#include "ZRCloud.h"

#include <ZRQtCore/ZRHttpLog.h>
#include <ZRQtCore/ZRHttpOp.h>

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<int>(size));
  QJsonObject reply;
  if (ZRHttpOp::parseObject(bytes, reply)) {
    uint32_t diffTime = 0;
    int32_t count = 0;
    QJsonArray updates;
    ZRCloud::parseDiffReply(reply, diffTime, count, updates);
  }
  ZRCloud::isValidDatabaseId(QString::fromLatin1(bytes));
  ZRHttpLog::bodyText(bytes);
  ZRHttpLog::headerLine(bytes.left(64), bytes.mid(64));
  return 0;
}
