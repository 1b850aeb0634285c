// The preview view: geometry, zoom, tiles of the composite and the viewport image.
#include "PreviewView.h"

#include "ZRImaging/ZRPreviewUtils.h"

#include <ZRCore/CBaseRunOnThreads.h>
#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRImage.h>

#include <algorithm>
#include <cmath>
#include <thread>

using zrimaging::CoreRef;

namespace {

// The far edges are summed in 64 bits, so a rectangle near the int32_t limit does not wrap before
// the comparison. Rectangles that only touch give {0, 0, 0, 0}, which is why callers can test the
// width alone to learn that nothing is shared.
ZRRect IntersectRects(ZRRect a, ZRRect b) {
  const int64_t x0 = std::max<int64_t>(a.x, b.x), y0 = std::max<int64_t>(a.y, b.y);
  const int64_t x1 = std::min<int64_t>(int64_t{a.x} + a.width, int64_t{b.x} + b.width);
  const int64_t y1 = std::min<int64_t>(int64_t{a.y} + a.height, int64_t{b.y} + b.height);
  if (x1 <= x0 || y1 <= y0) return ZRRect{0, 0, 0, 0};
  return ZRRect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
}

// Every change of the model or of a layer in it.
uint64_t CombinedStamp(const std::vector<zrimaging::LayerSnapshot>& layers, uint64_t seed) {
  uint64_t h = seed;
  for (const auto& layer : layers) {
    // Multiplying the running value before mixing in the next layer makes the order count, so
    // swapping two layers changes the stamp. The layer's address goes in as well, so a different
    // layer with an equal stamp is noticed too.
    h = h * 1099511628211ull ^ layer.stamp ^ reinterpret_cast<uintptr_t>(layer.layer.get());
    // The children continue from the running value rather than from a fresh seed, so a change deep
    // in a group reaches the final stamp.
    h = CombinedStamp(layer.children, h);
  }
  return h;
}

// The size of a level's canvas (as the data sources size their levels).
ZRSize LevelSize(ZRSize size, int32_t level) {
  // Rounds to the nearest pixel and keeps at least one: at a magnification of 0.25 a width of 1002
  // gives 250.5 + 0.5 = 251, and a width of 1 gives 1 instead of 0.
  const double s = ZRPreviewLevelToMag(level);
  return ZRSize{std::max(1, static_cast<int32_t>(size.width * s + 0.5)),
                std::max(1, static_cast<int32_t>(size.height * s + 0.5))};
}

// Runs work(i) for i in 0 .. count - 1 on a few threads: the calling one and workers of the
// process's pool.
template <class Work>
void Parallel(size_t count, Work work) {
  // hardware_concurrency may answer 0 when the count is unknown, so it is brought into 1 to 8
  // first. The outer min then avoids more threads than pieces of work; three tiles use at most
  // three.
  const size_t threads = std::min<size_t>(count, std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8));
  CBaseRunOnThreads(count, threads, work);
}

// The magnifications ZoomIn and ZoomOut step through.
constexpr float kZoomTable[] = {1.0f / 64, 1.0f / 32, 1.0f / 16, 1.0f / 8, 1.0f / 6, 0.25f, 1.0f / 3, 0.5f,
                                2.0f / 3, 1.0f, 2.0f, 3.0f, 4.0f, 6.0f, 8.0f, 12.0f, 16.0f, 24.0f, 32.0f};

// One lock for the whole process, shared by the views. It is recursive so that a thread holding it
// through ZRPreviewViewLockDrawing can still call ZRPreviewViewCreateViewportImage, which takes it
// again.
std::recursive_mutex& DrawingLock() {
  static std::recursive_mutex lock;
  return lock;
}

}  // namespace

// ---- The object -------------------------------------------------------------------------------

CPreviewView::~CPreviewView() {
  // Overlays keep plain pointers to their views, so each must forget this one before its memory
  // goes. The references in mOverlays are dropped only after this body, so the overlays still
  // exist during the loop.
  for (auto& overlay : mOverlays) overlay->DetachedFrom(this);
}

// A size set by the caller wins. Otherwise the canvas runs from (0, 0) to the far edges of the
// layers' bounds: bounds at (10, 20) of 100 x 50 give 110 x 70, not 100 x 50. The answer is at
// least 1 x 1, which MagForStop relies on when it divides by it.
ZRSize CPreviewView::CanvasSize(const State& state) {
  if (state.canvasSize.width > 0 && state.canvasSize.height > 0) return state.canvasSize;
  if (!state.model) return ZRSize{1, 1};
  const ZRRect bounds = zrimaging::LayersBounds(state.model->Snapshot());
  return ZRSize{std::max(1, bounds.x + bounds.width), std::max(1, bounds.y + bounds.height)};
}

// Splits the viewport into the parts drawn separately. A pane's local rectangle is the area it
// fills, and sceneLocal is the area the image is laid out in. The before/after modes give each
// pane its own scene, so both show the same part of the canvas; the plain splits share the full
// viewport, so each pane shows its half of one picture. There is at least one pane, so callers
// take front() without a check.
std::vector<CPreviewView::Pane> CPreviewView::Panes(const State& state) {
  const int32_t w = state.viewport.width, h = state.viewport.height;
  const ZRRect all{0, 0, w, h};
  // The second half takes the remainder, so an odd size leaves no gap: a width of 101 splits into
  // 50 and 51.
  const ZRRect left{0, 0, w / 2, h}, right{w / 2, 0, w - w / 2, h};
  const ZRRect top{0, 0, w, h / 2}, bottom{0, h / 2, w, h - h / 2};
  switch (state.displayMode) {
    case kZRPreviewDisplaySplitBeforeAfterH: return {{left, left, 1}, {right, right, 3}};
    case kZRPreviewDisplaySplitBeforeAfterV: return {{top, top, 2}, {bottom, bottom, 4}};
    case kZRPreviewDisplaySplitH: return {{left, all, 1}, {right, all, 3}};
    case kZRPreviewDisplaySplitV: return {{top, all, 2}, {bottom, all, 4}};
    default: return {{all, all, 0}};
  }
}

