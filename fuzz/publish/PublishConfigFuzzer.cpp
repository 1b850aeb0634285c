// The publish feature's developer file ("dev_server.plist") as the configuration reads it:
// any property list, or none, within the size limit.
#include "YSConfig.h"

#include <stddef.h>
#include <stdint.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto* config = new YSConfig(QStringLiteral("https://example.invalid/"));
  config->readData(QByteArray(reinterpret_cast<const char*>(data), static_cast<int>(size)));
  config->Release();
  return 0;
}
