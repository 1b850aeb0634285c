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

BackDecodeProcedureBase::~BackDecodeProcedureBase() {
  mColorStore.Deallocate();
  mExtraStore.Deallocate();
  mWork.Deallocate();
}

uint32_t BackDecodeProcedureBase::Allocate() {
  mWork.Init(0);
  uint32_t result = uint32_t(mWork.Allocate());
  if (result == 0) result = FrameDecodeProcedure::Allocate();
  if (result != 0) return result;
  // The private buffers take the layout of the caller's output views, so that CopyPanel
  // copies like for like.
  const GRectangle largest = mShared->MaxPartition();
  const uint64_t samples = uint64_t(largest.Width()) * largest.Height();
  if (samples > UINT32_MAX) return 1;
  const EImageColorFormat format = mShared->OutputFormat();
  if (mShared->DecodedColorScreens() > 0) {
    mColorStore.SetNumComponents(std::max<uint16_t>(1, NumComponents(format)));
    mColorStore.SetComponentSize(ComponentSize(format));
    mColorStore.SetAllBufferSizes(uint32_t(samples));
    if ((result = mColorStore.Allocate()) != 0) return result;
  }
  if (mShared->ExtraCount() > 0) {
    const short extraBits = format == ColorNone_12 || format == ColorGray_12                  ? 12
                            : format == ColorNone_16 || format == ColorNone_17 ||
                                      format == ColorGray_16 || format >= ColorRGB_16 ? 16
                                                                                          : 8;
    mExtraStore.SetNumComponents(mShared->ExtraCount());
    mExtraStore.SetComponentSize(extraBits);
    mExtraStore.SetAllBufferSizes(uint32_t(samples));
    if ((result = mExtraStore.Allocate()) != 0) return result;
  }
  return 0;
}

void BackDecodeProcedureBase::Deallocate() {
  FrameDecodeProcedure::Deallocate();
  mColorStore.Deallocate();
  mExtraStore.Deallocate();
}

ImageView BackDecodeProcedureBase::PrivateColorView() const {
  if (mColorStore.GetComponentBuffer(0) == nullptr) return ImageView();
  return ImageView(GRectangle(0, 0, int32_t(mPartitionRect.Height()), int32_t(mPartitionRect.Width())),
                   const_cast<PlanarImageStore*>(&mColorStore));
}

ImageView BackDecodeProcedureBase::PrivateExtraView() const {
  if (mExtraStore.GetComponentBuffer(0) == nullptr) return ImageView();
  return ImageView(GRectangle(0, 0, int32_t(mPartitionRect.Height()), int32_t(mPartitionRect.Width())),
                   const_cast<PlanarImageStore*>(&mExtraStore));
}

void BackDecodeProcedureBase::TakePartition() {
  mCurrentPartition = FrameDecodeProcedure::CurrentPartition();
  mPartitionRect = FrameDecodeProcedure::Partition();
}

uint32_t BackDecodeProcedureBase::Start() {
  const uint32_t result = FrameDecodeProcedure::Start();
  if (result != 0) {
    mError = result;
    return result;
  }
  if (StateValue() == StateGetPartition) {
    TakePartition();
    mWorkerState = DecodeProcess;
    mWork.Unlock(1);
  } else {
    mCurrentPartition = SharedFrameDecodeProcedure::kNone;
    mWorkerState = DecodeComplete;
  }
  return 0;
}

uint32_t BackDecodeProcedureBase::CopyPanel(const ImageView& colorView, const ImageView& extraView) {
  uint32_t result = 0;
  if (colorView.Storage() != nullptr) result = colorView.Copy(PrivateColorView());
  if (result == 0 && extraView.Storage() != nullptr) result = extraView.Copy(PrivateExtraView());
  if (result != 0) return result;
  if (StateValue() == StateGetPartition) {
    TakePartition();
    mWorkerState = DecodeProcess;
    mWork.Unlock(1);
  } else {
    mCurrentPartition = SharedFrameDecodeProcedure::kNone;
    mWorkerState = DecodeComplete;
  }
  return 0;
}

uint32_t BackDecodeProcedureBase::End() {
  Deallocate();
  return mShared->End();
}

void BackDecodeProcedureBase::WorkLoop() {
  for (;;) {
    mWork.Lock(Semaphore::kWaitForever);
    if (mStop) return;
    if (StateValue() != StateGetPartition) continue;
    FrameDecodeProcedure::SetImage(PrivateColorView(), PrivateExtraView());
    for (;;) {
      if (mStop) return;
      const uint32_t result = FrameDecodeProcedure::Process();
      if (result != 0) {
        mError = result;
        break;
      }
      const uint32_t state = StateValue();
      if (state == StateGetPartition || state >= StateComplete) {
        mWorkerState = DecodePartition;
        break;
      }
    }
    // A failed worker also wakes the caller, so that it sees the failure at once.
    mMaster->SignalPanelReady(this);
  }
}

BackDecodeProcedure::~BackDecodeProcedure() { StopWorker(); }

uint32_t BackDecodeProcedure::Allocate() {
  uint32_t result = BackDecodeProcedureBase::Allocate();
  if (result != 0) return result;
  mStop = false;
  mThread.reset(new (std::nothrow) SThread());
  if (mThread == nullptr) {
    ENGINE_LOG_ERROR(1);
    return 1;
  }
  if ((result = uint32_t(mThread->Init(&BackDecodeProcedure::ThreadStart, this))) != 0) {
    mThread.reset();
    return result;
  }
  mThread->Start();
  return 0;
}

void BackDecodeProcedure::StopWorker() {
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
