// The alpha channels of PSD and PSB files as pshost-run opens them: any file is either
// refused with a reason, left alone, or split into named alpha channels and a rest. A split
// is checked by putting it back together as pshost-run's save does (the rest with the
// channels' planes after its own, and their names added): that file must split into the
// very same channels and rest. Any bytes given to the names' writer must leave a file the
// splitter reads safely.
// Seeds: alpha_psd_seeds.py writes corpus/fuzz_pshost_alpha_channels/.
#include "CPSDAlphaChannels.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Much more than a seed needs, little enough that a declared size of gigabytes is refused
// before anything is allocated for it.
constexpr uint64_t kMaxBytes = uint64_t{64} << 20;

// The one file of this process that the inputs are written to: the splitter reads a path.
const std::string& InputPath() {
  static const std::string path = [] {
    const char* folder = std::getenv("TMPDIR");
    std::string pattern = std::string(folder != nullptr && *folder != '\0' ? folder : "/tmp") + "/zr-alpha-fuzz-XXXXXX";
    const int fd = mkstemp(pattern.data());
    if (fd < 0) std::abort();
    close(fd);
    std::atexit([] { unlink(InputPath().c_str()); });
    return pattern;
  }();
  return path;
}

void Write(const uint8_t* data, size_t size) {
  FILE* file = std::fopen(InputPath().c_str(), "wb");
  if (file == nullptr || (size > 0 && std::fwrite(data, 1, size, file) != size) || std::fclose(file) != 0) std::abort();
}

int32_t SplitBytes(const std::vector<uint8_t>& bytes, std::vector<CPSDAlphaChannels::Channel>& channels,
                   std::vector<uint8_t>& rest, std::string& error) {
  Write(bytes.data(), bytes.size());
  return CPSDAlphaChannels::Split(InputPath(), channels, rest, error, kMaxBytes);
}

void CheckSplit(const std::vector<uint8_t>& input) {
  std::vector<CPSDAlphaChannels::Channel> channels;
  std::vector<uint8_t> rest;
  std::string error;
  const int32_t result = SplitBytes(input, channels, rest, error);
  if (result != 0) {
    // Refused: with a reason, and nothing half made.
    if (error.empty() || !channels.empty() || !rest.empty()) std::abort();
    return;
  }
  if (rest.empty() != channels.empty()) std::abort();
  if (rest.empty()) return;
  const size_t planeBytes = channels.front().samples.size();
  if (rest.size() < 14) std::abort();
  std::vector<uint8_t> whole = rest;
  const unsigned count = (unsigned{whole[12]} << 8 | whole[13]) + static_cast<unsigned>(channels.size());
  if (count > 0xFFFF) std::abort();  // the split took channels the file never had
  whole[12] = static_cast<uint8_t>(count >> 8);
  whole[13] = static_cast<uint8_t>(count);
  std::vector<std::u16string> names;
  for (const CPSDAlphaChannels::Channel& channel : channels) {
    if (channel.samples.size() != planeBytes) std::abort();
    whole.insert(whole.end(), channel.samples.begin(), channel.samples.end());
    names.push_back(channel.name);
  }
  if (CPSDAlphaChannels::AddNames(whole, names) != 0) std::abort();
  std::vector<CPSDAlphaChannels::Channel> again;
  std::vector<uint8_t> restAgain;
  if (SplitBytes(whole, again, restAgain, error) != 0 || restAgain != rest || again.size() != channels.size()) std::abort();
  for (size_t i = 0; i < again.size(); ++i)
    if (again[i].name != channels[i].name || again[i].samples != channels[i].samples) std::abort();
}

void CheckAddNames(const std::vector<uint8_t>& input) {
  std::vector<uint8_t> file = input;
  if (CPSDAlphaChannels::AddNames(file, {u"Mask A", std::u16string(300, u'x'), u""}) != 0) {
    if (file != input) std::abort();  // refused bytes are left as they were
    return;
  }
  std::vector<CPSDAlphaChannels::Channel> channels;
  std::vector<uint8_t> rest;
  std::string error;
  SplitBytes(file, channels, rest, error);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> input(data, data + size);
  CheckSplit(input);
  CheckAddNames(input);
  return 0;
}
