// A library that grows: 1,000, 10,000 (and with --full 100,000) byte-distinct small JPEGs
// (64 x 48 to 320 x 240, each with its own EXIF; 7 in 10 with an XMP rating, keywords and
// a label) in 500 dated folders and one big folder (a tenth of the photos, at most
// 10,000), catalogued the way the folders pane's "+" has the catalogue do it: the root's
// own record marked as a catalogued root, then the cataloguer's catalogFolderSync of the
// whole tree with the metadata, then the following of the catalogued folders. Every 10 s a
// sample: photos with metadata in the catalogue (counted in the database file by a
// connection of its own), the rate since the last sample, resident memory. Then a start of
// the catalogue on the library as the program starts (open, and the following of the
// catalogued folders it runs off the window's thread), searches (rating at least 4, and a
// text, over the whole catalogue and in the big folder), the same searches on four threads
// that stay alive and the memory they leave, and, beside it, exiftool reading the same
// fields of the same files.
// With --program the program itself is started on the catalogue afterwards, and how long its
// window's thread is busy at a time is traced.
// With --previews the preview service runs beside the cataloguing as in the program; with
// --listeners the services the program's window starts run around the catalogue too, with
// every listener of theirs (publishing's controller, the settings sidecars').
//   library_bench [--full] [--sizes N,N,...] [--cores N] [--previews] [--listeners] [--program PATH] [--keep] [folder]
#include "BenchExif.h"
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchSupport.h"
#include "LibraryListeners.h"
#include "LibraryPhotos.h"
#include "LibraryPreviews.h"
#include "PeakMemory.h"
#include "XvfbServer.h"

#include <ZRQtExplore/ZRExploreMetadataLocker.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtExplore/ZRExploreTypes.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <ZRCore/CBaseProductConstants.h>
#include <ZRCore/CBaseProgress.h>
#include <ZRCore/ZRErrors.h>

#include <QBuffer>
#include <QApplication>
#include <QGuiApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTextStream>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <csignal>
#include <cstring>
#include <memory>
#include <mutex>
#include <sched.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>


namespace {

using Clock = std::chrono::steady_clock;
using benchlibrary::Photo;
using benchlibrary::bigFolderCount;
using benchlibrary::makeLibrary;
using benchlibrary::photoOf;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

// Counts in the catalogue's database file, on a read-only connection of the sampler's own:
// what a user would find, whatever the service holds in memory.
class CatalogueCounts {
 public:
  explicit CatalogueCounts(const QString& database) : mName(QStringLiteral("library_bench_counts")) {
    QSqlDatabase connection = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), mName);
    connection.setDatabaseName(database);
    connection.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=10000"));
    connection.open();
  }
  ~CatalogueCounts() {
    QSqlDatabase::database(mName, false).close();
    QSqlDatabase::removeDatabase(mName);
  }
  long count(const char* statement) {
    QSqlQuery query(QSqlDatabase::database(mName, false));
    if (!query.exec(QString::fromLatin1(statement)) || !query.next()) return -1;
    return query.value(0).toLongLong();
  }

 private:
  QString mName;
};

struct Sample {
  double seconds;
  long photos;  // with metadata
  double rate;  // photos a second since the sample before
  long residentMB;
  long previews;  // made, with the preview service
};

struct Figures {
  int count = 0;
  double cataloguing = 0;  // seconds until every photo is in with its metadata
  long photosWithMetadata = 0;
  long rated = 0;  // photos the catalogue holds a rating for
  long peakMB = 0;
  std::vector<Sample> samples;
  // With the preview service (--previews): the requests the catalogue made, the previews
  // made and failed, when the last ended (seconds from the start), the peak until then and
  // the resident memory once idle after it; negative when not run.
  long previewsAsked = -1, previewsMade = -1, previewsFailed = -1;
  double previewsDone = -1;
  long previewPeakMB = -1, idleMB = -1;
  double openSeconds = 0;    // startService at the next start, on the caller's thread
  double followSeconds = 0;  // finding and watching the catalogued folders, off it
  long followed = 0;
  double ratingAll = 0, ratingFolder = 0, textAll = 0, textFolder = 0;
  int ratingAllFound = -1, ratingFolderFound = -1, textAllFound = -1, textFolderFound = -1;
  int expectedRatingAll = 0, expectedRatingFolder = 0, expectedTextAll = 0, expectedTextFolder = 0;
  // Resident memory before the searches of kSearchThreads threads that stay alive after
  // them (as the program's pool threads do), once they have searched, and kQuietAfter later.
  long searchStartMB = -1, searchedMB = -1, searchQuietMB = -1;
  double exiftool = 0;
  // The program started on the catalogue (--program): when its window was done starting
  // (the end of its last busy stretch in the first 1.5 s) and its longest busy stretch after
  // that, when it came; negative when not run.
  double windowReady = -1;
  double windowLongestBusy = -1;
  double windowLongestAt = -1;
  // With the program's listeners (--listeners): the changes the last of them heard, when it
  // heard the last one (seconds from the start), the longest wait of publishing's answers to
  // the window's questions and when it began, and how long the window's shut-down of its
  // services took after the previews; negative when not run.
  long listenersHeard = -1;
  double listenersLastHeard = -1, windowQuestionWait = -1, windowQuestionWaitAt = -1, servicesStop = -1;
  int failures = 0;
};

