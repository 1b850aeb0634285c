/*
 * Offers CUnZipArchive as plain functions: open an archive, step through its entries, and name or
 * extract the current one. Which entry is current is state of the archive object, so the result of
 * those calls depends on the stepping calls before them.
 */
#include "ZRUnzip.h"

#include "ZRErrors.h"
#include "ZRInterfaceExceptions.h"
#include "ZRLog.h"

namespace {

bool Missing(__ZRUnzip* unzip, const char* file, int line) {
  if (unzip) return false;
  ZRLogEvent(kZRBadArgumentErr, file, line);
  return true;
}

}  // namespace

// A macro, so that the logged file and line are those of the function that received the null
// archive.
#define ZR_UNZIP_MISSING(unzip) Missing((unzip), __FILE__, __LINE__)

__ZRUnzip* ZRUnzipCreate() try {
  const ZRLibraryCall call;
  return new CUnZipArchive();
} ZR_CATCH_RETURN(nullptr)

int32_t ZRUnzipRetain(__ZRUnzip* unzip) { return unzip->AddRef(); }

void ZRUnzipRelease(__ZRUnzip* unzip) { unzip->Release(); }

int32_t ZRUnzipOpen(__ZRUnzip* unzip, CFURLRef url) try {
  const ZRLibraryCall call;
  if (ZR_UNZIP_MISSING(unzip)) return kZRBadArgumentErr;
  // openArchiveUrl reports plain success or failure, mapped to 0 or -1; the stepping and
  // extracting calls return their own codes.
  return unzip->openArchiveUrl(url) ? 0 : -1;
} ZR_CATCH_RESULT

int32_t ZRUnzipSetFirstFileCurrent(__ZRUnzip* unzip) try {
  const ZRLibraryCall call;
  if (ZR_UNZIP_MISSING(unzip)) return kZRBadArgumentErr;
  return unzip->setFirstFileCurrent();
} ZR_CATCH_RESULT

int32_t ZRUnzipSetNextFileCurrent(__ZRUnzip* unzip) try {
  const ZRLibraryCall call;
  if (ZR_UNZIP_MISSING(unzip)) return kZRBadArgumentErr;
  return unzip->setNextFileCurrent();
} ZR_CATCH_RESULT

CFStringRef ZRUnzipGetCurrentFileNameCopy(__ZRUnzip* unzip) try {
  const ZRLibraryCall call;
  if (ZR_UNZIP_MISSING(unzip)) return nullptr;
  return unzip->getCurrentFileNameCopy();
} ZR_CATCH_RETURN(nullptr)

int32_t ZRUnzipExtractCurrentFile(__ZRUnzip* unzip, CFURLRef url) try {
  const ZRLibraryCall call;
  if (ZR_UNZIP_MISSING(unzip)) return kZRBadArgumentErr;
  return unzip->extractCurrentFile(url);
} ZR_CATCH_RESULT
