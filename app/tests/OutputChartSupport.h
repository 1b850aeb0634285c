// A colour chart for the output tests: eight patches in a photo of a given profile (sRGB,
// Adobe RGB, ProPhoto RGB, a grey profile, or no profile at all), written as a TIFF at 8
// or 16 bits with Little CMS's own profiles and libtiff, and the measure of what came
// out: each patch read back from an output is compared in ΔE2000 with Little CMS's own
// transform of the patch into the output's profile, and the failures are listed in a
// table of patch, expected and got; a printed chart is read back from its PDF.
#pragma once

#include "IccProfileBytes.h"

#include <lcms2.h>
#include <tiffio.h>

#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace charttest {

enum class ChartProfile { kSRGB, kAdobeRGB, kProPhoto, kGrey, kUntagged };

struct ChartCase {
  ChartProfile profile;
  int bits;
  const char* name;
};

inline const std::vector<ChartCase>& ChartCases() {
  static const std::vector<ChartCase> cases = {
      {ChartProfile::kSRGB, 8, "sRGB-8"},         {ChartProfile::kSRGB, 16, "sRGB-16"},
      {ChartProfile::kAdobeRGB, 8, "AdobeRGB-8"}, {ChartProfile::kAdobeRGB, 16, "AdobeRGB-16"},
      {ChartProfile::kProPhoto, 8, "ProPhoto-8"}, {ChartProfile::kProPhoto, 16, "ProPhoto-16"},
      {ChartProfile::kGrey, 8, "Grey-8"},         {ChartProfile::kGrey, 16, "Grey-16"},
      {ChartProfile::kUntagged, 8, "Untagged-8"}, {ChartProfile::kUntagged, 16, "Untagged-16"},
  };
  return cases;
}

// The patches, 0 to 1, in the photo's own numbers; a grey chart takes the first channel.
// The first is the green the sRGB photos of the issue reports carry.
inline const std::vector<std::array<double, 3>>& Patches() {
  static const std::vector<std::array<double, 3>> patches = {
      {40 / 255.0, 170 / 255.0, 61 / 255.0}, {0.80, 0.15, 0.10}, {0.15, 0.25, 0.75}, {0.85, 0.65, 0.50},
      {0.50, 0.50, 0.50},                    {0.20, 0.20, 0.20}, {0.90, 0.90, 0.90}, {0.60, 0.40, 0.70},
  };
  return patches;
}

constexpr int kColumns = 4;
constexpr int kRows = 2;
constexpr int kPatchPixels = 24;

using zrtest::CreateRGBProfile;

// A profile of Little CMS's own making (+1, cmsCloseProfile); an untagged photo is sRGB.
inline cmsHPROFILE CreateProfile(ChartProfile kind) {
  switch (kind) {
    case ChartProfile::kAdobeRGB: return zrtest::CreateAdobeRGBProfile();
    case ChartProfile::kProPhoto: return zrtest::CreateProPhotoProfile();
    case ChartProfile::kGrey: return zrtest::CreateGreyProfile(cmsBuildGamma(nullptr, 2.2));
    case ChartProfile::kSRGB:
    case ChartProfile::kUntagged:
      break;
  }
  return cmsCreate_sRGBProfile();
}

inline QByteArray ProfileBytes(cmsHPROFILE profile) {
  cmsUInt32Number size = 0;
  if (!cmsSaveProfileToMem(profile, nullptr, &size)) return QByteArray();
  QByteArray bytes(static_cast<int>(size), '\0');
  if (!cmsSaveProfileToMem(profile, bytes.data(), &size)) return QByteArray();
  return bytes;
}

inline bool IsGrey(ChartProfile kind) { return kind == ChartProfile::kGrey; }

