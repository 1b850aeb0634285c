/*
 * Grows the mask in paint-in mode and shrinks it in paint-out mode inside the dabs, by a local
 * maximum or minimum. StartBrushStroke copies the target into mSnapshot and fixes the radius,
 * DrawBrushStroke turns each move into a Segment that is applied at once or queued as a
 * KLChiselBrushJob, and EndBrushStroke waits for the last job. The filter reads the snapshot and
 * never the painted result, so going over a spot twice in one stroke moves the edge no further.
 * Jobs form a chain, each waiting for the one before, so segments are written in order.
 */
#include "KLChiselBrush.h"

#include "KLChiselBrushKernels.h"

#include <HBX/HBXBrushToolCtrlrBase.h>

#include <ZRCore/CBaseTask.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <mutex>

// One queued segment. Holds the brush, the images and the job before it; runs only after
// that one has completed. mMutex guards mDone and is taken by the job's TaskComplete (on a
// worker) and by whoever waits for it (the next job, or the tool's thread at the end of the
// stroke).
class KLChiselBrushJob : public CBaseTask {
 public:
  // Takes a reference on everything Run() will use, because the job may outlive the
  // DrawBrushStroke call that made it.
  KLChiselBrushJob(KLChiselBrush* brush, KLChiselBrushJob* previous, KLChiselBrush::Segment segment,
                   __ZRImage* snapshot, __ZRImage* output)
      : mPrevious(previous), mBrush(brush), mSegment(std::move(segment)), mSnapshot(ZRImageRetain(snapshot)),
        mOutput(ZRImageRetain(output)) {
    mBrush->AddRef();
    if (mPrevious != nullptr) mPrevious->AddRef();
  }

  // Blocks the worker until the previous job's TaskComplete has run, because both may write
  // overlapping parts of the same image and each starts from what it finds there.
  int32_t Run() override {
    if (mPrevious != nullptr) {
      mPrevious->wait();
      // The chain is only needed to keep the order; let the finished job go.
      mPrevious->Release();
      // Cleared so the destructor does not release it a second time.
      mPrevious = nullptr;
    }
    return mBrush->Apply(mSegment, mSnapshot, mOutput);
  }

  // mDone is set last, under the lock, so whoever returns from wait() knows that JobComplete and
  // the redraw call are behind it. The rectangle is passed as left, top, right and bottom, the
  // last two exclusive.
  void TaskComplete() override {
    std::lock_guard<std::mutex> lock(mMutex);
    mBrush->JobComplete();
    // The tool has the written part redrawn.
    if (HBXBrushToolCtrlrBase* controller = mBrush->Controller()) {
      const ZRRect d = mSegment.destination;
      controller->BrushStrokeComplete(d.x, d.y, d.x + d.width, d.y + d.height);
    }
    mDone = true;
    mCondition.notify_all();
  }

  // Returns at once for a job already done, since mDone never goes back to false.
  void wait() {
    std::unique_lock<std::mutex> lock(mMutex);
    mCondition.wait(lock, [this] { return mDone; });
  }

 protected:
  ~KLChiselBrushJob() override {
    if (mPrevious != nullptr) mPrevious->Release();
    ZRImageRelease(mSnapshot);
    ZRImageRelease(mOutput);
    mBrush->Release();
  }

 private:
  KLChiselBrushJob* mPrevious;
  KLChiselBrush* mBrush;
  KLChiselBrush::Segment mSegment;
  __ZRImage* mSnapshot;
  __ZRImage* mOutput;
  std::mutex mMutex;
  std::condition_variable mCondition;
  bool mDone = false;
};

