#pragma once
// Internal result numbers of the codec's data, file and entropy layers (0 is success).
// The public interface maps them to its own codes.
#include <ResizeEngine/EngineErrors.h>

#include <cstdint>

enum KWAVResult : uint32_t {
  kKWAVOK = ErrorNone,
  kKWAVAllocationFailed = ErrorAllocation,
  kKWAVBufferFull = ErrorBufferFull,
  kKWAVNotEnoughData = ErrorBufferShort,
  kKWAVDataError = ErrorData,
  kKWAVNoFormatReader = 20,
  kKWAVEmptyRectangle = 26,
  kKWAVNoFrameSelected = 41,
  kKWAVCurvePointMissing = 51,
  kKWAVCurvePointConflict = 52,
  kKWAVBadCode = 60,
  kKWAVCodeTooLong = 61,
  kKWAVBadCodeTable = 63,
  kKWAVCannotCreateFile = 64,
  // End markers of address and residual-address streams: a result, not an error.
  kKWAVEndOfAddresses = 128,
};
