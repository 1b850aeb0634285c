// One banded scale on the engine's scaler, as the resize module's image source and the
// engine plug-ins' pixel source both drive it: the settings record written, a scaler opened
// and started for a source scene and a destination scene, then fed band by band (the
// scaler names the next input rectangle it needs and the next output rectangle it makes)
// until it is done, and closed.
//
// Coordinates. The scaler counts its rectangles from the origin of the scale: the input
// rectangles it names are moved by the input scene's destination origin, so they come back
// in the caller's pixels. When a side is "positioned", the caller's tile for that side
// starts where the tile's own scene says, and the plane address handed to the scaler is
// moved back to where pixel (0, 0) of the scale would be.
//
// Settings. The scaler's settings are process-wide (STSetScaleControlStruct) and a scale
// takes its snapshot of them when it starts. begin writes the caller's record and starts
// the scale under one process-wide lock, so a scale started on another thread at the same
// time can never start from this caller's settings or hand its own to this one.
//
// Results are the scaler's codes (0 or negative); begin on an open pass and step or end on
// a closed one are the caller's errors to answer in its own code (check isOpen first). One
// pass belongs to one thread at a time; the destructor closes a pass that is still open.
#pragma once

#include <ResizeEngine/ResizeEngineExport.h>
#include <ResizeEngine/STScaler.h>
#include <ResizeEngine/VTScene.h>

#include <cstdint>

// What a caller chooses of the start record beyond the sizes.
struct VTScaleStart {
  uint32_t pixelFormat = 0;  // row order and layout in bits 8-15, the pixel code below
  uint32_t algorithm = 16;   // 0 reduction, 15 fractal with penalty, 16 bicubic, 32 ZOZED
  uint8_t optionByte = 0;    // the byte that closes the start record
};

class RESIZEENGINE_EXPORT VTScalePass {
 public:
  VTScalePass() = default;
  ~VTScalePass();
  VTScalePass(const VTScalePass&) = delete;
  VTScalePass& operator=(const VTScalePass&) = delete;

  bool isOpen() const { return mScaler != 0; }

  // Starts scaling the destination pixels of `in` to the destination size of `out`. On
  // success `nextIn` is the first input rectangle (in the caller's pixels) and `nextOut`
  // the first output rectangle; on failure the pass stays closed.
  int32_t begin(const STScaleControlStruct& control, const VTScene& in, const VTScene& out, const VTScaleStart& start,
                bool inputPositioned, bool outputPositioned, VTRect* nextIn, VTRect* nextOut);

  // One band: the input tile's pixels (one plane, rows `inRowBytes` apart, `inPixelBytes`
  // per pixel, placed by `inScene`) into the output tile. Answers the next rectangles, the
  // progress in percent, and done once either next rectangle is empty or the progress is
  // 100.
  int32_t step(void* inBits, int64_t inRowBytes, int64_t inPixelBytes, const VTScene& inScene, void* outBits,
               int64_t outRowBytes, int64_t outPixelBytes, const VTScene& outScene, VTRect* nextIn, VTRect* nextOut,
               int* percent, bool* done);

  // Ends and closes the scale: the first failure of the two.
  int32_t end();

  int64_t originX() const { return mOriginX; }
  int64_t originY() const { return mOriginY; }

 private:
  uint64_t mScaler = 0;
  bool mInputPositioned = true;
  bool mOutputPositioned = true;
  int64_t mOriginX = 0;
  int64_t mOriginY = 0;
};
