#include <HBX/HBXRoundBrush.h>
#include <HBX/HBXTileTracker.h>

#include <ZRCore/CBaseTask.h>
#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <mutex>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

// One piece of a segment: the part of the segment inside one tile.
struct HBXRoundBrush::Piece {
  HBXBrushRec last;
  HBXBrushRec current;
  ZRRect rect;
  bool skipStart;
  bool hasReference;   // a smart stroke's piece, weighed by the colour below
  float reference[3];  // the source's colour under the segment's newest dab
};

// One 512-pixel tile the stroke touched: its pixels before the stroke, and the pieces
// waiting to be painted into it. At most one job works on a tile at a time and paints
// every piece that has come in meanwhile, so workers never wait for one another.
struct HBXRoundBrush::TileRecord {
  ZRRect bounds{0, 0, 0, 0};  // the tile within the target
  std::vector<uint8_t> before;
  std::mutex lock;             // guards the two below
  std::vector<Piece> pending;
  bool scheduled = false;
};

// Paints the pieces of one tile on a worker, until none is left.
class HBXRoundBrush::TileJob : public CBaseTask {
 public:
  TileJob(HBXRoundBrush* brush, std::shared_ptr<TileRecord> tile) : mBrush(brush), mTile(std::move(tile)) {
    mBrush->AddRef();
  }

  int32_t Run() override {
    int32_t result = kZRNoErr;
    for (;;) {
      std::vector<Piece> batch;
      {
        std::lock_guard<std::mutex> guard(mTile->lock);
        if (mTile->pending.empty()) {
          mTile->scheduled = false;
          break;
        }
        batch.swap(mTile->pending);
      }
      const int32_t painted = mBrush->PaintPieces(batch.data(), batch.size());
      if (painted != kZRNoErr) {
        ZR_LOG_EVENT(painted);
        result = painted;
      }
    }
    return result;
  }

  void TaskComplete() override {
    HBXRoundBrush* brush = mBrush;
    mBrush = nullptr;
    brush->JobComplete();
    brush->Release();
  }

 protected:
  ~TileJob() override {
    if (mBrush) mBrush->Release();  // a job that never completed
  }

 private:
  HBXRoundBrush* mBrush;  // one reference
  std::shared_ptr<TileRecord> mTile;
};

