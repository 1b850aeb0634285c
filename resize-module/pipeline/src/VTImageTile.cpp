/*
 * Holds the pixels of a scene as rows of interleaved samples, in a buffer of its own or in memory
 * lent by the caller. init() derives the row layout from scene, planes and sample size, and the
 * allocation, filling and copying code all rely on that layout. Sizes are computed in 64 bits and
 * checked before they are narrowed. An empty scene is valid and has no memory, so bits() may be
 * null after a successful init().
 */
#include <ResizePipeline/VTImageTile.h>

#include "VTLog.h"

#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <new>

// Replaces the pointer without freeing the old one, so dealloc() must come first, as
// VTImageTile::alloc() does it. The new bytes are not cleared.
int32_t VTBuffer::alloc(int32_t size) {
  if (size <= 0) return -1;
  auto* bits = new (std::nothrow) uint8_t[static_cast<size_t>(size)];
  if (bits == nullptr) return kZRAllocationErr;
  mBits = bits;
  mSize = size;
  return 0;
}

void VTBuffer::dealloc() {
  delete[] mBits;
  mBits = nullptr;
  mSize = 0;
}

// Changes the layout only and leaves any lent memory attached. Without the allocate flag an
// existing buffer may be too small for the new scene until alloc() or realloc() runs.
int32_t VTImageTile::init(const VTScene& scene, int32_t planes, int32_t bytesPerSample, bool allocate) {
  mScene = scene;
  mPlanes = planes;
  mBytesPerSample = bytesPerSample;
  mPixelBytes = planes * bytesPerSample;
  const int64_t width = std::max<int64_t>(0, scene.pixelWidth());
  const int64_t rowBytes = width * mPixelBytes;
  if (planes < 0 || bytesPerSample < 0 || rowBytes > INT32_MAX) {
    // With no row bytes neededBytes() is 0, so a refused tile claims no memory. A width of
    // 1000000000 at 4 bytes per pixel, 4000000000 bytes a row, ends here.
    mRowBytes = 0;
    return kZRBadArgumentErr;
  }
  mRowBytes = static_cast<int32_t>(rowBytes);
  return allocate ? realloc() : 0;
}

// The product is taken in 64 bits: 60000 rows of 60000 bytes are 3600000000, more than 32 bits
// signed can hold, and alloc() must see that value to refuse it.
int64_t VTImageTile::neededBytes() const { return std::max<int64_t>(0, pixelHeight()) * static_cast<int64_t>(mRowBytes); }

int32_t VTImageTile::alloc() {
  dealloc();
  const int64_t bytes = neededBytes();
  if (bytes > INT32_MAX) return kZRBadArgumentErr;
  if (bytes == 0) return 0;  // an empty scene has no pixels to hold
  return VTBuffer::alloc(static_cast<int32_t>(bytes));
}

int32_t VTImageTile::realloc() {
  // A buffer that is large enough is kept, which spares scratch tiles repeated allocation. Its old
  // pixels stay, so callers must overwrite or zero them.
  if (VTBuffer::bits() != nullptr && VTBuffer::size() >= neededBytes()) return 0;
  return alloc();
}

void VTImageTile::fill(uint8_t value) {
  void* data = bits();
  const int64_t bytes = neededBytes();
  // External memory is the caller's and sized for the tile; a buffer of our own is never
  // written past what it holds.
  const int64_t limit = mExternal != nullptr ? bytes : std::min<int64_t>(bytes, VTBuffer::size());
  if (data != nullptr && limit > 0) std::memset(data, value, static_cast<size_t>(limit));
}

// Lent memory takes precedence over the tile's own buffer.
void* VTImageTile::bits() const { return mExternal != nullptr ? mExternal : VTBuffer::bits(); }

