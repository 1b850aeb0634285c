// Twenty 24-megapixel JPEGs of photo-like content exported through the batch engine to a
// 2048-pixel long edge with unsharp masking at quality 90, beside `vips thumbnail` then
// `vips sharpen` on the same files, 15 photos at a time, in the same run: each round runs
// ours once and the peer once. Prints the times, their ratio per round, the best and the
// median, the peak memory of each side and the load average.
//   export_batch_bench [--rounds N] [--copies N] [--peers N] [--in-flight N] [folder]
#include "BenchAppStart.h"
#include "AppServicesForTests.h"
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchPhoto.h"
#include "BenchSupport.h"

#include "KLBatchJob.h"
#include "KLBatchStep.h"
#include "KLPlugin.h"
#include "KLPluginMgr.h"
#include "KLResizePreset.h"
#include "KLSettings.h"

#include <HBX/HBXPluginInterface.h>
#include <HBX/HBXPreset.h>
#include <TestKit/FakeHost.h>
#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/ZRColorProfile.h>
#include <ZRCore/ZRProduct.h>
#include <ZRDocument/ZRDoc.h>
#include <ZRDocument/ZRImageFormat.h>
#include <ZRQtBase/ZRBookmark.h>
#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtStringUtils.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>

namespace {

// The inputs are 3:2, so a 2048-pixel long edge leaves 2048 * 4000 / 6000 = 1365 rows. kDistinct
// is how many pictures get rendered; further inputs are file copies of those.
constexpr int kWidth = 6000, kHeight = 4000, kEdge = 2048, kQuality = 90, kDistinct = 5;

QString q(CFStringRef text) { return ZRQtStringUtils::createQStringFromCFStringRef(text); }

// Emptying the folder first matters to the callers: they judge a run by counting the files in it,
// and leftovers of an earlier round would be counted as new output.
bool freshFolder(const QString& folder) {
  QDir(folder).removeRecursively();
  return QDir().mkpath(folder);
}

// Counts by entry type and not by suffix, so an intermediate file left among the results counts
// too: 20 photos with their 20 ".v" files would give 40 and fail the comparison with the number of
// copies.
int filesIn(const QString& folder) { return int(QDir(folder).entryList(QDir::Files).size()); }

// A figure of /proc/self/status in kB ("VmHWM", "VmRSS"); 0 when it cannot be read.
long statusKB(const char* key) {
  QFile file(QStringLiteral("/proc/self/status"));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  // For "VmHWM:   123456 kB" the text after the colon is trimmed to "123456 kB" and its first word
  // gives 123456.
  for (const QByteArray& line : file.readAll().split('\n')) {
    // The colon must follow the key directly, so a key that is only the beginning of a longer name
    // does not match. The size is tested before the character is indexed.
    if (line.startsWith(key) && line.size() > int(std::strlen(key)) && line[int(std::strlen(key))] == ':')
      return line.mid(int(std::strlen(key)) + 1).trimmed().split(' ').value(0).toLong();
  }
  return 0;
}

// Starts the peak of the process's resident memory anew from what it holds now.
bool resetPeakMemory() {
  // On Linux, writing 5 to clear_refs sets VmHWM back to the current resident size. The byte
  // leaves QFile's buffer when the file closes on return, so the caller has to read its starting
  // figure after this call.
  QFile file(QStringLiteral("/proc/self/clear_refs"));
  return file.open(QIODevice::WriteOnly) && file.write("5") == 1;
}

// +1: a module preset carrying `data` (released here).
HBXPreset* presetWithData(CFDataRef data) {
  auto* preset = new HBXPreset();
  preset->setInfo(data);
  // The caller gives up its reference to `data` with the call and gets a preset that it must
  // release itself. CFRelease does not accept null, hence the test; setInfo is called either way.
  if (data) CFRelease(data);
  return preset;
}

// The export: the long edge to 2048 with the resize module, its unsharp masking for matte
// paper at medium strength, JPEG at quality 90. -1 when the job cannot be set up.
int runBatchEngine(KLPluginMgr* manager, const QString& in, const QString& out, int maxInFlight, int& inFlight) {
  // Both pointers start as null so that the failure branch can tell whether the source bookmark
  // was made before the destination failed, and release it.
  ZRBookmark* source = nullptr;
  ZRBookmark* destination = nullptr;
  if (ZRBookmark::create(in, true, source) != 0 || ZRBookmark::create(out, true, destination) != 0) {
    std::printf("no bookmark for %s or %s\n", qPrintable(in), qPrintable(out));
    if (source) source->Release();
    return -1;
  }
  auto* job = new KLBatchJob(KLExportServices{apptest::context()});
  job->setPluginMgr(manager);
  job->setSourceFolder(source);
  // Each object made here is released as soon as it has been handed on, the bookmarks to the job
  // and later the preset to the step and the step to the job; this function keeps only its
  // reference to the job.
  source->Release();
  job->setDestFolder(destination);
  destination->Release();
  job->sourceKind = kBatchSourceFolder;
  job->dest = kBatchDestFolder;
  job->fileType = kZRImageFormatJPEG;
  job->quality = kQuality;
  job->existingFiles = kBatchOverwrite;
  // 0, the value when --in-flight is not given, leaves the number to the engine; 1 makes it work
  // file by file.
  job->maxPhotosInFlight = maxInFlight;

  KLResizePreset size;
  size.setDynamic(1);
  size.setPhotoSizeEnabled(true);
  size.setResizeToFit(ResizeToFitLongEdge);
  // Width and height get the same value, so the long edge comes to 2048 whether a photo is
  // landscape or portrait.
  size.setWidth(kEdge);
  size.setHeight(kEdge);
  size.setResizeUnit(DU_PIXELS);
  size.setResolution(300);
  size.setResUnit(RU_PIXELS_PER_INCH);
  int bias = 0, threshold = 0;
  // Fills bias and threshold with the module's own defaults for image type 0, so these two are not
  // chosen by the bench.
  KLResizePreset::imageTypeDefaults(0, bias, threshold);
  size.setBiasY(bias);
  size.setThreshold(threshold);
  size.setSharpeningEnabled(true);
  size.setSharpeningAlgoType(SAT_MATTE_MEDIUM);
  size.setSharpeningMethod(ST_UNSHARP_MASK);
  size.setSharpeningAmount(50);
  size.setSharpeningRadius(2);
  size.setSharpeningHiliteThreshold(20);
  size.setSharpeningShadowThreshold(20);
  auto* step = new KLBatchStep();
  step->setPluginID(q(kZRHBXPluginIDKestinResize));
  HBXPreset* preset = presetWithData(size.createXMLData());
  step->setPreset(preset);
  preset->Release();
  job->addStep(step);
  step->Release();

  // The number in flight is read after prepare and while the job still exists. It goes back
  // through the reference parameter even when prepare fails and Run is skipped.
  const int32_t prepared = job->prepare({});
  inFlight = job->photosInFlight();
  if (prepared == 0) job->Run();
  // fileNumber is taken as the number the next file would get, so 21 after a run means 20 written.
  // It must be read before the job is released.
  const int written = job->fileNumber - 1;
  job->Release();
  return prepared == 0 ? written : -1;
}

// The peer: for each photo `vips thumbnail` to the long edge into vips' own format, then
// `vips sharpen` of that into a JPEG at the quality, `peers` photos at a time.
bool runVips(const QString& vips, const QStringList& inputs, const QString& out, int peers) {
  std::deque<QString> waiting(inputs.begin(), inputs.end());
  // A QProcess can be neither copied nor moved, so the vector holds pointers and erasing one entry
  // leaves the other processes where they are.
  std::vector<std::unique_ptr<QProcess>> running;
  bool ok = true;
  while ((!waiting.empty() || !running.empty()) && ok) {
    while (!waiting.empty() && int(running.size()) < peers) {
      const QString input = waiting.front();
      waiting.pop_front();
      const QString base = out + QLatin1Char('/') + QFileInfo(input).completeBaseName();
      auto process = std::make_unique<QProcess>();
      process->setProcessChannelMode(QProcess::MergedChannels);
      // The shell receives vips, the input and the output base as $0, $1 and $2, so spaces in a
      // path need no escaping. The first arg() fills both %1 with 2048 and the second fills %2
      // with 90. The && chain passes on the exit code of the step that failed, and the rm keeps
      // the intermediate out of the file count.
      const QString script =
          QStringLiteral("\"$0\" thumbnail \"$1\" \"$2.v\" %1 --height %1 && \"$0\" sharpen \"$2.v\" \"$2.jpg[Q=%2]\" && rm \"$2.v\"")
              .arg(kEdge)
              .arg(kQuality);
      process->start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), script, vips, input, base});
      running.push_back(std::move(process));
    }
    // The first to finish frees its place.
    for (auto it = running.begin(); it != running.end();) {
      QProcess& process = **it;
      // No event loop runs here, so waitForFinished is what lets QProcess notice an exit. It waits
      // at most 5 ms for each process, which makes a pass over 15 busy ones last about 75 ms
      // before free places are filled again.
      if (process.state() == QProcess::NotRunning || process.waitForFinished(5)) {
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
          std::printf("vips failed: %s\n", process.readAll().right(400).constData());
          ok = false;
        }
        // `process` refers into the element being erased and must not be used after this; erase
        // returns the next element, so only the other branch advances the iterator.
        it = running.erase(it);
      } else {
        ++it;
      }
    }
  }
  // After a failure the loop stops starting photos, but others may still be running. They are
  // waited for so that none writes into the folder after the return; after a success the list is
  // already empty.
  for (auto& process : running) process->waitForFinished(-1);
  return ok;
}

