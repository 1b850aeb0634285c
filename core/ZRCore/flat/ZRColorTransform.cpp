/*
 * Runs colour conversions on a profile, for whole images, rectangles and single colours, by
 * forwarding to the profile's own methods. Only the profile pointer is checked here; images,
 * target profiles, rectangles and task counts go on unchecked, and the method's status code comes
 * back as it is. Variants of one operation differ in who picks the number of tasks and whether a
 * progress object is passed.
 */
#include "ZRColorTransform.h"

#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"

namespace {

// ZRColorProfileApplyToImage converts in up to this many bands.
constexpr int32_t kDefaultTaskCount = 12;

// Logs and returns the same code, so each entry point can reject a null profile in a single
// statement.
int32_t NullProfile() {
  ZR_LOG_EVENT(kZRBadArgumentErr);
  return kZRBadArgumentErr;
}

}  // namespace

int32_t ZRColorProfileApplyToImage(__ZRColorProfile* profile, __ZRImage* image) try {
  const ZRLibraryCall call;
  if (!profile) return NullProfile();
  // The shortest form converts with the default of 12 tasks and has no progress object to pass.
  return profile->ApplyToImage(image, kDefaultTaskCount, nullptr);
} ZR_CATCH_RESULT

int32_t ZRColorProfileApplyToImage2(__ZRColorProfile* profile, __ZRImage* image, __ZRProgress* progress) try {
  const ZRLibraryCall call;
  if (!profile) return NullProfile();
  // With a progress object but no task count from the caller, the conversion runs as one task;
  // ZRColorProfileApplyToImage3 lets the caller choose both.
  return profile->ApplyToImage(image, 1, progress);
} ZR_CATCH_RESULT

int32_t ZRColorProfileApplyToImage3(__ZRColorProfile* profile, __ZRImage* image, int32_t taskCount,
                                    __ZRProgress* progress) try {
  const ZRLibraryCall call;
  if (!profile) return NullProfile();
  return profile->ApplyToImage(image, taskCount, progress);
} ZR_CATCH_RESULT

int32_t ZRColorProfileApplyToImageRect(__ZRColorProfile* profile, __ZRImage* source, __ZRImage* destination,
                                       ZRRect rect) try {
  const ZRLibraryCall call;
  if (!profile) return NullProfile();
  return profile->ApplyToImageRect(source, destination, rect);
} ZR_CATCH_RESULT

int32_t ZRColorProfileConvertProfile(__ZRColorProfile* profile, __ZRColorProfile* destinationProfile,
                                     __ZRImage* source, __ZRImage* destination, ZRRect rect,
                                     ZRColorProfileRenderIntent intent) try {
  const ZRLibraryCall call;
  if (!profile) return NullProfile();
  // The fixed 1 is the task count, which ZRColorProfileConvertProfile2 takes from its caller
  // instead.
  return profile->ConvertProfile(destinationProfile, source, destination, rect, 1, intent);
} ZR_CATCH_RESULT

int32_t ZRColorProfileConvertProfile2(__ZRColorProfile* profile, __ZRColorProfile* destinationProfile,
                                      __ZRImage* source, __ZRImage* destination, ZRRect rect, int32_t taskCount,
                                      ZRColorProfileRenderIntent intent) try {
  const ZRLibraryCall call;
  if (!profile) return NullProfile();
  return profile->ConvertProfile(destinationProfile, source, destination, rect, taskCount, intent);
} ZR_CATCH_RESULT

int32_t ZRColorProfileConvertColor(__ZRColorProfile* profile, __ZRColorProfile* destinationProfile, uint8_t* red,
                                   uint8_t* green, uint8_t* blue, ZRColorProfileRenderIntent intent) try {
  const ZRLibraryCall call;
  if (!profile) return NullProfile();
  // There is no separate output, so the three channel pointers carry the colour in and the result
  // out.
  return profile->ConvertColor(destinationProfile, red, green, blue, intent);
} ZR_CATCH_RESULT

int32_t ZRColorProfileConvertColorZRVec3F(__ZRColorProfile* profile, __ZRColorProfile* destinationProfile,
                                          ZRVec3F* color, ZRColorProfileRenderIntent intent) try {
  const ZRLibraryCall call;
  if (!profile) return NullProfile();
  return profile->ConvertColor(destinationProfile, color, intent);
} ZR_CATCH_RESULT
