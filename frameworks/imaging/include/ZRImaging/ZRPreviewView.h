// The preview view: shows a preview model in a viewport of the widget's own (local)
// pixels, at a screen magnification about a centre on the canvas, in one of the display
// modes, and routes the widget's input to the overlays registered with it.
//
// Canvas: the document's pixels at magnification 1 ((0, 0) at the top left); its size is
// set by the owner (SetCanvasSize), else it is the union of the model's layers as placed.
//
// Compositing: on the processor, in tiles of 512 x 512 pixels of the mip level that shows
// the magnification without enlarging (ZRPreviewMagToLevel). Layers are laid bottom to top
// by the effects engine's blend (the document merge's arithmetic), each with the opacity,
// blend mode and visibility of the facet being drawn and the product of its shown masks
// ('mtNO'; trimasks read through their encoding); a group composites its layers first and
// is then laid like a layer. An overlay layer has no pixels of its own: its masks show as
// a tint. Layers are read from a copy taken under the model's lock; a layer that leaves
// the model while a composite runs is skipped, and a data source that fails leaves its
// layer out. Nothing is written to the model or its sources.
//
// Display modes: 'dSin' the whole viewport is facet 1; 'dSBH' shows the scene twice side
// by side (left half facet 2, right half facet 8), 'dSBV' twice one above the other (top
// facet 4, bottom facet 16); 'dSpH' and 'dSpV' show the scene once, split in the middle
// (left facet 2 / right facet 8, top facet 4 / bottom facet 16).
//
// Content modes show the selected layer's selected mask: 'cmSN' the composite, 'cmSG' the
// mask as grey, 'cmSO' the composite with the overlay colour laid at half strength where
// the mask is empty (fading as it fills), 'cmCM' the composite where the mask is full and
// the overlay colour, opaque, where it is empty.
//
// Zoom: the magnification stays within [GetMinMag, GetMaxMag]. Stops: 'zFit' (the canvas
// fits), 'zFil' (the canvas fills the viewport), 'zAct' (one canvas pixel per device
// pixel), 'z100' (1.0), 'z50p' (0.5), 'z25p' (0.25), 'zOth' (any other magnification).
// The centre is held so that a canvas larger than the viewport covers it and a smaller one
// sits in the middle.
//
// Threads: the view is driven from the main thread; CreateCompositeImage and the drawing
// of tiles may run on any thread (they take the view's lock only to copy its state).
// Results: 0; 1005 for a null handle or pointer, or a value out of range; 1016 for an
// overlay the view does not hold; the data sources' and the image store's codes.
#pragma once

#include "ZRImagingTypes.h"
#include "ZRMessageParams.h"
#include "ZRPreviewOverlay.h"

class BaseTileColumnSet;

typedef uint32_t ZRPreviewZoomStop;
enum : ZRPreviewZoomStop {
  kZRPreviewZoomFit = ZRFourCharCode("zFit"),
  kZRPreviewZoomFill = ZRFourCharCode("zFil"),
  kZRPreviewZoomActual = ZRFourCharCode("zAct"),
  kZRPreviewZoom100 = ZRFourCharCode("z100"),
  kZRPreviewZoom50 = ZRFourCharCode("z50p"),
  kZRPreviewZoom25 = ZRFourCharCode("z25p"),
  kZRPreviewZoomOther = ZRFourCharCode("zOth"),
};

// The side of a composite tile, in pixels of its mip level.
constexpr int32_t kZRPreviewTileSize = 512;
// The magnification limits (the minimum falls further when the fit needs it).
constexpr float kZRPreviewMinMag = 1.0f / 64.0f;
constexpr float kZRPreviewMaxMag = 32.0f;

