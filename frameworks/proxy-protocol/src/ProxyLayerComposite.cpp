/*
 * Blends a list of layers over a copy of a base image, one row at a time. All layers are checked
 * before the copy is made, so a refusal leaves nothing to release. For each row, readSpan turns
 * samples into values from 0 to 1, the layers are applied in order, and writeSpan rounds the
 * outcome once to the base's depth. Because the blend works on these values, images and masks of 8
 * and 16 bits can be mixed.
 */
#include "ProxyLayerComposite.h"

#include <ProxyProtocol/CProxyPluginAPI.h>

#include <ZRCore/ZRLog.h>

#include <algorithm>
#include <cmath>

namespace {

constexpr int32_t kNotSupportedErr = 1025;

// The transparency plane does not count as a colour: 4 planes with transparency give 3.
// ProxyCompositeLayers relies on it coming last, at the index this returns.
int32_t colourPlanes(__ZRImage* image) {
  return ZRImageGetNumPlanes(image) - (ZRImageGetTransparency(image) != 0 ? 1 : 0);
}

// 8-bit and 16-bit samples (0 .. 65535) are blended; each image is read at its own depth.
bool depthSupported(__ZRImage* image) {
  const int32_t depth = ZRImageGetDepth(image);
  return depth == 8 || depth == 16;
}

// Planes 0 .. planes-1 of the span as values 0 .. 1, `planes` values per pixel.
int32_t readSpan(__ZRImage* image, ZRRect rect, int32_t planes, std::vector<double>& out) {
  // The buffer has room for one row, so `rect` must have height 1. Samples are interleaved, all
  // planes of a pixel together.
  const size_t count = static_cast<size_t>(rect.width) * static_cast<size_t>(planes);
  out.assign(count, 0.0);
  if (ZRImageGetDepth(image) == 16) {
    std::vector<uint16_t> raw(count);
    const int32_t status = ZRImageRead(image, rect, 0, planes - 1, raw.data(),
                                       rect.width * planes * static_cast<int32_t>(sizeof(uint16_t)));
    for (size_t i = 0; i < count; ++i) out[i] = raw[i] / 65535.0;
    return status;
  }
  std::vector<uint8_t> raw(count);
  const int32_t status = ZRImageRead(image, rect, 0, planes - 1, raw.data(), rect.width * planes);
  for (size_t i = 0; i < count; ++i) out[i] = raw[i] / 255.0;
  return status;
}

int32_t writeSpan(__ZRImage* image, ZRRect rect, int32_t planes, const std::vector<double>& in) {
  const size_t count = static_cast<size_t>(rect.width) * static_cast<size_t>(planes);
  if (ZRImageGetDepth(image) == 16) {
    std::vector<uint16_t> raw(count);
    // Clamping keeps the rounded value within the sample type, and rounding goes to the nearest
    // step: 0.5 becomes 32768 here and 128 in the 8-bit branch.
    for (size_t i = 0; i < count; ++i) raw[i] = static_cast<uint16_t>(std::lround(std::clamp(in[i], 0.0, 1.0) * 65535.0));
    return ZRImageWrite(image, rect, 0, planes - 1, raw.data(), rect.width * planes * static_cast<int32_t>(sizeof(uint16_t)));
  }
  std::vector<uint8_t> raw(count);
  for (size_t i = 0; i < count; ++i) raw[i] = static_cast<uint8_t>(std::lround(std::clamp(in[i], 0.0, 1.0) * 255.0));
  return ZRImageWrite(image, rect, 0, planes - 1, raw.data(), rect.width * planes);
}

}  // namespace

