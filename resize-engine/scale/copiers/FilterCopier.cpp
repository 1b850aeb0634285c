#include "FilterCopier.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineErrors.h>

uint32_t FilterCopier::CopyLoop(const ImageView&, const ImageView&) {
  ENGINE_ASSERT(false && "FilterCopier::CopyLoop must not be called");
  return ErrorBadArgument;
}

uint32_t FilterCopier::operator()(const ImageView& source, const ImageView& destination) {
  ENGINE_ASSERT(source.Storage() != nullptr);
  ENGINE_ASSERT(destination.Storage() != nullptr);
  ENGINE_ASSERT(source.Storage()->ComponentSize() == destination.Storage()->ComponentSize());
  const unsigned short n = source.SamplesPerPixel() < destination.SamplesPerPixel() ? source.SamplesPerPixel()
                                                                                    : destination.SamplesPerPixel();
  const uint32_t width = source.Width() < destination.Width() ? source.Width() : destination.Width();
  const uint32_t height = source.Height() < destination.Height() ? source.Height() : destination.Height();
  return Filter(ConstrainView(source, width, height, n), ConstrainView(destination, width, height, n));
}
