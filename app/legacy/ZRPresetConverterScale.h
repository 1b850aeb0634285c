// ZRPresetConverterScale: the fixed scalings that carry legacy values (whole numbers on
// the earlier product's slider ranges) onto the stack filters' ranges. Each is evaluated
// in single precision in exactly the order written, so converted presets hold the same
// floats whatever the compiler makes of the algebra.
#pragma once

#include <ZRCore/ZRColor.h>
#include <ZRCore/ZRGeometry.h>

#include <stdint.h>

struct ZRPresetConverterScale {
  // v as a fraction of 100.
  static float P(float v) { return v / 100.0f; }
  // -100 .. 100 onto -1 .. 1.
  static float R100(float v) {
    const float d = (100.0f - v) * 2.0f;
    return 1.0f - d / 200.0f;
  }
  // -400 .. 400 onto -4 .. 4.
  static float R400(float v) {
    const float d = (400.0f - v) * 8.0f;
    return 4.0f - d / 800.0f;
  }
  // 0 .. 200 onto 0 .. 2.
  static float R200(float v) {
    const float d = (200.0f - v) * 2.0f;
    return 2.0f - d / 200.0f;
  }
  // A blur quality of 4 .. 20 onto 0 .. 1.
  static float Q20(float v) { return (20.0f - v) * -0.0625f + 1.0f; }
  // A blur smoothing of 0 .. 20 onto 0 .. 50.
  static float Smoothing(float v) {
    const float d = (20.0f - v) * 50.0f;
    return 50.0f - d / 20.0f;
  }
  // A border scale of 0 .. 100 onto a thickness of 0 .. -1.
  static float Thickness(float s) {
    const float a = (100.0f - s) * 20.0f;
    const float b = a / 100.0f;
    const float c = b + -20.0f;
    return c / 20.0f;
  }
  // A grunge grain size of 50 .. 200 onto 0 .. 1.
  static float GrainSize(float g) { return (200.0f - g) / -150.0f + 1.0f; }
  // A photo filter position of -100 .. 100 onto 0 .. 1.
  static float Position(float v) { return (100.0f - v) / -200.0f + 1.0f; }
  // A colour as red, green and blue fractions.
  static ZRVec3F Color(const ZRColor& color) { return ZRVec3F{color.redF(), color.greenF(), color.blueF()}; }
};
