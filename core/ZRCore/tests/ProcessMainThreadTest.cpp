// Calls handed to the main thread. Each test makes its own application object; the
// process has at most one at a time.
#include "ProcessTestSupport.h"
#include "ZRProcess.h"
#include "zrsys/ZRSysThread.h"

#include <CoreFoundation/CFDictionary.h>
#include <CoreFoundation/CFNumber.h>

#include <QCoreApplication>
#include <QTimer>

#include <thread>
#include <vector>

namespace {

struct Journal {
  std::vector<int> order;
  std::vector<bool> onMainThread;
};

// Records the "n" of its parameters; the call numbered 1 queues call 3 from inside.
void Record(void* context, CFDictionaryRef parameters) {
  auto* journal = static_cast<Journal*>(context);
  int n = 0;
  const void* number = parameters ? CFDictionaryGetValue(parameters, CFSTR("n")) : nullptr;
  if (number) CFNumberGetValue(static_cast<CFNumberRef>(number), kCFNumberIntType, &n);
  journal->order.push_back(n);
  journal->onMainThread.push_back(zrsysIsMainThread());
  if (n == 1) {
    const int three = 3;
    CFNumberRef value = CFNumberCreate(nullptr, kCFNumberIntType, &three);
    const void* keys[] = {CFSTR("n")};
    const void* values[] = {value};
    CFDictionaryRef next = CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks,
                                              &kCFTypeDictionaryValueCallBacks);
    ZRProcessRunOnMainThread(Record, journal, next);
    CFRelease(next);
    CFRelease(value);
  }
  if (n == 3) QCoreApplication::quit();
}

CFDictionaryRef Numbered(int n) {  // +1
  CFNumberRef value = CFNumberCreate(nullptr, kCFNumberIntType, &n);
  const void* keys[] = {CFSTR("n")};
  const void* values[] = {value};
  CFDictionaryRef dictionary =
      CFDictionaryCreate(nullptr, keys, values, 1, &kCFTypeDictionaryKeyCallBacks, &kCFTypeDictionaryValueCallBacks);
  CFRelease(value);
  return dictionary;
}

TEST(ProcessMainThread, CallsFromAWorkerRunOnTheMainThreadInOrder) {
  ASSERT_EQ(nullptr, QCoreApplication::instance());
  int argc = 1;
  char name[] = "core_zrcore_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  Journal journal;
  std::thread worker([&journal]() {
    for (int n : {1, 2}) {
      CFDictionaryRef parameters = Numbered(n);
      EXPECT_EQ(0, ZRProcessRunOnMainThread(Record, &journal, parameters));
      // Borrowed: the queued call holds its own reference.
      CFRelease(parameters);
    }
  });
  worker.join();
  EXPECT_TRUE(journal.order.empty());  // nothing runs before the event loop does
  QTimer::singleShot(10000, &application, &QCoreApplication::quit);  // a guard, never reached
  application.exec();
  EXPECT_EQ((std::vector<int>{1, 2, 3}), journal.order);
  EXPECT_EQ((std::vector<bool>{true, true, true}), journal.onMainThread);
}

void SetFlag(void* context, CFDictionaryRef parameters) {
  *static_cast<bool*>(context) = parameters == nullptr && zrsysIsMainThread();
}

TEST(ProcessMainThread, CallsQueuedBeforeTheApplicationRunOnceItProcessesEvents) {
  ASSERT_EQ(nullptr, QCoreApplication::instance());
  bool ran = false;
  std::thread([&ran]() { ZRProcessRunOnMainThread(SetFlag, &ran, nullptr); }).join();
  EXPECT_FALSE(ran);
  int argc = 1;
  char name[] = "core_zrcore_tests";
  char* argv[] = {name, nullptr};
  QCoreApplication application(argc, argv);
  EXPECT_FALSE(ran);
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(ran);
}

TEST(ProcessThreads, MainGPUAndFilterThreadIds) {
  EXPECT_EQ(0, ZRProcessInit());
  EXPECT_EQ(ZRProcessGetCurrentThreadID(), ZRProcessGetMainThreadID());
  EXPECT_TRUE(ZRProcessGetIsMainThread());
  const int32_t mainID = ZRProcessGetCurrentThreadID();

  ZRProcessSetGPUThreadID(mainID);
  int32_t workerID = 0;
  std::thread([&]() {
    workerID = ZRProcessGetCurrentThreadID();
    ZRProcessInit();  // a later caller does not replace the recorded main thread
    EXPECT_FALSE(ZRProcessGetIsMainThread());
    EXPECT_FALSE(ZRProcessGetIsGPUThread());
    ZRProcessSetZRFilterThreadID(workerID);
    EXPECT_TRUE(ZRProcessGetIsZRFilterThread());
  }).join();
  EXPECT_NE(mainID, workerID);
  EXPECT_EQ(mainID, ZRProcessGetMainThreadID());
  EXPECT_TRUE(ZRProcessGetIsGPUThread());
  EXPECT_EQ(mainID, ZRProcessGetGPUThreadID());
  EXPECT_EQ(workerID, ZRProcessGetZRFilterThreadID());
  EXPECT_FALSE(ZRProcessGetIsZRFilterThread());
}

}  // namespace
