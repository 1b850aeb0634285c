// Expanding a folder of 2,000 sub-folders in the folders tree, shown in a tree view, while
// a 1 ms timer probes the event loop: the longest gap between two probe ticks is the
// longest time the main thread was blocked. Measured from the expansion until every row
// is in the view and 300 ms more, for three cases:
//   uncatalogued   a folder below a volume row that the catalogue has never seen
//   catalogued     the same folder as a catalogued folder (its sub-folders in the catalogue)
//   QFileSystemModel  Qt's own file-system model expanding the same folder (the peer)
// Each case is run three times on new models; the worst stall of the runs is reported.
//   folders_expand_bench [folder]   (default: $TMPDIR or /tmp)
// Bar: no stall of the folders tree above 50 ms.
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "AppServicesForTests.h"

#include "BRFoldersPaneModel.h"
#include "BRFoldersPaneModelNode.h"
#include "KLSourcesModel.h"

#include <TestKit/FakePreviewSvc.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtPreview/ZRPreviewSvc.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemModel>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeView>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int kFolders = 2000;
constexpr int kRuns = 3;

const char kUsage[] =
    "Usage: folders_expand_bench [folder]\n"
    "Expands a folder of 2,000 sub-folders in the folders tree (uncatalogued and catalogued)\n"
    "and in QFileSystemModel, probing the event loop every millisecond; prints the longest\n"
    "stall of the main thread and the time until all rows were shown. The tree is made in\n"
    "the folder given ($TMPDIR or /tmp by default) and removed afterwards.\n";

struct Probe {
  QElapsedTimer clock;
  qint64 last = 0;
  qint64 worst = 0;
  QTimer timer;
  Probe() {
    timer.setInterval(1);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, [this] {
      const qint64 now = clock.elapsed();
      worst = std::max(worst, now - last);
      last = now;
    });
  }
  void start() {
    clock.start();
    last = 0;
    worst = 0;
    timer.start();
  }
};

// Runs the event loop until `done` holds (or 60 s), then 300 ms more; the worst stall and
// the time `done` took.
std::pair<qint64, qint64> measure(const std::function<void()>& begin, const std::function<bool()>& done) {
  // The view's first layout and paint (fonts, style) happen before the probe starts.
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 300) QApplication::processEvents(QEventLoop::AllEvents, 5);
  Probe probe;
  probe.start();
  begin();
  qint64 reached = -1;
  while (probe.clock.elapsed() < 60000) {
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    if (reached < 0 && done()) reached = probe.clock.elapsed();
    if (reached >= 0 && probe.clock.elapsed() > reached + 300) break;
  }
  return {probe.worst, reached};
}

void report(const char* name, const std::vector<std::pair<qint64, qint64>>& runs) {
  qint64 worst = 0;
  qint64 slowest = 0;
  for (const auto& run : runs) {
    worst = std::max(worst, run.first);
    slowest = std::max(slowest, run.second);
  }
  std::printf("%-18s longest stall %4lld ms   rows shown after %5lld ms\n", name, static_cast<long long>(worst),
              static_cast<long long>(slowest));
}

std::pair<qint64, qint64> expandInTree(const ZRQtPath& big, bool catalogued) {
  BRFoldersPaneModel model{BRServices(apptest::context())};
  QTreeView view;
  view.setModel(&model);
  view.resize(400, 800);
  view.show();
  model.activate();
  model.refreshSources();
  QObject::connect(&model, &BRFoldersPaneModel::onPseudoExpandNodeSignal, &view,
                   [&view](const QModelIndex& index) { view.expand(index); });
  QModelIndex index;
  if (catalogued) {
    index = model.getFavorite(big);
  } else {
    const QModelIndex volume = model.indexForSourcePath(big.pathOnly());
    model.nodeFromIndex(volume)->updateUIForNode({big.filename()});
    index = model.index(big, volume);
  }
  if (!index.isValid()) {
    std::fprintf(stderr, "the folder is not in the tree\n");
    return {-1, -1};
  }
  const QPersistentModelIndex row(index);
  auto result = measure([&] { model.nodeExpanded(row); },
                        [&] { return view.isExpanded(row) && model.rowCount(row) == kFolders; });
  model.deactivate();
  return result;
}

std::pair<qint64, qint64> expandInFileSystemModel(const ZRQtPath& big) {
  QFileSystemModel model;
  model.setFilter(QDir::Dirs | QDir::NoDotAndDotDot);
  QTreeView view;
  view.setModel(&model);
  view.resize(400, 800);
  view.show();
  model.setRootPath(big.pathOnly().text());
  view.setRootIndex(model.index(big.pathOnly().text()));
  return measure(
      [&] {
        const QModelIndex index = model.index(big.text());
        view.expand(index);
      },
      [&] {
        const QModelIndex index = model.index(big.text());
        return view.isExpanded(index) && model.rowCount(index) == kFolders;
      });
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  QTemporaryDir work(base + QStringLiteral("/folders_expand_bench-XXXXXX"));
  if (!work.isValid()) {
    std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
    return 1;
  }
  const QString root = QDir(work.path()).canonicalPath();
  const QString bigText = root + QStringLiteral("/Big");
  for (int i = 0; i < kFolders; ++i) QDir().mkpath(bigText + QStringLiteral("/Folder %1").arg(i));
  QDir().mkpath(root + QStringLiteral("/db"));
  const ZRQtPath big(bigText, true);

  if (ZRExploreService::startService(ZRQtPath(root + QStringLiteral("/db"), true)) != 0) {
    std::fprintf(stderr, "the catalogue did not start\n");
    return 1;
  }
  auto* previews = new FakePreviewSvc();
  ZRPreviewSvc::setSharedInstance(previews);
  KLSourcesModel::setVolumeListForTesting([root] { return QList<ZRQtPath>{ZRQtPath(root, true)}; });

  std::vector<std::pair<qint64, qint64>> uncatalogued;
  std::vector<std::pair<qint64, qint64>> catalogued;
  std::vector<std::pair<qint64, qint64>> peer;
  // The first run finds the catalogue empty; later ones find what the first explored.
  uncatalogued.push_back(expandInTree(big, false));
  if (!KLSourcesModel::addFavorite(big)) {
    std::fprintf(stderr, "the folder could not be catalogued\n");
    return 1;
  }
  for (int run = 0; run < kRuns; ++run) {
    catalogued.push_back(expandInTree(big, true));
    peer.push_back(expandInFileSystemModel(big));
  }
  std::printf("%d sub-folders, %d runs each (uncatalogued: the first expansion only)\n", kFolders, kRuns);
  report("uncatalogued", uncatalogued);
  report("catalogued", catalogued);
  report("QFileSystemModel", peer);

  KLSourcesModel::setVolumeListForTesting({});
  ZRExploreService::shutdownService();
  ZRPreviewSvc::setSharedInstance(nullptr);
  previews->Release();
  return 0;
}
