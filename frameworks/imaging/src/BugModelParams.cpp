#include "BugModelParams.h"

#include <cmath>
#include <cstdlib>

namespace zrimaging {

namespace {

constexpr double kTwoPi = 6.283185307179586476925286766559;
// Close enough that values written as 32-bit floats and typed in by hand as percent
// fractions compare equal; far closer than anything a user can tell apart.
constexpr float kEqualTolerance = 1e-5f;

}  // namespace

const BugFloatField* BugFloatFields(size_t& count) {
  // A centre may lie outside the image (a vignette centred off the canvas), and the sizes
  // may reach past it, but only so far that every pixel computation stays well inside the
  // float range.
  static const BugFloatField fields[] = {
      {CFSTR("CenterX"), &BugModelParams::centerX, -4.0f, 5.0f, false},
      {CFSTR("CenterY"), &BugModelParams::centerY, -4.0f, 5.0f, false},
      {CFSTR("HorizontalRadius"), &BugModelParams::horzRadius, 0.0f, 4.0f, false},
      {CFSTR("VerticalExtent"), &BugModelParams::vertExtent, 0.0f, 4.0f, false},
      {CFSTR("VerticalTopExtent"), &BugModelParams::vertTopExtent, 0.0f, 4.0f, false},
      {CFSTR("VerticalBottomExtent"), &BugModelParams::vertBotExtent, 0.0f, 4.0f, false},
      {CFSTR("Rotation"), &BugModelParams::rotation, 0.0f, 0.0f, true},
      {CFSTR("Opacity"), &BugModelParams::opacity, 0.0f, 1.0f, false},
      {CFSTR("Feather"), &BugModelParams::feather, 0.0f, 1.0f, false},
  };
  count = sizeof fields / sizeof fields[0];
  return fields;
}

const BugFloatField& BugFloatFieldFor(float BugModelParams::*member) {
  size_t count = 0;
  const BugFloatField* fields = BugFloatFields(count);
  for (size_t i = 0; i < count; ++i) {
    if (fields[i].member == member) return fields[i];
  }
  std::abort();  // every member has its field; a new one without is a programming error
}

CFStringRef BugShapeKey() {
  return CFSTR("Shape");
}

CFStringRef BugInvertedKey() {
  return CFSTR("Inverted");
}

CFStringRef BugVersionKey() {
  return CFSTR("Version");
}

bool HoldInRange(const BugFloatField& field, double value, float& held) {
  if (!std::isfinite(value)) return false;
  if (field.angle) {
    // fmod is exact and leaves a float below 2 pi alone, so an angle read back from its
    // own dictionary is the same float. A remainder that rounds up to 2 pi as a float is a
    // full turn: 0.
    float angle = static_cast<float>(std::fmod(value, kTwoPi));
    if (std::fabs(angle) >= static_cast<float>(kTwoPi)) angle = 0.0f;
    held = angle;
    return true;
  }
  held = static_cast<float>(value < field.minimum ? field.minimum : value > field.maximum ? field.maximum : value);
  return true;
}

bool IsBugShape(ZRPreviewBugShape shape) {
  return shape == kZRPreviewBugShapeLinear || shape == kZRPreviewBugShapeRound ||
         shape == kZRPreviewBugShapeRoundInverted;
}

bool BugModelParamsEqual(const BugModelParams& a, const BugModelParams& b) {
  if (a.shape != b.shape || a.inverted != b.inverted) return false;
  size_t count = 0;
  const BugFloatField* fields = BugFloatFields(count);
  for (size_t i = 0; i < count; ++i) {
    if (!(std::fabs(a.*(fields[i].member) - b.*(fields[i].member)) <= kEqualTolerance)) return false;
  }
  return true;
}

}  // namespace zrimaging
