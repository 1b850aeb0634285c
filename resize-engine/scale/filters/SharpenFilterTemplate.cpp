/*
 * Sharpens component 0, or all four of a four-component view, by the method chosen in the
 * settings, and copies the remaining components. Unsharp mask and high pass share one path: a
 * kernel is made, the convolution writes its result into the destination, and a second walk
 * combines that result with the source sample and overwrites it. The destination is thus working
 * space too and must not overlap the source in these two methods. The progressive method runs the
 * unsharp mask into four stores of its own and blends them.
 */
#include "SharpenFilterTemplate.h"

#include "Convolution.h"
#include "ScaleSamples.h"

#include <ResizeEngine/EngineErrors.h>
#include <ResizeEngine/MavrelErrors.h>
#include <ResizeEngine/PlanarImageStore.h>

#include <cmath>
#include <cstring>
#include <memory>

namespace {

// Calls op(c, sources..., destination pointer) for every sample of the first count
// components, walking each view with its own pitch and pixel step.
template <typename Op>
void ForEachSample(unsigned short count, uint32_t width, uint32_t height, const ImageView* const* views,
                   size_t viewCount, Op op) {
  // Room for eight views, so viewCount must not exceed 8; the largest walk here passes six.
  const uint8_t* at[8];
  for (unsigned short c = 0; c < count; ++c) {
    for (uint32_t y = 0; y < height; ++y) {
      for (size_t v = 0; v < viewCount; ++v) {
        at[v] = views[v]->PixelAddress(c, views[v]->Left(), static_cast<int32_t>(views[v]->Top() + y));
      }
      for (uint32_t x = 0; x < width; ++x) {
        op(c, at);
        for (size_t v = 0; v < viewCount; ++v) at[v] += views[v]->Increment();
      }
    }
  }
}

// Components that are sharpened: 0 to 3 of a four-component view, else 0 only.
inline unsigned short SharpenedComponents(const ImageView& source) {
  return source.SamplesPerPixel() == 4 ? 4 : 1;
}

// Convolves the sharpened components of source into destination with the mask (+1: it
// is deleted here; null when it could not be made). 0 or the first failure.
template <typename T>
uint32_t ConvolveSharpened(KernelMask* mask, ImageView& source, ImageView& destination, int bias,
                           unsigned short components) {
  std::unique_ptr<KernelMask> kernel(mask);
  if (!kernel) {
    // The Gaussian generator also returns null for a radius it refuses, and that case gets this
    // same code.
    return ErrorAllocation;
  }
  Convolution<T> convolution;
  convolution.kernel(kernel.get());
  convolution.setInputImageTile(&source);
  convolution.setOutputImageTile(&destination);
  convolution.setZeroBias(bias);
  for (unsigned short c = 0; c < components; ++c) {
    const int status = convolution.convolve(c);
    // Components before the failing one have already been overwritten in the destination by now.
    if (status != 0) {
      return static_cast<uint32_t>(status);
    }
  }
  return 0;
}

}  // namespace

// Fills a square with Gaussian weights, the radius serving as standard deviation. Returns null
// when the radius is not positive, is not a number or makes the mask too large, and when memory
// runs out. The caller owns the mask.
template <typename T>
KernelMask* SharpenFilterTemplate<T>::GenerateGaussianKernel(float radius) {
  if (!(radius > 0.0f)) {
    return nullptr;
  }
  const float sizeValue = 2.0f * radius + 1.0f;
  // Tested before the cast, because converting a float beyond the int range is undefined; the
  // negated form turns away NaN as well.
  if (!(sizeValue < static_cast<float>(KernelMask::kMaxSize))) {
    return nullptr;
  }
  // The fraction is cut off: radius 1.0 gives side 3 and 4.0 gives 9. Radius 0.5 gives side 2 with
  // centre 1, a window that reaches one column back and none ahead.
  const int size = static_cast<int>(sizeValue);
  std::unique_ptr<KernelMask> mask(Convolution<T>::newKernel(size));
  if (!mask) {
    return nullptr;
  }
  const int centre = size / 2;
  const double r = static_cast<double>(radius);
  double sum = 0.0;
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const int squared = (x - centre) * (x - centre) + (y - centre) * (y - centre);
      // The factor 1 / (6.2831852 * r) is common to all weights and cancels against the divisor,
      // up to rounding. For radius 1 a direct neighbour weighs about 0.61 of the centre and a
      // diagonal one about 0.37.
      const double w = std::exp(-static_cast<double>(squared) / (2.0 * r * r)) / (6.2831852 * r);
      mask->element(x, y, w);
      sum += w;
    }
  }
  // Dividing by the sum of the weights keeps a flat area at its own value.
  mask->mDivisor = sum;
  mask->mInverseDivisor = 1.0 / sum;
  return mask.release();
}

