#include "CPSPixelOps.h"

#include <ZRCore/CBaseRunOnThreads.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <exception>
#include <functional>
#include <mutex>
#include <type_traits>
#include <utility>
#include <vector>

namespace CPSPixelOps {
namespace {

size_t Count(const PSEmuContent& content) {
  return static_cast<size_t>(content.width) * static_cast<size_t>(content.height);
}

// The white of a colour channel: no ink in CMYK, the middle of a and b in Lab.
double WhiteOf(const PSEmuContent& content, size_t channel) {
  if (content.mode == 4 || content.mode == 13) return 0.0;
  if ((content.mode == 9 || content.mode == 12) && channel > 0) return 0.5;
  return 1.0;
}

// Threads that change planes at once (each plane by one thread), and that compose bands.
constexpr size_t kPlaneThreads = 8;

// Runs job(0) .. job(count - 1) side by side. What one of them throws (a failed
// allocation) stops those not yet begun and is thrown again here, on the calling thread,
// as the loop this stands for would have thrown it.
void SideBySide(size_t count, const std::function<void(size_t)>& job) {
  std::mutex lock;  // guards `failure`
  std::exception_ptr failure;
  CBaseRunOnThreads(count, kPlaneThreads, [&](size_t i) {
    {
      std::lock_guard<std::mutex> hold(lock);
      if (failure) return;
    }
    try {
      job(i);
    } catch (...) {
      std::lock_guard<std::mutex> hold(lock);
      if (!failure) failure = std::current_exception();
    }
  });
  if (failure) std::rethrow_exception(failure);
}

// Calls `change` for every plane of the content with the fill value of new areas. Planes
// are changed side by side: `change` may touch only the plane it is given, and read what
// every call reads.
void EachPlane(PSEmuContent& content, const std::function<void(PSEmuPlane&, double)>& change) {
  std::vector<std::pair<PSEmuPlane*, double>> planes;
  for (PSEmuLayer& layer : content.layers) {
    for (size_t c = 0; c < layer.colour.size(); ++c) planes.emplace_back(&layer.colour[c], layer.background ? WhiteOf(content, c) : 0.0);
    if (!layer.transparency.bytes.empty()) planes.emplace_back(&layer.transparency, 0.0);
    if (layer.hasMask) planes.emplace_back(&layer.mask, 1.0);
  }
  for (PSEmuAlpha& alpha : content.alphas) planes.emplace_back(&alpha.plane, 0.0);
  if (content.hasSelection) planes.emplace_back(&content.selection, 0.0);
  SideBySide(planes.size(), [&](size_t i) { change(*planes[i].first, planes[i].second); });
}

double Cubic(double x) {
  // Catmull-Rom (a = -0.5).
  x = std::fabs(x);
  if (x < 1.0) return (1.5 * x - 2.5) * x * x + 1.0;
  if (x < 2.0) return ((-0.5 * x + 2.5) * x - 4.0) * x + 2.0;
  return 0.0;
}

// A sample of type S as a fraction of the depth's full value, as Sample() gives it.
template <typename S>
inline double Fraction(const uint8_t* bytes, size_t index) {
  S v;
  std::memcpy(&v, bytes + index * sizeof(S), sizeof(S));
  if constexpr (std::is_same_v<S, uint8_t>) return v / 255.0;
  else if constexpr (std::is_same_v<S, uint16_t>) return v / 32768.0;
  else return v;
}

// Blends the pixels [first, first + count) of one layer onto the running composite of that
// band (colour interleaved in `out`, coverage in `alpha`, both indexed from the band's first
// pixel): normal blending with its opacity, transparency and enabled mask.
template <typename S>
void BlendLayer(const PSEmuLayer& layer, size_t first, size_t count, double* out, double* alpha) {
  const size_t planes = layer.colour.size();
  const double opacity = layer.opacity / 255.0;
  const uint8_t* transparency = layer.transparency.bytes.empty() ? nullptr : layer.transparency.bytes.data();
  const uint8_t* mask = layer.hasMask && layer.maskEnabled ? layer.mask.bytes.data() : nullptr;
  std::vector<const uint8_t*> colour(planes);
  for (size_t c = 0; c < planes; ++c) colour[c] = layer.colour[c].bytes.data();
  for (size_t i = 0; i < count; ++i) {
    const size_t at = first + i;
    double a = opacity * (transparency ? Fraction<S>(transparency, at) : 1.0);
    if (mask) a *= Fraction<S>(mask, at);
    if (a <= 0.0) continue;
    const double outA = a + alpha[i] * (1.0 - a);
    double* o = &out[i * planes];
    for (size_t c = 0; c < planes; ++c) o[c] = (Fraction<S>(colour[c], at) * a + o[c] * alpha[i] * (1.0 - a)) / outA;
    alpha[i] = outA;
  }
}

// Pixels composed at a time: every pixel's blend is its own, so the running composite needs
// only a band's worth of doubles, not eight bytes a channel for the whole document (which at
// twice a photo's size was larger than the document itself).
constexpr size_t kCompositeBandPixels = size_t(1) << 16;

}  // namespace

double Sample(const PSEmuPlane& plane, size_t index, int32_t depth) {
  switch (depth) {
    case 16: {
      uint16_t v;
      std::memcpy(&v, &plane.bytes[index * 2], 2);
      return v / 32768.0;
    }
    case 32: {
      float v;
      std::memcpy(&v, &plane.bytes[index * 4], 4);
      return v;
    }
    default:
      return plane.bytes[index] / 255.0;
  }
}

namespace {

// The nearest whole number of full * value, halves away from zero, value clamped to 0 .. 1
// and NaN taken as 0: what lround gives there, without a library call a sample. The whole
// part is exact, and so is what is left of the product beside it.
inline uint32_t Scaled(double value, double full) {
  const double x = std::clamp(value, 0.0, 1.0) * full;
  if (!(x >= 0.0)) return 0;
  const auto whole = static_cast<uint32_t>(x);
  return whole + (x - static_cast<double>(whole) >= 0.5 ? 1u : 0u);
}

}  // namespace

void SetSample(PSEmuPlane& plane, size_t index, int32_t depth, double value) {
  switch (depth) {
    case 16: {
      const uint16_t v = static_cast<uint16_t>(Scaled(value, 32768.0));
      std::memcpy(&plane.bytes[index * 2], &v, 2);
      break;
    }
    case 32: {
      const float v = static_cast<float>(value);
      std::memcpy(&plane.bytes[index * 4], &v, 4);
      break;
    }
    default:
      plane.bytes[index] = static_cast<uint8_t>(Scaled(value, 255.0));
      break;
  }
}

namespace {

// The layers a composite shows, bottom first: visible pixel layers of the document's colour
// planes, outside hidden groups (walking top down, a group's start comes before its contents
// and its end after them).
std::vector<const PSEmuLayer*> ShownLayers(const PSEmuContent& content) {
  std::vector<bool> hiddenByGroup(content.layers.size(), false);
  std::vector<bool> hiddenStack;
  for (size_t k = content.layers.size(); k-- > 0;) {
    const PSEmuLayer& layer = content.layers[k];
    const bool inHidden = !hiddenStack.empty() && hiddenStack.back();
    if (layer.kind == PSEmuLayerKind::GroupStart) {
      hiddenStack.push_back(inHidden || !layer.visible);
    } else if (layer.kind == PSEmuLayerKind::GroupEnd) {
      if (!hiddenStack.empty()) hiddenStack.pop_back();
    } else {
      hiddenByGroup[k] = inHidden;
    }
  }
  std::vector<const PSEmuLayer*> shown;
  for (size_t k = 0; k < content.layers.size(); ++k) {
    const PSEmuLayer& layer = content.layers[k];
    if (layer.kind != PSEmuLayerKind::Pixel || hiddenByGroup[k]) continue;
    if (!layer.visible || layer.colour.size() != static_cast<size_t>(content.colourPlanes)) continue;
    shown.push_back(&layer);
  }
  return shown;
}

// Composes pixels [first, first + n) of the shown layers and sets them at `at` + i of the
// planes (a transparency of null is not set).
void ComposeBand(const PSEmuContent& content, const std::vector<const PSEmuLayer*>& shown, size_t first, size_t n,
                 std::vector<PSEmuPlane>& colour, PSEmuPlane* transparency, size_t at) {
  const int32_t depth = content.Depth();
  const size_t planes = colour.size();
  std::vector<double> out(n * planes, 0.0);
  std::vector<double> alpha(n, 0.0);
  for (const PSEmuLayer* layer : shown) {
    switch (depth) {
      case 16: BlendLayer<uint16_t>(*layer, first, n, out.data(), alpha.data()); break;
      case 32: BlendLayer<float>(*layer, first, n, out.data(), alpha.data()); break;
      default: BlendLayer<uint8_t>(*layer, first, n, out.data(), alpha.data()); break;
    }
  }
  for (size_t i = 0; i < n; ++i) {
    for (size_t c = 0; c < planes; ++c) SetSample(colour[c], at + i, depth, out[i * planes + c]);
    if (transparency) SetSample(*transparency, at + i, depth, alpha[i]);
  }
}

}  // namespace

void Composite(const PSEmuContent& content, std::vector<PSEmuPlane>& colour, PSEmuPlane& transparency) {
  const size_t count = Count(content);
  // Every sample is set below: the planes are only made, not filled from a blank copy,
  // each by a thread of its own.
  colour.assign(static_cast<size_t>(content.colourPlanes), PSEmuPlane());
  transparency = PSEmuPlane();
  SideBySide(colour.size() + 1, [&](size_t i) {
    PSEmuMakeZeroed(i < colour.size() ? colour[i].bytes : transparency.bytes, content.PlaneBytes());
  });
  const std::vector<const PSEmuLayer*> shown = ShownLayers(content);
  const size_t band = std::min(count, kCompositeBandPixels);
  if (band == 0) return;
  // Bands are composed side by side, each into its own buffers and its own pixels of the
  // result; the layers are only read.
  const size_t bands = (count + band - 1) / band;
  SideBySide(bands, [&](size_t b) {
    const size_t first = b * band;
    ComposeBand(content, shown, first, std::min(band, count - first), colour, &transparency, first);
  });
}

void CompositePixels(const PSEmuContent& content, size_t first, size_t count, std::vector<PSEmuPlane>& colour,
                     PSEmuPlane* transparency) {
  const size_t bytes = count * content.BytesPerSample();
  colour.resize(static_cast<size_t>(content.colourPlanes));
  for (PSEmuPlane& plane : colour) plane.bytes.resize(bytes);
  if (transparency) transparency->bytes.resize(bytes);
  const std::vector<const PSEmuLayer*> shown = ShownLayers(content);
  for (size_t done = 0; done < count; done += kCompositeBandPixels) {
    const size_t n = std::min(kCompositeBandPixels, count - done);
    ComposeBand(content, shown, first + done, n, colour, transparency, done);
  }
}

void Flatten(PSEmuContent& content) {
  std::vector<PSEmuPlane> colour;
  PSEmuPlane transparency;
  Composite(content, colour, transparency);
  const int32_t depth = content.Depth();
  PSEmuLayer background;
  background.id = content.nextLayerID++;
  background.name = u"Background";
  background.background = true;
  background.colour = colour;
  for (size_t c = 0; c < colour.size(); ++c) {
    for (size_t i = 0; i < Count(content); ++i) {
      const double a = Sample(transparency, i, depth);
      SetSample(background.colour[c], i, depth, Sample(colour[c], i, depth) * a + WhiteOf(content, c) * (1.0 - a));
    }
  }
  content.layers.assign(1, std::move(background));
  content.targetIDs.assign(1, content.layers.front().id);
}

void MergeDown(PSEmuContent& content, size_t upper, size_t lower) {
  PSEmuContent pair;
  pair.width = content.width;
  pair.height = content.height;
  pair.mode = content.mode;
  pair.colourPlanes = content.colourPlanes;
  pair.layers = {content.layers[lower], content.layers[upper]};
  pair.layers[0].visible = true;
  pair.layers[1].visible = true;
  std::vector<PSEmuPlane> colour;
  PSEmuPlane transparency;
  Composite(pair, colour, transparency);
  PSEmuLayer& merged = content.layers[lower];
  merged.colour = std::move(colour);
  merged.opacity = 255;
  merged.hasMask = false;
  merged.mask = PSEmuPlane();
  if (!merged.background) merged.transparency = std::move(transparency);
  content.layers.erase(content.layers.begin() + static_cast<std::ptrdiff_t>(upper));
}

bool Crop(PSEmuContent& content, int32_t left, int32_t top, int32_t right, int32_t bottom) {
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, content.width);
  bottom = std::min(bottom, content.height);
  if (right <= left || bottom <= top) return false;
  const size_t bps = content.BytesPerSample();
  const int32_t width = right - left, height = bottom - top;
  const int32_t oldWidth = content.width;
  EachPlane(content, [&](PSEmuPlane& plane, double) {
    PSEmuPlane cropped;
    cropped.bytes.resize(static_cast<size_t>(width) * static_cast<size_t>(height) * bps);
    for (int32_t y = 0; y < height; ++y)
      std::memcpy(&cropped.bytes[static_cast<size_t>(y) * static_cast<size_t>(width) * bps],
                  &plane.bytes[(static_cast<size_t>(top + y) * static_cast<size_t>(oldWidth) + static_cast<size_t>(left)) * bps],
                  static_cast<size_t>(width) * bps);
    plane = std::move(cropped);
  });
  content.width = width;
  content.height = height;
  return true;
}

