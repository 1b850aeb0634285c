// The request server and its client over real loopback sockets: the protocol ("connect",
// "connect_listener", one-shot requests), framing through a live server, the API-version
// answer, the peer check against fixture socket tables, unguessable connection ids, the
// connection cap, read time-outs, shutdown, an independent HTTP client (curl) and an
// exchange with a second process.
#include "ZRTestPaths.h"
#include "ServerTestSupport.h"

#include "ZRErrors.h"
#include "ZRTestSupport.h"

#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

// Runs an in-process EchoServer, sends it requests over client sockets and compares the answers
// with the counts its observer keeps. A client connects on a command stream, gets a connection id
// in the answer and may attach a second stream with that id, over which the broadcaster's messages
// then arrive. A refusal shows as a stream that closes without an answer, so the negative cases
// wait for that close before they read a counter. Limits and the substitute system root are set
// before Start, and tests wait on the observer where the server may still be at work after the
// client has its answer.
extern char** environ;

namespace {

using namespace servertest;

// ---- Records ----------------------------------------------------------------------------

TEST(RecordTest, SharedRecordsRefuseChangesUntilMadeEditable) {
  // The source starts with one field, "a". Its count is read again after each kind of record has
  // been changed, so a write that leaked through to it would show as a count above 1.
  CFMutableDictionaryRef source = ZRUtilsCFDictionaryCreateMutable2();
  CFRef holdSource(source);
  ZRUtilsCFDictionarySetValueInt(source, CFSTR("a"), 1);

  Ref<CBaseRecord> shared(new CBaseRecord(source, false));
  EXPECT_FALSE(shared->IsEditable());
  EXPECT_EQ(static_cast<CFDictionaryRef>(source), shared->GetDictionary());
  // On a record that shares its dictionary this call is dropped without an error: the count stays
  // 1. A caller that forgets MakeEditable loses the field without being told.
  shared->SetField(CFSTR("b"), 2);
  EXPECT_EQ(1, shared->GetFieldCount());
  // From here the record works on a dictionary of its own: the same SetField now brings its count
  // to 2 while the source still counts 1.
  shared->MakeEditable();
  shared->SetField(CFSTR("b"), 2);
  EXPECT_EQ(2, shared->GetFieldCount());
  EXPECT_EQ(1, CFDictionaryGetCount(source)) << "the shared dictionary is never changed";

  // With true as the second argument the record has its own copy from the start, so the fields
  // below go in without a call to MakeEditable.
  Ref<CBaseRecord> copy(new CBaseRecord(source, true));
  copy->SetField(CFSTR("c"), 3.5);
  // 4000000000 lies above the largest signed 32-bit value, 2147483647. Stored as a signed int it
  // would come back as -294967296, which the double read below would reveal.
  copy->SetField(CFSTR("d"), 4000000000u);
  // A null value adds no field and does no harm. The count further down is therefore 3, for "a",
  // "c" and "d", and not 4.
  copy->SetField(CFSTR("e"), static_cast<CFTypeRef>(nullptr));
  EXPECT_EQ(3.5, copy->GetFieldDouble(CFSTR("c")));
  EXPECT_EQ(4000000000.0, copy->GetFieldDouble(CFSTR("d")));
  EXPECT_EQ(1, copy->GetFieldInt(CFSTR("a")));
  EXPECT_EQ(3, copy->GetFieldCount());
  EXPECT_EQ(1, CFDictionaryGetCount(source));

  // A null source gives an empty record rather than a failure. It has no shared dictionary to
  // protect, so SetFields fills it although false was passed and MakeEditable was never called.
  Ref<CBaseRecord> empty(new CBaseRecord(nullptr, false));
  EXPECT_EQ(0, empty->GetFieldCount());
  empty->SetFields(copy->GetDictionary());
  EXPECT_EQ(3, empty->GetFieldCount());
}

TEST(RecordTest, ResponseKeys) {
  // Writes through the setters and reads the raw dictionary keys, then goes the other way by
  // wrapping that dictionary in a second response. Both the key names and the number -6969 are
  // spelled out, because a peer sees them in the message; a changed key would pass if only setters
  // and getters were compared.
  Ref<CBaseResponse> response(new CBaseResponse());
  response->SetResult(kZRAPIVersionMismatchErr);
  response->SetConnectionID(CFSTR("connection-id-7"));
  response->SetAPIVersion(3);
  CFDictionaryRef fields = response->GetDictionary();
  EXPECT_EQ(-6969, ZRUtilsCFDictionaryGetValueInt(fields, CFSTR("result")));
  EXPECT_EQ("connection-id-7", Text(CFDictionaryGetValue(fields, CFSTR("connection-id"))));
  EXPECT_EQ(3, ZRUtilsCFDictionaryGetValueInt(fields, CFSTR("api-version")));
  Ref<CBaseResponse> read(new CBaseResponse(fields, false));
  EXPECT_EQ(-6969, read->GetResult());
  EXPECT_EQ("connection-id-7", Text(read->GetConnectionID()));
}

// ---- Connecting -------------------------------------------------------------------------

// The 32 lower-case hex digits that follow `prefix` in `id` and end it; empty when `id`
// has another form. (Not std::regex: GCC 12 warns inside it under the sanitizers.)
std::string KeyAfter(const std::string& id, const std::string& prefix) {
  // The exact length is checked first, so what remains after the prefix is 32 characters and
  // nothing can trail the key. For "connection-id-0-", which has 16 characters, only an id of 48
  // gets past this line.
  if (id.size() != prefix.size() + 32 || id.compare(0, prefix.size(), prefix) != 0) return {};
  const std::string key = id.substr(prefix.size());
  for (char c : key)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  return key;
}

// The number in an id follows the order of the connects, 0 and then 1, so it can be predicted. The
// key after it is what differs unpredictably, and the test needs both parts.
TEST(RequestServerTest, ConnectAnswersZeroWithUnguessableIdsInOrder) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  Ref<CBaseServerAPI> first(NewClient(port, false));
  Ref<CBaseServerAPI> second(NewClient(port, false));
  ASSERT_EQ(0, first->Connect(0));
  ASSERT_EQ(0, second->Connect(0));

