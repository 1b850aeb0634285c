// Enlargement quality and time on natural photographs: every image is halved and enlarged
// back 2x by the public scaler (the fractal zoom with the penalty, the reduction path, ZOZED
// and the engine's bicubic) and by OpenCV (INTER_CUBIC, INTER_LANCZOS4, and its cubic on the
// engine's sample grid), for 8- and 16-bit RGB, in one run. Two ways of lining the half-size
// image up with the original are measured, each with its own halving, since an enlargement
// is only right or wrong against the grid its source was made on:
//   sample:  the engine's grid. Output pixel 2i lies on source pixel i (output column j
//            takes the source position j / 2). The half is made on that grid: each of its
//            pixels is the 2-pixel area (weights 1/4, 1/2, 1/4 on each axis) centred on every
//            other pixel of the original.
//   centred: OpenCV's grid. Source pixel i covers output pixels 2i and 2i + 1 (output
//            column j takes (j + 0.5) / 2 - 0.5). The half is the 2 x 2 block means
//            (INTER_AREA).
// Reported against the original: PSNR, SSIM (luma, 11 x 11 Gaussian windows, sigma 1.5),
// the displacement of the enlargement from the original found by phase correlation (output
// pixels, x and y: what the grid of a method really is), the mean gradient magnitude at
// the original's edges (sharpness; the original's own value is the yardstick), the time
// (best of three runs after a warm-up), and how far the enlargement halved again the same
// way lies from the image it was made from (mean absolute difference on the 8-bit scale).
// A summary per depth gives each method's mean PSNR and SSIM on both grids, its difference
// from OpenCV's cubic on the same grid and the images where it is better.
//
//   zoom_quality_bench --png OUTDIR IMAGE...   write each image as a PNG into OUTDIR
//   zoom_quality_bench IMAGE...                evaluate (run_zoom_quality converts first)
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "PublicScale.h"
#include "ZoomMeasures.h"

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using bench::EdgeGradient;
using bench::Luma;
using bench::Psnr;

// The best of three runs: one run of a small image is at the mercy of whatever else the
// machine does.
double Millis(const std::function<void()>& run) {
  double best = 1e300;
  for (int i = 0; i < 3; ++i) {
    const auto start = std::chrono::steady_clock::now();
    run();
    best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
  }
  return best;
}

// The whole public sequence on all processors, one call for the whole image.
int32_t Scale(const cv::Mat& in, cv::Mat& out, uint32_t algorithm) {
  const uint32_t format = in.depth() == CV_8U ? 0x2100 : 0x2113;  // RGB, top row first, interleaved
  return RunPublicScale({in.ptr<uint8_t>(), static_cast<uint32_t>(in.step), static_cast<uint32_t>(in.cols),
                         static_cast<uint32_t>(in.rows), out.ptr<uint8_t>(), static_cast<uint32_t>(out.step),
                         static_cast<uint32_t>(out.cols), static_cast<uint32_t>(out.rows), format, algorithm},
                        true);
}

// The mean SSIM of the luma planes (values on the 8-bit scale).
double Ssim(const cv::Mat& a, const cv::Mat& b) {
  const double c1 = (0.01 * 255) * (0.01 * 255), c2 = (0.03 * 255) * (0.03 * 255);
  const cv::Mat x = Luma(a), y = Luma(b);
  cv::Mat mx, my, sxx, syy, sxy;
  const cv::Size window(11, 11);
  cv::GaussianBlur(x, mx, window, 1.5);
  cv::GaussianBlur(y, my, window, 1.5);
  cv::GaussianBlur(x.mul(x), sxx, window, 1.5);
  cv::GaussianBlur(y.mul(y), syy, window, 1.5);
  cv::GaussianBlur(x.mul(y), sxy, window, 1.5);
  sxx -= mx.mul(mx);
  syy -= my.mul(my);
  sxy -= mx.mul(my);
  cv::Mat numerator = (2 * mx.mul(my) + c1).mul(2 * sxy + c2);
  cv::Mat denominator = (mx.mul(mx) + my.mul(my) + c1).mul(sxx + syy + c2);
  cv::Mat map;
  cv::divide(numerator, denominator, map);
  return cv::mean(map)[0];
}

// The two grids a half-size image can sit on against its original.
enum class Grid { kSample, kCentred };

// Halves an image of even sides on the grid: block means for the centred grid, the 2-pixel
// area centred on every other pixel for the sample grid (the first row and column reflect
// their neighbours, the way a sensor's edge would continue).
cv::Mat Halve(const cv::Mat& image, Grid grid) {
  const cv::Size half(image.cols / 2, image.rows / 2);
  cv::Mat result;
  if (grid == Grid::kCentred) {
    cv::resize(image, result, half, 0, 0, cv::INTER_AREA);
    return result;
  }
  cv::Mat wide, filtered;
  image.convertTo(wide, CV_64F);
  const cv::Mat taps = (cv::Mat_<double>(1, 3) << 0.25, 0.5, 0.25);
  cv::sepFilter2D(wide, filtered, CV_64F, taps, taps.t(), cv::Point(-1, -1), 0, cv::BORDER_REFLECT_101);
  cv::Mat picked(half, filtered.type());
  for (int y = 0; y < half.height; ++y) {
    const cv::Vec3d* from = filtered.ptr<cv::Vec3d>(2 * y);
    cv::Vec3d* to = picked.ptr<cv::Vec3d>(y);
    for (int x = 0; x < half.width; ++x) to[x] = from[2 * x];
  }
  picked.convertTo(result, image.type());
  return result;
}

