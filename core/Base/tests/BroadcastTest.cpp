// Broadcast messages and their delivery: the message record and its packed form, the
// message and answer bodies of HTTP-framed messages, the broadcaster's order and listener
// snapshot, and delivery to clients' listener connections through a live server, with a
// closed, a stalled, a direct and a replaced listener.
#include "ServerTestSupport.h"

#include "CHTTPPackedContent.h"
#include "ZRErrors.h"

#include <sys/socket.h>

namespace {

using namespace servertest;

// The count is passed explicitly so that data holding zero bytes is kept whole. The result is +1;
// the tests hand it to a CFRef.
CFDataRef NewData(const char* bytes, size_t count) {
  return CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(bytes), static_cast<CFIndex>(count));
}

// Null and empty data both give an empty string, so tests that must tell them apart compare the
// pointer with null instead.
std::string Bytes(CFDataRef data) {
  return data ? std::string(reinterpret_cast<const char*>(CFDataGetBytePtr(data)), CFDataGetLength(data)) : "";
}

// ---- Messages ---------------------------------------------------------------------------

TEST(MessageTest, MadeFromNothingANameOrAReceivedDictionary) {
  Ref<CBaseMsg> empty(new CBaseMsg());
  EXPECT_TRUE(empty->IsEditable());
  EXPECT_EQ(kBaseMsgDestDefault, empty->GetDestination());
  EXPECT_EQ(nullptr, empty->GetMsgName());
  EXPECT_EQ(nullptr, empty->GetRawContent());

  Ref<CBaseMsg> named(new CBaseMsg(CFSTR("hello")));
  EXPECT_EQ(kBaseMsgDestNamed, named->GetDestination());
  EXPECT_EQ("hello", Text(named->GetMsgName()));

  CFMutableDictionaryRef plain = ZRUtilsCFDictionaryCreateMutable2();
  CFRef holdPlain(plain);
  CFDictionarySetValue(plain, kBaseMsgNameKey, CFSTR("plain"));
  // Without raw bytes in it, the dictionary is used as it is: the message hands back the very same
  // pointer and is not editable.
  Ref<CBaseMsg> shared(new CBaseMsg(static_cast<CFDictionaryRef>(plain)));
  EXPECT_FALSE(shared->IsEditable());
  EXPECT_EQ(static_cast<CFDictionaryRef>(plain), shared->GetDictionary());
  EXPECT_EQ("plain", Text(shared->GetMsgName()));

  // A received packed body: the raw bytes become the raw content again.
  CFMutableDictionaryRef packed = CFDictionaryCreateMutableCopy(kCFAllocatorDefault, 0, plain);
  CFRef holdPacked(packed);
  CFRef raw(NewData("abc", 3));
  CFDictionarySetValue(packed, kBaseMsgRawKey, raw.get());
  Ref<CBaseMsg> received(new CBaseMsg(static_cast<CFDictionaryRef>(packed)));
  // Here the raw entry has to leave the message's fields, so the message works on a dictionary of
  // its own and is editable, unlike the one made from `plain`.
  EXPECT_TRUE(received->IsEditable());
  EXPECT_EQ("abc", Bytes(received->GetRawContent()));
  EXPECT_EQ(nullptr, received->GetField(kBaseMsgRawKey));
  EXPECT_EQ("plain", Text(received->GetMsgName()));
  EXPECT_NE(nullptr, CFDictionaryGetValue(packed, kBaseMsgRawKey)) << "the given dictionary is left alone";

  // Init() makes the used message a new one: the name and destination are replaced and the raw
  // bytes from before are gone.
  received->Init(CFSTR("renamed"), 5);
  EXPECT_EQ(5, received->GetDestination());
  EXPECT_EQ(nullptr, received->GetRawContent());
  EXPECT_EQ("renamed", Text(received->GetMsgName()));
}

