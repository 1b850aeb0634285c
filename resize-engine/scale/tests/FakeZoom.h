// A stand-in for the fractal zoom copiers (which arrive separately): each 2x step repeats
// every sample into a 2 x 2 block. It records the source size of every step, and while a
// FakeZoomRegistration lives, the copier factory hands it out for FractalScaler,
// FractalScalerWithPenalty and ZozedScaler.
#pragma once

#include "Scale2xImageCopier.h"
#include "ScaleImageCopierFactory.h"

#include <mutex>
#include <utility>
#include <vector>

// Serves nearest-neighbour enlargement to tests through the copier factory. Since Make builds a
// new object per request, the step list and allocation count are static, so a test reads them
// without holding the copier. A FakeZoomRegistration resets both when it starts, and they stay
// readable after it ends.
class FakeZoom final : public Scale2xImageCopier {
 public:
  bool DoAllocate() const override { return true; }
  uint32_t Allocate(const GRectangle&, const GRectangle&) override {
    ++Allocations();
    return 0;
  }
  uint32_t Scale2xLoop(const ImageView& source, const ImageView& destination, short doublings) override {
    {
      // Steps is shared by all instances, so appends from concurrent workers must take turns. A
      // call adds one entry, even when doublings exceeds 1.
      std::lock_guard<std::mutex> guard(Lock());
      Steps().emplace_back(source.Width(), source.Height());
    }
    const uint32_t factor = 1u << doublings;
    for (unsigned short c = 0; c < source.SamplesPerPixel(); ++c) {
      const unsigned bytes = source.Storage()->ComponentSizeInBytes();
      for (uint32_t y = 0; y < destination.Height(); ++y)
        for (uint32_t x = 0; x < destination.Width(); ++x) {
          // With doublings 2 the factor is 4, so output x = 5 reads source column 1. Left and Top
          // are added because views may be tiles. The destination must not exceed factor times the
          // source, as nothing clamps here.
          const uint8_t* from = source.PixelAddress(c, static_cast<int32_t>(source.Left() + x / factor),
                                                    static_cast<int32_t>(source.Top() + y / factor));
          uint8_t* to = destination.PixelAddress(c, static_cast<int32_t>(destination.Left() + x),
                                                 static_cast<int32_t>(destination.Top() + y));
          // Copying bytes keeps this independent of sample type.
          for (unsigned b = 0; b < bytes; ++b) to[b] = from[b];
        }
    }
    return 0;
  }

  static ImageCopier* Make(EScaleCopierType, unsigned short) { return new FakeZoom(); }
  static std::vector<std::pair<uint32_t, uint32_t>>& Steps() {
    static std::vector<std::pair<uint32_t, uint32_t>> steps;
    return steps;
  }
  static int& Allocations() {
    static int count = 0;
    return count;
  }
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
};

class FakeZoomRegistration {
 public:
  FakeZoomRegistration() {
    FakeZoom::Steps().clear();
    FakeZoom::Allocations() = 0;
    for (EScaleCopierType type : {FractalScaler, FractalScalerWithPenalty, ZozedScaler})
      ScaleImageCopierFactory::RegisterZoomCopier(type, &FakeZoom::Make);
  }
  ~FakeZoomRegistration() {
    // Clears the entries rather than restoring earlier ones, so registrations should not nest.
    for (EScaleCopierType type : {FractalScaler, FractalScalerWithPenalty, ZozedScaler})
      ScaleImageCopierFactory::RegisterZoomCopier(type, nullptr);
  }
};
