#pragma once
// Codes one frame: cuts it into 256 x 256 panels and runs a panel procedure on each, on
// all processors when there are several (PanelEncodeMgrBase) and directly otherwise.
// Runs on the caller's thread; the parallel manager runs its own workers. A frame coded at
// another size than its source is resampled panel by panel on the way in by a scale
// engine with one instance per panel worker.
#include "EncodeProcedure.h"
#include "PanelEncodeProcedure.h"
#include "ScaleEngine.h"

#include <atomic>
#include <memory>

class FrameEncodeProcedure final : public EncodeProcedure {
 public:
  // workers: the panel workers to use; 0 asks GetNumProcessors. With 1 the panels are
  // coded on the caller's thread.
  explicit FrameEncodeProcedure(KWAVFormatWriter* writer, uint16_t workers = 0);
  ~FrameEncodeProcedure() override;

  uint32_t State() const override { return mState > 2 ? 2 : mState; }
  GRectangle Partition() const override { return mCurrentRect; }
  GRectangle MaxPartition() const override;
  uint32_t CurrentStep() const override;
  uint32_t TotalSteps() const override { return mTotalSteps; }
  void SetBounds(const GRectangle& source, const GRectangle& target) override;
  void SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                    ImageColorTable* table) override;
  // Builds and allocates the panel procedure and, when the coded size differs from the
  // source size, the scale engine. 1 when either cannot be made; the engine's Start code;
  // kKWAVScalingUnavailable for a format that cannot be resampled.
  uint32_t Allocate() override;
  void Deallocate() override;
  uint32_t Start(const KWAVColorSpace& colorSpace, uint32_t frame, uint32_t value) override;
  uint32_t SetImage(const ImageView& colorImage, const ImageView& genericImage) override;
  uint32_t Process() override;
  uint32_t End() override { return 0; }

  uint32_t NumPartitions() const;
  uint16_t NumWorkers() const { return mWorkers; }

 private:
  uint32_t NewPartition(uint32_t panel);
  PanelEncodeProcedure* MakePanelProcedure() const;
  // Creates and starts the scale engine for the panel procedure's workers.
  uint32_t StartScaler();

  GRectangle mSource;
  GRectangle mTarget;
  EImageColorFormat mColorFormat = ColorNone_8;
  uint32_t mColorTableIndex = 0xFFFFFFFF;
  ImageColorTable* mColorTable = nullptr;  // borrowed
  uint16_t mGenericScreens = 0;
  uint32_t mState = 2;
  uint32_t mFrame = 0;
  uint32_t mCurrentPanel = 0;
  GRectangle mCurrentRect;
  bool mDoPrescaling = false;
  uint32_t mStepsPerPanel = 0;
  uint32_t mTotalSteps = 1;
  uint16_t mWorkers;
  std::unique_ptr<PanelEncodeProcedure> mPanelProcedure;
  std::unique_ptr<ScaleEngine> mScaler;  // only while prescaling; ended before deletion
};
