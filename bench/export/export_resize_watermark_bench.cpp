// A 6000 × 4000 fixture TIFF exported at a 2048-pixel long edge with a PNG watermark
// through the batch engine (the resize module's photo-size step, then the watermark
// module), beside ImageMagick's `convert -resize 2048x2048 … -composite` doing the same
// to the same files, in the same run: each round runs ours once and convert once, into
// empty folders.
//   export_resize_watermark_bench [--rounds N] [folder]   (default: $TMPDIR or /tmp)
// Bar: the batch engine is no slower than convert. Without convert on the PATH only the
// batch engine is timed and the peer is reported as skipped.
#include "BenchAppStart.h"
#include "AppServicesForTests.h"
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchSupport.h"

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
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// The number of input photos, and the number of files a batch-engine round has to produce. The
// usage text spells out 4 by hand.
constexpr int kCopies = 4;
// These decide the result main checks: 2048 * 4000 / 6000 is 1365 in integer division, so an
// exported photo is 2048 x 1365. The 1024x682 box in timeConvert is half of that, typed in by
// hand, and has to follow a change here.
constexpr int kWidth = 6000, kHeight = 4000, kEdge = 2048;

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

// Deletes the folder with its contents and makes it again, parents included. The answer is
// mkpath's, which is also true for a folder that already exists.
bool freshFolder(const QString& folder) {
  QDir(folder).removeRecursively();
  return QDir().mkpath(folder);
}

// Counts the plain files directly in the folder; subfolders and hidden files are left out, and a
// missing folder gives 0.
int filesIn(const QString& folder) { return int(QDir(folder).entryList(QDir::Files).size()); }

// A one-layer 8-bit RGB picture of a colour ramp, written as `format`.
bool writePicture(const QString& path, int width, int height, ZRImageFormatType format, bool ramp) {
  __ZRDoc* doc = ZRDocCreateWithParams(ZRRect{0, 0, width, height}, kZRColorSpaceRGB, 8, 3, 1, 300.0, 300.0);
  __ZRLayer* layer = ZRDocAddLayerParams(doc, CFSTR("Picture"), ZRRect{0, 0, width, height}, false, 1, 0, -1);
  __ZRImage* image = nullptr;
  if (ZRImageCreateWithParams2(ZRRect{0, 0, width, height}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &image) != 0)
    return false;
  // This red is the whole picture when `ramp` is false, as for the watermark; with `ramp` the
  // bands below are laid over it.
  const float red[4] = {0.9f, 0.1f, 0.1f, 1.0f};
  ZRImageFillColor(image, red, 0, 3);
  if (ramp) {
    // Bands of colour, so the resampling has edges to work on.
    for (int band = 0; band < 16; ++band) {
      __ZRImage* strip = nullptr;
      // 6000 / 16 is 375 with no remainder, so the bands cover the photo's full width. A width not
      // divisible by 16 would leave a red edge at the right.
      const int w = width / 16;
      ZRImageCreateWithParams2(ZRRect{0, 0, w, height}, 8, 4, kZRColorSpaceRGB, 1, kZRImageDataSourceTiled, &strip);
      // Runs from (0, 0.5, 1) in band 0 to (1, 0.5, 0) in band 15; dividing by 15 rather than 16
      // lets the last band reach the end of the ramp.
      const float colour[4] = {band / 15.0f, 0.5f, 1.0f - band / 15.0f, 1.0f};
      ZRImageFillColor(strip, colour, 0, 3);
      // The strip is copied from its own origin to column band * w, so band 15 fills columns 5625
      // to 5999.
      ZRImageBlit(strip, ZRRect{0, 0, w, height}, image, ZRRect{band * w, 0, w, height}, 1);
      ZRImageRelease(strip);
    }
  }
  // One image serves as both the layer's pixels and the composite, because the document has just
  // this one layer, covering its full size. The local reference is dropped after both calls.
  ZRLayerSetImage(layer, image);
  ZRDocSetCompositeImage(doc, image);
  ZRImageRelease(image);
  CFURLRef url = ZRQtPath(path).makeCFUrl();
  // The result is kept rather than returned at once, so the URL and the document are released
  // after a failed save too.
  const int32_t result = ZRImageFormatSaveDoc(url, format, nullptr, doc, nullptr);
  CFRelease(url);
  ZRDocRelease(doc);
  return result == 0;
}

