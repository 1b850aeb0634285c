/*
 * Blends shifted source pixels into a target image, one rectangle at a time, while a stroke is in
 * progress. Paint clips its rectangle, saves the target tiles it is about to overwrite, derives a
 * weight for each pixel from two readings of the mask, mixes in floating point and writes the
 * rectangle back. The saved tiles are the shared state: ReadBefore lays them over the present
 * pixels, and both Paint and the before image depend on it. Saving must therefore come ahead of
 * the first write to a tile.
 */
#include "HBXClonePainter.h"

#include <HBX/HBXRoundBrush.h>
#include <HBX/HBXTileTracker.h>

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

bool isEmpty(ZRRect rect) { return rect.width <= 0 || rect.height <= 0; }

// Samples are copied out bytewise because a pointer into a byte buffer need not be aligned for a
// 16-bit or float read. Values keep the scale of their depth.
float readSample(const uint8_t* at, int32_t depth) {
  switch (depth) {
    case 8:
      return float(*at);
    case 16: {
      uint16_t v;
      std::memcpy(&v, at, sizeof v);
      return float(v);
    }
    default: {
      float v;
      std::memcpy(&v, at, sizeof v);
      return v;
    }
  }
}

// Integer depths are clamped before 0.5 is added, so the truncating cast rounds to nearest and
// cannot wrap: 150.6 becomes 151.1 and is stored as 151, while 300 is held at 255. Float samples
// are stored unclamped.
void writeSample(uint8_t* at, int32_t depth, float value) {
  switch (depth) {
    case 8:
      *at = uint8_t(std::clamp(value, 0.0f, 255.0f) + 0.5f);
      break;
    case 16: {
      const auto v = uint16_t(std::clamp(value, 0.0f, 65535.0f) + 0.5f);
      std::memcpy(at, &v, sizeof v);
      break;
    }
    default:
      std::memcpy(at, &value, sizeof value);
      break;
  }
}

float fullValue(int32_t depth) { return depth == 8 ? 255.0f : depth == 16 ? 65535.0f : 1.0f; }

// Turns the mask into one float per pixel, row after row without padding, in the mask's own scale.
// If the read fails, values stays as it was.
int32_t readMask(__ZRImage* mask, ZRRect rect, std::vector<float>& values) {
  const int32_t depth = ZRImageGetDepth(mask);
  const int32_t bytes = depth / 8;
  std::vector<uint8_t> raw(size_t(rect.width) * size_t(rect.height) * size_t(bytes));
  const int32_t result = ZRImageRead2(mask, rect, 0, 0, raw.data(), rect.width * bytes, 0);
  if (result != kZRNoErr) return result;
  values.resize(size_t(rect.width) * size_t(rect.height));
  for (size_t i = 0; i < values.size(); ++i) values[i] = readSample(raw.data() + i * size_t(bytes), depth);
  return kZRNoErr;
}

}  // namespace

HBXClonePainter::HBXClonePainter(__ZRImage* target, __ZRImage* source, ZRPoint anchor)
    : mTarget(target ? ZRImageRetain(target) : nullptr),
      mSource(source ? ZRImageRetain(source) : nullptr),
      mAnchor(anchor) {
  if (!mTarget || !mSource) return;
  mDepth = ZRImageGetDepth(mTarget);
  mPlanes = ZRImageGetNumPlanes(mTarget);
  // Depth and planes must agree because Paint walks both images with one pixel size and one sample
  // type.
  mUsable = (mDepth == 8 || mDepth == 16 || mDepth == 32) && mPlanes >= 1 &&
            ZRImageGetDepth(mSource) == mDepth && ZRImageGetNumPlanes(mSource) == mPlanes;
  // The planes of a pixel lie side by side: 3 planes of 16 bits take 6 bytes.
  mPixelBytes = size_t(mPlanes) * size_t(mDepth / 8);
}

HBXClonePainter::~HBXClonePainter() {
  if (mTarget) ZRImageRelease(mTarget);
  if (mSource) ZRImageRelease(mSource);
}

