#include "zrsys/ZRSysProcesses.h"

#include "ZRSysProcFiles.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <csignal>
#include <sys/stat.h>
#include <unistd.h>

using namespace zrsys_internal;

namespace {

// The kernel keeps at most this many bytes of a program's short name.
constexpr int kShortNameBytes = 15;
// More than any command line the kernel accepts (a quarter of the stack limit at most).
constexpr qint64 kMaxCommandLineBytes = 256 << 20;

QString FileNameOf(const QByteArray& path) {
  const int slash = path.lastIndexOf('/');
  return QFile::decodeName(slash < 0 ? path : path.mid(slash + 1));
}

// The state letter of /proc/<pid>/stat: the first field after the parenthesised name,
// which may itself hold blanks and parentheses. '?' when the file cannot be read.
char ProcessState(const QString& folder) {
  const QByteArray stat = ReadSmallFile(folder + QStringLiteral("/stat"), 4096);
  const int close = stat.lastIndexOf(')');
  if (close < 0 || close + 2 >= stat.size()) return '?';
  return stat.at(close + 2);
}

QByteArray ExecutablePath(const QString& folder) {
  char target[PATH_MAX];
  const QByteArray link = QFile::encodeName(folder + QStringLiteral("/exe"));
  const ssize_t length = readlink(link.constData(), target, sizeof target - 1);
  if (length <= 0) return QByteArray();
  QByteArray path(target, static_cast<int>(length));
  // A program whose file was replaced while it runs (an update) still counts by its name.
  if (path.endsWith(" (deleted)")) path.chop(10);
  return path;
}

}  // namespace

std::vector<ZRSysProcess> zrsysListProcesses(const QString& root) {
  std::vector<ZRSysProcess> processes;
  const QString base = SystemPath(root, "/proc");
  for (const QString& entry : QDir(base).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    bool numeric = false;
    const int pid = entry.toInt(&numeric);
    if (!numeric || pid <= 0) continue;
    const QString folder = base + u'/' + entry;
    const QByteArray commandLine = ReadSmallFile(folder + QStringLiteral("/cmdline"), 64 * 1024);
    if (commandLine.isEmpty() || ProcessState(folder) == 'Z') continue;
    ZRSysProcess process;
    process.pid = pid;
    process.shortName = QString::fromUtf8(ReadFirstLine(folder + QStringLiteral("/comm")));
    process.executableName = FileNameOf(ExecutablePath(folder));
    const int end = commandLine.indexOf('\0');
    process.argumentName = FileNameOf(end < 0 ? commandLine : commandLine.left(end));
    processes.push_back(process);
  }
  std::sort(processes.begin(), processes.end(),
            [](const ZRSysProcess& a, const ZRSysProcess& b) { return a.pid < b.pid; });
  return processes;
}

bool zrsysProcessIsAlive(int64_t pid) {
  if (pid <= 0 || pid > INT32_MAX) return false;
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno != EPERM) return false;
  const char state = ProcessState(SystemPath(QString(), "/proc") + u'/' + QString::number(pid));
  return state != 'Z' && state != 'X';
}

QByteArray zrsysProcessExecutable(int64_t pid) {
  if (!zrsysProcessIsAlive(pid)) return QByteArray();
  const QString folder = SystemPath(QString(), "/proc") + u'/' + QString::number(pid);
  struct stat info;
  // Only a program of this user: another user's process is no place to start ours from.
  if (::stat(QFile::encodeName(folder).constData(), &info) != 0 || info.st_uid != ::geteuid()) return QByteArray();
  return ExecutablePath(folder);
}

QList<QByteArray> zrsysCommandLine() {
  const QByteArray text = ReadSmallFile(SystemPath(QString(), "/proc/self/cmdline"), kMaxCommandLineBytes);
  QList<QByteArray> words = text.split('\0');
  // Every argument ends with a zero byte, so the split leaves one empty piece at the end.
  if (!words.isEmpty() && words.last().isEmpty()) words.removeLast();
  return words;
}

bool zrsysProcessHasName(const ZRSysProcess& process, const QString& name) {
  if (name.isEmpty()) return false;
  const auto same = [&](const QString& candidate) { return candidate.compare(name, Qt::CaseInsensitive) == 0; };
  if (same(process.executableName) || same(process.argumentName) || same(process.shortName)) return true;
  const QByteArray bytes = name.toUtf8();
  if (bytes.size() <= kShortNameBytes || process.shortName.toUtf8().size() != kShortNameBytes) return false;
  return QString::fromUtf8(bytes.left(kShortNameBytes)).compare(process.shortName, Qt::CaseInsensitive) == 0;
}
