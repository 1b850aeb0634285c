// Files as pshost-run opens them into the host: whatever the bytes, the open either fails
// with a reason or gives content the host takes as a document. A file without layers comes
// as its merged image, on one layer; such content is saved as pshost-run saves it and opens
// again at the same size with the same planes; an indexed one is refused with a reason.
// Seeds: the flat files of photoshop/host/tests/flat_psd.py and the alpha channel seeds.
#include "CPSDocBridge.h"
#include "CPSRunFiles.h"

#include <PSEmulator/PSEmulatorHost.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Much more than a seed needs, little enough that a declared canvas of gigabytes is
// refused before anything is allocated for it.
constexpr uint64_t kMaxBytes = uint64_t{16} << 20;

// A file of this process: the open reads a path.
std::string TempPath(const char* suffix) {
  const char* folder = std::getenv("TMPDIR");
  return std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/zr-open-fuzz-" + std::to_string(getpid()) + suffix;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string input = TempPath(".psd"), saved = TempPath("-saved.psd");
  FILE* file = std::fopen(input.c_str(), "wb");
  if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) std::abort();
  PSEmuContent content;
  std::u16string title;
  std::string error;
  if (CPSRunFiles::Open(input, content, title, error, kMaxBytes) != 0) {
    if (error.empty()) std::abort();  // a failure says why
    return 0;
  }
  if (PSEmulatorHost::CheckContent(content) != 0) std::abort();
  if (!CPSDocBridge::IsFlat(content)) return 0;
  // An indexed document cannot be saved as the picture it is: the save says why and writes
  // nothing.
  const bool indexed = content.mode == 2 || content.mode == 5;
  std::remove(saved.c_str());
  if (CPSRunFiles::Save(content, title, saved, error) != 0) {
    if (!indexed || error.empty() || access(saved.c_str(), F_OK) == 0) std::abort();
    return 0;
  }
  if (indexed) std::abort();
  PSEmuContent again;
  if (CPSRunFiles::Open(saved, again, title, error, kMaxBytes) != 0) std::abort();
  std::remove(saved.c_str());
  if (again.width != content.width || again.height != content.height || !CPSDocBridge::IsFlat(again) ||
      again.alphas.size() != content.alphas.size())
    std::abort();
  // 8-bit samples come back as they were; 16-bit ones within the host's range as well.
  const PSEmuLayer &was = content.layers.front(), &now = again.layers.front();
  for (size_t c = 0; c < was.colour.size(); ++c)
    if (was.colour[c].bytes != now.colour[c].bytes) std::abort();
  return 0;
}