TEST(MessageTest, PackedContentLayout) {
  // The packed form is a 4-byte big-endian count, that many raw bytes, another 4-byte big-endian
  // count, and the fields as an XML property list of that length.
  Ref<CBaseMsg> message(new CBaseMsg(CFSTR("n")));
  CFRef raw(NewData("\x01\x02\x03", 3));
  message->SetRawContent(static_cast<CFDataRef>(raw.get()));
  CFRef packed(message->GetPackedContent());
  ASSERT_NE(nullptr, packed.get());
  const std::string bytes = Bytes(static_cast<CFDataRef>(packed.get()));
  // With 3 raw bytes the list starts at 4 + 3 + 4 = 11.
  ASSERT_GT(bytes.size(), 11u);
  // The length 7 is given because the literal starts with zero bytes, at which a plain C string
  // would end.
  EXPECT_EQ(std::string("\0\0\0\3\1\2\3", 7), bytes.substr(0, 7));
  // Each char goes through uint8_t first; where char is signed, a byte of 0x80 or more would
  // otherwise spread its sign over the higher bits.
  const uint32_t listLength = (uint32_t(uint8_t(bytes[7])) << 24) | (uint32_t(uint8_t(bytes[8])) << 16) |
                              (uint32_t(uint8_t(bytes[9])) << 8) | uint32_t(uint8_t(bytes[10]));
  // The list runs to the end of the data, with nothing after it.
  EXPECT_EQ(bytes.size() - 11, listLength);
  CFRef listData(NewData(bytes.data() + 11, listLength));
  CFRef list(ZRUtilsCreatePropertyListFromXMLData(kCFAllocatorDefault, static_cast<CFDataRef>(listData.get()),
                                                  kCFPropertyListImmutable, nullptr));
  ASSERT_NE(nullptr, list.get());
  EXPECT_EQ("n", Text(CFDictionaryGetValue(static_cast<CFDictionaryRef>(list.get()), kBaseMsgNameKey)));
  // The name is the single field: the raw bytes travel outside the list and are not repeated in
  // it.
  EXPECT_EQ(1, CFDictionaryGetCount(static_cast<CFDictionaryRef>(list.get())));
}