// The larger peak resident memory, in kB, of the two vips processes of one photo, each
// measured by GNU time around that process alone; 0 when it cannot be measured. The
// processes the bench starts itself are no measure: a child's peak includes the copy of
// this process it was forked as before it ran the peer.
long vipsPeakKB(const QString& vips, const QString& input, const QString& out) {
  const QString time = QStringLiteral("/usr/bin/time");
  if (!QFileInfo(time).isExecutable() || !freshFolder(out)) return 0;
  const QString base = out + QStringLiteral("/photo");
  // The order counts: sharpen reads the ".v" file that thumbnail writes. No shell is involved, so
  // the "[Q=90]" suffix reaches vips unchanged.
  const QStringList runs[] = {
      {QStringLiteral("thumbnail"), input, base + QStringLiteral(".v"), QString::number(kEdge), QStringLiteral("--height"),
       QString::number(kEdge)},
      {QStringLiteral("sharpen"), base + QStringLiteral(".v"), base + QStringLiteral(".jpg[Q=%1]").arg(kQuality)}};
  long peak = 0;
  for (const QStringList& run : runs) {
    const QString report = out + QStringLiteral("/peak");
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    // %M is the peak resident size in kB. -o puts it into a file of its own, apart from anything
    // vips prints, and each run overwrites the report of the one before.
    process.start(time, QStringList{QStringLiteral("-f"), QStringLiteral("%M"), QStringLiteral("-o"), report, vips} + run);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) return 0;
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    peak = std::max(peak, file.readAll().trimmed().split('\n').last().toLong());
  }
  return peak;
}

