// The options and lens-data flat interface (see ZRImageFormatOptions.h).
#include <ZRDocument/ZRImageFormatOptions.h>

#include "CImageFormatLensData.h"
#include "CImageFormatOptions.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <new>

// Makes an options object that the caller owns and gives back with ZRImageFormatOptionsRelease.
// Allocation does not throw: a failure is logged and returned as null, so each caller has to test
// the result before using the accessors below, which do not.
__ZRImageFormatOptions* ZRImageFormatOptionsCreate() {
  auto* options = new (std::nothrow) CImageFormatOptions();
  if (!options) ZR_LOG_EVENT(kZRAllocationErr);
  return options;
}

// Neither retain nor release tests for null. Code that may hold no options must check first, as
// the save and preview calls do.
int32_t ZRImageFormatOptionsRetain(__ZRImageFormatOptions* options) { return options->AddRef(); }
void ZRImageFormatOptionsRelease(__ZRImageFormatOptions* options) { options->Release(); }

// Writes one getter and one setter for a field. Both go straight to the member: there is no null
// test, no range check and no lock. The setter is a bare assignment, so it adds no retain or
// release of its own for a pointer value.
#define ZR_OPTIONS_ACCESSORS(Name, Type, field)                                             \
  Type ZRImageFormatOptionsGet##Name(__ZRImageFormatOptions* options) { return options->field; } \
  void ZRImageFormatOptionsSet##Name(__ZRImageFormatOptions* options, Type value) { options->field = value; }

// This line, for example, yields ZRImageFormatOptionsGetJpegQuality and
// ZRImageFormatOptionsSetJpegQuality over mJpegQuality. A new plain option needs a line here and a
// member of the same type in CImageFormatOptions. An option whose setter must do more than assign
// belongs below, written out by hand.
ZR_OPTIONS_ACCESSORS(JpegQuality, int32_t, mJpegQuality)
ZR_OPTIONS_ACCESSORS(CompositeOnly, int32_t, mCompositeOnly)
ZR_OPTIONS_ACCESSORS(Load15Bit, int32_t, mLoad15Bit)
ZR_OPTIONS_ACCESSORS(AddTransparency, int32_t, mAddTransparency)
ZR_OPTIONS_ACCESSORS(NormalizePSDLayerMasks, int32_t, mNormalizePSDLayerMasks)
ZR_OPTIONS_ACCESSORS(MetaDataOnly, int32_t, mMetaDataOnly)
ZR_OPTIONS_ACCESSORS(NoMetaData, int32_t, mNoMetaData)
ZR_OPTIONS_ACCESSORS(Load16Bit, int32_t, mLoad16Bit)
ZR_OPTIONS_ACCESSORS(PreviewTypes, int32_t, mPreviewTypes)
ZR_OPTIONS_ACCESSORS(AlwaysLoadComposite, int32_t, mAlwaysLoadComposite)
ZR_OPTIONS_ACCESSORS(LoadMergedImage, int32_t, mLoadMergedImage)
ZR_OPTIONS_ACCESSORS(SkipThumbnail, int32_t, mSkipThumbnail)
ZR_OPTIONS_ACCESSORS(SkipMips, int32_t, mSkipMips)
ZR_OPTIONS_ACCESSORS(Orientation, int32_t, mOrientation)
ZR_OPTIONS_ACCESSORS(CameraOrientation, int32_t, mCameraOrientation)
ZR_OPTIONS_ACCESSORS(ThreadCount, int32_t, mThreadCount)
ZR_OPTIONS_ACCESSORS(Implementation, ZRImageFormatImplementation, mImplementation)
ZR_OPTIONS_ACCESSORS(RequestedPreviewSize, ZRSize, mRequestedPreviewSize)
ZR_OPTIONS_ACCESSORS(LoadGPUData, bool, mLoadGPUData)
ZR_OPTIONS_ACCESSORS(RawParams, void*, mRawParams)
ZR_OPTIONS_ACCESSORS(DataSourceType, ZRImageDataSourceType, mDataSourceType)
ZR_OPTIONS_ACCESSORS(ColorProfile, ZRColorProfileStandardProfile, mColorProfile)
ZR_OPTIONS_ACCESSORS(CameraMake, CFStringRef, mCameraMake)
ZR_OPTIONS_ACCESSORS(CameraModel, CFStringRef, mCameraModel)