namespace {

// Edges are half open: 0 to 10 and 10 to 20 do not overlap, and an empty rectangle overlaps
// nothing. The sums are 64-bit so that they cannot overflow.
bool overlaps(ZRRect a, ZRRect b) {
  return a.width > 0 && a.height > 0 && b.width > 0 && b.height > 0 && a.x < int64_t{b.x} + b.width &&
         b.x < int64_t{a.x} + a.width && a.y < int64_t{b.y} + b.height && b.y < int64_t{a.y} + a.height;
}

ZRRect intersect(ZRRect a, ZRRect b) {
  const int64_t x0 = std::max<int64_t>(a.x, b.x), y0 = std::max<int64_t>(a.y, b.y);
  const int64_t x1 = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (x1 <= x0 || y1 <= y0) return ZRRect{0, 0, 0, 0};
  return ZRRect{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
}

// An empty side is ignored; otherwise the zeroed mPreviousDestination would stretch the result to
// the origin.
ZRRect unite(ZRRect a, ZRRect b) {
  if (a.width <= 0 || a.height <= 0) return b;
  if (b.width <= 0 || b.height <= 0) return a;
  const int64_t x0 = std::min<int64_t>(a.x, b.x), y0 = std::min<int64_t>(a.y, b.y);
  const int64_t x1 = std::max<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::max<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  return ZRRect{int32_t(x0), int32_t(y0), int32_t(x1 - x0), int32_t(y1 - y0)};
}

ZRRect grown(ZRRect r, int32_t by) { return ZRRect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by}; }

// A failed query counts as a difference, so StartBrushStroke makes a new snapshot instead of
// reusing the old one.
bool sameGeometry(__ZRImage* a, __ZRImage* b) {
  ZRImageCreateParams pa{}, pb{};
  if (ZRImageGetCreateParams(a, &pa) != 0 || ZRImageGetCreateParams(b, &pb) != 0) return false;
  return pa.bounds.x == pb.bounds.x && pa.bounds.y == pb.bounds.y && pa.bounds.width == pb.bounds.width &&
         pa.bounds.height == pb.bounds.height && pa.planes == pb.planes && pa.depth == pb.depth;
}

// +1: a new image like `like` (its depth, planes, colour space, transparency) over `rect`.
__ZRImage* createLike(__ZRImage* like, ZRRect rect) {
  ZRImageCreateParams params{};
  if (ZRImageGetCreateParams(like, &params) != 0) return nullptr;
  params.bounds = rect;
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams3(&params, &image) != 0) return nullptr;
  return image;
}

}  // namespace

KLChiselBrush::KLChiselBrush() { ResetBrush(); }

KLChiselBrush::~KLChiselBrush() {
  if (mLastJob != nullptr) {
    mLastJob->wait();
    mLastJob->Release();
  }
  if (mSnapshot != nullptr) ZRImageRelease(mSnapshot);
}

void KLChiselBrush::SetAmount(float amount) {
  mAmount = std::isfinite(amount) ? std::clamp(amount, 0.0f, 1.0f) : 1.0f;
}

void KLChiselBrush::ResetBrush() { mPreviousDestination = ZRRect{0, 0, 0, 0}; }

