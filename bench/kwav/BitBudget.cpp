/*
 * Breaks the size of a wavelet-coded RGB picture down into the fields of its bit stream, and
 * estimates how much smaller some of them could get with context-based entropy coding. CodePicture
 * cuts the picture into panels, turns each into three transformed planes and packs them with a
 * walker that the caller has already sized and allocated. Given a Budget, it packs the kept planes
 * once more so that the walker's segment sizes belong to them, and Account replays the bit planes
 * over the same coefficients to split those sizes into fields. Print then sets the real cost
 * beside the estimate, while the comparison of panel sides uses byte totals alone and passes no
 * Budget.
 */
#include "BitBudget.h"

#include "FastWaveletWalker.h"
#include "PanelPadding.h"
#include "WaveletFilter.h"
#include "WaveletTransform.h"

#include <ResizeEngine/DynamicDataBuffer.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

constexpr uint32_t kPanel = 256;
constexpr uint32_t kScreens = 3;
// Must exceed the highest shifted bit plane, since the plane number indexes the significance
// counts. A magnitude of at most 2^15 shifted by up to six levels reaches plane 21.
constexpr uint32_t kPlanes = 24;
// Shared by both context models: significance uses contexts 0 to 31, and the low-bit pass 0 to 14
// when the stop plane is 3.
constexpr uint32_t kContexts = 64;

// One screen of a panel, stored row by row. Nothing checks the coordinates, so callers must stay
// inside width x height.
struct Plane {
  uint32_t width = 0, height = 0;
  std::vector<int16_t> values;
  int16_t& At(uint32_t x, uint32_t y) { return values[size_t(y) * width + x]; }
  int16_t At(uint32_t x, uint32_t y) const { return values[size_t(y) * width + x]; }
};

// The weight of a position as the coder sees it (its S+P shift), -1 in the low band.
struct Bands {
  uint32_t width, height, levels;
  // Searches from the finest level inwards, so the first level whose half line is passed owns the
  // position. In a 256 x 256 plane, (200, 200) gives 0, (200, 10) gives 1 and (70, 10) gives 2;
  // with six levels, x and y both below 4 give -1.
  int Shift(uint32_t x, uint32_t y) const {
    for (uint32_t j = 1; j <= levels; ++j) {
      const bool right = x >= (width >> j), below = y >= (height >> j);
      if (right || below) return right && below ? int(j) - 1 : int(j);
    }
    return -1;
  }
  // The rectangle of the band holding (x, y), for neighbours that stay in it.
  void Band(uint32_t x, uint32_t y, uint32_t& x0, uint32_t& y0, uint32_t& x1, uint32_t& y1) const {
    for (uint32_t j = 1; j <= levels; ++j) {
      const uint32_t w = width >> j, h = height >> j;
      const bool right = x >= w, below = y >= h;
      if (right || below) {
        // The bounds are half open. For (200, 10) in a 256 x 256 plane they are x from 128 up to
        // 256 and y from 0 up to 128.
        x0 = right ? w : 0;
        y0 = below ? h : 0;
        x1 = x0 + w;
        y1 = y0 + h;
        return;
      }
    }
    x0 = y0 = 0;
    x1 = width >> levels;
    y1 = height >> levels;
  }
};

// Transforms in place, columns before rows, then repeats on the top-left quarter. Both that
// recursion and the geometry in Bands rely on the filter leaving its low-pass half first.
void Decompose(Plane& p) {
  const uint32_t levels = WaveletTransform::Levels(p.width, p.height);
  // Sized by the longer side because the same two buffers serve columns and rows.
  std::vector<short> in(std::max(p.width, p.height)), out(in.size());
  for (uint32_t k = 0; k < levels; ++k) {
    const uint32_t w = p.width >> k, h = p.height >> k;
    for (uint32_t x = 0; x < w; ++x) {
      for (uint32_t y = 0; y < h; ++y) in[y] = p.At(x, y);
      TwoSixFilter<short>::Forward(in.data(), out.data(), h);
      for (uint32_t y = 0; y < h; ++y) p.At(x, y) = out[y];
    }
    for (uint32_t y = 0; y < h; ++y) {
      for (uint32_t x = 0; x < w; ++x) in[x] = p.At(x, y);
      TwoSixFilter<short>::Forward(in.data(), out.data(), w);
      for (uint32_t x = 0; x < w; ++x) p.At(x, y) = out[x];
    }
  }
}

