#pragma once
// Codes continuous-tone panels: the panel's pixels are converted into a working format
// (reversible YUV with 9 or 17-bit samples for RGB, 9, 12 or 17-bit single components for
// the rest), padded with smoothed copies of the last row and column, transformed by the
// 2/6 wavelet and coded by the significance coder, one stream per screen. A panel is
// coded at each of its candidate padded sizes (PanelPadding), and the smallest coding is
// written. One state change per Process() call:
//   0 waiting for the image, 1 convert, 2 prescale, 3 pad, 4 transform, 5 code (back to 3
//   for the next candidate size), 6 write, 7 done.
// A frame coded at another size than its source is resampled before the conversion, in
// the input's own unsigned samples (the working formats hold signed colour differences,
// which the scale engine's copiers do not take): state 1 then copies the source pixels
// into the scaling input store, and state 2 resamples them into the scaling output store
// and converts that into the work store.
#include "FastWaveletWalker.h"
#include "PanelEncodeProcedure.h"
#include "PanelPadding.h"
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
  GRectangle ScaleMaxPartition() const override { return mPartitioner.MaxPartition(); }
  // The furthest state of the panel: the candidate sizes go through states 3 to 5 again.
  uint32_t CurrentStep() const override { return mStep; }
  uint32_t TotalSteps() const override { return 8; }
  // The unsigned sample format the engine resamples (ColorNone_8, _12 or _16), with every
  // screen as one of its generic screens.
  EImageColorFormat ScaleColorFormat() const override { return mGenericFrom; }
  uint16_t ScaleNumGenericScreens() const override;
  void SetBounds(const GRectangle& source, const GRectangle& target) override;
  // The indexed formats and formats without a working format are contract violations.
  void SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                    ImageColorTable* table) override;
  GRectangle MaxPartition() const override { return LargestSource(mPartitioner.MaxPartition()); }
  // 0; 1 when memory, a translator or the extender cannot be had; with prescaling
  // kKWAVScalingUnavailable for a format of signed samples.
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
  // The work store's view of the current panel, as converted.
  ImageView WorkView() const;
  // The trial store's view of the current candidate padded size.
  ImageView TrialView() const;
  // Keeps the coding of the current candidate when it is the smallest so far.
  void KeepIfSmallest();
  // Exchanges the kept coding with the procedure's screens and segments.
  void SwapKept();
  void ReleaseKept();
  // The colour format of the pixels the colour translator converts: the input's, or 8-bit
  // RGB for 5-bit RGB, which is unpacked before resampling.
  EImageColorFormat ScaledColorFormat() const;
  // Prescaling state 1: the source pixels into the scaling input store.
  uint32_t CopySource();
  // Converts colour and generic pixels into the first components of the work view.
  uint32_t Convert(const ImageView& color, const ImageView& generic, const ImageView& target);

  std::atomic<uint32_t> mState{7};  // read by the parallel manager while a worker runs
  std::atomic<uint32_t> mStep{7};
  EImageColorFormat mWorkingFormat = ColorNone_9;
  PanelPadding::Size mCandidates[PanelPadding::kMaxCandidates] = {};
  uint32_t mNumCandidates = 0;
  uint32_t mCandidate = 0;
  // The smallest coding so far: its padded size, bytes, screens and segments (owned).
  PanelPadding::Size mKeptSize;
  uint64_t mKeptBytes = 0;
  DataBuffer* mKeptBuffers[kMaxScreens] = {};
  uint16_t mKeptCounts[kMaxScreens] = {};
  uint32_t* mKeptSizes[kMaxScreens] = {};
  PlanarImageStore mWorkStore;   // the converted panel
  PlanarImageStore mTrialStore;  // the panel at a candidate padded size, then its coefficients
  PlanarImageStore mScaleInput;    // prescaling: the panel's source, every screen unsigned
  PlanarImageStore mScaleOutput;   // prescaling: the same resampled to the panel's size
  ColorTranslator* mUnpacker = nullptr;  // prescaling 5-bit RGB: to 8-bit RGB; owned when NonStatic()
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
