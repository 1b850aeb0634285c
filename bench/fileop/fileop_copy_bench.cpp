// Copying a photo tree through the file-operation service against "cp -a" of the same tree
// in the same run. The tree: 10 folders, each with 50 raw photos (128 KB) with their XMP
// files (2 KB), 50 JPEG twins (64 KB) and the 50 settings sidecars the twins share: 2,000
// files. Every photo is catalogued and has develop settings, so the copy also makes a
// catalogue record with the settings and metadata for each copied photo and has the
// settings service write the copies' sidecars. Each side copies the tree into a fresh
// folder; three rounds, each the service once and then cp once, with each round's ratio.
//   fileop_copy_bench [folder]   (default: $TMPDIR or /tmp)
// Bar: the service's copy takes at most 3 x "cp -a".
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "AppServicesForTests.h"
#include "BenchSupport.h"

#include "KLFileOpService.h"
#include "KLFileUtils.h"
#include "KLNDSidecarPathResolver.h"

#include <ZRCore/CBaseProductConstants.h>
#include <ZRQtExplore/ZRExploreParams.h>
#include <ZRQtExplore/ZRExploreService.h>
#include <ZRQtNd/ZRNDPresetWrapper.h>
#include <ZRQtNd/ZRNDService.h>
#include <ZRQtBase/ZRQtStringUtils.h>
#include <ZRWidgets/MavrelProgressMgr.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int kFolders = 10;
constexpr int kShots = 50;
constexpr int kRuns = 3;

const char kUsage[] =
    "Usage: fileop_copy_bench [folder]\n"
    "Copies a tree of 2,000 files (raw photos with XMP files, JPEG twins and their settings\n"
    "sidecars; every photo catalogued with settings) through the file-operation service and\n"
    "with \"cp -a\" in three rounds, each the service once and then cp once, and prints each\n"
    "round's times and ratio, then the best and median ratio with the load average. The peer\n"
    "copies only: no catalogue records and no settings sidecars. Bar: best ratio at most 3.\n"
    "The trees are made in the folder given ($TMPDIR or /tmp by default) and removed\n"
    "afterwards.\n";

bool writeFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makeTree(const QString& root) {
  for (int f = 0; f < kFolders; ++f) {
    const QString folder = QStringLiteral("%1/Day%2").arg(root).arg(f);
    if (!QDir().mkpath(folder)) return false;
    for (int s = 0; s < kShots; ++s) {
      const QString base = QStringLiteral("%1/IMG_%2").arg(folder).arg(s, 4, 10, QLatin1Char('0'));
      if (!writeFile(base + ".CR2", QByteArray(128 * 1024, char('a' + s % 26))) ||
          !writeFile(base + ".xmp", QByteArray(2 * 1024, 'x')) ||
          !writeFile(base + ".JPG", QByteArray(64 * 1024, char('A' + s % 26))))
        return false;
    }
  }
  return true;
}