// Gives 0 for both 0 and 1; 300 gives 8.
uint32_t FloorLog2(uint64_t v) {
  uint32_t n = 0;
  while (v >>= 1) ++n;
  return n;
}

// Empirical entropy, in bits, of the symbols counted in one context.
double Entropy(const std::vector<uint64_t>& counts) {
  uint64_t n = 0;
  for (uint64_t c : counts) n += c;
  double bits = 0;
  // Symbols that never occurred are skipped, as their logarithm would divide by zero. Counts of 3
  // and 1 cost 3 x 0.415 + 1 x 2, about 3.25 bits; a context with a single symbol costs nothing.
  for (uint64_t c : counts)
    if (c) bits += double(c) * std::log2(double(n) / double(c));
  return bits;
}

// Sums over all panels of one picture in one coding mode, so each mode needs a fresh one.
struct Budget {
  // Bits per screen of every field.
  double lowBand[kScreens] = {}, flags[kScreens] = {}, addresses[kScreens] = {}, signs[kScreens] = {},
         refinement[kScreens] = {}, lowPass[kScreens] = {};
  // Significance decisions per screen, plane and context: [0] stays, [1] becomes significant.
  std::vector<uint64_t> significance = std::vector<uint64_t>(kScreens * kPlanes * kContexts * 2, 0);
  // Low-bit values of coefficients that never became significant, per screen and context.
  std::vector<std::vector<uint64_t>> lowValues = std::vector<std::vector<uint64_t>>(kScreens * kContexts,
                                                                                    std::vector<uint64_t>(16, 0));
  double lowRaw[kScreens] = {};  // low bits of significant coefficients, one bit each at best
};

