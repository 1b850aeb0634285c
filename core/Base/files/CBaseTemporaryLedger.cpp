#include "CBaseTemporaryLedger.h"

#include "ZRFileMgr.h"
#include "ZRLog.h"
#include "ZRProcess.h"

#include <QFile>
#include <QSet>
#include <QStandardPaths>

#include <cerrno>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

// A ledger holds folder paths, one a folder written into: far below this.
constexpr qint64 kMaxLedgerBytes = 4 << 20;

// Guards the folders this process has written into its ledger.
std::mutex gLedgerMutex;
QSet<QByteArray>* gRecorded = nullptr;  // made on first use, never freed (used at exit)
bool gFailureLogged = false;

// A decimal number from 1 that fits a process id, nothing else.
bool ParsePid(const char* text, size_t length, int32_t& pid) {
  if (length == 0 || *text < '1' || *text > '9') return false;
  int64_t value = 0;
  for (size_t i = 0; i < length; ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    value = value * 10 + (text[i] - '0');
    if (value > INT32_MAX) return false;
  }
  pid = static_cast<int32_t>(value);
  return true;
}

bool OwnedPlain(const QByteArray& path, bool folder, struct stat& info) {
  if (::lstat(path.constData(), &info) != 0 || info.st_uid != ::geteuid()) return false;
  return folder ? S_ISDIR(info.st_mode) : S_ISREG(info.st_mode);
}

int32_t MakeLedgerFolder(const QByteArray& folder) {
  // Made with its missing parents; the ledgers are this user's alone.
  for (int at = 1; at <= folder.size(); ++at) {
    if (at < folder.size() && folder[at] != '/') continue;
    const QByteArray part = folder.left(at);
    if (::mkdir(part.constData(), 0700) != 0 && errno != EEXIST) return errno;
  }
  struct stat info;
  return OwnedPlain(folder, true, info) ? 0 : EACCES;
}

// A partial copy of a folder is a folder: it goes whole, its links as links.
void RemoveQuietly(const QByteArray& path) {
  CFURLRef url = CFURLCreateFromFileSystemRepresentation(kCFAllocatorDefault, reinterpret_cast<const UInt8*>(path.constData()),
                                                         path.size(), false);
  if (!url) return;
  const int32_t result = ZRFileMgrDeleteFile(url);
  if (result != 0 && result != ENOENT) ZR_LOG_EVENT(result);
  CFRelease(url);
}

// What `name` is of the temporaries the process `pid` makes, in the words of the log
// line that says it went; null for any other name.
const char* TemporaryKind(const QByteArray& name, int32_t pid) {
  const QByteArray copy = ".zr-copy-" + QByteArray::number(pid) + '-';
  if (name.startsWith(copy) && name.size() > copy.size()) return "a partial copy";
  if (CBaseTemporaryLedgerIsReplacementName(name.toStdString(), pid)) return "an unfinished save";
  return nullptr;
}

// Removes, in `folder`, this user's temporaries of the process `pid`.
void SweepFolder(const QByteArray& folder, int32_t pid) {
  DIR* entries = ::opendir(folder.constData());
  if (!entries) return;  // gone since, or never made
  std::vector<std::pair<QByteArray, const char*>> found;
  while (const dirent* entry = ::readdir(entries)) {
    const QByteArray name(entry->d_name);
    if (const char* kind = TemporaryKind(name, pid)) found.emplace_back(folder + '/' + name, kind);
  }
  ::closedir(entries);
  for (const auto& [path, kind] : found) {
    struct stat info;
    if (::lstat(path.constData(), &info) != 0 || info.st_uid != ::geteuid()) continue;
    char shown[kZRLogOutsideTextBufferSize];
    ZRLogEscapeOutsideText(path.constData(), static_cast<size_t>(path.size()), shown, sizeof(shown));
    ZRLogUTF8("Removed %s an ended run left: %s\n", kind, shown);
    RemoveQuietly(path);
  }
}

}  // namespace

std::string CBaseTemporaryLedgerFolder() {
  return QFile::encodeName(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation)).toStdString() +
         "/Corvane/FileCopies";
}

bool CBaseTemporaryLedgerIsReplacementName(const std::string& name, int32_t pid) {
  static const std::string kSuffix = ".tmp";
  if (name.size() < 2 + kSuffix.size() || name[0] != '.' || name.compare(name.size() - kSuffix.size(), kSuffix.size(), kSuffix) != 0)
    return false;
  const std::string::size_type end = name.size() - kSuffix.size();
  const std::string::size_type dot = name.rfind('.', end - 1);
  // The target's name keeps at least one byte between the leading dot and this one.
  if (dot == std::string::npos || dot < 2) return false;
  const std::string tail = name.substr(dot + 1, end - dot - 1);  // "<pid>-<random>"
  const std::string::size_type dash = tail.find('-');
  if (dash == std::string::npos || dash + 1 >= tail.size()) return false;
  int32_t named = 0;
  if (!ParsePid(tail.data(), dash, named) || named != pid) return false;
  for (std::string::size_type i = dash + 1; i < tail.size(); ++i)
    if (tail[i] < '0' || tail[i] > '9') return false;
  return true;
}

bool CBaseTemporaryLedgerRecordFolder(const std::string& path) {
  const QByteArray folder = QByteArray::fromStdString(path);
  std::lock_guard<std::mutex> lock(gLedgerMutex);
  if (!gRecorded) gRecorded = new QSet<QByteArray>();
  if (gRecorded->contains(folder)) return true;
  const QByteArray ledgers = QByteArray::fromStdString(CBaseTemporaryLedgerFolder());
  int32_t result = folder.startsWith('/') && !folder.contains('\0') ? MakeLedgerFolder(ledgers) : EINVAL;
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

void CBaseTemporaryLedgerRemoveLeftovers() {
  const QByteArray ledgers = QByteArray::fromStdString(CBaseTemporaryLedgerFolder());
  DIR* entries = ::opendir(ledgers.constData());
  if (!entries) return;
  std::vector<std::pair<int32_t, QByteArray>> ended;
  while (const dirent* entry = ::readdir(entries)) {
    int32_t pid = 0;
    if (!ParsePid(entry->d_name, std::strlen(entry->d_name), pid) || pid == ZRProcessGetPID() || ZRProcessIsAlive(pid))
      continue;
    ended.emplace_back(pid, ledgers + '/' + entry->d_name);
  }
  ::closedir(entries);
  for (const auto& [pid, ledger] : ended) {
    struct stat info;
    if (!OwnedPlain(ledger, false, info) || info.st_size > kMaxLedgerBytes) continue;
    QFile file(QFile::decodeName(ledger));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QByteArray text = file.read(kMaxLedgerBytes);
    file.close();
    for (const QByteArray& folder : text.split('\0'))
      if (folder.startsWith('/')) SweepFolder(folder, pid);
    ::unlink(ledger.constData());
  }
}