namespace {

int32_t sampleBytes(int32_t depth) { return depth == 32 ? 4 : depth == 16 ? 2 : depth == 8 ? 1 : 0; }

bool isEmpty(ZRRect rect) { return rect.width <= 0 || rect.height <= 0; }

template <typename T>
constexpr float fullValue() {
  if constexpr (std::is_same_v<T, float>) return 1.0f;
  else return float(std::numeric_limits<T>::max());
}

// Values here are never negative, so adding a half and truncating rounds them.
template <typename T>
T toSample(float value) {
  if constexpr (std::is_same_v<T, float>) return value;
  else return T(value + 0.5f);
}

// A worker's buffer for the pieces it paints, kept between pieces: a fresh allocation per
// piece cost more than the painting.
template <int Slot>
uint8_t* workerBuffer(size_t bytes) {
  thread_local std::unique_ptr<uint8_t[]> buffer;
  thread_local size_t capacity = 0;
  if (bytes > capacity) {
    buffer.reset(new uint8_t[bytes]);
    capacity = bytes;
  }
  return buffer.get();
}

uint8_t* pieceBuffer(size_t bytes) { return workerBuffer<0>(bytes); }

// One source sample as a share of the full value.
float sampleShare(const uint8_t* at, int32_t depth) {
  switch (depth) {
    case 8:
      return float(*at) / 255.0f;
    case 16: {
      uint16_t v;
      std::memcpy(&v, at, sizeof v);
      return float(v) / 65535.0f;
    }
    default: {
      float v;
      std::memcpy(&v, at, sizeof v);
      return std::isfinite(v) ? v : 0.0f;
    }
  }
}

int32_t colorPlanes(int32_t planes) { return planes >= 3 ? 3 : 1; }

// How much a dab covers a pixel (HBXRoundBrush::Coverage); here, where the painting loop can
// have it inline.
inline float coverage(float distance, float inner, float outer) {
  const float low = std::max(inner, 0.0f);
  const float high = std::max(outer, low + 1.0f);
  if (!(distance > low)) return 1.0f;
  if (distance >= high) return 0.0f;
  const float t = (high - distance) / (high - low);
  return t * t * (3.0f - 2.0f * t);
}

// The columns [first, end) of a row of `rect` (pixel centres at height py) that may lie
// within `reach` of the segment from (x0, y0) to (x1, y1): the row through the segment's
// capsule, widened by a pixel each way, so that no pixel the segment reaches is left out.
void rowReach(float py, float x0, float y0, float x1, float y1, float reach, ZRRect rect, int32_t& first,
              int32_t& end) {
  float lo = std::numeric_limits<float>::infinity();
  float hi = -lo;
  const auto span = [&](float a, float b) {
    lo = std::min(lo, std::min(a, b));
    hi = std::max(hi, std::max(a, b));
  };
  for (const auto& [cx, cy] : {std::pair{x0, y0}, std::pair{x1, y1}}) {
    const float d = py - cy;
    if (std::fabs(d) < reach) {
      const float h = std::sqrt(reach * reach - d * d);
      span(cx - h, cx + h);
    }
  }
  const float dx = x1 - x0, dy = y1 - y0;
  const float length2 = dx * dx + dy * dy;
  if (length2 > 0.0f) {
    // The band beside the segment: 0 <= t <= 1 and a distance from its line up to reach.
    const float length = std::sqrt(length2);
    const float infinity = std::numeric_limits<float>::infinity();
    float tLo = -infinity, tHi = infinity, pLo = -infinity, pHi = infinity;
    bool band = true;
    if (dx != 0.0f) {
      const float atStart = x0 - (py - y0) * dy / dx;
      tLo = std::min(atStart, atStart + length2 / dx);
      tHi = std::max(atStart, atStart + length2 / dx);
    } else {
      const float t = (py - y0) * dy / length2;
      band = t >= 0.0f && t <= 1.0f;
    }
    if (dy != 0.0f) {
      const float a = x0 + ((py - y0) * dx - reach * length) / dy;
      const float b = x0 + ((py - y0) * dx + reach * length) / dy;
      pLo = std::min(a, b);
      pHi = std::max(a, b);
    } else {
      band = band && std::fabs((py - y0) * dx / length) <= reach;
    }
    const float bandLo = std::max(tLo, pLo), bandHi = std::min(tHi, pHi);
    if (band && bandLo <= bandHi) span(bandLo, bandHi);
  }
  if (!(lo <= hi)) {
    first = end = 0;
    return;
  }
  const float left = std::floor(lo - float(rect.x) - 0.5f) - 1.0f;
  const float right = std::ceil(hi - float(rect.x) - 0.5f) + 2.0f;
  first = std::max(first, int32_t(std::clamp(left, 0.0f, float(rect.width))));
  end = std::min(end, int32_t(std::clamp(right, 0.0f, float(rect.width))));
}

// Paints the segment into `pixels` (the top left of `rect`, rows `stride` samples apart).
//
// `skipStart`: the pixels behind the segment's start (projecting before it) are left alone.
// With a constant radius they are at least as close to the segment before, which painted
// its whole end, and so already hold at least what this segment would give them; the
// stroke's first segment and segments whose radius changes paint everything.
//
// `weights` (may be null): a factor per pixel of `rect` (packed rows) that scales the
// brush's coverage (the smart brush's).
template <typename T>
void paintSegment(T* pixels, size_t stride, ZRRect rect, const HBXBrushRec& last, const HBXBrushRec& current,
                  float feather, float opacity, bool paintIn, bool trimask, bool skipStart, const float* weights) {
  const float full = fullValue<T>();
  const float x0 = last.x, y0 = last.y;
  const float dx = current.x - last.x, dy = current.y - last.y;
  const float length2 = dx * dx + dy * dy;
  const float innerShare = 1.0f - feather / 100.0f;
  const float maxOuter = std::max(last.radius, current.radius);
  const float maxReach = std::max(maxOuter, maxOuter * innerShare + 1.0f);
  const float maxReach2 = maxReach * maxReach;
  // Dabs that carry their own opacity fade it along the segment as the radius.
  const bool perDab = last.opacity >= 0.0f && current.opacity >= 0.0f;
  for (int32_t row = 0; row < rect.height; ++row) {
    const float py = float(rect.y + row) + 0.5f;
    T* line = pixels + size_t(row) * stride;
    int32_t firstColumn = 0;
    int32_t endColumn = rect.width;
    // Only the pixels that may be within reach are looked at.
    rowReach(py, x0, y0, current.x, current.y, maxReach, rect, firstColumn, endColumn);
    if (firstColumn >= endColumn) continue;
    if (skipStart && length2 > 0.0f) {
      // t > 0 along the row: (px - x0) * dx > -(py - y0) * dy, px = rect.x + column + 0.5.
      const float limit = -(py - y0) * dy;
      if (dx == 0.0f) {
        if (!(0.0f > limit)) continue;
      } else {
        const float edge = x0 + limit / dx - float(rect.x) - 0.5f;  // column where t = 0
        if (dx > 0.0f) firstColumn = std::max(firstColumn, int32_t(std::clamp(std::floor(edge) + 1.0f, 0.0f, float(rect.width))));
        else endColumn = std::min(endColumn, int32_t(std::clamp(std::ceil(edge), 0.0f, float(rect.width))));
      }
    }
    for (int32_t column = firstColumn; column < endColumn; ++column) {
      const float px = float(rect.x + column) + 0.5f;
      float t = 0.0f;
      if (length2 > 0.0f) t = std::clamp(((px - x0) * dx + (py - y0) * dy) / length2, 0.0f, 1.0f);
      if (skipStart && t <= 0.0f) continue;  // rounding at the edge of the range above
      const float ex = px - (x0 + t * dx);
      const float ey = py - (y0 + t * dy);
      const float distance2 = ex * ex + ey * ey;
      if (distance2 >= maxReach2) continue;
      const float outer = last.radius + t * (current.radius - last.radius);
      const float inner = outer * innerShare;
      float cover;
      if (distance2 <= inner * inner) cover = 1.0f;
      else cover = coverage(std::sqrt(distance2), inner, outer);
      if (weights) cover *= weights[size_t(row) * size_t(rect.width) + size_t(column)];
      if (cover <= 0.0f) continue;
      T& sample = line[column];
      if (trimask) {
        if (cover < 0.5f) continue;
        sample = paintIn ? toSample<T>(full) : T(0);
        continue;
      }
      const float amount = cover * (perDab ? last.opacity + t * (current.opacity - last.opacity) : opacity) * full;
      if (paintIn) sample = std::max(sample, toSample<T>(amount));
      else sample = std::min(sample, toSample<T>(full - amount));
    }
  }
}

}  // namespace

