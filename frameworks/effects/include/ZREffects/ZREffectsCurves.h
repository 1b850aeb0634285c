// Tone-curve tables of the effects engine: a curve is a table of floats over 0 .. 1 input,
// entry i standing for the input i / (count - 1). Lookups between entries interpolate
// linearly; an input outside 0 .. 1 (or not a number) is held to the nearest end, so a
// table can never be read outside its entries.
//
// Results: 0; 1005 for a null table or a count below 2.
#pragma once

#include <ZREffects/ZREffectsExport.h>

#include <stdint.h>

// Resamples a table of `inCount` entries to `outCount` entries (for example a curve
// editor's samples to the 256 entries a filter looks up).
ZREFFECTS_EXPORT int32_t ZREffectsResizeCurve(int32_t inCount, const float* in, int32_t outCount, float* out);

// out = second(first(x)) for each of the `count` entries: `first` is applied first, its
// result looked up in `second`. `out` may be one of the inputs.
ZREFFECTS_EXPORT int32_t ZREffectsConcatCurves(int32_t count, const float* first, const float* second, float* out);

// The table's value at an input in 0 .. 1 (held to that range; not a number reads as 0).
ZREFFECTS_EXPORT float ZREffectsCurveLookup(int32_t count, const float* table, float x);
