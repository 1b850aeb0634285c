// The colour profile object: its fields, names, ICC bytes, information dictionary and
// copies. Loading by code, name and description is in LCMSColorProfileLoad.cpp.
#include "LCMSColorProfile.h"

#include "CColorCubeData.h"
#include "CColorProfileEngine.h"
#include "ZRErrors.h"
#include "ZRLog.h"

#include <CoreFoundation/CFNumber.h>

#include <new>

// GetInfoCopy writes these keys and Load reads them, possibly in another process, so both sides
// must agree on the strings. "raw" is cube data and needs "grid_size" beside it; "icc" stands
// alone.
const CFStringRef kZRColorProfileInfoRawKey = CFSTR("raw");
const CFStringRef kZRColorProfileInfoGridSizeKey = CFSTR("grid_size");
const CFStringRef kZRColorProfileInfoICCKey = CFSTR("icc");

namespace {

void ReplaceString(CFStringRef* field, CFStringRef value) {
  if (*field == value) return;
  if (value) CFRetain(value);
  if (*field) CFRelease(*field);
  *field = value;
}

// Null when the key is missing or its value has another type, which makes the cast valid whatever
// the dictionary holds. The result is borrowed from the dictionary.
template <typename T>
T TypedValue(CFDictionaryRef dictionary, CFStringRef key, CFTypeID type) {
  CFTypeRef value = CFDictionaryGetValue(dictionary, key);
  return value && CFGetTypeID(value) == type ? static_cast<T>(value) : nullptr;
}

}  // namespace

LCMSColorProfile::LCMSColorProfile() : mLock(new CBaseMutex()) {}

LCMSColorProfile::~LCMSColorProfile() {
  if (mEngineProfile) cmsCloseProfile(mEngineProfile);
  ReplaceString(&mICCName, nullptr);
  ReplaceString(&mDisplayName, nullptr);
  if (mCubeData) CFRelease(mCubeData);
  mLock->Release();
}

// Takes ownership of the handle and closes the previous one, so a handle fetched earlier from
// GetNativeProfileRef is dead afterwards. SetICCData calls this with mLock already held, so the
// mutex must let its own thread enter again.
void LCMSColorProfile::ReplaceEngineProfile(cmsHPROFILE profile) {
  StMutexLocker locker(mLock);
  if (mEngineProfile) cmsCloseProfile(mEngineProfile);
  mEngineProfile = profile;
}

// Borrowed: the lock covers reading the pointer, not its later use. GetInfoCopy therefore retains
// the cube itself while it holds the lock.
CFDataRef LCMSColorProfile::GetData() {
  StMutexLocker locker(mLock);
  return mCubeData;
}

void LCMSColorProfile::SetData(CFDataRef data) {
  StMutexLocker locker(mLock);
  if (data == mCubeData) return;
  if (data) CFRetain(data);
  if (mCubeData) CFRelease(mCubeData);
  mCubeData = data;
}

int32_t LCMSColorProfile::GetGridSize() { return mGridSize; }

void LCMSColorProfile::SetGridSize(int32_t gridSize) { mGridSize = gridSize; }

bool LCMSColorProfile::IsValid() {
  StMutexLocker locker(mLock);
  return mEngineProfile != nullptr;
}

// The handle stays owned by this object. Code that goes on to read from it should hold GetLock()
// meanwhile, or another thread may close it through ReplaceEngineProfile.
cmsHPROFILE LCMSColorProfile::GetNativeProfileRef() {
  StMutexLocker locker(mLock);
  return mEngineProfile;
}

void LCMSColorProfile::SetICCName(CFStringRef name) { ReplaceString(&mICCName, name); }

CFStringRef LCMSColorProfile::GetICCName() { return mICCName; }

void LCMSColorProfile::SetDisplayName(CFStringRef name) { ReplaceString(&mDisplayName, name); }

// The caller releases this copy, whereas GetICCName lends its string.
CFStringRef LCMSColorProfile::GetDisplayNameCopy() {
  return mDisplayName ? CFStringCreateCopy(kCFAllocatorDefault, mDisplayName) : nullptr;
}

// Saves the profile back to ICC bytes under the lock, so it cannot be closed halfway. The caller
// releases the result; without an engine profile it is null and nothing is logged.
CFDataRef LCMSColorProfile::GetICCData() {
  StMutexLocker locker(mLock);
  if (!mEngineProfile) return nullptr;
  CFDataRef data = nullptr;
  const int32_t result = colorprofile_engine::CopySavedData(mEngineProfile, &data);
  if (result != 0) ZR_LOG_EVENT(result);
  return data;
}