// The pixel size of the first JPEG of the folder, as the document library reads it.
QSize sizeOf(const QString& folder) {
  const QStringList files = QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name);
  // The default QSize is -1 x -1, which cannot equal an expected size, so an empty folder or an
  // unreadable file fails the caller's comparison without a separate error value.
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
  // Released whenever a document came back, whatever the result code says; the bounds have been
  // copied into `size` by then.
  if (doc) ZRDocRelease(doc);
  return size;
}

}  // namespace

const char kUsage[] = R"(Usage: export_batch_bench [--rounds N] [--copies N] [--peers N] [--in-flight N] [folder]

Exports N (default 20) 6000 x 4000 JPEGs of photo-like content (a lit gradient, soft and
hard shapes, text, sensor noise; 5 distinct pictures, copied) to a 2048-pixel long edge
with unsharp masking, as JPEGs at quality 90, through the batch engine (the resize
module's photo-size step with its matte-medium unsharp mask, photos in flight on the
worker pool), beside vips: for each photo `vips thumbnail` to 2048 x 2048 and
`vips sharpen` into a JPEG at Q=90, --peers (default 15) photos at a time as separate
processes. The peer does not run the same algorithm: vips shrinks while it decodes and
resamples with its own kernel, and sharpens the L channel in LAB with its own curve;
the batch engine decodes the whole photo, resamples with the resize module's scaler and
applies its unsharp mask to RGB.

