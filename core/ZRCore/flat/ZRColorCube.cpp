#include "ZRColorCube.h"

#include "ZRErrors.h"
#include "ZRLog.h"

#include <new>

namespace {

int32_t NullProfile() {
  ZR_LOG_EVENT(kZRBadArgumentErr);
  return kZRBadArgumentErr;
}

}  // namespace

// ---- The display cube of a profile --------------------------------------------------

int32_t ZRColorProfileCreateRGBColorCube(__ZRColorProfile* profile, ZRColorSpaceType space) {
  if (!profile) return NullProfile();
  return profile->CreateRGBColorCube(space);
}

int32_t ZRColorProfileCreateRGBColorCube2(__ZRColorProfile* profile, ZRColorSpaceType space, uint32_t unused) {
  if (!profile) return NullProfile();
  return profile->CreateRGBColorCube2(space, unused);
}

int32_t ZRColorProfileCreateRGBColorCube3(__ZRColorProfile* profile, ZRColorSpaceType space, int32_t gridSize,
                                          CFDataRef* data) {
  if (!profile) return NullProfile();
  return profile->CreateRGBColorCube(space, gridSize, data);
}

CFDataRef ZRColorProfileGetData(__ZRColorProfile* profile) {
  if (!profile) {
    NullProfile();
    return nullptr;
  }
  return profile->GetData();
}

void ZRColorProfileSetData(__ZRColorProfile* profile, CFDataRef data) {
  if (!profile) {
    NullProfile();
    return;
  }
  profile->SetData(data);
}

int32_t ZRColorProfileGetGridSize(__ZRColorProfile* profile) {
  if (!profile) {
    NullProfile();
    return 0;
  }
  return profile->GetGridSize();
}

void ZRColorProfileSetGridSize(__ZRColorProfile* profile, int32_t gridSize) {
  if (!profile) {
    NullProfile();
    return;
  }
  profile->SetGridSize(gridSize);
}

// ---- Stand-alone cubes --------------------------------------------------------------

__ZRColorCube* ZRColorCubeCreate() {
  LCMSColorCube* cube = new (std::nothrow) LCMSColorCube();
  if (!cube) ZR_LOG_EVENT(kZRAllocationErr);
  return cube;
}

__ZRColorCube* ZRColorCubeCreateFromProfiles(__ZRColorProfile* source, __ZRColorProfile* destination,
                                             ZRColorSpaceType space) {
  LCMSColorCube* cube = ZRColorCubeCreate();
  if (!cube) return nullptr;
  if (cube->CreateRGBColorCube(source, destination, space) != 0) {  // logs its own failure
    cube->Release();
    return nullptr;
  }
  return cube;
}

void ZRColorCubeRetain(__ZRColorCube* cube) {
  if (cube) cube->AddRef();
}

void ZRColorCubeRelease(__ZRColorCube* cube) {
  if (cube) cube->Release();
}

const float* ZRColorCubeGetDataPtr(__ZRColorCube* cube) { return cube ? cube->GetColorCubeDataPtr() : nullptr; }

CFDataRef ZRColorCubeGetDataRef(__ZRColorCube* cube) { return cube ? cube->GetData() : nullptr; }

void ZRColorCubeSetData(__ZRColorCube* cube, CFDataRef data) {
  if (cube) cube->SetData(data);
}

int32_t ZRColorCubeGetGridSize(__ZRColorCube* cube) { return cube ? cube->GetGridSize() : 0; }

void ZRColorCubeSetGridSize(__ZRColorCube* cube, int32_t gridSize) {
  if (cube) cube->SetGridSize(gridSize);
}

uint32_t ZRColorCubeGetMode(__ZRColorCube* cube) { return cube ? cube->GetMode() : 0; }

void ZRColorCubeSetMode(__ZRColorCube* cube, uint32_t mode) {
  if (cube) cube->SetMode(mode);
}

int32_t ZRColorCubeConvertRGBToRGB(__ZRColorCube* cube, uint8_t red, uint8_t green, uint8_t blue, uint8_t* outRed,
                                   uint8_t* outGreen, uint8_t* outBlue) {
  if (!cube) return kZRBadArgumentErr;
  return cube->ConvertRGBToRGB(red, green, blue, outRed, outGreen, outBlue);
}

int32_t ZRColorCubeApplyToImage(__ZRColorCube* cube, __ZRImage* image) {
  if (!cube) return kZRBadArgumentErr;
  return cube->ApplyToImage(image);
}
