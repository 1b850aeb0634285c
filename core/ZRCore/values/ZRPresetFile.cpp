#include "ZRPresetFile.h"

#include "CBaseCoreFile.h"
#include "ZRErrors.h"
#include "ZRFile.h"
#include "ZRLog.h"

#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFURL.h>

#include <cstdint>
#include <cstdlib>
#include <sys/stat.h>

namespace {

CFStringRef Source() { return CFSTR("ZRPresetManager"); }

bool IsRegularFile(const ZRString& path) {
  char* text = path.utf8Copy();
  struct stat info;
  const bool regular = text && ::stat(text, &info) == 0 && S_ISREG(info.st_mode);
  std::free(text);
  return regular;
}

}  // namespace

CFDataRef ZRPresetFileCreateXMLData(CFDictionaryRef root) {
  if (!root) return nullptr;
  return CFPropertyListCreateXMLData(kCFAllocatorDefault, root);
}

CFMutableDictionaryRef ZRPresetFileCreateDictionaryFromData(CFDataRef data, const ZRString& path) {
  CFPropertyListRef list =
      data ? CFPropertyListCreateWithData(kCFAllocatorDefault, data, kCFPropertyListMutableContainers, nullptr, nullptr)
           : nullptr;
  if (!list || CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    ZRLogWithParams(1, Source(), 0, CFSTR("createDictionary: Could not create dictionary for '%@'"), path.toCFString());
    if (list) CFRelease(list);
    return nullptr;
  }
  return static_cast<CFMutableDictionaryRef>(const_cast<void*>(list));
}

CFMutableDictionaryRef ZRPresetFileCopyDictionary(const ZRString& path) {
  ZRFile file(path);
  // Only a plain file (or a link to one) holds a preset: a folder or device of that name
  // would open and report a size that means nothing.
  if (!IsRegularFile(path) || !file.open("r")) {
    ZRLogWithParams(1, Source(), 0, CFSTR("read: Could not open file '%@' for reading"), path.toCFString());
    return nullptr;
  }
  int64_t size = 0;
  if (!file.size(size) || size < 0 || static_cast<uint64_t>(size) > static_cast<uint64_t>(INTPTR_MAX)) {
    ZRLogWithParams(1, Source(), 0, CFSTR("read: Invalid file size for '%@'"), path.toCFString());
    return nullptr;
  }
  // The size comes from the disk: the buffer is asked for, never assumed (calloc fills it
  // with zeros, so a short read leaves zeros behind the bytes that came).
  const auto length = static_cast<size_t>(size);
  auto* buffer = static_cast<UInt8*>(std::calloc(length > 0 ? length : 1, 1));
  CFDataRef data = nullptr;
  if (buffer) {
    size_t got = length > 0 ? file.read(buffer, length) : 0;
    if (got == SIZE_MAX) got = 0;
    if (got != length) {
      ZRLogWithParams(1, Source(), 0, CFSTR("read: Bytes read (%d) does not match file size (%d) for file '%@'"),
                      static_cast<int>(got), static_cast<int>(size), path.toCFString());
    }
    data = CFDataCreate(kCFAllocatorDefault, buffer, static_cast<CFIndex>(length));
    std::free(buffer);
  } else {
    ZR_LOG_EVENT(kZRAllocationErr);
  }
  file.close();
  if (!data) {
    ZRLogWithParams(1, Source(), 0, CFSTR("createDictionary: Could not load data from file '%@'"), path.toCFString());
    return nullptr;
  }
  CFMutableDictionaryRef root = ZRPresetFileCreateDictionaryFromData(data, path);
  CFRelease(data);
  return root;
}

int32_t ZRPresetFileWriteData(CFDataRef data, const ZRString& path) {
  CFStringRef text = path.toCFString();
  if (!data || !text) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CFURLRef url = CBaseCoreFile::CreateFileSystemRepresentation(text, false);
  const int32_t result = url ? CBaseCoreFile::WriteFileContents(data, url) : kZRObjectNotObtainedErr;
  if (url) CFRelease(url);
  if (result != 0) {
    ZRLogWithParams(1, Source(), result, CFSTR("write: Could not open file '%@' for writing"), text);
  }
  return result;
}
