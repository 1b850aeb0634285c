// Pixel containers of the resize module: a block of heap memory (VTBuffer) and the pixels
// of one scene of the document with their layout (VTImageTile). A tile's pixel rows are
// the destination height of its scene and its rows hold the destination width times the
// planes times the bytes per sample; the samples of a pixel lie side by side.
//
// A tile is used by one thread at a time.
#pragma once

#include <ResizeEngine/VTScene.h>

#include <cstdint>
#include <memory>

class VTBuffer {
 public:
  VTBuffer() = default;
  virtual ~VTBuffer() { dealloc(); }
  VTBuffer(const VTBuffer&) = delete;
  VTBuffer& operator=(const VTBuffer&) = delete;

  // `size` bytes of heap memory: 0; -1 (nothing allocated) for a size below 1; 1002 without
  // memory. An earlier allocation is not freed: callers free first.
  int32_t alloc(int32_t size);
  void dealloc();
  virtual void* bits() const { return mBits; }
  virtual int32_t size() const { return mSize; }

 private:
  uint8_t* mBits = nullptr;
  int32_t mSize = 0;
};

class VTImageTile : public VTBuffer {
 public:
  VTImageTile() = default;

  // Describes the tile for the scene; with `allocate` its buffer is (re)allocated too. 1005
  // when a row or the whole tile would not fit in 32 bits, or a count is negative.
  int32_t init(const VTScene& scene, int32_t planes, int32_t bytesPerSample, bool allocate);
  // A buffer of pixel height × row bytes (any held buffer is freed first): 0, 1005 for a
  // tile larger than a buffer can be, or the buffer's failure.
  int32_t alloc();
  // Keeps the buffer when it is large enough.
  int32_t realloc();
  void zero() { fill(0); }
  // Every byte of the tile's rows.
  void fill(uint8_t value);
  // The external memory when set, else the buffer.
  void* bits() const override;
  // Pixels of memory someone else owns and sized for this tile; null returns to the buffer.
  void setExternalData(void* data) { mExternal = data; }

  // Copies the part of `source` under `scene` (both at this tile's magnifications) into
  // this tile, which is set up for `scene`; what lies outside either tile is not touched.
  int32_t subTileFromTile(const VTScene& scene, const VTImageTile& source);
  // A new one-plane tile holding component `plane`; null (1005 or 1002, logged) for a plane
  // out of range or without memory.
  std::unique_ptr<VTImageTile> subTileFromPlane(int32_t plane) const;
  // Sets every byte of every pixel of `rect` (tile pixels, clipped to the tile) to the low
  // byte of `value`.
  void fillRectangle(const VTRect& rect, int32_t value);

  const VTScene& scene() const { return mScene; }
  void setScene(const VTScene& scene) { mScene = scene; }
  VTRect pixelRect() const { return mScene.getVRect(); }
  int32_t pixelWidth() const { return mScene.pixelWidth(); }
  int32_t pixelHeight() const { return mScene.pixelHeight(); }
  int32_t planes() const { return mPlanes; }
  int32_t rowBytes() const { return mRowBytes; }
  int32_t pixelBytes() const { return mPixelBytes; }
  int32_t bytesPerSample() const { return mBytesPerSample; }
  // Pixel height × row bytes, in 64 bits.
  int64_t neededBytes() const;

 private:
  VTScene mScene{1.0f, 1.0f, 0, 0, 0, 0};
  int32_t mPlanes = 0;
  int32_t mRowBytes = 0;
  int32_t mPixelBytes = 0;
  int32_t mBytesPerSample = 0;
  void* mExternal = nullptr;
};
