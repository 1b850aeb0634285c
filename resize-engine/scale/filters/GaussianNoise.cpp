/*
 * Draws normal deviates by rejection from a generator whose whole state is one number. Each
 * deviate uses up two or more uniform draws, so equal seeds give equal sequences.
 */
#include "GaussianNoise.h"

#include <atomic>
#include <cmath>
#include <sys/time.h>

namespace {

// Only a distinct number per generator is needed, so relaxed ordering is enough.
std::atomic<uint32_t> sGenerators{0};

}  // namespace

double GaussianNoise::ValidSeed(uint64_t value) {
  // 1 .. 2^31 - 2: never the fixed point 0, never the modulus itself.
  return static_cast<double>(value % 2147483646u + 1u);
}

GaussianNoise::GaussianNoise() {
  timeval now{};
  gettimeofday(&now, nullptr);
  // A large odd step keeps generators made in the same microsecond far apart.
  const uint64_t serial = sGenerators.fetch_add(1, std::memory_order_relaxed);
  mSeed = ValidSeed(static_cast<uint64_t>(now.tv_usec) + serial * 48271u * 65537u);
}

// Seeds 0 and 1 both give state 1, and 2147483647 wraps round to 1 as well.
GaussianNoise::GaussianNoise(uint32_t seed) : mSeed(ValidSeed(seed == 0 ? 0 : seed - 1u)) {}

double GaussianNoise::uniformRandom() {
  const double x = mSeed * 16807.0;
  // The product stays below 2^46, so a double holds it exactly and the remainder is a whole
  // number.
  mSeed = x - std::trunc(x / kModulus) * kModulus;
  return (mSeed / kModulus) * 2.0 - 1.0;
}

double GaussianNoise::generate() {
  for (;;) {
    const double u1 = uniformRandom();
    const double u2 = uniformRandom();
    const double s = u1 * u1 + u2 * u2;
    // A sum of 0 would take the logarithm of 0 and divide by 0, so that pair is redrawn too.
    if (s != 0.0 && s <= 1.0) {
      return u1 * std::sqrt(-2.0 * std::log(s) / s);
    }
  }
}

double GaussianNoise::generateNorm() {
  double value = generate();
  while (value > 4.0) {
    value = generate();
  }
  return value * 0.25;
}
