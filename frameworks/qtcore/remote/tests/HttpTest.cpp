// The HTTP client's refusals and limits, against the test kit's loopback server, and the
// HTTP log without credentials.
#include "RemoteTestSupport.h"

#include <TestKit/FakeMetadataServer.h>
#include <ZRQtRemote/ZRHttp.h>
#include <ZRQtRemote/ZRHttpLog.h>
#include <ZRQtRemote/ZRHttpOp.h>

#include <QSslSocket>
#include <QUrl>

#include <gtest/gtest.h>

#include <thread>

namespace {

class HttpTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ensureApplication();
    ZRHttp::allowRequests();
  }
};

// The suite's name is what the publish test runs select on.
using publish_http = HttpTest;

}  // namespace

TEST_F(publish_http, OnlyHttpsOrLoopbackAddressesAreAsked) {
  struct Case {
    const char* url;
    bool allowed;
  };
  const Case cases[] = {{"https://example.com/a", true},      {"http://127.0.0.1:8080/a", true},
                        {"http://[::1]:8080/a", true},        {"http://example.com/a", false},
                        {"http://127.0.0.2/a", false},        {"http://localhost.example.com/a", false},
                        {"ftp://127.0.0.1/a", false},         {"https://user:pw@example.com/a", false},
                        {"file:///etc/passwd", false},        {"", false}};
  for (const Case& c : cases) EXPECT_EQ(ZRHttp::isAllowedUrl(QUrl(QString::fromUtf8(c.url))), c.allowed) << c.url;
}

TEST_F(publish_http, LogLinesLoseCredentials) {
  const QString key = "0123456789abcdef0123456789abcdef01";
  struct Case {
    QString line;
    const char* hidden;
    const char* kept;
  };
  const Case cases[] = {
      {ZRHttpLog::headerLine(("QuiltraAuth-" + key).toLatin1(), "fotrel"), "0123456789abcdef", "fotrel"},
      {ZRHttpLog::headerLine("Authorization", "Bearer sekrit-bearer"), "sekrit-bearer", "Authorization"},
      {ZRHttpLog::headerLine("authorization", "Basic abc"), "Basic", "authorization"},
      {ZRHttpLog::headerLine("db_uuid", "db-1"), "\x01", "db-1"},
      {ZRHttpLog::bodyText(R"({"access_token": "tok-123", "nested": {"refresh_token": "ref-9"}, "ok": 1})"), "tok-123", "ok"},
      {ZRHttpLog::bodyText(R"({"list": [{"client_secret": "cs-4"}]})"), "cs-4", "list"},
      {ZRHttpLog::bodyText("grant_type=x&code=auth-code-5&client_secret=cs-6"), "auth-code-5", "grant_type=x"},
      {ZRHttpLog::bodyText("grant_type=x&code=auth-code-5&client_secret=cs-6"), "cs-6", "client_secret="},
      {ZRHttpLog::urlText(QUrl("https://a.example/cb?code=c-7&state=s")), "c-7", "state=s"},
      {ZRHttpLog::urlText(QUrl("https://me:pw-8@a.example/")), "pw-8", "a.example"},
      {ZRHttpLog::bodyText("line\r\nforged: entry"), "\r\n", "forged"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.line.contains(QString::fromUtf8(c.hidden))) << c.line.toStdString();
    EXPECT_TRUE(c.line.contains(QString::fromUtf8(c.kept))) << c.line.toStdString();
  }
}

