// The file watcher: deletion and write reports for files and folders, re-arming reports,
// items that are not reported, and destruction while events arrive (no callback once the
// destructor has returned, also when a callback destroys its own watcher).
//
// Nothing sleeps to synchronise: tests wait on a condition with a generous limit. Where a
// test must show that something is NOT reported, it makes a second, watched change after
// the first and waits for that one: the kernel queues events in order, so a report of the
// first change would have come no later than the second's.
#include "CBaseFileWatcher.h"
#include "FileTestSupport.h"
#include "ZRErrors.h"

#include <CoreFoundation/CoreFoundation.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

using filetest::Owned;
using filetest::TempFolder;
using filetest::WriteFile;

constexpr auto kLimit = std::chrono::seconds(30);
// How long a test gives something that must not happen and that no later event can stand
// in for. A pass proves little on a slow machine; a fault fails on any.
constexpr auto kQuietPeriod = std::chrono::milliseconds(200);

struct Event {
  std::string path;
  FileWatcherFlags kind;
  bool operator==(const Event& other) const { return path == other.path && kind == other.kind; }
};

// Records the callback's reports; tests wait for them.
class Recorder {
 public:
  static void Callback(CFURLRef url, FileWatcherFlags kind, void* context) {
    auto* self = static_cast<Recorder*>(context);
    std::unique_lock<std::mutex> lock(self->mMutex);
    self->mEvents.push_back({filetest::PathOf(url), kind});
    self->mChanged.notify_all();
    // A test may hold the loop inside its callback.
    self->mChanged.wait_for(lock, kLimit, [self] { return !self->mHold; });
  }

  // True once `count` reports of the kind for the path have come.
  bool WaitFor(const std::string& path, FileWatcherFlags kind, int count = 1) {
    std::unique_lock<std::mutex> lock(mMutex);
    return mChanged.wait_for(lock, kLimit, [&] { return CountLocked(path, kind) >= count; });
  }
  int Count(const std::string& path, FileWatcherFlags kind) {
    std::lock_guard<std::mutex> lock(mMutex);
    return CountLocked(path, kind);
  }
  int Total() {
    std::lock_guard<std::mutex> lock(mMutex);
    return static_cast<int>(mEvents.size());
  }
  std::vector<Event> Events() {
    std::lock_guard<std::mutex> lock(mMutex);
    return mEvents;
  }
  void Hold(bool hold) {
    std::lock_guard<std::mutex> lock(mMutex);
    mHold = hold;
    mChanged.notify_all();
  }

 private:
  int CountLocked(const std::string& path, FileWatcherFlags kind) {
    int count = 0;
    for (const Event& event : mEvents) count += event.path == path && event.kind == kind ? 1 : 0;
    return count;
  }

  std::mutex mMutex;
  std::condition_variable mChanged;
  std::vector<Event> mEvents;
  bool mHold = false;
};

// Opens the file for writing and closes it without writing: only close-after-write.
void OpenForWritingAndClose(const std::string& path) {
  const int file = ::open(path.c_str(), O_WRONLY);
  ASSERT_GE(file, 0) << path;
  ::close(file);
}

int32_t Add(CBaseFileWatcher& watcher, const std::string& path, FileWatcherFlags flags = kFileWatcherDeletesAndWrites) {
  Owned<CFURLRef> url(filetest::FileURL(path));
  return watcher.AddPath(url, flags);
}

int32_t Remove(CBaseFileWatcher& watcher, const std::string& path) {
  Owned<CFURLRef> url(filetest::FileURL(path));
  return watcher.RemovePath(url);
}

TEST(FileWatcher, FileWritesCloseAfterWriteAndDeletionAreReported) {
  TempFolder tree;
  const std::string file = tree.path("watched.txt");
  WriteFile(file, "start");
  Recorder recorder;
  CBaseFileWatcher watcher;
  ASSERT_EQ(watcher.Initialize(&Recorder::Callback, &recorder), 0);
  ASSERT_EQ(Add(watcher, file), 0);

  // Closed by a writer without a byte written: the close alone is reported.
  OpenForWritingAndClose(file);
  ASSERT_TRUE(recorder.WaitFor(file, kFileWatcherEventWritten));
  const int writes = recorder.Count(file, kFileWatcherEventWritten);

  WriteFile(file, "changed");
  EXPECT_TRUE(recorder.WaitFor(file, kFileWatcherEventWritten, writes + 1));

  ASSERT_EQ(::unlink(file.c_str()), 0);
  EXPECT_TRUE(recorder.WaitFor(file, kFileWatcherEventDeleted));
  EXPECT_EQ(recorder.Count(file, kFileWatcherEventDeleted), 1);
  EXPECT_EQ(Remove(watcher, file), 0);
}

