// The pixel containers of the resize module and of the engine plug-ins: a block of memory
// (VTBuffer) and the pixels of one scene of a document with their layout (VTImageTile). A
// tile's pixel rows are its scene's destination height and each row holds the destination
// width times the planes times the bytes per component; the components of a pixel lie side
// by side (rows packed).
//
// Both programs use this one class. What differs between them comes from the tile's host
// (VTTileHost, taken when the tile is made): the plug-ins' tiles live in the host's buffers
// and answer 'PARM' and 'MEM!', the module's live on the heap and answer 1005 and 1002; the
// flag of init is carried for the plug-ins' pixel source, and means "allocate now" in the
// module; transform needs the host's colour services.
//
// Ownership: a tile owns its buffer; external data set on it stays its caller's. Tiles made
// by subTile and subTileFromPlane are the caller's. Threads: a tile is used by one thread at
// a time; a tile of the plug-ins is freed during the host call that made it.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>
#include <ResizeEngine/VTScene.h>
#include <ResizeEngine/VTTileHost.h>

#include <cstdint>

class RESIZEENGINE_EXPORT VTBuffer {
 public:
  explicit VTBuffer(const VTTileHost& host = VTTileHost::Default()) : mHost(&host) {}
  virtual ~VTBuffer() { dealloc(); }
  VTBuffer(const VTBuffer&) = delete;
  VTBuffer& operator=(const VTBuffer&) = delete;

  // `size` bytes from the host: 0, or the host's code (a size below 1 included). An earlier
  // allocation is not freed: callers free first.
  int32_t alloc(int32_t size);
  // Gives the buffer back to the host; a host that cannot take it now leaves it held.
  void dealloc();
  virtual void* bits() const { return mData; }
  virtual int32_t size() const { return mSize; }
  const VTTileHost& host() const { return *mHost; }

 private:
  const VTTileHost* mHost;
  void* mData = nullptr;
  void* mID = nullptr;
  int32_t mSize = 0;
};

class RESIZEENGINE_EXPORT VTImageTile : public VTBuffer {
 public:
  explicit VTImageTile(const VTTileHost& host = VTTileHost::Default()) : VTBuffer(host) {}

  // Describes the tile (packed rows) and keeps the flag; the buffer is left alone unless the
  // host's flag allocates (then as realloc). The refused code when a count is negative or a
  // row would not fit in 32 bits.
  int32_t init(const VTScene& scene, int32_t planes, int32_t bytesPerComponent, bool flag);
  // Back to magnification 1, an empty rectangle and no layout; the buffer stays.
  int32_t clear();
  // A buffer of pixel height × row bytes (any held buffer is freed first): 0, the host's
  // too-large code past 2^31 − 1 bytes, or the buffer's failure.
  int32_t alloc();
  // Keeps the buffer when it is large enough.
  int32_t realloc();
  void zero() { fill(0); }
  // Every byte of the tile's rows (never past a buffer of its own).
  void fill(uint8_t value);
  // The external memory when set, else the buffer.
  void* bits() const override;
  // Pixels of memory someone else owns, sized for this tile; null returns to the buffer.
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
  // A new tile (the caller's, of this tile's host) holding the part of this tile under
  // `scene`; null when the scene is not inside this tile or no memory can be had.
  VTImageTile* subTile(const VTScene& scene);
  // Copies the part of `source` under `scene` into this tile (set up for `scene`) when the
  // scene lies wholly inside the source tile (exact comparisons); otherwise nothing.
  int32_t subTileFromTile(const VTScene& scene, const VTImageTile& source);
  // Copies whatever part of `source` overlaps `scene` (both measured at the scene's
  // magnifications) into this tile, which is set up for `scene`; the rest is not touched.
  // The module cuts its blocks out of padded scales this way, where a block at the edge of
  // the document reaches past the padded source and subTileFromTile would copy nothing.
  int32_t copyOverlap(const VTScene& scene, const VTImageTile& source);
  // A new one-plane tile (the caller's) holding component `plane`; null on failure (1005
  // for a plane out of range or a tile without pixels, 1002 without memory, both logged).
  VTImageTile* subTileFromPlane(int32_t plane) const;
  // Converts an 8-bit source tile pixel by pixel through the host's colour services (the
  // refused code without them or for a mode it does not know).
  int32_t transform(const VTImageTile& source, int32_t destinationMode, int32_t sourceMode);
  // Fills the buffer from a file: 0, or -1 when it cannot be opened or is too short.
  int32_t loadFromFile(const char* path);

  // Debugging aids. The raw pixels into a new file in `folder` (the host's debugging folder
  // when null) named "[prefix-]<GRAY|RGB|CMYK|?n?><width>x<height>x<8|16>bit-<left>-<top>.raw":
  // 0 or -1.
  int32_t dumpToDesktop(const char* prefix = nullptr, const char* folder = nullptr) const;
  // Squares of (pixel width ÷ count) pixels, 255 where the square's column and row parities
  // differ, else 0 (8-bit tiles).
  void checkerboard(int32_t count);
  // The 32-bit colour into every pixel of `rect` (tile pixels, clipped to the tile; a pixel
  // takes at most its own bytes of it).
  template <VTRectLike R>
  void fillRectangle(const R& rect, uint32_t colour) {
    fillRect(VTRect::From(rect), colour);
  }
  // On tiles at least 147 × 12 pixels: a white label at (3, 3) with the tile's left, top,
  // right and bottom as five-digit numbers in black.
  void drawCoordDecal();

  const VTScene& scene() const { return mScene; }
  void setScene(const VTScene& scene) { mScene = scene; }
  VTRect pixelRect() const { return mScene.getVRect(); }
  int32_t pixelWidth() const { return mScene.pixelWidth(); }
  int32_t pixelHeight() const { return mScene.pixelHeight(); }
  int32_t planes() const { return mPlanes; }
  int32_t rowBytes() const { return mRowBytes; }
  void setRowBytes(int32_t rowBytes) { mRowBytes = rowBytes; }
  // The bytes of one pixel (planes × bytes per component).
  int32_t colBytes() const { return mColBytes; }
  int32_t bytesPerComponent() const { return mBytesPerComponent; }
  bool flag() const { return mFlag; }
  // pixel height × row bytes, in 64 bits.
  int64_t neededBytes() const;

 private:
  void fillRect(const VTRect& rect, uint32_t colour);

  VTScene mScene{1.0f, 1.0f, 0, 0, 0, 0};
  int32_t mPlanes = 0;
  int32_t mRowBytes = 0;
  int32_t mColBytes = 0;
  int32_t mBytesPerComponent = 0;
  void* mExternal = nullptr;
  bool mFlag = false;
};