// Builds a 7 x 7 mask whose weights add up to zero, 48 in the centre against 48 times -1. After
// division by 48 the result is the sample minus the mean of its 48 neighbours, so a flat area
// yields only the bias.
template <typename T>
KernelMask* SharpenFilterTemplate<T>::GenerateLaplacianKernel() {
  double weights[49];
  for (double& w : weights) w = -1.0;
  // Number 24 is column 3, row 3 (3 * 7 + 3), the centre.
  weights[24] = 48.0;
  std::unique_ptr<KernelMask> mask(new (std::nothrow) KernelMask());
  if (!mask || mask->set(weights, 7, 48.0) != 0) {
    return nullptr;
  }
  return mask.release();
}

// Gives the sample range within which sharpening applies; the callers copy samples outside it
// unchanged. For bytes, settings of 0 and 0 give 0 to 255, 0.5 and 0.5 give 32 to 191, and 1 and 1
// give 64 to 128. Both wider sample types use the 65535 scale.
template <typename T>
void SharpenFilterTemplate<T>::GetPixelThresholds(T& low, T& high) const {
  const KWAVControlCenter settings = CurrentSettings();
  const bool bytes = sizeof(T) == 1;
  const double top = bytes ? 255.0 : 65535.0;
  double lowValue = std::trunc(settings.SharpenLowThreshold * (bytes ? 64.0 : 16384.0) + 0.5);
  double highValue = std::trunc(top - (bytes ? 127.0 : 32767.0) * settings.SharpenHighThreshold);
  // Thresholds outside 0..1 would wrap when stored as samples: they are held in the range.
  lowValue = lowValue > 0.0 ? (lowValue < top ? lowValue : top) : 0.0;
  highValue = highValue > 0.0 ? (highValue < top ? highValue : top) : 0.0;
  low = static_cast<T>(lowValue);
  high = static_cast<T>(highValue);
}

// Adds the difference between a sample and its blurred value, times amount, to the sample. The
// blur is held in the destination until the second walk replaces it.
template <typename T>
uint32_t SharpenFilterTemplate<T>::UnsharpMask(double radius, double amount, const ImageView& sourceView,
                                              const ImageView& destinationView) {
  const int64_t maximum = destinationView.MaximumValue();
  T low, high;
  GetPixelThresholds(low, high);
  CommonArea common = Common(sourceView, destinationView);
  ImageView& source = common.source;
  ImageView& destination = common.destination;
  const uint32_t width = common.width, height = common.height;
  const unsigned short n = common.count;
  // Failures here are logged once, by Filter.
  if (!(radius > 0.0)) {
    // Caught here so that a radius that is not positive gets its own code, not the one for a mask
    // that could not be made.
    return ErrorBadArgument;
  }
  // The views may have fewer components in common than the source would have sharpened, hence the
  // smaller of the two.
  const unsigned short sharpened = SharpenedComponents(source) < n ? SharpenedComponents(source) : n;
  const uint32_t status = ConvolveSharpened<T>(GenerateGaussianKernel(static_cast<float>(radius)), source,
                                               destination, 0, sharpened);
  if (status != 0) {
    return status;
  }
  const ImageView* views[2] = {&source, &destination};
  ForEachSample(n, width, height, views, 2, [&](unsigned short c, const uint8_t* const* at) {
    const T o = scale::Load<T>(at[0]);
    int64_t v = o;
    // Components from sharpened upward were not written by the convolution, so storing the plain
    // source value is what fills them.
    if (c < sharpened && low <= o && o <= high) {
      const float difference = static_cast<float>(static_cast<int64_t>(o) - scale::Load<T>(at[1]));
      const float original = static_cast<float>(o);
      // With amount 0.5, a sample of 100 over a blur of 90 gives 5 + 100 + 0.5, truncated to 105.
      const double value = std::trunc(static_cast<double>(difference) * amount + static_cast<double>(original) + 0.5);
      // The limits are compared as doubles before the cast, so a large amount cannot push the
      // value out of the integer's range.
      v = value > static_cast<double>(maximum) ? maximum : (value < 0.0 ? 0 : static_cast<int64_t>(value));
    }
    scale::Store<T>(const_cast<uint8_t*>(at[1]), static_cast<T>(v));
  });
  return 0;
}