TEST(FileWatcher, FolderReportsChangesToItsEntriesAndItsOwnDeletion) {
  TempFolder tree;
  const std::string folder = tree.path("folder");
  filetest::MakeFolder(folder);
  WriteFile(folder + "/existing.txt", "x");
  const std::string marker = tree.path("marker.txt");
  WriteFile(marker, "");
  Recorder recorder;
  CBaseFileWatcher watcher;
  ASSERT_EQ(watcher.Initialize(&Recorder::Callback, &recorder), 0);
  ASSERT_EQ(Add(watcher, folder), 0);
  ASSERT_EQ(Add(watcher, marker), 0);

  // Writing a file inside is not a write of the folder.
  WriteFile(folder + "/existing.txt", "changed");
  WriteFile(marker, "1");
  ASSERT_TRUE(recorder.WaitFor(marker, kFileWatcherEventWritten));
  EXPECT_EQ(recorder.Count(folder, kFileWatcherEventWritten), 0);

  // Each change of the entries is reported: a new child, a rename, a removal.
  int expected = 0;
  const std::vector<std::function<void()>> changes = {
      [&] { WriteFile(folder + "/new.txt", "new"); },
      [&] { ASSERT_EQ(::rename((folder + "/new.txt").c_str(), (folder + "/renamed.txt").c_str()), 0); },
      [&] { ASSERT_EQ(::rename((folder + "/renamed.txt").c_str(), tree.path("moved-out.txt").c_str()), 0); },
      [&] { ASSERT_EQ(::unlink((folder + "/existing.txt").c_str()), 0); },
  };
  for (size_t index = 0; index < changes.size(); ++index) {
    changes[index]();
    EXPECT_TRUE(recorder.WaitFor(folder, kFileWatcherEventWritten, ++expected)) << "change " << index;
    expected = recorder.Count(folder, kFileWatcherEventWritten);
  }

  ASSERT_EQ(::rmdir(folder.c_str()), 0);
  EXPECT_TRUE(recorder.WaitFor(folder, kFileWatcherEventDeleted));
}

TEST(FileWatcher, WritesBetweenTwoWaitsGiveOneReport) {
  TempFolder tree;
  const std::string file = tree.path("watched.txt");
  WriteFile(file, "start");
  Recorder recorder;
  CBaseFileWatcher watcher;
  ASSERT_EQ(watcher.Initialize(&Recorder::Callback, &recorder), 0);
  ASSERT_EQ(Add(watcher, file), 0);

  // The loop is held in the callback of the first write while two more writes happen.
  recorder.Hold(true);
  WriteFile(file, "one");
  ASSERT_TRUE(recorder.WaitFor(file, kFileWatcherEventWritten));
  const int first = recorder.Total();
  WriteFile(file, "two");
  WriteFile(file, "three");
  recorder.Hold(false);
  ASSERT_TRUE(recorder.WaitFor(file, kFileWatcherEventWritten, first + 1));

  // A watched marker changed afterwards shows that nothing else was coming.
  const std::string marker = tree.path("marker.txt");
  WriteFile(marker, "");
  ASSERT_EQ(Add(watcher, marker), 0);
  WriteFile(marker, "1");
  ASSERT_TRUE(recorder.WaitFor(marker, kFileWatcherEventWritten));
  EXPECT_EQ(recorder.Count(file, kFileWatcherEventWritten), first + 1);
}

TEST(FileWatcher, UnreportedItemsStaySilent) {
  TempFolder tree;
  const std::string quiet = tree.path("quiet.txt");
  const std::string removed = tree.path("removed.txt");
  const std::string twice = tree.path("twice.txt");
  const std::string marker = tree.path("marker.txt");
  for (const std::string& path : {quiet, removed, twice, marker}) WriteFile(path, "");
  Recorder recorder;
  CBaseFileWatcher watcher;
  ASSERT_EQ(watcher.Initialize(&Recorder::Callback, &recorder), 0);
  ASSERT_EQ(Add(watcher, quiet, 0), 0);  // watched, never reported
  ASSERT_EQ(Add(watcher, removed), 0);
  // Two items for one file share the kernel's watch: removing one keeps the other.
  ASSERT_EQ(Add(watcher, twice), 0);
  ASSERT_EQ(Add(watcher, twice), 0);
  EXPECT_EQ(Remove(watcher, removed), 0);
  EXPECT_EQ(Remove(watcher, twice), 0);
  EXPECT_EQ(Remove(watcher, tree.path("never-watched.txt")), 0);
  ASSERT_EQ(Add(watcher, marker), 0);

  WriteFile(quiet, "1");
  WriteFile(removed, "1");
  WriteFile(twice, "1");
  WriteFile(marker, "1");
  ASSERT_TRUE(recorder.WaitFor(marker, kFileWatcherEventWritten));
  EXPECT_TRUE(recorder.WaitFor(twice, kFileWatcherEventWritten));
  EXPECT_EQ(recorder.Count(quiet, kFileWatcherEventWritten), 0);
  EXPECT_EQ(recorder.Count(removed, kFileWatcherEventWritten), 0);
}

