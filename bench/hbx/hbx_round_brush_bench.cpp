// A 2,000-point round-brush stroke of radius 100 (feather 50) across a 6000 x 4000 16-bit
// tiled mask, from the first dab until EndBrushStroke has joined every job, beside OpenCV
// drawing the same polyline as an anti-aliased line 200 pixels thick into a 16-bit matrix
// of the same size (no feather: the nearest thing it has), in one run. Best of 3 each. The
// brush's line ends with a checksum of the mask it painted, so that a change meant to make
// it faster can be shown to paint the same pixels.
//   hbx_round_brush_bench
#include "BenchHelp.h"
#include "BenchOwnHome.h"

#include <HBX/HBXRoundBrush.h>

#include <ZRCore/ZRImage.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <vector>

#if HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

namespace {

constexpr int32_t kWidth = 6000;
constexpr int32_t kHeight = 4000;
constexpr int kPoints = 2000;
constexpr float kRadius = 100.0f;
constexpr int kRepeats = 3;

std::vector<ZRPointF> Path() {
  std::vector<ZRPointF> points;
  for (int i = 0; i < kPoints; ++i) {
    const float t = float(i) / (kPoints - 1);
    points.push_back(ZRPointF{200.0f + t * 5600.0f, 2000.0f + 1500.0f * std::sin(t * 12.0f)});
  }
  return points;
}

double OursOnce(const std::vector<ZRPointF>& points, uint64_t* checksum = nullptr) {
  __ZRImage* mask = nullptr;
  if (ZRImageCreateWithParams2(ZRRect{0, 0, kWidth, kHeight}, 16, 1, ZRColorSpaceType(0), 0,
                               ZRImageDataSourceType(0), &mask) != 0)
    return -1;
  ZRImageFill(mask, 0);
  auto* brush = new HBXRoundBrush();
  const auto start = std::chrono::steady_clock::now();
  HBXRoundBrushStartParams params;
  params.targetImage = mask;
  params.feather = 50;
  brush->StartBrushStroke(params);
  for (ZRPointF p : points) {
    HBXRoundBrushStrokeParams dab;
    dab.brush = HBXBrushRec{p.x, p.y, kRadius, 1.0f};
    brush->SetBrush(dab);
    brush->DrawBrushStroke(nullptr, nullptr, nullptr, nullptr, nullptr);
  }
  brush->EndBrushStroke();
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (checksum) {
    // FNV-1a of the painted mask, so that a faster brush can be shown to paint the same.
    std::vector<uint16_t> row(kWidth);
    uint64_t hash = 1469598103934665603ull;
    for (int32_t y = 0; y < kHeight; ++y) {
      ZRImageRead2(mask, ZRRect{0, y, kWidth, 1}, 0, 0, row.data(), kWidth * 2, 0);
      for (uint16_t v : row) hash = (hash ^ v) * 1099511628211ull;
    }
    *checksum = hash;
  }
  brush->Release();
  ZRImageRelease(mask);
  return seconds;
}

#if HAVE_OPENCV
double OpenCVOnce(const std::vector<ZRPointF>& points) {
  cv::Mat mask(kHeight, kWidth, CV_16UC1, cv::Scalar(0));
  std::vector<cv::Point> line;
  for (ZRPointF p : points) line.emplace_back(int(std::lround(p.x)), int(std::lround(p.y)));
  const auto start = std::chrono::steady_clock::now();
  cv::polylines(mask, line, false, cv::Scalar(65535), int(2 * kRadius), cv::LINE_AA);
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
#endif

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv,
                        "hbx_round_brush_bench: a 2,000-point round-brush stroke of radius 100 on a 6000 x 4000\n"
                        "16-bit mask, beside OpenCV's thick anti-aliased polyline of the same path. No arguments.\n"))
    return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  const std::vector<ZRPointF> points = Path();
  double ours = 1e9;
  uint64_t checksum = 0;
  for (int i = 0; i < kRepeats; ++i) ours = std::min(ours, OursOnce(points, i == 0 ? &checksum : nullptr));
  std::printf("round brush stroke (2000 points, radius 100, 16-bit 6000x4000): %.3f s (mask %016llx)\n", ours,
              static_cast<unsigned long long>(checksum));
#if HAVE_OPENCV
  double theirs = 1e9;
  for (int i = 0; i < kRepeats; ++i) theirs = std::min(theirs, OpenCVOnce(points));
  std::printf("OpenCV polylines, thickness 200, LINE_AA, same path:            %.3f s\n", theirs);
#endif
  return ours < 1.0 ? 0 : 1;
}
