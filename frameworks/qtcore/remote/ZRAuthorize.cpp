/*
 * Keeps one account's identity and session for a remote service, and converts the identity part to
 * and from JSON. One mutex guards the mutable fields, and getters hand out copies, so a record can
 * be read on one thread while another changes it. The mutex is not recursive: a method that holds
 * it must use the fields directly and not call a getter or setter. Being authorised means no more
 * here than having a non-empty session token.
 */
#include <ZRQtRemote/ZRAuthorize.h>
#include <ZRQtRemote/ZRRemoteService.h>
#include <ZRQtRemote/ZRRemoteServiceMgr.h>

namespace {
const char* const kKeyServiceType = "service_type";
const char* const kKeyId = "id";
const char* const kKeyAccountName = "account_name";
const char* const kKeyServiceName = "service_name";
const char* const kKeyUserId = "user_id";
}  // namespace

ZRAuthorize::ZRAuthorize(ZRRemoteServiceType type) : mServiceType(type) {}

ZRAuthorize::~ZRAuthorize() = default;

QString ZRAuthorize::id() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mId;
}

void ZRAuthorize::setId(const QString& id) {
  std::lock_guard<std::mutex> lock(mMutex);
  mId = id;
}

QString ZRAuthorize::accountName() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mAccountName;
}

void ZRAuthorize::setAccountName(const QString& name) {
  std::lock_guard<std::mutex> lock(mMutex);
  mAccountName = name;
}

QString ZRAuthorize::serviceName() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mServiceName;
}

void ZRAuthorize::setServiceName(const QString& name) {
  std::lock_guard<std::mutex> lock(mMutex);
  mServiceName = name;
}

QString ZRAuthorize::userId() const {
  std::lock_guard<std::mutex> lock(mMutex);
  // Falls back to the record's id, so callers get an empty result only when both are empty.
  return mUserId.isEmpty() ? mId : mUserId;
}

void ZRAuthorize::setUserId(const QString& userId) {
  std::lock_guard<std::mutex> lock(mMutex);
  mUserId = userId;
}

ZRQtLog::LogParams ZRAuthorize::logParams() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mLogParams;
}

void ZRAuthorize::setLogParams(const ZRQtLog::LogParams& params) {
  std::lock_guard<std::mutex> lock(mMutex);
  mLogParams = params;
}

int32_t ZRAuthorize::initialize(const QString& clientId, const QString& clientSecret, const QString& id) {
  // Refused before any field changes, so a failed call leaves the earlier client data and id in
  // place.
  if (id.isEmpty()) return 1005;
  std::lock_guard<std::mutex> lock(mMutex);
  mClientId = clientId;
  mClientSecret = clientSecret;
  mId = id;
  return 0;
}

bool ZRAuthorize::isAuthorized() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return !mSessionToken.isEmpty();
}

void ZRAuthorize::complete() {}

// The session token, client id and client secret are left out, so a record restored by
// createFromJson() has to sign in again.
QJsonObject ZRAuthorize::toJson() const {
  std::lock_guard<std::mutex> lock(mMutex);
  QJsonObject json;
  json.insert(kKeyServiceType, mServiceType);
  json.insert(kKeyId, mId);
  json.insert(kKeyAccountName, mAccountName);
  json.insert(kKeyServiceName, mServiceName);
  // Written only when set: storing the fallback of userId() would freeze it, and the user id would
  // no longer follow a later setId().
  if (!mUserId.isEmpty()) json.insert(kKeyUserId, mUserId);
  return json;
}

ZRAuthorize* ZRAuthorize::createFromJson(const QJsonObject& json) {
  const QJsonValue type = json.value(kKeyServiceType);
  const QJsonValue id = json.value(kKeyId);
  if (!type.isDouble() || !id.isString() || id.toString().isEmpty()) return nullptr;
  const double typeNumber = type.toDouble();
  // Refuses numbers with a fraction: 2.5 is cut to 2, which no longer equals 2.5.
  if (typeNumber != static_cast<double>(static_cast<int32_t>(typeNumber))) return nullptr;
  const ZRRemoteService* service = ZRRemoteServiceMgr::sharedInstance()->remoteServiceWithType(static_cast<int32_t>(typeNumber));
  if (service == nullptr) return nullptr;
  // The service picks the concrete class, so the record comes back with that service's own
  // authorize().
  ZRAuthorize* authorization = service->createAuthorization();
  authorization->setId(id.toString());
  authorization->setAccountName(json.value(kKeyAccountName).toString());
  authorization->setServiceName(json.value(kKeyServiceName).toString());
  // A missing key reads as an empty string, which brings back the fallback to the id.
  authorization->setUserId(json.value(kKeyUserId).toString());
  return authorization;
}

QString ZRAuthorize::sessionToken() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mSessionToken;
}

void ZRAuthorize::setSessionToken(const QString& token) {
  std::lock_guard<std::mutex> lock(mMutex);
  mSessionToken = token;
}

QString ZRAuthorize::clientId() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mClientId;
}

QString ZRAuthorize::clientSecret() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mClientSecret;
}
