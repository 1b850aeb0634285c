// What each step of the two 2x zooms costs on natural photographs. Every photo is halved by
// 2 x 2 block means (the grid both zooms enlarge on: each source pixel covers the 2 x 2
// output pixels whose mean it is) and enlarged back by each zoom's kernel on the R, G and B
// planes, with one step at a time replaced by OpenCV's cubic on the same half, by the
// better of the two, or changed through the setting that switches or moves it. Each row
// gives the PSNR against the original minus that of OpenCV's cubic (INTER_CUBIC, the same
// grid), per photo and on average, then the edge sharpness (the mean Sobel gradient
// magnitude of the luma at the original's Canny edges) as a share of the original's. The
// public scaler's rows (algorithms 15 and 32, which zoom the engine's YUV planes) tie the
// kernel rows to what a user gets.
//
//   zoom_steps_bench IMAGE...   (bench/scaler/run_zoom_quality converts OpenCV's photos)
#include "BenchHelp.h"
#include "PublicScale.h"
#include "ZoomMeasures.h"

#include "ZOOM.h"
#include "ZOZED.h"

#include <ResizeEngine/KWAVControlCenter.h>
#include <ResizeEngine/TemporaryImageStore.h>

#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <type_traits>
#include <vector>

namespace {

const char kUsage[] = R"(Usage: zoom_steps_bench IMAGE...

What each step of the scaler's two 2x zooms costs on photographs, in 8 and 16 bits: each
image is halved by 2 x 2 block means and enlarged back by the fractal zoom (as algorithm
15 builds it, the penalty on) and by ZOZED (algorithm 32), their kernels run on the R, G
and B planes, with one step at a time replaced by OpenCV's cubic of the same half (the
bilinear frame, the low-variance blocks, the searched blocks), by the better of the zoom
and cubic per 4 x 4 output block, or changed by the setting that switches it. Prints per
image the PSNR minus OpenCV cubic's (dB, same grid) and the mean, then the edge sharpness
(mean Sobel gradient at the original's Canny edges) as a share of the original's.
bench/scaler/run_zoom_quality runs it on OpenCV's sample photographs.
)";

// A single-component engine view over a plane's own memory (continuous, 8 or 16 bits).
struct PlaneView {
  explicit PlaneView(cv::Mat& plane)
      : store(static_cast<short>(plane.depth() == CV_8U ? 8 : 16), static_cast<uint32_t>(plane.total()), plane.data),
        view(GRectangle(0, 0, plane.rows, plane.cols), &store) {}
  TemporaryImageStore store;
  ImageView view;
};

// The parts of a fractal zoom's output that each step writes: the bilinear frame, the
// low-variance blocks (the gradient rule) and the searched blocks (the domain copy). The
// 4 x 4 block of the source at (y, x), y and x even, writes the output at (2y + 2, 2x + 2)
// and is searched when the variance about its mean exceeds the limit.
enum Region : uint8_t { kFrame = 0, kLowVariance = 1, kSearched = 2 };

template <typename T>
cv::Mat FractalRegions(const cv::Mat& half, int64_t limit) {
  cv::Mat regions(2 * half.rows, 2 * half.cols, CV_8U, cv::Scalar(kFrame));
  for (int y = 0; y < half.rows - 3; y += 2) {
    for (int x = 0; x < half.cols - 3; x += 2) {
      int64_t sum = 0;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) sum += half.at<T>(y + i, x + j);
      const int64_t m = (sum + 8) >> 4;
      int64_t variance = 0;
      for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j) variance += (half.at<T>(y + i, x + j) - m) * (half.at<T>(y + i, x + j) - m);
      regions(cv::Rect(2 * x + 2, 2 * y + 2, 4, 4)).setTo((variance + 8) >> 4 <= limit ? kLowVariance : kSearched);
    }
  }
  return regions;
}

// One plane's inputs: the original, its half and OpenCV's cubic of the half.
struct PlaneCase {
  cv::Mat original, half, cubic;
};

// One row of the table: how it makes one enlarged plane.
struct Step {
  const char* name;
  std::function<cv::Mat(const PlaneCase&)> enlarge;
};

template <typename T>
cv::Mat Fractal(const PlaneCase& c, const KWAVControlCenter& settings, signed char penalty,
                const std::function<void(ZOOM<T>&, cv::Mat&)>& after = nullptr) {
  cv::Mat half = c.half.clone();
  cv::Mat out(c.original.size(), c.original.type(), cv::Scalar::all(0));
  PlaneView in(half), to(out);
  ZOOM<T> zoom(OptimumLocalSearchMethod, penalty);
  zoom.SetSettings(settings);
  if (zoom.Zoom2X(in.view, to.view) != 0) {
    std::fprintf(stderr, "the fractal zoom failed\n");
    std::exit(1);
  }
  if (after) after(zoom, out);
  return out;
}

