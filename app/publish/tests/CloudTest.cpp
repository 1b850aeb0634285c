// The metadata server client against the loopback stand-in: addresses and headers, the
// database id, the out-of-date answer, refusals, time-outs and the diff reply's checks.
#include "PublishTestSupport.h"

#include "YSDefs.h"
#include "ZRCloud.h"

#include <TestKit/FakeMetadataServer.h>
#include <ZRQtRemote/ZRHttp.h>

#include <QJsonDocument>
#include <QSslSocket>

#include <gtest/gtest.h>

#include <mutex>

namespace {

// Thirty-four characters of lower-case hex. NothingIsSentUntilConfigured cuts, upper-cases and
// alters this one to get keys the client turns down.
const QString kKey = QStringLiteral("0123456789abcdef0123456789abcdef01");

class CloudTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    // A static switch shared by the whole process, so it is opened here rather than trusting what
    // an earlier test left behind.
    ZRHttp::allowRequests();
    authorization = drive.authorization;
    authorization->setUserId("U");
    cloud = makeCloud(server.baseAddress());
  }
  // TearDown runs before the fixture's members are destroyed, so the client goes while the server
  // and the authorization still exist.
  void TearDown() override { cloud->Release(); }

  // The caller owns the result and must Release it. Every client made here shares the fixture's
  // one authorization, so a changed user id reaches them all.
  ZRCloud* makeCloud(const QString& base) {
    auto* made = new ZRCloud();
    made->setBaseAddress(base);
    made->setClientKey(kKey);
    made->setAuth(authorization);
    return made;
  }

  FakeMetadataServer server;
  DriveFixture drive;
  ZRAuthorize* authorization = nullptr;
  ZRCloud* cloud = nullptr;
};

// The suite's name is what the publish test runs select on.
using publish_cloud = CloudTest;

// The log output is a plain function pointer and cannot carry state, so the lines land in globals;
// the mutex allows for lines logged from another thread.
std::mutex gLogMutex;
QStringList gLog;
void captureLine(const ZRQtLog::LogParams&, const QString& line) {
  std::lock_guard<std::mutex> lock(gLogMutex);
  gLog << line;
}

}  // namespace

TEST_F(publish_cloud, RequestsGoWhereTheyShould) {
  ZRHttpResult result;
  ASSERT_TRUE(cloud->userExists(result));
  ASSERT_TRUE(cloud->databaseMerge(R"({"DbUpdates": []})", result));
  QDateTime diffTime;
  // Starts at -1 so that the 0 expected below proves the call wrote it.
  int32_t count = -1;
  QJsonArray updates;
  ASSERT_TRUE(cloud->databaseDiff(QDateTime::fromSecsSinceEpoch(10, Qt::UTC), diffTime, count, updates));
  ASSERT_TRUE(cloud->databaseDelete(result));

  // The requests come in the order of the four calls above, and the table below relies on that
  // order.
  const QList<FakeMetadataServer::Request> requests = server.requests();
  ASSERT_EQ(requests.size(), 4);
  struct Expected {
    const char* method;
    const char* path;
    bool databaseHeader;
  };
  const Expected expected[] = {{"GET", "/U/exists", true},
                               {"POST", "/U/DatabaseMerge", true},
                               {"GET", "/U/DatabaseDiff?difftime=10", true},
                               {"GET", "/U/delete", false}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(requests[i].method, QByteArray(expected[i].method));
    EXPECT_EQ(requests[i].rawPath, QByteArray(expected[i].path));
    // The client key travels in the header's name, not in its value.
    EXPECT_EQ(requests[i].header(("QuiltraAuth-" + kKey).toLatin1()), QByteArray("fotrel"));
    // An absent header and an empty one both read as an empty value, so presence is asked for
    // separately: a new client sends db_uuid with nothing in it, while delete leaves it out.
    bool present = false;
    requests[i].header("db_uuid", &present);
    EXPECT_EQ(present, expected[i].databaseHeader) << expected[i].path;
  }
  EXPECT_EQ(requests[1].header("Content-Type"), QByteArray("application/json"));
  EXPECT_EQ(requests[1].body, QByteArray(R"({"DbUpdates": []})"));
  EXPECT_EQ(diffTime, QDateTime::fromSecsSinceEpoch(10, Qt::UTC));
  EXPECT_EQ(count, 0);

  // A user id is one path segment whatever it holds.
  authorization->setUserId("a/b?c");
  server.clearRequests();
  ASSERT_TRUE(cloud->databaseDelete(result));
  ASSERT_EQ(server.requestCount(), 1);
  // Left unescaped, the slash would end the segment after "a" and the question mark would start a
  // query at "c"; getting the whole id back shows that both were escaped.
  EXPECT_EQ(server.requests()[0].userId, QStringLiteral("a/b?c"));
  EXPECT_EQ(server.requests()[0].command, QStringLiteral("delete"));
  EXPECT_TRUE(server.requests()[0].query.isEmpty());
}

