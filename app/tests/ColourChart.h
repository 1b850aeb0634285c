// A colour chart of our own, for measuring what a view shows against Little CMS: patches
// (saturated primaries and secondaries, skin, greys, the gamut's edges) laid out on a grid,
// written in sRGB, an Adobe RGB compatible space, a ProPhoto RGB compatible space, a grey
// space and without a profile, at 8 bits (JPEG, written by PIL) and 16 bits (TIFF, written
// with libtiff). Every profile is made here with Little CMS, so the chart carries nothing
// the program made.
//
// What a view shows of it is measured patch by patch: the middle of each patch, taken from
// a screen grab, is compared in CIELAB (through the display's profile) with Little CMS's
// own transform of the patch from the chart's profile to the display's, as ΔE2000.
#pragma once

#include "IccProfileBytes.h"
#include "RunProgram.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <lcms2.h>
#include <tiffio.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>
#include <vector>

namespace colourchart {

enum class Space { SRGB, AdobeRGB, ProPhotoRGB, Grey, Untagged };

inline const char* spaceName(Space space) {
  switch (space) {
    case Space::SRGB: return "sRGB";
    case Space::AdobeRGB: return "AdobeRGB";
    case Space::ProPhotoRGB: return "ProPhotoRGB";
    case Space::Grey: return "Grey";
    case Space::Untagged: return "Untagged";
  }
  return "?";
}

inline std::vector<Space> allSpaces() {
  return {Space::SRGB, Space::AdobeRGB, Space::ProPhotoRGB, Space::Grey, Space::Untagged};
}

// The profile as ICC bytes; empty for a handle that did not save.
inline QByteArray bytesOf(cmsHPROFILE profile) {
  QByteArray bytes;
  cmsUInt32Number size = 0;
  if (profile != nullptr && cmsSaveProfileToMem(profile, nullptr, &size) && size > 0) {
    bytes.resize(static_cast<int>(size));
    if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) bytes.clear();
  }
  if (profile != nullptr) cmsCloseProfile(profile);
  return bytes;
}

// The ICC bytes of the chart's profile; empty for the untagged chart.
inline QByteArray profileOf(Space space) {
  switch (space) {
    case Space::SRGB: return bytesOf(cmsCreate_sRGBProfile());
    case Space::AdobeRGB:
      return bytesOf(zrtest::CreateAdobeRGBProfile("Chart Adobe RGB compatible"));
    case Space::ProPhotoRGB:
      return bytesOf(zrtest::CreateProPhotoProfile("Chart ProPhoto RGB compatible"));
    case Space::Grey: {
      // A grey with the sRGB tone curve: its values are not those of a 2.2 or 1.8 gamma, so
      // a grey taken over as it is shows wrong.
      return bytesOf(zrtest::CreateGreyProfile(zrtest::SRGBToneCurve()));
    }
    case Space::Untagged: return {};
  }
  return {};
}

// The displays the charts are shown on: sRGB and a wide-gamut one (P3 primaries, D65, the
// sRGB tone curve), each published as the root window's profile.
enum class Display { SRGB, WideGamut };

inline const char* displayName(Display display) { return display == Display::SRGB ? "sRGBDisplay" : "WideDisplay"; }

inline QByteArray displayProfile(Display display) {
  if (display == Display::SRGB) return bytesOf(cmsCreate_sRGBProfile());
  return bytesOf(zrtest::CreateRGBProfile(zrtest::kD65White, zrtest::kP3Primaries, zrtest::SRGBToneCurve()));
}

// ---- The chart's layout -------------------------------------------------------------------

constexpr int kColumns = 6;
constexpr int kRows = 4;
constexpr int kPatches = kColumns * kRows;
// A multiple of the JPEG block, so no block straddles two patches.
constexpr int kPatchSize = 48;

// The RGB patches, 8-bit values of the chart's own space, row by row. The corners are
// saturated, so the chart stands out from any grey background around it.
inline const std::array<std::array<uint8_t, 3>, kPatches>& rgbPatches() {
  static const std::array<std::array<uint8_t, 3>, kPatches> patches = {{
      // primaries and secondaries
      {230, 25, 25}, {25, 200, 40}, {30, 40, 210}, {20, 200, 210}, {210, 30, 200}, {235, 220, 20},
      // skin, a leaf green, orange, violet
      {230, 185, 160}, {195, 140, 105}, {120, 80, 60}, {40, 170, 61}, {240, 130, 20}, {110, 50, 170},
      // greys
      {20, 20, 20}, {64, 64, 64}, {118, 118, 118}, {160, 160, 160}, {205, 205, 205}, {245, 245, 245},
      // the gamut's edges
      {255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255},
  }};
  return patches;
}

