// The preview's composite on the processor. Each layer's pixels (and the product of its
// shown masks) are fetched from its data source at the level being drawn, placed on the
// canvas by its orientation, and laid over what lies below with the effects engine's
// blend, the arithmetic the document's own merge uses, so the preview and a merge agree.
#include "Composite.h"

#include "MaskSamples.h"

#include "ZRImaging/ZRPreviewUtils.h"

#include <ZREffects/ZREffects.h>
#include <ZREffects/ZREffectsKernels.h>

#include <ZRCore/ZRAffineTransform.h>
#include <ZRCore/ZRImage.h>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace zrimaging {
namespace {

constexpr int32_t kBlock = 512;
const ZRBlendMode kNormal = static_cast<ZRBlendMode>(ZRFourCharCode("norm"));

// ---- Pixel formats ---------------------------------------------------------------------------

struct Format {
  int32_t planes = 0;       // samples per pixel in the source
  int32_t sampleBytes = 0;  // 1 or 2
  bool alpha = false;
  bool cmyk = false;
};

bool FormatOf(ZRPreviewImageMode mode, Format& f) {
  switch (mode) {
    case kZRPreviewImageModeGray8Alpha: f = {2, 1, true, false}; return true;
    case kZRPreviewImageModeGray8: f = {1, 1, false, false}; return true;
    case kZRPreviewImageModeGray16Alpha: f = {2, 2, true, false}; return true;
    case kZRPreviewImageModeGray16: f = {1, 2, false, false}; return true;
    case kZRPreviewImageModeRGB8: f = {3, 1, false, false}; return true;
    case kZRPreviewImageModeRGBA8: f = {4, 1, true, false}; return true;
    case kZRPreviewImageModeRGB16: f = {3, 2, false, false}; return true;
    case kZRPreviewImageModeRGBA16: f = {4, 2, true, false}; return true;
    case kZRPreviewImageModeCMYK8: f = {4, 1, false, true}; return true;
    case kZRPreviewImageModeCMYK16: f = {4, 2, false, true}; return true;
    default: return false;
  }
}

inline double RawSample(const uint8_t* p, int32_t sampleBytes) {
  if (sampleBytes == 1) return *p;
  uint16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// One pixel of a packed format as RGBA 0 .. 1 (`planesOut` 4), or its first sample as a
// mask value (`planesOut` 1, through the mask's encoding).
void DecodePixel(const Format& f, const uint8_t* p, int32_t planesOut, const MaskFormat* mask, bool trimask,
                 float* out) {
  const double full = f.sampleBytes == 1 ? 255.0 : 65535.0;
  if (planesOut == 1) {
    const double raw = RawSample(p, f.sampleBytes);
    out[0] = mask ? static_cast<float>(ReadUnit(*mask, raw, trimask)) : static_cast<float>(raw / full);
    return;
  }
  float s[4];
  for (int32_t i = 0; i < f.planes; ++i) s[i] = static_cast<float>(RawSample(p + i * f.sampleBytes, f.sampleBytes) / full);
  if (f.cmyk) {
    const float k = s[3];
    out[0] = (1.0f - s[0]) * (1.0f - k);
    out[1] = (1.0f - s[1]) * (1.0f - k);
    out[2] = (1.0f - s[2]) * (1.0f - k);
    out[3] = 1.0f;
  } else if (f.planes <= 2) {
    out[0] = out[1] = out[2] = s[0];
    out[3] = f.alpha ? s[1] : 1.0f;
  } else {
    out[0] = s[0];
    out[1] = s[1];
    out[2] = s[2];
    out[3] = f.alpha ? s[3] : 1.0f;
  }
}

// `rect` (pixels of the source's level, inside its size) as floats: RGBA, or one mask
// plane. The level's whole image is read when the source lends it, else its blocks.
int32_t ReadSourceRect(CPreviewDataSource* source, int32_t level, ZRRect rect, int32_t planesOut, bool trimask,
                       std::vector<float>& out) {
  // Every value is written below (the blocks cover the rectangle): no clearing first.
  out.resize(static_cast<size_t>(rect.width) * rect.height * planesOut);
  if (rect.width <= 0 || rect.height <= 0) return 0;
  __ZRImage* whole = nullptr;
  if (source->GetImageAtMipLevel(level, &whole) == 0 && whole && planesOut == 4 && ZRImageGetDepth(whole) != 1) {
    const ZRRect bounds = ZRImageGetBounds(whole);
    zreffects::FloatView view;
    view.data = out.data();
    view.rect = ZRRect{rect.x + bounds.x, rect.y + bounds.y, rect.width, rect.height};
    view.planes = 4;
    view.stride = static_cast<int64_t>(rect.width) * 4;
    const int32_t planes = ZRImageGetNumPlanes(whole);
    if (planes >= 1 && planes <= 4) return zreffects::readPixelsRGBA(whole, planes, view);
  }
  Format format;
  if (!FormatOf(source->GetImageMode(), format)) return kZRUnsupportedDepthErr;
  MaskFormat maskFormat;
  const bool haveMaskFormat = MaskFormatForDepth(format.sampleBytes * 8, maskFormat);
  const size_t pixelBytes = static_cast<size_t>(format.planes) * format.sampleBytes;
  std::vector<uint8_t> block(static_cast<size_t>(kBlock) * kBlock * pixelBytes);
  const int32_t column0 = rect.x / kBlock, column1 = (rect.x + rect.width - 1) / kBlock;
  const int32_t row0 = rect.y / kBlock, row1 = (rect.y + rect.height - 1) / kBlock;
  for (int32_t row = row0; row <= row1; ++row) {
    for (int32_t column = column0; column <= column1; ++column) {
      const int32_t result = source->GetImageBlock(row, column, kBlock, level, block.data());
      if (result != 0) return result;
      const int32_t bx = column * kBlock, by = row * kBlock;
      const int32_t x0 = std::max(rect.x, bx), x1 = std::min(rect.x + rect.width, bx + kBlock);
      const int32_t y0 = std::max(rect.y, by), y1 = std::min(rect.y + rect.height, by + kBlock);
      for (int32_t y = y0; y < y1; ++y) {
        const uint8_t* p = block.data() + (static_cast<size_t>(y - by) * kBlock + (x0 - bx)) * pixelBytes;
        float* o = out.data() + (static_cast<size_t>(y - rect.y) * rect.width + (x0 - rect.x)) * planesOut;
        for (int32_t x = x0; x < x1; ++x, p += pixelBytes, o += planesOut)
          DecodePixel(format, p, planesOut, haveMaskFormat ? &maskFormat : nullptr, trimask, o);
      }
    }
  }
  return 0;
}

// A source's pixels over `rect` of the level's canvas, placed by the layer's orientation:
// RGBA (transparent where the layer has none) or one mask plane (1 where the mask has
// none). 0, or the source's code.
int32_t SampleSource(CPreviewDataSource* source, ZRSize fullSize, const ZROrientation& orientation, int32_t level,
                     ZRRect rect, int32_t planesOut, bool trimask, std::vector<float>& out) {
  const float background[4] = {planesOut == 1 ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f};
  const auto fill = [&] { out.assign(static_cast<size_t>(rect.width) * rect.height * planesOut, background[0]); };
  if (!source || fullSize.width <= 0 || fullSize.height <= 0) {
    fill();
    return 0;
  }
  const int32_t sourceLevel = std::clamp(level, source->GetMinMipLevel(), source->GetMaxMipLevel());
  ZRSize levelSize{0, 0};
  int32_t result = source->GetLevelSize(sourceLevel, levelSize);
  if (result != 0) return result;
  const double sx = static_cast<double>(levelSize.width) / fullSize.width;
  const double sy = static_cast<double>(levelSize.height) / fullSize.height;
  const double mag = ZRPreviewLevelToMag(level);
  const ZRAffineTransform t = ZRAffineTransformMake(orientation.angle, orientation.scaleX, orientation.scaleY,
                                                    orientation.centerX, orientation.centerY, orientation.offsetX,
                                                    orientation.offsetY);
  const ZRAffineTransform inv = ZRAffineTransformInvert(t);
  if (!std::isfinite(inv.a) || !std::isfinite(inv.b) || !std::isfinite(inv.c) || !std::isfinite(inv.d)) {
    fill();
    return 0;
  }
  // Destination (canvas pixels of the level) to source (pixels of the source's level).
  const double inverse[9] = {sx * inv.a / mag, sx * inv.b / mag, sx * inv.tx,
                             sy * inv.c / mag, sy * inv.d / mag, sy * inv.ty,
                             0.0, 0.0, 1.0};
  const ZRRect levelRect{0, 0, levelSize.width, levelSize.height};
  const auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-6; };
  if (std::fabs(inverse[0] - 1.0) < 1e-9 && std::fabs(inverse[4] - 1.0) < 1e-9 && inverse[1] == 0.0 &&
      inverse[3] == 0.0 && whole(inverse[2]) && whole(inverse[5])) {
    // A shift by whole pixels: the source's pixels as they are.
    const auto ox = static_cast<int32_t>(std::lround(inverse[2]));
    const auto oy = static_cast<int32_t>(std::lround(inverse[5]));
    const ZRRect wanted{rect.x + ox, rect.y + oy, rect.width, rect.height};
    const ZRRect part = zreffects::intersectRects(wanted, levelRect);
    // Wholly inside the source (the usual case): read straight into the result.
    if (part.x == wanted.x && part.y == wanted.y && part.width == wanted.width && part.height == wanted.height)
      return ReadSourceRect(source, sourceLevel, part, planesOut, trimask, out);
    fill();
    if (zreffects::isEmptyRect(part)) return 0;
    std::vector<float> pixels;
    result = ReadSourceRect(source, sourceLevel, part, planesOut, trimask, pixels);
    if (result != 0) return result;
    for (int32_t y = 0; y < part.height; ++y) {
      const float* from = pixels.data() + static_cast<size_t>(y) * part.width * planesOut;
      float* to = out.data() + (static_cast<size_t>(part.y - oy - rect.y + y) * rect.width + (part.x - ox - rect.x)) *
                                   planesOut;
      std::copy(from, from + static_cast<size_t>(part.width) * planesOut, to);
    }
    return 0;
  }
  fill();
  const ZRRect needed = zreffects::intersectRects(zreffects::sourceRectForProjective(rect, inverse, 1), levelRect);
  if (zreffects::isEmptyRect(needed)) return 0;
  std::vector<float> pixels;
  result = ReadSourceRect(source, sourceLevel, needed, planesOut, trimask, pixels);
  if (result != 0) return result;
  zreffects::FloatView from{pixels.data(), needed, planesOut, static_cast<int64_t>(needed.width) * planesOut};
  zreffects::FloatView to{out.data(), rect, planesOut, static_cast<int64_t>(rect.width) * planesOut};
  return zreffects::resampleProjective(from, needed, to, inverse, 1, background);
}

// The product of a layer's shown masks over `rect`; false when it has none.
int32_t MaskProduct(const CPreviewLayer::State& state, int32_t level, ZRRect rect, std::vector<float>& product,
                    bool& any) {
  any = false;
  std::vector<float> values;
  for (const auto& mask : state.masks) {
    const CPreviewMask::State m = mask->Get();
    if (m.kind != kZRPreviewMaskKindNormal || !m.source) continue;
    const int32_t result = SampleSource(m.source.get(), state.size, state.orientation, level, rect, 1, m.trimask, values);
    if (result != 0) continue;  // a mask that cannot be read shows nothing
    if (!any) {
      product = values;
      any = true;
    } else {
      for (size_t i = 0; i < product.size(); ++i) product[i] *= values[i];
    }
  }
  return 0;
}

// Lays one picture over `below` (both straight RGBA of `rect`) by the blend of the
// document's merge; a mode the merge does not know lays it normally.
int32_t Blend(const float* layer, const float* mask, float* below, ZRBlendMode mode, float opacity, ZRRect rect) {
  if (!ZREffectsIsBlendModeSupported(mode)) mode = kNormal;
  return zreffects::blendOverRGBA(layer, mask, below, rect, mode, opacity);
}

int32_t CompositeLayers(CPreviewModel* model, const std::vector<LayerSnapshot>& layers,
                        const CompositeSettings& settings, ZRRect rect, float* below);

// Lays one layer (a group's composite included) over `below`.
int32_t CompositeLayer(CPreviewModel* model, const LayerSnapshot& snapshot, const CompositeSettings& settings,
                       ZRRect rect, float* below) {
  // A layer taken out of the model after the snapshot is not drawn.
  if (snapshot.layer->owner.load() != model) return 0;
  const CPreviewLayer::State& state = snapshot.state;
  const CPreviewLayer::Facet& facet = state.facets[static_cast<size_t>(settings.facetIndex)];
  if (!facet.visible) return 0;
  std::vector<float> mask;
  bool masked = false;
  int32_t result = MaskProduct(state, settings.level, rect, mask, masked);
  if (result != 0) return result;
  const float* maskValues = masked ? mask.data() : nullptr;
  const size_t count = static_cast<size_t>(rect.width) * rect.height;
  switch (state.kind) {
    case CPreviewLayer::Kind::Group: {
      // The group's layers together, then the group like one layer.
      std::vector<float> group(count * 4, 0.0f);
      result = CompositeLayers(model, snapshot.children, settings, rect, group.data());
      if (result != 0) return result;
      return Blend(group.data(), maskValues, below, facet.blend, facet.opacity, rect);
    }
    case CPreviewLayer::Kind::Plain: {
      // Plain layers do not nest, so one buffer per thread serves them all.
      thread_local std::vector<float> pixels;
      result = SampleSource(state.source.get(), state.size, state.orientation, settings.level, rect, 4, false, pixels);
      if (result != 0) return 0;  // a source that cannot be read leaves its layer out
      return Blend(pixels.data(), maskValues, below, facet.blend, facet.opacity, rect);
    }
    case CPreviewLayer::Kind::Overlay: {
      // No pixels of its own: its masks show as the overlay colour at half strength.
      if (!masked) return 0;
      std::vector<float> color(count * 4);
      for (size_t i = 0; i < count; ++i) {
        color[4 * i] = settings.overlayColor[0];
        color[4 * i + 1] = settings.overlayColor[1];
        color[4 * i + 2] = settings.overlayColor[2];
        color[4 * i + 3] = 1.0f;
      }
      return Blend(color.data(), maskValues, below, kNormal, 0.5f * facet.opacity, rect);
    }
    case CPreviewLayer::Kind::Uninitialised:
      return 0;
  }
  return 0;
}

int32_t CompositeLayers(CPreviewModel* model, const std::vector<LayerSnapshot>& layers,
                        const CompositeSettings& settings, ZRRect rect, float* below) {
  for (const LayerSnapshot& layer : layers) {  // bottom first
    const int32_t result = CompositeLayer(model, layer, settings, rect, below);
    if (result != 0) return result;
  }
  return 0;
}

void UniteBounds(const std::vector<LayerSnapshot>& layers, bool& any, ZRRectF& box) {
  for (const LayerSnapshot& layer : layers) {
    const CPreviewLayer::State& s = layer.state;
    if (s.kind == CPreviewLayer::Kind::Group) {
      UniteBounds(layer.children, any, box);
      continue;
    }
    if (s.kind == CPreviewLayer::Kind::Uninitialised || s.size.width <= 0 || s.size.height <= 0) continue;
    const ZROrientation& o = s.orientation;
    const ZRAffineTransform t =
        ZRAffineTransformMake(o.angle, o.scaleX, o.scaleY, o.centerX, o.centerY, o.offsetX, o.offsetY);
    const ZRRectF r = ZRAffineTransformTransformRectF(
        ZRRectF{0.0f, 0.0f, static_cast<float>(s.size.width), static_cast<float>(s.size.height)}, t);
    if (!any) {
      box = r;
      any = true;
      continue;
    }
    const float x0 = std::min(box.x, r.x), y0 = std::min(box.y, r.y);
    const float x1 = std::max(box.x + box.width, r.x + r.width), y1 = std::max(box.y + box.height, r.y + r.height);
    box = ZRRectF{x0, y0, x1 - x0, y1 - y0};
  }
}

}  // namespace