// A tile already in the map is skipped, since the target may hold painted pixels there by now. If
// a read fails midway, the tiles saved so far stay valid because Paint stops before writing.
int32_t HBXClonePainter::KeepTiles(ZRRect rect) {
  const ZRRect bounds = ZRImageGetBounds(mTarget);
  for (ZRPoint tile : HBXTileTracker::TilesIntersectingRect(rect)) {
    // The row fills the upper half and the column the lower. The cast to uint32_t stops a negative
    // column from spreading its sign over the row. Column 3 in row 2 gives 0x200000003.
    const int64_t key = (int64_t(tile.y) << 32) | uint32_t(tile.x);
    if (mTiles.count(key)) continue;
    Tile kept;
    kept.bounds = ZRRectIntersect(HBXTileTracker::TileBounds(tile.y, tile.x), bounds);
    if (isEmpty(kept.bounds)) continue;
    kept.pixels.resize(size_t(kept.bounds.width) * size_t(kept.bounds.height) * mPixelBytes);
    const int32_t result = ZRImageRead2(mTarget, kept.bounds, 0, -1, kept.pixels.data(),
                                        int32_t(size_t(kept.bounds.width) * mPixelBytes), 0);
    if (result != kZRNoErr) return result;
    mTiles.emplace(key, std::move(kept));
  }
  return kZRNoErr;
}

int32_t HBXClonePainter::ReadBefore(ZRRect rect, std::vector<uint8_t>& pixels) const {
  const size_t rowBytes = size_t(rect.width) * mPixelBytes;
  pixels.resize(size_t(rect.height) * rowBytes);
  // Tiles the stroke has not written are as they were; the kept ones replace the others.
  const int32_t result = ZRImageRead2(mTarget, rect, 0, -1, pixels.data(), int32_t(rowBytes), 0);
  if (result != kZRNoErr) return result;
  for (const auto& [key, tile] : mTiles) {
    (void)key;
    const ZRRect part = ZRRectIntersect(tile.bounds, rect);
    if (isEmpty(part)) continue;
    for (int32_t row = 0; row < part.height; ++row) {
      // A tile clipped at the image edge is narrower than the others, so the stride is its own
      // width. For a tile 512 pixels wide at (512, 0), with 4 bytes a pixel, the pixel at (600, 2)
      // starts at (2 * 512 + 88) * 4 = 4448.
      const size_t from = (size_t(part.y - tile.bounds.y + row) * size_t(tile.bounds.width) +
                           size_t(part.x - tile.bounds.x)) * mPixelBytes;
      const size_t to = size_t(part.y - rect.y + row) * rowBytes + size_t(part.x - rect.x) * mPixelBytes;
      std::memcpy(pixels.data() + to, tile.pixels.data() + from, size_t(part.width) * mPixelBytes);
    }
  }
  return kZRNoErr;
}