#undef ZR_OPTIONS_ACCESSORS

void ZRImageFormatOptionsSetRefImage(__ZRImageFormatOptions* options, __ZRImage* image) {
  // The reference image goes through a method of the class instead of the macro's bare assignment.
  // Null options are quietly ignored here, unlike in the generated accessors.
  if (options) options->SetRefImage(image);
}

__ZRImage* ZRImageFormatOptionsGetRefImage(__ZRImageFormatOptions* options) {
  return options ? options->GetRefImage() : nullptr;
}

// Attaches lens data to the options. Null options are an error that is logged and returned, while
// the lens pointer is passed on untested.
int32_t ZRImageFormatOptionsSetLensCorrectionData(__ZRImageFormatOptions* options, CImageFormatLensData* lens) {
  if (!options) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  options->SetLensCorrectionData(lens);
  return 0;
}

// Null stands both for missing options and for options that hold no lens data. No retain is added
// here for the caller.
CImageFormatLensData* ZRImageFormatOptionsGetLensCorrectionData(__ZRImageFormatOptions* options) {
  return options ? options->GetLensCorrectionData() : nullptr;
}

// Makes a lens-data object from names and three numbers. On success the caller owns it and gives
// it back with ZRImageFormatReleaseLensCorrectionData. On failure out is left as it was, so
// callers should set it to null beforehand or go by the code.
int32_t ZRImageFormatCreateLensCorrectionData2(CFStringRef cameraMake, CFStringRef cameraModel, CFStringRef lensMake,
                                               CFStringRef lensModel, float first, float second, float third,
                                               CImageFormatLensData** out) {
  if (!out) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // None of the three may be exactly zero: 24, 70 and 0 are refused together. Negative values are
  // not caught by this test.
  if (first == 0.0f || second == 0.0f || third == 0.0f) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  auto* lens = new (std::nothrow)
      CImageFormatLensData(cameraMake, cameraModel, lensMake, lensModel, first, second, third);
  if (!lens) {
    // Running out of memory is reported here as kZRNoMemoryErr, not as the kZRAllocationErr that
    // the options use, which matters to a caller that compares codes.
    ZR_LOG_EVENT(kZRNoMemoryErr);
    return kZRNoMemoryErr;
  }
  *out = lens;
  return 0;
}

// The shorter form, for callers who know only the lens: both camera names are passed as null, and
// the checks are those of the longer form.
int32_t ZRImageFormatCreateLensCorrectionData(CFStringRef lensMake, CFStringRef lensModel, float first, float second,
                                              float third, CImageFormatLensData** out) {
  return ZRImageFormatCreateLensCorrectionData2(nullptr, nullptr, lensMake, lensModel, first, second, third, out);
}

// Copies out whichever values are asked for; a null output pointer skips that value. The strings
// are handed over with no retain added here, so a caller who needs them beyond the life of the
// lens data must retain them. With null lens data no output is written.
int32_t ZRImageFormatGetLensCorrectionData2(CImageFormatLensData* lens, CFStringRef* cameraMake,
                                            CFStringRef* cameraModel, CFStringRef* lensMake, CFStringRef* lensModel,
                                            float* first, float* second, float* third) {
  if (!lens) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  if (cameraMake) *cameraMake = lens->GetCameraMake();
  if (cameraModel) *cameraModel = lens->GetCameraModel();
  if (lensMake) *lensMake = lens->GetLensMake();
  if (lensModel) *lensModel = lens->GetLensModel();
  if (first) *first = lens->GetFirst();
  if (second) *second = lens->GetSecond();
  if (third) *third = lens->GetThird();
  return 0;
}

// Reads the lens part alone by passing null for both camera outputs, which the longer form skips.
int32_t ZRImageFormatGetLensCorrectionData(CImageFormatLensData* lens, CFStringRef* lensMake, CFStringRef* lensModel,
                                           float* first, float* second, float* third) {
  return ZRImageFormatGetLensCorrectionData2(lens, nullptr, nullptr, lensMake, lensModel, first, second, third);
}

// Null is accepted here and in the release below, so lens data that is optional can be passed
// without a test.
void ZRImageFormatRetainLensCorrectionData(CImageFormatLensData* lens) {
  if (lens) lens->AddRef();
}

void ZRImageFormatReleaseLensCorrectionData(CImageFormatLensData* lens) {
  if (lens) lens->Release();
}
