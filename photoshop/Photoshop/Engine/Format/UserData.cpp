#include "UserData.h"

#include "VTCodes.h"

#include <ResizeEngine/MavrelErrors.h>

#include <climits>

UserData::~UserData() {
  if (!mOwned) mHandle.detach();
}

int32_t UserData::Load(uint64_t codec, int32_t index) {
  if (codec == 0 || index < 0) {
    ENGINE_LOG_ERROR(kVTParamErr);
    return kVTParamErr;
  }
  mCodec = codec;
  mIndex = index;
  mInfo.Index = static_cast<uint32_t>(index);
  int32_t result = STGetUserInfo(codec, &mInfo);
  if (result != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  // The length comes from the file: a handle's size is a signed 32-bit number.
  if (mInfo.Length > static_cast<uint32_t>(INT_MAX)) {
    ENGINE_LOG_ERROR(kVTParamErr);
    return kVTParamErr;
  }
  if ((result = mHandle.alloc(static_cast<int32_t>(mInfo.Length))) != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  if ((result = mHandle.lock(false)) != 0) {
    ENGINE_LOG_ERROR(result);
    return result;
  }
  if (!*mHandle.handle() && mInfo.Length > 0) {
    mHandle.unlock();
    ENGINE_LOG_ERROR(kVTMemErr);
    return kVTMemErr;
  }
  mData.Index = static_cast<uint32_t>(index);
  mData.Destination = *mHandle.handle();
  result = mInfo.Length > 0 ? STGetUserData(codec, &mData) : 0;
  mHandle.unlock();
  if (result != 0) ENGINE_LOG_ERROR(result);
  return result;
}