HBXRoundBrush::HBXRoundBrush() { mAsynchronous = true; }

HBXRoundBrush::~HBXRoundBrush() {
  if (mStrokeTarget) ZRImageRelease(mStrokeTarget);
}

float HBXRoundBrush::SmartWeight(float distance, float threshold, float transition) {
  const float low = std::max(threshold, 0.0f);
  const float high = low + std::max(low * std::clamp(transition, 0.0f, 100.0f) / 100.0f, 0.5f);
  if (!(distance > low)) return 1.0f;
  if (distance >= high) return 0.0f;
  const float t = (high - distance) / (high - low);
  return t * t * (3.0f - 2.0f * t);
}

bool HBXRoundBrush::ReferenceColor(float x, float y, float* color) const {
  __ZRImage* source = mImages[0];
  if (!source || !std::isfinite(x) || !std::isfinite(y)) return false;
  const ZRRect bounds = ZRImageGetBounds(source);
  const double px = std::floor(double(x)), py = std::floor(double(y));
  if (px < bounds.x || py < bounds.y || px >= double(bounds.x) + bounds.width || py >= double(bounds.y) + bounds.height)
    return false;
  const int32_t depth = ZRImageGetDepth(source);
  const int32_t bytes = sampleBytes(depth);
  const int32_t planes = colorPlanes(ZRImageGetNumPlanes(source));
  uint8_t pixel[3 * 4];
  if (ZRImageRead2(source, ZRRect{int32_t(px), int32_t(py), 1, 1}, 0, planes - 1, pixel, planes * bytes, 0) != kZRNoErr)
    return false;
  for (int32_t c = 0; c < 3; ++c) color[c] = sampleShare(pixel + size_t(std::min(c, planes - 1)) * size_t(bytes), depth);
  return true;
}

