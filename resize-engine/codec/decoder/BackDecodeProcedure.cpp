/*
 * Decodes partitions on a worker thread and hands them to the caller's thread through a few buffer
 * sets. Start takes the first partition and wakes WorkLoop, which pairs each partition with a set
 * from FreeSlot, lets DecodeInto fill it and signals the master; CopyPanel empties the lowest
 * finished set and wakes the worker again. The caller-side queries read only the sets' records and
 * the copy that NoteHeld makes of the frame procedure's position. The thread has to be joined
 * before buffers are released.
 */
#include "BackDecodeProcedure.h"

#include "MultiDecodeProcedure.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/MavrelErrors.h>

#include <algorithm>
#include <new>

BackDecodeProcedureBase::BackDecodeProcedureBase(MultiDecodeProcedure* master, SharedFrameDecodeProcedure* shared)
    : FrameDecodeProcedure(shared), mMaster(master) {
  ENGINE_ASSERT(master != nullptr);
}

// By the time this runs the derived destructor has joined the worker, so the buffers can be
// released without the lock.
BackDecodeProcedureBase::~BackDecodeProcedureBase() {
  for (Slot& slot : mSlots) {
    slot.color.Deallocate();
    slot.extra.Deallocate();
  }
  mWork.Deallocate();
}

uint32_t BackDecodeProcedureBase::AllocateSlot(Slot& slot) {
  // The buffers take the layout of the caller's output views, so that CopyPanel copies
  // like for like.
  const GRectangle largest = mShared->MaxPartition();
  // Multiplied in 64 bits because the buffer sizes are 32-bit: 65536 by 65536 samples would wrap
  // to 0, and is refused below instead.
  const uint64_t samples = uint64_t(largest.Width()) * largest.Height();
  if (samples > UINT32_MAX) return 1;
  const EImageColorFormat format = mShared->OutputFormat();
  uint32_t result = 0;
  if (mShared->DecodedColorScreens() > 0) {
    // At least one component, even for a format whose count is 0.
    slot.color.SetNumComponents(std::max<uint16_t>(1, NumComponents(format)));
    slot.color.SetComponentSize(ComponentSize(format));
    slot.color.SetAllBufferSizes(uint32_t(samples));
    if ((result = slot.color.Allocate()) != 0) return result;
  }
  if (mShared->ExtraCount() > 0) {
    // Extra channels follow the sample depth of the output format: 12 or 16 bits where it has
    // them, otherwise 8. The last comparison depends on the order of the enumeration, so a format
    // added after ColorRGB_16 gets 16 bits.
    const short extraBits = format == ColorNone_12 || format == ColorGray_12                  ? 12
                            : format == ColorNone_16 || format == ColorNone_17 ||
                                      format == ColorGray_16 || format >= ColorRGB_16 ? 16
                                                                                          : 8;
    slot.extra.SetNumComponents(mShared->ExtraCount());
    slot.extra.SetComponentSize(extraBits);
    slot.extra.SetAllBufferSizes(uint32_t(samples));
    if ((result = slot.extra.Allocate()) != 0) {
      // A set is allocated as a whole or not at all, so that a later attempt by FreeSlot starts
      // afresh.
      slot.color.Deallocate();
      return result;
    }
  }
  return 0;
}

uint32_t BackDecodeProcedureBase::Allocate() {
  mWork.Init(0);
  uint32_t result = uint32_t(mWork.Allocate());
  if (result == 0) result = FrameDecodeProcedure::Allocate();
  // The first set now, so that a frame that cannot be decoded at all fails here.
  if (result == 0) result = AllocateSlot(mSlots[0]);
  return result;
}

void BackDecodeProcedureBase::Deallocate() {
  FrameDecodeProcedure::Deallocate();
  std::lock_guard<std::mutex> guard(mQueueLock);
  for (Slot& slot : mSlots) {
    slot.color.Deallocate();
    slot.extra.Deallocate();
    slot.state = SlotState::Free;
    slot.partition = SharedFrameDecodeProcedure::kNone;
  }
  // With no set finished and nothing held, State reports DecodeComplete from here on.
  mHeld = SharedFrameDecodeProcedure::kNone;
  mFinishedAll = true;
}

