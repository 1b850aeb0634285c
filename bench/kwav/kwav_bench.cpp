// The wavelet codec side by side with OpenJPEG's tools on 8-bit RGB photographs (PPM):
// lossless file size, PSNR at equal file size for the lossy path and the size OpenJPEG
// needs for the same PSNR, encode and decode time on all cores, and the decode speed-up
// of n workers over one. The last lines give the lossless ratio over all the photos
// against the bar of 1.05 of OpenJPEG's size, and the lossy figures.
//   kwav_bench --to-ppm <image> <out.ppm>   (any image OpenCV reads)
//   kwav_bench --tile <in.ppm> <n> <out.ppm> (the sample n x n times, for the speed-up)
//   kwav_bench --workers <in.ppm>            (decode time of 1, 2, 4 and 8 workers)
//   kwav_bench --bits <a.ppm> [b.ppm ...]     (where the bits go, BitBudget.h)
//   kwav_bench --grids <a.ppm> [b.ppm ...]    (lossless bytes in other panel grids)
//   kwav_bench <a.ppm> [b.ppm ...]
// Times of the codec are in-process (median of 5 runs); OpenJPEG's are the wall time of
// opj_compress / opj_decompress with -threads ALL_CPUS (median of 3), which includes
// starting the process and reading and writing the files (a few milliseconds, given as
// "opj start" from a 64 x 64 image).
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BitBudget.h"
#include "DecodeInstance.h"
#include "EncodeInstance.h"

#include <ResizeEngine/EngineProcessors.h>
#include <ResizeEngine/Instance.h>
#include <ResizeEngine/STCodec.h>

#include <opencv2/imgcodecs.hpp>

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Image {
  uint32_t width = 0, height = 0;
  std::vector<uint8_t> rgb;
};

// The next number of a PPM header, skipping white space and comment lines.
bool HeaderNumber(FILE* f, int& value) {
  int c = std::fgetc(f);
  for (;;) {
    while (c == ' ' || c == '\n' || c == '\r' || c == '\t') c = std::fgetc(f);
    if (c != '#') break;
    while (c != '\n' && c != EOF) c = std::fgetc(f);
  }
  if (c < '0' || c > '9') return false;
  value = 0;
  while (c >= '0' && c <= '9' && value < 1000000) {
    value = value * 10 + (c - '0');
    c = std::fgetc(f);
  }
  return true;  // the one white-space byte after the number is consumed
}

bool ReadPpm(const std::string& path, Image& image) {
  FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) return false;
  int w = 0, h = 0, max = 0;
  const bool ok = std::fgetc(f) == 'P' && std::fgetc(f) == '6' && HeaderNumber(f, w) && HeaderNumber(f, h) &&
                  HeaderNumber(f, max) && max == 255 && w > 0 && h > 0 && w < 65536 && h < 65536;
  if (ok) {
    image.width = uint32_t(w);
    image.height = uint32_t(h);
    image.rgb.resize(size_t(w) * size_t(h) * 3);
  }
  const bool read = ok && std::fread(image.rgb.data(), 1, image.rgb.size(), f) == image.rgb.size();
  std::fclose(f);
  return read;
}

bool WritePpm(const std::string& path, const Image& image) {
  FILE* f = std::fopen(path.c_str(), "wbe");
  if (!f) return false;
  std::fprintf(f, "P6\n%u %u\n255\n", image.width, image.height);
  const bool ok = std::fwrite(image.rgb.data(), 1, image.rgb.size(), f) == image.rgb.size();
  return std::fclose(f) == 0 && ok;
}

double Now() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// The process's processor time (all threads), milliseconds, and its context switches:
// voluntary ones are waits (for another thread, a lock or work), involuntary ones are
// preemptions (on a shared machine, mostly by other processes).
struct Usage {
  double cpu = 0;
  long waits = 0, preemptions = 0;
};

Usage ProcessUsage() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  Usage usage;
  usage.cpu = double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1e3 + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e3;
  usage.waits = u.ru_nvcsw;
  usage.preemptions = u.ru_nivcsw;
  return usage;
}

