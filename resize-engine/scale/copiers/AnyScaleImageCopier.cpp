/*
 * Checks a pair of views and hands them to the concrete copier's CopyLoop, cut to the components
 * both have.
 */
#include "AnyScaleImageCopier.h"

#include <ResizeEngine/EngineAssert.h>

uint32_t AnyScaleImageCopier::operator()(const ImageView& source, const ImageView& destination) {
  ENGINE_ASSERT(source.Storage() != nullptr);
  ENGINE_ASSERT(destination.Storage() != nullptr);
  ENGINE_ASSERT(source.Storage()->ComponentSize() == destination.Storage()->ComponentSize());
  // A 4-sample source and a 3-sample destination give n = 3, so CopyLoop gets three samples on
  // both sides.
  const unsigned short n = source.SamplesPerPixel() < destination.SamplesPerPixel() ? source.SamplesPerPixel()
                                                                                    : destination.SamplesPerPixel();
  return CopyLoop(ConstrainView(source, source.Width(), source.Height(), n),
                  ConstrainView(destination, destination.Width(), destination.Height(), n));
}
