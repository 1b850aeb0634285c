/*
 * Supplies the HDR Look record with its table of eight integer settings and with typed accessors
 * over it. The table goes to the base constructor first, then setUpRecord names the record; from
 * there on a setter or getter only turns a Param position into a row and lets the base do the
 * work.
 */
#include "KEFilterDataHDRLook.h"

namespace {

// The order ties each name to a row of Params(): kHighlights is 3, the fourth row, default 30.
// Swapping two names without their rows would still compile and make the two settings trade keys
// and defaults.
enum Param : size_t { kCompression, kDetail, kClarity, kHighlights, kShadows, kVibrance, kGlow, kGrunge };

const KEFilterParams& Params() {
  using Kind = KEFilterParam::Kind;
  // After the default come two flags: whether the key counts as a control and whether it takes
  // part in comparison.
  static const KEFilterParams params = {
      {CFSTR("compression"), Kind::Int, 20, true, true},
      {CFSTR("detail"), Kind::Int, 10, true, true},
      {CFSTR("clarity"), Kind::Int, 30, true, true},
      {CFSTR("highlights"), Kind::Int, 30, true, true},
      {CFSTR("shadows"), Kind::Int, 20, true, true},
      {CFSTR("vibrance"), Kind::Int, 0, true, true},
      {CFSTR("glow"), Kind::Int, 30, true, true},
      {CFSTR("grunge"), Kind::Int, 20, true, true},
  };
  return params;
}

}  // namespace

KEFilterDataHDRLook::KEFilterDataHDRLook(CFStringRef key) : KEFilterDataTable(key, Params(), CFSTR("hdrLookVersion")) {
  setUpRecord("HDR Look", "filterHDRLook");
}

KEFilterDataHDRLook::~KEFilterDataHDRLook() = default;

void KEFilterDataHDRLook::setCompression(int32_t value) { setIntValue(param(kCompression).key, value); }
void KEFilterDataHDRLook::setDetail(int32_t value) { setIntValue(param(kDetail).key, value); }
void KEFilterDataHDRLook::setClarity(int32_t value) { setIntValue(param(kClarity).key, value); }
void KEFilterDataHDRLook::setHighlights(int32_t value) { setIntValue(param(kHighlights).key, value); }
void KEFilterDataHDRLook::setShadows(int32_t value) { setIntValue(param(kShadows).key, value); }
void KEFilterDataHDRLook::setVibrance(int32_t value) { setIntValue(param(kVibrance).key, value); }
void KEFilterDataHDRLook::setGlow(int32_t value) { setIntValue(param(kGlow).key, value); }
void KEFilterDataHDRLook::setGrunge(int32_t value) { setIntValue(param(kGrunge).key, value); }
int32_t KEFilterDataHDRLook::compression() const { return intParam(param(kCompression)); }
int32_t KEFilterDataHDRLook::detail() const { return intParam(param(kDetail)); }
int32_t KEFilterDataHDRLook::clarity() const { return intParam(param(kClarity)); }
int32_t KEFilterDataHDRLook::highlights() const { return intParam(param(kHighlights)); }
int32_t KEFilterDataHDRLook::shadows() const { return intParam(param(kShadows)); }
int32_t KEFilterDataHDRLook::vibrance() const { return intParam(param(kVibrance)); }
int32_t KEFilterDataHDRLook::glow() const { return intParam(param(kGlow)); }
int32_t KEFilterDataHDRLook::grunge() const { return intParam(param(kGrunge)); }
