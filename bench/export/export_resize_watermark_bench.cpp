// A 6000 × 4000 fixture TIFF exported at a 2048-pixel long edge with a PNG watermark
// through the batch engine (the resize module's photo-size step, then the watermark
// module), beside ImageMagick's `convert -resize 2048x2048 … -composite` doing the same
// to the same files, in the same run. Each timing is the best of three into empty folders.
//   export_resize_watermark_bench [folder]   (default: $TMPDIR or /tmp)
// Bar: the batch engine is no slower than convert. Without convert on the PATH only the
// batch engine is timed and the peer is reported as skipped.
#include "BenchHelp.h"

#include "KLBatchJob.h"
#include "KLBatchStep.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLResizePreset.h"
#include "KLSettings.h"
#include "KLWatermarkPlugin.h"
#include "KLWatermarkPreset.h"

#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXPreset.h>
#include <TestKit/FakeHost.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProduct.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRDocument/ZRLayer.h>
#include <ZRQtCore/ZRBookmark.h>
#include <ZRQtCore/ZRQtPath.h>
#include <ZRQtCore/ZRQtStringUtils.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kCopies = 4;
constexpr int kRepeats = 3;
constexpr int kWidth = 6000, kHeight = 4000, kEdge = 2048;

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

bool freshFolder(const QString& folder) {
  QDir(folder).removeRecursively();
  return QDir().mkpath(folder);
}

int filesIn(const QString& folder) { return int(QDir(folder).entryList(QDir::Files).size()); }

// A one-layer 8-bit RGB picture of a colour ramp, written as `format`.
bool writePicture(const QString& path, int width, int height, ZRImageFormatType format, bool ramp) {
  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, width, height}, kZRColorSpaceRGB, 8, 3, 1, 300.0, 300.0);
  __ZRLayer* layer = ZRDocAddLayerParams(doc, CFSTR("Picture"), ZRRect{0, 0, width, height}, false, 1, 0, -1);
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &image) != 0)
    return false;
  const float red[4] = {0.9f, 0.1f, 0.1f, 1.0f};
  ZRImageFillColor(image, red, 0, 3);
  if (ramp) {
    // Bands of colour, so the resampling has edges to work on.
    for (int band = 0; band < 16; ++band) {
      __ZRImage* strip = nullptr;
      const int w = width / 16;
      ZRImageCreateWithParams2(ZRRect{0, 0, w, height}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &strip);
      const float colour[4] = {band / 15.0f, 0.5f, 1.0f - band / 15.0f, 1.0f};
      ZRImageFillColor(strip, colour, 0, 3);
      ZRImageBlit(strip, ZRRect{0, 0, w, height}, image, ZRRect{band * w, 0, w, height}, 1);
      ZRImageRelease(strip);
    }
  }
  ZRLayerSetImage(layer, image);
  ZRDocSetCompositeImage(doc, image);
  ZRImageRelease(image);
  CFURLRef url = ZRQtPath(path).makeCFUrl();
  const int32_t result = ZRImageFormatSaveDoc(url, format, nullptr, doc, nullptr);
  CFRelease(url);
  ZRDocRelease(doc);
  return result == 0;
}

// +1: a module preset carrying `data` (released here).
HBXPreset* presetWithData(CFDataRef data) {
  auto* preset = new HBXPreset();
  preset->setInfo(data);
  if (data) CFRelease(data);
  return preset;
}

