// ZRHttpLog: how an HTTP exchange is written to the log without its credentials. Header
// names that carry the client key ("QuiltraAuth-…") lose their key; the values of
// Authorization, Proxy-Authorization, Cookie and Set-Cookie headers are replaced; in
// bodies and query strings the values of fields whose names hold "token", "secret",
// "password" or "authorization", or are "key", "code" and their like, are replaced. What is left is escaped and cut short.
#pragma once

#include <ZRQtRemote/ZRQtRemoteExport.h>

#include <QByteArray>
#include <QString>
#include <QUrl>

class ZRQTREMOTE_EXPORT ZRHttpLog {
 public:
  static constexpr const char* kRedacted = "<redacted>";

  static QString headerLine(const QByteArray& name, const QByteArray& value);
  static QString urlText(const QUrl& url);
  static QString bodyText(const QByteArray& body);
  // Whether a field of that name holds a credential.
  static bool isSecretName(const QString& name);
};
