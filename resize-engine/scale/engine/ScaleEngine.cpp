/*
 * Resamples an image output partition by output partition. Start turns the recorded settings into
 * scale factors, an input region, margins and largest partitions, and makes one ScaleInstance per
 * thread. GetPartition then works backwards from an output rectangle to the input it needs, and
 * the per-thread calls pass to the thread's instance, which keeps the state of that partition. The
 * counter of handed-out partitions is shared and guarded by the lock hooks of the derived class.
 */
#include "ScaleEngine.h"

#include <cmath>
#include <limits>
#include <new>

namespace {

// The comparisons are negated so that a NaN fails the first one and gives the minimum; casting a
// NaN or an out-of-range double would be undefined.
int32_t Clamp32(double value) {
  if (!(value > -2147483648.0)) return std::numeric_limits<int32_t>::min();
  if (!(value < 2147483647.0)) return std::numeric_limits<int32_t>::max();
  return static_cast<int32_t>(value);
}

// Factors below 1 map the middle of pixel c, not its edge: c = 10 gives 5.25 for s = 0.5 but 20
// for s = 2.
double Covering(int64_t c, float s) {
  if (s >= 1.0f) return static_cast<double>(static_cast<float>(c) * s);
  return (static_cast<double>(c) + 0.5) * static_cast<double>(s);
}

// The added 0.5 turns the caller's truncation into rounding: c = 3 at s = 1.5 gives 5.0. Below 1
// the half sits inside the product, so c = 3 at s = 0.5 gives 1.75 and truncates to 1.
double Nearest(int64_t c, float s) {
  if (s >= 1.0f) return static_cast<double>(static_cast<float>(c) * s) + 0.5;
  return (static_cast<double>(c) + 0.5) * static_cast<double>(s);
}

bool Inside(const GRectangle& a, const GRectangle& b) {
  if (b.IsEmpty()) return a == b || a.IsEmpty();
  return b.Union(a) == b;
}

GRectangle Clip(const GRectangle& r, const GRectangle& bounds) {
  return GRectangle(r.Top() > bounds.Top() ? r.Top() : bounds.Top(), r.Left() > bounds.Left() ? r.Left() : bounds.Left(),
                    r.Bottom() < bounds.Bottom() ? r.Bottom() : bounds.Bottom(),
                    r.Right() < bounds.Right() ? r.Right() : bounds.Right());
}

}  // namespace

// Flooring the near edges and raising the far ones keeps partly touched pixels: rows 10 to 20 at y
// = 0.5 become 5.25 and 10.25, so 5 to 11.
GRectangle ScaleEngine::CoveringMap(const GRectangle& r, float x, float y) {
  return GRectangle(Clamp32(std::floor(Covering(r.Top(), y))), Clamp32(std::floor(Covering(r.Left(), x))),
                    Clamp32(std::ceil(Covering(r.Bottom(), y))), Clamp32(std::ceil(Covering(r.Right(), x))));
}

// All four edges are rounded alike, so neighbours meet without gap or overlap: at y = 0.5 rows 10
// to 20 become 5 to 10 and rows 20 to 30 become 10 to 15.
GRectangle ScaleEngine::NearestMap(const GRectangle& r, float x, float y) {
  return GRectangle(Clamp32(std::trunc(Nearest(r.Top(), y))), Clamp32(std::trunc(Nearest(r.Left(), x))),
                    Clamp32(std::trunc(Nearest(r.Bottom(), y))), Clamp32(std::trunc(Nearest(r.Right(), x))));
}

// A size of 256 at 0.5 gives 128.25 and so 129. The limits are tested before the cast, so a huge
// result saturates at UINT32_MAX.
uint32_t ScaleEngine::CoveringSize(uint64_t size, float factor) {
  const double v = std::ceil(Covering(static_cast<int64_t>(size), factor));
  return v <= 0.0 ? 0u : (v >= 4294967295.0 ? UINT32_MAX : static_cast<uint32_t>(v));
}

// A virtual call to DestroyInstances from here would not reach an override, so a derived class has
// to free its own resources.
ScaleEngine::~ScaleEngine() {
  mInstances.clear();
  mPartitioner.reset();
}

int32_t ScaleEngine::SetScaleType(EScaleEngineType type) {
  if (type != BicubicScaleEngine) {
    return kScaleEngineBadArgument;
  }
  mScaleType = type;
  mHasScaleType = true;
  return 0;
}

