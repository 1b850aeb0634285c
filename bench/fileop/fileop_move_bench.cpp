// Moving a photo tree from another file system (a memory file system) onto the disk: the
// move copies the tree beside its destination, flushes it, renames it into place and only
// then removes the source; beside it, in the same run, "mv" of a copy of the same tree. The
// tree: 10 folders of 100 photos of 64 KB (1,000 files). Three rounds, each ours once and
// then mv once, each side moving a fresh tree into a fresh folder.
//   fileop_move_bench [folder]   (default: $TMPDIR or /tmp; the trees start in /dev/shm)
// The peer flushes nothing: its files may still be on their way to the disk when it ends,
// where the move's are on the disk before the source goes.
#include "BenchHelp.h"
#include "BenchOwnHome.h"
#include "BenchSupport.h"

#include <ZRQtBase/ZRQtPath.h>
#include <ZRQtBase/ZRQtPathUtils.h>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <sys/stat.h>

namespace {

constexpr int kFolders = 10;
constexpr int kPhotos = 100;
constexpr int kPhotoBytes = 64 * 1024;
constexpr int kRounds = 3;

const char kUsage[] =
    "Usage: fileop_move_bench [folder]\n"
    "Moves a tree of 1,000 photos (10 folders of 100 files of 64 KB) from a memory file system\n"
    "(/dev/shm) onto the disk folder given ($TMPDIR or /tmp by default) through the path\n"
    "utilities' move (copied beside the destination, flushed, renamed into place, then the\n"
    "source removed), and a copy of the same tree with \"mv\", in three rounds, each ours once\n"
    "and then mv once, and prints each round's times and ratio, then the best and median ratio\n"
    "with the load average. The peer flushes nothing. The trees are removed afterwards.\n";

bool makeTree(const QString& root) {
  for (int f = 0; f < kFolders; ++f) {
    const QString folder = QStringLiteral("%1/Day%2").arg(root).arg(f);
    if (!QDir().mkpath(folder)) return false;
    for (int p = 0; p < kPhotos; ++p) {
      QFile file(QStringLiteral("%1/IMG_%2.JPG").arg(folder).arg(p, 4, 10, QLatin1Char('0')));
      const QByteArray bytes(kPhotoBytes, char('A' + (f + p) % 26));
      if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
    }
  }
  return true;
}

// The files anywhere below the folder.
int countFiles(const QString& root) {
  int count = 0;
  for (QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories); it.hasNext(); it.next()) ++count;
  return count;
}

dev_t deviceOf(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_dev : 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (bench::AnswerHelp(argc, argv, kUsage)) return 0;
  // Whatever the code under test keeps in the user's folders stays in the bench's own.
  const bench::OwnHome home;
  QCoreApplication app(argc, argv);
  const QString base = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  QTemporaryDir work(base + QStringLiteral("/fileop-move-bench-XXXXXX"));
  QTemporaryDir memory(QStringLiteral("/dev/shm/fileop-move-bench-XXXXXX"));
  if (!work.isValid() || !memory.isValid()) {
    std::fprintf(stderr, "cannot make the folders in %s and /dev/shm\n", qPrintable(base));
    return 1;
  }
  if (deviceOf(work.path()) == deviceOf(memory.path())) {
    std::fprintf(stderr, "%s and /dev/shm are one file system: nothing to measure\n", qPrintable(base));
    return 1;
  }
  bench::Alternated times;
  for (int round = 0; round < kRounds; ++round) {
    const QString ours = QStringLiteral("%1/ours%2").arg(memory.path()).arg(round);
    const QString theirs = QStringLiteral("%1/mv%2").arg(memory.path()).arg(round);
    if (!makeTree(ours) || !makeTree(theirs)) {
      std::fprintf(stderr, "cannot write the trees in /dev/shm\n");
      return 1;
    }
    const QString oursTo = QStringLiteral("%1/ours%2").arg(work.path()).arg(round);
    const QString theirsTo = QStringLiteral("%1/mv%2").arg(work.path()).arg(round);
    const auto start = std::chrono::steady_clock::now();
    const int32_t result = ZRQtPathUtils::moveFile(ZRQtPath(ours, true), ZRQtPath(oursTo, true));
    const auto middle = std::chrono::steady_clock::now();
    QProcess mv;
    mv.start(QStringLiteral("mv"), {theirs, theirsTo});
    mv.waitForFinished(-1);
    const auto end = std::chrono::steady_clock::now();
    if (result != 0 || countFiles(oursTo) != kFolders * kPhotos || QFileInfo::exists(ours)) {
      std::fprintf(stderr, "the move failed (%d)\n", result);
      return 1;
    }
    if (mv.exitStatus() != QProcess::NormalExit || mv.exitCode() != 0 || countFiles(theirsTo) != kFolders * kPhotos) {
      std::fprintf(stderr, "mv failed\n");
      return 1;
    }
    times.add(std::chrono::duration<double>(middle - start).count(), std::chrono::duration<double>(end - middle).count());
  }
  times.print("move / mv");
  std::printf("load average %.1f at the end\n", bench::LoadAverage());
  return 0;
}
