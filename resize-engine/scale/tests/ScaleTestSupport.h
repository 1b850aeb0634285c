// Helpers shared by the scaler's tests: planes of samples in memory with views onto them,
// deterministic pictures, and a small fake 2x zoom for the copiers that need one.
#pragma once

#include <ResizeEngine/ImageView.h>
#include <ResizeEngine/PlanarImageStore.h>
#include <ResizeEngine/SimpleImageStore.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <vector>

// One or more components of one component size in a planar store, read and written by
// value (sign-extended for signed sizes).
class Planes {
 public:
  Planes(uint32_t width, uint32_t height, unsigned short components = 1, short componentSize = 8)
      : mWidth(width), mHeight(height),
        mStore(std::make_unique<PlanarImageStore>(components, componentSize, width * height)) {
    mStore->Allocate();
    mStore->Fill(0);
    mView = ImageView(GRectangle(0, 0, static_cast<int32_t>(height), static_cast<int32_t>(width)), mStore.get());
  }
  const ImageView& View() const { return mView; }
  ImageStore* Store() const { return mStore.get(); }
  uint32_t Width() const { return mWidth; }
  uint32_t Height() const { return mHeight; }

  int64_t Get(uint32_t x, uint32_t y, unsigned short c = 0) const {
    const uint8_t* at = mView.PixelAddress(c, static_cast<int32_t>(x), static_cast<int32_t>(y));
    const bool isSigned = mStore->ComponentSize() < 0;
    switch (mStore->ComponentSizeInBytes()) {
      case 1: return isSigned ? static_cast<int8_t>(at[0]) : at[0];
      case 2: {
        uint16_t v;
        std::memcpy(&v, at, 2);
        return isSigned ? static_cast<int64_t>(static_cast<int16_t>(v)) : v;
      }
      default: {
        uint32_t v;
        std::memcpy(&v, at, 4);
        return isSigned ? static_cast<int64_t>(static_cast<int32_t>(v)) : v;
      }
    }
  }
  void Set(uint32_t x, uint32_t y, unsigned short c, int64_t value) {
    uint8_t* at = mView.PixelAddress(c, static_cast<int32_t>(x), static_cast<int32_t>(y));
    switch (mStore->ComponentSizeInBytes()) {
      case 1: at[0] = static_cast<uint8_t>(value); break;
      case 2: {
        const uint16_t v = static_cast<uint16_t>(value);
        std::memcpy(at, &v, 2);
        break;
      }
      default: {
        const uint32_t v = static_cast<uint32_t>(value);
        std::memcpy(at, &v, 4);
      }
    }
  }
  // Fills every component with values from lo to hi drawn from a fixed seed.
  void Randomise(uint32_t seed, int64_t lo, int64_t hi) {
    std::mt19937 random(seed);
    std::uniform_int_distribution<int64_t> pick(lo, hi);
    for (unsigned short c = 0; c < mView.SamplesPerPixel(); ++c)
      for (uint32_t y = 0; y < mHeight; ++y)
        for (uint32_t x = 0; x < mWidth; ++x) Set(x, y, c, pick(random));
  }
  std::vector<int64_t> Samples(unsigned short c = 0) const {
    std::vector<int64_t> values;
    for (uint32_t y = 0; y < mHeight; ++y)
      for (uint32_t x = 0; x < mWidth; ++x) values.push_back(Get(x, y, c));
    return values;
  }

 private:
  uint32_t mWidth, mHeight;
  std::unique_ptr<PlanarImageStore> mStore;
  ImageView mView;
};