// +1: a module preset carrying `data` (released here).
HBXPreset* presetWithData(CFDataRef data) {
  auto* preset = new HBXPreset();
  preset->setInfo(data);
  // The guard is needed because CFRelease must not be given null. The release comes after setInfo
  // has been handed the data.
  if (data) CFRelease(data);
  return preset;
}

// One batch job over the folder into `out`: the long edge to 2048, then the mark, as TIFF.
// -1 when the job cannot be set up or prepared.
double timeBatchEngine(KLPluginMgr* manager, const QString& in, const QString& out, const QString& mark, int& written) {
  // Set first so that the caller has a defined count even when the function returns before a job
  // exists.
  written = 0;
  ZRBookmark* source = nullptr;
  ZRBookmark* destination = nullptr;
  ZRBookmark* file = nullptr;
  // Creation stops at the first failure and the later pointers stay null, which is why the
  // clean-up loop tests each one before releasing it.
  if (ZRBookmark::create(in, true, source) != 0 || ZRBookmark::create(out, true, destination) != 0 ||
      ZRBookmark::create(mark, false, file) != 0) {
    std::printf("no bookmark for %s, %s or %s\n", qPrintable(in), qPrintable(out), qPrintable(mark));
    for (ZRBookmark* made : {source, destination, file})
      if (made) made->Release();
    return -1;
  }
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  // The steps name their modules by ID alone; this is the manager main filled with both modules.
  job->setPluginMgr(manager);
  job->setSourceFolder(source);
  source->Release();
  job->setDestFolder(destination);
  destination->Release();
  job->sourceKind = kBatchSourceFolder;
  job->dest = kBatchDestFolder;
  job->fileType = kZRImageFormatTIFF;
  job->existingFiles = kBatchOverwrite;

  KLResizePreset size;
  size.setDynamic(1);
  size.setPhotoSizeEnabled(true);
  size.setResizeToFit(ResizeToFitLongEdge);
  // Both sides get the edge length, while the long-edge fit keeps the photo's shape: 6000 x 4000
  // becomes 2048 x 1365, not a square.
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
  // The step gets the settings as the XML made here, so every setter on `size` has to come before
  // this line.
  HBXPreset* resizePreset = presetWithData(size.createXMLData());
  resizeStep->setPreset(resizePreset);
  resizePreset->Release();
  // The order of the steps matters: the mark has to be scaled against the 2048-pixel result, as
  // convert does it, not against the 6000-pixel original.
  job->addStep(resizeStep);
  resizeStep->Release();

  KLWatermarkPreset watermark;
  // 50 makes the mark half the photo's size, the counterpart of the 1024x682 box given to convert.
  // A change here without one there would have the two sides doing different work.
  watermark.setSize(50);
  watermark.setOpacity(100);
  watermark.setLocation(WatermarkLocationCenter);
  watermark.setFileBookmark(file);
  file->Release();
  auto* markStep = new KLBatchStep();
  markStep->setPluginID(q(kZRHBXPluginIDKestinWatermark));
  HBXPreset* markPreset = presetWithData(watermark.createXMLData());
  markStep->setPreset(markPreset);
  markPreset->Release();
  job->addStep(markStep);
  markStep->Release();

  // Started after the job and both presets are built, so the time covers prepare and Run but not
  // the setup.
  QElapsedTimer clock;
  clock.start();
  const int32_t prepared = job->prepare({});
  if (prepared == 0) job->Run();
  const double seconds = clock.nsecsElapsed() / 1e9;
  // The counter stands one past the files done: after four photos it is 5, giving 4. It is read
  // before the job is released.
  written = job->fileNumber - 1;
  job->Release();
  return prepared == 0 ? seconds : -1;
}

// convert, one process per photo as a script over a folder would run it: the long edge to
// 2048, the mark scaled into half the result's box and laid over its middle.
double timeConvert(const QString& program, const QStringList& inputs, const QString& out, const QString& mark) {
  // The clock covers the whole loop, so the start of each convert process counts towards the
  // peer's time.
  QElapsedTimer clock;
  clock.start();
  for (const QString& input : inputs) {
    QProcess peer;
    // Merging the channels puts the error output into what readAll returns, so the failure message
    // below can show it.
    peer.setProcessChannelMode(QProcess::MergedChannels);
    const QString target = out + QLatin1Char('/') + QFileInfo(input).completeBaseName() + QStringLiteral(".tif");
    // No shell is involved, so the parentheses are plain arguments; they confine the second resize
    // to the mark. Both resizes keep the aspect ratio within their box: the photo becomes 2048 x
    // 1365 and the 400 x 200 mark 1024 x 512, its width being the limit.
    peer.start(program, {input, QStringLiteral("-resize"), QStringLiteral("%1x%1").arg(kEdge), QStringLiteral("("), mark,
                         QStringLiteral("-resize"), QStringLiteral("1024x682"), QStringLiteral(")"),
                         QStringLiteral("-gravity"), QStringLiteral("center"), QStringLiteral("-composite"), target});
    // The wait is ten minutes per photo. It also returns false when the program could not be
    // started, so the exit code is looked at after a finished run.
    if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
      std::printf("convert failed: %s\n", peer.readAll().right(400).constData());
      return -1;
    }
  }
  return clock.nsecsElapsed() / 1e9;
}