  const std::string firstID = Text(first->GetConnectionID());
  const std::string secondID = Text(second->GetConnectionID());
  const std::string firstKey = KeyAfter(firstID, "connection-id-0-");
  const std::string secondKey = KeyAfter(secondID, "connection-id-1-");
  ASSERT_FALSE(firstKey.empty()) << firstID;
  ASSERT_FALSE(secondKey.empty()) << secondID;
  EXPECT_NE(firstKey, secondKey);
  EXPECT_NE(nullptr, echo.server.GetConnectionByID(first->GetConnectionID()));
  // The numbered part without its key finds no connection, although connection 0 exists at this
  // moment. A lookup that matched by prefix would fail here.
  EXPECT_EQ(nullptr, echo.server.GetConnectionByID(CFSTR("connection-id-0")));

  // Both peers are this process: a real same-user connection passes the check.
  ASSERT_TRUE(echo.observer.started.WaitFor(2));
  std::lock_guard<std::mutex> lock(echo.observer.mutex);
  for (const CBaseServerPeer& peer : echo.observer.peers) {
    EXPECT_TRUE(peer.known);
    EXPECT_EQ(geteuid(), peer.uid);
    EXPECT_NE(0u, peer.socketInode);
  }
}

// Asks for API version 3 and checks both ends: the client must report the mismatch and give up its
// streams and sockets, and the server must see the connection it had started come to an end.
TEST(RequestServerTest, AnotherAPIVersionIsAnsweredWithMinus6969AndTheClientCloses) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  Ref<CBaseServerAPI> client(NewClient(port, true));
  auto* command = static_cast<CBaseStreamSocket*>(client->GetCmdStream());
  auto* listener = static_cast<CBaseStreamSocket*>(client->GetMsgStream());
  // Ref takes over a reference without adding one, while GetSocket hands out a pointer the stream
  // still owns. The AddRef calls below balance the later releases and keep both socket objects
  // alive after the client has dropped its streams, so that their descriptors can still be
  // inspected.
  Ref<CBaseSocket> commandSocket(command->GetSocket());
  Ref<CBaseSocket> listenerSocket(listener->GetSocket());
  commandSocket->AddRef();
  listenerSocket->AddRef();

  EXPECT_EQ(kZRAPIVersionMismatchErr, client->Connect(3));
  EXPECT_EQ(nullptr, client->GetConnectionID());
  EXPECT_EQ(nullptr, client->GetCmdStream());
  EXPECT_EQ(nullptr, client->GetMsgStream());
  // A closed socket object holds a negative descriptor. Looking at the sockets themselves shows
  // that the client really closed them and did not merely forget its stream pointers.
  EXPECT_LT(commandSocket->GetSocket(), 0);
  EXPECT_LT(listenerSocket->GetSocket(), 0);
  // The server started the connection all the same; it ends as the client closed.
  EXPECT_TRUE(echo.observer.started.WaitFor(1));
  EXPECT_TRUE(echo.observer.ended.WaitFor(1));
}

// Sends three kinds of request over one stream in turn: a connect, one with an escaped parameter
// and an XML body, and one with a packed body. An answer that left bytes unread, or a length that
// was off by one, would spoil the exchange after it.
TEST(RequestServerTest, FramingThroughALiveServer) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  Ref<CBaseStream> stream(OpenStream(port));
  ASSERT_NE(nullptr, stream.get());

  // The connect request by hand: the answer's body carries the result and the id.
  Ref<CHTTPMessage> connect(NewRequest(CFSTR("server"), CFSTR("connect")));
  connect->SetParam(CFSTR("api-version"), 0);
  Ref<CHTTPMessage> connected(Exchange(stream.get(), connect.get()));
  ASSERT_NE(nullptr, connected.get());
  EXPECT_EQ(200, connected->GetStatusCode());
  EXPECT_EQ("text/xml;", Text(connected->GetContentType()));
  ASSERT_NE(nullptr, connected->GetBaseResponse());
  EXPECT_EQ(0, connected->GetBaseResponse()->GetResult());
  // Kept for the second exchange, whose body names the connection that handled it. The two must
  // agree, since a connect and the requests after it on the same socket belong to one connection.
  const std::string id = Text(connected->GetBaseResponse()->GetConnectionID());

  // An escaped parameter and an XML body.
  Ref<CHTTPMessage> xml(NewRequest(CFSTR("layers"), CFSTR("ping")));
  // These characters have a meaning in a query. Sent unescaped, "arg=a b&c=d?/%" would be split at
  // the "&" into arg "a b" and a second parameter c, so the full text comes back only if it was
  // escaped and unescaped once each.
  xml->SetParam(CFSTR("arg"), CFSTR("a b&c=d?/%"));
  // The text has four characters but five bytes in UTF-8, so a body length counted in characters
  // would cut the XML short by one byte.
  CFRef accented(CFStringCreateWithCString(kCFAllocatorDefault, "caf\xc3\xa9", kCFStringEncodingUTF8));
  xml->SetContentString(CFSTR("value"), static_cast<CFStringRef>(accented.get()));
  Ref<CHTTPMessage> echoed(Exchange(stream.get(), xml.get()));
  ASSERT_NE(nullptr, echoed.get());
  CFDictionaryRef body = echoed->GetResponse();
  ASSERT_NE(nullptr, body);
  EXPECT_EQ("layers", Text(CFDictionaryGetValue(body, CFSTR("uri"))));
  EXPECT_EQ("ping", Text(CFDictionaryGetValue(body, CFSTR("cmd"))));
  EXPECT_EQ("a b&c=d?/%", Text(CFDictionaryGetValue(body, CFSTR("arg"))));
  EXPECT_EQ(std::string("caf\xc3\xa9"), Text(CFDictionaryGetValue(body, CFSTR("value"))));
  EXPECT_EQ(id, Text(CFDictionaryGetValue(body, CFSTR("connection"))));

  // A packed body: the raw bytes arrive beside the list.
  Ref<CBaseMsg> tile(new CBaseMsg(CFSTR("tile")));
  // The data begins with a zero byte and its length is passed explicitly. Anything on the way that
  // took it for a C string would see length 0 instead of the 5 expected below.
  CFRef raw(CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>("\0\1\2\3\4"), 5));
  tile->SetRawContent(static_cast<CFDataRef>(raw.get()));
  Ref<CHTTPMessage> packed(NewRequest(CFSTR("tiles"), CFSTR("put")));
  packed->SetContent(tile.get());
  Ref<CHTTPMessage> packedEcho(Exchange(stream.get(), packed.get()));
  ASSERT_NE(nullptr, packedEcho.get());
  ASSERT_NE(nullptr, packedEcho->GetResponse());
  EXPECT_EQ(5, ZRUtilsCFDictionaryGetValueInt(packedEcho->GetResponse(), CFSTR("raw-length")));
}

