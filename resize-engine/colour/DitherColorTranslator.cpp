#include "DitherColorTranslators.h"

void DitherColorTranslator::SetDitherEdges(const ImageView& topBottom, const ImageView& leftRight,
                                           const ImageView& error) {
  ENGINE_ASSERT(! error.RowInversion());
  ENGINE_ASSERT(! leftRight.RowInversion());
  ENGINE_ASSERT(topBottom.Height() == 1);
  ENGINE_ASSERT(leftRight.Width() == 1);
  ENGINE_ASSERT(error.Height() == 1);
  mTopBottomEdge = topBottom;
  mLeftRightEdge = leftRight;
  mDitherError = error;
}
