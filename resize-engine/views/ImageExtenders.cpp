/*
 * Fills the part of a view that lies outside its valid top-left area, with a constant, by
 * mirroring the valid pixels, or by smoothing the last line outwards. The valid size is clamped to
 * the view first, and a view without storage is left alone with result 0. The averaging extender
 * takes its line filter from ImageAverageEdgerFactory by component size in bytes. Both factories
 * return shared function-local statics, so callers must not delete them.
 */
#include <ResizeEngine/ImageExtender.h>

#include <ResizeEngine/DirectionalImageCopier.h>
#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/ImageCopier.h>

#include <cstring>

namespace {

// Writes a line of count elements as the 1-2-1 weighted average of a source line. The step is in
// bytes, so the same code runs along a row or down a column. Neighbours beyond either end count as
// 0.
template <typename T>
class ImageAverageEdgerTemplate final : public ImageEdger {
 public:
  void operator()(const void* source, void* destination, unsigned int count, int step) const override {
    if (count == 0) {
      return;
    }
    const uint8_t* from = static_cast<const uint8_t*>(source);
    uint8_t* to = static_cast<uint8_t*>(destination);
    auto load = [](const uint8_t* at) {
      T value;
      std::memcpy(&value, at, sizeof value);
      return static_cast<int64_t>(value);
    };
    // The previous and current values are held aside and the next one is read before the
    // output is written, so the output may overwrite its own input line.
    int64_t previous = 0;
    int64_t current = load(from);
    for (unsigned int i = 0; i < count; ++i) {
      const int64_t next = i + 1 < count ? load(from + static_cast<ptrdiff_t>(i + 1) * step) : 0;
      // Adding 2 before the shift rounds the quarter to the nearest whole number: 10, 20, 31 gives
      // 42 >> 2 = 10, 83 >> 2 = 20 and 84 >> 2 = 21.
      const T result = static_cast<T>((previous + 2 * current + next + 2) >> 2);
      std::memcpy(to + static_cast<ptrdiff_t>(i) * step, &result, sizeof result);
      previous = current;
      current = next;
    }
  }
};

class NullImageEdger final : public ImageEdger {
 public:
  void operator()(const void*, void*, unsigned int, int) const override {}
};

uint32_t Smaller(uint32_t a, uint32_t b) { return a < b ? a : b; }

// The relative rectangle (top, left, bottom, right) of a view.
ImageView Part(const ImageView& view, uint32_t top, uint32_t left, uint32_t bottom, uint32_t right) {
  return view.SubView(GRectangle(static_cast<int32_t>(top), static_cast<int32_t>(left), static_cast<int32_t>(bottom),
                                 static_cast<int32_t>(right)));
}

// The valid area clamped to the view; false when there is nothing to extend: no store, the
// area already is the whole view, or the area is empty (the view is zeroed then, as there
// is nothing to extend from).
bool PrepareExtension(unsigned int width, unsigned int height, const ImageView& view, uint32_t& w, uint32_t& h) {
  // This test has to come first, because Fill below asserts that the view has storage.
  if (view.Storage() == nullptr) {
    return false;
  }
  w = Smaller(width, view.Width());
  h = Smaller(height, view.Height());
  if (w == view.Width() && h == view.Height()) {
    return false;
  }
  if (w == 0 || h == 0) {
    view.Fill(0);
    return false;
  }
  return true;
}

// Writes Value everywhere outside the valid area. The right strip covers the valid rows only and
// the bottom strip the full width, so the corner is filled once. An empty valid area needs no
// special case: the strips then cover the whole view.
template <unsigned Value>
class ValueImageExtenderTemplate final : public ImageExtender {
 public:
  uint32_t operator()(unsigned int width, unsigned int height, const ImageView& view) const override {
    if (view.Storage() == nullptr) {
      return 0;
    }
    width = Smaller(width, view.Width());
    height = Smaller(height, view.Height());
    if (width < view.Width()) {
      Part(view, 0, width, height, view.Width()).Fill(Value);
    }
    if (height < view.Height()) {
      Part(view, height, 0, view.Height(), view.Width()).Fill(Value);
    }
    return 0;
  }
};

// Mirrors the valid area outwards, at most doubling it per copy. After a copy the top-left w x h
// block is complete, and the next copy reads from that block. A copier status other than 0 ends
// the work and is returned.
class FoldoutImageExtender final : public ImageExtender {
 public:
  uint32_t operator()(unsigned int width, unsigned int height, const ImageView& view) const override {
    uint32_t w = 0, h = 0;
    if (!PrepareExtension(width, height, view, w, h)) {
      return 0;
    }
    const DirectionalImageCopier& copier = *DirectionalImageCopierFactory::Create(view.Storage()->ComponentSizeInBytes());
    while (w < view.Width() || h < view.Height()) {
      if (w < view.Width()) {
        // Column w repeats column w - 1, column w + 1 repeats column w - 2, and so on.
        const uint32_t n = Smaller(view.Width() - w, w);
        const uint32_t status = copier(Part(view, 0, w - n, h, w), DirectionRLTB, Part(view, 0, w, h, w + n));
        if (status != 0) {
          return status;
        }
        w += n;
        if (h == view.Height()) {
          continue;
        }
      }
      if (h < view.Height()) {
        const uint32_t n = Smaller(view.Height() - h, h);
        // The rows are mirrored over the width reached so far, including columns just added, which
        // fills the corner as well.
        const uint32_t status = copier(Part(view, h - n, 0, h, w), DirectionLRBT, Part(view, h, 0, h + n, w));
        if (status != 0) {
          return status;
        }
        h += n;
      }
    }
    return 0;
  }
};

// Derives an added line from the line next to it, so the smoothing builds up with the distance
// from the valid area.
class SaidAverageImageExtender final : public ImageExtender {
 public:
  uint32_t operator()(unsigned int width, unsigned int height, const ImageView& view) const override {
    uint32_t validWidth = 0, validHeight = 0;
    if (!PrepareExtension(width, height, view, validWidth, validHeight)) {
      return 0;
    }
    width = validWidth;
    height = validHeight;
    const ImageEdger& edger = *ImageAverageEdgerFactory::Create(view.Storage()->ComponentSizeInBytes());
    const int rowStep = static_cast<int>(view.RowStep());
    for (unsigned short c = 0; c < view.SamplesPerPixel(); ++c) {
      // Columns come first and cover the valid rows only. The rows below span the full view width,
      // so they read the columns added here.
      for (uint32_t x = width; x < view.Width(); ++x) {
        const int32_t column = view.Left() + static_cast<int32_t>(x);
        edger(view.PixelAddress(c, column - 1, view.Top()), view.PixelAddress(c, column, view.Top()), height, rowStep);
      }
      for (uint32_t y = height; y < view.Height(); ++y) {
        const int32_t row = view.Top() + static_cast<int32_t>(y);
        edger(view.PixelAddress(c, view.Left(), row - 1), view.PixelAddress(c, view.Left(), row), view.Width(),
              view.Increment());
      }
    }
    return 0;
  }
};

}  // namespace

