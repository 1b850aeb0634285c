// The reader connections of one catalogue database: each thread that reads gets a
// connection of its own, opened on its first read and closed when the thread ends or the
// catalogue closes, whichever comes first. In WAL mode readers never wait for the writer
// and each read sees the last committed state.
//
// A read that fills its connection's cache (a search over tens of thousands of photos) has
// the caches swept once there has been no such read for a while: each connection
// not reading then lets go of what its cache holds beyond a little, and the allocator
// gives the freed memory back to the system. Every thread that had searched a large
// catalogue otherwise kept the pages of its last search for as long as the thread lived.
// The sweep runs as a job of the process's pool; mSweepMutex guards its state and is
// never held while a connection's mutex is taken.
#pragma once

#include "ExploreSql.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <stdint.h>
#include <vector>

namespace explore {

class ExploreReaders {
 public:
  explicit ExploreReaders(const QString& databasePath);
  ~ExploreReaders();
  // Closes every connection (reads under way on other threads finish first); later reads
  // answer 1026.
  void close();
  ExploreReaders(const ExploreReaders&) = delete;
  ExploreReaders& operator=(const ExploreReaders&) = delete;

  // Runs `work` with this thread's connection. Its result, or the failure to open one;
  // 1026 once the catalogue is closing.
  int32_t read(const std::function<int32_t(ExploreSql&)>& work);
  // How many connections are open (for the tests).
  int32_t openCount() const;

  struct Connection;

 private:
  // Notes a big read and has a sweep run once reads have been quiet.
  void sweepLater();
  static void sweeperMain(void* readers);
  void sweep();
  // Ends a sweep under way (waiting for it) and starts no other.
  void stopSweeping();

  const uint64_t mId;  // tells this catalogue's connections from another's on a thread
  const QString mPath;
  mutable std::mutex mMutex;  // guards mConnections and mClosed
  std::vector<std::weak_ptr<Connection>> mConnections;
  bool mClosed = false;
  std::mutex mSweepMutex;  // guards the four below
  std::condition_variable mSweepWake;
  std::chrono::steady_clock::time_point mLastBigRead;
  bool mSweeping = false;
  bool mSweepStopped = false;
};

}  // namespace explore
