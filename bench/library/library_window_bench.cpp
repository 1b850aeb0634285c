// The library bench's library in the program's own window: the program started in this
// process as the window tests start it (on an X server of its own, in a home of the bench's
// own), the library catalogued with the folders pane's "+" as a user adds it, and then, once
// every photo's preview is in the catalogued folders' disk cache (read by sqlite3):
// - when the cataloguing and the last preview ended, and the peak resident memory until then;
// - the resident memory once the program is idle (10 s after the last preview; bar 400 MB
//   at 100,000 photos);
// - the searches a user runs over the catalogued folders with the filter pane's widgets
//   (the stars at least four, the stars off again, the text "sea" typed a key every 150 ms),
//   each timed from the input (the last key) to the grid's last change (bar 300 ms), the grid's count checked against what
//   sqlite3 finds in the catalogue's database, and the resident memory before the first
//   search and 10 s after the last (bar: at most 32 MB more, what the searches took is
//   given back).
// Screenshots of each step go to --shots FOLDER when given (else they go with the home).
// A timed program, run by hand:
//   library_window_bench [--size N] [--cores N] [--shots FOLDER] [--keep] [folder]
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchSupport.h"
#include "LibraryPhotos.h"
#include "PeakMemory.h"

#include "BrowseWindowSupport.h"
#include "GridItemSupport.h"
#include "WindowTest.h"

#include "BRDiskCaches.h"
#include "BRFilterPane.h"

#include <ZRQtPreview/ZRImageCacheParams.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

#include <ZRWidgets/MavrelCheckBox.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTimer>
#include <QtTest/QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <sched.h>
#include <string>