TEST_F(publish_http, RefusedRequestsSendNothing) {
  FakeMetadataServer server;
  struct Case {
    QString url;
    QByteArray headerName;
    QByteArray headerValue;
  };
  const Case cases[] = {
      {"http://example.com/u/exists", "X-A", "1"},
      {server.baseAddress() + "/u/exists", "X-A", "x\r\nEvil: 1"},
      {server.baseAddress() + "/u/exists", "Bad Name", "1"},
      {server.baseAddress() + "/u/exists", "X-A", QByteArray("a\0b", 3)},
  };
  for (const Case& c : cases) {
    ZRHttp http;
    http.setUrl(c.url);
    http.setHeader(c.headerName, c.headerValue);
    EXPECT_FALSE(http.get());
    EXPECT_EQ(http.errorNumber(), ZRHttp::kRefusedErr) << c.url.toStdString();
  }
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(publish_http, RepliesAndTheirLimits) {
  FakeMetadataServer server;
  FakeMetadataServer other;
  {
    ZRHttp http;
    http.setUrl(server.baseAddress() + "/u/exists");
    ASSERT_TRUE(http.get());
    EXPECT_EQ(http.httpResultCode(), 200);
    EXPECT_EQ(http.replyHeader("DB_UUID"), QByteArray("db-1"));
    ZRHttpOp op;
    EXPECT_TRUE(op.processReply(http));
    EXPECT_TRUE(op.jsonValid());
  }
  {
    // A refusal is a reply: the exchange worked and the status says no.
    server.answerNextWith(403, R"({"error": "NOPE"})");
    ZRHttp http;
    http.setUrl(server.baseAddress() + "/u/exists");
    EXPECT_TRUE(http.get());
    ZRHttpOp op;
    EXPECT_FALSE(op.processReply(http));
    EXPECT_EQ(op.status(), 403);
    EXPECT_EQ(op.errorNumber(), 0);
    EXPECT_FALSE(op.jsonValid());
  }
  {
    server.answerNextWith(200, QByteArray(4000, 'x'));
    ZRHttp http;
    http.setUrl(server.baseAddress() + "/u/exists");
    http.setMaxReplyBytes(1000);
    EXPECT_FALSE(http.get());
    EXPECT_EQ(http.errorNumber(), ZRHttp::kTooLargeErr);
    EXPECT_TRUE(http.replyBody().isEmpty());
  }
  {
    // A redirect to another host (or port) is not followed.
    server.answerNextWith(302, "", "Location: " + other.baseAddress().toLatin1() + "/u/exists\r\n");
    ZRHttp http;
    http.setUrl(server.baseAddress() + "/u/exists");
    http.get();
    EXPECT_NE(http.httpResultCode(), 200);
    EXPECT_EQ(other.requestCount(), 0);
  }
  {
    server.setStall(true);
    ZRHttp http;
    http.setUrl(server.baseAddress() + "/u/exists");
    http.setTimeoutMs(200);
    EXPECT_FALSE(http.get());
    EXPECT_EQ(http.errorNumber(), ZRHttp::kTimeoutErr);
    server.setStall(false);
  }
}

TEST_F(publish_http, UntrustedCertificateIsRefused) {
  if (!QSslSocket::supportsSsl()) GTEST_SKIP() << "no TLS library";
  FakeMetadataServer server(true);
  ZRHttp http;
  http.setUrl(server.baseAddress().replace("127.0.0.1", "127.0.0.1") + "/u/exists");
  ASSERT_TRUE(http.url().scheme() == "https");
  EXPECT_FALSE(http.get());
  EXPECT_NE(http.errorNumber(), 0);
  EXPECT_EQ(http.httpResultCode(), 0);
  // The handshake failed: no request reached the server.
  EXPECT_EQ(server.requestCount(), 0);
}

TEST_F(publish_http, AbortAtShutdownEndsARunningRequest) {
  FakeMetadataServer server;
  server.setStall(true);
  int32_t error = 0;
  std::thread worker([&] {
    ZRHttp http;
    http.setUrl(server.baseAddress() + "/u/exists");
    http.get();
    error = http.errorNumber();
  });
  while (server.requestCount() == 0) std::this_thread::yield();
  ZRHttp::abortAll();
  worker.join();
  EXPECT_EQ(error, ZRHttp::kCancelledErr);
  ZRHttp refused;
  refused.setUrl(server.baseAddress() + "/u/exists");
  EXPECT_FALSE(refused.get());
  ZRHttp::allowRequests();
}

TEST_F(publish_http, ExchangeLogHoldsNoCredentials) {
  FakeMetadataServer server;
  const QByteArray key = "00112233445566778899aabbccddeeff00";
  server.answerNextWith(200, R"({"access_token": "tok-secret-1", "id_token": "tok-secret-2"})");
  ZRQtLog::LogParams params;
  params.level = 4;
  params.output = &captureLine;
  ZRHttp::setLogParams(params);
  ZRHttp::sLog = true;
  {
    ZRHttp http;
    http.setUrl(server.baseAddress() + "/u/exists");
    http.setHeader("QuiltraAuth-" + key, "fotrel");
    http.setHeader("Authorization", "Bearer bearer-secret-3");
    http.post(R"({"client_secret": "client-secret-4", "password": "pw-5"})");
  }
  ZRHttp::sLog = false;
  ZRHttp::setLogParams(ZRQtLog::LogParams());
  const QString log = capturedText();
  EXPECT_TRUE(log.contains("fotrel"));
  EXPECT_TRUE(log.contains("/u/exists"));
  for (const char* secret : {"00112233445566778899aabbccddeeff00", "tok-secret-1", "tok-secret-2", "bearer-secret-3",
                             "client-secret-4", "pw-5"}) {
    EXPECT_FALSE(log.contains(QString::fromLatin1(secret))) << secret;
  }
}
