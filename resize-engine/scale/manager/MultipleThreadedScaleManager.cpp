/*
 * Runs one scale on several threads while the caller's thread drives it. StartScale plans the
 * sizes and builds an instance and a thread for each worker; ScaleImage sets up the views of a
 * band, opens its partitions to the workers and sleeps until they are written; EndScale joins the
 * workers and frees everything. The workers read the plan from the manager's fields without a
 * lock, which holds because the caller changes those fields only while no batch is open. The first
 * failure is kept under mErrorLock, and later ScaleImage calls of that scale return it.
 */
#include "MultipleThreadedScaleManager.h"

#include <ResizeEngine/APIErrors.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

namespace {

int32_t Fail(int32_t code, int line) {
  MavrelErrors::WriteErrorLogEntry(code, __FILE__, line);
  return code;
}
#define MANAGER_FAIL(code) Fail((code), __LINE__)

// Writes left, top, width and height: a rectangle from 2040 to 4096 across and 0 to 2048 down
// becomes 2040, 0, 2056, 2048.
void Fill(uint32_t* out, const GRectangle& r) {
  out[0] = static_cast<uint32_t>(r.Left());
  out[1] = static_cast<uint32_t>(r.Top());
  out[2] = r.Width();
  out[3] = r.Height();
}

// Outputs from this size on are streamed by several workers: well beyond any last-level
// cache, so the caller finds none of it in the caches afterwards either way. A smaller
// output is streamed too where the input read with it passes this size (the input pushes
// the output out of the caches in any case) and four or more workers share the memory's
// bandwidth: the lines a normal store first fetches are then worth saving (measured: 7%
// less wall time with 4 and 8 workers, 5% more with 2).
constexpr uint64_t kStreamOutputBytes = uint64_t{64} << 20;
constexpr uint32_t kStreamSharedWorkers = 4;

}  // namespace

// A count of zero or less becomes 0 processors, which AllocateComponents later refuses with code
// 1003.
MultipleThreadedScaleManager::MultipleThreadedScaleManager(int processors)
    : mNumProcessors(processors > 0 ? static_cast<uint32_t>(processors) : 0) {}

MultipleThreadedScaleManager::~MultipleThreadedScaleManager() { DeallocateComponents(); }

void MultipleThreadedScaleManager::SetGlobalError(int32_t code) {
  std::lock_guard<std::mutex> guard(mErrorLock);
  if (mGlobalError == 0) {
    mGlobalError = code;
  }
}

// Returns 0 either way; the worker recognises the end by the index, which is then not below the
// partition count. Between bands the call blocks in the gate.
signed char MultipleThreadedScaleManager::GetNextPartition(unsigned int& index) {
  uint32_t next = 0;
  if (mStop.load() || !mPartitionManager.startPartition(next)) {
    index = UINT32_MAX;  // past every partition: the worker ends
    return 0;
  }
  index = next;
  return 0;
}

