#include "ZRUnzip.h"

#include "ZRErrors.h"
#include "ZRLog.h"

namespace {

bool Missing(__ZRUnzip* unzip, const char* file, int line) {
  if (unzip) return false;
  ZRLogEvent(kZRBadArgumentErr, file, line);
  return true;
}

}  // namespace

#define ZR_UNZIP_MISSING(unzip) Missing((unzip), __FILE__, __LINE__)

__ZRUnzip* ZRUnzipCreate() { return new CUnZipArchive(); }

int32_t ZRUnzipRetain(__ZRUnzip* unzip) { return unzip->AddRef(); }

void ZRUnzipRelease(__ZRUnzip* unzip) { unzip->Release(); }

int32_t ZRUnzipOpen(__ZRUnzip* unzip, CFURLRef url) {
  if (ZR_UNZIP_MISSING(unzip)) return kZRBadArgumentErr;
  return unzip->openArchiveUrl(url) ? 0 : -1;
}

int32_t ZRUnzipSetFirstFileCurrent(__ZRUnzip* unzip) {
  if (ZR_UNZIP_MISSING(unzip)) return kZRBadArgumentErr;
  return unzip->setFirstFileCurrent();
}

int32_t ZRUnzipSetNextFileCurrent(__ZRUnzip* unzip) {
  if (ZR_UNZIP_MISSING(unzip)) return kZRBadArgumentErr;
  return unzip->setNextFileCurrent();
}

CFStringRef ZRUnzipGetCurrentFileNameCopy(__ZRUnzip* unzip) {
  if (ZR_UNZIP_MISSING(unzip)) return nullptr;
  return unzip->getCurrentFileNameCopy();
}

int32_t ZRUnzipExtractCurrentFile(__ZRUnzip* unzip, CFURLRef url) {
  if (ZR_UNZIP_MISSING(unzip)) return kZRBadArgumentErr;
  return unzip->extractCurrentFile(url);
}
