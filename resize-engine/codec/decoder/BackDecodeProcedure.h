#pragma once
// A background decoder: a frame decode procedure with a worker thread of its own and
// private output buffers. It decodes the partitions it takes from the shared dispenser
// into its buffers, ahead of the caller; the caller's thread copies each finished
// partition out (CopyPanel), in increasing partition order.
//
// A worker holds up to kSlots sets of buffers. It goes on to its next partition as soon as
// one set is free, so that it does not sit idle while the caller, which copies the
// partitions strictly in order, still waits for another worker's earlier partition; it
// waits only when all its sets hold finished partitions. This cannot dead-lock: the
// lowest partition not yet copied is either finished (the caller copies it and frees a
// set) or held by a worker whose finished partitions are all lower, which is impossible.
// Sets beyond the first are allocated when first needed, so a frame of few panels costs
// one set per worker; a set that cannot be allocated is simply not used.
//
// Ownership: the worker thread alone touches the frame procedure (after Start) and the
// free sets and the one it decodes into; the caller's thread reads only finished sets and
// frees them. mQueueLock guards the sets' states, partitions and rectangles, mHeld,
// mHeldRect and mFinishedAll; mWork tells the worker that it has work or a set was
// freed. mError is read by the caller while the worker may write it, so it is atomic.
#include "FrameDecodeProcedure.h"

#include <ResizeEngine/PlanarImageStore.h>
#include <ResizeEngine/SThread.h>
#include <ResizeEngine/Semaphore.h>

#include <array>
#include <atomic>
#include <memory>
#include <mutex>

class MultiDecodeProcedure;

class BackDecodeProcedureBase : public FrameDecodeProcedure {
 public:
  // master: borrowed, never null (it owns this worker); shared: as FrameDecodeProcedure.
  BackDecodeProcedureBase(MultiDecodeProcedure* master, SharedFrameDecodeProcedure* shared);
  ~BackDecodeProcedureBase() override;

  // Sets of output buffers a worker may hold.
  static constexpr size_t kSlots = 3;

  // DecodePartition while a finished partition waits to be copied, DecodeProcess while the
  // worker still has one to decode, DecodeComplete when it has none.
  DecodeState State() const override;
  // The rectangle of the partition GetCurrentPartition names.
  GRectangle Partition() const override;
  uint32_t CurrentStep() const override { return mShared->CurrentStep(); }
  uint32_t Allocate() override;
  void Deallocate() override;
  uint32_t Start() override;
  uint32_t End() override;

  virtual uint32_t GetError() const { return mError.load(); }
  // The lowest partition the worker holds, finished or not; kNone when it holds none.
  virtual uint32_t GetCurrentPartition() const;
  // On the caller's thread while the worker holds a finished partition: copies the lowest
  // one into the views (those with a store) and frees its buffers for the worker.
  virtual uint32_t CopyPanel(const ImageView& colorView, const ImageView& extraView);

 protected:
  enum class SlotState { Free, Decoding, Finished };
  struct Slot {
    PlanarImageStore color;
    PlanarImageStore extra;
    SlotState state = SlotState::Free;
    uint32_t partition = SharedFrameDecodeProcedure::kNone;
    GRectangle rect;
  };

  // The worker thread's body.
  void WorkLoop();
  // Decodes the partition the frame procedure holds into slot; false when it failed or
  // the worker was stopped.
  bool DecodeInto(size_t slot);
  // A free set of buffers, allocated now if it never was; kSlots when none is free.
  size_t FreeSlot();
  uint32_t AllocateSlot(Slot& slot);
  // The finished slot of the lowest partition, kSlots when none; mQueueLock held.
  size_t FrontSlot() const;
  // Records what the frame procedure holds after a partition; mQueueLock held.
  void NoteHeld();
  ImageView SlotColorView(const Slot& slot) const;
  ImageView SlotExtraView(const Slot& slot) const;

  MultiDecodeProcedure* mMaster;
  std::atomic<uint32_t> mError{0};
  std::atomic<bool> mStop{false};
  Semaphore mWork{0};
  mutable std::mutex mQueueLock;
  std::array<Slot, kSlots> mSlots;
  // The partition dispensed to the frame procedure and not yet finished, or kNone.
  uint32_t mHeld = SharedFrameDecodeProcedure::kNone;
  GRectangle mHeldRect;
  bool mFinishedAll = true;  // no partition is left for this worker
};

class BackDecodeProcedure final : public BackDecodeProcedureBase {
 public:
  using BackDecodeProcedureBase::BackDecodeProcedureBase;
  ~BackDecodeProcedure() override;

  // The base allocation, then the worker thread starts and waits for work.
  uint32_t Allocate() override;
  // Stops the worker (recording error 1 in the shared procedure, which wakes it from any
  // ordering wait) and joins it; then the base deallocation.
  void Deallocate() override;
  // A worker sharing this one's master and shared procedure (+1 to the caller), or null.
  virtual BackDecodeProcedure* CreateCoProc();

 private:
  static long ThreadStart(void* worker);
  void StopWorker();

  std::unique_ptr<SThread> mThread;
};
