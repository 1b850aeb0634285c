// ZRHttpOp: reads the reply of a finished ZRHttp: whether it succeeded (the exchange
// worked and the status is 2xx), its status, error number and text, and its JSON object.
// The body is parsed strictly: only a whole JSON object is taken; anything else leaves the
// object empty and jsonValid false.
#pragma once

#include <ZRQtRemote/ZRHttpResult.h>
#include <ZRQtRemote/ZRQtRemoteExport.h>

#include <QJsonObject>

class ZRHttp;

class ZRQTREMOTE_EXPORT ZRHttpOp {
 public:
  // Keep the JSON body of a reply that is not a success (set before processReply).
  void setKeepJsonOnError(bool keep) { mKeepJsonOnError = keep; }
  bool keepJsonOnError() const { return mKeepJsonOnError; }

  bool processReply(const ZRHttp& http);

  int32_t status() const { return mResult.status; }
  int32_t errorNumber() const { return mResult.errorNumber; }
  QString errorText() const { return mResult.errorText; }
  const ZRHttpResult& result() const { return mResult; }
  const QJsonObject& json() const { return mJson; }
  bool jsonValid() const { return mJsonValid; }

  // The strict parse on its own: true and the object when `body` is one JSON object.
  static bool parseObject(const QByteArray& body, QJsonObject& out);

 private:
  bool mKeepJsonOnError = false;
  ZRHttpResult mResult;
  QJsonObject mJson;
  bool mJsonValid = false;
};
