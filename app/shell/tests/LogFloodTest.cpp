// The running program's log under a flood of bad requests to its command server (the
// built program as a child with a private home): unknown commands, unknown URIs and
// refused paths, thousands of each, leave the log file a few hundred kilobytes longer at
// most, say how many lines were left out, and the program still answers.
#include "AppProcessTest.h"

#include <ZRCore/CHTTPMessage.h>
#include <ZRCore/ZRHttpMessage.h>
#include <ZRCore/ZRSocket.h>
#include <ZRCore/ZRStream.h>

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QThread>

#include <functional>

namespace {

using apptest::kChildTimeoutMs;

class LogFloodTest : public apptest::AppProcessTest {
 protected:
  // The program with its output thrown away: what the platform prints for each request
  // (a window raised) would otherwise fill the pipe nobody reads and stop the program.
  QProcess* launchQuiet() {
    auto* p = new QProcess();
    p->setProcessEnvironment(mEnv);
    p->setProgram(QString::fromUtf8(zrTestPath("ZR_APP_PROGRAM")));
    p->setStandardOutputFile(QProcess::nullDevice());
    p->setStandardErrorFile(QProcess::nullDevice());
    p->start();
    mChildren.push_back(p);
    return p;
  }
  uint16_t serverPort() {
    const QRegularExpression pattern(QStringLiteral("<key>listen_port</key>\\s*<integer>(\\d+)</integer>"));
    const QRegularExpressionMatch match = pattern.match(QString::fromUtf8(apptest::readFile(serverData())));
    return match.hasMatch() ? static_cast<uint16_t>(match.captured(1).toUInt()) : 0;
  }
};

// One connection that sends the requests one after another, each waiting for its answer;
// how many were answered.
int sendAll(uint16_t port, int count, const std::function<__ZRHttpMessage*(int)>& make) {
  __ZRSocket* socket = ZRSocketCreate();
  ZRSocketSetAddressLoopback(socket, port);
  ZRSocketSetTimeouts(socket, 10, 10);
  int answered = 0;
  if (ZRSocketOpen(socket) == 0) {
    __ZRStream* stream = ZRStreamCreateForSocket(socket);
    for (int i = 0; i < count; ++i) {
      __ZRHttpMessage* request = make(i);
      __ZRHttpMessage* reply = ZRHttpMessageCreate();
      const bool ok = ZRHttpMessageWrite(request, stream) == 0 && ZRHttpMessageRead(reply, stream) == 0;
      ZRHttpMessageRelease(reply);
      ZRHttpMessageRelease(request);
      if (!ok) break;
      ++answered;
    }
    ZRStreamRelease(stream);
  }
  ZRSocketClose(socket);
  ZRSocketRelease(socket);
  return answered;
}

CFStringRef text(const QString& value) {
  return CFStringCreateWithCString(nullptr, value.toUtf8().constData(), kCFStringEncodingUTF8);
}

__ZRHttpMessage* unknownCommand(int i) {
  CFStringRef command = text(QStringLiteral("open_sesame_%1").arg(i));
  __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR("layers"), command);
  CFRelease(command);
  return request;
}

__ZRHttpMessage* unknownUri(int i) {
  CFStringRef uri = text(QStringLiteral("nowhere_%1").arg(i));
  __ZRHttpMessage* request = ZRHttpMessageCreateRequest(uri, CFSTR("ping"));
  CFRelease(uri);
  return request;
}

__ZRHttpMessage* refusedPath(int i) {
  __ZRHttpMessage* request = ZRHttpMessageCreateRequest(CFSTR("layers"), CFSTR("open_layers"));
  CFStringRef path = text(QStringLiteral("relative/photo_%1.jpg").arg(i));
  ZRHttpMessageAddParamString(request, CFSTR("path"), path);
  CFRelease(path);
  return request;
}

TEST_F(LogFloodTest, AFloodOfBadRequestsLeavesTheLogBounded) {
  QProcess* app = launchQuiet();
  ASSERT_TRUE(app->waitForStarted(kChildTimeoutMs));
  ASSERT_TRUE(waitForServer(app->processId())) << log().constData();
  const uint16_t port = serverPort();
  ASSERT_NE(0, port);
  ASSERT_TRUE(waitForLog("Local command server listening"));
  const qint64 before = log().size();

  constexpr int kEach = 3000;
  EXPECT_EQ(kEach, sendAll(port, kEach, unknownCommand));
  EXPECT_EQ(kEach, sendAll(port, kEach, unknownUri));
  EXPECT_EQ(kEach, sendAll(port, kEach, refusedPath));
  const qint64 grown = log().size() - before;
  // Each request logged whole took 100 to 400 bytes: a megabyte and more for the flood.
  EXPECT_LT(grown, 256 * 1024) << log().right(4000).constData();

  // Once the window is over the next line of a kind says how many of it were left out.
  QThread::sleep(11);
  EXPECT_EQ(1, sendAll(port, 1, unknownCommand));
  EXPECT_TRUE(waitForLog("(left out ")) << log().right(4000).constData();
  const QByteArray tail = log().mid(before);
  EXPECT_TRUE(tail.contains("more lines like this one: KLConduitMgr: unknown command open_sesame_"))
      << tail.right(4000).constData();
  EXPECT_EQ(QProcess::Running, app->state());
}

}  // namespace
