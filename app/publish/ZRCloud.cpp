/*
 * Sends a job's requests to the metadata server and sorts the answers into success, failure and a
 * detected reset. A request gets its address, client header and time-out from prepareRequestQuery,
 * is sent by ZRHttp and is judged by ZRHttpOp. Base address, client key and authorization must be
 * set first, or the request ends before anything is sent. Two things carry over between requests:
 * the database id, which userExists can adopt from a reply, and the reset flag. ZRCloudUpdate
 * gathers the elements of a merge and renders them as its JSON body.
 */
#include "ZRCloud.h"

#include "YSDefs.h"

#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtRemote/ZRHttp.h>
#include <ZRQtRemote/ZRHttpOp.h>

#include <QJsonDocument>
#include <QUrl>

#include <cmath>
#include <limits>

const QString ZRCloud::kCmdDatabaseExists = QStringLiteral("exists");
const QString ZRCloud::kCmdDatabaseMerge = QStringLiteral("DatabaseMerge");
const QString ZRCloud::kCmdDatabaseDiff = QStringLiteral("DatabaseDiff");
const QString ZRCloud::kCmdDatabaseDelete = QStringLiteral("delete");
const QString ZRCloud::kHeaderQuiltraPrefix = QStringLiteral("QuiltraAuth-");
const QString ZRCloud::kFotrel = QStringLiteral("fotrel");
const QString ZRCloud::kHeaderRemoteDatabaseID = QStringLiteral("db_uuid");
const QString ZRCloud::kDiffTime = QStringLiteral("difftime");
const QString ZRCloud::kDatabaseDiffDiffTime = QStringLiteral("DiffTime");
const QString ZRCloud::kDatabaseDiffUpdateCount = QStringLiteral("UpdateCount");
const QString ZRCloud::kDatabaseDiffDBUpdates = QStringLiteral("DbUpdates");

ZRCloud::ZRCloud() = default;

ZRCloud::~ZRCloud() {
  if (mAuth != nullptr) mAuth->Release();
}

// Takes its own reference. The new object is retained before the old one is released, so passing
// the object already held cannot drop its last reference. Null just lets go of the old one.
void ZRCloud::setAuth(ZRAuthorize* authorization) {
  if (authorization != nullptr) authorization->AddRef();
  if (mAuth != nullptr) mAuth->Release();
  mAuth = authorization;
}

// Upper-case digits are refused too. The key becomes part of a header name in prepareRequestQuery,
// so it has to be plain text of a known form.
bool ZRCloud::isValidClientKey(const QString& key) {
  if (key.size() != 34) return false;
  for (const QChar c : key) {
    if (!((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('a') && c <= QLatin1Char('f')))) return false;
  }
  return true;
}

// Accepts 1 to 64 characters from space to tilde. That keeps line breaks out of the header and
// makes the Latin-1 conversion lossless. An empty id is invalid here, so callers that allow an
// unknown id test for empty first.
bool ZRCloud::isValidDatabaseId(const QString& id) {
  if (id.isEmpty() || id.size() > 64) return false;
  for (const QChar c : id) {
    if (c.unicode() < 0x20 || c.unicode() > 0x7e) return false;
  }
  return true;
}

bool ZRCloud::isConfigured() const {
  return !mBaseAddress.isEmpty() && isValidClientKey(mClientKey) && mAuth != nullptr && !mAuth->userId().isEmpty();
}

QString ZRCloud::createUrlStr(const QString& command) const {
  // Encoding turns a slash in the user id into %2F, so the id cannot add a path segment.
  const QString user = mAuth != nullptr ? QString::fromLatin1(QUrl::toPercentEncoding(mAuth->userId())) : QString();
  // The three-argument arg replaces all markers in one pass. With chained calls, a user encoded as
  // "a%20b" could have its %20 taken for a marker.
  return QStringLiteral("%1/%2/%3").arg(mBaseAddress, user, command);
}

bool ZRCloud::prepareRequest(const QString& command, ZRHttp& http) const { return prepareRequestQuery(command, QString(), http); }