template <typename T>
cv::Mat Zozed(const PlaneCase& c, unsigned char sharpness) {
  cv::Mat half = c.half.clone();
  cv::Mat out(c.original.size(), c.original.type(), cv::Scalar::all(0));
  PlaneView in(half), to(out);
  ZOZED<T> zoom(sharpness);
  if (zoom.Zoom2X(in.view, to.view) != 0) {
    std::fprintf(stderr, "ZOZED failed\n");
    std::exit(1);
  }
  return out;
}

// The zoom's output with the pixels of one region taken from cubic.
cv::Mat WithCubicIn(const cv::Mat& zoomed, const PlaneCase& c, const cv::Mat& mask) {
  cv::Mat out = zoomed.clone();
  c.cubic.copyTo(out, mask);
  return out;
}

// Cubic's 4 x 4 output blocks in the given regions of a fractal zoom, each corrected by the
// zoom's own 4 x 4 filter step against the source block it enlarges, as a domain copy is.
template <typename T>
void CorrectCubicBlocks(ZOOM<T>& zoom, cv::Mat& out, const PlaneCase& c, const cv::Mat& regions, uint8_t which) {
  for (int y = 0; y < c.half.rows - 3; y += 2) {
    for (int x = 0; x < c.half.cols - 3; x += 2) {
      if (regions.at<uint8_t>(2 * y + 2, 2 * x + 2) != which) continue;
      const cv::Rect block(2 * x + 2, 2 * y + 2, 4, 4);
      c.cubic(block).copyTo(out(block));
      zoom.Filter4x4(c.half.ptr<T>(y) + x, static_cast<ptrdiff_t>(c.half.step1()), out.ptr<T>(2 * y + 2) + 2 * x + 2,
                     static_cast<ptrdiff_t>(out.step1()));
    }
  }
}

// Each 4 x 4 output block from whichever of the two lies nearer the original there: what a
// perfect choice between the zoom's block and cubic's would reach.
cv::Mat BetterBlocks(const cv::Mat& zoomed, const PlaneCase& c) {
  cv::Mat out = zoomed.clone();
  for (int y = 0; y + 4 <= out.rows; y += 4)
    for (int x = 0; x + 4 <= out.cols; x += 4) {
      const cv::Rect r(x, y, 4, 4);
      if (cv::norm(c.cubic(r), c.original(r)) < cv::norm(zoomed(r), c.original(r))) c.cubic(r).copyTo(out(r));
    }
  return out;
}

// The output pixels of ZOZED's bilinear frame: two source pixels along every edge.
cv::Mat ZozedFrame(cv::Size size) {
  cv::Mat frame(size, CV_8U, cv::Scalar(255));
  frame(cv::Rect(4, 4, size.width - 8, size.height - 8)).setTo(0);
  return frame;
}

