// The selection entry convention and its record.
#pragma once

#include "PIChannelPorts.h"
#include "PIDescriptorParameters.h"
#include "PIHandles.h"
#include "SPBasic.h"

enum : int16_t { selectionSelectorExecute = 1 };

// What the host makes of a selection plug-in's result.
enum : int16_t {
  piSelMakeMask = 0,           // newSelection becomes the document's selection
  piSelMakeWorkPath = 1,       // newPath becomes the document's work path
  piSelMakeLayer = 2,
  piSelMakeTransparencyLayer = 3,
};

struct PISelectionParams {
  int32_t serialNumber;
  TestAbortProc abortProc;
  ProgressProc progressProc;
  PIDescriptorParameters* descriptorParameters;
  ReadImageDocumentDesc* documentInfo;
  WriteChannelDesc* newSelection;  // one 8-bit channel of the document's size
  Handle newPath;                  // the plug-in puts a new handle here (ownership passes to the host)
  int16_t treatment;
  int16_t supportedTreatments;
  PIType hostSig;
  HandleProcs* handleProcs;
  PropertyProcs* propertyProcs;
  ChannelPortProcs* channelPortProcs;
  SPBasicSuite* sSPBasic;
  SPPluginRef plugInRef;
};
