#include "ZRDisplayTransform.h"

#include "CColorProfileState.h"
#include "CColorTransformEngine.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <lcms2_plugin.h>

#include <lcms2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

using colortransform::ScopedRef;

// Makes the conversions and keeps the recent ones: a view asks for its conversion at
// every drawing, which must cost next to nothing once the pair has been seen.
class ZRDisplayTransformMaker {
 public:
  // Into `target` (retained by the caller), or the monitor profile set now when null.
  static std::shared_ptr<const ZRDisplayTransform> get(LCMSColorProfile* source, LCMSColorProfile* target);

 private:
  struct Entry {
    LCMSColorProfile* source;   // retained: a kept profile cannot be freed, so its address
    LCMSColorProfile* monitor;  // names it for as long as the entry lives
    CFDataRef sourceBytes;      // retained: the profiles' ICC bytes, for profiles of the
    CFDataRef monitorBytes;     // same bytes at other addresses
    std::shared_ptr<const ZRDisplayTransform> transform;
  };
  // The views' conversions and the pictures' (into their photo's profile, into sRGB, to
  // the display) share the list.
  static constexpr size_t kKept = 16;

  static std::shared_ptr<const ZRDisplayTransform> make(LCMSColorProfile* source, LCMSColorProfile* monitor);
  static bool sameBytes(LCMSColorProfile* a, LCMSColorProfile* b);
  static bool equal(CFDataRef a, CFDataRef b);
  static void release(Entry& entry);

  static std::mutex sMutex;
  // The kept conversions, the most recently used first. Made once and never destroyed: the
  // entries hold references to profiles, which must not be released while the process's
  // statics are being torn down.
  static std::vector<Entry>& entries();
  static std::atomic<uint64_t> sNextId;
};

std::mutex ZRDisplayTransformMaker::sMutex;
std::vector<ZRDisplayTransformMaker::Entry>& ZRDisplayTransformMaker::entries() {
  static auto* kept = new std::vector<Entry>();
  return *kept;
}
std::atomic<uint64_t> ZRDisplayTransformMaker::sNextId{1};

namespace {

// Pixels converted per engine call, through a buffer on the stack.
constexpr size_t kChunk = 1024;

// A display value from its nearly linear form (its square), held to the display's range.
inline float Encode(float squared) { return std::sqrt(std::min(std::max(squared, 0.0f), 1.0f)); }

bool isColorSpace(LCMSColorProfile* profile, cmsColorSpaceSignature space) {
  StMutexLocker locker(profile->GetLock());
  cmsHPROFILE native = profile->GetNativeProfileRef();
  return native != nullptr && cmsGetColorSpace(native) == space;
}

}  // namespace

bool ZRDisplayTransformMaker::equal(CFDataRef left, CFDataRef right) {
  return left != nullptr && right != nullptr && CFDataGetLength(left) == CFDataGetLength(right) &&
         std::memcmp(CFDataGetBytePtr(left), CFDataGetBytePtr(right), static_cast<size_t>(CFDataGetLength(left))) == 0;
}

bool ZRDisplayTransformMaker::sameBytes(LCMSColorProfile* a, LCMSColorProfile* b) {
  if (a == b) return true;
  CFDataRef left = a->GetICCData();
  CFDataRef right = b->GetICCData();
  const bool same = equal(left, right);
  if (left != nullptr) CFRelease(left);
  if (right != nullptr) CFRelease(right);
  return same;
}

void ZRDisplayTransformMaker::release(Entry& entry) {
  entry.source->Release();
  entry.monitor->Release();
  if (entry.sourceBytes != nullptr) CFRelease(entry.sourceBytes);
  if (entry.monitorBytes != nullptr) CFRelease(entry.monitorBytes);
}

std::shared_ptr<const ZRDisplayTransform> ZRDisplayTransformMaker::make(LCMSColorProfile* source,
                                                                        LCMSColorProfile* monitor) {
  std::shared_ptr<ZRDisplayTransform> made(new ZRDisplayTransform());
  made->mId = sNextId.fetch_add(1);
  const bool gray = isColorSpace(source, cmsSigGrayData);
  if ((!gray && !isColorSpace(source, cmsSigRgbData)) || sameBytes(source, monitor)) return made;
  made->mGraySource = gray;
  made->mTransform8 = colortransform::CreateTransform(source, gray ? TYPE_GRAY_8 : TYPE_RGB_8, monitor, TYPE_RGB_8,
                                                      INTENT_RELATIVE_COLORIMETRIC);
  if (made->mTransform8 == nullptr) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return nullptr;
  }
  if (gray || !made->buildMatrixShaper(source, monitor)) made->buildTable(source, monitor);
  if (made->mTable.empty() && made->mToLight.empty()) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return nullptr;
  }
  return made;
}

