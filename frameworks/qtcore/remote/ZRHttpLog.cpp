/*
 * Turns headers, addresses and bodies into log text with secret values replaced. A field's name
 * alone decides whether its value is hidden, through isSecretName() for JSON, query and form
 * fields and through a fixed list for headers. Addresses and bodies are redacted while still in
 * parts and escaped afterwards, because escaping first could alter the names and separators that
 * the matching relies on.
 */
#include <ZRQtRemote/ZRHttpLog.h>

#include <ZRCore/ZRLog.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrlQuery>

namespace {

QString escaped(const QByteArray& text) {
  char buffer[kZRLogOutsideTextBufferSize];
  const size_t length = ZRLogEscapeOutsideText(text.constData(), static_cast<size_t>(text.size()), buffer, sizeof buffer);
  return QString::fromUtf8(buffer, static_cast<int>(length));
}

QJsonValue redacted(const QJsonValue& value);

QJsonObject redactedObject(const QJsonObject& object) {
  QJsonObject out;
  for (auto it = object.begin(); it != object.end(); ++it) {
    // A secret name hides its whole value, nested or not: {"token":{"a":1}} keeps the key "token"
    // and nothing of the object under it.
    out.insert(it.key(), ZRHttpLog::isSecretName(it.key()) ? QJsonValue(QLatin1String(ZRHttpLog::kRedacted)) : redacted(it.value()));
  }
  return out;
}

QJsonValue redacted(const QJsonValue& value) {
  if (value.isObject()) return redactedObject(value.toObject());
  if (value.isArray()) {
    QJsonArray out;
    for (const QJsonValue& element : value.toArray()) out.append(redacted(element));
    return out;
  }
  return value;
}

}  // namespace

bool ZRHttpLog::isSecretName(const QString& name) {
  static const char* const kParts[] = {"token", "secret", "password", "passwd", "authorization"};
  static const char* const kNames[] = {"key", "code", "api_key", "apikey", "client_key", "access_key", "assertion"};
  const QString lower = name.toLower();
  // Parts match anywhere, so "access_token" is secret. The names in the second list must match
  // whole, because words like "key" and "code" occur in harmless names: "status_code" stays
  // readable.
  for (const char* part : kParts) {
    if (lower.contains(QLatin1String(part))) return true;
  }
  for (const char* whole : kNames) {
    if (lower == QLatin1String(whole)) return true;
  }
  return false;
}

QString ZRHttpLog::headerLine(const QByteArray& name, const QByteArray& value) {
  // The client header's name is itself the client's key.
  if (name.toLower().startsWith("quiltraauth-")) return QStringLiteral("QuiltraAuth-%1: ").arg(QLatin1String(kRedacted)) + escaped(value);
  static const char* const kSecretHeaders[] = {"authorization", "proxy-authorization", "cookie", "set-cookie"};
  const QByteArray lower = name.toLower();
  for (const char* secret : kSecretHeaders) {
    if (lower == secret) return escaped(name) + QStringLiteral(": ") + QLatin1String(kRedacted);
  }
  return escaped(name) + QStringLiteral(": ") + escaped(value);
}

QString ZRHttpLog::urlText(const QUrl& url) {
  QUrl copy = url.adjusted(QUrl::RemoveUserInfo);
  if (copy.hasQuery()) {
    QUrlQuery query(copy);
    QUrlQuery out;
    for (const auto& item : query.queryItems(QUrl::FullyEncoded)) {
      // The name is decoded for the test only, so "%74oken" is recognised as "token"; the item
      // goes out in its encoded form.
      out.addQueryItem(item.first, isSecretName(QUrl::fromPercentEncoding(item.first.toUtf8())) ? QLatin1String(kRedacted) : item.second);
    }
    copy.setQuery(out);
  }
  return escaped(copy.toEncoded());
}

QString ZRHttpLog::bodyText(const QByteArray& body) {
  const QJsonDocument document = QJsonDocument::fromJson(body);
  if (document.isObject()) return escaped(QJsonDocument(redactedObject(document.object())).toJson(QJsonDocument::Compact));
  if (document.isArray()) return escaped(QJsonDocument(redacted(document.array()).toArray()).toJson(QJsonDocument::Compact));
  // A form body: the values of secret fields go.
  QString text = QString::fromUtf8(body);
  static const QRegularExpression kField(QStringLiteral("([A-Za-z0-9_.-]+)=([^&\\s]*)"));
  QString out;
  int last = 0;
  auto it = kField.globalMatch(text);
  while (it.hasNext()) {
    const auto match = it.next();
    // Copies the text between matches unchanged. In "a=1&code=xyz" the first match ends at 3 and
    // the second starts at 4, so "&" is copied and only "xyz" is replaced.
    out += text.mid(last, match.capturedStart() - last);
    out += isSecretName(match.captured(1)) ? match.captured(1) + QLatin1Char('=') + QLatin1String(kRedacted) : match.captured(0);
    last = match.capturedEnd();
  }
  out += text.mid(last);
  return escaped(out.toUtf8());
}