float HBXRoundBrush::Coverage(float distance, float inner, float outer) { return coverage(distance, inner, outer); }

int32_t HBXRoundBrush::StartBrushStroke(const HBXRoundBrushStartParams& params) {
  const int32_t result = HBXRoundBrushBase::StartBrushStroke(params);
  if (result != kZRNoErr) return result;
  if (ZRImageGetNumPlanes(params.targetImage) != 1 || sampleBytes(ZRImageGetDepth(params.targetImage)) == 0) {
    ZR_LOG_EVENT(kZRUnsupportedDepthAppErr);
    ReleaseImages();
    return kZRUnsupportedDepthAppErr;
  }
  mTiles.clear();
  mStrokeRect = ZRRect{0, 0, 0, 0};
  mPreviousRadius = -1.0f;
  __ZRImage* source = params.sourceImage;
  mSmart = params.smart && source && sampleBytes(ZRImageGetDepth(source)) != 0 && ZRImageGetNumPlanes(source) >= 1;
  mSmartThreshold = std::isfinite(params.smartThreshold) ? std::clamp(params.smartThreshold, 0.0f, 100.0f) : 4.0f;
  mSmartTransition = std::isfinite(params.smartTransition) ? std::clamp(params.smartTransition, 0.0f, 100.0f) : 90.0f;
  if (mStrokeTarget) ZRImageRelease(mStrokeTarget);
  mStrokeTarget = ZRImageRetain(params.targetImage);
  return kZRNoErr;
}

std::shared_ptr<HBXRoundBrush::TileRecord> HBXRoundBrush::RecordForTile(ZRPoint tile, ZRRect targetBounds,
                                                                       int32_t& result) {
  result = kZRNoErr;
  const int64_t key = (int64_t(tile.y) << 32) | uint32_t(tile.x);
  auto found = mTiles.find(key);
  if (found != mTiles.end()) return found->second;
  auto record = std::make_shared<TileRecord>();
  record->bounds = ZRRectIntersect(HBXTileTracker::TileBounds(tile.y, tile.x), targetBounds);
  // No job of this stroke has touched the tile yet and the last stroke's jobs are done, so
  // these are the pixels before the stroke.
  const int32_t bytes = sampleBytes(ZRImageGetDepth(mImages[2]));
  record->before.resize(size_t(record->bounds.width) * size_t(record->bounds.height) * size_t(bytes));
  result = ZRImageRead2(mImages[2], record->bounds, 0, 0, record->before.data(), record->bounds.width * bytes, 0);
  if (result != kZRNoErr) return nullptr;
  mTiles.emplace(key, record);
  return record;
}

