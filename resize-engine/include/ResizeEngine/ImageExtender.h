// Border work on views. An extender fills the part of a view beyond its valid top-left
// width x height area (to pad a panel to its coded size): with mirrored pixels, a constant,
// or a progressively smoothed continuation of the last row and column. An edger produces
// that smoothed continuation one line at a time. All instances are shared and stateless.
#pragma once

#include <ResizeEngine/ImageView.h>

class RESIZEENGINE_EXPORT ImageEdger {
 public:
  virtual ~ImageEdger() = default;
  // Element i of the output is (previous + 2 * current + next + 2) >> 2 of the source line
  // (neighbours outside the line count as 0); count elements step bytes apart (step may be
  // negative). The output may overwrite its own input line.
  virtual void operator()(const void* source, void* destination, unsigned int count, int step) const = 0;
};

class RESIZEENGINE_EXPORT ImageAverageEdgerFactory {
 public:
  // The edger for component widths 0, 1, 2 and 4.
  static const ImageEdger* Create(unsigned short elementBytes);
};

enum ImageExtenderType : int {
  FoldoutExtender = 0,      // mirror images of the valid area
  BlackExtender = 1,        // 0
  GrayExtender = 2,         // 128
  WhiteExtender = 3,        // 255
  SaidAverageExtender = 4,  // smoothed copies of the last valid column and row
};

class RESIZEENGINE_EXPORT ImageExtender {
 public:
  virtual ~ImageExtender() = default;
  // Fills the view outside its top-left width x height area from that area; nothing when
  // the view has no store or the area already is the whole view. A valid area larger than
  // the view counts as the whole view. The mirroring and averaging extenders have nothing
  // to extend from an empty valid area and fill the view with 0. 0 or the copy status.
  virtual uint32_t operator()(unsigned int width, unsigned int height, const ImageView& view) const = 0;
};

class RESIZEENGINE_EXPORT ImageExtenderFactory {
 public:
  static const ImageExtender* Create(ImageExtenderType type);
};
