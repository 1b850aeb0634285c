// A copy killed half-way, as a crash or `kill -9` leaves it: the copy peer
// (frameworks/qtcore/tests/copy_peer) copies a folder of many small files with the
// program's copy, and is killed (or stopped, to stand for a run still going) the moment
// its hidden temporary appears beside the destination. For the tests of what a later
// start does with such leftovers.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QString>
#include <QThread>

#include <memory>
#include <signal.h>
#include <sys/types.h>

namespace zrtest {

// A folder `path` of `files` files of 4 KB each.
inline bool MakeFolderOfFiles(const QString& path, int files) {
  if (!QDir().mkpath(path)) return false;
  const QByteArray bytes(4096, 'k');
  for (int i = 0; i < files; ++i) {
    QFile file(path + QStringLiteral("/IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) return false;
  }
  return true;
}

struct KilledCopy {
  QString temporary;  // what the copy left, empty when it ended first
  qint64 pid = 0;     // of the peer
  std::unique_ptr<QProcess> stopped;  // a stopped peer, killed when this goes
  ~KilledCopy() {
    if (stopped) {
      ::kill(static_cast<pid_t>(pid), SIGKILL);
      stopped->waitForFinished(30000);
    }
  }
};

// Copies `from` (a folder) to `to` with the peer program in the environment and sends it
// `signal` (SIGKILL, or SIGSTOP for a copy that is still going) as soon as a hidden
// temporary (".zr-copy-...") appears in `to`'s folder.
inline void KillCopyHalfWay(KilledCopy& killed, const QString& program, const QString& from, const QString& to,
                            const QProcessEnvironment& environment, int signal = SIGKILL) {
  killed.temporary.clear();
  auto owned = std::make_unique<QProcess>();
  QProcess& peer = *owned;
  peer.setProcessEnvironment(environment);
  peer.start(program, {from, to});
  if (!peer.waitForStarted(30000)) return;
  killed.pid = peer.processId();
  const QString folder = QFileInfo(to).path();
  QDeadlineTimer deadline(30000);
  while (killed.temporary.isEmpty() && peer.state() == QProcess::Running && !deadline.hasExpired()) {
    const QStringList names = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& name : names)
      if (name.startsWith(QStringLiteral(".zr-copy-"))) killed.temporary = folder + QLatin1Char('/') + name;
    if (killed.temporary.isEmpty()) QThread::usleep(100);
  }
  if (!killed.temporary.isEmpty()) ::kill(static_cast<pid_t>(killed.pid), signal);
  if (signal == SIGSTOP && !killed.temporary.isEmpty()) {
    killed.stopped = std::move(owned);
    return;
  }
  peer.waitForFinished(30000);
  if (!QFileInfo::exists(killed.temporary)) killed.temporary.clear();
}

// Kills copies of folders of ever more files until one is killed half-way.
inline void KillACopyHalfWay(KilledCopy& killed, const QString& program, const QString& root,
                             const QProcessEnvironment& environment, int signal = SIGKILL) {
  for (int files = 2000; killed.temporary.isEmpty() && files <= 32000; files *= 2) {
    const QString source = root + QStringLiteral("/Source%1").arg(files);
    const QString target = root + QStringLiteral("/Copies%1").arg(files);
    if (!MakeFolderOfFiles(source, files) || !QDir().mkpath(target)) return;
    KillCopyHalfWay(killed, program, source, target + QStringLiteral("/Trip"), environment, signal);
  }
}

}  // namespace zrtest