// Answers 0 for a stop that has no magnification of its own, which Settle reads as "keep the
// current one". For a canvas of 2000 x 1000 in a scene of 1000 x 800 the ratios are 0.5 and 0.8,
// so fit gives 0.5 and fill gives 0.8. Without a viewport both ratios are 1.
float CPreviewView::MagForStop(const State& state, ZRPreviewZoomStop stop) {
  const ZRSize canvas = CanvasSize(state);
  const ZRRect scene = Panes(state).front().sceneLocal;
  const bool haveViewport = scene.width > 0 && scene.height > 0;
  const float fx = haveViewport ? static_cast<float>(scene.width) / canvas.width : 1.0f;
  const float fy = haveViewport ? static_cast<float>(scene.height) / canvas.height : 1.0f;
  switch (stop) {
    case kZRPreviewZoomFit: return std::min(fx, fy);
    case kZRPreviewZoomFill: return std::max(fx, fy);
    // One canvas pixel to one device pixel: with a device pixel ratio of 2 this is 0.5, while the
    // 100 stop stays at 1 whatever the ratio.
    case kZRPreviewZoomActual: return 1.0f / state.devicePixelRatio;
    case kZRPreviewZoom100: return 1.0f;
    case kZRPreviewZoom50: return 0.5f;
    case kZRPreviewZoom25: return 0.25f;
    default: return 0.0f;
  }
}

// A very large canvas can need less than kZRPreviewMinMag to fit. The limit drops to the fit
// magnification then, or the clamp in Settle would undo the fit stop.
float CPreviewView::MinMag(const State& state) {
  return std::min(kZRPreviewMinMag, MagForStop(state, kZRPreviewZoomFit));
}

// The canvas point at the top left of the pane's scene. With the centre at x = 500, a scene 800
// wide and a magnification of 2, the scene spans 400 canvas units and starts at 300. The
// magnification must not be zero here; Settle sees to that.
ZRPointF CPreviewView::SceneOrigin(const State& state, const Pane& pane) {
  return ZRPointF{state.center.x - pane.sceneLocal.width / (2.0f * state.mag),
                  state.center.y - pane.sceneLocal.height / (2.0f * state.mag)};
}

// Brings a state back within its rules after a change. The magnification is decided first because
// the range allowed for the centre depends on how much canvas the scene shows at it.
void CPreviewView::Settle(State& state) {
  const float stopMag = MagForStop(state, state.stop);
  // A stop with its own magnification overrides state.mag, so code that wants a free magnification
  // has to change the stop as well, as ZRPreviewViewSetScreenMag does.
  if (stopMag > 0.0f) state.mag = stopMag;
  // Written as a negated comparison so that NaN falls back to 1 along with zero and negative
  // values.
  if (!(state.mag > 0.0f) || !std::isfinite(state.mag)) state.mag = 1.0f;
  state.mag = std::clamp(state.mag, MinMag(state), kZRPreviewMaxMag);
  const ZRSize canvas = CanvasSize(state);
  // A cleared centerSet is how the setters ask for the middle of the canvas; it is worked out
  // here, where the canvas size is known.
  if (!state.centerSet) {
    state.center = ZRPointF{canvas.width / 2.0f, canvas.height / 2.0f};
    state.centerSet = true;
  }
  // A canvas larger than the scene covers it; a smaller one sits in the middle.
  const ZRRect scene = Panes(state).front().sceneLocal;
  // The extent of the scene in canvas units. With a canvas 1000 wide and an extent of 400 the
  // centre stays within 200 to 800, so no edge comes inside the scene. Once the extent reaches the
  // canvas size that range would turn inside out, so the middle is used instead of a clamp.
  const float ex = scene.width / state.mag, ey = scene.height / state.mag;
  state.center.x = ex >= canvas.width ? canvas.width / 2.0f : std::clamp(state.center.x, ex / 2, canvas.width - ex / 2);
  state.center.y =
      ey >= canvas.height ? canvas.height / 2.0f : std::clamp(state.center.y, ey / 2, canvas.height - ey / 2);
}

int32_t CPreviewView::Register(CPreviewOverlay* overlay) {
  {
    std::lock_guard<std::mutex> lock(mMutex);
    // Registering an overlay twice succeeds and changes nothing, so it is neither drawn nor sent
    // input twice.
    for (const auto& held : mOverlays)
      if (held.get() == overlay) return 0;
    mOverlays.push_back(CoreRef<CPreviewOverlay>::Retain(overlay));
  }
  // Called after mMutex is let go: the mutex is not recursive, and an overlay that asked the view
  // for its overlays from here would otherwise block on it.
  overlay->AttachedTo(this);
  return 0;
}

int32_t CPreviewView::Unregister(CPreviewOverlay* overlay) {
  // This reference keeps the overlay alive through DetachedFrom even if the view held the last
  // one. Being declared outside the locked block, it is let go after the mutex, so a destructor it
  // sets off does not run under the lock.
  CoreRef<CPreviewOverlay> taken;  // released after the lock
  {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = std::find_if(mOverlays.begin(), mOverlays.end(),
                                    [overlay](const CoreRef<CPreviewOverlay>& held) { return held.get() == overlay; });
    if (found == mOverlays.end()) return kZRNotFoundErr;
    taken = *found;
    mOverlays.erase(found);
  }
  overlay->DetachedFrom(this);
  return 0;
}

// Hands out a copy whose references keep the overlays alive, so a caller can walk it without the
// lock while overlays are registered or removed.
std::vector<CoreRef<CPreviewOverlay>> CPreviewView::Overlays() const {
  std::lock_guard<std::mutex> lock(mMutex);
  return mOverlays;
}

// Drops cached tiles: the whole cache for null, otherwise those the canvas rectangle touches.
// Tiles of different levels, facets, content modes and displays sit in the one map, so the
// rectangle is scaled afresh to the level of each tile it is compared with.
void CPreviewView::Invalidate(const ZRRect* canvasRect) {
  std::lock_guard<std::mutex> lock(mCacheMutex);
  if (!canvasRect) {
    mTiles.clear();
    return;
  }
  for (auto it = mTiles.begin(); it != mTiles.end();) {
    const int32_t level = std::get<0>(it->first);
    const double s = ZRPreviewLevelToMag(level);
    const ZRRect tile{std::get<4>(it->first) * kZRPreviewTileSize, std::get<3>(it->first) * kZRPreviewTileSize,
                      kZRPreviewTileSize, kZRPreviewTileSize};
    // Grown so that at least one level pixel beyond the change is covered on either side. For x =
    // 10 and width 5 at a magnification of 0.25, the exact span 2.5 to 3.75 becomes start 1 and
    // width 5. The extra width makes up for the start being rounded down and moved back by one.
    const ZRRect scaled{static_cast<int32_t>(std::floor(canvasRect->x * s)) - 1,
                        static_cast<int32_t>(std::floor(canvasRect->y * s)) - 1,
                        static_cast<int32_t>(std::ceil(canvasRect->width * s)) + 3,
                        static_cast<int32_t>(std::ceil(canvasRect->height * s)) + 3};
    if (IntersectRects(tile, scaled).width > 0) {
      it = mTiles.erase(it);
    } else {
      ++it;
    }
  }
}

