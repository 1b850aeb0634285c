// The ZRServer flat interface: a server manager that answers requests through the
// process-wide create callback and each connection's callbacks, over real loopback
// sockets.
#include "ZRServer.h"

#include "CBaseServerAPI.h"
#include "CBaseStreamSocket.h"
#include "ZRErrors.h"
#include "ZRHttpMessage.h"
#include "ZRSocket.h"
#include "ZRStream.h"
#include "ZRUtils.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace {

// What the callbacks saw; the handlers answer with what they counted.
struct Calls {
  std::atomic<int> created{0};
  std::atomic<int> handled{0};
  std::mutex mutex;  // guards ended and wakes the waiters of ended
  std::condition_variable endedChanged;
  int ended = 0;
  void* endRefcon = nullptr;
  int32_t createResult = 0;
  bool giveCallbacks = true;
  int32_t handlerResult = 0;  // returned after the handler's own answer (0) or instead of it
};

bool WaitForEnded(Calls& calls, int count) {
  std::unique_lock<std::mutex> lock(calls.mutex);
  return calls.endedChanged.wait_for(lock, std::chrono::seconds(30), [&] { return calls.ended >= count; });
}

// Answers with "handled" (its count), "listening" (whether a listener stream is attached)
// and the request's "cmd"; a request with the command "fail" gets the configured result
// instead of an answer.
int32_t HandleRequest(__ZRServerConnection* connection, __ZRHttpMessage* request, void* refcon) {
  Calls* calls = static_cast<Calls*>(refcon);
  const int handled = ++calls->handled;
  CFStringRef command = ZRHttpMessageGetParamCmd(request);
  if (command && CFStringCompare(command, CFSTR("fail"), 0) == kCFCompareEqualTo) return calls->handlerResult;
  __ZRHttpMessage* response = ZRHttpMessageCreateResponse();
  ZRHttpMessageSetContentInt(response, CFSTR("handled"), handled);
  ZRHttpMessageSetContentInt(response, CFSTR("listening"), ZRServerConnectionGetListeningStream(connection) ? 1 : 0);
  ZRHttpMessageSetContentString(response, CFSTR("cmd"), command);
  const int32_t result = ZRHttpMessageSendResponse(request, response);
  ZRHttpMessageRelease(response);
  return result;
}

void ConnectionEnded(__ZRServerConnection*, void* refcon) {
  Calls* calls = static_cast<Calls*>(refcon);
  std::lock_guard<std::mutex> lock(calls->mutex);
  ++calls->ended;
  calls->endRefcon = refcon;
  calls->endedChanged.notify_all();
}

int32_t ConnectionCreated(__ZRServerConnection* connection, __ZRHttpMessage*, void* context) {
  Calls* calls = static_cast<Calls*>(context);
  ++calls->created;
  if (calls->giveCallbacks) {
    const ZRServerConnectionCallbacks callbacks = {nullptr, &HandleRequest, &ConnectionEnded};
    ZRServerConnectionSetCallbacks(connection, &callbacks, calls);
  }
  return calls->createResult;
}

class ServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    mServer = ZRServerCreate();
    ASSERT_EQ(0, ZRServerInitialize(mServer));
    ASSERT_EQ(0, ZRServerStartListening(mServer, kZRServerListenLoopback, 0));
    mPort = ZRServerGetListeningPort(mServer);
    ASSERT_NE(0, mPort);
  }
  void TearDown() override {
    EXPECT_EQ(0, ZRServerShutdown(mServer));
    ZRServerSetConnectionCreateCB(mServer, nullptr, nullptr);
    ZRServerRelease(mServer);
  }

  // +1: an open stream to the server.
  __ZRStream* Open() {
    __ZRSocket* socket = ZRSocketCreate();
    ZRSocketSetAddressLoopback(socket, mPort);
    ZRSocketSetTimeouts(socket, 10, 10);
    __ZRStream* stream = ZRStreamCreateForSocket(socket);
    ZRSocketRelease(socket);
    EXPECT_EQ(0, ZRStreamOpen(stream));
    return stream;
  }

  static void Send(__ZRStream* stream, CFStringRef command) {
    __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR("layers"), command);
    EXPECT_EQ(0, ZRHttpMessageWrite(request, stream));
    ZRHttpMessageRelease(request);
  }

  // The body of the next answer on the stream as "result"/"handled"/"cmd" values.
  struct Answer {
    int32_t result = -2;
    int32_t handled = -2;
    int32_t listening = -2;
    bool hasResult = false;
  };
  static Answer Receive(__ZRStream* stream) {
    Answer answer;
    __ZRHttpMessage* response = ZRHttpMessageCreateResponse();
    if (ZRHttpMessageRead(response, stream) == 0) {
      if (CFDictionaryRef body = ZRHttpMessageGetContent(response)) {
        answer.hasResult = CFDictionaryGetValue(body, CFSTR("result")) != nullptr;
        answer.result = ZRUtilsCFDictionaryGetValueInt(body, CFSTR("result"));
        answer.handled = ZRUtilsCFDictionaryGetValueInt(body, CFSTR("handled"));
        answer.listening = ZRUtilsCFDictionaryGetValueInt(body, CFSTR("listening"));
      }
    }
    ZRHttpMessageRelease(response);
    return answer;
  }

  __ZRServer* mServer = nullptr;
  uint16_t mPort = 0;
  // Outlives the server's connections: their end handlers run until Shutdown returns.
  Calls mCalls;
};