template <typename T>
std::vector<Step> Steps() {
  const KWAVControlCenter defaults;
  auto fractal = [defaults](const PlaneCase& c) { return Fractal<T>(c, defaults, 1); };
  auto regions = [defaults](const PlaneCase& c) {
    return FractalRegions<T>(c.half, static_cast<int32_t>(defaults.ZoomSearchLimit));
  };
  auto changed = [defaults](std::function<void(KWAVControlCenter&)> change) {
    KWAVControlCenter settings = defaults;
    change(settings);
    return settings;
  };
  std::vector<Step> steps = {
      {"cubic (dB: its own PSNR)", [](const PlaneCase& c) { return c.cubic; }},
      {"fractal zoom kernel, as algorithm 15", fractal},
      {"  its bilinear frame by cubic", [=](const PlaneCase& c) { return WithCubicIn(fractal(c), c, regions(c) == kFrame); }},
      {"  low-variance blocks by cubic",
       [=](const PlaneCase& c) { return WithCubicIn(fractal(c), c, regions(c) == kLowVariance); }},
      {"  searched blocks by cubic", [=](const PlaneCase& c) { return WithCubicIn(fractal(c), c, regions(c) == kSearched); }},
      {"  searched blocks by cubic + 4x4 filter",
       [=](const PlaneCase& c) {
         const cv::Mat r = regions(c);
         return Fractal<T>(c, defaults, 1, [&](ZOOM<T>& zoom, cv::Mat& out) { CorrectCubicBlocks(zoom, out, c, r, kSearched); });
       }},
      {"  better of zoom and cubic per block", [=](const PlaneCase& c) { return BetterBlocks(fractal(c), c); }},
      {"  contrast factor 1 (ZoomSearchFactor)",
       [=](const PlaneCase& c) { return Fractal<T>(c, changed([](KWAVControlCenter& s) { s.ZoomSearchFactor = 1.0f; }), 1); }},
      {"  no 2x2 error correction",
       [=](const PlaneCase& c) { return Fractal<T>(c, changed([](KWAVControlCenter& s) { s.ZoomErrorCorrect = 0; }), 1); }},
      {"  no mean correction (ZoomSmoothing)",
       [=](const PlaneCase& c) { return Fractal<T>(c, changed([](KWAVControlCenter& s) { s.ZoomSmoothing = 0; }), 1); }},
      {"  without the penalty (type 4)", [=](const PlaneCase& c) { return Fractal<T>(c, defaults, 0); }},
      // The region choice as the Threshold slider moves it: more blocks take the gradient
      // rule ("Landscape" 50, "High Detail" and the slider's top 100).
      {"  variance limit 50 (ZoomSearchLimit)",
       [=](const PlaneCase& c) { return Fractal<T>(c, changed([](KWAVControlCenter& s) { s.ZoomSearchLimit = 50; }), 1); }},
      {"  variance limit 100",
       [=](const PlaneCase& c) { return Fractal<T>(c, changed([](KWAVControlCenter& s) { s.ZoomSearchLimit = 100; }), 1); }},
      {"cubic + the zoom's 4x4 filter everywhere",
       [=](const PlaneCase& c) {
         const cv::Mat r = regions(c);
         return Fractal<T>(c, defaults, 1, [&](ZOOM<T>& zoom, cv::Mat& out) {
           c.cubic.copyTo(out, r == kFrame);
           CorrectCubicBlocks(zoom, out, c, r, kLowVariance);
           CorrectCubicBlocks(zoom, out, c, r, kSearched);
         });
       }},
      {"ZOZED kernel, as algorithm 32", [](const PlaneCase& c) { return Zozed<T>(c, 8); }},
      {"  its bilinear frame by cubic",
       [](const PlaneCase& c) { return WithCubicIn(Zozed<T>(c, 8), c, ZozedFrame(c.original.size())); }},
      {"  edge weight capped at 4 (sharpness 4)", [](const PlaneCase& c) { return Zozed<T>(c, 4); }},
      {"  smooth kernel alone (sharpness 0)", [](const PlaneCase& c) { return Zozed<T>(c, 0); }},
  };
  if constexpr (std::is_same_v<T, unsigned short>) {
    // The 16-bit member keeps the 8-bit member's constants (threshold floor 10, weight shift
    // 6); the 8-bit member on the half rounded to 8 bits shows them at their own scale.
    steps.push_back({"  8-bit member on the half in 8 bits", [](const PlaneCase& c) {
                       PlaneCase narrow;
                       c.original.convertTo(narrow.original, CV_8U, 1.0 / 257.0);
                       c.half.convertTo(narrow.half, CV_8U, 1.0 / 257.0);
                       cv::Mat out;
                       Zozed<unsigned char>(narrow, 8).convertTo(out, CV_16U, 257.0);
                       return out;
                     }});
  }
  return steps;
}

// The public scaler's enlargement of the half-size RGB image.
cv::Mat Scaled(const cv::Mat& half, cv::Size size, uint32_t algorithm) {
  cv::Mat out(size, half.type(), cv::Scalar::all(0));
  const uint32_t format = half.depth() == CV_8U ? 0x2100 : 0x2113;
  const int32_t status = RunPublicScale(
      {half.ptr<uint8_t>(), static_cast<uint32_t>(half.step), static_cast<uint32_t>(half.cols),
       static_cast<uint32_t>(half.rows), out.ptr<uint8_t>(), static_cast<uint32_t>(out.step),
       static_cast<uint32_t>(out.cols), static_cast<uint32_t>(out.rows), format, algorithm},
      true);
  if (status != 0) {
    std::fprintf(stderr, "the scaler failed with %d\n", status);
    std::exit(1);
  }
  return out;
}

struct Photo {
  std::string name;
  cv::Mat original, half, cubic, edges;
  double cubicPsnr = 0, originalSharpness = 0;
};

