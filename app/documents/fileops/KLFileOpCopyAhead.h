// KLFileOpCopyAhead: the file copies of one freshly made folder, run ahead by a few helpers
// on workers of the process's pool while the operation's thread gives the copies before them their records and
// settings. The operation still goes through the folder item after item: it takes each
// copy's result in its turn (waiting for it when the helpers are behind), so failures and
// a cancel are met in the same order as without helpers. What the helpers copied that
// was never taken (the operation stopped first) is deleted again when the folder's work
// ends: the operation never knew of it, so nothing could undo it.
//
// For a photo the helpers also read its source's catalogue record, as committed before the
// operation began (the operation's own writes are its write session's): a record found
// there is one the operation would read; a photo not found is looked up by the operation.
#pragma once

#include "KLFileOpItem.h"

#include <ZRQtBase/ZRQtPath.h>

class ZRExplorePhoto;
class ZRExploreService;

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

class KLFileOpCopyAhead {
 public:
  // How many helpers copy, and how many copies they may be ahead of the operation.
  static constexpr int kThreads = 3;
  static constexpr size_t kWindow = 32;

  KLFileOpCopyAhead() = default;
  // Stops the helpers, waits until none is at work any more and deletes every copy not
  // taken (and lets go of the records read for them).
  ~KLFileOpCopyAhead();
  KLFileOpCopyAhead(const KLFileOpCopyAhead&) = delete;
  KLFileOpCopyAhead& operator=(const KLFileOpCopyAhead&) = delete;

  // Before start(): the item's source is to be copied to `destination` (a free name);
  // `readsRecord`: the source's catalogue record is read as well.
  void add(const KLFileOpItem* item, const ZRQtPath& destination, bool readsRecord = false);
  size_t count() const { return mSlots.size(); }
  // Starts the helpers (none for fewer than two copies: the operation copies those itself).
  // The records are read from `catalogue` (borrowed: the helpers hold a reference while
  // they read; null when the catalogue is not running, and then the operation looks every
  // photo up itself).
  void start(ZRExploreService* catalogue);
  bool started() const { return mHelperCount > 0; }
  // Whether the item's copy to `destination` is one of the helpers'.
  bool has(const KLFileOpItem* item, const ZRQtPath& destination) const;
  // The result of the item's copy once it is done (ZRQtPathUtils::copyFile's); from then
  // on the copy is the caller's. Each item's copy is taken once, in the order added.
  // `record` (when asked): +1 the source's record read beside the copy, or null.
  int32_t take(const KLFileOpItem* item, ZRExplorePhoto** record = nullptr);
  // Stops the helpers and deletes the copies not taken (the destructor does it too).
  void finish();

 private:
  enum class State { kWaiting, kCopying, kDone, kTaken };
  struct Slot {
    const KLFileOpItem* item = nullptr;
    ZRQtPath source;
    ZRQtPath destination;
    State state = State::kWaiting;
    int32_t result = 0;
    bool readsRecord = false;
    ZRExplorePhoto* record = nullptr;  // one reference, the slot's until taken
  };

  static void helperMain(void* copyAhead);
  void work();
  // The source's record for the slot, when the catalogue has one (a helper's, unlocked).
  void readRecord(Slot& slot);
  // The item's slot, or the slot count. The operation's thread only: it alone writes mTaken.
  size_t indexOf(const KLFileOpItem* item) const;

  std::vector<Slot> mSlots;  // fixed once started; the states under mMutex
  size_t mHelperCount = 0;  // the helpers the pool took; the operation's thread only
  ZRExploreService* mCatalogue = nullptr;  // one reference while records are read
  // Taken by the helpers and the operation's thread; guards every slot's state and result,
  // mNext, mTaken, mStopping and mHelpersAtWork.
  std::mutex mMutex;
  // Waking a thread costs about what a small copy does: each side is woken only when it
  // waits, and helpers that ran out of window only once half of it was taken.
  std::condition_variable mDone;  // the slot the operation waits for is done
  std::condition_variable mRoom;  // there is room in the window again, or the helpers stop
  std::condition_variable mHelperLeft;  // a helper is done; finish waits for the last
  size_t mNext = 0;               // the first slot no helper took yet
  size_t mTaken = 0;              // one past the last slot the operation took
  int mHelpersWaiting = 0;
  int mHelpersAtWork = 0;  // pushed to the pool and not yet done
  bool mOperationWaiting = false;
  bool mStopping = false;
  bool mFinished = false;
};
