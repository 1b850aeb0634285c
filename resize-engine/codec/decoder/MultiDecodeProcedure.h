#pragma once
// Decodes a frame with one worker thread per processor, each running its own frame
// procedure into private buffers, all taking partitions from one shared dispenser. The
// caller still sees the single-threaded protocol: it is asked for the output views of
// one partition at a time, in increasing partition order, and each Process call either
// copies a finished partition into those views or waits at most mPanelWait ms for one.
//
// Threads: every operation runs on the caller's thread; the workers signal mPanelReady
// when the partition the caller waits for is ready (BackDecodeProcedure.h).
#include "BackDecodeProcedure.h"

#include <ResizeEngine/Semaphore.h>

#include <atomic>
#include <memory>
#include <vector>

class MultiDecodeProcedure final : public DecodeProcedure {
 public:
  // workers: 0 asks GetNumProcessors.
  explicit MultiDecodeProcedure(uint16_t workers = 0);
  ~MultiDecodeProcedure() override;

  DecodeState State() const override { return mState; }
  GRectangle UpdateRect() const override { return First()->UpdateRect(); }
  GRectangle Partition() const override;
  GRectangle MaxPartition() const override { return First()->MaxPartition(); }
  uint32_t CurrentStep() const override;
  uint32_t TotalSteps() const override { return First()->TotalSteps(); }
  bool IsZooming() const override { return First()->IsZooming(); }
  void SetScalingMethods(EScaleCopierType zoom, EScaleCopierType squish) override;
  void SetColorInfo(EImageColorFormat format, uint16_t extraCount, const uint16_t* order,
                    ImageColorTable* table) override;
  void SetDimensions(const GRectangle& output, const GRectangle& region) override;
  void SetImage(const ImageView& colorView, const ImageView& extraView) override;
  void SetFrame(uint32_t frameIndex, const KWAVFrame& frame) override;
  uint32_t ValidateParameters() override { return First()->ValidateParameters(); }
  // Creates the workers; 1 when one cannot be made.
  uint32_t Init(KWAVFormatReader* reader) override;
  uint32_t Allocate() override;
  void Deallocate() override;
  uint32_t Start() override;
  uint32_t Process() override;
  uint32_t End() override;

  // Called by a worker whose partition became ready.
  void SignalPanelReady(const BackDecodeProcedureBase* worker);
  size_t NumWorkers() const { return mWorkers.size(); }
  // How long Process waits for a partition; tests shorten it.
  unsigned int mPanelWait = 100;

 private:
  BackDecodeProcedure* First() const { return mWorkers.front().get(); }
  bool WaitForNextPanel(unsigned int milliseconds);
  void GetNextProc(uint32_t exclude);
  bool AllComplete() const;

  KWAVFormatReader* mReader = nullptr;
  uint16_t mRequestedWorkers;
  std::vector<std::unique_ptr<BackDecodeProcedure>> mWorkers;
  std::atomic<int32_t> mCurrent{-1};  // read by the workers when they finish a partition
  DecodeState mState = DecodeComplete;
  Semaphore mPanelReady{0};
  ImageView mColorView;
  ImageView mExtraView;
};
