// The records the engine automation hands the engine filter, one per command. They live
// in the automation's memory for one play and travel inside the command descriptor as
// tokens of the bundle's live-object registry, never as addresses.
// The resize module's VTRecords (ResizePipeline/VTRecords.h) are value records that never
// leave the module's memory; these travel to another plug-in inside command descriptors and
// carry the scaler's control record and the scratch files.
#pragma once

#include <PSEngine/VTFileUtils.h>
#include <PSEngine/VTUtils.h>

#include <PSHostAPI/PITypes.h>

#include <ResizeEngine/STScaler.h>
#include <ResizeSettings/VTBatchData.h>

#include <cstdint>

class FilterBatchSettings;

// 'GtIm'.
struct VTGetSceneData {
  int32_t resolution;
  VTScene scene;
  double cropAngle;
  VTBatchData batch;
  STScaleControlStruct control;
  FilterBatchSettings* batchSettings;
};

struct VTLayerRecord {
  int32_t layerIndex;
  bool visible;
  int32_t channelCount;
  VTFileSpec* files;  // one per colour channel
};

// 'SvAl'.
struct VTSaveAlphaData {
  int32_t count;
  VTFileSpec* files;
};

// 'SvLy'.
struct VTSaveLayerData {
  int32_t count;
  VTLayerRecord* layers;
};

// 'WrAl'.
struct VTWriteAlphaData {
  int32_t alphaIndex;
  VTFileSpec* file;
  VTScene scene;
  int32_t width;   // the document before the resize
  int32_t height;
  STScaleControlStruct control;
};

// 'WrLy'.
struct VTWriteLayerData {
  int32_t channelCount;
  VTFileSpec* files;
  VTScene scene;
  int32_t width;
  int32_t height;
  STScaleControlStruct control;
};

// 'Wgwd'.
struct VTWriteGalleryWrapData {
  VTScene scene;
  int32_t width;
  int32_t height;
  int32_t thickness;
  int32_t method;
  float overlayR;
  float overlayG;
  float overlayB;
  float overlayA;
};

// Commands and the keys their records travel under (the key is also the record's kind in
// the live-object registry).
enum : uint32_t {
  kVTCommandKey = PSFourCC("Cmd "),
  kVTCommandType = PSFourCC("TCmd"),
  kVTResultKey = PSFourCC("Rslt"),
  kVTCmdGetScene = PSFourCC("GtIm"),
  kVTCmdSaveAlpha = PSFourCC("SvAl"),
  kVTCmdSaveLayers = PSFourCC("SvLy"),
  kVTCmdWriteAlpha = PSFourCC("WrAl"),
  kVTCmdWriteLayer = PSFourCC("WrLy"),
  kVTCmdWriteWings = PSFourCC("Wgwd"),
  kVTKeyGetScene = PSFourCC("ggsd"),
  kVTKeySaveAlpha = PSFourCC("gsad"),
  kVTKeySaveLayers = PSFourCC("gsld"),
  kVTKeyWriteAlpha = PSFourCC("gwad"),
  kVTKeyWriteLayer = PSFourCC("gwld"),
  kVTKeyWriteWings = PSFourCC("gwwd"),
};

// The event identifier the engine filter is played under unless the proxy information
// file names another.
#define kVTEngineFilterEventID "com.mavrelsoftware.hbx.kestinresizestandalone.11.engine.filter"
#define kVTEngineAutomationEventID "com.mavrelsoftware.hbx.kestinresizestandalone.11.engine.automation"