// OpenCV's cubic on the sample grid: output column j takes the source position j / 2.
void CubicOnSamples(const cv::Mat& half, cv::Mat& out) {
  const cv::Mat inverse = (cv::Mat_<double>(2, 3) << 0.5, 0, 0, 0, 0.5, 0);
  cv::warpAffine(half, out, inverse, out.size(), cv::INTER_CUBIC | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
}

// How far the enlargement lies from the original, in output pixels (phase correlation of
// the lumas): about (0.5, 0.5) for an enlargement of the sample grid measured against the
// centred one, (-0.5, -0.5) the other way round.
cv::Point2d Displacement(const cv::Mat& original, const cv::Mat& enlarged) {
  cv::Mat window;
  cv::createHanningWindow(window, original.size(), CV_64F);
  return cv::phaseCorrelate(Luma(original), Luma(enlarged), window);
}

// The mean absolute difference between the enlargement halved again on the grid and its
// source, on the 8-bit scale.
double HalvingDifference(const cv::Mat& enlarged, const cv::Mat& source, Grid grid) {
  cv::Mat difference;
  cv::absdiff(Halve(enlarged, grid), source, difference);
  const cv::Scalar mean = cv::mean(difference);
  return (mean[0] + mean[1] + mean[2]) / 3.0 / (source.depth() == CV_8U ? 1.0 : 257.0);
}

}  // namespace

const char kUsage[] = R"(Usage: zoom_quality_bench IMAGE...
       zoom_quality_bench --png OUTDIR IMAGE...

