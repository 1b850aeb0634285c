/*
 * Gives the caller a single-threaded view of several workers that decode in parallel. Init builds
 * the workers, settings go through the first one, and Start launches them all and picks the one
 * holding the lowest partition. After that the caller alternates SetImage, which moves the state
 * from DecodePartition to DecodeProcess, with Process, which copies the awaited panel and picks
 * the next worker. The atomic mCurrent tells a finishing worker whether it is the one being waited
 * for.
 */
#include "MultiDecodeProcedure.h"

#include "KWAVFormatReader.h"

#include <ResizeEngine/EngineProcessors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <new>

MultiDecodeProcedure::MultiDecodeProcedure(uint16_t workers)
    : mRequestedWorkers(workers != 0 ? workers : GetNumProcessors()) {}

MultiDecodeProcedure::~MultiDecodeProcedure() {
  // The workers stop and join before the signal they release goes.
  mWorkers.clear();
  mPanelReady.Deallocate();
}

// The first worker gets a null shared procedure and the rest are made from it by CreateCoProc.
// After a failure the list is empty, and since First() reads its front, nothing that forwards to
// First() may be called then.
uint32_t MultiDecodeProcedure::Init(KWAVFormatReader* reader) {
  mReader = reader;
  mWorkers.clear();
  std::unique_ptr<BackDecodeProcedure> first(new (std::nothrow) BackDecodeProcedure(this, nullptr));
  if (!first || first->Init(reader) != 0) {
    ENGINE_LOG_ERROR(1);
    return 1;
  }
  mWorkers.push_back(std::move(first));
  while (mWorkers.size() < mRequestedWorkers) {
    std::unique_ptr<BackDecodeProcedure> next(mWorkers.front()->CreateCoProc());
    if (!next) {
      mWorkers.clear();
      ENGINE_LOG_ERROR(1);
      return 1;
    }
    mWorkers.push_back(std::move(next));
  }
  return 0;
}

GRectangle MultiDecodeProcedure::Partition() const {
  return mCurrent >= 0 ? mWorkers[size_t(mCurrent)]->Partition() : GRectangle();
}

uint32_t MultiDecodeProcedure::CurrentStep() const {
  if (mState == DecodeComplete) {
    const uint32_t total = TotalSteps();
    // Steps count from 0, so the last is total - 1; the test keeps a total of 0 from wrapping.
    return total ? total - 1 : 0;
  }
  return First()->CurrentStep();
}

void MultiDecodeProcedure::SetScalingMethods(EScaleCopierType zoom, EScaleCopierType squish) {
  First()->SetScalingMethods(zoom, squish);
}

void MultiDecodeProcedure::SetColorInfo(EImageColorFormat format, uint16_t extraCount, const uint16_t* order,
                                        ImageColorTable* table) {
  First()->SetColorInfo(format, extraCount, order, table);
}

void MultiDecodeProcedure::SetDimensions(const GRectangle& output, const GRectangle& region) {
  First()->SetDimensions(output, region);
}

void MultiDecodeProcedure::SetFrame(uint32_t frameIndex, const KWAVFrame& frame) { First()->SetFrame(frameIndex, frame); }

uint32_t MultiDecodeProcedure::Allocate() {
  mPanelReady.Init(0);
  uint32_t result = uint32_t(mPanelReady.Allocate());
  for (size_t i = 0; result == 0 && i < mWorkers.size(); ++i) result = mWorkers[i]->Allocate();
  return result;
}

void MultiDecodeProcedure::Deallocate() {
  for (auto& worker : mWorkers) worker->Deallocate();
  mPanelReady.Deallocate();
}

bool MultiDecodeProcedure::AllComplete() const {
  for (const auto& worker : mWorkers)
    if (worker->State() != DecodeComplete) return false;
  return true;
}

