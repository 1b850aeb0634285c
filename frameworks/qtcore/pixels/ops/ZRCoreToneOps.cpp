#include "ZRCoreToneOps.h"

#include "ZRCoreToneLanes.h"
#include "ZRCoreToneLanesAvx2.h"

#include <ZREffects/ZREffectsColor.h>

#include <ZRCore/ZRErrors.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <mutex>
#include <vector>

namespace zrfilters {

namespace {

// A float as a 16-bit write stores it: held to 0 .. 1 (NaN as 0), scaled and rounded.
uint16_t sample16(float v) {
  v = v > 0.0f ? v : 0.0f;
  v = v < 1.0f ? v : 1.0f;
  return static_cast<uint16_t>(static_cast<int32_t>(v * 65535.0f + 0.5f));
}

// f.template operator()<...>() with the run-time flags as template arguments, in order.
template <bool... Fixed, class F>
auto withFlags(F&& f) {
  return f.template operator()<Fixed...>();
}
template <bool... Fixed, class F, class... Rest>
auto withFlags(F&& f, bool first, Rest... rest) {
  return first ? withFlags<Fixed..., true>(f, rest...) : withFlags<Fixed..., false>(f, rest...);
}

int32_t widestLanes() {
#if defined(ZR_TONE_LANES8)
  __builtin_cpu_init();
  if (__builtin_cpu_supports("avx2")) return 8;
#endif
#if defined(__SSE2__)
  return 4;
#else
  return 1;
#endif
}

std::atomic<int32_t>& laneSetting() {
  static std::atomic<int32_t> width{widestLanes()};
  return width;
}

#if defined(ZR_TONE_LANES8)
// The curve over whole groups of eight pixels; answers how many it did.
ZR_AVX2 int64_t applyRGB8(const ToneCurve& toneCurve, float* rgba, int64_t count) {
  const lanes8::Curve curve(toneCurve);
  int64_t done = 0;
  // Two groups at a time: one group's look-ups wait for their indices, the other's fill
  // the time between.
  for (; done + 16 <= count; done += 16) {
    float* p = rgba + done * 4;
    lanes8::Pixels8 q0 = lanes8::load8(p), q1 = lanes8::load8(p + 32);
    q0.r = curve(q0.r), q1.r = curve(q1.r), q0.g = curve(q0.g), q1.g = curve(q1.g);
    q0.b = curve(q0.b), q1.b = curve(q1.b);
    lanes8::store8(p, q0), lanes8::store8(p + 32, q1);
  }
  for (; done + 8 <= count; done += 8) {
    float* p = rgba + done * 4;
    lanes8::Pixels8 q = lanes8::load8(p);
    q.r = curve(q.r), q.g = curve(q.g), q.b = curve(q.b);
    lanes8::store8(p, q);
  }
  return done;
}
#endif

}  // namespace

int32_t laneWidth() { return laneSetting().load(std::memory_order_relaxed); }

void setLaneWidth(int32_t width) {
  const int32_t widest = widestLanes();
  laneSetting().store(width >= 8 ? widest : (width >= 4 ? std::min(4, widest) : 1), std::memory_order_relaxed);
}

ToneCurve::ToneCurve(const ToneSettings& settings) : mTable(kSize) {
  float next = static_cast<float>(evaluate(settings, 0.0));
  for (int32_t i = 0; i < kSize; ++i) {
    Entry& entry = mTable[static_cast<size_t>(i)];
    entry.value = next;
    next = static_cast<float>(evaluate(settings, double(i + 1) / kSize));
    entry.step = next - entry.value;
  }
  const double h = 1.0 / kSize;
  mSlope0 = static_cast<float>((evaluate(settings, h) - evaluate(settings, 0)) / h);
  mSlope1 = static_cast<float>((evaluate(settings, 1) - evaluate(settings, 1 - h)) / h);
}

double ToneCurve::evaluate(const ToneSettings& s, double v) {
  if (s.dehaze > 0) {
    const double h = 0.15 * s.dehaze;
    v = (v - h) / (1 - h);
  } else if (s.dehaze < 0) {
    const double h = -0.15 * s.dehaze;
    v = v * (1 - h) + h;
  }
  v = std::min(std::max(v, 0.0), 1.0);
  v += 0.3 * s.blacks * (1 - v) * (1 - v) * (1 - v);
  v += 0.3 * s.whites * v * v * v;
  v = std::min(std::max(v, 0.0), 1.0);
  v += 0.9 * s.shadows * v * (1 - v) * (1 - v);
  v += 0.9 * s.highlights * v * v * (1 - v);
  v += s.contrast * (v * v * (3 - 2 * v) - v);
  if (s.brightness != 0) v = std::pow(std::max(v, 0.0), std::exp2(-double(s.brightness)));
  return v;
}

void ToneCurve::applyRGB(float* rgba, int64_t count) const {
  int64_t done = 0;
  const int32_t width = laneWidth();
#if defined(ZR_TONE_LANES8)
  if (width >= 8) done = applyRGB8(*this, rgba, count);
#endif
#if defined(__SSE2__)
  const lanes::Curve curve(*this);
  for (; width >= 4 && done + 4 <= count; done += 4) {
    float* p = rgba + done * 4;
    lanes::Pixels4 q = lanes::load4(p);
    q.r = curve(q.r), q.g = curve(q.g), q.b = curve(q.b);
    lanes::store4(p, q);
  }
#endif
  for (float* p = rgba + done * 4; done < count; ++done, p += 4) {
    p[0] = apply(p[0]), p[1] = apply(p[1]), p[2] = apply(p[2]);
  }
}

namespace {

class DevelopPointImage : public zrrender::PointImage {
 public:
  DevelopPointImage(ZRCoreImage* input, const std::array<float, 3>& gains, const VignetteSettings& vignette,
                    const ToneSettings& tone, const ColorSettings& color)
      : PointImage(input), mVignette(vignette), mColor(color), mCurveOn(!tone.curveIsIdentity()), mCurve(tone) {
    const float exposure = static_cast<float>(std::exp2(tone.exposure / kGamma));
    for (int i = 0; i < 3; ++i) mGain[i] = static_cast<float>(std::pow(double(gains[static_cast<size_t>(i)]), 1.0 / kGamma)) * exposure;
    const ZRRect f = vignette.frame;
    mCx = f.x + f.width / 2.0;
    mCy = f.y + f.height / 2.0;
    mR2 = std::max(1.0, (f.width * f.width + f.height * f.height) / 4.0);
    mVignettePower = std::exp2(1.0 + vignette.midpoint) / 2.0;  // applied to r^2
  }