// Answers false when unconfigured or when the address is refused. The query is appended as given,
// so the caller encodes it. The database id header is left to the callers, because databaseDelete
// sends none.
bool ZRCloud::prepareRequestQuery(const QString& command, const QString& query, ZRHttp& http) const {
  if (!isConfigured()) return false;
  QString url = createUrlStr(command);
  if (!query.isEmpty()) url += QLatin1Char('?') + query;
  if (!http.setUrl(url)) return false;
  http.setHeader((kHeaderQuiltraPrefix + mClientKey).toLatin1(), kFotrel.toLatin1());
  http.setTimeoutMs(mTimeoutMs);
  return true;
}

namespace {

// An unknown id still goes out, as an empty header; a null value would drop the header.
QByteArray databaseIdHeader(const QString& id) { return id.isEmpty() ? QByteArray("") : id.toLatin1(); }

// Reports a request that was never sent: status 0 tells it apart from a server's answer. It
// returns false so that callers can return it directly; they also use it for a malformed database
// id.
bool notConfigured(ZRHttpResult* result) {
  if (result != nullptr) {
    result->status = 0;
    result->errorNumber = ZRCloud::kNotConfiguredErr;
    result->errorText = QStringLiteral("the metadata server is not configured");
  }
  return false;
}

}  // namespace

bool ZRCloud::userExists(ZRHttpResult& result) {
  ZRHttp http;
  if (!prepareRequest(kCmdDatabaseExists, http)) return notConfigured(&result);
  if (!mRemoteDatabaseId.isEmpty() && !isValidDatabaseId(mRemoteDatabaseId)) return notConfigured(&result);
  http.setHeader(kHeaderRemoteDatabaseID.toLatin1(), databaseIdHeader(mRemoteDatabaseId));
  http.get();
  ZRHttpOp operation;
  // The status is known only after get, and the choice must be made before processReply, because
  // isReset needs the JSON body of a 403.
  setJsonIf403(http, operation);
  bool ok = operation.processReply(http);
  result = operation.result();
  // An id already held is never replaced by the server's. The offer is looked at whether or not
  // the request succeeded, and a missing or malformed one leaves the id empty.
  if (mRemoteDatabaseId.isEmpty()) {
    const QString offered = QString::fromLatin1(http.replyHeader(kHeaderRemoteDatabaseID.toLatin1()));
    if (isValidDatabaseId(offered)) mRemoteDatabaseId = offered;
  }
  if (isReset(operation)) {
    // Nothing in this class clears the flag again, so it stays set for the client's lifetime. The
    // result still holds what the server answered.
    mResetDetected = true;
    ok = false;
  }
  return ok;
}

// Follows the same steps as userExists but adopts no id from the reply. The body is posted as it
// stands, labelled as JSON.
bool ZRCloud::databaseMerge(const QByteArray& body, ZRHttpResult& result) {
  ZRHttp http;
  if (!prepareRequest(kCmdDatabaseMerge, http)) return notConfigured(&result);
  if (!mRemoteDatabaseId.isEmpty() && !isValidDatabaseId(mRemoteDatabaseId)) return notConfigured(&result);
  http.setHeader(kHeaderRemoteDatabaseID.toLatin1(), databaseIdHeader(mRemoteDatabaseId));
  http.setHeader(ZRHttp::kZRHttpContentType, ZRHttp::kZRHttpContentApplicationJson);
  http.post(body);
  ZRHttpOp operation;
  setJsonIf403(http, operation);
  bool ok = operation.processReply(http);
  result = operation.result();
  if (isReset(operation)) {
    mResetDetected = true;
    ok = false;
  }
  return ok;
}