// The grey patches: black and white in the corners, the steps between elsewhere.
inline const std::array<uint8_t, kPatches>& greyPatches() {
  static const std::array<uint8_t, kPatches> patches = {0,   30,  60,  90,  120, 255, 150, 180, 210, 240, 15, 45,
                                                        75,  105, 135, 165, 195, 225, 255, 8,   128, 200, 100, 0};
  return patches;
}

inline int channelsOf(Space space) { return space == Space::Grey ? 1 : 3; }

// Patch i's samples at the depth (8 or 16 bits; 16-bit values spread the 8-bit ones over
// the whole range, plus a small offset so no 16-bit value is a plain multiple of 257).
inline std::array<uint16_t, 3> patchSamples(Space space, int index, int depth) {
  std::array<uint16_t, 3> out{};
  for (int c = 0; c < channelsOf(space); ++c) {
    const uint8_t v = space == Space::Grey ? greyPatches()[index] : rgbPatches()[index][c];
    out[c] = depth == 8 ? v : static_cast<uint16_t>(std::min(65535, v * 257 + (v > 0 && v < 255 ? 77 : 0)));
  }
  return out;
}

inline QString chartFileName(Space space, int depth) {
  return QStringLiteral("Chart-%1-%2.%3")
      .arg(QString::fromLatin1(spaceName(space)))
      .arg(depth)
      .arg(depth == 8 ? QStringLiteral("jpg") : QStringLiteral("tif"));
}

// A 16-bit TIFF of the chart, with the profile embedded (none for the untagged chart).
inline bool writeTiff(const QString& path, Space space) {
  const int channels = channelsOf(space);
  const int width = kColumns * kPatchSize;
  const int height = kRows * kPatchSize;
  TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "w");
  if (tiff == nullptr) return false;
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, channels);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, height);
  const QByteArray icc = profileOf(space);
  if (!icc.isEmpty()) TIFFSetField(tiff, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(icc.size()), icc.constData());
  std::vector<uint16_t> row(static_cast<size_t>(width) * channels);
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto samples = patchSamples(space, (y / kPatchSize) * kColumns + x / kPatchSize, 16);
      for (int c = 0; c < channels; ++c) row[size_t(x) * channels + c] = samples[c];
    }
    ok = TIFFWriteScanline(tiff, row.data(), static_cast<uint32_t>(y), 0) == 1;
  }
  TIFFClose(tiff);
  return ok;
}

// An 8-bit JPEG of the chart at the highest quality without chroma subsampling, written by
// PIL from a plain PPM or PGM, with the profile embedded (none for the untagged chart).
inline bool writeJpeg(const QString& path, Space space) {
  QTemporaryDir scratch;
  if (!scratch.isValid()) return false;
  const int channels = channelsOf(space);
  const int width = kColumns * kPatchSize;
  const int height = kRows * kPatchSize;
  const QString raw = scratch.filePath(channels == 1 ? QStringLiteral("chart.pgm") : QStringLiteral("chart.ppm"));
  QByteArray bytes = QStringLiteral("P%1\n%2 %3\n255\n").arg(channels == 1 ? 5 : 6).arg(width).arg(height).toLatin1();
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const auto samples = patchSamples(space, (y / kPatchSize) * kColumns + x / kPatchSize, 8);
      for (int c = 0; c < channels; ++c) bytes.append(static_cast<char>(samples[c]));
    }
  QFile file(raw);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  file.close();
  const QString iccPath = scratch.filePath(QStringLiteral("chart.icc"));
  const QByteArray icc = profileOf(space);
  if (!icc.isEmpty()) {
    QFile out(iccPath);
    if (!out.open(QIODevice::WriteOnly) || out.write(icc) != icc.size()) return false;
  }
  const std::string script =
      "import sys\nfrom PIL import Image\n"
      "icc = open(sys.argv[3], 'rb').read() if len(sys.argv) > 3 else None\n"
      "kw = {'icc_profile': icc} if icc else {}\n"
      "Image.open(sys.argv[1]).save(sys.argv[2], 'JPEG', quality=100, subsampling=0, **kw)\n";
  std::vector<std::string> command = {"/usr/bin/python3", "-c", script, raw.toStdString(), path.toStdString()};
  if (!icc.isEmpty()) command.push_back(iccPath.toStdString());
  return zrtest::RunProgram(command) == 0;
}

