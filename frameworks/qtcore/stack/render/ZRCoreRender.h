// Internal pieces of the render engine shared by the engine and the filters' nodes.
#pragma once

#include <ZRQtCore/ZRCoreImage.h>

#include <ZREffects/ZREffectsKernels.h>

#include <atomic>
#include <vector>

namespace zrrender {

// A rectangle of RGBA float pixels in a node's coordinates (four samples a pixel).
struct Tile : zreffects::FloatView {
  Tile() { planes = 4; }
};

// A tile with its own memory, zeroed (transparent black).
struct OwnedTile {
  Tile tile;
  std::vector<float> memory;

  void allocate(ZRRect rect) {
    tile.rect = rect;
    tile.stride = int64_t{rect.width > 0 ? rect.width : 0} * 4;
    memory.assign(static_cast<size_t>(zreffects::isEmptyRect(rect) ? 0 : tile.stride * rect.height), 0.0f);
    tile.data = memory.data();
  }
};

// Renders rectangles of a graph. One renderer serves one thread; `cancel` (may be null)
// is looked at between nodes and rows: when it turns true rendering stops with 1007.
class Renderer {
 public:
  explicit Renderer(const std::atomic<bool>* cancel) : mCancel(cancel) {}

  // Makes `rect` of the image into `out`, which covers exactly `rect` (allocated by the
  // caller). Pixels outside the image's extent are transparent black.
  int32_t render(const ZRCoreImage* image, Tile& out);

 private:
  bool cancelled() const { return mCancel && mCancel->load(std::memory_order_relaxed); }

  const std::atomic<bool>* mCancel;
};

// Rows of a tile are the unit point operations run on; this many pixels at a time stay in
// the first-level cache through a chain of them.
constexpr int64_t kRowChunk = 1024;

// Whole-pixel rectangles grown on every side.
inline ZRRect outsetRect(ZRRect r, int32_t by) {
  return ZRRect{r.x - by, r.y - by, r.width + 2 * by, r.height + 2 * by};
}

}  // namespace zrrender