// No connect request is sent here: the first ordinary request is enough to start a connection, and
// the requests after it on that socket are read by the same one.
TEST(RequestServerTest, AOneShotRequestStartsAConnectionThatReadsOn) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  Ref<CBaseStream> stream(OpenStream(port));
  ASSERT_NE(nullptr, stream.get());
  std::string firstConnection;
  for (const char* command : {"ping", "pong", "ping"}) {
    CFRef text(CFStringCreateWithCString(kCFAllocatorDefault, command, kCFStringEncodingUTF8));
    Ref<CHTTPMessage> request(NewRequest(CFSTR("layers"), static_cast<CFStringRef>(text.get())));
    Ref<CHTTPMessage> answer(Exchange(stream.get(), request.get()));
    ASSERT_NE(nullptr, answer.get());
    const std::string connection = Text(CFDictionaryGetValue(answer->GetResponse(), CFSTR("connection")));
    EXPECT_EQ(command, Text(CFDictionaryGetValue(answer->GetResponse(), CFSTR("cmd"))));
    // The first answer sets the id that the later ones are compared with. On that first pass the
    // comparison below holds trivially; the second and third passes do the checking.
    if (firstConnection.empty()) firstConnection = connection;
    EXPECT_EQ(firstConnection, connection) << "one connection reads every request of its socket";
  }
  EXPECT_EQ(1, echo.observer.started.Get());
  // A handler's non-zero result ends the connection ("quit" returns 1 without answering).
  Ref<CHTTPMessage> quit(NewRequest(CFSTR("quit"), nullptr));
  ASSERT_EQ(0, quit->Write(stream.get()));
  EXPECT_TRUE(ClosedWithoutAnswer(stream.get()));
  EXPECT_TRUE(echo.observer.ended.WaitFor(1));
}

// An unknown command for "server" must not fall through to the rule that any first request starts
// a connection, so the started count has to stay 0 after the close.
TEST(RequestServerTest, OtherServerCommandsAreDroppedWithoutAnAnswer) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  Ref<CBaseStream> stream(OpenStream(port));
  ASSERT_NE(nullptr, stream.get());
  Ref<CHTTPMessage> request(NewRequest(CFSTR("server"), CFSTR("shutdown")));
  ASSERT_EQ(0, request->Write(stream.get()));
  EXPECT_TRUE(ClosedWithoutAnswer(stream.get()));
  EXPECT_EQ(0, echo.observer.started.Get());
}

// ---- Listener connections ---------------------------------------------------------------

TEST(RequestServerTest, AGuessedConnectionIdAttachesNothing) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  Ref<CBaseServerAPI> client(NewClient(port, false));
  ASSERT_EQ(0, client->Connect(0));
  const std::string id = Text(client->GetConnectionID());
  std::string nearMiss = id;
  // Changes only the last hex digit, to '1' if it was '0' and to '0' otherwise. The guess keeps
  // the right length, number and alphabet, so it can fail only if the whole key is compared.
  nearMiss.back() = nearMiss.back() == '0' ? '1' : '0';

  // Every attach request is answered with "result" 0; the wrong ones are then dropped.
  for (const std::string& guess : {std::string("connection-id-0"), std::string("connection-id-1"), nearMiss,
                                   std::string("")}) {
    SCOPED_TRACE(guess);
    CFRef text(CFStringCreateWithCString(kCFAllocatorDefault, guess.c_str(), kCFStringEncodingUTF8));
    // The empty case passes null instead of an empty string to AskToListen.
    Ref<CBaseStream> stream(AskToListen(port, guess.empty() ? nullptr : static_cast<CFStringRef>(text.get())));
    ASSERT_NE(nullptr, stream.get());
    EXPECT_TRUE(ClosedWithoutAnswer(stream.get()));
  }
  // Each guess has been seen to close by now, so the zeros are read after the server dealt with
  // them and not merely before it got round to attaching one.
  EXPECT_EQ(0, echo.observer.listenersAdded.Get());
  EXPECT_EQ(0, echo.broadcaster->GetListenerCount());

  // The real id, from the connection's own process, attaches.
  Ref<CBaseStream> listener(AskToListen(port, client->GetConnectionID()));
  EXPECT_TRUE(echo.observer.listenersAdded.WaitFor(1));
  EXPECT_EQ(1, echo.broadcaster->GetListenerCount());
}

