/*
 * Binds the five Glow settings to string keys through one static table of key, kind and default.
 * The accessors hold no values: each picks its row by Param position and leaves storing and
 * reading to KEFilterDataTable.
 */
#include "KEFilterDataGlow.h"

namespace {

// Positions into Params(), so both lists must keep the same order: kHalo is 1 and picks the second
// row, "halo" with default 10. A row inserted in only one list shifts the later accessors onto
// wrong keys.
enum Param : size_t { kStrength, kHalo, kMode, kWarmth, kSaturation };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  static const KEFilterParams params = {
      {CFSTR("strength"), Kind::Int, 70, true, true},
      {CFSTR("halo"), Kind::Int, 10, true, true},
      {CFSTR("mode"), Kind::Int, KEBlendMode("lite"), true, true},
      {CFSTR("warmth"), Kind::Int, 0, true, true},
      {CFSTR("saturation"), Kind::Int, 0, true, true},
  };
  return params;
}

}  // namespace

KEFilterDataGlow::KEFilterDataGlow(CFStringRef key) : KEFilterDataTable(key, Params(), CFSTR("glowVersion")) {
  setUpRecord("Glow", "filterGlow");
}

KEFilterDataGlow::~KEFilterDataGlow() = default;

void KEFilterDataGlow::setStrength(int32_t value) { setIntValue(param(kStrength).key, value); }
void KEFilterDataGlow::setHalo(int32_t value) { setIntValue(param(kHalo).key, value); }
void KEFilterDataGlow::setMode(ZRBlendMode value) { setIntValue(param(kMode).key, value); }
void KEFilterDataGlow::setWarmth(int32_t value) { setIntValue(param(kWarmth).key, value); }
void KEFilterDataGlow::setSaturation(int32_t value) { setIntValue(param(kSaturation).key, value); }
int32_t KEFilterDataGlow::strength() const { return intParam(param(kStrength)); }
int32_t KEFilterDataGlow::halo() const { return intParam(param(kHalo)); }
ZRBlendMode KEFilterDataGlow::mode() const { return intParam(param(kMode)); }
int32_t KEFilterDataGlow::warmth() const { return intParam(param(kWarmth)); }
int32_t KEFilterDataGlow::saturation() const { return intParam(param(kSaturation)); }