std::shared_ptr<const ZRDisplayTransform> ZRDisplayTransformMaker::get(LCMSColorProfile* given, LCMSColorProfile* target) {
  const bool usable = given != nullptr && given->IsValid();
  if (usable) given->AddRef();
  const ScopedRef<LCMSColorProfile> source =
      ScopedRef<LCMSColorProfile>::Adopt(usable ? given : colorprofile_state::CreateStandard(kZRColorProfileSRGB));
  LCMSColorProfile* current = nullptr;
  if (target != nullptr) {
    target->AddRef();
    current = target;
  } else {
    current = colorprofile_state::CopyMonitorProfile();
  }
  if (current != nullptr && (!current->IsValid() || !isColorSpace(current, cmsSigRgbData))) {
    current->Release();
    current = nullptr;
  }
  const ScopedRef<LCMSColorProfile> monitor =
      ScopedRef<LCMSColorProfile>::Adopt(current != nullptr ? current : colorprofile_state::CreateStandard(kZRColorProfileSRGB));
  if (source.get() == nullptr || monitor.get() == nullptr) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return nullptr;
  }
  const auto promote = [](std::vector<Entry>& kept, size_t i) {
    std::rotate(kept.begin(), kept.begin() + static_cast<std::ptrdiff_t>(i), kept.begin() + static_cast<std::ptrdiff_t>(i) + 1);
    return kept.front().transform;
  };
  {
    // The same profiles: what a view asks at every drawing, found without reading bytes.
    std::lock_guard<std::mutex> lock(sMutex);
    std::vector<Entry>& kept = entries();
    for (size_t i = 0; i < kept.size(); ++i)
      if (kept[i].source == source.get() && kept[i].monitor == monitor.get()) return promote(kept, i);
  }
  // Profiles of the same bytes at other addresses (every photo read opens its own).
  CFDataRef sourceBytes = source.get()->GetICCData();    // +1, or null
  CFDataRef monitorBytes = monitor.get()->GetICCData();  // +1, or null
  const auto releaseBytes = [&] {
    if (sourceBytes != nullptr) CFRelease(sourceBytes);
    if (monitorBytes != nullptr) CFRelease(monitorBytes);
  };
  {
    std::lock_guard<std::mutex> lock(sMutex);
    std::vector<Entry>& kept = entries();
    for (size_t i = 0; i < kept.size(); ++i) {
      if ((kept[i].source == source.get() || equal(kept[i].sourceBytes, sourceBytes)) &&
          (kept[i].monitor == monitor.get() || equal(kept[i].monitorBytes, monitorBytes))) {
        releaseBytes();
        return promote(kept, i);
      }
    }
  }
  // Made outside the lock: the engine takes the profiles' own locks meanwhile.
  std::shared_ptr<const ZRDisplayTransform> made = make(source.get(), monitor.get());
  if (!made) {
    releaseBytes();
    return nullptr;
  }
  std::vector<Entry> dropped;
  {
    std::lock_guard<std::mutex> lock(sMutex);
    std::vector<Entry>& kept = entries();
    source.get()->AddRef();
    monitor.get()->AddRef();
    kept.insert(kept.begin(), Entry{source.get(), monitor.get(), sourceBytes, monitorBytes, made});  // the bytes move
    while (kept.size() > kKept) {
      dropped.push_back(kept.back());
      kept.pop_back();
    }
  }
  for (Entry& entry : dropped) release(entry);
  return made;
}

std::shared_ptr<const ZRDisplayTransform> ZRDisplayTransform::forProfile(__ZRColorProfile* source) {
  return ZRDisplayTransformMaker::get(source, nullptr);
}

std::shared_ptr<const ZRDisplayTransform> ZRDisplayTransform::between(__ZRColorProfile* source, __ZRColorProfile* target) {
  if (target == nullptr || !target->IsValid()) {
    const ScopedRef<LCMSColorProfile> srgb = ScopedRef<LCMSColorProfile>::Adopt(colorprofile_state::CreateStandard(kZRColorProfileSRGB));
    if (srgb.get() == nullptr) {
      ZR_LOG_EVENT(kZRInvalidDataErr);
      return nullptr;
    }
    return ZRDisplayTransformMaker::get(source, srgb.get());
  }
  return ZRDisplayTransformMaker::get(source, target);
}

