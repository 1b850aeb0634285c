// The use lock of a tile: held by whoever works on the tile's memory (a caller of a
// native tile, a rectangle read or write, a purge), never re-entrant.
//
// The word is 0 when free, 1 when held and 2 when held with a thread asleep waiting for
// it. A waiter spins briefly (tile work is usually short) and then sleeps on the word
// instead of burning a core while a tile is loaded from or saved to disk. The purge uses
// TryAcquire only, so it never waits on a tile someone holds.
#pragma once

#include <atomic>
#include <stdint.h>

class CImageTileUseLock {
 public:
  CImageTileUseLock() = default;
  CImageTileUseLock(const CImageTileUseLock&) = delete;
  CImageTileUseLock& operator=(const CImageTileUseLock&) = delete;

  bool TryAcquire() {
    int32_t expected = 0;
    return mWord.compare_exchange_strong(expected, 1, std::memory_order_acquire, std::memory_order_relaxed);
  }

  void Acquire() {
    if (TryAcquire()) return;
    for (int spin = 0; spin < kSpinCount; ++spin) {
      if (mWord.load(std::memory_order_relaxed) == 0 && TryAcquire()) return;
      Pause();
    }
    // Mark the word as contended and sleep until a release finds it so.
    int32_t previous = mWord.exchange(2, std::memory_order_acquire);
    while (previous != 0) {
      mWord.wait(2, std::memory_order_relaxed);
      previous = mWord.exchange(2, std::memory_order_acquire);
    }
  }

  void Release() {
    if (mWord.exchange(0, std::memory_order_release) == 2) mWord.notify_one();
  }

  // Non-zero while held. A snapshot: another thread may take or drop the lock at once.
  int32_t GetWord() const { return mWord.load(std::memory_order_relaxed); }

 private:
  static constexpr int kSpinCount = 200;
  static void Pause() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_ia32_pause();
#endif
  }

  std::atomic<int32_t> mWord{0};
};