int32_t CPreviewView::Composite(const State& state, int32_t level, int32_t facetIndex, bool contentMode, ZRRect rect,
                                std::vector<float>& rgba, const ZRDisplayTransform* display) {
  // Starts as transparent black because the rectangle may reach past the canvas, where no tile is
  // visited and these zeros remain.
  rgba.assign(static_cast<size_t>(std::max(0, rect.width)) * std::max(0, rect.height) * 4, 0.0f);
  return CompositeTiles(state, level, facetIndex, contentMode, rect, [&](const ZRRect& tile, const float* pixels) {
    const ZRRect part = IntersectRects(tile, rect);
    for (int32_t y = part.y; y < part.y + part.height; ++y) {
      // Source and target have different row lengths. Tiles at the canvas edge are cropped, so the
      // source row is tile.width pixels, not kZRPreviewTileSize; each pixel is four floats.
      const float* from = pixels + (static_cast<size_t>(y - tile.y) * tile.width + (part.x - tile.x)) * 4;
      float* to = rgba.data() + (static_cast<size_t>(y - rect.y) * rect.width + (part.x - rect.x)) * 4;
      std::copy(from, from + static_cast<size_t>(part.width) * 4, to);
    }
    return 0;
  }, true, display);
}

// Makes or finds the tiles under a level rectangle and hands them to visit in row order on the
// calling thread. A non-zero answer from visit stops the walk and is returned. Tiles already
// cached are used either way; keep decides only whether new ones are stored. An empty rectangle or
// a view without a model succeeds with no visit.
int32_t CPreviewView::CompositeTiles(const State& state, int32_t level, int32_t facetIndex, bool contentMode,
                                     ZRRect rect, const std::function<int32_t(const ZRRect&, const float*)>& visit,
                                     bool keep, const ZRDisplayTransform* display) {
  if (rect.width <= 0 || rect.height <= 0 || !state.model) return 0;
  CPreviewModel* model = state.model.get();
  // One snapshot serves the whole call, so the tiles agree with each other even if the model is
  // changed while they are being made.
  const zrimaging::ModelSnapshot snapshot = model->Snapshot();
  zrimaging::CompositeSettings settings;
  settings.level = level;
  settings.facetIndex = facetIndex;
  settings.contentMode = contentMode ? state.contentModes[facetIndex] : kZRPreviewContentNormal;
  std::copy(state.overlayColor, state.overlayColor + 3, settings.overlayColor);
  settings.selectedLayer = model->Selected();
  const ZRRect canvas{0, 0, LevelSize(CanvasSize(state), level).width, LevelSize(CanvasSize(state), level).height};
  // Covers the model, its drawing switch, its layers and the selected layer. The canvas size and
  // the overlay colour are not in it, nor in the tile key, so the setters of those two must call
  // Invalidate themselves.
  const uint64_t stamp = CombinedStamp(snapshot.layers, snapshot.stamp * 31 + (snapshot.drawingEnabled ? 1 : 0)) ^
                         reinterpret_cast<uintptr_t>(settings.selectedLayer.get());

  // The tiles of the level's grid that the rectangle touches: cached, or made now.
  const ZRRect wanted = IntersectRects(rect, canvas);
  if (wanted.width <= 0) return 0;
  // The rectangle has been cut to the canvas, so the coordinates are not negative and integer
  // division rounds down as needed. The last index comes from the last pixel inside: a rectangle
  // exactly one tile wide at x = 0 gives columns 0 to 0, not 0 to 1.
  const int32_t column0 = wanted.x / kZRPreviewTileSize, column1 = (wanted.x + wanted.width - 1) / kZRPreviewTileSize;
  const int32_t row0 = wanted.y / kZRPreviewTileSize, row1 = (wanted.y + wanted.height - 1) / kZRPreviewTileSize;
  struct Needed {
    TileKey key;
    ZRRect rect;
    std::shared_ptr<const Tile> tile;
    int32_t result = 0;
  };
  std::vector<Needed> tiles;
  {
    std::lock_guard<std::mutex> lock(mCacheMutex);
    // The cache holds tiles of one stamp only. A new stamp empties it across levels and facets
    // before any lookup, so a stale tile cannot be found below.
    if (stamp != mCacheStamp) {
      mTiles.clear();
      mCacheStamp = stamp;
    }
    // Tiles converted for another display (another monitor profile) are of no use again.
    if (display != nullptr && display->id() != mDisplayId) {
      // The sixth part of the key is the display's id, and 0 marks unconverted tiles. Those do not
      // depend on a monitor and stay.
      for (auto it = mTiles.begin(); it != mTiles.end();) it = std::get<5>(it->first) != 0 ? mTiles.erase(it) : ++it;
      mDisplayId = display->id();
    }
    for (int32_t row = row0; row <= row1; ++row) {
      for (int32_t column = column0; column <= column1; ++column) {
        Needed needed;
        // The content mode and the display's id are part of the key, so changing a content mode
        // needs no invalidation, and converted and unconverted tiles of the same place can lie
        // side by side.
        needed.key = TileKey{level, facetIndex, settings.contentMode, row, column, display ? display->id() : 0};
        needed.rect = IntersectRects(
            ZRRect{column * kZRPreviewTileSize, row * kZRPreviewTileSize, kZRPreviewTileSize, kZRPreviewTileSize},
            canvas);
        const auto found = mTiles.find(needed.key);
        // Sharing ownership keeps the pixels alive for this call even if another thread empties
        // the cache once the lock is released.
        if (found != mTiles.end()) needed.tile = found->second;
        tiles.push_back(std::move(needed));
      }
    }
  }
  // A few tiles at a time: they are made in parallel, handed over, and (when not kept)
  // freed before the next ones, so a whole composite never holds every tile at once.
  const size_t chunk = 2 * std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 8);
  for (size_t first = 0; first < tiles.size(); first += chunk) {
    const size_t last = std::min(tiles.size(), first + chunk);
    std::vector<size_t> missing;
    for (size_t i = first; i < last; ++i)
      if (!tiles[i].tile) missing.push_back(i);
    // Each worker writes only to its own entry of tiles, so no lock is needed here. A failure is
    // kept in the entry and looked at after the round, since a worker cannot return from the outer
    // function.
    Parallel(missing.size(), [&](size_t k) {
      Needed& needed = tiles[missing[k]];
      auto tile = std::make_shared<Tile>();
      needed.result = zrimaging::CompositeRect(model, snapshot, settings, needed.rect, tile->rgba);
      // Converted once as the tile is made: a cached tile costs nothing more to show.
      if (needed.result == 0 && display != nullptr) display->convertRGBA(tile->rgba.data(), tile->rgba.size() / 4);
      if (needed.result == 0) needed.tile = std::move(tile);
    });
    {
      std::lock_guard<std::mutex> lock(mCacheMutex);
      for (size_t i = first; i < last; ++i) {
        // The first failure in tile order ends the call before any tile of this round is visited,
        // so the pointer used in the visiting loop is set. Rounds already finished have been
        // handed over by then.
        if (tiles[i].result != 0) return tiles[i].result;
        // While the tiles were being made, another call may have moved the cache on to a newer
        // stamp. Storing these then would file old pixels as current, so they are only used for
        // this call.
        if (keep && mCacheStamp == stamp) mTiles[tiles[i].key] = tiles[i].tile;
      }
    }
    for (size_t i = first; i < last; ++i) {
      // The cache mutex is not held during the visit, so a slow write does not hold up other
      // threads that want the cache.
      const int32_t result = visit(tiles[i].rect, tiles[i].tile->rgba.data());
      // Gives up this call's share at once. A tile that was not cached is freed here; a cached one
      // lives on in mTiles.
      tiles[i].tile.reset();
      if (result != 0) return result;
    }
  }
  return 0;
}