ZRDisplayTransform::~ZRDisplayTransform() {
  if (mTransform8 != nullptr) cmsDeleteTransform(static_cast<cmsHTRANSFORM>(mTransform8));
}

void ZRDisplayTransform::buildTable(LCMSColorProfile* source, LCMSColorProfile* monitor) {
  // The engine's conversion of every grid point (of the grey ramp for a grey source), once:
  // drawing then interpolates in the table, several times faster than the engine converts
  // each pixel. The points are converted in floating point, which does not clip: a colour
  // outside the display's gamut is clipped after the interpolation, so the colours inside
  // it next to the gamut's edge come out as the engine makes them.
  cmsHTRANSFORM engine = colortransform::CreateTransform(source, mGraySource ? TYPE_GRAY_FLT : TYPE_RGB_FLT, monitor,
                                                         TYPE_RGB_FLT, INTENT_RELATIVE_COLORIMETRIC);
  if (engine == nullptr) return;
  const size_t points = mGraySource ? size_t{kGreySteps} + 1 : size_t{kGrid} * kGrid * kGrid;
  std::vector<float> in;
  in.reserve(points * (mGraySource ? 1 : 3));
  if (mGraySource) {
    for (int i = 0; i <= kGreySteps; ++i) in.push_back(static_cast<float>(i) / kGreySteps);
  } else {
    for (int r = 0; r < kGrid; ++r)
      for (int g = 0; g < kGrid; ++g)
        for (int b = 0; b < kGrid; ++b)
          for (const int v : {r, g, b}) in.push_back(static_cast<float>(v) / (kGrid - 1));
  }
  mTable.resize(points * 3);
  cmsDoTransform(engine, in.data(), mTable.data(), static_cast<cmsUInt32Number>(points));
  cmsDeleteTransform(engine);
  // The table holds the squares of the display's values, nearly linear in light, which vary
  // smoothly with the photo's: interpolated in the display's own steep tone curve, a colour
  // close to the gamut's edge (one channel near black) would be off by several levels. A
  // square root takes them back.
  for (float& v : mTable) v = v > 0.0f ? v * v : v;
}

namespace {

// What the matrix-shaper form reads of one profile: its colorants (D50, as the profile
// connection space has them) and its three tone curves (copied: owned by the caller).
struct Shaper {
  cmsMAT3 colorants;  // columns: red, green and blue's XYZ
  cmsToneCurve* curves[3] = {nullptr, nullptr, nullptr};
  ~Shaper() {
    for (cmsToneCurve* curve : curves)
      if (curve != nullptr) cmsFreeToneCurve(curve);
  }
};

bool ReadShaper(LCMSColorProfile* profile, Shaper& shaper) {
  StMutexLocker locker(profile->GetLock());
  cmsHPROFILE native = profile->GetNativeProfileRef();
  if (native == nullptr || cmsGetColorSpace(native) != cmsSigRgbData || !cmsIsMatrixShaper(native)) return false;
  const cmsTagSignature colorants[3] = {cmsSigRedColorantTag, cmsSigGreenColorantTag, cmsSigBlueColorantTag};
  const cmsTagSignature curves[3] = {cmsSigRedTRCTag, cmsSigGreenTRCTag, cmsSigBlueTRCTag};
  for (int c = 0; c < 3; ++c) {
    const auto* xyz = static_cast<const cmsCIEXYZ*>(cmsReadTag(native, colorants[c]));
    const auto* curve = static_cast<const cmsToneCurve*>(cmsReadTag(native, curves[c]));
    if (xyz == nullptr || curve == nullptr) return false;
    shaper.colorants.v[0].n[c] = xyz->X;
    shaper.colorants.v[1].n[c] = xyz->Y;
    shaper.colorants.v[2].n[c] = xyz->Z;
    shaper.curves[c] = cmsDupToneCurve(curve);
    if (shaper.curves[c] == nullptr) return false;
  }
  return true;
}

}  // namespace

