// What one scale shares between its workers: the input and output rectangles, the
// factors and 2x doublings, the copier path, the caller's pixel format taken apart, the
// working colour format, the palette, the snapshot of the engine settings, and views onto
// the caller's buffers for the band in progress. Every scale manager stands behind a
// public scaler handle (an Instance of kind 'SCAL').
//
// The fields are written by the caller's thread in StartScale and before each band (while
// no worker holds a partition) and only read by the workers.
#pragma once

#include "ScaleCopierTypes.h"

#include <ResizeEngine/APIConversions.h>
#include <ResizeEngine/ChunkyImageStore.h>
#include <ResizeEngine/ColorFormats.h>
#include <ResizeEngine/ImageColorTable.h>
#include <ResizeEngine/ImageCopier.h>
#include <ResizeEngine/Instance.h>
#include <ResizeEngine/KWAVControlCenter.h>
#include <ResizeEngine/PlanarImageStore.h>
#include <ResizeEngine/STScaler.h>

#include <memory>
#include <vector>

class SAScaleInstance;

// Values of the scaler's records outside their range (settings, algorithm, step mode).
constexpr int32_t kSTValueOutOfRange = -18015;
// The largest unsharp-mask radius a scale accepts: beyond the widest overlap between
// partitions a blur would show their seams, and the mask grows with its square.
constexpr uint32_t kMaxSharpenRadius = 32;

class ScaleManager : public Instance {
 public:
  enum EPath : int32_t { kPathDirect = 0, kPathReduce = 1, kPathEnlargeThenReduce = 2 };

  ScaleManager();
  ~ScaleManager() override;

  virtual int32_t Allocate() = 0;
  // Releases the scratch planes of the buffer adaptation.
  virtual void Deallocate();
  virtual int32_t StartScale(STStartScaleStruct* start) = 0;
  virtual int32_t ScaleImage(STScaleImageStruct* scale) = 0;
  virtual int32_t EndScale() = 0;
  virtual void FinishPartition() {}
  // The next partition index; an index at or beyond NumPartitions() when the workers must
  // stop.
  virtual signed char GetNextPartition(unsigned int& index) = 0;
  virtual GRectangle MaxPartition() const = 0;
  // True when the worker asking must end its work now.
  virtual signed char IncrementStep() = 0;
  virtual unsigned int NumPartitions() const = 0;
  virtual GRectangle Partition(unsigned int index) const = 0;
  // The band in work, in input coordinates, overlap included.
  virtual GRectangle GetBounds() const = 0;
  virtual unsigned int CurrentStep() const { return 0; }
  virtual unsigned int TotalSteps() const { return 0; }

  // The record checks of STStartScale and STScaleImage, in their order; each failure logged.
  int32_t ValidateStartInfo(const STStartScaleStruct* start);
  int32_t ValidateScaleInfo(const STScaleImageStruct* scale);
  // Plans the scale from the record and the settings snapshot (taken here).
  int32_t SetStartInfo(const STStartScaleStruct* start);
  void SetupForChunkyData();
  // ColorNone_8, _9, _12, _16 or _17 for those bit counts; ColorNone_8 otherwise.
  static EImageColorFormat GetGenericFormat(short bits);
  // Views onto the caller's buffers for the bands given in image coordinates.
  int32_t SetupIOViews(const STScaleImageStruct* scale, const GRectangle& inputBand, const GRectangle& outputBand);
  void DeallocateIOViews();
  // After every partition of the output band is written: the alpha gathered in the output
  // scratch plane goes back into the caller's pixels. 0 or a copy failure.
  int32_t FinishOutputBand();
  // Input coordinates to output coordinates.
  GRectangle OutputRect(const GRectangle& r) const;

  ImageView GetInputColorView(const GRectangle& r) const { return Part(mInput.colorView, mInput.band, r); }
  ImageView GetInputGenericView(const GRectangle& r) const { return Part(mInput.extraView, mInput.band, r); }
  ImageView GetOutputColorView(const GRectangle& r) const { return Part(mOutput.colorView, mOutput.band, r); }
  ImageView GetOutputGenericView(const GRectangle& r) const { return Part(mOutput.extraView, mOutput.band, r); }

  const KWAVControlCenter& Settings() const { return mSettings; }
  const GRectangle& InputRect() const { return mInputRect; }
  const GRectangle& OutputRectangle() const { return mOutputRect; }
  int32_t Path() const { return mPath; }
  short Doublings() const { return mDoublings; }
  float ScaleX() const { return mScaleX; }
  float ScaleY() const { return mScaleY; }
  int32_t ZoomEdgeDimension() const { return mZoomEdgeDimension; }
  int32_t ZoomEdgeBand() const { return mZoomEdgeBand; }
  bool Banded() const { return mBanded != 0; }
  EImageColorFormat WorkingFormat() const { return mWorkingFormat; }
  bool TranslatesInput() const { return mTranslateInput != 0; }
  bool StagesExtras() const { return mStageExtras != 0; }

 protected:
  friend class SAScaleInstance;

  // One side (input or output) of the band in progress.
  struct BandViews {
    GRectangle band;
    ImageView colorView;
    ImageView extraView;
    std::unique_ptr<ChunkyImageStore> chunkyStore;  // over the caller's memory
    std::unique_ptr<PlanarImageStore> planarStore;  // over the caller's memory (or the scratch)
    std::vector<uint8_t> scratch;                   // first extra channel, gathered from the pixels
    ImageView alphaInPixel;                         // that channel in the caller's pixels
    ImageView scratchView;                          // and in the scratch plane
  };

  int32_t SetupViews(BandViews& side, const GRectangle& band, void** planes, const uint32_t* rowBytes, bool input);
  static ImageView Part(const ImageView& view, const GRectangle& band, const GRectangle& r);

  GRectangle mInputRect;
  GRectangle mOutputRect;
  EScaleCopierType mPrimaryType = BicubicScaler;
  EScaleCopierType mFinalType = BicubicScaler;
  signed char mBanded = 0;
  int32_t mPath = kPathDirect;
  signed char mTranslateInput = 0;
  signed char mStageExtras = 0;
  float mScaleX = 1.0f;
  float mScaleY = 1.0f;
  short mDoublings = 0;
  EImageColorFormat mExternalFormat = ColorNone_8;
  uint16_t mColorBuffers = 0;
  uint16_t mExtraChannels = 0;
  uint16_t mColorComponents = 0;
  uint16_t mPixelComponents = 0;
  uint16_t mComponentOrder[ImageStore::kMaxComponents] = {};
  short mColorBits = 8;
  uint16_t mColorBytes = 1;
  short mExtraBits = 8;
  uint16_t mExtraBytes = 1;
  signed char mPlanarColor = 0;
  signed char mPlanarExtras = 0;
  signed char mAlphaInPixel = 0;
  signed char mBottomUp = 0;
  EImageColorFormat mWorkingFormat = ColorNone_8;
  uint16_t mWorkingComponents = 0;
  short mWorkingBits = 8;
  ImageColorTable mColorTable;
  uint32_t mPartitionSize = 256;
  // Overlap between neighbouring partitions, in input pixels, and its double; per scale.
  int32_t mZoomEdgeDimension = 4;
  int32_t mZoomEdgeBand = 8;
  // The colour output is written past the caches (streamed): set by the manager for an
  // output far larger than the processors' caches written by several workers, where
  // fetching every line before overwriting it would take a share of the memory bandwidth
  // the workers contend for. One worker alone writes faster through the caches.
  bool mStreamOutput = false;
  KWAVControlCenter mSettings;  // the snapshot this scale works from
  BandViews mInput;
  BandViews mOutput;
};
