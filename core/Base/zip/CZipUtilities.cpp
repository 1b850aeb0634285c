/*
 * Opens minizip archives, stamps entries with the local time and matches entry names against a
 * list. Both open functions hand minizip its own stdio function table with just the open callback
 * replaced, so reading, writing, seeking and closing stay minizip's. No state is kept between
 * calls.
 */
#include "CZipUtilities.h"

#include <CoreFoundation/CFString.h>

#include <cstdio>
#include <ctime>

namespace {

// minizip's own file functions, but with the file opened close-on-exec; the modes are
// those minizip asks for.
voidpf ZCALLBACK OpenCloseOnExec(voidpf, const void* path, int mode) {
  const char* how = nullptr;
  // Both access bits are compared, as the writing modes carry the read bit too: appending asks for
  // read, write and existing, so the masked value is not read alone and "r+be" is chosen.
  if ((mode & ZLIB_FILEFUNC_MODE_READWRITEFILTER) == ZLIB_FILEFUNC_MODE_READ) {
    how = "rbe";
  } else if (mode & ZLIB_FILEFUNC_MODE_EXISTING) {
    how = "r+be";
  } else if (mode & ZLIB_FILEFUNC_MODE_CREATE) {
    how = "wbe";
  }
  // A mode that matches no case leaves `how` null and fails the open.
  return path && how ? std::fopen(static_cast<const char*>(path), how) : nullptr;
}

zlib_filefunc64_def CloseOnExecFunctions() {
  zlib_filefunc64_def functions;
  // The table is filled before the callback is replaced, since filling it sets every function.
  fill_fopen64_filefunc(&functions);
  functions.zopen64_file = OpenCloseOnExec;
  return functions;
}

}  // namespace

void CZipUtilities::setTimeInfo(zip_fileinfo* info) {
  if (!info) return;
  const time_t now = time(nullptr);
  struct tm local {};
  localtime_r(&now, &local);
  info->tmz_date.tm_sec = static_cast<uInt>(local.tm_sec);
  info->tmz_date.tm_min = static_cast<uInt>(local.tm_min);
  info->tmz_date.tm_hour = static_cast<uInt>(local.tm_hour);
  info->tmz_date.tm_mday = static_cast<uInt>(local.tm_mday);
  info->tmz_date.tm_mon = static_cast<uInt>(local.tm_mon);
  info->tmz_date.tm_year = static_cast<uInt>(local.tm_year + 1900);
}

bool CZipUtilities::CFStringArraySearch(CFArrayRef array, const char* text) {
  if (!array || !text) return false;
  CFStringRef wanted = CFStringCreateWithCString(kCFAllocatorDefault, text, kCFStringEncodingUTF8);
  if (!wanted) return false;
  bool found = false;
  for (CFIndex index = CFArrayGetCount(array) - 1; index >= 0 && !found; --index) {
    const auto value = static_cast<CFTypeRef>(CFArrayGetValueAtIndex(array, index));
    // Elements that are not strings are passed over, so a mixed array is allowed.
    if (value && CFGetTypeID(value) == CFStringGetTypeID())
      found = CFStringCompare(static_cast<CFStringRef>(value), wanted, kCFCompareCaseInsensitive) == kCFCompareEqualTo;
  }
  CFRelease(wanted);
  return found;
}

unzFile CZipUtilities::openForReading(const char* path) {
  zlib_filefunc64_def functions = CloseOnExecFunctions();
  return unzOpen2_64(path, &functions);
}

zipFile CZipUtilities::openForWriting(const char* path, int append) {
  zlib_filefunc64_def functions = CloseOnExecFunctions();
  return zipOpen2_64(path, append, nullptr, &functions);
}