template <typename T>
void Report(const std::vector<Photo>& photos) {
  const bool eight = std::is_same_v<T, unsigned char>;
  std::vector<Step> steps = Steps<T>();
  // The scaler's own rows, on the RGB image as a user hands it over.
  struct Whole {
    const char* name;
    uint32_t algorithm;
    size_t after;  // printed after this step
  } const wholes[] = {{"scaler, algorithm 15 (YUV planes)", 15, 1}, {"scaler, algorithm 32 (YUV planes)", 32, 14}};
  std::printf("\n%s RGB: dB against OpenCV's cubic of the same half (block means); edges: %% of the original's\n",
              eight ? "8-bit" : "16-bit");
  std::printf("  %-40s", "step");
  for (const Photo& p : photos) std::printf(" %9.9s", p.name.c_str());
  std::printf(" %8s %7s\n", "mean", "edges");
  std::vector<std::vector<double>> sharpness;
  std::vector<std::string> names;
  auto row = [&](const std::string& name, const std::function<cv::Mat(const Photo&)> enlarge, bool absolute) {
    std::printf("  %-40s", name.c_str());
    double sum = 0, edgeShare = 0;
    std::vector<double> edges;
    for (const Photo& p : photos) {
      const cv::Mat out = enlarge(p);
      const double psnr = bench::Psnr(p.original, out);
      std::printf(" %+9.2f", absolute ? psnr : psnr - p.cubicPsnr);
      sum += absolute ? psnr : psnr - p.cubicPsnr;
      edges.push_back(100.0 * bench::EdgeGradient(out, p.edges) / p.originalSharpness);
      edgeShare += edges.back();
    }
    std::printf(" %+8.2f %6.1f%%\n", sum / photos.size(), edgeShare / photos.size());
    names.push_back(name);
    sharpness.push_back(edges);
  };
  for (size_t k = 0; k < steps.size(); ++k) {
    const Step& step = steps[k];
    row(step.name,
        [&](const Photo& p) {
          std::vector<cv::Mat> original, half, cubic, out(3);
          cv::split(p.original, original);
          cv::split(p.half, half);
          cv::split(p.cubic, cubic);
          for (int c = 0; c < 3; ++c) out[c] = step.enlarge({original[c], half[c], cubic[c]});
          cv::Mat merged;
          cv::merge(out, merged);
          return merged;
        },
        k == 0);
    for (const Whole& w : wholes) {
      if (w.after == k) row(w.name, [&](const Photo& p) { return Scaled(p.half, p.original.size(), w.algorithm); }, false);
    }
  }
  std::printf("\n%s RGB: edge sharpness per photo, %% of the original's\n", eight ? "8-bit" : "16-bit");
  for (size_t k = 0; k < names.size(); ++k) {
    std::printf("  %-40s", names[k].c_str());
    for (const double e : sharpness[k]) std::printf(" %8.1f%%", e);
    std::printf("\n");
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc < 2) {
    std::fprintf(stderr, "usage: zoom_steps_bench IMAGE...\n");
    return 2;
  }
  for (int depth : {CV_8U, CV_16U}) {
    std::vector<Photo> photos;
    for (int i = 1; i < argc; ++i) {
      cv::Mat bgr = cv::imread(argv[i], cv::IMREAD_COLOR);
      if (bgr.empty()) {
        std::fprintf(stderr, "cannot read %s\n", argv[i]);
        return 1;
      }
      Photo p;
      p.name = argv[i];
      p.name = p.name.substr(p.name.find_last_of('/') + 1);
      p.name = p.name.substr(0, p.name.find_last_of('.'));
      bgr = bgr(cv::Rect(0, 0, bgr.cols & ~1, bgr.rows & ~1)).clone();
      cv::cvtColor(bgr, p.original, cv::COLOR_BGR2RGB);
      if (depth == CV_16U) p.original.convertTo(p.original, CV_16U, 257.0);
      cv::resize(p.original, p.half, cv::Size(p.original.cols / 2, p.original.rows / 2), 0, 0, cv::INTER_AREA);
      cv::resize(p.half, p.cubic, p.original.size(), 0, 0, cv::INTER_CUBIC);
      p.edges = bench::EdgeMask(p.original);
      p.cubicPsnr = bench::Psnr(p.original, p.cubic);
      p.originalSharpness = bench::EdgeGradient(p.original, p.edges);
      photos.push_back(p);
    }
    if (depth == CV_8U) {
      Report<unsigned char>(photos);
    } else {
      Report<unsigned short>(photos);
    }
  }
  return 0;
}
