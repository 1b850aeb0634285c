// A 24-megapixel colour-filter DNG of photo-like content exported as 16-bit TIFFs: the
// copies in one batch job of the batch engine, the develop stack at its defaults (no saved
// settings), beside `darktable-cli` exporting the same files to 16-bit TIFFs in one call,
// in the same run: each round runs ours once and darktable-cli once, into empty folders.
//   export_tiff_bench [--rounds N] [--copies N] [folder]   (default: $TMPDIR or /tmp)
// Bar: the batch engine is no slower than darktable-cli. Without darktable-cli on the PATH
// only the batch engine is timed and the peer is reported as skipped.
#include "BenchAppStart.h"
#include "AppServicesForTests.h"
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchPhoto.h"
#include "BenchSupport.h"

#include "KLBatchJob.h"
#include "KLRawEngine.h"
#include "KLSettings.h"
#include "LumexTestDng.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>
#include <ZRQtBase/ZRBookmark.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A 24-megapixel sensor's frame.
constexpr int kWidth = 6016, kHeight = 4016;

// Empties the folder by deleting and remaking it, so files from the previous round cannot be
// counted as this round's.
bool freshFolder(const QString& folder) {
  QDir(folder).removeRecursively();
  return QDir().mkpath(folder);
}

int filesIn(const QString& folder) { return int(QDir(folder).entryList(QDir::Files).size()); }

// The photo-like picture seen through an RGGB colour filter, 16 bits a photosite, as the
// camera files of the raw engine's tests describe the camera (the "Acme Snapper 5").
bool writePhotoDng(const QString& path) {
  const QImage picture = bench::PhotoLikeImage(kWidth, kHeight, 7);
  TIFF* tiff = TIFFOpen(path.toLocal8Bit().constData(), "w");
  if (!tiff) return false;
  const uint8_t version[4] = {1, 4, 0, 0};
  TIFFSetField(tiff, TIFFTAG_DNGVERSION, version);
  TIFFSetField(tiff, TIFFTAG_DNGBACKWARDVERSION, version);
  // Has to be the same name that main passes to WriteCameraFiles, which describes this camera to
  // the raw engine.
  TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, "Acme Snapper 5");
  TIFFSetField(tiff, TIFFTAG_MAKE, "Acme");
  TIFFSetField(tiff, TIFFTAG_MODEL, "Snapper 5");
  TIFFSetField(tiff, TIFFTAG_ORIENTATION, 1);
  // An identity matrix together with a neutral of 1, 1, 1 keeps the camera's colour description
  // plain: no channel is mixed or scaled against another.
  const float matrix[9] = {1.0f, 0, 0, 0, 1.0f, 0, 0, 0, 1.0f};
  TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, matrix);
  TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, 21);
  const float neutral[3] = {1.0f, 1.0f, 1.0f};
  TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral);
  TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, 0);
  // The size, sample and layout tags have to be set before the first scanline, since libtiff fixes
  // the layout once writing starts.
  TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, kWidth);
  TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, kHeight);
  TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 16);
  TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, 1);
  // 32803 is the TIFF photometric value for colour-filter data: one sample a pixel, whose colour
  // depends on its place in the pattern.
  TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, 32803);
  TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, 16);
  const uint16_t dimensions[2] = {2, 2};
  TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, dimensions);
  // 0, 1 and 2 stand for red, green and blue, read row by row: red green, then green blue. The
  // choice of channel in the loop below has to match this.
  const uint8_t pattern[4] = {0, 1, 1, 2};
  TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, pattern);
  const uint32_t white = 65535;
  TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, &white);
  std::vector<uint16_t> row(kWidth);
  bool written = true;
  for (int y = 0; y < kHeight && written; ++y) {
    // Reads the line as 32-bit QRgb values, so the picture has to be in a 32-bit format.
    const QRgb* pixels = reinterpret_cast<const QRgb*>(picture.constScanLine(y));
    for (int x = 0; x < kWidth; ++x) {
      // Even row and even column is red, an odd sum of x and y is green, the rest is blue: (0,0)
      // gives 0, (1,0) and (0,1) give 1, (1,1) gives 2.
      const int channel = (y % 2 == 0 && x % 2 == 0) ? 0 : ((x + y) % 2 == 1 ? 1 : 2);
      const int value = channel == 0 ? qRed(pixels[x]) : channel == 1 ? qGreen(pixels[x]) : qBlue(pixels[x]);
      // A linear sensor: the picture's gamma undone, and the last bits of sensor noise.
      const double linear = std::pow(value / 255.0, 2.2);
      // Black lands between 64 and 95, and full white between 60064 and 60095, below the white
      // level of 65535. The noise comes from x and y alone, so each run writes the same samples.
      row[size_t(x)] = uint16_t(std::min(65535.0, 64.0 + linear * 60000.0 + ((x * 7 + y * 13) & 31)));
    }
    written = TIFFWriteScanline(tiff, row.data(), uint32_t(y), 0) == 1;
  }
  // The directory is written after the last scanline and skipped if one failed. The file is closed
  // either way.
  written = written && TIFFWriteDirectory(tiff) == 1;
  TIFFClose(tiff);
  return written;
}