std::vector<uint8_t> Compress(const Image& image, uint32_t mode, uint16_t workers) {
  uint64_t h = 0;
  std::vector<uint8_t> file;
  if (STOpenCompressor(&h) != 0) return file;
  static_cast<EncodeInstance*>(Instance::GetInstance(static_cast<unsigned long>(h), Instance::kCompressor))
      ->SetWorkers(workers);
  STSetFileInfoStruct info{12, 0, {}, 0};
  STStartCompressStruct start{16, mode, 0, 16};
  STSetFrameInfoStruct frame{};
  frame.StructSize = sizeof frame;
  frame.Frame = frame.Region = STRectangle{0, 0, image.width, image.height};
  frame.PixelFormat = 0x100;
  void* planes[1] = {const_cast<uint8_t*>(image.rgb.data())};
  const uint32_t strides[1] = {image.width * 3};
  STCompressStruct compress{};
  compress.StructSize = sizeof compress;
  compress.Planes = planes;
  compress.RowBytes = strides;
  compress.StepMode = 2;
  int32_t r = STSetFileInfo(h, &info);
  if (r == 0) r = STStartCompress(h, &start);
  if (r == 0) r = STSetFrameInfo(h, &frame);
  while (r == 0 && compress.PercentDone < 100) r = STCompress(h, &compress);
  STEndCompressStruct end{8, 0};
  if (r == 0) r = STEndCompress(h, &end);
  if (r == 0) {
    file.resize(end.OutputSize);
    STGetOutputBufferStruct output{16, 0, file.data()};
    if (STGetOutputBuffer(h, &output) != 0) file.clear();
  }
  STCloseCompressor(h);
  return file;
}

bool Decompress(const std::vector<uint8_t>& file, uint32_t width, uint32_t height, uint16_t workers, Image& out) {
  uint64_t h = 0;
  if (STOpenDecompressor(&h) != 0) return false;
  static_cast<DecodeInstance*>(Instance::GetInstance(static_cast<unsigned long>(h), Instance::kDecompressor))
      ->SetWorkers(workers);
  out.width = width;
  out.height = height;
  out.rgb.assign(size_t(width) * height * 3, 0);
  STSetInputBufferStruct input{};
  input.StructSize = sizeof input;
  input.Length = uint32_t(file.size());
  input.Bytes = file.data();
  STGetFileInfoStruct info{};
  info.StructSize = sizeof info;
  STStartDecompressStruct start{};
  start.StructSize = sizeof start;
  start.OutputWidth = width;
  start.OutputHeight = height;
  start.PixelFormat = 0x100;
  start.Progressive = 1;
  start.Scaling = 16;
  void* planes[1] = {out.rgb.data()};
  const uint32_t strides[1] = {width * 3};
  STDecompressStruct decompress{};
  decompress.StructSize = sizeof decompress;
  decompress.Planes = planes;
  decompress.RowBytes = strides;
  decompress.StepMode = 2;
  int32_t r = STSetInputBuffer(h, &input);
  if (r == 0) r = STGetFileInfo(h, &info);
  if (r == 0) r = STStartDecompress(h, &start);
  while (r == 0 && decompress.PercentDone < 100) r = STDecompress(h, &decompress);
  STEndDecompress(h);
  STCloseDecompressor(h);
  return r == 0;
}

double Psnr(const Image& a, const Image& b) {
  double sum = 0;
  for (size_t i = 0; i < a.rgb.size(); ++i) {
    const double d = double(a.rgb[i]) - double(b.rgb[i]);
    sum += d * d;
  }
  if (sum == 0) return 99.0;
  return 10.0 * std::log10(255.0 * 255.0 / (sum / double(a.rgb.size())));
}

long FileSize(const std::string& path) {
  FILE* f = std::fopen(path.c_str(), "rbe");
  if (!f) return -1;
  std::fseek(f, 0, SEEK_END);
  const long size = std::ftell(f);
  std::fclose(f);
  return size;
}

// Wall time of a command, milliseconds; negative when it failed.
double Timed(const std::string& command) {
  const double t0 = Now();
  const int status = std::system((command + " >/dev/null 2>&1").c_str());
  return status == 0 ? Now() - t0 : -1.0;
}

int ToPpm(const char* in, const char* out) {
  cv::Mat bgr = cv::imread(in, cv::IMREAD_COLOR);
  if (bgr.empty()) return 1;
  Image image;
  image.width = uint32_t(bgr.cols);
  image.height = uint32_t(bgr.rows);
  image.rgb.resize(size_t(bgr.cols) * size_t(bgr.rows) * 3);
  for (int y = 0; y < bgr.rows; ++y)
    for (int x = 0; x < bgr.cols; ++x) {
      const cv::Vec3b p = bgr.at<cv::Vec3b>(y, x);
      uint8_t* q = &image.rgb[(size_t(y) * size_t(bgr.cols) + size_t(x)) * 3];
      q[0] = p[2];
      q[1] = p[1];
      q[2] = p[0];
    }
  return WritePpm(out, image) ? 0 : 1;
}