// What the pane's "+" has the catalogue do with a folder: its own record first, marked as a
// catalogued root (a favourite, watched), then the whole tree with its metadata by the
// cataloguer, then following it.
int32_t addCataloguedFolder(ZRExploreService* service, const QString& folder, __ZRProgress* progress) {
  const ZRQtPath path(folder, true);
  ZRExploreKey key;
  int32_t result = service->keyFromPath(path, key);
  ZRExploreBaseItem* item = nullptr;
  if (result == 0) result = service->readCopy(key, kExploreReadItemOnly, item);
  if (result == 0 && item == nullptr) {
    ZRExploreParams ownRecord;
    ownRecord.recursion = [](int32_t, const ZRQtPath&, ExploreItemType, int32_t, int32_t, bool&) { return false; };
    ownRecord.removeMissing = false;
    ZRExploreKey explored;
    result = service->explore(path, ownRecord, explored, nullptr);
    if (result == 0) result = service->readCopy(key, kExploreReadItemOnly, item);
  }
  if (result != 0 || item == nullptr) return result != 0 ? result : kZRNotFoundErr;
  item->incrementFavorite();
  item->incrementWatchCount();
  item->setFavoriteRoot(true);
  item->setWatchedRoot(true);
  result = service->update(item, kExploreUpdateItem);
  item->Release();
  if (result == 0) result = service->catalogFolderSync({key}, 0, progress);
  if (result == 0) result = service->resumeFavoriteWatchers(false);
  return result;
}

int searchCount(ZRExploreService* service, const ZRExploreSearchParams& params, int repeats, double& best) {
  int found = -1;
  best = bench::BestSeconds(repeats, [&] {
    ZRExploreResultView* view = nullptr;
    if (service->searchSync(params, ZRExploreSortParams(), view) != 0) found = -1;
    if (view) {
      found = view->count();
      view->Release();
    }
  });
  return found;
}

constexpr int kSearchThreads = 4;
constexpr std::chrono::seconds kQuietAfter{10};

// The searches run on kSearchThreads threads at once, each a few times; the threads then
// wait, alive, until the memory they left has been measured a while later.
void searchOnThreads(ZRExploreService* service, const std::vector<const ZRExploreSearchParams*>& searches, Figures& f) {
  f.searchStartMB = zrtest::StatusKilobytes("VmRSS") / 1024;
  std::mutex mutex;
  std::condition_variable changed;
  int searched = 0;
  bool measured = false;
  std::vector<std::thread> threads;
  for (int t = 0; t < kSearchThreads; ++t)
    threads.emplace_back([&] {
      for (int round = 0; round < 2; ++round)
        for (const ZRExploreSearchParams* params : searches) {
          double unused = 0;
          if (searchCount(service, *params, 1, unused) < 0) {
            std::lock_guard<std::mutex> lock(mutex);
            ++f.failures;
          }
        }
      std::unique_lock<std::mutex> lock(mutex);
      ++searched;
      changed.notify_all();
      changed.wait(lock, [&] { return measured; });
    });
  {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [&] { return searched == kSearchThreads; });
  }
  f.searchedMB = zrtest::StatusKilobytes("VmRSS") / 1024;
  std::this_thread::sleep_for(kQuietAfter);
  f.searchQuietMB = zrtest::StatusKilobytes("VmRSS") / 1024;
  {
    std::lock_guard<std::mutex> lock(mutex);
    measured = true;
    changed.notify_all();
  }
  for (std::thread& thread : threads) thread.join();
}

