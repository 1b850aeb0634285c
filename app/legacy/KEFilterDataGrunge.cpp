/*
 * Maps the eight Grunge settings, all integers, onto keys in a static table that the base class
 * receives at construction. Setters hand the base a key and the new number; getters hand it the
 * whole row, which also carries the default. A new setting needs a Param entry, a row at the same
 * position and a pair of accessors.
 */
#include "KEFilterDataGrunge.h"

namespace {

// Used as row numbers: kGrainSize is 7 and must stay the eighth row, the one with default 100.
enum Param : size_t { kAmount, kBrightness, kSaturation, kDetail, kGlowAmount, kGlowMode, kGrainAmount, kGrainSize };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  // Built once, on the first call, and alive until the program ends, so the reference given to the
  // base outlasts the constructor call.
  static const KEFilterParams params = {
      {CFSTR("amount"), Kind::Int, 50, true, true},
      {CFSTR("brightness"), Kind::Int, 0, true, true},
      {CFSTR("saturation"), Kind::Int, 0, true, true},
      {CFSTR("detail"), Kind::Int, 0, true, true},
      {CFSTR("glowAmount"), Kind::Int, 0, true, true},
      {CFSTR("glowMode"), Kind::Int, KEBlendMode("lite"), true, true},
      {CFSTR("grainAmount"), Kind::Int, 0, true, true},
      {CFSTR("grainSize"), Kind::Int, 100, true, true},
  };
  return params;
}

}  // namespace

KEFilterDataGrunge::KEFilterDataGrunge(CFStringRef key) : KEFilterDataTable(key, Params(), CFSTR("grungeVersion")) {
  setUpRecord("Grunge", "filterGrunge");
}

KEFilterDataGrunge::~KEFilterDataGrunge() = default;

void KEFilterDataGrunge::setAmount(int32_t value) { setIntValue(param(kAmount).key, value); }
void KEFilterDataGrunge::setBrightness(int32_t value) { setIntValue(param(kBrightness).key, value); }
void KEFilterDataGrunge::setSaturation(int32_t value) { setIntValue(param(kSaturation).key, value); }
void KEFilterDataGrunge::setDetail(int32_t value) { setIntValue(param(kDetail).key, value); }
void KEFilterDataGrunge::setGlowAmount(int32_t value) { setIntValue(param(kGlowAmount).key, value); }
// A blend mode shares the integer storage, so it goes in through setIntValue and comes back from
// intParam without a cast.
void KEFilterDataGrunge::setGlowMode(ZRBlendMode value) { setIntValue(param(kGlowMode).key, value); }
void KEFilterDataGrunge::setGrainAmount(int32_t value) { setIntValue(param(kGrainAmount).key, value); }
void KEFilterDataGrunge::setGrainSize(int32_t value) { setIntValue(param(kGrainSize).key, value); }
int32_t KEFilterDataGrunge::amount() const { return intParam(param(kAmount)); }
int32_t KEFilterDataGrunge::brightness() const { return intParam(param(kBrightness)); }
int32_t KEFilterDataGrunge::saturation() const { return intParam(param(kSaturation)); }
int32_t KEFilterDataGrunge::detail() const { return intParam(param(kDetail)); }
int32_t KEFilterDataGrunge::glowAmount() const { return intParam(param(kGlowAmount)); }
ZRBlendMode KEFilterDataGrunge::glowMode() const { return intParam(param(kGlowMode)); }
int32_t KEFilterDataGrunge::grainAmount() const { return intParam(param(kGrainAmount)); }
int32_t KEFilterDataGrunge::grainSize() const { return intParam(param(kGrainSize)); }