TEST(MessageTest, MessagesAndAnswersAsHttpBodies) {
  // Raw bytes decide the body's form: a message that has them is sent packed, one without them as
  // a plain XML list.
  struct Case {
    const char* name;
    bool raw;
    const char* type;
  } cases[] = {{"with raw bytes", true, "packed/packed"}, {"without", false, "text/xml; charset=UTF8"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<CBaseMsg> message(new CBaseMsg(CFSTR("tile")));
    message->SetField(CFSTR("x"), 7);
    CFRef raw(NewData("\0\xff\x10", 3));
    if (c.raw) message->SetRawContent(static_cast<CFDataRef>(raw.get()));
    Ref<CHTTPMessage> http(new CHTTPMessage(CFSTR("GET"), CFSTR("server"), CFSTR("message")));
    http->SetContent(message.get());
    EXPECT_EQ(c.type, Text(http->GetContentType()));
    // The way back for both forms: the body is parsed into a dictionary, from which a message with
    // the same name, fields and raw bytes can be made. The dictionary belongs to the HTTP message,
    // so it is not released here.
    CFDictionaryRef body = http->GetResponse();
    ASSERT_NE(nullptr, body);
    Ref<CBaseMsg> back(new CBaseMsg(body));
    EXPECT_EQ("tile", Text(back->GetMsgName()));
    EXPECT_EQ(7, back->GetFieldInt(CFSTR("x")));
    // The sample holds 0x00 and 0xff, so a step that treated the body as text would show up here.
    EXPECT_EQ(c.raw ? std::string("\0\xff\x10", 3) : std::string(), Bytes(back->GetRawContent()));
  }

  Ref<CBaseResponse> answer(new CBaseResponse());
  answer->SetResult(1016);
  Ref<CHTTPMessage> http(new CHTTPMessage(kHTTPMessageResponse));
  http->SetContent(*answer.get());
  // A borrowed pointer, therefore not wrapped in a Ref; it must not be used after the content is
  // replaced below.
  CBaseResponse* parsed = http->GetBaseResponse();
  ASSERT_NE(nullptr, parsed);
  EXPECT_EQ(1016, parsed->GetResult());
  EXPECT_EQ(parsed, http->GetBaseResponse()) << "parsed once, owned by the message";
  // New content makes the message forget the answer it had parsed. HTML holds no property list, so
  // there is no record to return.
  http->SetContentHTML(CFSTR("<p>no list</p>"));
  EXPECT_EQ(nullptr, http->GetBaseResponse());
}

TEST(MessageTest, SendResponseWritesTheRecordToTheRequestsStream) {
  // A socket pair stands in for a network connection: what is written to one end is read from the
  // other, with no server or port involved.
  int ends[2];
  ASSERT_EQ(0, socketpair(AF_UNIX, SOCK_STREAM, 0, ends));
  Ref<CBaseStream> client(new CBaseStreamSocket());
  Ref<CBaseStream> server(new CBaseStreamSocket());
  for (int i = 0; i < 2; ++i) {
    Ref<CBaseSocket> socket(new CBaseSocket());
    socket->SetTimeouts(10, 10);
    socket->SetSocket(ends[i]);
    // The first end goes to the client's stream and the second to the server's.
    static_cast<CBaseStreamSocket*>((i == 0 ? client : server).get())->SetSocket(socket.get());
  }
  Ref<CHTTPMessage> request(new CHTTPMessage(CFSTR("GET"), CFSTR("layers"), CFSTR("count")));
  ASSERT_EQ(0, request->Write(client.get()));
  Ref<CHTTPMessage> received(new CHTTPMessage(kHTTPMessageRequest));
  // Reading ties the message to the stream it came from; SendResponse() takes no stream and
  // answers on that one.
  ASSERT_EQ(0, received->Read(server.get()));
  Ref<CBaseResponse> answer(new CBaseResponse());
  answer->SetResult(3);
  answer->SetConnectionID(CFSTR("connection-id-2"));
  ASSERT_EQ(0, received->SendResponse(*answer.get()));
  // Read back at the client's end, the result and the connection ID must both have survived the
  // trip.
  Ref<CHTTPMessage> response(new CHTTPMessage(kHTTPMessageResponse));
  ASSERT_EQ(0, response->Read(client.get()));
  ASSERT_NE(nullptr, response->GetBaseResponse());
  EXPECT_EQ(3, response->GetBaseResponse()->GetResult());
  EXPECT_EQ("connection-id-2", Text(response->GetBaseResponse()->GetConnectionID()));

  Ref<CHTTPMessage> unread(new CHTTPMessage(kHTTPMessageRequest));
  EXPECT_EQ(-1, unread->SendResponse(*answer.get())) << "a message that was never read has no stream";
}

// ---- The broadcaster inside the process -------------------------------------------------

// Records the names it receives; the first delivery can be held until a gate opens.
class RecordingListener : public CBaseMsgListener {
 public:
  int32_t Listen(CBaseMsg* message) override {
    // mHeld is set before the wait, so one delivery is held and later ones pass straight through.
    // `holding` tells the test that the delivery has begun, and `release` is the test's leave to
    // finish it.
    if (holdFirst && !mHeld) {
      mHeld = true;
      holding.Open();
      release.Wait();
    }
    {
      std::lock_guard<std::mutex> lock(mMutex);
      mNames.push_back(Text(message->GetMsgName()));
    }
    // Counted after the name is stored, so a test that has waited for the count finds the name in
    // Names().
    received.Add();
    return 0;
  }
  std::vector<std::string> Names() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mNames;
  }

  bool holdFirst = false;
  zrtest::Gate holding;  // opens when the first delivery is held
  zrtest::Gate release;  // lets it go on
  zrtest::Counter received;

 private:
  bool mHeld = false;
  std::mutex mMutex;
  std::vector<std::string> mNames;
};