// Counts the fields of one screen of one panel from its coefficients, and the bytes of
// its segments from the coder.
void Account(const Plane& c, uint32_t screen, uint32_t stop, bool lowPass, const uint32_t* sizes, uint16_t segments,
             Budget& b) {
  const Bands bands{c.width, c.height, WaveletTransform::Levels(c.width, c.height)};
  const uint32_t llw = c.width >> bands.levels, llh = c.height >> bands.levels;
  // Magnitude at its weight in the coder's bit planes: -5 stays 5 at shift 0 and becomes 20 at
  // shift 2. The low band gets levels + 1. Widening before abs keeps -32768 valid.
  auto shifted = [&](uint32_t x, uint32_t y) -> uint64_t {
    const int s = bands.Shift(x, y);
    return uint64_t(std::abs(int32_t(c.At(x, y)))) << (s < 0 ? bands.levels + 1 : uint32_t(s));
  };
  uint64_t detailMax = 0;
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x)
      if (bands.Shift(x, y) >= 0) detailMax = std::max(detailMax, shifted(x, y));
  // The top plane comes from the detail bands alone; a largest shifted value of 300 starts the
  // loop at plane 8.
  const uint32_t detailBits = detailMax < 2 ? 0 : FloorLog2(detailMax);
  b.lowBand[screen] += 8.0 * sizes[0];
  uint32_t segment = 1;
  // Segment 0 is the low band, and each plane from the top down takes the next one. With top plane
  // 8 and stop 3, planes 8 to 3 use segments 1 to 6, which leaves segment 7 for the low-bit pass.
  // The plane is signed so that the loop can end below plane 0.
  for (int32_t p = int32_t(detailBits); p >= int32_t(stop) && segment < segments; --p, ++segment) {
    const uint64_t T = uint64_t(1) << p;
    uint64_t signs = 0, refinement = 0;
    for (uint32_t y = 0; y < c.height; ++y)
      for (uint32_t x = 0; x < c.width; ++x) {
        const int shift = bands.Shift(x, y);
        const uint64_t s = shifted(x, y);
        if (shift < 0) {
          // The shift leaves only zeros below plane levels + 1, so no bit is counted there; with
          // six levels the low band is refined from plane 7 up.
          refinement += uint32_t(bands.levels + 1) <= uint32_t(p);
          continue;
        }
        // At least 2T means it became significant in a higher plane, so it costs a refinement bit
        // here, unless this plane lies below its shift and holds only a shifted-in zero.
        if (s >= 2 * T) {
          refinement += shift <= p;
          continue;
        }
        // Below 2T and at least T: it becomes significant in this very plane and costs one sign
        // bit.
        signs += s >= T;
        // The decision "significant at this plane", in the context of the neighbours and
        // the parent significant before it and of the band's orientation.
        uint32_t x0, y0, x1, y1;
        bands.Band(x, y, x0, y0, x1, y1);
        // Neighbours outside the band count as insignificant. Testing against 2T uses only what
        // the higher planes have shown, whichever side of the scan the neighbour is on. Signed
        // coordinates let x - 1 go to -1 instead of wrapping.
        auto before = [&](int dx, int dy) {
          const int64_t nx = int64_t(x) + dx, ny = int64_t(y) + dy;
          return nx >= x0 && nx < x1 && ny >= y0 && ny < y1 && shifted(uint32_t(nx), uint32_t(ny)) >= 2 * T;
        };
        const uint32_t hv = std::min(3u, uint32_t(before(-1, 0) + before(1, 0) + before(0, -1) + before(0, 1)));
        const uint32_t d = before(-1, -1) || before(1, -1) || before(-1, 1) || before(1, 1);
        // Coefficients below the roots have a parent of the same orientation one level up.
        const bool hasParent = x >= 2 * llw || y >= 2 * llh;
        // In the coarsest detail bands, half the position would fall in the low band, so those
        // coefficients get 0.
        const uint32_t parent = hasParent && shifted(x / 2, y / 2) >= 2 * T;
        const uint32_t hh = x0 != 0 && y0 != 0;
        // Packs the four parts without overlap: two side neighbours, a diagonal one, no parent and
        // the diagonal band give 2 + 4 + 0 + 16 = 22.
        const uint32_t ctx = hv + 4 * d + 8 * parent + 16 * hh;
        ++b.significance[((size_t(screen) * kPlanes + uint32_t(p)) * kContexts + ctx) * 2 + (s >= T)];
      }
    // Three coarsest detail bands, one flag per coefficient and plane: a 256 x 256 plane with six
    // levels has 3 x 4 x 4 = 48.
    const double roots = 3.0 * llw * llh;
    b.flags[screen] += roots;
    b.signs[screen] += double(signs);
    b.refinement[screen] += double(refinement);
    // Not counted but left over, so whatever else the segment holds lands here too. A 100-byte
    // segment with 48 flags, 60 signs and 200 refinement bits leaves 492.
    b.addresses[screen] += 8.0 * sizes[segment] - roots - double(signs) - double(refinement);
  }
  // The loop has left segment at the one after the last plane, which is the low-bit pass when
  // there is one.
  if (!lowPass || segment >= segments) return;
  b.lowPass[screen] += 8.0 * sizes[segment];
  const uint64_t S = uint64_t(1) << stop;
  for (uint32_t y = 0; y < c.height; ++y)
    for (uint32_t x = 0; x < c.width; ++x) {
      const int shift = bands.Shift(x, y);
      const uint32_t s0 = shift < 0 ? bands.levels + 1 : uint32_t(shift);
      // A shift at or above the stop plane leaves no bits uncoded. With stop 3, shifts 0, 1 and 2
      // leave 3, 2 and 1 bits.
      if (s0 >= stop) continue;
      const uint32_t bits = stop - s0;
      if (shifted(x, y) >= S) {
        b.lowRaw[screen] += bits;
        continue;
      }
      uint32_t x0, y0, x1, y1;
      bands.Band(x, y, x0, y0, x1, y1);
      uint32_t around = 0;
      const int d[4][2] = {{-1, 0}, {1, 0}, {0, -1}, {0, 1}};
      for (const auto& o : d) {
        const int64_t nx = int64_t(x) + o[0], ny = int64_t(y) + o[1];
        if (nx >= x0 && nx < x1 && ny >= y0 && ny < y1) around += uint32_t(std::abs(int32_t(c.At(uint32_t(nx), uint32_t(ny)))));
      }
      // Grades the summed neighbour magnitudes in roughly doubling steps, so a sum of 5 gives
      // level 2. Five levels per shift make the factor 5 in the context below.
      const uint32_t level = around == 0 ? 0 : around < 3 ? 1 : around < 7 ? 2 : around < 15 ? 3 : 4;
      const uint32_t ctx = level + 5 * s0;
      // With stop 3 an insignificant value lies between -7 and 7, so adding 8 maps it to 1 to 15
      // and the mask changes nothing.
      ++b.lowValues[size_t(screen) * kContexts + ctx][size_t(c.At(x, y) + 8) & 15];
    }
}