// A picture n x n times the size of a sample, the sample repeated with every other copy
// mirrored, so that the decode speed-up of many workers is measured on enough panels.
int Tile(const char* in, int n, const char* out) {
  Image image, big;
  if (n < 1 || n > 16 || !ReadPpm(in, image)) return 1;
  big.width = image.width * uint32_t(n);
  big.height = image.height * uint32_t(n);
  big.rgb.resize(size_t(big.width) * big.height * 3);
  for (uint32_t y = 0; y < big.height; ++y)
    for (uint32_t x = 0; x < big.width; ++x) {
      const uint32_t tx = x / image.width, ty = y / image.height;
      uint32_t sx = x % image.width, sy = y % image.height;
      if (tx % 2) sx = image.width - 1 - sx;
      if (ty % 2) sy = image.height - 1 - sy;
      std::memcpy(&big.rgb[(size_t(y) * big.width + x) * 3], &image.rgb[(size_t(sy) * image.width + sx) * 3], 3);
    }
  return WritePpm(out, big) ? 0 : 1;
}

// Decode time of 1, 2, 4 and 8 workers on one picture, lossless and lossy, each the median
// of 7 runs; every worker count must give the one-worker output byte for byte. With the
// time, from the run whose time is the median: the processors' worth of time the process
// got (cpu / wall time), the processor time against the one-worker decode's (work the
// workers add), and the context switches of the decode (see Usage).
int Workers(const char* in) {
  Image image;
  if (!ReadPpm(in, image)) return 1;
  const uint16_t counts[] = {1, 2, 4, 8};
  for (uint32_t mode : {0u, 1u}) {
    const std::vector<uint8_t> file = Compress(image, mode, 0);
    if (file.empty()) return 1;
    Image reference;
    if (!Decompress(file, image.width, image.height, 1, reference)) return 1;
    double one = 0, oneCpu = 0;
    for (uint16_t n : counts) {
      struct Run {
        double time;
        Usage usage;
      };
      std::vector<Run> runs;
      bool same = true;
      for (int i = 0; i < 7; ++i) {
        Image out;
        const Usage u0 = ProcessUsage();
        const double t0 = Now();
        same = Decompress(file, image.width, image.height, n, out) && same;
        const double t = Now() - t0;
        const Usage u1 = ProcessUsage();
        runs.push_back(Run{t, Usage{u1.cpu - u0.cpu, u1.waits - u0.waits, u1.preemptions - u0.preemptions}});
        same = same && out.rgb == reference.rgb;
      }
      std::sort(runs.begin(), runs.end(), [](const Run& a, const Run& b) { return a.time < b.time; });
      const Run& median = runs[runs.size() / 2];
      const double t = median.time;
      if (n == 1) {
        one = t;
        oneCpu = median.usage.cpu;
      }
      std::printf("%-8s %u x %u, %zu bytes: %u workers %8.1f ms  speed-up %5.2f  (%.2f x n)  cores used %4.2f  "
                  "cpu x %4.2f  waits %4ld  preempted %4ld%s\n",
                  mode == 0 ? "lossless" : "lossy", image.width, image.height, file.size(), n, t, one / t,
                  one / t / n, median.usage.cpu / t, oneCpu > 0 ? median.usage.cpu / oneCpu : 0.0, median.usage.waits,
                  median.usage.preemptions, same ? "" : "  OUTPUT DIFFERS");
    }
  }
  return 0;
}

}  // namespace

const char kUsage[] = R"(Usage: kwav_bench <a.ppm> [b.ppm ...]
       kwav_bench --bits <a.ppm> [b.ppm ...]
       kwav_bench --grids <a.ppm> [b.ppm ...]
       kwav_bench --workers <in.ppm>
       kwav_bench --to-ppm <image> <out.ppm>
       kwav_bench --tile <in.ppm> <n> <out.ppm>