// The times the program's main thread was busy, from strace -tt -T of its waits for events
// (poll): from the return of one wait to the start of the next the thread handled events
// and the window answered nothing. Pairs of (seconds after the first line, busy seconds).
std::vector<std::pair<double, double>> busyStretches(const QString& trace) {
  QFile file(trace);
  std::vector<std::pair<double, double>> stretches;
  if (!file.open(QIODevice::ReadOnly)) return stretches;
  QTextStream in(&file);
  double first = -1, lastEnd = -1;
  while (!in.atEnd()) {
    const QString line = in.readLine();
    // "12:00:01.123456 poll([...], 3, 10) = 0 (Timeout) <0.010012>"
    const QStringList clock = line.section(' ', 0, 0).split(':');
    if (clock.size() != 3) continue;
    const double at = clock[0].toInt() * 3600.0 + clock[1].toInt() * 60.0 + clock[2].toDouble();
    if (first < 0) first = at;
    const QString call = line.section(' ', 1, 1);
    if (!call.startsWith(QLatin1String("poll(")) && !call.startsWith(QLatin1String("ppoll("))) continue;
    const int open = line.lastIndexOf('<'), close = line.lastIndexOf('>');
    if (open < 0 || close < open) continue;
    const double waited = line.mid(open + 1, close - open - 1).toDouble();
    if (lastEnd >= 0) stretches.push_back({lastEnd - first, at - lastEnd});
    lastEnd = at + waited;
  }
  return stretches;
}

// Where the program keeps its data below its data folder (XDG_DATA_HOME), found once: the
// product's folder is worked out on the first ask and kept for the process.
QString programDataFolder() {
  static const QString below = [] {
    const QByteArray own = qgetenv("XDG_DATA_HOME");
    const QString probe = QStringLiteral("/library-bench-probe");
    qputenv("XDG_DATA_HOME", probe.toLocal8Bit());
    const QString full = ZRQtPathUtils::getUserAppDataPathForProduct(kZRProductKestinPhotoTessary).text();
    if (own.isNull()) qunsetenv("XDG_DATA_HOME");
    else qputenv("XDG_DATA_HOME", own);
    return full.startsWith(probe + "/") ? full.mid(probe.size()) : QString();
  }();
  return below;
}