// The fixture gives all three sockets the same user and differs only in which process holds them.
// A correct id is therefore not enough: the listener's socket must belong to the process that
// holds the command socket.
TEST(RequestServerTest, AListenerFromAnotherProcessOfTheUserIsRefused) {
  EchoServer echo;
  SystemRoot root;
  echo.server.SetSystemRoot(root.path);
  const uint16_t port = echo.Start();
  // These clients know their local port before they connect, so the socket table can name them in
  // advance.
  BoundClient command, foreignListener, ownListener;
  const uint32_t uid = geteuid();
  // Each row ties a client port to a socket inode, and the HoldSocket calls tie inodes to
  // processes. From the foreign port the way leads to inode 222 and process 200; from the command
  // port and the own listener it leads to 111 and 333, both held by process 100.
  root.WriteTcpTable({TcpRow(0, command.port, port, uid, 111), TcpRow(1, foreignListener.port, port, uid, 222),
                      TcpRow(2, ownListener.port, port, uid, 333)});
  root.HoldSocket(100, 3, 111);  // the client's process holds its command socket
  root.HoldSocket(200, 3, 222);  // another process of the same user
  root.HoldSocket(100, 4, 333);  // the client's own listener socket

  Ref<CBaseStream> commandStream(command.Connect(port));
  ASSERT_NE(nullptr, commandStream.get());
  Ref<CHTTPMessage> connect(NewRequest(CFSTR("server"), CFSTR("connect")));
  Ref<CHTTPMessage> connected(Exchange(commandStream.get(), connect.get()));
  ASSERT_NE(nullptr, connected.get());
  // The id is borrowed from the answer, which is why `connected` has to live until the last attach
  // request below has been written.
  CFStringRef id = connected->GetBaseResponse()->GetConnectionID();
  ASSERT_NE(nullptr, id);

  struct Case {
    const char* name;
    BoundClient* socket;
    bool attached;
  } cases[] = {{"another process", &foreignListener, false}, {"the same process", &ownListener, true}};
  int attachedSoFar = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<CBaseStream> stream(c.socket->Connect(port));
    ASSERT_NE(nullptr, stream.get());
    Ref<CHTTPMessage> request(NewRequest(CFSTR("server"), CFSTR("connect_listener")));
    request->SetParam(CFSTR("connection-id"), id);
    Ref<CHTTPMessage> answer(Exchange(stream.get(), request.get()));
    ASSERT_NE(nullptr, answer.get());
    // Both cases get result 0, the refused one as well, so the answer tells a client nothing about
    // whether it was attached. Only the close or the observer's count separates the two.
    EXPECT_EQ(0, answer->GetBaseResponse()->GetResult());
    if (c.attached) {
      EXPECT_TRUE(echo.observer.listenersAdded.WaitFor(++attachedSoFar));
    } else {
      EXPECT_TRUE(ClosedWithoutAnswer(stream.get()));
      EXPECT_EQ(attachedSoFar, echo.observer.listenersAdded.Get());
    }
  }
  EXPECT_EQ(1, echo.broadcaster->GetListenerCount());
}

// ---- Who may connect --------------------------------------------------------------------

TEST(RequestServerTest, OnlyPeersOfTheSameUserAreAnswered) {
  EchoServer echo;
  SystemRoot root;
  echo.server.SetSystemRoot(root.path);
  const uint16_t port = echo.Start();
  const uint32_t uid = geteuid();
  struct Case {
    const char* name;
    bool listed;
    uint32_t uid;
    uint64_t inode;
    bool answered;
  } cases[] = {
      {"another user", true, uid + 1, 501, false},
      {"not a socket of this machine", false, uid, 502, false},
      {"a socket its process has closed", true, uid, 0, false},
      {"the same user", true, uid, 503, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    BoundClient client;
    std::vector<std::string> rows;
    if (c.listed) rows.push_back(TcpRow(0, client.port, port, c.uid, c.inode));
    // The table is rewritten before the client connects, because the server looks the peer up once
    // the connection arrives. Written later, it could still hold the row of the case before.
    root.WriteTcpTable(rows);
    Ref<CBaseStream> stream(client.Connect(port));
    ASSERT_NE(nullptr, stream.get());
    Ref<CHTTPMessage> connect(NewRequest(CFSTR("server"), CFSTR("connect")));
    // Starts at a value that neither outcome expects, so the ENOTCONN check below cannot pass
    // unless Exchange has stored a result.
    int32_t result = -2;
    Ref<CHTTPMessage> answer(Exchange(stream.get(), connect.get(), &result));
    if (c.answered) {
      ASSERT_NE(nullptr, answer.get());
      EXPECT_EQ(0, answer->GetBaseResponse()->GetResult());
    } else {
      EXPECT_EQ(nullptr, answer.get());
      EXPECT_EQ(ENOTCONN, result) << "closed without an answer";
    }
  }
  EXPECT_TRUE(echo.observer.started.WaitFor(1));
  // The wait returns once one connection has started; the exact count then catches a refused peer
  // that was given one as well.
  EXPECT_EQ(1, echo.observer.started.Get()) << "only the accepted peer made a connection";
}

// A peer that closed its connection before the server came to it (a client that gave up
// waiting on a busy server) is no stranger: it is dropped as gone, not refused as a socket
// of another machine; one still there is identified.
TEST(RequestServerTest, APeerThatLeftBeforeItsCheckIsDroppedAsGoneNotAsAStranger) {
  const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  ASSERT_GE(listener, 0);
  // The zeroed address leaves the port at 0, so the system picks a free one. getsockname writes
  // the chosen port back into the same structure, which the clients below use to connect.
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  ASSERT_EQ(0, bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address));
  ASSERT_EQ(0, listen(listener, 4));
  ASSERT_EQ(0, getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size));
  for (const bool leaves : {false, true}) {
    SCOPED_TRACE(leaves ? "the peer left" : "the peer stays");
    // A new capture for each pass, so messages logged in the first pass are not counted in the
    // second.
    zrtest::LogCapture log;
    const int client = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE(client, 0);
    ASSERT_EQ(0, connect(client, reinterpret_cast<sockaddr*>(&address), sizeof address));
    sockaddr_in local{}, remote{};
    socklen_t localSize = sizeof local, remoteSize = sizeof remote;
    // The connection is accepted before the client leaves, which puts the departure between accept
    // and the identity check. The endpoints are noted now too, while both ends exist.
    const int accepted = accept4(listener, reinterpret_cast<sockaddr*>(&remote), &remoteSize, SOCK_CLOEXEC);
    ASSERT_GE(accepted, 0);
    ASSERT_EQ(0, getsockname(accepted, reinterpret_cast<sockaddr*>(&local), &localSize));
    if (leaves) {
      close(client);
      // close returns before the other end has necessarily noticed. Waiting up to five seconds for
      // POLLRDHUP makes sure the departure has arrived; without it IdentifyPeer could still find a
      // peer that seems present.
      pollfd gone{accepted, static_cast<short>(POLLRDHUP), 0};
      ASSERT_EQ(1, poll(&gone, 1, 5000));
    }
    Ref<CBaseSocket> socket(new CBaseSocket());
    socket->SetSocket(accepted);
    Ref<CBaseServerPeerStream> stream(new CBaseServerPeerStream());
    stream->SetSocket(socket.get());
    // Addresses are passed in network byte order, as the socket calls deliver them, but ports are
    // converted to host order. Mixing the two would make the lookup search for a socket that does
    // not exist.
    stream->SetEndpoints(local.sin_addr.s_addr, ntohs(local.sin_port), remote.sin_addr.s_addr, ntohs(remote.sin_port));
    const int32_t result = stream->IdentifyPeer(std::string());
    // A departed peer yields ECONNRESET and one log line of its own. The checks after it make sure
    // that the message for strangers stays out of the log in both passes.
    EXPECT_EQ(leaves ? ECONNRESET : 0, result);
    EXPECT_EQ(leaves ? 1 : 0, log.count("its peer left before it was served")) << log.all();
    EXPECT_EQ(0, log.count("no socket of this machine")) << log.all();
    EXPECT_EQ(!leaves, stream->GetPeer().known);
    stream->Close();
    if (!leaves) close(client);
  }
  close(listener);
}

