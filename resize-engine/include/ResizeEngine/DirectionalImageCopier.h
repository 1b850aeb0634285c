// Copies that read their source in one of eight orders (mirrors, flips, quarter turns,
// transpositions); the destination is always written row by row, left to right, top to
// bottom. Directions 4 to 7 exchange width and height.
#pragma once

#include <ResizeEngine/ImageView.h>

enum EIterationDirection : int {
  DirectionLRTB = 0,  // plain copy
  DirectionRLTB = 1,  // mirror left-right
  DirectionLRBT = 2,  // flip top-bottom
  DirectionRLBT = 3,  // half turn
  DirectionTBLR = 4,  // transpose
  DirectionBTLR = 5,  // quarter turn clockwise
  DirectionTBRL = 6,  // quarter turn counter-clockwise
  DirectionBTRL = 7,  // transpose about the other diagonal
};

// The reading pattern of an area of width x height pixels in a direction, in bytes: where
// to start, how many runs of how many elements, and the steps within and after a run.
// With row inversion the direction is first replaced by its vertical mirror.
class RESIZEENGINE_EXPORT DirectionalIterator {
 public:
  DirectionalIterator(uint32_t width, uint32_t height, uint32_t pixelStep, uint32_t rowPitch,
                      signed char rowInversion, EIterationDirection direction);

  int64_t mStartOffset = 0;
  uint32_t mOuterCount = 0;
  uint32_t mInnerCount = 0;
  int64_t mInnerStep = 0;
  int64_t mOuterStep = 0;
};

class RESIZEENGINE_EXPORT DirectionalImageCopier {
 public:
  virtual ~DirectionalImageCopier() = default;
  virtual uint32_t CopyLoop(const ImageView& source, EIterationDirection direction,
                            const ImageView& destination) const = 0;
  // Narrows both views (the source anchored at the corner where reading starts) and runs
  // CopyLoop.
  uint32_t operator()(const ImageView& source, EIterationDirection direction, const ImageView& destination) const;
  bool NonStatic() const { return false; }

  static ImageView ConstrainView(const ImageView& view, uint32_t width, uint32_t height, unsigned short n,
                                 EIterationDirection direction);
};

class RESIZEENGINE_EXPORT DirectionalImageCopierFactory {
 public:
  static const DirectionalImageCopier* Create(unsigned short elementBytes);
};
