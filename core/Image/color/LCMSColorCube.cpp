/*
 * Keeps a pair of colour profiles and the cube of floats built from one to the other.
 * CreateRGBColorCube has to come first, because it stores the pair; ConvertRGBToRGB and
 * ApplyToImage then convert through the profiles themselves and do not read the cube. The cube is
 * there for callers of GetColorCubeDataPtr.
 */
#include "LCMSColorCube.h"

#include "CColorCubeData.h"
#include "CColorTransform.h"
#include "CImageRec.h"
#include "ZRErrors.h"
#include "ZRLog.h"

namespace {

int32_t Logged(int32_t result) {
  ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

LCMSColorCube::~LCMSColorCube() {
  if (mData) CFRelease(mData);
  ReplaceProfiles(nullptr, nullptr);
}

// New references are taken before the old ones are dropped, so passing a profile already held
// cannot free it in between. The same profile on both sides is counted twice and released twice.
void LCMSColorCube::ReplaceProfiles(LCMSColorProfile* source, LCMSColorProfile* destination) {
  if (source) source->AddRef();
  if (destination) destination->AddRef();
  if (mSource) mSource->Release();
  if (mDestination) mDestination->Release();
  mSource = source;
  mDestination = destination;
}

void LCMSColorCube::SetData(CFDataRef data) {
  if (data == mData) return;
  if (data) CFRetain(data);
  if (mData) CFRelease(mData);
  mData = data;
}

// Borrowed: the pointer is good until SetData stores another cube or this object goes away.
const float* LCMSColorCube::GetColorCubeDataPtr() {
  if (!mData) return nullptr;
  return reinterpret_cast<const float*>(CFDataGetBytePtr(mData));
}

int32_t LCMSColorCube::CreateRGBColorCube(IImageColorProfile* source, IImageColorProfile* destination,
                                          ZRColorSpaceType space) {
  if (!source || !destination) return Logged(kZRBadArgumentErr);
  // LCMSColorProfile is the only implementation of the profile interface.
  ReplaceProfiles(static_cast<LCMSColorProfile*>(source), static_cast<LCMSColorProfile*>(destination));
  if (!mSource->GetNativeProfileRef() || !mDestination->GetNativeProfileRef()) {
    return Logged(kZRObjectNotObtainedErr);
  }
  CFDataRef cube = nullptr;
  const int32_t result = colorcube::Build(mSource, mDestination, space, mGridSize, INTENT_RELATIVE_COLORIMETRIC,
                                          &cube);  // logs its own failure
  if (result != 0) return result;
  SetData(cube);
  // SetData took its own reference, so the one that came from Build is given back here.
  CFRelease(cube);
  return kZRNoErr;
}

int32_t LCMSColorCube::ConvertRGBToRGB(uint8_t red, uint8_t green, uint8_t blue, uint8_t* outRed, uint8_t* outGreen,
                                       uint8_t* outBlue) {
  if (!outRed || !outGreen || !outBlue) return Logged(kZRBadArgumentErr);
  if (!mSource || !mDestination) return Logged(kZRNoResultErr);
  // Converted in locals, so the caller's outputs stay untouched when the conversion fails.
  uint8_t r = red;
  uint8_t g = green;
  uint8_t b = blue;
  const int32_t result =
      mSource->ConvertColor(mDestination, &r, &g, &b, kZRColorProfileIntentRelativeColorimetric);  // logs
  if (result != 0) return result;
  *outRed = r;
  *outGreen = g;
  *outBlue = b;
  return kZRNoErr;
}

// Converts in place over the full bounds, with the same image as source and destination. Without a
// stored pair of profiles it gives kZRNoResultErr.
int32_t LCMSColorCube::ApplyToImage(__ZRImage* image) {
  if (!image) return Logged(kZRBadArgumentErr);
  if (!mSource || !mDestination) return Logged(kZRNoResultErr);
  colortransform::Conversion conversion;
  conversion.sourceProfile = mSource;
  conversion.destinationProfile = mDestination;
  conversion.source = image;
  conversion.destination = image;
  conversion.rect = image->GetBounds();
  conversion.engineIntent = INTENT_RELATIVE_COLORIMETRIC;
  return colortransform::ConvertOnePass(conversion, nullptr);
}