TEST(FileWatcher, MissingPathFailsWithTheSystemsErrorAndLogsOnce) {
  TempFolder tree;
  Recorder recorder;
  CBaseFileWatcher watcher;
  EXPECT_EQ(Add(watcher, tree.path("x")), kZRBadArgumentErr);  // not initialised
  ASSERT_EQ(watcher.Initialize(&Recorder::Callback, &recorder), 0);
  EXPECT_EQ(watcher.Initialize(&Recorder::Callback, &recorder), kZRBadArgumentErr);
  filetest::LogCapture log;
  EXPECT_EQ(Add(watcher, tree.path("missing.txt")), ENOENT);
  EXPECT_EQ(log.count("CBaseFileWatcher::CreateFileWatcherItem"), 1);
  EXPECT_EQ(log.count("Error Number = " + std::to_string(ENOENT)), 1);
  EXPECT_EQ(watcher.AddPath(nullptr, kFileWatcherDeletesAndWrites), kZRBadArgumentErr);

  // The watcher still works once a path exists.
  const std::string file = tree.path("late.txt");
  WriteFile(file, "");
  ASSERT_EQ(Add(watcher, file), 0);
  WriteFile(file, "1");
  EXPECT_TRUE(recorder.WaitFor(file, kFileWatcherEventWritten));
}

// A callback context that notices calls after its watcher was destroyed.
struct DestructionProbe {
  std::mutex mutex;
  std::condition_variable changed;
  int calls = 0;
  bool inCallback = false;
  bool destroyed = false;
  int callsAfterDestruction = 0;
  CBaseFileWatcher* selfDestroying = nullptr;  // destroyed by its own first callback

  static void Callback(CFURLRef, FileWatcherFlags, void* context) {
    auto* probe = static_cast<DestructionProbe*>(context);
    CBaseFileWatcher* watcher = nullptr;
    {
      std::lock_guard<std::mutex> lock(probe->mutex);
      if (probe->destroyed) ++probe->callsAfterDestruction;
      probe->inCallback = true;
      ++probe->calls;
      std::swap(watcher, probe->selfDestroying);
    }
    delete watcher;
    // Give a destructor on another thread the chance to begin while a callback runs.
    std::this_thread::yield();
    std::lock_guard<std::mutex> lock(probe->mutex);
    if (watcher) probe->destroyed = true;
    probe->inCallback = false;
    probe->changed.notify_all();
  }
  bool WaitFor(const std::function<bool()>& state) {
    std::unique_lock<std::mutex> lock(mutex);
    return changed.wait_for(lock, kLimit, state);
  }
};

// Writes to the file again and again until stopped.
class Writer {
 public:
  explicit Writer(const std::string& path)
      : mThread([this, path] {
          int round = 0;
          while (!mStop) WriteFile(path, std::to_string(++round));
        }) {}
  ~Writer() { Stop(); }
  void Stop() {
    mStop = true;
    if (mThread.joinable()) mThread.join();
  }

 private:
  std::atomic<bool> mStop{false};
  std::thread mThread;
};

// Waits until a fresh watcher has seen `count` reports for the file: events kept coming
// that long.
void ObserveMoreEvents(const std::string& file, int count) {
  Recorder observer;
  CBaseFileWatcher watcher;
  ASSERT_EQ(watcher.Initialize(&Recorder::Callback, &observer), 0);
  ASSERT_EQ(Add(watcher, file), 0);
  EXPECT_TRUE(observer.WaitFor(file, kFileWatcherEventWritten, count));
}

