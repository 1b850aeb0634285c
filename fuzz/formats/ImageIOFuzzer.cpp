// A file from outside read by the platform's image readers as a camera raw file. The
// reader takes only files, so each input is written to one file of the process first.
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRImageFormatOptions.h>

#include <CoreFoundation/CoreFoundation.h>

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static const std::string path = [] {
    const char* folder = getenv("TMPDIR");
    return std::string(folder ? folder : "/tmp") + "/fuzz_imageio_" + std::to_string(getpid()) + ".nef";
  }();
  FILE* file = fopen(path.c_str(), "wbe");
  if (!file) return 0;
  fwrite(data + 1, 1, size - 1, file);
  fclose(file);
  __ZRImageFormatOptions* options = ZRImageFormatOptionsCreate();
  ZRImageFormatOptionsSetImplementation(options, kZRImageFormatImplImageIO);
  ZRImageFormatOptionsSetAddTransparency(options, data[0] & 1);
  ZRImageFormatOptionsSetMetaDataOnly(options, (data[0] >> 1) & 1);
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(path.c_str()),
                                                         static_cast<CFIndex>(path.size()), false);
  __ZRDoc* doc = nullptr;
  if (url) ZRImageFormatCreateDocFromFile(url, nullptr, options, &doc);
  if (doc) ZRDocRelease(doc);
  if (url) CFRelease(url);
  ZRImageFormatOptionsRelease(options);
  return 0;
}
