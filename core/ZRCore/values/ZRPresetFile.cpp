#include "ZRPresetFile.h"

#include "CBaseCoreFile.h"
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"
#include "ZRPresetManagerInternal.h"

#include <CoreFoundation/CFPropertyList.h>
#include <CoreFoundation/CFURL.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

using presetmanager_internal::Source;

// Reads the descriptor to its end into a new data object (+1), in one pass whose memory
// follows the bytes that arrive; null when the file turns out to hold more than
// kZRPresetFileMaxBytes (it may grow after it was measured) or a read fails.
CFMutableDataRef ReadWholeFile(int descriptor, size_t expected, bool& tooLarge, bool& failed) {
  tooLarge = false;
  failed = false;
  CFMutableDataRef data = CFDataCreateMutable(kCFAllocatorDefault, 0);
  if (!data) return nullptr;
  // One byte beyond the bound tells a file at the bound from one past it.
  constexpr size_t kLimit = kZRPresetFileMaxBytes + 1;
  size_t filled = 0;
  size_t capacity = expected < kLimit ? expected + 1 : kLimit;
  for (;;) {
    if (filled == capacity) {
      if (capacity == kLimit) {
        tooLarge = true;
        break;
      }
      capacity = capacity * 2 < kLimit ? capacity * 2 : kLimit;
    }
    CFDataSetLength(data, static_cast<CFIndex>(capacity));
    const ssize_t got = ::read(descriptor, CFDataGetMutableBytePtr(data) + filled, capacity - filled);
    if (got < 0) {
      if (errno == EINTR) continue;
      failed = true;
      break;
    }
    if (got == 0) break;
    filled += static_cast<size_t>(got);
  }
  if (tooLarge || failed) {
    CFRelease(data);
    return nullptr;
  }
  CFDataSetLength(data, static_cast<CFIndex>(filled));
  return data;
}

}  // namespace

CFDataRef ZRPresetFileCreateXMLData(CFDictionaryRef root) try {
  const ZRLibraryCall call;
  if (!root) return nullptr;
  return CFPropertyListCreateXMLData(kCFAllocatorDefault, root);
} ZR_CATCH_RETURN(nullptr)

CFMutableDictionaryRef ZRPresetFileCreateDictionaryFromData(CFDataRef data, const ZRString& path) try {
  const ZRLibraryCall call;
  CFPropertyListRef list =
      data ? CFPropertyListCreateWithData(kCFAllocatorDefault, data, kCFPropertyListMutableContainers, nullptr, nullptr)
           : nullptr;
  if (!list || CFGetTypeID(list) != CFDictionaryGetTypeID()) {
    ZRLogWithParams(1, Source(), 0, CFSTR("createDictionary: Could not create dictionary for '%@'"), path.toCFString());
    if (list) CFRelease(list);
    return nullptr;
  }
  return static_cast<CFMutableDictionaryRef>(const_cast<void*>(list));
} ZR_CATCH_RETURN(nullptr)

CFMutableDictionaryRef ZRPresetFileCopyDictionary(const ZRString& path) try {
  const ZRLibraryCall call;
  char* text = path.utf8Copy();
  const int descriptor = text ? ::open(text, O_RDONLY | O_CLOEXEC | O_NOCTTY) : -1;
  std::free(text);
  // Only a plain file (or a link to one) holds a preset: a folder or device of that name
  // would open and report a size that means nothing. The opened file is the one looked
  // at, so it cannot be swapped between the look and the read.
  struct stat info;
  if (descriptor < 0 || ::fstat(descriptor, &info) != 0 || !S_ISREG(info.st_mode)) {
    if (descriptor >= 0) ::close(descriptor);
    ZRLogWithParams(1, Source(), 0, CFSTR("read: Could not open file '%@' for reading"), path.toCFString());
    return nullptr;
  }
  // The size comes from the disk: a preset is a small property list, and a file beyond the
  // bound is refused before anything is allocated for it.
  if (info.st_size < 0 || static_cast<uint64_t>(info.st_size) > kZRPresetFileMaxBytes) {
    ::close(descriptor);
    ZRLogWithParams(1, Source(), 0, CFSTR("read: Invalid file size for '%@'"), path.toCFString());
    return nullptr;
  }
  bool tooLarge = false, failed = false;
  CFMutableDataRef data = ReadWholeFile(descriptor, static_cast<size_t>(info.st_size), tooLarge, failed);
  ::close(descriptor);
  if (!data) {
    if (tooLarge)
      ZRLogWithParams(1, Source(), 0, CFSTR("read: Invalid file size for '%@'"), path.toCFString());
    else if (!failed)
      ZR_LOG_EVENT(kZRAllocationErr);
    ZRLogWithParams(1, Source(), 0, CFSTR("createDictionary: Could not load data from file '%@'"), path.toCFString());
    return nullptr;
  }
  CFMutableDictionaryRef root = ZRPresetFileCreateDictionaryFromData(data, path);
  CFRelease(data);
  return root;
} ZR_CATCH_RETURN(nullptr)

int32_t ZRPresetFileWriteData(CFDataRef data, const ZRString& path) try {
  const ZRLibraryCall call;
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
} ZR_CATCH_RESULT
