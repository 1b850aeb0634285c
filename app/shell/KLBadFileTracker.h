// KLBadFileTracker: remembers the files that were being decoded when the process crashed,
// so that the next start warns about them and excludes them instead of crashing again.
//
// While a file is decoded its path sits in one of kSlots fixed buffers. The SIGSEGV and
// SIGBUS handler writes those paths, one per line, to a descriptor opened at start-up and
// then lets the signal end the process: it uses only async-signal-safe calls (write,
// sigaction, raise) and touches no allocator or lock.
//
// The list file is read tolerantly at the next start: at most kMaxEntries lines of at most
// kMaxPathBytes bytes each, from at most kMaxFileBytes bytes; anything longer is skipped.
//
// Threads: noteDecoding/doneDecoding from any thread (each slot is claimed with an atomic
// flag); the rest on the main thread.
#pragma once

#include <QString>
#include <QStringList>

#include <atomic>
#include <stddef.h>

class KLBadFileTracker {
 public:
  static constexpr int kSlots = 16;
  static constexpr size_t kMaxPathBytes = 4096;
  static constexpr int kMaxEntries = 64;
  static constexpr qint64 kMaxFileBytes = 256 * 1024;

  // The process's record, owned by the application's services (KLAppServices).
  static KLBadFileTracker* sharedInstance();
  // A record over "CrashedFiles.txt" in the user's application data folder.
  static KLBadFileTracker* create();

  // Tests make their own over a list file; the application uses the shared one over the
  // file in its user data folder.
  explicit KLBadFileTracker(const QString& listPath);
  ~KLBadFileTracker();

  // Reads the files that crashed the last run, then empties the list file and opens it for
  // the crash handler. 0, or the errno of the open.
  int startSession();
  // Installs the SIGSEGV and SIGBUS handlers that write this tracker's slots.
  void installCrashHandlers();

  // Marks a file as being decoded; returns its slot (-1 when all slots are busy: the file
  // is then not tracked).
  int noteDecoding(const QString& path);
  void doneDecoding(int slot);

  // The files that crashed the last run and are still excluded.
  const QStringList& badFiles() const { return mBadFiles; }
  bool isBadFile(const QString& path) const { return mBadFiles.contains(path); }
  // Takes a file off the list (the user asked to try it again) and rewrites the list.
  void removeBadFile(const QString& path);
  // Warns the user (through the message box and its answerer) about the files that crashed
  // the last run. Nothing when there are none.
  void warnUser(const QString& productName);

  const QString& listPath() const { return mListPath; }
  // Writes the active slots to the descriptor: the crash handler's work, async-signal-safe.
  void writeActiveSlots() const;

 private:
  static QStringList readList(const QString& path);
  void writeList() const;

  struct Slot {
    std::atomic<bool> busy{false};
    char path[kMaxPathBytes + 1];  // NUL-terminated
  };

  QString mListPath;
  QStringList mBadFiles;
  Slot mSlots[kSlots];
  int mFd = -1;  // the list file, opened for the crash handler; -1 when closed
};
