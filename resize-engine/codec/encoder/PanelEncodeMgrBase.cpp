/*
 * Spreads the panels of a frame over background workers behind the interface of a single panel
 * procedure. Settings are passed on to every worker; Start picks an idle one, SetImage hands it
 * the pixels, and Process waits on the semaphore until another panel can begin. After the last
 * panel, or after an error, Process holds the caller back until no worker is still coding.
 */
#include "PanelEncodeMgrBase.h"

#include <ResizeEngine/EngineAssert.h>

// The base gets no writer because the manager writes nothing itself; the workers' own panel
// procedures do.
PanelEncodeMgrBase::PanelEncodeMgrBase(std::vector<std::unique_ptr<BackPanelEncodeBase>> workers)
    : PanelEncodeProcedure(nullptr), mWorkers(std::move(workers)) {
  ENGINE_ASSERT(!mWorkers.empty());
  for (auto& worker : mWorkers) {
    ENGINE_ASSERT(worker != nullptr);
    worker->SetMaster(this);
  }
}

PanelEncodeMgrBase::~PanelEncodeMgrBase() {
  // The workers stop (and join their threads) before the semaphore they signal goes.
  mWorkers.clear();
  mIdle.Deallocate();
}

GRectangle PanelEncodeMgrBase::Partition() const {
  return mCurrent >= 0 ? mWorkers[size_t(mCurrent)]->Partition() : GRectangle();
}

uint32_t PanelEncodeMgrBase::CurrentStep() const {
  return mCurrent >= 0 ? mWorkers[size_t(mCurrent)]->CurrentStep() : 0;
}

void PanelEncodeMgrBase::SetTargetQuality(EQualitySetting quality) {
  for (auto& worker : mWorkers) worker->SetTargetQuality(quality);
}

void PanelEncodeMgrBase::SetScaler(ScaleEngine* engine, uint16_t /*instance*/) {
  for (size_t i = 0; i < mWorkers.size(); ++i) mWorkers[i]->SetScaler(engine, uint16_t(i));
}

void PanelEncodeMgrBase::SetFrame(uint32_t frame) {
  for (auto& worker : mWorkers) worker->SetFrame(frame);
}

void PanelEncodeMgrBase::SetBounds(const GRectangle& source, const GRectangle& target) {
  PanelEncodeProcedure::SetBounds(source, target);
  for (auto& worker : mWorkers) worker->SetBounds(source, target);
}

// The base call is needed as well as the loop: the frame procedure asks the manager for
// NumScreens, which is answered from the base's own count.
void PanelEncodeMgrBase::SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                                      ImageColorTable* table) {
  PanelEncodeProcedure::SetColorInfo(format, genericScreens, colorTableIndex, table);
  for (auto& worker : mWorkers) worker->SetColorInfo(format, genericScreens, colorTableIndex, table);
}

uint32_t PanelEncodeMgrBase::Allocate() {
  // The semaphore has to exist before the workers are allocated, since their threads signal it as
  // soon as they start.
  mIdle.Init(0);
  uint32_t result = uint32_t(mIdle.Allocate());
  for (size_t i = 0; result == 0 && i < mWorkers.size(); ++i) result = mWorkers[i]->Allocate();
  return result;
}

void PanelEncodeMgrBase::Deallocate() {
  for (auto& worker : mWorkers) worker->Deallocate();
  mIdle.Deallocate();
}

uint32_t PanelEncodeMgrBase::Start(uint32_t panel) {
  // Every worker signals once when its thread starts; the first panel waits for one.
  if (panel == 0) WaitIdle(Semaphore::kWaitForever);
  // Later panels do not wait here, because the Process call that reported done has already taken
  // the signal of an idle worker.
  mCurrentPanel = panel;
  mCurrent = -1;
  for (size_t i = 0; i < mWorkers.size(); ++i) {
    // A worker that failed is passed over even when its state is done.
    if (mWorkers[i]->State() == PStateDone && mWorkers[i]->GetError() == 0) {
      mCurrent = int32_t(i);
      break;
    }
  }
  ENGINE_ASSERT(mCurrent >= 0 && "a panel started without an idle worker");
  mState = PStateWaitImage;
  return mWorkers[size_t(mCurrent)]->Start(panel);
}

uint32_t PanelEncodeMgrBase::SetImage(const ImageView& colorImage, const ImageView& genericImage) {
  mState = PStateWorking;
  return mWorkers[size_t(mCurrent)]->SetImage(colorImage, genericImage);
}

// With 3 workers, Start takes one of the three startup signals for panel 0 and two Process calls
// take the others, so panels 1 and 2 open at once. Panel 3 has to wait for a worker to finish.
uint32_t PanelEncodeMgrBase::Process() {
  // The wait is limited, so the caller regains control regularly and simply calls again.
  const bool idle = WaitIdle(mIdleWait);
  uint32_t error = 0;
  for (auto& worker : mWorkers) {
    if ((error = worker->GetError()) != 0) break;
  }
  const bool last = NumPartitions() == mCurrentPanel + 1;
  if (error == 0 && !last) {
    // A worker is free: the frame procedure may start the next panel.
    if (!idle) return 0;
    mState = PStateDone;
    return 0;
  }
  // Reached on an error or the last panel. An error is held back while healthy workers are still
  // coding, so the caller does not start tearing down in the middle of their work.
  for (auto& worker : mWorkers) {
    if (worker->State() != PStateDone && worker->GetError() == 0) return 0;
  }
  if (error != 0) return error;
  mState = PStateDone;
  return 0;
}

bool PanelEncodeMgrBase::WaitIdle(unsigned int milliseconds) { return mIdle.Lock(milliseconds); }

void PanelEncodeMgrBase::SignalIdle() { mIdle.Unlock(1); }
