// Channel ports and the descriptions of a document's channels and layers as the host shows
// them to filter, selection and format plug-ins.
#pragma once

#include "PITypes.h"

#define kPSChannelPortsSuite "Photoshop ChannelPorts Suite for Plug-ins"
#define kPSChannelPortsSuiteVersion1 1

// Memory of pixels: sample (row r, column c) starts at bit bitOffset + r × rowBits + c × colBits
// from `data`. rowBits and colBits may spread one channel through interleaved memory.
struct PixelMemoryDesc {
  void* data;
  int32_t rowBits;
  int32_t colBits;
  int32_t bitOffset;
  int32_t depth;  // bits per sample: 8, 16 (0..32768) or 32 (float)
};

// Reading with scaling: the source rectangle (channel pixels) is mapped onto the
// destination rectangle; the host scales when their sizes differ.
struct PSScaling {
  VRect sourceRect;
  VRect destinationRect;
};

// Photoshop channel types.
enum : int16_t {
  ctUnspecified = 0,
  ctRed = 1,
  ctGreen = 2,
  ctBlue = 3,
  ctCyan = 4,
  ctMagenta = 5,
  ctYellow = 6,
  ctBlack = 7,
  ctL = 8,
  ctA = 9,
  ctB = 10,
  ctDuotone = 11,
  ctIndex = 12,
  ctBitmap = 13,
  ctColorSelected = 14,
  ctColorProtected = 15,
  ctTransparency = 16,
  ctLayerMask = 17,
  ctInvertedLayerMask = 18,
  ctSelectionMask = 19,
};

struct ReadChannelDesc {
  int32_t minVersion;
  int32_t maxVersion;
  ReadChannelDesc* next;
  PIChannelPort port;
  VRect bounds;
  int32_t depth;
  VPoint tileSize;
  VPoint tileOrigin;
  Boolean target;
  Boolean shown;
  int16_t channelType;
  void* contextInfo;
  const char* name;           // UTF-8, may be null
  PIChannelPort writePort;    // null when the plug-in may not write the channel
  const ASUnicode* unicodeName;  // zero-terminated UTF-16, may be null
};

struct WriteChannelDesc {
  int32_t minVersion;
  int32_t maxVersion;
  WriteChannelDesc* next;
  PIChannelPort port;
  VRect bounds;
  int32_t depth;
  VPoint tileSize;
  VPoint tileOrigin;
  int16_t channelType;
  int16_t padding;
  void* contextInfo;
  const char* name;
};

struct ReadLayerDesc {
  int32_t minVersion;
  int32_t maxVersion;
  ReadLayerDesc* next;
  ReadChannelDesc* compositeChannelsList;
  ReadChannelDesc* transparency;
  ReadChannelDesc* layerMask;
  int32_t layerID;
  const char* name;               // UTF-8
  const ASUnicode* unicodeName;   // zero-terminated UTF-16
};

struct ReadImageDocumentDesc {
  int32_t minVersion;
  int32_t maxVersion;
  int32_t imageMode;
  int32_t depth;
  VRect bounds;
  Fixed hResolution;
  Fixed vResolution;
  ReadChannelDesc* targetCompositeChannels;
  ReadChannelDesc* targetTransparency;
  ReadChannelDesc* targetLayerMask;
  ReadChannelDesc* mergedCompositeChannels;
  ReadChannelDesc* mergedTransparency;
  ReadChannelDesc* alphaChannels;
  ReadChannelDesc* selection;
  ReadLayerDesc* layersDescriptor;
  const void* iCCprofileData;
  int32_t iCCprofileSize;
};

// Channel-port procedures of the filter and selection records.
struct ChannelPortProcs {
  int16_t channelPortProcsVersion;
  int16_t numChannelPortProcs;
  // Reads scaling->sourceRect of the port's channel scaled onto scaling->destinationRect,
  // writing only inside *writeRect; the memory's first sample is writeRect's top left.
  // *wroteRect receives the part written.
  OSErr (*readPixelsProc)(ChannelReadPort port, const PSScaling* scaling, const VRect* writeRect,
                          const PixelMemoryDesc* destination, VRect* wroteRect);
  // Writes *writeRect of the channel from the memory (its first sample is writeRect's top left).
  OSErr (*writeBasePixelsProc)(ChannelWritePort port, const VRect* writeRect, const PixelMemoryDesc* source);
  OSErr (*readPortForWritePortProc)(ChannelReadPort* readPort, ChannelWritePort writePort);
};

struct PSChannelPortsSuite1 {
  SPErr (*CountLevels)(PIChannelPort port, int32_t* count);
  SPErr (*GetDepth)(PIChannelPort port, int32_t* depth);
  SPErr (*GetDataBounds)(PIChannelPort port, VRect* bounds);
  SPErr (*GetWriteLimit)(PIChannelPort port, VRect* writeLimit);
  // Reads *rect of level 0 into the memory (its first sample is rect's top left); on return
  // *rect is the part read, clipped to the channel.
  SPErr (*ReadPixelsFromLevel)(PIChannelPort port, int32_t level, VRect* rect, const PixelMemoryDesc* destination);
  SPErr (*WritePixelsToBaseLevel)(PIChannelPort port, VRect* rect, const PixelMemoryDesc* source);
  SPErr (*ReadScaledPixels)(PIChannelPort port, VRect* readRect, const PSScaling* scaling,
                            const PixelMemoryDesc* destination);
};
