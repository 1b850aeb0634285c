// Pixel work of the host's events on a document's content: composite, flatten, merge, crop,
// image size, canvas size, rotation and profile conversion. Every operation changes every
// layer, mask, alpha channel and the selection alike.
#pragma once

#include <PSEmulator/PSEmuDocument.h>

#include <stdint.h>

namespace CPSPixelOps {

// A sample as a fraction of the depth's full value, and back (clamped, rounded to nearest).
double Sample(const PSEmuPlane& plane, size_t index, int32_t depth);
void SetSample(PSEmuPlane& plane, size_t index, int32_t depth, double value);

// The visible layers blended (normal blending, opacity, transparency and enabled masks) onto
// transparency: one plane per colour channel plus the composite's transparency. Hidden
// groups hide their contents.
void Composite(const PSEmuContent& content, std::vector<PSEmuPlane>& colour, PSEmuPlane& transparency);
// The same samples for pixels [first, first + count) of the canvas (in row order) alone:
// `colour` and `transparency` (when not null) are made `count` samples long. For callers
// that take the composite a band at a time instead of holding it whole.
void CompositePixels(const PSEmuContent& content, size_t first, size_t count, std::vector<PSEmuPlane>& colour,
                     PSEmuPlane* transparency);

// Flattens into one background layer over white (every layer, text and smart ones too).
void Flatten(PSEmuContent& content);
// Blends the `upper` layer onto the `lower` one (both positions in layers) and removes the
// upper one.
void MergeDown(PSEmuContent& content, size_t upper, size_t lower);

// Crops to the rectangle, clipped to the canvas: false for an empty crop.
bool Crop(PSEmuContent& content, int32_t left, int32_t top, int32_t right, int32_t bottom);
// Resamples to the size; bicubic when `bicubic`, else nearest neighbour.
bool ImageSize(PSEmuContent& content, int32_t width, int32_t height, bool bicubic);
// Grows or shrinks the canvas around its centre; new layer areas are transparent, new
// background areas white and new mask areas revealed.
bool CanvasSize(PSEmuContent& content, int32_t width, int32_t height);
// Rotates by a multiple of 90 degrees (clockwise for positive angles): false for others.
bool Rotate(PSEmuContent& content, int32_t degrees);

}  // namespace CPSPixelOps
