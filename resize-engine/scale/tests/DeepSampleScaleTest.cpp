// 16-bit samples through the public scaler's fractal zoom and its reduction: a smooth image
// at 16 bits must come out where and as the same image at 8 bits does (values x 257), and
// close to the function it samples at each output pixel's source position, for one and
// several workers. The caller's rows here are an odd number of bytes apart (the caller
// image pads every row by 5 bytes), so 16-bit gray rows do not start on whole samples: the
// zoom kernels, which step by samples, once read and wrote them a byte off from the third
// row on. 16-bit RGB passes through a translated copy and shows the path of 17-bit signed
// samples.
#include "ScalerTestSupport.h"

#include "MultipleThreadedScaleManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <string>

namespace {

class DeepSampleScale : public ScalerTest {};

// A function on the source pixel grid with values in [0, 1].
using Smooth = std::function<double(double x, double y, uint16_t component)>;

struct Shape {
  const char* name;
  Smooth value;
};

// Worst differences of one scale.
struct Errors {
  double fromFunction = 0;  // against the function at the output pixel's source position
  double fromShallow = 0;   // against the 8-bit result x 257
  uint32_t worstX = 0, worstY = 0;
  uint16_t worstComponent = 0;
};

// Scales through the public interface (one worker, or as many as the processors) or
// through a manager with a fixed number of workers.
int32_t Scale(CallerImage& input, CallerImage& output, const STStartScaleStruct& start, int workers) {
  if (workers <= 1 || workers == 99) {
    KWAVControlCenter::updateSharedCenter([&](KWAVControlCenter& c) { c.MultiThreaded = workers == 99 ? 1 : 0; });
    return ScaleOnce(input, output, start);
  }
  MultipleThreadedScaleManager manager(workers);
  STStartScaleStruct record = start;
  int32_t status = manager.StartScale(&record);
  if (status != 0) return status;
  STScaleImageStruct scale = ScaleRecord(input, output);
  status = manager.ScaleImage(&scale);
  if (status == 0 && scale.PercentDone != 100) status = -1;
  manager.EndScale();
  return status;
}

std::string WorkersName(int workers) {
  return workers == 99 ? "the processors' workers" : std::to_string(workers) + " worker(s)";
}

TEST_F(DeepSampleScale, SixteenBitZoomAndReductionFollowTheEightBitResult) {
  // A corner of a 600 x 300 picture: the shapes change per pixel as much as over the whole
  // picture, so the bounds below mean the same, while the scales take a fraction of the time.
  const uint32_t iw = 160, ih = 80;
  const double pw = 600, ph = 300;
  const Shape shapes[] = {
      {"ramp", [&](double x, double y, uint16_t c) {
         const double r = (x + 0.5 * y) / (pw - 1 + 0.5 * (ph - 1));
         return 0.05 + 0.9 * (c == 1 ? 1 - r : r);
       }},
      {"smooth 2-D", [&](double x, double y, uint16_t c) {
         const double u = 2 * std::numbers::pi * x / pw, v = 2 * std::numbers::pi * y / ph;
         return 0.5 + 0.3 * std::sin(1.5 * u + c) * std::cos(v - 0.5 * c) + 0.1 * (x / pw - 0.5);
       }},
  };
  struct Case {
    uint32_t ow, oh, algorithm;
  } const cases[] = {
      {2 * iw, 2 * ih, 15},          // fractal 2x zoom
      {iw / 2, ih / 2, 0},           // reduction by half
      {2 * iw / 5, 2 * ih / 5, 0},   // reduction to 0.4
      {5 * iw / 2, 5 * ih / 2, 0},   // 2.5x: the reduction's inner zoom, then a reduction
  };
  struct Format {
    uint32_t deep, shallow;
  } const formats[] = {{0x2115, 0x210E}, {0x2113, 0x2100}};  // gray, RGB
  const int workerCounts[] = {1, 3, 99};

  for (const Format& format : formats) {
    for (const Shape& shape : shapes) {
      CallerImage deepIn(format.deep, 0, iw, ih), shallowIn(format.shallow, 0, iw, ih);
      deepIn.Fill([&](uint32_t x, uint32_t y, uint16_t c) {
        return static_cast<uint32_t>(std::lround(shape.value(x, y, c) * 65535));
      });
      shallowIn.Fill([&](uint32_t x, uint32_t y, uint16_t c) {
        return static_cast<uint32_t>(std::lround(shape.value(x, y, c) * 255));
      });
      for (const Case& c : cases) {
        for (int workers : workerCounts) {
          CallerImage deepOut(format.deep, 0, c.ow, c.oh), shallowOut(format.shallow, 0, c.ow, c.oh);
          const STStartScaleStruct deepStart = StartRecord(iw, ih, c.ow, c.oh, format.deep, 0, c.algorithm);
          const STStartScaleStruct shallowStart = StartRecord(iw, ih, c.ow, c.oh, format.shallow, 0, c.algorithm);
          ASSERT_EQ(Scale(deepIn, deepOut, deepStart, workers), 0);
          ASSERT_EQ(Scale(shallowIn, shallowOut, shallowStart, workers), 0);

          Errors errors;
          const double sx = static_cast<double>(iw) / c.ow, sy = static_cast<double>(ih) / c.oh;
          for (uint16_t k = 0; k < deepOut.Components(); ++k) {
            for (uint32_t y = 0; y < c.oh; ++y) {
              for (uint32_t x = 0; x < c.ow; ++x) {
                const double fx = std::clamp((x + 0.5) * sx - 0.5, 0.0, iw - 1.0);
                const double fy = std::clamp((y + 0.5) * sy - 0.5, 0.0, ih - 1.0);
                const double got = deepOut.Get(x, y, k);
                const double fromFunction = std::abs(got - shape.value(fx, fy, k) * 65535);
                const double fromShallow = std::abs(got - 257.0 * shallowOut.Get(x, y, k));
                if (fromFunction > errors.fromFunction) {
                  errors.fromFunction = fromFunction;
                  errors.worstX = x;
                  errors.worstY = y;
                  errors.worstComponent = k;
                }
                errors.fromShallow = std::max(errors.fromShallow, fromShallow);
              }
            }
          }
          // One source pixel of the steepest shape moves the value by about 360: 1% of the
          // range allows half a pixel of position convention and the zoom's own texture,
          // while a position error of two pixels or a wrong sample range is beyond it. The
          // 8-bit result carries its own rounding of up to a few levels of 257.
          EXPECT_LT(errors.fromFunction, 0.01 * 65535)
              << shape.name << ", format " << std::hex << format.deep << std::dec << ", to " << c.ow << " x " << c.oh
              << ", algorithm " << c.algorithm << ", " << WorkersName(workers) << ": worst at (" << errors.worstX
              << ", " << errors.worstY << ") component " << errors.worstComponent;
          EXPECT_LT(errors.fromShallow, 0.02 * 65535)
              << shape.name << ", format " << std::hex << format.deep << std::dec << ", to " << c.ow << " x " << c.oh
              << ", algorithm " << c.algorithm << ", " << WorkersName(workers) << " against 8 bits";
        }
      }
    }
  }
}

}  // namespace
