#include <PSHostAPI/PSLiveObjects.h>

#include <PSHostAPI/PIErrors.h>

#include <mutex>
#include <new>
#include <random>
#include <unordered_map>

namespace {

struct LiveObject {
  void* object;
  uint32_t kind;
};

class Registry {
 public:
  int64_t Register(void* object, uint32_t kind) {
    std::lock_guard<std::mutex> lock(mMutex);
    // Tokens count up from a random start, so a token is never reused and an address
    // written by someone who knows the layout of a record never happens to name one.
    const int64_t token = static_cast<int64_t>(mNext++ & 0x3fffffffffffffffULL) | 0x4000000000000000LL;
    mObjects.emplace(token, LiveObject{object, kind});
    return token;
  }
  void Unregister(int64_t token) {
    std::lock_guard<std::mutex> lock(mMutex);
    mObjects.erase(token);
  }
  void* Resolve(int64_t token, uint32_t kind) {
    std::lock_guard<std::mutex> lock(mMutex);
    const auto found = mObjects.find(token);
    if (found == mObjects.end() || found->second.kind != kind) return nullptr;
    return found->second.object;
  }

 private:
  // Guards mNext and mObjects; taken by every function above, held only for the lookup.
  std::mutex mMutex;
  uint64_t mNext = std::random_device{}() * 0x100000000ULL;
  std::unordered_map<int64_t, LiveObject> mObjects;
};

Registry& TheRegistry() {
  static Registry* registry = new Registry;  // never destroyed: plug-ins may unregister late
  return *registry;
}

}  // namespace

int64_t PSLiveObjectRegister(void* object, uint32_t kind) {
  if (!object) return 0;
  try {
    return TheRegistry().Register(object, kind);
  } catch (const std::bad_alloc&) {
    return 0;
  }
}

void PSLiveObjectUnregister(int64_t token) {
  if (token != 0) TheRegistry().Unregister(token);
}

void* PSLiveObjectResolve(int64_t token, uint32_t kind) {
  return token == 0 ? nullptr : TheRegistry().Resolve(token, kind);
}

SPErr PSLiveObjectPut(const PSActionDescriptorProcs* suite, PIActionDescriptor descriptor, DescriptorKeyID key,
                      int64_t token) {
  if (!suite || !suite->PutInteger64) return kSPBadParameterError;
  return suite->PutInteger64(descriptor, key, token);
}

SPErr PSLiveObjectGet(const PSActionDescriptorProcs* suite, PIActionDescriptor descriptor, DescriptorKeyID key,
                      uint32_t kind, void** object) {
  *object = nullptr;
  if (!suite || !suite->GetInteger64) return kSPBadParameterError;
  int64_t token = 0;
  const SPErr error = suite->GetInteger64(descriptor, key, &token);
  if (error != kSPNoError) return error;
  *object = PSLiveObjectResolve(token, kind);
  return *object ? kSPNoError : kSPBadParameterError;
}