TEST_F(publish_cloud, DatabaseIdIsAdoptedOnceAndOnlyWhenSafe) {
  ZRHttpResult result;
  ASSERT_TRUE(cloud->userExists(result));
  // Nothing is known yet, so the first request carries an empty id; its answer then supplies db-1.
  EXPECT_EQ(server.requests()[0].header("db_uuid"), QByteArray());
  EXPECT_EQ(cloud->remoteDatabaseID(), QStringLiteral("db-1"));
  server.setDatabaseUuid("db-2");
  ASSERT_TRUE(cloud->userExists(result));
  // The first id adopted stays. The server now offers db-2, but the client keeps db-1 and goes on
  // sending it.
  EXPECT_EQ(cloud->remoteDatabaseID(), QStringLiteral("db-1"));
  EXPECT_EQ(server.requests()[1].header("db_uuid"), QByteArray("db-1"));

  // One id of 65 bytes, two with control characters and one with bytes outside ASCII.
  const QByteArray unsafe[] = {QByteArray(65, 'a'), "tab\there", "bell\x07", "caf\xc3\xa9"};
  for (const QByteArray& offered : unsafe) {
    // A new client for each id, because the fixture's already holds db-1 and would ignore any
    // offer.
    ZRCloud* fresh = makeCloud(server.baseAddress());
    server.setDatabaseUuid(offered);
    fresh->userExists(result);
    EXPECT_TRUE(fresh->remoteDatabaseID().isEmpty()) << offered.constData();
    fresh->Release();
  }

  // An id that could break the header line is never sent.
  server.clearRequests();
  // The setter takes the id as it is, so the check has to come at sending: the line break would
  // end the header and turn the rest into a header of its own.
  cloud->setRemoteDatabaseID("x\r\nEvil: 1");
  EXPECT_FALSE(cloud->userExists(result));
  EXPECT_FALSE(cloud->databaseMerge("{}", result));
  QDateTime diffTime;
  // A diff that fails before anything is sent still sets the count to 0.
  int32_t count = 5;
  QJsonArray updates;
  EXPECT_FALSE(cloud->databaseDiff(QDateTime::fromSecsSinceEpoch(0, Qt::UTC), diffTime, count, updates));
  EXPECT_EQ(count, 0);
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(publish_cloud, OutOfDateDatabaseAnswer) {
  struct Case {
    const char* request;
    bool flags;
  };
  // The three requests that carry the database id raise the reset flag; delete, which carries
  // none, fails without raising it.
  const Case cases[] = {{"exists", true}, {"merge", true}, {"diff", true}, {"delete", false}};
  for (const Case& c : cases) {
    ZRCloud* client = makeCloud(server.baseAddress());
    server.setOldDatabase(true);
    ZRHttpResult result;
    QDateTime diffTime;
    int32_t count = 0;
    QJsonArray updates;
    const QString request = QString::fromLatin1(c.request);
    // Starts true so that a row whose name matches no request fails the check below instead of
    // passing unnoticed.
    bool ok = true;
    if (request == "exists") ok = client->userExists(result);
    if (request == "merge") ok = client->databaseMerge("{}", result);
    if (request == "diff") ok = client->databaseDiff(QDateTime::fromSecsSinceEpoch(0, Qt::UTC), diffTime, count, updates);
    if (request == "delete") ok = client->databaseDelete(result);
    EXPECT_FALSE(ok) << c.request;
    EXPECT_EQ(client->isResetDetected(), c.flags) << c.request;
    client->Release();
  }
  // Switched off so that the refusals below are judged by their own bodies.
  server.setOldDatabase(false);

  // Other refusals are only refusals.
  const QByteArray others[] = {R"({"error": "old_database"})", R"({"other": "OLD_DATABASE"})", "OLD_DATABASE"};
  // Near misses: the value in lower case, the value under another key, and the bare word without
  // JSON. The status still reaches the caller.
  for (const QByteArray& body : others) {
    ZRCloud* client = makeCloud(server.baseAddress());
    server.answerNextWith(403, body);
    ZRHttpResult result;
    EXPECT_FALSE(client->databaseMerge("{}", result));
    EXPECT_EQ(result.status, 403);
    EXPECT_FALSE(client->isResetDetected()) << body.constData();
    client->Release();
  }
}

TEST_F(publish_cloud, NothingIsSentUntilConfigured) {
  struct Case {
    QString base;
    QString key;
    QString user;
  };
  const QString base = server.baseAddress();
  // Each row spoils one thing: no address, no key, a key one character short, upper-case hex, a
  // last character that is not hex, and no user.
  const Case cases[] = {{QString(), kKey, "U"},
                        {base, QString(), "U"},
                        {base, kKey.left(33), "U"},
                        {base, kKey.toUpper(), "U"},
                        {base, kKey.left(33) + "g", "U"},
                        {base, kKey, QString()}};
  for (const Case& c : cases) {
    ZRCloud* client = makeCloud(c.base);
    client->setClientKey(c.key);
    authorization->setUserId(c.user);
    // Both ids are set, so the last row leaves the authorization with neither.
    authorization->setId(c.user);
    ZRHttpResult result;
    EXPECT_FALSE(client->userExists(result));
    EXPECT_EQ(result.errorNumber, ZRCloud::kNotConfiguredErr);
    EXPECT_FALSE(client->databaseDelete(result));
    client->Release();
  }
  ZRCloud* unsigned_ = makeCloud(base);
  unsigned_->setAuth(nullptr);
  ZRHttpResult result;
  EXPECT_FALSE(unsigned_->databaseMerge("{}", result));
  unsigned_->Release();
  // One count at the end covers every client above: the refusals came before any connection was
  // used.
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(publish_cloud, UnsafeServersAndStalls) {
  ZRHttpResult result;
  // Plain http is accepted for the loopback address only; any other host is refused with an error
  // of its own.
  ZRCloud* remote = makeCloud("http://example.com");
  EXPECT_FALSE(remote->userExists(result));
  EXPECT_EQ(result.errorNumber, ZRHttp::kRefusedErr);
  remote->Release();

  // Qt may run without a usable TLS library, and then there is no encrypted server to test
  // against.
  if (QSslSocket::supportsSsl()) {
    FakeMetadataServer tls(true);
    ZRCloud* selfSigned = makeCloud(tls.baseAddress());
    EXPECT_FALSE(selfSigned->userExists(result));
    EXPECT_NE(result.errorNumber, 0);
    // The certificate is rejected during the handshake, so no request, and with it no key, reaches
    // the server.
    EXPECT_EQ(tls.requestCount(), 0);
    selfSigned->Release();
  }

  server.setStall(true);
  // Short, so that the stalled server costs the test 200 ms rather than the client's usual wait.
  cloud->setTimeoutMs(200);
  EXPECT_FALSE(cloud->userExists(result));
  EXPECT_EQ(result.errorNumber, ZRHttp::kTimeoutErr);
  server.setStall(false);
}

TEST_F(publish_cloud, DiffRepliesAreTypeChecked) {
  struct Case {
    const char* body;
    bool accepted;
    uint32_t time;
    int32_t count;
    int updates;
  };
  // Missing fields count as zero or empty, so {} is accepted. DiffTime must be a whole number from
  // 0 to 4294967295, the largest 32-bit value; one more is refused. A single entry of DbUpdates
  // that is not an object refuses the whole reply.
  const Case cases[] = {
      {R"({"DiffTime": 20, "UpdateCount": 1, "DbUpdates": [{"operation": "updateitem", "class": "photos", "id": "p"}]})", true, 20, 1, 1},
      {R"({})", true, 0, 0, 0},
      {R"({"DiffTime": 4294967295})", true, 4294967295u, 0, 0},
      {R"({"DiffTime": "20"})", false, 0, 0, 0},
      {R"({"DiffTime": -1})", false, 0, 0, 0},
      {R"({"DiffTime": 4294967296})", false, 0, 0, 0},
      {R"({"DiffTime": 1.5})", false, 0, 0, 0},
      {R"({"UpdateCount": -3})", false, 0, 0, 0},
      {R"({"UpdateCount": true})", false, 0, 0, 0},
      {R"({"DbUpdates": {}})", false, 0, 0, 0},
      {R"({"DbUpdates": [1]})", false, 0, 0, 0},
      {R"({"DbUpdates": [{}, "x"]})", false, 0, 0, 0},
      {R"([])", false, 0, 0, 0},
      {R"(not json)", false, 0, 0, 0},
      {R"({"DiffTime": 20} trailing)", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    server.setDiffReply(c.body);
    // The time 77, the count 9 and the one old entry differ from what the replies hold, so it
    // shows which of them a call has overwritten.
    const QDateTime before = QDateTime::fromSecsSinceEpoch(77, Qt::UTC);
    QDateTime diffTime = before;
    int32_t count = 9;
    QJsonArray updates{QJsonValue("old")};
    const bool ok = cloud->databaseDiff(QDateTime::fromSecsSinceEpoch(5, Qt::UTC), diffTime, count, updates);
    EXPECT_EQ(ok, c.accepted) << c.body;
    if (ok) {
      // An accepted reply replaces the time even when it names none: {} gives 0, not the 77 from
      // before.
      EXPECT_EQ(YSDefs::ToTimeTStr(diffTime), c.time) << c.body;
      EXPECT_EQ(count, c.count);
      EXPECT_EQ(updates.size(), c.updates);
    } else {
      // A refused reply zeroes the count but leaves the caller's time and updates as they were.
      EXPECT_EQ(count, 0) << c.body;
      EXPECT_EQ(diffTime, before) << c.body;
      EXPECT_EQ(updates.size(), 1) << c.body;
    }
  }
}

TEST_F(publish_cloud, TheTracedExchangeHoldsNoSecret) {
  ZRQtLog::LogParams params;
  params.level = 4;
  params.output = &captureLine;
  ZRHttp::setLogParams(params);
  ZRHttp::sLog = true;
  // This answer goes to the userExists call alone; the merge after it gets the server's ordinary
  // one.
  server.answerNextWith(200, R"({"access_token": "tok-reply-1"})", "db_uuid: db-9\r\n");
  ZRHttpResult result;
  cloud->userExists(result);
  ZRCloudUpdate update;
  update.addItem("photos", QJsonObject{{"id", "p"}});
  cloud->databaseMerge(update.createJson(), result);
  // Logging is static state, so it is undone before the checks. A line logged on this thread while
  // the lock below is held would also block for good, as captureLine takes the same mutex.
  ZRHttp::sLog = false;
  ZRHttp::setLogParams(ZRQtLog::LogParams());

  std::lock_guard<std::mutex> lock(gLogMutex);
  const QString log = gLog.join('\n');
  // These two show that the trace was really captured; without them the absences below would hold
  // for an empty log too.
  EXPECT_TRUE(log.contains("DatabaseMerge"));
  EXPECT_TRUE(log.contains("QuiltraAuth-"));
  EXPECT_FALSE(log.contains(kKey));
  EXPECT_FALSE(log.contains("tok-reply-1"));
  // The stored form of the authorization must not contain the word token in any case, not even as
  // a field name.
  const QByteArray stored = QJsonDocument(authorization->toJson()).toJson();
  EXPECT_FALSE(stored.toLower().contains("token"));
}
