#include "KLFileOpCopyAhead.h"

#include <ZRQtExplore/ZRExplorePhoto.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/CBaseThreadPool.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>

KLFileOpCopyAhead::~KLFileOpCopyAhead() { finish(); }

void KLFileOpCopyAhead::add(const KLFileOpItem* item, const ZRQtPath& destination, bool readsRecord) {
  if (mHelperCount > 0 || mFinished || !item || destination.isEmpty()) return;
  Slot slot;
  slot.item = item;
  slot.source = item->fullPath();
  slot.destination = destination;
  slot.readsRecord = readsRecord;
  mSlots.push_back(std::move(slot));
}

void KLFileOpCopyAhead::start(ZRExploreService* catalogue) {
  if (mHelperCount > 0 || mFinished || mSlots.size() < 2) return;
  if (catalogue && std::any_of(mSlots.begin(), mSlots.end(), [](const Slot& slot) { return slot.readsRecord; })) {
    catalogue->AddRef();
    mCatalogue = catalogue;
  }
  const size_t threads = std::min(mSlots.size(), static_cast<size_t>(kThreads));
  for (size_t i = 0; i < threads; ++i) {
    {
      std::lock_guard<std::mutex> lock(mMutex);
      ++mHelpersAtWork;  // before the push: the helper may be done before it returns
    }
    if (CBaseThreadPool::GetSharedInstance()->Push(&KLFileOpCopyAhead::helperMain, this) != 0) {
      // Fewer helpers (the pool logged why); the operation copies what none of them reached.
      std::lock_guard<std::mutex> lock(mMutex);
      --mHelpersAtWork;
      break;
    }
    ++mHelperCount;
  }
}

void KLFileOpCopyAhead::helperMain(void* copyAhead) {
  auto* self = static_cast<KLFileOpCopyAhead*>(copyAhead);
  self->work();
  std::lock_guard<std::mutex> lock(self->mMutex);
  if (--self->mHelpersAtWork == 0) self->mHelperLeft.notify_all();
}

size_t KLFileOpCopyAhead::indexOf(const KLFileOpItem* item) const {
  // The operation takes its files in the order it added them: the one after the last taken
  // is where it is found, save for files the operation passed over.
  for (size_t index = mTaken; index < mSlots.size(); ++index)
    if (mSlots[index].item == item) return index;
  for (size_t index = 0; index < mTaken && index < mSlots.size(); ++index)
    if (mSlots[index].item == item) return index;
  return mSlots.size();
}

bool KLFileOpCopyAhead::has(const KLFileOpItem* item, const ZRQtPath& destination) const {
  if (mHelperCount == 0) return false;
  const size_t index = indexOf(item);
  return index < mSlots.size() && mSlots[index].destination == destination;
}

void KLFileOpCopyAhead::work() {
  std::unique_lock<std::mutex> lock(mMutex);
  for (;;) {
    // The next copy not begun, as long as it is within the window of what was taken.
    while (mNext < mSlots.size() && mSlots[mNext].state != State::kWaiting) ++mNext;
    if (mStopping || mNext >= mSlots.size()) return;
    if (mNext >= mTaken + kWindow) {
      ++mHelpersWaiting;
      mRoom.wait(lock, [&] { return mStopping || mNext < mTaken + kWindow / 2; });
      --mHelpersWaiting;
      continue;
    }
    Slot& slot = mSlots[mNext++];
    slot.state = State::kCopying;
    lock.unlock();
    const int32_t result = ZRQtPathUtils::copyFile(slot.source, slot.destination);
    if (result == 0) readRecord(slot);  // the slot's alone until it is done
    lock.lock();
    slot.result = result;
    slot.state = State::kDone;
    if (mOperationWaiting) mDone.notify_one();
  }
}

void KLFileOpCopyAhead::readRecord(Slot& slot) {
  if (!slot.readsRecord || !mCatalogue) return;
  ZRExploreKey key;
  if (mCatalogue->keyFromPath(slot.source, key) != 0) return;
  ZRExploreBaseItem* item = nullptr;
  // A failure here is the operation's to meet when it reads the record itself.
  mCatalogue->readCopy(key, kExploreReadDefault, item);
  slot.record = dynamic_cast<ZRExplorePhoto*>(item);
  if (!slot.record && item) item->Release();
}

int32_t KLFileOpCopyAhead::take(const KLFileOpItem* item, ZRExplorePhoto** record) {
  if (record) *record = nullptr;
  const size_t index = indexOf(item);
  if (index >= mSlots.size()) return kZRNotFoundErr;
  Slot& slot = mSlots[index];
  std::unique_lock<std::mutex> lock(mMutex);
  if (slot.state == State::kWaiting) {
    // No helper got to it yet: rather than wait, this thread copies it.
    slot.state = State::kCopying;
    lock.unlock();
    slot.result = ZRQtPathUtils::copyFile(slot.source, slot.destination);
    lock.lock();
  } else if (slot.state != State::kDone) {
    mOperationWaiting = true;
    mDone.wait(lock, [&] { return slot.state == State::kDone; });
    mOperationWaiting = false;
  }
  slot.state = State::kTaken;
  mTaken = std::max(mTaken, index + 1);
  if (record) std::swap(*record, slot.record);
  if (mHelpersWaiting > 0 && mNext < mTaken + kWindow / 2) mRoom.notify_all();
  return slot.result;
}

void KLFileOpCopyAhead::finish() {
  if (mFinished) return;
  mFinished = true;
  {
    std::unique_lock<std::mutex> lock(mMutex);
    mStopping = true;
    mRoom.notify_all();
    mHelperLeft.wait(lock, [this] { return mHelpersAtWork == 0; });
  }
  // Copies the operation never took are not its own: they go again.
  for (Slot& slot : mSlots) {
    if (slot.record) slot.record->Release();
    slot.record = nullptr;
    if (slot.state != State::kDone || slot.result != 0) continue;
    const int32_t removed = ZRQtPathUtils::deleteItem(slot.destination);
    if (removed != 0) ZR_LOG_EVENT(removed);
  }
  if (mCatalogue) mCatalogue->Release();
  mCatalogue = nullptr;
}