// The chart as a TIFF: kColumns × kRows patches of kPatchPixels, the profile embedded
// (none for the untagged chart).
inline bool WriteChart(const QString& path, const ChartCase& c) {
  TIFF* tif = TIFFOpen(path.toLocal8Bit().constData(), "w");
  if (!tif) return false;
  const int width = kColumns * kPatchPixels, height = kRows * kPatchPixels;
  const int channels = IsGrey(c.profile) ? 1 : 3;
  TIFFSetField(tif, TIFFTAG_IMAGEWIDTH, width);
  TIFFSetField(tif, TIFFTAG_IMAGELENGTH, height);
  TIFFSetField(tif, TIFFTAG_SAMPLESPERPIXEL, channels);
  TIFFSetField(tif, TIFFTAG_BITSPERSAMPLE, c.bits);
  TIFFSetField(tif, TIFFTAG_PHOTOMETRIC, channels == 1 ? PHOTOMETRIC_MINISBLACK : PHOTOMETRIC_RGB);
  TIFFSetField(tif, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tif, TIFFTAG_ROWSPERSTRIP, height);
  TIFFSetField(tif, TIFFTAG_XRESOLUTION, 100.0);
  TIFFSetField(tif, TIFFTAG_YRESOLUTION, 100.0);
  TIFFSetField(tif, TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
  if (c.profile != ChartProfile::kUntagged) {
    cmsHPROFILE profile = CreateProfile(c.profile);
    const QByteArray icc = ProfileBytes(profile);
    cmsCloseProfile(profile);
    TIFFSetField(tif, TIFFTAG_ICCPROFILE, static_cast<uint32_t>(icc.size()), icc.constData());
  }
  const int bytesPerSample = c.bits / 8;
  std::vector<uint8_t> row(static_cast<size_t>(width * channels * bytesPerSample));
  bool ok = true;
  for (int y = 0; y < height && ok; ++y) {
    for (int x = 0; x < width; ++x) {
      const auto& patch = Patches()[static_cast<size_t>((y / kPatchPixels) * kColumns + x / kPatchPixels)];
      for (int ch = 0; ch < channels; ++ch) {
        const size_t at = static_cast<size_t>((x * channels + ch) * bytesPerSample);
        if (c.bits == 8) {
          row[at] = static_cast<uint8_t>(std::lround(patch[static_cast<size_t>(ch)] * 255));
        } else {
          const auto v = static_cast<uint16_t>(std::lround(patch[static_cast<size_t>(ch)] * 65535));
          std::memcpy(&row[at], &v, 2);
        }
      }
    }
    ok = TIFFWriteScanline(tif, row.data(), static_cast<uint32_t>(y), 0) >= 0;
  }
  TIFFClose(tif);
  return ok;
}

// The centre of a patch in an output of that size showing the whole chart.
inline void PatchCentre(size_t patch, int width, int height, int& x, int& y) {
  x = static_cast<int>((static_cast<double>(patch % kColumns) + 0.5) * width / kColumns);
  y = static_cast<int>((static_cast<double>(patch / kColumns) + 0.5) * height / kRows);
}

// Lab (D50) of a colour, 0 to 1, in a profile.
inline cmsCIELab LabOf(cmsHPROFILE profile, const std::array<double, 3>& colour) {
  cmsHPROFILE lab = cmsCreateLab4Profile(nullptr);
  const bool grey = cmsGetColorSpace(profile) == cmsSigGrayData;
  cmsHTRANSFORM t = cmsCreateTransform(profile, grey ? TYPE_GRAY_DBL : TYPE_RGB_DBL, lab, TYPE_Lab_DBL,
                                       INTENT_RELATIVE_COLORIMETRIC, 0);
  double in[3] = {colour[0] * (grey ? 100.0 : 1.0), colour[1], colour[2]};
  cmsCIELab out{0, 0, 0};
  if (t) {
    cmsDoTransform(t, in, &out, 1);
    cmsDeleteTransform(t);
  }
  cmsCloseProfile(lab);
  return out;
}

// A patch (the photo's numbers, 0 to 1) as Little CMS carries it into `to` with the
// intent, clipped to the output's range as a file holds it.
inline std::array<double, 3> Transformed(cmsHPROFILE from, const std::array<double, 3>& colour, cmsHPROFILE to,
                                         cmsUInt32Number intent = INTENT_RELATIVE_COLORIMETRIC) {
  const bool greyIn = cmsGetColorSpace(from) == cmsSigGrayData;
  const bool greyOut = cmsGetColorSpace(to) == cmsSigGrayData;
  cmsHTRANSFORM t = cmsCreateTransform(from, greyIn ? TYPE_GRAY_DBL : TYPE_RGB_DBL, to,
                                       greyOut ? TYPE_GRAY_DBL : TYPE_RGB_DBL, intent, 0);
  double in[3] = {colour[0] * (greyIn ? 100.0 : 1.0), colour[1], colour[2]};
  double out[3] = {0, 0, 0};
  if (t) {
    cmsDoTransform(t, in, out, 1);
    cmsDeleteTransform(t);
  }
  if (greyOut) out[0] /= 100.0;
  std::array<double, 3> result{};
  for (size_t i = 0; i < 3; ++i) result[i] = std::clamp(out[i], 0.0, 1.0);
  return result;
}

// The ΔE2000 of each patch read back against its expected colour, one output at a time;
// `table()` lists every patch of every output, failures marked.
class DeltaETable {
 public:
  explicit DeltaETable(double limit = 2.0) : mLimit(limit) {}
  void add(const std::string& output, size_t patch, const cmsCIELab& expected, const cmsCIELab& got) {
    const double dE = cmsCIE2000DeltaE(&expected, &got, 1, 1, 1);
    char line[200];
    std::snprintf(line, sizeof line, "%-34s %zu  %6.2f %6.2f %6.2f | %6.2f %6.2f %6.2f | dE %5.2f%s\n", output.c_str(),
                  patch, expected.L, expected.a, expected.b, got.L, got.a, got.b, dE, dE > mLimit ? "  <-" : "");
    mText += line;
    if (!(dE <= mLimit)) ++mFailures;
  }
  void missing(const std::string& output, const std::string& why) {
    mText += output + "  " + why + "  <-\n";
    ++mFailures;
  }
  int failures() const { return mFailures; }
  std::string table() const {
    return "output                             patch  expected L a b       | got L a b              | dE2000\n" + mText;
  }

 private:
  double mLimit;
  int mFailures = 0;
  std::string mText;
};

// The ICC profile of a PDF's output intent (what its device colours mean), or empty. The
// file is read as a PDF reader reads it: the catalogue's /OutputIntents name a dictionary
// whose /DestOutputProfile is a stream object, inflated when it is compressed.
inline QByteArray PdfOutputIntentProfile(const QString& pdf) {
  QFile file(pdf);
  if (!file.open(QIODevice::ReadOnly)) return QByteArray();
  const QByteArray bytes = file.readAll();
  // Every byte one character, NULs included, so that offsets are the file's.
  const QString text = QString::fromLatin1(bytes.constData(), bytes.size());
  const auto object = [&](const QString& number) -> int {
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("(?<![0-9])%1 0 obj\\s*<<").arg(number)).match(text);
    return m.hasMatch() ? m.capturedEnd() : -1;
  };
  if (!text.contains(QStringLiteral("/OutputIntents"))) return QByteArray();
  const QRegularExpressionMatch dest = QRegularExpression(QStringLiteral("/DestOutputProfile\\s+(\\d+) 0 R")).match(text);
  if (!dest.hasMatch()) return QByteArray();
  const int dict = object(dest.captured(1));
  if (dict < 0) return QByteArray();
  const int streamAt = text.indexOf(QStringLiteral("stream"), dict);
  const QString head = text.mid(dict, streamAt - dict);
  const QRegularExpressionMatch length = QRegularExpression(QStringLiteral("/Length\\s+(\\d+)( 0 R)?")).match(head);
  if (!length.hasMatch() || streamAt < 0) return QByteArray();
  int size = length.captured(1).toInt();
  if (!length.captured(2).isEmpty()) {
    const int lengthObject = text.indexOf(QRegularExpression(QStringLiteral("(?<![0-9])%1 0 obj").arg(length.captured(1))));
    if (lengthObject < 0) return QByteArray();
    size = text.mid(lengthObject).section(QLatin1String("obj"), 1).trimmed().section(QLatin1Char('\n'), 0, 0).toInt();
  }
  int start = streamAt + 6;
  if (bytes.at(start) == '\r') ++start;
  if (bytes.at(start) == '\n') ++start;
  const QByteArray raw = bytes.mid(start, size);
  if (!head.contains(QStringLiteral("/FlateDecode"))) return raw;
  // qUncompress wants the inflated size first; it grows its buffer past a low guess.
  QByteArray prefixed(4, '\0');
  prefixed[1] = 0x10;
  return qUncompress(prefixed + raw);
}

