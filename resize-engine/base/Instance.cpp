#include <ResizeEngine/Instance.h>

#include <mutex>
#include <set>

Instance* Instance::sHead = nullptr;

namespace {

// Guards Instance::sHead, the links and flags of every instance and the reserved numbers.
// Taken by every static operation of Instance and by its constructor and destructor,
// never while calling out.
std::mutex& RegistryLock() {
  static std::mutex* lock = new std::mutex();
  return *lock;
}

// Handle numbers of constructed instances that are not registered yet.
std::set<unsigned long>& Reserved() {
  static std::set<unsigned long>* reserved = new std::set<unsigned long>();
  return *reserved;
}

}  // namespace

unsigned long Instance::SmallestFreeHandleLocked() {
  // Registered and reserved numbers together are at most as many as there are instances,
  // so the smallest free number is found in a set of that size.
  std::set<unsigned long> used = Reserved();
  for (Instance* entry = sHead; entry != nullptr; entry = entry->mNext) {
    used.insert(entry->mHandle);
  }
  unsigned long candidate = 1;
  for (unsigned long handle : used) {
    if (handle > candidate) {
      break;
    }
    if (handle == candidate) {
      ++candidate;
    }
  }
  return candidate;
}

Instance::Instance(int32_t kind) : mKind(kind) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  mHandle = SmallestFreeHandleLocked();
  Reserved().insert(mHandle);
  mReserved = true;
}

Instance::~Instance() {
  RemoveInstance(this);
  std::lock_guard<std::mutex> guard(RegistryLock());
  if (mReserved) {
    Reserved().erase(mHandle);
    mReserved = false;
  }
}

unsigned long Instance::CreateHandle() {
  std::lock_guard<std::mutex> guard(RegistryLock());
  return SmallestFreeHandleLocked();
}

void Instance::AddInstance(Instance* instance) {
  if (instance == nullptr) {
    return;
  }
  std::lock_guard<std::mutex> guard(RegistryLock());
  if (instance->mRegistered) {
    return;
  }
  if (instance->mReserved) {
    Reserved().erase(instance->mHandle);
    instance->mReserved = false;
  }
  instance->mPrevious = nullptr;
  instance->mNext = sHead;
  if (sHead != nullptr) {
    sHead->mPrevious = instance;
  }
  sHead = instance;
  instance->mRegistered = true;
}

void Instance::RemoveInstance(Instance* instance) {
  if (instance == nullptr) {
    return;
  }
  std::lock_guard<std::mutex> guard(RegistryLock());
  if (!instance->mRegistered) {
    return;
  }
  if (instance->mPrevious != nullptr) {
    instance->mPrevious->mNext = instance->mNext;
  } else {
    sHead = instance->mNext;
  }
  if (instance->mNext != nullptr) {
    instance->mNext->mPrevious = instance->mPrevious;
  }
  instance->mNext = nullptr;
  instance->mPrevious = nullptr;
  instance->mRegistered = false;
}

Instance* Instance::GetInstance(unsigned long handle, int32_t kind) {
  std::lock_guard<std::mutex> guard(RegistryLock());
  for (Instance* entry = sHead; entry != nullptr; entry = entry->mNext) {
    if (entry->mHandle == handle) {
      return entry->mKind == kind ? entry : nullptr;
    }
  }
  return nullptr;
}
