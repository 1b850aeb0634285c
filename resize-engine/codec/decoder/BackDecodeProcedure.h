#pragma once
// A background decoder: a frame decode procedure with a worker thread of its own and
// private output buffers. It decodes the partitions it takes from the shared dispenser
// into its buffers, ahead of the caller; the caller's thread copies each finished
// partition out (CopyPanel) and hands the worker on to its next one.
//
// Ownership hand-off: the worker thread touches the frame procedure, the private stores
// and mCurrentPartition/mPartitionRect only while the worker state is DecodeProcess; the
// caller's thread reads or resets them only while it is DecodePartition or
// DecodeComplete. mWork and the master's panel-ready signal pass the ownership over.
// mWorkerState and mError are read by the caller while the worker may write them, so
// they are atomic.
#include "FrameDecodeProcedure.h"

#include <ResizeEngine/PlanarImageStore.h>
#include <ResizeEngine/SThread.h>
#include <ResizeEngine/Semaphore.h>

#include <atomic>
#include <memory>

class MultiDecodeProcedure;

class BackDecodeProcedureBase : public FrameDecodeProcedure {
 public:
  // master: borrowed, never null (it owns this worker); shared: as FrameDecodeProcedure.
  BackDecodeProcedureBase(MultiDecodeProcedure* master, SharedFrameDecodeProcedure* shared);
  ~BackDecodeProcedureBase() override;

  DecodeState State() const override { return mWorkerState.load(); }
  GRectangle Partition() const override { return mPartitionRect; }
  uint32_t CurrentStep() const override { return mShared->CurrentStep(); }
  uint32_t Allocate() override;
  void Deallocate() override;
  uint32_t Start() override;
  uint32_t End() override;

  virtual uint32_t GetError() const { return mError.load(); }
  virtual uint32_t GetCurrentPartition() const { return mCurrentPartition; }
  // On the caller's thread while the worker holds a finished partition: copies it into
  // the views (those with a store) and lets the worker go on.
  virtual uint32_t CopyPanel(const ImageView& colorView, const ImageView& extraView);

 protected:
  // The worker thread's body.
  void WorkLoop();
  ImageView PrivateColorView() const;
  ImageView PrivateExtraView() const;
  // Records the partition the frame procedure holds as this worker's.
  void TakePartition();

  MultiDecodeProcedure* mMaster;
  std::atomic<uint32_t> mError{0};
  std::atomic<bool> mStop{false};
  Semaphore mWork{0};
  PlanarImageStore mColorStore;
  PlanarImageStore mExtraStore;
  std::atomic<DecodeState> mWorkerState{DecodeComplete};
  uint32_t mCurrentPartition = SharedFrameDecodeProcedure::kNone;
  GRectangle mPartitionRect;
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
