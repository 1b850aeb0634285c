// The engine's settings: the scaler's options (multithreading, fractal zoom, reduction,
// film grain, sharpening) and whether vector instructions may be used. The scaler's
// control record mirrors them field by field.
//
// One set of settings is kept for the process, guarded by a lock. It is read only as a
// snapshot (a copy of this plain record): each scale and each decompressor takes its own
// copy when it starts and works from it, so a preview and a batch export that run at the
// same time never see each other's changes half-made.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>

#include <functional>
#include <stdint.h>

class RESIZEENGINE_EXPORT KWAVControlCenter {
 public:
  KWAVControlCenter() = default;  // the defaults below

  uint8_t MultiThreaded = 0;        // one worker per processor when set, else one
  uint8_t ZoomMappedCopy = 1;       // fractal zoom: 4x4 copy step
  uint8_t ZoomSmoothing = 1;        // fractal zoom: 4x4 filter step
  uint8_t ZoomErrorCorrect = 1;     // fractal zoom: 2x2 error correction
  uint8_t ZoomMarkFlat = 0;         // fractal zoom: low-variance blocks get the middle value
  uint8_t Unused5 = 0;              // read by nothing
  uint8_t Unused6 = 0;              // read by nothing
  uint8_t ZoomFlatBlocks = 0;       // fractal zoom: low-variance blocks skip the quad step
  uint8_t FilmGrain = 0;            // the scaler's noise step
  uint8_t Sharpen = 0;              // the scaler's sharpening step
  uint8_t UseVectorUnit = 1;        // vector instructions allowed
  uint32_t ReductionSubsteps = 2;   // the 2x reduction loop
  uint32_t ZoomQuadShift = 3;       // fractal zoom quad step, component 0
  uint32_t ZoomQuadShiftAlt = 3;    // fractal zoom quad step, other components
  uint32_t GrainAmount = 40;        // film grain strength
  uint32_t ZoomFilterWeight = 0;    // fractal zoom filter weight 1 - value / 100
  uint32_t Spare = 0;               // carried through the control record
  uint32_t SharpenMethod = 0;       // 0 unsharp mask, 1 high pass, 2 progressive, else none
  int32_t SharpenRadius = 3;        // unsharp mask radius
  double SharpenAmount = 0.25;
  double SharpenHighThreshold = 0.0;
  double SharpenLowThreshold = 0.0;
  float ZoomSearchFactor = 0.875f;  // fractal zoom penalty table
  uint32_t ZoomSearchLimit = 25;    // fractal zoom 2x2 and penalty searches
  uint8_t Reserved = 0;

  // A snapshot of the process-wide settings, taken under their lock. The first call
  // creates them with the defaults above.
  static KWAVControlCenter sharedCenter();
  // Replaces the process-wide settings as one change.
  static void setSharedCenter(const KWAVControlCenter& settings);
  // Runs change on the process-wide settings under their lock (a read-modify-write that no
  // other change can interleave with). change must not call back into this class.
  static void updateSharedCenter(const std::function<void(KWAVControlCenter&)>& change);
};
