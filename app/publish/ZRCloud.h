// ZRCloud: the client of the companion metadata server. Four synchronous requests (user
// exists, database merge, database diff, database delete), each to
// "<base>/<user>/<command>" with the client header. One client per job, used by that
// job's thread.
//
// Nothing is sent while the base address, the client key or the user is missing, or the
// client key is not 34 lower-case hexadecimal digits; the user goes into the address as
// one percent-encoded segment. A database id is sent and adopted only when it is at most
// 64 printable characters (it is echoed back as a header). Diff replies are taken only
// when every field has the type it should.
#pragma once

#include <ZRCore/CBaseCore.h>
#include <ZRQtRemote/ZRHttpResult.h>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>

class ZRAuthorize;
class ZRHttp;
class ZRHttpOp;

class ZRCloud : public CBaseCore {
 public:
  static const QString kCmdDatabaseExists;  // "exists"
  static const QString kCmdDatabaseMerge;   // "DatabaseMerge"
  static const QString kCmdDatabaseDiff;    // "DatabaseDiff"
  static const QString kCmdDatabaseDelete;  // "delete"
  static const QString kHeaderQuiltraPrefix;  // "QuiltraAuth-", followed by the client key
  static const QString kFotrel;             // "fotrel", the client header's value
  static const QString kHeaderRemoteDatabaseID;  // "db_uuid"
  static const QString kDiffTime;           // "difftime"
  static const QString kDatabaseDiffDiffTime, kDatabaseDiffUpdateCount, kDatabaseDiffDBUpdates;
  static constexpr int32_t kNotConfiguredErr = 1026;
  static constexpr int32_t kBadReplyErr = 1006;

  ZRCloud();
  ~ZRCloud() override;

  void setBaseAddress(const QString& address) { mBaseAddress = address; }
  QString baseAddress() const { return mBaseAddress; }
  void setClientKey(const QString& key) { mClientKey = key; }
  void setAuth(ZRAuthorize* authorization);
  void setServiceName(const QString& name) { mServiceName = name; }
  QString remoteDatabaseID() const { return mRemoteDatabaseId; }
  void setRemoteDatabaseID(const QString& id) { mRemoteDatabaseId = id; }
  bool isResetDetected() const { return mResetDetected; }
  // Per-request time-out (60 s unless changed).
  void setTimeoutMs(int32_t ms) { mTimeoutMs = ms; }

  QString createUrlStr(const QString& command) const;
  // False, with nothing prepared, while the client is not configured.
  bool prepareRequest(const QString& command, ZRHttp& http) const;
  bool prepareRequestQuery(const QString& command, const QString& query, ZRHttp& http) const;

  bool userExists(ZRHttpResult& result);
  bool databaseMerge(const QByteArray& body, ZRHttpResult& result);
  bool databaseDiff(const QDateTime& since, QDateTime& diffTime, int32_t& count, QJsonArray& updates);
  bool databaseDelete(ZRHttpResult& result);

  bool isReset(const ZRHttpOp& operation) const;
  static void setJsonIf403(const ZRHttp& http, ZRHttpOp& operation);

  static bool isValidClientKey(const QString& key);
  static bool isValidDatabaseId(const QString& id);
  // The diff reply's fields, type-checked: "DiffTime" a whole number of seconds that fits
  // the unsigned 32-bit count, "UpdateCount" a whole number from 0, "DbUpdates" an array of
  // objects; each may be absent (0, 0, empty).
  static bool parseDiffReply(const QJsonObject& reply, uint32_t& diffTime, int32_t& count, QJsonArray& updates);

 private:
  bool isConfigured() const;

  QString mBaseAddress;
  QString mClientKey;
  ZRAuthorize* mAuth = nullptr;  // retained
  QString mServiceName;
  QString mRemoteDatabaseId;
  bool mResetDetected = false;
  int32_t mTimeoutMs = 60000;
};

// The JSON batch of a merge: record elements (a record's server form with its "class")
// and removal elements, in the order added.
class ZRCloudUpdate : public CBaseCore {
 public:
  void addItem(const QString& className, const QJsonObject& object);
  void addOperationJson(const QJsonObject& operation);
  template <typename Operation>
  void addOperation(const Operation& operation) {
    addOperationJson(operation.createJson());
  }
  QByteArray createJson() const;
  bool hasItems() const { return !mItems.isEmpty(); }

  bool mOutputIndented = true;

 private:
  QJsonArray mItems;
};
