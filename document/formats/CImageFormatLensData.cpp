/*
 * Keeps four camera and lens strings and three numbers together, holding its own reference to each
 * string from construction to destruction.
 */
#include "CImageFormatLensData.h"

namespace {

// CFRetain crashes on null, so an absent string passes through and is stored as null.
CFStringRef Retained(CFStringRef string) {
  if (string) CFRetain(string);
  return string;
}

void Drop(CFStringRef string) {
  if (string) CFRelease(string);
}

}  // namespace

CImageFormatLensData::CImageFormatLensData(CFStringRef cameraMake, CFStringRef cameraModel, CFStringRef lensMake,
                                           CFStringRef lensModel, float first, float second, float third)
    : mCameraMake(Retained(cameraMake)),
      mCameraModel(Retained(cameraModel)),
      mLensMake(Retained(lensMake)),
      mLensModel(Retained(lensModel)),
      mFirst(first),
      mSecond(second),
      mThird(third) {}

CImageFormatLensData::~CImageFormatLensData() {
  // Each release balances one retain in the constructor; the caller's own references stay
  // untouched.
  Drop(mCameraMake);
  Drop(mCameraModel);
  Drop(mLensMake);
  Drop(mLensModel);
}
