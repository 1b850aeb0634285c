/*
 * Sorts a finished exchange into a result and an optional JSON object.
 */
#include <ZRQtRemote/ZRHttp.h>
#include <ZRQtRemote/ZRHttpOp.h>

#include <QJsonDocument>
#include <QJsonParseError>

bool ZRHttpOp::parseObject(const QByteArray& body, QJsonObject& out) {
  QJsonParseError error;
  const QJsonDocument document = QJsonDocument::fromJson(body, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
  out = document.object();
  return true;
}

bool ZRHttpOp::processReply(const ZRHttp& http) {
  mResult.status = http.httpResultCode();
  mResult.errorNumber = http.errorNumber();
  mResult.errorText = http.errorText();
  // Reset first, so an earlier reply's object cannot survive a failure.
  mJson = QJsonObject();
  mJsonValid = false;
  if (mResult.errorNumber != 0) return false;
  const bool success = mResult.status >= 200 && mResult.status < 300;
  // Unparsable JSON does not fail the call: a 204 with an empty body returns true with mJsonValid
  // false, so users of mJson must test that flag.
  if (success || mKeepJsonOnError) mJsonValid = parseObject(http.replyBody(), mJson);
  if (!success) mResult.errorText = QStringLiteral("HTTP status %1").arg(mResult.status);
  return success;
}
