#include <ZRQtBase/ZRQtLocalServer.h>

#include <ZRQtBase/ZRQtStringUtils.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRLog.h>

#include <QMetaObject>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

namespace {

// The bridge whose context the process-wide create callback carries; null when none.
std::atomic<ZRQtLocalServer*> gActiveBridge{nullptr};

// Whether a request comes from a web page rather than from a program of this user. The
// server listens on loopback for this user's programs only, but any page the user's
// browser shows can make it send requests there too; browsers mark such requests with
// these headers, or name the page's host in "Host" (a name that resolves to 127.0.0.1).
// Our own clients send none of them.
bool IsBrowserRequest(__ZRHttpMessage* request, uint16_t port) {
  if (ZRHttpMessageGetHeader(request, CFSTR("Origin")) != nullptr) return true;
  if (ZRHttpMessageGetHeader(request, CFSTR("Referer")) != nullptr) return true;
  CFStringRef site = ZRHttpMessageGetHeader(request, CFSTR("Sec-Fetch-Site"));
  if (site != nullptr && CFStringCompare(site, CFSTR("none"), 0) != kCFCompareEqualTo) return true;
  CFStringRef host = ZRHttpMessageGetHeader(request, CFSTR("Host"));
  if (host == nullptr) return false;
  const QString text = ZRQtStringUtils::createQStringFromCFStringRef(host).toLower();
  const QString suffix = QStringLiteral(":%1").arg(port);
  return text != QStringLiteral("127.0.0.1") + suffix && text != QStringLiteral("localhost") + suffix;
}

}  // namespace

// One request between the connection's thread and the main thread. `mutex` guards
// `state`; the main thread fills the message's response only while the state is running,
// and the connection's thread reads it only after it became done.
struct ZRQtLocalServer::Pending {
  enum State { kQueued, kRunning, kDone, kAbandoned };

  explicit Pending(const ZRQtServerMsg& message) : message(message) {}

  const ZRQtServerMsg message;
  std::mutex mutex;
  std::condition_variable changed;
  State state = kQueued;

  // Ends the wait of the connection's thread with an empty answer (unless it was done).
  void abandon() {
    std::lock_guard<std::mutex> lock(mutex);
    if (state == kQueued || state == kRunning) state = kAbandoned;
    changed.notify_all();
  }
};

ZRQtLocalServer::ZRQtLocalServer(QObject* parent) : QObject(parent) {
  qRegisterMetaType<ZRQtServerMsg>("ZRQtServerMsg");
}

ZRQtLocalServer::~ZRQtLocalServer() { stop(); }

int32_t ZRQtLocalServer::start(uint16_t port) {
  if (mServer) return kZRNotSupportedErr;
  __ZRServer* server = ZRServerCreate();
  int32_t result = ZRServerInitialize(server);
  if (result == 0) {
    gActiveBridge.store(this);
    ZRServerSetConnectionCreateCB(server, &ZRQtLocalServer::createConnection, this);
    result = ZRServerStartListening(server, kZRServerListenLoopback, port);
  }
  if (result != 0) {
    if (gActiveBridge.load() == this) {
      ZRServerSetConnectionCreateCB(server, nullptr, nullptr);
      gActiveBridge.store(nullptr);
    }
    ZRServerRelease(server);
    return result;  // logged by the server
  }
  {
    QMutexLocker lock(&mMutex);
    mClosing = false;
    mListeningPort = ZRServerGetListeningPort(server);
  }
  mServer = server;
  return 0;
}

uint16_t ZRQtLocalServer::port() const { return mServer ? ZRServerGetListeningPort(mServer) : 0; }

void ZRQtLocalServer::setClosing(bool closing) {
  std::vector<std::shared_ptr<Pending>> waiting;
  {
    QMutexLocker lock(&mMutex);
    mClosing = closing;
    if (closing) waiting = mPending;
  }
  for (const std::shared_ptr<Pending>& pending : waiting) pending->abandon();
}

bool ZRQtLocalServer::isClosing() const {
  QMutexLocker lock(&mMutex);
  return mClosing;
}

void ZRQtLocalServer::stop() {
  if (!mServer) return;
  // First release every waiting connection thread and let it send its empty answer, so
  // clients hear back before the shut-down closes their connections.
  setClosing(true);
  {
    QMutexLocker lock(&mMutex);
    while (!mPending.empty()) mAnswered.wait(&mMutex);
  }
  ZRServerShutdown(mServer);
  ZRQtLocalServer* self = this;
  if (gActiveBridge.compare_exchange_strong(self, nullptr)) ZRServerSetConnectionCreateCB(mServer, nullptr, nullptr);
  ZRServerRelease(mServer);
  mServer = nullptr;
}