// Copies the pixels two tiles share, without scaling, and leaves the rest of this tile untouched.
// No overlap or missing memory returns 0 as well.
int32_t VTImageTile::subTileFromTile(const VTScene& scene, const VTImageTile& source) {
  // Both rectangles at this tile's magnifications, so rounding cannot make them disagree.
  const VTScene sourceAt{scene.hmag, scene.vmag, source.mScene.left, source.mScene.top, source.mScene.width,
                         source.mScene.height};
  const VTRect want = scene.getVRect();
  const VTRect have = sourceAt.getVRect();
  const int64_t left = std::max(want.left, have.left), top = std::max(want.top, have.top);
  // Rounded edges can span a pixel more than the tile's own width, so both real widths limit the
  // copy too. The bottom edge is held in the same way.
  const int64_t right = std::min({want.right, have.right, want.left + pixelWidth(), have.left + source.pixelWidth()});
  const int64_t bottom = std::min({want.bottom, have.bottom, want.top + pixelHeight(), have.top + source.pixelHeight()});
  const auto* from = static_cast<const uint8_t*>(source.bits());
  auto* to = static_cast<uint8_t*>(bits());
  if (right <= left || bottom <= top || from == nullptr || to == nullptr) return 0;
  const int64_t pixelBytes = std::min(mPixelBytes, source.mPixelBytes);
  const int64_t length = (right - left) * pixelBytes;
  for (int64_t y = top; y < bottom; ++y) {
    std::memcpy(to + (y - want.top) * mRowBytes + (left - want.left) * mPixelBytes,
                from + (y - have.top) * source.mRowBytes + (left - have.left) * source.mPixelBytes,
                static_cast<size_t>(length));
  }
  return 0;
}

// Picks one plane out of the interleaved pixels into a new tile with the same scene. Plane 2 of
// four two-byte planes starts at byte 4 of a row and repeats every 8 bytes.
std::unique_ptr<VTImageTile> VTImageTile::subTileFromPlane(int32_t plane) const {
  if (plane < 0 || plane >= mPlanes || bits() == nullptr) {
    VT_LOGGED(kZRBadArgumentErr);
    return nullptr;
  }
  auto tile = std::unique_ptr<VTImageTile>(new (std::nothrow) VTImageTile());
  if (!tile || tile->init(mScene, 1, mBytesPerSample, true) != 0) {
    VT_LOGGED(kZRAllocationErr);
    return nullptr;
  }
  const int32_t w = pixelWidth(), h = pixelHeight(), b = mBytesPerSample;
  const auto* in = static_cast<const uint8_t*>(bits());
  auto* out = static_cast<uint8_t*>(tile->bits());
  if (out == nullptr) return tile;  // an empty scene
  for (int32_t y = 0; y < h; ++y) {
    const uint8_t* source = in + static_cast<int64_t>(y) * mRowBytes + static_cast<int64_t>(plane) * b;
    uint8_t* destination = out + static_cast<int64_t>(y) * tile->mRowBytes;
    for (int32_t x = 0; x < w; ++x, source += mPixelBytes, destination += b)
      std::memcpy(destination, source, static_cast<size_t>(b));
  }
  return tile;
}

void VTImageTile::fillRectangle(const VTRect& rect, int32_t value) {
  auto* data = static_cast<uint8_t*>(bits());
  if (data == nullptr) return;
  const int64_t left = std::max<int64_t>(0, rect.left), top = std::max<int64_t>(0, rect.top);
  // The rectangle is in the tile's own pixels and is cut to it: from -5 to 10 on a tile 8 wide
  // fills columns 0 to 7.
  const int64_t right = std::min<int64_t>(pixelWidth(), rect.right), bottom = std::min<int64_t>(pixelHeight(), rect.bottom);
  if (right <= left || bottom <= top) return;
  if (mExternal == nullptr && neededBytes() > VTBuffer::size()) return;  // a buffer not sized for the tile yet
  for (int64_t y = top; y < bottom; ++y)
    std::memset(data + y * mRowBytes + left * mPixelBytes, value & 0xFF, static_cast<size_t>((right - left) * mPixelBytes));
}