bool ImageSize(PSEmuContent& content, int32_t width, int32_t height, bool bicubic) {
  if (width <= 0 || height <= 0) return false;
  const int32_t depth = content.Depth();
  const int32_t oldWidth = content.width, oldHeight = content.height;
  const double sx = static_cast<double>(oldWidth) / width, sy = static_cast<double>(oldHeight) / height;
  PSEmuContent target;
  target.width = width;
  target.height = height;
  target.mode = content.mode;
  if (!bicubic) {
    // Nearest neighbour copies samples as they are: the source column of every target
    // column once, then row by row.
    const size_t bytes = content.BytesPerSample();
    std::vector<size_t> columns(static_cast<size_t>(width));
    for (int32_t x = 0; x < width; ++x)
      columns[static_cast<size_t>(x)] = static_cast<size_t>(std::clamp(static_cast<int32_t>((x + 0.5) * sx), 0, oldWidth - 1)) * bytes;
    EachPlane(content, [&](PSEmuPlane& plane, double) {
      PSEmuPlane resized;
      resized.bytes.resize(target.PlaneBytes());
      uint8_t* out = resized.bytes.data();
      for (int32_t y = 0; y < height; ++y) {
        const int32_t ny = std::clamp(static_cast<int32_t>((y + 0.5) * sy), 0, oldHeight - 1);
        const uint8_t* row = plane.bytes.data() + static_cast<size_t>(ny) * static_cast<size_t>(oldWidth) * bytes;
        for (int32_t x = 0; x < width; ++x, out += bytes) std::memcpy(out, row + columns[static_cast<size_t>(x)], bytes);
      }
      plane = std::move(resized);
    });
    content.width = width;
    content.height = height;
    return true;
  }
  EachPlane(content, [&](PSEmuPlane& plane, double) {
    PSEmuPlane resized = target.BlankPlane();
    for (int32_t y = 0; y < height; ++y) {
      const double fy = (y + 0.5) * sy - 0.5;
      for (int32_t x = 0; x < width; ++x) {
        const double fx = (x + 0.5) * sx - 0.5;
        double value;
        if (!bicubic) {
          const int32_t nx = std::clamp(static_cast<int32_t>((x + 0.5) * sx), 0, oldWidth - 1);
          const int32_t ny = std::clamp(static_cast<int32_t>((y + 0.5) * sy), 0, oldHeight - 1);
          value = Sample(plane, static_cast<size_t>(ny) * static_cast<size_t>(oldWidth) + static_cast<size_t>(nx), depth);
        } else {
          const int32_t x0 = static_cast<int32_t>(std::floor(fx)), y0 = static_cast<int32_t>(std::floor(fy));
          double sum = 0.0, weights = 0.0;
          for (int32_t j = -1; j <= 2; ++j) {
            const double wy = Cubic(fy - (y0 + j));
            const int32_t yy = std::clamp(y0 + j, 0, oldHeight - 1);
            for (int32_t i = -1; i <= 2; ++i) {
              const double w = wy * Cubic(fx - (x0 + i));
              const int32_t xx = std::clamp(x0 + i, 0, oldWidth - 1);
              sum += w * Sample(plane, static_cast<size_t>(yy) * static_cast<size_t>(oldWidth) + static_cast<size_t>(xx), depth);
              weights += w;
            }
          }
          value = weights != 0.0 ? sum / weights : 0.0;
          if (depth != 32) value = std::clamp(value, 0.0, 1.0);
        }
        SetSample(resized, static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x), depth, value);
      }
    }
    plane = std::move(resized);
  });
  content.width = width;
  content.height = height;
  return true;
}

