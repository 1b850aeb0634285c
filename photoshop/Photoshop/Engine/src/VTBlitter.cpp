// The engine plug-ins' blitter: the copies, stretches, engine scales and mirrors that the
// resize module's blitter shares (VTPixelBlit), over the host's rectangles, with a refused
// call answered as 'PARM'.
#include <PSEngine/VTErrors.h>
#include <PSEngine/VTImageTile.h>

#include <ResizeEngine/VTPixelBlit.h>

#include <cstring>

namespace {

// Each call here hands its arguments on unchanged apart from the rectangles, which VTRect::From
// turns into the type VTPixelBlit takes. The integer result then comes back through Answer, which
// replaces the single value kRefused with kVTErrBadParam and lets every other value through, so
// callers never have to know the shared blitter's own refusal code. mirror returns nothing and so
// has no result to translate. The methods keep no state and need no order of calls.
int32_t Answer(int32_t result) { return result == VTPixelBlit::kRefused ? kVTErrBadParam : result; }

}  // namespace

// Pointers, rectangles and row strides all go destination first, then source. The two strides are
// plain int32_t values, so the compiler will not catch them being swapped.
int32_t VTBlitter::blit(void* destination, const void* source, const VRect& destinationRect, const VRect& sourceRect,
                        int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                        int32_t components, int32_t mode, int32_t flip) {
  return Answer(VTPixelBlit::blit(destination, source, VTRect::From(destinationRect), VTRect::From(sourceRect),
                                  destinationRowBytes, sourceRowBytes, bytesPerComponent, components, mode, flip));
}

int32_t VTBlitter::fixedBlit(void* destination, const void* source, const VRect& d, const VRect& s,
                             int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                             int32_t components) {
  return Answer(VTPixelBlit::fixedBlit(destination, source, VTRect::From(d), VTRect::From(s), destinationRowBytes,
                                       sourceRowBytes, bytesPerComponent, components));
}

int32_t VTBlitter::stretchBlit(void* destination, const void* source, const VRect& d, const VRect& s,
                               int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                               int32_t components) {
  return Answer(VTPixelBlit::stretchBlit(destination, source, VTRect::From(d), VTRect::From(s), destinationRowBytes,
                                         sourceRowBytes, bytesPerComponent, components));
}

int32_t VTBlitter::stretchBilinearBlit(void* destination, const void* source, const VRect& d, const VRect& s,
                                       int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                                       int32_t components) {
  return Answer(VTPixelBlit::stretchBilinearBlit(destination, source, VTRect::From(d), VTRect::From(s),
                                                 destinationRowBytes, sourceRowBytes, bytesPerComponent, components));
}

// Reaches engineBlit under another name; algorithm is passed on unchecked, so its valid range is
// whatever engineBlit accepts.
int32_t VTBlitter::kwaveBlit(void* destination, const void* source, const VRect& d, const VRect& s,
                             int32_t destinationRowBytes, int32_t sourceRowBytes, int32_t bytesPerComponent,
                             int32_t components, int32_t algorithm) {
  return Answer(VTPixelBlit::engineBlit(destination, source, VTRect::From(d), VTRect::From(s), destinationRowBytes,
                                        sourceRowBytes, bytesPerComponent, components, algorithm));
}

// Takes the size of a whole pixel, not bytes per component and a component count as the blits do:
// 16-bit RGB would be 6.
void VTBlitter::mirror(void* destination, const VRect& rect, int32_t rowBytes, int32_t pixelBytes, int32_t flip) {
  VTPixelBlit::mirror(destination, VTRect::From(rect), rowBytes, pixelBytes, flip);
}

int16_t generatePCode(const VRect& outer, const VRect& inner) { return VTUtils::generatePCode(outer, inner); }

// Plain memcpy rules hold: the ranges must not overlap, and destination is returned.
void* vtmemcpy(void* destination, const void* source, size_t length) { return std::memcpy(destination, source, length); }