// The snapshot and the radius are fixed here for the whole stroke: Apply() reads them on workers
// without a lock, so they must not change while jobs are queued.
int32_t KLChiselBrush::StartBrushStroke(const HBXRoundBrushStartParams& params) {
  const int32_t result = HBXRoundBrushBase::StartBrushStroke(params);
  if (result != kZRNoErr) return result;
  __ZRImage* target = mImages[2];
  if (mSnapshot != nullptr && !sameGeometry(mSnapshot, target)) {
    ZRImageRelease(mSnapshot);
    mSnapshot = nullptr;
  }
  // The snapshot's memory is kept from stroke to stroke, its pixels are not: between two
  // strokes the mask may have been undone, painted by another tool or be another layer's,
  // and a stale snapshot would bring back pixels the user no longer has.
  const ZRRect bounds = ZRImageGetBounds(target);
  if (mSnapshot == nullptr) mSnapshot = createLike(target, bounds);
  {
    if (mSnapshot == nullptr || ZRImageGetImage(target, bounds, mSnapshot) != kZRNoErr) {
      if (mSnapshot != nullptr) ZRImageRelease(mSnapshot);
      mSnapshot = nullptr;
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
  }
  ZRImageSetKeepResident(mSnapshot, 1);

  float radius = mAmount * kMaximumRadius;
  if (mController != nullptr) {
    const float half = 0.5f * static_cast<float>(mController->BrushSize());
    // A small brush limits the reach to half its size, but not below 1: size 1 gives a half of 0.5
    // and a limit of 1.
    radius = std::min(radius, half > 1.0f ? half : 1.0f);
  }
  // Fixed point with 256 steps to a pixel: a radius of 2.5 gives v = 640, so 2 whole pixels and a
  // fraction of 128. The whole part is never below 1.
  const int32_t v = static_cast<int32_t>(radius * 256.0f + 0.5f);
  mIntegerRadius = v / 256 > 0 ? v / 256 : 1;
  mFraction = v - mIntegerRadius * 256;
  mPreviousDestination = ZRRect{0, 0, 0, 0};
  return kZRNoErr;
}

// Places dabs about a quarter of the smaller radius apart, at least 1 pixel, sliding the radius
// along. Length 10 with radii 8 and 12 gives spacing 2 and 5 dabs, at t 0.2 to 1. The start point
// gets a dab only in the first segment, since a segment's final dab already falls on `current`. A
// later segment without movement has no dabs.
std::vector<HBXBrushRec> KLChiselBrush::SegmentDabs(const HBXBrushRec& last, const HBXBrushRec& current,
                                                    bool first) {
  std::vector<HBXBrushRec> dabs;
  if (first) dabs.push_back(last);
  const float dx = current.x - last.x, dy = current.y - last.y;
  const float length = std::sqrt(dx * dx + dy * dy);
  const float spacing = std::max(1.0f, 0.25f * std::min(last.radius, current.radius));
  const int32_t steps = static_cast<int32_t>(std::ceil(length / spacing));
  for (int32_t i = 1; i <= steps; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(steps);
    HBXBrushRec dab = current;
    dab.x = last.x + t * dx;
    dab.y = last.y + t * dy;
    dab.radius = last.radius + t * (current.radius - last.radius);
    dabs.push_back(dab);
  }
  return dabs;
}

int32_t KLChiselBrush::DrawBrushStroke(__ZRImage** out1, __ZRImage** out2, __ZRImage** out3, __ZRImage** out4,
                                       ZRRect* rect) {
  for (__ZRImage** out : {out1, out2, out3, out4})
    if (out != nullptr) *out = nullptr;
  if (rect != nullptr) *rect = ZRRect{0, 0, 0, 0};
  __ZRImage* target = mImages[2];
  if (target == nullptr || mSnapshot == nullptr) return kZRNoErr;
  const int32_t depth = ZRImageGetDepth(target);
  if (depth != 8 && depth != 16 && depth != 32) {
    ZR_LOG_EVENT(kZRUnsupportedDepthAppErr);
    return kZRUnsupportedDepthAppErr;
  }
  if (mNumPoints == 0) return kZRNoErr;

  HBXBrushRec last = mLastRec, current = mCurrentRec;
  last.SetMag(1.0f);
  current.SetMag(1.0f);
  Segment segment;
  segment.dabs = SegmentDabs(last, current, mFirstSegment);
  if (segment.dabs.empty()) return kZRNoErr;
  float x0 = segment.dabs.front().x, y0 = segment.dabs.front().y, x1 = x0, y1 = y0;
  for (const HBXBrushRec& dab : segment.dabs) {
    x0 = std::min(x0, dab.x - dab.radius);
    y0 = std::min(y0, dab.y - dab.radius);
    x1 = std::max(x1, dab.x + dab.radius);
    y1 = std::max(y1, dab.y + dab.radius);
  }
  const ZRRect scene{static_cast<int32_t>(std::floor(x0)), static_cast<int32_t>(std::floor(y0)),
                     static_cast<int32_t>(std::ceil(x1) - std::floor(x0)),
                     static_cast<int32_t>(std::ceil(y1) - std::floor(y0))};
  // `source` is the dabs' box plus the window's reach and some spare: with mIntegerRadius 2 the
  // margin is 3 and the box grows by 7 on each side. The destination below gives 4 of those back,
  // so it exceeds the box by at most 3 pixels.
  const int32_t margin = mIntegerRadius + 1;
  segment.source = grown(scene, margin + 4);
  // Clipped to the mask, so the destination never leaves it. A segment wholly outside draws
  // nothing but still ends the first-segment state.
  const ZRRect segmentRect = intersect(scene, ZRImageGetBounds(target));
  if (segmentRect.width <= 0 || segmentRect.height <= 0) {
    mFirstSegment = false;
    return kZRNoErr;
  }
  // A segment away from the last one also covers the last one's rectangle, within what
  // this segment's buffers hold with their margins.
  segment.destination = overlaps(segmentRect, mPreviousDestination)
                            ? segmentRect
                            : intersect(unite(segmentRect, mPreviousDestination), grown(segment.source, -(margin + 1)));

  if (out2 != nullptr) {
    *out2 = createLike(target, segment.destination);
    if (*out2 != nullptr && ZRImageGetImage(target, segment.destination, *out2) != kZRNoErr) {
      ZRImageRelease(*out2);
      *out2 = nullptr;
    }
  }
  __ZRImage* output = target;
  if (out4 != nullptr) {
    *out4 = createLike(target, segment.destination);
    if (*out4 != nullptr) {
      // The new image starts as the target, so the pixels the dabs do not reach stay.
      ZRImageGetImage(target, segment.destination, *out4);
      output = *out4;
    }
  }
  if (rect != nullptr) *rect = segment.destination;

  const ZRRect destination = segment.destination;
  // A job holds its worker while it waits for its predecessor, so segments are queued only with
  // two threads or more; otherwise they are applied before this call returns.
  if (IsAsynchronous() && mThreadCount >= 2) {
    auto* job = new KLChiselBrushJob(this, mLastJob, std::move(segment), mSnapshot, output);
    QueueJob(job);
    // The new job took its own reference in its constructor, so dropping this one cannot free the
    // old job under it.
    if (mLastJob != nullptr) mLastJob->Release();
    mLastJob = job;  // the creation reference
  } else {
    Apply(segment, mSnapshot, output);
  }
  mFirstSegment = false;
  mPreviousDestination = destination;
  return kZRNoErr;
}

// Waiting for the last job covers the whole chain, since each ran only after its predecessor
// completed. Dropping it matters too: the job holds the brush and the brush holds the job, so each
// would keep the other alive.
int32_t KLChiselBrush::EndBrushStroke() {
  if (mLastJob != nullptr) {
    mLastJob->wait();
    mLastJob->Release();
    mLastJob = nullptr;
  }
  if (mSnapshot != nullptr) ZRImageSetKeepResident(mSnapshot, 0);
  HBXRoundBrushBase::EndBrushStroke();
  mPreviousDestination = ZRRect{0, 0, 0, 0};
  return kZRNoErr;
}

// The snapshot's depth picks the pixel type, so the output must have the same depth; createLike
// and sameGeometry see to that.
int32_t KLChiselBrush::Apply(const Segment& segment, __ZRImage* snapshot, __ZRImage* output) const {
  switch (ZRImageGetDepth(snapshot)) {
    case 8:
      return ApplyImpl<uint8_t>(segment, snapshot, output);
    case 16:
      return ApplyImpl<uint16_t>(segment, snapshot, output);
    case 32:
      return ApplyImpl<float>(segment, snapshot, output);
    default:
      return kZRUnsupportedDepthAppErr;
  }
}

// Works in two buffers laid out like segment.source: `data` holds the snapshot and is filtered in
// place, `result` starts as the current output and takes filtered values only inside the dabs. In
// a mode other than paint-in or paint-out the output's pixels are written back unchanged.
template <typename T>
int32_t KLChiselBrush::ApplyImpl(const Segment& segment, __ZRImage* snapshot, __ZRImage* output) const {
  const bool grow = mMode == kZRBrushModePaintIn;
  const bool shrink = mMode == kZRBrushModePaintOut;
  const ZRRect src = segment.source, dst = segment.destination;
  const int64_t stride = src.width;
  const size_t count = static_cast<size_t>(int64_t{src.width} * src.height);
  std::vector<T> data, result;
  try {
    // Outside the image the neutral value of the operation, so the image's edge neither
    // erodes nor grows the mask.
    const T neutral = grow ? T(0) : klchisel::fullValue<T>();
    data.assign(count, neutral);
    result.assign(count, neutral);
  } catch (const std::bad_alloc&) {
    return kZRAllocationErr;
  }
  auto readInto = [&](__ZRImage* image, std::vector<T>& buffer) {
    const ZRRect part = intersect(src, ZRImageGetBounds(image));
    if (part.width <= 0 || part.height <= 0) return int32_t{kZRNoErr};
    T* at = buffer.data() + (int64_t{part.y} - src.y) * stride + (int64_t{part.x} - src.x);
    return ZRImageRead2(image, part, 0, 0, at, static_cast<int32_t>(stride * sizeof(T)), 0);
  };
  int32_t status = readInto(snapshot, data);
  if (status == kZRNoErr) status = readInto(output, result);
  if (status != kZRNoErr) return status;

  if (grow || shrink) {
    const int32_t k = mIntegerRadius;
    const int64_t dx = int64_t{dst.x} - src.x, dy = int64_t{dst.y} - src.y;
    const int64_t w = dst.width, h = dst.height;
    T* origin = data.data() + dy * stride + dx;
    // Rows: every row the columns' windows read, so the square is whole at the rectangle's
    // top and bottom too.
    for (int64_t row = -(k + 1); row < h + k + 1; ++row) {
      T* p = origin + row * stride;
      // Runs one pixel past each side so that p[-1] and p[w] are filtered too; the fractional step
      // takes them as its end neighbours. With mIntegerRadius 2 and a height of 10 the loop covers
      // rows -3 to 12.
      klchisel::runningExtremum<T>(grow, p - 1, w + 2, 1, k, p - (k + 1), p + w + 1);
      klchisel::fractionalStep<T>(grow, p, w, 1, p[-1], p[w], mFraction);
    }
    // Works on the rows' results, so the two passes together cover a square window.
    for (int64_t column = 0; column < w; ++column) {
      T* p = origin + column;
      klchisel::runningExtremum<T>(grow, p - stride, h + 2, stride, k, p - (k + 1) * stride, p + (h + 1) * stride);
      klchisel::fractionalStep<T>(grow, p, h, stride, p[-stride], p[h * stride], mFraction);
    }
    for (const HBXBrushRec& dab : segment.dabs) {
      const float r = dab.radius;
      if (!(dab.x + r > dst.x && dab.x - r < dst.x + dst.width && dab.y + r > dst.y && dab.y - r < dst.y + dst.height))
        continue;
      for (int64_t j = dst.y; j < int64_t{dst.y} + dst.height; ++j) {
        for (int64_t i = dst.x; i < int64_t{dst.x} + dst.width; ++i) {
          const float ex = static_cast<float>(i) - dab.x, ey = static_cast<float>(j) - dab.y;
          if (ex * ex + ey * ey >= r * r) continue;
          const size_t at = static_cast<size_t>((j - src.y) * stride + (i - src.x));
          // Combining with the current result never undoes an earlier dab: growing with 0.8 over
          // 0.5 gives 0.8, and a second dab there gives 0.8 again.
          result[at] = grow ? std::max(data[at], result[at]) : std::min(data[at], result[at]);
        }
      }
    }
  }
  // Only the destination is written; the margins around it served the windows.
  const T* from = result.data() + (int64_t{dst.y} - src.y) * stride + (int64_t{dst.x} - src.x);
  return ZRImageWrite2(output, dst, 0, 0, from, static_cast<int32_t>(stride * sizeof(T)), 0);
}
