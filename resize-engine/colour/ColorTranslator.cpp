/*
 * Checks both views against their formats, then trims them to the smaller width and height before
 * CopyLoop: a 100x80 source and a 90x120 destination convert 90x80 pixels.
 */
#include <ResizeEngine/ColorTranslator.h>

uint32_t ColorTranslator::operator()(const ImageView& source, const ImageView& destination) {
  ENGINE_ASSERT(ValidateFormat( mSourceFormat, source ));
  ENGINE_ASSERT(ValidateFormat( mDestinationFormat, destination ));
  const uint32_t width = source.Width() < destination.Width() ? source.Width() : destination.Width();
  const uint32_t height = source.Height() < destination.Height() ? source.Height() : destination.Height();
  return CopyLoop(ConstrainView(source, width, height, source.SamplesPerPixel()),
                  ConstrainView(destination, width, height, destination.SamplesPerPixel()));
}
