// Levels of the mip chain and how they are made.
#include <ZRQtPixels/ZRCoreStackMips.h>

#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <QMutexLocker>

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// A level is made through bands of this many of its rows.
constexpr int32_t kMipBandRows = 64;

// The next mip level of `image`: each pixel the average of a 2 x 2 block (an odd last
// row or column averages with itself). Same depth, planes and colour space.
int32_t halveImage(__ZRImage* image, __ZRImage*& out) {
  out = nullptr;
  ZRImageCreateParams params;
  int32_t result = ZRImageGetCreateParams(image, &params);
  if (result != kZRNoErr) return result;
  // The bounds are copied before `params` is reused for the result, since both rectangles are
  // needed below.
  const ZRRect from = params.bounds;
  const int32_t planes = std::max(1, ZRImageGetNumPlanes(image));
  // The origin is floored, not truncated, so a negative one moves the same way as a positive one:
  // -3 goes to -2, where integer division would give -1. Sizes round up, so a side of 1 stays 1.
  params.bounds = ZRRect{static_cast<int32_t>(std::floor(from.x / 2.0)), static_cast<int32_t>(std::floor(from.y / 2.0)),
                         (from.width + 1) / 2, (from.height + 1) / 2};
  params.dataSourceType = kZRImageDataSourceTiled;
  result = ZRImageCreateWithParams3(&params, &out);
  if (result != kZRNoErr) return result;
  const ZRRect to = params.bounds;
  std::vector<float> in, half;
  for (int64_t row = 0; row < to.height; row += kMipBandRows) {
    const int32_t rows = static_cast<int32_t>(std::min<int64_t>(kMipBandRows, to.height - row));
    const int64_t sourceRow = 2 * row;
    // A full band of 64 rows reads 128 source rows; the last one stops at the image's edge. At a
    // height of 101 the result has 51 rows, and its one band reads 101 rows, not 102.
    const int32_t sourceRows = static_cast<int32_t>(std::min<int64_t>(2 * int64_t{rows}, from.height - sourceRow));
    zreffects::FloatView src{nullptr, ZRRect{from.x, static_cast<int32_t>(from.y + sourceRow), from.width, sourceRows},
                             planes, int64_t{from.width} * planes};
    in.resize(static_cast<size_t>(src.stride * sourceRows));
    // Taken after the resize, which may move the buffer.
    src.data = in.data();
    result = zreffects::readPixels(image, src);
    if (result != kZRNoErr) break;
    zreffects::FloatView dst{nullptr, ZRRect{to.x, static_cast<int32_t>(to.y + row), to.width, rows}, planes,
                             int64_t{to.width} * planes};
    half.resize(static_cast<size_t>(dst.stride * rows));
    dst.data = half.data();
    for (int64_t y = 0; y < rows; ++y) {
      // The clamp repeats the last row of an odd height: with 101 source rows, y = 50 gives y0 =
      // y1 = 100.
      const int64_t y0 = std::min<int64_t>(2 * y, sourceRows - 1), y1 = std::min<int64_t>(2 * y + 1, sourceRows - 1);
      for (int64_t x = 0; x < to.width; ++x) {
        const int64_t x0 = std::min<int64_t>(2 * x, from.width - 1), x1 = std::min<int64_t>(2 * x + 1, from.width - 1);
        for (int32_t p = 0; p < planes; ++p) {
          const float* r0 = src.data + y0 * src.stride;
          const float* r1 = src.data + y1 * src.stride;
          half[static_cast<size_t>(y * dst.stride + x * planes + p)] =
              0.25f * ((r0[x0 * planes + p] + r0[x1 * planes + p]) + (r1[x0 * planes + p] + r1[x1 * planes + p]));
        }
      }
    }
    result = zreffects::writePixels(out, dst);
    if (result != kZRNoErr) break;
  }
  // A partly written level is never handed out: on failure the caller gets null and has nothing to
  // release.
  if (result != kZRNoErr) {
    ZRImageRelease(out);
    out = nullptr;
  }
  return result;
}

}  // namespace

ZRCoreStackMips::ZRCoreStackMips(__ZRImage* photo) {
  mLevels.append(ZRImageRetain(photo));
  int64_t width = ZRImageGetWidth(photo), height = ZRImageGetHeight(photo);
  // Counts the levels without making them, rounding up as halveImage does so that both agree: 5 x
  // 3 goes to 3 x 2, 2 x 1 and 1 x 1, three steps.
  while (width > 1 || height > 1) {
    width = (width + 1) / 2;
    height = (height + 1) / 2;
    ++mMaximumLevel;
  }
}

ZRCoreStackMips::~ZRCoreStackMips() {
  for (__ZRImage* level : mLevels) ZRImageRelease(level);
}

int32_t ZRCoreStackMips::madeLevelCount() const {
  QMutexLocker lock(&mMutex);
  return mLevels.size();
}

// The image is borrowed: the list keeps the reference until the destructor, so callers must retain
// it to outlive this object.
int32_t ZRCoreStackMips::levelImage(int32_t level, __ZRImage*& image) {
  image = nullptr;
  if (level < 0 || level > mMaximumLevel) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Held while levels are made, so a second thread waits and then finds them instead of making
  // them again.
  QMutexLocker lock(&mMutex);
  while (mLevels.size() <= level) {
    __ZRImage* next = nullptr;
    const int32_t result = halveImage(mLevels.last(), next);
    // Levels finished before the failure stay in the list, and a later call resumes from the last
    // of them.
    if (result != kZRNoErr) return result;  // logged by the store
    mLevels.append(next);
  }
  image = mLevels.at(level);
  return kZRNoErr;
}
