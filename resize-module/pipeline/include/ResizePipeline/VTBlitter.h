// The resize module's copies between tiles' pixel memory: a plain copy at equal sizes, a
// nearest-neighbour stretch (modes 0 and 1) or a scale by the engine (modes 2 and 3), then
// a mirror of the destination rectangle (flip 1 left to right, 2 top to bottom, 3 both).
// The arithmetic is the one the engine plug-ins' blitter uses (VTPixelBlit); this module
// answers a refused call (an unknown mode, a layout the engine cannot scale) with 1005, and
// its engine scale also takes 16-bit pixels of one sample (the wings of a 16-bit grey
// document), which the engine plug-ins refuse.
#pragma once

#include <ResizeEngine/VTScene.h>

#include <cstdint>

class VTBlitter {
 public:
  VTBlitter() = delete;
  static int32_t blit(void* destination, const void* source, const VTRect& destinationRect, const VTRect& sourceRect,
                      int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerSample, int32_t planes,
                      int32_t mode, int32_t flip);
};