// ---- Flat interface ------------------------------------------------------------------------------

__ZRPreviewView* ZRPreviewViewCreate(__ZRPreviewModel* model) try {
  auto* view = new CPreviewView();
  view->Update([model](CPreviewView::State& s) { s.model = CoreRef<CPreviewModel>::Retain(model); });
  return view;
}
ZR_IMAGING_CATCH_RETURN(nullptr)

__ZRPreviewView* ZRPreviewViewRetain(__ZRPreviewView* view) {
  if (view) view->AddRef();
  return view;
}

void ZRPreviewViewRelease(__ZRPreviewView* view) {
  if (view) view->Release();
}

__ZRPreviewModel* ZRPreviewViewGetModel(__ZRPreviewView* view) {
  // The pointer is lent, not retained for the caller. Someone who needs it beyond the view's next
  // change of model must retain it.
  return view ? view->Get().model.get() : nullptr;
}

int32_t ZRPreviewViewSetModel(__ZRPreviewView* view, __ZRPreviewModel* model) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  // The new model may have quite another size, so its middle is shown; the magnification and the
  // stop are left as they were.
  view->Update([model](CPreviewView::State& s) {
    s.model = CoreRef<CPreviewModel>::Retain(model);
    s.centerSet = false;
  });
  view->Invalidate(nullptr);
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewSetViewportSize(__ZRPreviewView* view, ZRSize size) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  // A zero size is accepted and means there is no viewport yet: MagForStop falls back to a ratio
  // of 1, and ZRPreviewViewCreateViewportImage refuses to draw.
  if (size.width < 0 || size.height < 0) return kZRBadArgumentErr;
  view->Update([size](CPreviewView::State& s) { s.viewport = size; });
  return 0;
}
ZR_IMAGING_CATCH_RESULT

ZRSize ZRPreviewViewGetViewportSize(__ZRPreviewView* view) { return view ? view->Get().viewport : ZRSize{0, 0}; }

int32_t ZRPreviewViewSetDevicePixelRatio(__ZRPreviewView* view, float ratio) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  // The negated comparison also turns away NaN, which would pass a plain test for ratio <= 0.
  if (!(ratio > 0.0f) || !std::isfinite(ratio)) return kZRBadArgumentErr;
  view->Update([ratio](CPreviewView::State& s) { s.devicePixelRatio = ratio; });
  return 0;
}
ZR_IMAGING_CATCH_RESULT

float ZRPreviewViewGetDevicePixelRatio(__ZRPreviewView* view) { return view ? view->Get().devicePixelRatio : 1.0f; }

int32_t ZRPreviewViewSetCanvasSize(__ZRPreviewView* view, ZRSize size) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  // Zero for both sides goes back to the size of the layers' bounds. Zero for just one is refused,
  // since CanvasSize would ignore the other side.
  if (size.width < 0 || size.height < 0 || (size.width == 0) != (size.height == 0)) return kZRBadArgumentErr;
  view->Update([size](CPreviewView::State& s) {
    s.canvasSize = size;
    s.centerSet = false;
  });
  view->Invalidate(nullptr);
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewGetCanvasScene(__ZRPreviewView* view, ZRPreviewScene* scene) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(scene, kZRBadArgumentErr);
  const ZRSize size = CPreviewView::CanvasSize(view->Get());
  *scene = ZRPreviewScene{ZRRectF{0.0f, 0.0f, static_cast<float>(size.width), static_cast<float>(size.height)}, 1.0f,
                          1.0f};
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewGetVisibleScene(__ZRPreviewView* view, ZRPreviewScene* scene) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(scene, kZRBadArgumentErr);
  // Describes the scene of the first pane, which in the plain splits is the whole viewport. It can
  // reach beyond the canvas: a canvas 100 wide in a scene of 200 at magnification 1 starts at -50
  // with a width of 200.
  const CPreviewView::State s = view->Get();
  const CPreviewView::Pane pane = CPreviewView::Panes(s).front();
  const ZRPointF origin = CPreviewView::SceneOrigin(s, pane);
  *scene = ZRPreviewScene{ZRRectF{origin.x, origin.y, pane.sceneLocal.width / s.mag, pane.sceneLocal.height / s.mag},
                          s.mag, s.mag};
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewGetCenter(__ZRPreviewView* view, ZRPointF* center) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(center, kZRBadArgumentErr);
  *center = view->Get().center;
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewSetCenter(__ZRPreviewView* view, ZRPointF center) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  if (!std::isfinite(center.x) || !std::isfinite(center.y)) return kZRBadArgumentErr;
  view->Update([center](CPreviewView::State& s) { s.center = center; });
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewCenterImage(__ZRPreviewView* view) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  view->Update([](CPreviewView::State& s) { s.centerSet = false; });
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewPan(__ZRPreviewView* view, int32_t dx, int32_t dy) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  // The distances are in viewport units and move the centre, not the image: dx = 100 at a
  // magnification of 2 shifts the centre 50 canvas units to the right, so the picture travels
  // left.
  view->Update([dx, dy](CPreviewView::State& s) {
    s.center.x += dx / s.mag;
    s.center.y += dy / s.mag;
  });
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewLocalToCanvasPoint(__ZRPreviewView* view, ZRPointF local, ZRPointF* canvas) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(canvas, kZRBadArgumentErr);
  const CPreviewView::State s = view->Get();
  const auto panes = CPreviewView::Panes(s);
  // A point outside the viewport is measured from the first pane. Inside, the right and bottom
  // edges are excluded, so a point on the dividing line belongs to the second pane. In a side by
  // side before/after view 1000 wide, x = 600 lies 100 into the right pane's scene.
  CPreviewView::Pane pane = panes.front();
  for (const auto& p : panes)
    if (local.x >= p.local.x && local.y >= p.local.y && local.x < p.local.x + p.local.width &&
        local.y < p.local.y + p.local.height)
      pane = p;
  const ZRPointF origin = CPreviewView::SceneOrigin(s, pane);
  *canvas = ZRPointF{origin.x + (local.x - pane.sceneLocal.x) / s.mag, origin.y + (local.y - pane.sceneLocal.y) / s.mag};
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewCanvasToLocalPoint(__ZRPreviewView* view, ZRPointF canvas, ZRPointF* local) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(local, kZRBadArgumentErr);
  const CPreviewView::State s = view->Get();
  // In the before/after modes a canvas point can appear in both panes; the place in the first one
  // is answered.
  const CPreviewView::Pane pane = CPreviewView::Panes(s).front();
  const ZRPointF origin = CPreviewView::SceneOrigin(s, pane);
  *local = ZRPointF{pane.sceneLocal.x + (canvas.x - origin.x) * s.mag, pane.sceneLocal.y + (canvas.y - origin.y) * s.mag};
  return 0;
}
ZR_IMAGING_CATCH_RESULT

