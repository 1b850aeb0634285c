#pragma once
// Decodes a screen of a wavelet-coded panel: extract its bytes from the file, decode the
// significance-coded coefficients (a screen cut short decodes to the precision of its
// bytes), compose the wavelet levels the decode scale needs, clamp to the sample range,
// and place the result in the partition buffer (converted to the frame format when the
// frame is scaled or its seams are filtered). Process states:
//   0 extract, 1 unpack, 2 compose, 3 place, 4 complete.
#include "FastWaveletWalker.h"
#include "PanelDecodeProcedure.h"
#include "WaveletFilter.h"
#include "WaveletTransform.h"

#include <ResizeEngine/ColorTranslator.h>
#include <ResizeEngine/PlanarImageStore.h>
#include <ResizeEngine/StaticDataBuffer.h>

enum WaveletDecodeStates : uint32_t {
  WStateExtract = 0,
  WStateUnpack = 1,
  WStateCompose = 2,
  WStateScaleSetup = 3,
  WStateComplete = 4,
};

void WaveletDecodeStatesToString(uint32_t state, char* buffer);

class WaveletPanelDecodeProcedure final : public PanelDecodeProcedure {
 public:
  explicit WaveletPanelDecodeProcedure(KWAVFormatReader* reader) : PanelDecodeProcedure(reader) {}
  ~WaveletPanelDecodeProcedure() override;

  PanelDecodeStates State() const override { return mState < WStateComplete ? PStateProcess : PStateComplete; }
  uint32_t CurrentStep() const override { return mState; }
  uint32_t TotalSteps() const override { return 5; }
  ImageColorTable* FrameColorTable() override { return nullptr; }
  bool PerformPanelFiltering() const override { return mDecodeScale == 0 && mAvailableFraction < 0.4f; }
  ImageView PartitionView() const override;
  ImageView ColorPartitionView() const override;
  uint32_t SetFrame(uint32_t frameIndex, const KWAVFrame& frame) override;
  uint32_t Allocate() override;
  void Deallocate() override;
  // 0; 45 for a panel that is not wavelet-coded; 4 for a panel record the buffers cannot
  // hold; the reader's errors.
  uint32_t Start(uint32_t panel, uint16_t screen) override;
  int16_t PermittedSubscale() const override { return mPermittedSubscale; }
  uint32_t Process() override;

  // Limits every sample of the view's component (after the inverse transform).
  static void ClampPixelValues(const ImageView& view, int32_t min, int32_t max);

 private:
  bool Placed() const { return mConvert || mCopy; }
  // The decoded screen's component of a view with the decoded colour planes.
  unsigned short PlaneOf(uint16_t screen) const;

  EImageColorFormat mWaveletColorFormat = ColorNone_9;
  EImageColorFormat mWaveletExtraFormat = ColorNone_9;
  short mWaveletComponentSize = -9;
  float mAvailableFraction = 1.0f;
  StaticDataBuffer mScreenData;
  PlanarImageStore mWorkStore;
  ImageView mFullView;
  ImageView mScaledView;
  ImageView mPanelView;
  GRectangle mPlacement;
  int16_t mPermittedSubscale = 0;
  int16_t mEffectiveScale = 0;
  uint16_t mLevels = 0;
  uint32_t mPanelWidth = 0;
  uint32_t mPanelHeight = 0;
  PlanarImageStore mPartitionStore;
  ImageView mPartitionView;
  bool mConvert = false;
  bool mCopy = false;  // 12-bit samples placed unchanged
  ColorTranslator* mLumaTranslator = nullptr;    // owned when NonStatic()
  ColorTranslator* mChromaTranslator = nullptr;  // owned when NonStatic()
  ColorTranslator* mExtraTranslator = nullptr;   // owned when NonStatic()
  ColorTranslator* mTranslator = nullptr;        // one of the three
  FastWaveletWalker mWalker;
  WaveletTransform mTransform;
  TwoSixFilter<short> mNarrowFilter;
  TwoSixFilter<int> mWideFilter;
  uint32_t mState = WStateComplete;
};
