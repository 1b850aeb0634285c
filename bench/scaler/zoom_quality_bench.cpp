// Enlargement quality and time on natural photographs: every image is halved with an area
// filter and enlarged back 2x by the public scaler (the fractal zoom with the penalty, the
// reduction path, ZOZED and the engine's bicubic) and by OpenCV (INTER_CUBIC,
// INTER_LANCZOS4), for 8- and 16-bit RGB, in one run. Reported against the original: PSNR,
// SSIM (luma, 11 x 11 Gaussian windows, sigma 1.5), the mean gradient magnitude at the
// original's edges (sharpness; the original's own value is the yardstick), the time (best
// of three runs after a warm-up), and how far the enlargement halved again by area lies
// from the image it was made from (mean absolute difference on the 8-bit scale: 0 when
// every 2 x 2 block averages to its source pixel).
//
//   zoom_quality_bench --png OUTDIR IMAGE...   write each image as a PNG into OUTDIR
//   zoom_quality_bench IMAGE...                evaluate (run_zoom_quality converts first)
#include "BenchHelp.h"
#include "PublicScale.h"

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

cv::Mat Luma(const cv::Mat& rgb) {
  cv::Mat gray, result;
  cv::cvtColor(rgb, gray, cv::COLOR_RGB2GRAY);
  gray.convertTo(result, CV_64F, rgb.depth() == CV_8U ? 1.0 : 1.0 / 257.0);
  return result;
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

// The mean Sobel gradient magnitude of the luma at the edge mask's pixels.
double EdgeGradient(const cv::Mat& rgb, const cv::Mat& edges) {
  const cv::Mat luma = Luma(rgb);
  cv::Mat gx, gy, magnitude;
  cv::Sobel(luma, gx, CV_64F, 1, 0);
  cv::Sobel(luma, gy, CV_64F, 0, 1);
  cv::magnitude(gx, gy, magnitude);
  return cv::mean(magnitude, edges)[0];
}

double Psnr(const cv::Mat& a, const cv::Mat& b) { return cv::PSNR(a, b, a.depth() == CV_8U ? 255.0 : 65535.0); }

// The mean absolute difference between the enlargement halved by area and its source, on
// the 8-bit scale.
double HalvingDifference(const cv::Mat& enlarged, const cv::Mat& source) {
  cv::Mat halved, difference;
  cv::resize(enlarged, halved, source.size(), 0, 0, cv::INTER_AREA);
  cv::absdiff(halved, source, difference);
  const cv::Scalar mean = cv::mean(difference);
  return (mean[0] + mean[1] + mean[2]) / 3.0 / (source.depth() == CV_8U ? 1.0 : 257.0);
}

}  // namespace

const char kUsage[] = R"(Usage: zoom_quality_bench IMAGE...
       zoom_quality_bench --png OUTDIR IMAGE...

Enlargement quality and time on photographs: each image is halved with an area filter and
enlarged back 2x by the scaler (fractal zoom, reduction path, ZOZED, bicubic) and by OpenCV
(INTER_CUBIC, INTER_LANCZOS4), in 8 and 16 bits. Prints PSNR, SSIM, edge sharpness, the
time (best of three) and how far the enlargement halved again lies from its source. The
--png form only writes each image as a PNG into OUTDIR (bench/scaler/run_zoom_quality does
both on OpenCV's sample photographs).
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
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
  struct Method {
    const char* name;
    int interpolation;    // OpenCV's, or -1
    uint32_t algorithm;   // the scaler's
  } const methods[] = {{"fractal zoom (15)", -1, 15}, {"reduction (0)", -1, 0},       {"ZOZED (32)", -1, 32},
                       {"engine bicubic (16)", -1, 16}, {"OpenCV cubic", cv::INTER_CUBIC, 0},
                       {"OpenCV Lanczos4", cv::INTER_LANCZOS4, 0}};
  int failures = 0;
  for (int depth : {CV_8U, CV_16U}) {
    std::printf("\n%s RGB: halved with INTER_AREA, enlarged 2x\n", depth == CV_8U ? "8-bit" : "16-bit");
    std::printf("  %-22s %-20s %8s %7s %9s %9s %8s\n", "image", "method", "PSNR", "SSIM", "edge grad", "ms", "halved");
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
      cv::Mat half;
      cv::resize(original, half, cv::Size(original.cols / 2, original.rows / 2), 0, 0, cv::INTER_AREA);
      cv::Mat edges;
      cv::Mat luma8;
      Luma(original).convertTo(luma8, CV_8U);
      cv::Canny(luma8, edges, 50, 150);
      std::string name = argv[i];
      name = name.substr(name.find_last_of('/') + 1);
      std::printf("  %-22s %-20s %8s %7s %9.2f\n", name.c_str(), "(original)", "", "", EdgeGradient(original, edges));
      for (const Method& m : methods) {
        cv::Mat out(original.rows, original.cols, original.type(), cv::Scalar::all(0));
        int32_t status = 0;
        double ms;
        if (m.interpolation >= 0) {
          cv::resize(half, out, out.size(), 0, 0, m.interpolation);  // warm-up
          ms = Millis([&] { cv::resize(half, out, out.size(), 0, 0, m.interpolation); });
        } else {
          status = Scale(half, out, m.algorithm);  // warm-up
          ms = Millis([&] { status |= Scale(half, out, m.algorithm); });
        }
        if (status != 0) {
          std::printf("  %-22s %-20s failed with %d\n", name.c_str(), m.name, status);
          ++failures;
          continue;
        }
        std::printf("  %-22s %-20s %8.2f %7.4f %9.2f %9.1f %8.3f\n", name.c_str(), m.name, Psnr(original, out),
                    Ssim(original, out), EdgeGradient(out, edges), ms, HalvingDifference(out, half));
      }
    }
  }
  return failures == 0 ? 0 : 1;
}
