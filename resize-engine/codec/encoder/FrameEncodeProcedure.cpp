/*
 * Drives the coding of one frame as a small state machine: 0 wants an image, 1 is coding, 2 is
 * finished. The setters merely store their values; Allocate builds the panel procedure from them,
 * so they have to be called first. Start then writes the frame record and opens panel 0, after
 * which the caller alternates between SetImage and Process, following State and Partition. Process
 * runs the current panel procedure and opens the next panel when that one reports it is done.
 */
#include "FrameEncodeProcedure.h"

#include "IndexedColorPanelEncodeProcedure.h"
#include "KWAVFormatWriter.h"
#include "KWAVRecords.h"
#include "KWAVResults.h"
#include "PanelEncodeMgrBase.h"
#include "ScaleEngineFactory.h"
#include "SimplePartitioner.h"
#include "WaveletPanelEncodeProcedure.h"

#include <ResizeEngine/EngineProcessors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <new>

// A worker count of 0 is replaced by the processor count here, so Allocate can compare mWorkers
// with 1 directly.
FrameEncodeProcedure::FrameEncodeProcedure(KWAVFormatWriter* writer, uint16_t workers)
    : EncodeProcedure(writer), mWorkers(workers != 0 ? workers : GetNumProcessors()) {}

// Without this call the members would go in reverse order of declaration, mScaler before
// mPanelProcedure, and the engine would be gone while panel procedures still point to it.
FrameEncodeProcedure::~FrameEncodeProcedure() { Deallocate(); }

GRectangle FrameEncodeProcedure::MaxPartition() const {
  return mPanelProcedure ? mPanelProcedure->MaxPartition() : GRectangle();
}

uint32_t FrameEncodeProcedure::NumPartitions() const {
  return mPanelProcedure ? mPanelProcedure->NumPartitions() : 0;
}

// Steps run on across panels: with 7 steps per panel, step 3 of panel 2 gives 7 * 2 + 3 = 17. A
// finished frame reports the last step, whatever the panel procedure says.
uint32_t FrameEncodeProcedure::CurrentStep() const {
  if (mState >= 2) return mTotalSteps - 1;
  return mStepsPerPanel * mCurrentPanel + (mPanelProcedure ? mPanelProcedure->CurrentStep() : 0);
}

// Sizes alone decide whether to resample. A source and target of equal size at different positions
// are coded directly, and SourceOf shifts each panel by the offset.
void FrameEncodeProcedure::SetBounds(const GRectangle& source, const GRectangle& target) {
  mSource = source;
  mTarget = target;
  mDoPrescaling = source.Width() != target.Width() || source.Height() != target.Height();
}

void FrameEncodeProcedure::SetColorInfo(EImageColorFormat format, uint16_t genericScreens, uint32_t colorTableIndex,
                                        ImageColorTable* table) {
  mColorFormat = format;
  mGenericScreens = genericScreens;
  mColorTableIndex = colorTableIndex;
  mColorTable = table;
}

// The caller owns the result, which is null when memory runs out; both uses in Allocate put it
// straight into a unique_ptr.
PanelEncodeProcedure* FrameEncodeProcedure::MakePanelProcedure() const {
  KWAVFormatWriter* writer = mWriter;
  if (mColorFormat == ColorRGB_Index || mColorFormat == ColorRGB_Index_Dither)
    return new (std::nothrow) IndexedColorPanelEncodeProcedure(writer);
  return new (std::nothrow) WaveletPanelEncodeProcedure(writer);
}

