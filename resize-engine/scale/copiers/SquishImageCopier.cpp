/*
 * Cuts both views to the samples they share and the destination to the common width and height,
 * then leaves the copying to CopyLoop.
 */
#include "SquishImageCopier.h"

uint32_t SquishImageCopier::operator()(const ImageView& source, const ImageView& destination) {
  const unsigned short n = source.SamplesPerPixel() < destination.SamplesPerPixel() ? source.SamplesPerPixel()
                                                                                    : destination.SamplesPerPixel();
  const uint32_t width = source.Width() < destination.Width() ? source.Width() : destination.Width();
  const uint32_t height = source.Height() < destination.Height() ? source.Height() : destination.Height();
  // A 100 x 100 source and a 40 x 120 destination reach CopyLoop as 100 x 100 and 40 x 100.
  return CopyLoop(ConstrainView(source, source.Width(), source.Height(), n),
                  ConstrainView(destination, width, height, n));
}
