#pragma once
// One component plane of wavelet coefficients as the significance coder reads and writes
// it: rows of signed 16-bit or 32-bit samples. The view layer hands planes of its views
// over in this form.
#include <cstdint>
#include <cstring>

struct WaveletPlane {
  uint8_t* mBase = nullptr;   // first sample of the top row; borrowed
  int64_t mRowBytes = 0;      // from one row to the next (negative for bottom-up memory)
  uint32_t mWidth = 0;
  uint32_t mHeight = 0;
  uint32_t mSampleBytes = 2;  // 2: signed 16-bit, 4: signed 32-bit
  int64_t mSampleStride = 0;  // from one sample to the next along a row (0: mSampleBytes)

  int64_t Stride() const { return mSampleStride ? mSampleStride : mSampleBytes; }
  int32_t Get(uint32_t x, uint32_t y) const {
    const uint8_t* p = mBase + int64_t(y) * mRowBytes + int64_t(x) * Stride();
    if (mSampleBytes == 2) {
      int16_t v;
      std::memcpy(&v, p, 2);
      return v;
    }
    int32_t v;
    std::memcpy(&v, p, 4);
    return v;
  }
  void Set(uint32_t x, uint32_t y, int64_t value) const {
    uint8_t* p = mBase + int64_t(y) * mRowBytes + int64_t(x) * Stride();
    if (mSampleBytes == 2) {
      const int16_t v = int16_t(value < INT16_MIN ? INT16_MIN : value > INT16_MAX ? INT16_MAX : value);
      std::memcpy(p, &v, 2);
    } else {
      const int32_t v = int32_t(value < INT32_MIN ? INT32_MIN : value > INT32_MAX ? INT32_MAX : value);
      std::memcpy(p, &v, 4);
    }
  }
};