// +1: a view over a model (retained; null: an empty view), viewport 0 x 0, stop 'zFit',
// display mode 'dSin', content mode 'cmSN'. Null without memory.
ZRIMAGING_EXPORT __ZRPreviewView* ZRPreviewViewCreate(__ZRPreviewModel* model);
ZRIMAGING_EXPORT __ZRPreviewView* ZRPreviewViewRetain(__ZRPreviewView* view);
ZRIMAGING_EXPORT void ZRPreviewViewRelease(__ZRPreviewView* view);
// The model, lent; setting retains the new one and invalidates everything.
ZRIMAGING_EXPORT __ZRPreviewModel* ZRPreviewViewGetModel(__ZRPreviewView* view);
ZRIMAGING_EXPORT int32_t ZRPreviewViewSetModel(__ZRPreviewView* view, __ZRPreviewModel* model);

// ---- Geometry -------------------------------------------------------------------------------

// The viewport in local pixels (each side at least 0) and the device pixels per local one
// (above 0).
ZRIMAGING_EXPORT int32_t ZRPreviewViewSetViewportSize(__ZRPreviewView* view, ZRSize size);
ZRIMAGING_EXPORT ZRSize ZRPreviewViewGetViewportSize(__ZRPreviewView* view);
ZRIMAGING_EXPORT int32_t ZRPreviewViewSetDevicePixelRatio(__ZRPreviewView* view, float ratio);
ZRIMAGING_EXPORT float ZRPreviewViewGetDevicePixelRatio(__ZRPreviewView* view);  // 1 for null
// The canvas size (both sides above 0); (0, 0) goes back to the union of the layers.
ZRIMAGING_EXPORT int32_t ZRPreviewViewSetCanvasSize(__ZRPreviewView* view, ZRSize size);
// The whole canvas at magnification 1.
ZRIMAGING_EXPORT int32_t ZRPreviewViewGetCanvasScene(__ZRPreviewView* view, ZRPreviewScene* scene);
// The part of the canvas the viewport (of the first facet) shows, at the screen
// magnification.
ZRIMAGING_EXPORT int32_t ZRPreviewViewGetVisibleScene(__ZRPreviewView* view, ZRPreviewScene* scene);
ZRIMAGING_EXPORT int32_t ZRPreviewViewGetCenter(__ZRPreviewView* view, ZRPointF* center);
ZRIMAGING_EXPORT int32_t ZRPreviewViewSetCenter(__ZRPreviewView* view, ZRPointF center);
ZRIMAGING_EXPORT int32_t ZRPreviewViewCenterImage(__ZRPreviewView* view);
// Moves what is shown by (dx, dy) local pixels: the centre moves by (dx, dy) / mag.
ZRIMAGING_EXPORT int32_t ZRPreviewViewPan(__ZRPreviewView* view, int32_t dx, int32_t dy);
// A local point of the widget to the canvas and back (through the facet the point lies in;
// CanvasToLocal uses the first facet).
ZRIMAGING_EXPORT int32_t ZRPreviewViewLocalToCanvasPoint(__ZRPreviewView* view, ZRPointF local, ZRPointF* canvas);
ZRIMAGING_EXPORT int32_t ZRPreviewViewCanvasToLocalPoint(__ZRPreviewView* view, ZRPointF canvas, ZRPointF* local);

// ---- Magnification ---------------------------------------------------------------------------