// What a printed chart's PDF holds: the profile its device colours mean (the output
// intent's; the PDF's one image must use device RGB) and each patch's colour, read with
// poppler's pdfimages (the image extracted to `scratch`-000.png). `error` says what is
// missing.
struct PdfChart {
  QByteArray icc;
  std::vector<std::array<double, 3>> patches;
  std::string error;
};

inline PdfChart ReadPdfChart(const QString& pdf, const QString& scratch) {
  PdfChart chart;
  const auto run = [](const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("pdfimages"), arguments);
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
  };
  const QStringList rows = run({QStringLiteral("-list"), pdf}).split(QLatin1Char('\n'), Qt::SkipEmptyParts).mid(2);
  if (rows.size() != 1) {
    chart.error = "not one image: " + rows.join(QLatin1Char('|')).toStdString();
    return chart;
  }
  const QStringList image = rows[0].split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
  chart.icc = PdfOutputIntentProfile(pdf);
  if (chart.icc.isEmpty() || image.value(5) != QStringLiteral("rgb")) {
    chart.error = "no ICC-based image and no output intent: " + rows[0].toStdString();
    return chart;
  }
  run({QStringLiteral("-png"), pdf, scratch});
  const QImage pixels(scratch + QStringLiteral("-000.png"));
  if (pixels.isNull()) {
    chart.error = "the image could not be extracted";
    return chart;
  }
  for (size_t i = 0; i < Patches().size(); ++i) {
    int x = 0, y = 0;
    PatchCentre(i, pixels.width(), pixels.height(), x, y);
    const QRgb got = pixels.pixel(x, y);
    chart.patches.push_back({qRed(got) / 255.0, qGreen(got) / 255.0, qBlue(got) / 255.0});
  }
  return chart;
}

}  // namespace charttest
