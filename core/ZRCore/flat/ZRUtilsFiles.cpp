// ZRUtils functions that work on files: the server-data and argument files of a product,
// resources of a bundle, and raw dumps of pixel buffers.
#include "ZRUtils.h"

#include "BaseProductIPCFiles.h"
#include "BaseProductMgr.h"
#include "CBaseCoreFile.h"
#include "CBaseCoreFileSupport.h"
#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"
#include "ZRProcess.h"

#include <climits>

namespace {

// The product of the key, or null; with `report`, a missing product is logged (1016).
BaseProduct* ProductOfKey(CFStringRef productKey, bool report) {
  // A null key skips the manager and counts as an unknown product.
  BaseProduct* product = productKey ? BaseProductMgr::GetSharedInstance()->GetProduct(productKey, nullptr) : nullptr;
  if (!product && report) ZR_LOG_EVENT(kZRNotFoundErr);
  return product;
}

// +1: `name` in `folder` as a file; null when the folder is null.
CFURLRef CreateFileURL(CFURLRef folder, CFStringRef name) {
  // The false marks the new component as a file, so the URL gets no trailing slash. The result is
  // a separate object, and the caller still has to release `folder`.
  return folder ? CFURLCreateCopyAppendingPathComponent(kCFAllocatorDefault, folder, name, false) : nullptr;
}

// The server-data file of the product key (+1 in `url`): in the user's product folder,
// created when missing. An unknown key is logged only with `report` (the writer logs its
// failures in its own words).
int32_t CopyServerDataURL(CFStringRef productKey, bool report, CFURLRef& url) {
  // Cleared before the first return, so a caller can release `url` whenever it is non-null,
  // whatever the result.
  url = nullptr;
  BaseProduct* product = ProductOfKey(productKey, report);
  if (!product) return kZRNotFoundErr;
  CFURLRef folder = nullptr;
  const int32_t result = product->CopySupportURL(true, 1, nullptr, true, folder);
  if (result != 0) return result;
  // A lookup that succeeds but leaves `folder` null also ends here: CreateFileURL passes the null
  // on, and it is reported below as kZRAllocationErr.
  url = CreateFileURL(folder, BaseProductIPCFiles::ServerDataFileName());
  if (folder) CFRelease(folder);
  if (!url) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  return 0;
}

// The argument file of the product key (+1 in `url`): in the user's product folder
// outside the sandbox, created when missing, whether or not this process is sandboxed.
int32_t CopyCmdLineArgsURL(CFStringRef productKey, CFURLRef& url) {
  url = nullptr;
  BaseProduct* product = ProductOfKey(productKey, true);
  if (!product) return kZRNotFoundErr;
  CFURLRef folder = nullptr;
  // Both the writer and the reader of the arguments come through this call, so they agree on the
  // file even when only one of them runs in a sandbox.
  const int32_t result = product->CopyUnsandboxedUserFolderURL(true, folder);
  if (result != 0) return result;
  url = CreateFileURL(folder, BaseProductIPCFiles::CmdLineArgsFileName());
  if (folder) CFRelease(folder);
  if (!url) {
    ZR_LOG_EVENT(kZRAllocationErr);
    return kZRAllocationErr;
  }
  return 0;
}

// Gives the colour part of a dump's file name. The strings are constants that the caller must not
// release. Other counts, such as 2, give an empty text, and the name then goes straight to the
// dimensions.
CFStringRef ChannelsName(int32_t channels) {
  switch (channels) {
    case 4: return CFSTR("CMYK");
    case 3: return CFSTR("RGB");
    case 1: return CFSTR("GRAY");
    default: return CFSTR("");
  }
}

}  // namespace

int32_t ZRUtilsWriteServerData(CFStringRef productKey, int32_t port) try {
  const ZRLibraryCall call;
  CFURLRef url = nullptr;
  int32_t result = CopyServerDataURL(productKey, false, url);
  // The process ID stored beside the port is that of the calling process, so this has to run in
  // the process that the reader should find.
  if (result == 0) result = BaseProductIPCFiles::WriteServerData(url, port, ZRProcessGetPID());
  if (url) CFRelease(url);
  // One message covers both a failed lookup and a failed write, which is why the lookup was told
  // not to report an unknown key.
  if (result != 0) ZRLogWithParams(1, nullptr, result, CFSTR("ZRUtilsWriteServerData failed"));
  return result;
} ZR_CATCH_RESULT

