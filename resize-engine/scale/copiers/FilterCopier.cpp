/*
 * Cuts both views to their shared area and hands them to the derived class's Filter, whose status
 * is returned unchanged.
 */
#include "FilterCopier.h"

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineErrors.h>

uint32_t FilterCopier::CopyLoop(const ImageView&, const ImageView&) {
  ENGINE_ASSERT(false && "FilterCopier::CopyLoop must not be called");
  return ErrorBadArgument;
}

uint32_t FilterCopier::operator()(const ImageView& source, const ImageView& destination) {
  // Checked first, since the size comparison below dereferences both stores.
  ENGINE_ASSERT(source.Storage() != nullptr);
  ENGINE_ASSERT(destination.Storage() != nullptr);
  ENGINE_ASSERT(source.Storage()->ComponentSize() == destination.Storage()->ComponentSize());
  const CommonArea common = Common(source, destination);
  // Filter is called even when the common width or height is 0.
  return Filter(common.source, common.destination);
}

FilterCopier::CommonArea FilterCopier::Common(const ImageView& source, const ImageView& destination) {
  CommonArea common;
  // Each limit is taken on its own, so the result may match neither view: 100x50 with 3 components
  // and 80x60 with 4 give 80x50 with 3.
  common.count = source.SamplesPerPixel() < destination.SamplesPerPixel() ? source.SamplesPerPixel()
                                                                          : destination.SamplesPerPixel();
  common.width = source.Width() < destination.Width() ? source.Width() : destination.Width();
  common.height = source.Height() < destination.Height() ? source.Height() : destination.Height();
  common.source = ConstrainView(source, common.width, common.height, common.count);
  common.destination = ConstrainView(destination, common.width, common.height, common.count);
  return common;
}