 protected:
  const char* kind() const override { return "develop"; }
  // The vignette (when there is one) over the row chunk first; then gains, curve and
  // colour a group of pixels at a time (eight or four, as laneWidth says), each group
  // through the stages in turn while it is in registers.
  void processRow(float* px, int64_t count, int64_t x, int64_t y) const override {
    vignetteRow(px, count, x, y);
    const bool gainsHere = stagesAfterVignette().gains, colorOn = !mColor.isIdentity();
    // The stages as template flags, so that each combination is one loop without tests.
    if (gainsHere) {
      if (mCurveOn) {
        colorOn ? stages<true, true, true>(px, count) : stages<true, true, false>(px, count);
      } else {
        colorOn ? stages<true, false, true>(px, count) : stages<true, false, false>(px, count);
      }
    } else {
      if (mCurveOn) {
        colorOn ? stages<false, true, true>(px, count) : stages<false, true, false>(px, count);
      } else if (colorOn) {
        stages<false, false, true>(px, count);
      }
    }
  }


  // Two develop operations in a row run as one pass, each group of pixels through this
  // one's stages and then the next one's: the same operations on each pixel in the same
  // order as two passes. Not when the next one has a vignette, which runs over a whole
  // row chunk before its other stages.
  bool fusesWith(const PointImage& next) const override {
    const auto* other = dynamic_cast<const DevelopPointImage*>(&next);
    return other && other->mVignette.isIdentity();
  }

  void processRowThen(const PointImage& nextImage, float* px, int64_t count, int64_t x, int64_t y) const override {
    const auto& next = static_cast<const DevelopPointImage&>(nextImage);
    vignetteRow(px, count, x, y);
    fusedRow(next, stagesAfterVignette(), next.stagesAfterVignette(), px, count);
  }

