/*
 * Passes requests for image blocks, bytes, tiles and mip levels on to a table of callbacks, after
 * checking them against the bound image's size and level range. Init binds a table and its
 * context, and Invalidate unbinds them. Each request that needs the binding copies it under the
 * lock in Begin, runs the callbacks with the lock released, and is counted out again by End
 * through CallScope. Invalidate first stops new requests and then waits for the count to fall, so
 * the context is not released under a request running on another thread. The full scene is kept
 * apart from the binding and can be read or replaced without a request.
 */
#include "PreviewDataSource.h"

#include "ZRImaging/ZRPreviewUtils.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace {

// The sources whose callbacks this thread is inside, so that Invalidate called from a
// callback does not wait for itself.
thread_local std::vector<const CPreviewDataSource*> tInCallbacks;

// Counts entries rather than testing for one, because a callback may make another request on the
// same source and so nest several on one thread.
int32_t CallsOnThisThread(const CPreviewDataSource* source) {
  return static_cast<int32_t>(std::count(tInCallbacks.begin(), tInCallbacks.end(), source));
}

bool IsFinite(float value) {
  return std::isfinite(value);
}

}  // namespace

// A request's own copy of the binding. Working from it lets the callbacks run without mMutex,
// which is not recursive, so a callback can call back into the source.
class CPreviewDataSource::Call {
 public:
  ZRPreviewDataSourceCallbacks table{};
  void* context = nullptr;
  ZRPreviewImageMode mode = 0;
  ZRPreviewScene scene{};
};

// A source destroyed while still bound gives its context back here, after requests on other
// threads have ended.
CPreviewDataSource::~CPreviewDataSource() {
  Invalidate();
}

// Binds a table, its context and an image of the given size, replacing an earlier binding. The
// full scene starts at the origin with magnification 1, and mFullSceneChanges is not raised, as it
// counts only later changes.
int32_t CPreviewDataSource::Init(int32_t width, int32_t height, ZRPreviewImageMode mode,
                                 const ZRPreviewDataSourceCallbacks& callbacks, void* context) {
  // All checks come before Invalidate, so refused arguments leave an existing binding as it was.
  // getImageBlock is the one callback a table must have; the others may be null.
  if (callbacks.version != kZRPreviewDataSourceCallbacksVersion || !callbacks.getImageBlock || width <= 0 ||
      height <= 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (ZRPreviewImageModeGetPixelBytes(mode) == 0) {
    ZR_LOG_EVENT(kZRUnsupportedDepthErr);
    return kZRUnsupportedDepthErr;
  }
  Invalidate();
  // The context is kept alive from here on when the table says how.
  if (callbacks.retain) callbacks.retain(context);
  std::lock_guard<std::mutex> lock(mMutex);
  mTable = callbacks;
  mContext = context;
  mMode = mode;
  mFullScene = ZRPreviewScene{ZRRectF{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)}, 1.0f, 1.0f};
  mBound = true;
  return kZRNoErr;
}

// Unbinds the source and hands the context to the table's release callback, if it has one. mBound
// is cleared under the lock, so release runs at most once for a binding and an unbound source
// returns at once.
void CPreviewDataSource::Invalidate() {
  ZRPreviewDataSourceReleaseProc release = nullptr;
  void* context = nullptr;
  {
    std::unique_lock<std::mutex> lock(mMutex);
    if (!mBound) return;
    mBound = false;  // no request begins from here on
    const int32_t own = CallsOnThisThread(this);
    // Requests of this thread cannot end while it waits here, so they are left out of the count.
    // With three requests in flight, one of them on this thread, the wait ends when mInFlight has
    // fallen to 1.
    mIdle.wait(lock, [&] { return mInFlight <= own; });
    release = mTable.release;
    context = mContext;
    mTable = ZRPreviewDataSourceCallbacks{};
    mContext = nullptr;
    mMode = 0;
  }
  // Called with the lock released, since the callback is foreign code and may use the source
  // again.
  if (release) release(context);
}

// Copies the binding and counts the request in one locked step, so Invalidate either sees the
// request and waits for it or has already made Begin fail. Each true result must be matched by one
// End; after false, End must not be called.
bool CPreviewDataSource::Begin(Call& call) {
  std::lock_guard<std::mutex> lock(mMutex);
  if (!mBound) return false;
  call.table = mTable;
  call.context = mContext;
  call.mode = mMode;
  call.scene = mFullScene;
  ++mInFlight;
  tInCallbacks.push_back(this);
  return true;
}

