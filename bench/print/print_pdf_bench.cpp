// Printing a photo file to PDF through the print job against ImageMagick in the same run.
// The fixture: a 4000 x 3000 8-bit TIFF of a colour ramp. Ours: a job with the file as its
// page, the "PDF" entry on A4 with 18-point margins, fit, 300 ppi (the photo opened,
// composited, placed, converted to 8 bits and drawn, and the PDF written through the safe
// replace). Theirs: convert photo.tif -resize 2329x3358 -density 300 -page A4 out.pdf; where
// the system's ImageMagick policy forbids its PDF coder (Debian's does), the same resize,
// density and page are written as a zip-compressed TIFF instead, and the program says so.
// Three runs each, the best of each side reported with their ratio.
//   print_pdf_bench [folder]   (default: $TMPDIR or /tmp)
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "AppServicesForTests.h"

#include "KLDoc.h"
#include "KLDocMgr.h"
#include "KLDocWindow.h"
#include "KLPrintDriverSettings.h"
#include "KLPrintJob.h"
#include "KLPrintSettings.h"

#include <ZRAppKit/ZRAlertAnswerer.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr int32_t kWidth = 4000, kHeight = 3000;

const char kUsage[] =
    "Usage: print_pdf_bench [folder]\n"
    "Prints a 4000 x 3000 TIFF fitted on A4 at 300 ppi to a PDF file through the print job\n"
    "and with ImageMagick's convert -resize -density 300 -page A4, three times each, and\n"
    "prints the best times and their ratio. The files are made in the folder given ($TMPDIR\n"
    "or /tmp by default) and removed afterwards.\n";

// The document manager's window for files opened only to be printed: nothing shows.
class BenchWindow : public KLDocWindow {
 public:
  // The manager adds and makes current each opened document itself.
  void showOpenedDoc(KLDoc*, bool) override {}
  int32_t DoSave(KLDoc*, KLSaveInfo&) override { return 0; }
  void DoClose() override {}
  bool verifyWithUser() override { return true; }
  int tabIndexOfDoc(KLDoc*) override { return -1; }
  void RemoveTab(int) override {}
  void setupPreviewer(KLDoc*, HBXPreviewer) override {}
  void reloadNavigatorInfo(KLDoc*) override {}
  void showDocOpenedErrorDialog(const QString&, int) override {}
};

