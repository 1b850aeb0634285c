#include "CColorProfileState.h"

#include <atomic>
#include <new>

namespace colorprofile_state {

namespace {

// Made on first use and never destroyed: profiles may be used until the process ends.
CBaseMutex& FolderLock() {
  static CBaseMutex* const lock = new CBaseMutex();
  return *lock;
}
CBaseMutex& StandardLock() {
  static CBaseMutex* const lock = new CBaseMutex();
  return *lock;
}
CBaseMutex& MonitorLock() {
  static CBaseMutex* const lock = new CBaseMutex();
  return *lock;
}

// Guarded by FolderLock(); retained URLs or null.
CFURLRef gFactoryFolder = nullptr;
CFURLRef gUserFolder = nullptr;

// Guarded by MonitorLock(); the process's reference, or null.
LCMSColorProfile* gMonitorProfile = nullptr;

// The shared standard profiles: written once under StandardLock(), read without it.
std::atomic<LCMSColorProfile*> gSharedSRGB{nullptr};
std::atomic<LCMSColorProfile*> gShared1998{nullptr};
std::atomic<LCMSColorProfile*> gSharedProPhoto{nullptr};
std::atomic<LCMSColorProfile*> gSharedProPhoto22{nullptr};

std::atomic<LCMSColorProfile*>* SharedSlot(ZRColorProfileStandardProfile code) {
  switch (code) {
    case kZRColorProfileSRGB: return &gSharedSRGB;
    case kZRColorProfileAdobeRGB1998: return &gShared1998;
    case kZRColorProfileProPhoto: return &gSharedProPhoto;
    case kZRColorProfileProPhoto22: return &gSharedProPhoto22;
    default: return nullptr;
  }
}

void ReplaceURL(CFURLRef* field, CFURLRef value) {
  if (value) CFRetain(value);
  if (*field) CFRelease(*field);
  *field = value;
}

// The shared profile of a standard code, made on first request (+1), or null.
LCMSColorProfile* CopyShared(std::atomic<LCMSColorProfile*>& slot, ZRColorProfileStandardProfile code) {
  LCMSColorProfile* profile = slot.load(std::memory_order_acquire);
  if (!profile) {
    StMutexLocker locker(&StandardLock());
    profile = slot.load(std::memory_order_acquire);
    if (!profile) {
      LCMSColorProfile* made = new (std::nothrow) LCMSColorProfile();
      if (made) {
        const int32_t result = made->LoadStandard(code);
        if (result == 0 || code == kZRColorProfileSRGB) {
          slot.store(made, std::memory_order_release);
          profile = made;
        } else {
          made->Release();
        }
      }
    }
  }
  if (profile) profile->AddRef();
  return profile;
}

}  // namespace

void SetProfileFolders(CFURLRef factory, CFURLRef user) {
  StMutexLocker locker(&FolderLock());
  ReplaceURL(&gFactoryFolder, factory);
  ReplaceURL(&gUserFolder, user);
}

bool CopyProfileFolders(CFURLRef* factory, CFURLRef* user) {
  *factory = nullptr;
  *user = nullptr;
  StMutexLocker locker(&FolderLock());
  if (!gFactoryFolder || !gUserFolder) return false;
  *factory = static_cast<CFURLRef>(CFRetain(gFactoryFolder));
  *user = static_cast<CFURLRef>(CFRetain(gUserFolder));
  return true;
}

LCMSColorProfile* CreateStandard(ZRColorProfileStandardProfile code) {
  LCMSColorProfile* profile = nullptr;
  if (std::atomic<LCMSColorProfile*>* slot = SharedSlot(code)) {
    profile = CopyShared(*slot, code);
  } else if (code == kZRColorProfileMonitor) {
    profile = CopyMonitorProfile();
  } else {
    profile = new (std::nothrow) LCMSColorProfile();
    if (profile && profile->LoadStandard(code) != 0) {
      profile->Release();
      profile = nullptr;
    }
  }
  if (profile && !profile->IsValid()) {
    profile->Release();
    profile = nullptr;
  }
  return profile;
}

bool IsSharedStandard(const LCMSColorProfile* profile, ZRColorProfileStandardProfile code) {
  std::atomic<LCMSColorProfile*>* slot = SharedSlot(code);
  return profile && slot && slot->load(std::memory_order_acquire) == profile;
}

LCMSColorProfile* CopyMonitorProfile() {
  StMutexLocker locker(&MonitorLock());
  if (gMonitorProfile) gMonitorProfile->AddRef();
  return gMonitorProfile;
}

void ReplaceMonitorProfile(LCMSColorProfile* profile) {
  if (profile) profile->AddRef();
  LCMSColorProfile* previous = nullptr;
  {
    StMutexLocker locker(&MonitorLock());
    previous = gMonitorProfile;
    gMonitorProfile = profile;
  }
  // Released outside the lock: when this was the last reference the profile closes its
  // engine profile, which need not hold up readers.
  if (previous) previous->Release();
}

}  // namespace colorprofile_state