  // Without a vignette, the gains and the curve treat each channel on its own and see only
  // its sample: over integer samples they are tables, built on first use (a render's
  // threads may ask at once) and kept while the operation lives.
  const zrrender::SampleTables* sampleTables(int32_t depth) const override {
    const Stages on = stagesAfterVignette();
    if (!mVignette.isIdentity() || !(on.gains || on.curve) || (depth != 8 && depth != 16)) return nullptr;
    SampleTableSet& set = mSampleTables[depth == 8 ? 0 : 1];
    std::call_once(set.once, [&] { buildTables(depth, on, set); });
    return &set.tables;
  }

  void processRowAfterTables(float* px, int64_t count, int64_t, int64_t) const override {
    if (!mColor.isIdentity()) stages<false, false, true>(px, count);
  }

  void processRowAfterTablesThen(const PointImage& nextImage, float* px, int64_t count, int64_t,
                                 int64_t) const override {
    const auto& next = static_cast<const DevelopPointImage&>(nextImage);
    fusedRow(next, Stages{false, false, !mColor.isIdentity()}, next.stagesAfterVignette(), px, count);
  }

  // Under tables only the colour work is left of this operation, and the next one has no
  // vignette when they fuse: no stage depends on the position.
  bool packsSamples16(const PointImage* next) const override {
    return mVignette.isIdentity() && (!next || fusesWith(*next));
  }

  void packSamples16(const PointImage* nextImage, const zrrender::SampleTables& tables, const uint16_t* in,
                     int64_t count, uint16_t* out) const override {
    // Without a next operation, this one stands in for it with no stage on.
    const auto& next = nextImage ? static_cast<const DevelopPointImage&>(*nextImage) : *this;
    const Stages mine{false, false, !mColor.isIdentity()};
    const Stages theirs = nextImage ? next.stagesAfterVignette() : Stages{false, false, false};
    const float *red = tables.channel[0], *green = tables.channel[1], *blue = tables.channel[2];
    int64_t done = 0;
    const int32_t width = laneWidth();
#if defined(ZR_TONE_LANES8)
    if (width >= 8) {
      // The stages as template flags: no tests in the loop, and only the constants of the
      // stages that run kept in registers (two groups at a time need most of them).
      done = withFlags(
          [&]<bool MineColor, bool Gains, bool Curve, bool Color>() {
            return packSamples8<MineColor, Gains, Curve, Color>(next, tables, in, count, out);
          },
          mine.color, theirs.gains, theirs.curve, theirs.color);
    }
#endif
#if defined(__SSE2__)
    if (width >= 4) {
      const Lanes4 first(*this, mine), second(next, theirs);
      for (; done + 4 <= count; done += 4) {
        const uint16_t* s = in + done * 3;
        lanes::Pixels4 q{_mm_setr_ps(red[s[0]], red[s[3]], red[s[6]], red[s[9]]),
                         _mm_setr_ps(green[s[1]], green[s[4]], green[s[7]], green[s[10]]),
                         _mm_setr_ps(blue[s[2]], blue[s[5]], blue[s[8]], blue[s[11]]), _mm_set1_ps(1.0f)};
        first(q), second(q);
        lanes::storeSamples16(out + done * 3, q);
      }
    }
#endif
    for (; done < count; ++done) {
      const uint16_t* s = in + done * 3;
      float p[4] = {red[s[0]], green[s[1]], blue[s[2]], 1.0f};
      pixel(p, mine), next.pixel(p, theirs);
      for (int c = 0; c < 3; ++c) out[done * 3 + c] = sample16(p[c]);
    }
  }

 private:
  // Which stages run a group at a time: the gains only where no vignette has applied them
  // over the row chunk already.
  struct Stages {
    bool gains, curve, color;
  };
  struct SampleTableSet {
    std::once_flag once;
    std::vector<float> memory;
    zrrender::SampleTables tables;
  };

