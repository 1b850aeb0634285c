/*
 * Binds and initialises the raw engine once, then hands out its table of functions. SetConfigFiles
 * has to supply both camera files before Load does any work, and Load publishes the table only
 * when binding and initialisation have both succeeded. One lock covers setting the files and
 * loading, so threads that call Load together wait for the one attempt and share its result.
 */
#include "LumexLibrary.h"

#include "RuntimeLibrary.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <mutex>
#include <new>

namespace lumexlibrary {

namespace {

// The order must be that of the members of EntryPoints, since names are bound to slots by
// position. The assertion below compares only sizes: two swapped names would still compile and be
// called through the wrong types.
constexpr const char* kNames[] = {
    "ZRLumexGetVersion",  "ZRLumexInit",       "ZRLumexBuildProxy3",       "ZRLumexBuildProxyFromData",
    "ZRLumexDecode3",     "ZRLumexDecodeForGPU", "ZRLumexRelease",         "ZRLumexIsCameraSupported",
    "ZRLumexCreateCopy",  "ZRLumexLookupCameraData", "ZRLumexIsCameraModelSupported"};
constexpr int kCount = sizeof(kNames) / sizeof(kNames[0]);
static_assert(sizeof(EntryPoints) == kCount * sizeof(void*), "one slot per name, in the names' order");

struct State {
  std::mutex lock;
  bool attempted = false;  // a complete load attempt was made; its result stands
  int32_t result = kZRObjectNotObtainedErr;
  EntryPoints entries{};
  CFURLRef cameras = nullptr;     // owned
  CFURLRef cameraSpec = nullptr;  // owned
};

State& TheState() {
  // Never destroyed: engine records may be released by static destructors at exit.
  static State* const state = new State();
  return *state;
}

int32_t Logged(int32_t result) {
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}

}  // namespace

int32_t SetConfigFiles(CFURLRef cameras, CFURLRef cameraSpec) {
  if (!cameras || !cameraSpec) return Logged(kZRObjectNotObtainedErr);
  State& state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  // Retained before the old ones are released, so that the same URLs may be passed again. Files
  // set after a load attempt are stored but not given to the engine.
  CFRetain(cameras);
  CFRetain(cameraSpec);
  if (state.cameras) CFRelease(state.cameras);
  if (state.cameraSpec) CFRelease(state.cameraSpec);
  state.cameras = cameras;
  state.cameraSpec = cameraSpec;
  return 0;
}

int32_t Load() {
  State& state = TheState();
  std::lock_guard<std::mutex> guard(state.lock);
  if (state.attempted) return state.result;
  // Without the camera files nothing is loaded, and a later request with them tries.
  if (!state.cameras || !state.cameraSpec) return Logged(kZRObjectNotObtainedErr);
  state.attempted = true;
  // A local table, so that Get keeps giving nulls while the engine initialises and after it fails.
  EntryPoints bound{};
  int32_t result = runtimelibrary::Bind(kLibraryName, kNames, reinterpret_cast<void**>(&bound), kCount);
  if (result != 0) {
    ZRLogUTF8("Could not load the raw engine %s: %s.", kLibraryName,
              result == kZRRawEntryPointErr ? "an entry point is missing" : "the library was not found");
    state.result = Logged(result);
    return state.result;
  }
  try {
    result = bound.init(state.cameras, state.cameraSpec);
  } catch (const std::bad_alloc&) {
    result = kZRAllocationErr;
  }
  // An engine that failed its initialisation is not used.
  if (result == 0) state.entries = bound;
  state.result = Logged(result);
  return state.result;
}

// Takes no lock. Load writes the table at most once, so a caller that has had 0 from Load reads
// entries that no longer change.
const EntryPoints& Get() { return TheState().entries; }

}  // namespace lumexlibrary
