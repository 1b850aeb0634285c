#pragma once
// Everything the frame decode procedures of one frame (one per worker thread) must agree
// on: the output parameters; how the frame is brought to the output size (decode path,
// decode scale and the residual scale factors) and the mapping of frame coordinates to
// output coordinates; the dispenser that hands out partitions (one per panel) in file
// order and skips panels outside the region; the palette evaluation of indexed output;
// the edge bands that carry one partition's margins into the next; the order in which
// partitions publish their edges and dithered partitions render; the first error; the
// update rectangle and the progress counters. AllocateComponents builds each
// procedure's panel decoder, stores, copiers and translators the same way.
//
// Locking: mLock guards every field that the procedures change while they decode (the
// dispenser, the step counter, the palette selector and output table, the update
// rectangle, the error, the edge table, the rendered partition and the edge bands'
// partition bookkeeping). It is taken by the operations below, never while decoding.
// Waiters sleep on mChanged; SetError wakes all of them, so a failing or stopping worker
// never leaves another one blocked. The configuration (set before Allocate) and the
// scaling decision are read without the lock once the workers run.
//
// Lifetime: reference counted by the frame procedures that use it (AddRef/DeleteRef); the
// last release deletes it.
#include "DecodeProcedure.h"

#include <ResizeEngine/ColorSelector.h>
#include <ResizeEngine/ColorTranslator.h>
#include <ResizeEngine/ImageCopier.h>
#include <ResizeEngine/ImageDitherMaster.h>
#include <ResizeEngine/ImageMaster.h>
#include <ResizeEngine/PlanarImageStore.h>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

class EdgeFilter;
class PanelDecodeProcedure;

class SharedFrameDecodeProcedure final : public DecodeProcedure {
 public:
  static constexpr uint32_t kNone = 0xFFFFFFFF;

  explicit SharedFrameDecodeProcedure(KWAVFormatReader* reader) : mReader(reader) {}
  ~SharedFrameDecodeProcedure() override;

  // Not meaningful on the shared object: contract violations.
  DecodeState State() const override;
  GRectangle Partition() const override;
  void SetImage(const ImageView&, const ImageView&) override;

  GRectangle UpdateRect() const override;
  GRectangle MaxPartition() const override { return mMaxPartition; }
  uint32_t CurrentStep() const override;
  uint32_t TotalSteps() const override { return mTotalSteps; }
  bool IsZooming() const override { return mDecodePath == PathZoom || mDecodePath == PathZoomSquish; }
  void SetScalingMethods(EScaleCopierType zoom, EScaleCopierType squish) override;
  void SetColorInfo(EImageColorFormat format, uint16_t extraCount, const uint16_t* order,
                    ImageColorTable* table) override;
  void SetDimensions(const GRectangle& output, const GRectangle& region) override;
  void SetFrame(uint32_t frameIndex, const KWAVFrame& frame) override;
  // The scaling decision; 26 for a frame without pixels.
  uint32_t ValidateParameters() override;
  uint32_t Init(KWAVFormatReader*) override { return 0; }
  uint32_t Allocate() override;
  void Deallocate() override;
  uint32_t Start() override { return 0; }
  uint32_t Process() override { return Error(); }
  uint32_t End() override;

  // One frame procedure's components, built alike for every procedure. Every pointer
  // parameter is that procedure's own field: created here (+1 to the procedure).
  struct Components {
    std::unique_ptr<PanelDecodeProcedure>* panel;
    std::unique_ptr<EdgeFilter>* edgeFilter;
    PlanarImageStore* zoomStore;
    PlanarImageStore* squishStore;
    ImageCopier** zoomCopier;
    ImageCopier** squishCopier;
    ColorTranslator** colorTranslator;
    ColorTranslator** extraTranslator;
    bool* evaluate;
  };
  uint32_t AllocateComponents(const Components& c);
  // The next partition to decode; previous is the one handed out before it. done is set
  // when an evaluation pass has nothing left; partition reaches the panel count when no
  // partition is left.
  uint32_t NewPartition(bool evaluate, uint32_t& partition, uint32_t& previous, bool& done);
  GRectangle OutputRect(const GRectangle& frameRect) const;
  // Frame coordinates at the decode scale.
  int32_t D(int32_t x) const;
  // The output mapping of one coordinate.
  static int32_t M(int32_t x, float s);

