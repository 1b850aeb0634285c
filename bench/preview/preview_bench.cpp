// Thumbnails of 256 pixels of 200 JPEGs of 24 megapixels (6000 x 4000, no embedded
// thumbnail) through the preview service with all its threads, writing them into a disk
// cache; beside it, in the same run, vipsthumbnail making the same thumbnails of the same
// files, once as one process given every file and once as one process per processor given
// a share of them; and a second pass of the same requests on a new service (an empty
// memory cache) that the disk cache answers. Each round runs the four once, in turn; the
// files are read once before anything is timed, so every contender finds them in the page
// cache. The peak resident memory of this process over the first passes is printed beside
// that of one vipsthumbnail process making every thumbnail.
//   preview_bench [--rounds N] [folder]   (default: 3 rounds, $TMPDIR or /tmp)
// Bars: the first pass no slower than vipsthumbnail; the second at least 20 times faster
// than the first; the peak memory at most 1.5 times vipsthumbnail's.
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchPhoto.h"
#include "BenchSupport.h"
#include "PeakMemory.h"

#include <ZRQtPreview/ZRImageCacheMgr.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

#include <ZRCore/ZRImage.h>
#include <ZRCore/ZRProcess.h>
#include <ZRDocument/ZRDoc.h>

#include <QBuffer>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr int kPhotos = 200;
constexpr int kWidth = 6000;
constexpr int kHeight = 4000;
constexpr int kBox = 256;
const char kVips[] = "/usr/bin/vipsthumbnail";

// Four different photos of photo-like content (a lit gradient, shapes, text and noise, so
// that the decoders have a photo's work to do), written as JPEGs of quality 90; the 200
// files take them in turn.
bool makePhotos(const QString& folder) {
  std::vector<QByteArray> variants;
  for (int v = 0; v < 4; ++v) {
    const QImage image = bench::PhotoLikeImage(kWidth, kHeight, uint32_t(v + 1));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "JPEG", 90)) return false;
    variants.push_back(bytes);
  }
  for (int i = 0; i < kPhotos; ++i) {
    QFile file(folder + QStringLiteral("/photo_%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
    const QByteArray& bytes = variants[static_cast<size_t>(i % 4)];
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  }
  return true;
}

QStringList photoPaths(const QString& folder) {
  QStringList paths;
  for (const QString& name : QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name))
    paths.append(folder + QLatin1Char('/') + name);
  return paths;
}

// Reads every file once, so each contender finds them in the page cache.
void warmUp(const QStringList& paths) {
  for (const QString& path : paths) {
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) file.readAll();
  }
}

// Counts the notices of the preview service until every request has one.
class Waiter : public IPreviewSvcListener {
 public:
  void previewReady(const ZRPreviewSvcInfo& info) override { note(info, true); }
  void previewError(const ZRPreviewSvcInfo& info) override { note(info, false); }
  void reset(int expected) {
    std::lock_guard<std::mutex> lock(mMutex);
    mExpected = expected;
    mDone = 0;
    mFailed = 0;
    mFromDisk = 0;
    mSmallest = 1 << 30;
    mLargest = 0;
  }
  void wait() {
    std::unique_lock<std::mutex> lock(mMutex);
    mChanged.wait(lock, [&]() { return mDone >= mExpected; });
  }
  int failed() const { return mFailed; }
  int fromDisk() const { return mFromDisk; }
  int smallest() const { return mSmallest; }
  int largest() const { return mLargest; }

 private:
  void note(const ZRPreviewSvcInfo& info, bool ready) {
    std::lock_guard<std::mutex> lock(mMutex);
    ++mDone;
    if (!ready) ++mFailed;
    if (info.runnable() && info.runnable()->fromDiskCache()) ++mFromDisk;
    __ZRImage* picture = info.doc() ? ZRDocGetIntermediatePreview(info.doc()) : nullptr;
    if (picture) {
      const int side = std::max(ZRImageGetWidth(picture), ZRImageGetHeight(picture));
      mSmallest = std::min(mSmallest, side);
      mLargest = std::max(mLargest, side);
    }
    mChanged.notify_all();
  }
  std::mutex mMutex;
  std::condition_variable mChanged;
  int mExpected = 0;
  int mDone = 0;
  int mFailed = 0;
  int mFromDisk = 0;
  int mSmallest = 1 << 30;
  int mLargest = 0;
};

// One pass of 256-pixel thumbnails of every photo through a new preview service.
void previewPass(const QStringList& paths, ZRImageCacheParams* cache, Waiter& waiter) {
  ZRPreviewSvcConfig config;  // all threads, the document library's decoder
  ZRPreviewSvc* service = ZRPreviewSvc::createService(config);
  service->addListener(&waiter);
  const int32_t client = service->makeClientID(QStringLiteral("preview_bench"));
  waiter.reset(paths.size());
  for (const QString& path : paths) {
    auto* params = new ZRPreviewSvcParams(ZRQtPath(path));
    params->setClientID(client);
    params->setClientName(QStringLiteral("preview_bench"));
    params->setKindFlags(kPreviewSvcKindPreview);
    params->setSize(ZRSize{kBox, kBox});
    params->setDiskCacheParams(cache);
    service->queueJob(params);
    params->Release();
  }
  waiter.wait();
  service->removeListener(&waiter);
  service->Release();
}