// Starts the program on a copy of the catalogue, as a user starts it on the next day, on a
// private X server, for `seconds` (the catalogue's kick-start comes 10 s after the browse
// module opens), its main thread's waits traced.
void probeWindow(const std::string& program, const QString& base, const QString& catalogueFile, Figures& f) {
  zrtest::XvfbServer server("1600x1000x24");
  const std::string display = server.Start();
  if (display.empty()) {
    std::printf("  no X server for the window\n");
    ++f.failures;
    return;
  }
  const QString home = base + QStringLiteral("/home");
  QDir(home).removeRecursively();
  const QString config = home + "/config", data = home + "/data", cache = home + "/cache", tmp = home + "/tmp";
  for (const QString& folder : {config, data, cache, tmp}) QDir().mkpath(folder);
  const QString below = programDataFolder();
  if (below.isEmpty()) {
    std::printf("  where the program keeps its catalogue is not known\n");
    ++f.failures;
    return;
  }
  const QString place = data + below;
  QDir().mkpath(place);
  if (!QFile::copy(catalogueFile, place + "/" + ZRExploreService::kDatabaseFileName)) {
    std::printf("  could not copy the catalogue for the window\n");
    ++f.failures;
    return;
  }
  const QString trace = home + "/main-thread.trace";
  std::vector<std::string> environment;
  for (char** e = environ; *e; ++e) {
    const std::string entry(*e);
    if (entry.rfind("DISPLAY=", 0) == 0 || entry.rfind("XDG_", 0) == 0 || entry.rfind("TMPDIR=", 0) == 0) continue;
    environment.push_back(entry);
  }
  environment.push_back("DISPLAY=" + display);
  environment.push_back("XDG_CONFIG_HOME=" + config.toStdString());
  environment.push_back("XDG_DATA_HOME=" + data.toStdString());
  environment.push_back("XDG_CACHE_HOME=" + cache.toStdString());
  environment.push_back("TMPDIR=" + tmp.toStdString());
  std::vector<char*> envp;
  for (std::string& entry : environment) envp.push_back(entry.data());
  envp.push_back(nullptr);
  // Without -f only the first thread, the window's, is traced.
  const std::string traceFile = trace.toStdString();
  std::vector<std::string> arguments{"/usr/bin/strace", "-tt", "-T", "-e", "trace=poll,ppoll", "-o", traceFile, program};
  std::vector<char*> argv;
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  pid_t tracer = 0;
  const int spawned = posix_spawn(&tracer, argv[0], &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) {
    std::printf("  could not start strace for the window\n");
    ++f.failures;
    return;
  }
  std::this_thread::sleep_for(std::chrono::seconds(25));
  // The program is asked to end as the system asks it (it quits on SIGTERM); strace ends
  // with it.
  QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(tracer));
  const QList<QByteArray> started =
      children.open(QIODevice::ReadOnly) ? children.readAll().simplified().split(' ') : QList<QByteArray>();
  for (const QByteArray& child : started)
    if (child.toInt() > 0) kill(child.toInt(), SIGTERM);
  int status = 0;
  for (int waited = 0; waitpid(tracer, &status, WNOHANG) == 0; ++waited) {
    // A program that does not end within 30 s is stopped, and strace with it.
    if (waited == 300) {
      for (const QByteArray& child : started)
        if (child.toInt() > 0) kill(child.toInt(), SIGKILL);
      kill(tracer, SIGKILL);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  const auto stretches = busyStretches(trace);
  if (stretches.empty()) {
    std::printf("  the window's trace is empty\n");
    ++f.failures;
    return;
  }
  f.windowReady = 0;
  f.windowLongestBusy = 0;
  for (const auto& [at, busy] : stretches) {
    if (at < 1.5 && busy > 0.1) f.windowReady = std::max(f.windowReady, at + busy);
  }
  for (const auto& [at, busy] : stretches)
    if (at >= f.windowReady && busy > f.windowLongestBusy) {
      f.windowLongestBusy = busy;
      f.windowLongestAt = at;
    }
  QDir(home).removeRecursively();
}

Figures runLibrary(const QString& base, int count, int cores, const std::string& program, bool previews,
                   bool listeners) {
  Figures f;
  f.count = count;
  const QString root = base + QStringLiteral("/library");
  QString catalogue = base + QStringLiteral("/catalogue");
  QDir(base).removeRecursively();
  std::printf("\n%d photos: writing the library under %s\n", count, qPrintable(root));
  std::fflush(stdout);
  if (!makeLibrary(root, count)) {
    std::printf("  could not write the library\n");
    ++f.failures;
    return f;
  }
  const int big = bigFolderCount(count);
  for (int i = 0; i < count; ++i) {
    const Photo p = photoOf(i, count);
    const bool rated = p.tagged && p.rating >= 4;
    const bool sea = p.keywords.contains(QStringLiteral("sea"));
    f.expectedRatingAll += rated;
    f.expectedTextAll += sea;
    if (i < big) {
      f.expectedRatingFolder += rated;
      f.expectedTextFolder += sea;
    }
  }
  // The cataloguing, on `cores` processors; the library's writing above ran on all.
  cpu_set_t everything;
  sched_getaffinity(0, sizeof everything, &everything);
  if (!bench::PinToCores(cores)) std::printf("  (could not keep to %d processors)\n", cores);
  zrtest::RestartPeakMemory();
  // With the program's listeners the catalogue is the one the window starts, in the
  // program's own place.
  std::unique_ptr<LibraryListeners> window(listeners ? new LibraryListeners() : nullptr);
  if (window ? window->start() != 0 : ZRExploreService::startService(ZRQtPath(catalogue, true)) != 0) {
    std::printf("  the catalogue did not start\n");
    ++f.failures;
    return f;
  }
  ZRExploreService* service = ZRExploreService::sharedInstance();
  if (window) catalogue = service->databaseFolder();
  const QString database = catalogue + "/" + ZRExploreService::kDatabaseFileName;
  LibraryPreviews* maker = nullptr;
  if (previews && !(maker = LibraryPreviews::install(base + QStringLiteral("/previews")))) {
    std::printf("  the preview service did not start\n");
    ++f.failures;
  }
  std::mutex mutex;
  std::condition_variable stop;
  bool done = false;
  const auto start = Clock::now();
  std::thread sampler([&] {
    CatalogueCounts counts(database);
    long before = 0;
    double then = 0;
    std::unique_lock<std::mutex> lock(mutex);
    for (;;) {
      const bool last = stop.wait_for(lock, std::chrono::seconds(10), [&] { return done; });
      const double now = secondsSince(start);
      const long photos = counts.count("SELECT count(*) FROM metadata");
      const long resident = zrtest::StatusKilobytes("VmRSS") / 1024;
      const long made = maker ? maker->made() : -1;
      f.samples.push_back({now, photos, now > then ? (photos - before) / (now - then) : 0, resident, made});
      std::printf("  %7.1f s  %7ld photos with metadata  %6.0f /s  %5ld MB resident", now, photos,
                  f.samples.back().rate, resident);
      if (maker) std::printf("  %7ld previews made, %6d queued", made, maker->queuedTasks());
      std::printf("\n");
      std::fflush(stdout);
      before = photos;
      then = now;
      if (last) return;
    }
  });
  CBaseProgress* progress = new CBaseProgress();
  const int32_t added = addCataloguedFolder(service, root, progress);
  f.cataloguing = secondsSince(start);
  progress->Release();
  f.peakMB = zrtest::StatusKilobytes("VmHWM") / 1024;
  if (maker) {
    // Every preview the catalogue asked for, made or failed (at most an hour), then the
    // resident memory once the program would be idle.
    while (maker->made() + maker->failed() < maker->asked() && secondsSince(start) < 3600)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    f.previewsDone = secondsSince(start);
    f.previewPeakMB = zrtest::StatusKilobytes("VmHWM") / 1024;
    std::this_thread::sleep_for(std::chrono::seconds(10));
    f.idleMB = zrtest::StatusKilobytes("VmRSS") / 1024;
    f.previewsAsked = maker->asked();
    f.previewsMade = maker->made();
    f.previewsFailed = maker->failed();
  }
  {
    std::lock_guard<std::mutex> lock(mutex);
    done = true;
  }
  stop.notify_all();
  sampler.join();
  if (maker) {
    maker->uninstall();
    maker->Release();
  }
  if (added != 0) {
    std::printf("  cataloguing failed: %d\n", added);
    ++f.failures;
  }
  if (window) {
    f.listenersHeard = window->heard();
    f.listenersLastHeard = window->lastHeard();
    f.windowQuestionWait = window->longestWait();
    f.windowQuestionWaitAt = window->longestWaitAt();
    f.servicesStop = window->stop();
    window.reset();
  } else {
    ZRExploreService::shutdownService();
  }
  sched_setaffinity(0, sizeof everything, &everything);
  {
    CatalogueCounts counts(database);
    f.photosWithMetadata = counts.count("SELECT count(*) FROM metadata");
    f.rated = counts.count("SELECT count(*) FROM metadata WHERE rating > 0");
  }

  // The next start: the catalogue opened on the caller's thread (the window's, in the
  // program), then the catalogued folders found and watched, which the program runs on a
  // thread of its own.
  auto opened = Clock::now();
  if (ZRExploreService::startService(ZRQtPath(catalogue, true)) != 0) {
    ++f.failures;
    return f;
  }
  f.openSeconds = secondsSince(opened);
  service = ZRExploreService::sharedInstance();
  opened = Clock::now();
  if (service->resumeFavoriteWatchers(false) != 0) ++f.failures;
  f.followSeconds = secondsSince(opened);
  {
    CatalogueCounts counts(database);
    f.followed = counts.count("SELECT count(*) FROM items WHERE type = 1");
  }

  ZRExploreKey bigKey;
  service->keyFromPath(ZRQtPath(root + QStringLiteral("/Imports"), true), bigKey);
  // As the filter pane asks: photos that are there, over the catalogued folders or in one.
  ZRExploreSearchParams everywhere;
  everywhere.setExists(true);
  everywhere.setFavorite(true);
  ZRExploreSearchParams inBigFolder;
  inBigFolder.setExists(true);
  inBigFolder.setParents({bigKey});
  ZRExploreSearchParams ratingAll = everywhere, ratingFolder = inBigFolder;
  for (ZRExploreSearchParams* params : {&ratingAll, &ratingFolder}) {
    params->setRating(4);
    params->setRatingCompareType(ZRExploreSearchParams::kRatingAtLeast);
  }
  ZRExploreSearchParams textAll = everywhere, textFolder = inBigFolder;
  for (ZRExploreSearchParams* params : {&textAll, &textFolder}) params->setText(QStringLiteral("sea"));
  f.ratingAllFound = searchCount(service, ratingAll, 5, f.ratingAll);
  f.ratingFolderFound = searchCount(service, ratingFolder, 5, f.ratingFolder);
  f.textAllFound = searchCount(service, textAll, 5, f.textAll);
  f.textFolderFound = searchCount(service, textFolder, 5, f.textFolder);
  searchOnThreads(service, {&ratingAll, &ratingFolder, &textAll, &textFolder}, f);
  ZRExploreService::shutdownService();
  if (!program.empty()) probeWindow(program, base, database, f);

  // The peer reads the same fields of the same files.
  const auto peer = Clock::now();
  if (zrtest::RunProgram({"/usr/bin/exiftool", "-q", "-fast2", "-json", "-r", "-Make", "-Model", "-DateTimeOriginal",
                "-Orientation", "-ImageWidth", "-ImageHeight", "-XMP:Rating", "-XMP:Subject", "-XMP:Label",
                root.toStdString()},
                               true) != 0)
    ++f.failures;
  f.exiftool = secondsSince(peer);
  return f;
}

}  // namespace