// Writes the chart of every space at the depth (8: JPEG, 16: TIFF) into `folder`.
inline bool writeCharts(const QString& folder, int depth) {
  if (!QDir().mkpath(folder)) return false;
  for (Space space : allSpaces()) {
    const QString path = folder + QLatin1Char('/') + chartFileName(space, depth);
    if (!(depth == 8 ? writeJpeg(path, space) : writeTiff(path, space))) return false;
  }
  return true;
}

// ---- Measuring ----------------------------------------------------------------------------

// Where the chart lies in a grab: the box of the pixels that differ from `background` by
// more than a few levels; empty when none do.
inline QRect chartIn(const QImage& grab, QRgb background, QRect within = QRect()) {
  if (grab.isNull()) return {};
  const QRect area = within.isNull() ? grab.rect() : (within & grab.rect());
  QRect found;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const QRgb p = grab.pixel(x, y);
      if (std::abs(qRed(p) - qRed(background)) + std::abs(qGreen(p) - qGreen(background)) +
              std::abs(qBlue(p) - qBlue(background)) > 24)
        found |= QRect(x, y, 1, 1);
    }
  return found;
}

struct PatchResult {
  double deltaE = 0;
  std::array<int, 3> shown{};
  std::array<int, 3> expected{};
};

struct Measurement {
  std::vector<PatchResult> patches;
  double worst() const {
    double w = 0;
    for (const PatchResult& p : patches) w = std::max(w, p.deltaE);
    return w;
  }
  double mean() const {
    double sum = 0;
    for (const PatchResult& p : patches) sum += p.deltaE;
    return patches.empty() ? 0 : sum / double(patches.size());
  }
  int worstIndex() const {
    int at = 0;
    for (int i = 0; i < int(patches.size()); ++i)
      if (patches[i].deltaE > patches[at].deltaE) at = i;
    return at;
  }
};

// The display values Little CMS gives for each patch of the chart (8 bits, relative
// colorimetric, as a colour-managed view draws), in patch order. With `vias`, each patch is
// first brought into each of those RGB profiles in turn as 16-bit numbers, clipped to its
// gamut as a copy of the photo made in that space is (or a print converted through it),
// and shown from the last.
inline std::vector<std::array<int, 3>> expectedOn(const QByteArray& display, Space space, int depth,
                                                  const std::vector<QByteArray>& vias) {
  const QByteArray source = space == Space::Untagged ? profileOf(Space::SRGB) : profileOf(space);
  std::vector<cmsHPROFILE> chain;
  chain.push_back(cmsOpenProfileFromMem(source.constData(), static_cast<cmsUInt32Number>(source.size())));
  for (const QByteArray& via : vias)
    chain.push_back(cmsOpenProfileFromMem(via.constData(), static_cast<cmsUInt32Number>(via.size())));
  cmsHPROFILE to = cmsOpenProfileFromMem(display.constData(), static_cast<cmsUInt32Number>(display.size()));
  // One transform per step: from the chart into each via, then from the last into the display.
  std::vector<cmsHTRANSFORM> steps;
  bool made = to != nullptr;
  for (size_t i = 0; i + 1 < chain.size() && made; ++i) {
    const cmsUInt32Number inFormat = i == 0 && space == Space::Grey ? TYPE_GRAY_16 : TYPE_RGB_16;
    cmsHTRANSFORM step = chain[i] && chain[i + 1]
                             ? cmsCreateTransform(chain[i], inFormat, chain[i + 1], TYPE_RGB_16, INTENT_RELATIVE_COLORIMETRIC, 0)
                             : nullptr;
    made = step != nullptr;
    if (step) steps.push_back(step);
  }
  cmsHTRANSFORM last = nullptr;
  if (made && chain.back()) {
    const cmsUInt32Number inFormat = chain.size() == 1 && space == Space::Grey ? TYPE_GRAY_16 : TYPE_RGB_16;
    last = cmsCreateTransform(chain.back(), inFormat, to, TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0);
  }
  std::vector<std::array<int, 3>> out;
  for (int i = 0; i < kPatches && last != nullptr; ++i) {
    const auto samples = patchSamples(space, i, depth);
    uint16_t in[3];
    for (int c = 0; c < 3; ++c) in[c] = depth == 8 ? static_cast<uint16_t>(samples[c] * 257) : samples[c];
    for (cmsHTRANSFORM step : steps) {
      uint16_t next[3];
      cmsDoTransform(step, in, next, 1);
      std::copy(std::begin(next), std::end(next), std::begin(in));
    }
    uint8_t rgb[3];
    cmsDoTransform(last, in, rgb, 1);
    out.push_back({rgb[0], rgb[1], rgb[2]});
  }
  if (last) cmsDeleteTransform(last);
  for (cmsHTRANSFORM step : steps) cmsDeleteTransform(step);
  for (cmsHPROFILE profile : chain)
    if (profile) cmsCloseProfile(profile);
  if (to) cmsCloseProfile(to);
  return out;
}