// Radius and amount both come from the settings here, whereas the progressive method passes fixed
// ones.
template <typename T>
uint32_t SharpenFilterTemplate<T>::FilterUnsharpMask(const ImageView& source, const ImageView& destination) {
  return UnsharpMask(static_cast<double>(CurrentSettings().SharpenRadius), CurrentSettings().SharpenAmount, source,
                     destination);
}

// Makes a layer of local detail centred on the middle of the range, blends it over the source as
// an overlay, and mixes the outcome with the source by SharpenAmount.
template <typename T>
uint32_t SharpenFilterTemplate<T>::FilterHighPass(const ImageView& sourceView, const ImageView& destinationView) {
  const int64_t maximum = destinationView.MaximumValue();
  const int64_t halfValue = (maximum + 1) / 2;
  T low, high;
  GetPixelThresholds(low, high);
  CommonArea common = Common(sourceView, destinationView);
  ImageView& source = common.source;
  ImageView& destination = common.destination;
  const uint32_t width = common.width, height = common.height;
  const unsigned short n = common.count;
  const unsigned short sharpened = SharpenedComponents(source) < n ? SharpenedComponents(source) : n;
  // The convolution turns negative results into 0, so the bias of half the range (128 for a
  // maximum of 255) is what preserves detail darker than its surroundings.
  const uint32_t status = ConvolveSharpened<T>(GenerateLaplacianKernel(), source, destination,
                                               static_cast<int>(halfValue), sharpened);
  if (status != 0) {
    return status;
  }
  const float amount = static_cast<float>(CurrentSettings().SharpenAmount);
  // At least 1, as the overlay divides by it.
  const uint64_t m = maximum > 0 ? static_cast<uint64_t>(maximum) : 1;
  const ImageView* views[2] = {&source, &destination};
  ForEachSample(n, width, height, views, 2, [&](unsigned short c, const uint8_t* const* at) {
    const T o = scale::Load<T>(at[0]);
    int64_t v = o;
    if (c < sharpened && low <= o && o <= high) {
      int64_t layer = scale::Load<T>(at[1]);
      // Held within 0 to m because m - g below is unsigned and would wrap for a larger g.
      layer = layer < 0 ? 0 : (layer > static_cast<int64_t>(m) ? static_cast<int64_t>(m) : layer);
      const uint64_t g = static_cast<uint64_t>(layer);
      const uint64_t original = static_cast<uint64_t>(o);
      // With m = 255, a sample of 100 under a neutral layer of 128 stays 100, and under a layer of
      // 148 becomes 116. The upper half uses the mirrored formula: 200 under 128 gives 255 - 54 =
      // 201.
      const uint64_t overlay = static_cast<int64_t>(o) < halfValue
                                   ? (2 * g * original) / m
                                   : m - (2 * (m - g) * (m - original)) / m;
      // With amount 0.5, an overlay of 116 on a sample of 100 gives 108. No half is added before
      // truncation, unlike in the unsharp mask.
      const float value = static_cast<float>(overlay) * amount + static_cast<float>(o) * (1.0f - amount);
      const float whole = std::trunc(value);
      v = whole > static_cast<float>(maximum) ? maximum : (whole < 0.0f ? 0 : static_cast<int64_t>(whole));
    }
    scale::Store<T>(const_cast<uint8_t*>(at[1]), static_cast<T>(v));
  });
  return 0;
}

