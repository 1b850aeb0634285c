#include "CImageDumpFile.h"

#include "CBaseCoreFile.h"
#include "ZRStream.h"

namespace {

// A dump name names a file in the caller's folder: it must not climb out of it.
bool IsOnePathComponent(CFStringRef name) {
  if (!name) return true;
  if (CFStringFind(name, CFSTR("/"), 0).location != kCFNotFound) return false;
  return CFStringCompare(name, CFSTR("."), 0) != kCFCompareEqualTo &&
         CFStringCompare(name, CFSTR(".."), 0) != kCFCompareEqualTo;
}

}  // namespace

CFURLRef CImageDumpCreateFileURL(CFStringRef name, const char* colourWord, int32_t width, int32_t height,
                                 int32_t depth, CFURLRef folder) {
  if (!folder || !IsOnePathComponent(name)) return nullptr;
  CFMutableStringRef fileName = CFStringCreateMutable(nullptr, 0);
  if (!fileName) return nullptr;
  if (name) CFStringAppendFormat(fileName, nullptr, CFSTR("%@-"), name);
  CFStringAppendCString(fileName, colourWord ? colourWord : "", kCFStringEncodingUTF8);
  CFStringAppendFormat(fileName, nullptr, CFSTR("%dx%dx%dbit.raw"), width, height, depth);
  CFURLRef url = CFURLCreateCopyAppendingPathComponent(nullptr, folder, fileName, false);
  CFRelease(fileName);
  return url;
}

__ZRStream* CImageDumpOpenStream(CFURLRef url) {
  if (!url) return nullptr;
  if (CBaseCoreFile::PathExists(url) && CBaseCoreFile::DeleteFile(url) != 0) return nullptr;
  __ZRStream* stream = ZRStreamCreateForFile(url, CFSTR("wb"));
  if (!stream) return nullptr;
  if (ZRStreamOpen(stream) != 0) {
    ZRStreamRelease(stream);
    return nullptr;
  }
  return stream;
}