void ZRQtLocalServer::setRequestTimeout(int32_t milliseconds) {
  QMutexLocker lock(&mMutex);
  mTimeoutMs = std::max<int32_t>(0, milliseconds);
}

int32_t ZRQtLocalServer::requestTimeout() const {
  QMutexLocker lock(&mMutex);
  return mTimeoutMs;
}

int32_t ZRQtLocalServer::createConnection(__ZRServerConnection* connection, __ZRHttpMessage*, void* context) {
  auto* bridge = static_cast<ZRQtLocalServer*>(context);
  if (!bridge || gActiveBridge.load() != bridge) return kZRObjectNotObtainedErr;
  static const ZRServerConnectionCallbacks kCallbacks = {nullptr, &ZRQtLocalServer::handleRequest, nullptr};
  ZRServerConnectionSetCallbacks(connection, &kCallbacks, bridge);
  if (!bridge->isClosing()) {
    const ZRQtServerMsg message(nullptr, nullptr, connection);
    // Not waited for: the receiver only takes note of the connection.
    QMetaObject::invokeMethod(
        bridge, [bridge, message]() { emit bridge->connectionAdded(message); }, Qt::QueuedConnection);
  }
  return 0;  // the same request now reaches handleRequest
}

int32_t ZRQtLocalServer::handleRequest(__ZRServerConnection* connection, __ZRHttpMessage* request, void* refcon) {
  return static_cast<ZRQtLocalServer*>(refcon)->answer(connection, request);
}

int32_t ZRQtLocalServer::answer(__ZRServerConnection* connection, __ZRHttpMessage* request) {
  uint16_t port = 0;
  {
    QMutexLocker lock(&mMutex);
    port = mListeningPort;
  }
  if (IsBrowserRequest(request, port)) {
    ZRLogUTF8("ZRQtLocalServer: a request from a web page was refused\n");
    CHTTPMessage* refused = new CHTTPMessage(kHTTPMessageResponse);
    refused->SetStatusCode(403);
    request->SendResponse(*refused);
    refused->Release();
    return 0;
  }
  CHTTPMessage* response = new CHTTPMessage(kHTTPMessageResponse);
  auto pending = std::make_shared<Pending>(ZRQtServerMsg(request, response, connection));
  response->Release();  // the message holds it now

  int32_t timeoutMs = 0;
  bool closing = false;
  {
    QMutexLocker lock(&mMutex);
    closing = mClosing;
    timeoutMs = mTimeoutMs;
    if (!closing) mPending.push_back(pending);
  }

  bool done = false;
  if (!closing) {
    QMetaObject::invokeMethod(this, [this, pending]() { run(pending); }, Qt::QueuedConnection);
    std::unique_lock<std::mutex> lock(pending->mutex);
    const bool ended = pending->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&]() {
      return pending->state == Pending::kDone || pending->state == Pending::kAbandoned;
    });
    if (!ended) pending->state = Pending::kAbandoned;  // the main thread may no longer start it
    done = pending->state == Pending::kDone;
  }

  if (done) {
    request->SendResponse(*pending->message.response());
  } else {
    // A fresh response: the main thread may still be writing into the one it was given.
    CHTTPMessage* empty = new CHTTPMessage(kHTTPMessageResponse);
    request->SendResponse(*empty);
    empty->Release();
  }
  if (!closing) {
    QMutexLocker lock(&mMutex);
    mPending.erase(std::remove(mPending.begin(), mPending.end(), pending), mPending.end());
    mAnswered.wakeAll();
  }
  return 0;  // answered here
}

void ZRQtLocalServer::run(const std::shared_ptr<Pending>& pending) {
  {
    std::lock_guard<std::mutex> lock(pending->mutex);
    if (pending->state != Pending::kQueued) return;  // timed out or closed before it started
    pending->state = Pending::kRunning;
  }
  if (!isClosing()) emit serverRequest(pending->message);
  std::lock_guard<std::mutex> lock(pending->mutex);
  if (pending->state == Pending::kRunning) pending->state = Pending::kDone;
  pending->changed.notify_all();
}