uint32_t MultiDecodeProcedure::Start() {
  uint32_t result = mReader->SetPanelCaching(uint32_t(mWorkers.size()));
  if (result != 0) return result;
  // With -1 here a worker that finishes early sends no signal; WaitForNextPanel finds it by its
  // state instead.
  mCurrent = -1;
  for (auto& worker : mWorkers) {
    if ((result = worker->Start()) != 0) return result;
  }
  if (AllComplete()) {
    mState = DecodeComplete;
    return 0;
  }
  GetNextProc(SharedFrameDecodeProcedure::kNone);
  mState = DecodePartition;
  return 0;
}

void MultiDecodeProcedure::SetImage(const ImageView& colorView, const ImageView& extraView) {
  if (mState != DecodePartition) return;
  mColorView = colorView;
  mExtraView = extraView;
  mState = DecodeProcess;
}

void MultiDecodeProcedure::SignalPanelReady(const BackDecodeProcedureBase* worker) {
  const int32_t current = mCurrent.load();
  if (current >= 0 && mWorkers[size_t(current)].get() == worker) mPanelReady.Unlock(1);
}

bool MultiDecodeProcedure::WaitForNextPanel(unsigned int milliseconds) {
  const BackDecodeProcedure* current = mWorkers[size_t(mCurrent.load())].get();
  if (current->State() == DecodePartition) return true;
  // A granted lock may be a release left over from a partition that was already noticed by its
  // state, so Process checks the state again before it copies.
  if (mPanelReady.Lock(milliseconds)) return true;
  return current->GetError() != 0;
}

// Picks the lowest pending number, which keeps delivery in increasing order. With workers on 4, 3
// and 5 and 3 excluded, the worker on 4 is chosen; if none qualifies, worker 0 is.
void MultiDecodeProcedure::GetNextProc(uint32_t exclude) {
  int32_t best = -1;
  uint32_t bestPartition = SharedFrameDecodeProcedure::kNone;
  for (size_t i = 0; i < mWorkers.size(); ++i) {
    const uint32_t p = mWorkers[i]->State() == DecodeComplete ? SharedFrameDecodeProcedure::kNone
                                                               : mWorkers[i]->GetCurrentPartition();
    if (p != exclude && p < bestPartition) {
      bestPartition = p;
      best = int32_t(i);
    }
  }
  mCurrent = best >= 0 ? best : 0;
}

uint32_t MultiDecodeProcedure::Process() {
  if (mState != DecodeProcess) return 0;
  if (!WaitForNextPanel(mPanelWait)) return 0;
  BackDecodeProcedure* current = mWorkers[size_t(mCurrent.load())].get();
  // A failed worker's error is held back while another is still processing without one: returning
  // 0 leaves the state as it is, so the caller simply calls again.
  if (current->GetError() != 0) {
    for (const auto& worker : mWorkers)
      if (worker->State() == DecodeProcess && worker->GetError() == 0) return 0;
    return current->GetError();
  }
  if (current->State() != DecodePartition) return 0;
  // Taken before the copy, so that GetNextProc excludes the partition just delivered even if the
  // worker's own number changes afterwards.
  const uint32_t partition = current->GetCurrentPartition();
  const uint32_t result = current->CopyPanel(mColorView, mExtraView);
  if (result != 0) return result;
  if (AllComplete()) {
    mState = DecodeComplete;
    return 0;
  }
  GetNextProc(partition);
  mState = DecodePartition;
  return 0;
}

// Each worker is ended even when an earlier one failed. A decoding error outranks a failing End,
// which outranks a failure to set the caching back to 1.
uint32_t MultiDecodeProcedure::End() {
  uint32_t error = 0, result = 0;
  for (auto& worker : mWorkers) {
    const uint32_t r = worker->End();
    if (error == 0) error = worker->GetError();
    if (result == 0) result = r;
  }
  const uint32_t caching = mReader ? mReader->SetPanelCaching(1) : 0;
  return error != 0 ? error : result != 0 ? result : caching;
}
