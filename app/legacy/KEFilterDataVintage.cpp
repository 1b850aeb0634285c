/*
 * Ties the record's four integer controls to rows of one static table, and leaves the style key,
 * its preset folder and the value storage to the base class.
 */
#include "KEFilterDataVintage.h"

namespace {

// The values are positions in the table of Params, so a row added or moved there needs the same
// change here: kGrainSize is 3 and has to name the fourth row.
enum Param : size_t { kAmount, kSaturation, kGrainAmount, kGrainSize };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  static const KEFilterParams params = {
      {CFSTR("vintageAmount"), Kind::Int, 0, true, true},
      {CFSTR("vintageSaturation"), Kind::Int, 0, true, true},
      {CFSTR("vintageFilmGrainAmount"), Kind::Int, 0, true, true},
      {CFSTR("vintageFilmGrainSize"), Kind::Int, 100, true, true},
  };
  return params;
}

}  // namespace

// Params is a free function over a static table, so it can be called before the base is built, and
// the table outlives the records that refer to it.
KEFilterDataVintage::KEFilterDataVintage(CFStringRef key)
    : KEFilterDataCurveLook(key, Params(), CFSTR("vintageVersion"), CFSTR("vintageStyle"), "VintageStylePresets") {
  setUpRecord("Vintage", "filterVintage");
}

KEFilterDataVintage::~KEFilterDataVintage() = default;

void KEFilterDataVintage::setAmount(int32_t value) { setIntValue(param(kAmount).key, value); }
void KEFilterDataVintage::setSaturation(int32_t value) { setIntValue(param(kSaturation).key, value); }
void KEFilterDataVintage::setFilmGrainAmount(int32_t value) { setIntValue(param(kGrainAmount).key, value); }
void KEFilterDataVintage::setFilmGrainSize(int32_t value) { setIntValue(param(kGrainSize).key, value); }
int32_t KEFilterDataVintage::amount() const { return intParam(param(kAmount)); }
int32_t KEFilterDataVintage::saturation() const { return intParam(param(kSaturation)); }
int32_t KEFilterDataVintage::filmGrainAmount() const { return intParam(param(kGrainAmount)); }
int32_t KEFilterDataVintage::filmGrainSize() const { return intParam(param(kGrainSize)); }