int32_t HBXRoundBrush::DrawBrushStroke(__ZRImage** out1, __ZRImage** out2, __ZRImage** out3, __ZRImage** out4,
                                       ZRRect* rect) {
  HBXRoundBrushBase::DrawBrushStroke(out1, out2, out3, out4, rect);
  __ZRImage* target = mImages[2];
  if (!target || mNumPoints == 0) return kZRNoErr;
  HBXBrushRec last = mLastRec;
  HBXBrushRec current = mCurrentRec;
  last.SetMag(1.0f);
  current.SetMag(1.0f);
  // A dab's own opacity is a share (a value beyond 1 would overflow the samples).
  for (HBXBrushRec* dab : {&last, &current}) dab->opacity = dab->opacity >= 0.0f ? std::min(dab->opacity, 1.0f) : -1.0f;
  const float reach = std::max(last.radius, current.radius) + 1.0f;
  if (!std::isfinite(reach) || !std::isfinite(last.x + last.y + current.x + current.y)) return kZRBadArgumentErr;
  const double left = std::floor(std::min(last.x, current.x) - reach);
  const double top = std::floor(std::min(last.y, current.y) - reach);
  const double right = std::ceil(std::max(last.x, current.x) + reach);
  const double bottom = std::ceil(std::max(last.y, current.y) + reach);
  const ZRRect targetBounds = ZRImageGetBounds(target);
  const double clampedLeft = std::max(left, double(targetBounds.x));
  const double clampedTop = std::max(top, double(targetBounds.y));
  const double clampedRight = std::min(right, double(targetBounds.x) + targetBounds.width);
  const double clampedBottom = std::min(bottom, double(targetBounds.y) + targetBounds.height);
  if (clampedRight <= clampedLeft || clampedBottom <= clampedTop) return kZRNoErr;
  const ZRRect segment{int32_t(clampedLeft), int32_t(clampedTop), int32_t(clampedRight - clampedLeft),
                       int32_t(clampedBottom - clampedTop)};
  mStrokeRect = isEmpty(mStrokeRect) ? segment : ZRRectSupersect(mStrokeRect, segment);
  if (rect) *rect = segment;

  // The start of a segment is already painted by the one before when both keep one radius
  // (see paintSegment); a dot or a changing radius paints the whole segment.
  const bool constant = last.radius == current.radius && last.opacity == current.opacity &&
                        (last.x != current.x || last.y != current.y);
  // A smart segment weighs by its own dab's colour, so the one before may have left less.
  const bool skipStart = constant && mPreviousRadius == current.radius && !mSmart;
  mPreviousRadius = last.radius == current.radius && last.opacity == current.opacity ? current.radius : -1.0f;
  const bool queue = IsAsynchronous() && mThreadCount >= 2;
  float reference[3] = {0.0f, 0.0f, 0.0f};
  // Under the newest dab the colour the smart brush keeps to; beside the source the segment
  // has nothing to keep to and paints nothing.
  const bool smart = mSmart;
  const bool hasReference = smart && ReferenceColor(current.x, current.y, reference);
  if (smart && !hasReference) return kZRNoErr;
  for (ZRPoint tile : HBXTileTracker::TilesIntersectingRect(segment)) {
    int32_t result = kZRNoErr;
    std::shared_ptr<TileRecord> record = RecordForTile(tile, targetBounds, result);
    if (!record) return result;
    const ZRRect piece = ZRRectIntersect(record->bounds, segment);
    if (isEmpty(piece)) continue;
    if (queue) {
      bool schedule = false;
      {
        std::lock_guard<std::mutex> guard(record->lock);
        record->pending.push_back(
            Piece{last, current, piece, skipStart, hasReference, {reference[0], reference[1], reference[2]}});
        schedule = !record->scheduled;
        record->scheduled = true;
      }
      if (schedule) {
        auto* job = new TileJob(this, record);
        result = QueueJob(job);
        job->Release();
        if (result != kZRNoErr) {
          // Refused: the next piece of the tile must be able to schedule a job again.
          std::lock_guard<std::mutex> guard(record->lock);
          record->pending.clear();
          record->scheduled = false;
        }
      }
    } else {
      result = PaintPiece(last, current, piece, skipStart, hasReference ? reference : nullptr);
    }
    if (result != kZRNoErr) return result;
  }
  return kZRNoErr;
}

