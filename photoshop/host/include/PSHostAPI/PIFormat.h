// The file-format entry convention and its record.
#pragma once

#include "PIChannelPorts.h"
#include "PIDescriptorParameters.h"
#include "PIHandles.h"
#include "PIUIHooks.h"
#include "SPBasic.h"

enum : int16_t {
  formatSelectorAbout = 0,
  formatSelectorReadPrepare = 1,
  formatSelectorReadStart = 2,
  formatSelectorReadContinue = 3,
  formatSelectorReadFinish = 4,
  formatSelectorOptionsPrepare = 5,
  formatSelectorOptionsStart = 6,
  formatSelectorOptionsContinue = 7,
  formatSelectorOptionsFinish = 8,
  formatSelectorEstimatePrepare = 9,
  formatSelectorEstimateStart = 10,
  formatSelectorEstimateContinue = 11,
  formatSelectorEstimateFinish = 12,
  formatSelectorWritePrepare = 13,
  formatSelectorWriteStart = 14,
  formatSelectorWriteContinue = 15,
  formatSelectorWriteFinish = 16,
  formatSelectorFilterFile = 17,
};

// The data fork of the file being read or written.
struct PIDataFork {
  // Positions the fork at `offset` from its start: 0 or eofErr.
  OSErr (*setPosition)(void* refcon, int64_t offset);
  // Reads *count bytes (on return: the bytes read): 0, or eofErr at the end.
  OSErr (*read)(void* refcon, void* buffer, int32_t* count);
  // Writes *count bytes: 0, or dskFulErr.
  OSErr (*write)(void* refcon, const void* buffer, int32_t* count);
  void* refcon;
};

struct FormatRecord {
  int32_t serialNumber;
  TestAbortProc abortProc;
  ProgressProc progressProc;
  int32_t maxData;
  int32_t minDataBytes;
  int32_t maxDataBytes;
  int32_t dataBytes;
  int16_t imageMode;
  int16_t depth;
  int16_t planes;
  Boolean PluginUsing32BitCoordinates;
  VPoint imageSize32;  // v = height, h = width
  Fixed imageHRes;
  Fixed imageVRes;
  // Image resources: the plug-in hands the host a handle (ownership passes to the host).
  Handle imageRsrcData;
  int32_t imageRsrcSize;
  Boolean canUseICCProfiles;
  Handle iCCprofileData;
  int32_t iCCprofileSize;
  VRect theRect32;
  int16_t loPlane;
  int16_t hiPlane;
  int16_t colBytes;
  int32_t rowBytes;
  int32_t planeBytes;
  void* data;
  int32_t maxValue;  // the largest sample value (32768 for 16-bit)
  OSErr (*advanceState)();
  PIDataFork* dataFork;
  SPPlatformFileLocationW* fileLocation2;
  PIType hostSig;
  BufferProcs* bufferProcs;
  HandleProcs* handleProcs;
  PropertyProcs* propertyProcs;
  ReadImageDocumentDesc* documentInfo;
  SPBasicSuite* sSPBasic;
  SPPluginRef plugInRef;
  PIDescriptorParameters* descriptorParameters;
};