// The address of the listening row of `port` in the real /proc/net/tcp, as printed there.
std::string ListeningAddress(uint16_t port) {
  std::ifstream table("/proc/net/tcp");
  std::string line;
  char wanted[8];
  // The table prints ports as four upper-case hex digits, so port 8080 becomes ":1F90". With the
  // terminating zero that takes 6 of the 8 bytes.
  std::snprintf(wanted, sizeof wanted, ":%04X", port);
  while (std::getline(table, line)) {
    std::istringstream fields(line);
    std::string slot, local, remote, state;
    fields >> slot >> local >> remote >> state;
    // State 0A marks a listening socket, which leaves out connections that use the same port. An
    // IPv4 entry has 13 characters: 8 for the address, a colon and 4 for the port. The heading
    // line fails the state test and is passed over.
    if (state == "0A" && local.size() == 13 && local.substr(8) == wanted) return local.substr(0, 8);
  }
  return "";
}

TEST(RequestServerTest, ListensOnLoopbackUnlessEveryInterfaceIsAskedFor) {
  {
    EchoServer echo;
    ASSERT_EQ(0, echo.server.StartListening(0));
    EXPECT_EQ("0100007F", ListeningAddress(echo.server.GetListeningPort()));
  }
  {
    EchoServer echo;
    const uint16_t port = echo.Start(kZRServerListenAny);
    EXPECT_EQ("00000000", ListeningAddress(port));
  }
  EchoServer echo;
  // 2 is not an accepted choice of interface and is refused with an error rather than treated as
  // one of the valid ones.
  EXPECT_EQ(kZRBadArgumentErr, echo.server.StartListening2(2, 0));
}

// ---- Limits -----------------------------------------------------------------------------

// True when a ping on the client's command stream is answered.
bool Answers(CBaseServerAPI* client) {
  // The client must have connected first, as its command stream is used directly. A stream the
  // server has closed gives no answer and so false, which lets the tests below tell surviving
  // clients from displaced ones. The ping also counts as activity and makes this client the most
  // recently served.
  Ref<CHTTPMessage> request(NewRequest(CFSTR("layers"), CFSTR("ping")));
  Ref<CHTTPMessage> answer(Exchange(client->GetCmdStream(), request.get()));
  return answer.get() != nullptr;
}

// A full server makes room for a new client by closing the socket that has waited longest
// for nothing, whether it sits idle after its answers or trickles a request; clients with
// a listener stay, and when only they are left the newcomer is turned away.
TEST(RequestServerTest, AFullServerClosesTheIdlestSocketForANewClient) {
  // Stops in the middle of the start line with no line end, so the server has to keep waiting for
  // the rest and the socket never gets as far as a connection.
  const std::string partial = "GET /layers?cmd=pi";
  {
    SCOPED_TRACE("idle keep-alive connections");
    EchoServer echo;
    echo.server.SetMaxConnections(2);
    const uint16_t port = echo.Start();
    Ref<CBaseServerAPI> first(NewClient(port, false));
    Ref<CBaseServerAPI> second(NewClient(port, false));
    ASSERT_EQ(0, first->Connect(0));
    ASSERT_EQ(0, second->Connect(0));
    ASSERT_TRUE(Answers(first.get()));
    ASSERT_TRUE(Answers(second.get()));  // the second was answered last: the first is idlest
    // With a limit of 2 and two clients present, this third one needs a place. The pings above
    // left the first client waiting longest, so it is the one that must go.
    Ref<CBaseServerAPI> third(NewClient(port, false));
    ASSERT_EQ(0, third->Connect(0));
    EXPECT_TRUE(ClosedWithoutAnswer(first->GetCmdStream()));
    EXPECT_TRUE(Answers(second.get()));
    EXPECT_TRUE(Answers(third.get()));
  }
  {
    SCOPED_TRACE("sockets trickling their first request");
    EchoServer echo;
    echo.server.SetMaxConnections(2);
    const uint16_t port = echo.Start();
    // Plain pointers, each released by hand at the end of the block, because the sockets have to
    // stay open together while the clients connect.
    std::vector<CBaseStream*> slow;
    for (int i = 0; i < 2; ++i) {
      slow.push_back(OpenStream(port));
      ASSERT_NE(nullptr, slow.back());
      WriteBytes(slow.back(), partial);
    }
    std::vector<CBaseServerAPI*> clients;
    for (int i = 0; i < 2; ++i) {
      clients.push_back(NewClient(port, false));
      // Each client displaces one trickling socket. For the second to succeed the server must pick
      // the remaining slow socket and not the first client, which was answered a moment ago.
      EXPECT_EQ(0, clients.back()->Connect(0)) << "client " << i;
      EXPECT_TRUE(Answers(clients.back()));
    }
    for (CBaseStream* stream : slow) {
      EXPECT_TRUE(ClosedWithoutAnswer(stream));
      stream->Release();
    }
    for (CBaseServerAPI* client : clients) client->Release();
  }
  {
    SCOPED_TRACE("clients with listeners stay");
    EchoServer echo;
    // Two clients with listeners hold four sockets between them, yet a third client still fits
    // under a limit of 3. An attached listener therefore does not take a place of its own.
    echo.server.SetMaxConnections(3);
    const uint16_t port = echo.Start();
    Ref<CBaseServerAPI> first(NewClient(port, true));
    Ref<CBaseServerAPI> second(NewClient(port, true));
    ASSERT_EQ(0, first->Connect(0));
    ASSERT_EQ(0, second->Connect(0));
    // Connect may return before the server has attached the listeners. If the third client came
    // sooner, the first two could still look like clients without one and be chosen to make room.
    ASSERT_TRUE(echo.observer.listenersAdded.WaitFor(2));
    Ref<CBaseServerAPI> third(NewClient(port, false));
    ASSERT_EQ(0, third->Connect(0));
    Ref<CBaseServerAPI> fourth(NewClient(port, false));
    ASSERT_EQ(0, fourth->Connect(0));
    EXPECT_TRUE(ClosedWithoutAnswer(third->GetCmdStream())) << "the one client without a listener made room";
    for (CBaseServerAPI* client : {first.get(), second.get(), fourth.get()}) EXPECT_TRUE(Answers(client));
    // Shows that the listener streams survived as well; the pings above only prove that the
    // command streams did.
    Ref<CBaseMsg> message(new CBaseMsg(CFSTR("still-here")));
    ASSERT_EQ(0, echo.broadcaster->SendMessage(message.get()));
    for (CBaseServerAPI* client : {first.get(), second.get()}) {
      Ref<CHTTPMessage> received(ReceiveBroadcast(client->GetMsgStream()));
      EXPECT_EQ("still-here", BroadcastName(received.get()));
    }
  }
  {
    SCOPED_TRACE("a busy connection stays and the newcomer is turned away");
    EchoServer echo;
    echo.server.SetMaxConnections(1);
    const uint16_t port = echo.Start();
    Ref<CBaseServerAPI> busy(NewClient(port, false));
    ASSERT_EQ(0, busy->Connect(0));
    Ref<CHTTPMessage> hold(NewRequest(CFSTR("hold"), nullptr));
    ASSERT_EQ(0, hold->Write(busy->GetCmdStream()));
    // The newcomer may come only when the handler is known to be at work. Before that the
    // connection would count as idle and would be closed to make room.
    ASSERT_TRUE(echo.observer.holding.WaitFor(1));
    Ref<CBaseStream> newcomer(OpenStream(port));
    ASSERT_NE(nullptr, newcomer.get());
    EXPECT_TRUE(ClosedWithoutAnswer(newcomer.get()));
    // The handler has to be let go before the answer is read, because until then it sends none and
    // the read would wait for it.
    echo.observer.release.Open();
    Ref<CHTTPMessage> answer(new CHTTPMessage(kHTTPMessageResponse));
    EXPECT_EQ(0, answer->Read(busy->GetCmdStream()));
  }
}