float ZRPreviewViewGetScreenMag(__ZRPreviewView* view) { return view ? view->Get().mag : 0.0f; }

int32_t ZRPreviewViewSetScreenMag(__ZRPreviewView* view, float mag) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  if (!(mag > 0.0f) || !std::isfinite(mag)) return kZRBadArgumentErr;
  view->Update([mag](CPreviewView::State& s) {
    // The stop has to give way first, or its own magnification would replace this one in Settle.
    s.stop = kZRPreviewZoomOther;
    s.mag = mag;
  });
  return 0;
}
ZR_IMAGING_CATCH_RESULT

float ZRPreviewViewGetMinMag(__ZRPreviewView* view) { return view ? CPreviewView::MinMag(view->Get()) : 0.0f; }
float ZRPreviewViewGetMaxMag(__ZRPreviewView* view) { return view ? kZRPreviewMaxMag : 0.0f; }
float ZRPreviewViewGetCurrentZoom(__ZRPreviewView* view) { return ZRPreviewViewGetScreenMag(view); }

ZRPreviewZoomStop ZRPreviewViewGetZoomStop(__ZRPreviewView* view) { return view ? view->Get().stop : 0; }

int32_t ZRPreviewViewSetZoomStop(__ZRPreviewView* view, ZRPreviewZoomStop stop) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  switch (stop) {
    case kZRPreviewZoomFit:
    case kZRPreviewZoomFill:
    case kZRPreviewZoomActual:
    case kZRPreviewZoom100:
    case kZRPreviewZoom50:
    case kZRPreviewZoom25:
    case kZRPreviewZoomOther:
      break;
    default:
      return kZRBadArgumentErr;
  }
  // Only the stop is stored, since the magnification follows from it in Settle. Fit and fill
  // therefore go on following the viewport and the canvas, and kZRPreviewZoomOther keeps the
  // current value.
  view->Update([stop](CPreviewView::State& s) { s.stop = stop; });
  return 0;
}
ZR_IMAGING_CATCH_RESULT

ZRPreviewZoomStop ZRPreviewViewGetZoomStopFromMag(float mag) {
  // Exact comparison works because these three values have exact float forms. Fit, fill and actual
  // are not answered, as they depend on a view.
  if (mag == 1.0f) return kZRPreviewZoom100;
  if (mag == 0.5f) return kZRPreviewZoom50;
  if (mag == 0.25f) return kZRPreviewZoom25;
  return kZRPreviewZoomOther;
}

float ZRPreviewViewGetMagFromZoomStop(__ZRPreviewView* view, ZRPreviewZoomStop stop) {
  if (!view) {
    // Without a view only the fixed stops have a magnification.
    CPreviewView::State none;
    return stop == kZRPreviewZoomFit || stop == kZRPreviewZoomFill ? 0.0f : CPreviewView::MagForStop(none, stop);
  }
  return CPreviewView::MagForStop(view->Get(), stop);
}

namespace {

// Sets a magnification keeping the canvas point under a local point where it is.
int32_t ZoomAbout(__ZRPreviewView* view, float x, float y, float (*next)(float)) {
  // Finds the canvas point under (x, y), then chooses the centre that puts it back there at the
  // new magnification. With a scene 800 wide, the centre at 400 and magnification 1, x = 600 is
  // over canvas 600. Going to 2 gives the centre 600 - (600 - 400) / 2 = 500, so the scene starts
  // at 300 and canvas 600 lies at (600 - 300) * 2 = 600 again.
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  view->Update([&](CPreviewView::State& s) {
    const CPreviewView::Pane pane = CPreviewView::Panes(s).front();
    const ZRPointF origin = CPreviewView::SceneOrigin(s, pane);
    const ZRPointF anchor{origin.x + (x - pane.sceneLocal.x) / s.mag, origin.y + (y - pane.sceneLocal.y) / s.mag};
    // The limit is applied before the centre is computed, since a later clamp of the magnification
    // would move the anchor.
    const float mag = std::clamp(next(s.mag), CPreviewView::MinMag(s), kZRPreviewMaxMag);
    s.stop = ZRPreviewViewGetZoomStopFromMag(mag) == kZRPreviewZoomOther ? kZRPreviewZoomOther
                                                                          : ZRPreviewViewGetZoomStopFromMag(mag);
    s.mag = mag;
    s.center = ZRPointF{anchor.x - (x - pane.sceneLocal.x - pane.sceneLocal.width / 2.0f) / mag,
                        anchor.y - (y - pane.sceneLocal.y - pane.sceneLocal.height / 2.0f) / mag};
  });
  return 0;
}

float NextIn(float mag) {
  for (float step : kZoomTable)
    if (step > mag * 1.0001f) return step;
  return kZRPreviewMaxMag;
}

float NextOut(float mag) {
  float best = kZoomTable[0];
  for (float step : kZoomTable)
    if (step < mag * 0.9999f) best = step;
  // Below the smallest step there is nothing to go down to. At 0.01 the loop leaves 1/64, which
  // would zoom in, so the min keeps 0.01.
  return std::min(best, mag);
}

// The middle of the first pane's scene, which is where state.center is shown, so zooming about it
// leaves the centre unchanged. The view must not be null, hence the check in the callers before
// this call.
ZRPointF ViewportCenter(__ZRPreviewView* view) {
  const ZRRect scene = CPreviewView::Panes(view->Get()).front().sceneLocal;
  return ZRPointF{scene.x + scene.width / 2.0f, scene.y + scene.height / 2.0f};
}

}  // namespace

