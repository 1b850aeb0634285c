#pragma once
// Codes continuous-tone panels: the panel's pixels are converted into a working format
// (reversible YUV with 9 or 17-bit samples for RGB, 9, 12 or 17-bit single components for
// the rest), padded to a multiple of 8 with smoothed copies of the last row and column,
// transformed by the 2/6 wavelet and coded by the significance coder, one stream per
// screen. One state change per Process() call:
//   0 waiting for the image, 1 convert, 2 prescale, 3 pad, 4 transform, 5 code,
//   6 write, 7 done.
#include "FastWaveletWalker.h"
#include "PanelEncodeProcedure.h"
#include "SimplePartitioner.h"
#include "WaveletFilter.h"
#include "WaveletTransform.h"

#include <ResizeEngine/ColorTranslator.h>
#include <ResizeEngine/ImageExtender.h>
#include <ResizeEngine/PlanarImageStore.h>

#include <atomic>

class WaveletPanelEncodeProcedure final : public PanelEncodeProcedure {
 public:
  explicit WaveletPanelEncodeProcedure(KWAVFormatWriter* writer);
  ~WaveletPanelEncodeProcedure() override;

  uint32_t State() const override;
  uint32_t NumPartitions() const override { return mPartitioner.NumPartitions(); }
  GRectangle MaxPartition() const override { return mPartitioner.MaxPartition(); }
  GRectangle ScaleMaxPartition() const override { return mPartitioner.MaxPartition(); }
  uint32_t CurrentStep() const override { return mState; }
  uint32_t TotalSteps() const override { return 8; }
  EImageColorFormat ScaleColorFormat() const override { return mWorkingFormat; }
  uint16_t ScaleNumGenericScreens() const override;
  void SetBounds(const GRectangle& source, const GRectangle& target) override;
  // The indexed formats and formats without a working format are contract violations.
  void SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                    ImageColorTable* table) override;
  // 0; 1 when memory, a translator or the extender cannot be had; kKWAVScalingUnavailable
  // for a frame whose coded size differs from its source.
  uint32_t Allocate() override;
  void Deallocate() override;
  uint32_t Start(uint32_t panel) override;
  uint32_t SetImage(const ImageView& colorImage, const ImageView& genericImage) override;
  uint32_t Process() override;

  // The working format of an input format, or -1 when there is none.
  static int32_t WorkingFormatOf(EImageColorFormat input);
  // Moves segment boundaries of the cyan, magenta and yellow screens of CMYK panels.
  static void AdjustSegments(uint16_t count, uint32_t* sizes, uint16_t screen);

 private:
  // The work store's view of the current padded panel.
  ImageView WorkView() const;

  std::atomic<uint32_t> mState{7};  // read by the parallel manager while a worker runs
  EImageColorFormat mWorkingFormat = ColorNone_9;
  uint32_t mPaddedWidth = 0;
  uint32_t mPaddedHeight = 0;
  bool mPadded = false;
  PlanarImageStore mWorkStore;
  SimplePartitioner mPartitioner{kPanelSide, kPanelSide};
  const ImageExtender* mExtender = nullptr;      // shared instance
  ColorTranslator* mColorTranslator = nullptr;   // owned when NonStatic()
  ColorTranslator* mGenericTranslator = nullptr; // owned when NonStatic()
  EImageColorFormat mGenericFrom = ColorNone_8;
  EImageColorFormat mGenericTo = ColorNone_9;
  WaveletTransform mTransform;
  TwoSixFilter<short> mNarrowFilter;
  TwoSixFilter<int> mWideFilter;
  FastWaveletWalker mWalker;
  uint32_t mStopBitplane[kMaxScreens] = {};
};