  // Entry s of channel c: the sample as a read makes it a float, times the gain, through
  // the curve, as the group and one-pixel code compute them (the groups build the tables,
  // a band of grey pixels at a time). Channels with the same gain share a table.
  void buildTables(int32_t depth, Stages on, SampleTableSet& set) const {
    const int32_t size = 1 << depth;
    const float unit = depth == 8 ? 1.0f / 255.0f : 1.0f / 65535.0f;
    set.memory.resize(static_cast<size_t>(size) * 3);
    float* table[3];
    bool own[3];
    for (int c = 0; c < 3; ++c) {
      int shared = 0;
      while (shared < c && mGain[shared] != mGain[c]) ++shared;
      table[c] = set.memory.data() + static_cast<size_t>(shared) * size;
      set.tables.channel[c] = table[c];
      own[c] = shared == c;
    }
    constexpr int32_t kBand = 1024;
    std::vector<float> band(kBand * 4);
    for (int32_t first = 0; first < size; first += kBand) {
      const int32_t count = std::min(kBand, size - first);
      for (int32_t i = 0; i < count; ++i) {
        const float v = static_cast<float>(first + i) * unit;
        band[size_t(i) * 4] = band[size_t(i) * 4 + 1] = band[size_t(i) * 4 + 2] = v;
        band[size_t(i) * 4 + 3] = 1.0f;
      }
      if (on.gains && on.curve) {
        stages<true, true, false>(band.data(), count);
      } else if (on.gains) {
        stages<true, false, false>(band.data(), count);
      } else {
        stages<false, true, false>(band.data(), count);
      }
      for (int c = 0; c < 3; ++c) {
        if (!own[c]) continue;
        for (int32_t i = 0; i < count; ++i) table[c][first + i] = band[size_t(i) * 4 + size_t(c)];
      }
    }
  }

  // This operation's `mine` stages and then `next`'s `theirs`, a group of pixels at a time.
  void fusedRow(const DevelopPointImage& next, Stages mine, Stages theirs, float* px, int64_t count) const {
    int64_t done = 0;
    const int32_t width = laneWidth();
#if defined(ZR_TONE_LANES8)
    if (width >= 8) done = fused8(next, mine, theirs, px, count);
#endif
#if defined(__SSE2__)
    if (width >= 4) {
      const Lanes4 first(*this, mine), second(next, theirs);
      for (; done + 4 <= count; done += 4) {
        float* p = px + done * 4;
        lanes::Pixels4 q = lanes::load4(p);
        first(q), second(q);
        lanes::store4(p, q);
      }
    }
#endif
    for (float* p = px + done * 4; done < count; ++done, p += 4) {
      pixel(p, mine), next.pixel(p, theirs);
    }
  }

#if defined(ZR_TONE_LANES8)
  // The stages over whole groups of eight pixels; answers how many it did.
  template <bool GainsOn, bool CurveOn, bool ColorOn>
  ZR_AVX2 int64_t stages8(float* px, int64_t count) const {
    const __m256 g0 = _mm256_set1_ps(mGain[0]), g1 = _mm256_set1_ps(mGain[1]), g2 = _mm256_set1_ps(mGain[2]);
    const lanes8::Curve curve(mCurve);
    const lanes8::Color color(mColor);
    auto group = [&](lanes8::Pixels8& q) ZR_AVX2_INLINED {
      if (GainsOn) q.r = _mm256_mul_ps(q.r, g0), q.g = _mm256_mul_ps(q.g, g1), q.b = _mm256_mul_ps(q.b, g2);
      if (CurveOn) q.r = curve(q.r), q.g = curve(q.g), q.b = curve(q.b);
      if (ColorOn) color(q);
    };
    int64_t done = 0;
    // Two groups at a time, as in fused8.
    for (; done + 16 <= count; done += 16) {
      float* p = px + done * 4;
      lanes8::Pixels8 q0 = lanes8::load8(p), q1 = lanes8::load8(p + 32);
      group(q0), group(q1);
      lanes8::store8(p, q0), lanes8::store8(p + 32, q1);
    }
    for (; done + 8 <= count; done += 8) {
      float* p = px + done * 4;
      lanes8::Pixels8 q = lanes8::load8(p);
      group(q);
      lanes8::store8(p, q);
    }
    return done;
  }
#endif

  template <bool GainsOn, bool CurveOn, bool ColorOn>
  void stages(float* px, int64_t count) const {
    int64_t done = 0;
    const int32_t width = laneWidth();
#if defined(ZR_TONE_LANES8)
    if (width >= 8) done = stages8<GainsOn, CurveOn, ColorOn>(px, count);
#endif
#if defined(__SSE2__)
    const __m128 g0 = _mm_set1_ps(mGain[0]), g1 = _mm_set1_ps(mGain[1]), g2 = _mm_set1_ps(mGain[2]);
    const lanes::Curve curve(mCurve);
    const lanes::Color color(mColor);
    for (; width >= 4 && done + 4 <= count; done += 4) {
      float* p = px + done * 4;
      lanes::Pixels4 q = lanes::load4(p);
      if (GainsOn) q.r = _mm_mul_ps(q.r, g0), q.g = _mm_mul_ps(q.g, g1), q.b = _mm_mul_ps(q.b, g2);
      if (CurveOn) q.r = curve(q.r), q.g = curve(q.g), q.b = curve(q.b);
      if (ColorOn) color(q);
      lanes::store4(p, q);
    }
#endif
    for (float* p = px + done * 4; done < count; ++done, p += 4) {
      if (GainsOn) p[0] *= mGain[0], p[1] *= mGain[1], p[2] *= mGain[2];
      if (CurveOn) p[0] = mCurve.apply(p[0]), p[1] = mCurve.apply(p[1]), p[2] = mCurve.apply(p[2]);
      if (ColorOn) colorPixel(p);
    }
  }