int32_t HBXRoundBrush::ApplyToTile(const HBXBrushRec& last, const HBXBrushRec& current, ZRRect rect) {
  float reference[3];
  if (mSmart && !ReferenceColor(current.x, current.y, reference)) return kZRNoErr;
  return PaintPiece(last, current, rect, false, mSmart ? reference : nullptr);
}

int32_t HBXRoundBrush::PaintPiece(const HBXBrushRec& last, const HBXBrushRec& current, ZRRect rect, bool skipStart,
                                  const float* reference) {
  Piece piece{last, current, rect, skipStart, reference != nullptr, {0.0f, 0.0f, 0.0f}};
  if (reference) std::copy(reference, reference + 3, piece.reference);
  return PaintPieces(&piece, 1);
}

int32_t HBXRoundBrush::PaintPieces(const Piece* pieces, size_t count) {
  __ZRImage* target = mImages[2];
  ZRRect area{0, 0, 0, 0};
  for (size_t i = 0; i < count; ++i)
    if (!isEmpty(pieces[i].rect)) area = isEmpty(area) ? pieces[i].rect : ZRRectSupersect(area, pieces[i].rect);
  if (!target || isEmpty(area)) return kZRNoErr;
  // The pieces of one tile overlap: their pixels are read once, painted in turn and written
  // once.
  const int32_t depth = ZRImageGetDepth(target);
  const int32_t bytes = sampleBytes(depth);
  uint8_t* pixels = pieceBuffer(size_t(area.width) * size_t(area.height) * size_t(bytes));
  int32_t result = ZRImageRead2(target, area, 0, 0, pixels, area.width * bytes, 0);
  if (result != kZRNoErr) return result;
  const bool paintIn = mMode == kZRBrushModePaintIn;
  const size_t stride = size_t(area.width);
  for (size_t i = 0; i < count; ++i) {
    const Piece& piece = pieces[i];
    const ZRRect rect = piece.rect;
    if (isEmpty(rect)) continue;
    const float* weights = nullptr;
    if (piece.hasReference) {
      result = SmartWeights(rect, piece.reference, &weights);
      if (result != kZRNoErr) return result;
    }
    const size_t offset = size_t(rect.y - area.y) * stride + size_t(rect.x - area.x);
    switch (depth) {
      case 8:
        paintSegment(pixels + offset, stride, rect, piece.last, piece.current, mFeather, mOpacity, paintIn,
                     mTrimask, piece.skipStart, weights);
        break;
      case 16:
        paintSegment(reinterpret_cast<uint16_t*>(pixels) + offset, stride, rect, piece.last, piece.current,
                     mFeather, mOpacity, paintIn, mTrimask, piece.skipStart, weights);
        break;
      default:
        paintSegment(reinterpret_cast<float*>(pixels) + offset, stride, rect, piece.last, piece.current, mFeather,
                     mOpacity, paintIn, mTrimask, piece.skipStart, weights);
        break;
    }
  }
  return ZRImageWrite2(target, area, 0, 0, pixels, area.width * bytes, 0);
}

