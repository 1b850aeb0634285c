/*
 * Turns a copier kind into its name through a table indexed by the enum value, so the table must
 * keep the enumerators' order.
 */
#include "ScaleCopierTypes.h"

#include <cstring>

void EScaleCopierTypeToString(EScaleCopierType type, char* out) {
  static const char* const kNames[kNumScaleCopierTypes] = {
      "BicubicScaler", "IntegerBicubicScaler", "FastBicubicScaler",       "IntegerFastBicubicScaler",
      "FractalScaler", "FractalScalerWithPenalty", "ReductionScaler", "ZozedScaler"};
  const char* name = type >= 0 && type < kNumScaleCopierTypes ? kNames[type] : "UNKNOWN!!!";
  std::strcpy(out, name);
}
