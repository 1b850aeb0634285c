#include "ZRColorTransform.h"

#include "ZRErrors.h"
#include "ZRLog.h"

namespace {

// ZRColorProfileApplyToImage converts in up to this many bands.
constexpr int32_t kDefaultTaskCount = 12;

int32_t NullProfile() {
  ZR_LOG_EVENT(kZRBadArgumentErr);
  return kZRBadArgumentErr;
}

}  // namespace

int32_t ZRColorProfileApplyToImage(__ZRColorProfile* profile, __ZRImage* image) {
  if (!profile) return NullProfile();
  return profile->ApplyToImage(image, kDefaultTaskCount, nullptr);
}

int32_t ZRColorProfileApplyToImage2(__ZRColorProfile* profile, __ZRImage* image, __ZRProgress* progress) {
  if (!profile) return NullProfile();
  return profile->ApplyToImage(image, 1, progress);
}

int32_t ZRColorProfileApplyToImage3(__ZRColorProfile* profile, __ZRImage* image, int32_t taskCount,
                                    __ZRProgress* progress) {
  if (!profile) return NullProfile();
  return profile->ApplyToImage(image, taskCount, progress);
}

int32_t ZRColorProfileApplyToImageRect(__ZRColorProfile* profile, __ZRImage* source, __ZRImage* destination,
                                       ZRRect rect) {
  if (!profile) return NullProfile();
  return profile->ApplyToImageRect(source, destination, rect);
}

int32_t ZRColorProfileConvertProfile(__ZRColorProfile* profile, __ZRColorProfile* destinationProfile,
                                     __ZRImage* source, __ZRImage* destination, ZRRect rect,
                                     ZRColorProfileRenderIntent intent) {
  if (!profile) return NullProfile();
  return profile->ConvertProfile(destinationProfile, source, destination, rect, 1, intent);
}

int32_t ZRColorProfileConvertProfile2(__ZRColorProfile* profile, __ZRColorProfile* destinationProfile,
                                      __ZRImage* source, __ZRImage* destination, ZRRect rect, int32_t taskCount,
                                      ZRColorProfileRenderIntent intent) {
  if (!profile) return NullProfile();
  return profile->ConvertProfile(destinationProfile, source, destination, rect, taskCount, intent);
}

int32_t ZRColorProfileConvertColor(__ZRColorProfile* profile, __ZRColorProfile* destinationProfile, uint8_t* red,
                                   uint8_t* green, uint8_t* blue, ZRColorProfileRenderIntent intent) {
  if (!profile) return NullProfile();
  return profile->ConvertColor(destinationProfile, red, green, blue, intent);
}

int32_t ZRColorProfileConvertColorZRVec3F(__ZRColorProfile* profile, __ZRColorProfile* destinationProfile,
                                          ZRVec3F* color, ZRColorProfileRenderIntent intent) {
  if (!profile) return NullProfile();
  return profile->ConvertColor(destinationProfile, color, intent);
}
