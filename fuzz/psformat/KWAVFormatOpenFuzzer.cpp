// Opening outside files with the KWAV format plug-in. The first byte chooses what the rest
// is: 0, a whole file to open; 1, the image resources of a small KWAV file, which the
// plug-in walks to write the resolution in; 2, the resolution block of such a file. Either
// way the open ends with a result and never reads or writes outside what it was given.
#include "FormatTestHost.h"
#include "KWAVTestFiles.h"
#include "VTCodes.h"

#include <unistd.h>

#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string path = "/tmp/fuzz_psformat_open." + std::to_string(getpid()) + ".kwv";
  const std::vector<uint8_t> rest(data + 1, data + size);
  std::vector<uint8_t> file;
  switch (data[0] % 3) {
    case 0: file = rest; break;
    case 1: file = formattest::MakeKWAV(4, 3, 0, {{kVTResourcesID, rest}}); break;
    default: file = formattest::MakeKWAV(4, 3, 14, {{kVTResolutionID, rest}}); break;
  }
  if (!formattest::WriteFile(path, file)) return 0;
  formattest::FormatHost host;
  host.largestBuffer = 64 << 20;
  host.largestDocument = 1 << 22;
  formattest::Document document;
  host.Open(path, document);
  return 0;
}