// Each request must arrive whole within the request time-out, however its bytes trickle
// in; the far longer peer time-out (which bounds each single wait) never comes into play.
// Waiting between requests is not part of any request.
TEST(RequestServerTest, ARequestMustArriveWholeWithinItsDeadline) {
  EchoServer echo;
  // Only the limit for a whole request is shortened. A close after about 200 ms therefore has to
  // come from it and not from the limit on a single wait.
  echo.server.SetRequestTimeoutMilliseconds(200);
  const uint16_t port = echo.Start();
  Ref<CBaseServerAPI> idle(NewClient(port, false));
  ASSERT_EQ(0, idle->Connect(0));

  // Announces 10 body bytes and delivers 3. The headers are complete, so the deadline must go on
  // covering the body while the remaining 7 bytes are awaited.
  const std::string partial = "GET /layers?cmd=ping HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc";
  Ref<CBaseStream> first(OpenStream(port));
  ASSERT_NE(nullptr, first.get());
  WriteBytes(first.get(), partial);
  EXPECT_TRUE(ClosedWithoutAnswer(first.get())) << "a first request that does not arrive in time";

  Ref<CBaseServerAPI> client(NewClient(port, false));
  ASSERT_EQ(0, client->Connect(0));
  WriteBytes(client->GetCmdStream(), partial);
  EXPECT_TRUE(ClosedWithoutAnswer(client->GetCmdStream())) << "a later request that does not arrive in time";
  ASSERT_TRUE(echo.observer.ended.WaitFor(1));

  // Idle for longer than a request may take, and still served.
  EXPECT_TRUE(Answers(idle.get()));
  // Just the later request had a connection to end. The first socket was closed before it became
  // one and adds nothing to this count.
  EXPECT_EQ(1, echo.observer.ended.Get());
}

// A query that repeats one name beyond the bound is refused as soon as it is read, and
// the server goes on serving.
TEST(RequestServerTest, AQueryOfTooManyParametersIsRefusedAtOnce) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  std::string line = "GET /layers?cmd=ping";
  // Builds a start line of roughly 709,000 bytes with 80,000 parameters named "id", complete with
  // its final blank line. The close is therefore due to the number of parameters and not to a
  // request that never finished.
  for (int i = 0; i < 80000; ++i) line += "&id=" + std::to_string(i);
  line += " HTTP/1.1\r\n\r\n";
  Ref<CBaseStream> stream(OpenStream(port));
  ASSERT_NE(nullptr, stream.get());
  WriteBytes(stream.get(), line);
  EXPECT_TRUE(ClosedWithoutAnswer(stream.get()));
  Ref<CBaseServerAPI> client(NewClient(port, false));
  ASSERT_EQ(0, client->Connect(0));
  EXPECT_TRUE(Answers(client.get()));
}

