// The object behind __ZRPreviewView. Its state (the geometry, the modes and the overlays)
// is guarded by its lock; drawing copies what it needs under the lock and composites
// outside it. Composited tiles are kept by level, facet and content mode until the model
// or a layer changes (their stamps) or the owner invalidates them.
#pragma once

#include "Composite.h"
#include "PreviewOverlay.h"

#include "ZRImaging/ZRPreviewView.h"

#include <ZRCore/ZRDisplayTransform.h>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <tuple>
#include <vector>

class CPreviewView : public CBaseCore {
 public:
  struct State {
    zrimaging::CoreRef<CPreviewModel> model;
    ZRSize viewport{0, 0};
    float devicePixelRatio = 1.0f;
    ZRSize canvasSize{0, 0};  // set by the owner; (0, 0): the union of the layers
    float mag = 1.0f;
    ZRPointF center{0.0f, 0.0f};
    bool centerSet = false;
    ZRPreviewZoomStop stop = kZRPreviewZoomFit;
    ZRPreviewDisplayMode displayMode = kZRPreviewDisplaySingle;
    ZRPreviewContentMode contentModes[5] = {kZRPreviewContentNormal, kZRPreviewContentNormal,
                                            kZRPreviewContentNormal, kZRPreviewContentNormal,
                                            kZRPreviewContentNormal};
    float overlayColor[3] = {1.0f, 0.0f, 0.0f};
    float background[3] = {0.5f, 0.5f, 0.5f};
  };

  // One part of the viewport and the facet it shows.
  struct Pane {
    ZRRect local{0, 0, 0, 0};       // the part of the widget (local pixels) it covers
    ZRRect sceneLocal{0, 0, 0, 0};  // the part over which its scene is laid out (centred)
    int32_t facetIndex = 0;
  };

  CPreviewView() = default;
  ~CPreviewView() override;

  State Get() const {
    std::lock_guard<std::mutex> lock(mMutex);
    return mState;
  }
  template <class Change>
  void Update(Change change) {
    std::lock_guard<std::mutex> lock(mMutex);
    change(mState);
    Settle(mState);
  }

  // The canvas size of a state (the owner's, else the layers' union; at least 1 x 1).
  static ZRSize CanvasSize(const State& state);
  // The magnification of a stop for a state; 0 for 'zOth' and unknown codes.
  static float MagForStop(const State& state, ZRPreviewZoomStop stop);
  static float MinMag(const State& state);
  // The panes of the display mode: where each facet shows, and the scene's size in one.
  static std::vector<Pane> Panes(const State& state);
  // The top left of the visible scene on the canvas.
  static ZRPointF SceneOrigin(const State& state, const Pane& pane);
  // Holds the magnification in range, applies fit and fill, and keeps the centre sensible.
  static void Settle(State& state);

  // Overlays, in the order of registration (the view holds one reference of each).
  int32_t Register(CPreviewOverlay* overlay);
  int32_t Unregister(CPreviewOverlay* overlay);
  std::vector<zrimaging::CoreRef<CPreviewOverlay>> Overlays() const;

  // Composites `rect` of a level's canvas for a facet, with the cache; with a `display`
  // conversion the pixels come converted by it (and are cached so).
  int32_t Composite(const State& state, int32_t level, int32_t facetIndex, bool contentMode, ZRRect rect,
                    std::vector<float>& rgba, const ZRDisplayTransform* display = nullptr);
  // The same tile by tile: the tiles the rectangle touches are made (on a few threads), then
  // `visit` sees each one's rectangle (inside the level's canvas) and straight RGBA pixels,
  // in turn on the calling thread. The first non-zero answer ends the walk and is returned.
  // Without `keep` new tiles are not cached (a whole composite for a caller would fill
  // the cache with tiles the screen may never show).
  int32_t CompositeTiles(const State& state, int32_t level, int32_t facetIndex, bool contentMode, ZRRect rect,
                         const std::function<int32_t(const ZRRect&, const float*)>& visit, bool keep = true,
                         const ZRDisplayTransform* display = nullptr);
  void Invalidate(const ZRRect* canvasRect);

  ZRPreviewViewDisplayHandler displayHandler = nullptr;
  void* displayUser = nullptr;

 private:
  struct Tile {
    std::vector<float> rgba;  // straight RGBA of the tile's rectangle
  };
  // level, facet, mode, row, column, and the id of the display conversion the pixels went
  // through (0: none)
  using TileKey = std::tuple<int32_t, int32_t, uint32_t, int32_t, int32_t, uint64_t>;

  mutable std::mutex mMutex;
  State mState;
  std::vector<zrimaging::CoreRef<CPreviewOverlay>> mOverlays;

  std::mutex mCacheMutex;
  std::map<TileKey, std::shared_ptr<const Tile>> mTiles;
  uint64_t mCacheStamp = 0;  // the model's combined stamp the tiles were made from
  uint64_t mDisplayId = 0;   // the display conversion of the converted tiles kept
};