int32_t CompositeRect(CPreviewModel* model, const ModelSnapshot& snapshot, const CompositeSettings& settings,
                      ZRRect rect, std::vector<float>& rgba) {
  rgba.assign(static_cast<size_t>(std::max(0, rect.width)) * std::max(0, rect.height) * 4, 0.0f);  // transparent
  if (rect.width <= 0 || rect.height <= 0) return 0;
  int32_t result = 0;
  if (snapshot.drawingEnabled) result = CompositeLayers(model, snapshot.layers, settings, rect, rgba.data());
  if (result == 0) result = ApplyContentMode(settings, rect, rgba);
  return result;
}

int32_t ApplyContentMode(const CompositeSettings& settings, ZRRect rect, std::vector<float>& rgba) {
  if (settings.contentMode == kZRPreviewContentNormal || !settings.selectedLayer) return 0;
  const CPreviewLayer::State state = settings.selectedLayer->Get();
  std::vector<float> m;
  if (state.selectedMask) {
    const CPreviewMask::State mask = state.selectedMask->Get();
    if (!mask.source) return 0;
    const int32_t result =
        SampleSource(mask.source.get(), state.size, state.orientation, settings.level, rect, 1, mask.trimask, m);
    if (result != 0) return result;
  } else {
    // No one mask chosen (a brush mask, or several): the layer's masks as they act on it.
    bool any = false;
    const int32_t result = MaskProduct(state, settings.level, rect, m, any);
    if (result != 0 || !any) return result;
  }
  const float* color = settings.overlayColor;
  for (size_t i = 0; i < m.size(); ++i) {
    float* p = &rgba[4 * i];
    const float v = std::clamp(m[i], 0.0f, 1.0f);
    switch (settings.contentMode) {
      case kZRPreviewContentGray:
        p[0] = p[1] = p[2] = v;
        p[3] = 1.0f;
        break;
      case kZRPreviewContentOverlay: {
        // Half-strength colour where the mask is empty, fading out as it fills.
        const float t = 0.5f * (1.0f - v);
        for (int c = 0; c < 3; ++c) p[c] = p[c] * (1.0f - t) + color[c] * t;
        p[3] = p[3] + (1.0f - p[3]) * t;
        break;
      }
      case kZRPreviewContentColorMask: {
        const float t = 1.0f - v;
        for (int c = 0; c < 3; ++c) p[c] = p[c] * (1.0f - t) + color[c] * t;
        p[3] = p[3] + (1.0f - p[3]) * t;
        break;
      }
      default:
        break;
    }
  }
  return 0;
}

int32_t LayerMaskProduct(const CPreviewLayer::State& state, ZRRect rect, std::vector<float>& product, bool& any) {
  // The layer's own pixels are its placement without a transform.
  CPreviewLayer::State unplaced = state;
  unplaced.orientation = ZROrientation{0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f};
  return MaskProduct(unplaced, 0, rect, product, any);
}

ZRRect LayersBounds(const ModelSnapshot& snapshot) {
  bool any = false;
  ZRRectF box{0.0f, 0.0f, 0.0f, 0.0f};
  UniteBounds(snapshot.layers, any, box);
  if (!any) return ZRRect{0, 0, 0, 0};
  const auto x0 = static_cast<int32_t>(std::floor(box.x)), y0 = static_cast<int32_t>(std::floor(box.y));
  const auto x1 = static_cast<int32_t>(std::ceil(box.x + box.width));
  const auto y1 = static_cast<int32_t>(std::ceil(box.y + box.height));
  return ZRRect{x0, y0, x1 - x0, y1 - y0};
}

}  // namespace zrimaging