int32_t HBXRoundBrush::SmartWeights(ZRRect rect, const float* reference, const float** out) const {
  __ZRImage* source = mImages[0];
  const size_t count = size_t(rect.width) * size_t(rect.height);
  auto* weights = reinterpret_cast<float*>(workerBuffer<1>(count * sizeof(float)));
  std::fill(weights, weights + count, 0.0f);  // beside the source: nothing to keep to
  *out = weights;
  const ZRRect part = ZRRectIntersect(rect, ZRImageGetBounds(source));
  if (isEmpty(part)) return kZRNoErr;
  const int32_t depth = ZRImageGetDepth(source);
  const int32_t bytes = sampleBytes(depth);
  const int32_t planes = colorPlanes(ZRImageGetNumPlanes(source));
  const size_t pixelBytes = size_t(planes) * size_t(bytes);
  uint8_t* samples = workerBuffer<2>(size_t(part.width) * size_t(part.height) * pixelBytes);
  const int32_t result =
      ZRImageRead2(source, part, 0, planes - 1, samples, int32_t(size_t(part.width) * pixelBytes), 0);
  if (result != kZRNoErr) return result;
  for (int32_t row = 0; row < part.height; ++row) {
    const uint8_t* line = samples + size_t(row) * size_t(part.width) * pixelBytes;
    float* into = weights + size_t(part.y - rect.y + row) * size_t(rect.width) + size_t(part.x - rect.x);
    for (int32_t column = 0; column < part.width; ++column) {
      float distance = 0.0f;
      for (int32_t c = 0; c < planes; ++c) {
        const float share = sampleShare(line + size_t(column) * pixelBytes + size_t(c) * size_t(bytes), depth);
        distance = std::max(distance, std::fabs(share - reference[c]));
      }
      into[column] = SmartWeight(distance * 100.0f, mSmartThreshold, mSmartTransition);
    }
  }
  return kZRNoErr;
}

int32_t HBXRoundBrush::CreateBeforeImage(ZRRect rect, __ZRImage** out) { return CreateImageOfTarget(rect, true, out); }

int32_t HBXRoundBrush::CreateAfterImage(ZRRect rect, __ZRImage** out) { return CreateImageOfTarget(rect, false, out); }

int32_t HBXRoundBrush::CreateImageOfTarget(ZRRect rect, bool before, __ZRImage** out) {
  if (!out) return kZRBadArgumentErr;
  *out = nullptr;
  if (!mStrokeTarget || isEmpty(rect)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  rect = ZRRectIntersect(rect, ZRImageGetBounds(mStrokeTarget));
  if (isEmpty(rect)) return kZRBadArgumentErr;
  const int32_t depth = ZRImageGetDepth(mStrokeTarget);
  const int32_t bytes = sampleBytes(depth);
  std::vector<uint8_t> pixels(size_t(rect.width) * size_t(rect.height) * size_t(bytes));
  int32_t result = ZRImageRead2(mStrokeTarget, rect, 0, 0, pixels.data(), rect.width * bytes, 0);
  if (result != kZRNoErr) return result;
  for (const auto& [key, record] : mTiles) {
    (void)key;
    if (!before) break;
    const ZRRect part = ZRRectIntersect(record->bounds, rect);
    if (isEmpty(part)) continue;
    for (int32_t row = 0; row < part.height; ++row) {
      const size_t from = (size_t(part.y - record->bounds.y + row) * size_t(record->bounds.width) +
                           size_t(part.x - record->bounds.x)) * size_t(bytes);
      const size_t to = (size_t(part.y - rect.y + row) * size_t(rect.width) + size_t(part.x - rect.x)) * size_t(bytes);
      std::memcpy(pixels.data() + to, record->before.data() + from, size_t(part.width) * size_t(bytes));
    }
  }
  __ZRImage* image = nullptr;
  result = ZRImageCreateWithParams2(rect, depth, 1, ZRImageGetColorSpaceType(mStrokeTarget), 0, 1, &image);
  if (result != kZRNoErr) return result;
  result = ZRImageWrite2(image, rect, 0, 0, pixels.data(), rect.width * bytes, 0);
  if (result != kZRNoErr) {
    ZRImageRelease(image);
    return result;
  }
  *out = image;
  return kZRNoErr;
}
