// The engine's scaler: seven plain functions under their bare names and three records
// whose first field is their own size. A caller opens a scaler and gets a numeric handle,
// starts a scale with the sizes, pixel format and algorithm, hands over pixel buffers in
// one call (one-shot) or band by band (banded), and receives the output in buffers of its
// own; then it ends the scale and closes the handle.
//
// The settings that tune sharpening, film grain, reduction and the fractal zoom live in
// the engine's process-wide settings (KWAVControlCenter), copied to and from the control
// record by STGetScaleControlStruct and STSetScaleControlStruct. A scale takes a snapshot
// of them when it starts and works from it to its end.
//
// Result codes: 0 success; -18000 a required pointer is null; -18001 no such scaler;
// -18004 memory or an object was not obtained; -18006 unsupported pixel format; -18007
// the scale is not started; -18010 an indexed format without colours; -18014 a record of
// the wrong size; -18015 a setting or value outside its range; -18051 sizes that are not
// an exact power-of-two enlargement; -18200 a width or height of 0; 1003 no worker could
// be planned; other engine failures as their public codes.
//
// Threads: one caller thread drives a scaler; each scale runs its own workers. Different
// handles may be driven from different threads.
#pragma once

#include <ResizeEngine/APIConversions.h>
#include <ResizeEngine/ResizeEngineExport.h>

#include <stdint.h>

// 96 bytes: the settings, field by field as KWAVControlCenter holds them.
struct STScaleControlStruct {
  uint32_t StructSize;         // 96; written by STGetScaleControlStruct, not checked by Set
  uint8_t MultiThreaded;       // a scaler opened afterwards runs one worker per processor
  uint8_t FilmGrain;           // film grain after scaling
  uint8_t ZoomMappedCopy;      // fractal zoom: 4x4 copy step
  uint8_t ZoomSmoothing;       // fractal zoom: 4x4 filter step
  uint8_t ZoomErrorCorrect;    // fractal zoom: 2x2 error correction
  uint8_t ZoomMarkFlat;        // fractal zoom: low-variance blocks get the middle value
  uint8_t ZoomFlatBlocks;      // fractal zoom: low-variance blocks skip the quad step
  uint8_t Sharpen;             // sharpening after scaling
  uint8_t UseVectorUnit;       // kernels may use vector instructions
  uint8_t Reserved13[3];
  uint32_t GrainAmount;        // film grain strength (40)
  uint32_t ReductionSubsteps;  // sub-steps per doubling of the reduction copier, 1 to 4
  uint32_t ZoomQuadShift;
  uint32_t ZoomQuadShiftAlt;
  float ZoomSearchFactor;
  uint32_t ZoomSearchLimit;
  uint32_t SharpenMethod;      // 0 unsharp mask, 1 high pass, 2 progressive
  uint32_t SharpenRadius;      // unsharp mask radius, 1 to 32
  double SharpenAmount;
  double SharpenHighThreshold;
  double SharpenLowThreshold;
  uint8_t Reserved72[4];
  uint32_t ZoomFilterWeight;   // percent
  uint32_t Spare;              // carried through unchanged
  uint8_t Reserved84[12];
};
static_assert(sizeof(STScaleControlStruct) == 96);

// 144 bytes. In: StructSize (144) to ColorTable; out: FirstInput to MaxOutputHeight.
struct STStartScaleStruct {
  uint32_t StructSize;
  int32_t InputX;
  int32_t InputY;
  uint32_t InputWidth;
  uint32_t InputHeight;
  int32_t OutputX;
  int32_t OutputY;
  uint32_t OutputWidth;
  uint32_t OutputHeight;
  // Bits 0-7 pixel code 0 to 22, bits 8-11 row order (1 top-down, 2 bottom-up), bits
  // 12-15 layout (0 colour interleaved with extras in planes, 1 all planar, 2 all
  // interleaved).
  uint32_t PixelFormat;
  uint16_t ExtraChannels;
  uint16_t Reserved42;
  uint32_t Algorithm;  // 0 reduction, 15 fractal with penalty, 16 bicubic, 32 ZOZED
  uint32_t Banded;     // 1: band by band; anything else: one call
  uint32_t Reserved52;
  STColorTable ColorTable;   // pixel code 12 only
  uint32_t FirstInput[4];    // x, y, width, height
  uint32_t FirstOutput[4];
  uint32_t MaxInputWidth;
  uint32_t MaxInputHeight;
  uint32_t MaxOutputWidth;
  uint32_t MaxOutputHeight;
  uint8_t Reserved136[8];
};
static_assert(sizeof(STStartScaleStruct) == 144);

// 80 bytes. Buffers are given as the address that image pixel (0, 0) would have in them.
struct STScaleImageStruct {
  uint32_t StructSize;  // 80
  uint32_t Reserved4;
  void** InputPlanes;
  uint32_t* InputRowBytes;
  void** OutputPlanes;
  uint32_t* OutputRowBytes;
  uint32_t StepMode;     // 2: the whole band in this call (the only mode)
  uint32_t PercentDone;  // out
  uint32_t NextInput[4];   // out: x, y, width, height; all 0 when none follows
  uint32_t NextOutput[4];  // out
};
static_assert(sizeof(STScaleImageStruct) == 80);

extern "C" {

// Fills the record from the process-wide settings. -18000 for a null record.
RESIZEENGINE_EXPORT int32_t STGetScaleControlStruct(STScaleControlStruct* record);
// Copies the record (all but its size and reserved bytes) into the process-wide settings.
// Values are checked when a scale that uses them starts. -18000 for a null record.
RESIZEENGINE_EXPORT int32_t STSetScaleControlStruct(const STScaleControlStruct* record);
RESIZEENGINE_EXPORT int32_t STOpenScaler(uint64_t* handle);
RESIZEENGINE_EXPORT int32_t STStartScale(uint64_t handle, STStartScaleStruct* start);
RESIZEENGINE_EXPORT int32_t STScaleImage(uint64_t handle, STScaleImageStruct* scale);
RESIZEENGINE_EXPORT int32_t STEndScale(uint64_t handle);
// Ends a scale still running on the handle first.
RESIZEENGINE_EXPORT int32_t STCloseScaler(uint64_t handle);

}  // extern "C"
