/*
 * Keeps the Lens Flare settings in a table of thirteen rows and can fill them with random values.
 * Plain accessors pass through to the base by row position, while the opacity and scale setters
 * first turn a float into an integer. randomizeSettings draws numbers from a caller's generator or
 * from a shared one behind a lock, scales each to its setting's span and stores it through the
 * ordinary setters, so the order of draws decides which number reaches which setting.
 */
#include "KEFilterDataLensFlare.h"

#include <HBX/EEPresetValues.h>

#include <algorithm>
#include <mutex>
#include <random>

namespace {

// Row numbers of Params(), whose rows stand two to a line, so read across: kLightX is 2, the first
// entry of the second line.
enum Param : size_t {
  kOpacity,
  kScale,
  kLightX,
  kLightY,
  kCameraX,
  kCameraY,
  kShowRings,
  kStyle,
  kAmount,
  kAngle,
  kVibrance,
  kShadowFade,
  kBlooming,
};

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  // The four positions are compared but not marked as controls. showRings keeps its default as the
  // number 1, meaning true.
  static const KEFilterParams params = {
      {CFSTR("opacity"), Kind::Int, 50, true, true},          {CFSTR("scale"), Kind::Int, 50, true, true},
      {CFSTR("lightSourceXPos"), Kind::Float, 0.5, false, true}, {CFSTR("lightSourceYPos"), Kind::Float, 0.5, false, true},
      {CFSTR("cameraXPos"), Kind::Float, 0.5, false, true},   {CFSTR("cameraYPos"), Kind::Float, 0.5, false, true},
      {CFSTR("showRings"), Kind::Bool, 1, true, true},        {CFSTR("style"), Kind::Int, 0, true, true},
      {CFSTR("amount"), Kind::Int, 0, true, true},            {CFSTR("angle"), Kind::Int, 0, true, true},
      {CFSTR("vibrance"), Kind::Int, 0, true, true},          {CFSTR("shadowFade"), Kind::Int, 0, true, true},
      {CFSTR("blooming"), Kind::Int, 0, true, true},
  };
  return params;
}

// The record's own generator: one for the process, seeded once, behind its own lock
// (records on two converter threads may draw at once).
uint32_t DrawDefault() {
  static std::mutex lock;
  static std::mt19937 engine{std::random_device{}()};
  std::lock_guard<std::mutex> guard(lock);
  // The engine yields 32 bits; the mask 2147483647 clears the top one, so 4294967295 becomes
  // 2147483647 and 2147483648 becomes 0.
  return static_cast<uint32_t>(engine() & KEFilterDataLensFlare::kRandomMax);
}

}  // namespace

KEFilterDataLensFlare::KEFilterDataLensFlare(CFStringRef key)
    : KEFilterDataCurveLook(key, Params(), CFSTR("lensFlareVersion"), CFSTR("colorStyle"), "LensFlareColorStylePresets") {
  setUpRecord("Lens Flare", "filterLensFlare");
}

KEFilterDataLensFlare::~KEFilterDataLensFlare() = default;

void KEFilterDataLensFlare::setOpacity(float value) {
  // Truncates instead of rounding: 49.9 stores 49 and -3.7 stores -3. The row's default, 50, is
  // what a NaN stores.
  setIntValue(param(kOpacity).key, EEPresetValues::saturatedTrunc(value, static_cast<int32_t>(param(kOpacity).defaultValue)));
}

void KEFilterDataLensFlare::setScale(float value) {
  setIntValue(param(kScale).key, EEPresetValues::saturatedTrunc(value, static_cast<int32_t>(param(kScale).defaultValue)));
}