ImageView BackDecodeProcedureBase::SlotColorView(const Slot& slot) const {
  if (slot.color.GetComponentBuffer(0) == nullptr) return ImageView();
  // The view starts at the buffer's origin and has the size of the slot's partition, which may be
  // smaller than the largest one the buffer was sized for.
  return ImageView(GRectangle(0, 0, int32_t(slot.rect.Height()), int32_t(slot.rect.Width())),
                   const_cast<PlanarImageStore*>(&slot.color));
}

ImageView BackDecodeProcedureBase::SlotExtraView(const Slot& slot) const {
  if (slot.extra.GetComponentBuffer(0) == nullptr) return ImageView();
  return ImageView(GRectangle(0, 0, int32_t(slot.rect.Height()), int32_t(slot.rect.Width())),
                   const_cast<PlanarImageStore*>(&slot.extra));
}

// Sets are reused in whatever order they come free, so the index says nothing about partition
// order: with partitions 7 and 4 finished in sets 0 and 1, the result is 1.
size_t BackDecodeProcedureBase::FrontSlot() const {
  size_t front = kSlots;
  for (size_t i = 0; i < kSlots; ++i)
    if (mSlots[i].state == SlotState::Finished && (front == kSlots || mSlots[i].partition < mSlots[front].partition))
      front = i;
  return front;
}

// The caller's thread reads these copies because the frame procedure itself changes under the
// worker's hands.
void BackDecodeProcedureBase::NoteHeld() {
  const uint32_t state = StateValue();
  mFinishedAll = state != StateGetPartition;
  mHeld = mFinishedAll ? SharedFrameDecodeProcedure::kNone : FrameDecodeProcedure::CurrentPartition();
  mHeldRect = mFinishedAll ? GRectangle() : FrameDecodeProcedure::Partition();
}

DecodeState BackDecodeProcedureBase::State() const {
  std::lock_guard<std::mutex> guard(mQueueLock);
  // Finished sets are asked about first, so completion is not reported while a decoded partition
  // still waits to be copied.
  if (FrontSlot() < kSlots) return DecodePartition;
  return mFinishedAll ? DecodeComplete : DecodeProcess;
}

GRectangle BackDecodeProcedureBase::Partition() const {
  std::lock_guard<std::mutex> guard(mQueueLock);
  const size_t front = FrontSlot();
  return front < kSlots ? mSlots[front].rect : mHeldRect;
}

uint32_t BackDecodeProcedureBase::GetCurrentPartition() const {
  std::lock_guard<std::mutex> guard(mQueueLock);
  const size_t front = FrontSlot();
  return front < kSlots ? mSlots[front].partition : mHeld;
}

uint32_t BackDecodeProcedureBase::Start() {
  const uint32_t result = FrameDecodeProcedure::Start();
  if (result != 0) {
    mError = result;
    return result;
  }
  {
    std::lock_guard<std::mutex> guard(mQueueLock);
    NoteHeld();
  }
  // Comes last, since from this point the worker owns the frame procedure. Without a partition the
  // worker is left asleep.
  if (StateValue() == StateGetPartition) mWork.Unlock(1);
  return 0;
}

uint32_t BackDecodeProcedureBase::CopyPanel(const ImageView& colorView, const ImageView& extraView) {
  size_t front = kSlots;
  {
    std::lock_guard<std::mutex> guard(mQueueLock);
    front = FrontSlot();
  }
  if (front == kSlots) return 1;
  // A finished set is the caller's until it is freed: the worker never touches it.
  const Slot& slot = mSlots[front];
  uint32_t result = 0;
  if (colorView.Storage() != nullptr) result = colorView.Copy(SlotColorView(slot));
  if (result == 0 && extraView.Storage() != nullptr) result = extraView.Copy(SlotExtraView(slot));
  // After a failed copy the set stays finished and remains the front one.
  if (result != 0) return result;
  {
    std::lock_guard<std::mutex> guard(mQueueLock);
    mSlots[front].state = SlotState::Free;
    mSlots[front].partition = SharedFrameDecodeProcedure::kNone;
  }
  mWork.Unlock(1);
  return 0;
}

uint32_t BackDecodeProcedureBase::End() {
  // A virtual call: in BackDecodeProcedure it stops and joins the worker before the shared
  // procedure is ended.
  Deallocate();
  return mShared->End();
}

