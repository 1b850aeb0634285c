// Pixel containers of the engine plug-ins: a block of host memory (VTBuffer) and the
// pixels of one scene of the document with their layout (VTImageTile).
#pragma once

#include <PSEngine/VTUtils.h>

#include <PSHostAPI/PIHandles.h>

#include <cstdint>

class VTBuffer {
 public:
  VTBuffer() = default;
  virtual ~VTBuffer() { dealloc(); }
  VTBuffer(const VTBuffer&) = delete;
  VTBuffer& operator=(const VTBuffer&) = delete;

  // Host memory of `size` bytes, locked: 0, 'PARM' (size below 1 or no host buffer
  // procedures) or 'MEM!' (the host gave none or could not lock it). Callers free first.
  int32_t alloc(int32_t size);
  void dealloc();
  virtual void* bits() const { return mData; }
  virtual int32_t size() const { return mSize; }

 private:
  void* mData = nullptr;
  BufferID mID = nullptr;
  int32_t mSize = 0;
};

class VTImageTile : public VTBuffer {
 public:
  VTImageTile() = default;

  // Describes the tile (packed rows); the buffer is left alone. 'PARM' when the row or
  // the whole tile would not fit in 32 bits.
  int32_t init(const VTScene& scene, int32_t planes, int32_t bytesPerComponent, bool flag);
  int32_t clear();
  // A buffer of pixel height × row bytes (any held buffer is freed first).
  int32_t alloc();
  // Keeps the buffer when it is large enough.
  int32_t realloc();
  void zero() { fill(0); }
  void fill(uint8_t value);
  // The external memory when set, else the buffer.
  void* bits() const override;
  // Pixels of memory someone else owns (a caller's buffer); null returns to the buffer.
  void setExternalData(void* data) { mExternal = data; }
  static bool isLittleEndian() { return true; }

  // One-plane tiles only: each 16-bit sample's bytes swapped, then halved when asked.
  int32_t swapBytes(bool halve);
  int32_t halfDynamicRange();
  // One-plane tiles only: 16-bit samples doubled, at most 65535.
  int32_t doubleDynamicRange();
  int32_t rgb2bgr();
  // `count` one-plane tiles of this tile's scene and sample size into components 0 ..
  // count − 1 (16-bit samples byte-swapped on the way).
  int32_t interleave(VTImageTile** tiles, int32_t count);
  // A new tile (the caller's) holding the part of this tile under `scene`; null when the
  // scene is not inside this tile or no memory can be had.
  VTImageTile* subTile(const VTScene& scene);
  // Copies the part of `source` under `scene` into this tile (set up for `scene`).
  int32_t subTileFromTile(const VTScene& scene, const VTImageTile& source);
  // A new one-plane tile (the caller's) holding component `plane`; null on failure (1005
  // for a plane out of range, 1002 without memory, both logged).
  VTImageTile* subTileFromPlane(int32_t plane);
  // Converts an 8-bit source tile pixel by pixel through the host's colour services.
  int32_t transform(const VTImageTile& source, int32_t destinationMode, int32_t sourceMode);
  // Fills the buffer from a file: 0, or -1 when it cannot be opened or is too short.
  int32_t loadFromFile(const char* path);

  // Debugging aids. The raw pixels into a new file in `folder` (the scratch folder when
  // null) named "[prefix-]<GRAY|RGB|CMYK|?n?><width>x<height>x<8|16>bit-<left>-<top>.raw":
  // 0 or -1.
  int32_t dumpToDesktop(const char* prefix = nullptr, const char* folder = nullptr) const;
  // Squares of (pixel width ÷ count) pixels, 255 where the square's column and row parities
  // differ, else 0 (8-bit tiles).
  void checkerboard(int32_t count);
  // The 32-bit colour into every pixel of `rect` (tile pixels, clipped to the tile).
  void fillRectangle(const VRect& rect, uint32_t colour);
  // On tiles at least 147 × 12 pixels: a white label at (3, 3) with the tile's left, top,
  // right and bottom as five-digit numbers in black.
  void drawCoordDecal();

  const VTScene& scene() const { return mScene; }
  void setScene(const VTScene& scene) { mScene = scene; }
  VRect pixelRect() const { return mScene.getVRect(); }
  int32_t pixelWidth() const { return mScene.pixelWidth(); }
  int32_t pixelHeight() const { return mScene.pixelHeight(); }
  int32_t planes() const { return mPlanes; }
  int32_t rowBytes() const { return mRowBytes; }
  void setRowBytes(int32_t rowBytes) { mRowBytes = rowBytes; }
  int32_t colBytes() const { return mColBytes; }
  int32_t bytesPerComponent() const { return mBytesPerComponent; }
  bool flag() const { return mFlag; }
  // pixel height × row bytes, in 64 bits.
  int64_t neededBytes() const;

 private:
  VTScene mScene{1.0f, 1.0f, 0, 0, 0, 0};
  int32_t mPlanes = 0;
  int32_t mRowBytes = 0;
  int32_t mColBytes = 0;
  int32_t mBytesPerComponent = 0;
  void* mExternal = nullptr;
  bool mFlag = false;
};

class VTBlitter {
 public:
  VTBlitter() = delete;
  // Copies the source rectangle onto the destination rectangle: a plain copy when the
  // sizes agree, else by `mode` (0, 1 nearest neighbour; 2 the scaler with method 16; 3
  // with method 0; others 'PARM'); then mirrors the destination by `flip` (bit 0 left to
  // right, bit 1 top to bottom).
  static int32_t blit(void* destination, const void* source, const VRect& destinationRect, const VRect& sourceRect,
                      int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                      int32_t components, int32_t mode, int32_t flip);
  static int32_t fixedBlit(void* destination, const void* source, const VRect& destinationRect, const VRect& sourceRect,
                           int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                           int32_t components);
  static int32_t stretchBlit(void* destination, const void* source, const VRect& destinationRect, const VRect& sourceRect,
                             int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                             int32_t components);
  // Stepping as stretchBlit; each sample mixes the current source sample with its right,
  // lower and lower-right neighbours (the edge sample stands in for a neighbour outside the
  // source rectangle). 8- and 16-bit components.
  static int32_t stretchBilinearBlit(void* destination, const void* source, const VRect& destinationRect,
                                     const VRect& sourceRect, int32_t destinationRowBytes, int32_t sourceRowBytes,
                                     int32_t bytesPerComponent, int32_t components);
  static int32_t kwaveBlit(void* destination, const void* source, const VRect& destinationRect, const VRect& sourceRect,
                           int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                           int32_t components, int32_t algorithm);
  static void mirror(void* destination, const VRect& rect, int32_t rowBytes, int32_t pixelBytes, int32_t flip);
};

int16_t generatePCode(const VRect& outer, const VRect& inner);
void* vtmemcpy(void* destination, const void* source, size_t length);
