#include <ResizeEngine/DirectionalImageCopier.h>

#include <ResizeEngine/EngineAssert.h>

namespace {

EIterationDirection VerticalMirror(EIterationDirection direction) {
  static const EIterationDirection mirror[8] = {DirectionLRBT, DirectionRLBT, DirectionLRTB, DirectionRLTB,
                                                DirectionBTLR, DirectionTBLR, DirectionBTRL, DirectionTBRL};
  return mirror[direction];
}

}  // namespace

DirectionalIterator::DirectionalIterator(uint32_t width, uint32_t height, uint32_t pixelStep, uint32_t rowPitch,
                                         signed char rowInversion, EIterationDirection direction) {
  ENGINE_ASSERT(direction >= 0);
  if (direction > DirectionBTRL) {
    return;  // no pattern
  }
  if (rowInversion) {
    direction = VerticalMirror(direction);
  }
  const int64_t W = width, H = height, p = pixelStep, b = rowPitch;
  switch (direction) {
    case DirectionLRTB: mStartOffset = 0; mInnerStep = p; mOuterStep = b - p * W; break;
    case DirectionRLTB: mStartOffset = (W - 1) * p; mInnerStep = -p; mOuterStep = p * W + b; break;
    case DirectionLRBT: mStartOffset = (H - 1) * b; mInnerStep = p; mOuterStep = -(p * W + b); break;
    case DirectionRLBT: mStartOffset = (H - 1) * b + (W - 1) * p; mInnerStep = -p; mOuterStep = p * W - b; break;
    case DirectionTBLR: mStartOffset = 0; mInnerStep = b; mOuterStep = p - b * H; break;
    case DirectionBTLR: mStartOffset = (H - 1) * b; mInnerStep = -b; mOuterStep = b * H + p; break;
    case DirectionTBRL: mStartOffset = (W - 1) * p; mInnerStep = b; mOuterStep = -(b * H + p); break;
    case DirectionBTRL: mStartOffset = (H - 1) * b + (W - 1) * p; mInnerStep = -b; mOuterStep = b * H - p; break;
  }
  if (direction <= DirectionRLBT) {
    mOuterCount = height;
    mInnerCount = width;
  } else {
    mOuterCount = width;
    mInnerCount = height;
  }
}

uint32_t DirectionalImageCopier::operator()(const ImageView& source, EIterationDirection direction,
                                            const ImageView& destination) const {
  const unsigned short n = source.SamplesPerPixel() < destination.SamplesPerPixel() ? source.SamplesPerPixel()
                                                                                    : destination.SamplesPerPixel();
  auto smaller = [](uint32_t a, uint32_t b) { return a < b ? a : b; };
  uint32_t sourceWidth, sourceHeight, destinationWidth, destinationHeight;
  if (direction <= DirectionRLBT) {
    sourceWidth = destinationWidth = smaller(source.Width(), destination.Width());
    sourceHeight = destinationHeight = smaller(source.Height(), destination.Height());
  } else {
    destinationWidth = smaller(source.Height(), destination.Width());
    destinationHeight = smaller(source.Width(), destination.Height());
    sourceWidth = smaller(source.Width(), destination.Height());
    sourceHeight = smaller(source.Height(), destination.Width());
  }
  return CopyLoop(ConstrainView(source, sourceWidth, sourceHeight, n, direction), direction,
                  ConstrainView(destination, destinationWidth, destinationHeight, n, DirectionLRTB));
}

ImageView DirectionalImageCopier::ConstrainView(const ImageView& view, uint32_t width, uint32_t height,
                                                unsigned short n, EIterationDirection direction) {
  if (view.Width() == width && view.Height() == height && view.SamplesPerPixel() == n) {
    return view;
  }
  const bool fromBottom = direction == DirectionLRBT || direction == DirectionRLBT || direction == DirectionBTLR ||
                          direction == DirectionBTRL;
  const bool fromRight = direction == DirectionRLTB || direction == DirectionRLBT || direction == DirectionTBRL ||
                         direction == DirectionBTRL;
  const int32_t top = view.Height() > height && fromBottom ? static_cast<int32_t>(view.Height() - height) : 0;
  const int32_t left = view.Width() > width && fromRight ? static_cast<int32_t>(view.Width() - width) : 0;
  return view.SubView(GRectangle(top, left, top + static_cast<int32_t>(height), left + static_cast<int32_t>(width)),
                      n, ImageView::sDefaultComponentOrder);
}
