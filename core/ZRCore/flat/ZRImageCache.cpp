// The image manager's settings and reports, the image registry and the raw pixel dumps
// through the flat interface. The manager (CImageRecMgr.h) is process-wide and guards
// its own state; these functions only forward.
#include "ZRImage.h"

#include "CImageRec.h"
#include "CImageRecMgr.h"
#include "ZRFileMgr.h"
#include "ZRImageInternal.h"

#include <cmath>
#include <limits>

void ZRImageSetCacheMemPercent(double percent) { CImageRecMgr::GetSharedInstance()->SetCacheMemPercent(percent); }

void ZRImageSetCacheMemAbsolute(double bytes) {
  // Converting a double beyond the 64-bit range (or NaN) to an integer is undefined, so
  // the value is held at the ends first; in range it is truncated.
  int64_t budget = 0;
  if (std::isnan(bytes)) {
    budget = 0;
  } else if (bytes >= 9223372036854775807.0) {
    budget = std::numeric_limits<int64_t>::max();
  } else if (bytes <= -9223372036854775808.0) {
    budget = std::numeric_limits<int64_t>::min();
  } else {
    budget = static_cast<int64_t>(bytes);
  }
  CImageRecMgr::GetSharedInstance()->SetCacheMemAbsolute(budget);
}

void ZRImageSetCacheFolderPath(CFURLRef folder) {
  ZR_IMAGE_REQUIRE(folder, );
  CImageRecMgr::GetSharedInstance()->SetCacheFolderPath(folder);
}

void ZRImageSetTileStoreType(int32_t storeType) { CImageRecMgr::GetSharedInstance()->SetStoreType(storeType); }

int32_t ZRImageShutdown() { return CImageRecMgr::GetSharedInstance()->Shutdown(); }

void ZRImageDumpCacheInfo() { CImageRecMgr::GetSharedInstance()->DumpInfo(); }

int32_t ZRImageGetDumpPurgeInfo() { return CImageRecMgr::GetSharedInstance()->GetDumpPurgeInfo(); }

void ZRImageSetDumpPurgeInfo(int32_t flag) { CImageRecMgr::GetSharedInstance()->SetDumpPurgeInfo(flag); }

int32_t ZRImageRegisterMsgListener(ZRImageMsgListener listener, void* value) {
  ZR_IMAGE_REQUIRE(listener, kZRBadArgumentErr);
  return CImageRecMgr::GetSharedInstance()->RegisterMsgListener(listener, value);
}

int32_t ZRImageUnRegisterMsgListener(ZRImageMsgListener listener) {
  ZR_IMAGE_REQUIRE(listener, kZRBadArgumentErr);
  return CImageRecMgr::GetSharedInstance()->UnregisterMsgListener(listener);
}

int32_t ZRImageGetTotalImages() { return CImageRec::GetTotalImages(); }

void ZRImageDumpImageReport() { CImageRec::DumpImageReport(); }

void ZRImageDump(__ZRImage* image, CFStringRef name, CFURLRef folder) {
  ZR_IMAGE_REQUIRE(image, );
  image->Dump(name, folder);
}

void ZRImageDumpPath(__ZRImage* image, CFStringRef name, CFStringRef folderPath) {
  ZR_IMAGE_REQUIRE(image, );
  CFURLRef folder = folderPath ? ZRFileMgrCreateFileSystemRepresentation(folderPath, true) : nullptr;
  image->Dump(name, folder);
  if (folder) CFRelease(folder);
}

void ZRImageDumpPathUTF8(__ZRImage* image, const char* name, const char* folderPath) {
  ZR_IMAGE_REQUIRE(image, );
  CFStringRef nameString = name ? CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8) : nullptr;
  CFStringRef pathString = folderPath ? CFStringCreateWithCString(nullptr, folderPath, kCFStringEncodingUTF8) : nullptr;
  ZRImageDumpPath(image, nameString, pathString);
  if (nameString) CFRelease(nameString);
  if (pathString) CFRelease(pathString);
}

void ZRImageDumpCoherenceStateTileMap(__ZRImage* image) {
  ZR_IMAGE_REQUIRE(image, );
  image->DumpCoherenceStateTileMap();
}
