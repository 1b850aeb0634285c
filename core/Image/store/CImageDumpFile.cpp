/*
 * Naming and opening are separate steps: the first builds the URL, the second replaces whatever
 * file is there. The second accepts null, so the result of the first can be passed straight on.
 */
#include "CImageDumpFile.h"

#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"
#include "ZRStream.h"

CFURLRef CImageDumpCreateFileURL(CFStringRef name, const char* colourWord, int32_t width, int32_t height,
                                 int32_t depth, CFURLRef folder) {
  // A dump name names a file in the caller's folder: it must not climb out of it.
  if (!folder || (name && CFStringGetLength(name) > 0 && !cbasefile_internal::IsOneComponent(name))) return nullptr;
  CFMutableStringRef fileName = CFStringCreateMutable(nullptr, 0);
  if (!fileName) return nullptr;
  // Without a name the dash goes too: "a" and "rgb" at 64, 32 and 8 give "a-rgb64x32x8bit.raw", a
  // null name "rgb64x32x8bit.raw".
  if (name) CFStringAppendFormat(fileName, nullptr, CFSTR("%@-"), name);
  CFStringAppendCString(fileName, colourWord ? colourWord : "", kCFStringEncodingUTF8);
  CFStringAppendFormat(fileName, nullptr, CFSTR("%dx%dx%dbit.raw"), width, height, depth);
  CFURLRef url = CFURLCreateCopyAppendingPathComponent(nullptr, folder, fileName, false);
  CFRelease(fileName);
  return url;
}

__ZRStream* CImageDumpOpenStream(CFURLRef url) {
  if (!url) return nullptr;
  // An old file that cannot be deleted ends the dump.
  if (CBaseCoreFile::PathExists(url) && CBaseCoreFile::DeleteFile(url) != 0) return nullptr;
  __ZRStream* stream = ZRStreamCreateForFile(url, CFSTR("wb"));
  if (!stream) return nullptr;
  if (ZRStreamOpen(stream) != 0) {
    ZRStreamRelease(stream);
    return nullptr;
  }
  return stream;
}
