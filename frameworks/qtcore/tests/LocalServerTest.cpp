// The server bridge: requests from clients on other threads reach a receiver on the main
// thread, whose response goes back; closing and time-outs answer empty and never leave a
// connection's thread waiting.
#include <ZRQtBase/ZRQtLocalServer.h>

#include "QtCoreTestApplication.h"
#include "QtTestPrinters.h"

#include <ZRCore/CHTTPMessage.h>
#include <ZRCore/ZRSocket.h>
#include <ZRCore/ZRStream.h>

#include <gtest/gtest.h>

#include <CoreFoundation/CFString.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace {

std::string text(CFTypeRef value) {
  if (!value || CFGetTypeID(value) != CFStringGetTypeID()) return "<none>";
  CFStringRef string = static_cast<CFStringRef>(value);
  char buffer[256];
  return CFStringGetCString(string, buffer, sizeof(buffer), kCFStringEncodingUTF8) ? buffer : "<long>";
}

// A client connection to the bridge, used on one thread.
class Client {
 public:
  explicit Client(uint16_t port) : mSocket(ZRSocketCreate()) {
    ZRSocketSetAddressLoopback(mSocket, port);
    ZRSocketSetTimeouts(mSocket, 10, 10);
    mStream = ZRStreamCreateForSocket(mSocket);
    opened = mStream->Open() == 0;
  }
  ~Client() {
    mStream->Release();
    ZRSocketRelease(mSocket);
  }
  // The "Output" entry of the answer to uri/cmd; "<empty>" for an answer without entries,
  // "<failed>" when no answer came.
  std::string ask(CFStringRef uri, CFStringRef command, CFStringRef header = nullptr, CFStringRef value = nullptr) {
    CHTTPMessage* request = new CHTTPMessage(CFSTR("GET"), uri, command);
    if (header) request->SetHeader(header, value);
    CHTTPMessage* answer = new CHTTPMessage(kHTTPMessageResponse);
    std::string out = "<failed>";
    if (request->Write(mStream) == 0 && answer->Read(mStream) == 0) {
      CFDictionaryRef body = answer->GetResponse();
      out = body && CFDictionaryGetCount(body) == 0 ? "<empty>" : text(body ? CFDictionaryGetValue(body, CFSTR("Output")) : nullptr);
    }
    lastStatus = answer->GetStatusCode();
    request->Release();
    answer->Release();
    return out;
  }
  bool opened = false;
  int32_t lastStatus = 0;

 private:
  __ZRSocket* mSocket;
  __ZRStream* mStream;
};

// Runs `work` on a worker thread while the main thread's event loop runs, and returns
// when the work is done.
void runBesideEventLoop(const std::function<void()>& work) {
  QEventLoop loop;
  std::thread worker([&]() {
    work();
    QMetaObject::invokeMethod(&loop, "quit", Qt::QueuedConnection);
  });
  loop.exec();
  worker.join();
}

class LocalServer : public ::testing::Test {
 protected:
  void SetUp() override {
    qtcoreTestApplication();
    ASSERT_EQ(0, mBridge.start());
    ASSERT_NE(0, mBridge.port());
    QObject::connect(&mBridge, &ZRQtLocalServer::serverRequest, &mBridge, [this](const ZRQtServerMsg& message) {
      ++mRequests;
      mOnMainThread = mOnMainThread && QThread::currentThread() == QCoreApplication::instance()->thread();
      if (mDuringRequest) mDuringRequest();
      const std::string command = text(message.request()->GetParamCmd());
      message.response()->SetContentString(CFSTR("Output"), command == "ping" ? CFSTR("Pong") : CFSTR("?"));
    });
    QObject::connect(&mBridge, &ZRQtLocalServer::connectionAdded, &mBridge,
                     [this](const ZRQtServerMsg& message) {
                       ++mConnections;
                       mConnectionOnly = mConnectionOnly && message.connection() && !message.request();
                     });
  }

  ZRQtLocalServer mBridge;
  int mRequests = 0;
  int mConnections = 0;
  bool mOnMainThread = true;
  bool mConnectionOnly = true;
  std::function<void()> mDuringRequest;
};

TEST_F(LocalServer, WorkerRequestReachesTheMainThreadAndItsReplyComesBack) {
  std::string first, second, other;
  runBesideEventLoop([&]() {
    Client client(mBridge.port());
    ASSERT_TRUE(client.opened);
    first = client.ask(CFSTR("layers"), CFSTR("ping"));
    second = client.ask(CFSTR("layers"), CFSTR("ping"));
    Client another(mBridge.port());
    other = another.ask(CFSTR("layers"), CFSTR("instance"));
  });
  QCoreApplication::processEvents();  // the second connection's notice, if still queued
  EXPECT_EQ("Pong", first);
  EXPECT_EQ("Pong", second);
  EXPECT_EQ("?", other);
  EXPECT_EQ(3, mRequests);
  EXPECT_TRUE(mOnMainThread);
  EXPECT_EQ(2, mConnections);  // one notice per connection, not per request
  EXPECT_TRUE(mConnectionOnly);
}

