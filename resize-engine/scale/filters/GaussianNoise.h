// Normal deviates for the film grain: the Park-Miller minimal standard generator in
// double precision feeding the Marsaglia polar method. The state is an integer in
// 1 .. 2^31 - 2; 0 would be a fixed point of the generator (every draw -1, and the polar
// method would never find a pair inside the unit circle), so no seed is ever 0.
#pragma once

#include <stdint.h>

class GaussianNoise {
 public:
  static constexpr double kModulus = 2147483647.0;

  // Seeds from the clock's microseconds mixed with a process-wide count of generators, so
  // that two generators made in the same microsecond draw different sequences.
  GaussianNoise();
  // A given seed, brought into 1 .. 2^31 - 2.
  explicit GaussianNoise(uint32_t seed);

  // One generator step: a value in (-1, 1).
  double uniformRandom();
  // One standard normal deviate (the first of the polar pair; the second is dropped).
  double generate();
  // generate() drawn again while above 4.0, times 0.25: at most 1.0, unbounded below.
  double generateNorm();
  static int64_t truncate(double value) { return static_cast<int64_t>(value); }

  double State() const { return mSeed; }

 private:
  static double ValidSeed(uint64_t value);

  double mSeed;
};