ZRIMAGING_EXPORT float ZRPreviewViewGetScreenMag(__ZRPreviewView* view);  // 0 for null
// Clamped to [min, max]; the stop becomes the one the magnification names.
ZRIMAGING_EXPORT int32_t ZRPreviewViewSetScreenMag(__ZRPreviewView* view, float mag);
ZRIMAGING_EXPORT float ZRPreviewViewGetMinMag(__ZRPreviewView* view);
ZRIMAGING_EXPORT float ZRPreviewViewGetMaxMag(__ZRPreviewView* view);
// The magnification shown (the screen magnification).
ZRIMAGING_EXPORT float ZRPreviewViewGetCurrentZoom(__ZRPreviewView* view);
// The stop last set; 'zFit' and 'zFil' follow the viewport's size.
ZRIMAGING_EXPORT ZRPreviewZoomStop ZRPreviewViewGetZoomStop(__ZRPreviewView* view);
// A stop other than 'zOth' sets its magnification; 'zOth' keeps the magnification.
ZRIMAGING_EXPORT int32_t ZRPreviewViewSetZoomStop(__ZRPreviewView* view, ZRPreviewZoomStop stop);
// 'z100', 'z50p', 'z25p' for exactly 1, 0.5, 0.25; 'zOth' for anything else.
ZRIMAGING_EXPORT ZRPreviewZoomStop ZRPreviewViewGetZoomStopFromMag(float mag);
// The magnification of a stop for this view (fit and fill need its viewport); 0 for
// 'zOth' and unknown codes.
ZRIMAGING_EXPORT float ZRPreviewViewGetMagFromZoomStop(__ZRPreviewView* view, ZRPreviewZoomStop stop);
// The next magnification of the zoom table above (below) the current one, keeping the
// canvas point under the local point where it is.
ZRIMAGING_EXPORT int32_t ZRPreviewViewZoomIn(__ZRPreviewView* view, int32_t x, int32_t y);
ZRIMAGING_EXPORT int32_t ZRPreviewViewZoomOut(__ZRPreviewView* view, int32_t x, int32_t y);
ZRIMAGING_EXPORT int32_t ZRPreviewViewZoomInCurrentCenter(__ZRPreviewView* view);
ZRIMAGING_EXPORT int32_t ZRPreviewViewZoomOutCurrentCenter(__ZRPreviewView* view);
ZRIMAGING_EXPORT int32_t ZRPreviewViewZoomToMagCurrentCenter(__ZRPreviewView* view, float mag);
// Shows the part of the rectangle (canvas) that lies on the canvas as large as the
// viewport allows, centred; `mag` is the caller's current magnification (not used beyond
// the clamp). An empty rectangle, or one wholly off the canvas, keeps the view (0).
ZRIMAGING_EXPORT int32_t ZRPreviewViewZoomToRect(__ZRPreviewView* view, int32_t x, int32_t y, int32_t width,
                                                 int32_t height, float mag);

// ---- Display ----------------------------------------------------------------------------------

ZRIMAGING_EXPORT ZRPreviewDisplayMode ZRPreviewViewGetDisplayMode(__ZRPreviewView* view);
ZRIMAGING_EXPORT int32_t ZRPreviewViewSetDisplayMode(__ZRPreviewView* view, ZRPreviewDisplayMode mode);
// Per facet (several bits: each; -1: all); the getter reads the lowest facet named.
ZRIMAGING_EXPORT ZRPreviewContentMode ZRPreviewViewGetContentMode(__ZRPreviewView* view,
                                                                  ZRPreviewDisplayModeFacet facet);
ZRIMAGING_EXPORT int32_t ZRPreviewViewSetContentMode(__ZRPreviewView* view, ZRPreviewContentMode mode,
                                                     ZRPreviewDisplayModeFacet facet);
// The colour of the mask content modes and of overlay layers (red, green, blue 0 .. 1).
ZRIMAGING_EXPORT int32_t ZRPreviewViewSetMaskOverlayColor(__ZRPreviewView* view, float red, float green, float blue);
// The colour behind the canvas and behind transparent parts of it (0 .. 1).
ZRIMAGING_EXPORT int32_t ZRPreviewViewSetBackgroundColor(__ZRPreviewView* view, float red, float green, float blue);

// The viewport as shown: +1 in *out, an 8-bit RGBA image (red first, alpha 255) of the
// viewport's size in device pixels. 1005 for an empty viewport. The canvas is in the
// monitor's colours when the model has a colour profile (ZRPreviewModelSetColorProfile):
// each composite tile is converted once, as it is made, and kept converted.
ZRIMAGING_EXPORT int32_t ZRPreviewViewCreateViewportImage(__ZRPreviewView* view, __ZRImage** out);
// +1 in *out: the whole canvas at a mip level (0 .. 19) as one facet shows it, a float
// RGBA image with transparency (the composite before the background). Flag bit 1 applies
// the facet's content mode.
ZRIMAGING_EXPORT int32_t ZRPreviewViewCreateCompositeImage(__ZRPreviewView* view, int32_t level,
                                                           ZRPreviewDisplayModeFacet facet, int32_t flags,
                                                           __ZRImage** out);
