/*
 * Copies the overlap of two views: width, height and sample count are cut to the smaller of each
 * pair, both views are narrowed to that shape, and CopyLoop then moves the pixels.
 */
#include <ResizeEngine/ImageCopier.h>

uint32_t ImageCopier::operator()(const ImageView& source, const ImageView& destination) {
  const unsigned short n = source.SamplesPerPixel() < destination.SamplesPerPixel() ? source.SamplesPerPixel()
                                                                                    : destination.SamplesPerPixel();
  const uint32_t width = source.Width() < destination.Width() ? source.Width() : destination.Width();
  const uint32_t height = source.Height() < destination.Height() ? source.Height() : destination.Height();
  return CopyLoop(ConstrainView(source, width, height, n), ConstrainView(destination, width, height, n));
}

// The default order is applied on top of the order the view already has, so a reordered view keeps
// its first n components.
ImageView ImageCopier::ConstrainView(const ImageView& view, uint32_t width, uint32_t height, unsigned short n) {
  if (view.Width() == width && view.Height() == height && view.SamplesPerPixel() == n) {
    return view;
  }
  return view.SubView(GRectangle(0, 0, static_cast<int32_t>(height), static_cast<int32_t>(width)), n,
                      ImageView::sDefaultComponentOrder);
}