TEST_F(LocalServer, RequestsFromWebPagesAreRefusedBeforeTheMainThreadSeesThem) {
  const QString port = QString::number(mBridge.port());
  const QString other = QString::number(mBridge.port() == 1 ? 2 : 1);
  struct Case {
    const char* header;
    QString value;
    bool refused;
  };
  const Case cases[] = {
      {"Origin", "http://x", true},
      {"Origin", "null", true},
      {"Referer", "http://x/page", true},
      {"Sec-Fetch-Site", "cross-site", true},
      {"Sec-Fetch-Site", "same-origin", true},
      {"Sec-Fetch-Site", "none", false},
      {"Host", "evil.example:" + port, true},
      {"Host", "127.0.0.1:" + other, true},
      {"Host", "127.0.0.1", true},
      {"Host", "127.0.0.1:" + port, false},
      {"Host", "LocalHost:" + port, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.header) + ": " + c.value.toStdString());
    const int before = mRequests;
    std::string answer;
    int32_t status = 0;
    runBesideEventLoop([&]() {
      Client client(mBridge.port());
      CFStringRef name = CFStringCreateWithCString(nullptr, c.header, kCFStringEncodingUTF8);
      CFStringRef value = CFStringCreateWithCString(nullptr, c.value.toUtf8().constData(), kCFStringEncodingUTF8);
      answer = client.ask(CFSTR("layers"), CFSTR("ping"), name, value);
      status = client.lastStatus;
      CFRelease(name);
      CFRelease(value);
    });
    EXPECT_EQ(c.refused ? "<empty>" : "Pong", answer);
    EXPECT_EQ(c.refused ? 403 : 200, status);
    EXPECT_EQ(c.refused ? before : before + 1, mRequests);
  }
}

TEST_F(LocalServer, RequestsWhileClosingGetEmptyAnswers) {
  std::string during, after;
  // The window starts closing while it handles a request: that request's answer is
  // already void, and later ones never reach it.
  mDuringRequest = [this]() { mBridge.setClosing(true); };
  runBesideEventLoop([&]() {
    Client client(mBridge.port());
    during = client.ask(CFSTR("layers"), CFSTR("ping"));
    after = client.ask(CFSTR("layers"), CFSTR("ping"));
  });
  EXPECT_EQ("<empty>", during);
  EXPECT_EQ("<empty>", after);
  EXPECT_EQ(1, mRequests);

  // Opened again, the bridge answers as before.
  mDuringRequest = nullptr;
  mBridge.setClosing(false);
  runBesideEventLoop([&]() { after = Client(mBridge.port()).ask(CFSTR("layers"), CFSTR("ping")); });
  EXPECT_EQ("Pong", after);
}

TEST_F(LocalServer, ABusyMainThreadTimesOutAndTheRequestNeverRuns) {
  mBridge.setRequestTimeout(50);
  std::string answer;
  // The main thread does not run its event loop while the client waits.
  std::thread worker([&]() { answer = Client(mBridge.port()).ask(CFSTR("layers"), CFSTR("ping")); });
  worker.join();
  EXPECT_EQ("<empty>", answer);
  QCoreApplication::processEvents();  // the stale request comes up now: it must not run
  EXPECT_EQ(0, mRequests);
}

TEST_F(LocalServer, StoppingInsideAHandlerReleasesItsClient) {
  // The handler's client waits on its connection's thread while the server shuts down:
  // the shut-down must not wait for that thread, nor the thread for the main thread.
  mDuringRequest = [this]() { mBridge.stop(); };
  std::string answer;
  runBesideEventLoop([&]() { answer = Client(mBridge.port()).ask(CFSTR("layers"), CFSTR("ping")); });
  EXPECT_EQ("<empty>", answer);
  EXPECT_EQ(1, mRequests);
  EXPECT_EQ(0, mBridge.port());
}

TEST_F(LocalServer, StoppingWhileAClientAsksNeverHangs) {
  std::atomic<bool> asked{false};
  std::string answer;
  std::thread worker([&]() {
    Client client(mBridge.port());
    asked = true;
    answer = client.ask(CFSTR("layers"), CFSTR("ping"));
  });
  while (!asked) std::this_thread::yield();
  // Whether the request is already waiting or still on its way, stopping answers it
  // empty or closes its connection, and returns without the main thread handling it.
  mBridge.stop();
  worker.join();
  EXPECT_TRUE(answer == "<empty>" || answer == "<failed>") << answer;
  QCoreApplication::processEvents();
  EXPECT_EQ(0, mRequests);
  EXPECT_EQ(0, mBridge.port());
}

TEST(LocalServerLifecycle, StartTwiceIsRefusedAndStopIsIdempotent) {
  qtcoreTestApplication();
  ZRQtLocalServer bridge;
  ASSERT_EQ(0, bridge.start());
  EXPECT_EQ(1025, bridge.start());
  bridge.stop();
  bridge.stop();
  EXPECT_EQ(0, bridge.port());
  ASSERT_EQ(0, bridge.start());  // a new server after a stop
  EXPECT_FALSE(bridge.isClosing());
}

}  // namespace
