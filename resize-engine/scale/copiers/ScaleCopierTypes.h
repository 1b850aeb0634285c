// The kinds of scale copiers and filter copiers the factories make.
#pragma once

#include <stdint.h>

enum EScaleCopierType : int32_t {
  BicubicScaler = 0,
  IntegerBicubicScaler = 1,
  FastBicubicScaler = 2,
  IntegerFastBicubicScaler = 3,
  FractalScaler = 4,             // 2x only
  FractalScalerWithPenalty = 5,  // 2x only
  ReductionScaler = 6,           // 2x only
  ZozedScaler = 7,               // 2x only
};

constexpr int32_t kNumScaleCopierTypes = 8;

enum EFilterCopierType : int32_t {
  SharpenFilterType = 0,
  FilmGrainFilterType = 1,
};

// Writes the type's name ("BicubicScaler", ...; "UNKNOWN!!!" for any other value) and a
// terminating zero; out must hold 25 bytes.
void EScaleCopierTypeToString(EScaleCopierType type, char* out);
