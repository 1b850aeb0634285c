// The arithmetic of gallery-wrap wings that the resize module's image source and the
// engine plug-ins' pixel source share: the strip that a painting method mirrors, where the
// eight wings and their strips lie, the box blur that softens a wing, the overlay colour
// laid over it, and the overlap of a positioned tile with a block. Each source keeps its
// own answers around these (its sample layout, its colour conversion, its error codes).
//
// Pixel memory is interleaved: `planes` samples of `bytesPerSample` bytes per pixel, rows
// `rowBytes` apart. No state: any thread.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>
#include <ResizeEngine/VTScene.h>

#include <cstdint>

namespace VTGalleryWrapPixels {

constexpr int32_t kRefused = 1;   // a sample size the operation does not handle
constexpr int32_t kNoMemory = 2;  // its work rows could not be had

// The positions of the wings, clockwise from the top-left corner: the order in which they
// are made, written and listed.
enum WingPosition : int32_t {
  kTopLeft = 0,
  kTop = 1,
  kTopRight = 2,
  kRight = 3,
  kBottomRight = 4,
  kBottom = 5,
  kBottomLeft = 6,
  kLeft = 7,
  kWingCount = 8,
};

// The width of the strip a method mirrors for a border of `border` pixels, and whether the
// wing is softened: reflect (0) and reflect soft (1) the whole border, stretch (2) and
// stretch soft (3) a quarter of it (rounded), any other method nothing.
RESIZEENGINE_EXPORT void WingStrip(int32_t method, int32_t border, int32_t* strip, bool* soft);

// One wing: the strip of the resized content it is made from and the rectangle it fills in
// the bordered result (x, y, width, height in result pixels), and how the strip is
// mirrored onto it (1 left to right, 2 top to bottom, 3 both).
struct Wing {
  float sourceX, sourceY, sourceWidth, sourceHeight;
  float x, y, width, height;
  int32_t flip;
};

// The eight wings around content that starts at (cx, cy) in the bordered result, `width`
// by `height` pixels, whose right and bottom edges are `right` and `bottom`; `border` the
// border width and `strip` the strip width. `sourceOffset` moves every strip right and
// down (0 when the strips are taken from the content itself, the border when they are
// taken from a document that has already grown by it).
RESIZEENGINE_EXPORT void WingLayout(float cx, float cy, float border, float strip, float width, float height,
                                    float right, float bottom, float sourceOffset, Wing wings[kWingCount]);

// Softens the first `components` samples of every pixel in place: each row is averaged
// over a window of 2 × radius + 1 samples (values beyond the ends repeat the end values),
// then each column of those averages likewise; an average is the window's sum × 1 / window
// + 0.5, truncated. 8-, 16- and 32-bit unsigned samples (the last with 64-bit sums).
RESIZEENGINE_EXPORT int32_t BoxBlur(void* bits, int64_t width, int64_t height, int64_t rowBytes, int32_t planes,
                                    int32_t components, int32_t bytesPerSample, int32_t radius);

// Lays a colour over the samples in place: sample k of each pixel (k below `components`)
// becomes trunc(colour[first + k] × a + v × (1 − a) + 0.5), at most the sample's maximum,
// for k with first + k below 4. 8- and 16-bit samples.
RESIZEENGINE_EXPORT int32_t OverlayColor(void* bits, int64_t width, int64_t height, int64_t rowBytes, int32_t planes,
                                         int32_t components, int32_t bytesPerSample, const double colour[4],
                                         int32_t first, float opacity);

// Where a positioned piece (a wing, or a strip of content) lands in a block, both scenes
// measured at the block's magnifications: the piece's pixels `from` (relative to the
// piece's own origin) go to the block's pixels `to` (relative to the block's origin), kept
// inside both (`pieceWidth` × `pieceHeight` and `blockWidth` × `blockHeight` pixels).
// False when they do not overlap.
RESIZEENGINE_EXPORT bool OverlapRects(const VTScene& block, const VTScene& piece, int64_t blockWidth,
                                      int64_t blockHeight, int64_t pieceWidth, int64_t pieceHeight, VTRect* from,
                                      VTRect* to);

// The scene of a request grown by `margin` source pixels on every side, clipped to the
// image `full`: the context the engine's filters need so that neighbouring blocks meet
// without seams.
RESIZEENGINE_EXPORT VTScene PaddedScene(const VTScene& request, const VTScene& full, float margin);

}  // namespace VTGalleryWrapPixels