int32_t HBXClonePainter::Paint(ZRRect rect, HBXRoundBrush* brush, __ZRImage* mask) {
  if (!mUsable || !brush || !mask) return kZRBadArgumentErr;
  // Clipped to the mask as well, since coverage is read over the same rectangle. Nothing left to
  // paint counts as success.
  rect = ZRRectIntersect(ZRRectIntersect(rect, ZRImageGetBounds(mTarget)), ZRImageGetBounds(mask));
  if (isEmpty(rect)) return kZRNoErr;
  int32_t result = KeepTiles(rect);
  if (result != kZRNoErr) return result;

  // The coverage the stroke added to the working mask.
  std::vector<float> now, before;
  result = readMask(mask, rect, now);
  if (result != kZRNoErr) return result;
  __ZRImage* maskBefore = nullptr;
  result = brush->CreateBeforeImage(rect, &maskBefore);
  if (result != kZRNoErr) return result;
  result = readMask(maskBefore, rect, before);
  // Released ahead of the check so that a failed read does not leak it.
  ZRImageRelease(maskBefore);
  if (result != kZRNoErr) return result;
  const float maskFull = fullValue(ZRImageGetDepth(mask));

  std::vector<uint8_t> target;
  result = ReadBefore(rect, target);
  if (result != kZRNoErr) return result;

  // The source under the shifted rectangle, as it was before the stroke; beside the source
  // nothing is copied.
  const ZRRect shifted{rect.x + mAnchor.x, rect.y + mAnchor.y, rect.width, rect.height};
  // If nothing is readable, source stays empty and the range tests in the loops below skip every
  // pixel, so it is not indexed.
  const ZRRect readable = ZRRectIntersect(shifted, ZRImageGetBounds(mSource));
  std::vector<uint8_t> source;
  if (!isEmpty(readable)) {
    if (mSource == mTarget) {
      // Tiles the stroke wrote were kept before it wrote them; the others are unchanged.
      result = ReadBefore(readable, source);
    } else {
      source.resize(size_t(readable.width) * size_t(readable.height) * mPixelBytes);
      result = ZRImageRead2(mSource, readable, 0, -1, source.data(), int32_t(size_t(readable.width) * mPixelBytes), 0);
    }
    if (result != kZRNoErr) return result;
  }

  const int32_t bytes = mDepth / 8;
  for (int32_t row = 0; row < rect.height; ++row) {
    // The anchor is added to the target position: with an anchor of (10, -5), the pixel at (100,
    // 50) takes its colour from (110, 45).
    const int32_t sy = rect.y + row + mAnchor.y;
    if (sy < readable.y || sy >= readable.y + readable.height) continue;
    for (int32_t column = 0; column < rect.width; ++column) {
      const int32_t sx = rect.x + column + mAnchor.x;
      if (sx < readable.x || sx >= readable.x + readable.width) continue;
      const size_t i = size_t(row) * size_t(rect.width) + size_t(column);
      // Where the mask was already full there is no room left; skipping such pixels also avoids a
      // division by zero.
      const float room = maskFull - before[i];
      if (!(now[i] > before[i]) || !(room > 0.0f)) continue;
      // With an 8-bit mask going from 51 to 153, the weight is 102 / 204 = 0.5, so a sample of 100
      // over a source of 200 becomes 150.
      const float weight = std::min(1.0f, (now[i] - before[i]) / room);
      uint8_t* out = target.data() + i * mPixelBytes;
      const uint8_t* from = source.data() +
                            (size_t(sy - readable.y) * size_t(readable.width) + size_t(sx - readable.x)) * mPixelBytes;
      for (int32_t plane = 0; plane < mPlanes; ++plane) {
        const float a = readSample(out + size_t(plane) * size_t(bytes), mDepth);
        const float b = readSample(from + size_t(plane) * size_t(bytes), mDepth);
        writeSample(out + size_t(plane) * size_t(bytes), mDepth, a + (b - a) * weight);
      }
    }
  }
  // The whole rectangle is written, so pixels the loop skipped receive their values from before
  // the stroke.
  result = ZRImageWrite2(mTarget, rect, 0, -1, target.data(), int32_t(size_t(rect.width) * mPixelBytes), 0);
  if (result != kZRNoErr) return result;
  // The first rectangle is taken as it is, which keeps the empty starting one at the origin out of
  // the union.
  mChanged = isEmpty(mChanged) ? rect : ZRRectSupersect(mChanged, rect);
  return kZRNoErr;
}

int32_t HBXClonePainter::CreateBeforeImage(ZRRect rect, __ZRImage** out) { return CreateImage(rect, true, out); }

int32_t HBXClonePainter::CreateAfterImage(ZRRect rect, __ZRImage** out) { return CreateImage(rect, false, out); }

// Reads the pixels first and creates the image only once they are in hand. The caller's pointer is
// null until everything has succeeded; then it owns the image. An empty rectangle is an error
// here, unlike in Paint.
int32_t HBXClonePainter::CreateImage(ZRRect rect, bool before, __ZRImage** out) {
  if (!out) return kZRBadArgumentErr;
  *out = nullptr;
  rect = ZRRectIntersect(rect, ZRImageGetBounds(mTarget));
  if (!mUsable || isEmpty(rect)) return kZRBadArgumentErr;
  std::vector<uint8_t> pixels;
  int32_t result = kZRNoErr;
  if (before) {
    result = ReadBefore(rect, pixels);
  } else {
    pixels.resize(size_t(rect.width) * size_t(rect.height) * mPixelBytes);
    result = ZRImageRead2(mTarget, rect, 0, -1, pixels.data(), int32_t(size_t(rect.width) * mPixelBytes), 0);
  }
  if (result != kZRNoErr) return result;
  __ZRImage* image = nullptr;
  result = ZRImageCreateWithParams2(rect, mDepth, mPlanes, ZRImageGetColorSpaceType(mTarget),
                                    ZRImageGetTransparency(mTarget), ZRImageDataSourceType(1), &image);
  if (result != kZRNoErr) return result;
  result = ZRImageWrite2(image, rect, 0, -1, pixels.data(), int32_t(size_t(rect.width) * mPixelBytes), 0);
  if (result != kZRNoErr) {
    // The half-made image has no owner yet, so it is released here.
    ZRImageRelease(image);
    return result;
  }
  *out = image;
  return kZRNoErr;
}