// Element sizes other than 0, 1, 2 and 4 assert and yield null; size 0 gets an edger that writes
// nothing.
const ImageEdger* ImageAverageEdgerFactory::Create(unsigned short elementBytes) {
  static const NullImageEdger nullEdger;
  static const ImageAverageEdgerTemplate<uint8_t> byteEdger;
  static const ImageAverageEdgerTemplate<int16_t> wordEdger;
  static const ImageAverageEdgerTemplate<int32_t> dwordEdger;
  switch (elementBytes) {
    case 0: return &nullEdger;
    case 1: return &byteEdger;
    case 2: return &wordEdger;
    case 4: return &dwordEdger;
    default: ENGINE_ASSERT(0); return nullptr;
  }
}

const ImageExtender* ImageExtenderFactory::Create(ImageExtenderType type) {
  static const FoldoutImageExtender foldoutExtender;
  static const ValueImageExtenderTemplate<0> blackExtender;
  static const ValueImageExtenderTemplate<128> grayExtender;
  static const ValueImageExtenderTemplate<255> whiteExtender;
  static const SaidAverageImageExtender saidAverageExtender;
  switch (type) {
    case FoldoutExtender: return &foldoutExtender;
    case BlackExtender: return &blackExtender;
    case GrayExtender: return &grayExtender;
    case WhiteExtender: return &whiteExtender;
    case SaidAverageExtender: return &saidAverageExtender;
    default: ENGINE_ASSERT(0); return nullptr;
  }
}