// One batch job over the folder into `out`: 16-bit TIFFs (the raw frames are 16-bit).
double timeBatchEngine(const QString& in, const QString& out, int& written) {
  written = 0;
  ZRBookmark* source = nullptr;
  ZRBookmark* destination = nullptr;
  // Stops at the first failure, so `destination` is not tried when the source folder has no
  // bookmark.
  if (ZRBookmark::create(in, true, source) != 0 || ZRBookmark::create(out, true, destination) != 0) {
    std::printf("no bookmark for %s or %s\n", qPrintable(in), qPrintable(out));
    if (source) source->Release();
    return -1;
  }
  // The job gets no steps, so the time covers reading, developing and writing the frames with no
  // module in between.
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  job->setSourceFolder(source);
  source->Release();
  job->setDestFolder(destination);
  destination->Release();
  job->sourceKind = kBatchSourceFolder;
  job->dest = kBatchDestFolder;
  job->fileType = kZRImageFormatTIFF;
  job->existingFiles = kBatchOverwrite;
  // Started once the job is set up; prepare is timed along with Run.
  QElapsedTimer clock;
  clock.start();
  const int32_t prepared = job->prepare({});
  if (prepared == 0) job->Run();
  const double seconds = clock.nsecsElapsed() / 1e9;
  // The counter is one past the files done, so four frames leave it at 5. It is read before the
  // job is released.
  written = job->fileNumber - 1;
  job->Release();
  return prepared == 0 ? seconds : -1;
}

// One process handles the whole folder, so its start-up is paid once a round, much as the batch
// engine runs one job. Returns the seconds, or -1 on failure.
double timeDarktable(const QString& program, const QString& in, const QString& out, const QString& config) {
  QProcess peer;
  peer.setProcessChannelMode(QProcess::MergedChannels);
  QElapsedTimer clock;
  clock.start();
  // What follows --core goes to darktable's core: a configuration folder of the bench's own, so
  // the user's settings do not affect the result, and 16 bits a sample to match our TIFFs.
  peer.start(program, {in, out, QStringLiteral("--out-ext"), QStringLiteral("tif"), QStringLiteral("--core"),
                       QStringLiteral("--configdir"), config, QStringLiteral("--conf"),
                       QStringLiteral("plugins/imageio/format/tiff/bpp=16")});
  // Waits up to ten minutes for the whole folder; a program that could not be started also ends up
  // here.
  if (!peer.waitForFinished(600000) || peer.exitCode() != 0) {
    std::printf("darktable-cli failed: %s\n", peer.readAll().right(400).constData());
    return -1;
  }
  return clock.nsecsElapsed() / 1e9;
}

}  // namespace

const char kUsage[] = R"(Usage: export_tiff_bench [--rounds N] [--copies N] [folder]

Exports copies (default 4) of a 6016 x 4016 colour-filter DNG of photo-like content (a
lit gradient, shapes, text, noise, seen through an RGGB filter at 16 bits) as 16-bit
TIFFs through the batch engine (one job, the develop stack at its defaults), beside
darktable-cli exporting the same files to 16-bit TIFFs in one call, in the same run: each
round runs the batch engine once and darktable-cli once, into empty folders, and prints
both times and their ratio, then the best and median ratio with the load average. The
peer does not run the same algorithm: darktable demosaics and develops with its own
default pipeline. Bar: the batch engine is no slower than darktable-cli (best ratio at
most 1); without darktable-cli (Debian package darktable) the peer is skipped.
  --rounds N   alternated rounds (default 3)
  --copies N   DNGs exported each round (default 4)
  folder       where the files go, below it in export_tiff_bench (default $TMPDIR or /tmp;
               a relative folder is taken from the current folder); removed at the end
)";

