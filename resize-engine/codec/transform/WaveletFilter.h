#pragma once
// One-dimensional reversible wavelet filters. A filter transforms one line of samples in
// place: the line is gathered into mInBuffer (so that columns with a large stride are
// filtered on contiguous memory), transformed into mOutBuffer and scattered back. The
// low-pass half of a filtered line comes first, the high-pass half second.
//
// A filter belongs to one panel procedure and is used by one thread at a time.
#include <cstddef>
#include <cstdint>
#include <memory>

class WaveletFilter {
 public:
  explicit WaveletFilter(uint16_t sampleBits) : bits(sampleBits) {}
  virtual ~WaveletFilter() = default;
  WaveletFilter(const WaveletFilter&) = delete;
  WaveletFilter& operator=(const WaveletFilter&) = delete;

  // Line buffers for lines of up to length samples (earlier buffers are freed first).
  // 0 or 1 when memory runs out (no buffers then).
  virtual uint32_t Allocate(uint32_t length) = 0;
  virtual void Deallocate() = 0;
  // Transform count samples in place; sample i lies i x stride bytes after line (stride
  // may be negative). count must be even, at least 4 and within the allocated length.
  virtual void FilterForward(uint32_t count, void* line, ptrdiff_t stride) = 0;
  virtual void FilterReverse(uint32_t count, void* line, ptrdiff_t stride) = 0;

  // The sample width this filter works on: 16 or 32.
  const uint16_t bits;
};

// The 2/6 filter: s[i] = floor((x[2i] + x[2i+1]) / 2), d[i] = x[2i] - x[2i+1], then each
// difference corrected by the neighbouring averages. Exactly invertible. T is the sample
// type (short or int); every result is cut to T (two's complement wrap-around), which for
// the 16-bit member is the 16-bit arithmetic its working formats rely on.
template <typename T>
class TwoSixFilter final : public WaveletFilter {
 public:
  TwoSixFilter() : WaveletFilter(uint16_t(8 * sizeof(T))) {}

  uint32_t Allocate(uint32_t length) override;
  void Deallocate() override;
  void FilterForward(uint32_t count, void* line, ptrdiff_t stride) override;
  void FilterReverse(uint32_t count, void* line, ptrdiff_t stride) override;

  // The transform of a contiguous line (in and out distinct, count even and >= 2).
  // Reverse uses in as its working space and leaves it changed.
  static void Forward(const T* in, T* out, uint32_t count);
  static void Reverse(T* in, T* out, uint32_t count);

 private:
  std::unique_ptr<T[]> mInBuffer;
  std::unique_ptr<T[]> mOutBuffer;
  uint32_t mLength = 0;
};

extern template class TwoSixFilter<short>;
extern template class TwoSixFilter<int>;
