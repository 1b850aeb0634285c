// The process-wide binding of the raw engine's shared library: its handle, its entry
// points and the load's result. A library whose entry points are not all bound is never
// used: the result of the first complete attempt stands for the life of the process.
#pragma once

#include <ZRLumex/ZRLumex.h>

#include <CoreFoundation/CFURL.h>

#include <stdint.h>

namespace lumexlibrary {

struct EntryPoints {
  decltype(&ZRLumexGetVersion) getVersion;
  decltype(&ZRLumexInit) init;
  decltype(&ZRLumexBuildProxy3) buildProxy3;
  decltype(&ZRLumexBuildProxyFromData) buildProxyFromData;
  decltype(&ZRLumexDecode3) decode3;
  decltype(&ZRLumexDecodeForGPU) decodeForGPU;
  decltype(&ZRLumexRelease) release;
  decltype(&ZRLumexIsCameraSupported) isCameraSupported;
  decltype(&ZRLumexCreateCopy) createCopy;
  decltype(&ZRLumexLookupCameraData) lookupCameraData;
  decltype(&ZRLumexIsCameraModelSupported) isCameraModelSupported;
};

// The engine's file name, found on the document library's run path.
constexpr const char* kLibraryName = "libZRLumex.so";

// Loads and initialises the engine (the first call that has both camera files does the
// work; later calls answer its result). Logged where it fails.
int32_t Load();
// The bound entry points; all null until a load succeeded.
const EntryPoints& Get();
int32_t SetConfigFiles(CFURLRef cameras, CFURLRef cameraSpec);

}  // namespace lumexlibrary