bool writeFixture(const QString& path) {
  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, kWidth, kHeight}, kZRColorSpaceRGB, 8, 3, 1, 300.0, 300.0);
  CFStringRef name = CFSTR("photo");
  __ZRLayer* layer = ZRDocAddLayerParams(doc, name, ZRRect{0, 0, kWidth, kHeight}, false, 1, 0, -1);
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(ZRRect{0, 0, kWidth, kHeight}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled,
                               &image) != 0)
    return false;
  std::vector<uint8_t> row(static_cast<size_t>(kWidth) * 4);
  for (int32_t y = 0; y < kHeight; ++y) {
    for (int32_t x = 0; x < kWidth; ++x) {
      uint8_t* p = &row[static_cast<size_t>(x) * 4];
      p[0] = static_cast<uint8_t>(x * 255 / kWidth);
      p[1] = static_cast<uint8_t>(y * 255 / kHeight);
      p[2] = static_cast<uint8_t>((x + y) % 256);
      p[3] = 255;
    }
    ZRImageWrite(image, ZRRect{0, y, kWidth, 1}, 0, -1, row.data(), kWidth * 4);
  }
  ZRLayerSetImage(layer, image);
  ZRDocSetCompositeImage(doc, image);
  ZRImageRelease(image);
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  ZRDocSetColorProfile(doc, srgb);
  ZRColorProfileRelease(srgb);
  const QByteArray utf8 = path.toUtf8();
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(nullptr, reinterpret_cast<const UInt8*>(utf8.constData()),
                                                         utf8.size(), false);
  const int32_t result = ZRImageFormatSaveDoc(url, kZRImageFormatTIFF, nullptr, doc, nullptr);
  CFRelease(url);
  ZRDocRelease(doc);
  return result == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  QTemporaryDir work(base + QStringLiteral("/print-bench-XXXXXX"));
  if (!work.isValid()) {
    std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
    return 1;
  }
  const QString convert = QStandardPaths::findExecutable(QStringLiteral("convert"));
  if (convert.isEmpty()) {
    std::fprintf(stderr, "ImageMagick's convert is not installed (scripts/deps)\n");
    return 1;
  }
  if (ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)) != 0) return 1;
  const QString photo = work.filePath(QStringLiteral("photo.tif"));
  if (!writeFixture(photo)) return 1;
  // Whether this ImageMagick may write PDF at all.
  QString suffix = QStringLiteral("pdf");
  {
    QProcess probe;
    probe.start(convert, {QStringLiteral("-size"), QStringLiteral("8x8"), QStringLiteral("xc:white"),
                          work.filePath(QStringLiteral("probe.pdf"))});
    probe.waitForFinished(-1);
    if (probe.exitCode() != 0 || QFileInfo(work.filePath(QStringLiteral("probe.pdf"))).size() == 0) {
      suffix = QStringLiteral("tif");
      std::printf("ImageMagick's policy forbids writing PDF: convert writes a zip-compressed TIFF instead\n");
    }
  }
  BenchWindow window;
  apptest::services().docMgr().setWindow(&window);
  MavrelProgressMgr::sharedInstance()->setDelay(3600 * 1000);
  // The PDF file chooser takes its proposal.
  ZRAlertAnswerer::setAnswerer([](const ZRAlertRequest&) { return 0; });

  qint64 best = -1, bestConvert = -1;
  for (int run = 0; run < kRuns; ++run) {
    const QString ours = work.filePath(QStringLiteral("ours%1.pdf").arg(run));
    QElapsedTimer clock;
    clock.start();
    bool printed = false;
    {
      KLPrintJob job{KLPrintServices{apptest::context()}};
      job.addImageSource(photo);
      KLPrintSettings* s = job.printSettings();
      s->driverSettings->init(KLPrintDriverSettings::pdfPrinterName());
      s->driverSettings->setPageLayout(
          QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(18, 18, 18, 18), QPageLayout::Point));
      s->driverSettings->setOutputFileName(ours);
      s->printArea = s->driverSettings->imageableArea();
      s->printResolution = 300;
      printed = job.start(nullptr);
    }
    const qint64 elapsed = clock.elapsed();
    if (!printed) {
      std::fprintf(stderr, "the print job failed\n");
      return 1;
    }
    const QString theirs = work.filePath(QStringLiteral("convert%1.%2").arg(run).arg(suffix));
    QProcess process;
    clock.restart();
    QStringList arguments{photo, QStringLiteral("-resize"), QStringLiteral("2329x3358"), QStringLiteral("-density"),
                          QStringLiteral("300"), QStringLiteral("-page"), QStringLiteral("A4")};
    if (suffix == QLatin1String("tif")) arguments << QStringLiteral("-compress") << QStringLiteral("zip");
    process.start(convert, arguments << theirs);
    process.waitForFinished(-1);
    const qint64 convertElapsed = clock.elapsed();
    if (process.exitCode() != 0) {
      std::fprintf(stderr, "convert failed: %s\n", process.readAllStandardError().constData());
      return 1;
    }
    best = best < 0 ? elapsed : std::min(best, elapsed);
    bestConvert = bestConvert < 0 ? convertElapsed : std::min(bestConvert, convertElapsed);
    std::printf("run %d: print job %lld ms (%lld bytes), convert %lld ms (%lld bytes)\n", run + 1,
                static_cast<long long>(elapsed), static_cast<long long>(QFileInfo(ours).size()),
                static_cast<long long>(convertElapsed), static_cast<long long>(QFileInfo(theirs).size()));
  }
  std::printf("best: print job %lld ms, convert %lld ms, ratio %.2f\n", static_cast<long long>(best),
              static_cast<long long>(bestConvert), bestConvert > 0 ? double(best) / double(bestConvert) : 0.0);
  ZRAlertAnswerer::setAnswerer({});
  apptest::services().docMgr().setWindow(nullptr);
  return 0;
}