int32_t LCMSColorProfile::SetICCData(CFDataRef data) {
  if (!data) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // Held across closing, opening and naming, so other threads never see the gap between the two
  // profiles.
  StMutexLocker locker(mLock);
  // The old profile goes first, so a failed load leaves this profile invalid.
  ReplaceEngineProfile(nullptr);
  cmsHPROFILE profile = nullptr;
  int32_t result = colorprofile_engine::OpenFromData(data, &profile);
  if (result != 0) {
    ZR_LOG_EVENT(result);
    return result;
  }
  ReplaceEngineProfile(profile);
  CFStringRef text = nullptr;
  result = colorprofile_engine::CopyDescriptionText(profile, &text);
  // The new profile is already in place here, so this error can be returned while IsValid() is
  // true.
  if (result != 0) {
    ZR_LOG_EVENT(result);
    return result;
  }
  if (text) {
    SetDisplayName(text);
    CFRelease(text);
  }
  // A cube made from the old profile no longer applies. Clearing it also lets CreateRGBColorCube2
  // build again, since that does nothing while a cube is stored.
  SetData(nullptr);
  return kZRNoErr;
}

// ICC bytes win over cube data when both are present; with neither, nothing changes. Each path
// returns kZRNoErr, so a caller learns what was loaded from IsValid() and GetData().
int32_t LCMSColorProfile::Load(CFDictionaryRef info) {
  if (!info) return kZRNoErr;
  if (CFDataRef icc = TypedValue<CFDataRef>(info, kZRColorProfileInfoICCKey, CFDataGetTypeID())) {
    CFDataRef copy = CFDataCreateCopy(kCFAllocatorDefault, icc);
    if (copy) {
      SetICCData(copy);
      CFRelease(copy);
    }
    SetData(nullptr);
    return kZRNoErr;
  }
  if (CFDataRef raw = TypedValue<CFDataRef>(info, kZRColorProfileInfoRawKey, CFDataGetTypeID())) {
    CFNumberRef number = TypedValue<CFNumberRef>(info, kZRColorProfileInfoGridSizeKey, CFNumberGetTypeID());
    // Stays 0 when the entry is absent or not a number, which leaves the check below to turn the
    // cube away.
    int32_t gridSize = 0;
    if (number) CFNumberGetValue(number, kCFNumberSInt32Type, &gridSize);
    // The dictionary comes from another process: cube data that does not hold exactly the
    // entries its grid size promises would send readers past its end, and a grid of fewer
    // than two points has no step between them.
    if (!colorcube::DataMatchesGridSize(raw, gridSize)) {
      ZR_LOG_EVENT(kZRInvalidDataErr);
      return kZRNoErr;
    }
    CFDataRef copy = CFDataCreateCopy(kCFAllocatorDefault, raw);
    if (copy) {
      SetData(copy);
      CFRelease(copy);
      SetGridSize(gridSize);
    }
  }
  return kZRNoErr;
}

// Writes the cube with its grid size if there is one, otherwise the ICC bytes, never both. A
// profile with neither gives an empty dictionary, and the caller releases the result.
CFDictionaryRef LCMSColorProfile::GetInfoCopy() {
  CFMutableDictionaryRef info = CFDictionaryCreateMutable(kCFAllocatorDefault, 0, &kCFTypeDictionaryKeyCallBacks,
                                                          &kCFTypeDictionaryValueCallBacks);
  if (!info) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return nullptr;
  }
  CFDataRef cube = nullptr;
  {
    StMutexLocker locker(mLock);
    // Retained under the lock, so a SetData on another thread cannot free the cube while it is
    // being added.
    if (mCubeData) cube = static_cast<CFDataRef>(CFRetain(mCubeData));
  }
  if (cube) {
    const int32_t gridSize = mGridSize;
    CFNumberRef number = CFNumberCreate(kCFAllocatorDefault, kCFNumberSInt32Type, &gridSize);
    CFDictionarySetValue(info, kZRColorProfileInfoRawKey, cube);
    if (number) {
      CFDictionarySetValue(info, kZRColorProfileInfoGridSizeKey, number);
      // The dictionary retains its values, so the local references to number, cube and ICC bytes
      // are all dropped.
      CFRelease(number);
    }
    CFRelease(cube);
  } else if (CFDataRef icc = GetICCData()) {
    CFDictionarySetValue(info, kZRColorProfileInfoICCKey, icc);
    CFRelease(icc);
  }
  return info;
}

// A standard profile is loaded afresh by its code, which gives the copy that code and its names;
// others go through their ICC bytes. Both ways clear the cube data, so a copy starts without a
// cube.
int32_t LCMSColorProfile::CreateCopy(IImageColorProfile** out) {
  if (!out) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  *out = nullptr;
  LCMSColorProfile* copy = nullptr;
  int32_t result = kZRNoErr;
  if (mStandardCode != kZRColorProfileNone) {
    copy = new (std::nothrow) LCMSColorProfile();
    if (!copy) {
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    result = copy->LoadStandard(mStandardCode);
  } else {
    CFDataRef bytes = GetICCData();
    // Nothing to copy counts as success, so callers must test *out as well as the result.
    if (!bytes) return kZRNoErr;
    copy = new (std::nothrow) LCMSColorProfile();
    if (!copy) {
      CFRelease(bytes);
      ZR_LOG_EVENT(kZRAllocationErr);
      return kZRAllocationErr;
    }
    result = copy->SetICCData(bytes);  // logs its own failure
    CFRelease(bytes);
  }
  if (result != 0) {
    // Drops the only reference, which frees the half-loaded copy; *out is still null.
    copy->Release();
    return result;
  }
  *out = copy;
  return kZRNoErr;
}
