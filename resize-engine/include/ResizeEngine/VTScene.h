// A source rectangle of an image and the magnification it is shown or resized at, with the
// rounding to whole pixels that every user of a scene shares. Both the resize module and the
// engine plug-ins measure their scenes with these, so a size means the same in both.
#pragma once

#include <concepts>
#include <cstdint>

// Rounding to whole pixels: the value as computed, + 0.5, the fraction cut toward zero.
inline int32_t VTNearest(double value) { return static_cast<int32_t>(value + 0.5); }

// The same in 64 bits, for edges and products that pass 2^31 on large images. A value past
// ±2^62 stops there and NaN gives 0, so a damaged scene measures as empty or huge, never as
// an undefined conversion.
inline int64_t VTNearest64(double value) {
  constexpr double kLimit = 4611686018427387904.0;  // 2^62
  const double v = value + 0.5;
  if (v != v) return 0;
  if (v >= kLimit) return static_cast<int64_t>(kLimit);
  if (v <= -kLimit) return -static_cast<int64_t>(kLimit);
  return static_cast<int64_t>(v);
}

// Any rectangle of four edges named top, left, bottom and right (the host interface's 32-
// and 16-bit rectangles among them).
template <class R>
concept VTRectLike = requires(R r) {
  r.top;
  r.left;
  r.bottom;
  r.right;
};

// A rectangle of four signed 64-bit edges, top, left, bottom, right; bottom and right are
// exclusive. It converts to any other four-edge rectangle edge by edge, so code written
// against a host's own rectangle type takes it as it is.
struct VTRect {
  int64_t top = 0;
  int64_t left = 0;
  int64_t bottom = 0;
  int64_t right = 0;

  template <VTRectLike R>
    requires(!std::same_as<R, VTRect>)
  constexpr operator R() const {
    R r{};
    r.top = static_cast<decltype(r.top)>(top);
    r.left = static_cast<decltype(r.left)>(left);
    r.bottom = static_cast<decltype(r.bottom)>(bottom);
    r.right = static_cast<decltype(r.right)>(right);
    return r;
  }

  template <VTRectLike R>
  static constexpr VTRect From(const R& r) {
    return VTRect{static_cast<int64_t>(r.top), static_cast<int64_t>(r.left), static_cast<int64_t>(r.bottom),
                  static_cast<int64_t>(r.right)};
  }
};

// A source rectangle of the document (pixels) and the magnification it is shown at.
struct VTScene {
  float hmag = 1.0f;
  float vmag = 1.0f;
  float left = 0.0f;
  float top = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  // The destination rectangle: each edge R(edge × magnification), the product in single
  // precision.
  VTRect getVRect() const {
    return VTRect{VTNearest64(static_cast<float>(top * vmag)), VTNearest64(static_cast<float>(left * hmag)),
                  VTNearest64(static_cast<float>((top + height) * vmag)),
                  VTNearest64(static_cast<float>((left + width) * hmag))};
  }
  int32_t pixelWidth() const {
    const VTRect r = getVRect();
    return static_cast<int32_t>(r.right - r.left);
  }
  int32_t pixelHeight() const {
    const VTRect r = getVRect();
    return static_cast<int32_t>(r.bottom - r.top);
  }
  // True when the destination has no whole pixel across or down.
  bool isEmpty() const {
    return VTNearest64(static_cast<float>((top + height) * vmag)) <= VTNearest64(static_cast<float>(top * vmag)) ||
           VTNearest64(static_cast<float>((left + width) * hmag)) <= VTNearest64(static_cast<float>(left * hmag));
  }
};