TEST(BroadcasterTest, DeliversInOrderToTheListenersRegisteredWhenSent) {
  // The broadcaster is taken through its whole life here: refused before Initialize(), idle
  // without listeners, delivering, and refused again after Shutdown().
  Ref<CBaseMsgBroadcaster> broadcaster(new CBaseMsgBroadcaster());
  Ref<CBaseMsg> first(new CBaseMsg(CFSTR("first")));
  EXPECT_EQ(kZRBadArgumentErr, broadcaster->SendMessage(first.get())) << "not initialised";
  ASSERT_EQ(0, broadcaster->Initialize());
  EXPECT_EQ(0, broadcaster->SendMessage(first.get())) << "nobody listens: nothing to do";

  Ref<RecordingListener> early(new RecordingListener());
  Ref<RecordingListener> late(new RecordingListener());
  // Set before the listener is added, so that no delivery can slip by unheld.
  early->holdFirst = true;
  broadcaster->AddListener(early.get());
  Ref<CBaseMsg> second(new CBaseMsg(CFSTR("second")));
  Ref<CBaseMsg> third(new CBaseMsg(CFSTR("third")));
  ASSERT_EQ(0, broadcaster->SendMessage(second.get()));
  // Without this wait `late` might be added before the delivery of "second" had begun, and the
  // test would no longer cover a listener that joins in the middle of one.
  ASSERT_TRUE(early->holding.Wait());  // "second" is being delivered
  broadcaster->AddListener(late.get());
  // Returns although `early` is still held inside "second": sending queues the message and does
  // not wait for its delivery.
  ASSERT_EQ(0, broadcaster->SendMessage(third.get()));
  early->release.Open();
  ASSERT_TRUE(early->received.WaitFor(2));
  ASSERT_TRUE(late->received.WaitFor(1));
  // `early` gets both messages in the order sent. `late` joined after "second" was sent and must
  // not see it, even though that delivery was still running.
  EXPECT_EQ((std::vector<std::string>{"second", "third"}), early->Names());
  EXPECT_EQ((std::vector<std::string>{"third"}), late->Names());

  // Shutdown lets the queued deliveries run first; later messages are refused.
  broadcaster->RemoveListener(early.get());
  EXPECT_FALSE(broadcaster->HasListener(early.get()));
  Ref<CBaseMsg> last(new CBaseMsg(CFSTR("last")));
  ASSERT_EQ(0, broadcaster->SendMessage(last.get()));
  EXPECT_EQ(0, broadcaster->Shutdown());
  // No wait on a counter is needed: once Shutdown() has returned, "last" has been delivered.
  EXPECT_EQ((std::vector<std::string>{"third", "last"}), late->Names());
  EXPECT_NE(0, broadcaster->SendMessage(last.get()));
  // Still 2, since `early` was removed before "last" was sent.
  EXPECT_EQ(2, early->received.Get());
}

// ---- Delivery to clients ----------------------------------------------------------------

// A connected client with a listener connection that the server has attached.
CBaseServerAPI* ListeningClient(EchoServer& echo, int attachedBefore) {
  // The second argument asks for a listener connection as well as the command connection. The
  // caller owns the client and puts it in a Ref.
  CBaseServerAPI* client = NewClient(echo.port, true);
  EXPECT_EQ(0, client->Connect(0));
  // The counter runs over the life of the server, so the caller says how many listeners were
  // attached earlier: 0 for the first client, 1 for the second. On return the server knows the
  // listener, and a message sent next will reach it.
  EXPECT_TRUE(echo.observer.listenersAdded.WaitFor(attachedBefore + 1));
  return client;
}

// `raw` is taken up to its terminating zero, so it suits text such as "pixels" but not data with
// zero bytes. The caller owns the message.
CBaseMsg* NewMessage(CFStringRef name, const char* raw = nullptr) {
  CBaseMsg* message = new CBaseMsg(name);
  if (raw) {
    CFRef data(NewData(raw, std::strlen(raw)));
    message->SetRawContent(static_cast<CFDataRef>(data.get()));
  }
  return message;
}

TEST(BroadcastDeliveryTest, MessagesReachTheClientInOrderWithTheirRawBytes) {
  EchoServer echo;
  echo.Start();
  Ref<CBaseServerAPI> client(ListeningClient(echo, 0));
  Ref<CBaseMsg> first(NewMessage(CFSTR("first"), "pixels"));
  Ref<CBaseMsg> second(NewMessage(CFSTR("second")));
  // Both are sent before either is read, so the client's stream has to give them back in the order
  // of sending.
  ASSERT_EQ(0, echo.broadcaster->SendMessage(first.get()));
  ASSERT_EQ(0, echo.broadcaster->SendMessage(second.get()));

  Ref<CHTTPMessage> one(ReceiveBroadcast(client->GetMsgStream()));
  ASSERT_NE(nullptr, one.get());
  EXPECT_EQ("server", Text(one->GetUri()));
  EXPECT_EQ("message", Text(one->GetParamCmd()));
  EXPECT_EQ("packed/packed", Text(one->GetContentType()));
  EXPECT_EQ("first", BroadcastName(one.get()));
  // In the body as received the raw bytes sit under their own key; turning them into raw content
  // again is left to a CBaseMsg made from it.
  EXPECT_EQ("pixels", Bytes(static_cast<CFDataRef>(CFDictionaryGetValue(one->GetResponse(), kBaseMsgRawKey))));
  Ref<CHTTPMessage> two(ReceiveBroadcast(client->GetMsgStream()));
  ASSERT_NE(nullptr, two.get());
  // As read from the stream the type ends after the semicolon, without the charset part that a
  // message not yet sent shows.
  EXPECT_EQ("text/xml;", Text(two->GetContentType()));
  EXPECT_EQ("second", BroadcastName(two.get()));
}

