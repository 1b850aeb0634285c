// Zip archives from outside (packages of presets and extras): the whole archive weighed from
// its directory, the entries walked and named, then the whole archive unpacked into a
// private folder, which must hold whatever was written and nothing outside it. Extraction limits are small so that an input that
// inflates far spends no time on the disk.
#include <ZRCore/CUnZipArchive.h>

#include <CoreFoundation/CoreFoundation.h>

#include <filesystem>
#include <fstream>
#include <stddef.h>
#include <stdint.h>
#include <stdlib.h>
#include <string>
#include <unistd.h>

namespace {

std::string WorkFolder() {
  const char* tmp = getenv("TMPDIR");
  return std::string(tmp && *tmp ? tmp : "/tmp") + "/fuzz_zip." + std::to_string(getpid());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string work = WorkFolder();
  const std::string archivePath = work + "/input.zip";
  const std::string outFolder = work + "/out";
  std::filesystem::remove_all(work);
  std::filesystem::create_directories(outFolder);
  {
    std::ofstream out(archivePath, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  CUnZipArchive* archive = new CUnZipArchive();
  archive->setExtractionLimits(1 << 20, 4 << 20);
  if (archive->openArchive(archivePath.c_str())) {
    // Weighed first, as an installer does; whatever it finds, the rest is tried as well.
    ZRUnzipDeclared declared;
    ZRUnzipExceeded exceeded = ZRUnzipExceeded::kNone;
    archive->checkDeclared(declared, exceeded);
    int entries = 0;
    for (int32_t result = archive->setFirstFileCurrent(); result == 0 && entries < 256;
         result = archive->setNextFileCurrent(), ++entries) {
      CFStringRef name = archive->getCurrentFileNameCopy();
      if (name) CFRelease(name);
    }
    CFStringRef folder = CFStringCreateWithCString(nullptr, ("file://" + outFolder).c_str(), kCFStringEncodingUTF8);
    if (folder) {
      archive->unzipArchive(folder);
      CFRelease(folder);
    }
    archive->closeArchive();
  }
  archive->Release();
  std::filesystem::remove_all(work);
  return 0;
}
