// A camera and lens identification with three correction values, carried from the
// application to the raw engine through the options record. The values have no meaning
// here; none of them is 0.
#pragma once

#include <ZRCore/CBaseCore.h>

#include <CoreFoundation/CFString.h>

class CImageFormatLensData : public CBaseCore {
 public:
  // The strings are borrowed and retained (each may be null).
  CImageFormatLensData(CFStringRef cameraMake, CFStringRef cameraModel, CFStringRef lensMake, CFStringRef lensModel,
                       float first, float second, float third);
  ~CImageFormatLensData() override;

  // Lent.
  CFStringRef GetCameraMake() const { return mCameraMake; }
  CFStringRef GetCameraModel() const { return mCameraModel; }
  CFStringRef GetLensMake() const { return mLensMake; }
  CFStringRef GetLensModel() const { return mLensModel; }
  float GetFirst() const { return mFirst; }
  float GetSecond() const { return mSecond; }
  float GetThird() const { return mThird; }

 private:
  CFStringRef mCameraMake;   // owned, may be null
  CFStringRef mCameraModel;  // owned, may be null
  CFStringRef mLensMake;     // owned, may be null
  CFStringRef mLensModel;    // owned, may be null
  float mFirst;
  float mSecond;
  float mThird;
};