  Stages stagesAfterVignette() const {
    const bool gains = mGain[0] != 1.0f || mGain[1] != 1.0f || mGain[2] != 1.0f;
    return {mVignette.isIdentity() && gains, mCurveOn, !mColor.isIdentity()};
  }

  // The vignette, with the gains, over a row chunk (nothing without a vignette).
  void vignetteRow(float* px, int64_t count, int64_t x, int64_t y) const {
    if (mVignette.isIdentity()) return;
    const float g0 = mGain[0], g1 = mGain[1], g2 = mGain[2];
    const double dy2 = (y + 0.5 - mCy) * (y + 0.5 - mCy);
    float* p = px;
    for (int64_t i = 0; i < count; ++i, p += 4) {
      const double dx = x + i + 0.5 - mCx;
      const double r2 = (dx * dx + dy2) / mR2;
      const float v = static_cast<float>(std::pow(1.0 + mVignette.amount * std::pow(r2, mVignettePower), 1.0 / kGamma));
      p[0] *= g0 * v, p[1] *= g1 * v, p[2] *= g2 * v;
    }
  }

  // The stages of one pixel.
  void pixel(float* p, Stages on) const {
    if (on.gains) p[0] *= mGain[0], p[1] *= mGain[1], p[2] *= mGain[2];
    if (on.curve) p[0] = mCurve.apply(p[0]), p[1] = mCurve.apply(p[1]), p[2] = mCurve.apply(p[2]);
    if (on.color) colorPixel(p);
  }

#if defined(__SSE2__)
  // The stages of four pixels, made once before a loop like lanes::Curve.
  struct Lanes4 {
    Lanes4(const DevelopPointImage& op, Stages stages)
        : g0(_mm_set1_ps(op.mGain[0])), g1(_mm_set1_ps(op.mGain[1])), g2(_mm_set1_ps(op.mGain[2])),
          curve(op.mCurve), color(op.mColor), on(stages) {}
    void operator()(lanes::Pixels4& q) const {
      if (on.gains) q.r = _mm_mul_ps(q.r, g0), q.g = _mm_mul_ps(q.g, g1), q.b = _mm_mul_ps(q.b, g2);
      if (on.curve) q.r = curve(q.r), q.g = curve(q.g), q.b = curve(q.b);
      if (on.color) color(q);
    }
    __m128 g0, g1, g2;
    lanes::Curve curve;
    lanes::Color color;
    Stages on;
  };
#endif

#if defined(ZR_TONE_LANES8)
  // The stages of eight pixels.
  struct Lanes8 {
    ZR_AVX2 Lanes8(const DevelopPointImage& op, Stages stages)
        : g0(_mm256_set1_ps(op.mGain[0])), g1(_mm256_set1_ps(op.mGain[1])), g2(_mm256_set1_ps(op.mGain[2])),
          curve(op.mCurve), color(op.mColor), on(stages) {}
    ZR_AVX2_INLINED void operator()(lanes8::Pixels8& q) const {
      if (on.gains) q.r = _mm256_mul_ps(q.r, g0), q.g = _mm256_mul_ps(q.g, g1), q.b = _mm256_mul_ps(q.b, g2);
      if (on.curve) q.r = curve(q.r), q.g = curve(q.g), q.b = curve(q.b);
      if (on.color) color(q);
    }
    __m256 g0, g1, g2;
    lanes8::Curve curve;
    lanes8::Color color;
    Stages on;
  };