bool CanvasSize(PSEmuContent& content, int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return false;
  const int32_t depth = content.Depth();
  const int32_t oldWidth = content.width, oldHeight = content.height;
  const int32_t dx = (width - oldWidth) / 2, dy = (height - oldHeight) / 2;
  PSEmuContent target = content;
  target.width = width;
  target.height = height;
  EachPlane(content, [&](PSEmuPlane& plane, double fill) {
    PSEmuPlane grown = target.BlankPlane();
    for (int32_t y = 0; y < height; ++y) {
      for (int32_t x = 0; x < width; ++x) {
        const int32_t ox = x - dx, oy = y - dy;
        const size_t to = static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x);
        if (ox >= 0 && oy >= 0 && ox < oldWidth && oy < oldHeight)
          SetSample(grown, to, depth, Sample(plane, static_cast<size_t>(oy) * static_cast<size_t>(oldWidth) + static_cast<size_t>(ox), depth));
        else
          SetSample(grown, to, depth, fill);
      }
    }
    plane = std::move(grown);
  });
  content.width = width;
  content.height = height;
  return true;
}

bool Rotate(PSEmuContent& content, int32_t degrees) {
  const int32_t turns = ((degrees / 90) % 4 + 4) % 4;
  if (degrees % 90 != 0) return false;
  if (turns == 0) return true;
  const size_t bps = content.BytesPerSample();
  const int32_t w = content.width, h = content.height;
  const int32_t newWidth = turns == 2 ? w : h, newHeight = turns == 2 ? h : w;
  EachPlane(content, [&](PSEmuPlane& plane, double) {
    PSEmuPlane turned;
    turned.bytes.resize(plane.bytes.size());
    for (int32_t y = 0; y < h; ++y) {
      for (int32_t x = 0; x < w; ++x) {
        int32_t nx, ny;
        if (turns == 1) {  // clockwise
          nx = h - 1 - y;
          ny = x;
        } else if (turns == 2) {
          nx = w - 1 - x;
          ny = h - 1 - y;
        } else {
          nx = y;
          ny = w - 1 - x;
        }
        std::memcpy(&turned.bytes[(static_cast<size_t>(ny) * static_cast<size_t>(newWidth) + static_cast<size_t>(nx)) * bps],
                    &plane.bytes[(static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * bps], bps);
      }
    }
    plane = std::move(turned);
  });
  content.width = newWidth;
  content.height = newHeight;
  return true;
}

}  // namespace CPSPixelOps
