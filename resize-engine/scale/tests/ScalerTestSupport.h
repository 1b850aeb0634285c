// Driving the public scaler in tests: settings reset to their defaults around every test,
// and a one-shot or banded scale of caller images.
#pragma once

#include "CallerImage.h"

#include <ResizeEngine/KWAVControlCenter.h>
#include <ResizeEngine/STScaler.h>

#include <gtest/gtest.h>

#include <cstring>

// Restores the engine settings the test changed.
class ScalerTest : public testing::Test {
 protected:
  void SetUp() override { KWAVControlCenter::setSharedCenter(KWAVControlCenter()); }
  void TearDown() override { KWAVControlCenter::setSharedCenter(KWAVControlCenter()); }

  static void Change(const std::function<void(KWAVControlCenter&)>& change) {
    KWAVControlCenter::updateSharedCenter(change);
  }
};

inline STStartScaleStruct StartRecord(uint32_t inWidth, uint32_t inHeight, uint32_t outWidth, uint32_t outHeight,
                                      uint32_t format, uint16_t extras = 0, uint32_t algorithm = 16,
                                      uint32_t banded = 0) {
  STStartScaleStruct start;
  std::memset(&start, 0, sizeof start);
  start.StructSize = sizeof start;
  start.InputWidth = inWidth;
  start.InputHeight = inHeight;
  start.OutputWidth = outWidth;
  start.OutputHeight = outHeight;
  start.PixelFormat = format;
  start.ExtraChannels = extras;
  start.Algorithm = algorithm;
  start.Banded = banded;
  return start;
}

inline STScaleImageStruct ScaleRecord(CallerImage& input, CallerImage& output) {
  STScaleImageStruct scale;
  std::memset(&scale, 0, sizeof scale);
  scale.StructSize = sizeof scale;
  scale.InputPlanes = input.Planes();
  scale.InputRowBytes = input.RowBytes();
  scale.OutputPlanes = output.Planes();
  scale.OutputRowBytes = output.RowBytes();
  scale.StepMode = 2;
  return scale;
}

// Opens a scaler, scales the whole input in one call and closes it; the result of the
// first failing call, else 0.
inline int32_t ScaleOnce(CallerImage& input, CallerImage& output, STStartScaleStruct start) {
  uint64_t handle = 0;
  int32_t status = STOpenScaler(&handle);
  if (status != 0) return status;
  status = STStartScale(handle, &start);
  if (status == 0) {
    STScaleImageStruct scale = ScaleRecord(input, output);
    status = STScaleImage(handle, &scale);
    if (status == 0 && scale.PercentDone != 100) status = -1;
    STEndScale(handle);
  }
  STCloseScaler(handle);
  return status;
}