  // This operation's stages and then `next`'s over whole groups of eight pixels; answers
  // how many it did.
  ZR_AVX2 int64_t fused8(const DevelopPointImage& next, Stages mine, Stages theirs, float* px, int64_t count) const {
    const Lanes8 first(*this, mine), second(next, theirs);
    int64_t done = 0;
    // Two groups at a time: the stages are long chains of dependent steps (a table look-up
    // waits for its index, the next stage for the look-up), and the other group's steps
    // fill the time between.
    for (; done + 16 <= count; done += 16) {
      float* p = px + done * 4;
      lanes8::Pixels8 q0 = lanes8::load8(p), q1 = lanes8::load8(p + 32);
      first(q0), first(q1);
      second(q0), second(q1);
      lanes8::store8(p, q0), lanes8::store8(p + 32, q1);
    }
    for (; done + 8 <= count; done += 8) {
      float* p = px + done * 4;
      lanes8::Pixels8 q = lanes8::load8(p);
      first(q), second(q);
      lanes8::store8(p, q);
    }
    return done;
  }
#endif

#if defined(ZR_TONE_LANES8)
  // packSamples16 over whole groups of eight pixels, with this operation's colour work
  // when MineColor and the next one's stages after it; answers how many it did.
  template <bool MineColor, bool Gains, bool Curve, bool Color>
  ZR_AVX2 int64_t packSamples8(const DevelopPointImage& next, const zrrender::SampleTables& tables,
                               const uint16_t* in, int64_t count, uint16_t* out) const {
    const lanes8::Color color(mColor);
    const __m256 g0 = _mm256_set1_ps(next.mGain[0]), g1 = _mm256_set1_ps(next.mGain[1]),
                 g2 = _mm256_set1_ps(next.mGain[2]);
    const lanes8::Curve nextCurve(next.mCurve);
    const lanes8::Color nextColor(next.mColor);
    auto group = [&](lanes8::Pixels8& q) ZR_AVX2_INLINED {
      if constexpr (MineColor) color(q);
      if constexpr (Gains) q.r = _mm256_mul_ps(q.r, g0), q.g = _mm256_mul_ps(q.g, g1), q.b = _mm256_mul_ps(q.b, g2);
      if constexpr (Curve) q.r = nextCurve(q.r), q.g = nextCurve(q.g), q.b = nextCurve(q.b);
      if constexpr (Color) nextColor(q);
    };
    const float *red = tables.channel[0], *green = tables.channel[1], *blue = tables.channel[2];
    int64_t done = 0;
    // Two groups at a time, as in fused8; both are read before either is written, as the
    // rows may be the same.
    for (; done + 16 <= count; done += 16) {
      const uint16_t* s = in + done * 3;
      lanes8::Pixels8 q0 = lanes8::lookUp8(red, green, blue, s), q1 = lanes8::lookUp8(red, green, blue, s + 24);
      group(q0), group(q1);
      lanes8::storeSamples16(out + done * 3, q0), lanes8::storeSamples16(out + done * 3 + 24, q1);
    }
    for (; done + 8 <= count; done += 8) {
      lanes8::Pixels8 q = lanes8::lookUp8(red, green, blue, in + done * 3);
      group(q);
      lanes8::storeSamples16(out + done * 3, q);
    }
    return done;
  }
#endif

  // Saturation and vibrance of one pixel about its luminosity.
  void colorPixel(float* p) const {
    const float saturation = 1.0f + mColor.saturation, vibrance = mColor.vibrance;
    const float r = p[0], g = p[1], b = p[2];
    const float l = zreffects::luminosity(r, g, b);
    float factor = saturation;
    if (vibrance != 0) {
      const float hi = std::max(r, std::max(g, b)), lo = std::min(r, std::min(g, b));
      const float current = hi > 0 ? (hi - lo) / hi : 0.0f;
      factor *= 1.0f + vibrance * (1.0f - std::min(std::max(current, 0.0f), 1.0f));
    }
    p[0] = l + (r - l) * factor, p[1] = l + (g - l) * factor, p[2] = l + (b - l) * factor;
  }

  float mGain[3];
  VignetteSettings mVignette;
  ColorSettings mColor;
  bool mCurveOn;
  ToneCurve mCurve;
  double mCx, mCy, mR2, mVignettePower;
  mutable SampleTableSet mSampleTables[2];  // 8 and 16 bits
};

// Fixed point of the clarity blur: 20 fraction bits; luminosity held to 0 .. 4.
constexpr double kFixed = 1 << 20;

class ClarityImage : public ZRCoreImage {
 public:
  ClarityImage(ZRCoreImage* input, float amount, int32_t radius)
      : ZRCoreImage(input->extent(), {input}), mAmount(amount), mRadius(radius) {}