  uint32_t EvaluateColorTable(const ImageView& view);
  uint32_t GenerateColorTable();
  uint32_t SetColorTables(ColorTranslator* translator, ImageColorTable* frameTable);
  uint32_t WaitForRender(uint32_t previous);
  void SignalRender(uint32_t partition);
  uint32_t WaitForPartitionEdge(uint32_t previous, uint16_t screen);
  void SignalPartitionEdge(uint32_t partition, uint16_t screen);
  void UnionUpdateRect(const GRectangle& rect);
  void SetError(uint32_t code);
  uint32_t Error() const { return mError.load(); }
  // Raises the step counter to at least value.
  void AdvanceStep(uint32_t value);

  void AddRef() { ++mReferences; }
  // Deletes the object when this was the last reference.
  void DeleteRef();

  // Read by the frame procedures once the frame is configured.
  KWAVFormatReader* Reader() const { return mReader; }
  EImageColorFormat OutputFormat() const { return mOutputFormat; }
  uint16_t ExtraCount() const { return mExtraCount; }
  uint16_t ExtraOrder(uint16_t j) const { return mExtraOrder[j]; }
  const GRectangle& Region() const { return mRegion; }
  uint32_t FrameIndex() const { return mFrameIndex; }
  uint32_t NumPanels() const { return mNumPanels; }
  uint32_t FrameBoundsWidth() const { return mFrameBounds.Width(); }
  uint32_t FrameBoundsHeight() const { return mFrameBounds.Height(); }
  DecodePaths Path() const { return mDecodePath; }
  int16_t DecodeScale() const { return mDecodeScale; }
  float XScale() const { return mXScale; }
  float YScale() const { return mYScale; }
  uint16_t DecodedColorScreens() const { return mDecodedColorScreens; }
  uint16_t DecodedTotalScreens() const { return mDecodedTotalScreens; }
  bool PanelFiltering() const { return mPanelFiltering; }
  uint32_t EdgeFilterWidth() const { return mEdgeFilterWidth; }
  uint32_t Margin() const { return mMargin; }
  bool Evaluating() const { return mEvaluating.load(); }
  bool HasColorSelector() const { return mColorSelector != nullptr; }
  uint32_t StepsPerPanelScreen() const { return mStepsPerPanelScreen; }
  uint32_t PanelSteps() const { return mPanelSteps; }
  ImageDitherMaster* DitherMaster() const { return mDitherMaster.get(); }
  // Each screen's bands are used by one partition at a time: the edge ordering
  // (WaitForPartitionEdge) hands them from partition to partition.
  PartitionImageMaster& PartitionMaster() { return mPartitionMaster; }

 private:
  // Waits while no error is recorded and watched() is false; the recorded error.
  template <typename Watched>
  uint32_t WaitFor(Watched watched);

  KWAVFormatReader* mReader;
  EImageColorFormat mOutputFormat = ColorNone_8;
  uint16_t mExtraCount = 0;
  uint16_t mExtraOrder[24] = {};
  ImageColorTable* mColorTable = nullptr;  // borrowed: the decoder's copy
  GRectangle mOutput;
  GRectangle mRegion;
  uint32_t mFrameIndex = 0;
  uint32_t mNumPanels = 0;
  EScaleCopierType mZoomMethod = FractalScaler;
  EScaleCopierType mSquishMethod = BicubicScaler;
  DecodePaths mDecodePath = PathOneToOne;
  GRectangle mUpdateRect;
  mutable std::mutex mLock;
  std::condition_variable mChanged;
  std::vector<uint32_t> mEdgeTable;
  uint32_t mRenderedPartition = kNone;
  std::atomic<uint32_t> mError{0};
  std::atomic<uint32_t> mReferences{1};
  uint32_t mAllocations = 0;
  uint32_t mTotalSteps = 1;
  uint32_t mStepsPerPanelScreen = 0;
  uint32_t mCurrentStep = 0;
  uint32_t mPanelSteps = 0;
  GRectangle mMaxPartition;
  KWAVFrame mFrame;
  GRectangle mFrameBounds;
  uint8_t mColorSpace = 0;
  EImageColorFormat mFrameColorFormat = ColorNone_8;
  uint16_t mDecodedColorScreens = 0;
  uint16_t mDecodedTotalScreens = 0;
  EImageColorFormat mExtraOutputFormat = ColorNone_8;
  int16_t mDecodeScale = 0;
  float mXScale = 1.0f;
  float mYScale = 1.0f;
  PartitionImageMaster mPartitionMaster;
  uint32_t mDispenser = kNone;
  bool mPanelFiltering = false;
  uint32_t mEdgeFilterWidth = 0;
  uint32_t mMargin = 0;
  std::unique_ptr<ImageDitherMaster> mDitherMaster;
  std::atomic<bool> mEvaluating{false};
  std::unique_ptr<ColorSelector> mColorSelector;
  bool mSharedReady = false;  // the edge table and ordering values are set up
};
