#pragma once
// Codes one frame: cuts it into 256 x 256 panels and runs a panel procedure on each, on
// all processors when there are several (PanelEncodeMgrBase) and directly otherwise.
// Runs on the caller's thread; the parallel manager runs its own workers.
#include "EncodeProcedure.h"
#include "PanelEncodeProcedure.h"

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
  // Builds and allocates the panel procedure. 1 when it cannot be made;
  // kKWAVScalingUnavailable for a frame whose coded size differs from its source size.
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
};