The wavelet codec beside OpenJPEG's tools (opj_compress, opj_decompress) on 8-bit RGB
photographs: lossless size, PSNR at equal size and the size OpenJPEG needs for the same
PSNR, encode and decode times on all cores, and the decode speed-up of all workers over
one. --bits shows where the bits go; --grids the lossless bytes of uniform panel grids of
other sides beside the encoder's 256 (the best per picture, and their mean); --workers times decoding with 1, 2, 4 and 8 workers;
--to-ppm converts any image OpenCV reads; --tile repeats a picture n x n times.
bench/kwav/run-kwav-bench runs it all on OpenCV's sample photographs.
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  if (argc == 4 && std::string(argv[1]) == "--to-ppm") return ToPpm(argv[2], argv[3]);
  if (argc == 3 && std::string(argv[1]) == "--workers") return Workers(argv[2]);
  if (argc == 5 && std::string(argv[1]) == "--tile") return Tile(argv[2], std::atoi(argv[3]), argv[4]);
  if (argc >= 3 && std::string(argv[1]) == "--bits") {
    for (int a = 2; a < argc; ++a) {
      Image image;
      if (!ReadPpm(argv[a], image)) return 1;
      const std::string path = argv[a];
      PrintBitBudget(path.substr(path.find_last_of('/') + 1).c_str(), image.width, image.height, image.rgb);
    }
    return 0;
  }
  if (argc >= 3 && std::string(argv[1]) == "--grids") {
    double sum = 0;
    for (int a = 2; a < argc; ++a) {
      Image image;
      if (!ReadPpm(argv[a], image)) return 1;
      const std::string path = argv[a];
      const double best = PrintPanelGrids(path.substr(path.find_last_of('/') + 1).c_str(), image.width, image.height,
                                          image.rgb);
      if (best == 0) return 1;
      sum += best;
    }
    std::printf("best grid per picture over the 256 grid: mean %.4f over %d pictures\n", sum / (argc - 2), argc - 2);
    return 0;
  }
  if (argc < 2) {
    std::fprintf(stderr, "usage: kwav_bench <a.ppm> [b.ppm ...] | --bits <a.ppm> [b.ppm ...] | --grids <a.ppm> [b.ppm ...] | --to-ppm <image> <out.ppm> | --tile <in.ppm> <n> <out.ppm> | --workers <in.ppm>\n");
    return 2;
  }
  const uint16_t cores = GetNumProcessors();
  const std::string tmp = std::getenv("TMPDIR") ? std::getenv("TMPDIR") : "/tmp";
  const std::string j2k = tmp + "/kwav_bench.j2k", back = tmp + "/kwav_bench_back.ppm";
  const std::string one = tmp + "/kwav_bench_start.ppm";
  WritePpm(one, Image{64, 64, std::vector<uint8_t>(64 * 64 * 3, 0)});
  std::vector<double> start;
  for (int i = 0; i < 3; ++i) start.push_back(Timed("opj_compress -i " + one + " -o " + j2k));
  std::printf("cores %u; opj start %.1f ms\n", cores, Median(start));
  std::printf("%-16s %9s | %9s %9s %6s | %6s %6s %7s | %7s %7s %7s %7s | %6s %6s\n", "image", "pixels", "kwav B",
              "opj B", "ratio", "kwPSNR", "opPSNR", "lossyB", "kw enc", "opj enc", "kw dec", "opj dec", "dec1",
              "spdup");
  double sumRatio = 0, sumPsnrGap = 0, sumEqualRatio = 0;
  double lowRatio = 0, highRatio = 0, totalKwav = 0, totalOpj = 0;
  int count = 0;
  for (int a = 1; a < argc; ++a) {
    Image image;
    if (!ReadPpm(argv[a], image)) {
      std::fprintf(stderr, "cannot read %s\n", argv[a]);
      continue;
    }
    std::string name = argv[a];
    name = name.substr(name.find_last_of('/') + 1);
    // Lossless: size, time, exactness.
    std::vector<double> enc, dec, dec1;
    std::vector<uint8_t> lossless;
    for (int i = 0; i < 5; ++i) {
      const double t0 = Now();
      lossless = Compress(image, 0, 0);
      enc.push_back(Now() - t0);
    }
    Image out;
    bool exact = true;
    for (int i = 0; i < 5; ++i) {
      double t0 = Now();
      exact = Decompress(lossless, image.width, image.height, 0, out) && exact;
      dec.push_back(Now() - t0);
      t0 = Now();
      Decompress(lossless, image.width, image.height, 1, out);
      dec1.push_back(Now() - t0);
    }
    exact = exact && out.rgb == image.rgb;
    std::vector<double> oenc, odec;
    for (int i = 0; i < 3; ++i) {
      oenc.push_back(Timed("opj_compress -threads ALL_CPUS -i " + std::string(argv[a]) + " -o " + j2k));
      odec.push_back(Timed("opj_decompress -threads ALL_CPUS -i " + j2k + " -o " + back));
    }
    const long opjLossless = FileSize(j2k);
    // Lossy: the codec's visual coding; OpenJPEG at the same size.
    const std::vector<uint8_t> lossy = Compress(image, 1, 0);
    Image lossyOut, opjOut;
    Decompress(lossy, image.width, image.height, 0, lossyOut);
    const double ratio = double(image.rgb.size()) / double(lossy.size());
    char rate[32];
    std::snprintf(rate, sizeof rate, "%.4f", ratio);
    Timed("opj_compress -threads ALL_CPUS -r " + std::string(rate) + " -i " + std::string(argv[a]) + " -o " + j2k);
    const long opjLossy = FileSize(j2k);
    Timed("opj_decompress -threads ALL_CPUS -i " + j2k + " -o " + back);
    const bool opjRead = ReadPpm(back, opjOut) && opjOut.rgb.size() == image.rgb.size();
    const double kwPsnr = Psnr(image, lossyOut), opPsnr = opjRead ? Psnr(image, opjOut) : 0.0;
    // The other view of the same gap: the size OpenJPEG needs for the codec's PSNR, found
    // by halving the range of its compression ratio (its PSNR falls as the ratio grows).
    double low = ratio, high = ratio * 2.5;
    long opjEqual = opjLossy;
    for (int i = 0; i < 9 && opjRead; ++i) {
      const double mid = std::sqrt(low * high);
      std::snprintf(rate, sizeof rate, "%.4f", mid);
      Timed("opj_compress -threads ALL_CPUS -r " + std::string(rate) + " -i " + std::string(argv[a]) + " -o " + j2k);
      const long size = FileSize(j2k);
      Timed("opj_decompress -threads ALL_CPUS -i " + j2k + " -o " + back);
      Image probe;
      const double p = ReadPpm(back, probe) && probe.rgb.size() == image.rgb.size() ? Psnr(image, probe) : 0.0;
      if (p >= kwPsnr) {
        low = mid;
        opjEqual = size;
      } else {
        high = mid;
      }
    }
    std::printf("%-16s %9u | %9zu %9ld %6.3f | %6.2f %6.2f %7zu | %7.1f %7.1f %7.1f %7.1f | %6.1f %6.2f%s\n",
                name.c_str(), image.width * image.height, lossless.size(), opjLossless,
                double(lossless.size()) / double(opjLossless), kwPsnr, opPsnr, lossy.size(), Median(enc),
                Median(oenc), Median(dec), Median(odec), Median(dec1), Median(dec1) / Median(dec),
                exact ? "" : "  NOT EXACT");
    std::printf("%-16s %9s   (opj lossy file %ld bytes; at the codec's PSNR %ld bytes, kwav/opj %.3f)\n", "", "",
                opjLossy, opjEqual, double(lossy.size()) / double(opjEqual));
    sumEqualRatio += double(lossy.size()) / double(opjEqual);
    const double photoRatio = double(lossless.size()) / double(opjLossless);
    sumRatio += photoRatio;
    lowRatio = count == 0 ? photoRatio : std::min(lowRatio, photoRatio);
    highRatio = count == 0 ? photoRatio : std::max(highRatio, photoRatio);
    totalKwav += double(lossless.size());
    totalOpj += double(opjLossless);
    sumPsnrGap += kwPsnr - opPsnr;
    ++count;
  }
  // The bar: the lossless size against OpenJPEG's over the whole set, the mean of the
  // photos' ratios (each photo weighs the same, whatever its size).
  if (count) {
    std::printf("lossless size kwav/opj over %d photos: mean ratio %.3f (%.3f to %.3f), total bytes %.3f; bar 1.050 %s\n",
                count, sumRatio / count, lowRatio, highRatio, totalKwav / totalOpj,
                sumRatio / count <= 1.05 ? "met" : "NOT MET");
    std::printf("lossy: mean PSNR gap kwav-opj at equal size %.2f dB; mean size ratio at equal PSNR %.3f\n",
                sumPsnrGap / count, sumEqualRatio / count);
  }
  for (const std::string& made : {one, j2k, back}) std::remove(made.c_str());
  return 0;
}