// Exits with 0 when the bar is met or the peer was skipped or failed, with 1 when the setup or the
// batch engine fails, and with 2 when the best ratio is above 1.
int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  int rounds = 3, copies = 4;
  const char* folderArgument = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--copies") == 0 && i + 1 < argc) copies = std::max(1, std::atoi(argv[++i]));
    else folderArgument = argv[i];
  }
  const QString base = QString::fromStdString(bench::WorkFolder(folderArgument, "export_tiff_bench"));
  // Has to come before the QApplication is constructed, which reads it; a platform already set is
  // kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);

  const QString in = base + QStringLiteral("/in");
  if (!freshFolder(in)) return 1;
  const QString first = in + QStringLiteral("/Frame_00.dng");
  if (!writePhotoDng(first)) {
    std::printf("the fixture DNG could not be written\n");
    return 1;
  }
  // Numbers are padded to two digits, so 1 gives Frame_01.dng beside the Frame_00.dng already
  // written. The copies are identical, so the costly picture is made once.
  for (int i = 1; i < copies; ++i) QFile::copy(first, in + QStringLiteral("/Frame_%1.dng").arg(i, 2, 10, QLatin1Char('0')));
  // The order matters: the camera files go into the base folder first, and the raw engine is then
  // started on that same folder.
  if (!lumextest::WriteCameraFiles(base.toStdString(), "Acme Snapper 5", "") || KLInitializeRawEngine(base) != 0 ||
      !bench::StartColorProfiles()) {
    std::printf("the raw engine or the colour profiles did not start\n");
    return 1;
  }
  KLSettings::sharedInstance();

  std::printf("%d DNGs of %d x %d to 16-bit TIFF; load average %.1f at the start\n", copies, kWidth, kHeight,
              bench::LoadAverage());
  const QString out = base + QStringLiteral("/ours");
  bool oursFailed = false;
  auto ours = [&] {
    int written = 0;
    // The order of the tests matters: `written` is filled in by timeBatchEngine before it is
    // compared, and the folder is emptied before the job runs. Too few files fail the round even
    // if the job reported success.
    if (oursFailed || !freshFolder(out) || timeBatchEngine(in, out, written) < 0 || written != copies ||
        filesIn(out) != copies) {
      // The inner test keeps later rounds, which get here because of an earlier failure, from
      // printing the message again.
      if (!oursFailed) std::printf("the batch engine wrote %d of %d files\n", filesIn(out), copies);
      oursFailed = true;
    }
  };
  // No folder list is given, so the PATH is searched.
  const QString program = QStandardPaths::findExecutable(QStringLiteral("darktable-cli"));
  int status = 0;
  if (program.isEmpty()) {
    std::printf("darktable-cli: not installed (Debian package darktable), peer skipped\n");
    for (int r = 0; r < rounds && !oursFailed; ++r)
      std::printf("batch engine round %d: %.3f s\n", r + 1, bench::BestSeconds(1, ours));
  } else {
    const QString peerOut = base + QStringLiteral("/darktable");
    const QString config = base + QStringLiteral("/darktable-config");
    // Made once and kept apart from the output folder, which is emptied every round, so the
    // configuration carries over from one round to the next.
    QDir().mkpath(config);
    bool peerFailed = false;
    auto peer = [&] {
      if (peerFailed || !freshFolder(peerOut) || timeDarktable(program, in, peerOut, config) < 0) {
        peerFailed = true;
        return;
      }
      if (filesIn(peerOut) != copies) std::printf("darktable-cli wrote %d of %d files\n", filesIn(peerOut), copies);
    };
    const bench::Alternated times = bench::Alternate(rounds, ours, peer);
    // Ratios are printed when both sides got through all rounds; after a failure the later rounds
    // return early and their times mean nothing.
    if (!oursFailed && !peerFailed) {
      times.print("batch engine / darktable-cli");
      std::printf("load average %.1f at the end; bar: best ratio at most 1\n", bench::LoadAverage());
      // Our time over darktable's: a best ratio of exactly 1 still passes.
      status = times.bestRatio() <= 1 ? 0 : 2;
    } else if (peerFailed) {
      std::printf("darktable-cli: could not export the files, peer skipped\n");
    }
  }
  // Covers both branches, so a failed batch engine exits with 1 even when there was no peer to
  // compare with.
  if (oursFailed) status = 1;
  QDir(base).removeRecursively();
  return status;
}
