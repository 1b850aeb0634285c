/*
 * Holds four tone curves in slots 0 to 3 and carries them between the archive, the pane and the
 * filter's lookup tables. A filled slot owns one reference, and setCurve is where slots are
 * filled, replaced and emptied, so code that creates a curve releases its own reference after
 * handing it over. Loading and saving go through deep copies, which keeps a live curve and an
 * archive dictionary from sharing storage. Table building is static and works on the curves passed
 * in, not on the slots, so the caller decides their order.
 */
#include "ZRCoreStackBundleCurvesData.h"

#include "PCBundleSupport.h"

#include <ZREffects/ZREffects.h>

#include <ZRCore/ZRErrors.h>

#include <CoreFoundation/CFPropertyList.h>

#include <cstring>
#include <vector>

const CFStringRef ZRCoreStackBundleCurvesData::kCurvesChannelKeys[4] = {
    CFSTR("curves_rgb_channel"), CFSTR("curves_red_channel"), CFSTR("curves_green_channel"),
    CFSTR("curves_blue_channel")};
const CFStringRef ZRCoreStackBundleCurvesData::kCurvesChannelKey = CFSTR("curves_channel");

namespace {
constexpr int32_t kSampleCount = 210;
constexpr int32_t kControlPointCount = 11;
bool validType(ZRBezierCurveType type) { return type >= kZRBezierCurveComposite && type <= kZRBezierCurveBlue; }
}  // namespace

ZRCoreStackBundleCurvesData::ZRCoreStackBundleCurvesData(ZRCoreStackBundle* bundle) : mBundle(bundle) {
  for (ZRBezierCurveType type = 0; type < 4; ++type) {
    static const char* const names[4] = {"curves_rgb_channel", "curves_red_channel", "curves_green_channel",
                                         "curves_blue_channel"};
    mChannelTypes.insert(QString::fromLatin1(names[type]), type);
    ZRBezierCurve* curve = createDefaultCurve();
    setCurve(type, curve);
    // setCurve took its own reference, so the creator's is dropped here and the slot is left as
    // the owner.
    curve->Release();
  }
}

ZRCoreStackBundleCurvesData::~ZRCoreStackBundleCurvesData() {
  for (ZRBezierCurveType type = 0; type < 4; ++type) setCurve(type, nullptr);
}

ZRBezierCurve* ZRCoreStackBundleCurvesData::createDefaultCurve() {
  return new ZRBezierCurve(0, kSampleCount, kControlPointCount);
}

void ZRCoreStackBundleCurvesData::setCurve(ZRBezierCurveType type, ZRBezierCurve* curve) {
  if (!validType(type)) return;
  pcbundle::retainInto(mCurves[type], curve);
}

ZRBezierCurve* ZRCoreStackBundleCurvesData::getCurve(ZRBezierCurveType type) const {
  return validType(type) ? mCurves[type] : nullptr;
}

void ZRCoreStackBundleCurvesData::setSelectedChannel(ZRBezierCurveType channel) {
  // A number outside 0 to 3 selects the composite: a stored 7 becomes 0.
  mSelectedChannel = validType(channel) ? channel : kZRBezierCurveComposite;
}

int32_t ZRCoreStackBundleCurvesData::initWithBundleInfo(ZRCoreStackBundleInfo*) { return kZRNoErr; }

void ZRCoreStackBundleCurvesData::writeCurves(CFMutableDictionaryRef info) {
  if (!info) return;
  pcbundle::setDictInt(info, kCurvesChannelKey, mSelectedChannel);
  for (ZRBezierCurveType type = 0; type < 4; ++type) {
    if (!mCurves[type]) continue;
    // presetData lends the curve's live dictionary: the archive keeps a copy of its own.
    CFPropertyListRef copy =
        CFPropertyListCreateDeepCopy(nullptr, mCurves[type]->presetData(), kCFPropertyListMutableContainers);
    if (!copy) continue;
    CFDictionarySetValue(info, kCurvesChannelKeys[type], copy);
    CFRelease(copy);
  }
}

int32_t ZRCoreStackBundleCurvesData::createInfo(IZRCoreStackCreateArchiveDelegate*, CFMutableDictionaryRef& info) {
  writeCurves(info);
  return kZRNoErr;
}

int32_t ZRCoreStackBundleCurvesData::createInfoUndo(CFMutableDictionaryRef& info) {
  writeCurves(info);
  return kZRNoErr;
}

// The result is never null: with null data or a failed copy it is the default curve. The caller
// owns it.
ZRBezierCurve* ZRCoreStackBundleCurvesData::curveCreateFromData(CFDictionaryRef data) {
  ZRBezierCurve* curve = createDefaultCurve();
  if (!data) return curve;
  // The curve reads from a dictionary of its own (taken mutable), never the archive's.
  auto copy = static_cast<CFMutableDictionaryRef>(
      const_cast<void*>(CFPropertyListCreateDeepCopy(nullptr, data, kCFPropertyListMutableContainers)));
  if (copy) {
    curve->initWithPresetData(copy);
    CFRelease(copy);
  }
  return curve;
}

