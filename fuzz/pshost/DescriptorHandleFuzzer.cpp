// The flat descriptor form: whatever a plug-in leaves in a handle is decoded without a
// crash, and what decodes writes back to the same bytes.
#include "CPSDescriptorCodec.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  CPSDescriptor descriptor;
  if (CPSDescriptorCodec::Decode(data, size, descriptor) != 0) return 0;
  std::vector<uint8_t> again;
  CPSDescriptorCodec::Encode(descriptor, again);
  // Booleans, counts and lengths are canonical, so a decoded form re-encodes byte for byte.
  if (again != std::vector<uint8_t>(data, data + size)) std::abort();
  return 0;
}
