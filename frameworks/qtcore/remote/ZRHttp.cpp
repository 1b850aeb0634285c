/*
 * Runs one blocking HTTP exchange at a time per object: send() checks the address and headers,
 * starts the request, waits in a local event loop and then turns the outcome into a status,
 * headers and body or an error number. A process-wide registry lists the running replies, so that
 * abortAll() can cancel them from another thread and refuse new ones until allowRequests() is
 * called. The return value tells whether the exchange took place, not whether the server agreed:
 * callers must look at the status as well.
 */
#include <ZRQtRemote/ZRHttp.h>
#include <ZRQtRemote/ZRHttpLog.h>

#include <QEventLoop>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSet>
#include <QSslConfiguration>
#include <QTimer>

#include <mutex>

const char* const ZRHttp::kZRHttpContentType = "Content-Type";
const char* const ZRHttp::kZRHttpContentApplicationJson = "application/json";
std::atomic<bool> ZRHttp::sLog{false};

namespace {

struct Registry {
  std::mutex mutex;  // guards every field
  bool refusing = false;
  QSet<QNetworkReply*> running;
  ZRQtLog::LogParams logParams;
};

Registry& registry() {
  // Allocated once and never destroyed, so it can still be used while static objects are being
  // torn down at exit.
  static Registry* const instance = new Registry();
  return *instance;
}

bool isToken(const QByteArray& name) {
  if (name.isEmpty()) return false;
  for (const char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '.';
    if (!ok) return false;
  }
  return true;
}

bool isSafeValue(const QByteArray& value) {
  for (const char c : value) {
    // Where char is signed, a byte such as 0xE9 is negative and would pass for a control
    // character; the cast keeps it at 233. Carriage return and line feed fall below 0x20, so a
    // value cannot start a new header line.
    const unsigned char u = static_cast<unsigned char>(c);
    if (u < 0x20 || u == 0x7f) return false;
  }
  return true;
}

// Takes the registry mutex through logParams(), so it must not be called while that mutex is held.
void writeLog(const QString& line) {
  if (!ZRHttp::sLog.load()) return;
  ZRQtLog::log(ZRHttp::logParams(), 4, line);
}

}  // namespace

ZRQtLog::LogParams ZRHttp::logParams() {
  Registry& state = registry();
  std::lock_guard<std::mutex> lock(state.mutex);
  return state.logParams;
}

void ZRHttp::setLogParams(const ZRQtLog::LogParams& params) {
  Registry& state = registry();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.logParams = params;
}

void ZRHttp::abortAll() {
  Registry& state = registry();
  std::lock_guard<std::mutex> lock(state.mutex);
  // Stays set after the running requests have ended; allowRequests() is what lifts it.
  state.refusing = true;
  // Each reply belongs to the thread whose local loop waits for it: the abort is handed
  // to that loop.
  for (QNetworkReply* reply : state.running) QMetaObject::invokeMethod(reply, "abort", Qt::QueuedConnection);
}

void ZRHttp::allowRequests() {
  Registry& state = registry();
  std::lock_guard<std::mutex> lock(state.mutex);
  state.refusing = false;
}

ZRHttp::ZRHttp() = default;

ZRHttp::~ZRHttp() = default;

bool ZRHttp::setUrl(const QString& url) {
  // Tells only whether the text parses. Whether the address may be used is decided in send().
  mUrl = QUrl(url, QUrl::TolerantMode);
  return mUrl.isValid();
}

void ZRHttp::setHeader(const QByteArray& name, const QByteArray& value) {
  for (auto& header : mHeaders) {
    // Header names ignore case, so setting "content-type" after "Content-Type" replaces the value
    // and does not add a second header.
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) {
      header.second = value;
      return;
    }
  }
  mHeaders.append(qMakePair(name, value));
}

QByteArray ZRHttp::replyHeader(const QByteArray& name) const {
  for (const auto& header : mReplyHeaders) {
    if (header.first.compare(name, Qt::CaseInsensitive) == 0) return header.second;
  }
  return QByteArray();
}

bool ZRHttp::isAllowedUrl(const QUrl& url) {
  if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty()) return false;
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https")) return true;
  if (scheme != QLatin1String("http")) return false;
  const QHostAddress address(url.host());
  return address == QHostAddress(QHostAddress::LocalHost) || address == QHostAddress(QHostAddress::LocalHostIPv6);
}

bool ZRHttp::get() { return send("GET", nullptr); }

bool ZRHttp::post(const QByteArray& body) { return send("POST", &body); }