void KEFilterDataLensFlare::setLightSourceXPos(float value) { setFloatValue(param(kLightX).key, value); }
void KEFilterDataLensFlare::setLightSourceYPos(float value) { setFloatValue(param(kLightY).key, value); }
void KEFilterDataLensFlare::setCameraXPos(float value) { setFloatValue(param(kCameraX).key, value); }
void KEFilterDataLensFlare::setCameraYPos(float value) { setFloatValue(param(kCameraY).key, value); }
void KEFilterDataLensFlare::setShowRings(bool value) { setBoolValue(param(kShowRings).key, value); }
void KEFilterDataLensFlare::setStyle(int32_t value) { setIntValue(param(kStyle).key, value); }
void KEFilterDataLensFlare::setAmount(int32_t value) { setIntValue(param(kAmount).key, value); }
void KEFilterDataLensFlare::setAngle(int32_t value) { setIntValue(param(kAngle).key, value); }
void KEFilterDataLensFlare::setVibrance(int32_t value) { setIntValue(param(kVibrance).key, value); }
void KEFilterDataLensFlare::setShadowFade(int32_t value) { setIntValue(param(kShadowFade).key, value); }
void KEFilterDataLensFlare::setBlooming(int32_t value) { setIntValue(param(kBlooming).key, value); }
int32_t KEFilterDataLensFlare::opacity() const { return intParam(param(kOpacity)); }
int32_t KEFilterDataLensFlare::scale() const { return intParam(param(kScale)); }
float KEFilterDataLensFlare::lightSourceXPos() const { return floatParam(param(kLightX)); }
float KEFilterDataLensFlare::lightSourceYPos() const { return floatParam(param(kLightY)); }
float KEFilterDataLensFlare::cameraXPos() const { return floatParam(param(kCameraX)); }
float KEFilterDataLensFlare::cameraYPos() const { return floatParam(param(kCameraY)); }
bool KEFilterDataLensFlare::showRings() const { return boolParam(param(kShowRings)); }
int32_t KEFilterDataLensFlare::style() const { return intParam(param(kStyle)); }
int32_t KEFilterDataLensFlare::amount() const { return intParam(param(kAmount)); }
int32_t KEFilterDataLensFlare::angle() const { return intParam(param(kAngle)); }
int32_t KEFilterDataLensFlare::vibrance() const { return intParam(param(kVibrance)); }
int32_t KEFilterDataLensFlare::shadowFade() const { return intParam(param(kShadowFade)); }
int32_t KEFilterDataLensFlare::blooming() const { return intParam(param(kBlooming)); }

void KEFilterDataLensFlare::randomizeSettings() { randomizeSettings(&DrawDefault); }

void KEFilterDataLensFlare::randomizeSettings(const RandomSource& next) {
  // Calling an empty std::function would throw, so an empty source leaves the record untouched.
  if (!next) return;
  constexpr double kMax = kRandomMax;
  // r from 0 to M; a generator that strays past M is held to it, so every result stays in
  // its span. Each value is (span x r) / M in double precision, truncated toward zero.
  auto draw = [&next]() { return static_cast<double>(std::min(next(), kRandomMax)); };
  // Gives 0 to 100, but 100 only when the draw is kRandomMax itself.
  auto percent = [&draw]() { return static_cast<int32_t>(100.0 * draw() / kMax); };

  // A draw of 1073741823 gives just under 50, cut to 49 and style 0; 1073741824 gives 50 and style
  // 1.
  setStyle(percent() > 49 ? 1 : 0);
  setAmount(percent());
  // Spans -180 to 180. The cut toward zero comes after the subtraction: a draw of 536870912 gives
  // about -89.99999996 and so -89.
  setAngle(static_cast<int32_t>(360.0 * draw() / kMax - 180.0));
  setOpacity(static_cast<float>(percent()));
  setScale(static_cast<float>(percent()));
  setLightSourceXPos(static_cast<float>(draw() / kMax));
  setLightSourceYPos(static_cast<float>(draw() / kMax));
  setCameraXPos(static_cast<float>(draw() / kMax));
  setCameraYPos(static_cast<float>(draw() / kMax));
  setShowRings(percent() < 50);
  // Without listed colour styles the index stays where it is.
  if (stylePresetCount() > 0) {
    // Scaling by the count less one keeps the index within the list: with five styles a draw of
    // 1073741824 gives 2 and the largest gives 4. With one style the index is 0, yet a number is
    // still used up; with none no number is drawn, so the three settings below take earlier ones.
    setCurrentPresetIndex(static_cast<int32_t>(draw() * static_cast<double>(stylePresetCount() - 1) / kMax));
  }
  setVibrance(percent());
  setShadowFade(percent());
  setBlooming(percent());
}
