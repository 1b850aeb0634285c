// The filter entry convention and its record.
#pragma once

#include "PIChannelPorts.h"
#include "PIColorSpace.h"
#include "PIDescriptorParameters.h"
#include "PIHandles.h"
#include "SPBasic.h"

enum : int16_t {
  filterSelectorAbout = 0,
  filterSelectorParameters = 1,
  filterSelectorPrepare = 2,
  filterSelectorStart = 3,
  filterSelectorContinue = 4,
  filterSelectorFinish = 5,
};

// Image modes (imageMode of the records and of the document description).
enum : int16_t {
  plugInModeBitmap = 0,
  plugInModeGrayScale = 1,
  plugInModeIndexedColor = 2,
  plugInModeRGBColor = 3,
  plugInModeCMYKColor = 4,
  plugInModeHSLColor = 5,
  plugInModeHSBColor = 6,
  plugInModeMultichannel = 7,
  plugInModeDuotone = 8,
  plugInModeLabColor = 9,
  plugInModeGray16 = 10,
  plugInModeRGB48 = 11,
  plugInModeLab48 = 12,
  plugInModeCMYK64 = 13,
  plugInModeDeepMultichannel = 14,
  plugInModeDuotone16 = 15,
  plugInModeRGB96 = 16,
  plugInModeGray32 = 17,
};

struct FilterBigDocumentStruct {
  Boolean PluginUsing32BitCoordinates;
  VPoint imageSize32;  // v = height, h = width
  VRect filterRect32;
  VRect inRect32;
  VRect outRect32;
  VRect maskRect32;
  VPoint floatCoord32;
  VPoint wholeSize32;
};

typedef OSErr (*DisplayPixelsProc)(const void* source, const VRect* srcRect, int32_t dstRow, int32_t dstCol,
                                   void* platformContext);

struct FilterRecord {
  int32_t serialNumber;
  TestAbortProc abortProc;
  ProgressProc progressProc;
  Handle parameters;
  Point imageSize;
  int16_t planes;
  Rect filterRect;
  Rect inRect;
  Rect outRect;
  Rect maskRect;
  void* inData;
  int32_t inRowBytes;
  void* outData;
  int32_t outRowBytes;
  void* maskData;
  int32_t maskRowBytes;
  Boolean haveMask;
  Boolean autoMask;
  int16_t imageMode;
  Fixed imageHRes;
  Fixed imageVRes;
  int16_t inLoPlane;
  int16_t inHiPlane;
  int16_t outLoPlane;
  int16_t outHiPlane;
  int32_t depth;
  PIType hostSig;
  BufferProcs* bufferProcs;
  HandleProcs* handleProcs;
  PropertyProcs* propertyProcs;
  ChannelPortProcs* channelPortProcs;
  ColorServicesProc colorServices;
  // Present when the host can show pixels; our host has no display and offers a procedure
  // that answers errPlugInHostInsufficient, so that callers testing for it find one.
  DisplayPixelsProc displayPixels;
  ReadImageDocumentDesc* documentInfo;
  SPBasicSuite* sSPBasic;
  SPPluginRef plugInRef;
  PIDescriptorParameters* descriptorParameters;
  FilterBigDocumentStruct* bigDocumentData;
};
typedef FilterRecord* FilterRecordPtr;