namespace {

struct Options {
  int size = 10000;
  int cores = 4;
  QString folder;
  QString shots;
  bool keep = false;
};

Options gOptions;
int gFailures = 0;

constexpr long kIdleBarMB = 400;
constexpr double kSearchBarMs = 300;
constexpr long kGivenBackMB = 32;
// A brisk typist's time from one key to the next.
constexpr int kKeyGapMs = 150;

// What sqlite3 answers for the statement on the database file (rows joined by newlines);
// a null string when it could not be run.
QString sqlite(const QString& database, const QString& statement) {
  QProcess process;
  process.start(QStringLiteral("/usr/bin/sqlite3"), {QStringLiteral("-readonly"), database, statement});
  if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return QString();
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

QString catalogueFile() {
  QDirIterator files(qEnvironmentVariable("XDG_DATA_HOME"), {QStringLiteral("Catalog.db")}, QDir::Files,
                     QDirIterator::Subdirectories);
  return files.hasNext() ? files.next() : QString();
}

long residentMB() { return zrtest::StatusKilobytes("VmRSS") / 1024; }
long peakMB() { return zrtest::StatusKilobytes("VmHWM") / 1024; }

// The grid's changes of what it shows after an input, as the window's own thread turns:
// when the last came (ms after the input) and how many there were, once it has been calm
// for `calmMs`.
struct GridChanges {
  int changes = 0;
  double lastMs = 0;
  int shown = 0;
};

GridChanges watchGrid(BRController* controller, const std::function<void()>& input, int calmMs = 3000) {
  GridChanges seen;
  QList<ZRExploreKey> last = controller->gridController()->sortedKeys();
  QElapsedTimer clock;
  clock.start();
  input();
  QElapsedTimer calm;
  calm.start();
  while (calm.elapsed() < calmMs && clock.elapsed() < 120000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QList<ZRExploreKey> now = controller->gridController()->sortedKeys();
    if (now != last) {
      last = now;
      ++seen.changes;
      seen.lastMs = clock.nsecsElapsed() / 1e6;
      calm.restart();
    }
  }
  seen.shown = last.size();
  return seen;
}

// The text typed into the search field as a person types it, a key every `gapMs`: each key
// the field takes may start a search, and a key pressed while the window is still busy waits
// for it. The wait is counted from the last key's press (the time it was due, whether the
// window took it then or later) to the grid's last change or, when the last search shows
// the grid it already showed, to the end of that search.
GridChanges typeAtPace(BRController* controller, QLineEdit* field, const QString& text, int gapMs, int calmMs = 3000) {
  wintest::click(field);
  field->setFocus(Qt::MouseFocusReason);
  QTest::keyClick(field, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(field, Qt::Key_Backspace);
  wintest::settle(500);
  GridChanges seen;
  QList<ZRExploreKey> last = controller->gridController()->sortedKeys();
  QElapsedTimer clock;
  clock.start();
  double lastChange = -1, lastHandled = -1;
  // A key pressed while a search runs behind its progress waits in the queue until the search
  // ends, as the progress keeps the user's input waiting (a timer's call would reach the field
  // in the middle of the search, which no key of a user's does).
  MavrelProgressMgr& progress = controller->services().progress();
  std::function<void(int)> press = [&](int i) {
    if (progress.progressRunning()) {
      QTimer::singleShot(1, field, [&press, i] { press(i); });
      return;
    }
    QTest::keyClick(field, text.at(i).toLatin1());
    if (i == text.size() - 1) lastHandled = clock.nsecsElapsed() / 1e6;
  };
  for (int i = 0; i < text.size(); ++i) QTimer::singleShot(i * gapMs, field, [&press, i] { press(i); });
  QElapsedTimer calm;
  calm.start();
  while ((lastHandled < 0 || calm.elapsed() < calmMs) && clock.elapsed() < 120000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const QList<ZRExploreKey> now = controller->gridController()->sortedKeys();
    if (now != last) {
      last = now;
      ++seen.changes;
      lastChange = clock.nsecsElapsed() / 1e6;
      calm.restart();
    }
  }
  const double pressed = (text.size() - 1) * double(gapMs);
  seen.lastMs = std::max(lastChange, lastHandled) - pressed;
  seen.shown = last.size();
  return seen;
}

class LibraryWindow : public wintest::WindowTest {};

TEST_F(LibraryWindow, Figures) {
  const int count = gOptions.size;
  const QString base = gOptions.folder + QStringLiteral("/library_window_bench/%1").arg(count);
  const QString root = base + QStringLiteral("/library");
  const QString shown = base + QStringLiteral("/Shown");
  QDir(base).removeRecursively();
  // What the bench made goes at the end however the run ends, and the bench's own folder
  // with it once no other size lies there.
  struct Removal {
    QString base;
    ~Removal() {
      if (gOptions.keep) return;
      QDir(base).removeRecursively();
      QDir().rmdir(QFileInfo(base).absolutePath());
    }
  } removal{base};
  std::printf("%d photos: writing the library under %s\n", count, qPrintable(root));
  std::fflush(stdout);
  ASSERT_TRUE(benchlibrary::makeLibrary(root, count)) << "the library could not be written";
  int rated = 0, sea = 0;
  for (int i = 0; i < count; ++i) {
    const benchlibrary::Photo p = benchlibrary::photoOf(i, count);
    rated += p.tagged && p.rating >= 4;
    sea += p.keywords.contains(QStringLiteral("sea"));
  }
  ASSERT_TRUE(wintest::makePhotos(shown, {wintest::PhotoSpec(QStringLiteral("Grey.jpg"))}));
  if (!bench::PinToCores(gOptions.cores)) std::printf("  (could not keep to %d processors)\n", gOptions.cores);
  std::printf("in the window on %d processors, load average %.1f\n", gOptions.cores, bench::LoadAverage());

  wintest::answerFirstBrowseQuestion(shown);
  ASSERT_TRUE(launch({shown}));
  wintest::closeWelcome();
  ASSERT_TRUE(wintest::waitUntil([&] { return wintest::gridShows(shown, 1); }));
  BRController* controller = wintest::browse();
  ASSERT_NE(nullptr, controller);
  shot(QStringLiteral("started"));
  zrtest::RestartPeakMemory();

  // The cataloguing, then every preview in the catalogued folders' disk cache.
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(wintest::catalogueWithAddButton(root, 1800000)) << "the cataloguing did not end";
  const double catalogued = clock.elapsed() / 1000.0;
  std::printf("  catalogued after %.1f s\n", catalogued);
  std::fflush(stdout);
  const QString index = controller->diskCaches()->watchedContentParams()->databaseFile().text();
  const QString previewed =
      QStringLiteral("SELECT count(*) FROM pictures WHERE kind = 4 AND path LIKE '%1/%'").arg(root);
  ZRPreviewSvc* previews = ZRPreviewSvc::sharedInstance();
  ASSERT_NE(nullptr, previews);
  int made = 0;
  double lastSample = 0;
  while (clock.elapsed() < 3600000) {
    made = sqlite(index, previewed).toInt();
    if (made >= count && previews->countQueuedTasks() == 0) break;
    if (clock.elapsed() / 1000.0 - lastSample >= 10) {
      lastSample = clock.elapsed() / 1000.0;
      std::printf("  %7.1f s  %7d previews made  %5ld MB resident  load %.1f\n", lastSample, made, residentMB(),
                  bench::LoadAverage());
      std::fflush(stdout);
    }
    wintest::settle(500);
  }
  const double allPreviews = clock.elapsed() / 1000.0;
  const long peak = peakMB();
  shot(QStringLiteral("previews-made"));
  EXPECT_EQ(count, made) << "photos with their preview in the disk cache";
  const QString catalogue = catalogueFile();
  ASSERT_FALSE(catalogue.isEmpty());
  const QString inLibrary = QStringLiteral("i.path LIKE '%1/%' AND i.type = 2").arg(root);
  const int inCatalogue = sqlite(catalogue, QStringLiteral("SELECT count(*) FROM items i WHERE %1").arg(inLibrary)).toInt();
  EXPECT_EQ(count, inCatalogue) << "photos in the catalogue's database";
  EXPECT_EQ(rated, sqlite(catalogue, QStringLiteral("SELECT count(*) FROM items i WHERE %1 AND i.rating >= 4").arg(inLibrary)).toInt());
  EXPECT_EQ(sea, sqlite(catalogue, QStringLiteral("SELECT count(*) FROM items i WHERE %1 AND i.meta_text LIKE '%sea%'").arg(inLibrary)).toInt());

  // Idle.
  wintest::settle(10000);
  const long idle = residentMB();

  // The searches, through the filter pane as a user runs them.
  auto* filters = wintest::find<BRFilterPane>();
  ASSERT_NE(nullptr, filters);
  if (!filters->isOnOffChecked()) wintest::click(filters->onOffCheckBox());
  auto* everywhere = qobject_cast<QCheckBox*>(wintest::named(QStringLiteral("mSearchMyFavoritesCheckbox")));
  ASSERT_NE(nullptr, everywhere);
  GridChanges all;
  all.shown = controller->gridController()->sortedKeys().size();
  if (!everywhere->isChecked()) all = watchGrid(controller, [&] { wintest::click(everywhere); });
  shot(QStringLiteral("catalogued-folders"));
  bool chosen = false;
  wintest::chooseFromNextMenu(QStringLiteral("Greater Than or Equal"), &chosen);
  wintest::click(wintest::named(QStringLiteral("ratingFilterPopup")));
  ASSERT_TRUE(wintest::waitUntil([&] { return chosen; }, 10000));
  wintest::settle(3000);
  auto* four = qobject_cast<QAbstractButton*>(wintest::named(QStringLiteral("star4Button")));
  ASSERT_NE(nullptr, four);
  auto* text = wintest::find<QLineEdit>([](QLineEdit* edit) { return edit->objectName() == QStringLiteral("textFilterLineEdit"); });
  ASSERT_NE(nullptr, text);

  std::printf("  searching\n");
  std::fflush(stdout);
  const long beforeSearches = residentMB();
  const GridChanges stars = watchGrid(controller, [&] { wintest::click(four); });
  shot(QStringLiteral("at-least-four"));
  const long afterStars = residentMB();
  const GridChanges starsOff = watchGrid(controller, [&] { wintest::click(four); });
  shot(QStringLiteral("stars-off"));
  const GridChanges typed = typeAtPace(controller, text, QStringLiteral("sea"), kKeyGapMs);
  shot(QStringLiteral("sea"));
  const long afterText = residentMB();
  wintest::settle(10000);
  const long quiet = residentMB();
  EXPECT_EQ(rated, stars.shown) << "the grid's photos rated four or more";
  EXPECT_EQ(all.shown, starsOff.shown) << "the grid's items with the stars off: the catalogued folder's own again";
  EXPECT_EQ(sea, typed.shown) << "the grid's photos with \"sea\"";
  EXPECT_TRUE(wintest::itemCountText().startsWith(QString::number(sea))) << wintest::itemCountText().toStdString();

  std::printf("\nfigure                                               %d photos\n", count);
  std::printf("cataloguing ended after (s)                          %8.1f\n", catalogued);
  std::printf("last preview made after (s)                          %8.1f\n", allPreviews);
  std::printf("  rate (previews/s)                                  %8.0f\n", made / std::max(1e-9, allPreviews));
  std::printf("peak resident memory until then (MB)                 %8ld\n", peak);
  std::printf("resident memory idle after (MB)                      %8ld   (bar %ld)\n", idle, kIdleBarMB);
  std::printf("stars at least four, last grid change (ms)           %8.0f   %d changes, %d photos (bar %.0f)\n",
              stars.lastMs, stars.changes, stars.shown, kSearchBarMs);
  std::printf("stars off, last grid change (ms)                     %8.0f   %d changes, %d items (bar %.0f)\n",
              starsOff.lastMs, starsOff.changes, starsOff.shown, kSearchBarMs);
  std::printf("text \"sea\" typed, a key every %d ms: from the last key (ms) %4.0f   %d changes, %d photos (bar %.0f)\n",
              kKeyGapMs, typed.lastMs, typed.changes, typed.shown, kSearchBarMs);
  std::printf("resident memory before the searches (MB)             %8ld\n", beforeSearches);
  std::printf("  after the stars, after the text (MB)               %8ld %ld\n", afterStars, afterText);
  std::printf("  10 s after the last (MB)                           %8ld   (bar %ld: %ld above before)\n", quiet,
              beforeSearches + kGivenBackMB, kGivenBackMB);
  std::printf("load average at the end                              %8.1f\n", bench::LoadAverage());
  const bool met = idle <= kIdleBarMB && stars.lastMs <= kSearchBarMs && starsOff.lastMs <= kSearchBarMs &&
                   typed.lastMs <= kSearchBarMs && quiet <= beforeSearches + kGivenBackMB;
  std::printf("%s\n", met ? "bars met" : "a bar missed");
  if (!met) ++gFailures;
  std::fflush(stdout);
  ASSERT_TRUE(quit());
}

const char kUsage[] = R"(Usage: library_window_bench [--size N] [--cores N] [--shots FOLDER] [--keep] [folder]
The library bench's library of N photos (default 10,000) catalogued with the folders pane's
"+" in the program's own window, started in this process on an X server of its own and
kept to --cores processors (default 4). Prints when the cataloguing and the last preview
ended, the peak and idle resident memory, and the searches over the catalogued folders
through the filter pane (stars at least four, stars off, the text "sea" typed a key every
150 ms), each timed from the input (the last key) to the grid's last change, with the
resident memory before and 10 s after them.
Bars: idle at most 400 MB, each search at most 300 ms, at most 32 MB held after the
searches. The library lies under `folder`/library_window_bench (default $TMPDIR or /tmp) and
is removed at the end unless --keep; the program's settings, catalogue and caches lie in a
home of the bench's own, removed at the end. Screenshots go to --shots FOLDER.
)";

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  const char* folder = nullptr;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--size") == 0 && i + 1 < argc) {
      gOptions.size = std::max(10, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--cores") == 0 && i + 1 < argc) {
      gOptions.cores = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
      gOptions.shots = QDir(QString::fromLocal8Bit(argv[++i])).absolutePath();
    } else if (std::strcmp(argv[i], "--keep") == 0) {
      gOptions.keep = true;
    } else if (argv[i][0] != '-') {
      folder = argv[i];
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  gOptions.folder = QString::fromStdString(bench::WorkFolder(folder, ""));
  while (gOptions.folder.size() > 1 && gOptions.folder.endsWith(QLatin1Char('/'))) gOptions.folder.chop(1);
  // The program's settings, catalogue, caches and home folder are the bench's own.
  bench::OwnHome home;
  const QString own = QDir(qEnvironmentVariable("XDG_DATA_HOME") + QStringLiteral("/..")).absolutePath();
  QDir().mkpath(own + QStringLiteral("/home"));
  qputenv("HOME", QFile::encodeName(own + QStringLiteral("/home")));
  QDir().mkpath(own + QStringLiteral("/output"));
  qputenv("ZR_TEST_OUTPUT", QFile::encodeName(gOptions.shots.isEmpty() ? own + QStringLiteral("/output") : gOptions.shots));
  // The program finds its modules and resources in the build's tree, as when it runs from there.
  if (qEnvironmentVariableIsEmpty("ZR_BUNDLE_DIR")) qputenv("ZR_BUNDLE_DIR", LIBRARY_WINDOW_BUNDLE_DIR);
  // Never the machine's system bus: the window asks it only for a colour daemon's monitor
  // profile, which would make the figures the machine's.
  qputenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/library-window-bench-no-system-bus");
  int gtestArgc = 1;
  ::testing::InitGoogleTest(&gtestArgc, argv);
  const int result = RUN_ALL_TESTS();
  return result != 0 ? 1 : (gFailures != 0 ? 3 : 0);
}