int32_t MultipleThreadedScaleManager::AllocateComponents() {
  mPartitionManager.reset();
  mStop = false;
  // Cut over the whole input first: the worker count and the buffers that instances size from
  // MaxPartition depend on this grid, so it must exist before instance->Allocate. Twelve
  // partitions on 16 processors give 12 workers.
  mPartitioner = std::make_unique<SimplePartitioner>(mPartitionSize, mPartitionSize);
  mPartitioner->SetBounds(mInputRect);
  const uint32_t partitions = mPartitioner->NumPartitions();
  mNumThreads = partitions < mNumProcessors ? partitions : mNumProcessors;
  if (mNumThreads == 0) {
    MavrelErrors::LogEntry(
        "MultipleThreadedScaleManager::AllocateComponents> ZERO threads requested. processor count=%d num "
        "partitions=%d\n",
        static_cast<int>(mNumProcessors), static_cast<int>(partitions));
    return MANAGER_FAIL(1003);
  }
  // Multiplied in 64 bits, with the bits of a sample rounded up to bytes (10 bits count as 2). An
  // output of 5000 x 4000 with four 8-bit components has 80,000,000 bytes, above the 67,108,864 of
  // kStreamOutputBytes, so two workers are enough to stream it.
  const uint64_t outputBytes = static_cast<uint64_t>(mOutputRect.Width()) * mOutputRect.Height() * mPixelComponents *
                               static_cast<uint64_t>((mColorBits + 7) / 8);
  const uint64_t inputBytes = static_cast<uint64_t>(mInputRect.Width()) * mInputRect.Height() * mPixelComponents *
                              static_cast<uint64_t>((mColorBits + 7) / 8);
  mStreamOutput = (mNumThreads > 1 && outputBytes >= kStreamOutputBytes) ||
                  (mNumThreads >= kStreamSharedWorkers && inputBytes + outputBytes >= kStreamOutputBytes);
  // Eight workers and partitions of 256 give bands of up to 2048 a side. The product is formed in
  // 64 bits and capped to fit bandSide.
  const uint64_t side = static_cast<uint64_t>(mNumThreads) * mPartitionSize - (mBanded ? 0 : mZoomEdgeBand);
  const uint32_t bandSide = side > UINT32_MAX ? UINT32_MAX : static_cast<uint32_t>(side);
  mBandPartitioner = std::make_unique<SimplePartitioner>(bandSide, bandSide);
  mBandPartitioner->SetBounds(mInputRect);
  for (uint32_t i = 0; i < mNumThreads; ++i) {
    std::unique_ptr<SAScaleInstance> instance(new (std::nothrow) SAScaleInstance(this));
    std::unique_ptr<SThread> thread(new (std::nothrow) SThread());
    if (!instance || !thread) {
      return MANAGER_FAIL(kSTOutOfMemory);
    }
    const int32_t status = instance->Allocate();
    mInstances.push_back(std::move(instance));
    if (status != 0) {
      return status;
    }
    mThreads.push_back(std::move(thread));
  }
  for (uint32_t i = 0; i < mNumThreads; ++i) {
    const int32_t status = mThreads[i]->Init(&ThreadStart, mInstances[i].get());
    if (status != 0) {
      return MANAGER_FAIL(CoreToAPIError(status));
    }
  }
  return 0;
}

void MultipleThreadedScaleManager::DeallocateComponents() {
  // Workers wait for partitions or have ended: release them, then join them (the thread
  // objects' destructors), and only then free the instances they use.
  mStop = true;
  mPartitionManager.stop();
  mThreads.clear();
  mInstances.clear();
  mPartitioner.reset();
  mBandPartitioner.reset();
  mThreadsRunning = false;
  mStarted = false;
  // Comes after the join, since running workers fetch their input and output views from the
  // manager.
  DeallocateIOViews();
}

int32_t MultipleThreadedScaleManager::StartScale(STStartScaleStruct* start) {
  if (mStarted) {
    EndScale();
  }
  int32_t status = ValidateStartInfo(start);
  if (status == 0) status = SetStartInfo(start);
  if (status != 0) {
    return status;
  }
  status = AllocateComponents();
  if (status != 0) {
    DeallocateComponents();
    return status;
  }
  {
    // An error left by an earlier scale would make the first ScaleImage of this one return at
    // once.
    std::lock_guard<std::mutex> guard(mErrorLock);
    mGlobalError = 0;
  }
  mStop = false;
  mBand = 0;
  mNeedBand = 1;
  mStarted = true;
  if (mBanded) {
    GRectangle input, output;
    SetPartitionRects(input, output);
    Fill(start->FirstInput, input);
    Fill(start->FirstOutput, output);
    const GRectangle largest = mBandPartitioner->MaxPartition();
    // GRectangle takes top, left, bottom, right. The sizes reported are upper bounds with the
    // overlap on both axes: a largest band of 2048 with an overlap of 8 gives 2056.
    const GRectangle padded(0, 0, largest.Bottom() + mZoomEdgeBand, largest.Right() + mZoomEdgeBand);
    start->MaxInputWidth = padded.Width();
    start->MaxInputHeight = padded.Height();
    const GRectangle scaled = OutputRect(padded);
    start->MaxOutputWidth = scaled.Width();
    start->MaxOutputHeight = scaled.Height();
  } else {
    Fill(start->FirstInput, GRectangle(0, 0, static_cast<int32_t>(start->InputHeight), static_cast<int32_t>(start->InputWidth)));
    Fill(start->FirstOutput,
         GRectangle(0, 0, static_cast<int32_t>(start->OutputHeight), static_cast<int32_t>(start->OutputWidth)));
    start->MaxInputWidth = start->InputWidth;
    start->MaxInputHeight = start->InputHeight;
    start->MaxOutputWidth = start->OutputWidth;
    start->MaxOutputHeight = start->OutputHeight;
  }
  return 0;
}

