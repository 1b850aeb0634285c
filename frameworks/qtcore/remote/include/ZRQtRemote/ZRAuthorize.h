// ZRAuthorize: the sign-in record of one account of a storage service. Its stored form
// (toJson) names the service, the record, the account and the user; the tokens a sign-in
// gives live only in memory and never reach the stored form or a log.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRQtRemote/ZRQtRemoteExport.h>
#include <ZRQtBase/ZRQtLog.h>
#include <ZRQtRemote/ZRRemoteTypes.h>

#include <QJsonObject>
#include <QString>

#include <mutex>

class ZRQTREMOTE_EXPORT ZRAuthorize : public CBaseCore {
 public:
  explicit ZRAuthorize(ZRRemoteServiceType type);
  ~ZRAuthorize() override;

  ZRRemoteServiceType serviceType() const { return mServiceType; }
  QString id() const;
  void setId(const QString& id);
  QString accountName() const;
  void setAccountName(const QString& name);
  QString serviceName() const;
  void setServiceName(const QString& name);
  // The text that names the user on the metadata server; the record's id until set.
  QString userId() const;
  void setUserId(const QString& userId);
  ZRQtLog::LogParams logParams() const;
  void setLogParams(const ZRQtLog::LogParams& params);

  // Keeps the application credentials (in memory only) and the record's id. 0, or 1005
  // when the id is empty.
  virtual int32_t initialize(const QString& clientId, const QString& clientSecret, const QString& id);
  virtual bool isAuthorized() const;
  // Makes the record usable; true on success. Called before a drive is used.
  virtual bool authorize() = 0;
  // Ends an interactive sign-in.
  virtual void complete();

  // The stored form: "service_type", "id", "account_name", "service_name", "user_id".
  QJsonObject toJson() const;
  // A new record (one reference, the caller's) of the stored service type, or null when
  // the object names no known service or no id.
  static ZRAuthorize* createFromJson(const QJsonObject& json);

 protected:
  // The session token of the last sign-in; for the drive's own use, never stored.
  QString sessionToken() const;
  void setSessionToken(const QString& token);
  QString clientId() const;
  QString clientSecret() const;

 private:
  const ZRRemoteServiceType mServiceType;
  mutable std::mutex mMutex;  // guards every field below
  QString mId;
  QString mAccountName;
  QString mServiceName;
  QString mUserId;
  QString mClientId;
  QString mClientSecret;
  QString mSessionToken;
  ZRQtLog::LogParams mLogParams;
};
