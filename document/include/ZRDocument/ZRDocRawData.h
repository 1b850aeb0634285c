// The raw-development data of a document (CImageDocRawData): a wrapper that owns the raw
// engine's record of decoded raw data (ZRLumexData: a proxy, the source data, the full
// frame size, the orientation) and is attached to the document opened for the GPU
// pipeline (ZRDocSetRawData). Copies of a document share the wrapper.
//
// Every function tests its wrapper and out argument: a null one is logged (1005) and
// answered with 1005.
#pragma once

#include <ZRDocument/ZRDocTypes.h>
#include <ZRDocument/ZRDocumentExport.h>

#include <ZRCore/ZRGeometry.h>

#include <stdint.h>

// +1: a wrapper that takes ownership of the record (handed back to the raw engine when the
// wrapper is destroyed); null without memory.
ZRDOCUMENT_EXPORT CImageDocRawData* ZRDocRawDataCreate(ZRLumexData* data);
ZRDOCUMENT_EXPORT int32_t ZRDocRawDataRetain(CImageDocRawData* rawData);  // the new count
ZRDOCUMENT_EXPORT int32_t ZRDocRawDataRelease(CImageDocRawData* rawData);
// The current reference count.
ZRDOCUMENT_EXPORT int32_t ZRDocRawDataGetRetainCount(CImageDocRawData* rawData);
// *data lends the engine's record.
ZRDOCUMENT_EXPORT int32_t ZRDocRawDataGetLumexData(CImageDocRawData* rawData, ZRLumexData** data);
ZRDOCUMENT_EXPORT int32_t ZRDocRawDataGetProxy(CImageDocRawData* rawData, void** proxy);
ZRDOCUMENT_EXPORT int32_t ZRDocRawDataGetSource(CImageDocRawData* rawData, void** source);
ZRDOCUMENT_EXPORT int32_t ZRDocRawDataGetFullFrameSize(CImageDocRawData* rawData, ZRSize* size);
// The raw image's rectangle at 100 percent: 0, 0 and the full frame size, its sides swapped
// for the quarter-turn orientations 6 and 8.
ZRDOCUMENT_EXPORT int32_t ZRDocRawDataCalcRawOrigImageRectAt100(CImageDocRawData* rawData, ZRRect* rect);
// *isRawProxy is false first; only the wrapper is tested.
ZRDOCUMENT_EXPORT int32_t ZRDocRawDataIsRawProxy(CImageDocRawData* rawData, bool* isRawProxy);
// A new wrapper (+1 in *copy) around the raw engine's copy of the record. On failure (1058
// when no raw engine is loaded) *copy holds a wrapper without record, which the caller
// releases.
ZRDOCUMENT_EXPORT int32_t ZRDocRawDataCreateCopy(CImageDocRawData* rawData, CImageDocRawData** copy);

// The caller's development parameters for a proxy developed again from raw data
// (ZRImageFormatBuildRawProxyFromData). All zero develops as the camera shot it. The raw
// engine's own record has the same fields in the same order.
struct ZRDocRawParameters {
  float exposure;         // stops added to the camera's exposure, -2 to +3
  float whiteBalance[4];  // channel multipliers (R, G, B, G2); all zero: the camera's
  int32_t highlightMode;  // 0 clip, 1 unclip, 2 blend, 3 to 9 rebuild
};