void Print(const char* name, const char* mode, const Budget& b, double pixels, uint64_t fileBytes, bool lowPass) {
  static const char* kScreenNames[kScreens] = {"Y", "U", "V"};
  std::printf("%s, %s coding: %.0f bytes of screens, %.3f bits per pixel\n", name, mode, double(fileBytes),
              8.0 * double(fileBytes) / pixels);
  std::printf("  %-2s %8s %8s %9s %9s %8s %9s %9s %9s | %9s %9s\n", "", "low band", "flags", "addresses", "(context)",
              "signs", "refinemt", "low pass", "(context)", "total", "(context)");
  double all = 0, allContext = 0;
  for (uint32_t s = 0; s < kScreens; ++s) {
    double ideal = 0;
    for (uint32_t p = 0; p < kPlanes; ++p)
      for (uint32_t ctx = 0; ctx < kContexts; ++ctx) {
        const size_t at = ((size_t(s) * kPlanes + p) * kContexts + ctx) * 2;
        // Each context's two counts are costed separately, as if an ideal coder knew their
        // frequencies in advance; the cost of learning or sending them is not included.
        ideal += Entropy({b.significance[at], b.significance[at + 1]});
      }
    double lowIdeal = b.lowRaw[s];
    for (uint32_t ctx = 0; ctx < kContexts; ++ctx) lowIdeal += Entropy(b.lowValues[size_t(s) * kContexts + ctx]);
    if (!lowPass) lowIdeal = 0;
    const double total = b.lowBand[s] + b.flags[s] + b.addresses[s] + b.signs[s] + b.refinement[s] + b.lowPass[s];
    // The significance estimate stands in for flags and addresses together, and the low-bit
    // estimate for the low pass. Low band, signs and refinement keep their real cost.
    const double context = b.lowBand[s] + ideal + b.signs[s] + b.refinement[s] + lowIdeal;
    all += total;
    allContext += context;
    const auto bpp = [pixels](double bits) { return bits / pixels; };
    std::printf("  %-2s %8.3f %8.3f %9.3f %9.3f %8.3f %9.3f %9.3f %9.3f | %9.3f %9.3f\n", kScreenNames[s],
                bpp(b.lowBand[s]), bpp(b.flags[s]), bpp(b.addresses[s]), bpp(ideal), bpp(b.signs[s]),
                bpp(b.refinement[s]), bpp(b.lowPass[s]), bpp(lowIdeal), bpp(total), bpp(context));
  }
  // The last factor is real size over estimate, so above 1 the contexts would save bits.
  std::printf("  all: %.3f bits per pixel; with the context estimates for the significance and the low-bit pass "
              "%.3f (%.3f x)\n",
              all / pixels, allContext / pixels, all / allContext);
}

}  // namespace

