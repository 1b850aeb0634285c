// The image manager's settings and reports, the image registry and the raw pixel dumps
// through the flat interface. The manager (CImageRecMgr.h) is process-wide and guards
// its own state; these functions only forward.
#include "ZRImage.h"

#include "CImageRec.h"
#include "CImageRecMgr.h"
#include "CImageTileHeap.h"
#include "CTileStore.h"
#include "ZRFileMgr.h"
#include "ZRImageInternal.h"
#include "ZRInterfaceExceptions.h"

#include <cmath>
#include <limits>

void ZRImageSetCacheMemPercent(double percent) try {
  const ZRLibraryCall call;
  CImageRecMgr::GetSharedInstance()->SetCacheMemPercent(percent);
} ZR_CATCH_VOID

void ZRImageSetCacheMemAbsolute(double bytes) try {
  const ZRLibraryCall call;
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
} ZR_CATCH_VOID

void ZRImageSetCacheFolderPath(CFURLRef folder) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(folder, );
  CImageRecMgr::GetSharedInstance()->SetCacheFolderPath(folder);
} ZR_CATCH_VOID

void ZRImageSetTileStoreType(int32_t storeType) try {
  const ZRLibraryCall call;
  CImageRecMgr::GetSharedInstance()->SetStoreType(storeType);
} ZR_CATCH_VOID

int32_t ZRImageShutdown() try {
  const ZRLibraryCall call;
  return CImageRecMgr::GetSharedInstance()->Shutdown();
} ZR_CATCH_RESULT

void ZRImageSweepEndedStores() try {
  const ZRLibraryCall call;
  CImageRecMgr::GetSharedInstance()->GetStore()->Cleanup();
} ZR_CATCH_VOID

void ZRImageReturnKeptMemory() try {
  const ZRLibraryCall call;
  CImageTileHeap::Trim();
} ZR_CATCH_VOID

int64_t ZRImageGetStoreCapacity() try {
  const ZRLibraryCall call;
  return CImageRecMgr::GetSharedInstance()->GetStoreCapacity();
} ZR_CATCH_RETURN(0)

void ZRImageDumpCacheInfo() try {
  const ZRLibraryCall call;
  CImageRecMgr::GetSharedInstance()->DumpInfo();
} ZR_CATCH_VOID

int32_t ZRImageGetDumpPurgeInfo() try {
  const ZRLibraryCall call;
  return CImageRecMgr::GetSharedInstance()->GetDumpPurgeInfo();
} ZR_CATCH_RETURN(0)

void ZRImageSetDumpPurgeInfo(int32_t flag) try {
  const ZRLibraryCall call;
  CImageRecMgr::GetSharedInstance()->SetDumpPurgeInfo(flag);
} ZR_CATCH_VOID

int32_t ZRImageRegisterMsgListener(ZRImageMsgListener listener, void* value) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(listener, kZRBadArgumentErr);
  return CImageRecMgr::GetSharedInstance()->RegisterMsgListener(listener, value);
} ZR_CATCH_RESULT

int32_t ZRImageUnRegisterMsgListener(ZRImageMsgListener listener) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(listener, kZRBadArgumentErr);
  return CImageRecMgr::GetSharedInstance()->UnregisterMsgListener(listener);
} ZR_CATCH_RESULT

int32_t ZRImageGetTotalImages() try {
  const ZRLibraryCall call;
  return CImageRec::GetTotalImages();
} ZR_CATCH_RETURN(0)

void ZRImageDumpImageReport() try {
  const ZRLibraryCall call;
  CImageRec::DumpImageReport();
} ZR_CATCH_VOID

void ZRImageDump(__ZRImage* image, CFStringRef name, CFURLRef folder) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->Dump(name, folder);
} ZR_CATCH_VOID

void ZRImageDumpPath(__ZRImage* image, CFStringRef name, CFStringRef folderPath) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  CFURLRef folder = folderPath ? ZRFileMgrCreateFileSystemRepresentation(folderPath, true) : nullptr;
  image->Dump(name, folder);
  if (folder) CFRelease(folder);
} ZR_CATCH_VOID

void ZRImageDumpPathUTF8(__ZRImage* image, const char* name, const char* folderPath) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  CFStringRef nameString = name ? CFStringCreateWithCString(nullptr, name, kCFStringEncodingUTF8) : nullptr;
  CFStringRef pathString = folderPath ? CFStringCreateWithCString(nullptr, folderPath, kCFStringEncodingUTF8) : nullptr;
  ZRImageDumpPath(image, nameString, pathString);
  if (nameString) CFRelease(nameString);
  if (pathString) CFRelease(pathString);
} ZR_CATCH_VOID

void ZRImageDumpCoherenceStateTileMap(__ZRImage* image) try {
  const ZRLibraryCall call;
  ZR_IMAGE_REQUIRE(image, );
  image->DumpCoherenceStateTileMap();
} ZR_CATCH_VOID