int32_t ZRUtilsReadServerData(CFStringRef productKey, int32_t& port, int32_t& pid) try {
  const ZRLibraryCall call;
  // Both outputs are zeroed before anything can fail, so an unknown key leaves 0 in each and not
  // the caller's old values.
  port = 0;
  pid = 0;
  CFURLRef url = nullptr;
  int32_t result = CopyServerDataURL(productKey, true, url);
  if (result == 0) result = BaseProductIPCFiles::ReadServerData(url, port, pid);
  if (url) CFRelease(url);
  return result;
} ZR_CATCH_RESULT

int32_t ZRUtilsDeleteServerData(CFStringRef productKey) try {
  const ZRLibraryCall call;
  CFURLRef url = nullptr;
  int32_t result = CopyServerDataURL(productKey, true, url);
  if (result == 0) result = CBaseCoreFile::DeleteFile(url);
  if (url) CFRelease(url);
  return result;
} ZR_CATCH_RESULT

int32_t ZRUtilsWriteCmdLineArgs(CFStringRef productKey, CFArrayRef arguments) try {
  const ZRLibraryCall call;
  CFURLRef url = nullptr;
  int32_t result = CopyCmdLineArgsURL(productKey, url);
  if (result == 0) result = BaseProductIPCFiles::WriteCmdLineArgs(url, arguments);
  if (url) CFRelease(url);
  return result;
} ZR_CATCH_RESULT

int32_t ZRUtilsReadCmdLineArgs(CFStringRef productKey, CFArrayRef& arguments) try {
  const ZRLibraryCall call;
  // Cleared first so that a failed lookup leaves null and not a stale pointer the caller might
  // release.
  arguments = nullptr;
  CFURLRef url = nullptr;
  int32_t result = CopyCmdLineArgsURL(productKey, url);
  if (result == 0) result = BaseProductIPCFiles::ReadCmdLineArgs(url, arguments);
  if (url) CFRelease(url);
  return result;
} ZR_CATCH_RESULT

int32_t ZRUtilsGetBlobResourceCopy(CFStringRef bundleID, CFTypeRef ignored, CFStringRef relativePath,
                                   CFDataRef& data) try {
  const ZRLibraryCall call;
  (void)ignored;
  data = nullptr;
  if (!relativePath) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // The folders of the path, then the file's own name.
  const CFIndex length = CFStringGetLength(relativePath);
  // Searching backwards finds the last slash. For "icons/dark/a.png" it is at 10, so nameStart is
  // 11, the folders are "icons/dark/" and the name is "a.png". Without a slash nameStart is 0: the
  // folders are empty and the whole text is the name.
  const CFRange slash = CFStringFind(relativePath, CFSTR("/"), kCFCompareBackwards);
  const CFIndex nameStart = slash.location == kCFNotFound ? 0 : slash.location + 1;
  CFStringRef folders = CFStringCreateWithSubstring(kCFAllocatorDefault, relativePath, CFRangeMake(0, nameStart));
  CFStringRef name =
      CFStringCreateWithSubstring(kCFAllocatorDefault, relativePath, CFRangeMake(nameStart, length - nameStart));
  CFURLRef folder = nullptr;
  int32_t result = 0;
  // The folder lookup never sees the last component, so the name needs its own check before it is
  // appended to the folder's URL.
  if (!cbasefile_internal::IsOneComponent(name)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    result = kZRBadArgumentErr;
  } else {
    // The lookup refuses "." and ".." among the folders.
    result = CBaseCoreFile::GetFolderPathCopy(bundleID, kZRFolderTypeResources, folders, folder);
    // Success without a folder is turned into an error here, so the read below can rely on a
    // non-null folder.
    if (result == 0 && !folder) {
      ZR_LOG_EVENT(kZRObjectNotObtainedErr);
      result = kZRObjectNotObtainedErr;
    }
  }
  if (result == 0) {
    CFURLRef file = CreateFileURL(folder, name);
    result = file ? CBaseCoreFile::GetFileContentsCopy(file, data) : kZRAllocationErr;
    if (file) CFRelease(file);
  }
  // Every path after the split ends here, including the refused name. The null checks matter
  // because CFRelease crashes on null.
  if (folder) CFRelease(folder);
  if (folders) CFRelease(folders);
  if (name) CFRelease(name);
  return result;
} ZR_CATCH_RESULT

