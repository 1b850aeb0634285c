// A source rectangle of the document with a magnification; its destination rectangle is
// the rectangle times the magnification, every edge made whole the same way.
#pragma once

#include <PSHostAPI/PITypes.h>

#include <stdint.h>

// x + 0.5 with the fraction cut off toward zero.
inline int32_t VTWhole(double x) { return static_cast<int32_t>(x + 0.5); }

class VTScene {
 public:
  VTScene() = default;
  VTScene(float hMag, float vMag, float left, float top, float width, float height)
      : hmag(hMag), vmag(vMag), x(left), y(top), w(width), h(height) {}
  virtual ~VTScene() = default;
  VTScene(const VTScene&) = default;
  VTScene& operator=(const VTScene&) = default;

  // The destination rectangle: each product in single precision, then made whole.
  VRect getVRect() const {
    VRect r;
    r.top = VTWhole(static_cast<float>(y * vmag));
    r.left = VTWhole(static_cast<float>(x * hmag));
    r.bottom = VTWhole(static_cast<float>((y + h) * vmag));
    r.right = VTWhole(static_cast<float>((x + w) * hmag));
    return r;
  }
  // True when the destination has no whole pixel across or down.
  bool isEmpty() const {
    return VTWhole(static_cast<float>((y + h) * vmag)) <= VTWhole(static_cast<float>(y * vmag)) ||
           VTWhole(static_cast<float>((x + w) * hmag)) <= VTWhole(static_cast<float>(x * hmag));
  }

  float hmag = 1.0f;
  float vmag = 1.0f;
  float x = 0;
  float y = 0;
  float w = 0;
  float h = 0;
};
