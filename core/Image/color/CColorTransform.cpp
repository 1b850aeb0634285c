#include "CColorTransform.h"

#include "CBaseTaskQueue.h"
#include "CColorTransformEngine.h"
#include "CColorTransformRows.h"
#include "CImageRec.h"
#include "LCMSColorTransformTask.h"
#include "ZRErrors.h"
#include "ZRLog.h"
#include "ZRProgress.h"

#include <zrsys/ZRSysCpu.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <new>

namespace colortransform {

namespace {

// The progress report is updated before every row whose number is a multiple of 32.
constexpr int32_t kProgressRowMask = 31;

int32_t Logged(int32_t result) {
  if (result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

// What both paths need before the first row: the layouts of both images and the shared
// transform, with references to both profiles held until the conversion ends.
struct Prepared {
  ScopedRef<LCMSColorProfile> sourceProfile;
  ScopedRef<LCMSColorProfile> destinationProfile;
  PixelLayout sourceLayout;
  PixelLayout destinationLayout;
  ScopedTransform transform;

  explicit Prepared(const Conversion& conversion)
      : sourceProfile(ScopedRef<LCMSColorProfile>::Retain(conversion.sourceProfile)),
        destinationProfile(ScopedRef<LCMSColorProfile>::Retain(conversion.destinationProfile)) {}
};

// The checks every conversion starts with: 1005 for a null image or a destination profile
// without engine profile (logged).
int32_t CheckArguments(const Conversion& conversion) {
  if (!conversion.source || !conversion.destination || !conversion.destinationProfile ||
      !conversion.destinationProfile->GetNativeProfileRef()) {
    return Logged(kZRBadArgumentErr);
  }
  return kZRNoErr;
}

// Finds both layouts (1020, logged, when an image has no engine format) and creates the
// transform (1002, logged, when the engine makes none).
int32_t Prepare(const Conversion& conversion, Prepared* prepared) {
  int32_t result = LayoutOf(conversion.source, &prepared->sourceLayout);
  if (result == 0) result = LayoutOf(conversion.destination, &prepared->destinationLayout);
  if (result != 0) return Logged(result);
  prepared->transform.reset(CreateTransform(conversion.sourceProfile, prepared->sourceLayout.format,
                                            conversion.destinationProfile, prepared->destinationLayout.format,
                                            conversion.engineIntent));
  if (!prepared->transform.get()) return Logged(kZRAllocationErr);
  return kZRNoErr;
}

bool IsEmpty(const ZRRect& rect) { return rect.width <= 0 || rect.height <= 0; }

// Pushes one band per plan entry on a new private queue, waits until all have run, and
// gives the failure of the first band (in band order) that failed.
int32_t RunBands(const Conversion& conversion, const Prepared& prepared, const std::vector<Band>& bands) {
  const int32_t count = static_cast<int32_t>(bands.size());
  CBaseTaskQueue* queue = new (std::nothrow) CBaseTaskQueue();
  if (!queue) return Logged(kZRAllocationErr);
  int32_t result = queue->Initialize(CFSTR("ColorProfile"), count, count);
  if (result != 0) {
    queue->Release();
    return Logged(result);
  }
  // The conversion keeps its own reference to each band, to read its result afterwards.
  std::vector<LCMSColorTransformTask*> tasks;
  tasks.reserve(bands.size());
  int32_t pushFailure = kZRNoErr;
  for (int32_t i = 0; i < count; ++i) {
    auto* task = new (std::nothrow) LCMSColorTransformTask(
        conversion.rect.x, bands[i].first, conversion.rect.width, bands[i].end, i, conversion.source,
        prepared.sourceLayout, conversion.destination, prepared.destinationLayout, prepared.transform.get());
    if (!task) {
      pushFailure = Logged(kZRAllocationErr);
      break;
    }
    tasks.push_back(task);
    const int32_t pushed = queue->Push(task);
    if (pushed != 0) {
      // A refused band never runs: it must not count as converted.
      if (pushed != CBaseTaskQueue::kQueueStoppedErr) ZR_LOG_EVENT(pushed);
      task->SetResult(pushed);
    }
  }
  queue->Start();
  queue->Stop();  // waits until every band has run
  queue->Release();
  result = kZRNoErr;
  for (LCMSColorTransformTask* task : tasks) {
    if (result == 0) result = task->GetResult();
    task->Release();
  }
  return result != 0 ? result : pushFailure;
}

}  // namespace

std::vector<Band> PlanBands(int32_t y, int32_t height, int32_t taskCount, int32_t maxBands) {
  const int32_t n = std::min(std::max(taskCount, 1), std::max(maxBands, 1));
  const int32_t bandHeight = n > 1 ? (height / n) & ~1 : 0;
  if (height < kMinimumParallelRows || n == 1 || bandHeight == 0) return {{y, y + height}};
  std::vector<Band> bands;
  bands.reserve(static_cast<size_t>(n));
  for (int32_t i = 0; i < n; ++i) {
    const int32_t first = y + i * bandHeight;
    bands.push_back({first, i == n - 1 ? y + height : first + bandHeight});
  }
  return bands;
}

int32_t MaxBands() {
  // At least four bands, as on the machines this was first tuned for; more where more
  // processors are there to run them.
  static const int32_t maxBands = std::max(4, zrsysProcessorCount());
  return maxBands;
}

int32_t ConvertOnePass(const Conversion& conversion, __ZRProgress* progress) {
  int32_t result = CheckArguments(conversion);
  if (result != 0) return result;
  Prepared prepared(conversion);
  result = Prepare(conversion, &prepared);
  if (result != 0) return result;
  const ZRRect& rect = conversion.rect;
  if (IsEmpty(rect)) return kZRNoErr;
  RowConverter converter(conversion.source, prepared.sourceLayout, conversion.destination, prepared.destinationLayout,
                         prepared.transform.get(), rect.x, rect.width);
  if (converter.Allocate() != 0) return Logged(kZRAllocationErr);
  const int64_t end = static_cast<int64_t>(rect.y) + rect.height;
  for (int32_t row = rect.y; row < end; ++row) {
    if (progress && (row & kProgressRowMask) == 0) {
      result = ZRProgressDoProgressUpdateStage(progress, row);
      if (result != 0) return result;  // the owner's answer, not a failure found here
    }
    result = converter.ConvertRow(row);
    if (result != 0) return result;  // logged by the image record that refused
  }
  return kZRNoErr;
}

int32_t ConvertParallel(const Conversion& conversion, int32_t taskCount, __ZRProgress* progress) {
  int32_t result = CheckArguments(conversion);
  if (result != 0) return result;
  const std::vector<Band> bands = PlanBands(conversion.rect.y, conversion.rect.height, taskCount, MaxBands());
  if (bands.size() <= 1) return ConvertOnePass(conversion, progress);
  Prepared prepared(conversion);
  result = Prepare(conversion, &prepared);
  if (result != 0) return result;
  if (IsEmpty(conversion.rect)) return kZRNoErr;
  return RunBands(conversion, prepared, bands);
}

bool SameLayout(__ZRImage* a, __ZRImage* b) {
  return a->GetColorSpaceType() == b->GetColorSpaceType() && a->GetPlaneBytes() == b->GetPlaneBytes() &&
         a->GetNumPlanes() == b->GetNumPlanes();
}

int32_t CopyRows(__ZRImage* source, __ZRImage* destination, const ZRRect& rect) {
  if (IsEmpty(rect)) return kZRNoErr;
  const size_t rowBytes = static_cast<size_t>(rect.width) * static_cast<size_t>(source->GetColBytes());
  std::unique_ptr<uint8_t, void (*)(void*)> row(static_cast<uint8_t*>(std::calloc(rowBytes + 1, 1)), std::free);
  if (!row) return Logged(kZRAllocationErr);
  const int64_t end = static_cast<int64_t>(rect.y) + rect.height;
  for (int32_t y = rect.y; y < end; ++y) {
    const ZRRect line = {rect.x, y, rect.width, 1};
    int32_t result = source->Read(line, 0, -1, row.get(), 0, 0);
    if (result == 0) result = destination->Write(line, 0, -1, row.get(), 0, 0);
    if (result != 0) return result;  // logged by the image record that refused
  }
  return kZRNoErr;
}

}  // namespace colortransform