const char kUsage[] = R"(Usage: library_bench [--full] [--sizes N,N,...] [--cores N] [--previews] [--listeners] [--program PATH] [--keep] [folder]

Makes libraries of 1,000 and 10,000 byte-distinct JPEGs (with --full also 100,000) of
64 x 48 to 320 x 240 pixels, each with its own EXIF (make, model, capture date,
orientation, size) and 7 in 10 with an XMP rating, keywords and a label, in 500 dated
folders and one folder of a tenth of them (at most 10,000). Each is catalogued into an
empty catalogue as the folders pane's "+" has it done: the root's own record marked as a
catalogued root, the cataloguer's catalogFolderSync of the tree with the metadata (on
--cores processors, default 4), then following it. A sample every 10 s: photos with
metadata in the catalogue, rate, resident memory. Then: the time until every photo is in,
peak resident memory, the next start (the catalogue's open on the caller's thread, and
finding and watching the catalogued folders, which the program does off the window's
thread), searches for rating at least 4 and for the text "sea" over the catalogued folders
and in the big folder, as the filter pane asks them (best of 5), then the four twice on
each of 4 threads that stay alive afterwards, as the program's pool threads do, with the
resident memory before, once they have searched and 10 s after that (bar at every size:
10 s after, at most 32 MB above before: what the searches took is given back), and
exiftool -fast2 -json -r reading the same fields of the same files. With --program (build/app/corvane-lumex) the program is then started on a
copy of the catalogue, on a private X server with a home of its own, for 25 s (its
catalogue kick-start comes at 10 s), the waits of its window's thread traced with strace:
when the window is done starting (the end of its last busy stretch over 100 ms in the
first 1.5 s) and its longest busy stretch after that. Without --previews the cataloguing
makes no previews (no preview service runs); with it the preview service runs as the
program runs it, the catalogue asking it for each photo's preview as the program's preview
maker does (one thread for the catalogue's client, into a disk cache of the bench's own):
the previews made, when the last ended, the peak resident memory until then and the
resident memory 10 s after (idle; bars 1.5 GB and 500 MB). With --listeners (one size a
run: the program's services live once in a process) the catalogue is the program's, in its
own place, started with the services the program's window starts, each with the listeners
it puts on the catalogue (publishing's controller, the settings sidecars' listener); the
figures then also tell when the last listener had heard every change, the longest wait of
publishing's answers to what the window's thread asks it (asked every 50 ms; bar 100 ms),
and how long the window's shut-down of those services took once the previews were made
(bar 2 s). Bars, at the largest size of at least 100,000: cataloguing at most 200 s (at
least 500 photos a second), its cost per photo at most 1.5 times that at 10,000, every
search at most 300 ms, peak resident memory at most 1.5 GB; with --program the window
done starting within 1.5 s and never busy over 100 ms after that. The files go to
`folder`/library_bench (default $TMPDIR or /tmp) and are removed at the end unless --keep.
)";

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  std::vector<int> sizes{1000, 10000};
  int cores = 4;
  bool keep = false;
  bool previews = false;
  bool listeners = false;
  std::string program;
  const char* place = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--full") == 0) {
      sizes = {1000, 10000, 100000};
    } else if (std::strcmp(argv[i], "--sizes") == 0 && i + 1 < argc) {
      sizes.clear();
      for (const QString& size : QString::fromLatin1(argv[++i]).split(',', Qt::SkipEmptyParts))
        if (size.toInt() > 0) sizes.push_back(size.toInt());
    } else if (std::strcmp(argv[i], "--cores") == 0 && i + 1 < argc) {
      cores = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--program") == 0 && i + 1 < argc) {
      program = argv[++i];
    } else if (std::strcmp(argv[i], "--previews") == 0) {
      previews = true;
    } else if (std::strcmp(argv[i], "--listeners") == 0) {
      listeners = true;
    } else if (std::strcmp(argv[i], "--keep") == 0) {
      keep = true;
    } else {
      place = argv[i];
    }
  }
  if (sizes.empty()) {
    std::printf("--sizes takes counts of at least 1\n");
    return 1;
  }
  if (listeners && sizes.size() != 1) {
    std::printf("--listeners runs the program's services, which live once in a process: one size (--sizes N)\n");
    return 1;
  }
  // The catalogue's notification thread needs an application; the preview service's decoder
  // a graphical one (with no screen).
  if (previews && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  std::unique_ptr<QCoreApplication> application(listeners  ? new QApplication(argc, argv)
                                                 : previews ? new QGuiApplication(argc, argv)
                                                         : new QCoreApplication(argc, argv));
  if (!program.empty()) programDataFolder();  // before anything else asks for the product's folders
  const char* tmp = std::getenv("TMPDIR");
  const QString base = QString::fromLocal8Bit(place ? place : (tmp ? tmp : "/tmp")) + "/library_bench";
  std::printf("library_bench: cataloguing on %d processors, load average %.1f\n", cores, bench::LoadAverage());
  std::vector<Figures> all;
  for (int size : sizes) {
    all.push_back(runLibrary(base + QStringLiteral("/%1").arg(size), size, cores, program, previews, listeners));
    if (!keep) QDir(base + QStringLiteral("/%1").arg(size)).removeRecursively();
  }
  if (!keep) QDir(base).removeRecursively();

  std::printf("\nfigure                                      ");
  for (const Figures& f : all) std::printf("  %12d", f.count);
  std::printf("\n");
  const auto row = [&](const char* name, const std::function<void(const Figures&)>& cell) {
    std::printf("%-44s", name);
    for (const Figures& f : all) cell(f);
    std::printf("\n");
  };
  row("photos with metadata in the catalogue", [](const Figures& f) { std::printf("  %12ld", f.photosWithMetadata); });
  row("  of which rated (from their XMP)", [](const Figures& f) { std::printf("  %12ld", f.rated); });
  row("time until all are in (s)", [](const Figures& f) { std::printf("  %12.1f", f.cataloguing); });
  row("rate (photos/s)", [](const Figures& f) { std::printf("  %12.0f", f.count / std::max(1e-9, f.cataloguing)); });
  row("slowest 10 s rate after the first (/s)", [](const Figures& f) {
    double slowest = -1;
    // The samples while the cataloguing ran (with previews, sampling goes on after it).
    for (size_t i = 1; i + 1 < f.samples.size() && f.samples[i].seconds < f.cataloguing; ++i)
      if (slowest < 0 || f.samples[i].rate < slowest) slowest = f.samples[i].rate;
    if (slowest < 0) std::printf("  %12s", "-");
    else std::printf("  %12.0f", slowest);
  });
  row("cost per photo (ms)", [](const Figures& f) { std::printf("  %12.3f", 1000 * f.cataloguing / f.count); });
  row("peak resident memory (MB)", [](const Figures& f) { std::printf("  %12ld", f.peakMB); });
  row("previews made (of those asked)", [](const Figures& f) {
    if (f.previewsMade < 0) std::printf("  %12s", "none here");
    else std::printf("  %5ld of %6ld", f.previewsMade, f.previewsAsked);
  });
  if (previews) {
    row("  failed", [](const Figures& f) { std::printf("  %12ld", f.previewsFailed); });
    row("  all ended after (s)", [](const Figures& f) { std::printf("  %12.1f", f.previewsDone); });
    row("  rate (previews/s)", [](const Figures& f) {
      std::printf("  %12.0f", (f.previewsMade + f.previewsFailed) / std::max(1e-9, f.previewsDone));
    });
    row("  peak resident memory until then (MB)", [](const Figures& f) { std::printf("  %12ld", f.previewPeakMB); });
    row("  resident memory idle after (MB)", [](const Figures& f) { std::printf("  %12ld", f.idleMB); });
  }
  if (listeners) {
    row("listeners: changes the last one heard", [](const Figures& f) { std::printf("  %12ld", f.listenersHeard); });
    row("  the last one heard after (s)", [](const Figures& f) { std::printf("  %12.1f", f.listenersLastHeard); });
    row("  publishing's longest answer to the window (ms)", [](const Figures& f) {
      std::printf("  %6.0f at %3.0f s", 1000 * f.windowQuestionWait, f.windowQuestionWaitAt);
    });
    row("  the window's services stopped in (s)", [](const Figures& f) { std::printf("  %12.2f", f.servicesStop); });
  }
  row("window: done starting (s)", [](const Figures& f) {
    if (f.windowReady < 0) std::printf("  %12s", "-");
    else std::printf("  %12.2f", f.windowReady);
  });
  row("window: longest busy after that (ms)", [](const Figures& f) {
    if (f.windowLongestBusy < 0) std::printf("  %12s", "-");
    else std::printf("  %6.0f at %2.0f s", 1000 * f.windowLongestBusy, f.windowLongestAt);
  });
  row("next start: open (ms, caller's thread)", [](const Figures& f) { std::printf("  %12.1f", 1000 * f.openSeconds); });
  row("next start: follow folders (ms, own thread)",
      [](const Figures& f) { std::printf("  %12.1f", 1000 * f.followSeconds); });
  row("  folders followed", [](const Figures& f) { std::printf("  %12ld", f.followed); });
  row("rating >= 4, whole catalogue (ms)", [](const Figures& f) { std::printf("  %12.1f", 1000 * f.ratingAll); });
  row("rating >= 4, big folder (ms)", [](const Figures& f) { std::printf("  %12.1f", 1000 * f.ratingFolder); });
  row("text sea, whole catalogue (ms)", [](const Figures& f) { std::printf("  %12.1f", 1000 * f.textAll); });
  row("text sea, big folder (ms)", [](const Figures& f) { std::printf("  %12.1f", 1000 * f.textFolder); });
  row("resident memory before searching (MB)", [](const Figures& f) { std::printf("  %12ld", f.searchStartMB); });
  row("  after 4 threads searched (MB)", [](const Figures& f) { std::printf("  %12ld", f.searchedMB); });
  row("  10 s after that (MB)", [](const Figures& f) { std::printf("  %12ld", f.searchQuietMB); });
  row("exiftool reading the same fields (s)", [](const Figures& f) { std::printf("  %12.1f", f.exiftool); });
  row("cataloguing / exiftool", [](const Figures& f) { std::printf("  %12.3f", f.cataloguing / std::max(1e-9, f.exiftool)); });

  bool met = true;
  for (const Figures& f : all) {
    const bool found = f.ratingAllFound == f.expectedRatingAll && f.ratingFolderFound == f.expectedRatingFolder &&
                       f.textAllFound == f.expectedTextAll && f.textFolderFound == f.expectedTextFolder;
    if (!found)
      std::printf("%d photos: searches found %d %d %d %d, expected %d %d %d %d\n", f.count, f.ratingAllFound,
                  f.ratingFolderFound, f.textAllFound, f.textFolderFound, f.expectedRatingAll, f.expectedRatingFolder,
                  f.expectedTextAll, f.expectedTextFolder);
    if (f.photosWithMetadata != f.count) std::printf("%d photos: %ld with metadata\n", f.count, f.photosWithMetadata);
    if (f.failures) std::printf("%d photos: %d steps failed\n", f.count, f.failures);
    met = met && found && f.photosWithMetadata == f.count && f.failures == 0;
    std::printf("%d photos: searching took %ld MB, %ld MB of it still held 10 s after (bar 32 MB)\n", f.count,
                f.searchedMB - f.searchStartMB, f.searchQuietMB - f.searchStartMB);
    met = met && f.searchQuietMB - f.searchStartMB <= 32;
    if (listeners) {
      std::printf("%d photos with the program's listeners: publishing's longest answer %.0f ms (bar 100 ms), "
                  "the services stopped in %.2f s (bar 2 s)\n",
                  f.count, 1000 * f.windowQuestionWait, f.servicesStop);
      met = met && f.windowQuestionWait <= 0.100 && f.servicesStop <= 2.0;
    }
    if (previews) {
      if (f.previewsMade + f.previewsFailed < f.previewsAsked)
        std::printf("%d photos: %ld previews of %ld asked ended\n", f.count, f.previewsMade + f.previewsFailed,
                    f.previewsAsked);
      std::printf("%d photos with previews: peak %ld MB (bar 1,536 MB), idle %ld MB (bar 500 MB)\n", f.count,
                  f.previewPeakMB, f.idleMB);
      met = met && f.previewsMade + f.previewsFailed >= f.previewsAsked && f.previewPeakMB <= 1536 && f.idleMB <= 500;
    }
  }
  const Figures* ten = nullptr;
  const Figures* largest = nullptr;
  for (const Figures& f : all) {
    if (f.count == 10000) ten = &f;
    if (!largest || f.count > largest->count) largest = &f;
  }
  if (largest && largest->count >= 100000) {
    const double growth =
        ten ? (largest->cataloguing / largest->count) / (ten->cataloguing / ten->count) : 0;
    const double slowest = std::max({largest->ratingAll, largest->ratingFolder, largest->textAll, largest->textFolder});
    std::printf("at %d: cataloguing %.1f s (bar 200 s), cost per photo %.2f x that at 10,000 (bar 1.5), "
                "slowest search %.0f ms (bar 300 ms), peak %ld MB (bar 1,536 MB)\n",
                largest->count, largest->cataloguing, growth, slowest * 1000, largest->peakMB);
    // With the program's listeners a run holds one size: its growth over 10,000 is the
    // figure of two runs, read from both, not a bar of this one.
    const bool growthMet = ten ? growth <= 1.5 : listeners;
    if (!ten && listeners) std::printf("(one size a run with --listeners: compare the cost per photo with a 10,000 run)\n");
    met = met && largest->cataloguing <= 200 && growthMet && slowest <= 0.300 && largest->peakMB <= 1536;
    if (largest->windowReady >= 0) {
      std::printf("at %d: the window done starting at %.2f s (bar 1.5 s), its longest busy stretch after that %.0f ms "
                  "(bar 100 ms)\n",
                  largest->count, largest->windowReady, 1000 * largest->windowLongestBusy);
      met = met && largest->windowReady <= 1.5 && largest->windowLongestBusy <= 0.100;
    }
  }
  std::printf("load average %.1f at the end; bars %s\n", bench::LoadAverage(), met ? "met" : "NOT met");
  return met ? 0 : 1;
}