size_t BackDecodeProcedureBase::FreeSlot() {
  for (size_t i = 0; i < kSlots; ++i) {
    {
      std::lock_guard<std::mutex> guard(mQueueLock);
      if (mSlots[i].state != SlotState::Free) continue;
    }
    // Free sets are the worker's own: allocating one needs no lock.
    Slot& slot = mSlots[i];
    // A store that the frame does not need counts as allocated.
    const bool allocated = (mShared->DecodedColorScreens() == 0 || slot.color.GetComponentBuffer(0) != nullptr) &&
                           (mShared->ExtraCount() == 0 || slot.extra.GetComponentBuffer(0) != nullptr);
    // If the allocation fails, the search goes on to the next set.
    if (allocated || AllocateSlot(slot) == 0) return i;
  }
  return kSlots;
}

bool BackDecodeProcedureBase::DecodeInto(size_t index) {
  Slot& slot = mSlots[index];
  {
    // Partition and rectangle are noted now because Process moves the frame procedure on to its
    // next partition; the views below also take their size from slot.rect.
    std::lock_guard<std::mutex> guard(mQueueLock);
    slot.state = SlotState::Decoding;
    slot.partition = FrameDecodeProcedure::CurrentPartition();
    slot.rect = FrameDecodeProcedure::Partition();
  }
  FrameDecodeProcedure::SetImage(SlotColorView(slot), SlotExtraView(slot));
  for (;;) {
    // A stop takes effect between two steps. The set is left in the Decoding state, which
    // Deallocate resets.
    if (mStop) return false;
    const uint32_t result = FrameDecodeProcedure::Process();
    if (result != 0) {
      mError = result;
      return false;
    }
    const uint32_t state = StateValue();
    if (state == StateGetPartition || state >= StateComplete) break;
  }
  {
    // Both changes share one lock, so that the caller never sees a partition as finished and still
    // held, or as neither.
    std::lock_guard<std::mutex> guard(mQueueLock);
    slot.state = SlotState::Finished;
    NoteHeld();
  }
  return true;
}

void BackDecodeProcedureBase::WorkLoop() {
  for (;;) {
    mWork.Lock(Semaphore::kWaitForever);
    // StopWorker sets the flag before it unlocks mWork, so a worker woken for that reason sees it
    // here.
    if (mStop) return;
    // As many partitions as there are free sets; a freed set wakes the worker again.
    while (StateValue() == StateGetPartition && mError == 0) {
      const size_t slot = FreeSlot();
      // Not an error: the loop returns to the wait until CopyPanel frees a set.
      if (slot == kSlots) break;
      const bool decoded = DecodeInto(slot);
      if (mStop) return;
      // A failed worker also wakes the caller, so that it sees the failure at once.
      mMaster->SignalPanelReady(this);
      if (!decoded) break;
    }
  }
}

// Stops the thread here because it uses members that the base destructor is about to release.
BackDecodeProcedure::~BackDecodeProcedure() { StopWorker(); }

uint32_t BackDecodeProcedure::Allocate() {
  uint32_t result = BackDecodeProcedureBase::Allocate();
  if (result != 0) return result;
  // Cleared so that the procedure can be allocated again after a Deallocate, which leaves the flag
  // set.
  mStop = false;
  mThread.reset(new (std::nothrow) SThread());
  if (mThread == nullptr) {
    ENGINE_LOG_ERROR(1);
    return 1;
  }
  if ((result = uint32_t(mThread->Init(&BackDecodeProcedure::ThreadStart, this))) != 0) {
    // Dropping the thread object keeps StopWorker from joining a thread that never ran.
    mThread.reset();
    return result;
  }
  mThread->Start();
  return 0;
}

void BackDecodeProcedure::StopWorker() {
  // Makes a second call harmless, as when the destructor follows Deallocate.
  if (mThread == nullptr) return;
  mStop = true;
  mShared->SetError(1);  // wakes the worker from any ordering wait
  mWork.Unlock(1);
  mThread->Join();
  mThread.reset();
}

void BackDecodeProcedure::Deallocate() {
  StopWorker();
  BackDecodeProcedureBase::Deallocate();
}

BackDecodeProcedure* BackDecodeProcedure::CreateCoProc() { return new (std::nothrow) BackDecodeProcedure(mMaster, mShared); }

long BackDecodeProcedure::ThreadStart(void* worker) {
  ENGINE_ASSERT(worker != nullptr);
  static_cast<BackDecodeProcedure*>(worker)->WorkLoop();
  return 0;
}