// A client may broadcast (or ask another process to) as soon as its listener has been
// answered; the listener must be registered by then. Each round sends at the earliest
// moment, when a late registration would most often lose the message; a second message
// right behind it shows a lost first one without waiting for a time-out.
TEST(BroadcastDeliveryTest, AMessageSentRightAfterTheListenerIsAnsweredArrives) {
  EchoServer echo;
  echo.Start();
  for (int round = 0; round < 40; ++round) {
    // NewClient() is used directly: ListeningClient() waits until the server has attached the
    // listener, which would hide the very moment this test is after.
    Ref<CBaseServerAPI> client(NewClient(echo.port, true));
    ASSERT_EQ(0, client->Connect(0));
    Ref<CBaseMsg> first(NewMessage(CFSTR("first")));
    Ref<CBaseMsg> second(NewMessage(CFSTR("second")));
    ASSERT_EQ(0, echo.broadcaster->SendMessage(first.get()));
    ASSERT_EQ(0, echo.broadcaster->SendMessage(second.get()));
    Ref<CHTTPMessage> one(ReceiveBroadcast(client->GetMsgStream()));
    ASSERT_NE(nullptr, one.get()) << "round " << round;
    ASSERT_EQ("first", BroadcastName(one.get())) << "round " << round;
    Ref<CHTTPMessage> two(ReceiveBroadcast(client->GetMsgStream()));
    ASSERT_NE(nullptr, two.get()) << "round " << round;
    ASSERT_EQ("second", BroadcastName(two.get())) << "round " << round;
    // Disconnecting in each round keeps the listener count at one, so a message cannot be delayed
    // by a client of an earlier round.
    client->Disconnect();
    // The earlier client's listener is gone before the next round, which then has one.
    ASSERT_TRUE(zrtest::Eventually([&] { return echo.broadcaster->GetListenerCount() == 0; }));
  }
}

TEST(BroadcastDeliveryTest, AClosedListenerFailsQuietlyAndTheNextStillReceives) {
  EchoServer echo;
  echo.Start();
  Ref<CBaseServerAPI> gone(ListeningClient(echo, 0));
  Ref<CBaseServerAPI> staying(ListeningClient(echo, 1));
  // Closed at the client's end without a word to the server, whose broadcaster may still have the
  // listener on its list when the next message is sent.
  gone->GetMsgStream()->Close();
  // Two messages, because the first can be the one that runs into the closed stream; the second
  // shows that delivery goes on after that failure.
  for (CFStringRef name : {CFSTR("one"), CFSTR("two")}) {
    Ref<CBaseMsg> message(NewMessage(name));
    ASSERT_EQ(0, echo.broadcaster->SendMessage(message.get()));
    Ref<CHTTPMessage> received(ReceiveBroadcast(staying->GetMsgStream()));
    ASSERT_NE(nullptr, received.get());
    EXPECT_EQ(Text(name), BroadcastName(received.get()));
  }
}