// The first file's pixel size, as the document library reads it.
QSize sizeOf(const QString& folder) {
  // Sorting by name makes the choice of file repeatable. An empty folder gives an invalid QSize,
  // which cannot match the size main expects.
  const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
  if (files.isEmpty()) return QSize();
  CFURLRef url = ZRQtPath(folder + QLatin1Char('/') + files.first()).makeCFUrl();
  __ZRDoc* doc = nullptr;
  const int32_t read = ZRImageFormatCreateDocFromFile(url, nullptr, nullptr, &doc);
  CFRelease(url);
  QSize size;
  if (read == 0 && doc) {
    // The bounds are copied out before the document is released below.
    const ZRRect bounds = ZRDocGetBounds(doc);
    size = QSize(bounds.width, bounds.height);
  }
  if (doc) ZRDocRelease(doc);
  return size;
}

}  // namespace

// The sizes and counts in this text are typed in, not taken from the constants, so they have to be
// changed together.
const char kUsage[] = R"(Usage: export_resize_watermark_bench [--rounds N] [folder]

Exports 4 copies of a 6000 x 4000 fixture TIFF at a 2048-pixel long edge with a 400 x 200
PNG watermark (half the photo's size, centred) as TIFFs through the batch engine (the
resize module's photo-size step, then the watermark module), beside ImageMagick's
convert -resize 2048x2048 ... -composite doing the same to the same files (one process a
photo), in the same run. Each round runs the batch engine once and convert once, into
empty folders; prints both times and their ratio per round, and the best and median
ratio with the load average. The peer resizes with its own default filter, not the
batch engine's algorithm. Bar: the batch engine is no slower than convert (best ratio at
most 1); without convert (Debian package imagemagick) the peer is skipped.
  --rounds N   alternated rounds (default 3)
  folder       where the files go, below it in export_resize_watermark_bench (default
               $TMPDIR or /tmp; a relative folder is taken from the current folder); they
               are removed at the end.
)";