inline std::vector<std::array<int, 3>> expectedOn(const QByteArray& display, Space space, int depth,
                                                  const QByteArray& via = {}) {
  return expectedOn(display, space, depth, via.isEmpty() ? std::vector<QByteArray>{} : std::vector<QByteArray>{via});
}

// The median of each channel over the middle of every patch of the chart drawn in `box` of
// the grab, against Little CMS's display values, as ΔE2000 in the display's CIELAB.
// With `vias`, the values wanted are those of the chart brought through those profiles.
inline Measurement measure(const QImage& grab, QRect box, const QByteArray& display, Space space, int depth,
                           const std::vector<QByteArray>& vias) {
  Measurement m;
  const std::vector<std::array<int, 3>> expected = expectedOn(display, space, depth, vias);
  if (grab.isNull() || box.isEmpty() || int(expected.size()) != kPatches) return m;
  cmsHPROFILE screen = cmsOpenProfileFromMem(display.constData(), static_cast<cmsUInt32Number>(display.size()));
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  cmsHTRANSFORM toLab = cmsCreateTransform(screen, TYPE_RGB_8, lab, TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0);
  const double patchW = double(box.width()) / kColumns;
  const double patchH = double(box.height()) / kRows;
  for (int i = 0; i < kPatches; ++i) {
    const double cx = box.left() + (i % kColumns + 0.5) * patchW;
    const double cy = box.top() + (i / kColumns + 0.5) * patchH;
    const int rx = std::max(0, int(patchW * 0.2));
    const int ry = std::max(0, int(patchH * 0.2));
    std::array<std::vector<int>, 3> values;
    for (int y = int(cy) - ry; y <= int(cy) + ry; ++y)
      for (int x = int(cx) - rx; x <= int(cx) + rx; ++x) {
        if (!grab.rect().contains(x, y)) continue;
        const QRgb p = grab.pixel(x, y);
        values[0].push_back(qRed(p));
        values[1].push_back(qGreen(p));
        values[2].push_back(qBlue(p));
      }
    PatchResult r;
    for (int c = 0; c < 3; ++c) {
      std::vector<int>& v = values[c];
      if (v.empty()) continue;
      std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
      r.shown[c] = v[v.size() / 2];
    }
    r.expected = expected[i];
    const uint8_t shown[3] = {uint8_t(r.shown[0]), uint8_t(r.shown[1]), uint8_t(r.shown[2])};
    const uint8_t wanted[3] = {uint8_t(r.expected[0]), uint8_t(r.expected[1]), uint8_t(r.expected[2])};
    cmsCIELab a{}, b{};
    if (toLab) {
      cmsDoTransform(toLab, shown, &a, 1);
      cmsDoTransform(toLab, wanted, &b, 1);
    }
    r.deltaE = cmsCIE2000DeltaE(&a, &b, 1, 1, 1);
    m.patches.push_back(r);
  }
  if (toLab) cmsDeleteTransform(toLab);
  if (screen) cmsCloseProfile(screen);
  if (lab) cmsCloseProfile(lab);
  return m;
}

inline Measurement measure(const QImage& grab, QRect box, const QByteArray& display, Space space, int depth,
                           const QByteArray& via = {}) {
  return measure(grab, box, display, space, depth, via.isEmpty() ? std::vector<QByteArray>{} : std::vector<QByteArray>{via});
}

// One line of a ΔE table: the chart's space, the worst and mean ΔE2000 and the worst
// patch's shown and expected values.
inline std::string tableLine(const std::string& view, Space space, const Measurement& m) {
  char line[256];
  if (m.patches.empty()) {
    std::snprintf(line, sizeof line, "%-14s %-12s  not measured (no chart found)\n", view.c_str(), spaceName(space));
    return line;
  }
  const PatchResult& w = m.patches[size_t(m.worstIndex())];
  std::snprintf(line, sizeof line, "%-14s %-12s  worst %6.2f  mean %6.2f  patch %2d shown (%3d,%3d,%3d) wanted (%3d,%3d,%3d)\n",
                view.c_str(), spaceName(space), m.worst(), m.mean(), m.worstIndex(), w.shown[0], w.shown[1], w.shown[2],
                w.expected[0], w.expected[1], w.expected[2]);
  return line;
}

}  // namespace colourchart
