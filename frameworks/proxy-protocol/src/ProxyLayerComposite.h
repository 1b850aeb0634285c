// Merging changed layers into one host layer: the host layer's pixels with the layers over
// it blended in, for a save that may not create host layers.
#pragma once

#include <ZRCore/ZRImage.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRLayer.h>

#include <stdint.h>

#include <vector>

// +1 in `out`: a copy of `base`'s image with `upper` (lowest first) blended over it inside
// base's bounds: normal blending, each layer's opacity, transparency plane and layer mask
// (outside the mask's bounds the layer shows); hidden layers add nothing. The result keeps
// base's transparency (combined "over") and depth. 8-bit and 16-bit images (each read at its
// own depth) with matching colour planes only; another depth, plane count or blend mode is
// refused with 1025 and `out` stays null.
int32_t ProxyCompositeLayers(__ZRDoc* doc, __ZRLayer* base, const std::vector<__ZRLayer*>& upper, __ZRImage*& out);
