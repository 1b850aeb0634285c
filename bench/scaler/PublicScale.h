// One whole scale through the scaler's public functions (open, start, one call for the
// whole image, end, close), as the benchmarks time it: one interleaved buffer a side, rows
// top down.
#pragma once

#include <ResizeEngine/STScaler.h>

#include <cstring>
#include <stdint.h>

struct PublicScale {
  const void* input;
  uint32_t inputRowBytes, inputWidth, inputHeight;
  void* output;
  uint32_t outputRowBytes, outputWidth, outputHeight;
  uint32_t pixelFormat;  // 0x2100: 8-bit RGB; 0x2113: 16-bit RGB
  uint32_t algorithm;    // 16: bicubic
};

inline int32_t RunPublicScale(const PublicScale& job, bool multiThreaded) {
  STScaleControlStruct control;
  STGetScaleControlStruct(&control);
  control.MultiThreaded = multiThreaded ? 1 : 0;
  STSetScaleControlStruct(&control);
  uint64_t handle = 0;
  int32_t status = STOpenScaler(&handle);
  if (status != 0) return status;
  STStartScaleStruct start;
  std::memset(&start, 0, sizeof start);
  start.StructSize = sizeof start;
  start.InputWidth = job.inputWidth;
  start.InputHeight = job.inputHeight;
  start.OutputWidth = job.outputWidth;
  start.OutputHeight = job.outputHeight;
  start.PixelFormat = job.pixelFormat;
  start.Algorithm = job.algorithm;
  status = STStartScale(handle, &start);
  if (status == 0) {
    void* inPlanes[1] = {const_cast<void*>(job.input)};
    void* outPlanes[1] = {job.output};
    uint32_t inRowBytes[1] = {job.inputRowBytes}, outRowBytes[1] = {job.outputRowBytes};
    STScaleImageStruct scale;
    std::memset(&scale, 0, sizeof scale);
    scale.StructSize = sizeof scale;
    scale.InputPlanes = inPlanes;
    scale.InputRowBytes = inRowBytes;
    scale.OutputPlanes = outPlanes;
    scale.OutputRowBytes = outRowBytes;
    scale.StepMode = 2;
    status = STScaleImage(handle, &scale);
    STEndScale(handle);
  }
  STCloseScaler(handle);
  return status;
}
