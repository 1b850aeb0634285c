// Reads arbitrary bytes as a preset's extended information block for every document form,
// and stores a form's data back into it.
#include <HBX/HBXPreset.h>

#include <CoreFoundation/CFData.h>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CFDataRef block = CFDataCreate(nullptr, data, static_cast<CFIndex>(size));
  if (!block) return 0;
  auto* preset = new HBXPreset();
  preset->setInfoExtended(block);
  for (bool sixteenBitOption : {false, true})
    for (int32_t depth : {8, 16, 32}) preset->loadInfoExtended(sixteenBitOption, depth);
  preset->setExtendedData(block);
  preset->saveInfoExtended(true, 16);
  preset->Release();
  CFRelease(block);
  return 0;
}