bool ZRHttp::send(const QByteArray& method, const QByteArray* body) {
  // Clears the last exchange first, so that an early refusal cannot leave an old status or body
  // behind.
  mStatus = 0;
  mErrorNumber = 0;
  mErrorText.clear();
  mReplyHeaders.clear();
  mReplyBody.clear();
  auto refuse = [this](const QString& why) {
    mErrorNumber = kRefusedErr;
    mErrorText = why;
    writeLog(QStringLiteral("* refused: ") + why);
    return false;
  };
  if (!isAllowedUrl(mUrl)) return refuse(QStringLiteral("address not allowed"));
  QNetworkRequest request(mUrl);
  for (const auto& header : mHeaders) {
    if (!isToken(header.first) || !isSafeValue(header.second)) return refuse(QStringLiteral("header not allowed"));
    request.setRawHeader(header.first, header.second);
  }
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
  request.setMaximumRedirectsAllowed(5);
  if (mUrl.scheme().toLower() == QLatin1String("https")) {
    QSslConfiguration ssl = request.sslConfiguration();
    ssl.setPeerVerifyMode(QSslSocket::VerifyPeer);
    request.setSslConfiguration(ssl);
  }

  writeLog(QStringLiteral("> ") + QString::fromLatin1(method) + QLatin1Char(' ') + ZRHttpLog::urlText(mUrl));
  for (const auto& header : mHeaders) writeLog(QStringLiteral("> ") + ZRHttpLog::headerLine(header.first, header.second));
  if (body != nullptr && !body->isEmpty()) writeLog(QStringLiteral("> ") + ZRHttpLog::bodyText(*body));

  QNetworkAccessManager manager;
  QNetworkReply* reply = nullptr;
  {
    Registry& state = registry();
    std::lock_guard<std::mutex> lock(state.mutex);
    // The check and the insert below share one lock, so abortAll() either finds this reply in the
    // set or has set the flag before it could start.
    if (state.refusing) {
      mErrorNumber = kCancelledErr;
      mErrorText = QStringLiteral("shutting down");
      return false;
    }
    reply = body != nullptr ? manager.sendCustomRequest(request, method, *body) : manager.sendCustomRequest(request, method);
    state.running.insert(reply);
  }

  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  bool timedOut = false;
  bool tooLarge = false;
  // The lambdas use locals by reference. With the loop as their context object, the connections
  // end when it is destroyed, before the manager and the reply.
  QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
    timedOut = true;
    reply->abort();
  });
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
    mReplyBody += reply->readAll();
    if (mReplyBody.size() > mMaxReplyBytes) {
      tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::metaDataChanged, &loop, [&] {
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    if (announced > mMaxReplyBytes) {
      tooLarge = true;
      reply->abort();
    }
  });
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  timer.start(mTimeoutMs);
  // A reply that has already finished would never quit the loop, hence the check. Timers and
  // queued calls still run inside it, including the abort posted by abortAll(), so code on this
  // thread can be re-entered while send() waits.
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  timer.stop();
  {
    Registry& state = registry();
    std::lock_guard<std::mutex> lock(state.mutex);
    // Must come before the reply is destroyed, since abortAll() uses the pointers in the set.
    state.running.remove(reply);
  }
  if (!tooLarge && !timedOut) mReplyBody += reply->readAll();

  // With a 404 the reply reports an error too, but the status is not 0, so the error number stays
  // 0 and send() returns true.
  mStatus = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
  for (const auto& header : reply->rawHeaderPairs()) mReplyHeaders.append(header);
  // The timeout and the size limit both end in abort(), which looks like a cancellation; their
  // flags are therefore tested first.
  if (timedOut) {
    mErrorNumber = kTimeoutErr;
    mErrorText = QStringLiteral("timed out");
  } else if (tooLarge) {
    mErrorNumber = kTooLargeErr;
    mErrorText = QStringLiteral("reply too large");
  } else if (reply->error() == QNetworkReply::OperationCanceledError) {
    mErrorNumber = kCancelledErr;
    mErrorText = QStringLiteral("cancelled");
  } else if (reply->error() != QNetworkReply::NoError && mStatus == 0) {
    // A status means the server answered: its refusal is the status, not an exchange
    // failure.
    mErrorNumber = reply->error();
    mErrorText = reply->errorString();
  }
  if (mErrorNumber != 0) {
    // A reply cut off after its header may already have status 200 and part of a body; neither may
    // pass for a result.
    mStatus = 0;
    mReplyBody.clear();
  }
  reply->deleteLater();

  writeLog(QStringLiteral("< ") + QString::number(mStatus) +
           (mErrorNumber != 0 ? QStringLiteral(" error ") + QString::number(mErrorNumber) : QString()));
  for (const auto& header : mReplyHeaders) writeLog(QStringLiteral("< ") + ZRHttpLog::headerLine(header.first, header.second));
  if (!mReplyBody.isEmpty()) writeLog(QStringLiteral("< ") + ZRHttpLog::bodyText(mReplyBody));
  return mErrorNumber == 0;
}