// One batch job over the folder into `out`: the long edge to 2048, then the mark, as TIFF.
double timeBatchEngine(KLPluginMgr* manager, const QString& in, const QString& out, const QString& mark, int& written) {
  auto* job = new KLBatchJob();
  job->setPluginMgr(manager);
  ZRBookmark* folder = nullptr;
  ZRBookmark::create(in, true, folder);
  job->setSourceFolder(folder);
  folder->Release();
  ZRBookmark::create(out, true, folder);
  job->setDestFolder(folder);
  folder->Release();
  job->sourceKind = kBatchSourceFolder;
  job->dest = kBatchDestFolder;
  job->fileType = kZRImageFormatTIFF;
  job->existingFiles = kBatchOverwrite;

  KLResizePreset size;
  size.setDynamic(1);
  size.setPhotoSizeEnabled(true);
  size.setResizeToFit(ResizeToFitLongEdge);
  size.setWidth(kEdge);
  size.setHeight(kEdge);
  size.setResizeUnit(DU_PIXELS);
  size.setResolution(300);
  size.setResUnit(RU_PIXELS_PER_INCH);
  int bias = 0, threshold = 0;
  KLResizePreset::imageTypeDefaults(0, bias, threshold);
  size.setBiasY(bias);
  size.setThreshold(threshold);
  auto* resizeStep = new KLBatchStep();
  resizeStep->setPluginID(q(kZRHBXPluginIDKestinResize));
  HBXPreset* resizePreset = presetWithData(size.createXMLData());
  resizeStep->setPreset(resizePreset);
  resizePreset->Release();
  job->addStep(resizeStep);
  resizeStep->Release();

  KLWatermarkPreset watermark;
  watermark.setSize(50);
  watermark.setOpacity(100);
  watermark.setLocation(WatermarkLocationCenter);
  ZRBookmark* file = nullptr;
  ZRBookmark::create(mark, false, file);
  watermark.setFileBookmark(file);
  file->Release();
  auto* markStep = new KLBatchStep();
  markStep->setPluginID(q(kZRHBXPluginIDKestinWatermark));
  HBXPreset* markPreset = presetWithData(watermark.createXMLData());
  markStep->setPreset(markPreset);
  markPreset->Release();
  job->addStep(markStep);
  markStep->Release();

  QElapsedTimer clock;
  clock.start();
  const int32_t prepared = job->prepare({});
  if (prepared == 0) job->Run();
  const double seconds = clock.nsecsElapsed() / 1e9;
  written = job->fileNumber - 1;
  job->Release();
  return prepared == 0 ? seconds : -1;
}

// convert, one process per photo as a script over a folder would run it: the long edge to
// 2048, the mark scaled into half the result's box and laid over its middle.
double timeConvert(const QString& program, const QStringList& inputs, const QString& out, const QString& mark) {
  QElapsedTimer clock;
  clock.start();
  for (const QString& input : inputs) {
    QProcess peer;
    peer.setProcessChannelMode(QProcess::MergedChannels);
    const QString target = out + QLatin1Char('/') + QFileInfo(input).completeBaseName() + QStringLiteral(".tif");
    peer.start(program, {input, QStringLiteral("-resize"), QStringLiteral("%1x%1").arg(kEdge), QStringLiteral("("), mark,
                         QStringLiteral("-resize"), QStringLiteral("1024x682"), QStringLiteral(")"),
                         QStringLiteral("-gravity"), QStringLiteral("center"), QStringLiteral("-composite"), target});
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
      std::printf("convert failed: %s\n", peer.readAll().right(400).constData());
      return -1;
    }
  }
  return clock.nsecsElapsed() / 1e9;
}

// The first file's pixel size, as the document library reads it.
QSize sizeOf(const QString& folder) {
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  if (files.isEmpty()) return QSize();
  CFURLRef url = ZRQtPath(folder + QLatin1Char('/') + files.first()).makeCFUrl();
  __ZRDoc* doc = nullptr;
  const int32_t read = ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &doc);
  CFRelease(url);
  QSize size;
  if (read == 0 && doc) {
    const ZRRect bounds = ZRDocGetBounds(doc);
    size = QSize(bounds.width, bounds.height);
  }
  if (doc) ZRDocRelease(doc);
  return size;
}

}  // namespace

const char kUsage[] = R"(Usage: export_resize_watermark_bench [folder]