bool ZRDisplayTransform::buildMatrixShaper(LCMSColorProfile* source, LCMSColorProfile* monitor) {
  Shaper from, to;
  if (!ReadShaper(source, from) || !ReadShaper(monitor, to)) return false;
  // Light of the photo's primaries to XYZ, then XYZ to the display's primaries' light: the
  // relative colorimetric conversion of two matrix-shaper profiles.
  cmsMAT3 toXYZInverse;
  if (!_cmsMAT3inverse(&to.colorants, &toXYZInverse)) return false;
  cmsMAT3 matrix;
  _cmsMAT3per(&matrix, &toXYZInverse, &from.colorants);
  std::vector<float> toLight(3 * (kCurveSteps + 1)), fromLight(3 * (kCurveSteps + 1));
  for (int c = 0; c < 3; ++c) {
    cmsToneCurve* back = cmsReverseToneCurve(to.curves[c]);
    if (back == nullptr) return false;
    for (int i = 0; i <= kCurveSteps; ++i) {
      const float step = static_cast<float>(i) / kCurveSteps;
      toLight[static_cast<size_t>(c * (kCurveSteps + 1) + i)] = cmsEvalToneCurveFloat(from.curves[c], step);
      fromLight[static_cast<size_t>(c * (kCurveSteps + 1) + i)] = cmsEvalToneCurveFloat(back, step * step);
    }
    cmsFreeToneCurve(back);
  }
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) mMatrix[r * 3 + c] = static_cast<float>(matrix.v[r].n[c]);
  mToLight = std::move(toLight);
  mFromLight = std::move(fromLight);
  return true;
}

void ZRDisplayTransform::convertRGBA(float* pixels, size_t count) const {
  if (pixels == nullptr) return;
  // NaN goes to 0 with the rest of what lies below the range. Written as two selects the
  // processor makes without a branch (a NaN fails the first comparison).
  const auto clamp01 = [](float v) {
    v = v > 0.0f ? v : 0.0f;
    return v < 1.0f ? v : 1.0f;
  };
  if (!mToLight.empty()) {
    // The curves are fine enough to be read at their nearest step: each pixel of a first
    // draw goes through six of them, and an interpolation would double that work for
    // nothing the display shows.
    // Through int: a float's conversion to an unsigned size costs a branch.
    const auto step = [](float held) { return static_cast<int>(held * kCurveSteps + 0.5f); };
    const float* inR = mToLight.data();
    const float* inG = inR + (kCurveSteps + 1);
    const float* inB = inG + (kCurveSteps + 1);
    const float* outR = mFromLight.data();
    const float* outG = outR + (kCurveSteps + 1);
    const float* outB = outG + (kCurveSteps + 1);
    const float m0 = mMatrix[0], m1 = mMatrix[1], m2 = mMatrix[2], m3 = mMatrix[3], m4 = mMatrix[4], m5 = mMatrix[5],
                m6 = mMatrix[6], m7 = mMatrix[7], m8 = mMatrix[8];
    size_t i = 0;
#if defined(__SSE2__)
    // Four pixels at a time: their reds, greens and blues side by side, so that the clamps,
    // the steps, the matrix and the square roots are made four at once; only the table
    // reads are one by one. The same arithmetic as the loop below, sample for sample.
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    const __m128 steps = _mm_set1_ps(static_cast<float>(kCurveSteps)), half = _mm_set1_ps(0.5f);
    // The maximum's second operand is what a NaN gives: 0, as in clamp01.
    const auto held = [&](__m128 v) { return _mm_min_ps(_mm_max_ps(v, zero), one); };
    const auto at = [&](__m128 v) { return _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(v, steps), half)); };
    const auto read = [](const float* curve, __m128i where) {
      alignas(16) int32_t k[4];
      _mm_store_si128(reinterpret_cast<__m128i*>(k), where);
      return _mm_setr_ps(curve[k[0]], curve[k[1]], curve[k[2]], curve[k[3]]);
    };
    const auto dot = [](float a, float b, float c, __m128 x, __m128 y, __m128 z) {
      return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(a), x), _mm_mul_ps(_mm_set1_ps(b), y)),
                        _mm_mul_ps(_mm_set1_ps(c), z));
    };
    for (; i + 4 <= count; i += 4) {
      float* p = pixels + i * 4;
      __m128 p0 = _mm_loadu_ps(p), p1 = _mm_loadu_ps(p + 4), p2 = _mm_loadu_ps(p + 8), p3 = _mm_loadu_ps(p + 12);
      _MM_TRANSPOSE4_PS(p0, p1, p2, p3);  // now the reds, greens, blues and alphas
      const __m128 r = read(inR, at(held(p0))), g = read(inG, at(held(p1))), b = read(inB, at(held(p2)));
      p0 = read(outR, at(_mm_sqrt_ps(held(dot(m0, m1, m2, r, g, b)))));
      p1 = read(outG, at(_mm_sqrt_ps(held(dot(m3, m4, m5, r, g, b)))));
      p2 = read(outB, at(_mm_sqrt_ps(held(dot(m6, m7, m8, r, g, b)))));
      _MM_TRANSPOSE4_PS(p0, p1, p2, p3);
      _mm_storeu_ps(p, p0);
      _mm_storeu_ps(p + 4, p1);
      _mm_storeu_ps(p + 8, p2);
      _mm_storeu_ps(p + 12, p3);
    }
