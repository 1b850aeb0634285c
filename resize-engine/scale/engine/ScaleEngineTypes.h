// The values and result codes of the partition scale engine.
#pragma once

#include <stdint.h>

// Which procedure resamples: 0 the bicubic procedure. (Types 1 to 3, the exact-2x
// procedure, are refused: that procedure writes nothing.)
enum EScaleEngineType : int32_t {
  BicubicScaleEngine = 0,
};

enum EScalePartitionMethod : int32_t {
  ScaleInputPartition = 0,        // refused: the run cannot be carried through
  ScalePartitionerPartition = 1,  // the engine hands out output partitions
  ScaleOutputPartition = 2,       // the caller chooses output partitions
};

enum EScaleChannelMethod : int32_t {
  ScaleAllChannels = 0,      // one input image carries every component
  ScaleChannelByChannel = 1, // one component at a time, a new input and output per component
};

enum EScaleProcessStates : int32_t {
  ScaleProcessing = 0,
  ScaleNeedsPartition = 1,
  ScaleNeedsInput = 2,
  ScaleNeedsOutput = 3,
  ScaleIdle = 4,
};

// Result codes (0 success); codes of stores and copiers pass through unchanged.
enum : int32_t {
  kScaleEngineCreateFailed = 1,     // an instance or the procedure's copier was not created
  kScaleEngineNotStarted = 100,     // the engine is not started
  kScaleEngineNoScaleType = 101,    // Start without a scale type
  kScaleEngineNoIOMethods = 102,    // Start without I/O methods or maximum partition
  kScaleEngineStarted = 103,        // Start while already started
  kScaleEngineNoColorFormat = 104,  // Start without a colour format
  kScaleEngineBadInput = 105,       // input rectangle empty or not at (0, 0)
  kScaleEngineBadOutput = 106,      // output rectangle empty or not at (0, 0)
  kScaleEngineBadRegion = 107,      // output region not inside the output rectangle
  kScaleEngineBadFormat = 108,      // a format the engine cannot scale, or no components
  kScaleEngineMisfit = 109,         // a partition larger than its maximum or outside its bounds
  kScaleEngineImageSize = 110,      // an image of another size than its partition
  kScaleEngineImageComponents = 111, // an image of another component count or size
  kScaleEngineBadArgument = 1005,   // a setting the engine refuses, a thread index out of range,
                                    // or a call in a state that does not take it
};