TEST(RequestServerTest, AnUnreadableFirstRequestClosesOnlyItsSocket) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  // Read on its own worker: a client that never sends keeps nobody else waiting.
  Ref<CBaseStream> silent(OpenStream(port));
  ASSERT_NE(nullptr, silent.get());

  struct Case {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"an empty start line", "\r\n"},
      {"a start line without a target", "GET\r\n\r\n"},
      {"a length that is no number", "GET /layers HTTP/1.1\r\nContent-Length: ten\r\n\r\n"},
      {"a body shorter than its length", "GET /layers HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc"},
      {"nothing at all", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Ref<CBaseStream> stream(OpenStream(port));
    ASSERT_NE(nullptr, stream.get());
    if (!c.bytes.empty()) WriteBytes(stream.get(), c.bytes);
    // Half-close: the server sees the end of what the client sends.
    shutdown(static_cast<CBaseStreamSocket*>(stream.get())->GetSocket()->GetSocket(), SHUT_WR);
    EXPECT_TRUE(ClosedWithoutAnswer(stream.get()));
    Ref<CBaseServerAPI> next(NewClient(port, false));
    EXPECT_EQ(0, next->Connect(0)) << "the server still accepts";
  }
  // Only the clients that connected after each bad request made connections.
  EXPECT_TRUE(echo.observer.started.WaitFor(static_cast<int>(std::size(cases))));
  EXPECT_EQ(static_cast<int>(std::size(cases)), echo.observer.started.Get());
}

TEST(RequestServerTest, ARequestThatNamesItsHostTwiceIsAnsweredBadRequestAndClosed) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  // The two names differ in case, so the repetition is found only if header names are compared
  // without regard to it.
  const std::string twice = "GET /layers?cmd=ping HTTP/1.1\r\nHost: 127.0.0.1:1\r\nhost: evil.example\r\n\r\n";
  auto expectBadRequest = [](CBaseStream* stream) {
    Ref<CHTTPMessage> answer(new CHTTPMessage(kHTTPMessageResponse));
    // A failed ASSERT leaves only the lambda, not the test that calls it, and it compiles here
    // because the lambda returns nothing. The answer has to be read before the close is checked,
    // since that check accepts no answer.
    ASSERT_EQ(0, answer->Read(stream));
    EXPECT_EQ(400, answer->GetStatusCode());
    EXPECT_TRUE(ClosedWithoutAnswer(stream));
  };
  {
    SCOPED_TRACE("as the first request of a socket");
    Ref<CBaseStream> stream(OpenStream(port));
    ASSERT_NE(nullptr, stream.get());
    WriteBytes(stream.get(), twice);
    expectBadRequest(stream.get());
    EXPECT_EQ(0, echo.observer.started.Get()) << "no handler saw it";
  }
  {
    SCOPED_TRACE("as a later request of a connection");
    Ref<CBaseStream> stream(OpenStream(port));
    ASSERT_NE(nullptr, stream.get());
    Ref<CHTTPMessage> first(NewRequest(CFSTR("layers"), CFSTR("ping")));
    Ref<CHTTPMessage> answer(Exchange(stream.get(), first.get()));
    ASSERT_NE(nullptr, answer.get());
    EXPECT_EQ(200, answer->GetStatusCode());
    WriteBytes(stream.get(), twice);
    expectBadRequest(stream.get());
  }
  // One Host header is as good as none.
  Ref<CBaseStream> stream(OpenStream(port));
  ASSERT_NE(nullptr, stream.get());
  WriteBytes(stream.get(), "GET /layers?cmd=ping HTTP/1.1\r\nHost: 127.0.0.1:1\r\n\r\n");
  Ref<CHTTPMessage> answer(new CHTTPMessage(kHTTPMessageResponse));
  ASSERT_EQ(0, answer->Read(stream.get()));
  EXPECT_EQ(200, answer->GetStatusCode());
  EXPECT_EQ("ping", Text(CFDictionaryGetValue(answer->GetResponse(), CFSTR("cmd"))));
}

TEST(RequestServerTest, AStalledRequestTimesOutWhileAnIdleConnectionStays) {
  EchoServer echo;
  // Limits a single wait for bytes within a request. It must not apply between requests, which is
  // what the idle client at the end relies on.
  echo.server.SetPeerTimeoutMilliseconds(200);
  const uint16_t port = echo.Start();
  Ref<CBaseServerAPI> idle(NewClient(port, false));
  ASSERT_EQ(0, idle->Connect(0));

  // A first request that stops half-way, one that never comes, and a request that stops
  // half-way on a connected client's command stream.
  const std::string partial = "GET /layers?cmd=ping HTTP/1.1\r\nContent-Length: 10\r\n\r\nabc";
  // The empty string stands for a client that connects and sends nothing. The limit has to cover
  // the wait for a first request too, although a connected client may stay silent between
  // requests.
  for (const std::string& bytes : {partial, std::string()}) {
    Ref<CBaseStream> stalled(OpenStream(port));
    ASSERT_NE(nullptr, stalled.get());
    if (!bytes.empty()) WriteBytes(stalled.get(), bytes);
    EXPECT_TRUE(ClosedWithoutAnswer(stalled.get()));
  }
  Ref<CBaseServerAPI> client(NewClient(port, false));
  ASSERT_EQ(0, client->Connect(0));
  WriteBytes(client->GetCmdStream(), partial);
  EXPECT_TRUE(ClosedWithoutAnswer(client->GetCmdStream()));
  ASSERT_TRUE(echo.observer.ended.WaitFor(1));

  // The idle connection waited longer than the time-out and still answers.
  EXPECT_EQ(1, echo.observer.ended.Get());
  Ref<CHTTPMessage> request(NewRequest(CFSTR("layers"), CFSTR("ping")));
  Ref<CHTTPMessage> answer(Exchange(idle->GetCmdStream(), request.get()));
  ASSERT_NE(nullptr, answer.get());
  // The same id as at the start shows that the old connection answered, and not a new one begun by
  // this request.
  EXPECT_EQ(Text(idle->GetConnectionID()), Text(CFDictionaryGetValue(answer->GetResponse(), CFSTR("connection"))));
}