namespace {

// Codes a picture cut into side x side panels as the encoder cuts it (raster order, the
// last column and row narrower), each panel at the padded size the encoder would keep;
// returns the bytes of all screens, or 0 when the coder fails. With a budget, the fields
// of the kept codings are counted into it.
uint64_t CodePicture(FastWaveletWalker& walker, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb,
                     uint32_t side, bool visual, Budget* budget) {
  uint64_t bytes = 0;
  for (uint32_t top = 0; top < height; top += side)
    for (uint32_t left = 0; left < width; left += side) {
      const uint32_t w = std::min(side, width - left), h = std::min(side, height - top);
      // At each padded size the encoder tries (PanelPadding), the rest filled by repeating
      // the last row and column (the encoder averages: close for edge panels, exact for
      // whole ones); the smallest coding is the one accounted, as the encoder keeps it.
      PanelPadding::Size candidates[PanelPadding::kMaxCandidates];
      // The walker must have been allocated for the largest of these sizes.
      const uint32_t count = PanelPadding::Candidates(w, h, candidates);
      Plane planes[kScreens];
      std::vector<std::unique_ptr<DynamicDataBuffer>> streams;
      uint64_t best = 0;
      for (uint32_t k = 0; k < count; ++k) {
        const uint32_t pw = candidates[k].width, ph = candidates[k].height;
        Plane trial[kScreens];
        for (uint32_t s = 0; s < kScreens; ++s) {
          trial[s].width = pw;
          trial[s].height = ph;
          trial[s].values.assign(size_t(pw) * ph, 0);
        }
        for (uint32_t y = 0; y < ph; ++y)
          for (uint32_t x = 0; x < pw; ++x) {
            // Clamping repeats the edge: in a panel 200 wide, x = 210 reads column 199.
            const uint8_t* q = &rgb[(size_t(top + std::min(y, h - 1)) * width + left + std::min(x, w - 1)) * 3];
            // For the bytes 100, 150, 50 the three screens get (453 >> 2) = 113, 50 and 100. The
            // differences span -255 to 255, hence the signed 16-bit samples.
            trial[0].At(x, y) = int16_t((q[0] + 2 * q[1] + q[2] + 3) >> 2);
            trial[1].At(x, y) = int16_t(q[1] - q[0]);
            trial[2].At(x, y) = int16_t(q[1] - q[2]);
          }
        WaveletPlane coded[kScreens];
        std::vector<std::unique_ptr<DynamicDataBuffer>> trialStreams;
        DataBuffer* buffers[kScreens];
        for (uint32_t s = 0; s < kScreens; ++s) {
          Decompose(trial[s]);
          // Points into the trial's own values, so these must stay in place until Pack returns.
          coded[s] = WaveletPlane{reinterpret_cast<uint8_t*>(trial[s].values.data()), int64_t(pw) * 2, pw, ph, 2, 0};
          trialStreams.push_back(std::make_unique<DynamicDataBuffer>());
          buffers[s] = trialStreams.back().get();
          walker.m_ulStopBitplane[s] = 3;
        }
        walker.m_ulNoLowBitPass = visual ? 1 : 0;
        if (walker.Pack(coded, kScreens, buffers) != 0) return 0;
        uint64_t total = 0;
        for (uint32_t s = 0; s < kScreens; ++s) total += buffers[s]->mLength;
        // The first candidate is taken whatever its size, and on a tie the earlier one stays.
        if (k == 0 || total < best) {
          best = total;
          // Planes and streams are swapped together so that the kept coefficients and the kept
          // bytes describe the same coding.
          std::swap(planes, trial);
          streams.swap(trialStreams);
        }
      }
      bytes += best;
      if (budget == nullptr) continue;
      // The kept coding again, for its segment sizes (the walker holds the last one's).
      WaveletPlane coded[kScreens];
      DataBuffer* buffers[kScreens];
      for (uint32_t s = 0; s < kScreens; ++s) {
        coded[s] = WaveletPlane{reinterpret_cast<uint8_t*>(planes[s].values.data()), int64_t(planes[s].width) * 2,
                                planes[s].width, planes[s].height, 2, 0};
        // The buffers still hold the bytes of the trial coding, so they are emptied before being
        // packed into again.
        streams[s]->Empty();
        buffers[s] = streams[s].get();
      }
      if (walker.Pack(coded, kScreens, buffers) != 0) return 0;
      uint16_t segments[FastWaveletWalker::kMaxComponents] = {};
      // Room for 32 segments per component: planes 21 down to 3 plus the low band and the low-bit
      // pass need at most 21.
      std::vector<std::vector<uint32_t>> sizes(FastWaveletWalker::kMaxComponents, std::vector<uint32_t>(32, 0));
      uint32_t* sizePointers[FastWaveletWalker::kMaxComponents];
      for (uint32_t s = 0; s < FastWaveletWalker::kMaxComponents; ++s) sizePointers[s] = sizes[s].data();
      walker.GetNumSegments(segments);
      walker.GetSegmentSizes(sizePointers);
      for (uint32_t s = 0; s < kScreens; ++s)
        Account(planes[s], s, walker.m_ulStopBitplane[s], !visual, sizes[s].data(), segments[s], *budget);
    }
  return bytes;
}

}  // namespace

