#include "KEFilterDataVignette.h"

#include <HBX/EEPresetValues.h>

namespace {

enum Param : size_t { kStyle, kBrightness, kMidPoint, kBugXPos, kBugYPos, kMode, kRoundness, kFeather };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  static const KEFilterParams params = {
      {CFSTR("style"), Kind::Int, 1, true, true},
      {CFSTR("brightness"), Kind::Float, -50.0, true, true},
      {CFSTR("midPoint"), Kind::Float, 50.0, true, true},
      {CFSTR("bugXPos"), Kind::Float, 0.5, false, true},
      {CFSTR("bugYPos"), Kind::Float, 0.5, false, true},
      {CFSTR("mode"), Kind::Int, KEBlendMode("norm"), true, true},
      {CFSTR("roundness"), Kind::Int, 0, true, true},
      {CFSTR("feather"), Kind::Int, 50, true, true},
  };
  return params;
}

CFStringRef KeyVersion() { return CFSTR("vignetteVersion"); }

// The version from which presets carry a style.
constexpr int32_t kFirstVersionWithStyle = 8;

}  // namespace

KEFilterDataVignette::KEFilterDataVignette(CFStringRef key) : KEFilterDataTable(key, Params(), KeyVersion()) {
  setUpRecord("Vignette", "filterVignette");
}

KEFilterDataVignette::~KEFilterDataVignette() = default;

void KEFilterDataVignette::setStyle(int32_t value) { setIntValue(param(kStyle).key, value); }
void KEFilterDataVignette::setBrightness(float value) { setFloatValue(param(kBrightness).key, value); }
void KEFilterDataVignette::setMidPoint(float value) { setFloatValue(param(kMidPoint).key, value); }
void KEFilterDataVignette::setBugXPos(float value) { setFloatValue(param(kBugXPos).key, value); }
void KEFilterDataVignette::setBugYPos(float value) { setFloatValue(param(kBugYPos).key, value); }
void KEFilterDataVignette::setMode(ZRBlendMode value) { setIntValue(param(kMode).key, value); }
void KEFilterDataVignette::setRoundness(int32_t value) { setIntValue(param(kRoundness).key, value); }
void KEFilterDataVignette::setFeather(int32_t value) { setIntValue(param(kFeather).key, value); }
int32_t KEFilterDataVignette::style() const { return intParam(param(kStyle)); }
float KEFilterDataVignette::brightness() const { return floatParam(param(kBrightness)); }
float KEFilterDataVignette::midPoint() const { return floatParam(param(kMidPoint)); }
float KEFilterDataVignette::bugXPos() const { return floatParam(param(kBugXPos)); }
float KEFilterDataVignette::bugYPos() const { return floatParam(param(kBugYPos)); }
ZRBlendMode KEFilterDataVignette::mode() const { return intParam(param(kMode)); }
int32_t KEFilterDataVignette::roundness() const { return intParam(param(kRoundness)); }
int32_t KEFilterDataVignette::feather() const { return intParam(param(kFeather)); }

void KEFilterDataVignette::initWithPresetData(CFMutableDictionaryRef data) {
  KEFilterDataTable::initWithPresetData(data);
  if (!data) return;
  const int32_t version = EEPresetValues::readInt(data, KeyVersion(), kVersion);
  setStyle(EEPresetValues::readInt(data, param(kStyle).key, version >= kFirstVersionWithStyle ? 1 : 0));
}
