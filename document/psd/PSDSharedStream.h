// A stream that several layer readers share: each read names its position and happens
// whole under the lock, so readers on other threads never see the position move under
// them. With a null lock it is the plain stream of one thread.
#pragma once

#include <ZRCore/CBaseStream.h>

#include <mutex>
#include <stddef.h>
#include <stdint.h>

class PSDSharedStream {
 public:
  // The stream is borrowed; the lock (borrowed, may be null) guards the stream's position
  // and reads for every reader that shares it.
  PSDSharedStream(__ZRStream* stream, std::mutex* lock) : mStream(stream), mLock(lock) {}

  // Exactly `count` bytes at `position`; the stream's end of data (-1) when fewer are there.
  int32_t ReadAt(int64_t position, void* buffer, size_t count) const;

  __ZRStream* Get() const { return mStream; }

 private:
  __ZRStream* mStream;
  std::mutex* mLock;
};
