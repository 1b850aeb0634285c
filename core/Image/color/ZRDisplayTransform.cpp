#include "ZRDisplayTransform.h"

#include "CColorProfileState.h"
#include "CColorTransformEngine.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <lcms2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstring>
#include <mutex>
#include <vector>

using colortransform::ScopedRef;

// Makes the conversions and keeps the recent ones: a view asks for its conversion at
// every drawing, which must cost next to nothing once the pair has been seen.
class ZRDisplayTransformMaker {
 public:
  static std::shared_ptr<const ZRDisplayTransform> get(LCMSColorProfile* source);

 private:
  struct Entry {
    LCMSColorProfile* source;   // retained: a kept profile cannot be freed, so its address
    LCMSColorProfile* monitor;  // names it for as long as the entry lives
    std::shared_ptr<const ZRDisplayTransform> transform;
  };
  static constexpr size_t kKept = 8;

  static std::shared_ptr<const ZRDisplayTransform> make(LCMSColorProfile* source, LCMSColorProfile* monitor);
  static bool sameBytes(LCMSColorProfile* a, LCMSColorProfile* b);

  static std::mutex sMutex;
  static std::vector<Entry> sEntries;  // the most recently used first
  static std::atomic<uint64_t> sNextId;
};

std::mutex ZRDisplayTransformMaker::sMutex;
std::vector<ZRDisplayTransformMaker::Entry> ZRDisplayTransformMaker::sEntries;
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

bool ZRDisplayTransformMaker::sameBytes(LCMSColorProfile* a, LCMSColorProfile* b) {
  if (a == b) return true;
  CFDataRef left = a->GetICCData();
  CFDataRef right = b->GetICCData();
  const bool same = left != nullptr && right != nullptr && CFDataGetLength(left) == CFDataGetLength(right) &&
                    std::memcmp(CFDataGetBytePtr(left), CFDataGetBytePtr(right),
                                static_cast<size_t>(CFDataGetLength(left))) == 0;
  if (left != nullptr) CFRelease(left);
  if (right != nullptr) CFRelease(right);
  return same;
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
  made->buildTable(source, monitor);
  if (made->mTable.empty()) {
    ZR_LOG_EVENT(kZRInvalidDataErr);
    return nullptr;
  }
  return made;
}

std::shared_ptr<const ZRDisplayTransform> ZRDisplayTransformMaker::get(LCMSColorProfile* given) {
  const bool usable = given != nullptr && given->IsValid();
  if (usable) given->AddRef();
  const ScopedRef<LCMSColorProfile> source =
      ScopedRef<LCMSColorProfile>::Adopt(usable ? given : colorprofile_state::CreateStandard(kZRColorProfileSRGB));
  LCMSColorProfile* current = colorprofile_state::CopyMonitorProfile();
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
  {
    std::lock_guard<std::mutex> lock(sMutex);
    for (size_t i = 0; i < sEntries.size(); ++i) {
      if (sEntries[i].source != source.get() || sEntries[i].monitor != monitor.get()) continue;
      std::rotate(sEntries.begin(), sEntries.begin() + static_cast<std::ptrdiff_t>(i),
                  sEntries.begin() + static_cast<std::ptrdiff_t>(i) + 1);
      return sEntries.front().transform;
    }
  }
  // Made outside the lock: the engine takes the profiles' own locks meanwhile.
  std::shared_ptr<const ZRDisplayTransform> made = make(source.get(), monitor.get());
  if (!made) return nullptr;
  std::vector<Entry> dropped;
  {
    std::lock_guard<std::mutex> lock(sMutex);
    source.get()->AddRef();
    monitor.get()->AddRef();
    sEntries.insert(sEntries.begin(), Entry{source.get(), monitor.get(), made});
    while (sEntries.size() > kKept) {
      dropped.push_back(sEntries.back());
      sEntries.pop_back();
    }
  }
  for (Entry& entry : dropped) {
    entry.source->Release();
    entry.monitor->Release();
  }
  return made;
}

std::shared_ptr<const ZRDisplayTransform> ZRDisplayTransform::forProfile(__ZRColorProfile* source) {
  return ZRDisplayTransformMaker::get(source);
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

void ZRDisplayTransform::convertRGBA(float* pixels, size_t count) const {
  if (mTable.empty() || pixels == nullptr) return;
  const float* table = mTable.data();
  // NaN goes to 0 with the rest of what lies below the range.
  const auto held = [](float v) { return v > 0.0f ? std::min(v, 1.0f) : 0.0f; };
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
    // Tetrahedral interpolation: the corner walk of the cube's tetrahedron the point lies in.
    const float *first, *second;
    float d1, d2, d3;
    if (dx >= dy) {
      if (dy >= dz) {
        first = c000 + kR, second = c000 + kR + kGs, d1 = dx, d2 = dy, d3 = dz;
      } else if (dx >= dz) {
        first = c000 + kR, second = c000 + kR + kB, d1 = dx, d2 = dz, d3 = dy;
      } else {
        first = c000 + kB, second = c000 + kR + kB, d1 = dz, d2 = dx, d3 = dy;
      }
    } else {
      if (dz >= dy) {
        first = c000 + kB, second = c000 + kGs + kB, d1 = dz, d2 = dy, d3 = dx;
      } else if (dz >= dx) {
        first = c000 + kGs, second = c000 + kGs + kB, d1 = dy, d2 = dz, d3 = dx;
      } else {
        first = c000 + kGs, second = c000 + kR + kGs, d1 = dy, d2 = dx, d3 = dz;
      }
    }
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