// With mZoomEdgeDimension 4 and mZoomEdgeBand 8, an inner band from 2048 to 4096 reads 2040 to
// 4096 and writes the output of 2044 to 4092, which leaves 4 input pixels of context on both
// sides. The next band's output starts at 4092, the same input edge, so neighbours meet.
void MultipleThreadedScaleManager::SetPartitionRects(GRectangle& input, GRectangle& output) const {
  input = mBandPartitioner->Partition(mBand);
  output = input;
  if (input.Left() != mInputRect.Left()) {
    output.mLeft -= mZoomEdgeDimension;
    input.mLeft -= mZoomEdgeBand;
  }
  if (input.Top() != mInputRect.Top()) {
    output.mTop -= mZoomEdgeDimension;
    input.mTop -= mZoomEdgeBand;
  }
  if (output.Right() != mInputRect.Right()) output.mRight -= mZoomEdgeDimension;
  if (output.Bottom() != mInputRect.Bottom()) output.mBottom -= mZoomEdgeDimension;
  output = OutputRect(output);
}

int32_t MultipleThreadedScaleManager::ScaleImage(STScaleImageStruct* scale) {
  if (!mStarted) {
    return MANAGER_FAIL(kSTNotStarted);
  }
  {
    std::lock_guard<std::mutex> guard(mErrorLock);
    if (mGlobalError != 0) return mGlobalError;
  }
  int32_t status = ValidateScaleInfo(scale);
  if (status != 0) {
    return status;
  }
  mStepMode = scale->StepMode;
  // Stays 1 when SetupIOViews fails, so the same band can be tried again. It stays 0 after the
  // last band, so a further call processes nothing.
  if (mNeedBand) {
    GRectangle input, output;
    if (mBanded) {
      // Holds the band without its overlap, which the workers add themselves in NewPartition. It
      // must be set before NumPartitions is pushed.
      mPartitioner->SetBounds(mBandPartitioner->Partition(mBand));
      SetPartitionRects(input, output);
    } else {
      input = mInputRect;
      output = mOutputRect;
    }
    mBounds = input;
    status = SetupIOViews(scale, input, output);
    if (status != 0) {
      return status;
    }
    mNeedBand = 0;
    // What the workers read for this band is written by now, and the gate's lock makes it visible
    // to each worker that takes a partition.
    mPartitionManager.push(NumPartitions());
    if (!mThreadsRunning) {
      mThreadsRunning = true;
      for (auto& thread : mThreads) thread->Start();
    }
    mPartitionManager.waitForBatch();
    {
      std::lock_guard<std::mutex> guard(mErrorLock);
      status = mGlobalError;
    }
    if (status == 0) {
      status = FinishOutputBand();
      if (status != 0) SetGlobalError(status);
    }
  }
  for (int i = 0; i < 4; ++i) scale->NextInput[i] = scale->NextOutput[i] = 0;
  const uint32_t total = TotalSteps() > 0 ? TotalSteps() : 1;
  // Computed before mBand moves on: with mBand 1 of 4 bands it gives (100 + 100) / 4 = 50.
  scale->PercentDone = (CurrentStep() * 100 + 100) / total;
  if (mBanded && mBand + 1 < TotalSteps()) {
    ++mBand;
    GRectangle input, output;
    SetPartitionRects(input, output);
    Fill(scale->NextInput, input);
    Fill(scale->NextOutput, output);
    mNeedBand = 1;
  } else {
    scale->PercentDone = 100;
  }
  std::lock_guard<std::mutex> guard(mErrorLock);
  return mGlobalError;
}

int32_t MultipleThreadedScaleManager::EndScale() {
  DeallocateComponents();
  return 0;
}

long MultipleThreadedScaleManager::ThreadStart(void* argument) {
  SAScaleInstance* instance = static_cast<SAScaleInstance*>(argument);
  if (instance == nullptr) {
    return Fail(ErrorBadArgument, __LINE__);
  }
  MultipleThreadedScaleManager* manager = static_cast<MultipleThreadedScaleManager*>(instance->Manager());
  if (manager->mStop.load()) {
    return 0;
  }
  int32_t status = instance->StartScale();
  if (status == 0 && !manager->mStop.load()) {
    signed char newPartition = 0, finished = 0;
    status = instance->ScaleImage(newPartition, finished);
  }
  if (status != 0) {
    // Logged where it arose. The call waiting for the band returns once the partitions
    // already taken by other workers are written.
    manager->SetGlobalError(status);
    // Must follow SetGlobalError: this can wake the caller, which then reads mGlobalError to learn
    // whether the band succeeded.
    manager->mPartitionManager.finishAllPartitions();
  }
  return 0;
}