// Starts from a clean slate, so it can be called again after the bounds or the format change.
// After a failure, parts may remain until the next Allocate, Deallocate or the destructor releases
// them.
uint32_t FrameEncodeProcedure::Allocate() {
  Deallocate();
  if (mColorFormat != ColorRGB_Index && mColorFormat != ColorRGB_Index_Dither &&
      WaveletPanelEncodeProcedure::WorkingFormatOf(mColorFormat) < 0) {
    ENGINE_LOG_ERROR(kKWAVNoColorInfo);
    return kKWAVNoColorInfo;
  }
  if (mWorkers == 1) {
    mPanelProcedure.reset(MakePanelProcedure());
  } else {
    std::vector<std::unique_ptr<BackPanelEncodeBase>> workers;
    for (uint16_t i = 0; i < mWorkers; ++i) {
      std::unique_ptr<PanelEncodeProcedure> real(MakePanelProcedure());
      if (!real) break;
      std::unique_ptr<BackPanelEncodeBase> worker(new (std::nothrow) BackPanelEncode(real.get()));
      if (!worker) break;
      // Ownership moves to the worker only once the worker exists; if making it fails, real still
      // deletes the panel procedure.
      real.release();
      workers.push_back(std::move(worker));
    }
    // All or nothing: a pool with fewer workers than asked for is dropped, and the null check
    // below turns that into error 1.
    if (workers.size() == mWorkers) mPanelProcedure.reset(new (std::nothrow) PanelEncodeMgrBase(std::move(workers)));
  }
  if (!mPanelProcedure) {
    ENGINE_LOG_ERROR(1);
    return 1;
  }
  // Bounds and colour information go in before StartScaler, which asks the panel procedure for its
  // largest panel, format and generic screens.
  mPanelProcedure->SetTargetQuality(mTargetQuality);
  mPanelProcedure->SetBounds(mSource, mTarget);
  mPanelProcedure->SetColorInfo(mColorFormat, mGenericScreens, mColorTableIndex, mColorTable);
  if (mPanelProcedure->NumScreens() == 0) {
    // A format without colour screens and no generic ones: the panels would hand the
    // packer a placeholder plane that no screen of the frame can take.
    mPanelProcedure.reset();
    ENGINE_LOG_ERROR(kKWAVNoColorFormat);
    return kKWAVNoColorFormat;
  }
  // The engine has to be running before the panels allocate, because a prescaling panel procedure
  // sizes its input planes from the engine's largest input partition.
  uint32_t result = mDoPrescaling ? StartScaler() : 0;
  if (result == 0) result = mPanelProcedure->Allocate();
  if (result != 0) return result;
  mStepsPerPanel = mPanelProcedure->TotalSteps();
  // The extra step stands for the finished frame: 6 panels of 7 steps give 43, so CurrentStep ends
  // at 42.
  mTotalSteps = mPanelProcedure->NumPartitions() * mStepsPerPanel + 1;
  return 0;
}

uint32_t FrameEncodeProcedure::StartScaler() {
  if (!PanelEncodeProcedure::CanPrescale(mColorFormat)) {
    ENGINE_LOG_ERROR(kKWAVScalingUnavailable);
    return kKWAVScalingUnavailable;
  }
  mScaler.reset(ScaleEngineFactory::Create(mWorkers));
  if (!mScaler) {
    ENGINE_LOG_ERROR(1);
    return 1;
  }
  // The engine's rectangles lie at the origin; the panels map onto them (PanelEncodeProcedure).
  const GRectangle source(0, 0, int32_t(mSource.Height()), int32_t(mSource.Width()));
  const GRectangle target(0, 0, int32_t(mTarget.Height()), int32_t(mTarget.Width()));
  int32_t result = mScaler->SetScaleType(mScalingMethod);
  if (result == 0) result = mScaler->SetIOMethods(ScaleOutputPartition, ScaleAllChannels);
  if (result == 0) {
    mScaler->SetColorFormat(mPanelProcedure->ScaleColorFormat(), mPanelProcedure->ScaleNumGenericScreens());
    result = mScaler->SetMaxOutputPartition(mPanelProcedure->ScaleMaxPartition());
  }
  if (result == 0) result = mScaler->Start(source, target, target);
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
    return uint32_t(result);
  }
  // The engine gives each panel the source pixels nearest to it; a panel enlarged so far
  // that it lies between two source rows or columns would get none, and could never be
  // supplied. Such a frame is refused before any panel is coded.
  const float inverseX = float(source.Width()) / float(target.Width());
  const float inverseY = float(source.Height()) / float(target.Height());
  SimplePartitioner panels(kPanelSide, kPanelSide);
  panels.SetBounds(target);
  for (uint32_t p = 0; p < panels.NumPartitions(); ++p) {
    const GRectangle near = ScaleEngine::NearestMap(panels.Partition(p), inverseX, inverseY);
    // The mapped rectangle may reach past the source, so it is clipped first; what counts is
    // whether any real source pixel is left.
    const int32_t top = near.mTop > 0 ? near.mTop : 0, left = near.mLeft > 0 ? near.mLeft : 0;
    const int32_t bottom = near.mBottom < source.mBottom ? near.mBottom : source.mBottom;
    const int32_t right = near.mRight < source.mRight ? near.mRight : source.mRight;
    if (bottom <= top || right <= left) {
      ENGINE_LOG_ERROR(kKWAVScalingUnavailable);
      return kKWAVScalingUnavailable;
    }
  }
  mPanelProcedure->SetScaler(mScaler.get(), 0);
  return 0;
}