// Exits with 0 when the bar is met or the peer was skipped or failed, with 1 when the setup or the
// batch engine fails, and with 2 when the best ratio is above 1.
int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  int rounds = 3;
  const char* folderArgument = nullptr;
  for (int i = 1; i < argc; ++i) {
    // A value atoi cannot read becomes 0 and is raised to 1, so at least one round runs.
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else folderArgument = argv[i];
  }
  const QString base =
      QString::fromStdString(bench::WorkFolder(folderArgument, "export_resize_watermark_bench"));
  // Has to be set before the QApplication is constructed, which picks its platform then. A
  // platform chosen by the user is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (!bench::StartColorProfiles()) {
    std::printf("the colour profiles did not start\n");
    return 1;
  }
  KLSettings::sharedInstance();

  const QString in = base + QStringLiteral("/in");
  const QString mark = base + QStringLiteral("/mark.png");
  // Also makes the base folder on the way, which the watermark file needs.
  if (!freshFolder(in)) return 1;
  QStringList inputs;
  const QString first = in + QStringLiteral("/Photo_0.tif");
  if (!writePicture(first, kWidth, kHeight, kZRImageFormatTIFF, true) || !writePicture(mark, 400, 200, kZRImageFormatPNG, false)) {
    std::printf("the fixture files could not be written\n");
    return 1;
  }
  inputs << first;
  // Starts at 1 because Photo_0 is already written; the others are byte copies, so the fixture is
  // drawn once.
  for (int i = 1; i < kCopies; ++i) {
    const QString copy = in + QStringLiteral("/Photo_%1.tif").arg(i);
    QFile::copy(first, copy);
    inputs << copy;
  }

  // The batch engine's modules: the resize bundle as the application ships it and the
  // built-in watermark module, started on a stand-in host (no window runs here).
  FakeHost host;
  host.imageSavePath = base;
  KLPluginMgr manager{apptest::context()};
  manager.loadPluginsAtPath(QStringLiteral(KL_RESIZE_BUNDLE_FOLDER));
  KLPlugin* resize = manager.pluginForID(q(kZRHBXPluginIDKestinResize));
  if (!resize || !resize->instance() || resize->instance()->startup(&host, nullptr) != 0) {
    std::printf("the resize module did not load from %s\n", KL_RESIZE_BUNDLE_FOLDER);
    return 1;
  }
  KLWatermarkPlugin watermark;
  manager.addBuiltInPlugin(&watermark);
  watermark.startup(&host, nullptr);

  std::printf("load average %.1f at the start\n", bench::LoadAverage());
  const QString out = base + QStringLiteral("/ours");
  const QString peerOut = base + QStringLiteral("/convert");
  bool oursFailed = false;
  bool checked = false;
  // Run once a round. A callback has no result to hand back, so a failure is remembered in
  // `oursFailed` and the later rounds return at once.
  auto ours = [&] {
    int written = 0;
    if (oursFailed || !freshFolder(out)) {
      oursFailed = true;
      return;
    }
    const double seconds = timeBatchEngine(&manager, in, out, mark, written);
    // Three things must agree: the job ran, its own counter says 4, and 4 files are on disk. The
    // seconds serve just as a failure sign here; the printed times come from BestSeconds and
    // Alternate.
    if (seconds < 0 || written != kCopies || filesIn(out) != kCopies) {
      std::printf("the batch engine wrote %d of %d files\n", filesIn(out), kCopies);
      oursFailed = true;
    }
    if (!oursFailed && !checked) {
      checked = true;
      const QSize size = sizeOf(out);
      std::printf("batch engine output: %d x %d\n", size.width(), size.height());
      // Expects 2048 x 1365. A batch engine that skipped the resize would otherwise be timed as if
      // it had done the work.
      if (size != QSize(kEdge, kEdge * kHeight / kWidth)) oursFailed = true;
    }
  };

  // Given a list of folders, findExecutable searches that list alone, so a convert elsewhere on
  // the PATH is not found.
  const QString program = QStandardPaths::findExecutable(QStringLiteral("convert"), {QStringLiteral("/usr/bin")});
  int status = 0;
  if (program.isEmpty()) {
    std::printf("convert: not installed (Debian package imagemagick), peer skipped\n");
    for (int r = 0; r < rounds && !oursFailed; ++r) {
      const double seconds = bench::BestSeconds(1, ours);
      std::printf("batch engine round %d: %.3f s\n", r + 1, seconds);
    }
  } else {
    bool peerFailed = false;
    bool peerChecked = false;
    auto peer = [&] {
      if (peerFailed || !freshFolder(peerOut) || timeConvert(program, inputs, peerOut, mark) < 0) {
        peerFailed = true;
        return;
      }
      // A wrong count from convert is reported but does not end the comparison; a failed run does.
      if (filesIn(peerOut) != kCopies) std::printf("convert wrote %d of %d files\n", filesIn(peerOut), kCopies);
      if (!peerChecked) {
        peerChecked = true;
        std::printf("convert output: %d x %d\n", sizeOf(peerOut).width(), sizeOf(peerOut).height());
      }
    };
    const bench::Alternated times = bench::Alternate(rounds, ours, peer);
    // After a failure the remaining rounds return almost at once, so their times and ratios mean
    // nothing and are not printed.
    if (!oursFailed && !peerFailed) {
      std::printf("%d TIFFs of %d x %d to a %d long edge with the mark, convert %s\n", kCopies, kWidth, kHeight,
                  kEdge, qPrintable(program));
      times.print("batch engine / convert");
      std::printf("load average %.1f at the end; bar: best ratio at most 1\n", bench::LoadAverage());
      // The ratio is our time over convert's: 0.8 exits with 0, 1.2 with 2.
      status = times.bestRatio() <= 1 ? 0 : 2;
    } else if (peerFailed) {
      std::printf("convert: could not export the files, peer skipped\n");
    }
  }
  if (oursFailed) status = 1;
  // Called while the watermark module and the host still exist. Both are locals of main, and the
  // module, declared after the manager, is destroyed before it.
  manager.shutdown();
  QDir(base).removeRecursively();
  return status;
}