// Works on local copies and assigns the outputs at the end, so a refused reply changes none of
// them.
bool ZRCloud::parseDiffReply(const QJsonObject& reply, uint32_t& diffTime, int32_t& count, QJsonArray& updates) {
  uint32_t time = 0;
  int32_t number = 0;
  QJsonArray elements;
  if (reply.contains(kDatabaseDiffDiffTime)) {
    int64_t value = 0;
    // Checked as 64 bits before narrowing: 4294967295 passes, while 4294967296 is refused instead
    // of wrapping to 0.
    if (!YSDefs::wholeNumber(reply.value(kDatabaseDiffDiffTime), value) || value < 0 ||
        value > static_cast<int64_t>(std::numeric_limits<uint32_t>::max())) {
      return false;
    }
    time = static_cast<uint32_t>(value);
  }
  if (reply.contains(kDatabaseDiffUpdateCount)) {
    int64_t value = 0;
    if (!YSDefs::wholeNumber(reply.value(kDatabaseDiffUpdateCount), value) || value < 0 ||
        value > std::numeric_limits<int32_t>::max()) {
      return false;
    }
    number = static_cast<int32_t>(value);
  }
  if (reply.contains(kDatabaseDiffDBUpdates)) {
    const QJsonValue value = reply.value(kDatabaseDiffDBUpdates);
    if (!value.isArray()) return false;
    elements = value.toArray();
    // One element that is not an object refuses the whole reply, so callers can use toObject on
    // the elements without checking.
    for (const QJsonValue& element : elements) {
      if (!element.isObject()) return false;
    }
  }
  diffTime = time;
  count = number;
  updates = elements;
  return true;
}

// On failure count is 0, while diffTime and updates keep the caller's values. There is no
// ZRHttpResult here, so a reset is told from other failures by isResetDetected.
bool ZRCloud::databaseDiff(const QDateTime& since, QDateTime& diffTime, int32_t& count, QJsonArray& updates) {
  count = 0;
  ZRHttp http;
  const QString query = kDiffTime + QLatin1Char('=') + QString::number(YSDefs::ToTimeTStr(since));
  if (!prepareRequestQuery(kCmdDatabaseDiff, query, http)) return false;
  if (!mRemoteDatabaseId.isEmpty() && !isValidDatabaseId(mRemoteDatabaseId)) return false;
  http.setHeader(kHeaderRemoteDatabaseID.toLatin1(), databaseIdHeader(mRemoteDatabaseId));
  ZRHttpOp operation;
  // Set unconditionally before the request, so the body of a 403 is there for isReset.
  operation.setKeepJsonOnError(true);
  http.get();
  const bool ok = operation.processReply(http);
  if (isReset(operation)) {
    mResetDetected = true;
    return false;
  }
  if (!ok || !operation.jsonValid()) return false;
  uint32_t time = 0;
  int32_t number = 0;
  QJsonArray elements;
  if (!parseDiffReply(operation.json(), time, number, elements)) return false;
  // A reply without a time yields 0, which becomes the epoch in UTC, not a null date.
  diffTime = QDateTime::fromSecsSinceEpoch(time, Qt::UTC);
  count = number;
  updates = elements;
  return true;
}

// Sends a GET without the database id and does not look for a reset, so a 403 counts as an
// ordinary failure.
bool ZRCloud::databaseDelete(ZRHttpResult& result) {
  ZRHttp http;
  if (!prepareRequest(kCmdDatabaseDelete, http)) return notConfigured(&result);
  http.get();
  ZRHttpOp operation;
  const bool ok = operation.processReply(http);
  result = operation.result();
  return ok;
}

// A 403 alone is not a reset; its JSON must also name the error. An error value that is not a
// string converts to an empty one and does not match. The operation must have kept its JSON.
bool ZRCloud::isReset(const ZRHttpOp& operation) const {
  if (operation.status() != 403) return false;
  const QJsonValue error = operation.json().value(QStringLiteral("error"));
  return !error.isUndefined() && error.toString() == QLatin1String("OLD_DATABASE");
}

void ZRCloud::setJsonIf403(const ZRHttp& http, ZRHttpOp& operation) {
  if (http.httpResultCode() == 403) operation.setKeepJsonOnError(true);
}

void ZRCloudUpdate::addItem(const QString& className, const QJsonObject& object) {
  // Works on a copy, so the caller's object is not changed. A class entry already in it is
  // replaced by className.
  QJsonObject element = object;
  element.insert(YSDefs::kFieldClass, className);
  mItems.append(element);
}

void ZRCloudUpdate::addOperationJson(const QJsonObject& operation) { mItems.append(operation); }

// With nothing added, the result is still an object, holding an empty array; hasItems lets a
// caller check for that beforehand.
QByteArray ZRCloudUpdate::createJson() const {
  QJsonObject root;
  root.insert(YSDefs::kCmdDbUpdates, mItems);
  return QJsonDocument(root).toJson(mOutputIndented ? QJsonDocument::Indented : QJsonDocument::Compact);
}