void CPreviewDataSource::End() {
  // Searches from the back to drop the innermost entry of this source. The list belongs to the
  // thread and needs no lock. std::next(at).base() turns the reverse iterator into a forward one
  // on the same element, as erase needs.
  const auto at = std::find(tInCallbacks.rbegin(), tInCallbacks.rend(), this);
  if (at != tInCallbacks.rend()) tInCallbacks.erase(std::next(at).base());
  // Told under the lock: once it is released this request touches the source no more, so
  // a waiting Invalidate (even the destructor's) may go on.
  std::lock_guard<std::mutex> lock(mMutex);
  --mInFlight;
  mIdle.notify_all();
}

namespace {

// Ends the request that Begin started, on every way out of a scope.
class CallScope {
 public:
  // End is private to the source, so it is passed in as a member pointer by the member functions,
  // which may name it. When `begun` is false the destructor does nothing.
  explicit CallScope(CPreviewDataSource* source, bool begun, void (CPreviewDataSource::*end)())
      : mSource(source), mBegun(begun), mEnd(end) {}
  ~CallScope() {
    if (mBegun) (mSource->*mEnd)();
  }
  CallScope(const CallScope&) = delete;
  CallScope& operator=(const CallScope&) = delete;

 private:
  CPreviewDataSource* mSource;
  bool mBegun;
  void (CPreviewDataSource::*mEnd)();
};

}  // namespace

// Starts a request; answers 1026 (logged) when the source is not bound.
#define ZR_DATASOURCE_BEGIN(call)                                  \
  Call call;                                                       \
  const bool begun_##call = Begin(call);                           \
  CallScope scope_##call(this, begun_##call, &CPreviewDataSource::End); \
  if (!begun_##call) {                                             \
    ZR_LOG_EVENT(kZRObjectNotObtainedErr);                         \
    return kZRObjectNotObtainedErr;                                \
  }

// Asks the callbacks anew for each request, so the range may differ from one request to the next.
// It must run between Begin and End, while the context is held. Without callbacks the range goes
// from 0 to the default maximum.
CPreviewDataSource::Levels CPreviewDataSource::LevelsOf(const Call& call) {
  Levels levels;
  levels.min = call.table.getMinMipLevel ? call.table.getMinMipLevel(call.context) : 0;
  levels.max = call.table.getMaxMipLevel ? call.table.getMaxMipLevel(call.context)
                                         : kZRPreviewDataSourceDefaultMaxMipLevel;
  return levels;
}

// Scales the scene's size by 2 to the power of -level, rounds to the nearest pixel and keeps at
// least 1. A width of 101 at level 1 gives 50.5, stored as 51; a width of 5 at level 4 gives
// 0.3125, stored as 1. Negative levels enlarge: level -1 doubles the size.
int32_t CPreviewDataSource::SizeOf(const ZRPreviewScene& scene, int32_t level, ZRSize& size) {
  const ZRRect base = ZRPreviewSceneGetZRRect(&scene);
  const double mag = std::ldexp(1.0, -level);
  const double width = std::floor(base.width * mag + 0.5);
  const double height = std::floor(base.height * mag + 0.5);
  // Checked while still double, because converting a value outside the int32_t range is undefined.
  // The negated form refuses NaN as well.
  if (!(width < std::numeric_limits<int32_t>::max() && height < std::numeric_limits<int32_t>::max())) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  size.width = std::max(1, static_cast<int32_t>(width));
  size.height = std::max(1, static_cast<int32_t>(height));
  return kZRNoErr;
}

int32_t CPreviewDataSource::CheckLevel(const Call& call, int32_t level) {
  const Levels levels = LevelsOf(call);
  // Levels far outside any image are refused before they reach a size computation.
  if (level < levels.min || level > levels.max || level < -30 || level > 62) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return kZRNoErr;
}

