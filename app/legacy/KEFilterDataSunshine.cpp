#include "KEFilterDataSunshine.h"

namespace {

enum Param : size_t { kAmount, kWarmth, kSaturation, kGlow };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  static const KEFilterParams params = {
      {CFSTR("amount"), Kind::Int, 100, true, true},
      {CFSTR("warmth"), Kind::Int, 0, true, true},
      {CFSTR("saturation"), Kind::Int, 0, true, true},
      {CFSTR("glow"), Kind::Int, 0, true, true},
  };
  return params;
}

}  // namespace

KEFilterDataSunshine::KEFilterDataSunshine(CFStringRef key)
    : KEFilterDataTable(key, Params(), CFSTR("sunshineVersion")) {
  setUpRecord("Sunshine", "filterSunshine");
}

KEFilterDataSunshine::~KEFilterDataSunshine() = default;

void KEFilterDataSunshine::setAmount(int32_t value) { setIntValue(param(kAmount).key, value); }
void KEFilterDataSunshine::setWarmth(int32_t value) { setIntValue(param(kWarmth).key, value); }
void KEFilterDataSunshine::setSaturation(int32_t value) { setIntValue(param(kSaturation).key, value); }
void KEFilterDataSunshine::setGlow(int32_t value) { setIntValue(param(kGlow).key, value); }
int32_t KEFilterDataSunshine::amount() const { return intParam(param(kAmount)); }
int32_t KEFilterDataSunshine::warmth() const { return intParam(param(kWarmth)); }
int32_t KEFilterDataSunshine::saturation() const { return intParam(param(kSaturation)); }
int32_t KEFilterDataSunshine::glow() const { return intParam(param(kGlow)); }