int32_t ScaleEngine::SetIOMethods(EScalePartitionMethod partitionMethod, EScaleChannelMethod channelMethod) {
  if ((partitionMethod != ScalePartitionerPartition && partitionMethod != ScaleOutputPartition) ||
      (channelMethod != ScaleAllChannels && channelMethod != ScaleChannelByChannel)) {
    return kScaleEngineBadArgument;
  }
  mPartitionMethod = partitionMethod;
  mChannelMethod = channelMethod;
  mHasIOMethods = true;
  return 0;
}

void ScaleEngine::SetColorFormat(EImageColorFormat format, unsigned short genericScreens) {
  mColorFormat = format;
  mGenericScreens = genericScreens;
  mHasColorFormat = true;
}

int32_t ScaleEngine::SetMaxOutputPartition(const GRectangle& maximum) {
  if (!mHasIOMethods || mPartitionMethod != ScaleOutputPartition || maximum.Top() != 0 || maximum.Left() != 0) {
    return kScaleEngineBadArgument;
  }
  mMaxOutputPartition = maximum;
  mHasMaxPartition = true;
  return 0;
}

// mScaling is set only at the very end, so a failed Start can be repeated; CreateInstances then
// replaces any instances left over.
int32_t ScaleEngine::Start(const GRectangle& input, const GRectangle& output, const GRectangle& outputRegion) {
  if (mScaling) return kScaleEngineStarted;
  if (!mHasScaleType) return kScaleEngineNoScaleType;
  if (!mHasIOMethods) return kScaleEngineNoIOMethods;
  if (mPartitionMethod != ScalePartitionerPartition && !mHasMaxPartition) return kScaleEngineNoIOMethods;
  if (!mHasColorFormat) return kScaleEngineNoColorFormat;
  if (input.IsEmpty() || input.Top() != 0 || input.Left() != 0) return kScaleEngineBadInput;
  if (output.IsEmpty() || output.Top() != 0 || output.Left() != 0) return kScaleEngineBadOutput;
  mInputRect = input;
  mOutputRect = output;
  if (!outputRegion.IsEmpty()) {
    if (!Inside(outputRegion, output)) return kScaleEngineBadRegion;
    mOutputRegion = outputRegion;
  } else {
    mOutputRegion = output;
  }
  // The range tests come first so that NumComponents is asked only about a format inside the
  // enumeration. A format without components passes when generic screens supply some.
  if ((mColorFormat >= ColorRGB_Index && mColorFormat <= ColorRGB_5_Dither) || mColorFormat < 0 ||
      mColorFormat >= kNumColorFormats || NumComponents(mColorFormat) + mGenericScreens == 0) {
    return kScaleEngineBadFormat;
  }
  mXFactor = static_cast<float>(output.Width()) / static_cast<float>(input.Width());
  mYFactor = static_cast<float>(output.Height()) / static_cast<float>(input.Height());
  mInverseXFactor = static_cast<float>(input.Width()) / static_cast<float>(output.Width());
  mInverseYFactor = static_cast<float>(input.Height()) / static_cast<float>(output.Height());

  int32_t status = CreateInstances();
  if (status != 0) return status;

  // The instances share one configuration, so the first one's margins hold for all of them.
  mInstances[0]->GetInputMargins(mTopMargin, mLeftMargin, mBottomMargin, mRightMargin);
  GRectangle region = CoveringMap(mOutputRegion, mInverseXFactor, mInverseYFactor);
  region = GRectangle(region.Top() - mTopMargin, region.Left() - mLeftMargin, region.Bottom() + mBottomMargin,
                      region.Right() + mRightMargin);
  mInputRegion = Clip(region, mInputRect);

  if (mPartitionMethod == ScalePartitionerPartition) {
    mMaxOutputPartition = mPartitioner->MaxPartition();
  }
  const uint32_t height =
      CoveringSize(static_cast<uint64_t>(mMaxOutputPartition.Height()) + mTopMargin + mBottomMargin, mInverseYFactor);
  const uint32_t width =
      CoveringSize(static_cast<uint64_t>(mMaxOutputPartition.Width()) + mLeftMargin + mRightMargin, mInverseXFactor);
  mMaxInputPartition =
      GRectangle(0, 0, static_cast<int32_t>(height < mInputRegion.Height() ? height : mInputRegion.Height()),
                 static_cast<int32_t>(width < mInputRegion.Width() ? width : mInputRegion.Width()));

  // The instances are started only now, because the largest partitions depend on margins that an
  // instance had to report first.
  status = SetupInstancePartitions();
  if (status != 0) return status;
  mNextPartition = 0;
  mScaling = true;
  return 0;
}

