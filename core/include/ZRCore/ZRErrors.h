// Result codes of the libraries: 32-bit signed, 0 for success. A failure is logged once
// where it is detected (ZRLogEvent) and passed up unchanged; 1007 is never logged.
#pragma once

#include <stdint.h>

typedef int32_t ZRResult;

enum : int32_t {
  kZRNoErr = 0,
  kZRUnexpectedErr = 1001,         // unexpected failure
  kZRAllocationErr = 1002,         // allocation failed or an object was not created
  kZRNoResultErr = 1003,           // no result
  kZRUnsupportedDepthAppErr = 1004,// unsupported bit depth in an application operation
  kZRBadArgumentErr = 1005,        // null handle or pointer, value out of range
  kZRInvalidDataErr = 1006,        // missing or invalid image or document data
  kUserCancelledErr = 1007,        // cancelled by a progress callback
  kZRICCHeaderErr = 1015,          // ICC header too short or of the wrong version
  kZRNotFoundErr = 1016,           // an item was not found
  kZRUnsupportedDepthErr = 1020,   // unsupported bit depth or pixel format
  kZRNotSupportedErr = 1025,       // not supported by this kind of object
  kZRObjectNotObtainedErr = 1026,  // a required object was not obtained
  kZRMalformedData1Err = 1027,
  kZRMalformedData2Err = 1028,
  kZRMalformedData3Err = 1029,
  kZRBlockTooLongErr = 1039,
  kZRUnsupportedKindErr = 1052,
  kZRMalformedData4Err = 1054,
  kZRStandardProfileNameErr = 1056,
  kZRRawEntryPointErr = 1058,
  kZRStandardProfileErr1 = 1062,
  kZRStandardProfileErr2 = 1067,
  kZRRawEngineGaveUpErr = 1068,
  kZRAPIVersionMismatchErr = -6969,
  kZRNoTileErr = -1,
  kZRLentBufferErr = -50,
  kZRNoMemoryErr = -108,
};
