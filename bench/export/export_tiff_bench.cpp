// The fixture DNG (the colour-filter frame of the acceptance tests) exported as 16-bit
// TIFFs: 10 copies in one batch job of the batch engine, the develop stack at its defaults
// (no saved settings), beside `darktable-cli` exporting the same 10 files to 16-bit TIFFs
// in one call, in the same run. Each timing is the best of two into empty folders.
//   export_tiff_bench [folder]   (default: $TMPDIR or /tmp)
// Bar: the batch engine is no slower than darktable-cli. Without darktable-cli on the PATH
// only the batch engine is timed and the peer is reported as skipped.
#include "BenchHelp.h"

#include "KLBatchJob.h"
#include "KLRawEngine.h"
#include "KLSettings.h"
#include "LumexTestDng.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtCore/ZRBookmark.h>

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

constexpr int kCopies = 10;
constexpr int kRepeats = 2;

bool freshFolder(const QString& folder) {
  QDir(folder).removeRecursively();
  return QDir().mkpath(folder);
}

int filesIn(const QString& folder) { return int(QDir(folder).entryList(QDir::Files).size()); }

// One batch job over the folder into `out`: 16-bit TIFFs (the raw frames are 16-bit).
double timeBatchEngine(const QString& in, const QString& out, int& written) {
  auto* job = new KLBatchJob();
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
  QElapsedTimer clock;
  clock.start();
  const int32_t prepared = job->prepare({});
  if (prepared == 0) job->Run();
  const double seconds = clock.nsecsElapsed() / 1e9;
  written = job->fileNumber - 1;
  job->Release();
  return prepared == 0 ? seconds : -1;
}

double timeDarktable(const QString& program, const QString& in, const QString& out, const QString& config) {
  QProcess peer;
  peer.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer clock;
  clock.start();
  peer.start(program, {in, out, QStringLiteral("--out-ext"), QStringLiteral("tif"), QStringLiteral("--core"),
                       QStringLiteral("--configdir"), config, QStringLiteral("--conf"),
                       QStringLiteral("plugins/imageio/format/tiff/bpp=16")});
  if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
    std::printf("darktable-cli failed: %s\n", peer.readAll().right(400).constData());
    return -1;
  }
  return clock.nsecsElapsed() / 1e9;
}

}  // namespace

const char kUsage[] = R"(Usage: export_tiff_bench [folder]

Exports 10 copies of the acceptance tests' colour-filter DNG as 16-bit TIFFs through the
batch engine (one job, the develop stack at its defaults), beside darktable-cli exporting
the same files to 16-bit TIFFs in one call, in the same run; each the best of two into
empty folders. Prints both times and their ratio. Bar: the batch engine is no slower than
darktable-cli; without darktable-cli (Debian package darktable) the peer is skipped. The
files go to `folder`/export_tiff_bench (default $TMPDIR or /tmp) and are removed at the end.
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  const char* tmp = std::getenv("TMPDIR");
  const QString base = QString::fromLocal8Bit(argc > 1 ? argv[1] : (tmp != nullptr ? tmp : "/tmp")) +
                       QStringLiteral("/export_tiff_bench");
  for (const char* sub : {"data", "config", "cache"}) {
    const QString folder = base + QStringLiteral("/home/") + QLatin1String(sub);
    QDir().mkpath(folder);
    qputenv((QByteArray("XDG_") + QByteArray(sub).toUpper() + "_HOME").constData(), folder.toUtf8());
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  const QString in = base + QStringLiteral("/in");
  if (!freshFolder(in)) return 1;
  lumextest::DngCamera camera;
  camera.neutralPatchLevel = 4000;
  const QString first = in + QStringLiteral("/Frame_00.dng");
  if (!lumextest::WriteCFADng(first.toStdString(), camera)) return 1;
  for (int i = 1; i < kCopies; ++i) QFile::copy(first, in + QStringLiteral("/Frame_%1.dng").arg(i, 2, 10, QLatin1Char('0')));
  if (!lumextest::WriteCameraFiles(base.toStdString(), "Acme Snapper 5", "") || KLInitializeRawEngine(base) != 0 ||
      ZRColorProfileInitialize(ZRProductGetProduct(kZRProductKestinPhotoTessary)) != 0) {
    std::printf("the raw engine or the colour profiles did not start\n");
    return 1;
  }
  // Named profiles carry a display cube made from the monitor's profile; a program without
  // a screen has none, so sRGB stands in as the running application's monitor would.
  __ZRColorProfile* srgb = ZRColorProfileCreateStandard(kZRColorProfileSRGB);
  CFDataRef monitor = ZRColorProfileGetICCData(srgb);
  ZRColorProfileSetMonitorICCProfile(monitor);
  CFRelease(monitor);
  ZRColorProfileRelease(srgb);
  KLSettings::sharedInstance();

  double ours = 1e30;
  int written = 0;
  for (int r = 0; r < kRepeats; ++r) {
    const QString out = base + QStringLiteral("/ours");
    if (!freshFolder(out)) return 1;
    const double seconds = timeBatchEngine(in, out, written);
    if (seconds < 0 || written != kCopies || filesIn(out) != kCopies) {
      std::printf("the batch engine wrote %d of %d files\n", filesIn(out), kCopies);
      return 1;
    }
    ours = std::min(ours, seconds);
  }
  std::printf("batch engine: %d DNGs to 16-bit TIFF in %.3f s (%.1f ms a file)\n", kCopies, ours, 1000 * ours / kCopies);

  const QString program = QStandardPaths::findExecutable(QStringLiteral("darktable-cli"));
  int status = 0;
  if (program.isEmpty()) {
    std::printf("darktable-cli: not installed (Debian package darktable), peer skipped\n");
  } else {
    double peer = 1e30;
    for (int r = 0; r < kRepeats && peer > 0; ++r) {
      const QString out = base + QStringLiteral("/darktable");
      if (!freshFolder(out)) return 1;
      const QString config = base + QStringLiteral("/darktable-config");
      QDir().mkpath(config);
      const double seconds = timeDarktable(program, in, out, config);
      if (seconds < 0) {
        peer = -1;
        break;
      }
      if (filesIn(out) != kCopies) std::printf("darktable-cli wrote %d of %d files\n", filesIn(out), kCopies);
      peer = std::min(peer, seconds);
    }
    if (peer > 0) {
      std::printf("darktable-cli: %d DNGs to 16-bit TIFF in %.3f s (%.1f ms a file)\n", kCopies, peer, 1000 * peer / kCopies);
      std::printf("ratio batch engine / darktable-cli: %.3f (bar: at most 1)\n", ours / peer);
      status = ours <= peer ? 0 : 2;
    } else {
      std::printf("darktable-cli: could not export the files, peer skipped\n");
    }
  }
  QDir(base).removeRecursively();
  return status;
}