int32_t ScaleEngine::CreateInstances() {
  if (mPartitionMethod == ScalePartitionerPartition) {
    mPartitioner.reset(new (std::nothrow) SmartSimplePartitioner(256, 256, 1.0f));
    if (!mPartitioner) return kScaleEngineCreateFailed;
    mPartitioner->SetBounds(mOutputRegion);
  }
  mInstances.clear();
  ScaleInstance::Configuration configuration;
  configuration.type = mScaleType;
  configuration.partitionMethod = mPartitionMethod;
  configuration.channelMethod = mChannelMethod;
  configuration.colorFormat = mColorFormat;
  configuration.genericScreens = mGenericScreens;
  configuration.input = mInputRect;
  configuration.output = mOutputRect;
  configuration.xFactor = mXFactor;
  configuration.yFactor = mYFactor;
  for (unsigned short i = 0; i < mNumInstances; ++i) {
    std::unique_ptr<ScaleInstance> instance(new (std::nothrow) ScaleInstance(configuration));
    if (!instance) return kScaleEngineCreateFailed;
    mInstances.push_back(std::move(instance));
  }
  return 0;
}

int32_t ScaleEngine::SetupInstancePartitions() {
  for (auto& instance : mInstances) {
    const int32_t status = instance->Start(mMaxInputPartition, mMaxOutputPartition);
    if (status != 0) return status;
  }
  return 0;
}

int32_t ScaleEngine::DestroyInstances() {
  for (auto& instance : mInstances) {
    instance->End();
  }
  mInstances.clear();
  return 0;
}

// Scale type, I/O methods and colour format outlast End, but the largest output partition does
// not: with ScaleOutputPartition it must be set again before the next Start.
int32_t ScaleEngine::End() {
  mScaling = false;
  mHasMaxPartition = false;
  return DestroyInstances();
}

int32_t ScaleEngine::CheckThread(unsigned short thread) const {
  if (!mScaling) return kScaleEngineNotStarted;
  if (thread >= mInstances.size()) return kScaleEngineBadArgument;
  return 0;
}

int32_t ScaleEngine::Process(EScaleProcessStates& state, unsigned short thread) {
  int32_t status = CheckThread(thread);
  if (status != 0) return status;
  ScaleInstance* instance = GetInstance(thread);
  if (instance->State() == ScaleProcessing) {
    status = instance->Process();
    if (status != 0) return status;
  }
  state = instance->State();
  return 0;
}

int32_t ScaleEngine::GetPartition(GRectangle& inputPartition, GRectangle& outputPartition, unsigned short thread) {
  int32_t status = CheckThread(thread);
  if (status != 0) return status;
  if (mPartitionMethod == ScaleOutputPartition) {
    if (!Inside(outputPartition, mOutputRegion)) return kScaleEngineMisfit;
  } else {
    AcquireThreadSafety();
    outputPartition = mPartitioner->Partition(mNextPartition);
    // The counter stops at its maximum instead of wrapping to 0, which would hand out the first
    // partitions again.
    if (mNextPartition < UINT32_MAX) ++mNextPartition;
    ReleaseThreadSafety();
  }
  // The core is the input under the partition; the margins around it are cut off at the input
  // region. Core rows 0 to 128 with margins of 2 in a region of 0 to 500 give input rows 0 to 130,
  // and the instance makes up the two missing rows with zeros.
  const GRectangle core = Clip(NearestMap(outputPartition, mInverseXFactor, mInverseYFactor), mInputRegion);
  inputPartition = Clip(GRectangle(core.Top() - mTopMargin, core.Left() - mLeftMargin, core.Bottom() + mBottomMargin,
                                   core.Right() + mRightMargin),
                        mInputRegion);
  return GetInstance(thread)->SetPartition(core, inputPartition, outputPartition);
}

int32_t ScaleEngine::SetInputImage(const ImageView& input, unsigned short thread) {
  const int32_t status = CheckThread(thread);
  return status != 0 ? status : GetInstance(thread)->SetInputImage(input);
}

int32_t ScaleEngine::SetOutputImage(const ImageView& output, unsigned short thread) {
  const int32_t status = CheckThread(thread);
  return status != 0 ? status : GetInstance(thread)->SetOutputImage(output);
}