TEST_F(ServerTest, WithoutAnyCallbackEveryRequestIsAnsweredMinusOne) {
  __ZRStream* stream = Open();
  for (int i = 0; i < 2; ++i) {
    Send(stream, CFSTR("ping"));
    const Answer answer = Receive(stream);
    EXPECT_TRUE(answer.hasResult);
    EXPECT_EQ(-1, answer.result);
  }
  ZRStreamRelease(stream);
}

TEST_F(ServerTest, ACreateCallbackThatFailsIsAnsweredThenTheHandlerTakesOver) {
  mCalls.createResult = kZRBadArgumentErr;
  ZRServerSetConnectionCreateCB(mServer, &ConnectionCreated, &mCalls);
  __ZRStream* stream = Open();
  Send(stream, CFSTR("first"));
  EXPECT_EQ(kZRBadArgumentErr, Receive(stream).result);
  Send(stream, CFSTR("second"));
  const Answer second = Receive(stream);
  EXPECT_FALSE(second.hasResult);
  EXPECT_EQ(1, second.handled) << "the first request never reached the handler";
  EXPECT_EQ(1, mCalls.created.load());
  ZRStreamRelease(stream);
}

TEST_F(ServerTest, TheFirstRequestReachesTheHandlerGivenByTheCreateCallback) {
  ZRServerSetConnectionCreateCB(mServer, &ConnectionCreated, &mCalls);
  __ZRStream* stream = Open();
  // Back to back: each request gets exactly the one answer its handler wrote.
  Send(stream, CFSTR("one"));
  Send(stream, CFSTR("two"));
  Send(stream, CFSTR("three"));
  for (int expected = 1; expected <= 3; ++expected) {
    const Answer answer = Receive(stream);
    EXPECT_FALSE(answer.hasResult);
    EXPECT_EQ(expected, answer.handled);
  }
  EXPECT_EQ(1, mCalls.created.load());
  ZRStreamRelease(stream);
}

TEST_F(ServerTest, AHandlersFailureIsAnsweredAndTheConnectionReadsOn) {
  mCalls.handlerResult = kZRNotFoundErr;
  ZRServerSetConnectionCreateCB(mServer, &ConnectionCreated, &mCalls);
  __ZRStream* stream = Open();
  Send(stream, CFSTR("fail"));
  EXPECT_EQ(kZRNotFoundErr, Receive(stream).result);
  Send(stream, CFSTR("ping"));
  EXPECT_EQ(2, Receive(stream).handled);
  ZRStreamRelease(stream);
}

TEST_F(ServerTest, TheEndHandlerGetsItsRefconWhenTheClientLeaves) {
  ZRServerSetConnectionCreateCB(mServer, &ConnectionCreated, &mCalls);
  __ZRStream* stream = Open();
  Send(stream, CFSTR("ping"));
  EXPECT_EQ(1, Receive(stream).handled);
  ZRStreamClose(stream);
  ASSERT_TRUE(WaitForEnded(mCalls, 1));
  EXPECT_EQ(&mCalls, mCalls.endRefcon);
  ZRStreamRelease(stream);
}

TEST_F(ServerTest, TheListeningStreamAppearsOnceTheClientsListenerIsAttached) {
  ZRServerSetConnectionCreateCB(mServer, &ConnectionCreated, &mCalls);
  CServerBroadcaster* broadcaster = CServerBroadcaster::GetSharedInstance();
  const CFIndex listenersBefore = broadcaster->GetListenerCount();

  CBaseServerAPI* client = new CBaseServerAPI();
  CBaseStream* command = Open();
  client->SetCmdStream(command);
  ZRStreamRelease(command);
  ASSERT_EQ(0, client->Connect(0));
  Send(client->GetCmdStream(), CFSTR("before"));
  EXPECT_EQ(0, Receive(client->GetCmdStream()).listening);

  CBaseStream* listener = Open();
  client->SetMsgStream(listener);
  ZRStreamRelease(listener);
  ASSERT_EQ(0, client->ConnectListener());
  ASSERT_TRUE([&] {  // attached just after the answer
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (broadcaster->GetListenerCount() != listenersBefore + 1)
      if (std::chrono::steady_clock::now() > deadline) return false;
    return true;
  }());
  Send(client->GetCmdStream(), CFSTR("after"));
  EXPECT_EQ(1, Receive(client->GetCmdStream()).listening);
  client->Release();
}

TEST(ServerSetupTest, ListeningNeedsAnInitialisedServerAndAKnownAddressKind) {
  __ZRServer* server = ZRServerCreate();
  EXPECT_EQ(kZRBadArgumentErr, ZRServerStartListening(server, kZRServerListenLoopback, 0));
  EXPECT_EQ(0, ZRServerGetListeningPort(server));
  EXPECT_EQ(0, ZRServerShutdown(server));
  ASSERT_EQ(0, ZRServerInitialize(server));
  EXPECT_EQ(0, ZRServerInitialize(server)) << "a second initialisation changes nothing";
  EXPECT_EQ(kZRBadArgumentErr, ZRServerStartListening(server, 2, 0));
  ASSERT_EQ(0, ZRServerStartListening(server, kZRServerListenLoopback, 0));
  EXPECT_NE(0, ZRServerGetListeningPort(server));
  EXPECT_EQ(0, ZRServerShutdown(server));
  EXPECT_EQ(0, ZRServerGetListeningPort(server));
  EXPECT_EQ(2, ZRServerRetain(server));
  ZRServerRelease(server);
  ZRServerRelease(server);
}

}  // namespace
