// A proxy run's scripting parameters as the plug-in sends them: read into a preset (both
// parts of a "combined" block, or the whole block), and a preset read with both parts is
// written back into one block and read again to the same parts.
#include "KLProxyMgr.h"

#include <HBX/HBXPreset.h>

#include <CoreFoundation/CFData.h>

#include <cstdlib>
#include <cstring>
#include <stddef.h>
#include <stdint.h>

namespace {

bool same(CFDataRef a, CFDataRef b) {
  if (a == nullptr || b == nullptr) return a == b;
  return CFDataGetLength(a) == CFDataGetLength(b) &&
         std::memcmp(CFDataGetBytePtr(a), CFDataGetBytePtr(b), static_cast<size_t>(CFDataGetLength(a))) == 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFDataRef block = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (block == nullptr) return 0;
  HBXPreset* preset = nullptr;
  const int32_t read = KLProxyMgr::createPresetFromCombinedData(block, preset);
  if (read == 0 && preset != nullptr && preset->info() != nullptr && preset->infoExtended() != nullptr) {
    CFDataRef again = KLProxyMgr::createCombinedDataFromPreset(preset);
    HBXPreset* back = nullptr;
    if (again == nullptr || KLProxyMgr::createPresetFromCombinedData(again, back) != 0 ||
        !same(preset->info(), back->info()) || !same(preset->infoExtended(), back->infoExtended()))
      std::abort();
    back->Release();
    CFRelease(again);
  }
  if (preset != nullptr) preset->Release();
  CFRelease(block);
  return 0;
}
