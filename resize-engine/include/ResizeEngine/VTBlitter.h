// Copies between the pixel memory of tiles, for the resize module and the engine plug-ins
// alike: a plain copy when the two rectangles have one size, else a nearest-neighbour
// stretch (modes 0 and 1) or a scale by the engine (modes 2 and 3, algorithms 16 and 0),
// then a mirror of the destination rectangle (flip bit 0 left to right, bit 1 top to
// bottom). The arithmetic is VTPixelBlit's.
//
// The two programs differ in what they refuse and how they say it (VTBlitRules): the
// plug-ins answer a refused call (an unknown mode, a layout the engine cannot scale) with
// 'PARM' and keep the engine scale to 8-bit pixels of 1, 3 or 4 components and 16-bit ones
// of 3 or 4; the resize module answers 1005, refuses null memory first and also scales
// 16-bit pixels of one component (the wings of a 16-bit grey document). The plug-ins'
// rules are the default. Rectangles are any four-edge rectangle (the host's VRect, VTRect).
// No state: any thread.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>
#include <ResizeEngine/VTPixelBlit.h>
#include <ResizeEngine/VTScene.h>

#include <cstdint>

struct VTBlitRules {
  int32_t refused;                      // the code of a refused call
  VTPixelBlit::EngineLayouts layouts;   // what the engine scale takes
  bool refuseNull;                      // null memory is refused before anything is read
};

inline constexpr VTBlitRules kVTPlugInBlitRules{0x5041524D /* 'PARM' */, VTPixelBlit::EngineLayouts::kEnginePlugIns,
                                                false};
inline constexpr VTBlitRules kVTModuleBlitRules{1005, VTPixelBlit::EngineLayouts::kResizeModule, true};

class RESIZEENGINE_EXPORT VTBlitter {
 public:
  VTBlitter() = delete;

  // Copies the source rectangle onto the destination rectangle by `mode`, then mirrors the
  // destination by `flip`: 0, the refused code, or the engine's failure.
  template <VTRectLike D, VTRectLike S>
  static int32_t blit(void* destination, const void* source, const D& destinationRect, const S& sourceRect,
                      int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                      int32_t components, int32_t mode, int32_t flip, const VTBlitRules& rules = kVTPlugInBlitRules) {
    return blitRects(destination, source, VTRect::From(destinationRect), VTRect::From(sourceRect), destinationRowBytes,
                     sourceRowBytes, bytesPerComponent, components, mode, flip, rules);
  }
  template <VTRectLike D, VTRectLike S>
  static int32_t fixedBlit(void* destination, const void* source, const D& destinationRect, const S& sourceRect,
                           int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                           int32_t components) {
    return answer(VTPixelBlit::fixedBlit(destination, source, VTRect::From(destinationRect), VTRect::From(sourceRect),
                                         destinationRowBytes, sourceRowBytes, bytesPerComponent, components),
                  kVTPlugInBlitRules);
  }
  template <VTRectLike D, VTRectLike S>
  static int32_t stretchBlit(void* destination, const void* source, const D& destinationRect, const S& sourceRect,
                             int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                             int32_t components) {
    return answer(VTPixelBlit::stretchBlit(destination, source, VTRect::From(destinationRect),
                                           VTRect::From(sourceRect), destinationRowBytes, sourceRowBytes,
                                           bytesPerComponent, components),
                  kVTPlugInBlitRules);
  }
  // Stepping as stretchBlit; each sample mixes the current source sample with its right,
  // lower and lower-right neighbours (the edge sample stands in for a neighbour outside the
  // source rectangle). 8- and 16-bit components.
  template <VTRectLike D, VTRectLike S>
  static int32_t stretchBilinearBlit(void* destination, const void* source, const D& destinationRect,
                                     const S& sourceRect, int32_t destinationRowBytes, int32_t sourceRowBytes,
                                     int32_t bytesPerComponent, int32_t components) {
    return answer(VTPixelBlit::stretchBilinearBlit(destination, source, VTRect::From(destinationRect),
                                                   VTRect::From(sourceRect), destinationRowBytes, sourceRowBytes,
                                                   bytesPerComponent, components),
                  kVTPlugInBlitRules);
  }
  template <VTRectLike D, VTRectLike S>
  static int32_t kwaveBlit(void* destination, const void* source, const D& destinationRect, const S& sourceRect,
                           int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                           int32_t components, int32_t algorithm) {
    return answer(VTPixelBlit::engineBlit(destination, source, VTRect::From(destinationRect),
                                          VTRect::From(sourceRect), destinationRowBytes, sourceRowBytes,
                                          bytesPerComponent, components, algorithm),
                  kVTPlugInBlitRules);
  }
  template <VTRectLike R>
  static void mirror(void* destination, const R& rect, int32_t rowBytes, int32_t pixelBytes, int32_t flip) {
    VTPixelBlit::mirror(destination, VTRect::From(rect), rowBytes, pixelBytes, flip);
  }

 private:
  static int32_t blitRects(void* destination, const void* source, const VTRect& destinationRect,
                           const VTRect& sourceRect, int32_t destinationRowBytes, int32_t sourceRowBytes,
                           int32_t bytesPerComponent, int32_t components, int32_t mode, int32_t flip,
                           const VTBlitRules& rules);
  static int32_t answer(int32_t result, const VTBlitRules& rules) {
    return result == VTPixelBlit::kRefused ? rules.refused : result;
  }
};
