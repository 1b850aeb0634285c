// The bytes held for request bodies across all connections of the server together: bodies
// that would pass the budget wait for room, and are refused when none comes in time.
#include "ServerTestSupport.h"

#include <string>

namespace {

using namespace servertest;

// Restores the process-wide budget at the end of a test.
class BudgetScope {
 public:
  BudgetScope(size_t bytes, int32_t waitMilliseconds) : mBefore(CHTTPMessage::GetBodyBudget()) {
    CHTTPMessage::SetBodyBudget(bytes, waitMilliseconds);
  }
  ~BudgetScope() { CHTTPMessage::SetBodyBudget(mBefore, kHTTPDefaultBodyBudgetWaitMilliseconds); }

 private:
  size_t mBefore;
};

std::string Header(size_t length) {
  return "GET /echo?cmd=body HTTP/1.1\r\nContent-Length: " + std::to_string(length) + "\r\n\r\n";
}

bool HeldReaches(size_t bytes) {
  return zrtest::Eventually([&] { return CHTTPMessage::GetBodyBytesHeld() == bytes; });
}

bool Answered(CBaseStream* stream) {
  Ref<CHTTPMessage> answer(new CHTTPMessage(kHTTPMessageResponse));
  return answer->Read(stream) == 0 && answer->GetResponse() &&
         Text(CFDictionaryGetValue(answer->GetResponse(), CFSTR("cmd"))) == "body";
}

TEST(HttpBodyBudget, BodiesPastTheBudgetWaitForRoomAcrossConnections) {
  ASSERT_EQ(0u, CHTTPMessage::GetBodyBytesHeld());
  BudgetScope budget(1000000, 30000);
  EchoServer echo;
  echo.server.SetRequestTimeoutMilliseconds(60000);
  const uint16_t port = echo.Start();
  const size_t size = 600000;
  const std::string body(size, 'x');

  // The first connection's body is on its way: its length is held.
  Ref<CBaseStream> first(OpenStream(port));
  ASSERT_NE(nullptr, first.get());
  WriteBytes(first.get(), Header(size) + body.substr(0, 1000));
  ASSERT_TRUE(HeldReaches(size));

  // Two more whole requests do not fit beside it: neither is read while it holds.
  Ref<CBaseStream> second(OpenStream(port)), third(OpenStream(port));
  ASSERT_NE(nullptr, second.get());
  ASSERT_NE(nullptr, third.get());
  WriteBytes(second.get(), Header(size) + body);
  WriteBytes(third.get(), Header(size) + body);
  EXPECT_TRUE(echo.observer.started.StaysBelow(1));
  EXPECT_EQ(size, CHTTPMessage::GetBodyBytesHeld());

  // Once the first is whole and answered, the others follow one at a time.
  WriteBytes(first.get(), body.substr(1000));
  EXPECT_TRUE(Answered(first.get()));
  EXPECT_TRUE(Answered(second.get()));
  EXPECT_TRUE(Answered(third.get()));
  EXPECT_LE(CHTTPMessage::GetBodyBytesHeld(), size);
}

TEST(HttpBodyBudget, ABodyWithoutRoomInTimeIsRefusedUnread) {
  BudgetScope budget(1000000, 0);
  EchoServer echo;
  const uint16_t port = echo.Start();
  const size_t size = 600000;
  Ref<CBaseStream> holder(OpenStream(port));
  ASSERT_NE(nullptr, holder.get());
  WriteBytes(holder.get(), Header(size) + "partial");
  ASSERT_TRUE(HeldReaches(size));

  Ref<CBaseStream> refused(OpenStream(port));
  ASSERT_NE(nullptr, refused.get());
  WriteBytes(refused.get(), Header(size));
  EXPECT_TRUE(ClosedWithoutAnswer(refused.get()));
  // A body larger than the whole budget never fits.
  Ref<CBaseStream> huge(OpenStream(port));
  ASSERT_NE(nullptr, huge.get());
  WriteBytes(huge.get(), Header(1000001));
  EXPECT_TRUE(ClosedWithoutAnswer(huge.get()));
  EXPECT_EQ(size, CHTTPMessage::GetBodyBytesHeld());

  // The holder is served, and what it held goes back.
  WriteBytes(holder.get(), std::string(size - 7, 'x'));
  EXPECT_TRUE(Answered(holder.get()));
  holder.reset();
  EXPECT_TRUE(zrtest::Eventually([] { return CHTTPMessage::GetBodyBytesHeld() < size; }));
}

}  // namespace
