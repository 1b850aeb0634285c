/*
 * Keeps a list file of paths whose decoding was under way when the process died, so the next run
 * can exclude them. At start-up startSession loads the previous list and opens the file, and
 * installCrashHandlers then points the signal handler at this object. Decoders bracket their work
 * with noteDecoding and doneDecoding, which fill and clear a slot. On a fault the handler appends
 * the filled slots to the already open descriptor, below the entries that writeList put there.
 */
#include "KLBadFileTracker.h"

#include "KLAppServiceProvider.h"

#include "KLUtils.h"

#include <ZRCore/ZRLog.h>
#include <ZRWidgets/MavrelMessageBox.h>

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

namespace {

// The tracker whose slots the crash handler writes; set once by installCrashHandlers.
std::atomic<KLBadFileTracker*> gCrashTracker{nullptr};

// Runs on the faulting thread, where the heap or a lock may be in any state, so nothing here may
// allocate, lock or log.
void crashHandler(int signalNumber) {
  KLBadFileTracker* tracker = gCrashTracker.load();
  if (tracker != nullptr) tracker->writeActiveSlots();
  // Let the default action end the process with the same signal.
  struct sigaction fallback;
  memset(&fallback, 0, sizeof(fallback));
  fallback.sa_handler = SIG_DFL;
  sigaction(signalNumber, &fallback, nullptr);
  // The signal stays blocked while its own handler runs, so this one is left pending and ends the
  // process when the handler returns.
  raise(signalNumber);
}

}  // namespace

KLBadFileTracker* KLBadFileTracker::sharedInstance() { return &KLAppServiceProvider::process("damaged files' record").badFiles(); }

KLBadFileTracker* KLBadFileTracker::create() {
  const QString folder = KLUtils::userAppDataPath().text();
  return new KLBadFileTracker(folder.isEmpty() ? QString() : QDir(folder).filePath(QStringLiteral("CrashedFiles.txt")));
}

KLBadFileTracker::KLBadFileTracker(const QString& listPath) : mListPath(listPath) {
  for (Slot& s : mSlots) s.path[0] = '\0';
}

KLBadFileTracker::~KLBadFileTracker() {
  // Cleared before the descriptor closes so that a later crash does not reach a destroyed object.
  // A tracker that is not the registered one leaves the pointer alone.
  if (gCrashTracker.load() == this) gCrashTracker.store(nullptr);
  if (mFd >= 0) ::close(mFd);
}

QStringList KLBadFileTracker::readList(const QString& path) {
  QStringList out;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return out;
  const QByteArray bytes = file.read(kMaxFileBytes);
  for (const QByteArray& line : bytes.split('\n')) {
    if (out.size() >= kMaxEntries) break;
    // A line of exactly 4096 bytes is kept and one of 4097 is skipped without ending the read.
    // Relative paths and repeats are dropped below and do not count towards kMaxEntries.
    if (line.isEmpty() || static_cast<size_t>(line.size()) > kMaxPathBytes || line.contains('\0')) continue;
    const QString text = QString::fromUtf8(line);
    if (!text.startsWith(QLatin1Char('/')) || out.contains(text)) continue;
    out.append(text);
  }
  return out;
}

int KLBadFileTracker::startSession() {
  if (mListPath.isEmpty()) return ENOENT;
  // Must come before the open, whose O_TRUNC empties the file.
  mBadFiles = readList(mListPath);
  QDir().mkpath(QFileInfo(mListPath).path());
  if (mFd >= 0) ::close(mFd);
  // Emptied now: the list holds what crashes this run, plus the still-excluded files that
  // writeList keeps.
  mFd = ::open(QFile::encodeName(mListPath).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_APPEND | O_CLOEXEC, 0600);
  if (mFd < 0) {
    const int error = errno;
    ZR_LOG_EVENT(error);
    return error;
  }
  // An entry therefore survives from run to run until removeBadFile takes it off.
  writeList();
  return 0;
}

void KLBadFileTracker::installCrashHandlers() {
  // Stored before the handlers go in, so that a signal arriving in between finds the tracker.
  gCrashTracker.store(this);
  struct sigaction action;
  memset(&action, 0, sizeof(action));
  action.sa_handler = crashHandler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND;
  sigaction(SIGSEGV, &action, nullptr);
  sigaction(SIGBUS, &action, nullptr);
}

int KLBadFileTracker::noteDecoding(const QString& path) {
  const QByteArray bytes = path.toUtf8();
  // The list holds one path per line, so a path with a newline would read back as two entries; it
  // goes untracked, like an empty or overlong one.
  if (bytes.isEmpty() || static_cast<size_t>(bytes.size()) > kMaxPathBytes || bytes.contains('\n')) return -1;
  for (int i = 0; i < kSlots; ++i) {
    bool expected = false;
    if (mSlots[i].busy.load() || !mSlots[i].busy.compare_exchange_strong(expected, true)) continue;
    memcpy(mSlots[i].path, bytes.constData(), static_cast<size_t>(bytes.size()));
    mSlots[i].path[bytes.size()] = '\0';
    return i;
  }
  return -1;
}

void KLBadFileTracker::doneDecoding(int slot) {
  // Accepts the -1 of an untracked file, so callers can pass on whatever noteDecoding returned.
  if (slot < 0 || slot >= kSlots) return;
  // Emptied before the slot is given up: once busy is false another thread may claim it and write
  // its own path.
  mSlots[slot].path[0] = '\0';
  mSlots[slot].busy.store(false);
}

void KLBadFileTracker::writeActiveSlots() const {
  if (mFd < 0) return;
  for (const Slot& s : mSlots) {
    if (!s.busy.load() || s.path[0] == '\0') continue;
    const size_t length = strnlen(s.path, kMaxPathBytes);
    ssize_t ignored = ::write(mFd, s.path, length);
    ignored = ::write(mFd, "\n", 1);
    (void)ignored;
  }
}

void KLBadFileTracker::writeList() const {
  if (mFd < 0) return;
  // The descriptor is in append mode, so after the cut the next write lands at offset 0 and leaves
  // no gap.
  if (::ftruncate(mFd, 0) != 0) return;
  for (const QString& path : mBadFiles) {
    const QByteArray line = path.toUtf8() + '\n';
    if (::write(mFd, line.constData(), static_cast<size_t>(line.size())) < 0) return;
  }
}

void KLBadFileTracker::removeBadFile(const QString& path) {
  if (!mBadFiles.removeAll(path)) return;
  writeList();
}

void KLBadFileTracker::warnUser(const QString& productName) {
  if (mBadFiles.isEmpty()) return;
  const QString text =
      QObject::tr("These files caused a problem the last time they were opened and will not be opened:\n%1")
          .arg(mBadFiles.join(QLatin1Char('\n')));
  MavrelMessageBox::warning(nullptr, productName, text);
}