TEST(BroadcastDeliveryTest, AStalledListenerTimesOutAloneAndIsSkippedAfterwards) {
  EchoServer echo;
  // A short limit keeps the test quick: the message for `other` waits behind the stalled delivery
  // for about this long.
  echo.server.SetPeerTimeoutMilliseconds(200);
  echo.Start();
  Ref<CBaseServerAPI> stalled(ListeningClient(echo, 0));  // registered first: delivered to first
  Ref<CBaseServerAPI> other(ListeningClient(echo, 1));

  Ref<CBaseMsg> first(NewMessage(CFSTR("first")));
  ASSERT_EQ(0, echo.broadcaster->SendMessage(first.get()));
  // With false the message is read but not answered, which leaves the server waiting for this
  // listener's reply until its limit runs out.
  Ref<CHTTPMessage> unanswered(ReceiveBroadcast(stalled->GetMsgStream(), false));
  ASSERT_NE(nullptr, unanswered.get());
  Ref<CHTTPMessage> received(ReceiveBroadcast(other->GetMsgStream()));
  ASSERT_NE(nullptr, received.get()) << "the other listener still gets the message";
  EXPECT_EQ("first", BroadcastName(received.get()));
  // The server gave up on the stalled listener and closed it.
  EXPECT_TRUE(ClosedWithoutAnswer(stalled->GetMsgStream()));

  Ref<CBaseMsg> second(NewMessage(CFSTR("second")));
  ASSERT_EQ(0, echo.broadcaster->SendMessage(second.get()));
  // The stalled listener is closed by now, so this delivery has no silent peer to wait for.
  Ref<CHTTPMessage> next(ReceiveBroadcast(other->GetMsgStream()));
  ASSERT_NE(nullptr, next.get());
  EXPECT_EQ("second", BroadcastName(next.get()));

  // Only the listener was given up: the stalled client's command connection still answers.
  Ref<CHTTPMessage> request(NewRequest(CFSTR("layers"), CFSTR("ping")));
  Ref<CHTTPMessage> answer(Exchange(stalled->GetCmdStream(), request.get()));
  EXPECT_NE(nullptr, answer.get());
}

TEST(BroadcastDeliveryTest, ADirectListenerIsAttachedButNotRegistered) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  // With false the client opens no listener connection, so the connection starts without a
  // listener stream, as checked below.
  Ref<CBaseServerAPI> client(NewClient(port, false));
  ASSERT_EQ(0, client->Connect(0));
  CBaseConnection* connection = echo.server.GetConnectionByID(client->GetConnectionID());
  ASSERT_NE(nullptr, connection);
  EXPECT_EQ(nullptr, connection->GetListenerStream());

  // The last argument asks for a direct listener: the server attaches the stream to the client's
  // connection but does not add it to the broadcaster.
  Ref<CBaseStream> direct(AskToListen(port, client->GetConnectionID(), true));
  // The stream is attached on the server's side, so it is looked at after the observer has
  // reported it.
  ASSERT_TRUE(echo.observer.listenersAdded.WaitFor(1));
  EXPECT_NE(nullptr, connection->GetListenerStream());
  EXPECT_EQ(0, echo.broadcaster->GetListenerCount());
}

TEST(BroadcastDeliveryTest, ANewListenerReplacesTheClientsFirstOne) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  Ref<CBaseServerAPI> client(ListeningClient(echo, 0));
  // Uses the connection ID of a client that already listens, so the server has two streams for one
  // connection and must choose.
  Ref<CBaseStream> second(AskToListen(port, client->GetConnectionID()));
  // The counter adds up attachments and never goes down for the replaced one, hence 2 here while
  // the broadcaster's count below is 1.
  ASSERT_TRUE(echo.observer.listenersAdded.WaitFor(2));
  EXPECT_TRUE(ClosedWithoutAnswer(client->GetMsgStream())) << "the first listener is closed";
  EXPECT_EQ(1, echo.broadcaster->GetListenerCount());
  Ref<CBaseMsg> message(NewMessage(CFSTR("hello")));
  ASSERT_EQ(0, echo.broadcaster->SendMessage(message.get()));
  // The message has to arrive on the new stream, which shows that the registered listener is the
  // second and not a leftover of the first.
  Ref<CHTTPMessage> received(ReceiveBroadcast(second.get()));
  ASSERT_NE(nullptr, received.get());
  EXPECT_EQ("hello", BroadcastName(received.get()));
}

TEST(BroadcastDeliveryTest, TheListenerLeavesWithItsConnection) {
  EchoServer echo;
  echo.Start();
  Ref<CBaseServerAPI> client(ListeningClient(echo, 0));
  EXPECT_EQ(1, echo.broadcaster->GetListenerCount());
  // Only the command stream is closed by the client; the listener stream is left open so that the
  // server has to close it.
  client->GetCmdStream()->Close();
  ASSERT_TRUE(echo.observer.ended.WaitFor(1));
  // Polled, since the end of the connection may be reported a little before the listener has left
  // the broadcaster.
  EXPECT_TRUE(zrtest::Eventually([&] { return echo.broadcaster->GetListenerCount() == 0; }));
  EXPECT_TRUE(ClosedWithoutAnswer(client->GetMsgStream()));
}

}  // namespace
