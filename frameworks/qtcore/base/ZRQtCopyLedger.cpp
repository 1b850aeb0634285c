#include "ZRQtCopyLedger.h"

#include <ZRCore/ZRFileMgr.h>
#include <ZRCore/ZRLog.h>
#include <ZRCore/ZRProcess.h>

#include <QFile>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace zrqt {

namespace {

// A ledger holds folder paths, one a copy destination folder: far below this.
constexpr qint64 kMaxLedgerBytes = 4 << 20;

// Guards the folders this process has written into its ledger.
std::mutex gLedgerMutex;
QSet<QByteArray>* gRecorded = nullptr;  // made on first use, never freed (used at exit)
bool gFailureLogged = false;

// The process id of a ledger's name: a decimal number from 1, nothing else.
bool parsePid(const char* name, int32_t& pid) {
  if (*name < '1' || *name > '9') return false;
  int64_t value = 0;
  for (const char* at = name; *at; ++at) {
    if (*at < '0' || *at > '9') return false;
    value = value * 10 + (*at - '0');
    if (value > INT32_MAX) return false;
  }
  pid = static_cast<int32_t>(value);
  return true;
}

bool ownedPlain(const QByteArray& path, bool folder, struct stat& info) {
  if (::lstat(path.constData(), &info) != 0 || info.st_uid != ::geteuid()) return false;
  return folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

int32_t makeLedgerFolder(const QByteArray& folder) {
  // Made with its missing parents; the ledgers are this user's alone.
  for (int at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const QByteArray part = folder.left(at);
    if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat info;
  return ownedPlain(folder, true, info) ? 0 : EACCES;
}

void removeQuietly(const QByteArray& path) {
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.constData()),
                                                         path.size(), false);
  if (!url) return;
  const int32_t result = ZRFileMgrDeleteFile(url);
  if (result != 0 && result != ENOENT) ZR_LOG_EVENT(result);
  CFRelease(url);
}

// Removes, in `folder`, this user's entries whose names begin with `prefix`.
void sweepFolder(const QByteArray& folder, const QByteArray& prefix) {
  DIR* entries = ::opendir(folder.constData());
  if (!entries) return;  // gone since, or never made
  std::vector<QByteArray> found;
  while (const dirent* entry = ::readdir(entries)) {
    const QByteArray name(entry->d_name);
    if (name.startsWith(prefix) && name.size() > prefix.size()) found.push_back(folder + '/' + name);
  }
  ::closedir(entries);
  for (const QByteArray& path : found) {
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || info.st_uid != ::geteuid()) continue;
    char shown[kZRLogOutsideTextBufferSize];
    ZRLogEscapeOutsideText(path.constData(), static_cast<size_t>(path.size()), shown, sizeof(shown));
    ZRLogUTF8("Removed a partial copy an ended run left: %s\n", shown);
    removeQuietly(path);
  }
}

}  // namespace

QByteArray ledgerFolder() {
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)) +
         "/Corvane/FileCopies";
}

QByteArray temporaryPrefix() { return ".zr-copy-" + QByteArray::number(ZRProcessGetPID()) + '-'; }

bool recordCopyFolder(const QByteArray& folder) {
  std::lock_guard<std::mutex> lock(gLedgerMutex);
  if (!gRecorded) gRecorded = new QSet<QByteArray>();
  if (gRecorded->contains(folder)) return true;
  const QByteArray ledgers = ledgerFolder();
  int32_t result = makeLedgerFolder(ledgers);
  if (result == 0) {
    const QByteArray ledger = ledgers + '/' + QByteArray::number(ZRProcessGetPID());
    const int descriptor = ::open(ledger.constData(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (descriptor < 0) {
      result = errno;
    } else {
      // One write of the path and its end: the ledger never holds half a path.
      const QByteArray line = folder + '\0';
      if (::write(descriptor, line.constData(), static_cast<size_t>(line.size())) != line.size()) result = errno ? errno : EIO;
      if (::close(descriptor) != 0 && result == 0) result = errno;
    }
  }
  if (result != 0) {
    if (!gFailureLogged) ZR_LOG_EVENT(result);
    gFailureLogged = true;
    return false;
  }
  gRecorded->insert(folder);
  return true;
}

void removeLeftoverCopies() {
  const QByteArray ledgers = ledgerFolder();
  DIR* entries = ::opendir(ledgers.constData());
  if (!entries) return;
  std::vector<std::pair<int32_t, QByteArray>> ended;
  while (const dirent* entry = ::readdir(entries)) {
    int32_t pid = 0;
    if (!parsePid(entry->d_name, pid) || pid == ZRProcessGetPID() || ZRProcessIsAlive(pid)) continue;
    ended.emplace_back(pid, ledgers + '/' + entry->d_name);
  }
  ::closedir(entries);
  for (const auto& [pid, ledger] : ended) {
    struct stat info;
    if (!ownedPlain(ledger, false, info) || info.st_size > kMaxLedgerBytes) continue;
    QFile file(QFile::decodeName(ledger));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = file.read(kMaxLedgerBytes);
    file.close();
    const QByteArray prefix = ".zr-copy-" + QByteArray::number(pid) + '-';
    for (const QByteArray& folder : text.split('\0'))
      if (folder.startsWith('/')) sweepFolder(folder, prefix);
    ::unlink(ledger.constData());
  }
}

}  // namespace zrqt