int32_t ZRUtilsDumpMemoryAsImage(const void* pixels, int32_t width, int32_t height, int32_t bitsPerChannel,
                                 int32_t channels, CFStringRef prefix, CFURLRef folder) try {
  const ZRLibraryCall call;
  // `prefix` is missing from this test because it is optional; without one the file name starts at
  // the channels name.
  if (!pixels || !folder || width <= 0 || height <= 0 || bitsPerChannel <= 0 || channels <= 0) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  // At most 2^31 each, so neither product overflows 64 bits.
  const int64_t rowBytes = static_cast<int64_t>(width) * channels * bitsPerChannel / 8;
  const int64_t total = rowBytes * height;
  // The total can be 0 although every argument is positive: a width of 4 with one 1-bit channel
  // gives 4 / 8 = 0 bytes a row. The upper bound keeps the later cast to CFIndex, a signed long,
  // exact.
  if (total <= 0 || total > LONG_MAX) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    return kZRBadArgumentErr;
  }
  CFMutableStringRef name = CFStringCreateMutable(kCFAllocatorDefault, 0);
  if (prefix) CFStringAppendFormat(name, nullptr, CFSTR("%@-"), prefix);
  // With prefix "mask", 640 by 480 pixels, 3 channels and 8 bits the name is
  // "mask-RGB640x480x8bit.raw", and the total above is 640 * 3 * 8 / 8 * 480 = 921600 bytes.
  CFStringAppendFormat(name, nullptr, CFSTR("%@%dx%dx%dbit.raw"), ChannelsName(channels), width, height,
                       bitsPerChannel);
  int32_t result = 0;
  // The prefix is the caller's text and could contain a slash, so the finished name is checked
  // before it joins the folder.
  if (!cbasefile_internal::IsOneComponent(name)) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    result = kZRBadArgumentErr;
  } else {
    CFURLRef file = CreateFileURL(folder, name);
    // The data object never frees the caller's buffer (kCFAllocatorNull).
    CFDataRef bytes = CFDataCreateWithBytesNoCopy(kCFAllocatorDefault, static_cast<const UInt8*>(pixels),
                                                  static_cast<CFIndex>(total), kCFAllocatorNull);
    // `bytes` only borrows the pixels, so the caller's buffer must stay valid and unchanged until
    // this write returns.
    result = file && bytes ? CBaseCoreFile::WriteFileContents(bytes, file) : kZRAllocationErr;
    if (bytes) CFRelease(bytes);
    if (file) CFRelease(file);
  }
  CFRelease(name);
  return result;
} ZR_CATCH_RESULT

int32_t ZRUtilsDumpMemoryAsImageUTF8(const void* pixels, int32_t width, int32_t height, int32_t bitsPerChannel,
                                     int32_t channels, const char* prefix, const char* folderURL) try {
  const ZRLibraryCall call;
  // Null C strings are kept from CFStringCreateWithCString, which doesn't accept them. A null
  // prefix stays null and means no prefix.
  CFStringRef prefixText = prefix ? CFStringCreateWithCString(kCFAllocatorDefault, prefix, kCFStringEncodingUTF8)
                                  : nullptr;
  CFStringRef urlText =
      folderURL ? CFStringCreateWithCString(kCFAllocatorDefault, folderURL, kCFStringEncodingUTF8) : nullptr;
  // The text is parsed as a URL and not as a file path, so characters a URL can't hold must arrive
  // percent-encoded.
  CFURLRef folder = urlText ? CFURLCreateWithString(kCFAllocatorDefault, urlText, nullptr) : nullptr;
  int32_t result = 0;
  // A prefix that was given but couldn't be converted, for example because it isn't valid UTF-8,
  // is an error and isn't treated as an absent one. A null or unusable folder text fails here too.
  if ((prefix && !prefixText) || !folder) {
    ZR_LOG_EVENT(kZRBadArgumentErr);
    result = kZRBadArgumentErr;
  } else {
    // Pixels and dimensions are left to this call to check, and its result is returned unchanged
    // once the three temporaries are released.
    result = ZRUtilsDumpMemoryAsImage(pixels, width, height, bitsPerChannel, channels, prefixText, folder);
  }
  if (folder) CFRelease(folder);
  if (urlText) CFRelease(urlText);
  if (prefixText) CFRelease(prefixText);
  return result;
} ZR_CATCH_RESULT
