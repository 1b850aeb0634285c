// Engine semaphores and worker threads, processor detection and the error log.
#include "EngineTestSupport.h"

#include <ResizeEngine/EngineProcessors.h>
#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/SThread.h>
#include <ResizeEngine/Semaphore.h>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <string>

namespace {

TEST(Semaphore, IsLockedIsATryLockWithInvertedAnswer) {
  Semaphore semaphore;  // count 1
  ASSERT_EQ(semaphore.Allocate(), 0);
  // The first call finds the unit free, takes it and answers false, leaving 0 available; the
  // second cannot take one and answers true. A caller that gets false therefore holds a unit.
  EXPECT_FALSE(semaphore.IsLocked());
  EXPECT_EQ(semaphore.LocksAvailable(), 0);
  EXPECT_TRUE(semaphore.IsLocked());
  EXPECT_EQ(semaphore.LocksAvailable(), 0);
}

TEST(Semaphore, CountsUnits) {
  Semaphore semaphore(0);
  ASSERT_EQ(semaphore.Allocate(), 0);
  // A wait of 0 returns at once, and the result tells whether a unit was taken.
  EXPECT_FALSE(semaphore.Lock(0));
  semaphore.Unlock(5);
  for (int i = 0; i < 5; ++i) {
    EXPECT_TRUE(semaphore.Lock(0)) << i;
  }
  EXPECT_FALSE(semaphore.Lock(0));
}

TEST(Semaphore, WaitingLockIsReleasedByAnotherThread) {
  Semaphore semaphore(0);
  ASSERT_EQ(semaphore.Allocate(), 0);
  // Either order works: if the release comes first, the unit stays in the count and the lock below
  // takes it without waiting.
  std::thread releaser([&] { semaphore.Unlock(1); });
  EXPECT_TRUE(semaphore.Lock(Semaphore::kWaitForever));
  releaser.join();
}

// Entry is static because the thread takes a plain function and a void pointer, through which the
// worker gets itself back. The semaphore must be allocated before the thread starts, and the
// worker must outlive the join.
struct Worker {
  Semaphore work{0};
  std::atomic<bool> stop{false};
  std::atomic<int> runs{0};
  static long Entry(void* argument) {
    Worker* self = static_cast<Worker*>(argument);
    // Waits for work until told to stop, as the scale manager's workers do.
    for (;;) {
      self->work.Lock(Semaphore::kWaitForever);
      // The flag is looked at only after a unit has been taken, so setting it alone does not wake
      // a blocked worker; one more unit has to be released.
      if (self->stop) {
        return 0;
      }
      ++self->runs;
    }
  }
};

TEST(SThread, WorkerBlockedOnASemaphoreIsWokenByItsStopFlagAndJoined) {
  Worker worker;
  ASSERT_EQ(worker.work.Allocate(), 0);
  SThread thread;
  ASSERT_EQ(thread.Init(&Worker::Entry, &worker), 0);
  worker.work.Unlock(3);
  thread.Start();
  // A worker blocked on its semaphore is woken through the stop flag and joined.
  worker.stop = true;
  // Must follow the flag. Released earlier, this unit could be spent on an ordinary run, and the
  // worker would then block for good and the join with it.
  worker.work.Unlock(1);
  thread.Join();
  // Anything from 0 to 3 is right: the worker may see the flag while some of the first three units
  // are left, and the fourth is released only once the flag is set.
  EXPECT_LE(worker.runs.load(), 3);
}

TEST(SThread, NeverStartedThreadEndsWithoutRunningItsEntry) {
  std::atomic<int> calls{0};
  {
    // The inner scope destroys the thread before the count is read, so the destructor is covered
    // as well as the join.
    SThread thread;
    ASSERT_EQ(thread.Init([](void* argument) -> long { ++*static_cast<std::atomic<int>*>(argument); return 0; },
                          &calls),
              0);
    thread.Join();  // not started: returns at once
  }
  EXPECT_EQ(calls.load(), 0);
}

TEST(SThread, InitRefusesANullEntryAndASecondInit) {
  SThread thread;
  // A refused null entry does not use up the object: the next Init succeeds. The refused second
  // Init in turn leaves the first one usable, as the start and join show.
  EXPECT_EQ(thread.Init(nullptr, nullptr), 1005);
  ASSERT_EQ(thread.Init([](void*) -> long { return 0; }, nullptr), 0);
  EXPECT_EQ(thread.Init([](void*) -> long { return 0; }, nullptr), 1005);
  thread.Start();
  thread.Join();
}

TEST(Processors, AtLeastOne) { EXPECT_GE(GetNumProcessors(), 1); }

// Builds the expected prefix, the number padded to five places: 7 and "one" give "    7.) one".
// Text beyond the 64-byte buffer would be cut.
std::string Numbered(int n, const char* text) {
  char line[64];
  std::snprintf(line, sizeof line, "% 5d.) %s", n, text);
  return line;
}

TEST(MavrelErrors, ErrorEntryCarriesCodeLineAndFile) {
  LogCapture capture;
  MavrelErrors::WriteErrorLogEntry(1005, "Photoshop/Engine/vt_action", 258);
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_NE(lines[0].find("Event (1005) on line 258 of Photoshop/Engine/vt_action"), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find("ZRImaging"), std::string::npos) << lines[0];
}

TEST(MavrelErrors, EntriesAreNumberedAndContinued) {
  LogCapture capture;
  MavrelErrors::LogEntry("%s\n", "one");
  MavrelErrors::LogEntry("two");
  MavrelErrors::LogEntry("three\n");
  MavrelErrors::LogEntry("four\n");
  MavrelErrors::LogEntry("%s", "");
  MavrelErrors::LogEntry("after empty\n");
  // An entry without a final line feed leaves its line open, and the next one continues it without
  // a number. Seven entries thus use five numbers, "three" and "after empty" having none. A
  // leading line feed goes out before the number.
  MavrelErrors::LogEntry("\nfive\n");
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 7u);
  // The count may already have moved on in earlier tests, so the first number is read back and the
  // others are expected relative to it.
  int first = -1;
  ASSERT_EQ(std::sscanf(lines[0].c_str(), "%d", &first), 1);
  EXPECT_EQ(lines[0], Numbered(first, "one\n"));
  EXPECT_EQ(lines[1], Numbered(first + 1, "two"));
  EXPECT_EQ(lines[2], "three\n");
  EXPECT_EQ(lines[3], Numbered(first + 2, "four\n"));
  EXPECT_EQ(lines[4], Numbered(first + 3, ""));
  EXPECT_EQ(lines[5], "after empty\n");
  EXPECT_EQ(lines[6], "\n" + Numbered(first + 4, "five\n"));
}

TEST(MavrelErrors, LongEntriesAreCutAtTheBufferSize) {
  LogCapture capture;
  const std::string longText(5000, 'x');
  MavrelErrors::LogEntry("%s\n", longText.c_str());
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 1u);
  // The formatted text is 5001 characters long; a buffer of 2048 keeps 2047 and the terminating
  // zero, so the line feed is lost too.
  EXPECT_EQ(lines[0].size(), 2047u);
  MavrelErrors::LogEntry("\n");  // the cut line had no final line feed: end the continuation
}

TEST(MavrelErrors, LaunchMessageNamesThePlugin) {
  LogCapture capture;
  MavrelErrors::LaunchMessage("Corvane Resize", false);
  const auto lines = capture.Lines();
  ASSERT_EQ(lines.size(), 1u);
  // Starts at the end of the number prefix, so the entry must be numbered but may have any number.
  // An entry left open by an earlier test would make this one an unnumbered continuation.
  EXPECT_NE(lines[0].find(".) ===== Corvane Resize (Linux64 "), std::string::npos) << lines[0];
  EXPECT_NE(lines[0].find(", Debug) Built "), std::string::npos) << lines[0];
  EXPECT_EQ(lines[0].back(), '\n');
}

}  // namespace
