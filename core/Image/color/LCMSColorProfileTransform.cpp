// The conversions of a colour profile: images and rectangles into the monitor profile,
// images into another profile, and single colours. The work is in CColorTransform.cpp.
#include "LCMSColorProfile.h"

#include "CColorProfileState.h"
#include "CColorTransform.h"
#include "CColorTransformEngine.h"
#include "CImageRec.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <cstring>

namespace {

int32_t Logged(int32_t result) {
  ZR_LOG_EVENT(result);
  return result;
}

// Whether both profiles carry the same standard code, so that converting between them
// would change nothing.
bool SameStandardProfile(const LCMSColorProfile* a, const LCMSColorProfile* b) {
  return a->GetStandardCode() != kZRColorProfileNone && a->GetStandardCode() == b->GetStandardCode();
}

}  // namespace

int32_t LCMSColorProfile::ApplyToImage(__ZRImage* image, int32_t taskCount, __ZRProgress* progress) {
  if (!image) return Logged(kZRBadArgumentErr);
  if (!GetNativeProfileRef()) return Logged(kZRUnexpectedErr);
  // Held for the whole run: the monitor profile may be replaced meanwhile.
  auto monitor = colortransform::ScopedRef<LCMSColorProfile>::Adopt(colorprofile_state::CopyMonitorProfile());
  if (!monitor.get()) return Logged(kZRNoResultErr);
  colortransform::Conversion conversion;
  conversion.sourceProfile = this;
  conversion.destinationProfile = monitor.get();
  conversion.source = image;
  conversion.destination = image;
  conversion.rect = image->GetBounds();
  conversion.engineIntent = INTENT_RELATIVE_COLORIMETRIC;
  return colortransform::ConvertParallel(conversion, taskCount, progress);
}

int32_t LCMSColorProfile::ApplyToImageRect(__ZRImage* source, __ZRImage* destination, ZRRect rect) {
  if (!source || !destination) return Logged(kZRBadArgumentErr);
  if (!GetNativeProfileRef()) return Logged(kZRUnexpectedErr);
  auto monitor = colortransform::ScopedRef<LCMSColorProfile>::Adopt(colorprofile_state::CopyMonitorProfile());
  if (!monitor.get()) return Logged(kZRNoResultErr);
  colortransform::Conversion conversion;
  conversion.sourceProfile = this;
  conversion.destinationProfile = monitor.get();
  conversion.source = source;
  conversion.destination = destination;
  conversion.rect = rect;
  conversion.engineIntent = INTENT_RELATIVE_COLORIMETRIC;
  return colortransform::ConvertOnePass(conversion, nullptr);
}

int32_t LCMSColorProfile::ConvertProfile(IImageColorProfile* destinationProfile, __ZRImage* source,
                                         __ZRImage* destination, ZRRect rect, int32_t taskCount,
                                         ZRColorProfileRenderIntent intent) {
  if (!destinationProfile) return Logged(kZRBadArgumentErr);
  if (!source) return Logged(kZRBadArgumentErr);
  if (!GetNativeProfileRef()) return Logged(kZRObjectNotObtainedErr);
  if (!destination) return Logged(kZRBadArgumentErr);
  // LCMSColorProfile is the only implementation of the interface.
  auto* target = static_cast<LCMSColorProfile*>(destinationProfile);
  if (!target->GetNativeProfileRef()) return Logged(kZRStandardProfileErr2);
  if (SameStandardProfile(this, target)) {
    // Nothing to convert; but a separate destination must still receive the pixels, as
    // it would from any other conversion.
    if (source == destination) return kZRNoErr;
    if (colortransform::SameLayout(source, destination)) return colortransform::CopyRows(source, destination, rect);
    // Different sample formats: the engine changes the format between equal profiles.
  }
  colortransform::Conversion conversion;
  conversion.sourceProfile = this;
  conversion.destinationProfile = target;
  conversion.source = source;
  conversion.destination = destination;
  conversion.rect = rect;
  conversion.engineIntent = colortransform::EngineIntentOf(intent);
  return colortransform::ConvertParallel(conversion, taskCount, nullptr);
}

int32_t LCMSColorProfile::ConvertOneColor(IImageColorProfile* destinationProfile, void* pixel, bool componentMissing,
                                          cmsUInt32Number format, ZRColorProfileRenderIntent intent) {
  if (!destinationProfile || componentMissing) return Logged(kZRBadArgumentErr);
  auto* target = static_cast<LCMSColorProfile*>(destinationProfile);  // the only implementation
  if (!target->GetNativeProfileRef()) return Logged(kZRNoResultErr);
  if (SameStandardProfile(this, target)) return kZRNoErr;
  auto keepTarget = colortransform::ScopedRef<LCMSColorProfile>::Retain(target);
  colortransform::ScopedTransform transform(
      colortransform::CreateTransform(this, format, target, format, colortransform::EngineIntentOf(intent)));
  if (!transform.get()) return Logged(kZRAllocationErr);
  // Three floats at most; the engine writes into a copy that is then put back.
  float converted[3] = {0.0f, 0.0f, 0.0f};
  cmsDoTransform(transform.get(), pixel, converted, 1);
  std::memcpy(pixel, converted, format == TYPE_RGB_FLT ? sizeof(float) * 3 : 3);
  return kZRNoErr;
}

int32_t LCMSColorProfile::ConvertColor(IImageColorProfile* destinationProfile, uint8_t* red, uint8_t* green,
                                       uint8_t* blue, ZRColorProfileRenderIntent intent) {
  const bool missing = !red || !green || !blue;
  uint8_t pixel[3] = {missing ? uint8_t(0) : *red, missing ? uint8_t(0) : *green, missing ? uint8_t(0) : *blue};
  const int32_t result = ConvertOneColor(destinationProfile, pixel, missing, TYPE_RGB_8, intent);
  if (result == 0) {
    *red = pixel[0];
    *green = pixel[1];
    *blue = pixel[2];
  }
  return result;
}

int32_t LCMSColorProfile::ConvertColor(IImageColorProfile* destinationProfile, ZRVec3F* color,
                                       ZRColorProfileRenderIntent intent) {
  if (!color) return ConvertOneColor(destinationProfile, nullptr, true, TYPE_RGB_FLT, intent);
  float pixel[3] = {color->x, color->y, color->z};
  const int32_t result = ConvertOneColor(destinationProfile, pixel, false, TYPE_RGB_FLT, intent);
  if (result == 0) *color = {pixel[0], pixel[1], pixel[2]};
  return result;
}
