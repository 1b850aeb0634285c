/*
 * Supplies the curves-style base with a parameter table, key names and a style folder, and adds
 * typed accessors over the table's four integers, while loading, saving, comparing and style
 * handling are left to the base.
 */
#include "KEFilterDataCrossProcess.h"

namespace {

// The order must match the table in Params(), because the accessors find their keys by these
// positions.
enum Param : size_t { kAmount, kBrightness, kContrast, kSaturation };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  static const KEFilterParams params = {
      {CFSTR("crossProcessAmount"), Kind::Int, 50, true, true},
      {CFSTR("crossProcessBrightness"), Kind::Int, 0, true, true},
      {CFSTR("crossProcessContrast"), Kind::Int, 0, true, true},
      {CFSTR("crossProcessSaturation"), Kind::Int, 0, true, true},
  };
  return params;
}

}  // namespace

// The base constructor reads the style list before this body sets the record's names.
KEFilterDataCrossProcess::KEFilterDataCrossProcess(CFStringRef key)
    : KEFilterDataCurveLook(key, Params(), CFSTR("crossProcessVersion"), CFSTR("crossProcessStyle"),
                            "CrossProcessStylePresets") {
  setUpRecord("Cross Process", "filterCrossProcess");
}

KEFilterDataCrossProcess::~KEFilterDataCrossProcess() = default;

// The setters pass values on unchanged; no range is applied here.
void KEFilterDataCrossProcess::setAmount(int32_t value) { setIntValue(param(kAmount).key, value); }
void KEFilterDataCrossProcess::setBrightness(int32_t value) { setIntValue(param(kBrightness).key, value); }
void KEFilterDataCrossProcess::setContrast(int32_t value) { setIntValue(param(kContrast).key, value); }
void KEFilterDataCrossProcess::setSaturation(int32_t value) { setIntValue(param(kSaturation).key, value); }
int32_t KEFilterDataCrossProcess::amount() const { return intParam(param(kAmount)); }
int32_t KEFilterDataCrossProcess::brightness() const { return intParam(param(kBrightness)); }
int32_t KEFilterDataCrossProcess::contrast() const { return intParam(param(kContrast)); }
int32_t KEFilterDataCrossProcess::saturation() const { return intParam(param(kSaturation)); }