Exports 4 copies of a 6000 x 4000 fixture TIFF at a 2048-pixel long edge with a 400 x 200
PNG watermark (half the photo's size, centred) as TIFFs through the batch engine (the
resize module's photo-size step, then the watermark module), beside ImageMagick's
convert -resize 2048x2048 ... -composite doing the same to the same files (one process a
photo), in the same run; each the best of three into empty folders. Prints both times
and their ratio. Bar: the batch engine is no slower than convert; without convert
(Debian package imagemagick) the peer is skipped. The files go to
`folder`/export_resize_watermark_bench (default $TMPDIR or /tmp) and are removed at the end.
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  const char* tmp = std::getenv("TMPDIR");
  const QString base = QString::fromLocal8Bit(argc > 1 ? argv[1] : (tmp != nullptr ? tmp : "/tmp")) +
                       QStringLiteral("/export_resize_watermark_bench");
  for (const char* sub : {"data", "config", "cache"}) {
    const QString folder = base + QStringLiteral("/home/") + QLatin1String(sub);
    QDir().mkpath(folder);
    qputenv((QByteArray("XDG_") + QByteArray(sub).toUpper() + "_HOME").constData(), folder.toUtf8());
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)) != 0) {
    std::printf("the colour profiles did not start\n");
    return 1;
  }
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  CFDataRef monitor = ZRColorProfileGetICCData(srgb);
  ZRColorProfileSetMonitorICCProfile(monitor);
  CFRelease(monitor);
  ZRColorProfileRelease(srgb);
  KLSettings::sharedInstance();

  const QString in = base + QStringLiteral("/in");
  const QString mark = base + QStringLiteral("/mark.png");
  if (!freshFolder(in)) return 1;
  QStringList inputs;
  const QString first = in + QStringLiteral("/Photo_0.tif");
  if (!writePicture(first, kWidth, kHeight, kZRImageFormatTIFF, true) || !writePicture(mark, 400, 200, kZRImageFormatPNG, false)) {
    std::printf("the fixture files could not be written\n");
    return 1;
  }
  inputs << first;
  for (int i = 1; i < kCopies; ++i) {
    const QString copy = in + QStringLiteral("/Photo_%1.tif").arg(i);
    QFile::copy(first, copy);
    inputs << copy;
  }

  // The batch engine's modules: the resize bundle as the application ships it and the
  // built-in watermark module, started on a stand-in host (no window runs here).
  FakeHost host;
  host.imageSavePath = base;
  KLPluginMgr manager;
  manager.loadPluginsAtPath(QStringLiteral(KL_RESIZE_BUNDLE_FOLDER));
  KLPlugin* resize = manager.pluginForID(q(kZRHBXPluginIDKestinResize));
  if (!resize || !resize->instance() || resize->instance()->startup(&host, nullptr) != 0) {
    std::printf("the resize module did not load from %s\n", KL_RESIZE_BUNDLE_FOLDER);
    return 1;
  }
  KLWatermarkPlugin watermark;
  manager.addBuiltInPlugin(&watermark);
  watermark.startup(&host, nullptr);

  double ours = 1e30;
  int written = 0;
  for (int r = 0; r < kRepeats; ++r) {
    const QString out = base + QStringLiteral("/ours");
    if (!freshFolder(out)) return 1;
    const double seconds = timeBatchEngine(&manager, in, out, mark, written);
    if (seconds < 0 || written != kCopies || filesIn(out) != kCopies) {
      std::printf("the batch engine wrote %d of %d files\n", filesIn(out), kCopies);
      return 1;
    }
    if (r == 0) {
      const QSize size = sizeOf(out);
      std::printf("batch engine output: %d x %d\n", size.width(), size.height());
      if (size != QSize(kEdge, kEdge * kHeight / kWidth)) return 1;
    }
    ours = std::min(ours, seconds);
  }
  std::printf("batch engine: %d TIFFs of %d x %d to a %d long edge with the mark in %.3f s (%.1f ms a file)\n", kCopies,
              kWidth, kHeight, kEdge, ours, 1000 * ours / kCopies);

  const QString program = QStandardPaths::findExecutable(QStringLiteral("convert"), {QStringLiteral("/usr/bin")});
  int status = 0;
  if (program.isEmpty()) {
    std::printf("convert: not installed (Debian package imagemagick), peer skipped\n");
  } else {
    double peer = 1e30;
    for (int r = 0; r < kRepeats && peer > 0; ++r) {
      const QString out = base + QStringLiteral("/convert");
      if (!freshFolder(out)) return 1;
      const double seconds = timeConvert(program, inputs, out, mark);
      if (seconds < 0) {
        peer = -1;
        break;
      }
      if (filesIn(out) != kCopies) std::printf("convert wrote %d of %d files\n", filesIn(out), kCopies);
      if (r == 0) std::printf("convert output: %d x %d\n", sizeOf(out).width(), sizeOf(out).height());
      peer = std::min(peer, seconds);
    }
    if (peer > 0) {
      std::printf("convert (%s): %d TIFFs in %.3f s (%.1f ms a file)\n", qPrintable(program), kCopies, peer,
                  1000 * peer / kCopies);
      std::printf("ratio batch engine / convert: %.3f (bar: at most 1)\n", ours / peer);
      status = ours <= peer ? 0 : 2;
    } else {
      std::printf("convert: could not export the files, peer skipped\n");
    }
  }
  manager.shutdown();
  QDir(base).removeRecursively();
  return status;
}
