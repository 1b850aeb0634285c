/*
 * Forwards a rectangle copy to VTPixelBlit::blit and passes its result through answer under the
 * caller's rules.
 */
#include <ResizeEngine/VTBlitter.h>

int32_t VTBlitter::blitRects(void* destination, const void* source, const VTRect& destinationRect,
                             const VTRect& sourceRect, int32_t destinationRowBytes, int32_t sourceRowBytes,
                             int32_t bytesPerComponent, int32_t components, int32_t mode, int32_t flip,
                             const VTBlitRules& rules) {
  // Without refuseNull, null pointers go on to the blit, which then has to deal with them.
  if (rules.refuseNull && (destination == nullptr || source == nullptr)) return rules.refused;
  return answer(VTPixelBlit::blit(destination, source, destinationRect, sourceRect, destinationRowBytes,
                                  sourceRowBytes, bytesPerComponent, components, mode, flip, rules.layouts),
                rules);
}