int32_t ProxyCompositeLayers(__ZRDoc* doc, __ZRLayer* base, const std::vector<__ZRLayer*>& upper, __ZRImage*& out) {
  out = nullptr;
  __ZRImage* baseImage = ZRLayerGetImage(base);
  if (doc == nullptr || baseImage == nullptr) return 1005;
  const int32_t colours = colourPlanes(baseImage);
  const int32_t basePlanes = ZRImageGetNumPlanes(baseImage);
  const bool baseAlpha = ZRImageGetTransparency(baseImage) != 0;
  // Blending is only done in the normal mode on integer samples; anything else would be a
  // wrong picture sent as if it were right.
  bool supported = depthSupported(baseImage) && colours >= 1;
  // Hidden layers are checked too, although they are skipped later. Only colour planes must match,
  // so a layer with 4 planes including transparency fits a base with 3 and none.
  for (__ZRLayer* layer : upper) {
    __ZRImage* image = ZRLayerGetImage(layer);
    __ZRImage* mask = ZRDocGetImage(doc, kProxyImageLayerMask, ZRLayerGetID(layer));
    supported = supported && image != nullptr && depthSupported(image) && colourPlanes(image) == colours &&
                ZRLayerGetBlend(layer) == kZRBlendModeNormal &&
                (mask == nullptr || (depthSupported(mask) && ZRImageGetNumPlanes(mask) >= 1));
  }
  if (!supported) {
    ZR_LOG_EVENT(kNotSupportedErr);
    return kNotSupportedErr;
  }

  __ZRImage* result = nullptr;
  // The copy receives the finished rows; the base image itself is only read.
  int32_t status = ZRImageCreateCopy(baseImage, &result);
  if (status != 0) return status;
  const ZRRect bounds = ZRImageGetBounds(baseImage);
  std::vector<double> row;
  // `colour` is packed without the transparency value, which `alpha` holds separately. An opaque
  // base starts with alpha 1.0 everywhere.
  std::vector<double> colour(static_cast<size_t>(bounds.width) * static_cast<size_t>(colours));
  std::vector<double> alpha(static_cast<size_t>(bounds.width));
  std::vector<double> layerRow, maskRow, span;
  for (int32_t y = bounds.y; status == 0 && y < bounds.y + bounds.height; ++y) {
    const ZRRect line{bounds.x, y, bounds.width, 1};
    status = readSpan(baseImage, line, basePlanes, row);
    for (int32_t x = 0; x < bounds.width; ++x) {
      for (int32_t p = 0; p < colours; ++p)
        colour[static_cast<size_t>(x * colours + p)] = row[static_cast<size_t>(x * basePlanes + p)];
      alpha[static_cast<size_t>(x)] = baseAlpha ? row[static_cast<size_t>(x * basePlanes + colours)] : 1.0;
    }
    for (size_t l = 0; status == 0 && l < upper.size(); ++l) {
      __ZRLayer* layer = upper[l];
      if (ZRLayerGetVisible(layer) == 0) continue;
      __ZRImage* image = ZRLayerGetImage(layer);
      const ZRRect lb = ZRImageGetBounds(image);
      // Only the overlap with the base is blended: for a base from 0 to 64, a layer at x -10 with
      // width 30 gives x0 = 0 and x1 = 20.
      const int32_t x0 = std::max(bounds.x, lb.x), x1 = std::min(bounds.x + bounds.width, lb.x + lb.width);
      if (y < lb.y || y >= lb.y + lb.height || x0 >= x1) continue;
      const int32_t planes = ZRImageGetNumPlanes(image);
      const bool hasAlpha = ZRImageGetTransparency(image) != 0;
      status = readSpan(image, ZRRect{x0, y, x1 - x0, 1}, planes, layerRow);
      // The mask row over the same span, revealing where the mask has no pixels.
      maskRow.assign(static_cast<size_t>(x1 - x0), 1.0);
      __ZRImage* mask = ZRDocGetImage(doc, kProxyImageLayerMask, ZRLayerGetID(layer));
      if (status == 0 && mask != nullptr) {
        const ZRRect mb = ZRImageGetBounds(mask);
        // The mask is clipped to the layer's span, and only its first plane is used, whatever its
        // plane count.
        const int32_t m0 = std::max(x0, mb.x), m1 = std::min(x1, mb.x + mb.width);
        if (y >= mb.y && y < mb.y + mb.height && m0 < m1) {
          const int32_t maskPlanes = ZRImageGetNumPlanes(mask);
          status = readSpan(mask, ZRRect{m0, y, m1 - m0, 1}, maskPlanes, span);
          for (int32_t x = m0; x < m1; ++x)
            maskRow[static_cast<size_t>(x - x0)] = span[static_cast<size_t>((x - m0) * maskPlanes)];
        }
      }
      const double opacity = std::clamp(ZRLayerGetOpacity(layer), 0, 255) / 255.0;
      for (int32_t x = x0; status == 0 && x < x1; ++x) {
        const size_t s = static_cast<size_t>(x - x0);
        const size_t d = static_cast<size_t>(x - bounds.x);
        const double own = hasAlpha ? layerRow[s * static_cast<size_t>(planes) + static_cast<size_t>(colours)] : 1.0;
        // The layer's effective cover is the product of its transparency, opacity and mask. The
        // colours are weighted by cover and divided by the total, since they are not stored
        // premultiplied. With a = 0.5 over alpha 0.5, `below` is 0.25 and `merged` 0.75; a top
        // value of 1 over 0 then gives 0.5 / 0.75, about 0.667.
        const double a = own * opacity * maskRow[s];
        const double below = alpha[d] * (1.0 - a);
        const double merged = a + below;
        for (int32_t p = 0; p < colours; ++p) {
          double& c = colour[d * static_cast<size_t>(colours) + static_cast<size_t>(p)];
          const double top = layerRow[s * static_cast<size_t>(planes) + static_cast<size_t>(p)];
          // Where nothing covers the pixel, `merged` is 0 and the division must be avoided.
          c = merged > 0.0 ? (top * a + c * below) / merged : 0.0;
        }
        alpha[d] = merged;
      }
    }
    // `row` still has the base's plane layout, so it is reused for the output. Over an opaque base
    // `merged` stays at 1 and there is no plane to store it in.
    for (int32_t x = 0; status == 0 && x < bounds.width; ++x) {
      for (int32_t p = 0; p < colours; ++p)
        row[static_cast<size_t>(x * basePlanes + p)] = colour[static_cast<size_t>(x * colours + p)];
      if (baseAlpha) row[static_cast<size_t>(x * basePlanes + colours)] = alpha[static_cast<size_t>(x)];
    }
    if (status == 0) status = writeSpan(result, line, basePlanes, row);
  }
  if (status != 0) {
    // A row that failed leaves the copy half done, so it is released and `out` stays null.
    ZRImageRelease(result);
    return status;
  }
  out = result;
  return 0;
}
