// Copies between rectangles of interleaved pixel memory, the arithmetic of VTBlitter: a
// plain copy when the two rectangles have one size, else a stretch by nearest neighbour
// (modes 0 and 1) or a scale by the engine (modes 2 and 3: bicubic and reduction), and then
// a mirror of the destination rectangle (flip 1 left to right, 2 top to bottom, 3 both).
//
// Rectangles are in pixels of their own memory (rows `rowBytes` apart, `components`
// samples of `bytesPerComponent` bytes per pixel); the caller keeps them inside it. A call
// these functions refuse (a mode they do not have, a pixel layout the engine cannot scale,
// rectangles of different sizes for the plain copy) answers kRefused, which VTBlitter
// reports in the code of its caller's rules; the engine's failures come back as they are.
// No state: any thread.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>
#include <ResizeEngine/VTScene.h>

#include <cstdint>

namespace VTPixelBlit {

constexpr int32_t kRefused = 1;

// The pixel layouts the engine scale takes. The engine plug-ins' blitter keeps to 8-bit
// pixels of 1, 3 or 4 components and 16-bit pixels of 3 or 4; the resize module's also
// scales 16-bit pixels of one component (the wings of a 16-bit grey document).
enum class EngineLayouts { kEnginePlugIns, kResizeModule };

RESIZEENGINE_EXPORT int32_t blit(void* destination, const void* source, const VTRect& destinationRect,
                                 const VTRect& sourceRect, int64_t destinationRowBytes, int64_t sourceRowBytes,
                                 int32_t bytesPerComponent, int32_t components, int32_t mode, int32_t flip,
                                 EngineLayouts layouts = EngineLayouts::kEnginePlugIns);
// Equal sizes only; overlapping memory is allowed.
RESIZEENGINE_EXPORT int32_t fixedBlit(void* destination, const void* source, const VTRect& destinationRect,
                                      const VTRect& sourceRect, int64_t destinationRowBytes, int64_t sourceRowBytes,
                                      int32_t bytesPerComponent, int32_t components);
// Nearest neighbour: the source position moves on by one only once its accumulated step
// passes 1.0, and never past the source rectangle.
RESIZEENGINE_EXPORT int32_t stretchBlit(void* destination, const void* source, const VTRect& destinationRect,
                                        const VTRect& sourceRect, int64_t destinationRowBytes, int64_t sourceRowBytes,
                                        int32_t bytesPerComponent, int32_t components);
// Stepping as stretchBlit; each sample mixes the current source sample with its right,
// lower and lower-right neighbours (the edge sample stands in for a neighbour outside the
// source rectangle). 8- and 16-bit components.
RESIZEENGINE_EXPORT int32_t stretchBilinearBlit(void* destination, const void* source, const VTRect& destinationRect,
                                                const VTRect& sourceRect, int64_t destinationRowBytes,
                                                int64_t sourceRowBytes, int32_t bytesPerComponent, int32_t components);
// One whole-image scale by the engine with the algorithm (16 bicubic, 0 reduction), in the
// layouts given.
RESIZEENGINE_EXPORT int32_t engineBlit(void* destination, const void* source, const VTRect& destinationRect,
                                       const VTRect& sourceRect, int64_t destinationRowBytes, int64_t sourceRowBytes,
                                       int32_t bytesPerComponent, int32_t components, int32_t algorithm,
                                       EngineLayouts layouts = EngineLayouts::kEnginePlugIns);
// Mirrors the rectangle in place; pixels of more than 64 bytes are left alone.
RESIZEENGINE_EXPORT void mirror(void* destination, const VTRect& rect, int64_t rowBytes, int32_t pixelBytes,
                                int32_t flip);

}  // namespace VTPixelBlit