// Blends four unsharp masks of growing radius. Their stores, each the size of the destination, all
// stay allocated until the return. The destination is written only in the final walk, so an
// earlier failure leaves it untouched.
template <typename T>
uint32_t SharpenFilterTemplate<T>::FilterProgressive(const ImageView& sourceView, const ImageView& destinationView) {
  const uint32_t width = destinationView.Width(), height = destinationView.Height();
  const unsigned short count = destinationView.SamplesPerPixel();
  const uint64_t samples = static_cast<uint64_t>(width) * height;
  // The store takes a 32-bit sample count, which a larger product would overflow: 65536 x 65536 is
  // already refused.
  if (samples > UINT32_MAX) {
    return ErrorAllocation;
  }
  // These radii lead to masks of side 2, 3, 5 and 9.
  static const double kRadii[4] = {0.5, 1.0, 2.0, 4.0};
  std::unique_ptr<PlanarImageStore> stores[4];
  ImageView masks[4];
  for (int i = 0; i < 4; ++i) {
    stores[i].reset(new (std::nothrow)
                        PlanarImageStore(count, static_cast<short>(8 * sizeof(T)), static_cast<uint32_t>(samples)));
    const uint32_t status = stores[i] ? stores[i]->Allocate() : static_cast<uint32_t>(ErrorAllocation);
    if (status != 0) {
      return status;
    }
    masks[i] = ImageView(GRectangle(0, 0, static_cast<int32_t>(height), static_cast<int32_t>(width)), stores[i].get());
    // Each mask is made with the fixed amount 5.0; SharpenAmount enters only in the final blend.
    const uint32_t maskStatus = UnsharpMask(kRadii[i], 5.0, sourceView, masks[i]);
    if (maskStatus != 0) {
      return maskStatus;
    }
  }
  const float amount = static_cast<float>(CurrentSettings().SharpenAmount);
  const int64_t maximumValue = destinationView.MaximumValue();
  const float maximum = static_cast<float>(maximumValue);
  T low, high;
  GetPixelThresholds(low, high);
  uint32_t w = sourceView.Width() < width ? sourceView.Width() : width;
  uint32_t h = sourceView.Height() < height ? sourceView.Height() : height;
  const unsigned short n = sourceView.SamplesPerPixel() < count ? sourceView.SamplesPerPixel() : count;
  // All six views are cut to the same size and component count, so that one walk can step through
  // them together.
  const ImageView source = ConstrainView(sourceView, w, h, n);
  const ImageView destination = ConstrainView(destinationView, w, h, n);
  ImageView limited[4];
  for (int i = 0; i < 4; ++i) limited[i] = ConstrainView(masks[i], w, h, n);
  const unsigned short sharpened = SharpenedComponents(source) < n ? SharpenedComponents(source) : n;
  // The order matters to the blend below: at[0] is the source, at[1] the destination, at[2] to
  // at[5] the masks from smallest to largest radius.
  const ImageView* views[6] = {&source, &destination, &limited[0], &limited[1], &limited[2], &limited[3]};
  ForEachSample(n, w, h, views, 6, [&](unsigned short c, const uint8_t* const* at) {
    const T o = scale::Load<T>(at[0]);
    int64_t v = o;
    if (c < sharpened && low <= o && o <= high) {
      const float of = static_cast<float>(o);
      // Multiplied out, the source weighs about 0.024 and the masks 0.214, 0.357, 0.255 and 0.15.
      // These add up to 1, so where all five agree the value is kept.
      const float m = ((((of * 0.100000024f + static_cast<float>(scale::Load<T>(at[2])) * 0.9f) * 0.39999998f +
                         static_cast<float>(scale::Load<T>(at[3])) * 0.6f) *
                            0.7f +
                        static_cast<float>(scale::Load<T>(at[4])) * 0.3f) *
                           0.85f +
                       static_cast<float>(scale::Load<T>(at[5])) * 0.15f);
      // Amount 0 gives the source and 1 the blend; above 1 the result goes past the blend, which
      // is why both ends are limited below.
      const float value = m * amount + of * (1.0f - amount);
      if (value < 0.0f) {
        v = 0;
      } else {
        // Negative values are dealt with first, so adding a half and truncating rounds to the
        // nearest whole number.
        v = static_cast<int64_t>((maximum < value ? maximum : value) + 0.5f);
      }
    }
    scale::Store<T>(const_cast<uint8_t*>(at[1]), static_cast<T>(v));
  });
  return 0;
}

// Runs the method chosen by SharpenMethod and returns its code. After a failure in method 0 or 1
// the destination may already hold convolved samples.
template <typename T>
uint32_t SharpenFilterTemplate<T>::Filter(const ImageView& source, const ImageView& destination) {
  uint32_t status = 0;
  switch (CurrentSettings().SharpenMethod) {
    case 0: status = FilterUnsharpMask(source, destination); break;
    case 1: status = FilterHighPass(source, destination); break;
    case 2: status = FilterProgressive(source, destination); break;
    default:
      // An unknown method must still leave the stage's output defined: the stages after
      // this one read it.
      status = destination.Copy(source);
      break;
  }
  if (status != 0) {
    ENGINE_LOG_ERROR(status);
  }
  return status;
}

// The template bodies are in this source file, so only these three sample types can be linked from
// elsewhere; they match the factory's 1, 2 and 4 bytes.
template class SharpenFilterTemplate<unsigned char>;
template class SharpenFilterTemplate<unsigned short>;
template class SharpenFilterTemplate<int>;
