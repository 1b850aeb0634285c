// Internal pieces of the render engine shared by the engine and the filters' nodes.
#pragma once

#include <ZRQtPixels/ZRCoreImage.h>
#include <ZRQtPixels/ZRCoreWorkingSpace.h>

#include <ZREffects/ZREffectsKernels.h>

#include <lcms2.h>

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace zrrender {

// A rectangle of RGBA float pixels in a node's coordinates (four samples a pixel).
struct Tile : zreffects::FloatView {
  Tile() { planes = 4; }
};

// A tile with its own memory, kept from one allocation to the next so that a worker
// reuses its buffers tile after tile. The pixels start undefined: the renderer writes
// every pixel of a tile it fills.
struct OwnedTile {
  Tile tile;
  std::unique_ptr<float[]> memory;
  size_t capacity = 0;

  void allocate(ZRRect rect) {
    tile.rect = rect;
    tile.stride = int64_t{rect.width > 0 ? rect.width : 0} * 4;
    const size_t needed = static_cast<size_t>(zreffects::isEmptyRect(rect) ? 0 : tile.stride * rect.height);
    if (needed > capacity) {
      memory.reset(new float[needed]);
      capacity = needed;
    }
    tile.data = memory.get();
  }
};

// Per-channel tables over the values of an integer sample (8 or 16 bits): entry s of
// `channel[c]` is what a point operation's first stages make of channel c's sample s
// (converted to a float as a read converts it). A point operation whose first stages treat
// each channel on its own, from its sample alone, gives them, and a leaf of integer
// samples converts through them: one load a sample instead of those stages.
struct SampleTables {
  const float* channel[3] = {nullptr, nullptr, nullptr};
};

// A leaf that can convert its samples through tables. `depth` is its samples' depth when
// it can (8 or 16), else 0; renderThroughTables then fills `out` (inside its extent) as
// renderTile would, with red, green and blue each through its table.
class SampleLeaf {
 public:
  virtual int32_t tableDepth() const = 0;
  virtual int32_t renderThroughTables(const SampleTables& tables, Tile& out) const = 0;
  // The planes of the leaf's samples where it can hand them over as they are stored
  // (tableDepth() bits each, every byte of a read written), else 0; readSamples then reads
  // `rect` (inside its extent) into rows `rowBytes` apart.
  virtual int32_t samplePlanes() const = 0;
  virtual int32_t readSamples(ZRRect rect, uint8_t* out, int64_t rowBytes) const = 0;

 protected:
  ~SampleLeaf() = default;
};

// Renders rectangles of a graph. One renderer serves one thread; `cancel` (may be null)
// is looked at between nodes and rows: when it turns true rendering stops with 1007.
// `pixels` is the size of the whole render the renderer takes part in: sample tables are
// used (and built the first time) only for renders of at least as many pixels as a table
// has entries, which pay for its building.
class ZRQTPIXELS_EXPORT Renderer {
 public:
  explicit Renderer(const std::atomic<bool>* cancel, int64_t pixels = 0) : mCancel(cancel), mPixels(pixels) {}

  // Makes `rect` of the image into `out`, which covers exactly `rect` (allocated by the
  // caller). Pixels outside the image's extent are transparent black.
  int32_t render(const ZRCoreImage* image, Tile& out);

  // Makes `rect` of the image straight into 16-bit RGB samples, rows `rowSamples` apart,
  // where the graph allows it: whole-pixel moves over one point operation, or two that run
  // as one pass, over a leaf of 16-bit RGB samples, `rect` inside every extent, and the
  // lowest operation able to run from the samples through its tables to 16-bit samples
  // (PointImage::packsSamples16). The samples are the ones render and a 16-bit write of
  // its pixels give, bit for bit, without RGBA floats in between. Answers false, having
  // done nothing, where the graph does not allow it; else true, with the outcome in
  // `result`.
  bool renderSamples16(const ZRCoreImage* image, ZRRect rect, uint16_t* out, int64_t rowSamples, int32_t& result);

  // True when every pixel of the image is made from the same pixel (moved by whole
  // pixels) of leaves that split freely: rendering a rectangle in parts then costs what
  // rendering it whole does, and gives the same pixels.
  static bool splitsFreely(const ZRCoreImage* image);

 private:
  bool cancelled() const { return mCancel && mCancel->load(std::memory_order_relaxed); }
  // Input buffers, reused by depth of the graph (a node's inputs are rendered one level
  // below it).
  OwnedTile& buffer(size_t level, size_t input);

  const std::atomic<bool>* mCancel;
  int64_t mPixels;
  std::vector<std::vector<std::unique_ptr<OwnedTile>>> mBuffers;
  size_t mLevel = 0;
};

// Bytes that start on a cache line, kept from one use to the next: the C library's block
// copy runs at little more than half speed into a destination that does not (measured on
// the processors this runs on), and the heap hands out 16-byte alignment only.
class AlignedBytes {
 public:
  // At least `bytes` bytes; new memory is zeroed when `zeroed` (a store that holds one
  // colour answers a read without writing to it), and memory kept keeps its contents.
  uint8_t* take(size_t bytes, bool zeroed) {
    if (bytes > mCapacity) {
      constexpr size_t kAlignment = 64;
      mMemory.reset(zeroed ? new uint8_t[bytes + kAlignment - 1]() : new uint8_t[bytes + kAlignment - 1]);
      const auto address = reinterpret_cast<uintptr_t>(mMemory.get());
      mStart = mMemory.get() + (kAlignment - address % kAlignment) % kAlignment;
      mCapacity = bytes;
    }
    return mStart;
  }

 private:
  std::unique_ptr<uint8_t[]> mMemory;
  uint8_t* mStart = nullptr;
  size_t mCapacity = 0;
};

// Rows of a tile are the unit point operations run on; this many pixels at a time stay in
// the first-level cache through a chain of them.
constexpr int64_t kRowChunk = 1024;

// The pixels of a band of a tile that splits freely: 256 KB of RGBA floats, which stay
// in a core's second-level cache with the samples read and written around them.
constexpr int64_t kBandPixels = 16384;

// Whole-pixel rectangles grown on every side.
inline ZRRect outsetRect(ZRRect r, int32_t by) {
  return ZRRect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

}  // namespace zrrender