// Shuts down with sockets in each state: connected and idle, attached as listeners, not yet heard
// from, and in the middle of a request on either a new or an existing connection. None of these
// may hold Shutdown up.
TEST(RequestServerTest, ShutdownReturnsOnceEveryConnectionHasEnded) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  std::vector<CBaseServerAPI*> clients;
  for (int i = 0; i < 3; ++i) {
    clients.push_back(NewClient(port, true));
    ASSERT_EQ(0, clients.back()->Connect(0));
  }
  ASSERT_TRUE(echo.observer.listenersAdded.WaitFor(3));
  Ref<CBaseStream> pending(OpenStream(port));  // still to send its first request
  // Half-way through a long first request, and through a connected client's next one.
  const std::string half = "GET /layers?cmd=ping&arg=" + std::string(512 * 1024, 'a');
  Ref<CBaseStream> reading(OpenStream(port));
  ASSERT_NE(nullptr, reading.get());
  WriteBytes(reading.get(), half);
  WriteBytes(clients[0]->GetCmdStream(), half);

  EXPECT_EQ(0, echo.server.Shutdown());
  // Read without waiting, on purpose. When Shutdown returns, the three connections must already
  // have ended; a wait here would hide an early return.
  EXPECT_EQ(3, echo.observer.ended.Get());
  EXPECT_EQ(0, echo.server.GetConnectionCount());
  EXPECT_EQ(0, echo.broadcaster->GetListenerCount());
  EXPECT_EQ(0, echo.server.GetListeningPort());
  EXPECT_TRUE(ClosedWithoutAnswer(pending.get()));
  EXPECT_TRUE(ClosedWithoutAnswer(reading.get()));
  for (CBaseServerAPI* client : clients) {
    EXPECT_TRUE(ClosedWithoutAnswer(client->GetCmdStream()));
    EXPECT_TRUE(ClosedWithoutAnswer(client->GetMsgStream()));
    client->Release();
  }
  EXPECT_EQ(nullptr, OpenStream(port)) << "nothing listens any more";
}

// ---- Independent peers ------------------------------------------------------------------

std::string RunCurl(const std::string& arguments, const std::string& input = "") {
  // Both quoted parts go through the shell, so `input` must not contain a single quote, and
  // callers quote `arguments` themselves. printf with '%s' passes the body on unchanged, and
  // curl's error text is merged into the output so that a failed check can print it.
  const std::string command = "printf '%s' '" + input + "' | curl -s -S --max-time 10 --noproxy '*' " + arguments + " 2>&1";
  return zrtest::CommandOutput(command);
}

TEST(RequestServerTest, CurlTalksToTheServer) {
  if (std::system("command -v curl >/dev/null 2>&1") != 0) GTEST_SKIP() << "curl is not installed";
  EchoServer echo;
  // Opens a single quote that each use closes after its query. Without the quotes the shell would
  // take the "&" between parameters as the end of the command.
  const std::string base = "'http://127.0.0.1:" + std::to_string(echo.Start());

  const std::string body =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict><key>value</key>"
      "<string>hello</string></dict></plist>";
  // -X GET is needed because curl sends POST as soon as it is given a body. The parameter
  // "a%20b%26c" must be decoded to "a b&c", which the XML answer then writes as "a b&amp;c".
  const std::string echoed = RunCurl(
      "-X GET -H 'Content-Type: text/xml; charset=UTF8' --data-binary @- " + base + "/layers?cmd=ping&arg=a%20b%26c'",
      body);
  EXPECT_NE(std::string::npos, echoed.find("<key>uri</key>\n\t<string>layers</string>")) << echoed;
  EXPECT_NE(std::string::npos, echoed.find("<string>a b&amp;c</string>")) << echoed;
  EXPECT_NE(std::string::npos, echoed.find("<key>value</key>\n\t<string>hello</string>")) << echoed;

  const std::string connected = RunCurl(base + "/server?cmd=connect&api-version=0'");
  EXPECT_NE(std::string::npos, connected.find("<key>result</key>\n\t<integer>0</integer>")) << connected;
  EXPECT_NE(std::string::npos, connected.find("<string>connection-id-")) << connected;
  const std::string refused = RunCurl(base + "/server?cmd=connect&api-version=3'");
  EXPECT_NE(std::string::npos, refused.find("<integer>-6969</integer>")) << refused;
}

// The second process runs serverpeer::RunServerPeerClient: the server_peer program when the
// build provides it, else a forked child of this test.
pid_t StartPeerProcess(uint16_t port) {
  if (const char* program = zrTestPath("ZR_SERVER_PEER_PATH")) {
    const std::string portText = std::to_string(port);
    char* arguments[] = {const_cast<char*>(program), const_cast<char*>(portText.c_str()), nullptr};
    pid_t child = -1;
    // posix_spawn returns an error number instead of setting errno. Any failure is turned into -1,
    // the value fork uses too, so the caller has one check for both ways.
    if (posix_spawn(&child, program, nullptr, nullptr, arguments, environ) != 0) return -1;
    return child;
  }
  const pid_t child = fork();
  if (child == 0) {
    alarm(60);  // a broken exchange ends the child instead of leaving it behind
    // _exit ends the child without running destructors or the test framework's exit code, both of
    // which belong to the parent. The client's result becomes the exit status, which the parent
    // reads as the failing step.
    _exit(serverpeer::RunServerPeerClient(port));
  }
  return child;
}

TEST(RequestServerTest, TwoProcessesExchangeRequestsAndABroadcast) {
  EchoServer echo;
  const uint16_t port = echo.Start();
  const pid_t child = StartPeerProcess(port);
  ASSERT_GT(child, 0);

  // The broadcast has to wait for the listener, or it would go out to nobody. The result is kept
  // and checked without leaving the test, so that the child is still waited for below when
  // attaching fails.
  const bool attached = echo.observer.listenersAdded.WaitFor(1);
  EXPECT_TRUE(attached);
  if (attached) {
    Ref<CBaseMsg> hello(new CBaseMsg(CFSTR("hello")));
    CFRef pixels(CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>("pixels"), 6));
    hello->SetRawContent(static_cast<CFDataRef>(pixels.get()));
    EXPECT_EQ(0, echo.broadcaster->SendMessage(hello.get()));
  }
  int status = 0;
  ASSERT_EQ(child, waitpid(child, &status, 0));
  // False when a signal ended the child, as the alarm in the forked case does. The exit status has
  // meaning only after this check.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(0, WEXITSTATUS(status)) << "the step of the other process that failed";
  EXPECT_EQ(1, echo.observer.done.Get());
  EXPECT_TRUE(echo.observer.ended.WaitFor(1));
}

}  // namespace
