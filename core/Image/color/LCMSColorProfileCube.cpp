// The display cube of a colour profile: a cube from the profile to the monitor profile,
// built once and kept in the profile's display cube data (CColorCubeData.h).
#include "LCMSColorProfile.h"

#include "CColorCubeData.h"
#include "CColorProfileState.h"
#include "CColorTransformEngine.h"
#include "ZRErrors.h"
#include "ZRLog.h"

int32_t LCMSColorProfile::CreateRGBColorCube(ZRColorSpaceType space) { return CreateRGBColorCube2(space, 0); }

int32_t LCMSColorProfile::CreateRGBColorCube2(ZRColorSpaceType space, uint32_t /*unused*/) {
  if (!GetNativeProfileRef()) return kZRNoErr;
  // Made once: a cube is never rebuilt, even after the monitor profile has changed.
  if (GetData()) return kZRNoErr;
  CFDataRef cube = nullptr;
  const int32_t result = CreateRGBColorCube(space, GetGridSize(), &cube);  // logs its own failure
  if (result != 0) return result;
  if (cube) {
    StMutexLocker locker(mLock);
    // Two threads may have built at once: the first cube stored stays.
    if (!mCubeData) SetData(cube);
    CFRelease(cube);
  }
  return kZRNoErr;
}

int32_t LCMSColorProfile::CreateRGBColorCube(ZRColorSpaceType space, int32_t gridSize, CFDataRef* data) {
  if (!GetNativeProfileRef()) return kZRNoErr;
  if (!data || gridSize == 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Held for the whole build: the monitor profile may be replaced meanwhile.
  auto monitor = colortransform::ScopedRef<LCMSColorProfile>::Adopt(colorprofile_state::CopyMonitorProfile());
  if (!monitor.get()) {
    ZR_LOG_EVENT(kZRNoResultErr);
    return kZRNoResultErr;
  }
  CFDataRef cube = nullptr;
  const int32_t result =
      colorcube::Build(this, monitor.get(), space, gridSize, INTENT_RELATIVE_COLORIMETRIC, &cube);  // logs
  if (result != 0) return result;
  *data = cube;
  return kZRNoErr;
}