void FrameEncodeProcedure::Deallocate() {
  // The panel workers stop before the engine whose instances they use goes.
  if (mPanelProcedure) mPanelProcedure->Deallocate();
  mPanelProcedure.reset();
  if (mScaler) mScaler->End();
  mScaler.reset();
}

// Needs a successful Allocate. The record carries the target bounds, that is the coded size, and
// goes to the writer before panel 0 opens; if the writer refuses it, no panel starts.
uint32_t FrameEncodeProcedure::Start(const KWAVColorSpace& colorSpace, uint32_t frame, uint32_t value) {
  mFrame = frame;
  mPanelProcedure->SetFrame(frame);
  KWAVFrame record;
  record.bounds = mTarget;
  record.panelCount = mPanelProcedure->NumPartitions();
  record.colorSpace = colorSpace;
  record.colorTableIndex = mColorTableIndex;
  record.frameValue = value;
  record.availableFraction = 0.0f;
  const uint32_t result = mWriter->SetFrame(frame, record);
  return result != 0 ? result : NewPartition(0);
}

// The rectangle and state are read after Start because the parallel manager picks the worker that
// answers for them during Start.
uint32_t FrameEncodeProcedure::NewPartition(uint32_t panel) {
  mCurrentPanel = panel;
  const uint32_t result = mPanelProcedure->Start(panel);
  mCurrentRect = mPanelProcedure->Partition();
  mState = mPanelProcedure->State();
  return result;
}

// An image offered when none is wanted is ignored with result 0. The state moves on only after
// success, so a refused image can be offered again.
uint32_t FrameEncodeProcedure::SetImage(const ImageView& colorImage, const ImageView& genericImage) {
  if (mState != 0) return 0;
  const uint32_t result = mPanelProcedure->SetImage(colorImage, genericImage);
  if (result == 0) mState = 1;
  return result;
}

uint32_t FrameEncodeProcedure::Process() {
  if (mState != 1) return 0;
  switch (mPanelProcedure->State()) {
    // With the parallel manager, done means that a worker is free for another panel, not that this
    // one has been coded; for the last panel it means that no worker is still coding.
    case PStateDone: {
      uint32_t result = mPanelProcedure->End();
      if (result != 0) return result;
      if (mCurrentPanel + 1 < mPanelProcedure->NumPartitions()) {
        const uint32_t next = mCurrentPanel + 1;
        if ((result = NewPartition(next)) != 0) {
          // The next panel did not start: the next call starts it again, so that no panel
          // is ever left out of the frame.
          mCurrentPanel = next - 1;
          mState = 1;
          return result;
        }
        mState = 0;
        return 0;
      }
      mState = 2;
      return 0;
    }
    case PStateWorking:
      return mPanelProcedure->Process();
    default:
      mState = 0;
      return 0;
  }
}
