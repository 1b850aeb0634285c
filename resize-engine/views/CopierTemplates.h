// The element-typed members of the copier and filler families. One instance of each
// exists per process (see Copiers.cpp); none carries state.
#pragma once

#include <ResizeEngine/Copier.h>
#include <ResizeEngine/DirectionalImageCopier.h>
#include <ResizeEngine/ImageCopier.h>

#include <cstring>

template <typename T>
class CopierTemplate final : public Copier {
 public:
  void operator()(const void* source, unsigned int sourceIncrement, void* destination,
                  unsigned int destinationIncrement, unsigned int count) const override {
    ENGINE_ASSERT(source != nullptr && destination != nullptr);
    const uint8_t* from = static_cast<const uint8_t*>(source);
    uint8_t* to = static_cast<uint8_t*>(destination);
    for (unsigned int i = 0; i < count; ++i) {
      std::memcpy(to, from, sizeof(T));
      from += sourceIncrement;
      to += destinationIncrement;
    }
  }
};

class NullCopier final : public Copier {
 public:
  void operator()(const void*, unsigned int, void*, unsigned int, unsigned int) const override {}
};

template <typename T>
class FillerTemplate final : public Filler {
 public:
  void operator()(unsigned int value, void* destination, unsigned int increment, unsigned int count) const override {
    ENGINE_ASSERT(destination != nullptr);
    const T element = static_cast<T>(value);
    uint8_t* to = static_cast<uint8_t*>(destination);
    for (unsigned int i = 0; i < count; ++i) {
      std::memcpy(to, &element, sizeof(T));
      to += increment;
    }
  }
};

class NullFiller final : public Filler {
 public:
  void operator()(unsigned int, void*, unsigned int, unsigned int) const override {}
};

template <typename T>
class ImageCopierTemplate final : public ImageCopier {
 public:
  uint32_t CopyLoop(const ImageView& source, const ImageView& destination) override {
    const uint32_t width = source.Width();
    const uint32_t height = source.Height();
    for (unsigned short c = 0; c < source.SamplesPerPixel(); ++c) {
      ENGINE_ASSERT(c < destination.SamplesPerPixel());
      if (width == 0 || height == 0) {
        continue;
      }
      const uint8_t* fromRow = source.PixelAddress(c, source.Left(), source.Top());
      uint8_t* toRow = destination.PixelAddress(c, destination.Left(), destination.Top());
      const unsigned fromStep = source.Increment();
      const unsigned toStep = destination.Increment();
      for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* from = fromRow;
        uint8_t* to = toRow;
        for (uint32_t x = 0; x < width; ++x) {
          std::memcpy(to, from, sizeof(T));
          from += fromStep;
          to += toStep;
        }
        fromRow += source.RowStep();
        toRow += destination.RowStep();
      }
    }
    return 0;
  }
};

class NullImageCopier final : public ImageCopier {
 public:
  uint32_t CopyLoop(const ImageView&, const ImageView&) override { return 0; }
};

template <typename T>
class ImageFillerTemplate final : public ImageFiller {
 public:
  void operator()(unsigned int value, const ImageView& destination) const override {
    ENGINE_ASSERT(destination.Storage() != nullptr);
    const T element = static_cast<T>(value);
    const uint32_t width = destination.Width();
    const uint32_t height = destination.Height();
    if (width == 0 || height == 0) {
      return;
    }
    for (unsigned short c = 0; c < destination.SamplesPerPixel(); ++c) {
      uint8_t* row = destination.PixelAddress(c, destination.Left(), destination.Top());
      for (uint32_t y = 0; y < height; ++y) {
        uint8_t* to = row;
        for (uint32_t x = 0; x < width; ++x) {
          std::memcpy(to, &element, sizeof(T));
          to += destination.Increment();
        }
        row += destination.RowStep();
      }
    }
  }
};

class NullImageFiller final : public ImageFiller {
 public:
  void operator()(unsigned int, const ImageView&) const override {}
};

template <typename T>
class DirectionalImageCopierTemplate final : public DirectionalImageCopier {
 public:
  uint32_t CopyLoop(const ImageView& source, EIterationDirection direction,
                    const ImageView& destination) const override {
    if (source.IsEmpty()) {
      return 0;
    }
    const DirectionalIterator pattern(source.Width(), source.Height(), source.Increment(), source.RowBytes(),
                                      source.RowInversion(), direction);
    // The first stored row of the source area: its top row, or with inverted rows the row
    // stored lowest in memory (the image's bottom row).
    const int32_t firstStoredRow = source.RowInversion() ? source.Bottom() - 1 : source.Top();
    for (unsigned short c = 0; c < source.SamplesPerPixel(); ++c) {
      ENGINE_ASSERT(c < destination.SamplesPerPixel());
      const uint8_t* from = source.PixelAddress(c, source.Left(), firstStoredRow) + pattern.mStartOffset;
      uint8_t* toRow = destination.PixelAddress(c, destination.Left(), destination.Top());
      for (uint32_t run = 0; run < pattern.mOuterCount; ++run) {
        uint8_t* to = toRow;
        for (uint32_t i = 0; i < pattern.mInnerCount; ++i) {
          std::memcpy(to, from, sizeof(T));
          from += pattern.mInnerStep;
          to += destination.Increment();
        }
        // The inner loop stepped once past the run's end; the outer step starts from there.
        from += pattern.mOuterStep;
        toRow += destination.RowStep();
      }
    }
    return 0;
  }
};

class NullDirectionalImagerCopier final : public DirectionalImageCopier {
 public:
  uint32_t CopyLoop(const ImageView&, EIterationDirection, const ImageView&) const override { return 0; }
};