void PrintBitBudget(const char* name, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb) {
  FastWaveletWalker walker;
  // The limit covers the padded side, not just 256, and has to be set before Allocate.
  walker.SetMaximumSize(PanelPadding::LargestSide(kPanel), PanelPadding::LargestSide(kPanel));
  if (walker.Allocate() != 0) return;
  for (bool visual : {false, true}) {
    Budget budget;
    const uint64_t bytes = CodePicture(walker, width, height, rgb, kPanel, visual, &budget);
    // Zero means that the coder failed or the picture is empty; the remaining mode is then skipped
    // as well.
    if (bytes == 0) return;
    Print(name, visual ? "visual" : "lossless", budget, double(width) * height, bytes, !visual);
  }
}

double PrintPanelGrids(const char* name, uint32_t width, uint32_t height, const std::vector<uint8_t>& rgb) {
  // Sides of 4 (240, 272), 5 (224, 288) and 6 levels (the rest) once padded.
  static const uint32_t kSides[] = {192, 224, 240, 256, 272, 288, 320, 384, 448, 512, 640};
  uint32_t largest = 0;
  // One walker serves all the sides, so it is allocated for the largest padded one.
  for (uint32_t side : kSides) largest = std::max(largest, PanelPadding::LargestSide(side));
  FastWaveletWalker walker;
  walker.SetMaximumSize(largest, largest);
  if (walker.Allocate() != 0) return 0;
  const uint64_t today = CodePicture(walker, width, height, rgb, kPanel, false, nullptr);
  if (today == 0) return 0;
  std::printf("%-16s %9llu B at %u:", name, static_cast<unsigned long long>(today), kPanel);
  uint64_t best = today;
  uint32_t bestSide = kPanel;
  for (uint32_t side : kSides) {
    // Already coded as the baseline.
    if (side == kPanel) continue;
    const uint64_t bytes = CodePicture(walker, width, height, rgb, side, false, nullptr);
    if (bytes == 0) return 0;
    std::printf(" %u %.3f", side, double(bytes) / double(today));
    if (bytes < best) {
      best = bytes;
      bestSide = side;
    }
  }
  std::printf(" | best %u %.3f\n", bestSide, double(best) / double(today));
  return double(best) / double(today);
}
