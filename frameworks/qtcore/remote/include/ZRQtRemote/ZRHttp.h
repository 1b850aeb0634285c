// ZRHttp: one synchronous HTTP request, run on the calling thread with a local event loop.
//
// What it refuses to do: it speaks https with the peer's certificate verified, and plain
// http only to 127.0.0.1 or ::1; it follows a redirect only to the same scheme, host and
// port; a reply larger than its cap (64 MiB) or slower than its time-out (60 s) is
// abandoned; header names and values with control characters are not sent. After
// abortAll (shut-down) running requests end and new ones are refused.
//
// With the process-wide switch sLog each exchange is written to the HTTP log at level 4,
// with credentials taken out (ZRHttpLog).
#pragma once

#include <ZRQtRemote/ZRQtRemoteExport.h>
#include <ZRQtBase/ZRQtLog.h>

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <atomic>
#include <stdint.h>

class ZRQTREMOTE_EXPORT ZRHttp {
 public:
  static const char* const kZRHttpContentType;             // "Content-Type"
  static const char* const kZRHttpContentApplicationJson;  // "application/json"
  static constexpr int32_t kDefaultTimeoutMs = 60000;
  static constexpr qint64 kDefaultMaxReplyBytes = 64 * 1024 * 1024;
  // Error numbers of exchanges that did not complete.
  static constexpr int32_t kRefusedErr = 1005;   // address or header not allowed; nothing sent
  static constexpr int32_t kTimeoutErr = 4;      // no complete reply within the time-out
  static constexpr int32_t kCancelledErr = 5;    // aborted at shut-down
  static constexpr int32_t kTooLargeErr = 1039;  // the reply passed the cap

  // The logging switch; the lines go through the log parameters (setLogParams).
  static std::atomic<bool> sLog;
  static ZRQtLog::LogParams logParams();
  static void setLogParams(const ZRQtLog::LogParams& params);

  // Ends every running request and refuses new ones until allowRequests.
  static void abortAll();
  static void allowRequests();

  ZRHttp();
  ZRHttp(const ZRHttp&) = delete;
  ZRHttp& operator=(const ZRHttp&) = delete;
  ~ZRHttp();

  // Parses in tolerant mode; false when the text is no valid URL.
  bool setUrl(const QString& url);
  void setUrl(const QUrl& url) { mUrl = url; }
  QUrl url() const { return mUrl; }
  void setHeader(const QByteArray& name, const QByteArray& value);
  void setTimeoutMs(int32_t ms) { mTimeoutMs = ms; }
  void setMaxReplyBytes(qint64 bytes) { mMaxReplyBytes = bytes; }

  bool get();
  bool post(const QByteArray& body);

  int32_t httpResultCode() const { return mStatus; }
  // The first reply header of that name (case-insensitive), or empty.
  QByteArray replyHeader(const QByteArray& name) const;
  QByteArray replyBody() const { return mReplyBody; }
  int32_t errorNumber() const { return mErrorNumber; }
  QString errorText() const { return mErrorText; }

  // Whether `url` may be asked at all: https, or http to 127.0.0.1 or ::1, no user name
  // or password in it.
  static bool isAllowedUrl(const QUrl& url);

 private:
  bool send(const QByteArray& method, const QByteArray* body);

  QUrl mUrl;
  QList<QPair<QByteArray, QByteArray>> mHeaders;
  int32_t mTimeoutMs = kDefaultTimeoutMs;
  qint64 mMaxReplyBytes = kDefaultMaxReplyBytes;
  int32_t mStatus = 0;
  int32_t mErrorNumber = 0;
  QString mErrorText;
  QList<QPair<QByteArray, QByteArray>> mReplyHeaders;
  QByteArray mReplyBody;
};
