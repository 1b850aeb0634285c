// The raw-development data flat interface over CImageDocRawData (see ZRDocRawData.h).
#include <ZRDocument/ZRDocRawData.h>

#include "CImageDocRawData.h"

#include <ZRCore/ZRErrors.h>
#include <ZRCore/ZRLog.h>

#include <new>

// Puts a flat function interface over CImageDocRawData, so callers hold a pointer and never call
// its methods directly. A handle begins in ZRDocRawDataCreate and lives by retain and release.
// Pointers are checked by this macro, which logs and returns from the enclosing function; results
// then travel through out-parameters beside a status of 0.
#define ZR_RAW_REQUIRE(value)            \
  do {                                   \
    if (!(value)) {                      \
      ZR_LOG_EVENT(kZRBadArgumentErr);   \
      return kZRBadArgumentErr;          \
    }                                    \
  } while (0)

CImageDocRawData* ZRDocRawDataCreate(ZRLumexData* data) {
  auto* rawData = new (std::nothrow) CImageDocRawData(data);
  // A failed allocation is logged, and the null still goes back to the caller.
  if (!rawData) ZR_LOG_EVENT(kZRAllocationErr);
  return rawData;
}

int32_t ZRDocRawDataRetain(CImageDocRawData* rawData) {
  ZR_RAW_REQUIRE(rawData);
  return rawData->AddRef();
}

int32_t ZRDocRawDataRelease(CImageDocRawData* rawData) {
  ZR_RAW_REQUIRE(rawData);
  rawData->Release();
  return 0;
}

int32_t ZRDocRawDataGetRetainCount(CImageDocRawData* rawData) {
  ZR_RAW_REQUIRE(rawData);
  return rawData->GetRefCount();
}

int32_t ZRDocRawDataGetLumexData(CImageDocRawData* rawData, ZRLumexData** data) {
  ZR_RAW_REQUIRE(rawData && data);
  *data = rawData->lumexData();
  return 0;
}

int32_t ZRDocRawDataGetProxy(CImageDocRawData* rawData, void** proxy) {
  ZR_RAW_REQUIRE(rawData && proxy);
  *proxy = rawData->proxy();
  return 0;
}

int32_t ZRDocRawDataGetSource(CImageDocRawData* rawData, void** source) {
  ZR_RAW_REQUIRE(rawData && source);
  *source = rawData->source();
  return 0;
}

int32_t ZRDocRawDataGetFullFrameSize(CImageDocRawData* rawData, ZRSize* size) {
  ZR_RAW_REQUIRE(rawData && size);
  *size = rawData->fullFrameSize();
  return 0;
}

int32_t ZRDocRawDataCalcRawOrigImageRectAt100(CImageDocRawData* rawData, ZRRect* rect) {
  ZR_RAW_REQUIRE(rawData && rect);
  *rect = ZRRect{0, 0, 0, 0};
  const ZRSize size = rawData->fullFrameSize();
  const int32_t orientation = rawData->orientation();
  // Orientations 6 and 8 are quarter turns, so the sides swap: a 6000 x 4000 frame gives 4000 x
  // 6000 for 6, and stays 6000 x 4000 for 1.
  const bool quarterTurn = orientation == 6 || orientation == 8;
  rect->width = quarterTurn ? size.height : size.width;
  rect->height = quarterTurn ? size.width : size.height;
  return 0;
}

int32_t ZRDocRawDataIsRawProxy(CImageDocRawData* rawData, bool* isRawProxy) {
  // Cleared before the handle check, so a null rawData still leaves false behind. The out pointer
  // itself is optional.
  if (isRawProxy) *isRawProxy = false;
  ZR_RAW_REQUIRE(rawData);
  if (isRawProxy) *isRawProxy = rawData->isRawProxy();
  return 0;
}

int32_t ZRDocRawDataCreateCopy(CImageDocRawData* rawData, CImageDocRawData** copy) {
  ZR_RAW_REQUIRE(rawData && copy);
  *copy = nullptr;
  const int32_t result = rawData->createCopy(*copy);
  // A cancelled copy is returned to the caller but is not logged as a failure.
  if (result != 0 && result != kUserCancelledErr) ZR_LOG_EVENT(result);
  return result;
}