  ZRRect roiForRect(ZRRect rect, int32_t) const override { return zrrender::outsetRect(rect, 3 * mRadius); }

 protected:
  const char* kind() const override { return "clarity"; }

  int32_t renderTile(const std::vector<zrrender::Tile>& inputs, zrrender::Tile& out) const override {
    const zrrender::Tile& in = inputs[0];
    const int64_t w = in.rect.width, h = in.rect.height;
    std::vector<int32_t> a(static_cast<size_t>(w * h)), b(a.size());
    for (int64_t y = 0; y < h; ++y) {
      const float* p = in.pixel(in.rect.x, in.rect.y + y);
      for (int64_t x = 0; x < w; ++x, p += 4) {
        const double l = std::min(std::max(double(zreffects::luminosity(p[0], p[1], p[2])), 0.0), 4.0);
        a[static_cast<size_t>(y * w + x)] = static_cast<int32_t>(std::lround(l * kFixed));
      }
    }
    for (int pass = 0; pass < 3; ++pass) {
      boxPass(a.data(), b.data(), w, h, 1, w);  // along rows
      boxPass(b.data(), a.data(), h, w, w, 1);  // along columns
    }
    for (int64_t y = out.rect.y; y < int64_t{out.rect.y} + out.rect.height; ++y) {
      const float* s = in.pixel(out.rect.x, y);
      float* d = out.pixel(out.rect.x, y);
      const int32_t* blurred = a.data() + (y - in.rect.y) * w + (out.rect.x - in.rect.x);
      for (int64_t x = 0; x < out.rect.width; ++x, s += 4, d += 4) {
        const float l = zreffects::luminosity(s[0], s[1], s[2]);
        const float weight = std::max(0.0f, 4.0f * l * (1.0f - l));
        const float lift = mAmount * 0.7f * (l - static_cast<float>(blurred[x] / kFixed)) * weight;
        d[0] = s[0] + lift, d[1] = s[1] + lift, d[2] = s[2] + lift, d[3] = s[3];
      }
    }
    return kZRNoErr;
  }

 private:
  // One box pass of 2 r + 1 samples along lines of `length` (edges repeated): exact sums
  // of whole numbers, rounded the same way everywhere.
  void boxPass(const int32_t* in, int32_t* out, int64_t length, int64_t lines, int64_t step, int64_t lineStep) const {
    const int64_t r = mRadius, n = 2 * r + 1;
    for (int64_t line = 0; line < lines; ++line) {
      const int32_t* src = in + line * lineStep;
      int32_t* dst = out + line * lineStep;
      int64_t sum = 0;
      for (int64_t k = -r; k <= r; ++k) sum += src[std::clamp<int64_t>(k, 0, length - 1) * step];
      for (int64_t i = 0; i < length; ++i) {
        dst[i * step] = static_cast<int32_t>((sum + n / 2) / n);
        sum += src[std::min(i + r + 1, length - 1) * step] - src[std::max<int64_t>(i - r, 0) * step];
      }
    }
  }

  float mAmount;
  int32_t mRadius;
};

}  // namespace

ZRCoreImage* createDevelopPointImage(ZRCoreImage* input, const std::array<float, 3>& gains,
                                     const VignetteSettings& vignette, const ToneSettings& tone,
                                     const ColorSettings& color) {
  if (gains[0] == 1 && gains[1] == 1 && gains[2] == 1 && vignette.isIdentity() && tone.exposure == 0 &&
      tone.curveIsIdentity() && color.isIdentity()) {
    return nullptr;
  }
  return new DevelopPointImage(input, gains, vignette, tone, color);
}

ZRCoreImage* createClarityImage(ZRCoreImage* input, float amount, int32_t radius) {
  if (amount == 0) return nullptr;
  return new ClarityImage(input, amount, std::max(1, radius));
}

int32_t clarityRadius(float scale) { return std::max(1, static_cast<int32_t>(std::lround(25.0 * scale))); }

std::array<float, 3> gainsForRelativeTempTint(float temperature, float tint) {
  std::array<float, 3> gains;
  zreffects::whiteBalanceGains(temperature, tint, gains.data());
  return gains;
}

}  // namespace zrfilters