int32_t ZRPreviewViewZoomIn(__ZRPreviewView* view, int32_t x, int32_t y) try {
  return ZoomAbout(view, static_cast<float>(x), static_cast<float>(y), NextIn);
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewZoomOut(__ZRPreviewView* view, int32_t x, int32_t y) try {
  return ZoomAbout(view, static_cast<float>(x), static_cast<float>(y), NextOut);
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewZoomInCurrentCenter(__ZRPreviewView* view) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  const ZRPointF c = ViewportCenter(view);
  return ZoomAbout(view, c.x, c.y, NextIn);
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewZoomOutCurrentCenter(__ZRPreviewView* view) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  const ZRPointF c = ViewportCenter(view);
  return ZoomAbout(view, c.x, c.y, NextOut);
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewZoomToMagCurrentCenter(__ZRPreviewView* view, float mag) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  if (!(mag > 0.0f) || !std::isfinite(mag)) return kZRBadArgumentErr;
  view->Update([mag](CPreviewView::State& s) {
    // The matching stop, or kZRPreviewZoomOther, is recorded with the magnification so that a
    // former fit or fill does not take over again. The centre is left alone.
    s.stop = ZRPreviewViewGetZoomStopFromMag(mag);
    s.mag = mag;
  });
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewZoomToRect(__ZRPreviewView* view, int32_t x, int32_t y, int32_t width, int32_t height,
                                float mag) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  (void)mag;
  if (width <= 0 || height <= 0) return 0;
  const CPreviewView::State now = view->Get();
  const ZRSize canvas = CPreviewView::CanvasSize(now);
  // The rectangle is in canvas units. Cutting it to the canvas first means a selection dragged
  // over the edge zooms to the part that has pixels.
  const ZRRect part = IntersectRects(ZRRect{x, y, width, height}, ZRRect{0, 0, canvas.width, canvas.height});
  if (part.width <= 0 || part.height <= 0) return 0;  // nothing of it on the canvas: the view stays
  view->Update([part](CPreviewView::State& s) {
    const ZRRect scene = CPreviewView::Panes(s).front().sceneLocal;
    if (scene.width <= 0 || scene.height <= 0) return;
    // The smaller ratio shows the whole part: 200 x 100 in a scene of 800 x 600 gives 4 and 6, so
    // 4 is taken and some canvas above and below comes into view.
    const float fit = std::min(static_cast<float>(scene.width) / part.width, static_cast<float>(scene.height) / part.height);
    s.mag = fit;
    s.stop = ZRPreviewViewGetZoomStopFromMag(fit);
    s.center = ZRPointF{part.x + part.width / 2.0f, part.y + part.height / 2.0f};
  });
  return 0;
}
ZR_IMAGING_CATCH_RESULT

ZRPreviewDisplayMode ZRPreviewViewGetDisplayMode(__ZRPreviewView* view) { return view ? view->Get().displayMode : 0; }

int32_t ZRPreviewViewSetDisplayMode(__ZRPreviewView* view, ZRPreviewDisplayMode mode) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  // An unknown mode is refused here because Panes would quietly treat it as a single pane.
  switch (mode) {
    case kZRPreviewDisplaySingle:
    case kZRPreviewDisplaySplitBeforeAfterH:
    case kZRPreviewDisplaySplitH:
    case kZRPreviewDisplaySplitBeforeAfterV:
    case kZRPreviewDisplaySplitV:
      break;
    default:
      return kZRBadArgumentErr;
  }
  view->Update([mode](CPreviewView::State& s) { s.displayMode = mode; });
  return 0;
}
ZR_IMAGING_CATCH_RESULT

ZRPreviewContentMode ZRPreviewViewGetContentMode(__ZRPreviewView* view, ZRPreviewDisplayModeFacet facet) {
  if (!view) return 0;
  return view->Get().contentModes[zrimaging::FacetToRead(facet)];
}

