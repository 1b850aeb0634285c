#include "Convolution.h"

#include "ConvolutionAvx2.h"
#include "FloatPassesAvx2.h"
#include "ScaleSamples.h"

#include <type_traits>

#include <ResizeEngine/EngineAssert.h>
#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>

#include <cstring>
#include <new>
#include <vector>

namespace {

// The tile index that a mask tap at i reads: mirrored once, then held inside the tile.
inline int64_t Reflect(int64_t i, int64_t n) {
  if (i < 0) i = -i;
  if (i >= n) i = 2 * n - 1 - i;
  if (i < 0) i = 0;
  if (i >= n) i = n - 1;
  return i;
}

}  // namespace

template <typename T>
KernelMask* Convolution<T>::newKernel(int size) {
  KernelMask* mask = new (std::nothrow) KernelMask();
  if (mask == nullptr) {
    return nullptr;
  }
  mask->mSize = size;
  if (mask->alloc() != 0) {
    delete mask;
    return nullptr;
  }
  return mask;
}

template <typename T>
int Convolution<T>::convolve(int component) {
  ENGINE_ASSERT(mKernel != nullptr && mKernel->HasElements());
  ENGINE_ASSERT(mInputTile != nullptr && mOutputTile != nullptr);
  ENGINE_ASSERT(mInputTile->Storage() != nullptr && mOutputTile->Storage() != nullptr);
  ENGINE_ASSERT(component >= 0 && component < mInputTile->SamplesPerPixel() &&
                component < mOutputTile->SamplesPerPixel());
  const ImageView& input = *mInputTile;
  const ImageView& output = *mOutputTile;
  const int64_t width = input.Width(), height = input.Height();
  ENGINE_ASSERT(output.Width() >= width && output.Height() >= height);
  if (width == 0 || height == 0) {
    return 0;
  }
  const int size = mKernel->mSize;
  const int half = size / 2;
  const double scale = 1.0 / mKernel->mDivisor;
  const double maximum = static_cast<double>(input.MaximumValue());
  const unsigned short c = static_cast<unsigned short>(component);

  // The source row of every mask row at every output row, and the byte offset of every
  // source column, mirrored at the tile's edges.
  std::vector<const uint8_t*> rows;
  std::vector<ptrdiff_t> columns;
  try {
    rows.resize(static_cast<size_t>(height + size));
    columns.resize(static_cast<size_t>(width + size));
  } catch (const std::bad_alloc&) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  for (int64_t i = 0; i < height + size; ++i) {
    rows[static_cast<size_t>(i)] =
        input.PixelAddress(c, input.Left(), static_cast<int32_t>(input.Top() + Reflect(i - half, height)));
  }
  for (int64_t i = 0; i < width + size; ++i) {
    columns[static_cast<size_t>(i)] = static_cast<ptrdiff_t>(Reflect(i - half, width)) * input.Increment();
  }
  const double* weights = mKernel->mElements.get();
  // Bytes whose every tap of an output lies inside the row (columns half .. width - half - 1)
  // are summed side by side in vector form, with the same operations in the same order.
  const bool wide = std::is_same<T, unsigned char>::value && avx2::Available() && width > 2 * half;
  const int64_t inside = wide ? width - 2 * half : 0;
  std::vector<double> wideSums;
  try {
    wideSums.resize(static_cast<size_t>(inside));
  } catch (const std::bad_alloc&) {
    ENGINE_LOG_ERROR(ErrorAllocation);
    return ErrorAllocation;
  }
  for (int64_t y = 0; y < height; ++y) {
    uint8_t* out = output.PixelAddress(c, output.Left(), static_cast<int32_t>(output.Top() + y));
    if (inside > 0) {
      // Output x = half + i reads source columns i .. i + size - 1 of each mask row.
      avx2::ConvolveSums(&rows[static_cast<size_t>(y)], 0, input.Increment(), inside, size, weights, wideSums.data());
    }
    for (int64_t x = 0; x < width; ++x, out += output.Increment()) {
      double sum = 0.0;
      if (x >= half && x - half < inside) {
        sum = wideSums[static_cast<size_t>(x - half)];
      } else {
        for (int ky = 0; ky < size; ++ky) {
          const uint8_t* row = rows[static_cast<size_t>(y + ky)];
          const double* w = weights + static_cast<size_t>(ky) * size;
          const ptrdiff_t* column = &columns[static_cast<size_t>(x)];
          for (int kx = 0; kx < size; ++kx) {
            sum += w[kx] * static_cast<double>(scale::Load<T>(row + column[kx]));
          }
        }
      }
      const double v = sum * scale + mZeroBias;
      T result = 0;
      if (v >= 0.0) {
        result = static_cast<T>(static_cast<int64_t>((maximum < v ? maximum : v) + 0.5));
      }
      scale::Store<T>(out, result);
    }
  }
  return 0;
}

template class Convolution<unsigned char>;
template class Convolution<unsigned short>;
template class Convolution<int>;
