// The second process of the full-file-system test: run inside a small file system of its
// own (a tmpfs the test mounts in a private namespace), it fills that file system and then
// tries each kind of whole-file save the core makes over an existing file. Each save must
// fail and leave the file as it was, with nothing beside it. Prints one line per check and
// exits 0 when all hold, 1 when one does not, 2 when the file system could not be filled.
#include <ZRCore/CBaseCoreFile.h>
#include <ZRCore/CBaseSafeFileReplace.h>
#include <ZRCore/ZRStream.h>

#include <CoreFoundation/CFData.h>
#include <CoreFoundation/CFURL.h>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

namespace {

std::string Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

int CountEntries(const std::string& folder) {
  int count = 0;
  if (DIR* dir = opendir(folder.c_str())) {
    while (const dirent* entry = readdir(dir))
      if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) ++count;
    closedir(dir);
  }
  return count;
}

CFURLRef Url(const std::string& path) {
  return CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                 static_cast<CFIndex>(path.size()), false);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  const std::string folder = argv[1];
  const std::string target = folder + "/original.bin";
  const std::string original(8192, 'o');
  {
    std::ofstream out(target, std::ios::binary);
    out << original;
    if (!out.flush()) return 2;
  }
  // Fill the file system to its last byte.
  const int filler = open((folder + "/filler").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
  if (filler < 0) return 2;
  char block[512];
  std::memset(block, 'f', sizeof(block));
  while (write(filler, block, sizeof(block)) > 0) {
  }
  const bool full = errno == ENOSPC;
  close(filler);
  if (!full) return 2;
  const int entries = CountEntries(folder);

  const std::string larger(16384, 'n');
  bool ok = true;
  const auto check = [&](const char* what, int32_t result) {
    const bool kept = Read(target) == original && CountEntries(folder) == entries;
    std::printf("%s: result %d, original %s\n", what, static_cast<int>(result), kept ? "kept" : "CHANGED");
    ok = ok && result != 0 && kept;
  };

  check("safe replace", CBaseSafeFileReplace::ReplaceContents(target.c_str(), larger.data(), larger.size()));

  CFURLRef url = Url(target);
  CFDataRef data = CFDataCreate(nullptr, reinterpret_cast<const UInt8*>(larger.data()), static_cast<CFIndex>(larger.size()));
  check("whole-file write", CBaseCoreFile::WriteFileContents(data, url));
  CFRelease(data);
  CFRelease(url);

  // A stream's last buffered bytes only go out at the close, which must say they did not.
  CFURLRef other = Url(folder + "/stream.bin");
  __ZRStream* stream = ZRStreamCreateForFile(other, CFSTR("wb"));
  CFRelease(other);
  int32_t written = stream ? ZRStreamOpen(stream) : -1;
  if (written == 0) written = ZRStreamWrite(stream, larger.data(), 300);
  const int32_t closed = stream ? ZRStreamClose(stream) : -1;
  if (stream) ZRStreamRelease(stream);
  std::printf("stream close: write %d, close %d\n", static_cast<int>(written), static_cast<int>(closed));
  ok = ok && written == 0 && closed == ENOSPC;
  return ok ? 0 : 1;
}