int32_t ZRCoreStackBundleCurvesData::loadInfo(CFDictionaryRef info) {
  if (!info) return kZRNoErr;
  setSelectedChannel(pcbundle::dictInt(info, kCurvesChannelKey, kZRBezierCurveComposite));
  for (ZRBezierCurveType type = 0; type < 4; ++type) {
    CFTypeRef stored = CFDictionaryGetValue(info, kCurvesChannelKeys[type]);
    // The type is checked before the cast, as an archive may hold anything under the key; a value
    // that is no dictionary is passed over like a missing one.
    if (!stored || CFGetTypeID(stored) != CFDictionaryGetTypeID()) continue;
    ZRBezierCurve* curve = curveCreateFromData(static_cast<CFDictionaryRef>(stored));
    setCurve(type, curve);
    curve->Release();
  }
  return kZRNoErr;
}

int32_t ZRCoreStackBundleCurvesData::reloadInfo(CFDictionaryRef info) { return loadInfo(info); }

int32_t ZRCoreStackBundleCurvesData::reset() {
  mSelectedChannel = kZRBezierCurveComposite;
  for (ZRBezierCurveType type = 0; type < 4; ++type) {
    if (mCurves[type]) {
      // Reset in place, so a pointer lent by getCurve still refers to the slot's curve afterwards.
      mCurves[type]->reset();
    } else {
      ZRBezierCurve* curve = createDefaultCurve();
      setCurve(type, curve);
      curve->Release();
    }
  }
  return kZRNoErr;
}

bool ZRCoreStackBundleCurvesData::curvesEqual(const ZRCoreStackBundleCurvesData& other) const {
  for (ZRBezierCurveType type = 0; type < 4; ++type) {
    if (!areCurvesEqual(mCurves[type], other.mCurves[type])) return false;
  }
  return true;
}

bool ZRCoreStackBundleCurvesData::areCurvesEqual(const ZRBezierCurve* a, const ZRBezierCurve* b) {
  // Two missing curves are equal, a missing and a present one are not.
  if (!a || !b) return !a && !b;
  if (a->id() != b->id()) return false;
  std::vector<ZRPointF> pa, pb;
  a->getControlPoints(pa);
  b->getControlPoints(pb);
  if (pa.size() != pb.size()) return false;
  for (size_t i = 0; i < pa.size(); ++i) {
    if (pa[i].x != pb[i].x || pa[i].y != pb[i].y) return false;
  }
  return true;
}

void ZRCoreStackBundleCurvesData::getCurveData(const ZRBezierCurve* curve, float table[kTableSize]) {
  std::vector<float> samples;
  if (curve) curve->getSamples(samples);
  // The divisor is 255, not 256, which makes the last entry exactly 1; entry 51 is 51 / 255 = 0.2.
  if (samples.size() < 2) {
    // No curve: the identity.
    for (int32_t i = 0; i < kTableSize; ++i) table[i] = static_cast<float>(i) / (kTableSize - 1);
    return;
  }
  // The samples are a local copy, so flipping them leaves the curve alone. A sample of 0.25
  // becomes 0.75, and the 210 samples of a default curve are then stretched to 256 entries.
  for (float& sample : samples) sample = 1.0f - sample;
  ZREffectsResizeCurve(static_cast<int32_t>(samples.size()), samples.data(), kTableSize, table);
}

void ZRCoreStackBundleCurvesData::getRGBCurvesData(ZRBezierCurve* const curves[3], float table[kTableSize][3]) {
  float channel[kTableSize];
  for (int32_t c = 0; c < 3; ++c) {
    getCurveData(curves[c], channel);
    for (int32_t i = 0; i < kTableSize; ++i) table[i][c] = channel[i];
  }
}

// The composite comes last here, whereas the slots keep it first: passing the slots in their own
// order would use the blue curve as the composite.
void ZRCoreStackBundleCurvesData::getCombinedCurvesData(ZRBezierCurve* const curves[4], float table[kTableSize][3]) {
  float composite[kTableSize];
  float channel[kTableSize];
  float joined[kTableSize];
  getCurveData(curves[3], composite);
  for (int32_t c = 0; c < 3; ++c) {
    getCurveData(curves[c], channel);
    ZREffectsConcatCurves(1, composite, channel, joined);  // one row of 256
    for (int32_t i = 0; i < kTableSize; ++i) table[i][c] = joined[i];
  }
}

QByteArray ZRCoreStackBundleCurvesData::tableBytes(const float table[kTableSize][3]) {
  // The size is spelled out because table is a pointer here and sizeof(table) would give a
  // pointer's size. With 4-byte floats it is 256 * 3 * 4 = 3072 bytes, entry i starting at byte 12
  // * i.
  QByteArray bytes(kTableSize * 3 * static_cast<int>(sizeof(float)), Qt::Uninitialized);
  std::memcpy(bytes.data(), table, static_cast<size_t>(bytes.size()));
  return bytes;
}