// Runs the programs at once and waits for all; false when one did not run or failed.
bool runAll(const std::vector<std::vector<std::string>>& commands) {
  std::vector<pid_t> children;
  bool ok = true;
  for (const std::vector<std::string>& command : commands) {
    std::vector<char*> argv;
    for (const std::string& argument : command) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], nullptr, nullptr, argv.data(), environ) != 0) ok = false;
    else children.push_back(child);
  }
  for (pid_t child : children) {
    int status = 0;
    if (waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) ok = false;
  }
  return ok;
}

// vipsthumbnail making the same thumbnails into `out`: `processes` processes, each given its
// share of the files.
bool vipsPass(const QStringList& paths, const QString& out, int processes) {
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  std::vector<std::vector<std::string>> commands(static_cast<size_t>(processes));
  for (auto& command : commands) {
    command = {kVips, "-s", std::to_string(kBox), "-o", (out + QStringLiteral("/%s.jpg")).toStdString()};
  }
  for (int i = 0; i < paths.size(); ++i) commands[static_cast<size_t>(i % processes)].push_back(paths[i].toStdString());
  return runAll(commands);
}

// The peak resident memory, in kB, of one vipsthumbnail process making the thumbnails of
// every file, measured by GNU time around it alone (a child the bench starts itself would
// count the pages of this process it began as); 0 when it cannot be measured.
long vipsPeakKB(const QStringList& paths, const QString& out) {
  const char time[] = "/usr/bin/time";
  if (::access(time, X_OK) != 0) return 0;
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  const std::string report = (out + QStringLiteral("/peak")).toStdString();
  std::vector<std::string> command = {time, "-f", "%M", "-o", report, kVips, "-s", std::to_string(kBox), "-o",
                                      (out + QStringLiteral("/%s.jpg")).toStdString()};
  for (const QString& path : paths) command.push_back(path.toStdString());
  if (!runAll({command})) return 0;
  QFile file(QString::fromStdString(report));
  if (!file.open(QIODevice::ReadOnly)) return 0;
  return file.readAll().trimmed().split('\n').last().toLong();
}

}  // namespace

const char kUsage[] = R"(Usage: preview_bench [--rounds N] [folder]

