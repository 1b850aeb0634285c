#pragma once
// The parallel panel procedure: looks like one panel procedure to the frame procedure but
// hands each panel to one of n background encoders (one per processor) and lets them
// code at the same time. A counting semaphore of idle workers paces the caller: it never
// starts more panels than there are idle workers.
//
// Threads: every operation runs on the caller's thread; the workers only signal mIdle and
// publish their state and error (atomics, BackPanelEncode.h).
#include "BackPanelEncode.h"

#include <ResizeEngine/Semaphore.h>

#include <memory>
#include <vector>

class PanelEncodeMgrBase final : public PanelEncodeProcedure {
 public:
  // workers: +1 each, at least one (a contract violation otherwise).
  explicit PanelEncodeMgrBase(std::vector<std::unique_ptr<BackPanelEncodeBase>> workers);
  ~PanelEncodeMgrBase() override;

  uint32_t State() const override { return mState; }
  uint32_t NumPartitions() const override { return mWorkers[0]->NumPartitions(); }
  GRectangle Partition() const override;
  GRectangle MaxPartition() const override { return mWorkers[0]->MaxPartition(); }
  GRectangle ScaleMaxPartition() const override { return mWorkers[0]->ScaleMaxPartition(); }
  uint32_t CurrentStep() const override;
  uint32_t TotalSteps() const override { return mWorkers[0]->TotalSteps(); }
  bool HasColorScreens() const override { return mWorkers[0]->HasColorScreens(); }
  bool HasGenericScreens() const override { return mWorkers[0]->HasGenericScreens(); }
  EImageColorFormat ScaleColorFormat() const override { return mWorkers[0]->ScaleColorFormat(); }
  uint16_t ScaleNumGenericScreens() const override { return mWorkers[0]->ScaleNumGenericScreens(); }
  void SetTargetQuality(EQualitySetting quality) override;
  // Worker i gets engine instance i (the instance argument is ignored): the engine has one
  // instance per worker thread.
  void SetScaler(ScaleEngine* engine, uint16_t instance) override;
  void SetFrame(uint32_t frame) override;
  void SetBounds(const GRectangle& source, const GRectangle& target) override;
  void SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                    ImageColorTable* table) override;
  uint32_t Allocate() override;
  void Deallocate() override;
  uint32_t Start(uint32_t panel) override;
  uint32_t SetImage(const ImageView& colorImage, const ImageView& genericImage) override;
  // Paces the caller: 0 while workers are busy (state stays 1), the first worker error
  // once no worker is still coding, else state 2 (ready for the next panel, or done).
  uint32_t Process() override;
  uint32_t End() override { return 0; }

  // Waits at most milliseconds for an idle worker (Semaphore::kWaitForever: no limit).
  virtual bool WaitIdle(unsigned int milliseconds);
  virtual void SignalIdle();

  size_t NumWorkers() const { return mWorkers.size(); }
  // How long Process waits for an idle worker; tests shorten it.
  unsigned int mIdleWait = 100;

 private:
  Semaphore mIdle{0};
  std::vector<std::unique_ptr<BackPanelEncodeBase>> mWorkers;
  int32_t mCurrent = -1;
  uint32_t mCurrentPanel = 0;
  uint32_t mState = PStateDone;
};
