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
  // The encoder.
  kKWAVNotStarted = 10,          // the encoder or decoder has no file
  kKWAVColorTableIndex = 11,     // an indexed frame's table is not in the file
  kKWAVNoImageInfo = 12,
  kKWAVNoColorInfo = 13,
  kKWAVNoFrameInfo = 14,
  kKWAVFrameOutOfSequence = 15,
  kKWAVNoFrameStarted = 16,
  kKWAVNoOutputYet = 17,
  // The decoder.
  kKWAVNoFormatReader = 20,
  kKWAVIndexedWithoutTable = 21,
  kKWAVTableNotIndexed = 22,
  kKWAVBadOutputRect = 23,
  kKWAVRegionOutside = 24,
  kKWAVNoColorFormat = 25,
  kKWAVEmptyRectangle = 26,      // also: output dimensions not set
  kKWAVHeaderIncomplete = 28,
  kKWAVNoProcedure = 29,
  kKWAVFrameNotComplete = 30,
  kKWAVTooManyScreens = 31,
  kKWAVTooManyExtras = 32,
  kKWAVExtraIndex = 33,
  kKWAVNothingToOutput = 34,
  kKWAVFormatMismatch = 35,      // the output format does not fit the frame's colour space
  kKWAVViewSize = 36,            // an output view differs from its partition
  kKWAVTableWithoutColors = 37,
  kKWAVNotMultiFrame = 40,
  kKWAVNoFrameSelected = 41,
  kKWAVFrameIndex = 42,
  kKWAVBuildTooNew = 43,
  kKWAVWrongPanelKind = 45,
  kKWAVBuildTooOld = 47,
  kKWAVCurvePointMissing = 51,
  kKWAVCurvePointConflict = 52,
  kKWAVBadCode = 60,
  kKWAVCodeTooLong = 61,
  kKWAVBadCodeTable = 63,
  kKWAVCannotCreateFile = 64,
  // A frame whose coded size differs from its source size: the partition scale engine
  // that would resize its panels is not part of this engine.
  kKWAVScalingUnavailable = 101,
  // End markers of address and residual-address streams: a result, not an error.
  kKWAVEndOfAddresses = 128,
};
