// ZRQtLocalServer: the bridge between the core library's local request server and the
// application's main thread. It runs the server (127.0.0.1 only; peers of this user only,
// as the core server checks), refuses requests that a web browser sent (an "Origin" or
// "Referer" header, a "Sec-Fetch-Site" other than "none", or a "Host" other than
// 127.0.0.1 or localhost at the server's port: status 403, the receiver never called),
// and hands each other request to the receiver connected to serverRequest on the thread
// the bridge lives on (the main thread), then sends the response the receiver filled.
//
// The connection's thread waits while the main thread handles the request, as a blocking
// queued call would, but never for ever:
//  - while the bridge is closing (setClosing, stop) every request is answered at once
//    with an empty response and the receiver is not called; requests already waiting are
//    released with empty responses, and those the main thread has not started are
//    dropped;
//  - a request the main thread has not finished within the request time-out is answered
//    empty; if the main thread had not started it, it never runs.
// An empty response carries an empty dictionary.
//
// The server's connection-create callback is process-wide: one bridge serves at a time
// (the last one started).
//
// Threads: create, start, stop and destroy the bridge on its own (main) thread; the
// signals are emitted there. mMutex guards the closing flag and the waiting requests; each
// request's own lock guards its state.
#pragma once

#include <ZRQtBase/ZRQtBaseExport.h>
#include <ZRQtBase/ZRQtServerMsg.h>

#include <ZRCore/ZRServer.h>

#include <QMutex>
#include <QObject>
#include <QWaitCondition>

#include <memory>
#include <stdint.h>
#include <vector>

class ZRQTBASE_EXPORT ZRQtLocalServer : public QObject {
  Q_OBJECT

 public:
  // Long enough for any handler that answers at once, short enough that a stuck main
  // thread does not hold a connection's thread.
  static constexpr int32_t kDefaultRequestTimeoutMs = 120000;

  explicit ZRQtLocalServer(QObject* parent = nullptr);
  ~ZRQtLocalServer() override;  // stops the server

  // Starts the server on 127.0.0.1 at `port` (0: the system chooses). 0, or the server's
  // failure (logged); 1025 when it is running already.
  int32_t start(uint16_t port = 0);
  // The port listened on; 0 when not running.
  uint16_t port() const;
  // Closes (or opens again) the bridge for requests; see above.
  void setClosing(bool closing);
  bool isClosing() const;
  // Closes the bridge and shuts the server down (its connections end). Nothing when not
  // running.
  void stop();

  void setRequestTimeout(int32_t milliseconds);
  int32_t requestTimeout() const;

  struct Pending;  // one request waiting for the main thread

 signals:
  // A request (main thread): fill message.response(); the bridge sends it on return.
  void serverRequest(const ZRQtServerMsg& message);
  // A new client connection (main thread), with its first request still to come; the
  // message holds only the connection.
  void connectionAdded(const ZRQtServerMsg& message);

 private:
  static int32_t createConnection(__ZRServerConnection* connection, __ZRHttpMessage* request, void* context);
  static int32_t handleRequest(__ZRServerConnection* connection, __ZRHttpMessage* request, void* refcon);
  // Connection's thread: hands the request to the main thread and answers it.
  int32_t answer(__ZRServerConnection* connection, __ZRHttpMessage* request);
  // Main thread: runs a request that is still wanted.
  void run(const std::shared_ptr<Pending>& pending);

  __ZRServer* mServer = nullptr;  // +1 while running; used on the bridge's thread only
  mutable QMutex mMutex;          // guards the five members below
  bool mClosing = false;
  uint16_t mListeningPort = 0;    // the port of the last start, for the "Host" check
  int32_t mTimeoutMs = kDefaultRequestTimeoutMs;
  std::vector<std::shared_ptr<Pending>> mPending;  // handed to the main thread, not yet answered
  QWaitCondition mAnswered;       // signalled when a request leaves mPending
};