#endif
    for (; i < count; ++i) {
      float* p = pixels + i * 4;
      const float r = inR[step(clamp01(p[0]))], g = inG[step(clamp01(p[1]))], b = inB[step(clamp01(p[2]))];
      // Light outside the display's gamut is clipped to it, as the engine's display
      // conversion clips; the curves back are read at the light's square root.
      p[0] = outR[step(std::sqrt(clamp01(m0 * r + m1 * g + m2 * b)))];
      p[1] = outG[step(std::sqrt(clamp01(m3 * r + m4 * g + m5 * b)))];
      p[2] = outB[step(std::sqrt(clamp01(m6 * r + m7 * g + m8 * b)))];
    }
    return;
  }
  if (mTable.empty()) return;
  const float* table = mTable.data();
  const auto held = clamp01;
  if (mGraySource) {
    for (size_t i = 0; i < count; ++i) {
      float* p = pixels + i * 4;
      const float at = held(p[0]) * kGreySteps;
      const int step = std::min(static_cast<int>(at), kGreySteps - 1);
      const float f = at - static_cast<float>(step);
      const float* lo = table + static_cast<size_t>(step) * 3;
      for (int c = 0; c < 3; ++c) p[c] = Encode(lo[c] + f * (lo[c + 3] - lo[c]));
    }
    return;
  }
  constexpr size_t kG = kGrid;
  constexpr size_t kR = kG * kG * 3, kGs = kG * 3, kB = 3;  // strides of red, green, blue
  for (size_t i = 0; i < count; ++i) {
    float* p = pixels + i * 4;
    const float x = held(p[0]) * (kGrid - 1), y = held(p[1]) * (kGrid - 1), z = held(p[2]) * (kGrid - 1);
    const int ix = std::min(static_cast<int>(x), kGrid - 2), iy = std::min(static_cast<int>(y), kGrid - 2),
              iz = std::min(static_cast<int>(z), kGrid - 2);
    const float dx = x - static_cast<float>(ix), dy = y - static_cast<float>(iy), dz = z - static_cast<float>(iz);
    const float* c000 = table + static_cast<size_t>(ix) * kR + static_cast<size_t>(iy) * kGs + static_cast<size_t>(iz) * kB;
    const float* c111 = c000 + kR + kGs + kB;
    // Tetrahedral interpolation: the corners are walked along the axes in the order of the
    // point's fractions, largest first. Chosen without branches: a photo's noise orders the
    // fractions of neighbouring pixels at random, which a branch would mispredict.
    const bool xy = dx >= dy, yz = dy >= dz, xz = dx >= dz;
    const size_t largest = xy && xz ? kR : (!xy && yz ? kGs : kB);
    const size_t smallest = !xy && !xz ? kR : (xy && !yz ? kGs : kB);
    const float d1 = std::max(dx, std::max(dy, dz)), d3 = std::min(dx, std::min(dy, dz));
    const float d2 = dx + dy + dz - d1 - d3;
    const float* first = c000 + largest;
    const float* second = c111 - smallest;
    for (int c = 0; c < 3; ++c)
      p[c] = Encode(c000[c] + d1 * (first[c] - c000[c]) + d2 * (second[c] - first[c]) + d3 * (c111[c] - second[c]));
  }
}

void ZRDisplayTransform::convertRGBA8(uint8_t* pixels, size_t count) const {
  if (mTransform8 == nullptr || pixels == nullptr) return;
  const size_t inChannels = mGraySource ? 1 : 3;
  uint8_t in[kChunk * 3];
  uint8_t out[kChunk * 3];
  for (size_t first = 0; first < count; first += kChunk) {
    const size_t n = std::min(kChunk, count - first);
    uint8_t* block = pixels + first * 4;
    for (size_t i = 0; i < n; ++i)
      for (size_t c = 0; c < inChannels; ++c) in[i * inChannels + c] = block[i * 4 + c];
    cmsDoTransform(static_cast<cmsHTRANSFORM>(mTransform8), in, out, static_cast<cmsUInt32Number>(n));
    for (size_t i = 0; i < n; ++i)
      for (size_t c = 0; c < 3; ++c) block[i * 4 + c] = out[i * 3 + c];
  }
}