256-pixel thumbnails of 200 JPEGs of 24 megapixels (6000 x 4000, photo-like content: a lit
gradient, shapes, text and sensor noise; no embedded thumbnail, written by the benchmark)
through the preview service with all threads, its pictures written into a disk cache;
beside it, in the same run, vipsthumbnail (libvips-tools) on the same files as one process
per processor and as one process, and the same requests on a new service answered from the
disk cache the first pass filled. Each round runs, in turn, the first pass, vipsthumbnail
as processes, the second pass and vipsthumbnail as one process, once each, and prints
their wall and processor times and the round's ratios (first pass / each vipsthumbnail,
second pass / first pass); then the best and median ratios, with the load average, and
the peak resident memory of this process over the first passes beside that of one
vipsthumbnail process given every file (measured by GNU time in a run of its own). The
files are in the page cache. The peer does not run the same algorithm: vipsthumbnail
shrinks the JPEG while decoding it and resamples with its own kernel. Bars: the first pass
no slower than the faster vipsthumbnail (best ratio at most 1), the second at least 20
times faster than the first (best ratio second / first at most 0.05), the peak memory at
most 1.5 times vipsthumbnail's. The files go to `folder`/preview_bench (default $TMPDIR or /tmp; a relative
folder is taken from the current folder) and are removed at the end.
  --rounds N   alternated rounds (default 3)
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  int rounds = 3;
  const char* folderArgument = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--rounds") == 0 && i + 1 < argc) rounds = std::max(1, std::atoi(argv[++i]));
    else folderArgument = argv[i];
  }
  // Qt Sql's driver for the disk cache's index; the fonts of the photos' text.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication application(argc, argv);
  const QString base = QString::fromStdString(bench::WorkFolder(folderArgument, "preview_bench"));
  const QString photos = base + "/photos";
  QDir(base).removeRecursively();
  std::printf("writing %d photos of %d x %d ...\n", kPhotos, kWidth, kHeight);
  std::fflush(stdout);
  if (!QDir().mkpath(photos) || !makePhotos(photos)) {
    std::printf("could not write the photos under %s\n", qPrintable(base));
    return 1;
  }
  const QStringList paths = photoPaths(photos);
  warmUp(paths);
  const int processors = ZRProcessGetNumProcessors();

  Waiter waiter;
  int run = 0;
  ZRImageCacheParams* cache = nullptr;
  int failures = 0;
  std::printf("load average %.1f at the start\n", bench::LoadAverage());
  bool vipsOk = true;
  int fromDisk = kPhotos;  // the fewest of a second pass
  int firstSmallest = 1 << 30, firstLargest = 0;  // the pictures' sides over the first passes
  long oursPeakKB = 0;  // the process's peak over the first passes
  bool peakMeasured = true;
  const bench::InTurn times = bench::TimeInTurn(
      rounds,
      {// The first pass: every picture decoded; each one starts from an empty disk cache.
       {[&] {
          previewPass(paths, cache, waiter);
          failures += waiter.failed();
        },
        [&] {
          if (cache) cache->Release();
          cache = new ZRImageCacheParams();
          cache->setCacheFolder(ZRQtPath(base + QStringLiteral("/cache%1/FastBrowse").arg(run), true));
          cache->setDatabaseFile(ZRQtPath(base + QStringLiteral("/index%1/FastBrowse.db").arg(run)));
          cache->setSizes({{kPreviewSvcKindThumbnail, ZRSize{160, 120}}, {kPreviewSvcKindPreview, ZRSize{kBox, kBox}}});
          ++run;
          peakMeasured = zrtest::RestartPeakMemory() && peakMeasured;
        },
        [&] {
          oursPeakKB = std::max(oursPeakKB, zrtest::StatusKilobytes("VmHWM"));
          firstSmallest = std::min(firstSmallest, waiter.smallest());
          firstLargest = std::max(firstLargest, waiter.largest());
        }},
       {[&] { vipsOk = vipsPass(paths, base + "/vips", processors) && vipsOk; }},
       // The second pass: a new service, the disk cache of this round's first pass.
       {[&] {
          previewPass(paths, cache, waiter);
          failures += waiter.failed();
        },
        {},
        [&] { fromDisk = std::min(fromDisk, waiter.fromDisk()); }},
       {[&] { vipsOk = vipsPass(paths, base + "/vips", 1) && vipsOk; }}});
  if (cache) cache->Release();
  ZRImageCacheMgr::closeUnused();
  const long vipsKB = vipsPeakKB(paths, base + "/vips-peak");
  const double first = times.best(0), vipsMany = times.best(1), second = times.best(2), vipsOne = times.best(3);
  const int vipsMade = QDir(base + "/vips").entryList(QDir::Files).size();
  QDir(base).removeRecursively();

  std::printf("processors: %d\n", processors);
  std::printf("preview service, first pass (decode):     %7.3f s  (%d failures; sides %d..%d px)\n", first, failures,
              firstSmallest, firstLargest);
  std::printf("preview service, second pass (disk cache): %7.3f s  (%d of %d from the disk cache)\n", second, fromDisk,
              kPhotos);
  std::printf("vipsthumbnail, one process:                %7.3f s\n", vipsOne);
  std::printf("vipsthumbnail, %2d processes:               %7.3f s  (%s, %d thumbnails)\n", processors, vipsMany,
              vipsOk ? "ran" : "FAILED", vipsMade);
  times.versus(0, 1).print("first pass / vipsthumbnail processes");
  times.versus(0, 3).print("first pass / vipsthumbnail one process");
  // Each round's first pass against the faster of that round's two vipsthumbnail runs.
  const bench::Alternated fastest = times.versusFastest(0, {1, 3});
  fastest.print("first pass / faster vipsthumbnail");
  const bench::Alternated cached = times.versus(2, 0);
  cached.print("second pass / first pass");
  const double firstRatio = fastest.bestRatio();
  std::printf("first pass / faster vipsthumbnail: best %.2f (bar: at most 1); load average %.1f at the end\n",
              firstRatio, bench::LoadAverage());
  std::printf("second pass / first pass: best %.3f (bar: at most 0.05, 20 times faster)\n", cached.bestRatio());
  const double memoryRatio = peakMeasured && vipsKB > 0 ? double(oursPeakKB) / double(vipsKB) : 0;
  if (memoryRatio > 0)
    std::printf("peak memory: preview service %.1f MB, vipsthumbnail one process %.1f MB, ratio %.2f (bar: at most 1.5)\n",
                oursPeakKB / 1024.0, vipsKB / 1024.0, memoryRatio);
  else
    std::printf("peak memory: not measured (needs /proc/self/clear_refs and /usr/bin/time)\n");
  const bool met = failures == 0 && vipsOk && fromDisk == kPhotos && firstRatio <= 1.0 &&
                   cached.bestRatio() <= 1.0 / 20 && memoryRatio > 0 && memoryRatio <= 1.5;
  std::printf("%s\n", met ? "bars met" : "bars NOT met");
  return met ? 0 : 1;
}
