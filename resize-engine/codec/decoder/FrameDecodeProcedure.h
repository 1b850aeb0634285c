#pragma once
// One worker's pipeline through a frame: take a partition (one panel) from the shared
// dispenser, decode each of its screens with the panel procedure, join it to its
// neighbours (edge bands and seam filtering), bring it to the output scale (zoom copier,
// squish copier, or neither), and render it through the colour translators into the
// output views; then take the next partition. On a one-processor machine the Decoder
// uses one directly; with several processors each worker thread runs one
// (BackDecodeProcedureBase), all sharing one SharedFrameDecodeProcedure.
//
// Used by one thread at a time; shared state is reached only through the shared
// procedure's locked operations.
#include "DecodeProcedure.h"
#include "EdgeFilter.h"
#include "PanelDecodeProcedure.h"
#include "SharedFrameDecodeProcedure.h"

#include <ResizeEngine/PlanarImageStore.h>

#include <atomic>
#include <memory>

enum FrameDecodeStates : uint32_t {
  StateEvaluateColorTable = 0,
  StateGenerateColorTable = 1,
  StateGetPartition = 2,
  StateUnpackPanel = 3,
  StatePanelFilter = 4,
  StateZoom = 5,
  StateSquish = 6,
  StateRender = 7,
  StateComplete = 8,
};

void FrameDecodeStatesToString(uint32_t state, char* buffer);

class FrameDecodeProcedure : public DecodeProcedure {
 public:
  // shared: one reference is taken when given; null makes Init create one.
  explicit FrameDecodeProcedure(SharedFrameDecodeProcedure* shared);
  ~FrameDecodeProcedure() override;

  DecodeState State() const override;
  GRectangle UpdateRect() const override { return mShared->UpdateRect(); }
  GRectangle Partition() const override { return mPartitionRect; }
  GRectangle MaxPartition() const override { return mShared->MaxPartition(); }
  uint32_t CurrentStep() const override;
  uint32_t TotalSteps() const override { return mShared->TotalSteps(); }
  bool IsZooming() const override { return mShared->IsZooming(); }
  void SetScalingMethods(EScaleCopierType zoom, EScaleCopierType squish) override;
  void SetColorInfo(EImageColorFormat format, uint16_t extraCount, const uint16_t* order,
                    ImageColorTable* table) override;
  void SetDimensions(const GRectangle& output, const GRectangle& region) override;
  void SetImage(const ImageView& colorView, const ImageView& extraView) override;
  void SetFrame(uint32_t frameIndex, const KWAVFrame& frame) override;
  uint32_t ValidateParameters() override { return mShared->ValidateParameters(); }
  uint32_t Init(KWAVFormatReader* reader) override;
  uint32_t Allocate() override;
  void Deallocate() override;
  uint32_t Start() override;
  uint32_t Process() override;
  uint32_t End() override;

  SharedFrameDecodeProcedure* Shared() const { return mShared; }
  uint32_t CurrentPartition() const { return mPartition; }
  uint32_t StateValue() const { return mState.load(); }

 protected:
  uint32_t NewPartition();
  uint32_t NewScreen(uint16_t screen);
  void NextScreenOrRender();
  uint32_t AfterUnpack();
  uint32_t SetupPartitionEdges();
  uint32_t FilterPanel();
  uint32_t Render();
  ImageView RenderInView() const;
  uint16_t OriginalScreen(uint16_t screen) const;
  uint32_t Step();

  SharedFrameDecodeProcedure* mShared = nullptr;  // one counted reference
  // Written by the worker thread, read by the caller's thread for progress.
  std::atomic<uint32_t> mState{StateComplete};
  std::unique_ptr<PanelDecodeProcedure> mPanelProcedure;
  uint32_t mPreviousPartition = SharedFrameDecodeProcedure::kNone;
  uint32_t mPartition = SharedFrameDecodeProcedure::kNone;
  uint16_t mScreen = 0;
  ImageView mColorView;
  ImageView mExtraView;
  bool mLeftBorder = true;
  bool mTopBorder = true;
  bool mRightBorder = true;
  bool mBottomBorder = true;
  GRectangle mEdgeRect;
  std::unique_ptr<EdgeFilter> mEdgeFilter;
  uint32_t mLeftMargin = 0;
  uint32_t mTopMargin = 0;
  PlanarImageStore mZoomStore;
  ImageCopier* mZoomCopier = nullptr;  // owned when NonStatic()
  GRectangle mZoomSource;
  ImageView mZoomView;
  PlanarImageStore mSquishStore;
  ImageCopier* mSquishCopier = nullptr;  // owned when NonStatic()
  GRectangle mSquishSource;
  ImageView mSquishView;
  ColorTranslator* mColorTranslator = nullptr;  // owned when NonStatic()
  ColorTranslator* mExtraTranslator = nullptr;  // owned when NonStatic()
  GRectangle mRenderRect;
  GRectangle mPartitionRect;
  bool mEvaluate = false;
};