Each round runs the batch engine once and vips once, into empty folders, and prints both
times and their ratio; then the best and median ratio (bar: at most 1.0), the peak
resident memory the batch engine added over the process's size before its run, the
photos it had in flight, and the larger peak of the two vips processes of one photo,
measured after the rounds by GNU time (Debian package time) around each alone (bar: at
most 2x of one vips process per photo in flight), with the load average at the start and
the end.
  --rounds N   alternated rounds (default 3)
  --copies N   photos exported (default 20)
  --peers N    vips processes at once (default 15)
  --in-flight N  the most photos the batch engine works on at once (default: as many
               as it chooses; 1 runs it file by file)
  folder       where the files go, below it in export_batch_bench (default $TMPDIR or
               /tmp; a relative folder is taken from the current folder); removed at the end
Without vips (Debian package libvips-tools) only the batch engine is timed.
)";

// Returns 0 when the bars are met or there was no peer result to compare with, 1 when the setup or
// the batch engine failed, and 2 when both sides ran but a bar was missed.
int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  int rounds = 3, copies = 20, peers = 15, maxInFlight = 0;
  const char* folderArgument = nullptr;
  for (int i = 1; i < argc; ++i) {
    // Counts are raised to at least 1, and text that is no number reads as 0 and so becomes 1 as
    // well. maxInFlight therefore stays 0 only when its option is absent.
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--copies") == 0 && i + 1 < argc) copies = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--peers") == 0 && i + 1 < argc) peers = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--in-flight") == 0 && i + 1 < argc) maxInFlight = std::max(1, std::atoi(argv[++i]));
    else folderArgument = argv[i];
  }
  const QString base = QString::fromStdString(bench::WorkFolder(folderArgument, "export_batch_bench"));
  // Has to precede QApplication, which picks its platform plugin when constructed. The offscreen
  // plugin needs no display; a platform already set in the environment is kept.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication application(argc, argv);
  if (!bench::StartColorProfiles()) {
    std::printf("the colour profiles did not start\n");
    return 1;
  }
  KLSettings::sharedInstance();

  const QString in = base + QStringLiteral("/in");
  if (!freshFolder(in)) return 1;
  QStringList inputs;
  for (int i = 0; i < copies; ++i) {
    const QString path = in + QStringLiteral("/Photo_%1.jpg").arg(i, 2, 10, QLatin1Char('0'));
    // The first five are rendered with seeds 1 to 5 and the rest copy them in turn: Photo_07 is a
    // copy of Photo_02. `inputs` grows in order, so the file to copy already exists.
    if (i < kDistinct) {
      if (!bench::PhotoLikeImage(kWidth, kHeight, uint32_t(i + 1)).save(path, "JPEG", 92)) {
        std::printf("the fixture %s could not be written\n", qPrintable(path));
        return 1;
      }
    } else if (!QFile::copy(inputs[i % kDistinct], path)) {
      return 1;
    }
    inputs << path;
  }

  // Declared before the manager and so destroyed after it: the module gets a plain pointer to this
  // host at startup, and the host must outlive its use.
  FakeHost host;
  host.imageSavePath = base;
  KLPluginMgr manager{apptest::context()};
  manager.loadPluginsAtPath(QStringLiteral(KL_RESIZE_BUNDLE_FOLDER));
  KLPlugin* resize = manager.pluginForID(q(kZRHBXPluginIDKestinResize));
  if (!resize || !resize->instance() || resize->instance()->startup(&host, nullptr) != 0) {
    std::printf("the resize module did not load from %s\n", KL_RESIZE_BUNDLE_FOLDER);
    return 1;
  }

  std::printf("%d JPEGs of %d x %d, photo-like content, to a %d long edge with unsharp masking at Q=%d\n", copies,
              kWidth, kHeight, kEdge, kQuality);
  std::printf("load average %.1f at the start\n", bench::LoadAverage());
  const QString out = base + QStringLiteral("/ours");
  const QString peerOut = base + QStringLiteral("/vips");
  bool oursFailed = false, checked = false;
  long oursPeakKB = 0, oursBeforeKB = 0;
  int inFlight = 0;
  auto ours = [&] {
    // Once a round has failed, later calls return at once. The times measured for them mean
    // nothing, and the comparison below is printed only if neither side failed.
    if (oursFailed || !freshFolder(out)) {
      oursFailed = true;
      return;
    }
    // The reset comes before the reading of the current size, and the peak is read after the run.
    // VmHWM is a high-water mark, so it still holds the peak although the job has been released by
    // then.
    const bool peakReset = resetPeakMemory();
    const long before = statusKB("VmRSS");
    const int written = runBatchEngine(&manager, in, out, maxInFlight, inFlight);
    const long peak = peakReset ? statusKB("VmHWM") : 0;
    // Keeps both figures of the round that grew most, because memory held over from one round
    // raises the start of the next. With 400 to 1900 MB in one round and 700 to 2000 MB in the
    // next, the first stays (1500 against 1300). If the reset failed, peak is 0, the difference is
    // negative and the round is passed over.
    if (peak - before > oursPeakKB - oursBeforeKB) {
      oursPeakKB = peak;
      oursBeforeKB = before;
    }
    // The job's own count and the files on the disk must both agree with the number of inputs.
    if (written != copies || filesIn(out) != copies) {
      std::printf("the batch engine wrote %d of %d files\n", filesIn(out), copies);
      oursFailed = true;
    } else if (!checked) {
      checked = true;
      const QSize size = sizeOf(out);
      std::printf("batch engine output: %d x %d, %d photos in flight\n", size.width(), size.height(), inFlight);
      // Integer division drops the fraction of 1365.33, so the output has to be exactly 2048 x
      // 1365.
      if (size != QSize(kEdge, kEdge * kHeight / kWidth)) oursFailed = true;
    }
  };

  const QString vips = QStandardPaths::findExecutable(QStringLiteral("vips"));
  int status = 0;
  if (vips.isEmpty()) {
    std::printf("vips: not installed (Debian package libvips-tools), peer skipped\n");
    for (int r = 0; r < rounds && !oursFailed; ++r)
      std::printf("batch engine round %d: %.3f s\n", r + 1, bench::BestSeconds(1, ours));
  } else {
    bool peerFailed = false, peerChecked = false;
    auto peer = [&] {
      if (peerFailed || !freshFolder(peerOut) || !runVips(vips, inputs, peerOut, peers)) {
        peerFailed = true;
        return;
      }
      if (filesIn(peerOut) != copies) {
        std::printf("vips wrote %d of %d files\n", filesIn(peerOut), copies);
        peerFailed = true;
      } else if (!peerChecked) {
        peerChecked = true;
        std::printf("vips output: %d x %d\n", sizeOf(peerOut).width(), sizeOf(peerOut).height());
      }
    };
    const bench::Alternated times = bench::Alternate(rounds, ours, peer);
    if (!oursFailed && !peerFailed) {
      times.print("batch engine / vips");
      const double oursMB = (oursPeakKB - oursBeforeKB) / 1024.0,
                   vipsMB = vipsPeakKB(vips, inputs.first(), peerOut) / 1024.0;
      // The growth is shared among the photos in flight: 1500 MB with 15 of them is 100 MB a
      // photo, which against a 60 MB vips process gives 1.67, within the bar of 2. The max avoids
      // a division by zero.
      const double perPhotoMB = oursMB / std::max(1, inFlight);
      std::printf("peak memory: batch engine %.0f MB over its %.0f MB before the run (%d photos in flight: %.0f MB "
                  "a photo)\n",
                  oursMB, oursBeforeKB / 1024.0, inFlight, perPhotoMB);
      if (vipsMB > 0) {
        std::printf("peak memory: one vips process at most %.0f MB; a photo / one vips %.2f (bar: at most 2)\n", vipsMB,
                    perPhotoMB / vipsMB);
      } else {
        std::printf("peak memory: one vips process not measured (GNU time, Debian package time, missing)\n");
      }
      std::printf("load average %.1f at the end; bar: best ratio at most 1.0\n", bench::LoadAverage());
      // An unmeasured vips peak is 0 and waives the memory bar; testing it first also keeps the
      // division from running with 0. The time bar applies in either case.
      status = times.bestRatio() <= 1.0 && (vipsMB <= 0 || perPhotoMB / vipsMB <= 2.0) ? 0 : 2;
    } else if (peerFailed) {
      std::printf("vips: could not export the files, peer skipped\n");
    }
  }
  // Comes last so that a failure of the batch engine overrides whatever the comparison set.
  if (oursFailed) status = 1;
  // The module is shut down before the folder goes, because its host names that folder as the
  // image save path.
  manager.shutdown();
  QDir(base).removeRecursively();
  return status;
}