// Accepts a block only if it starts inside the level. The cheap checks come first, since
// CheckLevel may run callbacks.
int32_t CPreviewDataSource::CheckBlock(const Call& call, int32_t row, int32_t column, int32_t blockSize,
                                       int32_t level, const void* pixels) {
  if (!pixels || blockSize < 1 || blockSize > kZRPreviewDataSourceMaxBlockSize || row < 0 || column < 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (const int32_t result = CheckLevel(call, level)) return result;
  ZRSize size{};
  if (const int32_t result = SizeOf(call.scene, level, size)) return result;
  // Rounds up, so a partly filled last block counts. A height of 1000 with blocks of 64 gives 1063
  // / 64 = 16 rows, numbered 0 to 15. The 64-bit sum cannot overflow for a height near the int32_t
  // limit.
  const int64_t rows = (static_cast<int64_t>(size.height) + blockSize - 1) / blockSize;
  const int64_t columns = (static_cast<int64_t>(size.width) + blockSize - 1) / blockSize;
  if (row >= rows || column >= columns) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return kZRNoErr;
}

// Needs no binding: after Invalidate it still gives the last scene that was set.
int32_t CPreviewDataSource::GetFullScene(ZRPreviewScene& scene) {
  std::lock_guard<std::mutex> lock(mMutex);
  scene = mFullScene;
  return kZRNoErr;
}

int32_t CPreviewDataSource::SetFullScene(const ZRPreviewScene& scene) {
  const ZRRectF& r = scene.rect;
  // The comparisons are written as !(x > 0) so that NaN fails them too; the finite checks also
  // keep out infinities.
  if (!IsFinite(r.x) || !IsFinite(r.y) || !IsFinite(r.width) || !IsFinite(r.height) || !(r.width > 0.0f) ||
      !(r.height > 0.0f) || !(scene.magX > 0.0f) || !(scene.magY > 0.0f) || !IsFinite(scene.magX) ||
      !IsFinite(scene.magY)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  ZRSize size{};
  // Only the check matters here: a scene whose level 0 does not fit in int32_t is refused before
  // it is stored.
  if (const int32_t result = SizeOf(scene, 0, size)) return result;
  std::lock_guard<std::mutex> lock(mMutex);
  mFullScene = scene;
  // Raised after the scene is stored and under the same lock, so a reader that sees the new count
  // and then calls GetFullScene gets this scene or a later one.
  ++mFullSceneChanges;
  return kZRNoErr;
}

// Gives 0 once the source is unbound, because Invalidate resets the mode.
ZRPreviewImageMode CPreviewDataSource::GetImageMode() {
  std::lock_guard<std::mutex> lock(mMutex);
  return mMode;
}

int32_t CPreviewDataSource::GetMinMipLevel() {
  Call call;
  if (!Begin(call)) return 0;
  CallScope scope(this, true, &CPreviewDataSource::End);
  return LevelsOf(call).min;
}

// An unbound source answers -1 here and 0 for the minimum, which together make an empty range.
// Neither case is logged.
int32_t CPreviewDataSource::GetMaxMipLevel() {
  Call call;
  if (!Begin(call)) return -1;
  CallScope scope(this, true, &CPreviewDataSource::End);
  return LevelsOf(call).max;
}

int32_t CPreviewDataSource::GetLevelSize(int32_t level, ZRSize& size) {
  ZR_DATASOURCE_BEGIN(call)
  if (const int32_t result = CheckLevel(call, level)) return result;
  return SizeOf(call.scene, level, size);
}

// Uses the same rounding as CheckBlock, so each row and column below the returned counts passes
// its grid check. Both outputs are written only on success.
int32_t CPreviewDataSource::GetBlockGrid(int32_t level, int32_t blockSize, int32_t& rows, int32_t& columns) {
  ZR_DATASOURCE_BEGIN(call)
  if (blockSize < 1 || blockSize > kZRPreviewDataSourceMaxBlockSize) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (const int32_t result = CheckLevel(call, level)) return result;
  ZRSize size{};
  if (const int32_t result = SizeOf(call.scene, level, size)) return result;
  rows = static_cast<int32_t>((static_cast<int64_t>(size.height) + blockSize - 1) / blockSize);
  columns = static_cast<int32_t>((static_cast<int64_t>(size.width) + blockSize - 1) / blockSize);
  return kZRNoErr;
}

int32_t CPreviewDataSource::GetImageBlock(int32_t row, int32_t column, int32_t blockSize, int32_t level,
                                          void* pixels) {
  ZR_DATASOURCE_BEGIN(call)
  if (const int32_t result = CheckBlock(call, row, column, blockSize, level, pixels)) return result;
  return call.table.getImageBlock(call.context, row, column, blockSize, level, pixels);
}

int32_t CPreviewDataSource::SetImageBlock(int32_t row, int32_t column, int32_t blockSize, int32_t level,
                                          const void* pixels) {
  ZR_DATASOURCE_BEGIN(call)
  if (const int32_t result = CheckBlock(call, row, column, blockSize, level, pixels)) return result;
  // Tested after the arguments, so a bad block is reported as a bad argument even by a source that
  // cannot write.
  if (!call.table.setImageBlock) return NotServed();
  return call.table.setImageBlock(call.context, row, column, blockSize, level, pixels);
}

int32_t CPreviewDataSource::GetImageBlockFast(int32_t row, int32_t column, int32_t blockSize, int32_t level,
                                              ZRDatasourceFlag flag, __ZRTile** tile) {
  // Cleared before anything can fail, so the caller finds null after each early return.
  if (tile) *tile = nullptr;
  // `tile` takes the place of the pixel pointer in CheckBlock, which refuses a null one; *tile can
  // therefore be written below without another test.
  ZR_DATASOURCE_BEGIN(call)
  if (const int32_t result = CheckBlock(call, row, column, blockSize, level, tile)) return result;
  // No fast path is the ordinary answer of sources that are not tiled, so it is not logged:
  // the caller reads the block instead.
  if (!call.table.getImageBlockFast) return kZRNotSupportedErr;
  const int32_t result = call.table.getImageBlockFast(call.context, row, column, blockSize, level, flag, tile);
  // A callback may fail after writing the output, so whatever it left there is not passed on.
  if (result != kZRNoErr) *tile = nullptr;
  return result;
}

// Offset and length are in bytes. A level of 4 by 2 pixels at 4 bytes each holds 32, so offset 24
// with length 8 fits, while offset 25 with length 8 ends at 33 and is refused. A length of 0 is
// accepted up to the very end, but still needs a non-null pointer.
int32_t CPreviewDataSource::CheckBytes(const Call& call, int32_t offset, int32_t length, int32_t level,
                                       const void* bytes) {
  if (!bytes || offset < 0 || length < 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (const int32_t result = CheckLevel(call, level)) return result;
  ZRSize size{};
  if (const int32_t result = SizeOf(call.scene, level, size)) return result;
  // A sequence reaches no further than the level's pixels.
  const int64_t levelBytes =
      static_cast<int64_t>(size.width) * size.height * ZRPreviewImageModeGetPixelBytes(call.mode);
  // Summed in 64 bits, since two large int32_t values could overflow.
  if (static_cast<int64_t>(offset) + length > levelBytes) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  return kZRNoErr;
}

int32_t CPreviewDataSource::NotServed() {
  ZR_LOG_EVENT(kZRNotSupportedErr);
  return kZRNotSupportedErr;
}

int32_t CPreviewDataSource::GetByteSequence(int32_t offset, int32_t length, int32_t level, void* bytes) {
  ZR_DATASOURCE_BEGIN(call)
  if (const int32_t result = CheckBytes(call, offset, length, level, bytes)) return result;
  if (!call.table.getByteSequence) return NotServed();
  return call.table.getByteSequence(call.context, offset, length, level, bytes);
}

int32_t CPreviewDataSource::SetByteSequence(int32_t offset, int32_t length, int32_t level, const void* bytes) {
  ZR_DATASOURCE_BEGIN(call)
  if (const int32_t result = CheckBytes(call, offset, length, level, bytes)) return result;
  if (!call.table.setByteSequence) return NotServed();
  return call.table.setByteSequence(call.context, offset, length, level, bytes);
}

int32_t CPreviewDataSource::GetImageAtMipLevel(int32_t level, __ZRImage** image) {
  if (image) *image = nullptr;
  // Begin comes before the null check, so an unbound source reports that first, whatever `image`
  // is.
  ZR_DATASOURCE_BEGIN(call)
  if (!image) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (const int32_t result = CheckLevel(call, level)) return result;
  if (!call.table.getImageAtMipLevel) return NotServed();
  const int32_t result = call.table.getImageAtMipLevel(call.context, level, image);
  if (result != kZRNoErr) *image = nullptr;
  return result;
}