Enlargement quality and time on photographs: each image is halved and enlarged back 2x by
the scaler (fractal zoom, reduction path, ZOZED, bicubic) and by OpenCV (INTER_CUBIC,
INTER_LANCZOS4, and its cubic on the engine's sample grid), in 8 and 16 bits, on two grids:
"sample" (output pixel 2i on source pixel i, as the engine enlarges; the half made by a
2-pixel area centred on every other pixel) and "centred" (OpenCV's; the half made by 2 x 2
block means). Prints PSNR, SSIM, the displacement from the original found by phase
correlation, edge sharpness, the time (best of three) and how far the enlargement halved
again lies from its source; then per depth and grid each method's mean PSNR and SSIM, the
difference from OpenCV's cubic on the same grid and on how many images it is better. The
--png form only writes each image as a PNG into OUTDIR (bench/scaler/run_zoom_quality does
both on OpenCV's sample photographs).
)";

namespace {

struct Method {
  const char* name;
  int interpolation;   // OpenCV's resize, -1 for none
  uint32_t algorithm;  // the scaler's, when neither of OpenCV's is used
  bool cubicOnSamples;
};

const Method kMethods[] = {{"fractal zoom (15)", -1, 15, false},   {"reduction (0)", -1, 0, false},
                           {"ZOZED (32)", -1, 32, false},          {"engine bicubic (16)", -1, 16, false},
                           {"OpenCV cubic", cv::INTER_CUBIC, 0, false}, {"OpenCV cubic, sample", -1, 0, true},
                           {"OpenCV Lanczos4", cv::INTER_LANCZOS4, 0, false}};
constexpr size_t kMethodCount = sizeof kMethods / sizeof kMethods[0];
constexpr size_t kOpenCVCubic = 4, kOpenCVCubicOnSamples = 5;

// OpenCV's cubic on the grid: what every method of that grid is held against.
size_t CubicOf(Grid grid) { return grid == Grid::kSample ? kOpenCVCubicOnSamples : kOpenCVCubic; }

const char* NameOf(Grid grid) { return grid == Grid::kSample ? "sample" : "centred"; }

struct Score {
  double psnr = 0, ssim = 0;
  bool ok = false;
};

// Enlarges `half` into `out` with the method; the time is the best of three after a warm-up.
int32_t Enlarge(const Method& m, const cv::Mat& half, cv::Mat& out, double& ms) {
  int32_t status = 0;
  std::function<void()> run;
  if (m.cubicOnSamples) run = [&] { CubicOnSamples(half, out); };
  else if (m.interpolation >= 0) run = [&] { cv::resize(half, out, out.size(), 0, 0, m.interpolation); };
  else run = [&] { status |= Scale(half, out, m.algorithm); };
  run();
  ms = Millis(run);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  if (argc > 2 && std::strcmp(argv[1], "--png") == 0) {
    for (int i = 3; i < argc; ++i) {
      const cv::Mat image = cv::imread(argv[i], cv::IMREAD_COLOR);
      std::string name = argv[i];
      name = name.substr(name.find_last_of('/') + 1);
      name = std::string(argv[2]) + "/" + name.substr(0, name.find_last_of('.')) + ".png";
      if (image.empty() || !cv::imwrite(name, image)) {
        std::fprintf(stderr, "cannot convert %s\n", argv[i]);
        return 1;
      }
    }
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: zoom_quality_bench [--png OUTDIR] IMAGE...\n");
    return 2;
  }
  const Grid grids[] = {Grid::kSample, Grid::kCentred};
  int failures = 0;
  for (int depth : {CV_8U, CV_16U}) {
    // scores[grid][method][image]
    std::vector<std::vector<std::vector<Score>>> scores(2, std::vector<std::vector<Score>>(kMethodCount));
    for (size_t g = 0; g < 2; ++g) {
      const Grid grid = grids[g];
      std::printf("\n%s RGB, %s grid: halved %s, enlarged 2x\n", depth == CV_8U ? "8-bit" : "16-bit", NameOf(grid),
                  grid == Grid::kSample ? "by the 2-pixel area on every other pixel" : "by block means (INTER_AREA)");
      std::printf("  %-18s %-21s %8s %7s %15s %9s %8s %8s\n", "image", "method", "PSNR", "SSIM", "shift x, y",
                  "edge grad", "ms", "halved");
      for (int i = 1; i < argc; ++i) {
        cv::Mat bgr = cv::imread(argv[i], cv::IMREAD_COLOR);
        if (bgr.empty()) {
          std::fprintf(stderr, "cannot read %s\n", argv[i]);
          return 1;
        }
        bgr = bgr(cv::Rect(0, 0, bgr.cols & ~1, bgr.rows & ~1)).clone();
        cv::Mat original;
        cv::cvtColor(bgr, original, cv::COLOR_BGR2RGB);
        if (depth == CV_16U) original.convertTo(original, CV_16U, 257.0);
        const cv::Mat half = Halve(original, grid);
        const cv::Mat edges = bench::EdgeMask(original);
        std::string name = argv[i];
        name = name.substr(name.find_last_of('/') + 1);
        std::printf("  %-18s %-21s %8s %7s %15s %9.2f\n", name.c_str(), "(original)", "", "", "",
                    EdgeGradient(original, edges));
        for (size_t k = 0; k < kMethodCount; ++k) {
          const Method& m = kMethods[k];
          cv::Mat out(original.rows, original.cols, original.type(), cv::Scalar::all(0));
          double ms = 0;
          if (const int32_t status = Enlarge(m, half, out, ms)) {
            std::printf("  %-18s %-21s failed with %d\n", name.c_str(), m.name, status);
            ++failures;
            scores[g][k].push_back(Score());
            continue;
          }
          const Score score{Psnr(original, out), Ssim(original, out), true};
          scores[g][k].push_back(score);
          const cv::Point2d shift = Displacement(original, out);
          std::printf("  %-18s %-21s %8.2f %7.4f %7.2f,%7.2f %9.2f %8.1f %8.3f\n", name.c_str(), m.name, score.psnr,
                      score.ssim, shift.x, shift.y, EdgeGradient(out, edges), ms, HalvingDifference(out, half, grid));
        }
      }
    }
    // Each method on each grid against OpenCV's cubic on the same grid, over the images
    // both enlarged.
    std::printf("\n%s RGB summary: mean over the images; difference from OpenCV's cubic on the same grid\n",
                depth == CV_8U ? "8-bit" : "16-bit");
    std::printf("  %-21s %-8s %8s %7s %9s %9s %7s\n", "method", "grid", "PSNR", "SSIM", "dPSNR", "dSSIM", "better");
    for (size_t k = 0; k < kMethodCount; ++k) {
      for (size_t g = 0; g < 2; ++g) {
        const std::vector<Score>& mine = scores[g][k];
        const std::vector<Score>& cubic = scores[g][CubicOf(grids[g])];
        double psnr = 0, ssim = 0, dPsnr = 0, dSsim = 0;
        int counted = 0, better = 0;
        for (size_t i = 0; i < mine.size(); ++i) {
          if (!mine[i].ok || !cubic[i].ok) continue;
          ++counted;
          psnr += mine[i].psnr;
          ssim += mine[i].ssim;
          dPsnr += mine[i].psnr - cubic[i].psnr;
          dSsim += mine[i].ssim - cubic[i].ssim;
          if (mine[i].psnr > cubic[i].psnr) ++better;
        }
        if (counted == 0) continue;
        std::printf("  %-21s %-8s %8.2f %7.4f %+9.2f %+9.4f %3d/%-3d\n", kMethods[k].name, NameOf(grids[g]),
                    psnr / counted, ssim / counted, dPsnr / counted, dSsim / counted, better, counted);
      }
    }
  }
  return failures == 0 ? 0 : 1;
}
