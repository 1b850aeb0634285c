// The reader connections of one catalogue database: each thread that reads gets a
// connection of its own, opened on its first read and closed when the thread ends or the
// catalogue closes, whichever comes first. In WAL mode readers never wait for the writer
// and each read sees the last committed state.
#pragma once

#include "ExploreSql.h"

#include <QString>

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
  const uint64_t mId;  // tells this catalogue's connections from another's on a thread
  const QString mPath;
  mutable std::mutex mMutex;  // guards mConnections and mClosed
  std::vector<std::weak_ptr<Connection>> mConnections;
  bool mClosed = false;
};

}  // namespace explore