TEST(FileWatcherDestruction, NoCallbackRunsOnceTheDestructorReturned) {
  TempFolder tree;
  const std::string file = tree.path("busy.txt");
  WriteFile(file, "");
  for (int round = 0; round < 5; ++round) {
    DestructionProbe probe;
    auto* watcher = new CBaseFileWatcher();
    ASSERT_EQ(watcher->Initialize(&DestructionProbe::Callback, &probe), 0);
    ASSERT_EQ(Add(*watcher, file), 0);
    Writer writer(file);
    ASSERT_TRUE(probe.WaitFor([&] { return probe.calls >= 3; }));
    delete watcher;
    {
      std::lock_guard<std::mutex> lock(probe.mutex);
      EXPECT_FALSE(probe.inCallback);
      probe.destroyed = true;
    }
    ObserveMoreEvents(file, 3);
    writer.Stop();
    std::lock_guard<std::mutex> lock(probe.mutex);
    EXPECT_EQ(probe.callsAfterDestruction, 0);
  }
}

// A callback that is running when the destructor begins ends before the destructor
// returns. The callback holds the loop until the destructor has been called, then gives
// it a quiet period in which a destructor that does not wait would return.
struct RunningCallback {
  std::mutex mutex;
  std::condition_variable changed;
  bool entered = false;
  bool deleting = false;
  bool deleted = false;
  bool deletedWhileRunning = false;
  bool finished = false;

  static void Callback(CFURLRef, FileWatcherFlags, void* context) {
    auto* self = static_cast<RunningCallback*>(context);
    std::unique_lock<std::mutex> lock(self->mutex);
    if (self->entered) return;
    self->entered = true;
    self->changed.notify_all();
    self->changed.wait_for(lock, kLimit, [self] { return self->deleting; });
    self->changed.wait_for(lock, kQuietPeriod, [self] { return self->deleted; });
    self->deletedWhileRunning = self->deleted;
    self->finished = true;
    self->changed.notify_all();
  }
  void Set(bool RunningCallback::*flag) {
    std::lock_guard<std::mutex> lock(mutex);
    this->*flag = true;
    changed.notify_all();
  }
};

TEST(FileWatcherDestruction, DestructorWaitsForARunningCallback) {
  TempFolder tree;
  const std::string file = tree.path("file.txt");
  WriteFile(file, "");
  RunningCallback running;
  auto* watcher = new CBaseFileWatcher();
  ASSERT_EQ(watcher->Initialize(&RunningCallback::Callback, &running), 0);
  ASSERT_EQ(Add(*watcher, file), 0);
  WriteFile(file, "1");
  {
    std::unique_lock<std::mutex> lock(running.mutex);
    ASSERT_TRUE(running.changed.wait_for(lock, kLimit, [&] { return running.entered; }));
  }
  running.Set(&RunningCallback::deleting);
  delete watcher;
  running.Set(&RunningCallback::deleted);
  std::unique_lock<std::mutex> lock(running.mutex);
  ASSERT_TRUE(running.changed.wait_for(lock, kLimit, [&] { return running.finished; }));
  EXPECT_FALSE(running.deletedWhileRunning);
}

TEST(FileWatcherDestruction, CallbackMayDestroyItsOwnWatcher) {
  TempFolder tree;
  const std::string file = tree.path("busy.txt");
  WriteFile(file, "");
  DestructionProbe probe;
  auto* watcher = new CBaseFileWatcher();
  probe.selfDestroying = watcher;
  ASSERT_EQ(watcher->Initialize(&DestructionProbe::Callback, &probe), 0);
  ASSERT_EQ(Add(*watcher, file), 0);
  Writer writer(file);
  ASSERT_TRUE(probe.WaitFor([&] { return probe.destroyed; }));
  ObserveMoreEvents(file, 3);
  writer.Stop();
  std::lock_guard<std::mutex> lock(probe.mutex);
  EXPECT_EQ(probe.calls, 1);
  EXPECT_EQ(probe.callsAfterDestruction, 0);
}

TEST(FileWatcherDestruction, WatchersThatNeverRanAreDestroyedCleanly) {
  TempFolder tree;
  Recorder recorder;
  delete new CBaseFileWatcher();
  auto* initialised = new CBaseFileWatcher();
  ASSERT_EQ(initialised->Initialize(&Recorder::Callback, &recorder), 0);
  delete initialised;
  // Destroyed right after the loop was handed to the pool, before it may have started.
  const std::string file = tree.path("file.txt");
  WriteFile(file, "");
  for (int round = 0; round < 20; ++round) {
    auto* watcher = new CBaseFileWatcher();
    ASSERT_EQ(watcher->Initialize(&Recorder::Callback, &recorder), 0);
    ASSERT_EQ(Add(*watcher, file), 0);
    delete watcher;
  }
  EXPECT_EQ(recorder.Total(), 0);
}

}  // namespace