int32_t ZRPreviewViewSetContentMode(__ZRPreviewView* view, ZRPreviewContentMode mode,
                                    ZRPreviewDisplayModeFacet facet) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  switch (mode) {
    case kZRPreviewContentNormal:
    case kZRPreviewContentGray:
    case kZRPreviewContentOverlay:
    case kZRPreviewContentColorMask:
      break;
    default:
      return kZRBadArgumentErr;
  }
  std::vector<int> indexes;
  if (!zrimaging::FacetIndexes(facet, indexes)) return kZRBadArgumentErr;
  // The indexes are the same facet numbers that Panes gives its panes, so a pane reads back the
  // mode set here. One facet value may stand for several of them.
  view->Update([&](CPreviewView::State& s) {
    for (int i : indexes) s.contentModes[i] = mode;
  });
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewSetMaskOverlayColor(__ZRPreviewView* view, float red, float green, float blue) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  view->Update([&](CPreviewView::State& s) {
    s.overlayColor[0] = std::clamp(red, 0.0f, 1.0f);
    s.overlayColor[1] = std::clamp(green, 0.0f, 1.0f);
    s.overlayColor[2] = std::clamp(blue, 0.0f, 1.0f);
  });
  // The overlay colour is baked into the tiles but is part of neither their key nor the stamp, so
  // without this the old colour would stay on screen.
  view->Invalidate(nullptr);
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewSetBackgroundColor(__ZRPreviewView* view, float red, float green, float blue) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  // No tiles are dropped: the background is mixed in only when the viewport image is made.
  view->Update([&](CPreviewView::State& s) {
    s.background[0] = std::clamp(red, 0.0f, 1.0f);
    s.background[1] = std::clamp(green, 0.0f, 1.0f);
    s.background[2] = std::clamp(blue, 0.0f, 1.0f);
  });
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewCreateViewportImage(__ZRPreviewView* view, __ZRImage** out) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  // Held until the image is finished, so a thread inside ZRPreviewViewLockDrawing keeps viewport
  // images from being made elsewhere meanwhile.
  std::lock_guard<std::recursive_mutex> drawing(DrawingLock());
  const CPreviewView::State s = view->Get();
  if (s.viewport.width <= 0 || s.viewport.height <= 0) return kZRBadArgumentErr;
  const float dpr = s.devicePixelRatio;
  // Rounded up so that a partly covered device pixel is included: 101 units at a ratio of 1.5 give
  // 151.5 and so 152 pixels.
  const int32_t width = std::max(1, static_cast<int32_t>(std::ceil(s.viewport.width * dpr)));
  const int32_t height = std::max(1, static_cast<int32_t>(std::ceil(s.viewport.height * dpr)));
  // The fill of 255 sets the alpha bytes; later code writes only the three colour bytes, so the
  // image is opaque throughout.
  std::vector<uint8_t> pixels(static_cast<size_t>(width) * height * 4, 255);
  const auto toByte = [](float v) { return static_cast<uint8_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); };
  for (size_t i = 0; i < pixels.size(); i += 4)
    for (int c = 0; c < 3; ++c) pixels[i + c] = toByte(s.background[c]);

  // The model's pixels in the monitor's colours (the background is the window's own colour
  // and is not converted).
  std::shared_ptr<const ZRDisplayTransform> display;
  if (__ZRColorProfile* profile = s.model ? s.model->ColorProfile() : nullptr) {
    display = ZRDisplayTransform::forProfile(profile);
    // An identity transform is dropped, which skips the conversion and lets these tiles share the
    // cache with unconverted ones.
    if (display && display->isIdentity()) display.reset();
  }
  // The level is chosen for device pixels, hence the ratio: a magnification of 0.5 at a ratio of 2
  // asks for the level of 1. The cap of 19 is also the highest level
  // ZRPreviewViewCreateCompositeImage accepts.
  const int32_t level = std::min(ZRPreviewMagToLevel(s.mag * dpr), 19);
  const double levelMag = ZRPreviewLevelToMag(level);
  for (const CPreviewView::Pane& pane : CPreviewView::Panes(s)) {
    if (pane.local.width <= 0 || pane.local.height <= 0) continue;
    const ZRPointF origin = CPreviewView::SceneOrigin(s, pane);
    // Device pixels of the pane and the level pixels each shows (its centre's).
    const int32_t dx0 = static_cast<int32_t>(std::floor(pane.local.x * dpr));
    const int32_t dy0 = static_cast<int32_t>(std::floor(pane.local.y * dpr));
    const int32_t dx1 = std::min(width, static_cast<int32_t>(std::ceil((pane.local.x + pane.local.width) * dpr)));
    const int32_t dy1 = std::min(height, static_cast<int32_t>(std::ceil((pane.local.y + pane.local.height) * dpr)));
    // Samples at the middle of the device pixel. With a ratio of 2, dx = 3 is local 1.75; at a
    // magnification of 0.5 with origin and scene at 0 that is canvas 3.5, so level pixel 3 when
    // levelMag is 1. floor, unlike a cast, keeps points left of the canvas negative.
    const auto levelX = [&](int32_t dx) {
      const double local = (dx + 0.5) / dpr;
      return static_cast<int32_t>(std::floor((origin.x + (local - pane.sceneLocal.x) / s.mag) * levelMag));
    };
    const auto levelY = [&](int32_t dy) {
      const double local = (dy + 0.5) / dpr;
      return static_cast<int32_t>(std::floor((origin.y + (local - pane.sceneLocal.y) / s.mag) * levelMag));
    };
    // Checked before the mapping, because dx1 - 1 and dy1 - 1 must be pixels of the pane.
    if (dx1 <= dx0 || dy1 <= dy0) continue;
    // The rectangle spans what the first and last device pixels map to. The drawing loop uses the
    // same two functions, which do not decrease, so its indexes stay within the buffer.
    const int32_t lx0 = levelX(dx0), lx1 = levelX(dx1 - 1), ly0 = levelY(dy0), ly1 = levelY(dy1 - 1);
    const ZRRect levelRect{lx0, ly0, lx1 - lx0 + 1, ly1 - ly0 + 1};
    std::vector<float> rgba;
    const int32_t result = view->Composite(s, level, pane.facetIndex, true, levelRect, rgba, display.get());
    if (result != 0) return result;
    const ZRSize canvas = LevelSize(CPreviewView::CanvasSize(s), level);
    for (int32_t dy = dy0; dy < dy1; ++dy) {
      const int32_t ly = levelY(dy);
      for (int32_t dx = dx0; dx < dx1; ++dx) {
        const int32_t lx = levelX(dx);
        // Beyond the canvas the background already in the image is left to show.
        if (lx < 0 || ly < 0 || lx >= canvas.width || ly >= canvas.height) continue;
        const float* p = &rgba[(static_cast<size_t>(ly - levelRect.y) * levelRect.width + (lx - levelRect.x)) * 4];
        uint8_t* o = &pixels[(static_cast<size_t>(dy) * width + dx) * 4];
        // The colours are not premultiplied, so they are weighted by alpha here: white at alpha
        // 0.5 over black gives 0.5, which becomes byte 128.
        for (int c = 0; c < 3; ++c) o[c] = toByte(p[c] * p[3] + s.background[c] * (1.0f - p[3]));
      }
    }
  }
  __ZRImage* image = nullptr;
  int32_t result = ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 8, 4, kZRColorSpaceRGB, 1,
                                            kZRImageDataSourceMemory, &image);
  if (result == 0) result = ZRImageWrite2(image, ZRRect{0, 0, width, height}, 0, -1, pixels.data(), 0, 0);
  // On failure the half-made image is released and *out stays null, so the caller owns an image
  // only when 0 is returned.
  if (result != 0) {
    if (image) ZRImageRelease(image);
    return result;
  }
  *out = image;
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewCreateCompositeImage(__ZRPreviewView* view, int32_t level, ZRPreviewDisplayModeFacet facet,
                                          int32_t flags, __ZRImage** out) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(out, kZRBadArgumentErr);
  *out = nullptr;
  if (level < 0 || level > 19) return kZRBadArgumentErr;
  std::vector<int> indexes;
  // A facet value that covers several indexes is drawn with the first of them, since one image
  // shows one facet.
  if (!zrimaging::FacetIndexes(facet, indexes)) return kZRBadArgumentErr;
  const CPreviewView::State s = view->Get();
  const ZRSize size = LevelSize(CPreviewView::CanvasSize(s), level);
  const ZRRect rect{0, 0, size.width, size.height};
  __ZRImage* image = nullptr;
  // No display transform is passed on below, so the image holds the model's own colours rather
  // than a monitor's.
  int32_t result = ZRImageCreateWithParams2(rect, 32, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceMemory, &image);
  // Each tile goes straight into the image.
  if (result == 0)
    result = view->CompositeTiles(s, level, indexes.front(), (flags & kZRPreviewCompositeContentMode) != 0, rect,
                                  [image](const ZRRect& tile, const float* pixels) {
                                    // The row length is in bytes: four floats of four bytes make
                                    // 16 per pixel, and an edge tile's rows are only as long as
                                    // its cropped width.
                                    return ZRImageWrite2(image, tile, 0, -1, pixels, tile.width * 16, 0);
                                  },
                                  false);
  // A failed creation skips the tiles, and a failed tile write comes back through CompositeTiles,
  // so this one test covers both.
  if (result != 0) {
    if (image) ZRImageRelease(image);
    return result;
  }
  *out = image;
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewDrawOverlays(__ZRPreviewView* view, ZRPreviewOverlayDrawer* drawer) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(drawer, kZRBadArgumentErr);
  // Overlays are drawn in the order they were registered, so a later one lies over an earlier one.
  for (const auto& overlay : view->Overlays())
    if (overlay->visible) overlay->Draw(view, drawer);
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewInvalidateAll(__ZRPreviewView* view) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  view->Invalidate(nullptr);
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewInvalidateCanvasRect(__ZRPreviewView* view, ZRRect rect) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  // An empty rectangle is accepted and drops nothing; it must not be taken for the null that
  // clears the whole cache.
  if (rect.width > 0 && rect.height > 0) view->Invalidate(&rect);
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewFlushCache(__ZRPreviewView* view) { return ZRPreviewViewInvalidateAll(view); }

