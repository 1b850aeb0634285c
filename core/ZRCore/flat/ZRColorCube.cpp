#include "ZRColorCube.h"

#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"

#include <new>

namespace {

int32_t NullProfile() {
  ZR_LOG_EVENT(kZRBadArgumentErr);
  return kZRBadArgumentErr;
}

}  // namespace

// ---- The display cube of a profile --------------------------------------------------

int32_t ZRColorProfileCreateRGBColorCube(__ZRColorProfile* profile, ZRColorSpaceType space) try {
  const ZRLibraryCall call;
  if (!profile) return NullProfile();
  return profile->CreateRGBColorCube(space);
} ZR_CATCH_RESULT

int32_t ZRColorProfileCreateRGBColorCube2(__ZRColorProfile* profile, ZRColorSpaceType space, uint32_t unused) try {
  const ZRLibraryCall call;
  if (!profile) return NullProfile();
  return profile->CreateRGBColorCube2(space, unused);
} ZR_CATCH_RESULT

int32_t ZRColorProfileCreateRGBColorCube3(__ZRColorProfile* profile, ZRColorSpaceType space, int32_t gridSize,
                                          CFDataRef* data) try {
  const ZRLibraryCall call;
  if (!profile) return NullProfile();
  return profile->CreateRGBColorCube(space, gridSize, data);
} ZR_CATCH_RESULT

CFDataRef ZRColorProfileGetData(__ZRColorProfile* profile) try {
  const ZRLibraryCall call;
  if (!profile) {
    NullProfile();
    return nullptr;
  }
  return profile->GetData();
} ZR_CATCH_RETURN(nullptr)

void ZRColorProfileSetData(__ZRColorProfile* profile, CFDataRef data) try {
  const ZRLibraryCall call;
  if (!profile) {
    NullProfile();
    return;
  }
  profile->SetData(data);
} ZR_CATCH_VOID

int32_t ZRColorProfileGetGridSize(__ZRColorProfile* profile) try {
  const ZRLibraryCall call;
  if (!profile) {
    NullProfile();
    return 0;
  }
  return profile->GetGridSize();
} ZR_CATCH_RETURN(0)

void ZRColorProfileSetGridSize(__ZRColorProfile* profile, int32_t gridSize) try {
  const ZRLibraryCall call;
  if (!profile) {
    NullProfile();
    return;
  }
  profile->SetGridSize(gridSize);
} ZR_CATCH_VOID

// ---- Stand-alone cubes --------------------------------------------------------------

__ZRColorCube* ZRColorCubeCreate() try {
  const ZRLibraryCall call;
  LCMSColorCube* cube = new (std::nothrow) LCMSColorCube();
  if (!cube) ZR_LOG_EVENT(kZRAllocationErr);
  return cube;
} ZR_CATCH_RETURN(nullptr)

__ZRColorCube* ZRColorCubeCreateFromProfiles(__ZRColorProfile* source, __ZRColorProfile* destination,
                                             ZRColorSpaceType space) try {
  const ZRLibraryCall call;
  LCMSColorCube* cube = ZRColorCubeCreate();
  if (!cube) return nullptr;
  if (cube->CreateRGBColorCube(source, destination, space) != 0) {  // logs its own failure
    cube->Release();
    return nullptr;
  }
  return cube;
} ZR_CATCH_RETURN(nullptr)

void ZRColorCubeRetain(__ZRColorCube* cube) {
  if (cube) cube->AddRef();
}

void ZRColorCubeRelease(__ZRColorCube* cube) {
  if (cube) cube->Release();
}

const float* ZRColorCubeGetDataPtr(__ZRColorCube* cube) try {
  const ZRLibraryCall call;
  return cube ? cube->GetColorCubeDataPtr() : nullptr;
} ZR_CATCH_RETURN(nullptr)

CFDataRef ZRColorCubeGetDataRef(__ZRColorCube* cube) try {
  const ZRLibraryCall call;
  return cube ? cube->GetData() : nullptr;
} ZR_CATCH_RETURN(nullptr)

void ZRColorCubeSetData(__ZRColorCube* cube, CFDataRef data) try {
  const ZRLibraryCall call;
  if (cube) cube->SetData(data);
} ZR_CATCH_VOID

int32_t ZRColorCubeGetGridSize(__ZRColorCube* cube) try {
  const ZRLibraryCall call;
  return cube ? cube->GetGridSize() : 0;
} ZR_CATCH_RETURN(0)

void ZRColorCubeSetGridSize(__ZRColorCube* cube, int32_t gridSize) try {
  const ZRLibraryCall call;
  if (cube) cube->SetGridSize(gridSize);
} ZR_CATCH_VOID

uint32_t ZRColorCubeGetMode(__ZRColorCube* cube) try {
  const ZRLibraryCall call;
  return cube ? cube->GetMode() : 0;
} ZR_CATCH_RETURN(0)

void ZRColorCubeSetMode(__ZRColorCube* cube, uint32_t mode) try {
  const ZRLibraryCall call;
  if (cube) cube->SetMode(mode);
} ZR_CATCH_VOID

int32_t ZRColorCubeConvertRGBToRGB(__ZRColorCube* cube, uint8_t red, uint8_t green, uint8_t blue, uint8_t* outRed,
                                   uint8_t* outGreen, uint8_t* outBlue) try {
  const ZRLibraryCall call;
  if (!cube) return kZRBadArgumentErr;
  return cube->ConvertRGBToRGB(red, green, blue, outRed, outGreen, outBlue);
} ZR_CATCH_RESULT

int32_t ZRColorCubeApplyToImage(__ZRColorCube* cube, __ZRImage* image) try {
  const ZRLibraryCall call;
  if (!cube) return kZRBadArgumentErr;
  return cube->ApplyToImage(image);
} ZR_CATCH_RESULT