enum : int32_t { kZRPreviewCompositeContentMode = 1 };

// Draws the visible overlays (the overlay's own drawing, then 'mdrw' to its handler).
ZRIMAGING_EXPORT int32_t ZRPreviewViewDrawOverlays(__ZRPreviewView* view, ZRPreviewOverlayDrawer* drawer);

// ---- Invalidation and refresh ------------------------------------------------------------------

// Forget every composite tile / those a canvas rectangle touches; the next drawing makes
// them again. FlushCache frees the cache's memory too.
ZRIMAGING_EXPORT int32_t ZRPreviewViewInvalidateAll(__ZRPreviewView* view);
ZRIMAGING_EXPORT int32_t ZRPreviewViewInvalidateCanvasRect(__ZRPreviewView* view, ZRRect rect);
ZRIMAGING_EXPORT int32_t ZRPreviewViewFlushCache(__ZRPreviewView* view);
// Takes the layers' changed rectangles into the cache and asks the owner to draw
// (Update: what changed; Refresh: everything).
ZRIMAGING_EXPORT int32_t ZRPreviewViewUpdate(__ZRPreviewView* view);
ZRIMAGING_EXPORT int32_t ZRPreviewViewRefresh(__ZRPreviewView* view);
// The owner's request to draw (the widget's update), with a user value.
typedef void (*ZRPreviewViewDisplayHandler)(void* user);
ZRIMAGING_EXPORT int32_t ZRPreviewViewSetDisplayHandler(__ZRPreviewView* view, ZRPreviewViewDisplayHandler handler,
                                                        void* user);
// Tiles are composited on worker threads while drawing.
ZRIMAGING_EXPORT bool ZRPreviewViewIsThreaded(__ZRPreviewView* view);
// The process-wide drawing lock: drawing waits while it is held (recursive per thread).
ZRIMAGING_EXPORT void ZRPreviewViewLockDrawing();
ZRIMAGING_EXPORT void ZRPreviewViewUnlockDrawing();

// ---- Drawing passes ----------------------------------------------------------------------------------

// The level the viewport is drawn from: the one that shows the screen magnification in
// device pixels without enlarging, at most 19. 0 for null.
ZRIMAGING_EXPORT int32_t ZRPreviewViewGetDrawLevel(__ZRPreviewView* view);
// +1 in *out: the layer tiles that drawing one facet of the viewport reads. For each
// 512-pixel cell of the draw level's canvas that the facet shows, one item per tile of the
// image of each layer visible in the facet whose placed pixels reach into the cell: id the
// preview layer's id, sub id -1, type 1, row and column of the tile in the layer's image at
// the draw level (512-pixel tiles). A group lists its layers; overlay layers have no
// pixels and are not listed. The layout's level is the draw level. A facet the display
// mode does not show (or several facets at once) gives an empty layout. 1005 for a null
// view or out.
ZRIMAGING_EXPORT int32_t ZRPreviewViewCreateVisibleTiles(__ZRPreviewView* view, ZRPreviewDisplayModeFacet facet,
                                                         BaseTileColumnSet** out);

// ---- Overlays and input --------------------------------------------------------------------------

// Registers an overlay (retained by the view; again: 0, nothing changes).
ZRIMAGING_EXPORT int32_t ZRPreviewViewRegisterOverlay(__ZRPreviewView* view, __ZRPreviewOverlay* overlay);
ZRIMAGING_EXPORT int32_t ZRPreviewViewUnregisterOverlay(__ZRPreviewView* view, __ZRPreviewOverlay* overlay);
ZRIMAGING_EXPORT int32_t ZRPreviewViewGetOverlayCount(__ZRPreviewView* view);
// One input message (' mdn', 'mdrg', ' mup', 'mmve' with a ZRMouse, ' kdn', ' kup' with a
// ZRPreviewKeyEvent as first parameter; params borrowed) to the enabled overlays. 1005 for
// another code or a missing record.
ZRIMAGING_EXPORT int32_t ZRPreviewViewSendInput(__ZRPreviewView* view, ZRMessageParams* params);