// Works on the cache first and calls the display handler last, so a handler that draws at once
// finds the outdated tiles gone. The handler is called even if no layer reported a change.
int32_t ZRPreviewViewUpdate(__ZRPreviewView* view) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  const CPreviewView::State s = view->Get();
  if (s.model) {
    // The layers' changed pixels, through their placement, drop the tiles they touch.
    for (const auto& layer : s.model->AllLayers()) {
      const ZRRect changed = layer->TakeChanged();
      if (changed.width <= 0 || changed.height <= 0) continue;
      const ZROrientation o = layer->Get().orientation;
      // Changes are reported in the layer's own pixels, whereas Invalidate expects canvas units,
      // so the rectangle goes through the layer's current orientation.
      const ZRRect canvas = ZRAffineTransformTransformRect(
          changed, ZRAffineTransformMake(o.angle, o.scaleX, o.scaleY, o.centerX, o.centerY, o.offsetX, o.offsetY));
      view->Invalidate(&canvas);
    }
  }
  if (view->displayHandler) view->displayHandler(view->displayUser);
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewRefresh(__ZRPreviewView* view) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  // Asks for a redraw only: no layer changes are collected and no tiles are dropped, unlike
  // ZRPreviewViewUpdate.
  if (view->displayHandler) view->displayHandler(view->displayUser);
  return 0;
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewSetDisplayHandler(__ZRPreviewView* view, ZRPreviewViewDisplayHandler handler, void* user) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  // The user value is passed back as it is and the view takes no ownership of it, so it must
  // outlive the handler's use. A null handler switches the calls off.
  view->displayHandler = handler;
  view->displayUser = user;
  return 0;
}
ZR_IMAGING_CATCH_RESULT

bool ZRPreviewViewIsThreaded(__ZRPreviewView* view) { return view != nullptr; }

// Lock and unlock must be paired on the same thread, and as the lock is recursive, each nested
// lock needs its own unlock.
void ZRPreviewViewLockDrawing() { DrawingLock().lock(); }
void ZRPreviewViewUnlockDrawing() { DrawingLock().unlock(); }

int32_t ZRPreviewViewRegisterOverlay(__ZRPreviewView* view, __ZRPreviewOverlay* overlay) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(overlay, kZRBadArgumentErr);
  return view->Register(overlay);
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewUnregisterOverlay(__ZRPreviewView* view, __ZRPreviewOverlay* overlay) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(overlay, kZRBadArgumentErr);
  return view->Unregister(overlay);
}
ZR_IMAGING_CATCH_RESULT

int32_t ZRPreviewViewGetOverlayCount(__ZRPreviewView* view) {
  return view ? static_cast<int32_t>(view->Overlays().size()) : 0;
}

// Checks the message before any overlay sees it, then passes it round in registration order. The
// enabled flag is read when an overlay's turn comes, so a handler that disables a later overlay
// stops it within the same round.
int32_t ZRPreviewViewSendInput(__ZRPreviewView* view, ZRMessageParams* params) try {
  ZR_IMAGING_REQUIRE(view, kZRBadArgumentErr);
  ZR_IMAGING_REQUIRE(params, kZRBadArgumentErr);
  switch (params->GetCode()) {
    case kZRMessageMouseDown:
    case kZRMessageMouseDrag:
    case kZRMessageMouseUp:
    case kZRMessageMouseMove: {
      ZRMouse* mouse = nullptr;
      // Parameter 0 has to hold an object of the type that belongs to the code, so mouse and key
      // messages with a missing or wrong object do not reach the overlays.
      if (params->ParamObject(0, &mouse) != 0) return kZRBadArgumentErr;
      break;
    }
    case kZRMessageKeyDown:
    case kZRMessageKeyUp: {
      ZRPreviewKeyEvent* key = nullptr;
      if (params->ParamObject(0, &key) != 0) return kZRBadArgumentErr;
      break;
    }
    default:
      return kZRBadArgumentErr;
  }
  // Overlays registered or released by a handler during the round take effect after it;
  // the copy keeps every overlay of the round alive.
  for (const auto& overlay : view->Overlays())
    if (overlay->enabled) overlay->Input(view, params);
  return 0;
}
ZR_IMAGING_CATCH_RESULT

// ---- Draw context ------------------------------------------------------------------------------

ZRPreviewOverlayDrawContext::~ZRPreviewOverlayDrawContext() = default;

ZRPointF ZRPreviewOverlayDrawContext::CanvasToLocal(ZRPointF canvas) const {
  // Set beforehand because the result of the call is not looked at: with a null view the answer is
  // (0, 0).
  ZRPointF local{0.0f, 0.0f};
  ZRPreviewViewCanvasToLocalPoint(view, canvas, &local);
  return local;
}

// Gives 0 when there is no view, so code that divides by it has to allow for that.
float ZRPreviewOverlayDrawContext::ScreenMag() const { return ZRPreviewViewGetScreenMag(view); }
