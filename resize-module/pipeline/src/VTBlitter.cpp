/*
 * Copies a rectangle of pixels through VTPixelBlit with the resize module's layouts, and turns
 * that blitter's refusal into the error code used for bad arguments.
 */
#include <ResizePipeline/VTBlitter.h>

#include <ResizeEngine/VTPixelBlit.h>

#include <ZRCore/ZRErrors.h>

int32_t VTBlitter::blit(void* destination, const void* source, const VTRect& destinationRect, const VTRect& sourceRect,
                        int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerSample, int32_t planes,
                        int32_t mode, int32_t flip) {
  if (destination == nullptr || source == nullptr) return kZRBadArgumentErr;
  const int32_t result = VTPixelBlit::blit(destination, source, destinationRect, sourceRect, destinationRowBytes,
                                           sourceRowBytes, bytesPerSample, planes, mode, flip,
                                           VTPixelBlit::EngineLayouts::kResizeModule);
  // Only kRefused is translated; any other result reaches the caller unchanged.
  return result == VTPixelBlit::kRefused ? kZRBadArgumentErr : result;
}