int countFiles(const QString& root) {
  int count = 0;
  for (int f = 0; f < kFolders; ++f)
    count += QDir(QStringLiteral("%1/Day%2").arg(root).arg(f)).entryList(QDir::Files).size();
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  QTemporaryDir work(base + QStringLiteral("/fileop-bench-XXXXXX"));
  if (!work.isValid()) {
    std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(base));
    return 1;
  }
  const QString root = QDir(work.path()).canonicalPath();
  const QString tree = root + QStringLiteral("/Trip");
  if (!makeTree(tree)) return 1;

  if (ZRExploreService::startService(ZRQtPath(root + QStringLiteral("/db"), true)) != 0) return 1;
  ZRExploreService* catalogue = ZRExploreService::sharedInstance();
  ZRNDServiceInitParams params;
  params.dataStoreFolder = ZRQtPath(root + QStringLiteral("/db/NDService"), true);
  params.catalogueGuid = catalogue->getDatabaseGuid();
  params.writeSidecars = true;
  catalogue->AddRef();
  auto* resolver = new KLNDSidecarPathResolver(catalogue);
  params.sidecarPathResolver = resolver;
  if (ZRNDService::startService(params) != 0) return 1;
  resolver->Release();
  ZRExploreParams explore;
  explore.recursive = true;
  ZRExploreKey key;
  if (catalogue->explore(ZRQtPath(tree, true), explore, key, nullptr) != 0) return 1;
  // Settings for every photo: the service writes the shared sidecars.
  const QString type = ZRQtStringUtils::createQStringFromCFStringRef(kZRHBXPluginIDProcess);
  auto* record = new ZRNDPresetWrapper();
  const QByteArray archive(512, 's');
  CFDataRef data = CFDataCreate(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(archive.constData()), archive.size());
  record->setData(data);
  CFRelease(data);
  for (int f = 0; f < kFolders; ++f)
    for (const QFileInfo& photo : QDir(QStringLiteral("%1/Day%2").arg(tree).arg(f)).entryInfoList({"*.CR2", "*.JPG"})) {
      QString guid;
      catalogue->guidFromPath(ZRQtPath(photo.absoluteFilePath()), guid);
      ZRNDService::sharedInstance()->setSettingForPhoto(guid, type, record, false, QString());
    }
  record->Release();
  const int files = countFiles(tree);
  std::printf("tree: %d files in %d folders\n", files, kFolders);
  if (files != 2000) std::fprintf(stderr, "the tree holds %d files, not 2000\n", files);

  // The progress window never shows: the copy is measured, not drawn.
  MavrelProgressMgr::sharedInstance()->setDelay(3600 * 1000);
  // Both ways the settings service may run: writing settings sidecars (the application's
  // setting "WriteNonDestructiveSidecars") or keeping the settings in its store only.
  double worst = 0;
  int copies = 0;
  for (const bool sidecars : {false, true}) {
    ZRNDService::sharedInstance()->setWriteSidecars(sidecars);
    qint64 best = -1, bestCp = -1;
    bench::Alternated times;
    for (int run = 0; run < kRuns; ++run, ++copies) {
      const QString ours = QStringLiteral("%1/ours%2").arg(root).arg(copies);
      const QString theirs = QStringLiteral("%1/cp%2").arg(root).arg(copies);
      QDir().mkpath(ours);
      QList<ZRQtPath> folders;
      for (int f = 0; f < kFolders; ++f) folders << ZRQtPath(QStringLiteral("%1/Day%2").arg(tree).arg(f), true);
      KLFileOpItemGroups* groups = KLFileUtils::createFileOperation(folders, ZRQtPath(ours, true));
      QElapsedTimer clock;
      clock.start();
      const int32_t result = apptest::services().fileOps().copySelection(groups);
      const qint64 elapsed = clock.elapsed();
      groups->Release();
      // The settings sidecars of the copies are the service's to write, not the copy's.
      const int copied = countFiles(ours);
      if (result != 0 || copied < files - kFolders * kShots) {
        std::fprintf(stderr, "the service's copy failed (%d), %d files copied\n", result, copied);
        return 1;
      }
      apptest::services().fileOps().clearUndoStack();
      QProcess cp;
      clock.restart();
      cp.start(QStringLiteral("cp"), {QStringLiteral("-a"), tree, theirs});
      cp.waitForFinished(-1);
      const qint64 cpElapsed = clock.elapsed();
      if (cp.exitCode() != 0) return 1;
      times.ours.push_back(elapsed / 1e3);
      times.peer.push_back(cpElapsed / 1e3);
      times.ratios.push_back(cpElapsed > 0 ? double(elapsed) / double(cpElapsed) : 0);
      best = best < 0 ? elapsed : std::min(best, elapsed);
      bestCp = bestCp < 0 ? cpElapsed : std::min(bestCp, cpElapsed);
      std::printf("%s run %d: service %lld ms (%d files), cp -a %lld ms\n", sidecars ? "sidecars" : "store only",
                  run + 1, static_cast<long long>(elapsed), copied, static_cast<long long>(cpElapsed));
    }
    const double ratio = times.bestRatio();
    worst = std::max(worst, ratio);
    times.print(sidecars ? "sidecars: service / cp -a" : "store only: service / cp -a");
    std::printf("%s best: service %lld ms, cp -a %lld ms, best ratio %.2f (bar: 3.00); load average %.1f\n",
                sidecars ? "sidecars" : "store only", static_cast<long long>(best), static_cast<long long>(bestCp),
                ratio, bench::LoadAverage());
  }
  const double ratio = worst;
  ZRNDService::shutdownService();
  ZRExploreService::shutdownService();
  return ratio <= 3.0 ? 0 : 2;
}
